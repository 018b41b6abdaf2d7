/*
 * Feeds byte sequences straight into the Dovrel parsers through ParseData, with no port or
 * simulator link, and checks what each read leaves behind. Table rows from q370ContCases and the
 * others go through addDriverCases and checkDriverCase. everySplitPosition cuts a good stream into
 * reads in every way, and fuzz splits and damages streams at random. FakeClock drives the
 * stability window and its reset by a time-out. init creates manual link timers before each test,
 * so a Poll on a never-opened driver arms a time-out that the test fires itself.
 */
#include "dovrelmakers.h"
#include "drivercase.h"
#include "support/fakeclock.h"
#include "indicatorsim/indicatorprotocols.h"
#include "indicatorsim/indicatorsimulator.h"
#include "support/linktimers.h"
#include "support/parserfuzz.h"
#include "support/testmain.h"

#include <QTest>

namespace {

// The gross, net and tare a case expects when a frame must leave the driver's values as they were.
const double G0 = DriverCase::G0, N0 = DriverCase::N0, T0 = DriverCase::T0;

QByteArray q370Line(const char *status, const char *kind, double value)
{
    return IndicatorSimulator::dovrelLine(status, kind, value, 2, 7, "kg");
}

QByteArray q340Line(const char *status, const char *kind, double value)
{
    // Same as q370Line but with two spaces after the unit, so a Q-340 line is two characters
    // longer.
    return IndicatorSimulator::dovrelLine(status, kind, value, 2, 7, "kg  ");
}

// A Q-360 continuous record: "G", gross after its sign in column 5, net after its sign
// in column 56, 102 characters.
QByteArray q360(const QByteArray &grossSign, const QByteArray &gross, const QByteArray &netSign, const QByteArray &net)
{
    // Spaces fill every column the layout does not set; an empty value becomes six spaces, and
    // rightJustified does not cut a value longer than six characters, which would push the later
    // columns right.
    QByteArray r(102, ' ');
    r.replace(0, 4, "GRS:");
    r.replace(4, 1, grossSign);
    r.replace(5, 6, gross.rightJustified(6, ' '));
    r.replace(55, 1, netSign);
    r.replace(56, 6, net.rightJustified(6, ' '));
    // The CRLF in columns 100 and 101 makes the record 102 bytes.
    r.replace(100, 2, "\r\n");
    return r;
}

QByteArray netReply(const QByteArray &value)
{
    // Nine characters of value, then "kg NET" and CRLF: 17 bytes, against 13 for the
    // five-character "short reply" case.
    return value.rightJustified(9, ' ') + "kg NET\r\n";
}

QByteArray tareReply(const QByteArray &value)
{
    // Same layout with "kg TARE": 18 bytes in all.
    return value.rightJustified(9, ' ') + "kg TARE\r\n";
}

QList<DriverCase> q370ContCases()
{
    // A stable NT line of -1234.5: gross and net both take the line's value and tare stays 0.
    const QByteArray good = q370Line("ST", "NT", -1234.5);
    // Each row gives a name, the reads, one digit per read (1 where that read completes a line),
    // then the expected state after the last read, ending with what must be left in Buffer. Where
    // two lines arrive in one read the newest wins; dashes set the out-of-range flag and keep G0,
    // N0 and T0.
    return {
        {"good line", {good}, "1", true, false, -1234.5, -1234.5, 0, true, ""},
        {"two lines in one read: the last", {q370Line("US", "GS", 1) + q370Line("ST", "NT", 2)}, "1", true, false, 2, 2, 0, true, "", 1, 1},
        {"gross kind", {q370Line("US", "GS", 5)}, "1", false, false, 5, 5, 0, true, "", 2},
        {"tare kind counts as gross", {q370Line("ST", "TR", 5)}, "1", true, false, 5, 5, 0, true, "", 2},
        {"dashes: out of range, values kept", {"ST,GS,--------kg\r\n"}, "1", false, true, G0, N0, T0, false, "", 2},
        {"value does not convert: values kept", {"ST,GS,  --.---kg\r\n"}, "1", true, false, G0, N0, T0, false, "", 2},
        {"exponent is no number", {"ST,GS,+  1e300kg\r\n"}, "1", true, false, G0, N0, T0, false, "", 2},
        {"CR and LF in separate reads", {good.chopped(1), "\n"}, "01", true, false, -1234.5, -1234.5, 0, true, ""},
        {"split in the value", {good.left(9), good.mid(9)}, "01", true, false, -1234.5, -1234.5, 0, true, ""},
        {"garbage before the line", {"\x01#?" + good}, "1", true, false, -1234.5, -1234.5, 0, true, ""},
        {"garbage between lines", {q370Line("US", "NT", 1), "#?!*%&/()=?#?!\r\n", good}, "101", true, false, -1234.5, -1234.5, 0, true, ""},
        {"a garbage line is no frame", {"#?!*%&/()=?#?!kg\r\n"}, "0", false, false, G0, N0, T0, true, ""},
        {"a line without kg is no frame", {"ST,NT,-1234.50lb\r\n"}, "0", false, false, G0, N0, T0, true, ""},
        {"a line too short is no frame", {"ST,NT,  1.0kg\r\n"}, "0", false, false, G0, N0, T0, true, ""},
        {"a line and the start of the next", {good + "US,NT,"}, "1", true, false, -1234.5, -1234.5, 0, true, "US,NT,"},
        {"over-long partial line is dropped", {QByteArray(71, 'x')}, "0", false, false, G0, N0, T0, true, ""},
    };
}

QList<DriverCase> q340ContCases()
{
    const QByteArray good = q340Line("ST", "NT", -1234.5);
    // The "17 characters" line, "ST,NT,  12.50kg  ", is that long before its CRLF and is rejected.
    return {
        {"good line", {good}, "1", true, false, -1234.5, -1234.5, 0, true, ""},
        {"two lines in one read: the last", {q340Line("ST", "GS", 1) + q340Line("US", "GS", 2)}, "1", false, false, 2, 2, 0, true, "", 2, 1},
        {"dashes: out of range", {"ST,NT,--------kg  \r\n"}, "1", false, true, G0, N0, T0, false, ""},
        {"noise before the line", {"##" + good}, "1", true, false, -1234.5, -1234.5, 0, true, ""},
        {"CR and LF in separate reads", {good.chopped(1), "\n"}, "01", true, false, -1234.5, -1234.5, 0, true, ""},
        {"value does not convert: values kept", {"US,NT,  --.---kg  \r\n"}, "1", false, false, G0, N0, T0, false, ""},
        {"17 characters are no frame", {"ST,NT,  12.50kg  \r\n"}, "0", false, false, G0, N0, T0, true, ""},
        {"a garbage line is no frame", {"#?!*%&/()=?#?!*%&/(\r\n"}, "0", false, false, G0, N0, T0, true, ""},
        {"over-long partial line is dropped", {QByteArray(71, 'x')}, "0", false, false, G0, N0, T0, true, ""},
    };
}

QList<DriverCase> q360ContCases()
{
    // Gross 1300 and net 1000 give tare 1300 - 1000 = 300; in the signed row, -12.5 - (-2.5) = -10
    // with the comma read as the decimal point.
    const QByteArray good = q360(" ", "1300", " ", "1000");
    // A record is read when its 102nd character arrives: 40 + 61 bytes wait and the last byte
    // completes it. 101 bytes stay in Buffer, while 205 bytes with no record start are dropped.
    return {
        {"good record", {good}, "1", false, false, 1300, 1000, 300, true, ""},
        {"signs and comma", {q360("-", "12,5", "-", "2,5")}, "1", false, false, -12.5, -2.5, -10, true, ""},
        {"in several reads: read with the 102nd character", {good.left(40), good.mid(40, 61), good.mid(101)}, "001", false, false, 1300, 1000, 300, true, ""},
        {"garbage between records", {q360(" ", "5", " ", "5"), "#?!", good}, "101", false, false, 1300, 1000, 300, true, ""},
        {"101 characters wait", {good.left(101)}, "0", false, false, G0, N0, T0, true, good.left(101)},
        {"noise before the record", {"#?!\x01" + good}, "1", false, false, 1300, 1000, 300, true, ""},
        {"two records in one read", {q360(" ", "1", " ", "1") + good}, "1", false, false, 1300, 1000, 300, true, "", 1, 2},
        {"gross does not convert: values kept", {q360(" ", "13x0", " ", "1000")}, "1", false, false, G0, N0, T0, false, ""},
        {"net empty: values kept", {q360(" ", "1300", " ", "")}, "1", false, false, G0, N0, T0, false, ""},
        {"over 204 characters without G are dropped", {QByteArray(205, 'x')}, "0", false, false, G0, N0, T0, true, ""},
    };
}

QList<DriverCase> q370CommandCases()
{
    // Gross is net plus the held tare: after net -1000.5 and tare 300, gross is -700.5. A bad
    // value or leading garbage sets the out-of-range flag, while a line with no weight only
    // acknowledges.
    return {
        {"net reply", {netReply("1000.00")}, "1", false, false, 1001, 1000, T0, true, ""},
        {"tare reply", {tareReply("300.00")}, "1", false, false, 306, N0, 300, true, ""},
        {"net then tare", {netReply("-1000.5"), tareReply("300")}, "11", false, false, -700.5, -1000.5, 300, true, ""},
        {"sign apart from the digits", {"-   12.50kg NET\r\n"}, "1", false, false, -12.5 + T0, -12.5, T0, true, ""},
        {"a line without a weight between replies only acknowledges", {netReply("5"), "#?!\r\n", tareReply("3")}, "111", false, false, 8, 5, 3, true, ""},
        {"acknowledgement", {"OK\r\n"}, "1", false, false, G0, N0, T0, true, ""},
        {"short reply only acknowledges", {"  100kg NET\r\n"}, "1", false, false, G0, N0, T0, true, ""},
        {"waits for its line end", {netReply("1000.00").chopped(2)}, "0", false, false, G0, N0, T0, true, netReply("1000.00").chopped(2)},
        {"CR and LF in separate reads", {netReply("1000.00").chopped(1), "\n"}, "01", false, false, 1001, 1000, T0, true, ""},
        {"value does not convert: out of range", {netReply("1O00.00")}, "1", false, true, G0, N0, T0, false, ""},
        {"garbage before the reply: out of range", {"#" + netReply("1000.00")}, "1", false, true, G0, N0, T0, false, ""},
        {"over-long reply without its end is dropped", {QByteArray(65, 'x')}, "0", false, false, G0, N0, T0, true, ""},
    };
}

} // namespace

