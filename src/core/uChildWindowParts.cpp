#include "core/uChildWindowParts.h"

#include "platform/ribbon/ribbon.h"

#include <QAction>
#include <QStyle>
#include <QToolBar>
#include <QWidget>

namespace ChildWindowParts {

QAction *makeAction(QWidget *owner, const char *name, const QString &caption, const QString &hint, int standardIcon)
{
    auto *action = new QAction(caption, owner);
    action->setObjectName(QString::fromLatin1(name));
    action->setToolTip(hint);
    action->setStatusTip(hint);
    if (standardIcon >= 0)
        action->setIcon(owner->style()->standardIcon(static_cast<QStyle::StandardPixmap>(standardIcon)));
    return action;
}

QToolBar *makeToolBar(QWidget *owner, const QString &caption)
{
    auto *bar = new QToolBar(caption, owner);
    bar->setObjectName(QStringLiteral("barManager"));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->setMovable(false);
    bar->setFloatable(false);
    return bar;
}

void showWholeToolBar(QToolBar *bar)
{
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Without a shrink flag the layout gives the bar at least its size hint: all its buttons.
    bar->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    for (QAction *action : bar->actions()) {
        // The button shows the icon text; the action keeps its caption for menus and hints.
        if (!action->isSeparator())
            action->setIconText(RibbonButton::wrappedCaption(action->text(), bar->fontMetrics()));
    }
}

GridColumn column(int id, const QString &caption, GridColumn::Editor editor, bool visible, bool editable, int maxLength)
{
    GridColumn c;
    c.id = id;
    c.caption = caption;
    c.editor = editor;
    c.visible = visible;
    c.editable = editable;
    c.maxLength = maxLength;
    return c;
}

GridColumn hiddenColumn(int id, const QString &caption)
{
    return column(id, caption, GridColumn::Editor::Text, false, false);
}

} // namespace ChildWindowParts
