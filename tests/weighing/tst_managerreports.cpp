/*
 * Qt test cases for the weighing report manager, run against database data that the ReportCase
 * fixture sets up. They cover the field list and its sort-order strings, and the bounds of each
 * date period under a fixed clock. They also cover the pivot table built from weighings, and the
 * choice of layout file by the count of checked fields. PDF output is checked with the external
 * pdftotext tool, and spreadsheet, HTML and RTF export are checked by the bytes written. Report
 * templates are stored as serialization rows. init builds a new ReportCase before every test and
 * cleanup drops it, so no test sees rows or criteria that another test left behind.
 */
#include "core/uFrmResource.h"
#include "masterdata/cManagerLicence.h"
#include "report/memtable.h"
#include "report/report.h"
#include "support/exceptioncapture.h"
#include "support/ziparchive.h"
#include "support/fakeclock.h"
#include "support/savedialoganswer.h"
#include "support/testdatadir.h"
#include "support/testmain.h"
#include "weighing/cManagerReports.h"
#include "reportfixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace ReportFixture;

class TestManagerReports : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void reportFields_data();
    void reportFields();
    void sortOrder_data();
    void sortOrder();
    void periodEnd_data();
    void periodEnd();
    void pivot();
    void filterValue_data();
    void filterValue();
    void weightsSortByNumber_data();
    void weightsSortByNumber();
    void seriesFilter();
    void readErrorIsAnError();
    void layoutByFieldCount_data();
    void layoutByFieldCount();
    void missingLayoutNamesFile();
    void reportToPdf();
    void datesPrintWholeInTheirColumn_data();
    void datesPrintWholeInTheirColumn();
    void exportKeepsNumbers();
    void exportDialogAddsTheExtension_data();
    void exportDialogAddsTheExtension();
    void exportFormatOfAnyName_data();
    void exportFormatOfAnyName();
    void templateRoundTrip();
    void templateCriteriaRows_data();
    void templateCriteriaRows();
    void templateDuplicateRefused();
    void templateNumbersAnySeparator_data();
    void templateNumbersAnySeparator();
    void templateListSaveAndDelete();

private:
    // The fixture for the running test. Most tests call prepare on it to get a TManagerReports
    // with the listed field ids checked.
    std::unique_ptr<ReportCase> m_case;
};

void TestManagerReports::init()
{
    // A ReportCase that fails to set up stops the test here, and the failure shows the fixture's
    // own error text.
    m_case = std::make_unique<ReportCase>();
    QVERIFY2(m_case->isValid(), qPrintable(m_case->errorString()));
    QVERIFY(m_case->ok);
}

void TestManagerReports::cleanup()
{
    // Releasing the case here means the next init starts from a freshly built fixture.
    m_case.reset();
}

void TestManagerReports::reportFields_data()
{
    // weighingType picks the field set. single is 0 for all fields, or one field id that limits
    // the list to that field plus the fields the rows below still expect. series asks for the
    // series variant.
    QTest::addColumn<int>("weighingType");
    QTest::addColumn<int>("single");
    QTest::addColumn<bool>("series");
    QTest::addColumn<QList<int>>("expected");
    // Negative ids are the fixed fields, which every weighing type gets. The row name marks 999 as
    // a type with no attributes, so only these fixed fields are expected.
    QTest::addRow("type without attributes") << 999 << 0 << false << QList<int>{-7, -6, -2, -5, -4, -3};
    // The series variant adds -8 right after -7.
    QTest::addRow("without attributes, series") << 999 << 0 << true << QList<int>{-7, -8, -6, -2, -5, -4, -3};
    QTest::addRow("all fields") << kType << 0 << false
                                << QList<int>{-7, -6, -2, -5, -4, -3, kContractor, kMoisture, kChecked, kVehicle,
                                              405, 406, 407, 408, 409, 410};
    // With a single attribute and series, the list shrinks to -8, -3 and that attribute. Compare
    // this with the full series list in the row for 999.
    QTest::addRow("one attribute, series") << kType << kMoisture << true << QList<int>{-8, -3, kMoisture};
    QTest::addRow("the date, series") << kType << -2 << true << QList<int>{-8, -2, -3};
}

void TestManagerReports::reportFields()
{
    QFETCH(int, weighingType);
    QFETCH(int, single);
    QFETCH(bool, series);
    QFETCH(QList<int>, expected);
    TServiceReports service;
    TObjectList<TReportField> fields;
    TObjectList<TAttributeType> types;
    // This id appears in no expected list, so GetReportFields has to empty the list it is given
    // before it fills it.
    fields.AddNew()->SetIdField(1234);
    service.GetReportFields(weighingType, single, series, fields, types);
    QList<int> ids;
    for (const TReportField *f : fields) {
        ids << f->IdField();
        // Every returned field carries an attribute type id equal to its own field id.
        QCOMPARE(f->IdAttributeType(), f->IdField());
    }
    QCOMPARE(ids, expected);
    // Every fixed field is also an attribute type of its own, named as the field.
    int pseudo = 0;
    // Counts the negative ids. For the row "the date, series", {-8, -2, -3} gives 3, so types must
    // hold exactly three entries.
    for (int id : expected)
        pseudo += id < 0;
    QCOMPARE(types.Count(), pseudo);
    // The first type takes its name from the first field, which is a fixed field in every row.
    QCOMPARE(fields.At(0)->Name(), types.At(0)->Name());
}

