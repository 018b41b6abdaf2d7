/*
 * Checks how the Dovrel line drivers turn received bytes into readings by calling ParseData
 * directly on drivers built by makeDovrelDriver, with no port opened. The row tables from
 * fromStartCases and fromEndCases describe each case as a list of reads plus the state the driver
 * must hold after the last one. addRows turns those tables into data rows for each driver name,
 * and parse replays them. modes checks each driver's class, print mode, transport and starting
 * value kind; parserAlone calls the DovrelLine parse functions on a bare buffer;
 * everySplitPosition cuts a three-frame stream into reads in every way and works out the reports
 * each driver must make.
 */
#include "dovrelmakers.h"
#include "indicatorsim/indicatorsimulator.h"
#include "support/testmain.h"

#include <QTest>

namespace {

// Builds one line with the simulator's own formatter at two decimals; width is passed on as the
// value field width, 7 by default and 8 for the TCP rows that need it.
QByteArray line(const char *status, const char *kind, double value, int width = 7)
{
    return IndicatorSimulator::dovrelLine(status, kind, value, 2, width);
}

// One expected outcome: the reads to feed, then the driver's Stable, Overload, ValueKind, Gross,
// Net, Tare, DataValid and leftover Buffer after the last read.
struct Case
{
    const char *name;
    QList<QByteArray> chunks;
    QString handled; // one digit per chunk: 1 = frame handled
    bool stable;
    bool overload;
    int kind;
    double gross;
    double net;
    double tare;
    bool dataValid;
    QByteArray rest;
    int events = -1; // -1: one per handled read
};

// Before every row the link holds an earlier frame: gross 7, net 6, tare 1, valid,
// unstable, kind 1 (as after connection).
const double G0 = 7, N0 = 6, T0 = 1;

// Rows for drivers that read the oldest complete line. tcp selects the TCP layout, where a value
// may take eight characters and 15 bytes are too few for a frame. print selects the print-mode
// variants of the two rows where one read carries more than one line: only the first line counts
// and the rest of the read is dropped, so handled becomes "10" instead of "11".
QList<Case> fromStartCases(bool tcp, bool print = false)
{
    // The 16-byte line "ST,GS,    1.00kg" plus these 16 spaces makes 32 bytes with no CR, past the
    // 30-byte limit named in that row.
    const QByteArray pad16(16, ' ');
    QList<Case> cases = {
        {"good line", {line("ST", "GS", -12.5)}, "1", true, false, 2, -12.5, -12.5, 0, true, ""},
        {"split across reads", {"ST,GS,-  12.5", "0kg\r\n"}, "01", true, false, 2, -12.5, -12.5, 0, true, ""},
        {"noise before the status", {"\x07zz" + line("US", "NT", 3.2)}, "1", false, false, 1, 3.2, 3.2, 0, true, ""},
        {"garbage between frames", {line("ST", "GS", 1) + "#?!", line("ST", "GS", 2)}, "11", true, false, 2, 2, 2, 0, true, ""},
        print ? Case{"two lines in one read: one print press, the first is reported", {line("ST", "GS", 1) + line("US", "GS", 2)}, "1", true, false, 2, 1, 1, 0, true, "", 1}
              : Case{"two lines in one read: both are reported", {line("ST", "GS", 1) + line("US", "GS", 2)}, "1", false, false, 2, 2, 2, 0, true, "", 2},
        print ? Case{"a line and the start of the next: the rest of the read is dropped", {line("ST", "GS", 1) + "US,GS, ", "   2.00kg\r\n"}, "10", true, false, 2, 1, 1, 0, true, ""}
              : Case{"a line and the start of the next", {line("ST", "GS", 1) + "US,GS, ", "   2.00kg\r\n"}, "11", false, false, 2, 2, 2, 0, true, ""},
        {"a broken-off line is not merged with the next", {"ST,GS,   1", line("US", "NT", 4.5)}, "01", false, false, 1, 4.5, 4.5, 0, true, ""},
        {"exponent is no number", {"ST,GS,   1e300kg\r\n"}, "1", true, false, 2, 0, 0, 0, false, ""},
        {"digits after a letter are no number", {"ST,GS,  12x34kg\r\n"}, "1", true, false, 2, 0, 0, 0, false, ""},
        {"infinity is no number", {"ST,GS,     infkg\r\n"}, "1", true, false, 2, 0, 0, 0, false, ""},
        {"NaN is no number", {"ST,GS,     NaNkg\r\n"}, "1", true, false, 2, 0, 0, 0, false, ""},
        {"a garbage line is no frame", {"#?!*%&/()=?#?!\r\n"}, "0", false, false, 1, G0, N0, T0, true, ""},
        {"comma as decimal point", {line("ST", "NT", 0).replace("0.00", "1,50")}, "1", true, false, 1, 1.5, 1.5, 0, true, ""},
        {"tare kind", {line("ST", "TR", 0.8)}, "1", true, false, 3, 0.8, 0.8, 0, true, ""},
        {"unknown kind keeps the last one", {line("ST", "XX", 5)}, "1", true, false, 1, 5, 5, 0, true, ""},
        {"out of range", {"OL,GS, -------kg\r\n"}, "1", false, true, 1, G0, N0, T0, false, ""},
        {"unconvertible value", {"ST,GS,  --.---kg\r\n"}, "1", true, false, 2, 0, 0, 0, false, ""},
        {"over-long garbage is dropped", {QByteArray(31, 'x')}, "0", false, false, 1, G0, N0, T0, true, ""},
        {"line without CR past 30 bytes is dropped", {"ST,GS,    1.00kg" + pad16}, "0", false, false, 1, G0, N0, T0, true, ""},
        {"partial line is kept", {"ST,GS,    1.0"}, "0", false, false, 1, G0, N0, T0, true, "ST,GS,    1.0"},
        {"a line too short for a value is dropped", {"ST,GS,1\r\n"}, "0", false, false, 1, G0, N0, T0, true, ""},
    };
    if (tcp) {
        // The same 15 bytes, ending at the CR with the unit cut short, are a frame for the serial
        // layout but not for TCP.
        cases.append({"15 bytes are not enough", {"ST,GS,-  1.50k\r"}, "0", false, false, 1, G0, N0, T0, true, ""});
        cases.append({"eight value characters", {"ST,GS, 12345678kg\r\n"}, "1", true, false, 2, 12345678, 12345678, 0, true, ""});
        cases.append({"line with an eight-character value", {line("ST", "GS", -12.5, 8)}, "1", true, false, 2, -12.5, -12.5, 0, true, ""});
    } else {
        cases.append({"15 bytes are enough", {"ST,GS,-  1.50k\r"}, "1", true, false, 2, -1.5, -1.5, 0, true, ""});
        // The serial layout takes only seven value characters, so "12345678" reads as 1234567,
        // while the TCP rows above keep all eight.
        cases.append({"seven value characters", {"ST,GS, 12345678kg\r\n"}, "1", true, false, 2, 1234567, 1234567, 0, true, ""});
    }
    return cases;
}

// Rows for the driver that reads the newest complete line. When a read holds several lines, the
// last one decides the reading. OL or UL in the value field means overload even under an ST
// status, and a line shorter than 16 bytes is no frame.
QList<Case> fromEndCases()
{
    return {
        {"good line", {line("ST", "GS", -12.5)}, "1", true, false, 2, -12.5, -12.5, 0, true, ""},
        {"plus sign", {"ST,NT,+  12.50kg\r\n"}, "1", true, false, 1, 12.5, 12.5, 0, true, ""},
        {"split across reads", {"ST,GS,-  12.50", "kg\r\n"}, "01", true, false, 2, -12.5, -12.5, 0, true, ""},
        {"noise before the status", {"\x01\x02" + line("ST", "GS", 3)}, "1", true, false, 2, 3, 3, 0, true, ""},
        {"garbage between frames", {line("ST", "GS", 1), "#?!", line("ST", "GS", 2)}, "101", true, false, 2, 2, 2, 0, true, ""},
        {"two lines: the newest unstable one wins", {line("ST", "GS", 1) + line("US", "GS", 2)}, "1", false, false, 2, 2, 2, 0, true, ""},
        {"two lines: the newest stable one wins", {line("US", "GS", 1) + line("ST", "NT", 2)}, "1", true, false, 1, 2, 2, 0, true, ""},
        {"newest line out of range", {line("ST", "GS", 1) + "OL,GS, -------kg\r\n"}, "1", false, true, 1, G0, N0, T0, false, ""},
        {"OL marker under a stable status", {"ST,GS,     OL kg\r\n"}, "1", false, true, 1, G0, N0, T0, false, ""},
        {"UL marker", {"US,GS,     UL kg\r\n"}, "1", false, true, 1, G0, N0, T0, false, ""},
        {"comma as decimal point", {"ST,GS,    1,50kg\r\n"}, "1", true, false, 2, 1.5, 1.5, 0, true, ""},
        {"unconvertible value", {"ST,GS,  --.---kg\r\n"}, "1", true, false, 2, 0, 0, 0, false, ""},
        {"over-long garbage is dropped", {QByteArray(31, 'x')}, "0", false, false, 1, G0, N0, T0, true, ""},
        {"line without CR LF past 30 bytes is dropped", {"ST,GS,    1.00kg" + QByteArray(15, ' ')}, "0", false, false, 1, G0, N0, T0, true, ""},
        {"partial line is kept", {"ST,GS,    1.0"}, "0", false, false, 1, G0, N0, T0, true, "ST,GS,    1.0"},
        {"line shorter than 16 is not a frame", {"ST,GS,  1.0kg\r\n"}, "0", false, false, 1, G0, N0, T0, true, ""},
        {"a line and the start of the next", {line("ST", "GS", 1) + "US,GS, ", "   2.00kg\r\n"}, "11", false, false, 2, 2, 2, 0, true, ""},
        {"a broken-off line is not merged with the next", {"ST,GS,   1", line("US", "NT", 4.5)}, "01", false, false, 1, 4.5, 4.5, 0, true, ""},
        {"exponent is no number", {"ST,GS,+  1e300kg\r\n"}, "1", true, false, 2, 0, 0, 0, false, ""},
        {"infinity is no number", {"ST,GS,-    infkg\r\n"}, "1", true, false, 2, 0, 0, 0, false, ""},
        {"NaN is no number", {"ST,GS,     nankg\r\n"}, "1", true, false, 2, 0, 0, 0, false, ""},
        {"a garbage line is no frame", {"#?!*%&/()=?#?!\r\n"}, "0", false, false, 1, G0, N0, T0, true, ""},
    };
}

// Adds one row per case, named "driver: case". When events is left at -1, the expected OnData
// count is the number of '1' digits in handled, so "101" expects two events.
void addRows(const QString &driver, const QList<Case> &cases)
{
    for (const Case &c : cases) {
        QTest::addRow("%s: %s", qPrintable(driver), c.name)
            << driver << c.chunks << c.handled << c.stable << c.overload << c.kind << c.gross << c.net << c.tare
            << c.dataValid << c.rest << (c.events < 0 ? int(QString(c.handled).count(QLatin1Char('1'))) : c.events);
    }
}

} // namespace

