/*
 * Tests the Brannholt W92 and Display drivers, each over serial and TCP, using ParseRow tables run
 * by runParseRow. W92 rows set the next read and the last command, then check where the read cycle
 * moves, the derived weights, the acknowledgements and the alibi record. Display rows feed
 * STX-framed frames that carry a status and a kind flag. Timed tests under a FakeClock check when
 * an unchanged weight turns stable. Fuzz rows put each driver in the state of one awaited reply,
 * with good replies of that kind as seeds.
 */
#include "polledparse.h"
#include "indicatorsim/polledindicators.h"
#include "support/testmain.h"

namespace {

const char *const W92 = "TSerialBrannholt_W92";
const char *const W92Tcp = "TTcpIpBrannholt_W92";
const char *const DisplaySerial = "TSerialBrannholt_Display";
const char *const DisplayOverTcp = "TTcpIpBrannholt_Display";

// A W92 alibi record of 79 characters (or size) with the given fields.
QByteArray alibiRecord(const QByteArray &number, const QByteArray &gross, const QByteArray &tare, const QByteArray &net,
                       int size = 79)
{
    // The layout is STX, a blank, the number right-justified in 10, 37 blanks, then gross, tare
    // and net in 8 characters each with blanks between, then "kg" and CR LF. That is
    // 2+10+37+8+1+8+1+8+2+2 = 79 bytes.
    QByteArray r = QByteArray("\x02 ") + number.rightJustified(10, ' ');
    r += QByteArray(37, ' ');
    r += gross.rightJustified(8, ' ') + ' ' + tare.rightJustified(8, ' ') + ' ' + net.rightJustified(8, ' ') + "kg\r\n";
    // Truncation is on, so size 78 cuts off the final LF.
    return r.leftJustified(size, ' ', true);
}

QByteArray displayFrame(const QByteArray &value, char status = '&', char kind = '1', const char *end = "\r\n")
{
    // The layout is STX, a 6-character value, five zeros, the status, four zeros, the kind, a
    // zero, the line end and EOT. With CR LF that is 22 bytes, so left(9) stops after the value
    // and two zeros.
    return "\x02" + value + "00000" + status + "0000" + kind + '0' + end + '\x04';
}

} // namespace

class TestBrannholtLines : public QObject
{
    Q_OBJECT
private slots:
    void w92_data();
    void w92() { QFETCH(ParseRow, row); runParseRow(row); }
    void display_data();
    void display() { QFETCH(ParseRow, row); runParseRow(row); }
    void displayStableByTime_data();
    void displayStableByTime();
    void w92StableByTime();
    void fuzz_data();
    void fuzz() { runFuzzRow(); }
};

