/*
 * Table-driven Qt Test cases for weight-indicator reply parsers: the R320 serial line, the R420
 * line over serial and TCP, and the continuous STX/ETX frames of the Auto parser. Each _data slot
 * builds raw replies with the helpers below, chains expectations onto a parseRow builder and
 * registers them with addParseRow. The matching slot fetches that row and hands it to runParseRow.
 * The fuzz rows reuse sample replies as seeds per parser and phase, and simulatorFramesParse feeds
 * frames made by PolledIndicators straight into parser objects.
 */
#include "polledparse.h"
#include "indicatorsim/polledindicators.h"
#include "support/testmain.h"

namespace {

// Parser names handed to parseRow and addFuzzRow to pick which parser a row drives; the TCP name
// shares every R420 row except the refusal texts.
const char *const R320 = "TSerialRinstrum_R320";
const char *const R420 = "TSerialRinstrum_R420";
const char *const R420Tcp = "TTcpIp_RinstrumR420";
const char *const Auto = "TSerialRinstrum_Auto";

// An R320 status reply with characters 16 and 17 as given (23 characters).
QByteArray r320Status(char c16, char c17)
{
    // 15 fixed characters, then c16 and c17 at positions 16 and 17 (counting from 1), then four
    // zeros and CR LF, giving 23 bytes.
    return QByteArray("20050021:000000") + c16 + c17 + "0000\r\n";
}

// An R320 value reply: sign, six digit characters, the kind letter at character 20.
QByteArray r320Value(const char *head, char sign, const char *digits, char kind)
{
    // A 9-character head, the sign, six digits and " kg" fill 19 characters, so kind lands at
    // position 20 and the reply is 22 bytes long.
    return QByteArray(head) + sign + digits + " kg" + kind + "\r\n";
}

// An R420 weight reply (23 characters) with its status letter at character 21.
QByteArray r420Weight(char sign, const char *digits, char status)
{
    // 9 + 1 + 6 + 4 puts status at position 21; with CR LF the reply is 23 bytes.
    return QByteArray("81050026:") + sign + digits + " kg " + status + "\r\n";
}

// The body is 2 + 11 + 2 + 9 = 24 bytes for a nine-character number. leftJustified pads it with
// spaces to size - 2 without truncating, and CR LF makes exactly size bytes: 75 by default, 73 or
// 74 when asked.
QByteArray r420Alibi(const QByteArray &number, int size = 75, const char *mark = "120008:0000")
{
    const QByteArray body = QByteArray("81") + mark + ";A" + number;
    return body.leftJustified(size - 2, ' ') + "\r\n";
}

// STX, sign, seven digit characters, status and ETX make 11 bytes; six extra characters make 17,
// one makes 12.
QByteArray autoFrame(char sign, const char *digits, char status, const QByteArray &extra = {})
{
    return QByteArray("\x02") + sign + digits + status + extra + '\x03';
}

} // namespace

// One data-driven pair per parser family, plus a direct simulator round trip and a fuzz pass; Qt
// Test runs each non-_data slot once per row its _data slot adds.
class TestRinstrumLines : public QObject
{
    Q_OBJECT
private slots:
    void r320_data();
    void r320() { QFETCH(ParseRow, row); runParseRow(row); }
    void r420_data();
    void r420() { QFETCH(ParseRow, row); runParseRow(row); }
    void continuous_data();
    void continuous() { QFETCH(ParseRow, row); runParseRow(row); }
    void simulatorFramesParse();
    void fuzz_data();
    void fuzz() { runFuzzRow(); }
};