class TestDovrelLines : public QObject
{
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void modes_data();
    void modes();
    void parserAlone_data();
    void parserAlone();
    void everySplitPosition_data();
    void everySplitPosition();
};

void TestDovrelLines::parse_data()
{
    QTest::addColumn<QString>("driver");
    QTest::addColumn<QList<QByteArray>>("chunks");
    QTest::addColumn<QString>("handled");
    QTest::addColumn<bool>("stable");
    QTest::addColumn<bool>("overload");
    QTest::addColumn<int>("kind");
    QTest::addColumn<double>("gross");
    QTest::addColumn<double>("net");
    QTest::addColumn<double>("tare");
    QTest::addColumn<bool>("dataValid");
    QTest::addColumn<QByteArray>("rest");
    QTest::addColumn<int>("events");
    // Serial line drivers get the oldest-line rows, and PrintMode in the class name picks the
    // print-mode variants; the TCP driver gets the TCP layout and the Q350 driver the newest-line
    // rows.
    for (const QString &driver : serialLineDrivers())
        addRows(driver, fromStartCases(false, driver.contains(QLatin1String("PrintMode"))));
    addRows("TTcpIPDovrel_Q310_Cont", fromStartCases(true));
    addRows("TSerialDovrel_Q350_Cont", fromEndCases());
}

