/*
 * Tests six print-mode serial drivers by feeding byte reads to ParseData and checking the gross,
 * net and tare they report. The helpers in the anonymous namespace build printouts, from
 * hand-written fields or from the indicator simulator, and group them into per-driver case tables.
 * parse runs those tables through addDriverCases and checkDriverCase. everySplitPosition cuts a
 * stream of simulator printouts at every position, and fuzz runs ParserFuzz over seeds. printShell
 * checks that print mode neither polls nor consumes requests, and the last two tests fire each
 * driver's AuxTimer by hand inside one test function.
 */
#include "dovrelmakers.h"
#include "drivercase.h"
#include "indicatorsim/indicatorprotocols.h"
#include "support/linktimers.h"
#include "support/parserfuzz.h"
#include "support/testmain.h"

#include <QTest>

namespace {

// These are the starting values from DriverCase. Cases that expect them mean the driver left
// gross, net and tare untouched. Cases that expect 0, 0, 0 mean a contradicting ticket cleared the
// earlier values.
const double G0 = DriverCase::G0, N0 = DriverCase::N0, T0 = DriverCase::T0;

// The printout of a type as the simulator plays it.
QByteArray printout(int type, double gross, double tare = 0, int decimals = 2)
{
    // The simulator prints display.weight as gross. The expected values in the tables show the net
    // as gross minus tare, so printout(16, 1234.5, 10.25) reads as net 1224.25.
    IndicatorDisplay display;
    display.weight = gross;
    display.tare = tare;
    display.decimals = decimals;
    // Each type code here is the one paired with a driver in the tables and rows below, so every
    // driver is fed the format its own simulator plays.
    return findIndicatorProtocol(type)->frame(display, false);
}

// A block from its lines, each ended by CR LF.
QByteArray block(const QList<QByteArray> &lines)
{
    // Every line gets CR LF, the last one too, so a block ends in "END\r\n". The Q-322 case where
    // eight lines wait and the ninth completes relies on that.
    QByteArray b;
    for (const QByteArray &l : lines)
        b += l + "\r\n";
    return b;
}

QList<QByteArray> q322Lines(const QByteArray &net, const QByteArray &gross)
{
    // The net is the fifth line and the gross the sixth. The seventh line is a fixed "300.00", but
    // the expected tare is always gross minus net: for example, nets of 12.5 and gross of 20
    // expect 7.5, not 300.
    return {"FR 01", "D 07.03.24", "T 10:30", "NO 17", net, gross, "  300.00", "--------", "END"};
}

QList<QByteArray> q340Lines(const QByteArray &gross, const QByteArray &net)
{
    // The gross is the second line and the net the fourth, with a fixed TR line between them. The
    // short-line case still expects tare as gross minus net: 13.5 and 2 give 11.5.
    return {"TI 10:30", gross, "TR   300.00 kg", net, "NO.     17", "D 07.03.24", "END"};
}

// A Q-360 printout record: gross after its sign in column 17, net after its sign in 68.
QByteArray q360(const QByteArray &grossSign, const QByteArray &gross, const QByteArray &netSign, const QByteArray &net)
{
    // The record has 120 bytes, with 0-based indexes. The gross sign is at 16 and its field at 17
    // to 22, the net sign at 67 and its field at 68 to 73, and CR LF ends the record at 118 and
    // 119. In 1-based columns, the gross field is 18 to 23 and the net field 69 to 74.
    QByteArray r(120, ' ');
    r.replace(0, 3, "NO.");
    r.replace(16, 1, grossSign);
    // The value is right-justified into six characters, so "1300" becomes "  1300". A longer value
    // is not truncated.
    r.replace(17, 6, gross.rightJustified(6, ' '));
    r.replace(67, 1, netSign);
    r.replace(68, 6, net.rightJustified(6, ' '));
    r.replace(118, 2, "\r\n");
    return r;
}

// The record with one character replaced at a 1-based column.
QByteArray withAt(QByteArray record, int column, char c)
{
    // The column is 1-based. Column 24 is index 23, the first byte after the gross field, and
    // column 75 is index 74, the first byte after the net field.
    record[column - 1] = c;
    return record;
}

QList<DriverCase> q310Cases()
{
    // q310Ticket takes gross, tare, net, while each case below expects gross, net, tare in that
    // order. A blank tare therefore still expects 1300, 1000, 300.
    const QByteArray good = q310Ticket("1300.00", "300.00", "1000.00");
    // The string after the reads has one character per read. For the three reads cut at 20 and 50,
    // "001" means only the last read completes the ticket. The final string is what stays in
    // Buffer afterwards, such as the unfinished first 68 bytes or garbage that only the timer
    // clears.
    QList<DriverCase> cases{
        {"good ticket", {good}, "1", true, false, 1300, 1000, 300, true, ""},
        {"in three reads", {good.left(20), good.mid(20, 30), good.mid(50)}, "001", true, false, 1300, 1000, 300, true, ""},
        {"comma", {q310Ticket("12,5", "0", "12,5")}, "1", true, false, 12.5, 12.5, 0, true, ""},
        {"as the simulator prints it", {printout(16, 1234.5, 10.25)}, "1", true, false, 1234.5, 1224.25, 10.25, true, ""},
        {"blank tare is gross minus net", {q310Ticket("1300.00", "", "1000.00")}, "1", true, false, 1300, 1000, 300, true, ""},
        {"net equal to gross: no tare", {q310Ticket("1300", "0", "1300")}, "1", true, false, 1300, 1300, 0, true, ""},
        {"empty scale", {q310Ticket("0.00", "0.00", "0.00")}, "1", true, false, 0, 0, 0, true, ""},
        {"tare to the finest decimal printed", {q310Ticket("1300.1", "300.05", "1000.05")}, "1", true, false, 1300.1, 1000.05, 300.05, true, ""},
        {"eleven characters fill the column", {q310Ticket("99999999.99", "99999999.99", "0")}, "1", true, false, 99999999.99, 0, 99999999.99, true, ""},
        {"a sign and eleven digits", {q310Ticket("+12345678901", "0", "12345678901")}, "1", true, false, 12345678901, 12345678901, 0, true, ""},
        {"gross does not convert: not valid", {q310Ticket("13OO.00", "300.00", "1000.00")}, "1", false, false, 0, 0, 0, false, ""},
        {"net does not convert: not valid", {q310Ticket("1300.00", "300.00", "")}, "1", false, false, 0, 0, 0, false, ""},
        {"tare does not convert: not valid", {q310Ticket("1300.00", "3x0", "1000.00")}, "1", false, false, 0, 0, 0, false, ""},
        {"garbage before shifts the columns: not valid", {"##" + good}, "1", false, false, 0, 0, 0, false, ""},
        {"garbage after a ticket waits for the timer", {good, "#?!"}, "10", true, false, 1300, 1000, 300, true, "#?!"},
        {"68 characters wait for the rest", {good.left(68)}, "0", false, false, G0, N0, T0, true, good.left(68)},
        {"over-long garbage is no valid ticket", {QByteArray(90, '#')}, "1", false, false, 0, 0, 0, false, ""},
        {"exponent is no number", {q310Ticket("1e3", "0", "1e3")}, "1", false, false, 0, 0, 0, false, ""},
    };
    // Contradicting tickets: no reading, whatever the indicator sent before.
    for (const auto &[name, ticket] : q310ContradictingTickets())
        cases.append({name, {ticket}, "1", false, false, 0, 0, 0, false, ""});
    return cases;
}

QList<DriverCase> q330Cases()
{
    // This line is twelve bytes: space, 1234.50, kg, CR, LF. The LF-only line "  1234.5 kg\n" and
    // "   -2,5 kg\r\n" are also twelve, whereas the thirteen-byte lines in the cases below are no
    // frame. Gross always equals net with no tare, and negative values are read.
    const QByteArray good = " 1234.50kg\r\n";
    return {
        {"good line", {good}, "1", true, false, 1234.5, 1234.5, 0, true, ""},
        {"as the simulator prints it", {printout(44, -1234.5)}, "1", true, false, -1234.5, -1234.5, 0, true, ""},
        {"LF only", {"  1234.5 kg\n"}, "1", true, false, 1234.5, 1234.5, 0, true, ""},
        {"CR and LF in separate reads", {" 1234.50kg\r", "\n"}, "01", true, false, 1234.5, 1234.5, 0, true, ""},
        {"split in the value", {" 123", "4.50kg\r\n"}, "01", true, false, 1234.5, 1234.5, 0, true, ""},
        {"after the tail of an earlier line", {"5.00kg\r\n" + good}, "1", true, false, 1234.5, 1234.5, 0, true, ""},
        {"garbage between lines", {good, "#?!\r\n", "   -2,5 kg\r\n"}, "101", true, false, -2.5, -2.5, 0, true, ""},
        {"value does not convert", {"--------kg\r\n"}, "1", false, false, 0, 0, 0, false, ""},
        {"a line of 13 is no frame", {"  1234.50kg\r\n"}, "0", false, false, G0, N0, T0, true, ""},
        {"over-long partial line is dropped", {"  1234.50 kg "}, "0", false, false, G0, N0, T0, true, ""},
        {"partial line waits", {" 1234.50kg\r"}, "0", false, false, G0, N0, T0, true, " 1234.50kg\r"},
    };
}

QList<DriverCase> q322Cases()
{
    // The eight-line block is the same block without its END line. A single "E" after it already
    // completes the block in the cases below.
    const QByteArray good = block(q322Lines("  1000.00", "  1300.00"));
    const QByteArray eight = block(q322Lines("  1000.00", "  1300.00").mid(0, 8));
    // In the two-blocks case, only the first block's values (2, 1, 1) are reported, because one
    // read gives one print press. In the garbage-before case, the lines before FR are skipped and
    // the following block is read.
    return {
        {"good block", {good}, "1", true, false, 1300, 1000, 300, true, ""},
        {"as the simulator prints it", {printout(49, 1234.5, 10)}, "1", true, false, 1234.5, 1224.5, 10, true, ""},
        {"eight lines wait, the ninth completes", {eight, "END\r\n"}, "01", true, false, 1300, 1000, 300, true, ""},
        {"ninth line without its end", {eight + "E"}, "1", true, false, 1300, 1000, 300, true, ""},
        {"sign apart from the digits", {block(q322Lines("+   12.5", "+   20"))}, "1", true, false, 20, 12.5, 7.5, true, ""},
        {"net equal to gross: no tare", {block(q322Lines("  1300.00", "  1300.00"))}, "1", true, false, 1300, 1300, 0, true, ""},
        {"empty scale", {block(q322Lines("     0.00", "     0.00"))}, "1", true, false, 0, 0, 0, true, ""},
        {"eight characters fill the field", {block(q322Lines("  1000.00", " 99999.99"))}, "1", true, false, 99999.99, 1000, 98999.99, true, ""},
        // Contradicting tickets: no reading, whatever the indicator sent before.
        {"net above gross (a negative tare): no reading", {block(q322Lines("  1300.00", "  1000.00"))}, "1", false, false, 0, 0, 0, false, ""},
        {"negative net: no reading", {block(q322Lines("-   12.5", "  1000.00"))}, "1", false, false, 0, 0, 0, false, ""},
        {"negative net and gross: no reading", {block(q322Lines("-   12.5", "-   12.5"))}, "1", false, false, 0, 0, 0, false, ""},
        {"a 19-digit gross: no reading", {block(q322Lines("  1000.00", " 1234567890123456789"))}, "1", false, false, 0, 0, 0, false, ""},
        {"nine characters are wider than the field: no reading", {block(q322Lines("  1000.00", " 100000.00"))}, "1", false, false, 0, 0, 0, false, ""},
        {"garbage before the block", {"tail\r\n#!" + QByteArray("\r\n") + good}, "1", true, false, 1300, 1000, 300, true, ""},
        {"CR and LF in separate reads, then the next block", {good.chopped(1), "\n" + block(q322Lines(" 5", " 8"))}, "11", true, false, 8, 5, 3, true, ""},
        {"garbage between blocks", {block(q322Lines(" 1", " 2")), "#?!\r\n", good}, "101", true, false, 1300, 1000, 300, true, ""},
        {"two blocks in one read: one print press, the rest is dropped", {block(q322Lines(" 1", " 2")) + good}, "1", true, false, 2, 1, 1, true, "", 1, 1},
        {"a block not beginning with FR", {block({"XR 01", "D", "T", "NO", " 1", " 2", "3", "4", "END"})}, "0", false, false, G0, N0, T0, true, ""},
        {"net does not convert", {block(q322Lines("  1O00.00", "  1300.00"))}, "1", false, false, 0, 0, 0, false, ""},
        {"gross empty", {block(q322Lines("  1000.00", ""))}, "1", false, false, 0, 0, 0, false, ""},
        {"over-long partial block is dropped", {"FR " + QByteArray(98, 'x')}, "0", false, false, G0, N0, T0, true, ""},
    };
}

QList<DriverCase> q370Cases()
{
    // The Q-370 ticket is read for its net alone. printout(48, 1300, 300) expects 1000 as gross
    // and net with no tare. A contradicting ticket leaves G0, N0 and T0 in place rather than
    // clearing them.
    const QByteArray good = printout(48, 1300, 300);
    // A net line waits until a NO line is seen, before or after it. 300 + 201 = 501 bytes crosses
    // the 500-byte limit, so everything is dropped and Buffer ends empty.
    return {
        {"good ticket: the net value", {good}, "1", true, false, 1000, 1000, 0, true, ""},
        {"empty scale", {"NO.      17\r\n    0.00 kg NET\r\n"}, "1", true, false, 0, 0, 0, true, ""},
        {"seven characters fill the field", {"NO.      17\r\n 9999.99 kg NET\r\n"}, "1", true, false, 9999.99, 9999.99, 0, true, ""},
        // Contradicting tickets: no reading, the values stay.
        {"negative: no reading", {printout(48, -1234.5)}, "1", false, false, G0, N0, T0, false, ""},
        {"a digit in the sign column: no reading", {"NO.      17\r\n123456789 kg NET\r\n"}, "1", false, false, G0, N0, T0, false, ""},
        {"a 19-digit net: no reading", {"NO.      17\r\n 1234567890123456789 kg NET\r\n"}, "1", false, false, G0, N0, T0, false, ""},
        {"CR and LF in separate reads", {good.chopped(1), "\n"}, "01", true, false, 1000, 1000, 0, true, ""},
        {"split in the net line", {good.left(40), good.mid(40)}, "01", true, false, 1000, 1000, 0, true, ""},
        {"garbage before the ticket", {"\x01#?\r\n" + good}, "1", true, false, 1000, 1000, 0, true, ""},
        {"garbage between tickets", {printout(48, 5), "#?!", good}, "101", true, false, 1000, 1000, 0, true, ""},
        {"without NO it waits", {"  1000.00 kg NET\r\n"}, "0", false, false, G0, N0, T0, true, "  1000.00 kg NET\r\n"},
        {"NO after the net line", {"  1000.00 kg NET\r\n", "NO. 17\r\n"}, "01", true, false, 1000, 1000, 0, true, ""},
        {"value does not convert: not valid, values stay", {"NO. 17\r\n  1O00.00 kg NET\r\n"}, "1", false, false, G0, N0, T0, false, ""},
        {"net line at the very start", {"kg NET NO\n"}, "1", false, false, G0, N0, T0, false, ""},
        {"over 500 characters are dropped", {QByteArray(300, 'x'), QByteArray(201, 'y')}, "00", false, false, G0, N0, T0, true, ""},
    };
}

QList<DriverCase> q340Cases()
{
    // The Q-340 cases work like the Q-322 cases: a block must begin with TI and end with END, and
    // tare is gross minus net. The good block expects 1300, 1000, 300, whatever the TR line
    // prints.
    const QByteArray good = block(q340Lines("GS  1300.00 kg", "NT  1000.00 kg"));
    return {
        {"good block", {good}, "1", true, false, 1300, 1000, 300, true, ""},
        {"as the simulator prints it", {printout(52, 1234.5, 10)}, "1", true, false, 1234.5, 1224.5, 10, true, ""},
        {"short lines are read as they are", {block(q340Lines(" 13.5", "2"))}, "1", true, false, 13.5, 2, 11.5, true, ""},
        {"net equal to gross: no tare", {block(q340Lines("GS  1300.00 kg", "NT  1300.00 kg"))}, "1", true, false, 1300, 1300, 0, true, ""},
        // Contradicting tickets: no reading, whatever the indicator sent before.
        {"net above gross: no reading", {block(q340Lines("GS  1000.00 kg", "NT  1300.00 kg"))}, "1", false, false, 0, 0, 0, false, ""},
        {"a negative tare printed: no reading",
         {block({"TI 10:30", "GS  1000.00 kg", "TR  -300.00 kg", "NT  1300.00 kg", "NO.     17", "D 07.03.24", "END"})},
         "1", false, false, 0, 0, 0, false, ""},
        {"negative net: no reading", {block(q340Lines("GS  1000.00 kg", "NT -  12.50 kg"))}, "1", false, false, 0, 0, 0, false, ""},
        {"a short negative net: no reading", {block(q340Lines(" 13.5", "-2"))}, "1", false, false, 0, 0, 0, false, ""},
        {"digits past character 11: no reading", {block(q340Lines("GS 1234567890 kg", "NT  1000.00 kg"))}, "1", false, false, 0, 0, 0, false, ""},
        {"a digit in the sign column: no reading", {block(q340Lines("GS123456789 kg", "NT  1000.00 kg"))}, "1", false, false, 0, 0, 0, false, ""},
        {"a short line of nine digits: no reading", {block(q340Lines("123456789", "1000"))}, "1", false, false, 0, 0, 0, false, ""},
        {"CR and LF in separate reads, then the next block", {good.chopped(1), "\n" + block(q340Lines("8", "5"))}, "11", true, false, 8, 5, 3, true, ""},
        {"six lines wait", {good.left(good.indexOf("END"))}, "0", false, false, G0, N0, T0, true, good.left(good.indexOf("END"))},
        {"garbage between blocks", {block(q340Lines("8", "5")), "#?!\r\n", good}, "101", true, false, 1300, 1000, 300, true, ""},
        {"garbage before the block", {"xx\r\n" + good}, "1", true, false, 1300, 1000, 300, true, ""},
        {"a block beginning with anything but TI", {block({"XI 10:30", "GS  1300.00 kg", "x", "NT  1000.00 kg", "x", "x", "END"})}, "0", false, false, G0, N0, T0, true, ""},
        {"net does not convert", {block(q340Lines("GS  1300.00 kg", "NT  ---.-- kg"))}, "1", false, false, 0, 0, 0, false, ""},
        {"over-long partial block is dropped", {"TI " + QByteArray(98, 'x')}, "0", false, false, G0, N0, T0, true, ""},
    };
}

QList<DriverCase> q360Cases()
{
    // The good record fills both fields with spaces for signs. Reads of 50, 50 and 20 make up the
    // 120 bytes, so only the last one completes it, and 119 bytes wait. After 241 bytes with no
    // NO., all but the last two bytes are dropped, leaving "xx".
    const QByteArray good = q360(" ", "1300", " ", "1000");
    return {
        {"good record", {good}, "1", true, false, 1300, 1000, 300, true, ""},
        {"as the simulator prints it", {printout(32, 1234.5, 10)}, "1", true, false, 1234.5, 1224.5, 10, true, ""},
        {"signs and comma", {q360("+", "12,5", " ", "2,5")}, "1", true, false, 12.5, 2.5, 10, true, ""},
        {"six characters fill the field", {q360(" ", "9999.9", " ", "0")}, "1", true, false, 9999.9, 0, 9999.9, true, ""},
        // Contradicting records: no reading, the values stay.
        {"net above gross: no reading", {q360(" ", "1000", " ", "1300")}, "1", false, false, G0, N0, T0, false, ""},
        {"negative net and gross: no reading", {q360("-", "12,5", "-", "2,5")}, "1", false, false, G0, N0, T0, false, ""},
        {"a digit in the sign column: no reading", {q360("1", "234567", " ", "1000")}, "1", false, false, G0, N0, T0, false, ""},
        {"digits past the gross field: no reading", {withAt(good, 24, '5')}, "1", false, false, G0, N0, T0, false, ""},
        {"digits past the net field: no reading", {withAt(good, 75, '0')}, "1", false, false, G0, N0, T0, false, ""},
        {"noise before NO.", {"\x7f#NO" + good}, "1", true, false, 1300, 1000, 300, true, ""},
        {"garbage between records", {q360(" ", "5", " ", "5"), "#?!", good}, "101", true, false, 1300, 1000, 300, true, ""},
        {"in reads of 50", {good.left(50), good.mid(50, 50), good.mid(100)}, "001", true, false, 1300, 1000, 300, true, ""},
        {"119 characters wait", {good.left(119)}, "0", false, false, G0, N0, T0, true, good.left(119)},
        {"gross does not convert: not valid, values stay", {q360(" ", "13x0", " ", "1000")}, "1", false, false, G0, N0, T0, false, ""},
        {"over 240 characters without NO. are dropped", {QByteArray(241, 'x')}, "0", false, false, G0, N0, T0, true, "xx"},
        {"the start of a next record in the same read is dropped", {good + "NO."}, "1", true, false, 1300, 1000, 300, true, ""},
    };
}

} // namespace

