/*
 * Tests the database builder together with the shared fixture. Upgrading, either by setup or by
 * the create-database step, must leave a current database unchanged byte for byte. It must refuse
 * a newer, broken, foreign or non-database file without changing it or leaving hidden work files.
 * Other tests check that creating a database records every script in SCHEMA_VERSION and reads back
 * as current. They also check that script contents match fixed hashes, that forced writes follow
 * the flag, and that new files are readable only by their owner. The last test checks that cached
 * test databases are rebuilt when the builder or fixture sources change.
 */
#include "core/uDatabaseBuilder.h"
#include "databasebuilderfixture.h"
#include "support/testdatadir.h"
#include "support/testmain.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace DatabaseBuilderFixture;

// Creating database files, and the databases an upgrade must leave as they are: a
// current one, and those it refuses.
class TestDatabaseBuilder : public QObject
{
    Q_OBJECT
private slots:
    void currentDatabaseIsLeftAsItIs_data();
    void currentDatabaseIsLeftAsItIs();
    void refusedDatabaseIsLeftAsItIs_data();
    void refusedDatabaseIsLeftAsItIs();
    void newDatabaseRecordsEveryScript();
    void recordedScriptsStayAsTheyWere_data();
    void recordedScriptsStayAsTheyWere();
    void forcedWritesAsAsked_data();
    void forcedWritesAsAsked();
    void testDatabaseFollowsBuilderCode_data();
    void testDatabaseFollowsBuilderCode();
};

namespace {
// Reads the forced-writes flag from the monitoring table through a direct connection. Returns -1
// when the query fails or gives no row.
int forcedWrites(const QString &path)
{
    Direct d(path);
    QSqlQuery q(d.db());
    if (!q.exec(QStringLiteral("select MON$FORCED_WRITES from MON$DATABASE")) || !q.next())
        return -1;
    return q.value(0).toInt();
}
} // namespace

void TestDatabaseBuilder::currentDatabaseIsLeftAsItIs_data()
{
    QTest::addColumn<bool>("byScript");
    QTest::newRow("setup") << false;
    QTest::newRow("create-database") << true;
}

void TestDatabaseBuilder::currentDatabaseIsLeftAsItIs()
{
    QFETCH(bool, byScript);
    TestDataDir dir;
    const QString path = dir.filePath(QStringLiteral("Tarvalo.fdb"));
    QString error;
    QVERIFY2(makeCurrentDatabase(path, &error), qPrintable(error));
    const QByteArray bytes = TestDataDir::readFile(path);
    // applied starts non-empty, so an upgrade that never fills it fails the comparison with an
    // empty list.
    QStringList applied{QStringLiteral("not called")};
    QVERIFY2(upgrade(byScript, path, sqlDir(), &error, &applied), qPrintable(error));
    QCOMPARE(applied, QStringList());
    // The file is compared byte for byte, so even a metadata-only write by the upgrade would fail
    // the test.
    QVERIFY(TestDataDir::readFile(path) == bytes);
}

void TestDatabaseBuilder::refusedDatabaseIsLeftAsItIs_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("byScript");
    QTest::addColumn<QString>("reason");
    // Each refusal is run both ways. reason is a piece of the error text that the upgrade must
    // report.
    for (bool byScript : {false, true}) {
        const char *how = byScript ? "create-database" : "setup";
        QTest::addRow("newer database, %s", how) << "newer" << byScript << "newer version";
        QTest::addRow("failing script, %s", how) << "failing" << byScript << "990_broken.sql";
        QTest::addRow("foreign database, %s", how) << "foreign" << byScript << "not those of Tarvalo";
        QTest::addRow("not a database, %s", how) << "garbage" << byScript << "Tarvalo.fdb";
    }
}

void TestDatabaseBuilder::refusedDatabaseIsLeftAsItIs()
{
    QFETCH(QString, kind);
    QFETCH(bool, byScript);
    QFETCH(QString, reason);
    TestDataDir dir;
    const QString path = dir.filePath(QStringLiteral("Tarvalo.fdb"));
    QString folder = sqlDir();
    QString error;
    if (kind == QLatin1String("newer")) {
        QVERIFY2(makeCurrentDatabase(path, &error), qPrintable(error));
        Direct d(path);
        // Recording a script name that the folder lacks makes the database read as newer than the
        // scripts.
        QVERIFY(d.exec("insert into SCHEMA_VERSION (SCRIPT) values ('900_later.sql')"));
    } else if (kind == QLatin1String("failing")) {
        QVERIFY2(makeOldDatabase(path, QStringLiteral("unversioned"), &error), qPrintable(error));
        // The first missing script runs, the second fails: nothing of either may stay.
        folder = scriptFolder(dir, QStringLiteral("sql"), folderScripts(sqlDir()),
                              {{QStringLiteral("990_broken.sql"), "create table BROKEN (ID integer not null primary key;\n"
                                                                  "commit;\n"}});
    } else if (kind == QLatin1String("foreign")) {
        // isql makes the database directly, with a table that the builder's scripts do not define.
        const QByteArray script =
            "create database '" + path.toUtf8() + "' user 'SYSDBA';\ncreate table FOO (ID integer);\ncommit;\n";
        QVERIFY2(TestDatabase::runIsql(QString(), script, &error), qPrintable(error));
    } else {
        // 16384 bytes of 'x' under the database name give a file that is not a database at all.
        dir.writeFile(QStringLiteral("Tarvalo.fdb"), QByteArray(16384, 'x'));
    }
    const QByteArray bytes = TestDataDir::readFile(path);

    QVERIFY(!upgrade(byScript, path, folder, &error));
    QVERIFY2(error.contains(reason), qPrintable(error));
    QVERIFY(TestDataDir::readFile(path) == bytes);
    // No hidden work file matching this pattern may remain after a refusal.
    QCOMPARE(QDir(dir.path()).entryList({QStringLiteral(".Tarvalo*")}, QDir::Files | QDir::Hidden), QStringList());
}

