#include "core/cManagerSettings.h"
#include "core/uConnectionFb.h"
#include "core/uDatabaseBuilder.h"
#include "stationsetupfixture.h"
#include "support/testdatabase.h"
#include "support/testdatadir.h"
#include "support/testmain.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTest>

using namespace StationSetupFixture;

// The setup program and a station's database: made by a later run when the first could
// not, brought up to the scripts, refused when a newer program made it.
class TestStationSetupDatabase : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void missingScriptsAreReported();
    void existingDatabaseIsUpgraded();
    void newerDatabaseIsRefused();
};

void TestStationSetupDatabase::cleanup()
{
    TConnectionFb::ReleaseInstance();
    TManagerSettings::ReleaseInstance();
}

void TestStationSetupDatabase::missingScriptsAreReported()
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

void TestStationSetupDatabase::existingDatabaseIsUpgraded()
{
    // A station set up before the current schema: its database lacks the later steps.
    TestDataDir dir;
    const QString sqlDir = QDir(TestPaths::sourceDir()).filePath(QStringLiteral("database"));
    const QString database = dir.filePath(QStringLiteral("database/Tarvalo.fdb"));
    QString error;
    const QString older = TestDatabase::olderSchemaPath(QStringLiteral("130"), &error);
    QVERIFY2(!older.isEmpty() && TestDatabase::copyFile(older, database, &error), qPrintable(error));
    QVERIFY(onFile(database, QStringLiteral("insert into DICTIONARY (ID, NAME, ID_AUTHOR) values (301, 'Kolory', 1)"))
                .isValid());

    const Run r = runSetup(dir);
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    for (const char *script : {"130_unique_names_references.sql", "200_scales.sql", "210_scale_names.sql"})
        QVERIFY2(r.out.contains(QLatin1String("database upgraded with: ") + QLatin1String(script)), qPrintable(r.out));
    QCOMPARE(onFile(database, QStringLiteral("select NAME from DICTIONARY where ID = 301")).toString(),
             QStringLiteral("Kolory"));
    QCOMPARE(onFile(database, QStringLiteral("select count(*) from SCHEMA_VERSION")).toInt(),
             TDatabaseBuilder::ScriptFiles(sqlDir).size());
    // The upgraded database knows the same references as a new one.
    const QString fresh = dir.filePath(QStringLiteral("fresh.fdb"));
    const QString schema = TestDatabase::templatePath(QStringLiteral("UTF8"), QString(), &error);
    QVERIFY2(!schema.isEmpty() && TestDatabase::copyFile(schema, fresh, &error), qPrintable(error));
    const QString references = QStringLiteral("select count(*) from REFERENCE_CHILD");
    QCOMPARE(onFile(database, references).toInt(), onFile(fresh, references).toInt());
    QVERIFY(onFile(database, references).toInt() > 0);
}

void TestStationSetupDatabase::newerDatabaseIsRefused()
{
    // The database a first run builds, before the administrator has a password.
    TestDatabase built;
    QVERIFY2(built.isValid(), qPrintable(built.errorString()));
    TestDataDir &dir = built.dataDir();
    QCOMPARE(runSetup(dir).exitCode, 0);
    const QString database = dir.filePath(QStringLiteral("database/Tarvalo.fdb"));
    QVERIFY(onFile(database, QStringLiteral("insert into SCHEMA_VERSION (SCRIPT) values ('900_later.sql')")).isValid());
    const QByteArray before = TestDataDir::readFile(database);
    const Run r = runSetup(dir);
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(QLatin1String("newer version")), qPrintable(r.err));
    QVERIFY(TestDataDir::readFile(database) == before);
}

TARVALO_TEST_MAIN(TestStationSetupDatabase)
#include "tst_stationsetup_database.moc"