class TestDovrelTickets : public QObject
{
    Q_OBJECT
private slots:
    // A fresh ManualLinkTimers exists for each test function and is dropped in cleanup, so none is
    // shared between test functions.
    void init() { m_manual = std::make_unique<ManualLinkTimers>(); }
    void cleanup() { m_manual.reset(); }
    void parse_data();
    void parse();
    void everySplitPosition_data();
    void everySplitPosition();
    void fuzz_data();
    void fuzz();
    void printShell_data();
    void printShell();
    void q310PauseLosesTheTicket();
    void q322TimerStartedByTheFirstRead();

private:
    // This is owned by the test object and lives only between init and cleanup.
    std::unique_ptr<ManualLinkTimers> m_manual;
};

void TestDovrelTickets::parse_data()
{
    QTest::addColumn<QString>("driver");
    QTest::addColumn<DriverCase>("c");
    // Rows are added under the driver class name, and parse hands that name to makeDovrelDriver.
    addDriverCases("TSerialDovrel_Q310_PrintMode2", q310Cases());
    addDriverCases("TSerialDovrel_Q330_PrintMode2", q330Cases());
    addDriverCases("TSerialDovrel_Q322_PrintMode2", q322Cases());
    addDriverCases("TSerialDovrel_Q370_PrintMode", q370Cases());
    addDriverCases("TSerialDovrel_Q340_PrintMode", q340Cases());
    addDriverCases("TSerialDovrel_Q360_PrintMode", q360Cases());
}

