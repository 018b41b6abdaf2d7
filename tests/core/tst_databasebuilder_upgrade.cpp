/*
 * Checks that upgrading an older database file applies exactly the schema scripts it lacks, keeps
 * rows written before the upgrade, keeps the file's mode and leaves no extra files beside it. Both
 * upgrade paths are covered, the ones the rows name setup and create-database. Each case builds an
 * old database with makeOldDatabase and seeds rows through a Direct connection that is closed
 * before the upgrade. It then compares SCHEMA_VERSION with the folder's scripts. The second test
 * holds the file open and expects the upgrade to fail with an "in use" message and apply nothing,
 * then to succeed once the connection is gone.
 */
#include "core/uDatabaseBuilder.h"
#include "databasebuilderfixture.h"
#include "support/testdatadir.h"
#include "support/testmain.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace DatabaseBuilderFixture;

// Upgrading database files: a station's database receives the schema scripts it lacks
// and keeps its rows, and is refused while a program holds it.
class TestDatabaseBuilderUpgrade : public QObject
{
    Q_OBJECT
private slots:
    void upgradeKeepsRows_data();
    void upgradeKeepsRows();
    void databaseInUseIsRefused_data();
    void databaseInUseIsRefused();
};

void TestDatabaseBuilderUpgrade::upgradeKeepsRows_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("byScript");
    // Four rows: each old-database kind crossed with both upgrade paths; the kind text is passed
    // straight to makeOldDatabase.
    for (const char *kind : {"versioned", "unversioned"}) {
        QTest::addRow("%s database, setup", kind) << QString::fromLatin1(kind) << false;
        QTest::addRow("%s database, create-database", kind) << QString::fromLatin1(kind) << true;
    }
}

void TestDatabaseBuilderUpgrade::upgradeKeepsRows()
{
    QFETCH(QString, kind);
    QFETCH(bool, byScript);
    TestDataDir dir;
    const QString path = dir.filePath(QStringLiteral("station/Tarvalo.fdb"));
    QDir().mkpath(QFileInfo(path).absolutePath());
    QString error;
    QVERIFY2(makeOldDatabase(path, kind, &error), qPrintable(error));
    // An unversioned file has no SCHEMA_VERSION table, so its present scripts come from
    // TDatabaseBuilder::UnversionedScripts(); a versioned file lists them in its own table.
    const QStringList before = kind == QLatin1String("unversioned") ? TDatabaseBuilder::UnversionedScripts()
                                                                    : column(path, "select SCRIPT from SCHEMA_VERSION");
    {
        // The scope closes this connection before upgrading; databaseInUseIsRefused shows that an
        // open connection makes the upgrade refuse the file.
        Direct d(path);
        QVERIFY(d.exec("insert into DICTIONARY (ID, NAME, ID_AUTHOR) values (301, 'Kolory', 1)"));
        QVERIFY(
            d.exec("insert into DICTIONARY_ITEM (ID, ID_DICTIONARY, NAME, ID_AUTHOR) values (301, 301, 'Żółty', 1)"));
        QVERIFY(d.exec("insert into USERS (ID, LOGIN, SURNAME, ID_AUTHOR) values (301, 'anna', 'Nowak', 1)"));
    }
    // Owner read/write plus group read and no other-read, so the mode check at the end can tell
    // whether the upgrade kept exactly this mode.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);

    QStringList applied;
    QVERIFY2(upgrade(byScript, path, sqlDir(), &error, &applied), qPrintable(error));

    // Expected means the folder's scripts minus those already present, in folder order; applied
    // has to match that order exactly.
    QStringList expected;
    for (const QString &s : folderScripts(sqlDir())) {
        if (!before.contains(s))
            expected << s;
    }
    // Makes sure this upgrade really runs the uniqueness script, so the procedure call below tests
    // it on rows that existed before.
    QVERIFY(expected.contains(QStringLiteral("130_unique_names_references.sql")));
    QCOMPARE(applied, expected);
    QCOMPARE(column(path, "select SCRIPT from SCHEMA_VERSION order by SCRIPT"), folderScripts(sqlDir()));
    QCOMPARE(column(path, "select NAME from DICTIONARY_ITEM where ID = 301"), QStringList{QStringLiteral("Żółty")});
    QCOMPARE(column(path, "select NAME from DICTIONARY where ID = 301"), QStringList{QStringLiteral("Kolory")});
    QCOMPARE(column(path, "select LOGIN from USERS where ID = 301"), QStringList{QStringLiteral("anna")});
    // What the later scripts bring is there and works on the old rows.
    QCOMPARE(column(path, "select count(*) from SCALE where ID = 2"), QStringList{QStringLiteral("1")});
    // An upper-case duplicate of the item seeded in dictionary 301 answers -1, so the
    // case-insensitive name rule from the later scripts also holds for old rows.
    QCOMPARE(column(path, "execute procedure DICTIONARY_ITEM_INSERT_UPDATE(0, 'ŻÓŁTY', 301, 1, 0, 1)"),
             QStringList{QStringLiteral("-1")});
    // The file keeps its mode: a station's database stays as private as it was.
    QCOMPARE(QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::ReadGroup);
    // Nothing of the work is left beside it.
    QCOMPARE(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("Tarvalo.fdb")});
}

void TestDatabaseBuilderUpgrade::databaseInUseIsRefused_data()
{
    QTest::addColumn<bool>("byScript");
    QTest::newRow("setup") << false;
    QTest::newRow("create-database") << true;
}

void TestDatabaseBuilderUpgrade::databaseInUseIsRefused()
{
    QFETCH(bool, byScript);
    TestDataDir dir;
    const QString path = dir.filePath(QStringLiteral("Tarvalo.fdb"));
    QString error;
    QVERIFY2(makeOldDatabase(path, QStringLiteral("unversioned"), &error), qPrintable(error));
    {
        // A running program holds the file through the embedded engine.
        Direct running(path);
        QVERIFY(running.db().isOpen());
        // The error text is only checked after this call fails; the earlier value of error does
        // not matter.
        QVERIFY(!upgrade(byScript, path, sqlDir(), &error));
        QVERIFY2(error.contains(QLatin1String("in use")), qPrintable(error));
    }
    // A count of 0 shows that the refused upgrade did not even create SCHEMA_VERSION.
    QCOMPARE(column(path, "select count(*) from rdb$relations where rdb$relation_name = 'SCHEMA_VERSION'"),
             QStringList{QStringLiteral("0")});
    // Once the program has let go, the same call goes through.
    QVERIFY2(upgrade(byScript, path, sqlDir(), &error), qPrintable(error));
    // After the upgrade succeeds, SCHEMA_VERSION has one row per script in the folder.
    QCOMPARE(column(path, "select count(*) from SCHEMA_VERSION"),
             QStringList{QString::number(folderScripts(sqlDir()).size())});
}

TARVALO_TEST_MAIN(TestDatabaseBuilderUpgrade)
#include "tst_databasebuilder_upgrade.moc"
