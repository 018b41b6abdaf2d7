#pragma once

#include "core/cItemDictionary.h"
#include "core/uAncestorForMDIChild.h"
#include "core/uListWindowPattern.h"
#include "core/uObjectList.h"

#include <QIcon>

class GridMasterDetailView;
class GridTableView;
class QAction;
class QToolBar;
class QToolButton;

// The access groups with their members and the access level each group has for each
// right, saved together. Users are added to the expanded group from the user list on the
// right. The levels of the two built-in groups cannot be changed. Guarded by the
// access-rights right. Reloads when users were saved elsewhere; edits not yet saved
// here are offered for saving first.
class TFormAccessRights : public TFormAncestorForMDIChild, private TListWindowPattern
{
    Q_OBJECT
public:
    explicit TFormAccessRights(QWidget *parent = nullptr);
    ~TFormAccessRights() override;

    // Its own id while the groups manager is marked for reloading (users were saved):
    // reloads every grid; unsaved edits here are offered for saving first.
    void NotifyDataChanged(TChildWindowId window) override;
    TChildWindowId WindowId() const override { return TChildWindowId::AccessRights; }

    // The picture of an access level (7 none, 8 view, 9 own rows, 10 full); none for others.
    static QIcon AccessLevelIcon(int level);

    QToolBar *toolBar() const { return m_toolBar; }
    QAction *actClose = nullptr;
    QAction *actAccessRefresh = nullptr;
    QAction *actAccessAddItem = nullptr;
    QAction *actAccessDelItem = nullptr;
    QAction *actAccessSave = nullptr;
    QAction *actUserAdd = nullptr;
    QAction *actUserDel = nullptr;

    GridMasterDetailView *gridGroups() const { return m_groups; }
    GridTableView *gridGroupsTableView() const;
    GridTableView *gridGroupsUsersViewTable() const;
    GridTableView *gridAccessRightsTableView() const { return m_accessView; }
    GridTableView *gridUsersTableView() const { return m_usersView; }
    QToolButton *btnUserAdd() const { return m_btnUserAdd; }
    QToolButton *btnUserDel() const { return m_btnUserDel; }

protected:
    bool CanCloseWindow() override;

private:
    void BindSources() override;
    void SetReloadNeeded() override;
    bool ManagerIsModified() const override;
    void ManagerSave(TResultRec &result) override;

    // The access-level entries of the "Access type" column, from dictionary 3.
    void BuildAccessLevelEntries();
    // The levels of the focused group may be changed.
    bool CanEditAccessTypes() const;
    void commitEdits();

    void actCloseExecute();
    void actAccessRefreshExecute();
    void actAccessAddItemExecute();
    void actAccessDelItemExecute();
    void actAccessSaveExecute();
    void actUserAddExecute();
    void actUserDelExecute();

    QToolBar *m_toolBar = nullptr;
    GridMasterDetailView *m_groups = nullptr;
    GridTableView *m_accessView = nullptr;
    GridTableView *m_usersView = nullptr;
    QToolButton *m_btnUserAdd = nullptr;
    QToolButton *m_btnUserDel = nullptr;
    TDataSourceBase *m_groupsSource = nullptr;
    TDetailDataSourceBase *m_membersSource = nullptr;
    TDetailDataSourceBase *m_accessTypesSource = nullptr;
    TDataSourceBase *m_usersSource = nullptr;
    TObjectList<TDictionaryItem> m_accessLevels;
};
