#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QString>

// A library the program loads only when it is first used (most starts never print raw,
// grab a picture or write a workbook): its calls are resolved by name, and a library
// that lacks one of them is not used at all.
struct LazyLibrary
{
    // The loader's own reason (the last path it tried, the missing call): for the log.
    QString loadError;
    // The library that could not be loaded or lacks a call ("libcups.so.2"); empty while
    // all is well.
    QString missingFile;
    // What the library is, by its own name ("CUPS").
    QString product;

    bool isMissing() const { return !missingFile.isEmpty(); }
    // The station's words for a library that cannot be used, naming it; empty when it can.
    QString missingText() const { return isMissing() ? missingText(missingFile, product) : QString(); }
    static QString missingText(const QString &file, const QString &product);

protected:
    // A library of the system by its name and major version ("cups", 2: libcups.so.2).
    // A failure is logged once, with the loader's reason.
    bool loadSystem(QLibrary &lib, const char *name, int version, const QString &productName)
    {
        lib.setFileNameAndVersion(QString::fromLatin1(name), version);
        const QString file = QStringLiteral("lib%1.so.%2").arg(QLatin1String(name)).arg(version);
        return load(lib, file, file, productName);
    }
    // exact: the name the library has on disk or in the loader's search (a path for a
    // module); file: its file name as the station is told it.
    bool load(QLibrary &lib, const QString &exact, const QString &file, const QString &productName)
    {
        product = productName;
        if (lib.load())
            return true;
        // Qt's loader tries further names and keeps the reason of its last try, mostly a
        // file that never was: the log gets the loader's reason for the library itself.
        loadError = QStringLiteral("Cannot load library %1: %2").arg(exact, loaderReason(exact, lib.errorString()));
        missingFile = file;
        reportMissing();
        return false;
    }
    template <class F> bool resolve(QLibrary &lib, F &f, const char *name)
    {
        f = reinterpret_cast<F>(lib.resolve(name));
        if (f)
            return true;
        // QLibrary leaves no reason of its own for a missing call. Only the first missing
        // call is reported: the library is not used after it.
        if (missingFile.isEmpty()) {
            loadError = QStringLiteral("Cannot resolve symbol \"%1\" in %2").arg(QLatin1String(name), lib.fileName());
            missingFile = QFileInfo(lib.fileName()).fileName();
            reportMissing();
        }
        return false;
    }

private:
    // To the application's exception handler: the station's words and the loader's reason.
    void reportMissing() const;
    // Why the system's loader does not load exact, in its own words; otherwise (it does
    // now) the reason the caller had.
    static QString loaderReason(const QString &exact, const QString &otherwise);
};

// A module of the program itself, beside its executable (not a library of the system),
// and its one entry point.
template <class F> struct ProgramModule : LazyLibrary
{
    F entry = nullptr;

    ProgramModule(const char *file, const char *symbol)
    {
        const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(file));
        QLibrary lib(path);
        if (load(lib, path, QLatin1String(file), QStringLiteral("Tarvalo")))
            resolve(lib, entry, symbol);
    }

    // The entry point, or null with the station's words for the missing module in error.
    F entryOr(QString *error) const
    {
        if (!entry && error)
            *error = missingText();
        return entry;
    }
};
