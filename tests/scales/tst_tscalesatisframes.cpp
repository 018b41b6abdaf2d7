/*
 * Table-driven checks of the TScale BWS-M (27 asked, 28 streaming) and Satis STB-7 (29 format 1;
 * 30 and 42 format 2) serial parsers. The data functions build rows through DriverCases, and the
 * frames and fuzz slots run those rows. The local helpers build each record byte for byte, so the
 * size checks in frames_data guard their lengths. stableByTime drives a serial link directly under
 * a FakeClock. It shows that a reading turns stable only once the same frame has lasted longer
 * than a per-type window.
 */
#include "drivercases.h"
#include "support/fakeclock.h"
#include "support/testmain.h"

#include <QTest>

namespace {

// The TScale BWS-M reply: status, kind, the sign right after the kind, seven digits,
// unit, CR LF: 17 characters.
QByteArray bws(const char *status, const char *kind, char sign, const char *digits)
{
    // With "ST", "NT", '-' and "12.5" this is 2 + 1 + 2 + 1 + 7 ("   12.5") + 2 + 2 = 17
    // characters, the length frames_data checks.
    return QByteArray(status) + ',' + kind + sign + QByteArray(digits).rightJustified(7, ' ') + "kg\r\n";
}

// The 18-character record of the streaming BWS-M and of the Satis STB-7 format 1.
QByteArray rec18(const char *status, const char *kind, char sign, const char *digits)
{
    // The extra comma after the kind makes 18 characters: "ST,NT,-  12.50kg\r\n" is 2 + 1 + 2 + 1
    // + 1 + 7 + 4.
    return QByteArray(status) + ',' + kind + ',' + sign + QByteArray(digits).rightJustified(7, ' ') + "kg\r\n";
}

// The Satis STB-7 format 2 record: the value in 8 characters, unit, CR LF.
QByteArray satis2(const char *value)
{
    // satis2("100") gives "     100kg\r\n", 12 characters, shorter than either of the other two
    // records.
    return QByteArray(value).rightJustified(8, ' ') + "kg\r\n";
}

} // namespace

// The TScale BWS-M and Satis STB-7 parsers: record lengths, the LF synchronisation, the
// out-of-range rules and stability by time.
class TestTScaleSatisFrames : public QObject
{
    Q_OBJECT
private slots:
    void frames_data();
    void frames() { DriverCases::run(); }
    void fuzz_data();
    void fuzz() { DriverCases::runFuzz(); }
    void stableByTime_data();
    void stableByTime();
};

