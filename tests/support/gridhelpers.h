#pragma once

#include <QModelIndex>
#include <QString>
#include <QVariant>

class GridTableView;
class QWidget;

// What a user does with a grid and sees in it, in source rows and column ids.
namespace GridHelpers {

QModelIndex viewIndex(GridTableView *view, int sourceRow, int column);
// The cell takes typing or a tick.
bool isEditable(GridTableView *view, int sourceRow, int column);
// Opens the cell's editor as a user does; nullptr when the cell has none.
QWidget *openEditor(GridTableView *view, int sourceRow, int column);
// Types into a text cell; the edit stays open until the window ends it (its actions
// focus the grid) or the next cell is opened.
bool typeInto(GridTableView *view, int sourceRow, int column, const QString &text);
QVariant cell(GridTableView *view, int sourceRow, int column, int role = Qt::EditRole);
// The source row whose column holds the id; -1 when there is none.
int rowOfId(GridTableView *view, int id, int idColumn = 0);

} // namespace GridHelpers