void TestBrannholtLines::w92_data()
{
    QTest::addColumn<ParseRow>("row");
    for (const char *d : {W92, W92Tcp}) {
        // Builds a row whose next read is the given phase, with LastCommand 1, the plain weight
        // poll.
        auto row = [d](int next) { return parseRow(d).at(next); };
        // With the earlier tare of 1, gross 10 gives net 9. A weight reply clears the alibi number
        // and is not stable on its own.
        addParseRow("gross", row(0).in({"   10.00<GB>"}, "1").next(1).values(10, 9).alibiIs(0).stableIs(false));
        // Net -2.5 plus tare 1 gives gross -1.5, and <GN> moves the next read to 2.
        addParseRow("net", row(1).in({"   -2.50<GN>"}, "1").next(2).values(-1.5, -2.5).alibiIs(0).stableIs(false));
        // A tare of 2 with the earlier net 6 gives gross 8. The comma is read as a decimal point,
        // and <GT> moves the next read back to 0.
        addParseRow("tare", row(2).in({"    2,00<GT>"}, "1").next(0).values(8, 6, 2).alibiIs(0).stableIs(false));
        addParseRow("the tag decides, not the request", row(0).in({"    2.00<GT>"}, "1").next(0).values(8, 6, 2).alibiIs(0).stableIs(false));
        // Gross 7 matches the last gross; after 3001 ms unchanged it counts as stable, while 3000
        // ms in the next row does not.
        addParseRow("unchanged for over 3 s is stable", row(0).in({"    7.00<GB>"}, "1").after(3001).next(1).alibiIs(0).stableIs(true));
        addParseRow("unchanged for 3 s exactly is not", row(0).in({"    7.00<GB>"}, "1").after(3000).next(1).alibiIs(0).stableIs(false));
        addParseRow("two stray characters are cut off", row(0).in({"#?   10.00<GB>"}, "1").next(1).values(10, 9).alibiIs(0).stableIs(false));
        addParseRow("split over two reads", row(0).in({"   10.", "00<GB>"}, "01").next(1).values(10, 9).alibiIs(0).stableIs(false));
        // over() also expects the reading invalid and not stable, while the weights keep 7, 6 and
        // 1.
        addParseRow("out of range ___", row(1).in({"___<GN>"}, "1").over().alibiIs(0));
        addParseRow("out of range ---", row(0).in({"---<GB>"}, "1").over().alibiIs(0));
        addParseRow("out of range ___ tare", row(2).in({"___<GT>"}, "1").over().alibiIs(0));
        // Seven characters that end in '>' but carry no known reply stay in the buffer.
        addParseRow("any other seven characters are no reply", row(0).in({"abcd<X>"}, "0").left("abcd<X>"));
        addParseRow("unknown tag waits", row(0).in({"   10.00<GX>"}, "0").left("   10.00<GX>"));
        addParseRow("unconvertible value", row(0).in({"   1x.00<GB>"}, "1").invalid().alibiIs(0));
        addParseRow("exponent is no number", row(0).in({"   1e300<GB>"}, "1").invalid().alibiIs(0));
        // Buffer is not named in this row, so 31 bytes of noise must be discarded.
        addParseRow("noise past 30 characters is dropped", row(0).in({QByteArray(31, 'x')}, "0"));
        addParseRow("a '>' before the seventh is passed over", row(0).in({"<>   10.00<GB>"}, "1").next(1).values(10, 9).alibiIs(0).stableIs(false));
        // An acknowledgement only resets LastCommand to 1 and leaves the weights as they were.
        addParseRow("zero acknowledged", parseRow(d).at(0, 2).in({"<FZ>"}, "1").cmdAfter(1));
        addParseRow("tare acknowledged <FT>", parseRow(d).at(1, 4).in({"<FT>"}, "1").cmdAfter(1));
        addParseRow("tare acknowledged <Ft>", parseRow(d).at(2, 4).in({"<F", "t>"}, "01").cmdAfter(1));
        // With LastCommand 2, the reply <FT> is not taken: it stays buffered and the command stays
        // pending.
        addParseRow("<FT> does not acknowledge a zero", parseRow(d).at(0, 2).in({"<FT>"}, "0").cmdAfter(2).left("<FT>"));
        // The record sets gross, tare and net, marks the reading stable, takes the alibi number,
        // and ends command 8.
        addParseRow("alibi record", parseRow(d).at(0, 8).in({alibiRecord("4711", "1250.5", "250.5", "1000")}, "1").cmdAfter(1).values(1250.5, 1000, 250.5).stableIs(true).alibiIs(4711));
        addParseRow("alibi record in two reads", parseRow(d).at(0, 8).in({alibiRecord("12", "10", "0", "10").left(40), alibiRecord("12", "10", "0", "10").mid(40)}, "01").cmdAfter(1).values(10, 10, 0).stableIs(true).alibiIs(12));
        // At 78 bytes the final LF is missing, so the record waits in the buffer and command 8
        // stays pending.
        addParseRow("alibi record of 78 is not one", parseRow(d).at(0, 8).in({alibiRecord("12", "10", "0", "10", 78)}, "0").cmdAfter(8).left(alibiRecord("12", "10", "0", "10", 78)));
        // The read is not handled, and the buffer ends empty even though a full record followed
        // the stray byte.
        addParseRow("alibi record without STX is not one", parseRow(d).at(0, 8).in({"x" + alibiRecord("12", "10", "0", "10")}, "0").cmdAfter(8));
        // A record whose weights do not convert vouches for nothing.
        addParseRow("alibi record with an unreadable gross", parseRow(d).at(0, 8).wasStable().in({alibiRecord("12", "1?0", "0", "10")}, "1").cmdAfter(1).invalid().stableIs(false).alibiIs(0));
        // A blank net makes the record invalid, clears the earlier stability and zeroes the alibi
        // number.
        addParseRow("alibi record with an unreadable net", parseRow(d).at(0, 8).wasStable().in({alibiRecord("12", "10", "0", "")}, "1").cmdAfter(1).invalid().stableIs(false).alibiIs(0));
        // An unreadable tare is derived as gross minus net: 30 − 10 = 20.
        addParseRow("alibi record with an unreadable tare", parseRow(d).at(0, 8).in({alibiRecord("12", "30", "--", "10")}, "1").cmdAfter(1).values(30, 10, 20).stableIs(true).alibiIs(12));
        // The number may fill its ten characters: zero-padded, or ten digits of its own.
        addParseRow("alibi number zero-padded to ten digits", parseRow(d).at(0, 8).in({alibiRecord("0000004711", "10", "0", "10")}, "1").cmdAfter(1).values(10, 10, 0).stableIs(true).alibiIs(4711));
        addParseRow("alibi number of ten digits", parseRow(d).at(0, 8).in({alibiRecord("1234567890", "10", "0", "10")}, "1").cmdAfter(1).values(10, 10, 0).stableIs(true).alibiIs(1234567890));
        // 2147483647 is the largest value accepted. The next row's ten nines give alibi 0, but the
        // weights are still taken.
        addParseRow("alibi number at the Integer's end", parseRow(d).at(0, 8).in({alibiRecord("2147483647", "10", "0", "10")}, "1").cmdAfter(1).values(10, 10, 0).stableIs(true).alibiIs(2147483647));
        addParseRow("alibi number past the Integer's end", parseRow(d).at(0, 8).in({alibiRecord("9999999999", "10", "0", "10")}, "1").cmdAfter(1).values(10, 10, 0).stableIs(true).alibiIs(0));
        addParseRow("alibi number that is no whole number", parseRow(d).at(0, 8).in({alibiRecord("1.5", "10", "0", "10")}, "1").cmdAfter(1).values(10, 10, 0).stableIs(true).alibiIs(0));
    }
}

