#include "platform/screenfit.h"

#include "platform/x11calls.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

QMargins frameMargins(const QWidget *window)
{
    const QRect frame = window->frameGeometry();
    const QRect inner = window->geometry();
    return QMargins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                    frame.bottom() - inner.bottom());
}

// Windows that the window manager leaves alone (menus, tool tips): never framed.
bool bypassesWindowManager(const QWidget *window)
{
    const Qt::WindowType type = window->windowType();
    return type == Qt::Popup || type == Qt::ToolTip || window->windowFlags().testFlag(Qt::BypassWindowManagerHint);
}

// The same area of the screen, told in whole pixels of two sizes.
bool sameArea(const QRect &a, const QRect &b, qreal ratio)
{
    const int slack = ratio > 1.0 ? 1 : 0;
    return std::abs(a.left() - b.left()) <= slack && std::abs(a.top() - b.top()) <= slack
           && std::abs(a.width() - b.width()) <= slack && std::abs(a.height() - b.height()) <= slack;
}

// Fits the window with the margins given; answers the margins it used.
QMargins fit(QWidget *window, QMargins margins);

// Where the window manager does not tell its frames: how long it may take to frame a
// shown window (a busy one takes seconds).
constexpr int FramingWaitMs = 10000;
constexpr int FramingPollMs = 25;
// A window manager that tells its frames is waited for as long as it takes; after a while
// less often.
constexpr int FramingSlowPollAfterMs = 2000;
constexpr int FramingSlowPollMs = 100;

// Fits a window once more with its own margins once its window manager has framed it,
// where they differ from the ones it was fitted with. Only once: what the user does with
// the window afterwards stays as the user does it.
void refitWhenFramed(QWidget *window, const QMargins &used)
{
    static const char *const watching = "_screenFitWatching";
    if (window->property(watching).toBool())
        return;
    window->setProperty(watching, true);
    ScreenFit::whenFramed(window, [window, used](const QMargins &own) {
        window->setProperty(watching, false);
        if (own.isNull() || own == used
            || (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)))
            return;
        fit(window, own);
    });
}

QMargins fit(QWidget *window, QMargins margins)
{
    const QRect frame = window->geometry().marginsAdded(margins);
    // The screen that shows enough of the window to be found there.
    const QScreen *on = nullptr;
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (const QScreen *screen : screens) {
        const QRect seen = screen->availableGeometry().intersected(frame);
        if (seen.width() >= std::min(frame.width(), 120) && seen.height() >= std::min(frame.height(), 60)) {
            on = screen;
            break;
        }
    }
    const bool lost = !on;
    if (lost)
        on = QGuiApplication::primaryScreen();
    if (!on)
        return margins;
    const QRect available = on->availableGeometry();
    const QSize extra(margins.left() + margins.right(), margins.top() + margins.bottom());
    const QSize fitting = window->size().boundedTo(available.size() - extra).expandedTo(window->minimumSize());
    if (fitting != window->size())
        window->resize(fitting);
    QRect wanted(lost ? available.topLeft() : frame.topLeft(), fitting + extra);
    if (wanted.right() > available.right())
        wanted.moveRight(available.right());
    if (wanted.bottom() > available.bottom())
        wanted.moveBottom(available.bottom());
    if (wanted.left() < available.left())
        wanted.moveLeft(available.left());
    if (wanted.top() < available.top())
        wanted.moveTop(available.top());
    if (wanted.topLeft() != frame.topLeft())
        window->move(wanted.topLeft());
    return margins;
}

} // namespace

void ScreenFit::whenFramed(QWidget *window, std::function<void(const QMargins &)> then)
{
    if (!window)
        return;
    auto *poll = new QTimer(window);
    poll->setInterval(FramingPollMs);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    auto seen = std::make_shared<QMargins>();
    QObject::connect(poll, &QTimer::timeout, window, [window, poll, clock, seen, then = std::move(then)] {
        const QWindow *handle = window->windowHandle();
        const bool shown = window->isVisible() && handle && handle->isExposed();
        const auto done = [&](const QMargins &margins) {
            poll->stop();
            poll->deleteLater();
            then(margins);
        };
        const bool onX = X11Calls::onX();
        const X11Calls::FrameNotice notice = handle ? X11Calls::frameNotice(window) : X11Calls::FrameNotice();
        if (onX && (!handle || notice.tellsFrames) && !bypassesWindowManager(window)) {
            // Framed when the window manager says so: the window in its frame, the frame's
            // margins told, and the window where the server has it (Qt has taken in where
            // the window manager put it). However long a busy one takes.
            if (shown && notice.framed && sameArea(notice.geometry, window->geometry(), window->devicePixelRatioF()))
                return done(notice.margins);
            if (clock->elapsed() > FramingSlowPollAfterMs)
                poll->setInterval(FramingSlowPollMs);
            return;
        }
        // No window manager, or a window it does not manage: nobody frames it.
        if (onX && shown && (!notice.windowManager || bypassesWindowManager(window)))
            return done(QMargins());
        // Without the window manager's word: shown on the screen with margins that held for
        // two looks (a window manager may tell the frame before it has put the window in it).
        const QMargins margins = shown ? frameMargins(window) : QMargins();
        const bool framed = !margins.isNull() && margins == *seen;
        *seen = margins;
        if (framed || clock->elapsed() >= FramingWaitMs)
            done(margins);
    });
    poll->start();
}

void ScreenFit::keepOnScreen(QWidget *window)
{
    if (!window || !window->isWindow())
        return;
    QMargins margins = frameMargins(window);
    const bool framed = !margins.isNull();
    if (!framed && window->parentWidget())
        margins = frameMargins(window->parentWidget()->window());
    margins = fit(window, margins);
    if (!framed && !(window->windowFlags() & Qt::FramelessWindowHint))
        refitWhenFramed(window, margins);
}
