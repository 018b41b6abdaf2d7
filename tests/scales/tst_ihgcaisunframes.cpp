#include "drivercases.h"
#include "scales/drivers/indSerial_Caisun_XK315A1.h"
#include "support/fakeclock.h"
#include "indicatorsim/outsideprotocols.h"
#include "support/testmain.h"

#include <QRegularExpression>
#include <QTest>

#include <algorithm>

namespace {

// An IHG TMI record: status, kind, sign and seven digits, unit, CR LF.
QByteArray ihg(const char *status, const char *kind, char sign, const char *digits)
{
    return QByteArray(status) + ',' + kind + ',' + sign + QByteArray(digits).rightJustified(7, ' ') + "kg\r\n";
}

// A Caisun reply: STX, two bytes not read, the six characters of the number in reverse
// order, the status byte, two more bytes not read.
QByteArray caisun(const QByteArray &number, quint8 status, char tail = '\0')
{
    QByteArray reversed = number.rightJustified(6, ' ');
    std::reverse(reversed.begin(), reversed.end());
    return '\x02' + QByteArray(1, '\0') + 'N' + reversed + char(status) + tail + '\r';
}

const quint8 kStable = 1 << 6;
const quint8 kOutOfRange = 1 << 4;

// A field the parsers read as a number: blanks and control characters around an optional
// sign and digits with one decimal point or comma.
bool numberIn(const QByteArray &field)
{
    static const QRegularExpression number(
        QStringLiteral("^[\\x00-\\x20]*[+-]?([0-9]+[.,]?[0-9]*|[.,][0-9]+)[\\x00-\\x20]*$"));
    return number.match(QString::fromLatin1(field)).hasMatch();
}

// What the records promise: random bytes that hold one, wherever a read may begin, give
// a reading as the indicator's would (seed 40283: control characters and "8," in
// characters 2 to 8 of a Caisun record).
// - IHG TMI (23, 24): 18 characters from "ST" or "US"; the digits in 8 to 14 make a number.
// - Caisun asked (25): a reply of 12 characters from STX; bytes 4 to 9, reversed, make a number.
// - Caisun continuous (26): 8 characters; characters 2 to 8 make a number.
bool ihgCaisunFrameByChance(int type, const QByteArray &input)
{
    const qsizetype length = type == 26 ? 8 : type == 25 ? 12 : 18;
    for (qsizetype at = 0; at + length <= input.size(); ++at) {
        const QByteArray frame = input.mid(at, length);
        bool number = false;
        if (type == 23 || type == 24) {
            const QByteArray status = frame.left(2);
            number = (status == "ST" || status == "US") && numberIn(frame.mid(7, 7));
        } else if (type == 25) {
            QByteArray digits = frame.mid(3, 6);
            std::reverse(digits.begin(), digits.end());
            number = frame.at(0) == '\x02' && numberIn(digits);
        } else if (type == 26) {
            number = numberIn(frame.mid(1, 7));
        }
        if (number)
            return true;
    }
    return false;
}

} // namespace

// The IHG TMI LP7510 and Caisun XK315A1 parsers, their checksum and requests.
class TestIhgCaisunFrames : public QObject
{
    Q_OBJECT
private slots:
    void frames_data();
    void frames() { DriverCases::run(); }
    void fuzz_data();
    void fuzz() { DriverCases::runFuzz(ihgCaisunFrameByChance); }
    void caisunChecksum_data();
    void caisunChecksum();
    void caisunRequest_data();
    void caisunRequest();
    void stableByTime_data();
    void stableByTime();
};

