#pragma once

#include "core/cItemAccessGroup.h"
#include "core/cItemUser.h"
#include "core/uObjectList.h"

class TDbTransaction;

// Database access of access groups (items of dictionary 1), their members and levels.
class TServiceAccessGroup
{
public:
    // Every group of dictionary 1 with its members and one level per right.
    void LoadList(TObjectList<TAccessGroup> &list);
    void LoadGroupUsers(int idGroup, TObjectList<TUserAccessGroup> &list);
    // One level per right of dictionary 2, in its order: the stored level, else the
    // default (10 for group 1, 7 for any other group) with Id 0.
    void LoadAccessTypes(int idGroup, TObjectList<TAccessType> &list);
    // Every user but the superuser.
    void LoadSimpleUsers(TObjectList<TUserSimple> &list);

    TResultRec InsertUpdateGroup(TAccessGroup &group, TDbTransaction *tx = nullptr);
    // idGroup: the group id to send (a new group's id is known only to the transaction);
    // 0 sends the row's own.
    TResultRec InsertUpdateGroupUser(TUserAccessGroup &member, TDbTransaction *tx = nullptr, int idGroup = 0);
    TResultRec InsertUpdateAccessType(TAccessType &type, TDbTransaction *tx = nullptr);
    // Every changed group, then its changed members and levels, in one transaction; a
    // failure stores nothing and gives Code = the index of the failing row's group.
    TResultRec SaveList(const TObjectList<TAccessGroup> &list);
};
