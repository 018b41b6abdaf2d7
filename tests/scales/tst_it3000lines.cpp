/*
 * Table-driven parse tests for four drivers: the polled serial and TCP drivers, which share every
 * row, a continuous record driver and a frame driver. The helpers build byte-exact frames. Each
 * row starts from parseRow(driver) and chains the reads to feed, one digit per read marking which
 * reads complete a frame, and the expected values, stability, alibi number, leftover buffer and
 * following command. runParseRow plays each row. simulatorFramesParse checks that frames built by
 * the simulator's PolledIndicators code parse to the values they were built from. fuzz_data gives
 * runFuzzRow valid frames for each driver.
 */
#include "polledparse.h"
#include "indicatorsim/polledindicators.h"
#include "support/testmain.h"

namespace {

// Driver class names that parseRow and addFuzzRow look up.
const char *const Poll = "TSerial_IT3000";
const char *const PollTcp = "TTcpIP_IT3000";
const char *const Auto = "TSerial_IT3000_Auto";
const char *const Toledo = "TSerial_IT3000_Toledo_Auto";

// A reply to "<RM>" or "<RN>": motion flag at character 4, alibi number 19-22, gross
// 24-31, tare 32-39, net 40-47.
QByteArray reply(char motion, const QByteArray &alibi, const QByteArray &gross, const QByteArray &tare,
                 const QByteArray &net, const char *end = "\r\n")
{
    // With the default end the reply is 50 bytes: 48 up to and including '>', then CR LF.
    // rightJustified only pads, so a value longer than its width shifts every later field.
    return QByteArray("<00") + motion + "14.12.26 15:30" + alibi.rightJustified(4, ' ') + ' ' + gross.rightJustified(8, ' ')
        + tare.rightJustified(8, ' ') + net.rightJustified(8, ' ') + '>' + end;
}

QByteArray record(const QByteArray &status, const QByteArray &weight)
{
    // With a two-character status the record is 2 + 10 + 5 = 17 bytes, the length the "past 17"
    // row relies on.
    return status + weight.rightJustified(10, ' ') + " kg\r\n";
}

QByteArray toledoBytes(quint8 a, quint8 b, const QByteArray &weight, const QByteArray &tare)
{
    // Frame layout: STX, status bytes A and B, a space, weight and tare in six columns each, CR,
    // then a fixed final byte; 18 bytes in all.
    return QByteArray("\x02") + char(a) + char(b) + ' ' + weight.rightJustified(6, ' ') + tare.rightJustified(6, ' ') + "\r\x5a";
}

} // namespace

class TestIT3000Lines : public QObject
{
    Q_OBJECT
private slots:
    void poll_data();
    void poll() { QFETCH(ParseRow, row); runParseRow(row); }
    void continuous_data();
    void continuous() { QFETCH(ParseRow, row); runParseRow(row); }
    void toledo_data();
    void toledo() { QFETCH(ParseRow, row); runParseRow(row); }
    void simulatorFramesParse();
    void fuzz_data();
    void fuzz() { runFuzzRow(); }
};

