#include "core/cManagerSettings.h"
#include "core/cServiceUser.h"
#include "core/uConnectionFb.h"
#include "stationsetupfixture.h"
#include "support/testdatabase.h"
#include "support/testdatadir.h"
#include "support/testmain.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

#include <csignal>
#include <memory>
#include <fcntl.h>
#include <unistd.h>

using namespace StationSetupFixture;

namespace {
// A pseudo-terminal whose other end is the setup's standard input, as when a person
// runs it in a terminal window.
class Terminal
{
public:
    Terminal()
    {
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master >= 0 && ::grantpt(m_master) == 0 && ::unlockpt(m_master) == 0)
            m_slave = QString::fromLocal8Bit(::ptsname(m_master));
    }
    ~Terminal()
    {
        if (m_master >= 0)
            ::close(m_master);
    }
    Terminal(const Terminal &) = delete;
    Terminal &operator=(const Terminal &) = delete;
    bool isValid() const { return !m_slave.isEmpty(); }
    QString slave() const { return m_slave; }
    void type(const QByteArray &line) const { (void)!::write(m_master, line.constData(), size_t(line.size())); }

private:
    int m_master = -1;
    QString m_slave;
};

// Waits until the process has written the text to its standard output.
bool waitForOutput(QProcess &p, QByteArray &seen, const QByteArray &text, int ms = 180000)
{
    QElapsedTimer timer;
    timer.start();
    while (!seen.contains(text)) {
        if (timer.elapsed() > ms || p.state() == QProcess::NotRunning)
            return false;
        p.waitForReadyRead(200);
        seen += p.readAllStandardOutput();
    }
    return true;
}
} // namespace

// The setup program's prompt on a terminal: the administrator's password chosen there,
// and what an interrupted prompt leaves. Each row starts from a copy of the database the
// scripts build once per run, as a first run leaves it before the administrator has a
// password.
class TestStationSetupPrompts : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void interruptedPrompt_data();
    void interruptedPrompt();
    void passwordChosenOnTerminal();

private:
    std::unique_ptr<TestDatabase> m_database;
};

void TestStationSetupPrompts::init()
{
    m_database = std::make_unique<TestDatabase>();
    QVERIFY2(m_database->isValid(), qPrintable(m_database->errorString()));
}

void TestStationSetupPrompts::cleanup()
{
    TConnectionFb::ReleaseInstance();
    TManagerSettings::ReleaseInstance();
    m_database.reset();
}

void TestStationSetupPrompts::interruptedPrompt_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<QByteArray>("typedFirst"); // typed before the signal: empty, or the first entry
    QTest::addRow("Ctrl-C at the first prompt") << int(SIGINT) << QByteArray();
    QTest::addRow("SIGTERM at the first prompt") << int(SIGTERM) << QByteArray();
    QTest::addRow("SIGTERM at the repeat prompt") << int(SIGTERM) << QByteArray("Half-typed 1\n");
    QTest::addRow("killed at the first prompt") << int(SIGKILL) << QByteArray();
}

void TestStationSetupPrompts::interruptedPrompt()
{
    QFETCH(int, signalNumber);
    QFETCH(QByteArray, typedFirst);
    TestDataDir &dir = m_database->dataDir();
    Terminal terminal;
    QVERIFY(terminal.isValid());
    {
        QProcess p;
        p.setStandardInputFile(terminal.slave());
        startSetup(p, dir, {});
        QByteArray seen;
        QVERIFY2(waitForOutput(p, seen, "Password (empty: generate one): "), seen.constData());
        if (!typedFirst.isEmpty()) {
            terminal.type(typedFirst);
            QVERIFY2(waitForOutput(p, seen, "Repeat the password: "), seen.constData());
        }
        ::kill(pid_t(p.processId()), signalNumber);
        // It ends without waiting for the next line typed.
        QVERIFY(p.waitForFinished(30000));
        if (signalNumber != SIGKILL) {
            QCOMPARE(p.exitStatus(), QProcess::NormalExit);
            QCOMPARE(p.exitCode(), 130);
            const QString err = QString::fromUtf8(p.readAllStandardError());
            QVERIFY2(err.contains(QLatin1String("Setup interrupted: the administrator still has no password")),
                     qPrintable(err));
        }
    }
    {
        Station station(dir);
        QVERIFY(station.connected);
        QVERIFY(TServiceUser::SuperuserNeedsPassword());
    }
    // The next run completes the step: without a terminal a password is made and
    // printed, once.
    const Run again = runSetup(dir);
    QVERIFY2(again.exitCode == 0, qPrintable(again.err));
    const QString password = printedPassword(again.out);
    QVERIFY2(!password.isEmpty(), qPrintable(again.out));
    const Run third = runSetup(dir);
    QCOMPARE(third.exitCode, 0);
    QVERIFY2(!third.out.contains(password), qPrintable(third.out));
    Station station(dir);
    QVERIFY(station.connected);
    QVERIFY(!TServiceUser::SuperuserNeedsPassword());
    QVERIFY(station.loginWorks(password));
    QVERIFY(!station.loginWorks(password + QLatin1Char('x')));
}

void TestStationSetupPrompts::passwordChosenOnTerminal()
{
    TestDataDir &dir = m_database->dataDir();
    Terminal terminal;
    QVERIFY(terminal.isValid());
    QProcess p;
    p.setStandardInputFile(terminal.slave());
    startSetup(p, dir, {});
    QByteArray seen;
    QVERIFY2(waitForOutput(p, seen, "Password (empty: generate one): "), seen.constData());
    terminal.type("Chosen-Pass 7\n");
    QVERIFY2(waitForOutput(p, seen, "Repeat the password: "), seen.constData());
    terminal.type("Chosen-Pass 7\n");
    QVERIFY(p.waitForFinished(60000));
    seen += p.readAllStandardOutput();
    QCOMPARE(p.exitCode(), 0);
    // Typed, not shown: neither echoed nor printed.
    QVERIFY2(!seen.contains("Chosen-Pass"), seen.constData());
    // It says so, and what comes next.
    const QString out = QString::fromUtf8(seen);
    QVERIFY2(out.contains(QLatin1String("The administrator's password is set.")), seen.constData());
    QVERIFY2(endsWithNextStep(out), seen.constData());
    Station station(dir);
    QVERIFY(station.loginWorks(QStringLiteral("Chosen-Pass 7")));
}

TARVALO_TEST_MAIN(TestStationSetupPrompts)
#include "tst_stationsetup_prompts.moc"
