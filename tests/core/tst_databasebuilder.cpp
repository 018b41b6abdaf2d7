#include "core/uDatabaseBuilder.h"
#include "support/testdatadir.h"
#include "support/testmain.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

// Creating and upgrading database files: a station's database receives the schema
// scripts it lacks, keeps its rows, and is left untouched whenever that cannot be done.
class TestDatabaseBuilder : public QObject
{
    Q_OBJECT
private slots:
    void upgradeKeepsRows_data();
    void upgradeKeepsRows();
    void currentDatabaseIsLeftAsItIs_data();
    void currentDatabaseIsLeftAsItIs();
    void refusedDatabaseIsLeftAsItIs_data();
    void refusedDatabaseIsLeftAsItIs();
    void databaseInUseIsRefused_data();
    void databaseInUseIsRefused();
    void newDatabaseRecordsEveryScript();
    void recordedScriptsStayAsTheyWere_data();
    void recordedScriptsStayAsTheyWere();

private:
    static QString sqlDir() { return QDir(TestPaths::sourceDir()).filePath(QStringLiteral("database")); }
    static QStringList folderScripts(const QString &dir);
    // A folder with copies of the named scripts of database/ plus extra files.
    static QString scriptFolder(const TestDataDir &dir, const QString &name, const QStringList &scripts,
                                const QList<std::pair<QString, QByteArray>> &extra = {});
    // A database as a program of an earlier version made it.
    static bool makeOldDatabase(const TestDataDir &dir, const QString &path, const QString &kind, QString *error);
    static bool runIsql(const QString &database, const QByteArray &script, QString *error);
    // Upgrades with the builder or with scripts/create-database.
    static bool upgrade(bool byScript, const QString &path, const QString &folder, QString *message,
                        QStringList *applied = nullptr);
    static QStringList column(const QString &path, const QString &sql);
};

namespace {
int g_connection = 0;

// An embedded connection closed and removed when it goes, so the file is free again.
class Direct
{
public:
    explicit Direct(const QString &path)
        : name(QStringLiteral("builderTest%1").arg(++g_connection))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name);
        db.setDatabaseName(path);
        db.setUserName(QStringLiteral("SYSDBA"));
        db.open();
    }
    ~Direct()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
    QSqlDatabase db() const { return QSqlDatabase::database(name, false); }
    bool exec(const QString &sql)
    {
        QSqlQuery q(db());
        return q.exec(sql);
    }

    QString name;
};
} // namespace

QStringList TestDatabaseBuilder::folderScripts(const QString &dir)
{
    QStringList names;
    for (const QString &f : TDatabaseBuilder::ScriptFiles(dir))
        names << QFileInfo(f).fileName();
    return names;
}

QString TestDatabaseBuilder::scriptFolder(const TestDataDir &dir, const QString &name, const QStringList &scripts,
                                          const QList<std::pair<QString, QByteArray>> &extra)
{
    const QString folder = dir.filePath(name);
    QDir().mkpath(folder);
    for (const QString &s : scripts)
        QFile::copy(QDir(sqlDir()).filePath(s), QDir(folder).filePath(s));
    for (const auto &[file, content] : extra)
        dir.writeFile(name + QLatin1Char('/') + file, content);
    return folder;
}

bool TestDatabaseBuilder::runIsql(const QString &database, const QByteArray &script, QString *error)
{
    TestDataDir tmp;
    const QString file = tmp.writeFile(QStringLiteral("script.sql"), script);
    QProcess isql;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ISC_USER"), QStringLiteral("SYSDBA"));
    isql.setProcessEnvironment(env);
    isql.setProcessChannelMode(QProcess::MergedChannels);
    QStringList args{QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("-ch"), QStringLiteral("UTF8"),
                     QStringLiteral("-i"), file};
    if (!database.isEmpty())
        args << database;
    isql.start(TDatabaseBuilder::IsqlPath(), args);
    const bool ok = isql.waitForFinished(120000) && isql.exitCode() == 0;
    if (!ok && error)
        *error = QString::fromUtf8(isql.readAll());
    return ok;
}

bool TestDatabaseBuilder::makeOldDatabase(const TestDataDir &dir, const QString &path, const QString &kind,
                                          QString *error)
{
    if (kind == QLatin1String("unversioned")) {
        // As databases were made before the schema version was recorded.
        QByteArray script = "set sql dialect 3;\ncreate database '" + path.toUtf8()
                            + "' user 'SYSDBA' page_size 8192 default character set UTF8;\n";
        for (const QString &s : TDatabaseBuilder::UnversionedScripts())
            script += "input '" + QDir(sqlDir()).filePath(s).toUtf8() + "';\n";
        return runIsql(QString(), script, error);
    }
    // A versioned database of the core scripts only: no scales yet.
    QStringList core;
    for (const QString &s : folderScripts(sqlDir())) {
        if (s < QLatin1String("130"))
            core << s;
    }
    return TDatabaseBuilder::Create(path, scriptFolder(dir, QStringLiteral("old-sql"), core), error);
}