void TestManagerReports::sortOrder_data()
{
    QTest::addColumn<bool>("series");
    QTest::addColumn<int>("sortField");
    QTest::addColumn<bool>("ascending");
    // The expected string is a list of "column:direction" items joined by ';'. AN stands for
    // ascending and DN for descending, as the rows pair them with the ascending flag.
    QTest::addColumn<QString>("expected");
    // -7 sorts by id_weighing and keeps its trailing ';', even though -7 is not among the criteria
    // fields set up in sortOrder.
    QTest::addRow("weighing number ascending") << false << -7 << true << "id_weighing:AN;";
    QTest::addRow("weighing number descending") << false << -7 << false << "id_weighing:DN;";
    // Net (-3) maps to field_7 and the moisture attribute maps to field_412, with no trailing
    // separator.
    QTest::addRow("net descending") << false << -3 << false << "field_7:DN";
    QTest::addRow("attribute ascending") << false << kMoisture << true << "field_412:AN";
    // kVehicle is absent from the criteria list, so no sort string comes out at all.
    QTest::addRow("not a report field") << false << kVehicle << true << "";
    // In series mode field_2 always leads, ascending. The date (-2) then follows as field_8.
    QTest::addRow("series first") << true << -2 << true << "field_2:AN;field_8:AN";
    // A sort field that is not in the list leaves only the series part, ending in ';'.
    QTest::addRow("series, unknown field") << true << 999 << true << "field_2:AN;";
}

void TestManagerReports::sortOrder()
{
    QFETCH(bool, series);
    QFETCH(int, sortField);
    QFETCH(bool, ascending);
    QFETCH(QString, expected);
    TInputForReport criteria;
    // The criteria list holds -8, -2, -3 and kMoisture, and nothing else. The rows rely on -7 and
    // kVehicle being absent from it.
    for (int id : {-8, -2, -3, kMoisture}) {
        TReportField *f = criteria.ListReportFields().AddNew();
        f->SetIdField(id);
        f->SetIdAttributeType(id);
    }
    if (series)
        criteria.InitForSeries(kType, {1});
    criteria.SetIdSortField(sortField);
    // Ascending and descending are one setting seen from two sides: setting descending to the
    // opposite value must turn SortAscending to the fetched value.
    criteria.SetSortDescending(!ascending);
    QCOMPARE(criteria.SortAscending(), ascending);
    QCOMPARE(criteria.GetSortOrder(), expected);
}

void TestManagerReports::periodEnd_data()
{
    // The dateType values 0 to 3 stand for today, current month, one day and range, as the row
    // names say.
    QTest::addColumn<int>("dateType");
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QDateTime>("end");
    // The day of the fake clock set in periodEnd runs from midnight to its last millisecond.
    QTest::addRow("today") << 0 << QDateTime(QDate(2026, 2, 14), QTime(0, 0))
                           << QDateTime(QDate(2026, 2, 14), QTime(23, 59, 59, 999));
    // Current month runs from the first day of the clock's month to 23:59:59.999 of its last day.
    QTest::addRow("current month") << 1 << QDateTime(QDate(2026, 2, 1), QTime(0, 0))
                                   << QDateTime(QDate(2026, 2, 28), QTime(23, 59, 59, 999));
    // One day takes the custom date, which has been cut to midnight, and stretches it over the
    // whole of kDay.
    QTest::addRow("one day") << 2 << QDateTime(kDay, QTime(0, 0)) << QDateTime(kDay, QTime(23, 59, 59, 999));
    // Range gives back the unset start as an invalid QDateTime, and the stop exactly as set, not
    // stretched to the end of the day.
    QTest::addRow("range, open start") << 3 << QDateTime() << QDateTime(kDay, QTime(12, 0));
}

void TestManagerReports::periodEnd()
{
    QFETCH(int, dateType);
    QFETCH(QDateTime, start);
    QFETCH(QDateTime, end);
    // The clock stays pinned while it is in scope, so "today" and "current month" do not depend on
    // when the test runs.
    FakeClock clock(QDateTime(QDate(2026, 2, 14), QTime(15, 20)));
    TInputForReport criteria;
    criteria.SetDateType(dateType);
    criteria.SetCustomDate(QDateTime(kDay, QTime(17, 45)));
    criteria.SetDateStop(QDateTime(kDay, QTime(12, 0)));
    // The time of a custom date is dropped on set: 17:45 is stored as 00:00 of the same day.
    QCOMPARE(criteria.CustomDate(), QDateTime(kDay, QTime(0, 0)));
    QCOMPARE(criteria.GetPeriodStart(), start);
    QCOMPARE(criteria.GetPeriodEnd(), end);
}

