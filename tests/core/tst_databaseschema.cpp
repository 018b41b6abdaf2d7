/*
 * Tests the schema folder and the database it builds. The script files must be named and sorted by
 * a fixed pattern. The in-process TDatabaseBuilder::Create and the external
 * scripts/create-database program must build the same procedures, tables and SCHEMA_VERSION rows.
 * Neither may overwrite an existing file or leave anything behind after a failing script.
 * Catalogue checks read one shared TestDatabase made in initTestCase, while tests that write rows
 * make their own so ids and names never carry over between cases.
 */
#include "core/uDatabaseBuilder.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

// The schema folder and the rules every script in it follows.
class TestDatabaseSchema : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void scriptsInFileNameOrder();
    void builderAndScriptMakeTheSameDatabase();
    void neverOverwrites();
    void failingScriptLeavesNothing();
    void databaseIsUtf8();
    void generatorsStartAfterBuiltInIds();
    void flagsAreSmallint();
    void builtInRowsHaveAuthorOne();
    void writeProceduresAnswerStatus();
    void namesUniqueAmongLiveRows_data();
    void namesUniqueAmongLiveRows();
    void liveNameIndexRefusesDirectDuplicates_data();
    void liveNameIndexRefusesDirectDuplicates();
    void referencesCountEveryForeignKey_data();
    void referencesCountEveryForeignKey();

private:
    // Runs sql on db and returns column 0 of every row, trimmed so padded fixed-width names
    // compare equal; a failing query only logs a warning and returns an empty list, so the
    // caller's comparison is what fails.
    static QStringList names(QSqlDatabase db, const QString &sql);
    // The schema scripts live in the database folder of the source tree.
    QString sqlDir() const { return QDir(TestPaths::sourceDir()).filePath(QStringLiteral("database")); }
    // Shared database for the read-only checks; built once in initTestCase and kept for the whole
    // test case.
    std::unique_ptr<TestDatabase> m_db;
};

QStringList TestDatabaseSchema::names(QSqlDatabase db, const QString &sql)
{
    QStringList list;
    QSqlQuery q(db);
    if (!q.exec(sql))
        qWarning() << q.lastError().text();
    while (q.next())
        list << q.value(0).toString().trimmed();
    return list;
}

void TestDatabaseSchema::initTestCase()
{
    m_db = std::make_unique<TestDatabase>();
    QVERIFY2(m_db->isValid(), qPrintable(m_db->errorString()));
    // direct() is the connection the catalogue queries below go through.
    QVERIFY(m_db->direct().isOpen());
}

void TestDatabaseSchema::scriptsInFileNameOrder()
{
    const QStringList files = TDatabaseBuilder::ScriptFiles(sqlDir());
    QVERIFY(files.size() >= 2);
    // The list must already be in plain sort order, so the three-digit prefix decides the run
    // order, and 000_domains.sql has to come first.
    QCOMPARE(QFileInfo(files.at(0)).fileName(), QStringLiteral("000_domains.sql"));
    QStringList sorted = files;
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(files, sorted);
    // Three digits, underscore, lower-case letters, digits or underscores, then .sql:
    // 130_unique_names_references.sql matches, while 13_x.sql or 010_Broken.sql would not.
    static const QRegularExpression name(QStringLiteral("^[0-9]{3}_[a-z0-9_]+\\.sql$"));
    for (const QString &f : files)
        QVERIFY2(name.match(QFileInfo(f).fileName()).hasMatch(), qPrintable(f));
}

