/*
 * Drives the indicator drivers of types 33 to 38 through table rows. frames_data builds rows for
 * them with the amp, modbus and ascii helpers, and frames hands each row to DriverCases::run.
 * Types 33 to 36 are the continuous strings of versions 1 to 4. Type 37 is the Modbus RTU command
 * mode with its CRC, and type 38 is the ASCII command mode, where ReadPhase moves between a
 * decimals reply and a weight reply. Other slots check the CRC and ASCII request builders byte for
 * byte, the time rule for stability on a fake clock, and random input through
 * DriverCases::runFuzz, which asks laumasFrameByChance whether such input may hold a real frame.
 */
#include "drivercases.h"
#include "scales/drivers/indSerial_Laumas_WDESK_L_CommandMode_1.h"
#include "scales/drivers/uLaumasFrames.h"
#include "support/fakeclock.h"
#include "indicatorsim/outsideprotocols.h"
#include "support/testmain.h"

#include <QTest>

#include <algorithm>

namespace {

// The 19-character string of versions 2 to 4: "&", a letter, six characters, a letter,
// six characters, three characters not read, CR.
QByteArray amp(const char *first, const char *second)
{
    // Builds 15 characters: G, the first value right-aligned in six, N, the second right-aligned
    // in six, and a backslash. For example, amp("1234", "5678") gives "&G  1234N  5678\00" and CR,
    // 19 bytes in all. rightJustified does not cut a value longer than six characters, so such a
    // value makes the string longer.
    const QByteArray body = QByteArray("G") + QByteArray(first).rightJustified(6, ' ') + "N"
        + QByteArray(second).rightJustified(6, ' ') + "\\";
    return '&' + body + "00\r";
}

QByteArray be32(quint32 v)
{
    // Most significant byte first: 12345 (0x3039) becomes 00 00 30 39, and each char keeps only
    // the low 8 bits of its shift.
    return QByteArray(1, char(v >> 24)) + char(v >> 16) + char(v >> 8) + char(v);
}

// A Modbus reply to the read of 8 registers from address 6.
QByteArray modbus(quint8 high, quint8 low, quint32 gross, quint32 net, quint8 code, int corruptAt = -1)
{
    // The 16 data bytes after this header are two status bytes, two 4-byte counts, five zero bytes
    // and the division code (2 + 4 + 4 + 5 + 1 = 16).
    QByteArray bytes = QByteArrayLiteral("\x01\x03\x10");
    bytes += char(high);
    bytes += char(low);
    bytes += be32(gross) + be32(net) + QByteArray(5, '\0') + char(code);
    // The CRC goes on before any corruption, so a flipped byte leaves a frame whose CRC no longer
    // matches. The reply is 3 + 16 + 2 = 21 bytes, so index 8 is the last byte of the gross count
    // and index 20 is the last CRC byte.
    bytes = LaumasFrames::WithModbusCrc(bytes);
    // Only the lowest bit of the chosen byte flips; the default of -1 leaves the reply intact.
    if (corruptAt >= 0)
        bytes[corruptAt] = char(bytes.at(corruptAt) ^ 0x01);
    return bytes;
}

// An ASCII reply: "&", the body, CR.
QByteArray ascii(const QByteArray &body)
{
    return '&' + body + '\r';
}

} // namespace

// The Laumas WDESK-L parsers: the four continuous strings, the Modbus registers with
// their CRC and the ASCII replies.
class TestLaumasFrames : public QObject
{
    Q_OBJECT
private slots:
    void frames_data();
    // Runs the current row of frames_data through the shared driver-case runner.
    void frames() { DriverCases::run(); }
    void fuzz_data();
    void fuzz();
    void modbusCrc_data();
    void modbusCrc();
    void asciiRequests_data();
    void asciiRequests();
    void stableByTime_data();
    void stableByTime();
};

