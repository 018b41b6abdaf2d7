#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <functional>

class DatabaseCase;
class GridTableView;
class TFormAncestorForMDIChild;
class TestDatabase;

// The rules every list window keeps, checked once for all windows: the actions that
// change data need a level above view on the window's right, a row is editable only
// for a user who may change rows of its author, and closing with unsaved changes asks
// whether to save them (No drops them, Yes saves and closes, a refused save keeps the
// window open on the failing row), while a change its save actions stored leaves nothing
// to ask about, even after the saved row's cell was opened and left as it was. A window
// takes part by describing itself:
struct ListWindowCase
{
    QString Name;
    int Right = 0;
    // Puts one row the window lists into the database, with that author; Id is its id.
    std::function<bool(TestDatabase &db, int author)> Seed;
    int Id = 0;
    std::function<TFormAncestorForMDIChild *()> Open;
    // Object names of the actions that change data, and of those that only show.
    QStringList DataActions;
    QStringList ViewActions;
    // The grid that lists the seeded row, and the columns a user changes there.
    std::function<GridTableView *(TFormAncestorForMDIChild *)> Grid;
    QList<int> EditColumns;
    int IdColumn = 0;
    // More of the window that follows the same edit check (a detail grid); may be empty.
    std::function<void(TFormAncestorForMDIChild *, bool editable)> AlsoEditable;
    // Leaves one unsaved change: one the manager saves, or one it refuses with Refusal
    // on the row it answers (that row is focused after the refusal).
    std::function<int(TFormAncestorForMDIChild *, bool valid)> Change;
    QString Refusal;
    // Whether a refused save focuses the failing row (a window may only focus its grid).
    bool FocusesFailedRow = true;
    // The actions that store the saveable change, in order.
    QStringList SaveActions;
    // How many of the saveable changes are stored.
    std::function<int(TestDatabase &db)> Stored;
    // The manager's edit list, which goes with the window.
    std::function<int()> EditListCount;
};

namespace ListWindowContract {

// The seeded row has the author; the logged-in user (userId) has the level on the right.
void checkAccess(DatabaseCase &dbCase, const ListWindowCase &window, int userId, int level, int author,
                 bool actions, bool editable);
// answer: the answer to the close question; valid: whether the pending change saves;
// savedFirst: the change is stored through the save actions before the close, which then
// asks nothing.
void checkCloseQuestion(DatabaseCase &dbCase, const ListWindowCase &window, bool answerYes, bool valid,
                        bool savedFirst = false);

} // namespace ListWindowContract