class TestDovrelRecords : public QObject
{
    Q_OBJECT
private slots:
    // Manual timers for each test, so a time-out fires only when the test fires it.
    void init() { m_manual = std::make_unique<ManualLinkTimers>(); }
    void cleanup() { m_manual.reset(); }
    void parse_data();
    void parse();
    void everySplitPosition_data();
    void everySplitPosition();
    void fuzz_data();
    void fuzz();
    void stabilityWindow_data();
    void stabilityWindow();
    void changeRestartsTheWindow_data();
    void changeRestartsTheWindow();
    void timeoutClearsTheTracking_data();
    void timeoutClearsTheTracking();
    void q370CommandAlternates();
    void q370CommandOnClosedPort();

private:
    std::unique_ptr<ManualLinkTimers> m_manual;
};

void TestDovrelRecords::parse_data()
{
    QTest::addColumn<QString>("driver");
    QTest::addColumn<DriverCase>("c");
    addDriverCases("TSerialDovrel_Q370_Cont", q370ContCases());
    addDriverCases("TSerialDovrel_Q340_Cont", q340ContCases());
    addDriverCases("TSerialDovrel_Q360_Continuous", q360ContCases());
    addDriverCases("TSerialDovrel_Q370_CommandMode", q370CommandCases());
}

void TestDovrelRecords::parse()
{
    QFETCH(QString, driver);
    QFETCH(DriverCase, c);
    checkDriverCase(makeDovrelDriver(driver), c);
}