void TestLaumasFrames::frames_data()
{
    using DriverCases::addRow;
    // Each row gives a name, the type, setup fields, the reads fed one after another, a digit
    // string with one digit per read ("001" for three reads, 1 where that read completes a frame)
    // and the fields expected afterwards.
    DriverCases::addColumns();
    const QVariantMap none;
    const QVariantMap p2{{"Precision", 2}};
    const QVariantMap gross{{"ValueKind", 2}};
    auto weight = [](double v) {
        return QVariantMap{{"Gross", v}, {"Net", v}, {"Tare", 0.0}, {"ValueKind", 2}};
    };

    // Version 1: six characters, CR LF.
    addRow("two blanks and 1234 with precision 2", 33, p2, {"  1234\r\n"}, "1", weight(12.34));
    // Without a Precision field the same six characters read as 1234 rather than 12.34.
    addRow("precision 0", 33, none, {"  1234\r\n"}, "1", weight(1234));
    addRow("negative", 33, {{"Precision", 1}}, {"  -125\r\n"}, "1", weight(-12.5));
    addRow("out of range", 33, none, {"^^^^^^\r\n"}, "1", {{"Overload", true}, {"DataValid", false}, {"ValueKind", 2}});
    // The CR and the LF come in different reads, so only the third read completes the frame.
    addRow("split across reads", 33, p2, {"  12", "34\r", "\n"}, "001", weight(12.34));
    addRow("the tail of a string, then a string", 33, p2, {"34\r\n  1234\r\n"}, "1", weight(12.34));
    // Both strings in the read count, the last one sets the weight, and the trailing 2 matches the
    // two strings.
    addRow("two strings in one read are both reported", 33, p2, {"  1111\r\n  1234\r\n"}, "1", weight(12.34), 2);
    // The partial string stays in the buffer, and ValueKind is already 2 before any frame
    // completes.
    addRow("a partial string already says gross", 33, none, {"  12"}, "0", {{"Buffer", QByteArray("  12")}, {"ValueKind", 2}});
    // The 17 characters have no CR LF, so the buffer is cut to its last 7 ("k  1234"): one more
    // than a six-character frame.
    addRow("17 characters without CR LF keep the last 7", 33, none, {"abcdefghijk  1234"}, "0",
           {{"Buffer", QByteArray("k  1234")}, {"ValueKind", 2}});
    addRow("unconvertible", 33, none, {"  ab12\r\n"}, "1", {{"DataValid", false}, {"ValueKind", 2}});

    // Versions 2 to 4: 19 characters from "&".
    const QByteArray both = amp("1234", "5678");
    // both is the 19-character string holding 1234 in characters 3-8 and 5678 in characters 10-15.
    addRow("version 2 reads characters 3-8", 34, p2, {both}, "1", weight(12.34));
    addRow("version 3 reads characters 10-15", 35, p2, {both}, "1", weight(56.78));
    // Version 4 takes the decimal point as sent: "001234" reads as 1234 even with precision 2, and
    // "12.5" reads as 12.5.
    addRow("version 4 reads 10-15 as sent", 36, p2, {amp("1234", "001234")}, "1", weight(1234));
    addRow("version 4 with a decimal point", 36, p2, {amp("1234", "12.5")}, "1", weight(12.5));
    addRow("version 2 out of range", 34, none, {amp("O-L", "0")}, "1",
           {{"Overload", true}, {"DataValid", false}, {"ValueKind", 2}});
    addRow("version 3 out of range", 35, none, {amp("0", "O-L")}, "1",
           {{"Overload", true}, {"DataValid", false}, {"ValueKind", 2}});
    addRow("version 4 out of range", 36, none, {amp("0", "######")}, "1",
           {{"Overload", true}, {"DataValid", false}, {"ValueKind", 2}});
    addRow("version 4 does not know O-L", 36, none, {amp("0", "O-L")}, "1", {{"DataValid", false}, {"ValueKind", 2}});
    // Types 34 and 35 share these rows and differ only in the field they read: 12.34 from
    // characters 3-8, 56.78 from 10-15.
    for (int type : {34, 35}) {
        addRow("garbage before the string", type, p2, {"xyz\r\n" + both}, "1", weight(type == 34 ? 12.34 : 56.78));
        addRow("split across reads", type, p2, {both.left(7), both.mid(7)}, "01", weight(type == 34 ? 12.34 : 56.78));
        // An 8-character broken string is followed by a full one; the second & starts the frame
        // that is read.
        addRow("a broken-off string is dropped at the next &", type, p2, {both.left(8) + both}, "1",
               weight(type == 34 ? 12.34 : 56.78));
        addRow("a partial string waits", type, none, {both.left(12)}, "0", {{"Buffer", both.left(12)}, {"ValueKind", 2}});
        // With no & in the read, nothing is kept as a partial frame.
        addRow("characters without & are dropped", type, none, {"1234567890"}, "0", {{"ValueKind", 2}});
        addRow("unconvertible", type, none, {amp("12a4", "12a4")}, "1", {{"DataValid", false}, {"ValueKind", 2}});
    }

    // Command mode 1: Modbus RTU.
    const QByteArray reply = modbus(0x0C, 0x00, 12345, 12000, 7);
    // A count of 12345 with division code 7 reads as 1234.5 at precision 1. Net 12000 reads as
    // 1200.0, and tare is their difference, 34.5.
    const QVariantMap read{{"Gross", 1234.5}, {"Net", 1200.0}, {"Tare", 34.5}, {"ValueKind", 1},
                           {"Stable", true},  {"Precision", 1}};
    addRow("registers", 37, none, {reply}, "1", read);
    addRow("split across reads", 37, none, {reply.left(4), reply.mid(4, 10), reply.mid(14)}, "001", read);
    addRow("stray bytes before the header", 37, none, {"\x05\x01\x02" + reply}, "1", read);
    // These five bytes begin like a header, and the real reply that follows them must still be
    // found.
    addRow("a false header in the noise is passed over", 37, none, {QByteArray("\x01\x03\x10\x00\x07", 5) + reply},
           "1", read);
    // Status bytes 00 00 give ValueKind 2, where 0C 00 gave 1. Division code 0 gives precision 0.
    addRow("gross shown, unstable", 37, none, {modbus(0x00, 0x00, 500, 500, 0)}, "1",
           {{"Gross", 500.0}, {"Net", 500.0}, {"Tare", 0.0}, {"ValueKind", 2}, {"Precision", 0}});
    addRow("bit 7 of the low status byte alone: negative gross, in range", 37, none,
           {modbus(0x04, 0x80, 250, 0, 0)}, "1",
           {{"Gross", -250.0}, {"Net", 0.0}, {"Tare", -250.0}, {"Precision", 0}});
    addRow("bit 0 of the high status byte: negative net", 37, none, {modbus(0x05, 0x00, 0, 250, 0)}, "1",
           {{"Gross", 0.0}, {"Net", -250.0}, {"Tare", 250.0}, {"Precision", 0}});
    addRow("division code 12 gives precision 2", 37, none, {modbus(0x00, 0x00, 1234, 1234, 12)}, "1",
           {{"Gross", 12.34}, {"Net", 12.34}, {"Tare", 0.0}, {"ValueKind", 2}, {"Precision", 2}});
    addRow("division code 18 gives precision 4", 37, none, {modbus(0x00, 0x00, 1234, 1234, 18)}, "1",
           {{"Gross", 0.1234}, {"Net", 0.1234}, {"Tare", 0.0}, {"ValueKind", 2}, {"Precision", 4}});
    addRow("division code 19 leaves the precision", 37, {{"Precision", 3}}, {modbus(0x00, 0x00, 1234, 1234, 19)},
           "1", {{"Gross", 1.234}, {"Net", 1.234}, {"Tare", 0.0}, {"ValueKind", 2}, {"Precision", 3}});
    // 4294967295 is the largest quint32 and must come out as that positive value. Net 0 makes tare
    // equal to gross.
    addRow("the largest count", 37, none, {modbus(0x00, 0x00, 4294967295u, 0, 0)}, "1",
           {{"Gross", 4294967295.0}, {"Net", 0.0}, {"Tare", 4294967295.0}, {"ValueKind", 2}, {"Precision", 0}});
    // Each of bits 0 to 6 in the low status byte marks the reading out of range on its own, even
    // with the high byte 0x0C of the stable reply.
    for (quint8 bit = 0; bit < 7; ++bit)
        addRow(qPrintable(QStringLiteral("error bit %1 is out of range").arg(bit)), 37, none,
               {modbus(0x0C, quint8(1 << bit), 12345, 12000, 7)}, "1", {{"Overload", true}, {"DataValid", false}});
    // Index 8 lies in the gross count. After the CRC fails, the expected buffer holds only the
    // last two bytes, and these equal reply's because the CRC bytes were left alone.
    addRow("a corrupted count fails the CRC and is not taken", 37, none, {modbus(0x0C, 0x00, 12345, 12000, 7, 8)},
           "0", {{"Buffer", reply.right(2)}});
    // Index 20 is the last CRC byte, so the counts are intact but the CRC does not match.
    addRow("a corrupted CRC is not taken", 37, none, {modbus(0x0C, 0x00, 12345, 12000, 7, 20)}, "0",
           {{"Buffer", modbus(0x0C, 0x00, 12345, 12000, 7, 20).right(2)}});
    addRow("a partial reply waits", 37, none, {reply.left(20)}, "0", {{"Buffer", reply.left(20)}});
    // Six bytes plus two CRC bytes make the 8-byte acknowledgement. With LastCommand 2 it sets
    // LastCommand to 1, while a flipped CRC bit leaves LastCommand and the buffer as they were.
    const QByteArray ack = LaumasFrames::WithModbusCrc(QByteArrayLiteral("\x01\x10\x00\x05\x00\x01"));
    addRow("zero acknowledged in 8 bytes", 37, {{"LastCommand", 2}}, {ack.left(3), ack.mid(3)}, "01",
           {{"LastCommand", 1}});
    addRow("a corrupted acknowledgement is not taken", 37, {{"LastCommand", 2}},
           {ack.left(7) + char(ack.at(7) ^ 0x10)}, "0", {{"LastCommand", 2}, {"Buffer", ack.left(7) + char(ack.at(7) ^ 0x10)}});

    // Command mode 2: ASCII, decimals then weight.
    const QVariantMap decimals{{"ReadPhase", 0}};
    // ReadPhase 0 awaits the decimals reply and ReadPhase 2 the weight reply, as the rows below
    // show.
    const QVariantMap weighing{{"ReadPhase", 2}, {"Precision", 2}};
    // The digit is the character after the first two. "0120000" gives precision 2, "01x0000" keeps
    // the setup's precision, and either way the phase becomes 2.
    addRow("decimals reply", 38, decimals, {ascii("0120000")}, "1", {{"Precision", 2}, {"ReadPhase", 2}});
    addRow("decimals reply without a digit", 38, {{"ReadPhase", 0}, {"Precision", 3}}, {ascii("01x0000")}, "1",
           {{"Precision", 3}, {"ReadPhase", 2}});
    addRow("net weight goes back to the decimals", 38, weighing, {ascii("01  1234n000")}, "1",
           {{"Net", 12.34}, {"Gross", 12.34}, {"Precision", 2}, {"ReadPhase", 0}});
    // Kind n sends the phase back to 0, and kind t moves it to 1.
    addRow("gross weight keeps reading the weight", 38, weighing, {ascii("01  1234t000")}, "1",
           {{"Gross", 12.34}, {"Tare", 6.34}, {"Precision", 2}, {"ReadPhase", 1}});
    // From phase 1, an out-of-range reply moves the phase to 2. O-L and O-F stand at different
    // places in the field.
    addRow("O-L is out of range", 38, {{"ReadPhase", 1}}, {ascii("01   O-Lt000")}, "1",
           {{"Overload", true}, {"DataValid", false}, {"ReadPhase", 2}});
    addRow("O-F is out of range", 38, {{"ReadPhase", 1}}, {ascii("01O-F   t000")}, "1",
           {{"Overload", true}, {"DataValid", false}, {"ReadPhase", 2}});
    addRow("another kind is not valid", 38, weighing, {ascii("01  1234x000")}, "1",
           {{"DataValid", false}, {"Precision", 2}, {"ReadPhase", 2}});
    addRow("unconvertible", 38, weighing, {ascii("01  12a4n000")}, "1",
           {{"DataValid", false}, {"Precision", 2}, {"ReadPhase", 2}});
    // The reply is 14 bytes with its CR at index 13. Replacing that CR with '0' and sending a CR
    // alone afterwards must still give no reading, and the buffer keeps the broken reply.
    QByteArray noCr = ascii("01  1234n000");
    noCr[13] = '0';
    addRow("a reply without its CR is not taken", 38, weighing, {noCr, "\r"}, "00",
           {{"Precision", 2}, {"ReadPhase", 2}, {"Buffer", noCr}});
    addRow("noise before the reply", 38, weighing, {"\r?" + ascii("01  1234n000")}, "1",
           {{"Net", 12.34}, {"Gross", 12.34}, {"Precision", 2}, {"ReadPhase", 0}});
    addRow("split across reads", 38, weighing, {ascii("01  1234n000").left(6), ascii("01  1234n000").mid(6)}, "01",
           {{"Net", 12.34}, {"Gross", 12.34}, {"Precision", 2}, {"ReadPhase", 0}});
    addRow("a weight reply is 14 characters", 38, weighing, {ascii("01  1234n000").left(13)}, "0",
           {{"Buffer", ascii("01  1234n000").left(13)}, {"Precision", 2}, {"ReadPhase", 2}});
    // With LastCommand 2, even a lone "&" counts as the zero acknowledgement, and ReadPhase stays
    // at 1.
    addRow("zero acknowledged by whatever comes", 38, {{"LastCommand", 2}, {"ReadPhase", 1}}, {"&"}, "1",
           {{"ReadPhase", 1}});
}

