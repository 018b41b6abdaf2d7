#include "core/cManagerSettings.h"
#include "core/uConnectionFb.h"
#include "core/uDatabaseBuilder.h"
#include "core/uEncryptStr.h"
#include "core/uStationSetup.h"
#include "support/testdatadir.h"
#include "support/testmain.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTest>

namespace {
struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
};

Run runSetup(const TestDataDir &dir, const QStringList &args = {})
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TARVALO_DATA_DIR"), dir.path());
    p.setProcessEnvironment(env);
    p.start(QDir(TestPaths::binDir()).filePath(QStringLiteral("TarvaloSetup")), args);
    Run r;
    if (!p.waitForFinished(120000))
        return r;
    r.exitCode = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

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
    QCOMPARE(runSetup(dir).exitCode, 0);
    const QString settings = dir.filePath(QStringLiteral("settings.vqk"));
    const QString database = dir.filePath(QStringLiteral("database/Tarvalo.fdb"));
    const QByteArray settingsBefore = TestDataDir::readFile(settings);
    const QByteArray databaseBefore = TestDataDir::readFile(database);
    const QDateTime databaseTime = QFileInfo(database).lastModified();
    const Run again = runSetup(dir);
    QCOMPARE(again.exitCode, 0);
    QVERIFY2(again.out.isEmpty(), qPrintable(again.out));
    QCOMPARE(TestDataDir::readFile(settings), settingsBefore);
    QCOMPARE(TestDataDir::readFile(database), databaseBefore);
    QCOMPARE(QFileInfo(database).lastModified(), databaseTime);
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
    QCOMPARE(onFile(database, QStringLiteral("select count(*) from REFERENCE_CHILD")).toInt(), 3);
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

TARVALO_TEST_MAIN(TestStationSetup)
#include "tst_stationsetup.moc"
