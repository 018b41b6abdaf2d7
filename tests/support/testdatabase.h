#pragma once

#include "core/uServiceDb.h"
#include "support/testdatadir.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

// An embedded Firebird database of the schema for one test case.
//
// The schema database is built once from database/*.sql by the database builder and
// kept in the build folder under a name made from the scripts' and the builder's content
// (cachedFile), so every test of a run (and later runs, until a script or the builder
// changes) copies the same file. Each TestDatabase
// gets its own data folder (TARVALO_DATA_DIR) with a fresh copy at the station's local
// database path, "database/Tarvalo.fdb"; no server is involved.
//
//   TestDatabase db;
//   QVERIFY2(db.isValid(), qPrintable(db.errorString()));
//   QVERIFY(db.connectShared());                 // TConnectionFb, as a local station
//   ... call services ...
//   QCOMPARE(db.scalar("select count(*) from USERS where LOGIN = :L", {{"L", "anna"}}).toInt(), 1);
//
// The destructor releases TConnectionFb and the direct connection before the file goes.
class TestDatabase
{
public:
    // charset: the database's default character set. extraSql runs after the schema
    // scripts when the file is built (isql syntax, "set term" allowed); databases with
    // another set or extra SQL are built once per run as well. superuserPassword: the
    // built-in administrator's password (none: as a new station's, without one), set
    // when the file is built, as the station's setup sets it.
    explicit TestDatabase(const QString &charset = QStringLiteral("UTF8"), const QString &extraSql = QString(),
                          const QString &superuserPassword = QString());
    ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    bool isValid() const { return m_error.isEmpty(); }
    QString errorString() const { return m_error; }
    // The copy of this test case.
    QString path() const { return m_path; }
    TestDataDir &dataDir() { return *m_dataDir; }

    // Connects the shared TConnectionFb as the station's local database.
    bool connectShared();

    // A connection of its own for preparing and checking data, opened on first use.
    QSqlDatabase direct();
    // Runs one statement on the direct connection and commits it. Without params the
    // text runs as it stands (DDL, PSQL bodies with :variables); with params the
    // :NAME markers are bound. False with error on failure.
    bool exec(const QString &sql, const TDbParams &params = TDbParams(), QString *error = nullptr);
    // The first column of the first row; an invalid QVariant on failure.
    QVariant scalar(const QString &sql, const TDbParams &params = TDbParams());

    // The schema file for the set and extra SQL, built when missing; empty with error
    // on failure.
    static QString templatePath(const QString &charset, const QString &extraSql, QString *error);

    // That file with the built-in administrator's password set; built when missing.
    static QString superuserTemplatePath(const QString &charset, const QString &extraSql, const QString &password,
                                         QString *error);

    // Makes a database file at the path it is given; false with error on failure.
    using Build = std::function<bool(const QString &path, QString *error)>;
    // A database file built once and kept in the build folder under a name made from
    // stem, recipe (what else build depends on), the content of the input files and the
    // sources of the code that builds it (builderSources), so that every test of a run,
    // and later runs until one of them changes, copies the same file instead of running
    // the scripts again. Empty with error on failure.
    static QString cachedFile(const QString &stem, const QByteArray &recipe, const QStringList &inputs,
                              const Build &build, QString *error);
    // The source files of the database builder and of this fixture (below the source
    // folder), which every cached file depends on besides its inputs.
    static QStringList builderSources();
    // The schema file of the scripts whose names sort before firstMissing, as a program
    // of an earlier version built it (each script recorded); built when missing.
    static QString olderSchemaPath(const QString &firstMissing, QString *error);
    // Copies a file made by one of the above to target (folders made), readable by its
    // owner only.
    static bool copyFile(const QString &source, const QString &target, QString *error);

    // A new empty database at path with the set as its default, made by the builder's
    // create step without forced writes: test copies need none, and without them a file
    // is built several times faster (each commit would wait for the disk).
    static bool createEmpty(const QString &path, const QString &charset, QString *error);
    // Runs isql-fb on the script, on the database given (empty: the script creates or
    // connects to one itself); false with the tool's output in error.
    static bool runIsql(const QString &database, const QByteArray &script, QString *error);

private:
    std::unique_ptr<TestDataDir> m_dataDir;
    QString m_path;
    QString m_error;
    QString m_directName;
};
