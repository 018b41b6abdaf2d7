#include "support/firebirdserver.h"

#include "support/testdatabase.h"

#include <QFile>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QThread>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

FirebirdServer::FirebirdServer() = default;

FirebirdServer::~FirebirdServer()
{
    stop();
    if (m_locked)
        m_portLock.unlock();
}

bool FirebirdServer::portOpen()
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, 3050);
    return socket.waitForConnected(200);
}

bool FirebirdServer::start(QString *why)
{
    if (!QFile::exists(QStringLiteral("/usr/sbin/firebird"))) {
        *why = QStringLiteral("No Firebird server here (/usr/sbin/firebird, package firebird3.0-server).");
        return false;
    }
    const passwd *fb = getpwnam("firebird");
    if (!fb) {
        *why = QStringLiteral("No firebird user to run the server as.");
        return false;
    }
    if (geteuid() != 0) {
        *why = QStringLiteral("Starting the server as the firebird user needs root.");
        return false;
    }
    QFile secret(QStringLiteral("/etc/firebird/3.0/SYSDBA.password"));
    if (!secret.open(QIODevice::ReadOnly)) {
        *why = QStringLiteral("The SYSDBA password file /etc/firebird/3.0/SYSDBA.password cannot be read.");
        return false;
    }
    static const QRegularExpression line(QStringLiteral("^ISC_PASSWORD=\"?([^\"\\n]*)\"?\\s*$"),
                                         QRegularExpression::MultilineOption);
    const auto match = line.match(QString::fromUtf8(secret.readAll()));
    if (!match.hasMatch() || match.captured(1).isEmpty()) {
        *why = QStringLiteral("The SYSDBA password file holds no password.");
        return false;
    }
    m_password = match.captured(1);
    m_portLock.setStaleLockTime(0);
    if (!m_portLock.tryLock(90000)) {
        *why = QStringLiteral("Another test run keeps the Firebird server port busy.");
        return false;
    }
    m_locked = true;
    if (portOpen()) {
        *why = QStringLiteral("Port 3050 is in use by another program; the test starts a server of its own there.");
        return false;
    }
    if (!startProcess(why))
        return false;

    // The database of the shared stations, owned by the server's user.
    if (!m_folder.isValid()) {
        *why = QStringLiteral("No temporary folder for the server's database.");
        return false;
    }
    QString error;
    const QString schema = TestDatabase::templatePath(QStringLiteral("UTF8"), QString(), &error);
    if (schema.isEmpty()) {
        *why = error;
        return false;
    }
    m_database = m_folder.filePath(QStringLiteral("shared.fdb"));
    if (!QFile::copy(schema, m_database)
        || chown(QFile::encodeName(m_folder.path()).constData(), fb->pw_uid, fb->pw_gid) != 0
        || chown(QFile::encodeName(m_database).constData(), fb->pw_uid, fb->pw_gid) != 0) {
        *why = QStringLiteral("The shared database cannot be laid in ") + m_folder.path();
        return false;
    }
    return true;
}

bool FirebirdServer::startProcess(QString *why)
{
    m_server = std::make_unique<QProcess>();
    m_server->setProcessChannelMode(QProcess::MergedChannels);
    // The server must not outlive the test, nor hold files the test inherited.
    m_server->setChildProcessModifier([] { ::close_range(3, ~0U, 0); });
    m_server->start(QStringLiteral("setpriv"),
                    {QStringLiteral("--reuid=firebird"), QStringLiteral("--regid=firebird"), QStringLiteral("--init-groups"),
                     QStringLiteral("--pdeathsig"), QStringLiteral("TERM"), QStringLiteral("/usr/sbin/firebird")});
    if (!m_server->waitForStarted(5000)) {
        *why = QStringLiteral("cannot start /usr/sbin/firebird: ") + m_server->errorString();
        return false;
    }
    for (int i = 0; i < 100; ++i) {
        if (portOpen())
            return true;
        if (m_server->state() == QProcess::NotRunning) {
            *why = QStringLiteral("the server ended at once: ") + QString::fromLocal8Bit(m_server->readAll());
            return false;
        }
        QThread::msleep(100);
    }
    *why = QStringLiteral("the server does not listen on 127.0.0.1:3050");
    stop();
    return false;
}

void FirebirdServer::stop()
{
    if (!m_server)
        return;
    if (m_server->state() != QProcess::NotRunning) {
        m_server->terminate();
        if (!m_server->waitForFinished(10000)) {
            m_server->kill();
            m_server->waitForFinished(5000);
        }
    }
    m_server.reset();
}