void TestDatabaseBuilder::newDatabaseRecordsEveryScript()
{
    TestDataDir dir;
    const QString path = dir.filePath(QStringLiteral("new.fdb"));
    QString error;
    QVERIFY2(TDatabaseBuilder::Create(path, sqlDir(), &error), qPrintable(error));
    // Every script in the folder, sorted by name, appears exactly once in SCHEMA_VERSION.
    QCOMPARE(column(path, "select SCRIPT from SCHEMA_VERSION order by SCRIPT"), folderScripts(sqlDir()));
    Direct d(path);
    // ReadState compares the recorded scripts with the folder. A freshly built database must be
    // current and not marked unversioned.
    const TDatabaseBuilder::SchemaState state = TDatabaseBuilder::ReadState(d.db(), sqlDir());
    QCOMPARE(state.State, TDatabaseBuilder::SchemaState::Current);
    QVERIFY(!state.Unversioned);
}

void TestDatabaseBuilder::recordedScriptsStayAsTheyWere_data()
{
    // Stations took these files as they are; an edit would never reach them. A change
    // goes into a new file.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("sha256");
    QTest::newRow("000_domains.sql") << "000_domains.sql" << QByteArray("92433b3a678ba546");
    QTest::newRow("010_counter.sql") << "010_counter.sql" << QByteArray("2031f0c982365290");
    QTest::newRow("100_dictionaries.sql") << "100_dictionaries.sql" << QByteArray("40bf07da426105dd");
    QTest::newRow("110_users.sql") << "110_users.sql" << QByteArray("4f061412ea82dcfb");
    QTest::newRow("120_access.sql") << "120_access.sql" << QByteArray("575304a1f044df43");
    QTest::newRow("200_scales.sql") << "200_scales.sql" << QByteArray("99bc3c6cd46b6280");
}

void TestDatabaseBuilder::recordedScriptsStayAsTheyWere()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, sha256);
    // Each file must be in the unversioned set and keep the first 16 hex digits of its SHA-256
    // hash.
    QVERIFY(TDatabaseBuilder::UnversionedScripts().contains(file));
    const QByteArray content = TestDataDir::readFile(QDir(sqlDir()).filePath(file));
    QVERIFY(!content.isEmpty());
    QCOMPARE(QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex().left(16), sha256);
}

// A station's database keeps forced writes; the test fixture asks the same create step
// for files without them.
void TestDatabaseBuilder::forcedWritesAsAsked_data()
{
    QTest::addColumn<bool>("wholeDatabase");
    QTest::addColumn<bool>("forced");
    QTest::newRow("empty, forced") << false << true;
    QTest::newRow("empty, not forced") << false << false;
    QTest::newRow("with the scripts, not forced") << true << false;
}

