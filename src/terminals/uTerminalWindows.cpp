/*
 * Shows a terminal window. With a main window, one already in an MDI sub-window is brought forward
 * and any other is added as a child; without a main window it shows on its own.
 */
#include "terminals/uTerminalWindows.h"

#include "core/frmMainTarvalo.h"

#include <QMdiSubWindow>
#include <QWidget>

void ShowTerminalWindow(QWidget *window)
{
    if (!window)
        return;
    if (TFormMainTarvalo *main = TFormMainTarvalo::Instance()) {
        if (qobject_cast<QMdiSubWindow *>(window->parentWidget()))
            main->ShowChildWindow(window);
        else
            main->AddChildWindow(window);
        return;
    }
    window->show();
    window->raise();
    window->activateWindow();
}
