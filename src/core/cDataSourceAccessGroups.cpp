/*
 * Builds the four grid sources of the access-rights window over item lists. The groups source is
 * the master. The members and per-right levels sources are detail sources that read the child
 * lists of the group focused in the groups view. Deleting a group also marks its member rows
 * deleted, while its access types are left as they are. Members enter only through AppendMember,
 * which fills the new row's group id, user id and name.
 */
#include "core/cDataSourceAccessGroups.h"

using K = TDataSourceBase::ColumnKind;

TDataSourceAccessGroups::TDataSourceAccessGroups(TObjectList<TAccessGroup> *list, QObject *parent)
    : TListDataSource<TAccessGroup>(list,
                                    {{"Id", K::Id},
                                     {"Name", K::Name},
                                     {"IsModified", K::Modified},
                                     {"IsDeleted", K::Flag},
                                     {"IdAuthor", K::ReadOnly}},
                                    parent)
{
}

void TDataSourceAccessGroups::MarkDeleted(TItemDBBase *item)
{
    item->SetIsDeleted(true);
    // qobject_cast gives null for an item that is not a TAccessGroup, and then only the item
    // itself is marked.
    if (auto *group = qobject_cast<TAccessGroup *>(item))
        for (TUserAccessGroup *member : group->UsersGroups())
            member->SetIsDeleted(true);
}

TDataSourceUsersGroups::TDataSourceUsersGroups(TDataSourceAccessGroups *master, QObject *parent)
    : TChildListDataSource<TAccessGroup, TUserAccessGroup>(
          master, &TAccessGroup::UsersGroups,
          {{"Id", K::Id}, {"Name", K::Name}, {"IsModified", K::Modified}, {"IsDeleted", K::Flag}}, parent)
{
}

int TDataSourceUsersGroups::AppendMember(int idUser, const QString &name)
{
    // Passing nullptr skips the refusal step, so the answer is -1 when no group is focused and
    // otherwise the new member's index in the group's list.
    return AppendChild(nullptr, [&](TAccessGroup *group) {
        auto member = std::make_unique<TUserAccessGroup>();
        member->SetIdGroup(group->Id());
        member->SetIdUser(idUser);
        member->SetName(name);
        return member;
    });
}

TDataSourceAccessTypes::TDataSourceAccessTypes(TDataSourceAccessGroups *groups, QObject *parent)
    : TChildListDataSource<TAccessGroup, TAccessType>(
          groups, &TAccessGroup::AccessTypes,
          {{"Id", K::Id}, {"Name", K::Name}, {"IdStatus", K::Integer}, {"IsModified", K::ReadOnly}}, parent)
{
    // Levels are only edited in place through the IdStatus column, so the grid neither adds nor
    // removes rows.
    SetCanAppend(false);
    SetCanDelete(false);
}

TDataSourceSimpleUsers::TDataSourceSimpleUsers(TObjectList<TUserSimple> *list, QObject *parent)
    : TListDataSource<TUserSimple>(list,
                                   {{"Id", K::ReadOnly}, {"Name", K::ReadOnly}, {"IsEnabled", K::ReadOnly}},
                                   parent)
{
    SetCanAppend(false);
    SetCanDelete(false);
}