void TestDovrelRecords::everySplitPosition_data()
{
    QTest::addColumn<QString>("driver");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("newestOnly");
    // The int is the simulator protocol type that writes frames for this driver; newestOnly marks
    // drivers that report only the newest line of a read.
    QTest::addRow("Q-370 line") << QString("TSerialDovrel_Q370_Cont") << 46 << true;
    QTest::addRow("Q-340 line") << QString("TSerialDovrel_Q340_Cont") << 51 << true;
    QTest::addRow("Q-360 record") << QString("TSerialDovrel_Q360_Continuous") << 31 << false;
    QTest::addRow("Q-370 replies") << QString("TSerialDovrel_Q370_CommandMode") << 47 << false;
}

// Three frames as one byte stream cut into reads in every way. A driver that reads the
// oldest frame reports each in order; one that reads the newest line reports, per read,
// the newest line completed in it (a line is complete with its LF).
void TestDovrelRecords::everySplitPosition()
{
    QFETCH(QString, driver);
    QFETCH(int, type);
    QFETCH(bool, newestOnly);
    const QList<double> weights{101.25, -2.5, 3030};
    const IndicatorProtocol *protocol = findIndicatorProtocol(type);
    QVERIFY(protocol);
    QByteArray stream;
    QList<qsizetype> ends;
    for (double w : weights) {
        IndicatorDisplay display;
        display.weight = w;
        display.kind = "NT";
        // Command protocols build each frame as the answer to the request string, the others as a
        // plain frame; ends keeps each frame's end offset.
        stream += protocol->answer ? protocol->answer(display, "\\N\r\n", false) : protocol->frame(display, false);
        ends << stream.size();
    }
    // Each set of cut offsets from everyCut is played into a fresh driver.
    for (const QList<qsizetype> &cut : everyCut(stream.size())) {
        auto link = makeDovrelDriver(driver);
        QList<double> seen;
        link->OnData = [&] { seen << link->Net; };
        QList<double> expected;
        qsizetype from = 0;
        int done = 0;
        for (qsizetype to : cut) {
            link->ParseData(stream.mid(from, to - from));
            // Finds the newest frame ending within this read. With ends 10, 20 and 30 and a first
            // read up to 25, last is 1: a newest-only driver expects -2.5, the others 101.25 then
            // -2.5.
            int last = -1;
            while (done < ends.size() && ends[done] <= to)
                last = done++;
            if (last >= 0) {
                if (newestOnly)
                    expected << weights[last];
                else
                    for (int f = expected.size(); f <= last; ++f)
                        expected << weights[f];
            }
            from = to;
        }
        // describeCut names the failing cut in the message.
        QVERIFY2(seen == expected, qPrintable(describeCut(cut)));
        QVERIFY2(link->Buffer.isEmpty(), qPrintable(describeCut(cut)));
    }
}