void TestIT3000Lines::poll_data()
{
    QTest::addColumn<ParseRow>("row");
    for (const char *d : {Poll, PollTcp}) {
        // The second argument of at() is the command outstanding when the reply arrives: the alibi
        // rows use 8, which goes with the "<RN>" reply built below.
        auto row = [d](quint8 cmd = 1) { return parseRow(d).at(-1, cmd); };
        const QByteArray good = reply('0', "", "1250.50", "250.50", "1000.00");
        addParseRow("read at rest", row().in({good}, "1").values(1250.5, 1000, 250.5).stableIs(true).alibiIs(0));
        addParseRow("read in motion", row().wasStable().in({reply('1', "", "1250", "0", "1250")}, "1").values(1250, 1250, 0).stableIs(false).alibiIs(0));
        addParseRow("negative values", row().in({reply('0', "", "-20,5", "0", "-20,5")}, "1").values(-20.5, -20.5, 0).stableIs(true).alibiIs(0));
        addParseRow("alibi number at rest", row(8).in({reply('0', "12", "1250", "250", "1000")}, "1").cmdAfter(1).values(1250, 1000, 250).stableIs(true).alibiIs(12));
        // In motion the alibi number is not taken, and the command stays at 8 instead of returning
        // to 1.
        addParseRow("alibi asked in motion: none", row(8).in({reply('1', "12", "1250", "250", "1000")}, "1").cmdAfter(8).values(1250, 1000, 250).stableIs(false).alibiIs(0));
        addParseRow("alibi number that is no whole number", row(8).in({reply('0', "1.5", "1250", "250", "1000")}, "1").cmdAfter(1).values(1250, 1000, 250).stableIs(true).alibiIs(0));
        addParseRow("blank alibi number", row(8).in({reply('0', "", "1250", "250", "1000")}, "1").cmdAfter(1).values(1250, 1000, 250).stableIs(true).alibiIs(0));
        addParseRow("a read reply gives no alibi number", row().in({reply('0', "12", "1250", "250", "1000")}, "1").values(1250, 1000, 250).stableIs(true).alibiIs(0));
        // "<12>" marks the weight out of range and sets gross, net and tare to zero.
        addParseRow("<12> is out of range and clears the values", row().in({"<12>\r\n"}, "1").over().values(0, 0, 0));
        // The first read is "zz" plus the first 10 reply bytes, so it completes nothing; the rest
        // arrives in the second read.
        addParseRow("stray characters before the first '<' are dropped", row().in({"zz" + good.left(10), good.mid(10)}, "01").values(1250.5, 1000, 250.5).stableIs(true).alibiIs(0));
        addParseRow("a read without '<' adds nothing", row().in({"zzzz\r\n", good}, "01").values(1250.5, 1000, 250.5).stableIs(true).alibiIs(0));
        // Once a '<' has been seen, later stray bytes are kept in the buffer, so the joined reply
        // is corrupt and gives no valid data.
        addParseRow("a second read is appended whole", row().in({good.left(10), "zz" + good.mid(10)}, "01").invalid());
        // No event, and the whole reply stays buffered waiting for CR LF.
        addParseRow("LF CR is no line end", row().in({reply('0', "", "1", "0", "1", "\n\r")}, "0").left(reply('0', "", "1", "0", "1", "\n\r")));
        addParseRow("unconvertible gross", row().in({reply('0', "", "12x0", "0", "1")}, "1").invalid());
        addParseRow("unconvertible net", row().in({reply('0', "", "1", "0", "")}, "1").invalid());
        addParseRow("a short reply has no values", row().in({"<00\r\n"}, "1").invalid());
        addParseRow("four characters are not complete", row().in({"<\r\n"}, "0").left("<\r\n"));
        addParseRow("zero acknowledged", row(2).in({"<SZ>\r\n"}, "1").cmdAfter(1));
        addParseRow("tare acknowledged in two reads", row(4).in({"<TA>", "\r\n"}, "01").cmdAfter(1));
        // '<' plus 66 bytes is 67 bytes and is dropped, while '<' plus 65 bytes (66) stays
        // buffered.
        addParseRow("no reply expected: dropped past 66", row(16).in({"<" + QByteArray(66, 'x')}, "0").cmdAfter(16));
        addParseRow("no reply expected: kept up to 66", row(16).in({"<" + QByteArray(65, 'x')}, "0").cmdAfter(16).left("<" + QByteArray(65, 'x')));
    }
}