void TestRinstrumLines::r320_data()
{
    QTest::addColumn<ParseRow>("row");
    auto row = [] { return parseRow(R320).at(0); };
    // Stability needs strictly more than 3000 ms at rest: 3001 passes and 3000 in the next row
    // fails.
    addParseRow("status at rest for over 3 s is stable", row().in({r320Status('0', '0')}, "1").after(3001).next(1).stableIs(true));
    addParseRow("status at rest for 3 s exactly is not", row().in({r320Status('0', '0')}, "1").after(3000).next(1).stableIs(false));
    addParseRow("status in motion is not stable", row().in({r320Status('0', '1')}, "1").after(9000).wasStable().next(1).stableIs(false));
    // Characters 16 and 17 carry the state here; '1' in 17 means motion, while '2' in 16 or '8' in
    // 17 marks over-range.
    addParseRow("2 in character 16 is out of range", row().in({r320Status('2', '0')}, "1").next(1).over());
    addParseRow("8 in character 17 is out of range and invalid", row().in({r320Status('0', '8')}, "1").next(1).over());
    // The in() flags give one result per read: the first 12 bytes alone yield nothing and the rest
    // completes the reply.
    addParseRow("split over two reads", row().in({r320Status('0', '0').left(12), r320Status('0', '0').mid(12)}, "01").after(3001).next(1).stableIs(true));
    // Dropping two bytes leaves 21 characters, which are kept unconsumed for a later read.
    addParseRow("21 characters are not enough", row().in({r320Status('0', '0').mid(2)}, "0").left(r320Status('0', '0').mid(2)));
    addParseRow("the reply must end with LF", row().in({r320Status('0', '0') + "\r"}, "0").left(r320Status('0', '0') + "\r"));
    // Across these rows the expected gross exceeds the net by the starting tare of 1, so 12.5 net
    // expects 13.5 gross.
    addParseRow("net reply", parseRow(R320).at(1).in({r320Value("20050027:", ' ', "  12.5", 'N')}, "1").next(2).values(13.5, 12.5).stableIs(false));
    addParseRow("a changed value ends stability", parseRow(R320).at(1).wasStable().in({r320Value("20050027:", ' ', "  12.5", 'N')}, "1").next(2).values(13.5, 12.5).stableIs(false));
    // 6 matches the net the row starts with, so stability is not cleared.
    addParseRow("an unchanged value keeps it", parseRow(R320).at(1).wasStable().in({r320Value("20050027:", ' ', "     6", 'N')}, "1").next(2).values(7, 6));
    // A comma works as the decimal separator: "2,5" with '-' reads as -2.5, and gross becomes
    // -1.5.
    addParseRow("negative net", parseRow(R320).at(1).in({r320Value("20050027:", '-', "   2,5", 'N')}, "1").next(2).values(-1.5, -2.5).stableIs(false));
    // A tare of 2 with the net kept at 6 gives gross 8, and the phase moves on to 3.
    addParseRow("tare reply", parseRow(R320).at(2).in({r320Value("20050028:", ' ', "     2", 'T')}, "1").next(3).values(8, 6, 2).stableIs(false));
    // The gross reply closes the cycle back to phase 0; net follows as 10 - 1 = 9.
    addParseRow("gross reply", parseRow(R320).at(3).in({r320Value("20050026:", ' ', "    10", 'G')}, "1").next(0).values(10, 9).stableIs(false));
    // With a space after the colon the reply is 23 bytes, and the letter is read from position 21.
    addParseRow("23 characters: the letter is character 21",
                parseRow(R320).at(3).in({QByteArray("20050026: ") + "    10" + " kg " + 'G' + "\r\n"}, "1").next(0).values(10, 9).stableIs(false));
    // Same 23 bytes, but G sits at 20 and a space at 21, so nothing is stored.
    addParseRow("23 characters: character 20 is not read",
                parseRow(R320).at(3).in({QByteArray("20050026: ") + "    10" + " kg" + 'G' + " \r\n"}, "1"));
    // At 24 bytes the letter position goes back to 20, as in r320Value's 22-byte form.
    addParseRow("24 characters: the letter is character 20",
                parseRow(R320).at(3).in({QByteArray("20050026: ") + "    10" + " kg" + 'G' + "  \r\n"}, "1").next(0).values(10, 9).stableIs(false));
    addParseRow("unknown letter stores nothing", parseRow(R320).at(1).in({r320Value("20050027:", ' ', "    12", 'X')}, "1"));
    // No next() here, so the phase stays at 1 and the net register is asked again.
    addParseRow("unconvertible value: same register again",
                parseRow(R320).at(1).in({r320Value("20050027:", ' ', "  1x.5", 'N')}, "1").invalid());
    addParseRow("exponent is no number", parseRow(R320).at(3).in({r320Value("20050026:", ' ', " 1e300", 'G')}, "1").invalid());
    // For these two commands any bytes, even "x", count as the answer, and the command moves to 1.
    addParseRow("zero acknowledged by any answer", parseRow(R320).at(1, 2).in({"x"}, "1").cmdAfter(1));
    addParseRow("tare acknowledged by any answer", parseRow(R320).at(2, 4).in({"OK\r\n"}, "1").cmdAfter(1));
    // The reply stays unconsumed because this command expects no answer.
    addParseRow("no reply expected", parseRow(R320).at(1, 8).in({r320Value("20050027:", ' ', "    12", 'N')}, "0").left(r320Value("20050027:", ' ', "    12", 'N')));
}