// Each row holds a name, the device type, the state set before parsing and the reads fed in turn.
// It then holds one '1' or '0' per read for what each parse returns, and the fields expected
// afterwards; a trailing count, where given, matches the row name.
void TestTScaleSatisFrames::frames_data()
{
    using DriverCases::addRow;
    DriverCases::addColumns();
    const QVariantMap none;
    const QVariantMap invalid{{"DataValid", false}};

    // BWS-M asked (27).
    const QByteArray reply = bws("ST", "NT", '-', "12.5");
    // Guards bws itself: a wrong length would make every row below test a different frame than its
    // name says.
    QCOMPARE(reply.size(), 17);
    addRow("net reply", 27, none, {reply}, "1", {{"Gross", -12.5}, {"Net", -12.5}, {"Tare", 0.0}});
    addRow("gross reply", 27, none, {bws("US", "GS", ' ', "1200")}, "1",
           {{"Gross", 1200.0}, {"Net", 1200.0}, {"Tare", 0.0}, {"ValueKind", 2}});
    addRow("a longer reply ending with LF", 27, none, {reply + "\n"}, "1",
           {{"Gross", -12.5}, {"Net", -12.5}, {"Tare", 0.0}});
    // The first read of 3 characters completes nothing ('0'); the second completes the reply
    // ('1').
    addRow("split across reads", 27, none, {reply.left(3), reply.mid(3)}, "01",
           {{"Gross", -12.5}, {"Net", -12.5}, {"Tare", 0.0}});
    // One character short of 17, the parse reports nothing and keeps the bytes in Buffer. The 17
    // characters of the next row are kept the same way, because their last byte is not LF.
    addRow("sixteen characters wait", 27, none, {reply.left(16)}, "0", {{"Buffer", reply.left(16)}});
    addRow("a reply must end with LF", 27, none, {reply.left(16) + "x"}, "0", {{"Buffer", reply.left(16) + "x"}});
    // An Overload set beforehand is cleared by a parsed value even under status OL, unlike Satis
    // format 1 after the loop.
    addRow("no out of range: a value clears it", 27, {{"Overload", true}}, {bws("OL", "GS", ' ', "5")}, "1",
           {{"Gross", 5.0}, {"Net", 5.0}, {"Tare", 0.0}, {"ValueKind", 2}});
    addRow("unconvertible", 27, none, {bws("ST", "GS", ' ', "--.--")}, "1", invalid);
    // LastCommand 1 set beforehand does not stop the reply being read as a weight.
    addRow("a read request sent with zero: the reply is a weight", 27, {{"LastCommand", 1}}, {reply}, "1",
           {{"Gross", -12.5}, {"Net", -12.5}, {"Tare", 0.0}});

    // Streaming records of 18 characters: BWS-M (28) and Satis format 1 (29).
    const QByteArray r = rec18("ST", "NT", '-', "12.50");
    QCOMPARE(r.size(), 18);
    const QVariantMap value{{"Gross", -12.5}, {"Net", -12.5}, {"Tare", 0.0}};
    // Both streaming types share these rows; they differ only in the OL rows after the loop.
    for (int type : {28, 29}) {
        addRow("record", type, none, {r}, "1", value);
        addRow("gross record", type, none, {rec18("US", "GS", ' ', "3")}, "1",
               {{"Gross", 3.0}, {"Net", 3.0}, {"Tare", 0.0}, {"ValueKind", 2}});
        addRow("split across reads", type, none, {r.left(10), r.mid(10)}, "01", value);
        // The leading "2.50kg\r\n" is the end of a record cut short. The parser synchronises on
        // its LF and reads the full record after it.
        addRow("the tail of a record, LF, then a record", type, none, {"2.50kg\r\n" + r}, "1", value);
        addRow("two records in one read are both reported", type, none,
               {rec18("US", "GS", ' ', "1") + r}, "1", value, 2);
        addRow("a short line is dropped", type, none, {"ST,GS,1\r\n"}, "0", none);
        // The trailing 1 is the count expected: the first r shares a line with the garbage and is
        // dropped, and only the second is read.
        addRow("garbage on a record's line drops it; the next is read", type, none, {"#?!*%&/()=?" + r + r}, "1",
               value, 1);
        addRow("a partial record waits", type, none, {r.left(10)}, "0", {{"Buffer", r.left(10)}});
        // Thirty bytes with no LF are longer than any record, so they are discarded rather than
        // kept in Buffer.
        addRow("a line too long without LF is dropped", type, none, {QByteArray(30, 'x')}, "0", none);
        // The "xx\r\n" that ends the overlong line is discarded as well, and only r gives a value,
        // hence "01".
        addRow("and so is its rest", type, none, {QByteArray(30, 'x'), "xx\r\n" + r}, "01", value);
        addRow("unconvertible", type, none, {rec18("ST", "GS", ' ', "--.--")}, "1", invalid);
        // An exponent form is not accepted, so "1e30" leaves DataValid false.
        addRow("exponent is no number", type, none, {rec18("ST", "GS", ' ', "1e30")}, "1", invalid);
    }
    addRow("BWS-M has no out of range", 28, {{"Overload", true}}, {rec18("OL", "GS", ' ', "5")}, "1",
           {{"Gross", 5.0}, {"Net", 5.0}, {"Tare", 0.0}, {"ValueKind", 2}});
    // For format 1, an OL status with digits stores the value yet sets Overload and clears
    // DataValid.
    addRow("OL with a value: out of range, the value stored", 29, none, {rec18("OL", "GS", ' ', "5")}, "1",
           {{"Gross", 5.0}, {"Net", 5.0}, {"Tare", 0.0}, {"ValueKind", 2}, {"Overload", true}, {"DataValid", false}});
    addRow("OL without a value", 29, none, {rec18("OL", "GS", ' ', "-------")}, "1",
           {{"Overload", true}, {"DataValid", false}});
    addRow("a status other than OL clears out of range", 29, {{"Overload", true}}, {r}, "1", value);

    // Satis format 2 (30, and 42 in the catalogue): the value alone.
    for (int type : {30, 42}) {
        addRow("value", type, none, {satis2("-12.50")}, "1", value);
        addRow("the kind is kept", type, {{"ValueKind", 3}}, {satis2("8")}, "1",
               {{"Gross", 8.0}, {"Net", 8.0}, {"Tare", 0.0}, {"ValueKind", 3}});
        addRow("split across reads", type, none, {satis2("-12.50").left(5), satis2("-12.50").mid(5)}, "01", value);
        // Unconvertible values are counted in FailCount. Three leave Overload unset; only the
        // fourth sets it.
        addRow("three unconvertible records are still in range", type, none,
               {satis2("------"), satis2("------"), satis2("------")}, "111", {{"DataValid", false}, {"FailCount", 3}});
        addRow("the fourth unconvertible record is out of range", type, none,
               {satis2("------"), satis2("------"), satis2("------"), satis2("------")}, "1111",
               {{"DataValid", false}, {"Overload", true}, {"FailCount", 4}});
        // A convertible value resets FailCount to 0 and fills the weights again.
        addRow("a value after four ends it", type, none,
               {satis2("------"), satis2("------"), satis2("------"), satis2("------"), satis2("2")}, "11111",
               {{"Gross", 2.0}, {"Net", 2.0}, {"Tare", 0.0}, {"FailCount", 0}});
        // An 18-character streaming record is not a format 2 record, so the read reports nothing.
        addRow("an 18-character line is no record", type, none, {rec18("ST", "GS", ' ', "1")}, "0", none);
    }
}