void TestDovrelLines::parse()
{
    QFETCH(QString, driver);
    QFETCH(QList<QByteArray>, chunks);
    QFETCH(QString, handled);
    QFETCH(bool, stable);
    QFETCH(bool, overload);
    QFETCH(int, kind);
    QFETCH(double, gross);
    QFETCH(double, net);
    QFETCH(double, tare);
    QFETCH(bool, dataValid);
    QFETCH(QByteArray, rest);
    QFETCH(int, events);

    auto link = makeDovrelDriver(driver);
    QVERIFY(link);
    // Every row starts from the same earlier frame. A read that sets nothing therefore leaves G0,
    // N0 and T0 in place, while a read that clears the values shows zeros.
    link->Gross = G0;
    link->Net = N0;
    link->Tare = T0;
    link->DataValid = true;
    link->ValueKind = 1;
    // seen counts OnData calls. onlineInEvent stays true only if Online was set at every one of
    // them, so a report made while the link is not online fails the row.
    int seen = 0;
    bool onlineInEvent = true;
    link->OnData = [&] {
        ++seen;
        onlineInEvent = onlineInEvent && link->Online;
    };

    QString got;
    // Each chunk adds '1' when ParseData returns true and '0' otherwise, giving a string that
    // compares directly with handled.
    for (const QByteArray &chunk : chunks)
        got += link->ParseData(chunk) ? QLatin1Char('1') : QLatin1Char('0');
    QCOMPARE(got, handled);
    QCOMPARE(seen, events);
    QVERIFY(onlineInEvent);
    QCOMPARE(link->Stable, stable);
    QCOMPARE(link->Overload, overload);
    QCOMPARE(link->ValueKind, kind);
    QCOMPARE(link->Gross, gross);
    QCOMPARE(link->Net, net);
    QCOMPARE(link->Tare, tare);
    QCOMPARE(link->DataValid, dataValid);
    // Buffer holds the bytes kept for the next read: a partial line stays, while dropped garbage
    // or over-long input leaves it empty.
    QCOMPARE(link->Buffer, rest);
}