void TestManagerReports::pivot()
{
    TManagerReports *m = m_case->prepare({-7, -2, -5, -4, -3, kContractor, kMoisture, kChecked, kVehicle});
    ReportCase::takeChecked(m);
    TServiceReports service;
    MemTable table;
    // This starts as true so the check below proves that BuildReportTable really writes false
    // after a clean read.
    bool readError = true;
    // The deleted weighing and the one of the next day stay out; the one of the day's
    // last second is in.
    QCOMPARE(service.BuildReportTable(m->Criteria(), table, &readError), 4);
    QVERIFY(!readError);
    // Rows come in the order of the weighing numbers, and only four weighings pass the criteria.
    QCOMPARE(ReportCase::column(table, QStringLiteral("field_3")), (QStringList{"11", "12", "13", "15"}));
    QCOMPARE(ReportCase::column(table, QStringLiteral("field_411")),
             (QStringList{"O'Brien & Sons", "50% Mix", "50x Mix", ""}));
    QCOMPARE(ReportCase::column(table, QStringLiteral("field_413")), (QStringList{"Yes", "No", "", ""}));
    QCOMPARE(ReportCase::column(table, QStringLiteral("field_414")), (QStringList{"WX 1", "", "", ""}));
    const int moisture = table.ColumnIndex(QStringLiteral("field_412"));
    // Numeric attributes stay numbers. A missing value is an invalid QVariant rather than 0, so
    // "no reading" stays apart from a zero reading.
    QCOMPARE(table.RecordValue(0, moisture).toDouble(), 12.25);
    QCOMPARE(table.RecordValue(1, moisture).toDouble(), 0.5);
    QVERIFY(!table.RecordValue(2, moisture).isValid());
    const int gross = table.ColumnIndex(QStringLiteral("field_5"));
    // Gross is stored as a double, not as formatted text. Formatting is left to whatever prints or
    // exports the table.
    QCOMPARE(table.RecordValue(0, gross).metaType().id(), int(QMetaType::Double));
    QCOMPARE(table.RecordValue(0, gross).toDouble(), 120.5);
    const int date = table.ColumnIndex(QStringLiteral("field_8"));
    // The weighing from the day's last second keeps its full time, which shows the day's upper
    // bound takes it in.
    QCOMPARE(table.RecordValue(3, date).toDateTime(), QDateTime(kDay, QTime(23, 59, 59)));
    // Column 0 is the hidden weighing id; the labels are the field names.
    QVERIFY(!table.ColumnAt(0).visible);
    QCOMPARE(table.RecordValue(0, 0).toInt(), 501);
    QCOMPARE(table.ColumnAt(1).label, QStringLiteral("Weighing number"));
    QCOMPARE(table.ColumnAt(6).label, QStringLiteral("Contractor"));
    // Nine visible columns, one for each of the nine field ids passed to prepare. The hidden id
    // column is not counted.
    QCOMPARE(table.VisibleColumns().size(), 9);
}

void TestManagerReports::filterValue_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("numbers");
    // Matching is on the whole value and ignores letter case. '%' and '_' are taken literally, not
    // as SQL LIKE wildcards, and a part of a name matches nothing.
    QTest::addRow("apostrophe") << "O'Brien & Sons" << QStringList{"11"};
    QTest::addRow("other letter case") << "o'BRIEN & sons" << QStringList{"11"};
    QTest::addRow("percent is no wildcard") << "50% Mix" << QStringList{"12"};
    QTest::addRow("the name with x") << "50x Mix" << QStringList{"13"};
    QTest::addRow("part of a name") << "O'Brien" << QStringList{};
    QTest::addRow("only a percent") << "%" << QStringList{};
    QTest::addRow("underscore") << "50_ Mix" << QStringList{};
}

void TestManagerReports::filterValue()
{
    QFETCH(QString, value);
    QFETCH(QStringList, numbers);
    TManagerReports *m = m_case->prepare({-7, -3, kContractor});
    // The id stays 351 in every row while the result changes with the text, so the filter here
    // goes by ValueStr.
    ReportCase::field(m, kContractor)->SetIdValue(351);
    ReportCase::field(m, kContractor)->SetValueStr(value);
    ReportCase::takeChecked(m);
    TServiceReports service;
    MemTable table;
    // The row count equals the number of expected weighing numbers, and is 0 when the value
    // matches nothing.
    QCOMPARE(service.BuildReportTable(m->Criteria(), table), int(numbers.size()));
    QCOMPARE(ReportCase::column(table, QStringLiteral("field_3")), numbers);
}

void TestManagerReports::weightsSortByNumber_data()
{
    QTest::addColumn<bool>("formatWeights");
    QTest::addColumn<bool>("ascending");
    QTest::addColumn<QStringList>("nets");
    // Nets sort as numbers. A text sort would put "100.00" before "20.00" and "10.00" before
    // "5.00".
    QTest::addRow("print ascending") << true << true << QStringList{"5.00", "10.00", "20.00", "100.00"};
    QTest::addRow("print descending") << true << false << QStringList{"100.00", "20.00", "10.00", "5.00"};
    // Without FormatWeights the weights come out as plain numbers, with no fixed two decimals.
    QTest::addRow("export ascending") << false << true << QStringList{"5", "10", "20", "100"};
}

void TestManagerReports::weightsSortByNumber()
{
    QFETCH(bool, formatWeights);
    QFETCH(bool, ascending);
    QFETCH(QStringList, nets);
    // The second argument of prepare makes Net the sort field. templateRoundTrip later reads Net
    // back as IdSortField after using the same call.
    TManagerReports *m = m_case->prepare({-7, -3}, ReportPseudoField::Net);
    m->Criteria().SetSortAscending(ascending);
    m->Criteria().FormatWeights = formatWeights;
    ReportCase::takeChecked(m);
    TServiceReports service;
    MemTable table;
    QCOMPARE(service.BuildReportTable(m->Criteria(), table), 4);
    QCOMPARE(ReportCase::column(table, QStringLiteral("field_7")), nets);
}