void TestDovrelRecords::stabilityWindow_data()
{
    QTest::addColumn<QString>("driver");
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<int>("windowMs");
    QTest::addRow("Q-360 record") << QString("TSerialDovrel_Q360_Continuous") << q360(" ", "1300", " ", "1000") << 3000;
    QTest::addRow("Q-370 net reply") << QString("TSerialDovrel_Q370_CommandMode") << netReply("1000.00") << 1200;
}

// The same weight for exactly the window is not yet stable; one millisecond more is.
void TestDovrelRecords::stabilityWindow()
{
    QFETCH(QString, driver);
    QFETCH(QByteArray, frame);
    QFETCH(int, windowMs);
    FakeClock clock;
    auto link = makeDovrelDriver(driver);
    QVERIFY(link->ParseData(frame));
    QVERIFY(!link->Stable);
    // With the 1200 ms window: first frame at 0, then 1199 and 1200 are not stable; only 1201,
    // more than the window after the last change, is.
    clock.advance(windowMs - 1);
    QVERIFY(link->ParseData(frame));
    QVERIFY(!link->Stable);
    clock.advance(1);
    QVERIFY(link->ParseData(frame));
    QVERIFY(!link->Stable); // exactly the window
    clock.advance(1);
    QVERIFY(link->ParseData(frame));
    QVERIFY(link->Stable);
    QVERIFY(link->DataValid);
    // A frame that does not convert leaves Stable as it was.
    QVERIFY(link->ParseData(driver.contains("Q360") ? q360(" ", "x", " ", "1") : QByteArray("OK\r\n")));
    QVERIFY(link->Stable);
}