void TestIT3000Lines::continuous_data()
{
    QTest::addColumn<ParseRow>("row");
    auto row = [] { return parseRow(Auto); };
    addParseRow("at rest", row().in({record("ST", "1234.5")}, "1").values(1234.5, 1234.5, 0).stableIs(true));
    addParseRow("in motion", row().wasStable().in({record("SD", "-12,5")}, "1").values(-12.5, -12.5, 0).stableIs(false));
    addParseRow("any other status is at rest", row().in({record("GS", "80")}, "1").values(80, 80, 0).stableIs(true));
    addParseRow("out of range", row().in({record("ST", "--------")}, "1").over());
    addParseRow("unconvertible", row().in({record("ST", "8x0")}, "1").invalid());
    addParseRow("split over two reads", row().in({record("ST", "80").left(6), record("ST", "80").mid(6)}, "01").values(80, 80, 0).stableIs(true));
    // Both records are parsed in one read, so two events fire and the later record's values and
    // motion win.
    addParseRow("two records in one read", row().in({record("ST", "80") + record("SD", "90")}, "1").values(90, 90, 0).stableIs(false).eventsAre(2));
    addParseRow("a record and the start of the next", row().in({record("ST", "80") + "SD  "}, "1").values(80, 80, 0).stableIs(true).left("SD  "));
    // "0 kg\r\n" is the end of a record whose start was lost; it is skipped and the following
    // record parses.
    addParseRow("the tail of a broken record is dropped", row().in({"0 kg\r\n" + record("ST", "80")}, "1").values(80, 80, 0).stableIs(true));
    // This line is 12 bytes and the long one below is 20, so neither has the 17-byte record
    // layout.
    addParseRow("a short line is no record", row().in({"ST   80 kg\r\n"}, "0"));
    addParseRow("a long line is no record", row().in({"ST      80.0000 kg\r\n"}, "0"));
    addParseRow("past 17 without a line end is dropped", row().in({QByteArray(18, 'x')}, "0"));
    addParseRow("a partial record waits", row().in({"ST    "}, "0").left("ST    "));
}

void TestIT3000Lines::toledo_data()
{
    QTest::addColumn<ParseRow>("row");
    auto row = [] { return parseRow(Toledo); };
    // Traces: with these status bytes the first field is gross and net is 1000 - 200 = 800; in the
    // next row it is net and gross is 800 + 200 = 1000.
    addParseRow("gross", row().in({toledoBytes(0x22, 0x20, "1000.0", "200,0")}, "1").values(1000, 800, 200).stableIs(true));
    addParseRow("net", row().in({toledoBytes(0x22, 0x21, "800", "200")}, "1").values(1000, 800, 200).stableIs(true));
    // The weight is negated to -1000 and the tare kept, so net is -1000 - 200 = -1200; in the next
    // row net -50 gives gross -50 + 200 = 150.
    addParseRow("negative weight, tare as sent", row().in({toledoBytes(0x22, 0x22, "1000", "200")}, "1").values(-1000, -1200, 200).stableIs(true));
    addParseRow("negative net", row().in({toledoBytes(0x22, 0x23, "50", "200")}, "1").values(150, -50, 200).stableIs(true));
    addParseRow("in motion", row().wasStable().in({toledoBytes(0x22, 0x28, "80", "0")}, "1").values(80, 80, 0).stableIs(false));
    addParseRow("out of range", row().in({toledoBytes(0x22, 0x24, "80", "0")}, "1").over());
    // Status byte A is compared as a byte: the value 4, not the character "4".
    addParseRow("status byte A of 4 sends tens", row().in({toledoBytes(0x04, 0x20, "12.5", "2.5")}, "1").values(125, 100, 25).stableIs(true));
    // In tens: net 10 gives 100, tare 2 gives 20, so gross is 100 + 20 = 120.
    addParseRow("status byte A of 4 sends tens, net", row().in({toledoBytes(0x04, 0x21, "10", "2")}, "1").values(120, 100, 20).stableIs(true));
    addParseRow("status byte A of character 4 sends units", row().in({toledoBytes('4', 0x20, "12.5", "2.5")}, "1").values(12.5, 10, 2.5).stableIs(true));
    addParseRow("status byte A of 0x24 sends units", row().in({toledoBytes(0x24, 0x20, "12.5", "2.5")}, "1").values(12.5, 10, 2.5).stableIs(true));
    addParseRow("status byte A of 0x14 sends units", row().in({toledoBytes(0x14, 0x20, "12.5", "2.5")}, "1").values(12.5, 10, 2.5).stableIs(true));
    addParseRow("unconvertible weight", row().in({toledoBytes(0x22, 0x20, "1x0", "0")}, "1").invalid());
    addParseRow("unconvertible tare", row().in({toledoBytes(0x22, 0x20, "10", "-")}, "1").invalid());
    addParseRow("bytes before the first STX are dropped", row().in({"xy" + toledoBytes(0x22, 0x20, "80", "0")}, "1").values(80, 80, 0).stableIs(true));
    addParseRow("split over two reads", row().in({toledoBytes(0x22, 0x20, "80", "0").left(7), toledoBytes(0x22, 0x20, "80", "0").mid(7)}, "01").values(80, 80, 0).stableIs(true));
    addParseRow("two frames in one read", row().in({toledoBytes(0x22, 0x20, "80", "0") + toledoBytes(0x22, 0x28, "90", "0")}, "1").values(90, 90, 0).stableIs(false).eventsAre(2));
    // The trailing STX starts a new frame, so it is kept as leftover.
    addParseRow("a frame and the first byte of the next", row().in({toledoBytes(0x22, 0x20, "80", "0") + "\x02"}, "1").values(80, 80, 0).stableIs(true).left("\x02"));
    // 17 of the 18 frame bytes: no event, and everything stays buffered.
    addParseRow("a partial frame waits", row().in({toledoBytes(0x22, 0x20, "80", "0").left(17)}, "0").left(toledoBytes(0x22, 0x20, "80", "0").left(17)));
    addParseRow("no STX: dropped", row().in({QByteArray(19, 'x')}, "0"));
}

