#include "core/uChildWindowParts.h"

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
