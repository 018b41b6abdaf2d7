#include "platform/singleinstance.h"
#include "support/machinerequirement.h"
#include "support/testmain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr uid_t kOtherUser = 65534; // nobody

// Points the runtime and cache folders at a temporary place while it lives.
class Folders
{
public:
    Folders()
    {
        m_oldRuntime = qgetenv("XDG_RUNTIME_DIR");
        m_oldCache = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cache()));
    }
    ~Folders()
    {
        qputenv("XDG_RUNTIME_DIR", m_oldRuntime);
        qputenv("XDG_CACHE_HOME", m_oldCache);
    }
    QString root() const { return m_root.path(); }
    QString cache() const { return m_root.path() + QStringLiteral("/cache"); }
    void setRuntime(const QString &path) { qputenv("XDG_RUNTIME_DIR", QFile::encodeName(path)); }
    void setCache(const QString &path) { qputenv("XDG_CACHE_HOME", QFile::encodeName(path)); }
    // A private folder whose path is at least length characters long (as deep home
    // folders give).
    QString makeDeepFolder(int length)
    {
        QString path = m_root.path() + QStringLiteral("/deep");
        while (path.size() < length)
            path += QLatin1Char('/') + QString(qBound(1, int(length - path.size()) - 1, 40), QLatin1Char('d'));
        QDir().mkpath(path);
        ::chmod(QFile::encodeName(path).constData(), 0700);
        m_deep = path;
        return path;
    }
    QString deep() const { return m_deep; }
    // The folder with that mode and owner; empty with *why when it cannot be handed to
    // another user (root does it itself; anyone else through sudo, where they may use it).
    QString makeFolder(const QString &name, mode_t mode, uid_t owner, QString *why = nullptr) const
    {
        const QString path = m_root.path() + QLatin1Char('/') + name;
        QDir().mkpath(path);
        ::chmod(QFile::encodeName(path).constData(), mode);
        if (owner == ::geteuid())
            return path;
        if (::geteuid() == 0) {
            (void)!::chown(QFile::encodeName(path).constData(), owner, owner);
            return path;
        }
        QProcess sudo;
        sudo.start(QStringLiteral("sudo"), {QStringLiteral("-n"), QStringLiteral("chown"),
                                            QStringLiteral("%1:%1").arg(owner), path});
        const bool finished = sudo.waitForFinished(30000);
        struct stat info{};
        if (finished && ::stat(QFile::encodeName(path).constData(), &info) == 0 && info.st_uid == owner)
            return path;
        if (why)
            *why = QStringLiteral("Handing a folder to another user needs root or sudo: ")
                   + QString::fromLocal8Bit(sudo.readAllStandardError()).trimmed() + sudo.errorString();
        return QString();
    }

private:
    QTemporaryDir m_root;
    QString m_deep;
    QByteArray m_oldRuntime;
    QByteArray m_oldCache;
};

// Where the guard's folder lies: where the session's folders put it, or so deep that its
// socket's path does not fit a socket's address (107 bytes).
void addFolderRows()
{
    QTest::addColumn<QString>("place");
    QTest::addRow("the session's folders") << "session";
    QTest::addRow("runtime folder of 120 characters") << "deep runtime";
    QTest::addRow("no runtime folder, cache folder of 120 characters") << "deep cache";
}

// Points the guard at the row's folders while it lives (none for the session's).
std::unique_ptr<Folders> useFolders(const QString &place)
{
    if (place == QLatin1String("session"))
        return nullptr;
    auto folders = std::make_unique<Folders>();
    const QString deep = folders->makeDeepFolder(120);
    folders->setRuntime(place == QLatin1String("deep runtime") ? deep : QString());
    if (place == QLatin1String("deep cache"))
        folders->setCache(deep);
    return folders;
}

// A lock file as another user's process would leave it: a live process id (init).
void plantLock(const QString &path)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write("1\nTarvalo\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    file.close();
    ::chmod(QFile::encodeName(path).constData(), 0644);
    if (::geteuid() == 0)
        (void)!::chown(QFile::encodeName(path).constData(), kOtherUser, kOtherUser);
}
} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT
private slots:
    void secondStartAsksFirstToComeForward_data() { addFolderRows(); }
    void secondStartAsksFirstToComeForward();
    void guardIsFreeAgainAfterFirstEnds_data() { addFolderRows(); }
    void guardIsFreeAgainAfterFirstEnds();
    void plantedLockDoesNotStopTheStart_data();
    void plantedLockDoesNotStopTheStart();
    void runningInstanceThatDoesNotAnswerIsReported();
    void noPrivateFolderIsReported();
};

void TestSingleInstance::secondStartAsksFirstToComeForward()
{
    QFETCH(QString, place);
    const auto folders = useFolders(place);
    const QString key = QUuid::createUuid().toString();
    SingleInstanceGuard first(key);
    QVERIFY(first.tryToRun());
    QCOMPARE(first.outcome(), SingleInstanceGuard::Outcome::Running);
    if (folders) {
        QVERIFY2(first.folder().startsWith(folders->deep()), qPrintable(first.folder()));
        QVERIFY(QFile::encodeName(first.socketPath()).size() > 107);
    }
    // Only the user may call the running instance.
    struct stat socket{};
    QCOMPARE(::lstat(QFile::encodeName(first.socketPath()).constData(), &socket), 0);
    QVERIFY(S_ISSOCK(socket.st_mode));
    QCOMPARE(socket.st_mode & 0077, mode_t(0));
    QSignalSpy spy(&first, &SingleInstanceGuard::activationRequested);
    SingleInstanceGuard second(key);
    QVERIFY(!second.tryToRun());
    QCOMPARE(second.outcome(), SingleInstanceGuard::Outcome::Notified);
    QTRY_COMPARE(spy.count(), 1);
}

