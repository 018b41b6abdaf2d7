/*
 * Runs an Xvfb display with openbox for widget tests and checks windows on it as a person would
 * see them. start() launches Xvfb on a display it picks itself, then openbox. It waits until
 * openbox really takes windows into frames and then points DISPLAY and Qt's platform at that
 * display. Any failure's reason is kept in g_unavailable, which unavailable() returns. Both
 * children go into g_children, whose destructor ends them at exit. waitFramed() waits for a window
 * to be framed and to stop moving; problemsOf() and allowedActions() then inspect it, and
 * inspectModal() catches a modal opened by a call, has it inspected and closes it.
 */
#include "support/framedscreen.h"

#include "platform/screenfit.h"
#include "platform/x11calls.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QDialog>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QRegion>
#include <QScreen>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <memory>
#include <optional>
#include <unistd.h>
#include <vector>

namespace {

// Stays a reason until start() succeeds and empties it; an empty unavailable() means the screen
// runs.
QString g_unavailable = QStringLiteral("the framed screen was not started");

// The server and the window manager end with the test program, also when it crashes.
struct Children
{
    QList<pid_t> pids;
    ~Children()
    {
        // Ended in reverse order of start, openbox before Xvfb; waitpid makes the destructor wait
        // for each to exit.
        for (auto it = pids.crbegin(); it != pids.crend(); ++it) {
            ::kill(*it, SIGTERM);
            int status = 0;
            ::waitpid(*it, &status, 0);
        }
    }
};
Children g_children;
// -1 until openbox runs; holdWindowManager() does nothing then.
pid_t g_windowManager = -1;

pid_t spawn(const QList<QByteArray> &args, int keepFd = -1)
{
    const pid_t pid = ::fork();
    // The parent gets the child's pid, or -1 when fork fails; the child never returns from here:
    // it execs or exits with 127.
    if (pid != 0)
        return pid;
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    // Their talk would only clutter the test's output.
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) {
        // stdout is silenced too unless it is the descriptor the child must keep.
        if (keepFd != STDOUT_FILENO)
            ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
    }
    // The pointers stay valid because args lives until execvp replaces the process.
    std::vector<char *> argv;
    for (const QByteArray &a : args)
        argv.push_back(const_cast<char *>(a.constData()));
    argv.push_back(nullptr);
    ::execvp(argv.front(), argv.data());
    ::_exit(127);
}

// The display number the server writes to fd once it listens.
int readDisplay(int fd, int timeoutMs)
{
    QByteArray text;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // Reads until a newline, the end of the pipe or the deadline, checking the deadline at least
    // every 100 ms.
    while (std::chrono::steady_clock::now() < until) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0)
            continue;
        char buffer[32];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // End of pipe or a read error gives -1, also after part of a number: "1\n" gives 1, an
        // empty pipe -1.
        if (n <= 0)
            return -1;
        text.append(buffer, int(n));
        if (text.contains('\n'))
            break;
    }
    bool ok = false;
    const int number = text.trimmed().toInt(&ok);
    return ok ? number : -1;
}

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    // Only-if-exists is 0, so the atom is created when missing; XCB_ATOM_NONE when the request
    // fails.
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    if (!reply)
        return XCB_ATOM_NONE;
    const xcb_atom_t a = reply->atom;
    std::free(reply);
    return a;
}

// Whether a window manager that follows the EWMH runs on the display.
bool windowManagerRuns(xcb_connection_t *c, xcb_window_t root)
{
    const xcb_atom_t check = atom(c, "_NET_SUPPORTING_WM_CHECK");
    bool runs = false;
    if (xcb_get_property_reply_t *reply =
            xcb_get_property_reply(c, xcb_get_property(c, 0, root, check, XCB_ATOM_WINDOW, 0, 1), nullptr)) {
        // The length is in bytes: at least 4 means a window id is set on the root.
        runs = xcb_get_property_value_length(reply) >= 4;
        std::free(reply);
    }
    return runs;
}

bool reparented(xcb_connection_t *c, xcb_window_t window)
{
    xcb_query_tree_reply_t *tree = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr);
    if (!tree)
        return false;
    // A managed window is reparented into the manager's frame, so its parent is no longer the
    // root.
    const bool inFrame = tree->parent != tree->root;
    std::free(tree);
    return inFrame;
}

