/*
 * Tests the shared database connection singleton. It covers how Connect picks the local path,
 * user, password and character set, and how it reads settings and skips them once they are
 * released. It also covers how failures are logged, and how TestConnection, ExtractMetadata and
 * instance access leave the shared connection as it was. Each test builds its own database or data
 * folder through the support fixtures. cleanup releases both singletons, so each GetInstance in
 * the next test starts fresh. ExceptionCapture gathers the logged errors so that tests can count
 * them and read their text.
 */
#include "core/cManagerSettings.h"
#include "core/uConnectionFb.h"
#include "core/uHelpFunctions.h"
#include "core/uServiceDb.h"
#include "support/exceptioncapture.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTcpServer>
#include <QTest>

#include <signal.h>

namespace {
// A loopback port that nothing listens on.
QString unusedLoopbackPort()
{
    // Port 0 lets the system choose a free loopback port. Closing the server at once leaves that
    // port with no listener, so connecting to it should fail.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    const quint16 port = server.serverPort();
    server.close();
    return QString::number(port);
}

// Asks the server for the current attachment number. Equal numbers before and after a call show
// that the shared connection was not reopened. Returns -1 when the query fails or gives no row.
int attachmentId()
{
    QSqlQuery q(TConnectionFb::GetInstance()->Connection());
    if (!q.exec(QStringLiteral("select current_connection from rdb$database")) || !q.next())
        return -1;
    return q.value(0).toInt();
}
} // namespace

class TestConnectionFb : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void localConnect();
    void connectWhenConnectedKeepsEverything();
    void localIgnoresTheArguments();
    void localPasswordComesFromSettings();
    void win1250DatabaseIsReopenedWithItsSet();
    void withoutSettingsTheConnectionStillOpens();
    void releasedSettingsAreNoLongerAsked();
    void databaseWithoutCharsetStaysConnected();
    void missingDatabaseFailsWithLoggedReason();
    void remoteWithoutServerFails();
    void testConnectionToUnusedPortLeavesSharedConnection();
    void extractMetadataWritesProcedures();
    void extractMetadataFailsCleanly();
    void extractMetadataWithoutConnection();
    void accessInstance_data();
    void accessInstance();
    void forgottenInstanceIsLeftToItsOwner();
    void disconnectAndReconnect();
    void programStartedMeanwhileDoesNotHoldTheDatabase();
};

// The program loads the station's settings before it connects.
void TestConnectionFb::init()
{
    TManagerSettings::GetInstance();
}

void TestConnectionFb::cleanup()
{
    // Both singletons are released, so the next test's GetInstance builds new objects and does not
    // inherit this test's connection or settings.
    TConnectionFb::ReleaseInstance();
    TManagerSettings::ReleaseInstance();
}

void TestConnectionFb::localConnect()
{
    TestDatabase db;
    QVERIFY2(db.isValid(), qPrintable(db.errorString()));
    ExceptionCapture log;
    TConnectionFb *c = TConnectionFb::GetInstance();
    // In local mode all four arguments are empty. The checks below expect the path, protocol,
    // driver, user and character set to come from the fixture database and defaults, with nothing
    // logged.
    QVERIFY(c->Connect(QString(), QString(), QString(), QString(), true));
    QVERIFY2(log.entries.isEmpty(), qPrintable(log.all()));
    QVERIFY(c->IsConnected());
    QVERIFY(c->IsLocal());
    QCOMPARE(c->DatabasePath(), db.path());
    QCOMPARE(c->Param("Database"), db.path());
    QCOMPARE(c->Param("Protocol"), QStringLiteral("Local"));
    QCOMPARE(c->Param("DriverID"), QStringLiteral("IB"));
    QCOMPARE(c->Param("User_Name"), QStringLiteral("sysdba"));
    QCOMPARE(c->Param("CharacterSet"), QStringLiteral("UTF8"));
    QCOMPARE(c->Param("Server"), QString());
    // Connect writes the character set it found back into the current settings.
    QCOMPARE(TManagerSettings::GetInstance()->Current()->DbCharSet(), QStringLiteral("UTF8"));
}

