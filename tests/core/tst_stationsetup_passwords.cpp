/*
 * Runs the setup program with --reset-admin-password and with --service-passwords, feeding each
 * password twice through standard input. init gives each data row its own copy of the built
 * database, and a first run then sets up the station and prints a generated administrator
 * password. Each row checks the exit code and that no typed secret is echoed. It then checks the
 * outcome as the program sees it: whether the administrator can log in with each password, and
 * what the settings dialog would read for the service passwords. cleanup releases the singletons
 * the row used, and then drops the database copy.
 */
#include "core/cManagerSettings.h"
#include "core/uConnectionFb.h"
#include "stationsetupfixture.h"
#include "support/testdatabase.h"
#include "support/testdatadir.h"
#include "support/testmain.h"

#include <QTest>

#include <memory>

using namespace StationSetupFixture;

// The setup program setting passwords anew from what standard input holds: the
// administrator's, and the two service passwords of the settings. Each row starts from
// a copy of the database the scripts build once per run, as a first run leaves it
// before the administrator has a password.
class TestStationSetupPasswords : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void resetPassword_data();
    void resetPassword();
    void servicePasswords_data();
    void servicePasswords();

private:
    // The copy is held by pointer so that init can make a new one for each row and cleanup can
    // free it.
    std::unique_ptr<TestDatabase> m_database;
};

void TestStationSetupPasswords::init()
{
    m_database = std::make_unique<TestDatabase>();
    QVERIFY2(m_database->isValid(), qPrintable(m_database->errorString()));
}

void TestStationSetupPasswords::cleanup()
{
    // The settings and connection singletons the row used are released before its database copy is
    // dropped, so the next row starts without them.
    TConnectionFb::ReleaseInstance();
    TManagerSettings::ReleaseInstance();
    m_database.reset();
}

void TestStationSetupPasswords::resetPassword_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<bool>("changed");
    QTest::addRow("typed twice") << QByteArray("New-Secret 9\nNew-Secret 9\n") << true;
    QTest::addRow("the two differ") << QByteArray("New-Secret 9\nNew-Secret 8\n") << false;
    // Two empty lines type an empty password twice, while an empty input gives no lines at all;
    // both are expected to leave the password unchanged.
    QTest::addRow("nothing typed") << QByteArray("\n\n") << false;
    QTest::addRow("input ends") << QByteArray() << false;
}

void TestStationSetupPasswords::resetPassword()
{
    QFETCH(QByteArray, input);
    QFETCH(bool, changed);
    TestDataDir &dir = m_database->dataDir();
    const Run first = runSetup(dir);
    QVERIFY2(first.exitCode == 0, qPrintable(first.err));
    // The generated password is kept so the test can show that it still logs in whenever the reset
    // is refused.
    const QString old = printedPassword(first.out);
    QVERIFY(!old.isEmpty());

    const Run reset = runSetup(dir, {QStringLiteral("--reset-admin-password")}, input);
    QCOMPARE(reset.exitCode, changed ? 0 : 1);
    // The new password must not appear on standard output, even when the change succeeds.
    QVERIFY2(!reset.out.contains(QLatin1String("New-Secret")), qPrintable(reset.out));
    if (changed)
        QVERIFY2(reset.out.contains(QLatin1String("password was changed")), qPrintable(reset.out));
    else
        QVERIFY2(reset.err.contains(QLatin1String("was not changed")), qPrintable(reset.err));

    Station station(dir);
    QVERIFY(station.connected);
    // Exactly one of the two passwords should log in: the new one if the reset took, the old one
    // if it did not.
    QCOMPARE(station.loginWorks(QStringLiteral("New-Secret 9")), changed);
    QCOMPARE(station.loginWorks(old), !changed);
}

void TestStationSetupPasswords::servicePasswords_data()
{
    QTest::addColumn<QByteArray>("input");
    // The structure column only matters when console is not empty; an empty console expects both
    // passwords to stay at their defaults.
    QTest::addColumn<QString>("console"); // empty: nothing changed
    QTest::addColumn<QString>("structure");
    QTest::addRow("both typed twice") << QByteArray("Gate Console 1\nGate Console 1\nDump-7\nDump-7\n")
                                      << "Gate Console 1"
                                      << "Dump-7";
    QTest::addRow("a repeat differs") << QByteArray("Gate Console 1\nGate Console 2\n") << ""
                                      << "";
    // Each password is typed twice correctly, but the two differ only in case; the expected
    // refusal shows that neither one is saved.
    QTest::addRow("the two alike") << QByteArray("same\nsame\nSAME\nSAME\n") << ""
                                   << "";
    // The console password is confirmed, but the input ends before the structure one; the expected
    // defaults show that a lone console password is not saved.
    QTest::addRow("input ends") << QByteArray("Gate Console 1\nGate Console 1\n") << ""
                                << "";
}

void TestStationSetupPasswords::servicePasswords()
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
    // The console password typed on standard input must not be stored in the file as plain text.
    QVERIFY(!TestDataDir::readFile(file).contains("Gate Console"));
    QCOMPARE(stored("GENERAL/SERVICE_PASSWORD"), changed ? console : TManagerSettings::DefaultConsolePassword);
    QCOMPARE(stored("GENERAL/STRUCTURE_PASSWORD"), changed ? structure : TManagerSettings::DefaultStructurePassword);
}

TARVALO_TEST_MAIN(TestStationSetupPasswords)
#include "tst_stationsetup_passwords.moc"