void TestLaumasFrames::modbusCrc_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QByteArray>("expected");
    // fromHex skips the spaces, which only group the bytes for the reader.
    QTest::addRow("read request") << TSerial_Laumas_WDESK_L_CommandMode_1::ReadRequest()
                                  << QByteArray::fromHex("0103000600 08A40D");
    QTest::addRow("zero request") << TSerial_Laumas_WDESK_L_CommandMode_1::ZeroRequestFrame()
                                  << QByteArray::fromHex("01100005000102 0064A7EE");
    // The standard check string for CRC-16/MODBUS, with its CRC appended low byte first.
    QTest::addRow("check value of CRC-16/MODBUS") << LaumasFrames::WithModbusCrc("123456789")
                                                  << QByteArray("123456789") + QByteArray::fromHex("374B");
}

void TestLaumasFrames::modbusCrc()
{
    QFETCH(QByteArray, frame);
    QFETCH(QByteArray, expected);
    // Comparing hex text with spaces makes a failure show the differing byte.
    QCOMPARE(frame.toHex(' '), expected.toHex(' '));
    QVERIFY(LaumasFrames::ModbusCrcHolds(frame));
    QByteArray flipped = frame;
    // Flipping bit 6 of byte 1 must make the CRC fail for every frame in the table.
    flipped[1] = char(flipped.at(1) ^ 0x40);
    QVERIFY(!LaumasFrames::ModbusCrcHolds(flipped));
}