// window is the time passed to clock.advance. Format 2 has no status field and so no moving frame.
void TestTScaleSatisFrames::stableByTime_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QByteArray>("moving");
    QTest::addColumn<int>("window");
    QTest::addRow("BWS-M asked") << 27 << bws("ST", "GS", ' ', "100") << bws("US", "GS", ' ', "100") << 1500;
    QTest::addRow("BWS-M streaming") << 28 << rec18("ST", "GS", ' ', "100") << rec18("US", "GS", ' ', "100") << 1500;
    QTest::addRow("Satis format 1") << 29 << rec18("ST", "GS", ' ', "100") << rec18("US", "GS", ' ', "100") << 1500;
    QTest::addRow("Satis format 2") << 30 << satis2("100") << QByteArray() << 2000;
}

void TestTScaleSatisFrames::stableByTime()
{
    QFETCH(int, type);
    QFETCH(QByteArray, frame);
    QFETCH(QByteArray, moving);
    QFETCH(int, window);
    FakeClock clock;
    auto link = DriverCases::makeSerial(type);
    // The same frame at 0 and at exactly window is not yet stable, but one unit later it is:
    // stability needs the reading unchanged for more than window.
    QVERIFY(link->ParseData(frame));
    QVERIFY(!link->Stable);
    clock.advance(window);
    QVERIFY(link->ParseData(frame));
    QVERIFY(!link->Stable);
    clock.advance(1);
    QVERIFY(link->ParseData(frame));
    QVERIFY(link->Stable);
    // A frame with status US clears stability at once; format 2 skips this step.
    if (!moving.isEmpty()) {
        QVERIFY(link->ParseData(moving));
        QVERIFY(!link->Stable);
    }
    // Replacing the last five bytes "0kg\r\n" with "7kg\r\n" turns 100 into 107 in every frame
    // type. Only Stable is checked afterwards.
    link->ParseData(frame.left(frame.size() - 5) + "7kg\r\n"); // any change starts the window again
    QVERIFY(!link->Stable);
}

void TestTScaleSatisFrames::fuzz_data()
{
    // One fuzz row per type, each starting from an empty state map and that type's seed frames.
    DriverCases::addFuzzColumns();
    for (int type : {27, 28, 29, 30, 42})
        QTest::addRow("type %d", type) << type << QVariantMap() << DriverCases::seedFrames(type);
}

TARVALO_TEST_MAIN(TestTScaleSatisFrames)
#include "tst_tscalesatisframes.moc"
