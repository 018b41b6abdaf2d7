#include "core/uConnectionFb.h"
#include "core/uServiceDb.h"
#include "support/exceptioncapture.h"
#include "support/fakeclock.h"
#include "support/firebirdserver.h"
#include "support/machinerequirement.h"
#include "support/testdatadir.h"
#include "support/testmain.h"
#include "weighing/cItemCustomScale.h"
#include "weighing/cServiceCustomScale.h"
#include "weighing/cServiceSeries.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlQuery>
#include <QTest>
#include <QHash>
#include <QSemaphore>
#include <QThread>

#include <atomic>
#include <thread>

// Two stations on one Firebird server start a series at the same moment: the database
// hands each its own name, so their weighings never land in one series.
class TestSeriesNameRace : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void stationsStartingASeriesTogetherGetTwoNames();
    void stationsWeighingIntoOneNewSeriesTogether();

private:
    FirebirdServer m_server;
    std::unique_ptr<TestDataDir> m_dataDir;
};

void TestSeriesNameRace::initTestCase()
{
    QString why;
    if (!m_server.start(&why))
        TARVALO_MISSING(why);
}

void TestSeriesNameRace::cleanupTestCase()
{
    TConnectionFb::ReleaseInstance();
    m_server.stop();
}

void TestSeriesNameRace::init()
{
    m_dataDir = std::make_unique<TestDataDir>();
    QVERIFY(TConnectionFb::GetInstance()->Connect(m_server.host(), m_server.database(),
                                                  QStringLiteral("SYSDBA"), m_server.password(), false));
}

void TestSeriesNameRace::cleanup()
{
    TConnectionFb::ReleaseInstance();
    m_dataDir.reset();
}

void TestSeriesNameRace::stationsStartingASeriesTogetherGetTwoNames()
{
    ExceptionCapture log;
    FakeClock clock(QDateTime(QDate(2026, 5, 4), QTime(7, 0)));
    const QString prefix = QStringLiteral("2026/05/04/");
    const QString call = QStringLiteral("execute procedure WEIGHTING_SERIES_NEW_NAME(:F, 1)");

    // Station 1 takes the next name and has not committed yet.
    auto tx = std::make_unique<TDbTransaction>();
    QVERIFY(tx->IsActive());
    QSqlQuery mine(TConnectionFb::GetInstance()->Connection());
    QVERIFY(mine.prepare(call));
    mine.bindValue(QStringLiteral(":F"), prefix);
    QVERIFY2(mine.exec(), qPrintable(mine.lastError().text()));
    QVERIFY(mine.next());
    const QString first = mine.record().value(QStringLiteral("NAME")).toString();
    QCOMPARE(first, prefix + QStringLiteral("1"));

    // Station 2, a connection of its own, asks meanwhile: its transaction cannot see
    // station 1's row, yet it must not get the same name.
    std::atomic<bool> started{false};
    QString second;
    QString otherError;
    const QString password = m_server.password();
    const QString host = m_server.host();
    const QString database = m_server.database();
    std::thread station2([&] {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("station2-series"));
            db.setHostName(host);
            db.setDatabaseName(database);
            db.setUserName(QStringLiteral("SYSDBA"));
            db.setPassword(password);
            if (db.open() && db.transaction()) {
                QSqlQuery q(db);
                q.exec(QStringLiteral("select current_transaction from rdb$database"));
                started = true;
                q.prepare(call);
                q.bindValue(QStringLiteral(":F"), prefix);
                if (q.exec() && q.next())
                    second = q.record().value(QStringLiteral("NAME")).toString();
                else
                    otherError = q.lastError().text();
                q.finish();
                db.commit();
            } else {
                otherError = db.lastError().text();
                started = true;
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("station2-series"));
    });
    for (int i = 0; i < 200 && !started; ++i)
        QThread::msleep(20);
    QThread::msleep(300);
    mine.finish();
    QVERIFY(tx->Commit());
    station2.join();
    QVERIFY2(otherError.isEmpty(), qPrintable(otherError));
    QCOMPARE(second, prefix + QStringLiteral("2"));

    // Both names are stored once; the next station goes on from there.
    QSqlQuery check(TConnectionFb::GetInstance()->Connection());
    QVERIFY(check.exec(QStringLiteral("select list(NAME || '=' || NBR, ',') from "
                                      "(select NAME, NBR from WEIGHTING_SERIES order by NBR)")));
    QVERIFY(check.next());
    QCOMPARE(check.value(0).toString(), prefix + "1=1," + prefix + "2=2");
    QCOMPARE(TServiceSeries().GetNextSeriesName(0), prefix + QStringLiteral("3"));

    // The weighings of the two stations go to two series.
    for (const QString &name : {first, second}) {
        QSqlQuery weigh(TConnectionFb::GetInstance()->Connection());
        QVERIFY(weigh.prepare(QStringLiteral("execute procedure WEIGHTING_INSERT_UPDATE(0, 0, 0, null, null, 1, :S, "
                                             "0, 0, 100, 100, 0, 0, null, null, null)")));
        weigh.bindValue(QStringLiteral(":S"), name);
        QVERIFY2(weigh.exec(), qPrintable(weigh.lastError().text()));
    }
    QVERIFY(check.exec(QStringLiteral("select count(distinct ID_WEIGHTING_SERIES) || '/' || count(*) from WEIGHTING")));
    QVERIFY(check.next());
    QCOMPARE(check.value(0).toString(), QStringLiteral("2/2"));
    QVERIFY2(log.entries.isEmpty(), qPrintable(log.all()));
}