void TestLaumasFrames::asciiRequests_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("request");
    // Each request is "$", the text, two hex digits and CR. The digits equal the XOR of the text
    // bytes, for example 0x30 ^ 0x31 ^ 0x6E = 0x6F for "01n".
    QTest::addRow("zero") << QByteArray("01ZERO") << QByteArray("$01ZERO03\r");
    QTest::addRow("weight") << QByteArray("01n") << QByteArray("$01n6F\r");
    QTest::addRow("decimals") << QByteArray("01D") << QByteArray("$01D45\r");
}

void TestLaumasFrames::asciiRequests()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, request);
    QCOMPARE(LaumasFrames::AsciiRequest(text), request);
}

void TestLaumasFrames::stableByTime_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariantMap>("setup");
    QTest::addColumn<QByteArray>("frame");
    // Each type reads a nonzero value of 100 counts from its own kind of frame.
    QTest::addRow("continuous 1") << 33 << QVariantMap() << QByteArray("   100\r\n");
    QTest::addRow("continuous 2") << 34 << QVariantMap() << amp("100", "0");
    QTest::addRow("continuous 3") << 35 << QVariantMap() << amp("0", "100");
    QTest::addRow("continuous 4") << 36 << QVariantMap() << amp("0", "100");
    QTest::addRow("command mode 2") << 38 << QVariantMap{{"ReadPhase", 2}} << ascii("01   100n000");
}