// Every serial line driver is checked, along with the two drivers parse tests under their own
// layouts. Only names containing PrintMode must report print mode.
void TestDovrelLines::modes_data()
{
    QTest::addColumn<QString>("driver");
    QTest::addColumn<bool>("printMode");
    QTest::addColumn<bool>("serial");
    for (const QString &driver : serialLineDrivers())
        QTest::addRow("%s", qPrintable(driver)) << driver << driver.contains("PrintMode") << true;
    QTest::addRow("TSerialDovrel_Q350_Cont") << QString("TSerialDovrel_Q350_Cont") << false << true;
    QTest::addRow("TTcpIPDovrel_Q310_Cont") << QString("TTcpIPDovrel_Q310_Cont") << false << false;
}

void TestDovrelLines::modes()
{
    QFETCH(QString, driver);
    QFETCH(bool, printMode);
    QFETCH(bool, serial);
    auto link = makeDovrelDriver(driver);
    QCOMPARE(link->metaObject()->className(), qPrintable(driver));
    QCOMPARE(link->PrintMode, printMode);
    QCOMPARE(link->inherits("TSerialTransmission"), serial);
    QCOMPARE(link->inherits("TTcpIpTransmission"), !serial);
    // A fresh serial driver starts with ValueKind 0 and the TCP driver with 1.
    QCOMPARE(link->ValueKind, serial ? 0 : 1);
    QVERIFY(!link->IsConnected());
    QVERIFY(!link->Poll()); // closed: nothing to do
}

