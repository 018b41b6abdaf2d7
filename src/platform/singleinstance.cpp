#include "platform/singleinstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

#include <sys/stat.h>
#include <unistd.h>

namespace {
const char kActivate[] = "ACTIVATE\n";

QString userName()
{
    QString name = qEnvironmentVariable("USER");
    if (name.isEmpty())
        name = qEnvironmentVariable("LOGNAME");
    return name;
}
} // namespace

SingleInstanceGuard::SingleInstanceGuard(const QString &key, QObject *parent) : QObject(parent)
{
    // Local socket names must be short and free of braces; hash the key with the user.
    const QByteArray hash = QCryptographicHash::hash((key + QLatin1Char('|') + userName()).toUtf8(),
                                                     QCryptographicHash::Sha1).toHex().left(16);
    m_serverName = QStringLiteral("tarvalo-") + QString::fromLatin1(hash);
}

SingleInstanceGuard::~SingleInstanceGuard()
{
    if (m_server)
        m_server->close();
}

bool SingleInstanceGuard::isPrivateFolder(const QString &path)
{
    if (path.isEmpty())
        return false;
    struct stat info{};
    // lstat: a symbolic link planted in place of the folder is not followed.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return false;
    return info.st_uid == ::geteuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

QString SingleInstanceGuard::privateFolder()
{
    // Qt does not create a missing runtime folder quietly; only an existing private one is used.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (isPrivateFolder(runtime))
        return QDir(runtime).absolutePath();
    QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty())
        return QString();
    const QString folder = QDir(cache).filePath(QStringLiteral("tarvalo-instance"));
    if (!QFileInfo::exists(folder)) {
        QDir().mkpath(cache);
        if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0)
            return QString();
    }
    return isPrivateFolder(folder) ? folder : QString();
}

QString SingleInstanceGuard::lockFilePath() const
{
    return m_folder.isEmpty() ? QString() : QDir(m_folder).filePath(m_serverName + QStringLiteral(".lock"));
}

QString SingleInstanceGuard::socketPath() const
{
    return m_folder.isEmpty() ? QString() : QDir(m_folder).filePath(m_serverName);
}

bool SingleInstanceGuard::tryToRun()
{
    m_folder = privateFolder();
    if (m_folder.isEmpty()) {
        m_outcome = Outcome::NoPrivateFolder;
        return false;
    }
    m_lock = std::make_unique<QLockFile>(lockFilePath());
    // A lock left by a crashed instance is taken over (QLockFile checks the process).
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0)) {
        m_outcome = notifyRunningInstance() ? Outcome::Notified : Outcome::Unreachable;
        return false;
    }
    QLocalServer::removeServer(socketPath());
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    m_server->listen(socketPath());
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (socket->readAll().contains("ACTIVATE"))
                    emit activationRequested();
            });
        }
    });
    m_outcome = Outcome::Running;
    return true;
}

bool SingleInstanceGuard::notifyRunningInstance()
{
    // The running instance may still be starting its server: try for a short while.
    const QDeadlineTimer deadline(m_notifyTimeoutMs);
    do {
        QLocalSocket socket;
        socket.connectToServer(socketPath());
        if (socket.waitForConnected(250)) {
            socket.write(kActivate);
            socket.waitForBytesWritten(1000);
            socket.disconnectFromServer();
            return true;
        }
        QThread::msleep(100);
    } while (!deadline.hasExpired());
    return false;
}