void TestConnectionFb::connectWhenConnectedKeepsEverything()
{
    TestDatabase db;
    QVERIFY(db.connectShared());
    TConnectionFb *c = TConnectionFb::GetInstance();
    const QStringList params = c->Params();
    const int attachment = attachmentId();
    // A second Connect with quite different remote arguments still returns true. The parameters
    // and attachment number are unchanged, and the connection still reports local, so nothing was
    // reopened.
    QVERIFY(c->Connect(QStringLiteral("elsewhere"), QStringLiteral("/srv/other.fdb"), QStringLiteral("bob"),
                       QStringLiteral("pw"), false));
    QCOMPARE(c->Params(), params);
    QCOMPARE(attachmentId(), attachment);
    QVERIFY(c->IsLocal());
}

void TestConnectionFb::localIgnoresTheArguments()
{
    TestDatabase db;
    TConnectionFb *c = TConnectionFb::GetInstance();
    // With the local flag set, the given server, path, user and password are dropped in favour of
    // the local database path and fixed values.
    QVERIFY(c->Connect(QStringLiteral("server-x"), QStringLiteral("/nowhere/x.fdb"), QStringLiteral("bob"),
                       QStringLiteral("secret"), true));
    QCOMPARE(c->DatabasePath(), db.path());
    QCOMPARE(c->User(), QStringLiteral("sysdba"));
    QCOMPARE(c->Server(), QString());
    // Password() gives this value here, whatever password was passed in.
    QCOMPARE(c->Password(), QStringLiteral("quiblonde"));
}

void TestConnectionFb::localPasswordComesFromSettings()
{
    TestDatabase db;
    // A password stored in the current settings is the one that reaches the connection's Password
    // parameter.
    TManagerSettings::GetInstance()->Current()->SetDbLocalPassword(QStringLiteral("station-secret"));
    TConnectionFb *c = TConnectionFb::GetInstance();
    QVERIFY(c->Connect(QString(), QString(), QString(), QString(), true));
    QCOMPARE(c->Param("Password"), QStringLiteral("station-secret"));
}

void TestConnectionFb::win1250DatabaseIsReopenedWithItsSet()
{
    // The fixture makes a WIN1250 database with one row of Polish letters. Connect is expected to
    // detect that set and use it for the connection instead of UTF8.
    TestDatabase db(QStringLiteral("WIN1250"),
                    QStringLiteral("create table POLISH (S varchar(20));\n"
                                   "insert into POLISH values ('Żółć Łódź');\ncommit;\n"));
    QVERIFY2(db.isValid(), qPrintable(db.errorString()));
    TConnectionFb *c = TConnectionFb::GetInstance();
    QVERIFY(c->Connect(QString(), QString(), QString(), QString(), true));
    QCOMPARE(c->Param("CharacterSet"), QStringLiteral("WIN1250"));
    QCOMPARE(TManagerSettings::GetInstance()->Current()->DbCharSet(), QStringLiteral("WIN1250"));
    // The Polish letters stored in WIN1250 read and write right.
    QString text;
    QVERIFY(TServiceDb::ReadSql(QStringLiteral("select S from POLISH"), TDbParams(),
                                [&](const QSqlRecord &r) { text = r.value(0).toString(); }));
    QCOMPARE(text, QStringLiteral("Żółć Łódź"));
    {
        QSqlQuery q(c->Connection());
        QVERIFY(q.prepare(QStringLiteral("insert into POLISH values (:S)")));
        q.bindValue(QStringLiteral(":S"), QStringLiteral("Ćma"));
        QVERIFY(q.exec());
    }
    // The raw byte length is read through the fixture's own query. 'Ćma' has three letters, so a
    // single-byte set stores three bytes where UTF8 would need four. This proves the bound value
    // was converted into WIN1250.
    QCOMPARE(db.scalar(QStringLiteral("select octet_length(S) from POLISH where S starting with :S"),
                       {{"S", QStringLiteral("Ć")}}).toInt(),
             3);
}