void TestIT3000Lines::simulatorFramesParse()
{
    // Weight 1500 with tare 300 should parse to net 1500 - 300 = 1200 wherever a driver reports
    // net.
    IndicatorDisplay d;
    d.weight = 1500;
    d.kind = "GS";
    d.tare = 300;
    d.alibi = 77;
    TSerial_IT3000 poll;
    // LastCommand 8 goes with the "<RN>" reply, so the alibi number 77 is read.
    poll.LastCommand = 8;
    QVERIFY(poll.ParseData(PolledIndicators::it3000Reply(d, "<RN>")));
    QCOMPARE(poll.Gross, 1500.0);
    QCOMPARE(poll.Net, 1200.0);
    QCOMPARE(poll.Tare, 300.0);
    QCOMPARE(poll.AlibiNbr, 77);
    TSerial_IT3000_Toledo_Auto toledoLink;
    QVERIFY(toledoLink.ParseData(PolledIndicators::toledoFrame(d)));
    QCOMPARE(toledoLink.Gross, 1500.0);
    QCOMPARE(toledoLink.Net, 1200.0);
    TSerial_IT3000_Auto autoLink;
    QVERIFY(autoLink.ParseData(PolledIndicators::it3000AutoRecord(d)));
    QCOMPARE(autoLink.Gross, 1500.0);
}

void TestIT3000Lines::fuzz_data()
{
    // Each row gives a name, driver, the same -1, command and valid frames for runFuzzRow to work
    // from.
    addFuzzColumns();
    for (const char *d : {Poll, PollTcp}) {
        addFuzzRow("read", d, -1, 1, {reply('0', "", "1250.50", "250.50", "1000.00"), reply('1', "", "-20", "0", "-20"), "<12>\r\n"});
        addFuzzRow("alibi", d, -1, 8, {reply('0', "12", "1250", "250", "1000"), reply('1', "12", "1250", "250", "1000")});
        addFuzzRow("acknowledgement", d, -1, 2, {"<SZ>\r\n"});
    }
    addFuzzRow("records", Auto, -1, 1, {record("ST", "1234.5"), record("SD", "-12,5"), record("ST", "--------")});
    addFuzzRow("frames", Toledo, -1, 1, {toledoBytes(0x22, 0x20, "1000.0", "200,0"), toledoBytes(0x04, 0x2b, "12.5", "2.5"),
                                         toledoBytes('4', 0x21, "80", "0"), toledoBytes(0x22, 0x24, "80", "0")});
}

TARVALO_TEST_MAIN(TestIT3000Lines)
#include "tst_it3000lines.moc"
