#include "core/cManagerSettings.h"
#include "support/exceptioncapture.h"
#include "support/fakeclock.h"
#include "support/testmain.h"
#include "seriesfixture.h"
#include "weighing/cServiceSeries.h"

#include <QTest>

using namespace SeriesFixture;

// The series records against the database: the names of new series handed out per day,
// the number and prefix kept with a saved series, duplicates and the list save.
class TestServiceSeries : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void nextName_data();
    void nextName();
    void nextNameIsTakenAtOnce();
    void nextNameAfterATypedLastInteger();
    void savedNumberAndPrefix_data();
    void savedNumberAndPrefix();
    void duplicateNameNamesTheSeries();
    void failedListSaveLeavesTheListAsItWas();
    void seriesWithWeighingsIsDeactivatedNotDeleted();
    void listsAllOrActiveSeries();

private:
    std::unique_ptr<ExceptionCapture> m_errors;
    std::unique_ptr<FakeClock> m_clock;
    std::unique_ptr<SeriesCase> m_case;
};

void TestServiceSeries::init()
{
    m_errors = std::make_unique<ExceptionCapture>();
    m_clock = std::make_unique<FakeClock>(QDateTime(kDay, QTime(14, 0)));
    m_case = std::make_unique<SeriesCase>();
    QVERIFY2(m_case->isValid(), qPrintable(m_case->errorString()));
    QVERIFY(m_case->ok);
}

void TestServiceSeries::cleanup()
{
    m_case.reset();
    m_clock.reset();
    QVERIFY2(m_errors->entries.isEmpty(), qPrintable(m_errors->all()));
    m_errors.reset();
}

void TestServiceSeries::nextName_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QStringList>("stored"); // "name|nbr|prefix|deleted"
    QTest::addColumn<QString>("expected");
    const QString yesterday = QStringLiteral("2026/03/09/");
    QTest::newRow("none today") << 0 << QStringList{} << kPrefix + "1";
    QTest::newRow("highest today is 7")
        << 0 << QStringList{kPrefix + "3|3|" + kPrefix + "|0", kPrefix + "7|7|" + kPrefix + "|0"} << kPrefix + "8";
    QTest::newRow("yesterday's numbers do not count") << 0 << QStringList{yesterday + "9|9|" + yesterday + "|0"}
                                                      << kPrefix + "1";
    QTest::newRow("deleted series do not count")
        << 0 << QStringList{kPrefix + "2|2|" + kPrefix + "|0", kPrefix + "5|5|" + kPrefix + "|1"} << kPrefix + "3";
    // A name typed by hand that is the next one (stored without a number) is skipped.
    QTest::newRow("next name typed by hand")
        << 0 << QStringList{kPrefix + "4|4|" + kPrefix + "|0", kPrefix + "5|0||0"} << kPrefix + "6";
    QTest::newRow("another format") << 1 << QStringList{kPrefix + "7|7|" + kPrefix + "|0"} << QString();
    // A number typed at the end of the integers leaves the day's counter where it was.
    QTest::newRow("the last integer typed")
        << 0 << QStringList{kPrefix + "7|7|" + kPrefix + "|0", kPrefix + "2147483647|2147483647|" + kPrefix + "|0"}
        << kPrefix + "8";
    QTest::newRow("the last two integers typed")
        << 0
        << QStringList{kPrefix + "2147483646|2147483646|" + kPrefix + "|0",
                       kPrefix + "2147483647|2147483647|" + kPrefix + "|0"}
        << kPrefix + "1";
    QTest::newRow("the one before the last typed") << 0 << QStringList{kPrefix + "2147483646|2147483646|" + kPrefix + "|0"}
                                                   << kPrefix + "2147483647";
}

void TestServiceSeries::nextName()
{
    QFETCH(int, format);
    QFETCH(QStringList, stored);
    QFETCH(QString, expected);
    int id = 810;
    for (const QString &row : stored) {
        const QStringList f = row.split(QLatin1Char('|'));
        QVERIFY(m_case->series(++id, f.at(0), f.at(1).toInt(), f.at(2), f.at(3) == QLatin1String("1")));
    }
    const int before = m_case->db().scalar("select count(*) from WEIGHTING_SERIES").toInt();
    QCOMPARE(TServiceSeries().GetNextSeriesName(format), expected);
    const int after = m_case->db().scalar("select count(*) from WEIGHTING_SERIES").toInt();
    QCOMPARE(after, before + (expected.isEmpty() ? 0 : 1));
}

