/*
 * Runs the station's connection code against a real Firebird server that initTestCase starts once
 * for the whole case and that is reached over TCP at its host, database and password. Each test
 * gets a fresh TestDataDir from init, and cleanup releases the TConnectionFb and TManagerSettings
 * singletons so the next test connects anew. Most tests connect through connectStation as SYSDBA,
 * and some open a second QIBASE connection under a name of their own to play another station on
 * the same database. serverGoneAndBack stops and restarts the shared server, so the tests after it
 * rely on restart leaving the server reachable again.
 */
#include "core/cManagerSettings.h"
#include "core/uConnectionFb.h"
#include "core/uServiceDb.h"
#include "core/uStationSetup.h"
#include "support/exceptioncapture.h"
#include "support/firebirdserver.h"
#include "support/testdatabase.h"
#include "support/machinerequirement.h"
#include "support/testmain.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QThread>

#include <atomic>
#include <thread>


// Stations sharing a database on a real Firebird server (Debian's firebird3.0-server),
// started on a port of its own on 127.0.0.1 and reached over TCP like a remote station
// reaches it.
class TestFirebirdServer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void remoteStationConnectsOverTcp();
    void twoStationsShareTheDatabase();
    void testConnectionChecksCredentials();
    void structureExportOfRemoteDatabase();
    void serverGoneAndBack();
    void twoStationsSavingOneNameLeaveOneRow_data();
    void twoStationsSavingOneNameLeaveOneRow();
    void remoteSchemaIsChecked_data();
    void remoteSchemaIsChecked();

private:
    // Connects the shared TConnectionFb singleton to the test server as SYSDBA and returns
    // Connect's result so callers can QVERIFY it; the connection stays open until cleanup releases
    // the singleton.
    bool connectStation();

    FirebirdServer m_server;
    // Recreated by init for every test and dropped last in cleanup, so files such as the exported
    // structure never outlive their test.
    std::unique_ptr<TestDataDir> m_dataDir;
};

void TestFirebirdServer::initTestCase()
{
    QString why;
    // When the server cannot be started, the reason written by start goes to TARVALO_MISSING
    // instead of letting every test fail on a connection.
    if (!m_server.start(&why))
        TARVALO_MISSING(why);
}

void TestFirebirdServer::cleanupTestCase()
{
    // The singleton's connection is dropped before the server it is attached to is stopped.
    TConnectionFb::ReleaseInstance();
    m_server.stop();
}

void TestFirebirdServer::init()
{
    m_dataDir = std::make_unique<TestDataDir>();
}

void TestFirebirdServer::cleanup()
{
    // Releasing both singletons means no test inherits a connection or a settings manager from the
    // one before it.
    TConnectionFb::ReleaseInstance();
    TManagerSettings::ReleaseInstance();
    m_dataDir.reset();
}

bool TestFirebirdServer::connectStation()
{
    return TConnectionFb::GetInstance()->Connect(m_server.host(), m_server.database(), QStringLiteral("SYSDBA"),
                                                 m_server.password(), false);
}

void TestFirebirdServer::remoteStationConnectsOverTcp()
{
    ExceptionCapture log;
    QVERIFY2(connectStation(), qPrintable(log.all()));
    TConnectionFb *c = TConnectionFb::GetInstance();
    QVERIFY(!c->IsLocal());
    // The connection's own parameters show the remote path: TCPIP as protocol, the server's host,
    // and UTF8 as character set.
    QCOMPARE(c->Param("Protocol"), QStringLiteral("TCPIP"));
    QCOMPARE(c->Param("Server"), m_server.host());
    QCOMPARE(c->Param("CharacterSet"), QStringLiteral("UTF8"));
    QSqlQuery q(c->Connection());
    // The server itself is asked, through mon$attachments, which protocol this very attachment
    // uses, so the check does not rest only on the client's parameters.
    QVERIFY(q.exec(QStringLiteral("select trim(mon$remote_protocol) from mon$attachments "
                                  "where mon$attachment_id = current_connection")));
    QVERIFY(q.next());
    QVERIFY2(q.value(0).toString().startsWith(QLatin1String("TCP")), qPrintable(q.value(0).toString()));
}

