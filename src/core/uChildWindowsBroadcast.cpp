#include "core/uChildWindowsBroadcast.h"

#include "core/frmMainTarvalo.h"
#include "core/uAncestorForMDIChild.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

void NotifyChildWindowsDataChanged(TChildWindowId window)
{
    if (TFormMainTarvalo *main = TFormMainTarvalo::Instance()) {
        main->BroadcastDataChanged(window);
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