void TestIhgCaisunFrames::frames_data()
{
    using DriverCases::addRow;
    DriverCases::addColumns();
    const QVariantMap none;
    const QVariantMap unchangedButInvalid{{"DataValid", false}};

    // IHG TMI, asked (24) and streaming (23).
    const QByteArray net = ihg("ST", "NT", '-', "12.50");
    for (int type : {24, 23}) {
        const bool own = type == 23; // the streaming one takes the indicator's stable flag alone
        addRow("net record", type, none, {net}, "1",
               {{"Gross", -12.5}, {"Net", -12.5}, {"Tare", 0.0}, {"Stable", own}, {"ValueKind", 1}});
        addRow("unstable gross", type, none, {ihg("US", "GS", ' ', "1200")}, "1",
               {{"Gross", 1200.0}, {"Net", 1200.0}, {"Tare", 0.0}, {"ValueKind", 2}});
        addRow("unstable, kind other than NT", type, none, {ihg("US", "TR", ' ', "3")}, "1",
               {{"Gross", 3.0}, {"Net", 3.0}, {"Tare", 0.0}, {"ValueKind", 2}});
        addRow("plus sign", type, none, {ihg("ST", "NT", '+', "5")}, "1",
               {{"Gross", 5.0}, {"Net", 5.0}, {"Tare", 0.0}, {"Stable", own}});
        addRow("any other sign is positive", type, none, {ihg("ST", "NT", 'x', "5")}, "1",
               {{"Gross", 5.0}, {"Net", 5.0}, {"Tare", 0.0}, {"Stable", own}});
        addRow("comma decimal point", type, none, {ihg("ST", "GS", ' ', "1,25")}, "1",
               {{"Gross", 1.25}, {"Net", 1.25}, {"Tare", 0.0}, {"Stable", own}, {"ValueKind", 2}});
        addRow("out of range", type, none, {ihg("OL", "GS", ' ', "-------")}, "1",
               {{"Overload", true}, {"DataValid", false}});
        addRow("unknown status changes nothing", type, none, {ihg("XY", "GS", ' ', "5")}, "1", none);
        addRow("unconvertible digits keep the values", type, none, {ihg("ST", "GS", ' ', "--.--")}, "1",
               unchangedButInvalid);
        addRow("exponent is no number", type, none, {ihg("ST", "GS", ' ', "1e300")}, "1", unchangedButInvalid);
        addRow("split across reads", type, none, {net.left(9), net.mid(9)}, "01",
               {{"Gross", -12.5}, {"Net", -12.5}, {"Tare", 0.0}, {"Stable", own}});
        addRow("17 characters wait", type, none, {net.left(17)}, "0", {{"Buffer", net.left(17)}});
    }
    addRow("a longer reply is read from its start", 24, none, {net + "zz"}, "1",
           {{"Gross", -12.5}, {"Net", -12.5}, {"Tare", 0.0}});
    addRow("zero acknowledged by whatever comes", 24, {{"LastCommand", 2}}, {"?"}, "1", none);
    addRow("tare acknowledged by whatever comes", 24, {{"LastCommand", 4}}, {"\r\n"}, "1", none);
    addRow("a record and one more character are dropped", 23, none, {net + "x"}, "0", none);
    addRow("nine and nine characters make a record", 23, none, {net.left(9), net.mid(9)}, "01",
           {{"Gross", -12.5}, {"Net", -12.5}, {"Tare", 0.0}, {"Stable", true}});

    // Caisun asked (25): net and tare in turn, reversed digits.
    const QVariantMap phaseNet{{"ReadPhase", 0}};
    const QVariantMap phaseTare{{"ReadPhase", 1}};
    const QByteArray reply = caisun("012.50", kStable);
    addRow("reversed digits read as 012.50", 25, phaseNet, {reply}, "1",
           {{"Net", 12.5}, {"Gross", 13.5}, {"Tare", 1.0}, {"ReadPhase", 1}});
    addRow("tare phase stores the tare", 25, phaseTare, {caisun("3", kStable)}, "1",
           {{"Net", 6.0}, {"Gross", 9.0}, {"Tare", 3.0}, {"ReadPhase", 0}});
    addRow("negative net", 25, phaseNet, {caisun("-12.5", 0)}, "1",
           {{"Net", -12.5}, {"Gross", -11.5}, {"ReadPhase", 1}});
    addRow("out of range leaves the phase", 25, phaseNet, {caisun("99999", kOutOfRange | kStable)}, "1",
           {{"Overload", true}, {"DataValid", false}, {"ReadPhase", 0}});
    addRow("unconvertible digits leave the phase", 25, phaseTare, {caisun("ab", kStable)}, "1",
           {{"DataValid", false}, {"ReadPhase", 1}});
    for (const char tail : {'\0', '\x7F', 'A', '\xE5'})
        addRow(qPrintable(QStringLiteral("byte 11 is not read: %1").arg(int(quint8(tail)))), 25, phaseNet,
               {caisun("012.50", kStable, tail)}, "1", {{"Net", 12.5}, {"Gross", 13.5}, {"Tare", 1.0}, {"ReadPhase", 1}});
    addRow("a reply is taken from its STX on only", 25, phaseNet, {"\r\n?" + reply}, "0",
           {{"ReadPhase", 0}, {"Buffer", QByteArray("\r")}});
    addRow("split across reads", 25, phaseNet, {reply.left(5), reply.mid(5)}, "01",
           {{"Net", 12.5}, {"Gross", 13.5}, {"ReadPhase", 1}});
    addRow("eleven bytes wait", 25, phaseNet, {reply.left(11)}, "0", {{"Buffer", reply.left(11)}, {"ReadPhase", 0}});
    addRow("bytes without STX are no reply", 25, phaseNet, {"abcdefghijklm"}, "0",
           {{"ReadPhase", 0}, {"Buffer", QByteArray("a")}});
    addRow("zero acknowledged by whatever comes", 25, {{"LastCommand", 2}, {"ReadPhase", 1}}, {"x"}, "1",
           {{"ReadPhase", 1}});
    addRow("tare acknowledged by whatever comes", 25, {{"LastCommand", 4}, {"ReadPhase", 0}}, {reply}, "1",
           {{"ReadPhase", 0}});

    // Caisun streaming (26): exactly 8 characters, the weight in 2 to 8.
    // The record taken stays in the buffer until the next poll, so what follows it is dropped.
    addRow("record", 26, none, {"= 1234.5"}, "1",
           {{"Gross", 1234.5}, {"Net", 1234.5}, {"Tare", 0.0}, {"Buffer", QByteArray("= 1234.5")}});
    addRow("negative record", 26, none, {"=  -12.5"}, "1",
           {{"Gross", -12.5}, {"Net", -12.5}, {"Tare", 0.0}, {"Buffer", QByteArray("=  -12.5")}});
    addRow("split record", 26, none, {"= 12", "34.5"}, "01",
           {{"Gross", 1234.5}, {"Net", 1234.5}, {"Tare", 0.0}, {"Buffer", QByteArray("= 1234.5")}});
    addRow("nine characters are dropped", 26, none, {"= 1234.5x"}, "0", none);
    addRow("what follows a record before the next poll is dropped", 26, none, {"= 1234.5", "=  999.0"}, "10",
           {{"Gross", 1234.5}, {"Net", 1234.5}, {"Tare", 0.0}});
    addRow("unconvertible record", 26, none, {"=  --.--"}, "1",
           {{"DataValid", false}, {"Buffer", QByteArray("=  --.--")}});
}

