/*
 * Tests the weighing series manager singleton: the x-axis choices of a weighing type, the report
 * table for the chosen series, the chart points of each series for each kind of axis, and a
 * series' first weighing. init seeds the series fixture and adds deleted series 804, named like
 * live series "Quarry 1", with weighing 508. The chart test shows that weighing going to the first
 * series of that name. cleanup drops the fixture before it checks the exception capture, so an
 * error raised during teardown also fails the test. points flattens a filled chart into one string
 * for comparison.
 */
#include "report/memtable.h"
#include "support/exceptioncapture.h"
#include "support/testmain.h"
#include "seriesfixture.h"
#include "weighing/cItemReports.h"

#include <QTest>

using namespace SeriesFixture;

namespace {
// "Quarry 1=1:100,2:200;Quarry 2=..." with dates as their time of day.
QString points(const TWeighingSeriesForChart &chart, bool dates)
{
    // With dates set, X holds milliseconds since the epoch and is shown as a local HH:mm;
    // otherwise X is printed as a number.
    QStringList lines;
    for (const TWeighingChartSeries *series : chart.Series) {
        QStringList values;
        for (const TWeighingSeriesValue &v : series->Values) {
            const QString x = dates ? QDateTime::fromMSecsSinceEpoch(qint64(v.X)).toString(QStringLiteral("HH:mm"))
                                    : QString::number(v.X);
            values << x + QLatin1Char(':') + QString::number(v.Y);
        }
        lines << series->SeriesName + QLatin1Char('=') + values.join(QLatin1Char(','));
    }
    return lines.join(QLatin1Char(';'));
}
} // namespace

// The data of the weighing series window: the x-axis choices, the grid's report table,
// the points of the chart per series and a series' first weighing.
class TestManagerWeightingSeries : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void xAxisChoices();
    void gridTableHoldsTheChosenSeries();
    void chartPoints_data();
    void chartPoints();
    void firstWeighingOfSeries();

private:
    std::unique_ptr<ExceptionCapture> m_errors;
    std::unique_ptr<SeriesCase> m_case;
};

void TestManagerWeightingSeries::init()
{
    m_errors = std::make_unique<ExceptionCapture>();
    m_case = std::make_unique<SeriesCase>();
    QVERIFY2(m_case->isValid(), qPrintable(m_case->errorString()));
    QVERIFY(m_case->ok);
    QVERIFY(m_case->fill());
    // A deleted series of a live one's name, with a weighing.
    QVERIFY(m_case->series(804, QStringLiteral("Quarry 1"), 0, QString(), true));
    QVERIFY(m_case->weighing(508, 804, 400, QDateTime(kDay, QTime(14, 0))));
}

void TestManagerWeightingSeries::cleanup()
{
    m_case.reset();
    QVERIFY2(m_errors->entries.isEmpty(), qPrintable(m_errors->all()));
    m_errors.reset();
}

void TestManagerWeightingSeries::xAxisChoices()
{
    TObjectList<TItemDBBase> choices;
    // Two fixed choices with negative ids come first, then the attributes of the type.
    TManagerWeightingSeries::GetInstance()->GetXAxisChoices(kType, choices);
    QStringList got;
    for (const TItemDBBase *c : choices)
        got << QString::number(c->Id()) + QLatin1Char('=') + c->Name();
    QCOMPARE(got, (QStringList{"-1=Next number", "-2=Weighing date", "401=Axles", "402=Moisture"}));
}