void TestConnectionFb::withoutSettingsTheConnectionStillOpens()
{
    // Settings are released before any connection exists, so Connect has to work from the database
    // alone.
    TManagerSettings::ReleaseInstance();
    TestDatabase db(QStringLiteral("WIN1250"));
    QVERIFY2(db.isValid(), qPrintable(db.errorString()));
    TConnectionFb *c = TConnectionFb::GetInstance();
    QVERIFY(c->Connect(QString(), QString(), QString(), QString(), true));
    // With no settings there is no stored password to send, and the character set still comes from
    // the database.
    QCOMPARE(c->Param("Password"), QString());
    QCOMPARE(c->DbCharSet(), QStringLiteral("WIN1250"));
    QCOMPARE(c->Param("CharacterSet"), QStringLiteral("WIN1250"));
    // Connect must not load the settings again by itself.
    QCOMPARE(TManagerSettings::ExistingInstance(), nullptr);
}

void TestConnectionFb::releasedSettingsAreNoLongerAsked()
{
    TManagerSettings::GetInstance()->Current()->SetDbLocalPassword(QStringLiteral("gone-with-them"));
    // The password is stored and the settings are released before connecting, so the connection
    // must not read from the released object.
    TManagerSettings::ReleaseInstance();
    TestDatabase db;
    TConnectionFb *c = TConnectionFb::GetInstance();
    QVERIFY(c->Connect(QString(), QString(), QString(), QString(), true));
    QCOMPARE(c->Param("Password"), QString());
    QCOMPARE(c->DbCharSet(), QStringLiteral("UTF8"));
    // Settings loaded again are asked again.
    c->Disconnect();
    TManagerSettings::GetInstance()->Current()->SetDbLocalPassword(QStringLiteral("new-ones"));
    QVERIFY(c->Connect(QString(), QString(), QString(), QString(), true));
    QCOMPARE(c->Param("Password"), QStringLiteral("new-ones"));
    QCOMPARE(TManagerSettings::GetInstance()->Current()->DbCharSet(), QStringLiteral("UTF8"));
}

void TestConnectionFb::databaseWithoutCharsetStaysConnected()
{
    // The database's DB_CHARSET_SELECT procedure is replaced by one that returns an empty string.
    // This models a database that names no character set.
    TestDatabase db(QStringLiteral("UTF8"),
                    QStringLiteral("set term ^ ;\n"
                                   "alter procedure DB_CHARSET_SELECT returns (CHARSET varchar(31)) as\n"
                                   "begin CHARSET = ''; end^\nset term ; ^\ncommit;\n"));
    QVERIFY2(db.isValid(), qPrintable(db.errorString()));
    TConnectionFb *c = TConnectionFb::GetInstance();
    QVERIFY(c->Connect(QString(), QString(), QString(), QString(), true));
    QVERIFY(c->IsConnected());
    // The connection keeps UTF8 while the empty name is stored in the settings.
    QCOMPARE(c->Param("CharacterSet"), QStringLiteral("UTF8"));
    QCOMPARE(TManagerSettings::GetInstance()->Current()->DbCharSet(), QString());
    TResultRec r;
    // A later settings call against the database succeeding shows that the connection still
    // answers.
    TManagerSettings::GetInstance()->GetNextWeighingNbr(r);
    QVERIFY2(r.Success, qPrintable(r.Msg));
}

void TestConnectionFb::missingDatabaseFailsWithLoggedReason()
{
    // A data folder without a database file, so the local path does not exist.
    TestDataDir dir;
    ExceptionCapture log;
    TConnectionFb *c = TConnectionFb::GetInstance();
    QVERIFY(!c->Connect(QString(), QString(), QString(), QString(), true));
    QVERIFY(!c->IsConnected());
    // Exactly one error is logged, and it names the local path. LastError holds the same text, and
    // the service layer also reports no connection.
    QCOMPARE(log.entries.size(), 1);
    QVERIFY2(log.entries.first().message.contains(TConnectionFb::LocalDatabasePath()), qPrintable(log.all()));
    QCOMPARE(c->LastError(), log.entries.first().message);
    QVERIFY(!TServiceDb::IsConnected());
}

