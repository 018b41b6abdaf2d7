// Start-up of Tarvalo to its login window, next to a bare Qt program that opens the
// same database and shows a dialog. Each round starts both as fresh processes and
// takes the time until the window is on screen; the splash's designed three seconds
// are left out (the main window is shown as soon as the splash would start counting).
// Goal: Tarvalo within 1.3 times the bare program.
//
//   bench_startup [rounds]
#include "app/uComposition.h"
#include "core/frmLogin.h"
#include "core/frmMainTarvalo.h"
#include "core/frmSplashScreen.h"
#include "core/uConnectionFb.h"
#include "core/uStationSetup.h"
#include "core/uDatabaseBuilder.h"
#include "platform/guardedapplication.h"
#include "platform/singleinstance.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
void ready()
{
    std::printf("ready\n");
    std::fflush(stdout);
    std::_Exit(0); // the time to tear down is not start-up
}

int runBare(int argc, char **argv)
{
    QApplication app(argc, argv);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"));
    db.setDatabaseName(TConnectionFb::LocalDatabasePath());
    db.setUserName(QStringLiteral("sysdba"));
    if (!db.open()) {
        std::fprintf(stderr, "bare: cannot open the database\n");
        return 1;
    }
    QDialog dialog;
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("Login")));
    QTimer::singleShot(0, &dialog, [] { ready(); });
    dialog.show();
    return app.exec();
}

int runTarvalo(int argc, char **argv)
{
    GuardedApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Tarvalo"));
    app.setOrganizationName(QStringLiteral("Dovrel"));
    SingleInstanceGuard guard(QStringLiteral("{6CCE59BD-3BB3-44AD-A8F6-FDA417AFC27D}"));
    if (!guard.tryToRun())
        return 1;
    auto *mainWindow = new TFormMainTarvalo(TarvaloComposition());
    if (!mainWindow->FormCreate())
        return 1;
    // Skip the splash's designed delay: show the main window at once.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *splash = qobject_cast<TFormSplashScreen *>(w)) {
            splash->TimerSplash()->stop();
            splash->hide();
        }
    }
    auto *poll = new QTimer(&app);
    QObject::connect(poll, &QTimer::timeout, [] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (qobject_cast<TFormLogin *>(w) && w->isVisible())
                ready();
        }
    });
    poll->start(1);
    mainWindow->show();
    return app.exec();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Milliseconds from the start of the process to its "ready" line; -1 on failure.
double timeChild(const QString &mode, const QProcessEnvironment &env)
{
    QProcess child;
    child.setProcessEnvironment(env);
    QElapsedTimer timer;
    timer.start();
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), mode});
    QByteArray out;
    while (!out.contains("ready")) {
        if (!child.waitForReadyRead(30000))
            break;
        out += child.readAllStandardOutput();
    }
    const double ms = out.contains("ready") ? double(timer.nsecsElapsed()) / 1e6 : -1;
    child.waitForFinished(10000);
    return ms;
}
} // namespace

int main(int argc, char **argv)
{
    if (argc >= 3 && qstrcmp(argv[1], "--child") == 0)
        return qstrcmp(argv[2], "bare") == 0 ? runBare(argc, argv) : runTarvalo(argc, argv);

    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(3, QByteArray(argv[1]).toInt()) : 15;
    QTemporaryDir data;
    qputenv("TARVALO_DATA_DIR", QFile::encodeName(data.path() + QLatin1Char('/')));
    const TStationSetup::Result station = TStationSetup::Run(TDatabaseBuilder::ProgramSqlDir(), QStringLiteral("EN"));
    if (!station.Success) {
        std::fprintf(stderr, "cannot prepare a station: %s\n", qPrintable(station.Error));
        return 1;
    }
    QTemporaryDir runtime;
    QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    std::vector<double> bare, tarvalo;
    timeChild(QStringLiteral("bare"), env); // warm the file cache
    timeChild(QStringLiteral("tarvalo"), env);
    for (int i = 0; i < rounds; ++i) {
        const double b = timeChild(QStringLiteral("bare"), env);
        const double t = timeChild(QStringLiteral("tarvalo"), env);
        if (b < 0 || t < 0) {
            std::fprintf(stderr, "a start failed\n");
            return 1;
        }
        bare.push_back(b);
        tarvalo.push_back(t);
    }
    const double mb = median(bare), mt = median(tarvalo);
    std::printf("start-up to the first window, median of %d starts (%s):\n", rounds,
                qPrintable(env.value(QStringLiteral("QT_QPA_PLATFORM"))));
    std::printf("  bare Qt program, database opened, dialog shown: %7.1f ms\n", mb);
    std::printf("  Tarvalo to its login window (splash delay left out): %7.1f ms\n", mt);
    std::printf("  ratio %.2f (goal: at most 1.30)\n", mt / mb);
    return 0;
}