void TestDovrelTickets::parse()
{
    QFETCH(QString, driver);
    QFETCH(DriverCase, c);
    // Each row gets its own driver, so no buffer or timer state carries from one case to the next.
    checkDriverCase(makeDovrelDriver(driver), c);
}

void TestDovrelTickets::everySplitPosition_data()
{
    QTest::addColumn<QString>("driver");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("frames");
    // When this is false, the driver takes tare as gross minus net, and a negative load is
    // expected to give no reading.
    QTest::addColumn<bool>("negativeRead"); // else a negative load is no reading
    // The Q-310 and Q-370 tickets drop what follows a ticket: one ticket per key press.
    QTest::addRow("Q-310 ticket") << QString("TSerialDovrel_Q310_PrintMode2") << 16 << 1 << false;
    // With one frame, only the first weight, 101.25, is streamed.
    QTest::addRow("Q-370 ticket") << QString("TSerialDovrel_Q370_PrintMode") << 48 << 1 << false;
    QTest::addRow("Q-330 line") << QString("TSerialDovrel_Q330_PrintMode2") << 44 << 3 << true;
    QTest::addRow("Q-322 block") << QString("TSerialDovrel_Q322_PrintMode2") << 49 << 3 << false;
    QTest::addRow("Q-340 block") << QString("TSerialDovrel_Q340_PrintMode") << 52 << 3 << false;
    QTest::addRow("Q-360 record") << QString("TSerialDovrel_Q360_PrintMode") << 32 << 3 << false;
}

