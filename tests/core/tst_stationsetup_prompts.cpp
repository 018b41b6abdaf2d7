#include "core/cManagerSettings.h"
#include "core/cServiceUser.h"
#include "core/uConnectionFb.h"
#include "stationsetupfixture.h"
#include "support/testdatabase.h"
#include "support/testdatadir.h"
#include "support/testmain.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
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

QString printedPassword(const QString &out)
{
    static const QRegularExpression re(QStringLiteral("shown only now, write it down\\): (\\S+)"));
    const QRegularExpressionMatch m = re.match(out);
    return m.hasMatch() ? m.captured(1) : QString();
}
} // namespace

// The setup program's prompts: the administrator's password asked on a terminal, what
// an interrupted prompt leaves, and the passwords set anew. Each row starts from a copy
// of the database the scripts build once per run, as a first run leaves it before the
// administrator has a password.
class TestStationSetupPrompts : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void interruptedPrompt_data();
    void interruptedPrompt();
    void passwordChosenOnTerminal();
    void resetPassword_data();
    void resetPassword();
    void servicePasswords_data();
    void servicePasswords();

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
    Station station(dir);
    QVERIFY(station.loginWorks(QStringLiteral("Chosen-Pass 7")));
}

void TestStationSetupPrompts::resetPassword_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<bool>("changed");
    QTest::addRow("typed twice") << QByteArray("New-Secret 9\nNew-Secret 9\n") << true;
    QTest::addRow("the two differ") << QByteArray("New-Secret 9\nNew-Secret 8\n") << false;
    QTest::addRow("nothing typed") << QByteArray("\n\n") << false;
    QTest::addRow("input ends") << QByteArray() << false;
}

void TestStationSetupPrompts::resetPassword()
{
    QFETCH(QByteArray, input);
    QFETCH(bool, changed);
    TestDataDir &dir = m_database->dataDir();
    const Run first = runSetup(dir);
    QVERIFY2(first.exitCode == 0, qPrintable(first.err));
    const QString old = printedPassword(first.out);
    QVERIFY(!old.isEmpty());

    const Run reset = runSetup(dir, {QStringLiteral("--reset-admin-password")}, input);
    QCOMPARE(reset.exitCode, changed ? 0 : 1);
    QVERIFY2(!reset.out.contains(QLatin1String("New-Secret")), qPrintable(reset.out));
    if (changed)
        QVERIFY2(reset.out.contains(QLatin1String("password was changed")), qPrintable(reset.out));
    else
        QVERIFY2(reset.err.contains(QLatin1String("was not changed")), qPrintable(reset.err));

    Station station(dir);
    QVERIFY(station.connected);
    QCOMPARE(station.loginWorks(QStringLiteral("New-Secret 9")), changed);
    QCOMPARE(station.loginWorks(old), !changed);
}

void TestStationSetupPrompts::servicePasswords_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("console"); // empty: nothing changed
    QTest::addColumn<QString>("structure");
    QTest::addRow("both typed twice") << QByteArray("Gate Console 1\nGate Console 1\nDump-7\nDump-7\n")
                                      << "Gate Console 1"
                                      << "Dump-7";
    QTest::addRow("a repeat differs") << QByteArray("Gate Console 1\nGate Console 2\n") << ""
                                      << "";
    QTest::addRow("the two alike") << QByteArray("same\nsame\nSAME\nSAME\n") << ""
                                   << "";
    QTest::addRow("input ends") << QByteArray("Gate Console 1\nGate Console 1\n") << ""
                                << "";
}

void TestStationSetupPrompts::servicePasswords()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, console);
    QFETCH(QString, structure);
    TestDataDir &dir = m_database->dataDir();
    const Run first = runSetup(dir);
    QVERIFY2(first.exitCode == 0, qPrintable(first.err));
    const QString file = dir.filePath(QStringLiteral("settings.vqk"));
    // As the settings dialog reads them.
    const auto stored = [&file](const char *key) {
        TManagerSettings *settings = TManagerSettings::GetInstance();
        settings->SetFileName(file);
        const bool loaded = settings->Load();
        const QString value = !loaded ? QStringLiteral("(unreadable)")
                              : QByteArray(key) == "GENERAL/SERVICE_PASSWORD"
                                  ? settings->Current()->ConsolePassword()
                                  : settings->Current()->StructurePassword();
        TManagerSettings::ReleaseInstance();
        return value;
    };
    // A new station has the delivered ones.
    QCOMPARE(stored("GENERAL/SERVICE_PASSWORD"), TManagerSettings::DefaultConsolePassword);
    QCOMPARE(stored("GENERAL/STRUCTURE_PASSWORD"), TManagerSettings::DefaultStructurePassword);

    const Run run = runSetup(dir, {QStringLiteral("--service-passwords")}, input);
    const bool changed = !console.isEmpty();
    QCOMPARE(run.exitCode, changed ? 0 : 1);
    QVERIFY2(!run.out.contains(QLatin1String("Gate Console")) && !run.out.contains(QLatin1String("Dump-7")),
             qPrintable(run.out));
    QVERIFY(!TestDataDir::readFile(file).contains("Gate Console"));
    QCOMPARE(stored("GENERAL/SERVICE_PASSWORD"), changed ? console : TManagerSettings::DefaultConsolePassword);
    QCOMPARE(stored("GENERAL/STRUCTURE_PASSWORD"), changed ? structure : TManagerSettings::DefaultStructurePassword);
}

TARVALO_TEST_MAIN(TestStationSetupPrompts)
#include "tst_stationsetup_prompts.moc"
