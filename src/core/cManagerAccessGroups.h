#pragma once

#include "core/cDataSourceAccessGroups.h"
#include "core/cItemAccessGroup.h"
#include "core/cServiceAccessGroup.h"
#include "core/uObjectList.h"
#include "core/uSingleton.h"

#include <QObject>
#include <QVariant>

#include <memory>

// Access groups, their members and levels, and the two questions every window asks:
// the logged-in user's level for a right, and whether that user may change a row.
// Levels are always computed from the master list (read once and again after
// ReloadNeeded is set); the access-rights window edits deep copies (EditGroups).
class TManagerAccessGroups : public QObject, public TSingleton<TManagerAccessGroups>
{
    Q_OBJECT
    TSINGLETON_ACCESS(TManagerAccessGroups)
    static constexpr int ReleaseRank = 90;
public:
    ~TManagerAccessGroups() override;

    bool ReloadNeeded = true;

    // The level (7 none, 8 view, 9 own rows, 10 full) of the logged-in user for a right:
    // 10 for right 50 and for user 1; otherwise the highest level of the groups that
    // list the user, at least 7. A right without a stored level counts 10 in group 1 and
    // 7 in any other group.
    int GetAccessLevel(int right);
    // May the logged-in user change a row of that owner (its IdAuthor; Null or 0: no
    // author) under a right: level 10 yes, 8 or less no, 9 only own or authorless rows.
    bool HasAccess(const QVariant &owner, int right);

    const TObjectList<TAccessGroup> &GetGroups();
    TAccessGroup *FindGroup(int idGroup);

    // Refills the edit list (when ReloadNeeded, from fresh master lists), clears the
    // modified flags of the groups, members and levels sources, gives the groups source.
    TDataSourceAccessGroups *GetGroupsDataSource();
    TDataSourceAccessGroups *DataSourceAccessGroups() const { return m_groupsSource.get(); }
    TDataSourceUsersGroups *DataSourceUsersGroups() const { return m_membersSource.get(); }
    TDataSourceAccessTypes *DataSourceAccessTypes() const { return m_typesSource.get(); }
    TDataSourceSimpleUsers *GetSimpleUsersDataSource() const { return m_simpleUsersSource.get(); }
    const TObjectList<TAccessGroup> &EditGroups() const { return m_editGroups; }
    const TObjectList<TUserSimple> &SimpleUsers() const { return m_simpleUsers; }

    void AddGroup(TResultRec &result);
    // Adds a member row to the group whose members are shown; Code: its row.
    void AddUserToGroup(int idUser, const QString &name, TResultRec &result);
    void DeleteGroup(int index, TResultRec &result);
    // index: the member's row in the group whose members are shown.
    void DeleteUserFromGroup(int index, TResultRec &result);
    bool IsModified() const;
    void Validate(TResultRec &result);
    void Save(TResultRec &result);
    void ClearEditList();

private:
    TManagerAccessGroups();
    void reload();

    TObjectList<TAccessGroup> m_groups;
    TObjectList<TAccessGroup> m_editGroups;
    TObjectList<TUserSimple> m_simpleUsers;
    std::unique_ptr<TDataSourceAccessGroups> m_groupsSource;
    std::unique_ptr<TDataSourceUsersGroups> m_membersSource;
    std::unique_ptr<TDataSourceAccessTypes> m_typesSource;
    std::unique_ptr<TDataSourceSimpleUsers> m_simpleUsersSource;
    TServiceAccessGroup m_service;
};