// Printouts as one byte stream cut into reads in every way: a read reports at most one
// printout (one key press, one reading) and drops the rest; the printouts reported come
// in order, each once, with their values; the first is always reported, and after the
// last one nothing stays behind. A negative load between good ones is no reading to the
// drivers that take the tare as gross - net.
void TestDovrelTickets::everySplitPosition()
{
    QFETCH(QString, driver);
    QFETCH(int, type);
    QFETCH(int, frames);
    QFETCH(bool, negativeRead);
    // With three frames, the stream holds 101.25, -2.5 and 3030. When negativeRead is false, the
    // expected list becomes 101.25 and 3030.
    const QList<double> weights{101.25, -2.5, 3030};
    QByteArray stream;
    QList<double> expected;
    for (int i = 0; i < frames; ++i) {
        stream += printout(type, weights[i]);
        if (weights[i] >= 0 || negativeRead)
            expected << weights[i];
    }
    // Each cut is a list of end positions. Every one makes a fresh driver, so readings from one
    // cut never mix with another's.
    for (const QList<qsizetype> &cut : everyCut(stream.size())) {
        auto link = makeDovrelDriver(driver);
        QList<double> seen;
        // Only valid reports are recorded, and by their Net value.
        link->OnData = [&] {
            if (link->DataValid)
                seen << link->Net;
        };
        qsizetype from = 0;
        for (qsizetype to : cut) {
            const qsizetype before = seen.size();
            link->ParseData(stream.mid(from, to - from));
            // A single read may report at most one printout, even if it carries several.
            QVERIFY2(seen.size() - before <= 1, qPrintable(describeCut(cut)));
            from = to;
        }
        // The && stops before first() is called on an empty list. The first printout must be
        // reported however the stream is cut.
        QVERIFY2(!seen.isEmpty() && seen.first() == expected.first(), qPrintable(describeCut(cut)));
        // This checks that the seen readings are an in-order subsequence of the expected ones.
        // With expected 101.25 and 3030, seeing 3030 and then 101.25 fails, because next is
        // already past 101.25. Seeing one value twice fails the same way.
        qsizetype next = 0;
        for (double w : seen) {
            while (next < expected.size() && expected[next] != w)
                ++next;
            QVERIFY2(next < expected.size(), qPrintable(describeCut(cut)));
            ++next;
        }
        // The tail of a printout whose start was dropped waits as noise for the limit.
        if (seen.last() == expected.last())
            QVERIFY2(link->Buffer.isEmpty(), qPrintable(describeCut(cut)));
    }
}

