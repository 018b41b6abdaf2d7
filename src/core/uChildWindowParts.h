#pragma once

#include "platform/gridview.h"

#include <QString>

class QAction;
class QStyle;
class QToolBar;
class QWidget;

// Small builders shared by the management child windows.
namespace ChildWindowParts {

// An action of a window's tool bar: caption, hint and picture; named after the action
// so that it can be found (and tested) by name.
QAction *makeAction(QWidget *owner, const char *name, const QString &caption, const QString &hint, int standardIcon);

// The tool bar of a window; merged into the main window's ribbon while the window is active.
QToolBar *makeToolBar(QWidget *owner, const QString &caption);
// Lets a filled tool bar show every command at once, as a group of the ribbon does:
// captions under their pictures, on two lines where that makes a button narrower, and
// the bar never squeezed below its buttons, so that none goes into its overflow menu.
void showWholeToolBar(QToolBar *bar);

// A column of a grid view.
GridColumn column(int id, const QString &caption, GridColumn::Editor editor = GridColumn::Editor::Text,
                  bool visible = true, bool editable = true, int maxLength = 0);
// A hidden, read-only column (flags and author the views need but never show).
GridColumn hiddenColumn(int id, const QString &caption);

} // namespace ChildWindowParts
