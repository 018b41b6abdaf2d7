#include "platform/singleinstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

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

bool SingleInstanceGuard::tryToRun()
{
    m_lock = std::make_unique<QLockFile>(QDir::temp().filePath(m_serverName + QStringLiteral(".lock")));
    // A lock left by a crashed instance is taken over (QLockFile checks the process).
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0)) {
        notifyRunningInstance();
        return false;
    }
    QLocalServer::removeServer(m_serverName);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    m_server->listen(m_serverName);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (socket->readAll().contains("ACTIVATE"))
                    emit activationRequested();
            });
        }
    });
    return true;
}

bool SingleInstanceGuard::notifyRunningInstance()
{
    // The running instance may still be starting its server: try for a short while.
    for (int attempt = 0; attempt < 20; ++attempt) {
        QLocalSocket socket;
        socket.connectToServer(m_serverName);
        if (socket.waitForConnected(250)) {
            socket.write(kActivate);
            socket.waitForBytesWritten(1000);
            socket.disconnectFromServer();
            return true;
        }
        QThread::msleep(100);
    }
    return false;
}