void TestBrannholtLines::display_data()
{
    QTest::addColumn<ParseRow>("row");
    for (const char *d : {DisplaySerial, DisplayOverTcp}) {
        // The serial and TCP display drivers differ only on the two rows below that test the line
        // end and a second STX.
        const bool tcp = QByteArray(d) == DisplayOverTcp;
        auto row = [d] { return parseRow(d); };
        // Gross and net both take the value and tare becomes 0. A first frame is not stable, and
        // kind '1' keeps kind 1.
        addParseRow("net", row().in({displayFrame("  12.5")}, "1").values(12.5, 12.5, 0).stableIs(false));
        // Kind flag '0' sets ValueKind 2. Any flag other than '0' or '1' keeps the earlier kind,
        // as the next row shows.
        addParseRow("gross flag", row().in({displayFrame("-12,5 ", '&', '0')}, "1").values(-12.5, -12.5, 0).stableIs(false).kindIs(2));
        addParseRow("other flag keeps the kind", row().in({displayFrame("    80", '&', 'x')}, "1").values(80, 80, 0).stableIs(false));
        // Status '"' clears stability that the link had before.
        addParseRow("moving status", row().wasStable().in({displayFrame("    80", '"')}, "1").values(80, 80, 0).stableIs(false));
        addParseRow("out of range ______", row().in({displayFrame("______")}, "1").over());
        addParseRow("out of range @@@@@@", row().in({displayFrame("@@@@@@")}, "1").over());
        addParseRow("unconvertible", row().in({displayFrame("  1x.5")}, "1").invalid());
        addParseRow("split over two reads", row().in({displayFrame("    80").left(9), displayFrame("    80").mid(9)}, "01").values(80, 80, 0).stableIs(false));
        // One handled read raises OnData twice, and the later frame's 90 wins.
        addParseRow("two frames in one read", row().in({displayFrame("    80") + displayFrame("    90")}, "1").values(90, 90, 0).stableIs(false).eventsAre(2));
        addParseRow("noise before the frame", row().in({"ab" + displayFrame("    80")}, "1").values(80, 80, 0).stableIs(false));
        addParseRow("noise past 150 bytes is dropped", row().in({QByteArray(151, 'x')}, "0"));
        addParseRow("a started frame waits", row().in({displayFrame("    80").left(15)}, "0").left(displayFrame("    80").left(15)));
        // The frame ends LF CR instead of CR LF. The serial driver drops it, while the TCP driver
        // keeps it buffered.
        const QByteArray noLineEnd = displayFrame("    80", '&', '1', "\n\r");
        addParseRow("a frame without CR LF is none", row().in({noLineEnd}, "0").left(tcp ? noLineEnd : QByteArray()));
        // The serial driver starts at the last STX and reads the frame. The TCP driver starts at
        // the first STX and keeps waiting.
        const QByteArray twoStarts = "\x02junk" + displayFrame("    80");
        if (tcp)
            addParseRow("the first STX counts: waits", row().in({twoStarts}, "0").left(twoStarts));
        else
            addParseRow("the last STX counts", row().in({twoStarts}, "1").values(80, 80, 0).stableIs(false));
    }
}

