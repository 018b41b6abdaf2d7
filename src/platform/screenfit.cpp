#include "platform/screenfit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

QMargins frameMargins(const QWidget *window)
{
    const QRect frame = window->frameGeometry();
    const QRect inner = window->geometry();
    return QMargins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                    frame.bottom() - inner.bottom());
}

} // namespace

void ScreenFit::keepOnScreen(QWidget *window)
{
    if (!window || !window->isWindow())
        return;
    QMargins margins = frameMargins(window);
    if (margins.isNull() && window->parentWidget())
        margins = frameMargins(window->parentWidget()->window());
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
        return;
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
}
