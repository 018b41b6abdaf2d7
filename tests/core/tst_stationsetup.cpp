#include "core/cManagerSettings.h"
#include "core/cServiceUser.h"
#include "core/uConnectionFb.h"
#include "core/uDatabaseBuilder.h"
#include "core/uEncryptStr.h"
#include "core/uPasswordHash.h"
#include "core/uStationSetup.h"
#include "support/testdatadir.h"
#include "support/testmain.h"

#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {
struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
};

void startSetup(QProcess &p, const TestDataDir &dir, const QStringList &args)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TARVALO_DATA_DIR"), dir.path());
    p.setProcessEnvironment(env);
    p.start(QDir(TestPaths::binDir()).filePath(QStringLiteral("TarvaloSetup")), args);
}

// stdinText: what standard input holds (a pipe, not a terminal).
Run runSetup(const TestDataDir &dir, const QStringList &args = {}, const QByteArray &stdinText = QByteArray())
{
    QProcess p;
    startSetup(p, dir, args);
    if (p.waitForStarted()) {
        p.write(stdinText);
        p.closeWriteChannel();
    }
    Run r;
    if (!p.waitForFinished(120000))
        return r;
    r.exitCode = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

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

// The station's own view: does the administrator have a password, and does a login work.
struct Station
{
    explicit Station(const TestDataDir &dir)
    {
        TManagerSettings *m = TManagerSettings::GetInstance();
        m->SetFileName(dir.filePath(QStringLiteral("settings.vqk")));
        const TItemSettings *c = m->Current();
        connected = m->Load()
            && TConnectionFb::GetInstance()->Connect(c->DbServer(), c->DbPath(), c->DbUser(), c->DbPassword(),
                                                     c->DbIsLocal());
    }
    ~Station()
    {
        TConnectionFb::ReleaseInstance();
        TManagerSettings::ReleaseInstance();
    }
    bool loginWorks(const QString &password) const
    {
        TUser user;
        user.SetLogin(QStringLiteral("admin"));
        user.SetPassword(password);
        TResultRec r;
        TServiceUser().CheckLogin(user, r);
        return r.Success && user.Id() == 1;
    }
    bool connected = false;
};

// The administrator's stored password record.
QString adminRecord(const TestDataDir &dir)
{
    Station station(dir);
    QSqlQuery q(TConnectionFb::GetInstance()->Connection());
    if (!station.connected || !q.exec(QStringLiteral("select PASSW from USERS where ID = 1")) || !q.next())
        return QString();
    return q.value(0).toString();
}

QString printedPassword(const QString &out)
{
    static const QRegularExpression re(QStringLiteral("shown only now, write it down\\): (\\S+)"));
    const QRegularExpressionMatch m = re.match(out);
    return m.hasMatch() ? m.captured(1) : QString();
}

// A first run ends with what the station's user does next: log in as the administrator.
bool endsWithNextStep(const QString &out)
{
    return out.trimmed()
        .section(QLatin1Char('\n'), -1)
        .startsWith(QLatin1String("Next: start Tarvalo and log in as \"admin\""));
}

const QLatin1String kStationReady("The station is ready: start Tarvalo and log in (the built-in administrator's "
                                  "login is \"admin\").");

bool ownerOnly(const QString &file)
{
    return (QFile::permissions(file) & (QFileDevice::ReadOther | QFileDevice::ReadGroup | QFileDevice::WriteOther
                                        | QFileDevice::WriteGroup))
           == QFileDevice::Permissions();
}
} // namespace

class TestStationSetup : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void freshStationWorks();
    void secondRunKeepsEverything();
    void existingFilesAreNeverOverwritten();
    void missingScriptsAreReported();
    void existingDatabaseIsUpgraded();
    void newerDatabaseIsRefused();
    void languageCode_data();
    void languageCode();
    void interruptedPrompt_data();
    void interruptedPrompt();
    void passwordChosenOnTerminal();
    void resetPassword_data();
    void resetPassword();
    void servicePasswords_data();
    void servicePasswords();
    void languageOption_data();
    void languageOption();
    void damagedSettingsAreReportedAndKept();
};

void TestStationSetup::cleanup()
{
    TConnectionFb::ReleaseInstance();
    TManagerSettings::ReleaseInstance();
}

