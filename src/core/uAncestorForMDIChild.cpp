#include "core/uAncestorForMDIChild.h"

#include <QCloseEvent>
#include <QMdiSubWindow>

TFormAncestorForMDIChild::TFormAncestorForMDIChild(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
}

void TFormAncestorForMDIChild::CloseWithoutQuery()
{
    AskSaveOnClose = false;
    CloseWindow();
}

void TFormAncestorForMDIChild::CloseWindow()
{
    // Inside the main window the frame is closed, which asks this widget first.
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
        frame->close();
    else
        close();
}

void TFormAncestorForMDIChild::closeEvent(QCloseEvent *event)
{
    if (!CanClose()) {
        event->ignore();
        return;
    }
    event->accept();
}