void TestManagerReports::seriesFilter()
{
    // Two series with one weighing each let the test see that the filter keeps exactly one of
    // them.
    QVERIFY(m_case->exec(QStringLiteral("insert into WEIGHTING_SERIES (ID, NAME, ID_AUTHOR) values (601, 'S-1', 1)")));
    QVERIFY(m_case->exec(QStringLiteral("insert into WEIGHTING_SERIES (ID, NAME, ID_AUTHOR) values (602, 'S-2', 1)")));
    // The second argument shows up as the field_3 value of the weighing, and the last argument
    // links it to a series.
    QVERIFY(m_case->weighing(511, 21, 30, 10, 20, QDateTime(kDay, QTime(12, 0)), false, 601));
    QVERIFY(m_case->weighing(512, 22, 30, 10, 20, QDateTime(kDay, QTime(12, 5)), false, 602));
    TInputForReport criteria;
    // Only series 602 is selected, so weighing 511 of series 601 must stay out.
    criteria.InitForSeries(kType, {602});
    TServiceReports service;
    TObjectList<TAttributeType> types;
    // The series field set is written into the criteria's own list, which is why the table below
    // has the series column field_2.
    service.GetReportFields(kType, 0, true, criteria.ListReportFields(), types);
    MemTable table;
    QCOMPARE(service.BuildReportTable(criteria, table), 1);
    QCOMPARE(ReportCase::column(table, QStringLiteral("field_2")), QStringList{"S-2"});
    QCOMPARE(ReportCase::column(table, QStringLiteral("field_3")), QStringList{"22"});
}

void TestManagerReports::readErrorIsAnError()
{
    TManagerReports *m = m_case->prepare({-7, -2, -5, -3});
    m->ReportsDir = layoutsDir();
    // Dropping the stored procedure makes the read itself fail, without the database being empty.
    QVERIFY(m_case->exec(QStringLiteral("drop procedure REPORT_WEIGHTINGS_LIST_3")));
    ExceptionCapture capture;
    Report report;
    TResultRec result;
    QVERIFY(!m->PrepareReport(report, result));
    QVERIFY(!result.Msg.isEmpty());
    // The failure must not look like an empty result, so a broken read is never shown to the user
    // as "nothing found".
    QVERIFY2(result.Msg != QStringLiteral("No elements found for report criteria!"), qPrintable(result.Msg));
    // The error is also recorded through the exception channel that ExceptionCapture listens on.
    QVERIFY(!capture.entries.isEmpty());
}

void TestManagerReports::layoutByFieldCount_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("layout");
    // Layout files exist for 4 to 15 checked fields. Any count outside that range gets an empty
    // name.
    QTest::addRow("three") << 3 << "";
    // The name carries the count as two digits, so 4 becomes "04" and 9 becomes "09".
    QTest::addRow("four") << 4 << "rep_weight_04_A4.fr3";
    QTest::addRow("nine") << 9 << "rep_weight_09_A4.fr3";
    QTest::addRow("fifteen") << 15 << "rep_weight_15_A4.fr3";
    QTest::addRow("sixteen") << 16 << "";
}

void TestManagerReports::layoutByFieldCount()
{
    QFETCH(int, count);
    QFETCH(QString, layout);
    QCOMPARE(TManagerReports::LayoutFileName(count), layout);
    TManagerReports *m = m_case->prepare({});
    int n = 0;
    // The first count fields of the full list are checked, in list order, and all the rest are
    // unchecked.
    for (TReportField *f : m->Fields())
        f->SetChecked(n++ < count);
    m->ReportsDir = layoutsDir();
    Report report;
    TResultRec result;
    const bool prepared = m->PrepareReport(report, result);
    if (layout.isEmpty()) {
        QVERIFY(!prepared);
        // PrepareReport refuses with this fixed message when LayoutFileName gives nothing.
        QCOMPARE(result.Msg, QStringLiteral("There is no report file for criteria!"));
        return;
    }
    QVERIFY2(prepared, qPrintable(result.Msg));
    QCOMPARE(QFileInfo(report.fileName()).fileName(), layout);
    QVERIFY(report.pageCount() >= 1);
    // The variable COLn holds the name of the nth checked field. With count 9, COL9 must equal the
    // name of the ninth field.
    QCOMPARE(report.variable(QStringLiteral("COL%1").arg(count)).toString(), m->Fields().At(count - 1)->Name());
}

void TestManagerReports::missingLayoutNamesFile()
{
    TManagerReports *m = m_case->prepare({-7, -2, -5, -3});
    QTemporaryDir empty;
    // The directory is empty, so the layout file that was chosen cannot be found.
    m->ReportsDir = empty.path();
    Report report;
    TResultRec result;
    QVERIFY(!m->PrepareReport(report, result));
    // With four checked fields the message names the file it looked for, rep_weight_04_A4.fr3.
    QVERIFY2(result.Msg.contains(QStringLiteral("rep_weight_04_A4.fr3")), qPrintable(result.Msg));
}

void TestManagerReports::reportToPdf()
{
    TManagerReports *m = m_case->prepare({-7, -2, -5, -4, -3, kContractor});
    m->ReportsDir = layoutsDir();
    Report report;
    TResultRec result;
    QVERIFY2(m->PrepareReport(report, result), qPrintable(result.Msg));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    QVERIFY2(report.exportToPdf(pdf), qPrintable(report.errorString()));
    QProcess tool;
    // This needs pdftotext on the PATH. "-layout" keeps the columns on their lines and "-" sends
    // the text to standard output.
    tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // Waits for at most 30 seconds before the test gives up on the tool.
    QVERIFY(tool.waitForFinished(30000));
    const QString text = QString::fromUtf8(tool.readAllStandardOutput());
    for (const QString &expected :
         {QStringLiteral("REPORT FOR PERIOD"), QStringLiteral("Weighing number"), QStringLiteral("Contractor"),
          QStringLiteral("All scales"), QStringLiteral("Delivery"), QStringLiteral("O'Brien & Sons"),
          QStringLiteral("120.50"), QStringLiteral("100.00"), QStringLiteral("Total"), QStringLiteral("Gross: 205.5"),
          QStringLiteral("Tare: 70.5"), QStringLiteral("Net: 135"), QStringLiteral("Weighing number ascending")})
        QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" missing in:\n") + text));
    QVERIFY(!text.contains(QStringLiteral("999")));
}