void TestIhgCaisunFrames::caisunChecksum_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("checksum");
    QTest::addRow("ZER, address 0") << QByteArray("ZER\x00", 4) << 241;
    QTest::addRow("RDN, address 1") << QByteArray("RDN\x01") << 229;
    QTest::addRow("RDN, address 0") << QByteArray("RDN\x00", 4) << 228;
    QTest::addRow("sum 2 is sent as 3") << QByteArray("RDN\x1E") << 3;
    QTest::addRow("sum 13 is sent as 14") << QByteArray("RDN\x29") << 14;
    QTest::addRow("sum 258 wraps to 2, sent as 3") << QByteArray("\xFF\x03") << 3;
    QTest::addRow("sum 3 stays") << QByteArray("\x01\x02") << 3;
    QTest::addRow("empty") << QByteArray() << 0;
}

void TestIhgCaisunFrames::caisunChecksum()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, checksum);
    QCOMPARE(int(TSerial_Caisun_XK315A1::CalcChecksum(bytes)), checksum);
}

void TestIhgCaisunFrames::caisunRequest_data()
{
    QTest::addColumn<QByteArray>("letters");
    QTest::addColumn<int>("address");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addRow("net, address 1") << QByteArray("RDN") << 1 << QByteArray("\x02RDN\x01\xE5\r");
    QTest::addRow("zero, address 0") << QByteArray("ZER") << 0 << QByteArray("\x02ZER\x00\xF1\r", 7);
    QTest::addRow("only the low byte of the address") << QByteArray("RDT") << 0x101
                                                      << QByteArray("\x02RDT\x01\xEB\r");
    QTest::addRow("checksum kept off STX") << QByteArray("RDN") << 0x1E << QByteArray("\x02RDN\x1E\x03\r");
}

