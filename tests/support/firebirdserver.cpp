/*
 * Starts a private Firebird server for tests in a temporary folder and lays a database on it.
 * start() checks for the server program and, for root, the firebird user. It then claims a port by
 * lock file and bind probe and makes a password. layRoot() builds the root folder: links to the
 * installed parts, its own configuration and a security database made with isql-fb. startProcess()
 * launches the server through setpriv and polls the port until it answers, and a template database
 * is copied in. restart() repeats only the launch, reusing the folder, port and password that
 * start() left in the members.
 */
#include "support/firebirdserver.h"

#include "support/testdatabase.h"

#include <QDirIterator>
#include <QFile>
#include <QHostAddress>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace {
// The ports tried, above the system server's 3050.
constexpr int kFirstPort = 3051;
// With kFirstPort this gives 100 ports, so at most 100 servers started by this code hold a port at
// the same time.
constexpr int kLastPort = 3150;

// start() and layRoot() check that these exist and return a reason rather than failing later.
const char kServer[] = "/usr/sbin/firebird";
const char kSecuritySql[] = "/usr/share/firebird/3.0/security.sql";

// The installed server's own folder: its plugins, character sets and messages.
QString systemRoot()
{
    // Takes the first folder below /usr/lib, in the iterator's order, whose firebird/3.0 subfolder
    // holds the engine plugin, so the folder in between need not be named.
    QDirIterator it(QStringLiteral("/usr/lib"), {QStringLiteral("*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        const QString root = it.next() + QStringLiteral("/firebird/3.0");
        if (QFile::exists(root + QStringLiteral("/plugins/libEngine12.so")))
            return root;
    }
    // An empty result makes layRoot() stop with a reason.
    return QString();
}

QString newPassword()
{
    // Leaves out I, O, l, 0 and 1, and has no quote, so the password goes into the SQL string
    // literal in layRoot() without escaping; sizeof - 1 keeps the terminating NUL from being
    // picked.
    static const char chars[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    QString p;
    for (int i = 0; i < 20; ++i)
        p += QLatin1Char(chars[QRandomGenerator::global()->bounded(int(sizeof(chars) - 1))]);
    return p;
}

// Root runs the server as the firebird user, as the installed package does; anyone else
// runs it as themselves, on files that are theirs already.
bool asServerUser()
{
    return geteuid() == 0;
}

bool giveToServerUser(const QString &path)
{
    // For anyone but root nothing changes owner and the call reports success.
    if (!asServerUser())
        return true;
    const passwd *fb = getpwnam("firebird");
    // lchown changes a link itself, not its target; false when there is no firebird user.
    return fb && lchown(QFile::encodeName(path).constData(), fb->pw_uid, fb->pw_gid) == 0;
}

// setpriv's arguments that start program as the server's user, ended with the test.
QStringList serverUserCommand(const QString &program, bool endWithTest)
{
    // As root, setpriv switches real and effective user and group to firebird and loads that
    // user's groups; otherwise program runs as the caller.
    QStringList command;
    if (asServerUser())
        command << QStringLiteral("--reuid=firebird") << QStringLiteral("--regid=firebird")
                << QStringLiteral("--init-groups");
    if (endWithTest)
        command << QStringLiteral("--pdeathsig") << QStringLiteral("TERM");
    return command << program;
}
} // namespace

FirebirdServer::FirebirdServer() = default;

FirebirdServer::~FirebirdServer()
{
    // Stopped before the unlock, so the port is not handed to another run while this server may
    // still listen on it.
    stop();
    if (m_portLock)
        m_portLock->unlock();
}

bool FirebirdServer::portOpen() const
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, quint16(m_port));
    // A connection accepted within 200 ms counts as the server listening; startProcess() uses this
    // as its readiness test.
    return socket.waitForConnected(200);
}

bool FirebirdServer::takePort(QString *why)
{
    for (int port = kFirstPort; port <= kLastPort; ++port) {
        auto lock = std::make_unique<QLockFile>(QDir::tempPath() + QStringLiteral("/tarvalo-fbserver-%1.lock").arg(port));
        lock->setStaleLockTime(0);
        // A port whose lock another run holds is skipped at once, without waiting.
        if (!lock->tryLock(0))
            continue;
        QTcpServer probe;
        // The lock only keeps out runs of this code; binding finds ports that other programs use.
        if (!probe.listen(QHostAddress::LocalHost, quint16(port)))
            continue; // someone else's program holds it
        // Closed at once so the server can bind the port; the kept lock stops other runs from
        // claiming it meanwhile.
        probe.close();
        m_port = port;
        m_portLock = std::move(lock);
        return true;
    }
    *why = QStringLiteral("No free port between %1 and %2 on 127.0.0.1 for the test's Firebird server.")
               .arg(kFirstPort)
               .arg(kLastPort);
    return false;
}