void TestRinstrumLines::r420_data()
{
    QTest::addColumn<ParseRow>("row");
    // Every row is added twice, once per transport, so serial and TCP must parse alike.
    for (const char *d : {R420, R420Tcp}) {
        auto row = [d](int phase) { return parseRow(d).at(phase); };
        addParseRow("gross reply", row(0).in({r420Weight(' ', "    10", 'G')}, "1").next(1).values(10, 9).alibiIs(0).stableIs(false));
        // Phase 3 handles a gross reply like phase 0 and also moves on to phase 1.
        addParseRow("gross reply in two reads", row(3).in({r420Weight(' ', "    10", 'G').left(10), r420Weight(' ', "    10", 'G').mid(10)}, "01").next(1).values(10, 9).alibiIs(0).stableIs(false));
        addParseRow("net reply", row(1).in({r420Weight('-', "   2.5", 'N')}, "1").next(2).values(-1.5, -2.5).alibiIs(0).stableIs(false));
        // 7 equals the starting gross, so the value is unchanged and only the elapsed time
        // decides.
        addParseRow("unchanged for over 3 s is stable", row(0).in({r420Weight(' ', "     7", 'G')}, "1").after(3001).next(1).alibiIs(0).stableIs(true));
        addParseRow("unchanged for 3 s exactly is not", row(0).in({r420Weight(' ', "     7", 'G')}, "1").after(3000).next(1).alibiIs(0).stableIs(false));
        // A value that has just changed is never stable, however long the last one stood.
        addParseRow("a changed value is not stable", row(0).in({r420Weight(' ', "    10", 'G')}, "1").after(9000).wasStable().next(1).values(10, 9).alibiIs(0).stableIs(false));
        // The starting values are gross 7 and net 6. With M only the register being read changes,
        // so net becomes 12 while gross stays 7, and stability is lost.
        addParseRow("motion while reading net stores net only", row(1).in({r420Weight(' ', "    12", 'M')}, "1").after(9000).wasStable().next(2).values(7, 12).alibiIs(0).stableIs(false));
        addParseRow("motion while reading gross stores gross only", row(0).in({r420Weight(' ', "    12", 'M')}, "1").after(9000).wasStable().next(1).values(12, 6).alibiIs(0).stableIs(false));
        // The tare reply has no status letter and is 21 bytes long; it is accepted only in phase
        // 2.
        addParseRow("tare reply", row(2).in({QByteArray("81050028:      2 kg\r\n")}, "1").next(3).values(8, 6, 2).alibiIs(0));
        addParseRow("tare reply only where tare was asked", row(0).in({QByteArray("81050028:      2 kg\r\n")}, "0").left("81050028:      2 kg\r\n"));
        addParseRow("weight reply not where tare was asked", row(2).in({r420Weight(' ', "    10", 'G')}, "0"));
        // One byte short of the 23 the weight reply needs, so it waits unconsumed.
        addParseRow("22 characters are not enough", row(0).in({r420Weight(' ', "    10", 'G').left(22)}, "0").left(r420Weight(' ', "    10", 'G').left(22)));
        addParseRow("O is out of range", row(0).in({r420Weight(' ', "    10", 'O')}, "1").over().alibiIs(0));
        addParseRow("U is out of range", row(1).in({r420Weight(' ', "    10", 'U')}, "1").over().alibiIs(0));
        addParseRow("E is out of range and invalid", row(0).in({r420Weight(' ', "    10", 'E')}, "1").over().alibiIs(0));
        addParseRow("unconvertible value", row(0).in({r420Weight(' ', "  --.-", 'G')}, "1").invalid().alibiIs(0));
        addParseRow("unknown status stores nothing", row(0).in({r420Weight(' ', "    10", 'X')}, "1").alibiIs(0));
        // The acknowledgement is exactly 15 bytes; the next two rows show that 14 and 16 bytes are
        // not taken as one.
        addParseRow("zero acknowledged", row(1).at(1, 2).in({"81120008:0000\r\n"}, "1").cmdAfter(1));
        addParseRow("tare acknowledged", row(1).at(1, 4).in({"81120008:00", "00\r\n"}, "01").cmdAfter(1));
        addParseRow("14 characters are no acknowledgement", row(1).at(1, 2).in({"81120008:0000\r"}, "0").cmdAfter(2).left("81120008:0000\r"));
        addParseRow("16 characters are no acknowledgement", row(1).at(1, 2).in({"81120008:0000\r\n\n"}, "0").cmdAfter(2));
        // A 75-byte record with the expected mark yields its number as the alibi value and
        // completes the command.
        addParseRow("alibi record of 75", row(1).at(1, 8).in({r420Alibi("000000123")}, "1").cmdAfter(1).alibiIs(123));
        addParseRow("alibi record of 73", row(1).at(1, 8).in({r420Alibi("000004711", 73)}, "1").cmdAfter(1).alibiIs(4711));
        addParseRow("alibi record in three reads", row(1).at(1, 8).in({r420Alibi("000000042").left(20), r420Alibi("000000042").mid(20, 30), r420Alibi("000000042").mid(50)}, "001").cmdAfter(1).alibiIs(42));
        // Only 73 and 75 bytes count as a record; 74 bytes is left unconsumed and the command
        // stays at 8.
        addParseRow("alibi record of 74 is not one", row(1).at(1, 8).in({r420Alibi("000000123", 74)}, "0").cmdAfter(8).left(r420Alibi("000000123", 74)));
        addParseRow("alibi record with another mark is not one", row(1).at(1, 8).in({r420Alibi("000000123", 75, "120008:0001")}, "0").cmdAfter(8).left(r420Alibi("000000123", 75, "120008:0001")));
        // A fraction, a blank field or a sign still completes the command but leaves the alibi
        // value at 0.
        addParseRow("alibi number that is no whole number", row(1).at(1, 8).in({r420Alibi("00012.500")}, "1").cmdAfter(1).alibiIs(0));
        addParseRow("blank alibi number", row(1).at(1, 8).in({r420Alibi("         ")}, "1").cmdAfter(1).alibiIs(0));
        addParseRow("alibi number with a sign", row(1).at(1, 8).in({r420Alibi("-00000012")}, "1").cmdAfter(1).alibiIs(0));
    }
    // Each refusal text is padded so that its length alone cannot tell it from a weight reply;
    // only the TCP parser sets it aside, while serial counts it as an invalid reply.
    for (const char *text : {"MAXIMUM CONNECTIONS\r\n   ", "Maximum connections\r\n   ", "maximum \r\n             "}) {
        // qPrintable's pointer stays valid only until the end of this statement, which this call
        // covers.
        addParseRow(qPrintable(QString("TCP refusal: %1").arg(QString(text).trimmed())),
                    parseRow(R420Tcp).at(0).in({text}, "0").left(text));
        addParseRow(qPrintable(QString("serial takes it as a reply: %1").arg(QString(text).trimmed())),
                    parseRow(R420).at(0).in({text}, "1").alibiIs(0).invalid());
    }
}

