#include "platform/screenfit.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <memory>

namespace {

QMargins frameMargins(const QWidget *window)
{
    const QRect frame = window->frameGeometry();
    const QRect inner = window->geometry();
    return QMargins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                    frame.bottom() - inner.bottom());
}

// Fits the window with the margins given; answers the margins it used.
QMargins fit(QWidget *window, QMargins margins);

// How long a window manager may take to frame a shown window (a busy one takes seconds).
constexpr int FramingWaitMs = 10000;
constexpr int FramingPollMs = 25;

// Fits a window once more with its own margins once its window manager has framed it,
// where they differ from the ones it was fitted with. Only once: what the user does with
// the window afterwards stays as the user does it.
void refitWhenFramed(QWidget *window, const QMargins &used)
{
    static const char *const watching = "_screenFitWatching";
    if (window->property(watching).toBool())
        return;
    window->setProperty(watching, true);
    ScreenFit::whenFramed(window, [window, used] {
        window->setProperty(watching, false);
        const QMargins own = frameMargins(window);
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

void ScreenFit::whenFramed(QWidget *window, std::function<void()> then)
{
    if (!window)
        return;
    auto *poll = new QTimer(window);
    poll->setInterval(FramingPollMs);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    // Framed: shown on the screen with margins that held for two looks (a window manager
    // may tell the frame before it has put the window in it).
    auto seen = std::make_shared<QMargins>();
    QObject::connect(poll, &QTimer::timeout, window, [window, poll, clock, seen, then = std::move(then)] {
        const QWindow *handle = window->windowHandle();
        const QMargins margins =
            window->isVisible() && handle && handle->isExposed() ? frameMargins(window) : QMargins();
        const bool framed = !margins.isNull() && margins == *seen;
        *seen = margins;
        if (!framed && clock->elapsed() < FramingWaitMs)
            return;
        poll->stop();
        poll->deleteLater();
        then();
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
