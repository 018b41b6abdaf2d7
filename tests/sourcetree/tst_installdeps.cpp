#include "support/machinerequirement.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

namespace {
// A lock held as apt and dpkg take theirs (a write lock over the whole file), for as long
// as the object lives.
class HeldLock
{
public:
    explicit HeldLock(const QString &path) : m_fd(::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT, 0640))
    {
        struct flock whole
        {};
        whole.l_type = F_WRLCK;
        whole.l_whence = SEEK_SET;
        m_held = m_fd >= 0 && ::fcntl(m_fd, F_SETLK, &whole) == 0;
    }
    ~HeldLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    HeldLock(const HeldLock &) = delete;
    HeldLock &operator=(const HeldLock &) = delete;
    bool held() const { return m_held; }

private:
    int m_fd;
    bool m_held = false;
};

// The station's installed packages as dpkg lists them, less one that is not the database
// server's: the script then has exactly that one to install.
QByteArray statusWithout(const QByteArray &status, const QByteArray &package)
{
    QByteArray kept;
    bool skip = false;
    for (const QByteArray &line : status.split('\n')) {
        if (line.startsWith("Package: "))
            skip = line.mid(9).trimmed() == package;
        if (!skip)
            kept += line + '\n';
    }
    return kept;
}
} // namespace

// scripts/install-deps where another program holds the package manager: it waits for
// the lock for the time it is given, then says that it gave up. apt works on folders of
// the test's own (its lists, cache and dpkg status), so that the station's package
// manager is never locked, read for packages or changed, and nothing is fetched.
class TestInstallDeps : public QObject
{
    Q_OBJECT
private slots:
    void heldLockIsWaitedForThenGivenUp_data();
    void heldLockIsWaitedForThenGivenUp();
};

void TestInstallDeps::heldLockIsWaitedForThenGivenUp_data()
{
    QTest::addColumn<QString>("lock"); // below the test's folder
    QTest::addRow("the package lists, while apt-get update") << "lists/lock";
    QTest::addRow("dpkg, while apt-get install") << "dpkg/lock-frontend";
}

void TestInstallDeps::heldLockIsWaitedForThenGivenUp()
{
    QFETCH(QString, lock);
    if (QStandardPaths::findExecutable(QStringLiteral("apt-get")).isEmpty())
        TARVALO_MISSING(QStringLiteral("apt-get is missing"));
    QFile status(QStringLiteral("/var/lib/dpkg/status"));
    QVERIFY(status.open(QIODevice::ReadOnly));
    const QByteArray installed = status.readAll();
    if (!installed.contains("\nPackage: firebird3.0-server\n"))
        TARVALO_MISSING(QStringLiteral("the station's packages are not installed: scripts/install-deps installs them"));

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QDir root(dir.path());
    for (const char *sub : {"lists/partial", "cache/archives/partial", "dpkg/updates", "dpkg/info", "etc"})
        QVERIFY(root.mkpath(QLatin1String(sub)));
    QFile own(root.filePath(QStringLiteral("dpkg/status")));
    QVERIFY(own.open(QIODevice::WriteOnly));
    own.write(statusWithout(installed, "socat"));
    own.close();
    QFile config(root.filePath(QStringLiteral("apt.conf")));
    QVERIFY(config.open(QIODevice::WriteOnly));
    config.write(QStringLiteral("Dir::State::Lists \"%1/lists/\";\n"
                                "Dir::State::status \"%1/dpkg/status\";\n"
                                "Dir::Cache \"%1/cache/\";\n"
                                "Dir::Etc::sourcelist \"%1/etc/sources.list\";\n"
                                "Dir::Etc::sourceparts \"%1/etc/\";\n"
                                "Dir::Log \"%1/\";\n")
                     .arg(dir.path())
                     .toUtf8());
    config.close();
    QFile sources(root.filePath(QStringLiteral("etc/sources.list")));
    QVERIFY(sources.open(QIODevice::WriteOnly));
    sources.close();

    const HeldLock held(root.filePath(lock));
    QVERIFY(held.held());
    QProcess script;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (::geteuid() != 0) {
        // The script goes through sudo where it does not run as root; apt works on folders
        // the user owns here, so the test's sudo runs it as the user, with the test's
        // environment (a real one would drop APT_CONFIG and reach the machine's apt).
        QVERIFY(root.mkpath(QStringLiteral("bin")));
        QFile sudo(root.filePath(QStringLiteral("bin/sudo")));
        QVERIFY(sudo.open(QIODevice::WriteOnly));
        sudo.write("#!/bin/sh\nexec \"$@\"\n");
        sudo.close();
        QVERIFY(sudo.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        env.insert(QStringLiteral("PATH"), root.filePath(QStringLiteral("bin")) + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
    }
    env.insert(QStringLiteral("APT_CONFIG"), config.fileName());
    env.insert(QStringLiteral("DPKG_ADMINDIR"), root.filePath(QStringLiteral("dpkg")));
    env.insert(QStringLiteral("TARVALO_APT_LOCK_TIMEOUT"), QStringLiteral("3"));
    script.setProcessEnvironment(env);
    const QString source = qEnvironmentVariable("TARVALO_SOURCE_DIR", QStringLiteral(TARVALO_SOURCE_DIR_DEFAULT));
    QElapsedTimer clock;
    clock.start();
    script.start(QDir(source).filePath(QStringLiteral("scripts/install-deps")), {});
    QVERIFY(script.waitForFinished(60000));
    const qint64 waited = clock.elapsed();
    const QString out = QString::fromUtf8(script.readAllStandardOutput());
    const QString err = QString::fromUtf8(script.readAllStandardError());
    const QString said = out + err;
    QVERIFY2(out.contains(QLatin1String("install-deps: installing socat")), qPrintable(said));
    QVERIFY2(script.exitCode() != 0, qPrintable(said));
    QVERIFY2(waited >= 3000, qPrintable(QString::number(waited) + QLatin1Char(' ') + said));
    QVERIFY2(err.contains(QLatin1String("gave up after waiting 3 s for the package manager's lock")), qPrintable(said));
}

QTEST_GUILESS_MAIN(TestInstallDeps)
#include "tst_installdeps.moc"
