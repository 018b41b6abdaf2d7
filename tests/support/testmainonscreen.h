/*
 * Lets a test main choose the offscreen platform's screen size by writing a one-screen
 * configuration file and naming it in QT_QPA_PLATFORM before QApplication reads that variable. The
 * macro keeps the configuration folder in main's scope, so the file stays there for the whole run.
 */
#pragma once

#include "support/testmain.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

namespace TestMain {
// Gives the offscreen platform one screen of that size (its own is 800 x 800), with a
// configuration file in config; a run on another platform keeps its screens.
inline bool offscreenScreen(const QTemporaryDir &config, int width, int height)
{
    // An empty value counts as offscreen, the platform TARVALO_TEST_MAIN would choose. A value
    // naming another platform is left alone and still counts as success.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && platform != "offscreen")
        return true;
    const QString file = config.filePath(QStringLiteral("screen.json"));
    QFile json(file);
    // On false, the macro returns 2 before any application is made.
    if (!config.isValid() || !json.open(QIODevice::WriteOnly))
        return false;
    // One screen at the origin at 96 DPI with a device pixel ratio of 1, which matches the
    // Qt::AA_Use96Dpi attribute the macro sets.
    json.write(QStringLiteral(R"({"synchronousWindowSystemEvents": false, "windowFrameMargins": true,
                                  "screens": [{"name": "Station", "x": 0, "y": 0, "width": %1, "height": %2,
                                               "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                   .arg(width)
                   .arg(height)
                   .toUtf8());
    json.close();
    // The configfile option replaces any plain "offscreen" value; TARVALO_TEST_MAIN_ON_SCREEN does
    // not set the variable again afterwards.
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + file.toLocal8Bit());
    return true;
}
} // namespace TestMain

// TARVALO_TEST_MAIN on a screen of width x height.
#define TARVALO_TEST_MAIN_ON_SCREEN(TestObject, width, height)                          \
    int main(int argc, char *argv[])                                                     \
    {                                                                                    \
        QTemporaryDir screenConfig;                                                      \
        if (!TestMain::offscreenScreen(screenConfig, width, height))                     \
            return 2;                                                                    \
        TestMain::setUpProcess();                                                        \
        QApplication app(argc, argv);                                                    \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                         \
        TestObject tc;                                                                   \
        QTEST_SET_MAIN_SOURCE_PATH                                                       \
        return QTest::qExec(&tc, argc, argv);                                            \
    }