void TestManagerReports::datesPrintWholeInTheirColumn_data()
{
    QTest::addColumn<int>("columns");
    // Two widths are tried: six columns, and fifteen, the most that any layout file holds.
    QTest::addRow("six columns") << 6;
    QTest::addRow("fifteen columns") << 15;
}

// A date with its time is wider than a column of the report: on paper it keeps every
// letter, inside its own column.
void TestManagerReports::datesPrintWholeInTheirColumn()
{
    QFETCH(int, columns);
    TManagerReports *m = m_case->prepare({});
    // The five fixed fields always take part. Further fields are added in list order until the
    // count reaches the wanted number of columns.
    QList<int> checked{ReportPseudoField::WeighingNumber, ReportPseudoField::WeighingDate, ReportPseudoField::Gross,
                       ReportPseudoField::Tare, ReportPseudoField::Net};
    for (const TReportField *f : m->Fields())
        if (checked.size() < columns && !checked.contains(f->IdField()))
            checked << f->IdField();
    QCOMPARE(checked.size(), columns);
    int dateColumn = 0;
    int n = 0;
    for (TReportField *f : m->Fields()) {
        f->SetChecked(checked.contains(f->IdField()));
        if (f->Checked()) {
            ++n;
            if (f->IdField() == ReportPseudoField::WeighingDate)
                dateColumn = n;
        }
    }
    // The date column must be neither absent nor last, so there is always a neighbouring column on
    // its right that it could run into.
    QVERIFY(dateColumn > 0 && dateColumn < columns);
    m->ReportsDir = layoutsDir();
    Report report;
    TResultRec result;
    QVERIFY2(m->PrepareReport(report, result), qPrintable(result.Msg));

    // The cells of the date column, on paper in points from the sheet's corner.
    struct Cell
    {
        QString text;
        QRectF rect;
    };
    QList<Cell> dates;
    // Prepared items are named memoColN, where N counts the checked fields from 1 in list order.
    // That is the same count as dateColumn.
    for (const PreparedItem &item : report.preparedReport().pages.at(0).items)
        if (item.name == QStringLiteral("memoCol%1").arg(dateColumn))
            dates.append({item.text, QRectF(item.rect.topLeft() * 72 / 25.4, item.rect.size() * 72 / 25.4)});
    // At least four weighings are on the first page, and one of them is the row from the day's
    // last second.
    QVERIFY(dates.size() >= 4);
    const auto late = std::find_if(dates.cbegin(), dates.cend(),
                                   [](const Cell &c) { return c.text.contains(QStringLiteral("23:59:59")); });
    QVERIFY2(late != dates.cend(), qPrintable(dates.first().text));

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    QVERIFY2(report.exportToPdf(pdf), qPrintable(report.errorString()));
    QProcess tool;
    // "-bbox" writes every word with its box in points, and "-l 1" limits the output to the first
    // page, where the measured cells lie.
    tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-l"), QStringLiteral("1"), pdf,
                                             QStringLiteral("-")});
    QVERIFY(tool.waitForFinished(30000));
    struct Word
    {
        QString text;
        QRectF box;
    };
    QList<Word> words;
    static const QRegularExpression wordPattern(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    for (auto it = wordPattern.globalMatch(QString::fromUtf8(tool.readAllStandardOutput())); it.hasNext();) {
        const QRegularExpressionMatch w = it.next();
        words.append({w.captured(5), QRectF(QPointF(w.captured(1).toDouble(), w.captured(2).toDouble()),
                                            QPointF(w.captured(3).toDouble(), w.captured(4).toDouble()))});
    }
    QVERIFY(!words.isEmpty());
    // Each date is read whole from its cell, line by line: no letter cut at the cell's
    // right edge, none running into the next column.
    for (const Cell &date : std::as_const(dates)) {
        QList<Word> inCell;
        for (const Word &w : std::as_const(words))
            if (date.rect.contains(QPointF(w.box.left() + 0.1, w.box.center().y())))
                inCell.append(w);
        std::sort(inCell.begin(), inCell.end(), [](const Word &a, const Word &b) {
            // The rounded top groups the words into lines, and within a line the left edge orders
            // them. A date that wraps onto two lines is then read in order.
            return qRound(a.box.top()) != qRound(b.box.top()) ? a.box.top() < b.box.top() : a.box.left() < b.box.left();
        });
        QString read;
        for (const Word &w : std::as_const(inCell)) {
            // A slack of 0.5 pt absorbs rounding between the report's and pdftotext's coordinates.
            QVERIFY2(w.box.right() <= date.rect.right() + 0.5,
                     qPrintable(QStringLiteral("\"%1\" of \"%2\" runs out of its cell").arg(w.text, date.text)));
            read += w.text;
        }
        // pdftotext splits words at spaces, so both texts are compared with the spaces removed.
        QCOMPARE(read, QString(date.text).remove(QLatin1Char(' ')));
    }
}