void TestDovrelTickets::printShell_data()
{
    QTest::addColumn<QString>("driver");
    for (const char *d : {"TSerialDovrel_Q310_PrintMode2", "TSerialDovrel_Q330_PrintMode2", "TSerialDovrel_Q322_PrintMode2",
                          "TSerialDovrel_Q370_PrintMode", "TSerialDovrel_Q340_PrintMode", "TSerialDovrel_Q360_PrintMode"})
        QTest::addRow("%s", d) << QString(d);
}

// Print mode: nothing is polled or sent, no time-out is armed, and no request is looked at.
void TestDovrelTickets::printShell()
{
    QFETCH(QString, driver);
    auto link = makeDovrelDriver(driver);
    // The class name must equal the requested name, so makeDovrelDriver built exactly that driver.
    QCOMPARE(link->metaObject()->className(), qPrintable(driver));
    QVERIFY(link->PrintMode);
    QVERIFY(link->inherits("TSerialTransmission"));
    link->ZeroRequest = true;
    link->TareRequest = true;
    // In print mode, Poll returns false, so nothing is sent to the indicator.
    QVERIFY(!link->Poll());
    QVERIFY(!link->TimeoutTimer->Enabled());
    // Both requests stay set. The driver never consumes them in print mode.
    QVERIFY(link->ZeroRequest);
    QVERIFY(link->TareRequest);
    QCOMPARE(link->LastCommand, quint8(1));
}

