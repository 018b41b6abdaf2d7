/*
 * Reads and writes access groups, which are items of the access-group dictionary, together with
 * their member users and one access level per right. LoadList takes the groups from
 * TManagerDictionaries and fills each one with its members and levels from the database.
 * LoadAccessTypes first builds a default level for each right and then lays the stored levels over
 * it. SaveList writes a group, then its members with the group id known to the transaction, then
 * its levels. All of this runs inside TServiceDb::SaveList, and each row kind has its own
 * duplicate message.
 */
#include "core/cServiceAccessGroup.h"

#include "core/cItemDictionary.h"
#include "core/cManagerDictionaries.h"
#include "core/cManagerUsers.h"
#include "core/uFrmResource.h"
#include "core/uServiceDb.h"

#include <QSqlRecord>

void TServiceAccessGroup::LoadList(TObjectList<TAccessGroup> &list)
{
    list.Clear();
    TObjectList<TDictionaryItem> items;
    // Groups come from TManagerDictionaries rather than from a query here. Each group is copied
    // with AssignBase and then gets two database reads, one for members and one for levels.
    TManagerDictionaries::GetInstance()->GetDictionaryItems(items, TDictionary::AccessGroups);
    for (const TDictionaryItem *item : items) {
        TAccessGroup *group = list.AddNew();
        group->AssignBase(*item);
        LoadGroupUsers(group->Id(), group->UsersGroups());
        LoadAccessTypes(group->Id(), group->AccessTypes());
        // Cleared after both child lists are filled, so a just-loaded group counts as unchanged.
        group->SetIsModified(false);
    }
}

void TServiceAccessGroup::LoadGroupUsers(int idGroup, TObjectList<TUserAccessGroup> &list)
{
    list.Clear();
    TServiceDb::Read(QStringLiteral("ACCESS_GR_USER_SELECT_LIST"), TDbParams{{"ID_GROUP", idGroup}},
                     [&](const QSqlRecord &row) {
                         TUserAccessGroup *member = list.AddNew();
                         // The row's common fields are loaded first. The group id then comes from
                         // the call and the user id from the ID_USER column.
                         member->LoadFromQuery(row, true);
                         member->SetIdGroup(idGroup);
                         member->SetIdUser(DbValue::toInt(row, "ID_USER"));
                         member->SetIsModified(false);
                     });
}

void TServiceAccessGroup::LoadAccessTypes(int idGroup, TObjectList<TAccessType> &list)
{
    list.Clear();
    TObjectList<TDictionaryItem> rights;
    TManagerDictionaries::GetInstance()->GetDictionaryItems(rights, TDictionary::Rights);
    for (const TDictionaryItem *right : rights) {
        TAccessType *type = list.AddNew();
        type->SetIdGroup(idGroup);
        // Before the stored levels are read, each right gets a placeholder: full access in the
        // default group, none in any other group. Id 0 marks the placeholder as not stored.
        type->SetIdStatus(idGroup == TAccessGroup::DefaultGroup ? AccessLevel::Full : AccessLevel::None);
        type->SetIdRight(right->Id());
        type->SetName(right->Name());
        type->SetID(0);
        type->SetIsModified(false);
    }
    TServiceDb::Read(QStringLiteral("ACCESS_GR_RIGHT_SELECT_LIST"), TDbParams{{"ID_GROUP", idGroup}},
                     [&](const QSqlRecord &row) {
                         // Each stored row replaces the placeholder of its right. A row whose
                         // right is missing from the rights dictionary matches no placeholder and
                         // is dropped.
                         const int idRight = DbValue::toInt(row, "ID_RIGHT");
                         for (TAccessType *type : list) {
                             if (type->IdRight() != idRight)
                                 continue;
                             type->LoadFromQuery(row, false);
                             type->SetIdStatus(DbValue::toInt(row, "ID_STATUS"));
                             type->SetIsModified(false);
                             // Stops at the first match, so one stored row fills one placeholder.
                             break;
                         }
                     });
}