void TestFirebirdServer::twoStationsShareTheDatabase()
{
    QVERIFY(connectStation());
    // A second station: its own connection to the same server database.
    QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("station2"));
    other.setHostName(m_server.host());
    other.setDatabaseName(m_server.database());
    other.setUserName(QStringLiteral("SYSDBA"));
    other.setPassword(m_server.password());
    QVERIFY2(other.open(), qPrintable(other.lastError().text()));

    TResultRec r;
    // Station 1 sets the next weighing number to 700 through the settings manager; station 2 must
    // read the same 700 through WEIGHT_NBR_SELECT_NEW(0, -1) on its own connection.
    TManagerSettings::GetInstance()->SetNextWeighingNbr(700, r);
    QVERIFY2(r.Success, qPrintable(r.Msg));
    {
        QSqlQuery q(other);
        QVERIFY(q.exec(QStringLiteral("execute procedure WEIGHT_NBR_SELECT_NEW(0, -1)")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 700);
        QVERIFY(q.exec(QStringLiteral("execute procedure WEIGHT_NBR_SELECT_NEW(1, 899)")));
    }
    // After station 2's call with (1, 899), station 1 reads 900 back in r.Code, so a change made
    // over the other connection is seen here.
    TManagerSettings::GetInstance()->GetNextWeighingNbr(r);
    QCOMPARE(r.Code, 900);
    other.close();
    // The handle is emptied before removeDatabase, since Qt warns and keeps a connection that a
    // QSqlDatabase still refers to.
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("station2"));
}

void TestFirebirdServer::testConnectionChecksCredentials()
{
    ExceptionCapture log;
    TConnectionFb *c = TConnectionFb::GetInstance();
    QVERIFY2(c->TestConnection(m_server.host(), m_server.database(), QStringLiteral("SYSDBA"), m_server.password()), qPrintable(log.all()));
    // One extra character on the password, and then a database file that does not exist, must each
    // make TestConnection fail.
    QVERIFY(!c->TestConnection(m_server.host(), m_server.database(), QStringLiteral("SYSDBA"), m_server.password() + QStringLiteral("x")));
    QVERIFY(!c->TestConnection(m_server.host(), QDir(m_server.folder()).filePath(QStringLiteral("none.fdb")),
                               QStringLiteral("SYSDBA"), m_server.password()));
    // None of the three tries leaves the singleton connected.
    QVERIFY(!c->IsConnected());
}

void TestFirebirdServer::structureExportOfRemoteDatabase()
{
    QVERIFY(connectStation());
    const QString out = m_dataDir->filePath(QStringLiteral("structure.sql"));
    ExceptionCapture log;
    QVERIFY2(TConnectionFb::GetInstance()->ExtractMetadata(out), qPrintable(log.all()));
    QVERIFY(TestDataDir::readFile(out).contains("PROCEDURE WEIGHT_NBR_SELECT_NEW"));
    // A remote database stays connected during the export.
    QVERIFY(TConnectionFb::GetInstance()->IsConnected());
}

void TestFirebirdServer::serverGoneAndBack()
{
    QVERIFY(connectStation());
    // The server goes away under a live connection; the next settings call must fail with a
    // message saying the connection was lost.
    m_server.stop();
    ExceptionCapture log;
    TResultRec r;
    TManagerSettings::GetInstance()->SetNextWeighingNbr(50, r);
    QVERIFY(!r.Success);
    QVERIFY2(r.Msg.contains(QLatin1String("connection to the database was lost")), qPrintable(r.Msg));
    QString why;
    QVERIFY2(m_server.restart(&why), qPrintable(why));
    // After the restart the same singleton serves the call again without a new connectStation, and
    // the stored number 50 reads back.
    TManagerSettings::GetInstance()->SetNextWeighingNbr(50, r);
    QVERIFY2(r.Success, qPrintable(r.Msg));
    TManagerSettings::GetInstance()->GetNextWeighingNbr(r);
    QCOMPARE(r.Code, 50);
}