// The rest of a ticket that comes a whole AuxTimer period after its start is no ticket.
void TestDovrelTickets::q310PauseLosesTheTicket()
{
    TSerialDovrel_Q310_PrintMode2 link;
    // Interval must start at 3000. The test relies on that default before firing the timer by
    // hand.
    QCOMPARE(link.AuxTimer->Interval(), 3000);
    int events = 0;
    link.OnData = [&] { ++events; };
    const QByteArray ticket = q310Ticket("1300.00", "300.00", "1000.00");
    // The first 30 bytes are only part of the ticket, so they give no reading and arm the timer.
    QVERIFY(!link.ParseData(ticket.left(30)));
    QVERIFY(link.AuxTimer->Enabled());
    // The second read arms the timer again, so the pause that loses the ticket is counted from the
    // latest read.
    QVERIFY(!link.ParseData(ticket.mid(30, 20))); // restarts the period
    QVERIFY(link.AuxTimer->Enabled());
    QVERIFY(link.AuxTimer->Fire()); // the pause
    QVERIFY(!link.AuxTimer->Enabled());
    // Firing the timer discards the partial ticket. The tail sent next cannot complete it and
    // gives no event.
    QVERIFY(link.Buffer.isEmpty());
    QVERIFY(!link.ParseData(ticket.mid(50)));
    QCOMPARE(events, 0);
    // The next whole ticket is read; nothing is left waiting after it.
    QVERIFY(link.AuxTimer->Fire());
    QVERIFY(link.ParseData(ticket));
    QCOMPARE(events, 1);
    QCOMPARE(link.Gross, 1300.0);
    // A complete ticket leaves nothing waiting, so the timer ends switched off.
    QVERIFY(!link.AuxTimer->Enabled());
}