void TestDovrelRecords::changeRestartsTheWindow_data()
{
    QTest::addColumn<QString>("driver");
    QTest::addColumn<QList<QByteArray>>("frames"); // a first frame, a change of gross, a change of net only
    QTest::addColumn<int>("windowMs");
    QTest::addRow("Q-360 record") << QString("TSerialDovrel_Q360_Continuous")
                                  << QList<QByteArray>{q360(" ", "1300", " ", "1000"), q360(" ", "1310", " ", "1000"),
                                                       q360(" ", "1310", " ", "1010")}
                                  << 3000;
    // Gross is net plus tare: a tare reply changes gross alone, a net reply both.
    QTest::addRow("Q-370 replies") << QString("TSerialDovrel_Q370_CommandMode")
                                   << QList<QByteArray>{netReply("1000"), tareReply("10"), netReply("995")} << 1200;
}

void TestDovrelRecords::changeRestartsTheWindow()
{
    QFETCH(QString, driver);
    QFETCH(QList<QByteArray>, frames);
    QFETCH(int, windowMs);
    FakeClock clock;
    auto link = makeDovrelDriver(driver);
    QVERIFY(link->ParseData(frames[0]));
    // Past the window, so the first frame is stable before any change.
    clock.advance(windowMs + 1);
    QVERIFY(link->ParseData(frames[0]));
    QVERIFY(link->Stable);
    for (int i = 1; i < frames.size(); ++i) {
        const QString change = QStringLiteral("change %1").arg(i);
        // Each frame differs from the one before in gross or net, so it restarts the window.
        QVERIFY(link->ParseData(frames[i]));
        QVERIFY2(!link->Stable, qPrintable(change));
        clock.advance(windowMs);
        QVERIFY(link->ParseData(frames[i]));
        QVERIFY2(!link->Stable, qPrintable(change));
        clock.advance(1);
        QVERIFY(link->ParseData(frames[i]));
        QVERIFY2(link->Stable, qPrintable(change));
    }
}

void TestDovrelRecords::timeoutClearsTheTracking_data()
{
    QTest::addColumn<QString>("driver");
    QTest::addColumn<QByteArray>("frame");
    QTest::addRow("Q-360 record") << QString("TSerialDovrel_Q360_Continuous") << q360(" ", "1300", " ", "1000");
    QTest::addRow("Q-370 net reply") << QString("TSerialDovrel_Q370_CommandMode") << netReply("1000.00");
}

// A time-out starts a new stability window: the first weight after it is not stable.
void TestDovrelRecords::timeoutClearsTheTracking()
{
    QFETCH(QString, driver);
    QFETCH(QByteArray, frame);
    FakeClock clock;
    auto link = makeDovrelDriver(driver);
    // Advancing 10000 ms first makes LastChangeMs nonzero, so its reset to 0 can be seen.
    clock.advance(10000);
    QVERIFY(link->ParseData(frame));
    QVERIFY(link->LastChangeMs > 0);
    QVERIFY(link->LastGross != 0);
    QVERIFY(!link->Poll()); // closed: the time-out is armed to reopen the port
    // The fired time-out resets the tracked change time and the last gross and net.
    QVERIFY(link->TimeoutTimer->Fire());
    QCOMPARE(link->LastChangeMs, qint64(0));
    QCOMPARE(link->LastGross, 0.0);
    QCOMPARE(link->LastNet, 0.0);
    clock.advance(10000);
    QVERIFY(link->ParseData(frame));
    QVERIFY(!link->Stable);
}