void TestManagerReports::exportKeepsNumbers()
{
    TManagerReports *m = m_case->prepare({-7, -2, -5, -3, kContractor}, ReportPseudoField::Net);
    QTemporaryDir dir;
    QString proposed;
    const QString path = dir.filePath(QStringLiteral("report.xlsx"));
    // This hook stands in for the file dialog. It records the proposed name and returns the path
    // to write to.
    m->AskExportFileName = [&](const QString &name) {
        proposed = name;
        return path;
    };
    TResultRec result;
    m->ExportToExcel(result);
    QVERIFY2(result.Success, qPrintable(result.Msg));
    QVERIFY(proposed.startsWith(QStringLiteral("Weighings report ")));
    // The proposed name holds no '/' or ':', which cannot appear in a file name.
    QVERIFY(!proposed.contains(u'/') && !proposed.contains(u':'));
    QString unzipError;
    const QString sheet = ZipArchive::text(path, QStringLiteral("xl/worksheets/sheet1.xml"), &unzipError);
    QVERIFY2(unzipError.isEmpty(), qPrintable(unzipError));
    // Sorted by net: 5, 10, 20, 100 in column D as numbers.
    QVERIFY2(sheet.contains(QStringLiteral("<c r=\"D2\"><v>5</v></c>")), qPrintable(sheet));
    QVERIFY2(sheet.contains(QStringLiteral("<c r=\"D5\"><v>100</v></c>")), qPrintable(sheet));
    QVERIFY2(sheet.contains(QStringLiteral("<c r=\"C5\"><v>120.5</v></c>")), qPrintable(sheet));

    // Cancelling the file choice is no success and no message.
    m->AskExportFileName = [](const QString &) { return QString(); };
    m->ExportToExcel(result);
    QVERIFY(!result.Success);
    QVERIFY(result.Msg.isEmpty());
}

void TestManagerReports::exportDialogAddsTheExtension_data()
{
    // filterRow picks an entry of the dialog's filter list: 0 for Excel, 1 for HTML and 2 for RTF.
    QTest::addColumn<int>("filterRow");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QByteArray>("starts"); // the first bytes of the file
    QTest::addRow("spreadsheet as shown") << 0 << "report1"
                                          << "report1.xlsx" << QByteArray("PK");
    QTest::addRow("html") << 1 << "report1"
                          << "report1.html" << QByteArray("<!DOCTYPE html>");
    QTest::addRow("rtf") << 2 << "report1"
                         << "report1.rtf" << QByteArray("{\\rtf1");
    // ".12" is no extension of the chosen filter, so the filter's extension is still appended.
    QTest::addRow("dated name, spreadsheet") << 0 << "Raport 16.12"
                                             << "Raport 16.12.xlsx" << QByteArray("PK");
    QTest::addRow("dated name, html") << 1 << "Raport 16.12"
                                      << "Raport 16.12.html" << QByteArray("<!DOCTYPE html>");
    QTest::addRow("dated name, rtf") << 2 << "Raport 16.12"
                                     << "Raport 16.12.rtf" << QByteArray("{\\rtf1");
    // A trailing dot is not doubled: "report." becomes "report.xlsx".
    QTest::addRow("trailing dot, spreadsheet") << 0 << "report."
                                               << "report.xlsx" << QByteArray("PK");
    // Any extension of the chosen filter is kept, "xls" included, yet the content is still a
    // zip-based xlsx starting "PK".
    QTest::addRow("xls, spreadsheet") << 0 << "list.xls"
                                      << "list.xls" << QByteArray("PK");
    // Extensions are matched without regard to letter case.
    QTest::addRow("htm, html") << 1 << "page.HTM"
                               << "page.HTM" << QByteArray("<!DOCTYPE html>");
    // An extension that belongs to a different filter does not count, so ".rtf" is added after it.
    QTest::addRow("another filter's extension, rtf") << 2 << "page.html"
                                                     << "page.html.rtf" << QByteArray("{\\rtf1");
}

// The real save dialog: a name that does not end with one of the chosen filter's
// extensions gets the filter's, and the file is written in that format.
void TestManagerReports::exportDialogAddsTheExtension()
{
    QFETCH(int, filterRow);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QFETCH(QByteArray, starts);
    TManagerReports *m = m_case->prepare({-7, -2, -5, -3, kContractor}, ReportPseudoField::Net);
    TestDataDir dir;
    TResultRec result;
    {
        // The answer is set up inside this block only, so it serves this one export dialog. It
        // records what the dialog showed.
        SaveDialogAnswer answer(filterRow, dir.filePath(typed));
        m->ExportToExcel(result);
        QVERIFY(answer.typed);
        QCOMPARE(answer.title, strtxtManagerReports049);
        QCOMPARE(answer.filters.join(QStringLiteral(";;")),
                 QStringLiteral("Excel files (*.xlsx *.xls);;HTML files (*.html *.htm);;RTF files (*.rtf)"));
        QVERIFY2(answer.proposed.startsWith(QStringLiteral("Weighings report ")), qPrintable(answer.proposed));
        // No question was raised during the save.
        QVERIFY2(answer.question.isEmpty(), qPrintable(answer.question));
    }
    QVERIFY2(result.Success, qPrintable(result.Msg));
    QCOMPARE(TestDataDir::readFile(dir.filePath(written)).left(starts.size()), starts);
    if (starts == "PK") {
        const QString sheet = ZipArchive::textOrFail(dir.filePath(written), QStringLiteral("xl/worksheets/sheet1.xml"),
                                                     __FILE__, __LINE__);
        QVERIFY2(sheet.contains(QStringLiteral("<c r=\"D5\"><v>100</v></c>")), qPrintable(sheet));
    }
    // When the extension was added, nothing is left under the name that was typed.
    if (typed != written)
        QVERIFY(!QFile::exists(dir.filePath(typed)));
}

void TestManagerReports::exportFormatOfAnyName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("starts");
    // Without a filter, only .htm, .html and .rtf in any letter case choose a format. Every other
    // name, even ".txt", gets a spreadsheet.
    QTest::addRow("a date for an extension") << "Raport 16.12" << QByteArray("PK");
    QTest::addRow("no extension") << "report" << QByteArray("PK");
    QTest::addRow("text extension") << "report.txt" << QByteArray("PK");
    QTest::addRow("HTM") << "report.HTM" << QByteArray("<!DOCTYPE html>");
    QTest::addRow("Rtf") << "report.Rtf" << QByteArray("{\\rtf1");
}

