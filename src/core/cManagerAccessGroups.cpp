/*
 * Answers the logged-in user's access questions and runs the access-rights window's edits. Levels
 * come from the master group list, which GetGroups reads again whenever ReloadNeeded is set; the
 * window edits deep copies in the edit list through the groups source, which the members and
 * levels sources follow. HasAccess is registered as the delete guard's check from construction
 * until destruction.
 */
#include "core/cManagerAccessGroups.h"

#include "core/cManagerDictionaries.h"
#include "core/cManagerUsers.h"
#include "core/uDeleteGuard.h"
#include "core/uFrmResource.h"
#include "core/uHelpFunctions.h"

namespace {
// The user id that GetAccessLevel grants the full level for every right.
constexpr int kSuperuserId = 1;

int currentUserId()
{
    return TManagerUsers::GetInstance()->CurrentUser()->Id();
}
} // namespace

TManagerAccessGroups::TManagerAccessGroups()
    : m_groupsSource(std::make_unique<TDataSourceAccessGroups>(&m_editGroups)),
      m_membersSource(std::make_unique<TDataSourceUsersGroups>(m_groupsSource.get())),
      m_typesSource(std::make_unique<TDataSourceAccessTypes>(m_groupsSource.get())),
      m_simpleUsersSource(std::make_unique<TDataSourceSimpleUsers>(&m_simpleUsers))
{
    // The lambda looks the instance up on each call instead of capturing this, so a check made
    // once the manager is gone answers no.
    TDeleteGuard::SetAccessCheck([](const QVariant &owner, int right) {
        TManagerAccessGroups *groups = ExistingInstance();
        return groups && groups->HasAccess(owner, right);
    });
}

TManagerAccessGroups::~TManagerAccessGroups()
{
    // Removed before the sources are freed, so no delete guard calls into a manager being
    // destroyed.
    TDeleteGuard::SetAccessCheck({});
    m_membersSource.reset();
    m_typesSource.reset();
    m_groupsSource.reset();
    m_simpleUsersSource.reset();
}

int TManagerAccessGroups::GetAccessLevel(int right)
{
    // The terminal list is open to everyone, decided before any user lookup.
    if (right == Right::TerminalList)
        return AccessLevel::Full;
    const int user = currentUserId();
    if (user == kSuperuserId)
        return AccessLevel::Full;
    // Example: groups listing the user grant 8 and 9 for this right, giving 9; a user in no such
    // group keeps None.
    int level = AccessLevel::None;
    for (const TAccessGroup *group : GetGroups()) {
        bool member = false;
        for (const TUserAccessGroup *row : group->UsersGroups())
            if (row->IdUser() == user) {
                member = true;
                break;
            }
        if (!member)
            continue;
        for (const TAccessType *type : group->AccessTypes())
            if (type->IdRight() == right) {
                // std::max keeps the highest level across groups; only the first row for the right
                // in each group counts.
                level = std::max(level, type->IdStatus());
                break;
            }
    }
    return level;
}

bool TManagerAccessGroups::HasAccess(const QVariant &owner, int right)
{
    const int level = GetAccessLevel(right);
    if (level <= AccessLevel::View)
        return false;
    if (level != AccessLevel::OwnRows)
        return true;
    // A null or non-numeric owner becomes 0, treated as authorless, so an own-rows user may change
    // it.
    const int author = owner.isNull() ? 0 : owner.toInt();
    return author <= 0 || author == currentUserId();
}

void TManagerAccessGroups::reload()
{
    m_service.LoadList(m_groups);
    {
        TDataSourceBase::ResetScope reset(m_simpleUsersSource.get());
        m_service.LoadSimpleUsers(m_simpleUsers);
    }
    ReloadNeeded = false;
}

const TObjectList<TAccessGroup> &TManagerAccessGroups::GetGroups()
{
    // Every caller, GetAccessLevel included, reads through here, so a set ReloadNeeded refreshes
    // before any answer.
    if (ReloadNeeded)
        reload();
    return m_groups;
}

TAccessGroup *TManagerAccessGroups::FindGroup(int idGroup)
{
    for (TAccessGroup *group : GetGroups())
        if (group->Id() == idGroup)
            return group;
    return nullptr;
}

