#include "core/uChildWindowsBroadcast.h"

#include "core/uAncestorForMDIChild.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace {
std::function<void(TChildWindowId)> g_broadcaster;
} // namespace

void SetChildWindowsBroadcaster(std::function<void(TChildWindowId)> broadcaster)
{
    g_broadcaster = std::move(broadcaster);
}

void NotifyChildWindowsDataChanged(TChildWindowId window)
{
    if (g_broadcaster) {
        g_broadcaster(window);
        return;
    }
    // Collected first: a window that reloads may ask a question, and a window may go
    // while others are told.
    QList<QPointer<TFormAncestorForMDIChild>> windows;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (auto *child = qobject_cast<TFormAncestorForMDIChild *>(top))
            windows << child;
        for (TFormAncestorForMDIChild *child : top->findChildren<TFormAncestorForMDIChild *>())
            windows << child;
    }
    for (const QPointer<TFormAncestorForMDIChild> &child : std::as_const(windows))
        if (child)
            child->NotifyDataChanged(window);
}
