#pragma once

#include <QString>
#include <QStringList>

// Creates a Firebird database file from the schema scripts of the database/ folder
// (domains, tables, procedures, built-in rows), applied in file-name order with
// isql-fb and the embedded engine. The same steps as scripts/create-database.
class TDatabaseBuilder
{
public:
    TDatabaseBuilder() = delete;

    // The *.sql files of the folder, sorted by file name.
    static QStringList ScriptFiles(const QString &sqlDir);
    // The folder of the scripts beside the program (the build copies database/ there).
    static QString ProgramSqlDir();
    // isql-fb beside the program, else on the PATH; empty when there is none.
    static QString IsqlPath();

    // Creates the file at path. Never overwrites: an existing file is an error. The
    // file appears only when every script ran; on failure nothing is left behind and
    // error holds the tool's complaint. extraSql runs after the scripts (tests).
    static bool Create(const QString &path, const QString &sqlDir, QString *error = nullptr,
                       const QString &charset = QStringLiteral("UTF8"), const QString &extraSql = QString());
};
