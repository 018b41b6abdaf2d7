// Start-up of Tarvalo to its login window, next to a bare program linked on its own
// with Qt's widgets and SQL only (bench_startup_bare) that opens the same database and
// shows a two-field dialog. Each round starts both as fresh processes, in alternating
// order, after one unmeasured start of each; it takes the time until the window is on
// screen and the CPU time of each process. The splash's designed three seconds are left
// out (the main window is shown as soon as the splash would start counting).
// Goal: Tarvalo within 1.3 times the bare program, wall and user CPU (medians).
//
//   bench_startup [rounds]   (at least 3; default 12)
#include "benchstats.h"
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
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {
SingleInstanceGuard *g_guard = nullptr;

void ready()
{
    std::printf("ready\n");
    std::fflush(stdout);
    // The lock and socket go as a closing program removes them: the next start must
    // not find a stale lock, which a station meets only after a crash.
    delete g_guard;
    std::_Exit(0); // the time to tear down is not start-up
}

int runTarvalo(int argc, char **argv)
{
    GuardedApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Tarvalo"));
    app.setOrganizationName(QStringLiteral("Dovrel"));
    g_guard = new SingleInstanceGuard(QStringLiteral("{6CCE59BD-3BB3-44AD-A8F6-FDA417AFC27D}"));
    if (!g_guard->tryToRun())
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

struct Start
{
    double wallMs = -1;
    double userMs = 0;
    double cpuMs = 0;
};

// A fresh process: milliseconds from its start to its "ready" line, and the CPU time it
// used (it ends right after the line).
Start timeChild(const QString &program, const QStringList &args, const QProcessEnvironment &env)
{
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const BenchStats::Cpu before = BenchStats::childrenCpu();
    QElapsedTimer timer;
    timer.start();
    child.start(program, args);
    QByteArray out;
    Start s;
    while (!out.contains("ready")) {
        if (!child.waitForReadyRead(30000))
            break;
        out += child.readAllStandardOutput();
    }
    if (out.contains("ready"))
        s.wallMs = double(timer.nsecsElapsed()) / 1e6;
    if (!child.waitForFinished(10000))
        s.wallMs = -1;
    const BenchStats::Cpu after = BenchStats::childrenCpu();
    s.userMs = (after.user - before.user) * 1000;
    s.cpuMs = (after.total - before.total) * 1000;
    return s;
}
} // namespace

int main(int argc, char **argv)
{
    if (argc >= 3 && qstrcmp(argv[1], "--child") == 0)
        return runTarvalo(argc, argv);

    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(3, QByteArray(argv[1]).toInt()) : 12;
    QTemporaryDir data;
    qputenv("TARVALO_DATA_DIR", QFile::encodeName(data.path() + QLatin1Char('/')));
    const TStationSetup::Result station = TStationSetup::Run(TDatabaseBuilder::ProgramSqlDir(), QStringLiteral("EN"));
    if (!station.Success) {
        std::fprintf(stderr, "cannot prepare a station: %s\n", qPrintable(station.Error));
        return 1;
    }
    // A session's runtime folder is in memory (/run/user/<uid>); one on disk would make
    // the lock file's sync a disk write no station pays.
    auto runtime = std::make_unique<QTemporaryDir>(QStringLiteral("/dev/shm/tarvalo-bench-XXXXXX"));
    if (!runtime->isValid())
        runtime = std::make_unique<QTemporaryDir>();
    QFile::setPermissions(runtime->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime->path());
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    // The bare side is a program of its own, linked with Qt's widgets and SQL only.
    const QString bareProgram = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("bench_startup_bare"));
    const QStringList bareArgs{TConnectionFb::LocalDatabasePath()};
    const QString self = QCoreApplication::applicationFilePath();
    const QStringList selfArgs{QStringLiteral("--child"), QStringLiteral("tarvalo")};

    // One unmeasured start of each: both load from a warm file cache.
    if (timeChild(bareProgram, bareArgs, env).wallMs < 0 || timeChild(self, selfArgs, env).wallMs < 0) {
        std::fprintf(stderr, "a start failed\n");
        return 1;
    }
    BenchStats::Series bareWall, bareUser, bareCpu, tWall, tUser, tCpu;
    for (int i = 0; i < rounds; ++i) {
        // Alternate which side starts first.
        Start b, t;
        if (i % 2 == 0) {
            b = timeChild(bareProgram, bareArgs, env);
            t = timeChild(self, selfArgs, env);
        } else {
            t = timeChild(self, selfArgs, env);
            b = timeChild(bareProgram, bareArgs, env);
        }
        if (b.wallMs < 0 || t.wallMs < 0) {
            std::fprintf(stderr, "a start failed\n");
            return 1;
        }
        bareWall.add(b.wallMs);
        bareUser.add(b.userMs);
        bareCpu.add(b.cpuMs);
        tWall.add(t.wallMs);
        tUser.add(t.userMs);
        tCpu.add(t.cpuMs);
    }
    std::printf("start-up to the first window, %d alternated starts of each (%s), load %s:\n", rounds,
                qPrintable(env.value(QStringLiteral("QT_QPA_PLATFORM"))), BenchStats::load().constData());
    std::printf(" bare program (Qt widgets and SQL only): database opened, two-field dialog shown\n");
    BenchStats::printRow("wall", bareWall, "ms");
    BenchStats::printRow("user CPU", bareUser, "ms");
    BenchStats::printRow("CPU (user + system)", bareCpu, "ms");
    std::printf(" Tarvalo to its login window (the splash's designed delay left out)\n");
    BenchStats::printRow("wall", tWall, "ms");
    BenchStats::printRow("user CPU", tUser, "ms");
    BenchStats::printRow("CPU (user + system)", tCpu, "ms");
    std::printf("ratio of medians: wall %.2f, user CPU %.2f (goal: at most 1.30 each)\n",
                tWall.median() / bareWall.median(), tUser.median() / bareUser.median());
    return 0;
}
