#include "core/cManagerSettings.h"
#include "core/uConnectionFb.h"
#include "core/uPasswordHash.h"
#include "core/uIniXml.h"
#include "core/uHelpFunctions.h"
#include "core/uStationSetup.h"
#include "stationsetupfixture.h"
#include "support/testdatabase.h"
#include "support/filesizelimit.h"
#include "support/testdatadir.h"
#include "support/testmain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTest>

using namespace StationSetupFixture;

namespace {
// The administrator's stored password record.
QString adminRecord(const TestDataDir &dir)
{
    Station station(dir);
    QSqlQuery q(TConnectionFb::GetInstance()->Connection());
    if (!station.connected || !q.exec(QStringLiteral("select PASSW from USERS where ID = 1")) || !q.next())
        return QString();
    return q.value(0).toString();
}

bool ownerOnly(const QString &file)
{
    return (QFile::permissions(file) & (QFileDevice::ReadOther | QFileDevice::ReadGroup | QFileDevice::WriteOther
                                        | QFileDevice::WriteGroup))
           == QFileDevice::Permissions();
}
} // namespace

// The setup program on a station's data folder: what a first run makes, what later runs
// keep, and the language. Rows that are not about building the database start from a
// copy of the one the scripts build once per run.
class TestStationSetup : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void freshStationWorks();
    void secondRunKeepsEverything();
    void existingFilesAreNeverOverwritten();
    void languageCode_data();
    void languageCode();
    void languageOption_data();
    void languageOption();
    void damagedSettingsAreReportedAndKept();
    void languageOnDamagedSettingsChangesNothing();
    void languageNotSavedPutsTheLanguageFileBack();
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
    // The database a first run builds, before the administrator has a password.
    TestDatabase built;
    QVERIFY2(built.isValid(), qPrintable(built.errorString()));
    TestDataDir &dir = built.dataDir();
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
    // The program's own work factor: only the tests' main lowers it, never the program.
    QVERIFY2(adminBefore.startsWith(QLatin1String("pbkdf2-sha256$600000$")), qPrintable(adminBefore));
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
    // The database a first run builds, before the administrator has a password.
    TestDatabase built;
    QVERIFY2(built.isValid(), qPrintable(built.errorString()));
    TestDataDir &dir = built.dataDir();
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
    // The database a first run builds, before the administrator has a password.
    TestDatabase built;
    QVERIFY2(built.isValid(), qPrintable(built.errorString()));
    TestDataDir &dir = built.dataDir();
    const QByteArray damaged = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CONFIGURATION><DATABASE><IS_LOCAL>0"
                               "</IS_LOCAL>\n<SERVER>scales-srv</SERVER><PATH>/data/t.fdb</PATH></DATABASE>\n<GENERAL>";
    dir.writeFile(QStringLiteral("settings.vqk"), damaged);
    const Run r = runSetup(dir);
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(QLatin1String("line")) && r.err.contains(QLatin1String("settings.vqk")), qPrintable(r.err));
    QCOMPARE(TestDataDir::readFile(dir.filePath(QStringLiteral("settings.vqk"))), damaged);
}

// A language asked of a station whose settings file cannot be read: the run says that it
// failed and both files stay as they were, so that the next start speaks as before.
void TestStationSetup::languageOnDamagedSettingsChangesNothing()
{
    TestDatabase built;
    QVERIFY2(built.isValid(), qPrintable(built.errorString()));
    TestDataDir &dir = built.dataDir();
    const QString languageFile = dir.filePath(QStringLiteral("database/db_lang.vqk"));
    QVERIFY(QDir().mkpath(QFileInfo(languageFile).path()));
    QFile language(languageFile);
    QVERIFY(language.open(QIODevice::WriteOnly) && language.write("EN\r\n") == 4);
    language.close();
    const QByteArray damaged = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CONFIGURATION><GENERAL><LANGUAGE>2"
                               "</LANGUAGE></GENERAL>\n<DATABASE>";
    dir.writeFile(QStringLiteral("settings.vqk"), damaged);

    const Run r = runSetup(dir, {QStringLiteral("--language"), QStringLiteral("DE")});
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(QLatin1String("Cannot set the language")) && r.err.contains(QLatin1String("settings.vqk"))
                 && r.err.contains(QLatin1String("The language was not changed.")),
             qPrintable(r.err));
    QVERIFY2(!r.out.contains(QLatin1String("language is now")), qPrintable(r.out));
    QCOMPARE(TestDataDir::readFile(languageFile), QByteArray("EN\r\n"));
    QCOMPARE(TestDataDir::readFile(dir.filePath(QStringLiteral("settings.vqk"))), damaged);
}

// A settings file that cannot be saved (a full disk) takes the language file's new
// language back with it.
void TestStationSetup::languageNotSavedPutsTheLanguageFileBack()
{
    TestDataDir dir;
    const QByteArray previousDataDir = qgetenv("TARVALO_DATA_DIR");
    qputenv("TARVALO_DATA_DIR", QFile::encodeName(dir.path()));
    const auto restore = qScopeGuard([&] {
        if (previousDataDir.isNull())
            qunsetenv("TARVALO_DATA_DIR");
        else
            qputenv("TARVALO_DATA_DIR", previousDataDir);
    });
    const QString languageFile = dir.filePath(QStringLiteral("database/db_lang.vqk"));
    QVERIFY(QDir().mkpath(QFileInfo(languageFile).path()));
    QCOMPARE(THelpFunctions::GetLanguageFilePath(), languageFile);
    QFile language(languageFile);
    QVERIFY(language.open(QIODevice::WriteOnly) && language.write("EN\r\n") == 4);
    language.close();
    const QByteArray settings = TIniXml::InitialContent();
    const QString settingsFile = dir.writeFile(QStringLiteral("settings.vqk"), settings);

    QString error;
    bool languageFileChanged = true;
    {
        // Room for the language file's line, not for the settings file.
        FileSizeLimit limit(settings.size() - 10);
        QVERIFY(!TStationSetup::ApplyLanguage(settingsFile, 3, &error, &languageFileChanged));
    }
    QVERIFY2(error.contains(QLatin1String("settings.vqk")), qPrintable(error));
    QVERIFY(!languageFileChanged);
    QCOMPARE(TestDataDir::readFile(languageFile), QByteArray("EN\r\n"));
    QCOMPARE(TestDataDir::readFile(settingsFile), settings);
}

TARVALO_TEST_MAIN(TestStationSetup)
#include "tst_stationsetup.moc"
