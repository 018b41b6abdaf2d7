#pragma once

#include "support/machinerequirement.h"
#include "support/testmain.h"

#include <QApplication>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTest>

#include <functional>

class QWidget;

// A real X server (Xvfb) with a real window manager (openbox) for the tests that are about
// what a person sees of a window: a window manager frames a window and places it only
// after it is shown, which the offscreen platform never does.
namespace FramedScreen {

// Starts the server with one screen of width x height and the window manager on it, and
// points Qt there (before the application is made); returns once the window manager frames
// the windows mapped (a probe window taken into a frame). Empty when both run; else why
// not, and the application is left offscreen. Both end with the test program.
QString start(int width, int height);
// What start() said.
QString unavailable();

// Stops the window manager (held) or lets it go on, as a machine too busy to run it would:
// windows shown meanwhile are framed only when it goes on.
void holdWindowManager(bool held);

// Waits until the window manager has framed the shown window, by its own word (as the
// program's screen fit decides it), and Qt's account of the frame agrees; then until the
// window has stayed put for a moment. False when it was not framed within the time.
bool waitFramed(QWidget *window, int timeoutMs = 10000);

// What a person would miss of a shown top-level window: not framed by the window manager,
// its frame outside the screen's available area, a bar's commands behind its overflow
// arrow, an action of a bar without its button, a button not wholly in sight (clipped by
// its parents or covered by its siblings, or cut by the window or the screen). Widgets inside scrolled areas (lists,
// scroll areas) scroll by design and are not looked at. Each problem is named after name.
QStringList problemsOf(QWidget *window, const QString &name);

// The actions the window manager allows on the window (_NET_WM_ALLOWED_ACTIONS, without
// the prefix: "CLOSE", "MOVE", ...); empty off X.
QStringList allowedActions(QWidget *window);

// Runs open, which brings up a modal window; once that window shows and is framed, hands
// it to look and closes it (a dialog is rejected). False when no modal window other than
// the one that was modal before came up.
bool inspectModal(const std::function<void()> &open, const std::function<void(QWidget *)> &look);

// "x,y wxh".
QString rectText(const QRect &r);

} // namespace FramedScreen

// Fails (in CI) or skips the test when there is no framed screen.
#define TARVALO_REQUIRE_FRAMED_SCREEN()                                                                      \
    do {                                                                                                     \
        if (!FramedScreen::unavailable().isEmpty())                                                          \
            TARVALO_MISSING(FramedScreen::unavailable());                                                    \
    } while (false)

// The test main on a framed screen of width x height.
#define TARVALO_TEST_MAIN_FRAMED(TestObject, width, height)                                                  \
    int main(int argc, char *argv[])                                                                         \
    {                                                                                                        \
        FramedScreen::start(width, height);                                                                  \
        TestMain::setUpProcess();                                                                            \
        QApplication app(argc, argv);                                                                        \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                             \
        TestObject tc;                                                                                       \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return QTest::qExec(&tc, argc, argv);                                                                \
    }
