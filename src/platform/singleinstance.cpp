#include "platform/singleinstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
const char kActivate[] = "ACTIVATE\n";

// The address of a local stream socket at path. An address holds at most 107 bytes; a
// longer path (a deep home or runtime folder) is reached through a descriptor of its
// folder, as /proc/self/fd/N/name, which stays open while the address lives. The folder
// must still be the user's own private one when it is opened.
class SocketAddress
{
public:
    explicit SocketAddress(const QString &path)
    {
        std::memset(&m_address, 0, sizeof(m_address));
        m_address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        if (name.isEmpty())
            return;
        if (size_t(name.size()) < sizeof(m_address.sun_path)) {
            std::memcpy(m_address.sun_path, name.constData(), size_t(name.size()));
            m_valid = true;
            return;
        }
        const QFileInfo info(path);
        m_folder = ::open(QFile::encodeName(info.path()).constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        struct stat folder = {};
        if (m_folder < 0 || ::fstat(m_folder, &folder) != 0 || folder.st_uid != ::geteuid()
            || (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0)
            return;
        const QByteArray shortPath =
            "/proc/self/fd/" + QByteArray::number(m_folder) + '/' + QFile::encodeName(info.fileName());
        if (size_t(shortPath.size()) >= sizeof(m_address.sun_path))
            return;
        std::memcpy(m_address.sun_path, shortPath.constData(), size_t(shortPath.size()));
        m_valid = true;
    }
    ~SocketAddress()
    {
        if (m_folder >= 0)
            ::close(m_folder);
    }
    SocketAddress(const SocketAddress &) = delete;
    SocketAddress &operator=(const SocketAddress &) = delete;

    bool isValid() const { return m_valid; }
    const sockaddr *address() const { return reinterpret_cast<const sockaddr *>(&m_address); }
    socklen_t size() const { return sizeof(m_address); }
    // The path as the system takes it while this address lives.
    const char *path() const { return m_address.sun_path; }

private:
    sockaddr_un m_address;
    int m_folder = -1;
    bool m_valid = false;
};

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
    closeServer();
}

void SingleInstanceGuard::closeServer()
{
    for (auto it = m_clients.begin(); it != m_clients.end(); ++it) {
        ::close(int(it.key()->socket()));
        delete it.key();
    }
    m_clients.clear();
    delete m_listener;
    m_listener = nullptr;
    if (m_serverFd >= 0) {
        ::close(m_serverFd);
        m_serverFd = -1;
    }
    // Still under our lock: the socket is ours to remove.
    if (!m_socketFile.isEmpty()) {
        ::unlink(QFile::encodeName(m_socketFile).constData());
        m_socketFile.clear();
    }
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
    listen();
    m_outcome = Outcome::Running;
    return true;
}

void SingleInstanceGuard::listen()
{
    // A plain local socket: the program's start does without a network library.
    const SocketAddress address(socketPath());
    if (!address.isValid())
        return;
    ::unlink(address.path()); // left by an instance that crashed; we hold the lock
    m_serverFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_serverFd < 0)
        return;
    if (::bind(m_serverFd, address.address(), address.size()) != 0) {
        closeServer();
        return;
    }
    m_socketFile = socketPath();
    // The folder is the user's own already; the socket is too.
    ::chmod(address.path(), 0600);
    if (::listen(m_serverFd, 8) != 0) {
        closeServer();
        return;
    }
    m_listener = new QSocketNotifier(qintptr(m_serverFd), QSocketNotifier::Read, this);
    connect(m_listener, &QSocketNotifier::activated, this, [this] {
        int client;
        while ((client = ::accept4(m_serverFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC)) >= 0) {
            auto *reader = new QSocketNotifier(qintptr(client), QSocketNotifier::Read, this);
            m_clients.insert(reader, QByteArray());
            connect(reader, &QSocketNotifier::activated, this, [this, reader] { readClient(reader); });
        }
    });
}

void SingleInstanceGuard::readClient(QSocketNotifier *reader)
{
    if (!m_clients.contains(reader))
        return;
    const int fd = int(reader->socket());
    int activations = 0;
    char chunk[64];
    ssize_t n;
    while ((n = ::read(fd, chunk, sizeof(chunk))) > 0) {
        QByteArray &received = m_clients[reader];
        received.append(chunk, n);
        if (received.contains("ACTIVATE")) {
            received.clear();
            ++activations;
        }
        // A caller that sends more than a request is not one of ours.
        if (received.size() > 256)
            received = received.right(16);
    }
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
        m_clients.remove(reader);
        reader->setEnabled(false);
        reader->deleteLater();
        ::close(fd);
    }
    // Told last: whoever answers may bring the window forward and take other callers meanwhile.
    for (int i = 0; i < activations; ++i)
        emit activationRequested();
}

bool SingleInstanceGuard::notifyRunningInstance()
{
    // The running instance may still be starting its server: try for a short while.
    const SocketAddress address(socketPath());
    if (!address.isValid())
        return false;
    const QDeadlineTimer deadline(m_notifyTimeoutMs);
    do {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return false;
        if (::connect(fd, address.address(), address.size()) == 0) {
            const ssize_t written = ::send(fd, kActivate, sizeof(kActivate) - 1, MSG_NOSIGNAL);
            ::close(fd);
            return written == ssize_t(sizeof(kActivate) - 1);
        }
        ::close(fd);
        QThread::msleep(100);
    } while (!deadline.hasExpired());
    return false;
}