// Waits until the window manager on the display manages windows: openbox says that it runs
// (_NET_SUPPORTING_WM_CHECK) a while before it does, and a window mapped in between is never
// managed. A probe window is mapped, and another while none is taken into a frame (the first
// ones may fall into that gap too).
QString waitUntilManaging(const QByteArray &display, std::chrono::steady_clock::time_point until)
{
    // A connection of its own, apart from Qt's, which is not yet on this display.
    xcb_connection_t *c = xcb_connect(display.constData(), nullptr);
    if (!c || xcb_connection_has_error(c)) {
        if (c)
            xcb_disconnect(c);
        return QStringLiteral("no connection to the X server");
    }
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    QString why = QStringLiteral("openbox did not take over the display");
    // The property appears first; the probes below check that managing has begun too.
    while (!windowManagerRuns(c, screen->root) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::vector<xcb_window_t> probes;
    bool managed = false;
    auto probeWait = std::chrono::milliseconds(250);
    // Each probe is a 16x16 window on the root; any probe mapped so far that gets a frame ends the
    // wait.
    while (!managed && std::chrono::steady_clock::now() < until) {
        const xcb_window_t probe = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, probe, screen->root, 0, 0, 16, 16, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, 0, nullptr);
        xcb_map_window(c, probe);
        xcb_flush(c);
        probes.push_back(probe);
        const auto next = std::min(until, std::chrono::steady_clock::now() + probeWait);
        while (!managed && std::chrono::steady_clock::now() < next) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            managed = std::any_of(probes.cbegin(), probes.cend(), [c](xcb_window_t w) { return reparented(c, w); });
        }
        // A loaded machine: the next probe is given longer.
        probeWait = std::min(probeWait * 2, std::chrono::milliseconds(4000));
    }
    if (managed)
        why.clear();
    // Every probe is destroyed whether or not managing began.
    for (xcb_window_t probe : probes)
        xcb_destroy_window(c, probe);
    xcb_flush(c);
    xcb_disconnect(c);
    return why;
}

// Parts of a window that scroll (what they hold may lie out of sight by design), and child
// windows behind the active one (the user brings them to the front).
bool outOfSightByDesign(const QWidget *w, const QWidget *window)
{
    // Only ancestors below window count, never window itself.
    for (const QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
        if (qobject_cast<const QAbstractItemView *>(p) || qobject_cast<const QScrollArea *>(p))
            return true;
        if (auto *child = qobject_cast<const QMdiSubWindow *>(p); child && child->mdiArea()
                                                                   && child->mdiArea()->activeSubWindow() != child)
            return true;
    }
    return false;
}

QString pathOf(const QWidget *w, const QWidget *root)
{
    QStringList parts;
    // Unnamed objects show their class: an unnamed button in a widget named bar gives
    // "bar/QPushButton".
    for (const QObject *o = w; o && o != root; o = o->parent())
        parts.prepend(o->objectName().isEmpty() ? QString::fromLatin1(o->metaObject()->className())
                                                : o->objectName());
    return parts.join(QLatin1Char('/'));
}

} // namespace