void TestRinstrumLines::continuous_data()
{
    QTest::addColumn<ParseRow>("row");
    auto row = [] { return parseRow(Auto); };
    // Three values are expected per frame; net and gross match, and the third is 0.
    addParseRow("net at rest", row().in({autoFrame(' ', " 1234.5", 'N')}, "1").values(1234.5, 1234.5, 0).stableIs(true));
    // G sets the kind to 2; the sign applies to the seven digit characters.
    addParseRow("gross at rest", row().in({autoFrame('-', "   12.5", 'G')}, "1").values(-12.5, -12.5, 0).stableIs(true).kindIs(2));
    addParseRow("motion", row().wasStable().in({autoFrame(' ', "     80", 'M')}, "1").values(80, 80, 0).stableIs(false));
    // An unknown status letter still stores the weight but keeps the earlier stable flag and kind.
    addParseRow("other letters leave stable and kind", row().wasStable().in({autoFrame(' ', "     80", 'Z')}, "1").values(80, 80, 0));
    addParseRow("17 characters", row().in({autoFrame(' ', "    500", 'G', "ABCDEF")}, "1").values(500, 500, 0).stableIs(true).kindIs(2));
    // A field of only spaces and "00" reads as zero, not as unconvertible.
    addParseRow("blank digits but 00 are zero", row().in({autoFrame(' ', "     00", 'G')}, "1").values(0, 0, 0).stableIs(true).kindIs(2));
    addParseRow("O is out of range", row().in({autoFrame(' ', "     80", 'O')}, "1").over());
    addParseRow("U is out of range", row().in({autoFrame(' ', "     80", 'U')}, "1").over());
    addParseRow("E is out of range and invalid", row().in({autoFrame(' ', "     80", 'E')}, "1").over());
    addParseRow("unconvertible", row().in({autoFrame(' ', "    8x0", 'G')}, "1").invalid());
    // Bytes before the STX, including a stray ETX, are discarded before the frame is parsed.
    addParseRow("garbage before the STX is dropped", row().in({"zz\x03y" + autoFrame(' ', "     80", 'N')}, "1").values(80, 80, 0).stableIs(true));
    addParseRow("split frame", row().in({autoFrame(' ', "     80", 'N').left(4), autoFrame(' ', "     80", 'N').mid(4)}, "01").values(80, 80, 0).stableIs(true));
    // Both frames are parsed in order, so the second frame's 90 and motion win, and two events are
    // counted.
    addParseRow("two frames in one read", row().in({autoFrame(' ', "     80", 'N') + autoFrame(' ', "     90", 'M')}, "1").values(90, 90, 0).stableIs(false).eventsAre(2));
    // A trailing STX plus a byte is kept as the start of the next frame.
    addParseRow("a frame and the start of the next", row().in({autoFrame(' ', "     80", 'N') + "\x02 "}, "1").values(80, 80, 0).stableIs(true).left("\x02 "));
    // The earlier STX with "junk" is dropped because parsing starts from the last STX.
    addParseRow("the frame starts at the last STX", row().in({"\x02junk" + autoFrame(' ', "     80", 'N')}, "1").values(80, 80, 0).stableIs(true));
    addParseRow("18 characters without STX and ETX are dropped", row().in({QByteArray(18, 'x')}, "0"));
    // Only 11 or 17 bytes between STX and ETX make a frame; 12 does not.
    addParseRow("a frame of 12 is none", row().in({autoFrame(' ', "     80", 'N', "A")}, "0"));
    addParseRow("a started frame waits", row().in({"\x02 " + QByteArray("    80")}, "0").left("\x02     80"));
    // STX and 17 more bytes exceed the longest frame without an ETX, so the bytes are discarded
    // rather than kept.
    addParseRow("a started frame past 17 is dropped", row().in({"\x02" + QByteArray(17, '1')}, "0"));
}

