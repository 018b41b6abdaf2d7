#include "core/uConnectionFb.h"
#include "core/uServiceDb.h"
#include "support/exceptioncapture.h"
#include "support/fakeclock.h"
#include "support/firebirdserver.h"
#include "support/machinerequirement.h"
#include "support/testdatadir.h"
#include "support/testmain.h"
#include "weighing/cServiceSeries.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlQuery>
#include <QTest>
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
    QVERIFY(TConnectionFb::GetInstance()->Connect(QStringLiteral("localhost"), m_server.database(),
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
    const QString database = m_server.database();
    std::thread station2([&] {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("station2-series"));
            db.setHostName(QStringLiteral("127.0.0.1"));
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

TARVALO_TEST_MAIN(TestSeriesNameRace)
#include "tst_seriesnamerace.moc"
