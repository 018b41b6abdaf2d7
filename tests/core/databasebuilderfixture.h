#pragma once

#include "core/uDatabaseBuilder.h"
#include "support/testdatabase.h"
#include "support/testdatadir.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>

// What the tests of creating and upgrading database files share: databases as earlier
// and current programs made them, the two ways of upgrading, and reading a file back.
namespace DatabaseBuilderFixture {

inline QString sqlDir()
{
    return QDir(TestPaths::sourceDir()).filePath(QStringLiteral("database"));
}

// An embedded connection closed and removed when it goes, so the file is free again.
class Direct
{
public:
    explicit Direct(const QString &path) : name(QStringLiteral("builderTest%1").arg(++serial))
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

private:
    static inline int serial = 0;
};

inline QStringList folderScripts(const QString &dir)
{
    QStringList names;
    for (const QString &f : TDatabaseBuilder::ScriptFiles(dir))
        names << QFileInfo(f).fileName();
    return names;
}

// A folder with copies of the named scripts of database/ plus extra files.
inline QString scriptFolder(const TestDataDir &dir, const QString &name, const QStringList &scripts,
                            const QList<std::pair<QString, QByteArray>> &extra = {})
{
    const QString folder = dir.filePath(name);
    QDir().mkpath(folder);
    for (const QString &s : scripts)
        QFile::copy(QDir(sqlDir()).filePath(s), QDir(folder).filePath(s));
    for (const auto &[file, content] : extra)
        dir.writeFile(name + QLatin1Char('/') + file, content);
    return folder;
}

// A database as a program of an earlier version made it: a copy of one built once
// per run.
inline bool makeOldDatabase(const QString &path, const QString &kind, QString *error)
{
    QString built;
    if (kind == QLatin1String("unversioned")) {
        // As databases were made before the schema version was recorded.
        QStringList inputs;
        for (const QString &s : TDatabaseBuilder::UnversionedScripts())
            inputs << QDir(sqlDir()).filePath(s);
        built = TestDatabase::cachedFile(
            QStringLiteral("schema-unversioned"), QByteArray(), inputs,
            [&inputs](const QString &file, QString *buildError) {
                QByteArray script = "set sql dialect 3;\n";
                for (const QString &input : inputs)
                    script += "input '" + input.toUtf8() + "';\n";
                return TestDatabase::createEmpty(file, QStringLiteral("UTF8"), buildError)
                       && TestDatabase::runIsql(file, script, buildError);
            },
            error);
    } else {
        // A versioned database of the core scripts only: no scales yet.
        built = TestDatabase::olderSchemaPath(QStringLiteral("130"), error);
    }
    return !built.isEmpty() && TestDatabase::copyFile(built, path, error);
}

// A copy of a database that a current program made.
inline bool makeCurrentDatabase(const QString &path, QString *error)
{
    const QString built = TestDatabase::templatePath(QStringLiteral("UTF8"), QString(), error);
    return !built.isEmpty() && TestDatabase::copyFile(built, path, error);
}

// Upgrades with the builder or with scripts/create-database.
inline bool upgrade(bool byScript, const QString &path, const QString &folder, QString *message,
                    QStringList *applied = nullptr)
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

inline QStringList column(const QString &path, const QString &sql)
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

} // namespace DatabaseBuilderFixture