void TestSingleInstance::guardIsFreeAgainAfterFirstEnds()
{
    QFETCH(QString, place);
    const auto folders = useFolders(place);
    const QString key = QUuid::createUuid().toString();
    QString socketPath;
    {
        SingleInstanceGuard first(key);
        QVERIFY(first.tryToRun());
        socketPath = first.socketPath();
        QVERIFY(QFileInfo::exists(socketPath));
    }
    // The instance that ended takes its socket with it.
    QVERIFY(!QFileInfo::exists(socketPath));
    SingleInstanceGuard again(key);
    QVERIFY(again.tryToRun());
}

void TestSingleInstance::plantedLockDoesNotStopTheStart_data()
{
    QTest::addColumn<QString>("runtime"); // what XDG_RUNTIME_DIR is
    QTest::addColumn<bool>("runtimeUsed");
    QTest::addRow("private runtime folder") << "private" << true;
    QTest::addRow("runtime folder everyone may write") << "shared" << false;
    QTest::addRow("runtime folder of another user") << "other" << false;
    QTest::addRow("no runtime folder") << "unset" << false;
    QTest::addRow("runtime folder missing") << "missing" << false;
}

void TestSingleInstance::plantedLockDoesNotStopTheStart()
{
    QFETCH(QString, runtime);
    QFETCH(bool, runtimeUsed);
    Folders folders;
    QString runtimeDir;
    if (runtime == QLatin1String("private"))
        runtimeDir = folders.makeFolder(QStringLiteral("run"), 0700, ::geteuid());
    else if (runtime == QLatin1String("shared"))
        runtimeDir = folders.makeFolder(QStringLiteral("run"), 01777, ::geteuid());
    else if (runtime == QLatin1String("other")) {
        QString why;
        runtimeDir = folders.makeFolder(QStringLiteral("run"), 0777, kOtherUser, &why);
        if (runtimeDir.isEmpty())
            TARVALO_MISSING(why);
    }
    else if (runtime == QLatin1String("missing"))
        runtimeDir = folders.root() + QStringLiteral("/gone");
    folders.setRuntime(runtimeDir);

    const QString key = QUuid::createUuid().toString();
    SingleInstanceGuard probe(key);
    // Where a shared temporary folder would put them, and in the runtime folder when
    // another user can write there: a lock that claims a live process, and a socket
    // name taken by a plain file.
    plantLock(QDir::temp().filePath(probe.serverName() + QStringLiteral(".lock")));
    if (!runtimeDir.isEmpty() && QFileInfo(runtimeDir).isDir() && !runtimeUsed) {
        plantLock(QDir(runtimeDir).filePath(probe.serverName() + QStringLiteral(".lock")));
        plantLock(QDir(runtimeDir).filePath(probe.serverName()));
    }

    SingleInstanceGuard guard(key);
    QVERIFY(guard.tryToRun());
    QCOMPARE(guard.outcome(), SingleInstanceGuard::Outcome::Running);
    QVERIFY(SingleInstanceGuard::isPrivateFolder(guard.folder()));
    QCOMPARE(guard.folder() == QDir(runtimeDir).absolutePath(), runtimeUsed);
    if (!runtimeUsed)
        QVERIFY2(guard.folder().startsWith(folders.cache()), qPrintable(guard.folder()));
    struct stat info{};
    QCOMPARE(::stat(QFile::encodeName(guard.socketPath()).constData(), &info), 0);
    QVERIFY(S_ISSOCK(info.st_mode));

    // And it still answers a later start.
    QSignalSpy spy(&guard, &SingleInstanceGuard::activationRequested);
    SingleInstanceGuard second(key);
    QVERIFY(!second.tryToRun());
    QCOMPARE(second.outcome(), SingleInstanceGuard::Outcome::Notified);
    QTRY_COMPARE(spy.count(), 1);
    QFile::remove(QDir::temp().filePath(probe.serverName() + QStringLiteral(".lock")));
}

void TestSingleInstance::runningInstanceThatDoesNotAnswerIsReported()
{
    Folders folders;
    folders.setRuntime(folders.makeFolder(QStringLiteral("run"), 0700, ::geteuid()));
    const QString key = QUuid::createUuid().toString();
    SingleInstanceGuard probe(key);
    QVERIFY(probe.tryToRun());
    const QString lockPath = probe.lockFilePath();
    // A hung instance: its lock is held by a live process, its socket takes no calls.
    QFile::remove(probe.socketPath());
    SingleInstanceGuard second(key);
    second.setNotifyTimeout(300);
    QVERIFY(!second.tryToRun());
    QCOMPARE(second.outcome(), SingleInstanceGuard::Outcome::Unreachable);
    QVERIFY(QFile::exists(lockPath));
}

void TestSingleInstance::noPrivateFolderIsReported()
{
    Folders folders;
    folders.setRuntime(QString());
    // Someone else made the guard's folder in the cache first.
    folders.makeFolder(QStringLiteral("cache"), 0755, ::geteuid());
    QString why;
    if (folders.makeFolder(QStringLiteral("cache/tarvalo-instance"), 0777, kOtherUser, &why).isEmpty())
        TARVALO_MISSING(why);
    SingleInstanceGuard guard(QUuid::createUuid().toString());
    QVERIFY(!guard.tryToRun());
    QCOMPARE(guard.outcome(), SingleInstanceGuard::Outcome::NoPrivateFolder);
}

TARVALO_TEST_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
