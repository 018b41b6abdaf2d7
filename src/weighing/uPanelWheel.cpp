#include "weighing/uPanelWheel.h"

#include <QAbstractSpinBox>
#include <QChildEvent>
#include <QComboBox>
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
    // The viewport gets what no widget on the panel took; value editors never take it.
    if (watched != m_area->viewport() && !qobject_cast<QComboBox *>(watched)
        && !qobject_cast<QAbstractSpinBox *>(watched))
        return false;
    auto *wheel = static_cast<QWheelEvent *>(event);
    QScrollBar *bar = m_area->verticalScrollBar();
    bar->setValue(bar->value() - qRound(wheel->angleDelta().y() / 5.0));
    return true;
}
