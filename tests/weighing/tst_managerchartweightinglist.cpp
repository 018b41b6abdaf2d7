/*
 * Tests of the chart weighing list manager against a small fixture database. Each row filters by
 * scale and weighing type, loads a period, and checks which weighings land in the kept and deleted
 * lists and in what order, and which first and last dates the manager reports. init builds the
 * same five weighings for every row. cleanup releases the manager singleton, so filter values set
 * by one row do not reach the next.
 */
#include "support/exceptioncapture.h"
#include "support/testmain.h"
#include "weighing/cManagerChartWeightingList.h"
#include "weighinglistfixture.h"

#include <QTest>

using W = WeighingListCase::Weighing;

class TestManagerChartWeightingList : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void chartRows_data();
    void chartRows();
    void firstAndLastDates_data();
    void firstAndLastDates();

private:
    std::unique_ptr<ExceptionCapture> m_errors;
    std::unique_ptr<WeighingListCase> m_case;
};

// The returned scale ids 301 and 302 are compared because the weighings refer to them. Weighings
// 302 and 305 are flagged deleted; 304 lies three days before the test day and 305 three days
// after. By scale and type, 301 and 304 are 301/301, 302 is 302/301, 303 is 301/302 and 305 is
// 302/302. Each weighing has a sixth value of 2, which chartRows expects as the gap between gross
// and net.
void TestManagerChartWeightingList::init()
{
    m_errors = std::make_unique<ExceptionCapture>();
    m_case = std::make_unique<WeighingListCase>();
    QVERIFY2(m_case->isValid(), qPrintable(m_case->errorString()));
    WeighingListCase &c = *m_case;
    QVERIFY(c.weightingType(301, "Intake", {}));
    QVERIFY(c.weightingType(302, "Dispatch", {}));
    QCOMPARE(c.scale("Weighbridge", nullptr), 301);
    QCOMPARE(c.scale("Platform", nullptr), 302);
    const QDate d(2026, 3, 10);
    QVERIFY(c.weighing(W{301, QDateTime(d, QTime(8, 0)), 301, 301, 10, 2}));
    QVERIFY(c.weighing(W{302, QDateTime(d, QTime(9, 0)), 302, 301, 20, 2, true}));
    QVERIFY(c.weighing(W{303, QDateTime(d, QTime(10, 0)), 301, 302, 30, 2}));
    QVERIFY(c.weighing(W{304, QDateTime(d.addDays(-3), QTime(7, 0)), 301, 301, 40, 2}));
    QVERIFY(c.weighing(W{305, QDateTime(d.addDays(3), QTime(7, 0)), 302, 302, 50, 2, true}));
}

void TestManagerChartWeightingList::cleanup()
{
    TManagerChartWeightingList::ReleaseInstance();
    m_case.reset();
    m_errors.reset();
}

// Kept ids come back oldest first. An invalid start or end leaves that side of the period open, so
// 304 joins when the start is open and 305 joins when the end is open, though 305 only ever
// appears among the deleted. Scale 302 holds only deleted weighings, so its kept list is empty.
void TestManagerChartWeightingList::chartRows_data()
{
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QDateTime>("end");
    QTest::addColumn<int>("scale");
    QTest::addColumn<int>("type");
    QTest::addColumn<QList<int>>("kept");
    QTest::addColumn<QList<int>>("deleted");
    const QDate d(2026, 3, 10);
    const QDateTime from(d, QTime(0, 0));
    const QDateTime to(d, QTime(23, 59, 59, 999));
    QTest::newRow("one day, oldest first") << from << to << 0 << 0 << QList<int>{301, 303} << QList<int>{302};
    QTest::newRow("open start charts what the list shows") << QDateTime() << to << 0 << 0
                                                           << QList<int>{304, 301, 303} << QList<int>{302};
    QTest::newRow("open end") << from << QDateTime() << 0 << 0 << QList<int>{301, 303} << QList<int>{302, 305};
    QTest::newRow("open period") << QDateTime() << QDateTime() << 0 << 0 << QList<int>{304, 301, 303}
                                 << QList<int>{302, 305};
    QTest::newRow("one scale") << QDateTime() << QDateTime() << 302 << 0 << QList<int>{} << QList<int>{302, 305};
    QTest::newRow("one type") << QDateTime() << QDateTime() << 0 << 302 << QList<int>{303} << QList<int>{305};
    QTest::newRow("scale and type") << QDateTime() << QDateTime() << 301 << 301 << QList<int>{304, 301} << QList<int>{};
}

void TestManagerChartWeightingList::chartRows()
{
    QFETCH(QDateTime, start);
    QFETCH(QDateTime, end);
    QFETCH(int, scale);
    QFETCH(int, type);
    QFETCH(QList<int>, kept);
    QFETCH(QList<int>, deleted);
    TManagerChartWeightingList *m = TManagerChartWeightingList::GetInstance();
    m->Filter()->IdScale = scale;
    m->Filter()->IdWeightingType = type;
    m->Load(start, end);
    QList<int> keptIds, deletedIds;
    for (const TWeighting *w : m->Weighings()) {
        keptIds << w->Id();
        QVERIFY(!w->IsDeleted());
        QCOMPARE(w->ValueNet(), w->ValueGross() - 2);
    }
    for (const TWeighting *w : m->DeletedWeighings())
        deletedIds << w->Id();
    QCOMPARE(keptIds, kept);
    QCOMPARE(deletedIds, deleted);
    // The filter keeps the period start exactly as it was passed, including an invalid one.
    QCOMPARE(m->Filter()->PeriodStart, start);
    QVERIFY2(m_errors->entries.isEmpty(), qPrintable(m_errors->all()));
    m->Clear();
    QVERIFY(m->Weighings().IsEmpty() && m->DeletedWeighings().IsEmpty());
}

// The first and last dates span both lists: for scale 302 they come from the deleted 302 at 9:00.
// When nothing is loaded, as for scale 999, they fall back to the bounds of the loaded period.
void TestManagerChartWeightingList::firstAndLastDates_data()
{
    QTest::addColumn<int>("scale");
    QTest::addColumn<QDateTime>("first");
    QTest::addColumn<QDateTime>("last");
    const QDate d(2026, 3, 10);
    QTest::newRow("both lists") << 0 << QDateTime(d, QTime(8, 0)) << QDateTime(d, QTime(10, 0));
    QTest::newRow("only deleted weighings") << 302 << QDateTime(d, QTime(9, 0)) << QDateTime(d, QTime(9, 0));
    QTest::newRow("none: the period") << 999 << QDateTime(d, QTime(0, 0)) << QDateTime(d, QTime(23, 59, 59, 999));
}

void TestManagerChartWeightingList::firstAndLastDates()
{
    QFETCH(int, scale);
    QFETCH(QDateTime, first);
    QFETCH(QDateTime, last);
    const QDate d(2026, 3, 10);
    TManagerChartWeightingList *m = TManagerChartWeightingList::GetInstance();
    m->Filter()->IdScale = scale;
    m->Load(QDateTime(d, QTime(0, 0)), QDateTime(d, QTime(23, 59, 59, 999)));
    QCOMPARE(m->GetFirstDate(), first);
    QCOMPARE(m->GetLastDate(), last);
}

TARVALO_TEST_MAIN(TestManagerChartWeightingList)
#include "tst_managerchartweightinglist.moc"
