#include "support/gridhelpers.h"

#include "platform/gridview.h"

#include <QLineEdit>

namespace GridHelpers {

QModelIndex viewIndex(GridTableView *view, int sourceRow, int column)
{
    return view->filterModel()->mapFromSource(view->sourceModel()->index(sourceRow, column));
}

bool isEditable(GridTableView *view, int sourceRow, int column)
{
    const QModelIndex index = viewIndex(view, sourceRow, column);
    return index.isValid() && (view->filterModel()->flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable));
}

QWidget *openEditor(GridTableView *view, int sourceRow, int column)
{
    const QModelIndex index = viewIndex(view, sourceRow, column);
    view->table()->setCurrentIndex(index);
    view->table()->edit(index);
    auto *delegate = qobject_cast<GridItemDelegate *>(view->table()->itemDelegate());
    return delegate ? delegate->currentEditor() : nullptr;
}

bool typeInto(GridTableView *view, int sourceRow, int column, const QString &text)
{
    auto *editor = qobject_cast<QLineEdit *>(openEditor(view, sourceRow, column));
    if (!editor)
        return false;
    editor->setText(text);
    return true;
}

QVariant cell(GridTableView *view, int sourceRow, int column, int role)
{
    return view->sourceModel()->index(sourceRow, column).data(role);
}

int rowOfId(GridTableView *view, int id, int idColumn)
{
    for (int row = 0; row < view->sourceModel()->rowCount(); ++row)
        if (cell(view, row, idColumn).toInt() == id)
            return row;
    return -1;
}

} // namespace GridHelpers