bool FirebirdServer::runAsServerUser(const QString &program, const QStringList &args, const QByteArray &input,
                                     QString *why)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The tools look for their configuration in this root, not in the installed one.
    env.insert(QStringLiteral("FIREBIRD"), m_folder.path());
    env.insert(QStringLiteral("FIREBIRD_LOCK"), m_folder.filePath(QStringLiteral("lock")));
    env.insert(QStringLiteral("FIREBIRD_TMP"), m_folder.filePath(QStringLiteral("tmp")));
    env.insert(QStringLiteral("LANG"), QStringLiteral("C"));
    // Login details from the caller's environment must not reach isql.
    env.remove(QStringLiteral("ISC_USER"));
    env.remove(QStringLiteral("ISC_PASSWORD"));
    p.setProcessEnvironment(env);
    // Merged, so the failure message below holds both output and errors.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("setpriv"), serverUserCommand(program, false) + args);
    if (!p.waitForStarted(5000)) {
        *why = QStringLiteral("cannot start %1: %2").arg(program, p.errorString());
        return false;
    }
    p.write(input);
    // Closing the input lets isql see the end of its script and exit.
    p.closeWriteChannel();
    // Failure covers a timeout after 60 s, a crash and a nonzero exit code.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *why = QStringLiteral("%1 %2 failed: %3")
                   .arg(program, args.join(QLatin1Char(' ')), QString::fromLocal8Bit(p.readAll()).trimmed());
        return false;
    }
    return true;
}

// The server's own root folder: configuration, lock and temporary folders, security
// database; the installed plugins, character sets and messages are linked in.
bool FirebirdServer::layRoot(QString *why)
{
    const QString system = systemRoot();
    if (system.isEmpty()) {
        *why = QStringLiteral("The Firebird server's plugins were not found below /usr/lib.");
        return false;
    }
    const QString isql = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
    if (isql.isEmpty() || !QFile::exists(QLatin1String(kSecuritySql))) {
        *why = QStringLiteral("isql-fb or %1 is missing (packages firebird3.0-utils, firebird3.0-server).")
                   .arg(QLatin1String(kSecuritySql));
        return false;
    }
    const QDir root(m_folder.path());
    // A part missing from the installed root is skipped; a failed link stops the whole setup.
    for (const char *name : {"plugins", "intl", "UDF", "lib", "firebird.msg"}) {
        const QString target = system + QLatin1Char('/') + QLatin1String(name);
        if (QFile::exists(target) && !QFile::link(target, root.filePath(QLatin1String(name)))) {
            *why = QStringLiteral("cannot link %1 into %2").arg(target, root.path());
            return false;
        }
    }
    const QString security = root.filePath(QStringLiteral("security3.fdb"));
    const QByteArray conf = QStringLiteral("RemoteBindAddress = 127.0.0.1\n"
                                           "RemoteServicePort = %1\n"
                                           "SecurityDatabase = %2\n"
                                           "AuthServer = Srp\n"
                                           "UserManager = Srp\n")
                                .arg(m_port)
                                .arg(security)
                                .toUtf8();
    QFile plugins(system + QStringLiteral("/plugins.conf"));
    // Copied from the installed root when readable, otherwise written empty.
    const QByteArray pluginsConf = plugins.open(QIODevice::ReadOnly) ? plugins.readAll() : QByteArray();
    const QList<std::pair<QString, QByteArray>> files{{QStringLiteral("firebird.conf"), conf},
                                                      {QStringLiteral("databases.conf"), QByteArray()},
                                                      {QStringLiteral("plugins.conf"), pluginsConf}};
    for (const auto &[name, content] : files) {
        QFile f(root.filePath(name));
        if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size()) {
            *why = QStringLiteral("cannot write ") + f.fileName();
            return false;
        }
        f.close();
        // As root, the server runs as firebird and must be able to read these files.
        giveToServerUser(f.fileName());
    }
    // lock and tmp are the folders that FIREBIRD_LOCK and FIREBIRD_TMP name in runAsServerUser()
    // and startProcess().
    if (!root.mkpath(QStringLiteral("lock")) || !root.mkpath(QStringLiteral("tmp")) || !giveToServerUser(root.path())
        || !giveToServerUser(root.filePath(QStringLiteral("lock"))) || !giveToServerUser(root.filePath(QStringLiteral("tmp")))) {
        *why = QStringLiteral("cannot lay the server's folders in ") + root.path();
        return false;
    }

    // A security database of its own, made as the installed package makes the system's,
    // with a SYSDBA password of this run.
    const QString quoted = QString(security).replace(QLatin1Char('\''), QStringLiteral("''"));
    // Three steps in order, all before any server runs: create an empty database, run the security
    // script into it, then set SYSDBA's password; each needs the one before, and the first failure
    // stops with its reason.
    if (!runAsServerUser(isql, {QStringLiteral("-q")}, QStringLiteral("create database '%1';\n").arg(quoted).toUtf8(), why)
        || !runAsServerUser(isql, {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), QStringLiteral("-i"),
                                   QLatin1String(kSecuritySql), security},
                            QByteArray(), why)
        || !runAsServerUser(isql, {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), security},
                            QStringLiteral("create or alter user SYSDBA password '%1' using plugin Srp;\ncommit;\n")
                                .arg(m_password)
                                .toUtf8(),
                            why))
        return false;
    return true;
}

