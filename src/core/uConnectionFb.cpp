/*
 * Manages the program's single QIBASE connection. Connect builds the name=value parameters, opens
 * through openWithParams, reads the database's character set and may reopen with it. Services pass
 * failed calls to NoteError, which marks a broken attachment lost and closes it, and
 * EnsureConnected then reopens with the kept parameters. Procedure input names are cached per
 * attachment and cleared on every reopen, loss or disconnect. TestConnection uses its own
 * short-lived named connection, and ExtractMetadata runs isql-fb as a child process, closing a
 * local database while the tool runs.
 */
#include "core/uConnectionFb.h"

#include "core/uDatabaseBuilder.h"
#include "core/uHelpFunctions.h"
#include "platform/exceptionsink.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cerrno>
#include <cstring>

namespace {
// Sender class name given with every report from this file.
const QString kClassName = QStringLiteral("TConnectionFb");

// Makes each test connection name unique, so a test never reuses a name that is still registered.
int g_testConnectionSerial = 0;
// Hooks set by SetStationSettings; both stay empty until then, and every caller checks them before
// use.
std::function<QString()> g_localPassword;
std::function<void(const QString &)> g_charSetRead;

QString errorText(const QSqlError &error)
{
    // Never returns a blank text, so failure messages always end in a reason.
    QString text = error.text().trimmed();
    return text.isEmpty() ? QStringLiteral("Unknown database error") : text;
}

// Why an open failed: the engine's words, or that it gave none (the driver's own text,
// "Error opening database", says nothing the message does not).
QString openErrorText(const QSqlError &error)
{
    if (!error.databaseText().trimmed().isEmpty())
        return errorText(error);
    const QString driver = error.driverText().trimmed();
    // A driver text of "Error opening database" gives "The database engine gave no reason. (Error
    // opening database)".
    return driver.isEmpty() ? QLatin1String(TConnectionFb::NoEngineReason)
                            : QStringLiteral("%1 (%2)").arg(QLatin1String(TConnectionFb::NoEngineReason), driver);
}
} // namespace

TConnectionFb *TConnectionFb::AccessInstance(int request)
{
    switch (request) {
    case 0:
        return ExistingInstance();
    case 1:
        return GetInstance();
    case 2:
        ForgetInstance();
        return nullptr;
    default:
        throw TException(QStringLiteral("Illegal request %1 in AccessInstance").arg(request));
    }
}

void TConnectionFb::SetStationSettings(std::function<QString()> localPassword,
                                       std::function<void(const QString &)> charSetRead)
{
    g_localPassword = std::move(localPassword);
    g_charSetRead = std::move(charSetRead);
}

TConnectionFb::TConnectionFb()
{
    // Registered once for the instance's life; every later access goes through Connection() by
    // this name, and the destructor removes it.
    QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QLatin1String(ConnectionName));
}