QString FramedScreen::start(int width, int height)
{
    const QString server = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString manager = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (server.isEmpty())
        return g_unavailable = QStringLiteral("Xvfb (package xvfb) is not installed");
    if (manager.isEmpty())
        return g_unavailable = QStringLiteral("openbox (package openbox) is not installed");
    int fds[2];
    if (::pipe(fds) != 0)
        return g_unavailable = QStringLiteral("no pipe: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
    // The server picks a free display itself and names it on the pipe.
    const pid_t xvfb = spawn({server.toLocal8Bit(), "-displayfd", QByteArray::number(fds[1]), "-screen", "0",
                              QByteArray::number(width) + 'x' + QByteArray::number(height) + "x24",
                              "-nolisten", "tcp", "-noreset"},
                             fds[1]);
    ::close(fds[1]);
    // Only a failed fork shows here; a failed exec ends the child, closes the pipe and shows as no
    // display below.
    if (xvfb < 0) {
        ::close(fds[0]);
        return g_unavailable = QStringLiteral("Xvfb did not start");
    }
    g_children.pids << xvfb;
    // The parent's write end is closed above, so a dead Xvfb ends readDisplay() at once instead of
    // after 15 s.
    const int number = readDisplay(fds[0], 15000);
    ::close(fds[0]);
    if (number < 0)
        return g_unavailable = QStringLiteral("Xvfb named no display");
    const QByteArray display = ':' + QByteArray::number(number);
    // openbox inherits this environment and the Qt application made later reads it, so both use
    // the new display.
    qputenv("DISPLAY", display);
    // Runs without a session manager.
    const pid_t openbox = spawn({manager.toLocal8Bit(), "--sm-disable"});
    if (openbox < 0)
        return g_unavailable = QStringLiteral("openbox did not start");
    g_children.pids << openbox;
    g_windowManager = openbox;
    if (const QString why = waitUntilManaging(display, std::chrono::steady_clock::now() + std::chrono::seconds(30));
        !why.isEmpty())
        return g_unavailable = why;
    // Forced to xcb so a QGuiApplication created after this call opens on this display.
    qputenv("QT_QPA_PLATFORM", "xcb");
    return g_unavailable = QString();
}

QString FramedScreen::unavailable()
{
    return g_unavailable;
}

void FramedScreen::holdWindowManager(bool held)
{
    // SIGSTOP freezes openbox, so windows mapped meanwhile stay unmanaged until SIGCONT.
    if (g_windowManager > 0)
        ::kill(g_windowManager, held ? SIGSTOP : SIGCONT);
}

bool FramedScreen::waitFramed(QWidget *window, int timeoutMs)
{
    if (!window || !QTest::qWaitForWindowExposed(window, timeoutMs))
        return false;
    // Framed by the window manager's word, and Qt's own account of the frame following it.
    auto told = std::make_shared<std::optional<QMargins>>();
    ScreenFit::whenFramed(window, [told](const QMargins &margins) { *told = margins; });
    // The waits below process events, so the window may be destroyed during them; each use checks
    // guarded first.
    QPointer<QWidget> guarded(window);
    const auto margins = [&guarded] {
        const QRect frame = guarded->frameGeometry();
        const QRect inner = guarded->geometry();
        // A frame at x 100 around a window at x 104 gives a left margin of 4.
        return QMargins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                        frame.bottom() - inner.bottom());
    };
    const bool onX = X11Calls::onX();
    // Framed means ScreenFit reported it and, on X, Qt's margins match those the window manager
    // gave.
    const bool framed =
        QTest::qWaitFor([&] { return !guarded || told->has_value(); }, timeoutMs) && guarded
        && (!onX
            || QTest::qWaitFor([&] { return !guarded || margins() == X11Calls::frameNotice(guarded).margins; },
                               timeoutMs))
        && guarded;
    // What the program and the window manager do once it is framed (a second fit, its
    // move) has its moment: the window is looked at when it has stayed put for a while.
    QElapsedTimer settling;
    settling.start();
    QRect last = guarded ? guarded->frameGeometry() : QRect();
    QElapsedTimer still;
    still.start();
    // Returns once the frame has not moved for 400 ms or timeoutMs has passed; this runs even when
    // framing failed. Moves at 100 and 300 ms end the wait at about 700 ms.
    while (guarded && settling.elapsed() < timeoutMs && still.elapsed() < 400) {
        QTest::qWait(25);
        if (guarded && guarded->frameGeometry() != last) {
            last = guarded->frameGeometry();
            still.restart();
        }
    }
    return framed;
}

