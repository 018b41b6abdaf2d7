#pragma once

#include <QString>
#include <QStringList>

// First run of a station: the data folder with its subfolders, the settings file for
// the local database, the language file and the local database itself. Whatever
// exists is kept: an existing database or settings file is never overwritten.
class TStationSetup
{
public:
    struct Result
    {
        bool Success = false;
        QStringList Created;   // paths made by this run
        QStringList Kept;      // paths that existed and were left as they were
        QString Error;
    };

    // sqlDir: the schema scripts (database/ beside the program). languageCode: "PL",
    // "EN" or "DE" for a new language file; empty: from the system's locale.
    static Result Run(const QString &sqlDir, const QString &languageCode = QString());

    // The language file's code for a locale name ("pl_PL" gives "PL"); English otherwise.
    static QString LanguageCodeForLocale(const QString &localeName);
};
