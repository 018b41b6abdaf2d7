#include "weighing/uPanelWheel.h"

#include <QChildEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

TPanelWheel::TPanelWheel(QScrollArea *area) : QObject(area), m_area(area)
{
    area->viewport()->installEventFilter(this);
    if (QWidget *panel = area->widget())
        watch(panel);
}

void TPanelWheel::watch(QObject *object)
{
    object->installEventFilter(this);
    for (QObject *child : object->children())
        watch(child);
}

bool TPanelWheel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ChildAdded) {
        // Installed at once: an editor's own widgets are made after it joins the panel.
        QObject *child = static_cast<QChildEvent *>(event)->child();
        if (child && child->isWidgetType())
            watch(child);
        return false;
    }
    if (event->type() != QEvent::Wheel)
        return false;
    // An open combo's list is a window of its own: the notch scrolls the list.
    if (auto *widget = qobject_cast<QWidget *>(watched); widget && widget->window() != m_area->window())
        return false;
    // Whatever widget of the panel is under the pointer, the notch moves the panel: value
    // editors never take it, and neither do text fields (some accept a notch without using
    // it, which would stop it short of the panel).
    auto *wheel = static_cast<QWheelEvent *>(event);
    QScrollBar *bar = m_area->verticalScrollBar();
    bar->setValue(bar->value() - qRound(wheel->angleDelta().y() / 5.0));
    return true;
}
