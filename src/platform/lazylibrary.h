#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QString>

// A library the program loads only when it is first used (most starts never print raw,
// grab a picture or write a workbook): its calls are resolved by name, and a library
// that lacks one of them is not used at all.
struct LazyLibrary
{
    QString loadError;

protected:
    bool load(QLibrary &lib)
    {
        if (lib.load())
            return true;
        loadError = lib.errorString();
        return false;
    }
    template <class F> bool resolve(QLibrary &lib, F &f, const char *name)
    {
        f = reinterpret_cast<F>(lib.resolve(name));
        // QLibrary leaves no reason of its own for a missing call.
        if (!f && loadError.isEmpty())
            loadError = QStringLiteral("Cannot resolve symbol \"%1\" in %2").arg(QLatin1String(name), lib.fileName());
        return f != nullptr;
    }
};

// A module of the program itself, beside its executable (not a library of the system),
// and its one entry point.
template <class F> struct ProgramModule : LazyLibrary
{
    F entry = nullptr;

    ProgramModule(const char *file, const char *symbol)
    {
        QLibrary lib(QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(file)));
        if (load(lib))
            resolve(lib, entry, symbol);
    }

    // The entry point, or null with the reason in error.
    F entryOr(QString *error) const
    {
        if (!entry && error)
            *error = loadError;
        return entry;
    }
};