// The simulator's frames are read back as the values it was given.
void TestRinstrumLines::simulatorFramesParse()
{
    // Net -123.5 and tare 20 should read back as gross -123.5 + 20 = -103.5.
    IndicatorDisplay d;
    d.weight = -123.5;
    d.kind = "NT";
    d.tare = 20;
    TSerialRinstrum_R420 r420;
    // Phase 1 is the net request, so the parse must store Net and move to phase 2.
    r420.ReadPhase = 1;
    QVERIFY(r420.ParseData(PolledIndicators::r420Reply(d, "20050027;")));
    QCOMPARE(r420.Net, -123.5);
    QCOMPARE(r420.ReadPhase, 2);
    // Setting the phase explicitly makes the tare parse start from phase 2, whatever the first
    // parse left.
    r420.ReadPhase = 2;
    QVERIFY(r420.ParseData(PolledIndicators::r420Reply(d, "20050028;")));
    QCOMPARE(r420.Tare, 20.0);
    QCOMPARE(r420.Gross, -103.5);
    TSerialRinstrum_Auto autoLink;
    QVERIFY(autoLink.ParseData(PolledIndicators::rinstrumAutoFrame(d)));
    QCOMPARE(autoLink.Net, -123.5);
    QVERIFY(autoLink.Stable);
}