// Net read, tare read, net read ...; a tare command makes the next read the net read.
void TestDovrelRecords::q370CommandAlternates()
{
    // NextRead 0 means the next read is a net read.
    TSerialDovrel_Q370_CommandMode link;
    QCOMPARE(link.NextRead, 0);
    QCOMPARE(link.ValueKind, 1);
    QVERIFY(!link.PrintMode);
    // A net reply of 1000 sets NextRead to 1; the tare reply of 200 then gives gross 1000 + 200 =
    // 1200 and sets it back to 0.
    QVERIFY(link.ParseData(netReply("1000")));
    QCOMPARE(link.NextRead, 1);
    QVERIFY(link.ParseData(tareReply("200")));
    QCOMPARE(link.NextRead, 0);
    QCOMPARE(link.Gross, 1200.0);
    QVERIFY(link.ParseData(netReply("1000")));
    QCOMPARE(link.NextRead, 1);
    QVERIFY(link.ParseData("OK\r\n")); // an acknowledgement changes nothing
    QCOMPARE(link.NextRead, 1);
    QCOMPARE(link.Gross, 1200.0);
}

void TestDovrelRecords::q370CommandOnClosedPort()
{
    TSerialDovrel_Q370_CommandMode link;
    link.ZeroRequest = true;
    QVERIFY(!link.Poll());
    QVERIFY(link.ZeroRequest); // nothing was sent
    QVERIFY(link.TimeoutTimer->Enabled());
    // Set by hand to show that Close clears it.
    link.DataValid = true;
    link.Close();
    QVERIFY(!link.DataValid);
    QVERIFY(!link.TimeoutTimer->Enabled());
}

void TestDovrelRecords::fuzz_data()
{
    QTest::addColumn<QString>("driver");
    QTest::addColumn<QList<QByteArray>>("seeds");
    QList<QByteArray> q370, q340, q360c, command;
    // 2 statuses × 3 kinds × 4 values give 24 lines each for Q-370 and Q-340, plus one dashes line
    // each.
    for (const char *status : {"ST", "US"}) {
        for (const char *kind : {"GS", "NT", "TR"}) {
            for (double value : {0.0, -12.5, 1234.0, 9999.5}) {
                q370 << q370Line(status, kind, value);
                q340 << q340Line(status, kind, value);
            }
        }
    }
    q370 << "ST,GS,--------kg\r\n";
    q340 << "ST,NT,--------kg  \r\n";
    q360c << q360(" ", "1300", " ", "1000") << q360("-", "12,5", "-", "2,5") << q360(" ", "0", " ", "0");
    command << netReply("1000.00") << tareReply("300.00") << netReply("-1000.5") << "OK\r\n";
    QTest::addRow("Q-370 line") << QString("TSerialDovrel_Q370_Cont") << q370;
    QTest::addRow("Q-340 line") << QString("TSerialDovrel_Q340_Cont") << q340;
    QTest::addRow("Q-360 record") << QString("TSerialDovrel_Q360_Continuous") << q360c;
    QTest::addRow("Q-370 replies") << QString("TSerialDovrel_Q370_CommandMode") << command;
}

// Random and damaged input: no crash, no hang, a bounded buffer, and nothing valid read
// from random bytes; every good frame split at random reads as whole.
void TestDovrelRecords::fuzz()
{
    QFETCH(QString, driver);
    QFETCH(QList<QByteArray>, seeds);
    ParserFuzz::Options options;
    // The bound the fuzz holds the driver's Buffer to; the Q-360 cases keep up to 204 bytes, under
    // it.
    options.bufferLimit = 256;
    // Each run gets a fresh driver from the factory; the returned list holds one message per fault
    // found.
    const QStringList faults = ParserFuzz::Run([&] { return makeDovrelDriver(driver); }, seeds, options);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

TARVALO_TEST_MAIN(TestDovrelRecords)
#include "tst_dovrelrecords.moc"