void TestStationSetup::freshStationWorks()
{
    TestDataDir dir;
    QDir(dir.path()).removeRecursively(); // a machine that never ran the program
    const Run r = runSetup(dir, {QStringLiteral("--language"), QStringLiteral("de")});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    for (const char *sub : {"database", "logos", "custom_receipt"})
        QVERIFY2(QFileInfo(dir.filePath(QString::fromLatin1(sub))).isDir(), sub);
    const QString settings = dir.filePath(QStringLiteral("settings.vqk"));
    const QString database = dir.filePath(QStringLiteral("database/Tarvalo.fdb"));
    QVERIFY(ownerOnly(settings));
    QVERIFY(ownerOnly(database));
    QCOMPARE(TestDataDir::readFile(dir.filePath(QStringLiteral("database/db_lang.vqk"))).trimmed(), QByteArray("DE"));
    QVERIFY(!TestDataDir::readFile(settings).contains("quiblonde"));
    QVERIFY(r.out.contains(database));

    // The program's own start: load the settings, connect to the local database.
    TManagerSettings *m = TManagerSettings::GetInstance();
    m->SetFileName(settings);
    QVERIFY(m->Load());
    QVERIFY(m->Current()->DbIsLocal());
    QCOMPARE(m->Current()->IdLanguage(), 3);
    QCOMPARE(m->Current()->DbLocalPassword(), QStringLiteral("quiblonde"));
    const TItemSettings *c = m->Current();
    QVERIFY(TConnectionFb::GetInstance()->Connect(c->DbServer(), c->DbPath(), c->DbUser(), c->DbPassword(), c->DbIsLocal()));
    TResultRec next;
    m->GetNextWeighingNbr(next);
    QVERIFY2(next.Success, qPrintable(next.Msg));
    QCOMPARE(next.Code, 1);
}

void TestStationSetup::secondRunKeepsEverything()
{
    TestDataDir dir;
    const Run first = runSetup(dir);
    QCOMPARE(first.exitCode, 0);
    // What it did, the generated password, then what comes next.
    QVERIFY2(first.out.contains(QLatin1String("created: ")), qPrintable(first.out));
    QVERIFY2(!printedPassword(first.out).isEmpty(), qPrintable(first.out));
    QVERIFY2(endsWithNextStep(first.out), qPrintable(first.out));
    const QString settings = dir.filePath(QStringLiteral("settings.vqk"));
    const QString database = dir.filePath(QStringLiteral("database/Tarvalo.fdb"));
    const QString adminBefore = adminRecord(dir);
    const QByteArray settingsBefore = TestDataDir::readFile(settings);
    const QByteArray databaseBefore = TestDataDir::readFile(database);
    QVERIFY(TPasswordHash::IsRecord(adminBefore));
    const Run again = runSetup(dir);
    QCOMPARE(again.exitCode, 0);
    // It says the station is ready, and made nothing.
    QCOMPARE(again.out.trimmed(), QString(kStationReady));
    QCOMPARE(TestDataDir::readFile(settings), settingsBefore);
    // Every run opens the database to see whether the administrator has a password
    // (opening it rewrites the engine's attachment counter, so its bytes are not
    // compared); what it holds stays as it was.
    QCOMPARE(QFileInfo(database).size(), qint64(databaseBefore.size()));
    QCOMPARE(adminRecord(dir), adminBefore);
}

void TestStationSetup::existingFilesAreNeverOverwritten()
{
    TestDataDir dir;
    const QByteArray settings = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CONFIGURATION><DATABASE><IS_LOCAL>0</IS_LOCAL>"
                                "<SERVER>scales-srv</SERVER></DATABASE></CONFIGURATION>\n";
    dir.writeFile(QStringLiteral("settings.vqk"), settings);
    dir.writeFile(QStringLiteral("database/Tarvalo.fdb"), "not ours to touch");
    dir.writeFile(QStringLiteral("database/db_lang.vqk"), "PL\r\n");
    const Run r = runSetup(dir);
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QCOMPARE(TestDataDir::readFile(dir.filePath(QStringLiteral("settings.vqk"))), settings);
    QCOMPARE(TestDataDir::readFile(dir.filePath(QStringLiteral("database/Tarvalo.fdb"))), QByteArray("not ours to touch"));
    QCOMPARE(TestDataDir::readFile(dir.filePath(QStringLiteral("database/db_lang.vqk"))), QByteArray("PL\r\n"));
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("logos"))).isDir());
}

void TestStationSetup::missingScriptsAreReported()
{
    TestDataDir dir;
    const Run r = runSetup(dir, {QStringLiteral("--sql-dir"), dir.filePath(QStringLiteral("no-scripts"))});
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(QLatin1String("no-scripts")), qPrintable(r.err));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("database/Tarvalo.fdb"))));
    // What was made stays; the next run only adds the database.
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("settings.vqk"))));
    const Run again = runSetup(dir);
    QVERIFY2(again.exitCode == 0, qPrintable(again.err));
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("database/Tarvalo.fdb"))));
}

