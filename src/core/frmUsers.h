#pragma once

#include "core/uAncestorForMDIChild.h"
#include "core/uListWindowPattern.h"

class GridTableView;
class QAction;
class QToolBar;

// The users of the program (all but the built-in superuser): adding, editing,
// deactivating and deleting, saved together. Passwords are write-only: the grid shows a
// mask, a typed text becomes the user's new password. Guarded by the users right.
// A save makes an open access-rights window reload its users and members.
class TFormUsers : public TFormAncestorForMDIChild, private TListWindowPattern
{
    Q_OBJECT
public:
    explicit TFormUsers(QWidget *parent = nullptr);
    ~TFormUsers() override;

    // Does nothing: the window reloads only on its own refresh and save.
    void NotifyDataChanged(TChildWindowId window) override;

    QToolBar *toolBar() const { return m_toolBar; }
    QAction *actClose = nullptr;
    QAction *actUserRefresh = nullptr;
    QAction *actUserAdd = nullptr;
    QAction *actUserDel = nullptr;
    QAction *actUserSave = nullptr;

    GridTableView *gridUsersTableView() const { return m_view; }

protected:
    bool CanCloseWindow() override;

private:
    void BindSources() override;
    void SetReloadNeeded() override;
    bool ManagerIsModified() const override;
    void ManagerSave(TResultRec &result) override;
    void FocusFailedRow(int code) override;
    void OnSaved() override;

    void actCloseExecute();
    void actUserRefreshExecute();
    void actUserAddExecute();
    void actUserDelExecute();
    void actUserSaveExecute();

    QToolBar *m_toolBar = nullptr;
    GridTableView *m_view = nullptr;
    TDataSourceBase *m_source = nullptr;
};