void TestFirebirdServer::twoStationsSavingOneNameLeaveOneRow_data()
{
    QTest::addColumn<QString>("procedure");
    QTest::addColumn<QVariantList>("first");  // the inputs of station 1, in order
    QTest::addColumn<QVariantList>("second"); // station 2: the same name, another case
    QTest::addColumn<QString>("count");       // live rows of that name afterwards
    // Each row gives a procedure, two input lists that differ only in letter case, and a count
    // query that matches the name with upper(), so both spellings count as one name.
    QTest::newRow("dictionary") << "DICTIONARY_INSERT_UPDATE" << QVariantList{0, "Kolory", 1, 0, 1}
                                << QVariantList{0, "KOLORY", 1, 0, 1}
                                << "select count(*) from DICTIONARY where upper(NAME) = 'KOLORY' and IS_DELETED = 0";
    QTest::newRow("dictionary item") << "DICTIONARY_ITEM_INSERT_UPDATE" << QVariantList{0, "Kwintal", 5, 1, 0, 1}
                                     << QVariantList{0, "kwintal", 5, 1, 0, 1}
                                     << "select count(*) from DICTIONARY_ITEM where upper(NAME) = 'KWINTAL' "
                                        "and ID_DICTIONARY = 5 and IS_DELETED = 0";
    QTest::newRow("user login") << "USER_INSERT_UPDATE" << QVariantList{0, "Jan", "Nowak", "jnowak", "", 1, 0, 1}
                                << QVariantList{0, "Janina", "Nowak", "JNowak", "", 1, 0, 1}
                                << "select count(*) from USERS where upper(LOGIN) = 'JNOWAK' and IS_DELETED = 0";
    QTest::newRow("scale") << "SCALE_INSERT_UPDATE" << QVariantList{0, "Waga wjazdowa", "", 1, 0}
                           << QVariantList{0, "WAGA WJAZDOWA", "", 1, 0}
                           << "select count(*) from SCALE where upper(NAME) = 'WAGA WJAZDOWA' and IS_DELETED = 0";
}

void TestFirebirdServer::twoStationsSavingOneNameLeaveOneRow()
{
    QFETCH(QString, procedure);
    QFETCH(QVariantList, first);
    QFETCH(QVariantList, second);
    QFETCH(QString, count);
    QVERIFY(connectStation());
    QStringList markers;
    // One :Pn marker per input: five inputs give "execute procedure DICTIONARY_INSERT_UPDATE(:P0,
    // :P1, :P2, :P3, :P4)". Station 2 binds its list into the same statement, so both lists of a
    // row hold the same number of values.
    for (int i = 0; i < first.size(); ++i)
        markers << QStringLiteral(":P%1").arg(i);
    const QString sql = QStringLiteral("execute procedure %1(%2)").arg(procedure, markers.join(QStringLiteral(", ")));

    // Station 1 saves and has not committed yet.
    auto tx = std::make_unique<TDbTransaction>();
    QVERIFY(tx->IsActive());
    QSqlQuery mine(TConnectionFb::GetInstance()->Connection());
    QVERIFY(mine.prepare(sql));
    for (int i = 0; i < first.size(); ++i)
        mine.bindValue(i, first.at(i));
    QVERIFY2(mine.exec(), qPrintable(mine.lastError().text()));
    QVERIFY(mine.next());
    // Station 1's call returns 1, and its transaction stays open while station 2 runs.
    QCOMPARE(mine.value(0).toInt(), 1);

    // Station 2, a connection of its own, saves the same name meanwhile: its
    // transaction starts before station 1 commits, so its own check cannot see the row.
    std::atomic<bool> started{false};
    // Starts at -100 so that a result never read cannot pass as the -1 expected below.
    std::atomic<int> otherStatus{-100};
    // Written by the thread and read only after join, so it needs no atomic.
    QString otherError;
    const QString password = m_server.password();
    const QString host = m_server.host();
    const QString database = m_server.database();
    std::thread station2([&] {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("station2-names"));
            db.setHostName(host);
            db.setDatabaseName(database);
            db.setUserName(QStringLiteral("SYSDBA"));
            db.setPassword(password);
            if (db.open() && db.transaction()) {
                QSqlQuery q(db);
                // A statement runs inside station 2's transaction before started is set, so that
                // transaction is already in use when the main thread stops waiting.
                q.exec(QStringLiteral("select current_transaction from rdb$database"));
                started = true;
                q.prepare(sql);
                for (int i = 0; i < second.size(); ++i)
                    q.bindValue(i, second.at(i));
                if (q.exec() && q.next())
                    otherStatus = q.value(0).toInt();
                else
                    otherError = q.lastError().text();
                q.finish();
                db.commit();
            } else {
                otherError = db.lastError().text();
                // started is set on this path too, so the main thread does not wait out its whole
                // loop when the connection fails.
                started = true;
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("station2-names"));
    });
    // Waits at most 200 × 20 ms = 4 s for the thread to start, then 300 ms more so station 2's
    // call reaches the database before station 1 commits.
    for (int i = 0; i < 200 && !started; ++i)
        QThread::msleep(20);
    QThread::msleep(300);
    mine.finish();
    QVERIFY(tx->Commit());
    station2.join();
    QVERIFY2(otherError.isEmpty(), qPrintable(otherError));
    // Station 2 must answer -1 instead of adding a second row; the count below confirms one live
    // row of that name.
    QCOMPARE(otherStatus.load(), -1);

    QSqlQuery check(TConnectionFb::GetInstance()->Connection());
    QVERIFY(check.exec(count));
    QVERIFY(check.next());
    QCOMPARE(check.value(0).toInt(), 1);
}

