/*
 * Tests two line-based scale drivers reached by type id: type 39 reads an Axis print line, and
 * type 50 reads a comma-separated crane record and logs it. Table rows go through
 * DriverCases::run, which primes the link with an earlier frame and checks each read's handled
 * flag and the fields afterwards. Fuzz rows seed the random runner with frames from the indicator
 * simulator. Separate tests drive the crane driver under a FakeClock. They check the hourly log
 * file, that an unwritable log leaves the reading intact, and when an unchanged weight becomes
 * stable.
 */
#include "core/uAppLogs.h"
#include "drivercases.h"
#include "support/fakeclock.h"
#include "support/testdatadir.h"
#include "support/testmain.h"

#include <QFile>
#include <QTest>

namespace {

// An Axis print line: "-" or a blank, a blank, eight weight characters, four more, CR LF.
QByteArray axis(const char *sign, const char *weight)
{
    // For example, sign " " and weight "1" give 1 + 1 + 8 + 4 + 2 = 16 bytes, the size that
    // frames_data asserts first.
    return QByteArray(sign) + ' ' + QByteArray(weight).rightJustified(8, ' ') + "kg  \r\n";
}

// Builds the first field, then placeholder fields f2 up to f(fields-1), then the load as the last
// field, then CR LF. The default of 9 gives nine fields, e.g. "Crane 3,f2,...,f8,1234.5\r\n".
QByteArray crane(const char *first, const char *load, int fields = 9)
{
    QByteArray record = first;
    for (int i = 2; i < fields; ++i)
        record += ",f" + QByteArray::number(i);
    return record + ',' + load + "\r\n";
}

} // namespace

// The Axis print line and the crane records, with the crane log.
class TestAxisCraneFrames : public QObject
{
    Q_OBJECT
private slots:
    // m_data is made before and dropped after every test function, so each function runs with a
    // TestDataDir of its own.
    void init();
    void cleanup();
    void frames_data();
    void frames() { DriverCases::run(); }
    void fuzz_data();
    void fuzz() { DriverCases::runFuzz(); }
    void craneLogLines();
    void craneLogErrorsDoNotStopTheReading();
    void craneStableByTime();

private:
    std::unique_ptr<TestDataDir> m_data;
};

void TestAxisCraneFrames::init()
{
    m_data = std::make_unique<TestDataDir>();
}

void TestAxisCraneFrames::cleanup()
{
    m_data.reset();
}

