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
    // The interface language of a code ("PL", "en" ...): 1 Polish, 2 English, 3 German,
    // 4 Spanish; 0 for any other text.
    static int LanguageIdForCode(const QString &code);
    // Makes the language the station's own: the settings file's language and, where the
    // language file can name it, the default of the language file. False with error
    // when a file cannot be written or the settings file cannot be read; both files are
    // then left as they were, unless *languageFileChanged says that the language file
    // could not be put back (the error names its language).
    static bool ApplyLanguage(const QString &settingsFile, int languageId, QString *error,
                              bool *languageFileChanged = nullptr);

    // The language file's code for a locale name ("pl_PL" gives "PL"); English otherwise.
    static QString LanguageCodeForLocale(const QString &localeName);
};