// Each row runs once against the oldest-line parser and once against the newest-line parser. An
// invalid QVariant means the reading leaves that optional field unset: an overload line sets only
// Overload, and a partial line sets nothing and stays in the buffer.
void TestDovrelLines::parserAlone_data()
{
    QTest::addColumn<bool>("fromEnd");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QVariant>("gross"); // invalid: not set by the reading
    QTest::addColumn<QVariant>("dataValid");
    QTest::addColumn<QVariant>("overload");
    QTest::addColumn<QByteArray>("rest");
    using O = TIndicatorReading::Outcome;
    const QVariant unset;
    for (bool fromEnd : {false, true}) {
        const char *p = fromEnd ? "newest line" : "oldest line";
        QTest::addRow("%s: weight", p) << fromEnd << line("ST", "GS", 12.5) << int(O::Frame) << QVariant(12.5)
                                       << QVariant(true) << QVariant(false) << QByteArray();
        QTest::addRow("%s: out of range", p) << fromEnd << QByteArray("OL,GS, -------kg\r\n") << int(O::Frame)
                                             << unset << unset << QVariant(true) << QByteArray();
        QTest::addRow("%s: partial", p) << fromEnd << QByteArray("ST,GS,  1") << int(O::Incomplete) << unset << unset
                                        << unset << QByteArray("ST,GS,  1");
    }
}

// Calls the parse functions with an empty buffer and no driver. The buffer is compared with rest
// afterwards, so it must end up holding the unconsumed bytes.
void TestDovrelLines::parserAlone()
{
    QFETCH(bool, fromEnd);
    QFETCH(QByteArray, bytes);
    QFETCH(int, outcome);
    QFETCH(QVariant, gross);
    QFETCH(QVariant, dataValid);
    QFETCH(QVariant, overload);
    QFETCH(QByteArray, rest);
    QByteArray buffer;
    const TIndicatorReading r = fromEnd ? DovrelLine::ParseFromEnd(buffer, bytes)
                                        : DovrelLine::ParseFromStart(buffer, bytes, DovrelLine::SerialLayout);
    QCOMPARE(int(r.Result), outcome);
    // Each optional field of the reading becomes a QVariant, invalid when unset, so it can be
    // compared with the row in one step.
    QCOMPARE(r.Gross ? QVariant(*r.Gross) : QVariant(), gross);
    QCOMPARE(r.DataValid ? QVariant(*r.DataValid) : QVariant(), dataValid);
    QCOMPARE(r.Overload ? QVariant(*r.Overload) : QVariant(), overload);
    QCOMPARE(buffer, rest);
}

// The widths follow the layouts in parse_data, 8 for TCP and 7 for serial; only the Q350 driver
// reports just the newest frame per read.
void TestDovrelLines::everySplitPosition_data()
{
    QTest::addColumn<QString>("driver");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("newestOnly");
    for (const QString &driver : serialLineDrivers())
        QTest::addRow("%s", qPrintable(driver)) << driver << 7 << false;
    QTest::addRow("TTcpIPDovrel_Q310_Cont") << QString("TTcpIPDovrel_Q310_Cont") << 8 << false;
    QTest::addRow("TSerialDovrel_Q350_Cont") << QString("TSerialDovrel_Q350_Cont") << 7 << true;
}