void TestServiceSeries::nextNameIsTakenAtOnce()
{
    m_case->logInAs(1);
    TServiceSeries service;
    QCOMPARE(service.GetNextSeriesName(0), kPrefix + "1");
    QCOMPARE(m_case->db()
                 .scalar("select NAME || '|' || NBR || '|' || FORMAT_NUM || '|' || IS_ACTIVE || '|' || ID_AUTHOR "
                         "from WEIGHTING_SERIES")
                 .toString(),
             kPrefix + "1|1|" + kPrefix + "|1|1");
    // Asked again, it is the next number: the first is no longer free.
    QCOMPARE(service.GetNextSeriesName(0), kPrefix + "2");
    // A new day starts again at 1.
    m_clock->set(QDateTime(kDay.addDays(1), QTime(6, 0)));
    QCOMPARE(service.GetNextSeriesName(0), QStringLiteral("2026/03/11/1"));
}

// A series saved under the day's prefix and the largest integer: every later proposal
// still names a new series, on this day too.
void TestServiceSeries::nextNameAfterATypedLastInteger()
{
    m_case->logInAs(1);
    TServiceSeries service;
    QCOMPARE(service.GetNextSeriesName(0), kPrefix + "1");
    TWeighingSeries typed;
    typed.SetName(kPrefix + "2147483647");
    typed.SetIsEnabled(true);
    TResultRec r;
    service.SaveSeries(typed, 0, r);
    QVERIFY2(r.Success, qPrintable(r.Msg));
    QCOMPARE(m_case->db().scalar("select NBR from WEIGHTING_SERIES where ID = :ID", {{"ID", typed.Id()}}).toLongLong(),
             2147483647LL);
    for (int n = 2; n <= 4; ++n)
        QCOMPARE(service.GetNextSeriesName(0), kPrefix + QString::number(n));
    QCOMPARE(m_case->db().scalar("select count(*) from WEIGHTING_SERIES").toInt(), 5);
}

void TestServiceSeries::savedNumberAndPrefix_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("stored"); // NAME|NBR|FORMAT_NUM, Null as "-"
    QTest::newRow("numbered name of today") << "  " + kPrefix + "12 " << 0 << kPrefix + "12|12|" + kPrefix;
    QTest::newRow("remainder is not a number") << kPrefix + "12a" << 0 << kPrefix + "12a|-|-";
    QTest::newRow("another format") << kPrefix + "12" << 1 << kPrefix + "12|-|-";
    QTest::newRow("a plain name") << "Gravel delivery" << 0 << "Gravel delivery|-|-";
}

void TestServiceSeries::savedNumberAndPrefix()
{
    QFETCH(QString, name);
    QFETCH(int, format);
    QFETCH(QString, stored);
    TWeighingSeries series;
    series.SetName(name);
    series.SetIsEnabled(true);
    TResultRec r;
    TServiceSeries().SaveSeries(series, format, r);
    QVERIFY2(r.Success, qPrintable(r.Msg));
    QVERIFY(series.Id() > 0);
    QCOMPARE(r.Code, series.Id());
    QVERIFY(!series.IsModified());
    QCOMPARE(m_case->db()
                 .scalar("select NAME || '|' || coalesce(cast(NBR as varchar(10)), '-') || '|' || "
                         "coalesce(FORMAT_NUM, '-') from WEIGHTING_SERIES where ID = :ID",
                         {{"ID", series.Id()}})
                 .toString(),
             stored);
}

void TestServiceSeries::duplicateNameNamesTheSeries()
{
    QVERIFY(m_case->series(811, QStringLiteral("Quarry 1")));
    TWeighingSeries series;
    series.SetName(QStringLiteral("QUARRY 1"));
    TResultRec r;
    TServiceSeries().SaveSeries(series, 0, r);
    QVERIFY(!r.Success);
    QCOMPARE(r.Msg, QStringLiteral("Series named QUARRY 1 already exists in the database!"));
    QVERIFY(m_errors->contains(r.Msg));
    m_errors->entries.clear();
    QCOMPARE(series.Id(), 0);
    QVERIFY(series.IsModified());
    QCOMPARE(m_case->db().scalar("select count(*) from WEIGHTING_SERIES").toInt(), 1);
}