// Two stations save the first weighing of the same new series at the same moment, a few
// dozen series in a row: station 1 through the weighing service on the program's
// connection, station 2 on a connection of its own, doing what the service does: a
// save answered -1 (the series was made meanwhile by the other station) is saved again
// in a new transaction. In turn one station holds its weighing uncommitted while the
// other saves, the other way round, and both at once. Every weighing is stored under
// its own number, in its series, and each series is made once.
void TestSeriesNameRace::stationsWeighingIntoOneNewSeriesTogether()
{
    ExceptionCapture log;
    const int series = 36;
    const auto nameOf = [](int i) { return QStringLiteral("Race %1").arg(i + 1, 2, 10, QLatin1Char('0')); };
    enum Mode { FirstHolds, SecondHolds, AtOnce };
    const auto modeOf = [](int i) { return Mode(i % 3); };
    const int holdMs = 300;

    QSemaphore go;       // station 2 may save the next weighing
    QSemaphore executed; // station 2 has run the procedure (not committed yet)
    QSemaphore done;     // station 2 has committed
    QStringList secondErrors;
    QList<int> secondIds;
    int secondRepeats = 0;
    const QString password = m_server.password();
    const QString host = m_server.host();
    const QString database = m_server.database();
    std::thread station2([&] {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("station2-weighings"));
            db.setHostName(host);
            db.setDatabaseName(database);
            db.setUserName(QStringLiteral("SYSDBA"));
            db.setPassword(password);
            const bool open = db.open();
            if (!open)
                secondErrors << db.lastError().text();
            for (int i = 0; i < series; ++i) {
                if (!go.tryAcquire(1, 60000)) {
                    secondErrors << QStringLiteral("%1: never told to go").arg(nameOf(i));
                    break;
                }
                bool saved = false;
                for (int attempt = 1; open && !saved && attempt <= TServiceCustomScale::SaveAttempts; ++attempt) {
                    if (!db.transaction()) {
                        secondErrors << QStringLiteral("%1: %2").arg(nameOf(i), db.lastError().text());
                        break;
                    }
                    QSqlQuery q(db);
                    q.prepare(QStringLiteral("execute procedure WEIGHTING_INSERT_UPDATE(0, 0, 0, null, null, 1, :S, "
                                             "0, 0, :G, :G, 0, 0, null, null, null)"));
                    q.bindValue(QStringLiteral(":S"), nameOf(i));
                    q.bindValue(QStringLiteral(":G"), 2000.0 + i);
                    int status = 0;
                    if (q.exec() && q.next()) {
                        status = q.record().value(QStringLiteral("STATUS")).toInt();
                        if (status == 1)
                            secondIds << q.record().value(QStringLiteral("NEW_ID")).toInt();
                        else if (status != -1)
                            secondErrors << QStringLiteral("%1: status %2").arg(nameOf(i)).arg(status);
                    } else {
                        secondErrors << QStringLiteral("%1: %2").arg(nameOf(i), q.lastError().text());
                    }
                    q.finish();
                    if (status == -1) {
                        ++secondRepeats;
                        db.rollback();
                        continue;
                    }
                    saved = true;
                    executed.release();
                    if (modeOf(i) == SecondHolds)
                        QThread::msleep(holdMs);
                    if (!db.commit())
                        secondErrors << QStringLiteral("%1: commit: %2").arg(nameOf(i), db.lastError().text());
                }
                if (!saved) {
                    secondErrors << QStringLiteral("%1: not saved").arg(nameOf(i));
                    executed.release();
                }
                done.release();
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("station2-weighings"));
    });

    TServiceCustomScale service;
    TCustomScale scale;
    QStringList firstErrors;
    QList<int> firstIds;
    for (int i = 0; i < series; ++i) {
        const QString name = nameOf(i);
        scale.WeightingItem()->SetValueGross(1000.0 + i);
        scale.WeightingItem()->SetValueNet(1000.0 + i);
        TResultRec r;
        std::unique_ptr<TDbTransaction> tx;
        switch (modeOf(i)) {
        case FirstHolds:
            // Station 2 meets this station's series, not committed yet, in the name index.
            tx = std::make_unique<TDbTransaction>();
            service.SaveWeighing(0, 1, r, tx.get(), scale, name, 0);
            go.release();
            QThread::msleep(holdMs);
            if (!tx->Commit())
                firstErrors << name + QStringLiteral(": commit: ") + tx->ErrorString();
            break;
        case SecondHolds:
            // This station's transaction begins before station 2 commits its series:
            // the service saves again once it has.
            go.release();
            if (!executed.tryAcquire(1, 60000))
                firstErrors << name + QStringLiteral(": station 2 did not save");
            else
                executed.release();
            service.SaveWeighing(0, 1, r, nullptr, scale, name, 0);
            break;
        case AtOnce:
            go.release();
            service.SaveWeighing(0, 1, r, nullptr, scale, name, 0);
            break;
        }
        if (r.Success)
            firstIds << r.Code;
        else
            firstErrors << QStringLiteral("%1: status %2 %3").arg(name).arg(r.Code).arg(r.Msg);
        if (!executed.tryAcquire(1, 60000) || !done.tryAcquire(1, 60000)) {
            firstErrors << name + QStringLiteral(": station 2 hangs");
            break;
        }
    }
    station2.join();
    QVERIFY2(firstErrors.isEmpty(), qPrintable(firstErrors.join(QLatin1Char('\n'))));
    QVERIFY2(secondErrors.isEmpty(), qPrintable(secondErrors.join(QLatin1Char('\n'))));
    QCOMPARE(firstIds.size(), series);
    QCOMPARE(secondIds.size(), series);
    // Station 2 did meet series that station 1 had not committed yet.
    QVERIFY(secondRepeats > 0);

    // Every weighing stored once under its own number, in the series it was saved for.
    QSqlQuery check(TConnectionFb::GetInstance()->Connection());
    QVERIFY(check.exec(QStringLiteral("select count(*), count(distinct w.ID), count(distinct w.WEIGHT_NBR), "
                                      "count(distinct w.ID_WEIGHTING_SERIES) from WEIGHTING w "
                                      "join WEIGHTING_SERIES s on s.ID = w.ID_WEIGHTING_SERIES "
                                      "where s.NAME starting with 'Race '")));
    QVERIFY(check.next());
    QCOMPARE(check.value(0).toInt(), 2 * series);
    QCOMPARE(check.value(1).toInt(), 2 * series);
    QCOMPARE(check.value(2).toInt(), 2 * series);
    QCOMPARE(check.value(3).toInt(), series);
    QVERIFY(check.exec(QStringLiteral("select count(*) - count(distinct WEIGHT_NBR) from WEIGHTING")));
    QVERIFY(check.next());
    QCOMPARE(check.value(0).toInt(), 0);
    QHash<int, QString> seriesOf;
    QVERIFY(check.exec(QStringLiteral("select w.ID, s.NAME from WEIGHTING w "
                                      "join WEIGHTING_SERIES s on s.ID = w.ID_WEIGHTING_SERIES "
                                      "where s.NAME starting with 'Race '")));
    while (check.next())
        seriesOf.insert(check.value(0).toInt(), check.value(1).toString());
    for (int i = 0; i < series; ++i) {
        QCOMPARE(seriesOf.value(firstIds.at(i)), nameOf(i));
        QCOMPARE(seriesOf.value(secondIds.at(i)), nameOf(i));
    }
    // Each series once.
    QVERIFY(check.exec(QStringLiteral("select count(*), count(distinct upper(NAME)) from WEIGHTING_SERIES "
                                      "where NAME starting with 'Race '")));
    QVERIFY(check.next());
    QCOMPARE(check.value(0).toInt(), series);
    QCOMPARE(check.value(1).toInt(), series);
    QVERIFY2(log.entries.isEmpty(), qPrintable(log.all()));
}

TARVALO_TEST_MAIN(TestSeriesNameRace)
#include "tst_seriesnamerace.moc"
