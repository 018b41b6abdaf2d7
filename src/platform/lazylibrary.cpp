/*
 * Builds the texts for a lazily loaded library that cannot be used. These are the translated
 * message naming its file and product, the report to the exception sink, and the loader's own
 * reason, found by retrying the exact name with dlopen.
 */
#include "platform/lazylibrary.h"

#include "platform/exceptionsink.h"
#include "platform/language.h"

#include <QFile>

#include <dlfcn.h>

QString LazyLibrary::missingText(const QString &file, const QString &product)
{
    return Lang::text("Brak biblioteki %1 (%2) albo nie można jej załadować.",
                      "The library %1 (%2) is missing or cannot be loaded.",
                      "Die Bibliothek %1 (%2) fehlt oder kann nicht geladen werden.",
                      "Falta la biblioteca %1 (%2) o no se puede cargar.")
        .arg(file, product);
}

void LazyLibrary::reportMissing() const
{
    ExceptionSink::report(missingText() + QLatin1Char(' ') + loadError, QStringLiteral("ELibraryNotLoaded"),
                          QStringLiteral("LazyLibrary"));
}

QString LazyLibrary::loaderReason(const QString &exact, const QString &otherwise)
{
    // A second try at the same name fails as the first did and leaves its reason.
    void *handle = dlopen(QFile::encodeName(exact).constData(), RTLD_LAZY | RTLD_LOCAL);
    // A load that succeeds now is closed at once, so the library stays unloaded, and the caller's
    // reason stands.
    if (handle) {
        dlclose(handle);
        return otherwise;
    }
    const char *reason = dlerror();
    return reason ? QString::fromLocal8Bit(reason) : otherwise;
}