void TestServiceSeries::failedListSaveLeavesTheListAsItWas()
{
    QVERIFY(m_case->series(811, QStringLiteral("Quarry 1")));
    TObjectList<TWeighingSeries> list;
    TServiceSeries service;
    QVERIFY(service.LoadSeriesList(0, false, list));
    QCOMPARE(list.Count(), 1);
    list.At(0)->SetIsEnabled(false);
    TWeighingSeries *fresh = list.AddNew();
    fresh->SetName(QStringLiteral("Quarry 2"));
    fresh->SetIsEnabled(true);
    TWeighingSeries *clash = list.AddNew();
    clash->SetName(QStringLiteral("quarry 1"));

    TResultRec r;
    service.SaveSeriesList(0, list, r);
    QVERIFY(!r.Success);
    QCOMPARE(r.Code, 2);
    QCOMPARE(r.Msg, QStringLiteral("Series named quarry 1 already exists in the database!"));
    m_errors->entries.clear();
    // Nothing stored, and the rows are as they were: a second try after a correction works.
    QCOMPARE(m_case->db().scalar("select count(*) || '/' || sum(IS_ACTIVE) from WEIGHTING_SERIES").toString(),
             QStringLiteral("1/1"));
    QCOMPARE(fresh->Id(), 0);
    for (const TWeighingSeries *s : list)
        QVERIFY(s->IsModified());

    clash->SetName(QStringLiteral("Quarry 3"));
    service.SaveSeriesList(0, list, r);
    QVERIFY2(r.Success, qPrintable(r.Msg));
    QVERIFY(fresh->Id() > 0 && clash->Id() > fresh->Id());
    for (const TWeighingSeries *s : list)
        QVERIFY(!s->IsModified());
    QCOMPARE(m_case->db().scalar("select list(NAME || ':' || IS_ACTIVE, ',') from "
                                 "(select NAME, IS_ACTIVE from WEIGHTING_SERIES order by NAME)").toString(),
             QStringLiteral("Quarry 1:0,Quarry 2:1,Quarry 3:0"));
}

void TestServiceSeries::seriesWithWeighingsIsDeactivatedNotDeleted()
{
    QVERIFY(m_case->fill());
    TObjectList<TWeighingSeries> list;
    TServiceSeries service;
    QVERIFY(service.LoadSeriesList(801, false, list));
    QCOMPARE(list.Count(), 1);
    list.At(0)->SetIsDeleted(true);
    TResultRec r;
    service.SaveSeriesList(0, list, r);
    QVERIFY2(r.Success, qPrintable(r.Msg));
    QCOMPARE(r.Info, QStringLiteral("Elements being deleted are linked to database - deleting refused! Elements have "
                                    "been deactivated."));
    QCOMPARE(m_case->db().scalar("select IS_DELETED || '/' || IS_ACTIVE from WEIGHTING_SERIES where ID = 801").toString(),
             QStringLiteral("0/0"));
}

void TestServiceSeries::listsAllOrActiveSeries()
{
    QVERIFY(m_case->series(811, QStringLiteral("A")));
    QVERIFY(m_case->series(812, QStringLiteral("B")));
    QVERIFY(m_case->series(813, QStringLiteral("C"), 0, QString(), true));
    QVERIFY(m_case->exec(QStringLiteral("update WEIGHTING_SERIES set IS_ACTIVE = 0 where ID = 812")));
    TObjectList<TWeighingSeries> list;
    TServiceSeries service;
    const auto names = [&list] {
        QStringList n;
        for (const TWeighingSeries *s : list)
            n << s->Name() + (s->IsEnabled() ? QString() : QStringLiteral("(off)"));
        return n.join(QLatin1Char(','));
    };
    QVERIFY(service.LoadSeriesList(0, false, list));
    QCOMPARE(names(), QStringLiteral("A,B(off)"));
    QVERIFY(service.LoadSeriesList(0, true, list));
    QCOMPARE(names(), QStringLiteral("A"));
    // A weighing's own series is offered although it is switched off.
    QVERIFY(service.LoadSeriesList(812, true, list));
    QCOMPARE(names(), QStringLiteral("A,B(off)"));
}

TARVALO_TEST_MAIN(TestServiceSeries)
#include "tst_serviceseries.moc"
