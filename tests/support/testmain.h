#pragma once

#include <QApplication>
#include <QTest>

#include <cstdlib>

#include <dirent.h>
#include <dlfcn.h>
#include <unistd.h>

namespace TarvaloTest {
// The embedded Firebird engine keeps worker threads until it is shut down. Left running,
// they end while the process exits, under the leak checker's feet; so a test that used
// the engine stops it before leaving main.
inline void ShutdownFirebird()
{
    void *client = dlopen("libfbclient.so.2", RTLD_NOW | RTLD_NOLOAD);
    if (!client)
        return;
    using Shutdown = int (*)(unsigned int timeoutMs, int reason);
    if (auto shutdown = reinterpret_cast<Shutdown>(dlsym(client, "fb_shutdown")))
        shutdown(10000, -3); // fb_shutrsn_app_stopped
    dlclose(client);
}

// The leak checker stops every thread the kernel still lists when the process exits; a
// thread that is just ending can bring it down, and under load that window is wide. Run
// from atexit, after the destructors of everything made later (Qt's thread pools among
// them) and before the checker: wait until the thread list stops shrinking.
inline void LetEndingThreadsGo()
{
#if defined(__SANITIZE_ADDRESS__)
    const auto count = [] {
        int n = 0;
        if (DIR *dir = opendir("/proc/self/task")) {
            while (dirent *entry = readdir(dir))
                n += entry->d_name[0] != '.';
            closedir(dir);
        }
        return n;
    };
    int last = count();
    int steadyMs = 0;
    for (int totalMs = 0; last > 1 && steadyMs < 200 && totalMs < 3000; totalMs += 10) {
        usleep(10000);
        const int now = count();
        steadyMs = now == last ? steadyMs + 10 : 0;
        last = now;
    }
#endif
}
} // namespace TarvaloTest

// Like QTEST_MAIN, but always offscreen, so a test never needs a display.
#define TARVALO_TEST_MAIN(TestObject)                                                   \
    int main(int argc, char *argv[])                                                     \
    {                                                                                    \
        std::atexit(TarvaloTest::LetEndingThreadsGo);                                    \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))                              \
            qputenv("QT_QPA_PLATFORM", "offscreen");                                     \
        QApplication app(argc, argv);                                                    \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                         \
        TestObject tc;                                                                   \
        QTEST_SET_MAIN_SOURCE_PATH                                                       \
        const int failed = QTest::qExec(&tc, argc, argv);                                \
        TarvaloTest::ShutdownFirebird();                                                 \
        return failed;                                                                   \
    }