bool TestDatabaseBuilder::upgrade(bool byScript, const QString &path, const QString &folder, QString *message,
                                  QStringList *applied)
{
    if (!byScript)
        return TDatabaseBuilder::Upgrade(path, folder, message, applied);
    QProcess script;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TARVALO_SQL_DIR"), folder);
    script.setProcessEnvironment(env);
    script.start(QDir(TestPaths::sourceDir()).filePath(QStringLiteral("scripts/create-database")), {path});
    script.waitForFinished(180000);
    const QString err = QString::fromUtf8(script.readAllStandardError());
    *message = err;
    if (applied) {
        applied->clear();
        for (const QString &line : err.split(QLatin1Char('\n'))) {
            if (line.startsWith(QLatin1String("upgraded with: ")))
                *applied << line.mid(15).trimmed();
        }
    }
    return script.exitStatus() == QProcess::NormalExit && script.exitCode() == 0;
}

QStringList TestDatabaseBuilder::column(const QString &path, const QString &sql)
{
    Direct d(path);
    QStringList values;
    QSqlQuery q(d.db());
    if (!q.exec(sql))
        return {QStringLiteral("error: ") + q.lastError().text()};
    while (q.next())
        values << q.value(0).toString().trimmed();
    return values;
}

void TestDatabaseBuilder::upgradeKeepsRows_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("byScript");
    for (const char *kind : {"versioned", "unversioned"}) {
        QTest::addRow("%s database, setup", kind) << QString::fromLatin1(kind) << false;
        QTest::addRow("%s database, create-database", kind) << QString::fromLatin1(kind) << true;
    }
}

void TestDatabaseBuilder::upgradeKeepsRows()
{
    QFETCH(QString, kind);
    QFETCH(bool, byScript);
    TestDataDir dir;
    const QString path = dir.filePath(QStringLiteral("station/Tarvalo.fdb"));
    QDir().mkpath(QFileInfo(path).absolutePath());
    QString error;
    QVERIFY2(makeOldDatabase(dir, path, kind, &error), qPrintable(error));
    const QStringList before = kind == QLatin1String("unversioned") ? TDatabaseBuilder::UnversionedScripts()
                                                                      : column(path, "select SCRIPT from SCHEMA_VERSION");
    {
        Direct d(path);
        QVERIFY(d.exec("insert into DICTIONARY (ID, NAME, ID_AUTHOR) values (301, 'Kolory', 1)"));
        QVERIFY(d.exec("insert into DICTIONARY_ITEM (ID, ID_DICTIONARY, NAME, ID_AUTHOR) values (301, 301, 'Żółty', 1)"));
        QVERIFY(d.exec("insert into USERS (ID, LOGIN, SURNAME, ID_AUTHOR) values (301, 'anna', 'Nowak', 1)"));
    }
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);

    QStringList applied;
    QVERIFY2(upgrade(byScript, path, sqlDir(), &error, &applied), qPrintable(error));

    QStringList expected;
    for (const QString &s : folderScripts(sqlDir())) {
        if (!before.contains(s))
            expected << s;
    }
    QVERIFY(expected.contains(QStringLiteral("130_unique_names_references.sql")));
    QCOMPARE(applied, expected);
    QCOMPARE(column(path, "select SCRIPT from SCHEMA_VERSION order by SCRIPT"), folderScripts(sqlDir()));
    QCOMPARE(column(path, "select NAME from DICTIONARY_ITEM where ID = 301"), QStringList{QStringLiteral("Żółty")});
    QCOMPARE(column(path, "select NAME from DICTIONARY where ID = 301"), QStringList{QStringLiteral("Kolory")});
    QCOMPARE(column(path, "select LOGIN from USERS where ID = 301"), QStringList{QStringLiteral("anna")});
    // What the later scripts bring is there and works on the old rows.
    QCOMPARE(column(path, "select count(*) from SCALE where ID = 2"), QStringList{QStringLiteral("1")});
    QCOMPARE(column(path, "execute procedure DICTIONARY_ITEM_INSERT_UPDATE(0, 'ŻÓŁTY', 301, 1, 0, 1)"),
             QStringList{QStringLiteral("-1")});
    // The file keeps its mode: a station's database stays as private as it was.
    QCOMPARE(QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::ReadGroup);
    // Nothing of the work is left beside it.
    QCOMPARE(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("Tarvalo.fdb")});
}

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
    QVERIFY2(TDatabaseBuilder::Create(path, sqlDir(), &error), qPrintable(error));
    const QByteArray bytes = TestDataDir::readFile(path);
    QStringList applied{QStringLiteral("not called")};
    QVERIFY2(upgrade(byScript, path, sqlDir(), &error, &applied), qPrintable(error));
    QCOMPARE(applied, QStringList());
    QVERIFY(TestDataDir::readFile(path) == bytes);
}