namespace {
// Runs one statement on the file and gives the first column of the first row.
QVariant onFile(const QString &path, const QString &sql)
{
    QVariant value;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("setupFile"));
        db.setDatabaseName(path);
        db.setUserName(QStringLiteral("SYSDBA"));
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(sql) && q.next())
                value = q.value(0);
            else if (!q.isSelect())
                value = true;
            q.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("setupFile"));
    return value;
}
} // namespace

void TestStationSetup::existingDatabaseIsUpgraded()
{
    // A station set up before the current schema: its database lacks the later steps.
    TestDataDir dir;
    const QString sqlDir = QDir(TestPaths::sourceDir()).filePath(QStringLiteral("database"));
    const QString oldSql = dir.filePath(QStringLiteral("old-sql"));
    QVERIFY(QDir().mkpath(oldSql));
    for (const QString &file : TDatabaseBuilder::ScriptFiles(sqlDir)) {
        if (QFileInfo(file).fileName() < QLatin1String("130"))
            QVERIFY(QFile::copy(file, QDir(oldSql).filePath(QFileInfo(file).fileName())));
    }
    const QString database = dir.filePath(QStringLiteral("database/Tarvalo.fdb"));
    QString error;
    QVERIFY2(TDatabaseBuilder::Create(database, oldSql, &error), qPrintable(error));
    QVERIFY(onFile(database, QStringLiteral("insert into DICTIONARY (ID, NAME, ID_AUTHOR) values (301, 'Kolory', 1)")).isValid());

    const Run r = runSetup(dir);
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    for (const char *script : {"130_unique_names_references.sql", "200_scales.sql", "210_scale_names.sql"})
        QVERIFY2(r.out.contains(QLatin1String("database upgraded with: ") + QLatin1String(script)), qPrintable(r.out));
    QCOMPARE(onFile(database, QStringLiteral("select NAME from DICTIONARY where ID = 301")).toString(), QStringLiteral("Kolory"));
    QCOMPARE(onFile(database, QStringLiteral("select count(*) from SCHEMA_VERSION")).toInt(),
             TDatabaseBuilder::ScriptFiles(sqlDir).size());
    // The upgraded database knows the same references as a new one.
    const QString fresh = dir.filePath(QStringLiteral("fresh.fdb"));
    QVERIFY2(TDatabaseBuilder::Create(fresh, sqlDir, &error), qPrintable(error));
    const QString references = QStringLiteral("select count(*) from REFERENCE_CHILD");
    QCOMPARE(onFile(database, references).toInt(), onFile(fresh, references).toInt());
    QVERIFY(onFile(database, references).toInt() > 0);
}

void TestStationSetup::newerDatabaseIsRefused()
{
    TestDataDir dir;
    QCOMPARE(runSetup(dir).exitCode, 0);
    const QString database = dir.filePath(QStringLiteral("database/Tarvalo.fdb"));
    QVERIFY(onFile(database, QStringLiteral("insert into SCHEMA_VERSION (SCRIPT) values ('900_later.sql')")).isValid());
    const QByteArray before = TestDataDir::readFile(database);
    const Run r = runSetup(dir);
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(QLatin1String("newer version")), qPrintable(r.err));
    QVERIFY(TestDataDir::readFile(database) == before);
}

void TestStationSetup::languageCode_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("code");
    QTest::addRow("pl_PL") << "pl_PL" << "PL";
    QTest::addRow("de_AT") << "de_AT" << "DE";
    QTest::addRow("en_GB") << "en_GB" << "EN";
    QTest::addRow("es_ES has no file code") << "es_ES" << "EN";
    QTest::addRow("C") << "C" << "EN";
}

void TestStationSetup::languageCode()
{
    QFETCH(QString, locale);
    QFETCH(QString, code);
    QCOMPARE(TStationSetup::LanguageCodeForLocale(locale), code);
}

void TestStationSetup::interruptedPrompt_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<QByteArray>("typedFirst"); // typed before the signal: empty, or the first entry
    QTest::addRow("Ctrl-C at the first prompt") << int(SIGINT) << QByteArray();
    QTest::addRow("SIGTERM at the first prompt") << int(SIGTERM) << QByteArray();
    QTest::addRow("SIGTERM at the repeat prompt") << int(SIGTERM) << QByteArray("Half-typed 1\n");
    QTest::addRow("killed at the first prompt") << int(SIGKILL) << QByteArray();
}

