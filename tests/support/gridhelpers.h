#pragma once

#include <QModelIndex>
#include <QString>
#include <QStringList>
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
// Picks an entry of a drop-down cell as a user does (the entry's value); false when the
// cell has no drop-down or no such entry. The edit stays open as with typeInto, unless
// the column stores a choice at once.
bool chooseIn(GridTableView *view, int sourceRow, int column, const QVariant &value);
// The entries a drop-down cell offers, as its editor shows them.
QStringList choicesIn(GridTableView *view, int sourceRow, int column);
QVariant cell(GridTableView *view, int sourceRow, int column, int role = Qt::EditRole);
// The text a cell of text, number or date shows, as its grid writes the value.
QString shownText(GridTableView *view, int sourceRow, int column);
// The source row whose column holds the id; -1 when there is none.
int rowOfId(GridTableView *view, int id, int idColumn = 0);

} // namespace GridHelpers