void TServiceAccessGroup::LoadSimpleUsers(TObjectList<TUserSimple> &list)
{
    list.Clear();
    // Uses the user manager's master list, which may be reloaded by this call. User 1 is left out,
    // the same user the users window hides.
    for (const TUser *user : TManagerUsers::GetInstance()->GetUsers())
        if (user->Id() != 1)
            list.AddNew()->AssignUser(*user);
}

TResultRec TServiceAccessGroup::InsertUpdateGroup(TAccessGroup &group, TDbTransaction *tx)
{
    TDbParams params;
    // A group is written as an item of the access-group dictionary and is sent as active in any
    // case.
    params.addText(QStringLiteral("NAME"), group.Name())
        .add(QStringLiteral("ID_DICTIONARY"), int(TDictionary::AccessGroups))
        .add(QStringLiteral("IS_ACTIVE"), true);
    TWriteRules rules;
    rules.Duplicate = strtxtServiceAccessGroup001;
    rules.Deactivated = strtxtDeactivationMessage001;
    return TServiceDb::WriteItem(group, QStringLiteral("DICTIONARY_ITEM_INSERT_UPDATE"), params, tx, rules);
}

TResultRec TServiceAccessGroup::InsertUpdateGroupUser(TUserAccessGroup &member, TDbTransaction *tx, int idGroup)
{
    TDbParams params;
    params.add(QStringLiteral("ID_USER_IN"), member.IdUser())
        .add(QStringLiteral("ID_GROUP"), idGroup > 0 ? idGroup : member.IdGroup());
    TWriteRules rules;
    // Member and level rows name the offending id in their duplicate message instead of using a
    // translated text.
    rules.Duplicate = QStringLiteral("Error! IdUser = %s");
    rules.DuplicateArg = QString::number(member.IdUser());
    rules.Deactivated = strtxtDeactivationMessage001;
    return TServiceDb::WriteItem(member, QStringLiteral("ACCESS_GR_USER_INSERT_UPDATE"), params, tx, rules);
}

TResultRec TServiceAccessGroup::InsertUpdateAccessType(TAccessType &type, TDbTransaction *tx)
{
    TDbParams params;
    params.add(QStringLiteral("ID_RIGHT"), type.IdRight())
        .add(QStringLiteral("ID_STATUS"), type.IdStatus())
        .add(QStringLiteral("ID_GROUP"), type.IdGroup());
    TWriteRules rules;
    rules.Duplicate = QStringLiteral("Error! [InsertUpdateAccessType] ID = %s");
    rules.DuplicateArg = QString::number(type.Id());
    rules.Deactivated = strtxtDeactivationMessage001;
    return TServiceDb::WriteItem(type, QStringLiteral("ACCESS_GR_RIGHT_INSERT_UPDATE"), params, tx, rules);
}

TResultRec TServiceAccessGroup::SaveList(const TObjectList<TAccessGroup> &list)
{
    return TServiceDb::SaveList(list.Count(), [&](int index, TDbTransaction &tx) {
        TAccessGroup *group = list.At(index);
        TResultRec result = InsertUpdateGroup(*group, &tx);
        // info holds the last non-empty Info of the group and its rows, so a later row's empty
        // Info does not wipe an earlier note. It is written back after the whole group succeeded.
        QString info = result.Info;
        const auto note = [&info](const TResultRec &r) {
            if (!r.Info.isEmpty())
                info = r.Info;
        };
        for (TUserAccessGroup *member : group->UsersGroups()) {
            // Checked before each row, so the first failure, of the group or of a member, stops
            // this group's remaining writes and is returned as it is.
            if (!result.Success)
                break;
            // tx.IdOf(group) gives the id the transaction knows for the group, so members of a
            // group inserted in this same transaction point at it.
            result = InsertUpdateGroupUser(*member, &tx, tx.IdOf(group));
            note(result);
        }
        for (TAccessType *type : group->AccessTypes()) {
            if (!result.Success)
                break;
            result = InsertUpdateAccessType(*type, &tx);
            note(result);
        }
        if (result.Success)
            result.Info = info;
        return result;
    });
}