void TestBrannholtLines::displayStableByTime_data()
{
    QTest::addColumn<QString>("driver");
    QTest::addColumn<char>("status");
    QTest::addColumn<qint64>("waitMs");
    QTest::addColumn<bool>("stable");
    for (const char *d : {DisplaySerial, DisplayOverTcp}) {
        // The statuses '&', '\'' and '%' turn stable after more than 2000 ms unchanged. Status '"'
        // never does, even after 9000 ms.
        for (char s : {'&', '\'', '%'}) {
            QTest::addRow("%s: %c after 2001 ms", d, s) << QString(d) << s << qint64(2001) << true;
            QTest::addRow("%s: %c after 2000 ms", d, s) << QString(d) << s << qint64(2000) << false;
        }
        QTest::addRow("%s: other status after 9000 ms", d) << QString(d) << '"' << qint64(9000) << false;
    }
}

void TestBrannholtLines::displayStableByTime()
{
    QFETCH(QString, driver);
    QFETCH(char, status);
    QFETCH(qint64, waitMs);
    QFETCH(bool, stable);
    FakeClock clock;
    auto link = makePolledDriver(driver);
    QVERIFY(link->ParseData(displayFrame("   500", status)));
    QVERIFY(!link->Stable);
    clock.advance(waitMs);
    QVERIFY(link->ParseData(displayFrame("   500", status)));
    QCOMPARE(link->Stable, stable);
    QVERIFY(link->ParseData(displayFrame("   501", status))); // a change starts the window again
    QVERIFY(!link->Stable);
}

void TestBrannholtLines::w92StableByTime()
{
    FakeClock clock;
    TSerialBrannholt_W92 link;
    // A fresh link is used here, so the tare is 0 as the later comment assumes.
    QVERIFY(link.ParseData("  500.00<GB>"));
    QVERIFY(!link.Stable);
    clock.advance(1500);
    QVERIFY(link.ParseData("  500.00<GN>")); // gross 500 + tare 0: nothing changed
    QVERIFY(!link.Stable);
    clock.advance(1501);
    // 1500 + 1501 = 3001 ms with gross 500 unchanged across <GB>, <GN> and <GT>, so the reading is
    // stable. <GT> moves the next read to 0.
    QVERIFY(link.ParseData("    0.00<GT>"));
    QVERIFY(link.Stable);
    QCOMPARE(link.NextRead, 0);
}

void TestBrannholtLines::fuzz_data()
{
    addFuzzColumns();
    for (const char *d : {W92, W92Tcp}) {
        // Each row waits in phase 0. LastCommand 1, 8, 2 or 4 selects which kind of reply it
        // expects: weights, alibi, zero or tare.
        addFuzzRow("weights", d, 0, 1, {"   10.00<GB>", "   -2.50<GN>", "    2,00<GT>", "___<GN>", "---<GB>"});
        addFuzzRow("alibi", d, 0, 8, {alibiRecord("4711", "1250.5", "250.5", "1000"), alibiRecord("1", "-20", "0", "-20")});
        addFuzzRow("zero", d, 0, 2, {"<FZ>"});
        addFuzzRow("tare", d, 0, 4, {"<FT>", "<Ft>"});
    }
    // Phase -1 skips setPhase; the display drivers keep no read cycle.
    for (const char *d : {DisplaySerial, DisplayOverTcp})
        addFuzzRow("frames", d, -1, 1, {displayFrame("  12.5"), displayFrame("-12,5 ", '"', '0'), displayFrame("______"),
                                        displayFrame("@@@@@@", '%')});
}

TARVALO_TEST_MAIN(TestBrannholtLines)
#include "tst_brannholtlines.moc"
