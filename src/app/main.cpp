#include "app/uComposition.h"
#include "core/cManagerLanguages.h"
#include "core/frmAppMessages.h"
#include "core/frmMainTarvalo.h"
#include "core/uHelpFunctions.h"
#include "platform/guardedapplication.h"
#include "platform/language.h"
#include "platform/singleinstance.h"
#include "platform/unixsignals.h"

#include <cstdio>

namespace {
// A start that cannot tell the running instance to come forward says so, instead of
// ending without a word.
void reportGuardProblem(const SingleInstanceGuard &guard)
{
    LanguageDispatcher::instance().setActiveLanguage(
        TManagerLanguages::DefaultLanguageFromFile(THelpFunctions::GetLanguageFilePath()));
    const QString text = guard.outcome() == SingleInstanceGuard::Outcome::Unreachable
        ? Lang::text("Tarvalo już działa dla tego użytkownika, ale nie odpowiada. Zamknij go (albo zakończ jego "
                     "proces) i uruchom program ponownie.",
                     "Tarvalo is already running for this user but does not answer. Close it (or end its process) "
                     "and start the program again.",
                     "Tarvalo läuft für diesen Benutzer bereits, antwortet aber nicht. Beenden Sie es (oder seinen "
                     "Prozess) und starten Sie das Programm erneut.",
                     "Tarvalo ya se está ejecutando para este usuario, pero no responde. Ciérrelo (o termine su "
                     "proceso) e inicie el programa de nuevo.")
        : Lang::text("Tarvalo nie znalazł folderu, do którego tylko ty możesz pisać (XDG_RUNTIME_DIR albo ~/.cache), "
                     "więc nie może sprawdzić, czy już działa.",
                     "Tarvalo found no folder that only you can write to (XDG_RUNTIME_DIR or ~/.cache), so it cannot "
                     "tell whether it is already running.",
                     "Tarvalo hat keinen Ordner gefunden, in den nur Sie schreiben können (XDG_RUNTIME_DIR oder "
                     "~/.cache), und kann daher nicht prüfen, ob es bereits läuft.",
                     "Tarvalo no encontró ninguna carpeta en la que solo usted pueda escribir (XDG_RUNTIME_DIR o "
                     "~/.cache), así que no puede saber si ya se está ejecutando.");
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    ShowError(text);
}
} // namespace

int main(int argc, char *argv[])
{
    GuardedApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Tarvalo"));
    app.setOrganizationName(QStringLiteral("Dovrel"));

    // A second start brings the running instance forward and ends without a window.
    SingleInstanceGuard guard(QStringLiteral("{6CCE59BD-3BB3-44AD-A8F6-FDA417AFC27D}"));
    if (!guard.tryToRun()) {
        if (guard.outcome() == SingleInstanceGuard::Outcome::Notified)
            return 0;
        reportGuardProblem(guard);
        return 1;
    }

    auto *mainWindow = new TFormMainTarvalo(TarvaloComposition());
    QObject::connect(&guard, &SingleInstanceGuard::activationRequested, mainWindow, &TFormMainTarvalo::BringToFront);
    if (!mainWindow->FormCreate()) {
        delete mainWindow;
        return 1;
    }
    // After the database client is loaded (its own handlers ignore these signals).
    UnixSignalWatcher signalWatcher;
    QObject::connect(&signalWatcher, &UnixSignalWatcher::terminationRequested, mainWindow, &TFormMainTarvalo::EndSession);
    const int code = app.exec();
    delete mainWindow;
    return code;
}