TDataSourceAccessGroups *TManagerAccessGroups::GetGroupsDataSource()
{
    {
        TDataSourceBase::ResetScope reset(m_groupsSource.get());
        // Deep copies, so edits in the window never touch the master list that levels are computed
        // from.
        CopyObjectList(m_editGroups, GetGroups());
    }
    // The window empties the user list when it closes: fill it again for the next one.
    {
        TDataSourceBase::ResetScope reset(m_simpleUsersSource.get());
        m_service.LoadSimpleUsers(m_simpleUsers);
    }
    // Cleared after both refills, so the window starts with nothing to save.
    m_groupsSource->SetIsModified(false);
    m_membersSource->SetIsModified(false);
    m_typesSource->SetIsModified(false);
    return m_groupsSource.get();
}

void TManagerAccessGroups::AddGroup(TResultRec &result)
{
    THelpFunctions::InitResult(result);
    result.Code = m_groupsSource->AppendRecord();
    result.Success = result.Code >= 0;
}

void TManagerAccessGroups::AddUserToGroup(int idUser, const QString &name, TResultRec &result)
{
    THelpFunctions::InitResult(result);
    const TItemDBBase *group = m_groupsSource->GetItem(m_membersSource->FocusedMasterRow());
    if (!group) {
        result.Msg = strtxtManagerAccessGroup009;
        return;
    }
    // Checked against the group's author, so an own-rows user may only add members to own or
    // authorless groups.
    if (!HasAccess(group->IdAuthor(), Right::AccessRights)) {
        result.Code = idUser;
        result.Msg = strtxtManagerAccessGroup005;
        return;
    }
    const int row = m_membersSource->AppendMember(idUser, name);
    if (row < 0) {
        result.Msg = strtxtManagerAccessGroup009;
        return;
    }
    result.Code = row;
    result.Success = true;
}

void TManagerAccessGroups::DeleteGroup(int index, TResultRec &result)
{
    TDeleteGuard{.Right = Right::AccessRights, .BuiltInMessage = strtxtManagerAccessGroup002}.Run(
        result, m_groupsSource.get(), index);
}

void TManagerAccessGroups::DeleteUserFromGroup(int index, TResultRec &result)
{
    THelpFunctions::InitResult(result);
    auto *group = qobject_cast<TAccessGroup *>(m_membersSource->MasterItem());
    if (index < 0 || !group) {
        result.Msg = strtxtManagerAccessGroup010;
        return;
    }
    // Members belong to their group: its author decides.
    TDeleteGuard{.Right = Right::AccessRights,
                 .BuiltInMessage = strtxtManagerAccessGroup003,
                 .MissingMessage = QString()}
        .Run(result, m_membersSource.get(), index, group->IdAuthor());
}

bool TManagerAccessGroups::IsModified() const
{
    return m_groupsSource->IsModified() || m_membersSource->IsModified() || m_typesSource->IsModified();
}

void TManagerAccessGroups::Validate(TResultRec &result)
{
    THelpFunctions::InitResult(result);
    result.Success = true;
    for (int i = 0; i < m_editGroups.Count(); ++i) {
        const TAccessGroup *group = m_editGroups.At(i);
        // Only live, changed groups are checked; Code is the first failing index, for example 2
        // for the third group.
        if (!group->IsDeleted() && group->IsModified() && group->Name().trimmed().isEmpty()) {
            result.Success = false;
            result.Code = i;
            result.Msg = strtxtManagerAccessGroup001;
            return;
        }
    }
}

void TManagerAccessGroups::Save(TResultRec &result)
{
    THelpFunctions::InitResult(result);
    // Dictionaries are marked stale whenever the groups source changed, even if validation or the
    // write later fails.
    if (m_groupsSource->IsModified())
        TManagerDictionaries::GetInstance()->ReloadNeeded = true;
    if (!IsModified()) {
        result.Success = true;
        return;
    }
    Validate(result);
    if (!result.Success)
        return;
    result = m_service.SaveList(m_editGroups);
}

void TManagerAccessGroups::ClearEditList()
{
    {
        TDataSourceBase::ResetScope reset(m_groupsSource.get());
        m_editGroups.Clear();
    }
    // This scope lasts to the end of the function, so the users source's reset closes on return.
    TDataSourceBase::ResetScope reset(m_simpleUsersSource.get());
    m_simpleUsers.Clear();
}