void TestFirebirdServer::remoteSchemaIsChecked_data()
{
    // A station joining a shared database learns whether its schema is the program's.
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("undo");
    QTest::addColumn<QStringList>("problem"); // parts of the answer; empty: none
    // change alters SCHEMA_VERSION before the check and undo restores it afterwards, so the shared
    // database ends as it began; every part of problem must appear in the answer, and an empty
    // list requires an empty answer.
    QTest::newRow("current") << "" << "" << QStringList{};
    QTest::newRow("newer") << "insert into SCHEMA_VERSION (SCRIPT) values ('900_later.sql')"
                           << "delete from SCHEMA_VERSION where SCRIPT = '900_later.sql'"
                           << QStringList{"newer version", "900_later.sql"};
    // A step renamed to a script the program does not know is reported as a newer version naming
    // that script.
    QTest::newRow("unknown step") << "update SCHEMA_VERSION set SCRIPT = '209_gone.sql' where SCRIPT = '210_scale_names.sql'"
                           << "update SCHEMA_VERSION set SCRIPT = '210_scale_names.sql' where SCRIPT = '209_gone.sql'"
                           << QStringList{"newer version", "209_gone.sql"};
    QTest::newRow("lacking a step") << "delete from SCHEMA_VERSION where SCRIPT = '210_scale_names.sql'"
                                    << "insert into SCHEMA_VERSION (SCRIPT) values ('210_scale_names.sql')"
                                    << QStringList{"lacks the schema steps 210_scale_names.sql", "scripts/create-database"};
}

void TestFirebirdServer::remoteSchemaIsChecked()
{
    QFETCH(QString, change);
    QFETCH(QString, undo);
    QFETCH(QStringList, problem);
    QVERIFY(connectStation());
    QSqlQuery q(TConnectionFb::GetInstance()->Connection());
    if (!change.isEmpty())
        QVERIFY2(q.exec(change), qPrintable(q.lastError().text()));
    // The program's own database folder of the source tree is what CheckRemoteSchema is given to
    // compare the server's steps with.
    const QString sqlDir = QDir(TestPaths::sourceDir()).filePath(QStringLiteral("database"));
    const QString answer = TStationSetup::CheckRemoteSchema(m_server.host(), m_server.database(),
                                                            QStringLiteral("SYSDBA"), m_server.password(), sqlDir);
    // undo runs before the verdicts, so a failing check cannot leave the altered table behind for
    // the tests that follow.
    if (!undo.isEmpty())
        QVERIFY2(q.exec(undo), qPrintable(q.lastError().text()));
    if (problem.isEmpty())
        QVERIFY2(answer.isEmpty(), qPrintable(answer));
    for (const QString &part : problem)
        QVERIFY2(answer.contains(part), qPrintable(answer));
}

TARVALO_TEST_MAIN(TestFirebirdServer)
#include "tst_firebirdserver.moc"