bool FirebirdServer::start(QString *why)
{
    if (!QFile::exists(QLatin1String(kServer))) {
        *why = QStringLiteral("No Firebird server here (/usr/sbin/firebird, package firebird3.0-server).");
        return false;
    }
    // Only root needs the firebird user; anyone else runs the server as themselves.
    if (asServerUser() && !getpwnam("firebird")) {
        *why = QStringLiteral("No firebird user to run the server as.");
        return false;
    }
    if (!m_folder.isValid()) {
        *why = QStringLiteral("No temporary folder for the server.");
        return false;
    }
    if (!takePort(why))
        return false;
    // Made before layRoot(), which writes it into the security database; restart() keeps it.
    m_password = newPassword();
    // The configuration must exist before the server starts, since the server reads it at start.
    if (!layRoot(why) || !startProcess(why))
        return false;

    // The database of the shared stations, owned by the server's user.
    QString error;
    const QString schema = TestDatabase::templatePath(QStringLiteral("UTF8"), QString(), &error);
    if (schema.isEmpty()) {
        *why = error;
        return false;
    }
    m_database = m_folder.filePath(QStringLiteral("shared.fdb"));
    // The server, running as firebird for root, must be able to open and write the copy.
    if (!QFile::copy(schema, m_database) || !giveToServerUser(m_database)) {
        *why = QStringLiteral("The shared database cannot be laid in ") + m_folder.path();
        return false;
    }
    return true;
}

bool FirebirdServer::startProcess(QString *why)
{
    m_server = std::make_unique<QProcess>();
    m_server->setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FIREBIRD"), m_folder.path());
    env.insert(QStringLiteral("FIREBIRD_LOCK"), m_folder.filePath(QStringLiteral("lock")));
    env.insert(QStringLiteral("FIREBIRD_TMP"), m_folder.filePath(QStringLiteral("tmp")));
    m_server->setProcessEnvironment(env);
    // The server must not outlive the test, nor hold files the test inherited.
    m_server->setChildProcessModifier([] { ::close_range(3, ~0U, 0); });
    m_server->start(QStringLiteral("setpriv"), serverUserCommand(QLatin1String(kServer), true));
    if (!m_server->waitForStarted(5000)) {
        *why = QStringLiteral("cannot start /usr/sbin/firebird: ") + m_server->errorString();
        return false;
    }
    // Up to 100 tries, 100 ms apart plus up to 200 ms per connect attempt: about 10 to 30 seconds
    // in all.
    for (int i = 0; i < 100; ++i) {
        if (portOpen())
            return true;
        // A server that has already exited gives its merged output as the reason.
        if (m_server->state() == QProcess::NotRunning) {
            *why = QStringLiteral("the server ended at once: ") + QString::fromLocal8Bit(m_server->readAll());
            return false;
        }
        QThread::msleep(100);
    }
    *why = QStringLiteral("the server does not listen on 127.0.0.1:%1").arg(m_port);
    // A server that never listened is not left running.
    stop();
    return false;
}

void FirebirdServer::stop()
{
    // Nothing started or already stopped: a no-op, so the destructor may follow stop().
    if (!m_server)
        return;
    if (m_server->state() != QProcess::NotRunning) {
        // SIGTERM first, 10 s to end, then SIGKILL with 5 s more.
        m_server->terminate();
        if (!m_server->waitForFinished(10000)) {
            m_server->kill();
            m_server->waitForFinished(5000);
        }
    }
    m_server.reset();
}