void TestConnectionFb::remoteWithoutServerFails()
{
    TestDatabase db;
    ExceptionCapture log;
    // Without a server a "remote" path must not quietly open a file of this machine.
    QVERIFY(!TConnectionFb::GetInstance()->Connect(QString(), db.path(), QStringLiteral("SYSDBA"), QString(), false));
    QCOMPARE(log.entries.size(), 1);
    // A server made of only a space counts as none too, and TestConnection fails the same way.
    QVERIFY(!TConnectionFb::GetInstance()->TestConnection(QStringLiteral(" "), db.path(), QStringLiteral("SYSDBA"), QString()));
}

void TestConnectionFb::testConnectionToUnusedPortLeavesSharedConnection()
{
    TestDatabase db;
    QVERIFY(db.connectShared());
    TConnectionFb *c = TConnectionFb::GetInstance();
    const QStringList params = c->Params();
    const int attachment = attachmentId();
    ExceptionCapture log;
    // The server is given as host/port. Aiming it at the unused port makes the trial connection
    // fail with exactly one logged error.
    QVERIFY(!c->TestConnection(QStringLiteral("127.0.0.1/") + unusedLoopbackPort(), db.path(), QStringLiteral("SYSDBA"),
                               QStringLiteral("x")));
    QCOMPARE(log.entries.size(), 1);
    QVERIFY(c->IsConnected());
    QCOMPARE(c->Params(), params);
    QCOMPARE(attachmentId(), attachment);
    // The trial connection is registered under its own name. No name with that prefix may remain
    // registered afterwards.
    for (const QString &name : QSqlDatabase::connectionNames())
        QVERIFY2(!name.startsWith(QLatin1String("TarvaloFbTest")), qPrintable(name)); // no leftover
}

void TestConnectionFb::extractMetadataWritesProcedures()
{
    TestDatabase db;
    QVERIFY(db.connectShared());
    // A file left from an earlier run is removed, so the checks read only fresh output.
    const QString out = db.dataDir().filePath(QStringLiteral("structure.sql"));
    QFile::remove(out);
    ExceptionCapture log;
    // ExtractMetadata runs an external tool that writes the database structure to the file. On
    // failure, the captured log is printed.
    QVERIFY2(TConnectionFb::GetInstance()->ExtractMetadata(out), qPrintable(log.all()));
    const QByteArray text = TestDataDir::readFile(out);
    QVERIFY(text.contains("PROCEDURE WEIGHT_NBR_SELECT_NEW"));
    QVERIFY(text.contains("PROCEDURE DB_CHARSET_SELECT"));
    // The local database was closed for the tool and is open again.
    QVERIFY(TConnectionFb::GetInstance()->IsConnected());
    TResultRec r;
    TManagerSettings::GetInstance()->GetNextWeighingNbr(r);
    QVERIFY(r.Success);
}

void TestConnectionFb::extractMetadataFailsCleanly()
{
    TestDatabase db;
    QVERIFY(db.connectShared());
    ExceptionCapture log;
    // The tool cannot open its output file and ends with an error.
    QVERIFY(!TConnectionFb::GetInstance()->ExtractMetadata(db.dataDir().filePath(QStringLiteral("no-folder/structure.sql"))));
    QCOMPARE(log.entries.size(), 1);
    // The logged message carries the tool's exit code, and the shared connection is open again
    // after the failure.
    QVERIFY2(log.entries.first().message.contains(QLatin1String("exit code")), qPrintable(log.all()));
    QVERIFY(TConnectionFb::GetInstance()->IsConnected());
}

void TestConnectionFb::extractMetadataWithoutConnection()
{
    TestDataDir dir;
    const QString out = dir.filePath(QStringLiteral("structure.sql"));
    // With no connection, ExtractMetadata fails, and no output file is created.
    QVERIFY(!TConnectionFb::GetInstance()->ExtractMetadata(out));
    QVERIFY(!QFile::exists(out));
}