void TestStationSetup::interruptedPrompt()
{
    QFETCH(int, signalNumber);
    QFETCH(QByteArray, typedFirst);
    TestDataDir dir;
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

void TestStationSetup::passwordChosenOnTerminal()
{
    TestDataDir dir;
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

void TestStationSetup::resetPassword_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<bool>("changed");
    QTest::addRow("typed twice") << QByteArray("New-Secret 9\nNew-Secret 9\n") << true;
    QTest::addRow("the two differ") << QByteArray("New-Secret 9\nNew-Secret 8\n") << false;
    QTest::addRow("nothing typed") << QByteArray("\n\n") << false;
    QTest::addRow("input ends") << QByteArray() << false;
}

void TestStationSetup::resetPassword()
{
    QFETCH(QByteArray, input);
    QFETCH(bool, changed);
    TestDataDir dir;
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

void TestStationSetup::servicePasswords_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("console");   // empty: nothing changed
    QTest::addColumn<QString>("structure");
    QTest::addRow("both typed twice") << QByteArray("Gate Console 1\nGate Console 1\nDump-7\nDump-7\n")
                                      << "Gate Console 1" << "Dump-7";
    QTest::addRow("a repeat differs") << QByteArray("Gate Console 1\nGate Console 2\n") << "" << "";
    QTest::addRow("the two alike") << QByteArray("same\nsame\nSAME\nSAME\n") << "" << "";
    QTest::addRow("input ends") << QByteArray("Gate Console 1\nGate Console 1\n") << "" << "";
}

void TestStationSetup::servicePasswords()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, console);
    QFETCH(QString, structure);
    TestDataDir dir;
    const Run first = runSetup(dir);
    QVERIFY2(first.exitCode == 0, qPrintable(first.err));
    const QString file = dir.filePath(QStringLiteral("settings.vqk"));
    // As the settings dialog reads them.
    const auto stored = [&file](const char *key) {
        TManagerSettings *settings = TManagerSettings::GetInstance();
        settings->SetFileName(file);
        const bool loaded = settings->Load();
        const QString value = !loaded ? QStringLiteral("(unreadable)")
                              : QByteArray(key) == "GENERAL/SERVICE_PASSWORD" ? settings->Current()->ConsolePassword()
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

void TestStationSetup::languageOption_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("languageId");   // 0: refused
    QTest::addColumn<QByteArray>("languageFile");
    QTest::addRow("de") << "de" << 3 << QByteArray("DE");
    QTest::addRow("PL") << "PL" << 1 << QByteArray("PL");
    QTest::addRow("ES: the language file keeps its code") << "ES" << 4 << QByteArray("EN");
    QTest::addRow("unknown") << "xx" << 0 << QByteArray("EN");
    QTest::addRow("empty") << "" << 0 << QByteArray("EN");
    QTest::addRow("a locale name") << "de_DE" << 0 << QByteArray("EN");
}

void TestStationSetup::languageOption()
{
    QFETCH(QString, code);
    QFETCH(int, languageId);
    QFETCH(QByteArray, languageFile);
    TestDataDir dir;
    QVERIFY(runSetup(dir, {QStringLiteral("--language"), QStringLiteral("EN")}).exitCode == 0);
    const QString settingsFile = dir.filePath(QStringLiteral("settings.vqk"));
    const QByteArray before = TestDataDir::readFile(settingsFile);

    const Run r = runSetup(dir, {QStringLiteral("--language"), code});
    const QByteArray after = TestDataDir::readFile(settingsFile);
    const QString languageFilePath = dir.filePath(QStringLiteral("database/db_lang.vqk"));
    QCOMPARE(TestDataDir::readFile(languageFilePath).trimmed(), languageFile);
    TManagerSettings *m = TManagerSettings::GetInstance();
    m->SetFileName(settingsFile);
    QVERIFY(m->Load());
    if (languageId == 0) {
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.err.contains(QLatin1String("Unknown language")), qPrintable(r.err));
        QCOMPARE(after, before);
        QCOMPARE(m->Current()->IdLanguage(), 2);
    } else {
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QVERIFY2(r.out.contains(QLatin1String("language is now")), qPrintable(r.out));
        QCOMPARE(m->Current()->IdLanguage(), languageId);
        QVERIFY(ownerOnly(settingsFile));
    }
}

void TestStationSetup::damagedSettingsAreReportedAndKept()
{
    TestDataDir dir;
    const QByteArray damaged = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CONFIGURATION><DATABASE><IS_LOCAL>0"
                               "</IS_LOCAL>\n<SERVER>scales-srv</SERVER><PATH>/data/t.fdb</PATH></DATABASE>\n<GENERAL>";
    dir.writeFile(QStringLiteral("settings.vqk"), damaged);
    const Run r = runSetup(dir);
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(QLatin1String("line")) && r.err.contains(QLatin1String("settings.vqk")), qPrintable(r.err));
    QCOMPARE(TestDataDir::readFile(dir.filePath(QStringLiteral("settings.vqk"))), damaged);
}

TARVALO_TEST_MAIN(TestStationSetup)
#include "tst_stationsetup.moc"