// The Q-322's timer runs from the read that began a block: later reads do not restart it.
void TestDovrelTickets::q322TimerStartedByTheFirstRead()
{
    TSerialDovrel_Q322_PrintMode2 link;
    int events = 0;
    link.OnData = [&] { ++events; };
    const QByteArray good = block(q322Lines("  1000.00", "  1300.00"));
    QVERIFY(!link.ParseData(good.left(10)));
    QVERIFY(link.AuxTimer->Enabled());
    // A much longer interval set on the running timer shows whether the next read would restart
    // it.
    link.AuxTimer->SetInterval(60000);
    link.AuxTimer->SetEnabled(true); // running: left as it is
    // This second read leaves the running timer as it is.
    QVERIFY(!link.ParseData(good.mid(10, 10)));
    QVERIFY(link.AuxTimer->Fire());
    QVERIFY(link.Buffer.isEmpty());
    // Without the block's FR start, the rest is discarded at once: Buffer is empty right after the
    // read, not kept until the timer runs out.
    QVERIFY(!link.ParseData(good.mid(20))); // the rest alone is no block
    QCOMPARE(events, 0);
    QVERIFY(link.Buffer.isEmpty());
    // A whole block on an empty buffer gives exactly one event.
    QVERIFY(link.ParseData(good));
    QCOMPARE(events, 1);
    QVERIFY(!link.AuxTimer->Enabled()); // a block read leaves nothing to drop
}