void TestManagerWeightingSeries::gridTableHoldsTheChosenSeries()
{
    TManagerWeightingSeries *m = TManagerWeightingSeries::GetInstance();
    QVERIFY(m->LoadGridData(kType, {{801, QStringLiteral("Quarry 1")}, {802, QStringLiteral("Quarry 2")}}));
    MemTable *table = m->Table();
    // Columns are found by name; every lookup must succeed before values are read.
    const int series = table->ColumnIndex(QStringLiteral("field_2"));
    const int net = table->ColumnIndex(QStringLiteral("field_7"));
    QVERIFY(series > 0 && net > 0);
    QVERIFY(table->ColumnIndex(QStringLiteral("field_411")) > 0); // Axles
    QStringList rows;
    for (int r = 0; r < table->RecordCount(); ++r)
        rows << table->RecordValue(r, series).toString() + QLatin1Char('/') + table->RecordValue(r, net).toString();
    // By series, then by weighing date; the deleted weighing and other series are not there.
    QCOMPARE(rows, (QStringList{"Quarry 1/100", "Quarry 1/200", "Quarry 1/300", "Quarry 2/50", "Quarry 2/70"}));
    // The table object stays valid after CloseTable, only emptied.
    m->CloseTable();
    QCOMPARE(table->RecordCount(), 0);
}

void TestManagerWeightingSeries::chartPoints_data()
{
    QTest::addColumn<int>("axis");
    QTest::addColumn<QList<int>>("ids");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("expected");
    const QList<int> both{801, 802};
    const QStringList bothNames{"Quarry 1", "Quarry 2"};
    // With the next-number axis X counts each series' weighings from 1.
    QTest::newRow("next number") << -1 << both << bothNames << "Quarry 1=1:100,2:200,3:300;Quarry 2=1:50,2:70";
    // Quarry 1's third weighing has no axle value, so it is plotted at X 0.
    QTest::newRow("integer attribute, empty value at 0") << int(kAxles) << both << bothNames
                                                         << "Quarry 1=2:100,3:200,0:300;Quarry 2=4:50,5:70";
    QTest::newRow("real attribute") << int(kMoisture) << QList<int>{801} << QStringList{"Quarry 1"}
                                    << "Quarry 1=1.5:100,0:200,0:300";
    QTest::newRow("weighing date") << -2 << QList<int>{802} << QStringList{"Quarry 2"} << "Quarry 2=08:30:50,11:00:70";
    // Axis 0 leaves every series without points.
    QTest::newRow("no axis") << 0 << both << bothNames << "Quarry 1=;Quarry 2=";
    // Series are matched by name, so 801 takes weighing 508 of deleted 804 as its fourth point,
    // and 804 stays empty.
    QTest::newRow("two series of one name: the first takes all")
        << -1 << QList<int>{801, 804} << QStringList{"Quarry 1", "Quarry 1"} << "Quarry 1=1:100,2:200,3:300,4:400;Quarry 1=";
}

void TestManagerWeightingSeries::chartPoints()
{
    QFETCH(int, axis);
    QFETCH(QList<int>, ids);
    QFETCH(QStringList, names);
    QFETCH(QString, expected);
    TWeighingSeriesForChart chart;
    // LoadChartData fills each series' Values from the type, the axis and the series ids set here.
    chart.IdWeightingType = kType;
    chart.XAxis = axis;
    for (int i = 0; i < ids.size(); ++i) {
        TWeighingChartSeries *s = chart.Series.AddNew();
        s->SeriesId = ids.at(i);
        s->SeriesName = names.at(i);
    }
    QVERIFY(TManagerWeightingSeries::GetInstance()->LoadChartData(chart));
    QCOMPARE(points(chart, axis == TWeighingSeriesForChart::XAxisWeighingDate), expected);
}

void TestManagerWeightingSeries::firstWeighingOfSeries()
{
    TManagerWeightingSeries *m = TManagerWeightingSeries::GetInstance();
    QCOMPARE(m->GetFirstWeighingOfSeries(801), 501);
    QCOMPARE(m->GetFirstWeighingOfSeries(803), 507);
    // A series that does not exist gives 0.
    QCOMPARE(m->GetFirstWeighingOfSeries(999), 0);
}

TARVALO_TEST_MAIN(TestManagerWeightingSeries)
#include "tst_managerweightingseries.moc"
