#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// Creates and upgrades Firebird database files from the schema scripts of the database/
// folder (domains, tables, procedures, built-in rows), applied in file-name order with
// isql-fb and the embedded engine. The same steps as scripts/create-database.
//
// A database records every script it has taken in SCHEMA_VERSION; that list is its
// schema version. An upgrade applies the scripts of the folder it lacks. A database
// that records a script the folder does not have was made by a newer program and is
// refused.
class TDatabaseBuilder
{
public:
    TDatabaseBuilder() = delete;

    // What a database holds compared with a folder of scripts.
    struct SchemaState
    {
        enum Kind {
            Unreadable, // could not be opened or read (Error says why)
            Empty,      // no tables at all
            Current,    // every script of the folder, nothing else
            Older,      // some scripts of the folder are missing (Missing)
            Newer,      // it records scripts the folder lacks (Unknown)
            Foreign     // tables, but not of this program
        };
        Kind State = Unreadable;
        QStringList Applied; // file names, in file-name order
        QStringList Missing;
        QStringList Unknown;
        bool Unversioned = false; // made before versions were recorded
        QString Error;
    };

    // The *.sql files of the folder, sorted by file name.
    static QStringList ScriptFiles(const QString &sqlDir);
    // The folder of the scripts beside the program (the build copies database/ there).
    static QString ProgramSqlDir();
    // isql-fb beside the program, else on the PATH; empty when there is none.
    static QString IsqlPath();
    // The scripts of the databases made before SCHEMA_VERSION existed.
    static QStringList UnversionedScripts();
    // Whether a script's file name follows the folder's naming rule.
    static bool IsScriptName(const QString &fileName);

    // Reads the state of an open database (local or remote) against the folder.
    static SchemaState ReadState(QSqlDatabase db, const QString &sqlDir);

    // Creates the file at path. Never overwrites: an existing file is an error. The
    // file appears only when every script ran; on failure nothing is left behind and
    // error holds the tool's complaint. extraSql runs after the scripts (tests).
    // forcedWrites false: the file is made without forced writes (test copies, built
    // faster; a station's database always keeps them).
    static bool Create(const QString &path, const QString &sqlDir, QString *error = nullptr,
                       const QString &charset = QStringLiteral("UTF8"), const QString &extraSql = QString(),
                       bool forcedWrites = true);
    // The first step of Create: a new empty database file at path (readable by its owner
    // only) with the set as its default, and with or without forced writes. False with
    // error when it could not be made; a file made halfway is then removed.
    static bool CreateEmpty(const QString &path, const QString &charset, bool forcedWrites, QString *error = nullptr);

    // Brings the local database file at path up to the folder's scripts. The work is
    // done on a copy that replaces the file only when every missing script ran, so a
    // failure leaves the file exactly as it was. The file is locked meanwhile, so a
    // program holding it is detected and none can open it halfway. Refuses a newer or
    // foreign database. applied: the scripts this call ran (empty when it was current).
    static bool Upgrade(const QString &path, const QString &sqlDir, QString *error = nullptr,
                        QStringList *applied = nullptr);
};