void TestDatabaseBuilder::refusedDatabaseIsLeftAsItIs_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("byScript");
    QTest::addColumn<QString>("reason");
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
        QVERIFY2(TDatabaseBuilder::Create(path, sqlDir(), &error), qPrintable(error));
        Direct d(path);
        QVERIFY(d.exec("insert into SCHEMA_VERSION (SCRIPT) values ('900_later.sql')"));
    } else if (kind == QLatin1String("failing")) {
        QVERIFY2(makeOldDatabase(dir, path, QStringLiteral("unversioned"), &error), qPrintable(error));
        // The first missing script runs, the second fails: nothing of either may stay.
        folder = scriptFolder(dir, QStringLiteral("sql"), folderScripts(sqlDir()),
                              {{QStringLiteral("990_broken.sql"), "create table BROKEN (ID integer not null primary key;\n"
                                                                  "commit;\n"}});
    } else if (kind == QLatin1String("foreign")) {
        QVERIFY(runIsql(QString(), "create database '" + path.toUtf8() + "' user 'SYSDBA';\n"
                                   "create table FOO (ID integer);\ncommit;\n", &error));
    } else {
        dir.writeFile(QStringLiteral("Tarvalo.fdb"), QByteArray(16384, 'x'));
    }
    const QByteArray bytes = TestDataDir::readFile(path);

    QVERIFY(!upgrade(byScript, path, folder, &error));
    QVERIFY2(error.contains(reason), qPrintable(error));
    QVERIFY(TestDataDir::readFile(path) == bytes);
    QCOMPARE(QDir(dir.path()).entryList({QStringLiteral(".Tarvalo*")}, QDir::Files | QDir::Hidden), QStringList());
}

void TestDatabaseBuilder::databaseInUseIsRefused_data()
{
    QTest::addColumn<bool>("byScript");
    QTest::newRow("setup") << false;
    QTest::newRow("create-database") << true;
}

void TestDatabaseBuilder::databaseInUseIsRefused()
{
    QFETCH(bool, byScript);
    TestDataDir dir;
    const QString path = dir.filePath(QStringLiteral("Tarvalo.fdb"));
    QString error;
    QVERIFY2(makeOldDatabase(dir, path, QStringLiteral("unversioned"), &error), qPrintable(error));
    {
        // A running program holds the file through the embedded engine.
        Direct running(path);
        QVERIFY(running.db().isOpen());
        QVERIFY(!upgrade(byScript, path, sqlDir(), &error));
        QVERIFY2(error.contains(QLatin1String("in use")), qPrintable(error));
    }
    QCOMPARE(column(path, "select count(*) from rdb$relations where rdb$relation_name = 'SCHEMA_VERSION'"),
             QStringList{QStringLiteral("0")});
    // Once the program has let go, the same call goes through.
    QVERIFY2(upgrade(byScript, path, sqlDir(), &error), qPrintable(error));
    QCOMPARE(column(path, "select count(*) from SCHEMA_VERSION"),
             QStringList{QString::number(folderScripts(sqlDir()).size())});
}

void TestDatabaseBuilder::newDatabaseRecordsEveryScript()
{
    TestDataDir dir;
    const QString path = dir.filePath(QStringLiteral("new.fdb"));
    QString error;
    QVERIFY2(TDatabaseBuilder::Create(path, sqlDir(), &error), qPrintable(error));
    QCOMPARE(column(path, "select SCRIPT from SCHEMA_VERSION order by SCRIPT"), folderScripts(sqlDir()));
    Direct d(path);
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
    QVERIFY(TDatabaseBuilder::UnversionedScripts().contains(file));
    const QByteArray content = TestDataDir::readFile(QDir(sqlDir()).filePath(file));
    QVERIFY(!content.isEmpty());
    QCOMPARE(QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex().left(16), sha256);
}

TARVALO_TEST_MAIN(TestDatabaseBuilder)
#include "tst_databasebuilder.moc"