void TestIhgCaisunFrames::caisunRequest()
{
    QFETCH(QByteArray, letters);
    QFETCH(int, address);
    QFETCH(QByteArray, bytes);
    QCOMPARE(TSerial_Caisun_XK315A1::Request(letters, address), bytes);
}

void TestIhgCaisunFrames::stableByTime_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariantMap>("setup");
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QByteArray>("moving"); // the same weight with the indicator's motion flag
    QTest::addColumn<int>("window");
    QTest::addRow("IHG asked") << 24 << QVariantMap() << ihg("ST", "NT", ' ', "100") << ihg("US", "NT", ' ', "100")
                               << 3000;
    QTest::addRow("Caisun asked") << 25 << QVariantMap{{"ReadPhase", 0}} << caisun("100", kStable)
                                  << caisun("100", 0) << 3000;
    QTest::addRow("Caisun streaming") << 26 << QVariantMap() << QByteArray("=  100.0") << QByteArray() << 3000;
}

// Stable once the weight held for longer than the window; where the frame carries the
// indicator's own flag, that must say stable as well.
void TestIhgCaisunFrames::stableByTime()
{
    QFETCH(int, type);
    QFETCH(QVariantMap, setup);
    QFETCH(QByteArray, frame);
    QFETCH(QByteArray, moving);
    QFETCH(int, window);
    FakeClock clock;
    auto link = DriverCases::makeSerial(type);
    auto read = [&](const QByteArray &bytes) {
        DriverCases::setUp(*link, setup);
        link->Buffer.clear();
        return link->ParseData(bytes);
    };
    QVERIFY(read(frame));
    QVERIFY(!link->Stable); // the weight changed on this frame
    clock.advance(window);
    QVERIFY(read(frame));
    QVERIFY(!link->Stable);
    clock.advance(1);
    QVERIFY(read(frame));
    QVERIFY(link->Stable);
    if (!moving.isEmpty()) {
        QVERIFY(read(moving));
        QVERIFY(!link->Stable);
        QVERIFY(read(frame)); // the weight did not change: stable again at once
        QVERIFY(link->Stable);
    }
}

void TestIhgCaisunFrames::fuzz_data()
{
    DriverCases::addFuzzColumns();
    using namespace OutsideProtocols;
    for (int type : {23, 24, 26})
        QTest::addRow("type %d", type) << type << QVariantMap() << DriverCases::seedFrames(type);
    QTest::addRow("type 25, net") << 25 << QVariantMap{{"ReadPhase", 0}} << DriverCases::seedFrames(25);
    QTest::addRow("type 25, tare") << 25 << QVariantMap{{"ReadPhase", 1}}
                                  << DriverCases::seedFrames([](const IndicatorDisplay &d) { return caisunReply(d, true); });
    QTest::addRow("type 24, zero acknowledgement") << 24 << QVariantMap{{"LastCommand", 2}} << QList<QByteArray>{"Z\r\n"};
}

TARVALO_TEST_MAIN(TestIhgCaisunFrames)
#include "tst_ihgcaisunframes.moc"
