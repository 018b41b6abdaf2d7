/*
 * Drives a GridTableView in source rows. Each helper maps a source row through the view's filter
 * model to a view index, then reads the filter model's flags, opens the table's editor through its
 * GridItemDelegate, or reads the source model directly. The editor helpers share openEditor, which
 * makes the cell current before editing, so the delegate's currentEditor is the one just opened.
 */
#include "support/gridhelpers.h"

#include "platform/gridview.h"

#include <QComboBox>
#include <QLineEdit>
#include <QStyledItemDelegate>

namespace GridHelpers {

QModelIndex viewIndex(GridTableView *view, int sourceRow, int column)
{
    // The index is invalid when the filter hides the source row, and isEditable then answers
    // false.
    return view->filterModel()->mapFromSource(view->sourceModel()->index(sourceRow, column));
}

bool isEditable(GridTableView *view, int sourceRow, int column)
{
    const QModelIndex index = viewIndex(view, sourceRow, column);
    // A cell counts as editable when it takes either typing or a user tick.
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

bool chooseIn(GridTableView *view, int sourceRow, int column, const QVariant &value)
{
    auto *combo = qobject_cast<QComboBox *>(openEditor(view, sourceRow, column));
    if (!combo)
        return false;
    const int index = combo->findData(value);
    if (index < 0)
        return false;
    combo->setCurrentIndex(index);
    // setCurrentIndex alone does not emit activated, which Qt emits only for user choices, so it
    // is emitted here as a user's pick would emit it.
    emit combo->activated(index);
    return true;
}

QStringList choicesIn(GridTableView *view, int sourceRow, int column)
{
    QStringList texts;
    auto *combo = qobject_cast<QComboBox *>(openEditor(view, sourceRow, column));
    if (!combo)
        return texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    // Looking changes nothing: the editor closes without storing.
    if (auto *delegate = qobject_cast<GridItemDelegate *>(view->table()->itemDelegate()))
        emit delegate->closeEditor(combo, QAbstractItemDelegate::RevertModelCache);
    return texts;
}

QVariant cell(GridTableView *view, int sourceRow, int column, int role)
{
    // Reads the source model, not the filtered view, so it also answers for rows the filter hides.
    return view->sourceModel()->index(sourceRow, column).data(role);
}

QString shownText(GridTableView *view, int sourceRow, int column)
{
    const QModelIndex index = viewIndex(view, sourceRow, column);
    auto *delegate = qobject_cast<QStyledItemDelegate *>(view->table()->itemDelegateForIndex(index));
    // The text is the delegate's displayText in the table's locale, as the grid paints it. It is
    // empty when the cell's delegate is not a QStyledItemDelegate.
    return delegate ? delegate->displayText(index.data(Qt::DisplayRole), view->table()->locale()) : QString();
}

int rowOfId(GridTableView *view, int id, int idColumn)
{
    // A linear scan of the source rows; the first match wins.
    for (int row = 0; row < view->sourceModel()->rowCount(); ++row)
        if (cell(view, row, idColumn).toInt() == id)
            return row;
    return -1;
}

} // namespace GridHelpers
