/*
 * Implements copying and id propagation for the access group items. Each CopyFrom copies the base
 * fields and then its own, and a group deep-copies its member and access type lists.
 */
#include "core/cItemAccessGroup.h"

TUserAccessGroup::TUserAccessGroup(QObject *parent) : TItemDBBase(parent)
{
}

void TUserAccessGroup::CopyFrom(const TUserAccessGroup &source)
{
    TItemDBBase::CopyFrom(source);
    m_idUser = source.m_idUser;
    m_idGroup = source.m_idGroup;
    m_isActive = source.m_isActive;
}

TAccessType::TAccessType(QObject *parent) : TItemDBBase(parent)
{
}

void TAccessType::CopyFrom(const TAccessType &source)
{
    TItemDBBase::CopyFrom(source);
    m_idStatus = source.m_idStatus;
    m_idGroup = source.m_idGroup;
    m_idRight = source.m_idRight;
}

TAccessGroup::TAccessGroup(QObject *parent) : TItemDBBase(parent)
{
}

void TAccessGroup::SetID(int value)
{
    TItemDBBase::SetID(value);
    // Keeps each member's IdGroup equal to the group id, for example when a new group receives its
    // stored id; access types keep their old IdGroup.
    for (TUserAccessGroup *member : m_usersGroups)
        member->SetIdGroup(value);
}

void TAccessGroup::CopyFrom(const TAccessGroup &source)
{
    TItemDBBase::CopyFrom(source);
    CopyObjectList(m_usersGroups, source.m_usersGroups);
    CopyObjectList(m_accessTypes, source.m_accessTypes);
}
