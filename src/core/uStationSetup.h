#pragma once

#include <QString>
#include <QStringList>

// First run of a station: the data folder with its subfolders, the settings file for
// the local database, the language file and the local database itself. Whatever
// exists is kept: an existing settings file is never overwritten, and an existing
// database only receives the schema scripts it lacks (all of them or none).
class TStationSetup
{
public:
    struct Result
    {
        bool Success = false;
        QStringList Created;   // paths made by this run
        QStringList Kept;      // paths that existed and were left as they were
        QStringList Upgraded;  // schema scripts an existing database received
        QString Error;
    };

    // sqlDir: the schema scripts (database/ beside the program). languageCode: "PL",
    // "EN" or "DE" for a new language file; empty: from the system's locale.
    static Result Run(const QString &sqlDir, const QString &languageCode = QString());

    // Whether the shared database on a server has exactly the schema of sqlDir; an
    // empty text when it has, else why not and what to do. A remote database is not
    // upgraded from a station.
    static QString CheckRemoteSchema(const QString &server, const QString &databasePath, const QString &user,
                                     const QString &password, const QString &sqlDir);

    // The language file's code for a locale name ("pl_PL" gives "PL"); English otherwise.
    static QString LanguageCodeForLocale(const QString &localeName);
};
