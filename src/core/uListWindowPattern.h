#pragma once

#include "core/cDataSourceBase.h"
#include "platform/messageboxsink.h"

#include <QList>
#include <QPointer>

#include <functional>
#include <initializer_list>

class GridMasterDetailView;
class GridTableView;
class QAction;
class QWidget;

// What every list window does with its manager's grid data sources: bind, add, delete,
// the edit check, refresh, save and the question on close. A window derives from it
// (beside its window base), registers its grids and implements the manager hooks.
//
//   class TFormUsers : public TFormAncestorForMDIChild, private TListWindowPattern
//   {
//       void BindSources() override { Bind(m_grid, TManagerUsers::GetInstance()->GetUsersDataSource()); }
//       void SetReloadNeeded() override { TManagerUsers::GetInstance()->ReloadNeeded = true; }
//       bool ManagerIsModified() const override { return TManagerUsers::GetInstance()->IsModified(); }
//       void ManagerSave(TResultRec &r) override { TManagerUsers::GetInstance()->Save(r); }
//       void FocusFailedRow(int code) override { m_grid->focusRow(code); }
//   };
//   ctor:  actUserAdd = MakeListAction(this, ListAction::Add, "actUserAdd", hint); ...
//          AddGrid(m_grid); Rebind(); InstallEditCheck(m_grid, TManagerUsers::GetInstance()->DataSource());
//          EnableDataActions({actUserAdd, actUserDel, actUserSave});
//   actUserAdd:   RunAdd(m_grid, [](TResultRec &r) { TManagerUsers::GetInstance()->AddUser(r); });
//   actUserDel:   RunDelete(m_grid->focusedRow(), [](int i, TResultRec &r) { ...->Delete(i, r); });
//   actUserSave:  SaveAction();   actUserRefresh: Refresh();
//   closeEvent:   if (!CloseQuery(AskSaveOnClose, actUserSave->isEnabled())) event->ignore();
class TListWindowPattern
{
public:
    // right: the right that guards the window.
    explicit TListWindowPattern(int right);
    virtual ~TListWindowPattern();

    int Right() const { return m_right; }
    // Add, delete and save need a level above 8 on the window's right.
    bool ActionsAllowed() const;
    // Disables actions that change data when ActionsAllowed does not hold.
    void EnableDataActions(std::initializer_list<QAction *> actions) const;

    // --- the standard actions of a list window
    enum class ListAction { Close, Refresh, Add, Delete, Save };
    // An action of the window's tool bar with the kind's caption and picture in the
    // interface language; name and hint are the window's (Close has its own hint). A
    // window whose action reads otherwise ("Add dictionary") passes the caption.
    static QAction *MakeListAction(QWidget *owner, ListAction kind, const char *name, const QString &hint = QString(),
                                   const QString &caption = QString());
    // The kind's caption, hint of Close included.
    static QString ListActionCaption(ListAction kind);

    // --- binding
    // Assigns a source to a view and makes it read all rows.
    static void Bind(GridTableView *view, TDataSourceBase *source);
    // Binds a master source and its detail: the detail shows, and appends to, the row
    // focused in the master view, and follows it when the focus moves.
    static void BindMasterDetail(GridMasterDetailView *view, TDataSourceBase *master, TDetailDataSourceBase *detail);
    // A source whose rows follow the focused row of another view (an access-types list).
    static void BindFollower(GridTableView *masterView, TDetailDataSourceBase *follower, GridTableView *view);

    // Refills the sources from the manager and shows them.
    void Rebind() { BindSources(); }
    // Drops filters and sort orders, marks the manager for reloading and rebinds; unsaved
    // changes are dropped without a question.
    void Refresh();

    // --- actions
    // Ends a cell edit in progress and focuses the first registered grid (or the one the
    // user works in).
    void FocusGrid();
    // Runs the manager's add; a new row is focused, a refusal shown in a box of that kind.
    bool RunAdd(GridTableView *view, const std::function<void(TResultRec &)> &add,
                MessageBoxKind failureBox = MessageBoxKind::Error);
    // The same for a detail row: the new row is focused under its master row.
    bool RunAddDetail(GridMasterDetailView *view, const std::function<void(TResultRec &)> &add,
                      MessageBoxKind failureBox = MessageBoxKind::Error);
    // Runs the manager's delete for a row; a refusal with a message is shown.
    bool RunDelete(int row, const std::function<void(int, TResultRec &)> &remove,
                   MessageBoxKind failureBox = MessageBoxKind::Error);
    // Saves; on success shows the result's Info when asked, marks the manager for
    // reloading and calls OnSaved; on failure shows Msg in a warning box, focuses the
    // failing row (FocusFailedRow) and the grid.
    bool Save(bool showInfo);
    // The save action: Save with the information box, then Rebind after a success.
    bool SaveAction();
    // Whether the window may close: while it asks to save on close, its save action is
    // enabled and the manager holds changes, asks whether to save; Yes saves (a failed
    // save keeps the window open), No closes without saving.
    bool CloseQuery(bool askSaveOnClose, bool saveActionEnabled);

    // --- the edit check
    // Only rows with a user-defined id that the current user may change.
    bool CanEditRow(const QVariant &id, const QVariant &author) const;
    // Lets a view edit a row only when CanEditRow holds for the source row's id and author.
    void InstallEditCheck(GridTableView *view, TDataSourceBase *source) const;

    // --- grids the pattern focuses and clears
    void AddGrid(GridTableView *view);
    void AddGrid(GridMasterDetailView *view);

protected:
    // The manager's get-data-source operations and the assignment to the views (Bind).
    virtual void BindSources() = 0;
    virtual void SetReloadNeeded() = 0;
    virtual bool ManagerIsModified() const = 0;
    virtual void ManagerSave(TResultRec &result) = 0;
    // Focuses the row that failed to save (Code), where the window does that.
    virtual void FocusFailedRow(int code) { Q_UNUSED(code); }
    // After a successful save, before the rebind (reload flags of other managers, broadcasts).
    virtual void OnSaved() {}
    // May the current user change a row of that author under the window's right
    // (TManagerAccessGroups::HasAccess).
    virtual bool CanChangeRow(const QVariant &author) const;

private:
    int m_right;
    QList<QPointer<GridTableView>> m_views;
    QList<QPointer<GridMasterDetailView>> m_masterDetails;
};
