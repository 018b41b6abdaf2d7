#include "app/uComposition.h"
#include "core/frmMainTarvalo.h"
#include "platform/guardedapplication.h"
#include "platform/singleinstance.h"
#include "platform/unixsignals.h"

int main(int argc, char *argv[])
{
    GuardedApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Tarvalo"));
    app.setOrganizationName(QStringLiteral("Dovrel"));

    // A second start brings the running instance forward and ends without a window.
    SingleInstanceGuard guard(QStringLiteral("{6CCE59BD-3BB3-44AD-A8F6-FDA417AFC27D}"));
    if (!guard.tryToRun())
        return 0;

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