// Three frames arrive as one byte stream cut into reads in every way: once at each
// position into two reads, and in reads of every size. A driver that reads the oldest
// line reports every frame in order; the one that reads the newest line reports, per
// read, the newest frame completed in it; a print-mode driver reports, per read, the
// oldest frame completed in it whose start it still holds, and drops the rest of the read.
void TestDovrelLines::everySplitPosition()
{
    QFETCH(QString, driver);
    QFETCH(int, width);
    QFETCH(bool, newestOnly);
    // The weights are distinct, so the final Stable check can find the last reported frame with
    // indexOf; the mixed statuses let that check tell frames apart.
    const QList<double> weights{101.25, -2.5, 3030};
    const QList<QByteArray> statuses{"US", "ST", "US"};
    QByteArray stream;
    QList<qsizetype> ends; // the offset just past each frame's line end
    // The offset of each frame's first byte, used to tell whether a print-mode driver still holds
    // a frame's start.
    QList<qsizetype> starts;
    for (int i = 0; i < weights.size(); ++i) {
        starts << stream.size();
        stream += IndicatorSimulator::dovrelLine(statuses[i], "GS", weights[i], 2, width);
        ends << stream.size();
    }
    // Print-mode drivers report at most one frame per read.
    const bool onePerRead = driver.contains(QLatin1String("PrintMode"));
    QList<QList<qsizetype>> cuts; // each: the offsets where reads end
    // Two-read cuts: the first read ends at k and the second at the end, for every k from 1 to one
    // short of the length.
    for (qsizetype k = 1; k < stream.size(); ++k)
        cuts.append({k, stream.size()});
    // Even cuts: reads of size bytes, the last one shorter when size does not divide the length;
    // for a 50-byte stream and size 20 the reads end at 20, 40 and 50.
    for (qsizetype size = 1; size <= stream.size(); ++size) {
        QList<qsizetype> c;
        for (qsizetype at = size; at < stream.size() + size; at += size)
            c << std::min(at, stream.size());
        cuts.append(c);
    }
    // Each cut gets a fresh driver, so no buffer or flag carries over from the previous cut.
    for (const QList<qsizetype> &cut : cuts) {
        auto link = makeDovrelDriver(driver);
        QList<double> seen;
        link->OnData = [&] { seen << link->Gross; };
        QList<double> expected;
        qsizetype from = 0;
        // Advances to the read's end after each print-mode report, because the rest of that read
        // is dropped and any frame starting before it is lost.
        qsizetype held = 0; // the first byte still held
        int done = 0;
        for (qsizetype to : cut) {
            link->ParseData(stream.mid(from, to - from));
            if (onePerRead) {
                // ends[f] - 1 is one past the CR, so the test puts the CR's offset inside [from,
                // to). The first such frame whose start is at or after held is the one reported; a
                // frame whose CR has not arrived stays buffered, so held does not move.
                for (int f = 0; f < ends.size(); ++f) {
                    // A line is complete with its CR.
                    if (ends[f] - 1 > from && ends[f] - 1 <= to && starts[f] >= held) {
                        expected << weights[f];
                        held = to;
                        break;
                    }
                }
                from = to;
                continue;
            }
            // For the other drivers, done counts frames whose whole line, LF included, has
            // arrived. last is the newest frame completed by this read, or -1 if none was.
            int last = -1;
            while (done < ends.size() && ends[done] <= to)
                last = done++;
            if (last >= 0) {
                // The newest-line driver reports only that one frame; the oldest-line drivers
                // report, in order, every frame not yet expected up to it.
                if (newestOnly)
                    expected << weights[last];
                else
                    for (int f = expected.size(); f <= last; ++f)
                        expected << weights[f];
            }
            from = to;
        }
        // The failure message lists the read ends so that a failing cut can be replayed.
        const QString where = QStringLiteral("reads ending at %1").arg(
            [&] { QStringList l; for (auto c : cut) l << QString::number(c); return l.join(','); }());
        QVERIFY2(seen == expected, qPrintable(where));
        // Every frame has ended by the final read, so no bytes may be left over.
        QVERIFY2(link->Buffer.isEmpty(), qPrintable(where));
        // The flags are those of the last frame reported.
        QCOMPARE(link->Stable, statuses.at(weights.indexOf(seen.last())) == "ST");
    }
}

TARVALO_TEST_MAIN(TestDovrelLines)
#include "tst_dovrellines.moc"