void TestRinstrumLines::fuzz_data()
{
    // Each fuzz row names a parser, the two numbers its parse rows pass to at(), and the valid
    // replies used as seeds.
    addFuzzColumns();
    addFuzzRow("status", R320, 0, 1, {r320Status('0', '0'), r320Status('0', '1'), r320Status('2', '0'), r320Status('0', '8')});
    addFuzzRow("net", R320, 1, 1, {r320Value("20050027:", ' ', "  12.5", 'N'), r320Value("20050027:", '-', "  1250", 'N')});
    addFuzzRow("tare", R320, 2, 1, {r320Value("20050028:", ' ', "   200", 'T'), r320Value("20050028:", ' ', "     0", 'T')});
    addFuzzRow("gross", R320, 3, 1, {r320Value("20050026:", ' ', "1250.5", 'G'), QByteArray("20050026: ") + "    10" + " kg " + 'G' + "\r\n"});
    addFuzzRow("acknowledgement", R320, 1, 2, {"20120008:0000\r\n"});
    for (const char *d : {R420, R420Tcp}) {
        addFuzzRow("gross", d, 0, 1, {r420Weight(' ', "  1250", 'G'), r420Weight('-', "  12.5", 'M'), r420Weight(' ', "  1250", 'O'), r420Weight(' ', "  1250", 'E')});
        addFuzzRow("net", d, 1, 1, {r420Weight(' ', "  1000", 'N'), r420Weight(' ', "  1000", 'M'), r420Weight(' ', "  1000", 'U')});
        addFuzzRow("tare", d, 2, 1, {"81050028:    200 kg\r\n", "81050028:-   2,5 kg\r\n"});
        addFuzzRow("alibi", d, 1, 8, {r420Alibi("000000123"), r420Alibi("000004711", 73)});
        addFuzzRow("acknowledgement", d, 1, 2, {"81120008:0000\r\n"});
    }
    // The Auto parser takes -1 where the polled parsers take a phase, and its seeds cover both
    // frame lengths and each status kind.
    addFuzzRow("frames", Auto, -1, 1, {autoFrame(' ', " 1234.5", 'N'), autoFrame('-', "     80", 'G'), autoFrame(' ', "     80", 'M'),
                                       autoFrame(' ', "     80", 'O', "ABCDEF"), autoFrame(' ', "     00", 'E')});
}

TARVALO_TEST_MAIN(TestRinstrumLines)
#include "tst_rinstrumlines.moc"