void TestAxisCraneFrames::frames_data()
{
    using DriverCases::addRow;
    DriverCases::addColumns();
    const QVariantMap none;
    auto weight = [](double v) {
        // Axis rows expect gross and net both equal to the printed weight, tare 0, and a stable
        // reading.
        return QVariantMap{{"Gross", v}, {"Net", v}, {"Tare", 0.0}, {"Stable", true}, {"ValueKind", 1}};
    };

    // Axis print mode (39).
    QCOMPARE(axis(" ", "1").size(), 16);
    addRow("print line", 39, none, {axis(" ", "1234.5")}, "1", weight(1234.5));
    addRow("a minus in character 1 negates", 39, none, {axis("-", "1234.5")}, "1", weight(-1234.5));
    addRow("comma decimal point", 39, none, {axis(" ", "12,5")}, "1", weight(12.5));
    addRow("two lines in one read: the second counts", 39, none, {axis(" ", "1") + axis(" ", "2")}, "1", weight(2));
    // The first read holds 10 of the 16 bytes and no line end, so it is not handled; the second
    // read completes the line, giving "01".
    addRow("split across reads", 39, none, {axis(" ", "7").left(10), axis(" ", "7").mid(10)}, "01", weight(7));
    // The line is still handled, and still marked stable, but gross, net and tare all drop to 0.
    addRow("unconvertible clears the values", 39, none, {axis(" ", "--.--")}, "1",
           {{"Gross", 0.0}, {"Net", 0.0}, {"Tare", 0.0}, {"DataValid", false}, {"Stable", true}});
    // A 16-byte line ending in a bare LF is not taken and stays whole in the buffer.
    addRow("a line without CR before LF stays", 39, none, {"  1234.5kg    x\n"}, "0",
           {{"Buffer", QByteArray("  1234.5kg    x\n")}});
    addRow("a short line stays", 39, none, {"  12kg\r\n"}, "0", {{"Buffer", QByteArray("  12kg\r\n")}});
    // Buffer is not named in this row, so it must end empty: 33 bytes with no line end are
    // discarded.
    addRow("more than 32 characters without a line are dropped", 39, none, {QByteArray(33, 'x')}, "0", none);
    addRow("a line after garbage", 39, none, {"##" + axis(" ", "3")}, "1", weight(3));

    // The crane load indicator (50).
    auto load = [](double v) {
        // Stable is not named, so it must stay false: a first crane record is not yet stable (see
        // craneStableByTime).
        return QVariantMap{{"Gross", v}, {"Net", v}, {"Tare", 0.0}, {"ValueKind", 1}};
    };
    addRow("crane record", 50, none, {crane("Crane 3", "1234.5")}, "1", load(1234.5));
    addRow("blanks around the fields", 50, none, {crane(" Crane 3 ", " 12.5 ")}, "1", load(12.5));
    // Together with the next row, this shows a record must have exactly nine fields.
    addRow("eight fields are no record", 50, none, {crane("Crane 3", "1234.5", 8)}, "0", none);
    addRow("ten fields are no record", 50, none, {crane("Crane 3", "1234.5", 10)}, "0", none);
    addRow("no digit as the seventh character", 50, none, {crane("Crane X", "5")}, "0", none);
    addRow("a first field of 8 characters", 50, none, {crane("Crane 12", "5")}, "0", none);
    // Only Overload and DataValid change; gross, net and tare keep the earlier 7, 6 and 1.
    addRow("an unconvertible load is out of range", 50, none, {crane("Crane 1", "-----")}, "1",
           {{"Overload", true}, {"DataValid", false}});
    addRow("split across reads", 50, none, {crane("Crane 3", "8").left(4), crane("Crane 3", "8").mid(4)}, "01", load(8));
    // chopped(1) removes the LF, so the CR arrives alone in the first read and the record
    // completes only on the second.
    addRow("CR and LF in separate reads", 50, none, {crane("Crane 3", "8").chopped(1), "\n"}, "01", load(8));
    addRow("noise before the record", 50, none, {"\x02??" + crane("Crane 3", "8")}, "1", load(8));
    // The unfinished "Crane 1,f2,f3" is abandoned at the next record start, and only load 9 is
    // reported.
    addRow("a record broken by the next one", 50, none, {"Crane 1,f2,f3" + crane("Crane 2", "9")}, "1", load(9));
    addRow("a bad record does not block the next", 50, none, {crane("Crane X", "5") + crane("Crane 2", "9")}, "1",
           load(9));
    // One handled read raises OnData twice, once for each record.
    addRow("two records in one read are both reported", 50, none, {crane("Crane 1", "1") + crane("Crane 2", "2")},
           "1", load(2), 2);
    addRow("a partial record waits", 50, none, {"Crane 1,f2"}, "0", {{"Buffer", QByteArray("Crane 1,f2")}});
    // 158 bytes with no CR LF are dropped, and the buffer ends empty.
    addRow("more than 150 characters without a record end are dropped", 50, none,
           {"Crane 1," + QByteArray(150, 'x')}, "0", none);
    // With no record in seven bytes, the last four ("xCra") stay, so a record that begins with
    // "Cra" can still be completed by the next read.
    addRow("the start of the word is kept", 50, none, {"xxxxCra"}, "0", {{"Buffer", QByteArray("xCra")}});
}