// A name from a dialog that offers no filter: HTML and RTF by their extensions, any other
// name a spreadsheet, never a text file.
void TestManagerReports::exportFormatOfAnyName()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, starts);
    TManagerReports *m = m_case->prepare({-7, -2, -5, -3, kContractor}, ReportPseudoField::Net);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    m->AskExportFileName = [&](const QString &) { return path; };
    TResultRec result;
    m->ExportToExcel(result);
    QVERIFY2(result.Success, qPrintable(result.Msg));
    QCOMPARE(TestDataDir::readFile(path).left(starts.size()), starts);
}

void TestManagerReports::templateRoundTrip()
{
    TManagerReports *m = m_case->prepare({-7, -2, -3, kContractor}, ReportPseudoField::Net);
    TInputForReport &c = m->Criteria();
    // Range together with a millisecond start checks that the template keeps the period exactly.
    c.SetDateType(TInputForReport::Range);
    const QDateTime start(kDay, QTime(6, 15, 30, 250));
    const QDateTime stop(kDay.addDays(3), QTime(18, 0));
    c.SetDateStart(start);
    c.SetDateStop(stop);
    c.SetIdScale(m_case->scaleId);
    c.SetSortDescending(true);
    ReportCase::field(m, kContractor)->SetIdValue(351);
    ReportCase::field(m, kContractor)->SetValueStr(QStringLiteral("O'Brien & Sons"));
    TResultRec result;
    // The name, the default flag, and the flag that the test later reads back through
    // IsChangeable.
    m->SaveTemplate(QStringLiteral("Daily deliveries"), true, result, true);
    QVERIFY2(result.Success, qPrintable(result.Msg));

    // Criteria and cached lists are cleared so that every value checked below has to come back
    // from the database.
    c.Reset();
    m->ClearLists();
    const TObjectList<TItemSerializeDb> &templates = m->GetTemplates();
    QCOMPARE(templates.Count(), 1);
    const TItemSerializeDb *root = templates.At(0);
    QCOMPARE(root->Name(), QStringLiteral("Daily deliveries"));
    QVERIFY(root->IsDefault());
    QVERIFY(root->IsChangeable());
    // FindTemplate returns the same object held in the loaded list, not a copy.
    QCOMPARE(m->FindTemplate(root->Id()), root);

    m->ApplyTemplateToInput(root->Id());
    QCOMPARE(c.DateType(), int(TInputForReport::Range));
    QCOMPARE(c.DateStart(), start);
    QCOMPARE(c.DateStop(), stop);
    QCOMPARE(c.IdScale(), m_case->scaleId);
    // The weighing type is restored as well, although the test never set it directly.
    QCOMPARE(c.IdWeightingType(), kType);
    QCOMPARE(c.IdSortField(), int(ReportPseudoField::Net));
    QVERIFY(c.SortDescending());
    // The fields are reloaded first, so the template's checked flags and values land on a fresh
    // list.
    m->LoadReportFields();
    m->ApplyTemplateToFields(root->Id());
    QList<int> checked;
    for (const TReportField *f : m->Fields()) {
        if (f->Checked())
            checked << f->IdField();
    }
    QCOMPARE(checked, (QList<int>{-7, -2, -3, kContractor}));
    QCOMPARE(ReportCase::field(m, kContractor)->IdValue(), 351);
    QCOMPARE(ReportCase::field(m, kContractor)->ValueStr(), QStringLiteral("O'Brien & Sons"));
}

void TestManagerReports::templateCriteriaRows_data()
{
    QTest::addColumn<int>("dateType");
    QTest::addColumn<QStringList>("rows");
    // The six rows that every date type saves, in this order.
    const QStringList six{"IdScale", "IdWeightingType", "IdSortField", "SortAscending", "SortDescending", "DateType"};
    QTest::addRow("today") << 0 << six;
    QTest::addRow("current month") << 1 << six;
    // One day adds CustomDate after them, and Range puts DateStart and DateStop before them. Dates
    // that a type does not use are not saved.
    QTest::addRow("one day") << 2 << six + QStringList{"CustomDate"};
    QTest::addRow("range") << 3 << QStringList{"DateStart", "DateStop"} + six;
}

void TestManagerReports::templateCriteriaRows()
{
    QFETCH(int, dateType);
    QFETCH(QStringList, rows);
    TManagerReports *m = m_case->prepare({-7, -2, -3, kMoisture});
    m->Criteria().SetDateType(dateType);
    TResultRec result;
    m->SaveTemplate(QStringLiteral("T"), false, result, false);
    QVERIFY2(result.Success, qPrintable(result.Msg));
    // After a save, Code holds the id of the template's root node.
    const int root = result.Code;
    QVERIFY(root > 300);
    QStringList names;
    TServiceSerializeDB service;
    TObjectList<TItemSerializeDb> children;
    QVERIFY(service.SelectNodes(TManagerReports::TemplateItemType(), root, children));
    const TItemSerializeDb *list = nullptr;
    // Exactly one child is the field list. All the others are named criteria rows.
    for (const TItemSerializeDb *child : children) {
        if (child->IsList)
            list = child;
        else
            names << child->Name();
    }
    QCOMPARE(names, rows);
    // One row per field of the whole list, checked or not, keyed by its id.
    QVERIFY(list);
    QCOMPARE(list->ValueStr, TManagerReports::FieldListTypeName());
    TObjectList<TItemSerializeDb> items;
    QVERIFY(service.SelectNodes(TManagerReports::TemplateItemType(), list->Id(), items));
    // There is one item per field of the whole list, checked or not. Each item is named
    // TReportField and keyed in ValueStr by its field id, -7 first.
    QCOMPARE(items.Count(), m->Fields().Count());
    QCOMPARE(items.At(0)->Name(), QStringLiteral("TReportField"));
    QCOMPARE(items.At(0)->ValueStr, QStringLiteral("-7"));
    TObjectList<TItemSerializeDb> properties;
    QVERIFY(service.SelectNodes(TManagerReports::TemplateItemType(), items.At(0)->Id(), properties));
    QStringList propertyNames;
    for (const TItemSerializeDb *p : properties)
        propertyNames << p->Name();
    QCOMPARE(propertyNames,
             (QStringList{"IdAttributeType", "IdWeightingType", "HasTare", "Checked", "ValueStr", "IdValue"}));
    // The fourth property, Checked, reads "True" because -7 was checked by prepare.
    QCOMPARE(properties.At(3)->ValueStr, QStringLiteral("True"));
}