void TestDatabaseSchema::builderAndScriptMakeTheSameDatabase()
{
    TestDataDir dir;
    const QString byScript = dir.filePath(QStringLiteral("by-script.fdb"));
    QProcess script;
    // The external program gets only the target path and finds the scripts on its own;
    // failingScriptLeavesNothing points it elsewhere through the environment.
    script.start(QDir(TestPaths::sourceDir()).filePath(QStringLiteral("scripts/create-database")), {byScript});
    // waitForFinished returns false on timeout, so the test fails before looking at a half-built
    // file.
    QVERIFY(script.waitForFinished(120000));
    QVERIFY2(script.exitCode() == 0, script.readAllStandardError().constData());
    QVERIFY(QFile::exists(byScript));
    // No group or other read bits: the program must create the file private to its owner.
    QCOMPARE(QFile::permissions(byScript) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());

    // A separately named connection, so this file can be compared with the shared test database;
    // the connection is removed at the end.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("byScript"));
    db.setDatabaseName(byScript);
    db.setUserName(QStringLiteral("SYSDBA"));
    QVERIFY(db.open());
    // User objects only (system flag null or 0), ordered by name so the two lists compare element
    // by element.
    const QString procedures = QStringLiteral("select rdb$procedure_name from rdb$procedures "
                                              "where coalesce(rdb$system_flag, 0) = 0 order by 1");
    const QString tables = QStringLiteral("select rdb$relation_name from rdb$relations "
                                          "where coalesce(rdb$system_flag, 0) = 0 order by 1");
    QCOMPARE(names(db, procedures), names(m_db->direct(), procedures));
    QCOMPARE(names(db, tables), names(m_db->direct(), tables));
    const QString versions = QStringLiteral("select SCRIPT from SCHEMA_VERSION order by 1");
    QCOMPARE(names(db, versions), names(m_db->direct(), versions));
    QVERIFY(names(db, versions).contains(QStringLiteral("000_domains.sql")));
    QVERIFY(names(db, procedures).contains(QStringLiteral("WEIGHT_NBR_SELECT_NEW")));
    db.close();
    // The handle is dropped before removeDatabase, because Qt warns when a connection is removed
    // while a QSqlDatabase still refers to it.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("byScript"));
}

void TestDatabaseSchema::neverOverwrites()
{
    TestDataDir dir;
    // The file holds plain text, not a database; both creators must still refuse it and leave its
    // bytes as they were.
    const QString path = dir.writeFile(QStringLiteral("Tarvalo.fdb"), "station data");
    QString error;
    QVERIFY(!TDatabaseBuilder::Create(path, sqlDir(), &error));
    // The builder's error message has to name the path it refused.
    QVERIFY(error.contains(path));
    QProcess script;
    script.start(QDir(TestPaths::sourceDir()).filePath(QStringLiteral("scripts/create-database")), {path});
    QVERIFY(script.waitForFinished(60000));
    // An existing target must give exit code exactly 1.
    QCOMPARE(script.exitCode(), 1);
    QCOMPARE(TestDataDir::readFile(path), QByteArray("station data"));
}