void TestAxisCraneFrames::craneLogLines()
{
    FakeClock clock(QDateTime(QDate(2024, 2, 1), QTime(9, 15, 0)));
    auto link = DriverCases::makeSerial(50);
    QVERIFY(!link->ParseData("Crane 1,a,b")); // no record yet, logged all the same
    QVERIFY(link->ParseData(",c,d,e,f,g,42\r\n"));
    QCOMPARE(link->Gross, 42.0);
    // The file name ends with the clock's date and hour, so each hour gets a file of its own.
    const QString file = TAppLogs::CraneLogFile(clock.now());
    QVERIFY2(file.endsWith(QStringLiteral("LogsCrane/2024/32/2024-02-01 09.log")), qPrintable(file));
    const QByteArray log = TestDataDir::readFile(file);
    const QList<QByteArray> lines = log.split('\n');
    // chunk, buffer, chunk, buffer (the second chunk's CR LF makes its own line end)
    QVERIFY2(lines.size() >= 4, log.constData());
    QVERIFY(lines.at(0).endsWith(" Crane 1,a,b"));
    QVERIFY(lines.at(1).endsWith(" FReceiveData_A: Crane 1,a,b"));
    QVERIFY(lines.at(2).endsWith(" ,c,d,e,f,g,42\r"));
    QVERIFY(log.contains(" FReceiveData_A: Crane 1,a,b,c,d,e,f,g,42\r\n"));
    QCOMPARE(log.count("FReceiveData_A: "), 2);

    clock.advance(60 * 60 * 1000); // the next hour goes to a file of its own
    QVERIFY(link->ParseData(crane("Crane 1", "43")));
    QVERIFY(QFile::exists(TAppLogs::CraneLogFile(clock.now())));
    QVERIFY(TAppLogs::CraneLogFile(clock.now()).endsWith(QStringLiteral("2024-02-01 10.log")));
    // A record in the next hour leaves the earlier hour's file exactly as it was.
    QCOMPARE(TestDataDir::readFile(file), log);
}

void TestAxisCraneFrames::craneLogErrorsDoNotStopTheReading()
{
    FakeClock clock;
    // The log's folder cannot be made: a file stands where it should be.
    const QString root = TAppLogs::CraneLogRoot();
    QVERIFY(QDir().mkpath(root));
    // A plain file named for the current year blocks the year folder that the log would be written
    // into.
    QFile blocker(root + QString::number(clock.now().date().year()));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto link = DriverCases::makeSerial(50);
    // Even though the log write fails, the record is still handled and its load is taken.
    QVERIFY(link->ParseData(crane("Crane 1", "77")));
    QCOMPARE(link->Gross, 77.0);
    QVERIFY(link->DataValid);
    QVERIFY(!QFile::exists(TAppLogs::CraneLogFile(clock.now())));
}

void TestAxisCraneFrames::craneStableByTime()
{
    // Stability needs the same load to stand for more than 3000 ms. At exactly 3000 ms the load
    // still counts as moving, at 3001 ms it is stable, and a new load of 101 clears stability at
    // once.
    FakeClock clock;
    auto link = DriverCases::makeSerial(50);
    QVERIFY(link->ParseData(crane("Crane 1", "100")));
    QVERIFY(!link->Stable);
    clock.advance(3000);
    QVERIFY(link->ParseData(crane("Crane 1", "100")));
    QVERIFY(!link->Stable);
    clock.advance(1);
    QVERIFY(link->ParseData(crane("Crane 1", "100")));
    QVERIFY(link->Stable);
    QVERIFY(link->ParseData(crane("Crane 1", "101")));
    QVERIFY(!link->Stable);
}

void TestAxisCraneFrames::fuzz_data()
{
    DriverCases::addFuzzColumns();
    // Both types use an empty setup. runFuzz requires seeds, so seedFrames must know both 39 and
    // 50.
    for (int type : {39, 50})
        QTest::addRow("type %d", type) << type << QVariantMap() << DriverCases::seedFrames(type);
}

TARVALO_TEST_MAIN(TestAxisCraneFrames)
#include "tst_axiscraneframes.moc"