void TestManagerReports::templateDuplicateRefused()
{
    TManagerReports *m = m_case->prepare({-7, -2, -3, kMoisture});
    TResultRec result;
    m->SaveTemplate(QStringLiteral("Monthly"), false, result, false);
    QVERIFY(result.Success);
    // The row count taken here lets the check below prove that the refused save wrote nothing.
    const int rows = m_case->db().scalar(QStringLiteral("select count(*) from SERIALIZATION")).toInt();
    ExceptionCapture capture;
    m->SaveTemplate(QStringLiteral("MONTHLY"), true, result, false);
    QVERIFY(!result.Success);
    // Names are compared without regard to letter case, so "MONTHLY" clashes with "Monthly".
    QCOMPARE(result.Msg, QStringLiteral("Template MONTHLY exists. Correct the name."));
    QCOMPARE(m_case->db().scalar(QStringLiteral("select count(*) from SERIALIZATION")).toInt(), rows);
}

void TestManagerReports::templateNumbersAnySeparator_data()
{
    QTest::addColumn<QString>("text");
    // The text is a day count with a fraction: 46091 whole days and .75 of a day, which is 18
    // hours.
    QTest::addRow("point") << "46091.75";
    QTest::addRow("comma") << "46091,75";
}

void TestManagerReports::templateNumbersAnySeparator()
{
    QFETCH(QString, text);
    TInputForReport criteria;
    QVERIFY(TServiceSerializeDB::SetPropertyFromText(criteria, QStringLiteral("DateStart"), text));
    const QDateTime expected(QDate(1899, 12, 30).addDays(46091), QTime(18, 0));
    QCOMPARE(criteria.DateStart(), expected);
    // Written always with a point, whatever the station's format.
    QLocale::setDefault(QLocale(QLocale::Polish));
    const QString written = TServiceSerializeDB::ValueToText(QVariant(expected));
    // Restores the C locale so that later tests are not parsed or formatted under Polish rules.
    QLocale::setDefault(QLocale::c());
    QCOMPARE(written, QStringLiteral("46091.75"));
    // An unknown property name and a non-numeric value for a number both give false.
    QVERIFY(!TServiceSerializeDB::SetPropertyFromText(criteria, QStringLiteral("NoSuchProperty"), text));
    QVERIFY(!TServiceSerializeDB::SetPropertyFromText(criteria, QStringLiteral("IdScale"), QStringLiteral("x")));
}

void TestManagerReports::templateListSaveAndDelete()
{
    TManagerReports *m = m_case->prepare({-7, -2, -3, kMoisture});
    TResultRec result;
    m->SaveTemplate(QStringLiteral("First"), false, result, false);
    QVERIFY(result.Success);
    m->SaveTemplate(QStringLiteral("Second"), false, result, false);
    QVERIFY(result.Success);
    TDataSourceReportTemplates *source = m->GetTemplatesDataSource();
    QCOMPARE(source->RecordCount(), 2);
    // A blank name is refused with the row; nothing is written.
    source->SetValue(1, TDataSourceReportTemplates::ColName, QStringLiteral("  "));
    m->SaveTemplates(result);
    QVERIFY(!result.Success);
    // Code gives the row of the offending template, here 1.
    QCOMPARE(result.Code, 1);
    QCOMPARE(result.Msg, QStringLiteral("No name for template!"));
    // A rename and a flag reach the database; a deleted template leaves the list.
    source->SetValue(1, TDataSourceReportTemplates::ColName, QStringLiteral("Renamed"));
    source->SetValue(1, TDataSourceReportTemplates::ColIsDefault, true);
    m->DeleteTemplate(0, result);
    QVERIFY(result.Success);
    // An index with no template is refused.
    m->DeleteTemplate(7, result);
    QVERIFY(!result.Success);
    m->SaveTemplates(result);
    QVERIFY2(result.Success, qPrintable(result.Msg));
    // This forces GetTemplates to read the database again instead of returning the cached list.
    m->ReloadTemplates = true;
    const TObjectList<TItemSerializeDb> &templates = m->GetTemplates();
    QCOMPARE(templates.Count(), 1);
    QCOMPARE(templates.At(0)->Name(), QStringLiteral("Renamed"));
    // After the rename, ValueStr holds the new name as well as Name.
    QCOMPARE(templates.At(0)->ValueStr, QStringLiteral("Renamed"));
    QVERIFY(templates.At(0)->IsDefault());
}

TARVALO_TEST_MAIN(TestManagerReports)
#include "tst_managerreports.moc"
