#pragma once

#include <QApplication>
#include <QTest>

#include <dlfcn.h>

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
} // namespace TarvaloTest

// Like QTEST_MAIN, but always offscreen, so a test never needs a display.
#define TARVALO_TEST_MAIN(TestObject)                                                   \
    int main(int argc, char *argv[])                                                     \
    {                                                                                    \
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