void TestDovrelTickets::fuzz_data()
{
    QTest::addColumn<QString>("driver");
    QTest::addColumn<int>("type");
    QTest::addColumn<QList<QByteArray>>("extraSeeds");
    // The extra seeds cover inputs the simulator does not print: a blank tare, and negatives
    // written with a comma.
    QTest::addRow("Q-310 ticket") << QString("TSerialDovrel_Q310_PrintMode2") << 16
                                  << QList<QByteArray>{q310Ticket("1300.00", "", "1000.00"), q310Ticket("-5,5", "0", "-5,5")};
    QTest::addRow("Q-330 line") << QString("TSerialDovrel_Q330_PrintMode2") << 44 << QList<QByteArray>{"  1234.5 kg\n"};
    QTest::addRow("Q-322 block") << QString("TSerialDovrel_Q322_PrintMode2") << 49
                                 << QList<QByteArray>{block(q322Lines("-   12.5", "-   12.5"))};
    // The Q-370 driver gets only the simulator seeds below.
    QTest::addRow("Q-370 ticket") << QString("TSerialDovrel_Q370_PrintMode") << 48 << QList<QByteArray>{};
    QTest::addRow("Q-340 block") << QString("TSerialDovrel_Q340_PrintMode") << 52
                                 << QList<QByteArray>{block(q340Lines(" 13.5", "-2"))};
    QTest::addRow("Q-360 record") << QString("TSerialDovrel_Q360_PrintMode") << 32
                                  << QList<QByteArray>{q360("-", "12,5", "-", "2,5")};
}

// Random and damaged printouts: no crash, no hang, a bounded buffer, and nothing valid
// read from random bytes; every good printout split at random reads as whole.
void TestDovrelTickets::fuzz()
{
    QFETCH(QString, driver);
    QFETCH(int, type);
    QFETCH(QList<QByteArray>, extraSeeds);
    QList<QByteArray> seeds = extraSeeds;
    // Four gross values times two tares give eight simulator printouts per driver. Zero and a
    // negative gross are included, on top of the extra seeds.
    for (double gross : {0.0, 1520.5, -40.5, 99999.0})
        for (double tare : {0.0, 320.5})
            seeds << printout(type, gross, tare);
    ParserFuzz::Options options;
    // This is the bound the buffer is checked against. It is above the 500-byte drop that the
    // Q-370 cases show.
    options.bufferLimit = 600;
    // Run gets a factory, so it can make drivers as it needs them. Its list of fault descriptions
    // must come back empty, and on failure the list is printed joined by newlines.
    const QStringList faults = ParserFuzz::Run([&] { return makeDovrelDriver(driver); }, seeds, options);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

// This generates the test program's main function for this class.
TARVALO_TEST_MAIN(TestDovrelTickets)
#include "tst_dovreltickets.moc"