void TestDatabaseBuilder::forcedWritesAsAsked()
{
    QFETCH(bool, wholeDatabase);
    QFETCH(bool, forced);
    TestDataDir dir;
    const QString path = dir.filePath(QStringLiteral("made.fdb"));
    QString error;
    if (wholeDatabase)
        QVERIFY2(TDatabaseBuilder::Create(path, sqlDir(), &error, QStringLiteral("UTF8"), QString(), forced),
                 qPrintable(error));
    else
        QVERIFY2(TDatabaseBuilder::CreateEmpty(path, QStringLiteral("UTF8"), forced, &error), qPrintable(error));
    // The flag reads 1 when forced writes were asked for and 0 otherwise.
    QCOMPARE(forcedWrites(path), forced ? 1 : 0);
    // Neither group nor others may read the new file.
    QCOMPARE(QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    if (wholeDatabase)
        QCOMPARE(column(path, "select SCRIPT from SCHEMA_VERSION order by SCRIPT"), folderScripts(sqlDir()));
    // Never over an existing file.
    const QByteArray bytes = TestDataDir::readFile(path);
    QVERIFY(!TDatabaseBuilder::CreateEmpty(path, QStringLiteral("UTF8"), forced, &error));
    QVERIFY2(error.contains(QStringLiteral("exists")), qPrintable(error));
    QVERIFY(TestDataDir::readFile(path) == bytes);
}

// The test databases kept between runs are built again when the code that builds them
// changes, not only when a script does; other sources leave them as they are.
void TestDatabaseBuilder::testDatabaseFollowsBuilderCode_data()
{
    QTest::addColumn<QString>("changed");
    QTest::addColumn<bool>("rebuilt");
    QTest::newRow("builder source") << "src/core/uDatabaseBuilder.cpp" << true;
    QTest::newRow("builder header") << "src/core/uDatabaseBuilder.h" << true;
    QTest::newRow("fixture source") << "tests/support/testdatabase.cpp" << true;
    QTest::newRow("a script") << "database/500_test.sql" << true;
    QTest::newRow("another source") << "src/core/uIniXml.cpp" << false;
}

void TestDatabaseBuilder::testDatabaseFollowsBuilderCode()
{
    QFETCH(QString, changed);
    QFETCH(bool, rebuilt);
    // A source tree of its own, so that the files can be changed.
    QTemporaryDir tree;
    QVERIFY(tree.isValid());
    const QString realSource = TestPaths::sourceDir();
    const QStringList copied{QStringLiteral("src/core/uDatabaseBuilder.cpp"), QStringLiteral("src/core/uDatabaseBuilder.h"),
                             QStringLiteral("tests/support/testdatabase.cpp"), QStringLiteral("src/core/uIniXml.cpp")};
    for (const QString &file : copied) {
        QVERIFY(QDir().mkpath(QFileInfo(tree.filePath(file)).absolutePath()));
        QVERIFY(QFile::copy(QDir(realSource).filePath(file), tree.filePath(file)));
        // Only the files the cache key depends on are copied. They are made owner-writable so that
        // the append further down works.
        QVERIFY(QFile::setPermissions(tree.filePath(file), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    }
    QVERIFY(QDir().mkpath(tree.filePath(QStringLiteral("database"))));
    const QString script = tree.filePath(QStringLiteral("database/500_test.sql"));
    {
        QFile f(script);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write("create table T (ID integer);\n") > 0);
    }
    const QByteArray previousSource = qgetenv("TARVALO_SOURCE_DIR");
    const bool hadSource = qEnvironmentVariableIsSet("TARVALO_SOURCE_DIR");
    // Pointing the source directory at the copy makes builderSources read from it. The guard
    // restores the earlier value, or unsets it, even when a check fails.
    qputenv("TARVALO_SOURCE_DIR", QFile::encodeName(tree.path()));
    const auto restore = qScopeGuard([&] {
        if (hadSource)
            qputenv("TARVALO_SOURCE_DIR", previousSource);
        else
            qunsetenv("TARVALO_SOURCE_DIR");
    });
    // Three builder sources, all inside the copy. The copied uIniXml.cpp is not among them, which
    // the last data row relies on.
    QCOMPARE(TestDatabase::builderSources().size(), 3);
    for (const QString &file : TestDatabase::builderSources())
        QVERIFY2(file.startsWith(tree.path()), qPrintable(file));

    // A stem of this run only, so that no other test's file is touched.
    const QString stem = QStringLiteral("keytest-%1").arg(QCoreApplication::applicationPid());
    int builds = 0;
    // The build counts its calls, writes five bytes, and returns false on a failed open or short
    // write.
    const TestDatabase::Build build = [&builds](const QString &path, QString *) {
        ++builds;
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write("built") == 5;
    };
    QStringList made;
    // Every file made here is removed at the end, so the cache keeps nothing from this test.
    const auto removeMade = qScopeGuard([&made] {
        for (const QString &file : std::as_const(made))
            QFile::remove(file);
    });
    QString error;
    // The first call builds, because no kept file exists yet for this stem.
    const QString first = TestDatabase::cachedFile(stem, "recipe", {script}, build, &error);
    QVERIFY2(!first.isEmpty(), qPrintable(error));
    made << first;
    QCOMPARE(builds, 1);
    // The next run with nothing changed copies the kept file.
    QCOMPARE(TestDatabase::cachedFile(stem, "recipe", {script}, build, &error), first);
    QCOMPARE(builds, 1);

    {
        QFile f(tree.filePath(changed));
        QVERIFY(f.open(QIODevice::Append) && f.write("\n// changed\n") > 0);
    }
    // After one file is appended to, the key changes only if that file is a builder source or the
    // script. That gives a second build and a new file name.
    const QString next = TestDatabase::cachedFile(stem, "recipe", {script}, build, &error);
    QVERIFY2(!next.isEmpty(), qPrintable(error));
    made << next;
    QCOMPARE(builds, rebuilt ? 2 : 1);
    QCOMPARE(next != first, rebuilt);
}

TARVALO_TEST_MAIN(TestDatabaseBuilder)
#include "tst_databasebuilder.moc"
