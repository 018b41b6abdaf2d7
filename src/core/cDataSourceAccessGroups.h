#pragma once

#include "core/cDataSourceBase.h"
#include "core/cItemAccessGroup.h"
#include "core/cItemUser.h"

// The access groups of the access-rights window.
class TDataSourceAccessGroups : public TListDataSource<TAccessGroup>
{
    Q_OBJECT
public:
    enum ColumnId { colId, colName, colIsModified, colIsDeleted, colIdAuthor };

    explicit TDataSourceAccessGroups(TObjectList<TAccessGroup> *list, QObject *parent = nullptr);

protected:
    // A group goes with its member rows (its levels stay).
    void MarkDeleted(TItemDBBase *item) override;
};

// The members of the focused group (detail of the groups source). Members are added only
// through AppendMember; the grid's own append does nothing.
class TDataSourceUsersGroups : public TChildListDataSource<TAccessGroup, TUserAccessGroup>
{
    Q_OBJECT
public:
    enum ColumnId { colId, colName, colIsModified, colIsDeleted };

    explicit TDataSourceUsersGroups(TDataSourceAccessGroups *master, QObject *parent = nullptr);

    int AppendRecord() override { return -1; }
    // A member row for the focused group: its row, or -1 without a focused group.
    int AppendMember(int idUser, const QString &name);
};

// The level of each right for the group focused in the groups view; no append, no delete.
class TDataSourceAccessTypes : public TChildListDataSource<TAccessGroup, TAccessType>
{
    Q_OBJECT
public:
    enum ColumnId { colId, colName, colIdStatus, colIsModified };

    explicit TDataSourceAccessTypes(TDataSourceAccessGroups *groups, QObject *parent = nullptr);
};

// All users but the superuser, offered for adding members; read-only.
class TDataSourceSimpleUsers : public TListDataSource<TUserSimple>
{
    Q_OBJECT
public:
    enum ColumnId { colId, colName, colIsEnabled };

    explicit TDataSourceSimpleUsers(TObjectList<TUserSimple> *list, QObject *parent = nullptr);
};
