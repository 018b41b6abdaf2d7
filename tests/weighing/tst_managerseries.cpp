/*
 * Tests the series manager behind the list window against a seeded database. Each test takes the
 * singleton manager and its data source of rows, then appends, deletes or saves through the
 * manager. It checks the result record, the rows and the stored table. Deletion depends on the
 * author of the series and the access level of the logged-in user.
 */
#include "core/cItemAccessGroup.h"
#include "support/accessfixture.h"
#include "support/exceptioncapture.h"
#include "support/testmain.h"
#include "seriesfixture.h"

#include <QTest>

using namespace SeriesFixture;

// The series list of the list window: rows added, deleted and saved through the manager.
class TestManagerSeries : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void deleteRules_data();
    void deleteRules();
    void saveNeedsANameForEveryChangedRow();
    void newRowIsAnActiveSeries();

private:
    // Created before the case in init and checked only after the case is reset in cleanup, so
    // errors raised while the case is torn down also fail the test.
    std::unique_ptr<ExceptionCapture> m_errors;
    std::unique_ptr<SeriesCase> m_case;
};

void TestManagerSeries::init()
{
    m_errors = std::make_unique<ExceptionCapture>();
    m_case = std::make_unique<SeriesCase>();
    QVERIFY2(m_case->isValid(), qPrintable(m_case->errorString()));
    QVERIFY(m_case->ok);
}

void TestManagerSeries::cleanup()
{
    m_case.reset();
    QVERIFY2(m_errors->entries.isEmpty(), qPrintable(m_errors->all()));
    m_errors.reset();
}

void TestManagerSeries::deleteRules_data()
{
    QTest::addColumn<int>("seriesId");
    QTest::addColumn<int>("author");
    QTest::addColumn<int>("level"); // of the logged-in user 500 on right 48
    QTest::addColumn<int>("row");   // the row to delete; -1 the seeded one
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<QString>("message");
    // User 500 is the author here, so level 9 is enough; the next two rows show that someone
    // else's series is refused at level 9 and allowed at level 10.
    QTest::newRow("own series") << 811 << 500 << 9 << -1 << true << QString();
    QTest::newRow("another's series, own rows only")
        << 811 << 1 << 9 << -1 << false << QStringLiteral("You have no access to delete selected element.");
    QTest::newRow("another's series, full access") << 811 << 1 << 10 << -1 << true << QString();
    // Series 5 is refused even at level 10, and with an empty message.
    QTest::newRow("built-in series") << 5 << 1 << 10 << -1 << false << QString();
    // Row 7 is past the single seeded row, so the manager reports that nothing is selected.
    QTest::newRow("no such row") << 811 << 500 << 10 << 7 << false
                                 << QStringLiteral("Select element which you want to delete");
}

void TestManagerSeries::deleteRules()
{
    QFETCH(int, seriesId);
    QFETCH(int, author);
    QFETCH(int, level);
    QFETCH(int, row);
    QFETCH(bool, deleted);
    QFETCH(QString, message);
    QVERIFY(m_case->series(seriesId, QStringLiteral("Quarry"), 0, QString(), false, author));
    QVERIFY(AccessFixture::addUserWithLevel(m_case->db(), 500, Right::SeriesManagement, level));
    m_case->logInAs(500);
    TManagerSeries *m = TManagerSeries::GetInstance();
    TDataSourceSeries *source = m->GetDataSource();
    QCOMPARE(source->RecordCount(), 1);
    TResultRec r;
    // Negative rows map to 0, the one seeded series.
    m->Delete(row < 0 ? 0 : row, r);
    QCOMPARE(r.Success, deleted);
    QCOMPARE(r.Msg, message);
    // Row 0 is checked in every case, including the out-of-range one.
    QCOMPARE(source->Item(0)->IsDeleted(), deleted);
    QCOMPARE(m->IsDataChanged(), deleted);
}

void TestManagerSeries::saveNeedsANameForEveryChangedRow()
{
    TManagerSeries *m = TManagerSeries::GetInstance();
    TDataSourceSeries *source = m->GetDataSource();
    TResultRec r;
    m->Append(r);
    QVERIFY(r.Success);
    source->SetValue(r.Code, TDataSourceSeries::colName, QStringLiteral("Quarry A"));
    m->Append(r);
    QCOMPARE(r.Code, 1);
    source->SetValue(1, TDataSourceSeries::colName, QStringLiteral("   "));
    // A name of only spaces counts as none: the save fails on row 1, names that row in Code, and
    // writes nothing, not even the valid row 0.
    m->Save(r);
    QVERIFY(!r.Success);
    QCOMPARE(r.Code, 1);
    QCOMPARE(r.Msg, QStringLiteral("There is no name for series"));
    QCOMPARE(m_case->db().scalar("select count(*) from WEIGHTING_SERIES").toInt(), 0);
    // A deleted new row needs no name.
    source->DeleteRecord(1);
    m->Save(r);
    QVERIFY2(r.Success, qPrintable(r.Msg));
    QCOMPARE(m_case->db().scalar("select list(NAME) from WEIGHTING_SERIES").toString(), QStringLiteral("Quarry A"));
    // Nothing changed since: saved without writing.
    m->ReloadNeeded = true;
    m->GetDataSource();
    QVERIFY(!m->IsDataChanged());
    m->Save(r);
    QVERIFY(r.Success);
}

void TestManagerSeries::newRowIsAnActiveSeries()
{
    TManagerSeries *m = TManagerSeries::GetInstance();
    TDataSourceSeries *source = m->GetDataSource();
    TResultRec r;
    m->Append(r);
    // A new row starts enabled, with id 0, and already marks the data as changed.
    QCOMPARE(source->GetValue(r.Code, TDataSourceSeries::colIsEnabled).toBool(), true);
    QCOMPARE(source->GetValue(r.Code, TDataSourceSeries::colId).toInt(), 0);
    QVERIFY(m->IsDataChanged());
}

TARVALO_TEST_MAIN(TestManagerSeries)
#include "tst_managerseries.moc"