QStringList FramedScreen::problemsOf(QWidget *window, const QString &name)
{
    QStringList problems;
    // Applies pending geometry changes before they are read.
    QCoreApplication::processEvents();
    // A window the window manager never took into a frame is not where a person would
    // find it (nor movable, nor fitted to its frame).
    if (const X11Calls::FrameNotice notice = X11Calls::frameNotice(window); notice.tellsFrames && !notice.framed)
        problems << QStringLiteral("%1: not framed by the window manager").arg(name);
    // Without a screen the rectangle is empty, contains nothing, and every frame and button is
    // reported as leaving it.
    const QRect available = window->screen() ? window->screen()->availableGeometry() : QRect();
    // A maximised window's border may lie beyond the screen's edge by the window
    // manager's design (and its frame is told late): the window itself fills the screen.
    const QRect frame = window->isMaximized() ? window->geometry() : window->frameGeometry();
    if (!available.contains(frame))
        problems << QStringLiteral("%1: its frame %2 leaves the screen's %3")
                        .arg(name, rectText(frame), rectText(available));
    const QRect client = window->geometry();
    for (QToolBar *bar : window->findChildren<QToolBar *>()) {
        // Bars in other top-level windows are left to those windows.
        if (!bar->isVisible() || bar->window() != window)
            continue;
        if (auto *overflow = bar->findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"));
            overflow && overflow->isVisible())
            problems << QStringLiteral("%1: the bar %2 hides commands behind \"\u203a\u203a\"")
                            .arg(name, pathOf(bar, window));
        for (QAction *action : bar->actions()) {
            if (action->isSeparator() || !action->isVisible())
                continue;
            QWidget *button = bar->widgetForAction(action);
            // Each visible command must have a visible button, else it is reported.
            if (!button || !button->isVisible())
                problems << QStringLiteral("%1: the command \"%2\" has no button in sight")
                                .arg(name, action->text());
        }
    }
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        // Hidden buttons, buttons of other windows, the overflow button (reported above) and
        // buttons that may be out of sight by design are skipped.
        if (!button->isVisible() || button->window() != window
            || button->objectName() == QLatin1String("qt_toolbar_ext_button") || outOfSightByDesign(button, window))
            continue;
        const QString what = QStringLiteral("%1: the button \"%2\" (%3)")
                                 .arg(name, button->text().simplified(), pathOf(button, window));
        const QRect rect = button->rect();
        if (rect.isEmpty()) {
            problems << what + QStringLiteral(" has no room");
            continue;
        }
        // In the button's own coordinates; any clipping by parents or siblings makes it differ
        // from the full rect.
        const QRegion seen = button->visibleRegion();
        if (seen != QRegion(rect))
            problems << what
                            + QStringLiteral(" is cut: %1 of %2 in sight")
                                  .arg(rectText(seen.boundingRect()), rectText(rect));
        const QRect onScreen(button->mapToGlobal(QPoint(0, 0)), rect.size());
        // Both rectangles are in global coordinates, as is the button's position mapped from its
        // origin.
        if (!client.contains(onScreen) || !available.contains(onScreen))
            problems << what + QStringLiteral(" at %1 leaves its window or the screen").arg(rectText(onScreen));
    }
    return problems;
}

QStringList FramedScreen::allowedActions(QWidget *window)
{
    QStringList actions;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    // Off X there is no native connection and the list stays empty.
    if (!x11 || !window)
        return actions;
    xcb_connection_t *c = x11->connection();
    const xcb_atom_t allowed = atom(c, "_NET_WM_ALLOWED_ACTIONS");
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, xcb_window_t(window->winId()), allowed, XCB_ATOM_ATOM, 0, 64), nullptr);
    if (!reply)
        return actions;
    const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply));
    // The length is in bytes, so 8 bytes give 2 atoms; at most 64 are asked for.
    const int count = xcb_get_property_value_length(reply) / int(sizeof(xcb_atom_t));
    for (int i = 0; i < count; ++i) {
        xcb_get_atom_name_reply_t *named = xcb_get_atom_name_reply(c, xcb_get_atom_name(c, atoms[i]), nullptr);
        // An atom whose name cannot be fetched is skipped.
        if (!named)
            continue;
        QString text = QString::fromLatin1(xcb_get_atom_name_name(named), xcb_get_atom_name_name_length(named));
        std::free(named);
        // _NET_WM_ACTION_MOVE gives MOVE.
        actions << text.remove(QStringLiteral("_NET_WM_ACTION_"));
    }
    std::free(reply);
    return actions;
}

bool FramedScreen::inspectModal(const std::function<void()> &open, const std::function<void(QWidget *)> &look)
{
    // A modal already up before the call is not taken for the new one.
    QPointer<QWidget> before = QApplication::activeModalWidget();
    bool seen = false;
    QTimer catcher;
    catcher.setInterval(20);
    // The timer fires inside open()'s own event loop, e.g. a dialog's exec(), so the modal is seen
    // while open() has not yet returned.
    QObject::connect(&catcher, &QTimer::timeout, &catcher, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (seen || !modal || modal == before || !modal->isVisible())
            return;
        seen = true;
        catcher.stop();
        QPointer<QWidget> guarded(modal);
        waitFramed(modal);
        if (guarded)
            look(modal);
        // Closing the modal lets open() return; look may already have closed it, hence the guard.
        if (auto *dialog = qobject_cast<QDialog *>(guarded.data()))
            dialog->reject();
        else if (guarded)
            guarded->close();
    });
    catcher.start();
    open();
    catcher.stop();
    // True only when a new visible modal appeared while open() ran.
    return seen;
}

QString FramedScreen::rectText(const QRect &r)
{
    // QRect(10, 20, 300, 200) gives "10,20 300x200".
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}