void TestLaumasFrames::stableByTime()
{
    QFETCH(int, type);
    QFETCH(QVariantMap, setup);
    QFETCH(QByteArray, frame);
    // The driver's stability timing is expected to follow this clock, so time moves only through
    // advance.
    FakeClock clock;
    auto link = DriverCases::makeSerial(type);
    // setUp runs before every parse, so each read starts from the same fields. For type 38, for
    // example, ReadPhase is 2 each time, although the n reply moves it to 0.
    auto read = [&] {
        DriverCases::setUp(*link, setup);
        return link->ParseData(frame);
    };
    QVERIFY(read());
    QVERIFY(!link->Stable);
    // At exactly 3000 ms after the first reading the same value is still unstable; 1 ms more makes
    // it stable, so the rule is strictly more than 3000 ms.
    clock.advance(3000);
    QVERIFY(read());
    QVERIFY(!link->Stable);
    clock.advance(1);
    QVERIFY(read());
    QVERIFY(link->Stable);
}

// What the continuous strings promise: a frame is "&" and 18 more characters (versions 2
// to 4) or six characters before CR LF (version 1), and its value field is trimmed of every
// character up to the blank before it converts. Random bytes that hold such a frame with a
// digit in its value field give a reading as the indicator's would (seed 20008: "1" and five
// control characters in characters 10 to 15).
static bool laumasFrameByChance(int type, const QByteArray &input)
{
    const auto digitIn = [](const QByteArray &field) {
        return std::any_of(field.cbegin(), field.cend(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (type == 33) {
        // Every CR LF with at least six bytes before it is checked, so an earlier one without a
        // digit does not hide a later frame.
        for (qsizetype at = input.indexOf("\r\n"); at >= 0; at = input.indexOf("\r\n", at + 1)) {
            if (at >= 6 && digitIn(input.mid(at - 6, 6)))
                return true;
        }
        return false;
    }
    // Types 37 and 38 are never counted as able to give a reading from random bytes.
    if (type < 34 || type > 36)
        return false;
    // For "&G  1234N  5678..." at offset 0, type 34 looks at bytes 2-7 ("  1234"), and types 35
    // and 36 look at bytes 9-14.
    const int first = type == 34 ? 2 : 9; // the value's first character after the "&"
    for (qsizetype at = input.indexOf('&'); at >= 0; at = input.indexOf('&', at + 1)) {
        // An & counts only when the 19 bytes of a full string start at it.
        if (input.size() - at >= 19 && digitIn(input.mid(at + first, 6)))
            return true;
    }
    return false;
}

void TestLaumasFrames::fuzz()
{
    DriverCases::runFuzz(laumasFrameByChance);
}

void TestLaumasFrames::fuzz_data()
{
    DriverCases::addFuzzColumns();
    using namespace OutsideProtocols;
    // Types 33 to 37 each start from their own seed frames with precision 1.
    for (int type : {33, 34, 35, 36, 37})
        QTest::addRow("type %d", type) << type << QVariantMap{{"Precision", 1}} << DriverCases::seedFrames(type);
    // The zero acknowledgement needs LastCommand 2 in its setup, as in frames_data, so it gets a
    // row of its own.
    QTest::addRow("type 37, zero acknowledgement") << 37 << QVariantMap{{"LastCommand", 2}}
                                                  << QList<QByteArray>{modbusZeroAck()};
    // Type 38 is seeded once per phase: the decimals reply at ReadPhase 0 and the weight reply at
    // ReadPhase 2.
    QTest::addRow("type 38, decimals") << 38 << QVariantMap{{"ReadPhase", 0}} << DriverCases::seedFrames(laumasDecimalsReply);
    QTest::addRow("type 38, weight") << 38 << QVariantMap{{"ReadPhase", 2}, {"Precision", 1}}
                                    << DriverCases::seedFrames(laumasWeightReply);
}

TARVALO_TEST_MAIN(TestLaumasFrames)
#include "tst_laumasframes.moc"