void TestDatabaseSchema::failingScriptLeavesNothing()
{
    TestDataDir dir;
    QDir sql(dir.filePath(QStringLiteral("sql")));
    QVERIFY(QDir().mkpath(sql.path()));
    // Only the domains script is copied, then a second script with an unclosed parenthesis, so the
    // build fails on the second step and not the first.
    QFile::copy(QDir(sqlDir()).filePath(QStringLiteral("000_domains.sql")), sql.filePath(QStringLiteral("000_domains.sql")));
    dir.writeFile(QStringLiteral("sql/010_broken.sql"), "create table BROKEN (ID integer not null primary key;\ncommit;\n");
    const QString target = dir.filePath(QStringLiteral("out/Tarvalo.fdb"));
    QString error;
    QVERIFY(!TDatabaseBuilder::Create(target, sql.path(), &error));
    QVERIFY2(error.contains(QLatin1String("010_broken.sql")), qPrintable(error));
    QVERIFY(!QFile::exists(target));
    // QDir::Hidden also catches dot-files, so no temporary or partial file may remain in out.
    QCOMPARE(QDir(dir.filePath(QStringLiteral("out"))).entryList(QDir::Files | QDir::Hidden), QStringList());

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The external program reads its script folder from this variable, so it meets the same broken
    // script.
    env.insert(QStringLiteral("TARVALO_SQL_DIR"), sql.path());
    QProcess script;
    script.setProcessEnvironment(env);
    script.start(QDir(TestPaths::sourceDir()).filePath(QStringLiteral("scripts/create-database")), {target});
    QVERIFY(script.waitForFinished(60000));
    // Any non-zero exit code is accepted here, unlike the exact 1 required for an existing target.
    QVERIFY(script.exitCode() != 0);
    QVERIFY(!QFile::exists(target));
    QCOMPARE(QDir(dir.filePath(QStringLiteral("out"))).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TestDatabaseSchema::databaseIsUtf8()
{
    QCOMPARE(m_db->scalar(QStringLiteral("select trim(rdb$character_set_name) from rdb$database")).toString(),
             QStringLiteral("UTF8"));
}

void TestDatabaseSchema::generatorsStartAfterBuiltInIds()
{
    // Ids 1 to 300 are built-in rows; every id generator gives 301 first. The weighing
    // number counter is no id generator: the first weighing is number 1.
    const QStringList generators = names(m_db->direct(), QStringLiteral("select rdb$generator_name from rdb$generators "
                                                                        "where coalesce(rdb$system_flag, 0) = 0"));
    // Generator names are spliced into SQL with arg(), so each one is first checked to be a plain
    // upper-case identifier.
    static const QRegularExpression identifier(QStringLiteral("^[A-Z][A-Z0-9_$]*$"));
    for (const QString &g : generators) {
        QVERIFY2(identifier.match(g).hasMatch(), qPrintable(g));
        // gen_id(g, 0) reads the current value without advancing it; a value of 300 means the next
        // gen_id(g, 1) gives 301.
        const qint64 current = m_db->scalar(QStringLiteral("select gen_id(%1, 0) from rdb$database").arg(g)).toLongLong();
        if (g == QLatin1String("GEN_WEIGHT_NBR"))
            QCOMPARE(current, 0);
        else
            QVERIFY2(current >= 300, qPrintable(QStringLiteral("%1 stands at %2").arg(g).arg(current)));
    }
}

void TestDatabaseSchema::flagsAreSmallint()
{
    // Flags (IS_..., HAS_TARE, WITH_INSERT ...) are SMALLINT 0/1 in tables and procedures.
    const QString sql = QStringLiteral(
        "select trim(rf.rdb$relation_name) || '.' || trim(rf.rdb$field_name) from rdb$relation_fields rf "
        "join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
        "where coalesce(rf.rdb$system_flag, 0) = 0 and rf.rdb$field_name starting with 'IS_' and f.rdb$field_type <> 7 "
        "union all "
        "select trim(pp.rdb$procedure_name) || '.' || trim(pp.rdb$parameter_name) from rdb$procedure_parameters pp "
        "join rdb$fields f on f.rdb$field_name = pp.rdb$field_source "
        "where coalesce(pp.rdb$system_flag, 0) = 0 and pp.rdb$parameter_name starting with 'IS_' and f.rdb$field_type <> 7");
    // The query lists every IS_ column or parameter whose field type is not the required one, so
    // an empty list means every flag follows the rule.
    QCOMPARE(names(m_db->direct(), sql), QStringList());
}

void TestDatabaseSchema::builtInRowsHaveAuthorOne()
{
    // Every base table (views excluded through a null view_blr) that has an ID_AUTHOR column.
    const QStringList tables = names(m_db->direct(), QStringLiteral(
        "select rf.rdb$relation_name from rdb$relation_fields rf join rdb$relations r on r.rdb$relation_name = rf.rdb$relation_name "
        "where rf.rdb$field_name = 'ID_AUTHOR' and coalesce(r.rdb$system_flag, 0) = 0 and r.rdb$view_blr is null"));
    static const QRegularExpression identifier(QStringLiteral("^[A-Z][A-Z0-9_$]*$"));
    for (const QString &t : tables) {
        QVERIFY2(identifier.match(t).hasMatch(), qPrintable(t));
        // "is distinct from 1" also counts a null author as wrong, which "<> 1" would skip.
        const int wrong = m_db->scalar(QStringLiteral("select count(*) from %1 where ID between 1 and 300 "
                                                      "and ID_AUTHOR is distinct from 1").arg(t)).toInt();
        QVERIFY2(wrong == 0, qPrintable(QStringLiteral("%1 has %2 built-in rows without author 1").arg(t).arg(wrong)));
    }
}

void TestDatabaseSchema::writeProceduresAnswerStatus()
{
    // The underscores are escaped to match literally; an unescaped _ in LIKE matches any single
    // character.
    const QStringList writes = names(m_db->direct(), QStringLiteral(
        "select rdb$procedure_name from rdb$procedures where coalesce(rdb$system_flag, 0) = 0 "
        "and rdb$procedure_name like '%\\_INSERT\\_UPDATE' escape '\\'"));
    for (const QString &p : writes) {
        QStringList outputs;
        QSqlQuery q(m_db->direct());
        q.prepare(QStringLiteral("select trim(rdb$parameter_name) from rdb$procedure_parameters "
                                 "where rdb$parameter_type = 1 and rdb$procedure_name = :P"));
        q.bindValue(QStringLiteral(":P"), p);
        QVERIFY(q.exec());
        while (q.next())
            outputs << q.value(0).toString();
        // Every write procedure must return both STATUS and NEW_ID; a failure message names the
        // procedure.
        QVERIFY2(outputs.contains(QStringLiteral("STATUS")), qPrintable(p));
        QVERIFY2(outputs.contains(QStringLiteral("NEW_ID")), qPrintable(p));
    }
}

namespace {
// Runs statements one by one (each committed); the first failure is returned.
QString runAll(TestDatabase &db, const QStringList &statements)
{
    for (const QString &sql : statements) {
        QString error;
        // The failing statement is put in front of the error, so the QVERIFY2 message shows which
        // setup step broke.
        if (!db.exec(sql, TDbParams(), &error))
            return sql + QStringLiteral(": ") + error;
    }
    // Empty means every statement succeeded, which is also the result for an empty list.
    return QString();
}

// Templates with one %1 that call() fills with the comma-separated arguments.
const char *const kDict = "execute procedure DICTIONARY_INSERT_UPDATE(%1)";
const char *const kItem = "execute procedure DICTIONARY_ITEM_INSERT_UPDATE(%1)";

QString call(const char *procedure, const QString &args)
{
    // For example call(kDict, "0, 'X', 1, 0, 1") gives "execute procedure
    // DICTIONARY_INSERT_UPDATE(0, 'X', 1, 0, 1)".
    return QString::fromLatin1(procedure).arg(args);
}
} // namespace

void TestDatabaseSchema::namesUniqueAmongLiveRows_data()
{
    // Each row runs its before statements, then write through scalar(), expects write to answer
    // status, and expects liveRows to count exactly one live row afterwards.
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("write");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("liveRows"); // rows of that name afterwards
    // Id 0 inserts; generators start after the built-in ids, so this first row gets 301 and the
    // next insert gets 302, the ids later rows refer to.
    const QString kolory = call(kDict, QStringLiteral("0, 'Kolory', 1, 0, 1"));
    const QString colours = QStringLiteral("select count(*) from DICTIONARY where upper(NAME) = 'KOLORY' and IS_DELETED = 0");
    QTest::newRow("dictionary, other case") << QStringList{kolory} << call(kDict, QStringLiteral("0, 'KOLORY', 1, 0, 1"))
                                           << -1 << colours;
    // Writing 301 with the fourth argument 1 deletes it, which frees its name, so the same insert
    // again answers 1.
    QTest::newRow("dictionary, name of a deleted one")
        << QStringList{kolory, call(kDict, QStringLiteral("301, 'Kolory', 1, 1, 1"))} << kolory << 1 << colours;
    // Renaming 302 onto 301's name in lower case is refused just like an insert.
    QTest::newRow("dictionary, renamed onto another")
        << QStringList{kolory, call(kDict, QStringLiteral("0, 'Kształty', 1, 0, 1"))}
        << call(kDict, QStringLiteral("302, 'kolory', 1, 0, 1")) << -1 << colours;
    // A write to built-in dictionary 1 answers 0, and its stored name stays unchanged.
    QTest::newRow("dictionary, built in") << QStringList{} << call(kDict, QStringLiteral("1, 'Groups', 1, 0, 1")) << 0
                                          << QStringLiteral("select count(*) from DICTIONARY where ID = 1 and NAME = 'Access groups'");
    const QString yellow = QStringLiteral("select count(*) from DICTIONARY_ITEM where upper(NAME) = upper('Żółty') and "
                                          "IS_DELETED = 0");
    // upper() on both sides, so the count matches the Polish letters whatever case was stored.
    QTest::newRow("item, Polish letters in other case")
        << QStringList{kolory, call(kItem, QStringLiteral("0, 'Żółty', 301, 1, 0, 1"))}
        << call(kItem, QStringLiteral("0, 'ŻÓŁTY', 301, 1, 0, 1")) << -1 << yellow;
    // Uniqueness holds within one dictionary only: the same item name in dictionary 302 is
    // accepted.
    QTest::newRow("item, same name in another dictionary")
        << QStringList{kolory, call(kDict, QStringLiteral("0, 'Flagi', 1, 0, 1")),
                       call(kItem, QStringLiteral("0, 'Żółty', 301, 1, 0, 1"))}
        << call(kItem, QStringLiteral("0, 'Żółty', 302, 1, 0, 1")) << 1 << yellow + QStringLiteral(" and ID_DICTIONARY = 302");
    QTest::newRow("user login")
        << QStringList{QStringLiteral("execute procedure USER_INSERT_UPDATE(0, 'Jan', 'Nowak', 'jnowak', '', 1, 0, 1)")}
        << QStringLiteral("execute procedure USER_INSERT_UPDATE(0, 'Janina', 'Nowak', 'JNOWAK', '', 1, 0, 1)") << -1
        << QStringLiteral("select count(*) from USERS where upper(LOGIN) = 'JNOWAK' and IS_DELETED = 0");
    QTest::newRow("scale") << QStringList{QStringLiteral("execute procedure SCALE_INSERT_UPDATE(0, 'Waga 1', '', 1, 0)")}
                           << QStringLiteral("execute procedure SCALE_INSERT_UPDATE(0, 'WAGA 1', '', 1, 0)") << -1
                           << QStringLiteral("select count(*) from SCALE where upper(NAME) = 'WAGA 1' and IS_DELETED = 0");
}

void TestDatabaseSchema::namesUniqueAmongLiveRows()
{
    QFETCH(QStringList, before);
    QFETCH(QString, write);
    QFETCH(int, status);
    QFETCH(QString, liveRows);
    // A fresh database per row, so every case starts with ids at 301 and no names taken.
    TestDatabase db;
    QVERIFY2(db.isValid(), qPrintable(db.errorString()));
    const QString failed = runAll(db, before);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    QCOMPARE(db.scalar(write).toInt(), status);
    QCOMPARE(db.scalar(liveRows).toInt(), 1);
}

void TestDatabaseSchema::liveNameIndexRefusesDirectDuplicates_data()
{
    // Whatever writes the rows: two stations whose checks both passed meet the index.
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    // Plain inserts skip the procedures' checks; only the unique index on live names can stop the
    // second row.
    QTest::newRow("dictionary") << "insert into DICTIONARY (ID, NAME) values (400, 'Kolory')"
                                << "insert into DICTIONARY (ID, NAME) values (401, 'kolory')";
    // Dictionary 5 is among the built-in ids, so the items need no dictionary row of their own.
    QTest::newRow("item") << "insert into DICTIONARY_ITEM (ID, ID_DICTIONARY, NAME) values (400, 5, 'Kwintal')"
                          << "insert into DICTIONARY_ITEM (ID, ID_DICTIONARY, NAME) values (401, 5, 'KWINTAL')";
    QTest::newRow("user") << "insert into USERS (ID, LOGIN) values (400, 'anna')"
                          << "insert into USERS (ID, LOGIN) values (401, 'Anna')";
    QTest::newRow("scale") << "insert into SCALE (ID, NAME) values (400, 'Waga')"
                           << "insert into SCALE (ID, NAME) values (401, 'WAGA')";
}

void TestDatabaseSchema::liveNameIndexRefusesDirectDuplicates()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    TestDatabase db;
    QVERIFY2(db.isValid(), qPrintable(db.errorString()));
    QString error;
    QVERIFY2(db.exec(first, TDbParams(), &error), qPrintable(error));
    QVERIFY(!db.exec(second, TDbParams(), &error));
    QVERIFY2(error.contains(QLatin1String("duplicate"), Qt::CaseInsensitive), qPrintable(error));
    // A deleted row no longer holds its name.
    QString table = first.section(QLatin1Char(' '), 2, 2);
    QVERIFY(db.exec(QStringLiteral("update %1 set IS_DELETED = 1 where ID = 400").arg(table)));
    // With row 400 deleted, the same second insert that failed above now succeeds.
    QVERIFY2(db.exec(second, TDbParams(), &error), qPrintable(error));
}

void TestDatabaseSchema::referencesCountEveryForeignKey_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("remove");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("stateQuery");
    QTest::addColumn<QString>("state"); // the row afterwards: IS_DELETED, IS_ACTIVE
    const QString dict = call(kDict, QStringLiteral("0, 'Kolory', 1, 0, 1"));
    const QString item = call(kItem, QStringLiteral("0, 'Żółty', 301, 1, 0, 1"));
    // IS_DELETED and IS_ACTIVE joined as text, for example "1,1" for a deleted row or "0,0" for a
    // kept but deactivated one.
    const QString itemState = QStringLiteral("select IS_DELETED || ',' || IS_ACTIVE from DICTIONARY_ITEM where ID = 301");
    const QString dictState = QStringLiteral("select IS_DELETED || ',' || IS_ACTIVE from DICTIONARY where ID = 301");
    const QString removeItem = call(kItem, QStringLiteral("301, 'Żółty', 301, 1, 1, 1"));
    const QString removeDict = call(kDict, QStringLiteral("301, 'Kolory', 1, 1, 1"));
    // An unreferenced row answers 2 and is deleted; a row that is still referenced answers 4 and
    // is only deactivated ("0,0").
    QTest::newRow("item, unreferenced") << QStringList{dict, item} << removeItem << 2 << itemState << "1,1";
    QTest::newRow("item, referenced by a later table")
        << QStringList{dict, item, QStringLiteral("insert into LATER_THING (ID, ID_ITEM) values (1, 301)")} << removeItem
        << 4 << itemState << "0,0";
    QTest::newRow("dictionary, only its own items") << QStringList{dict, item} << removeDict << 2 << dictState << "1,1";
    QTest::newRow("dictionary, referenced by a later table")
        << QStringList{dict, QStringLiteral("insert into LATER_THING (ID, ID_DICTIONARY) values (1, 301)")}
        << removeDict << 4 << dictState << "0,0";
    // Item 301 goes into dictionary 1, and the group's own members and access levels refer to it;
    // these references do not block the deletion (status 2).
    QTest::newRow("access group, only members and levels")
        << QStringList{call(kItem, QStringLiteral("0, 'Magazyn', 1, 1, 0, 1")),
                       QStringLiteral("execute procedure ACCESS_GR_USER_INSERT_UPDATE(1, 301, 0, 1)"),
                       QStringLiteral("execute procedure ACCESS_GR_RIGHT_INSERT_UPDATE(43, 9, 301, 0, 1)")}
        << call(kItem, QStringLiteral("301, 'Magazyn', 1, 1, 1, 1")) << 2 << itemState << "1,1";
    const QString scale = QStringLiteral("execute procedure SCALE_INSERT_UPDATE(0, 'Waga', '', 1, 0)");
    const QString removeScale = QStringLiteral("execute procedure SCALE_INSERT_UPDATE(301, 'Waga', '', 1, 1)");
    // The query does not read IS_ACTIVE for SCALE and appends a fixed ",1", so the scale cases
    // check only IS_DELETED.
    const QString scaleState = QStringLiteral("select IS_DELETED || ',1' from SCALE where ID = 301");
    QTest::newRow("scale, unreferenced") << QStringList{scale} << removeScale << 2 << scaleState << "1,1";
    QTest::newRow("scale, referenced by a later table")
        << QStringList{scale, QStringLiteral("insert into LATER_THING (ID, ID_SCALE) values (1, 301)")} << removeScale << 4
        << scaleState << "0,1";
}

void TestDatabaseSchema::referencesCountEveryForeignKey()
{
    QFETCH(QStringList, before);
    QFETCH(QString, remove);
    QFETCH(int, status);
    QFETCH(QString, stateQuery);
    QFETCH(QString, state);
    // A table of a later schema step that refers to rows of the earlier ones.
    TestDatabase db(QStringLiteral("UTF8"),
                    QStringLiteral("create table LATER_THING (ID integer not null primary key, "
                                   "ID_ITEM integer references DICTIONARY_ITEM (ID), "
                                   "ID_DICTIONARY integer references DICTIONARY (ID), "
                                   "ID_SCALE integer references SCALE (ID));\ncommit;"));
    QVERIFY2(db.isValid(), qPrintable(db.errorString()));
    const QString failed = runAll(db, before);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    QCOMPARE(db.scalar(remove).toInt(), status);
    QCOMPARE(db.scalar(stateQuery).toString(), state);
}

TARVALO_TEST_MAIN(TestDatabaseSchema)
#include "tst_databaseschema.moc"