TConnectionFb::~TConnectionFb()
{
    {
        // Scoped so that no handle copy is alive when removeDatabase runs; Qt warns that the
        // connection is still in use otherwise.
        QSqlDatabase db = Connection();
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(QLatin1String(ConnectionName));
}

QSqlDatabase TConnectionFb::Connection() const
{
    // false: hands back the registered handle without trying to open it.
    return QSqlDatabase::database(QLatin1String(ConnectionName), false);
}

QString TConnectionFb::LocalDatabasePath()
{
    return THelpFunctions::GetDatabaseDir() + QStringLiteral("Tarvalo.fdb");
}

QString TConnectionFb::EngineLockFolder()
{
    const QString folder = qEnvironmentVariable("FIREBIRD_LOCK");
    // cleanPath drops a trailing separator, so "/var/lock/fb/" becomes "/var/lock/fb".
    return QDir::cleanPath(folder.isEmpty() ? QStringLiteral("/tmp/firebird") : folder);
}

bool TConnectionFb::IsConnected() const
{
    // m_lost covers the case where isOpen() stays true after the attachment broke.
    return !m_lost && Connection().isOpen();
}

QString TConnectionFb::Param(const QString &name) const
{
    // Names match without regard to case and the first match wins: Param("database") on
    // "Database=/x.fdb" gives "/x.fdb".
    const QString prefix = name + QLatin1Char('=');
    for (const QString &p : m_params) {
        if (p.startsWith(prefix, Qt::CaseInsensitive))
            return p.mid(prefix.size());
    }
    return QString();
}

void TConnectionFb::setParam(const QString &name, const QString &value)
{
    const QString prefix = name + QLatin1Char('=');
    for (QString &p : m_params) {
        // An existing name is replaced in place, keeping the order of the pairs; a new name is
        // appended.
        if (p.startsWith(prefix, Qt::CaseInsensitive)) {
            p = prefix + value;
            return;
        }
    }
    m_params << prefix + value;
}

void TConnectionFb::fail(const QString &message, const QString &className)
{
    m_lastError = message;
    ExceptionSink::report(message, className, kClassName);
}

bool TConnectionFb::openWithParams()
{
    QSqlDatabase db = Connection();
    // Closed first so that a reopen after a loss, or under another character set, starts a fresh
    // attachment; the cache is cleared so names are read again on it.
    if (db.isOpen())
        db.close();
    m_procedureInputs.clear();
    db.setDatabaseName(Param(QStringLiteral("Database")));
    // Only TCPIP sets a host; with an empty host the driver opens the file directly.
    db.setHostName(Param(QStringLiteral("Protocol")) == QLatin1String("TCPIP") ? Param(QStringLiteral("Server")) : QString());
    db.setUserName(Param(QStringLiteral("User_Name")));
    db.setPassword(Param(QStringLiteral("Password")));
    if (!db.open()) {
        fail(QStringLiteral("Cannot open the database %1: %2").arg(Param(QStringLiteral("Database")), openErrorText(db.lastError())));
        return false;
    }
    // A successful open clears the lost mark, so IsConnected is true again.
    m_lost = false;
    return true;
}

bool TConnectionFb::Connect(const QString &server, const QString &databasePath, const QString &user,
                            const QString &password, bool isLocal)
{
    // Returns at once without comparing arguments: a call with other values keeps the open
    // connection.
    if (IsConnected())
        return true;
    m_lastError.clear();
    // Cleared so that a failed Connect leaves no stale reason or set from before.
    m_dbCharSet.clear();

    QString useServer = server;
    QString usePath = databasePath;
    QString useUser = user;
    QString usePassword = password;
    if (isLocal) {
        useServer.clear();
        usePath = LocalDatabasePath();
        useUser = QStringLiteral("sysdba");
        usePassword = g_localPassword ? g_localPassword() : QString();
    }

    // Rebuilt from scratch: Server only for a remote database, and CharacterSet starts as NONE
    // until the set is read.
    m_params.clear();
    setParam(QStringLiteral("Database"), usePath);
    if (!isLocal)
        setParam(QStringLiteral("Server"), useServer);
    setParam(QStringLiteral("User_Name"), useUser);
    setParam(QStringLiteral("Password"), usePassword);
    setParam(QStringLiteral("Protocol"), isLocal ? QStringLiteral("Local") : QStringLiteral("TCPIP"));
    setParam(QStringLiteral("DriverID"), QStringLiteral("IB"));
    setParam(QStringLiteral("CharacterSet"), QStringLiteral("NONE"));

    // Both checks run before any open is tried, so a bad setting never reaches the driver.
    if (isLocal && !QFileInfo::exists(usePath)) {
        fail(QStringLiteral("The local database %1 does not exist.").arg(usePath), QStringLiteral("EFOpenError"));
        return false;
    }
    if (!isLocal && useServer.trimmed().isEmpty()) {
        fail(QStringLiteral("No database server is set for the remote database %1.").arg(usePath));
        return false;
    }
    if (!openWithParams())
        return false;

    // These fields change only after a successful open, whereas m_params already hold the new
    // values even when the open failed.
    m_server = useServer;
    m_databasePath = usePath;
    m_user = useUser;
    m_password = usePassword;
    m_isLocal = isLocal;

    QString charset;
    {
        QSqlQuery query(Connection());
        if (!query.exec(QStringLiteral("execute procedure DB_CHARSET_SELECT")) || !query.next()) {
            // The connection stays open: the database works, it only does not tell its set.
            fail(QStringLiteral("DB_CHARSET_SELECT failed: %1").arg(errorText(query.lastError())));
            return IsConnected();
        }
        // Example: a database naming WIN1250 gives "WIN1250"; an empty value means the database
        // names no set.
        charset = query.value(QStringLiteral("CHARSET")).toString().trimmed();
    }
    m_dbCharSet = charset;
    if (g_charSetRead)
        g_charSetRead(charset);
    // A database that names no set is used with the program's default instead of
    // being left closed. Reopening under the UTF8 the driver attaches with anyway would
    // change nothing, so only another set is reopened.
    const QString connectionSet = charset.isEmpty() ? QStringLiteral("UTF8") : charset;
    // Empty or UTF8 only updates the parameter; any other set, such as WIN1250, reopens. The
    // reopen's result shows only through IsConnected.
    setParam(QStringLiteral("CharacterSet"), connectionSet);
    if (connectionSet.compare(QLatin1String("UTF8"), Qt::CaseInsensitive) != 0)
        openWithParams();
    return IsConnected();
}

void TConnectionFb::Disconnect()
{
    try {
        QSqlDatabase db = Connection();
        if (db.isOpen())
            db.close();
        // Clears the lost mark but keeps m_params, so EnsureConnected does not reopen a connection
        // closed here.
        m_lost = false;
        m_procedureInputs.clear();
    } catch (const std::exception &e) {
        ExceptionSink::report(e, kClassName);
    }
}

bool TConnectionFb::EnsureConnected()
{
    // Not lost: only reports whether the connection is open; nothing is reopened.
    if (!m_lost)
        return Connection().isOpen();
    // No Connect has stored parameters yet, so there is nothing to reopen with.
    if (m_params.isEmpty())
        return false;
    return openWithParams();
}

bool TConnectionFb::IsDiskFull(const QSqlError &error)
{
    // The engine words the system's reason in the process's locale, so the texts are
    // taken from the system as well as in English.
    const QString text = error.text() + QLatin1Char('\n') + error.databaseText();
    for (int code : {ENOSPC, EFBIG, EDQUOT}) {
        const QString local = QString::fromLocal8Bit(strerror(code));
        // An empty system text is skipped, since contains() with an empty string would match every
        // error.
        if (!local.isEmpty() && text.contains(local, Qt::CaseInsensitive))
            return true;
    }
    // English fallback for an engine that words the reason in English whatever the locale.
    for (const char *english : {"No space left on device", "File too large", "Disk quota exceeded"}) {
        if (text.contains(QLatin1String(english), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

bool TConnectionFb::NoteError(const QSqlError &error)
{
    // A closed connection has nothing to mark, and a full disk must not count as lost even though
    // it comes with the broken-attachment code.
    if (!Connection().isOpen() || IsDiskFull(error))
        return false;
    const QString text = error.text();
    // SQLCODE -902 is Firebird's code for a broken attachment (shutdown, network
    // error, lost connection); a reopen on the next call is harmless if it was not.
    const bool lost = error.nativeErrorCode() == QLatin1String("-902")
                      || text.contains(QLatin1String("connection shutdown"), Qt::CaseInsensitive)
                      || text.contains(QLatin1String("connection lost"), Qt::CaseInsensitive)
                      || text.contains(QLatin1String("Error reading data from the connection"), Qt::CaseInsensitive)
                      || text.contains(QLatin1String("Error writing data to the connection"), Qt::CaseInsensitive);
    if (lost) {
        m_lost = true;
        // Closed so that IsConnected turns false at once and EnsureConnected reopens on the next
        // call.
        Connection().close();
        m_procedureInputs.clear();
    }
    return lost;
}

QStringList TConnectionFb::ProcedureInputs(const QString &procedure)
{
    // Firebird stores unquoted names in upper case, so " p_get " is looked up as "P_GET"; the same
    // key is used for the cache.
    const QString key = procedure.trimmed().toUpper();
    auto it = m_procedureInputs.constFind(key);
    // Empty lists are cached too, so a missing procedure is not queried again until the next
    // reopen.
    if (it != m_procedureInputs.constEnd())
        return it.value();
    QStringList names;
    QSqlQuery query(Connection());
    query.prepare(QStringLiteral("select trim(rdb$parameter_name) from rdb$procedure_parameters "
                                 "where rdb$procedure_name = :NAME and rdb$parameter_type = 0 "
                                 "order by rdb$parameter_number"));
    query.bindValue(QStringLiteral(":NAME"), key);
    if (!query.exec()) {
        // Noted first so that a lost connection is reopened on the next call, then the failure is
        // thrown to the caller.
        NoteError(query.lastError());
        throw TException(QStringLiteral("Cannot read the parameters of %1: %2").arg(key, errorText(query.lastError())),
                         QStringLiteral("EIBNativeException"));
    }
    while (query.next())
        names << query.value(0).toString();
    m_procedureInputs.insert(key, names);
    return names;
}

bool TConnectionFb::TestConnection(const QString &server, const QString &databasePath, const QString &user,
                                   const QString &password)
{
    if (server.trimmed().isEmpty()) {
        ExceptionSink::report(QStringLiteral("No server given for the connection test."),
                              QStringLiteral("EIBNativeException"), kClassName);
        return false;
    }
    // The third test in a run, for example, uses the name "TarvaloFbTest3".
    const QString name = QStringLiteral("TarvaloFbTest%1").arg(++g_testConnectionSerial);
    bool ok = false;
    {
        // Scoped so the handle is gone before removeDatabase, as in the destructor.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name);
        db.setHostName(server.trimmed());
        db.setDatabaseName(databasePath);
        db.setUserName(user);
        db.setPassword(password);
        ok = db.open();
        if (ok)
            db.close();
        else
            ExceptionSink::report(QStringLiteral("Connection test to %1:%2 failed: %3")
                                      .arg(server, databasePath, errorText(db.lastError())),
                                  QStringLiteral("EIBNativeException"), kClassName);
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

bool TConnectionFb::ExtractMetadata(const QString &outputFile)
{
    if (!IsConnected())
        return false;
    bool ok = false;
    try {
        const QString tool = TDatabaseBuilder::IsqlPath();
        // An empty tool path means isql-fb was not found.
        if (tool.isEmpty())
            throw TException(QStringLiteral("isql-fb was not found; the database structure cannot be written."),
                             QStringLiteral("EFOpenError"));
        QString database;
        if (m_isLocal) {
            // Closed because the embedded engine lets only one process open the file, and isql-fb
            // needs it.
            database = m_databasePath;
            // The embedded engine lets one process at a time open the file.
            Connection().close();
        } else {
            // The remote form isql-fb takes, "server:path".
            database = QStringLiteral("%1:%2").arg(m_server, m_databasePath);
        }
        // Removed first so that the size check below sees only what this run wrote.
        QFile::remove(outputFile);

        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The credentials travel in the tool's environment, never on its command line.
        env.insert(QStringLiteral("ISC_USER"), m_user);
        env.insert(QStringLiteral("ISC_PASSWORD"), m_password);
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(QFileInfo(tool).absolutePath());
        // Merged so that the tool's error text is in the output quoted by the exit-code message.
        process.setProcessChannelMode(QProcess::MergedChannels);

        // The window stays responsive while the tool runs; the wait ends when the
        // program is ending.
        QEventLoop loop;
        connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
        connect(&process, &QProcess::errorOccurred, &loop, [&loop](QProcess::ProcessError e) {
            // Only a failed start needs this; a crash is still followed by finished, which quits
            // the loop.
            if (e == QProcess::FailedToStart)
                loop.quit();
        });
        if (QCoreApplication::instance())
            connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, &loop, &QEventLoop::quit);
        THelpFunctions::KeepOpenFilesFromChildren();
        process.start(tool, {database, QStringLiteral("-x"), QStringLiteral("-o"), outputFile});
        // A failed start may already have emitted its error before the loop runs, and a quit
        // before exec has no effect, so entering the loop then would wait forever.
        if (process.state() != QProcess::NotRunning || process.error() != QProcess::FailedToStart)
            loop.exec();
        // Still running means the loop ended because the program is quitting: the tool is killed,
        // given 2000 ms to end, and the export reported as stopped.
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(2000);
            throw TException(QStringLiteral("The structure export was stopped."), QStringLiteral("EAbort"));
        }
        const QString output = QString::fromLocal8Bit(process.readAll()).trimmed();
        // Checked before the exit code, which is meaningless for a tool that never started.
        if (process.error() == QProcess::FailedToStart)
            throw TException(QStringLiteral("%1 could not be started: %2").arg(tool, process.errorString()),
                             QStringLiteral("EOSError"));
        if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            throw TException(QStringLiteral("The structure export failed (exit code %1): %2")
                                 .arg(process.exitCode())
                                 .arg(output),
                             QStringLiteral("EOSError"));
        // A missing file also has size 0, so it fails here too.
        if (QFileInfo(outputFile).size() <= 0)
            throw TException(QStringLiteral("The structure export wrote nothing to %1.").arg(outputFile),
                             QStringLiteral("EOSError"));
        ok = true;
    } catch (const TException &e) {
        m_lastError = e.Message();
        ExceptionSink::report(e, kClassName);
    }
    // Outside the try, so a local database is reopened whether the export succeeded or threw.
    if (m_isLocal && !Connection().isOpen())
        Connect(m_server, m_databasePath, m_user, m_password, true);
    return ok;
}