void TestConnectionFb::accessInstance_data()
{
    // Requests other than 0, 1 and 2 are expected to throw. 3 and -1 test both sides of that
    // range.
    QTest::addColumn<int>("request");
    QTest::addRow("3") << 3;
    QTest::addRow("-1") << -1;
}

void TestConnectionFb::accessInstance()
{
    QFETCH(int, request);
    // Request 0 only looks up the instance and gives null when none exists. Request 1 creates it
    // once and then returns the same pointer, which is also what GetInstance returns.
    QVERIFY(TConnectionFb::AccessInstance(0) == nullptr);
    TConnectionFb *c = TConnectionFb::AccessInstance(1);
    QVERIFY(c);
    QCOMPARE(TConnectionFb::AccessInstance(1), c);
    QCOMPARE(TConnectionFb::GetInstance(), c);
    try {
        TConnectionFb::AccessInstance(request);
        QFAIL("no error");
    } catch (const TException &e) {
        // The error text carries the request number.
        QCOMPARE(e.Message(), QStringLiteral("Illegal request %1 in AccessInstance").arg(request));
    }
    TConnectionFb::ReleaseInstance();
    // After ReleaseInstance, a lookup with request 0 finds nothing again.
    QVERIFY(TConnectionFb::AccessInstance(0) == nullptr);
}

// Request 2 lets go of the instance without freeing it: its owner frees it.
void TestConnectionFb::forgottenInstanceIsLeftToItsOwner()
{
    TConnectionFb *first = TConnectionFb::AccessInstance(1);
    QCOMPARE(TConnectionFb::AccessInstance(2), nullptr);
    QCOMPARE(TConnectionFb::AccessInstance(0), nullptr);
    // The detached instance still holds its named database connection until it is deleted.
    QCOMPARE(first->Connection().connectionName(), QLatin1String(TConnectionFb::ConnectionName));
    // Deleting it here is the owner's job. The null lookups before and after show that the
    // singleton no longer refers to it.
    delete first;
    QCOMPARE(TConnectionFb::AccessInstance(0), nullptr);
}

void TestConnectionFb::disconnectAndReconnect()
{
    TestDatabase db;
    QVERIFY(db.connectShared());
    TConnectionFb *c = TConnectionFb::GetInstance();
    c->Disconnect();
    QVERIFY(!c->IsConnected());
    QVERIFY(!TServiceDb::IsConnected());
    QVERIFY(db.connectShared());
    QVERIFY(TServiceDb::IsConnected());
}

// A tool started from the station while its local database is open (the designer, the
// backup tool, a help viewer) stays open after the station closed the database: the
// station opens it again, and the tool holds no file of it.
void TestConnectionFb::programStartedMeanwhileDoesNotHoldTheDatabase()
{
    TestDatabase db;
    QVERIFY(db.connectShared());
    qint64 pid = 0;
    // sleep is started detached while the shared connection is open.
    QVERIFY(THelpFunctions::StartDetached(QStringLiteral("sleep"), {QStringLiteral("30")}, &pid));
    // The guard kills the child when the test ends, even after a failed check.
    const auto stop = qScopeGuard([pid] { ::kill(pid_t(pid), SIGKILL); });
    // Waits until the child's executable is sleep. The descriptor list read next then belongs to
    // the started program and not to a process still on its way there.
    QTRY_VERIFY(QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget().endsWith(QStringLiteral("sleep")));
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    // No open descriptor of the child may point into the folder that holds the database file.
    for (const QFileInfo &fd : fds.entryInfoList(QDir::Files | QDir::System))
        QVERIFY2(!fd.symLinkTarget().startsWith(QFileInfo(db.path()).absolutePath()), qPrintable(fd.symLinkTarget()));
    // Releasing and connecting again must succeed while the child is still running.
    TConnectionFb::ReleaseInstance();
    TConnectionFb *c = TConnectionFb::GetInstance();
    QVERIFY2(c->Connect(QString(), QString(), QString(), QString(), true), qPrintable(c->LastError()));
}

TARVALO_TEST_MAIN(TestConnectionFb)
#include "tst_connectionfb.moc"
