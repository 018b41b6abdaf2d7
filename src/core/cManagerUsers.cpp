/*
 * Keeps the program's users in three forms: a master list read through TServiceUser on demand, an
 * edit list behind a data source for the users window, and the logged-in user. GetUsers reloads
 * the master list while ReloadNeeded is set. GetUsersDataSource rebuilds the edit list from the
 * master list without user 1. AddUser, Delete, Validate and Save then work on that edit list, and
 * Save validates before handing the list to the service. The constructor gives the database
 * service a callback for the current user's id, and the destructor removes it.
 */
#include "core/cManagerUsers.h"

#include "core/cItemAccessGroup.h"
#include "core/uDeleteGuard.h"
#include "core/uFrmResource.h"
#include "core/uHelpFunctions.h"
#include "core/uServiceDb.h"

namespace {
// The superuser's id; this user is not put into the edit list.
constexpr int kSuperuserId = 1;
} // namespace

TManagerUsers::TManagerUsers()
    : m_dataSource(std::make_unique<TDataSourceUsers>(&m_editUsers)), m_currentUser(std::make_unique<TUser>())
{
    m_currentUser->SetIsModified(false);
    // The callback looks up the instance on each call instead of capturing this. It answers 0 when
    // no instance exists.
    TServiceDb::SetUserIdSource([] {
        const TManagerUsers *users = ExistingInstance();
        return users ? users->CurrentUser()->Id() : 0;
    });
}

TManagerUsers::~TManagerUsers()
{
    // Removes the callback set by the constructor, so the service stops asking this manager for a
    // user id.
    TServiceDb::SetUserIdSource({});
}

void TManagerUsers::SetCurrentUser(const TUser &user)
{
    m_currentUser->CopyFrom(user);
    m_currentUser->SetPassword(QString());
    m_currentUser->SetIsModified(false);
}

const TObjectList<TUser> &TManagerUsers::GetUsers()
{
    // The list is kept until a caller sets ReloadNeeded again. The flag is cleared whatever
    // LoadList managed to read.
    if (ReloadNeeded) {
        m_service.LoadList(m_users);
        ReloadNeeded = false;
    }
    return m_users;
}

QString TManagerUsers::GetUserName(int idUser)
{
    // A linear search of the master list, reloaded first if ReloadNeeded is set.
    for (const TUser *user : GetUsers())
        if (user->Id() == idUser)
            return user->Name();
    return QString();
}

TDataSourceUsers *TManagerUsers::GetUsersDataSource()
{
    {
        // The inner block ends the reset scope before SetIsModified(false), so the flag is cleared
        // after the refill is finished.
        TDataSourceBase::ResetScope reset(m_dataSource.get());
        m_editUsers.Clear();
        for (const TUser *user : GetUsers())
            if (user->Id() != kSuperuserId)
                m_editUsers.AddNew()->CopyFrom(*user);
    }
    // Save then finds nothing to store until a row is edited.
    m_dataSource->SetIsModified(false);
    return m_dataSource.get();
}

void TManagerUsers::AddUser(TResultRec &result)
{
    THelpFunctions::InitResult(result);
    // Any value of 0 or more counts as success. For example, 3 gives Success with Code 3, and -1
    // gives a failure.
    result.Code = m_dataSource->AppendRecord();
    result.Success = result.Code >= 0;
}

void TManagerUsers::Delete(int index, TResultRec &result)
{
    TDeleteGuard{.Right = Right::Users, .BuiltInMessage = strtxtManagerUsers001}.Run(result, m_dataSource.get(), index);
}

void TManagerUsers::Validate(TResultRec &result)
{
    THelpFunctions::InitResult(result);
    result.Success = true;
    for (int i = 0; i < m_editUsers.Count(); ++i) {
        const TUser *user = m_editUsers.At(i);
        // Deleted rows and rows unchanged since loading are skipped, so an untouched stored user
        // with blank fields passes.
        if (user->IsDeleted() || !user->IsModified())
            continue;
        QString message;
        // Checks stop at a row's first empty field, in the order surname, first name, login,
        // password. Trimming makes a field of spaces count as empty.
        if (user->Surname().trimmed().isEmpty())
            message = strtxtManagerUsers002;
        else if (user->FirstName().trimmed().isEmpty())
            message = strtxtManagerUsers003;
        else if (user->Login().trimmed().isEmpty())
            message = strtxtManagerUsers004;
        else if (user->Id() == 0 && user->Password().trimmed().isEmpty())
            // A stored user keeps its password when none is typed; a new one needs one.
            message = strtxtManagerUsers005;
        // The first failing row ends validation. Its index in m_editUsers goes to Code: a third
        // row without a login gives Code 2.
        if (!message.isEmpty()) {
            result.Success = false;
            result.Code = i;
            result.Msg = message;
            return;
        }
    }
}

void TManagerUsers::Save(TResultRec &result)
{
    THelpFunctions::InitResult(result);
    // An unchanged data source succeeds without validating or writing.
    if (!m_dataSource->IsModified()) {
        result.Success = true;
        return;
    }
    Validate(result);
    if (!result.Success)
        return;
    // The service's result replaces the whole record, including what InitResult set.
    result = m_service.SaveList(m_editUsers);
}

void TManagerUsers::ClearEditList()
{
    TDataSourceBase::ResetScope reset(m_dataSource.get());
    m_editUsers.Clear();
}

void TManagerUsers::Login(TUser &user, TResultRec &result)
{
    THelpFunctions::InitResult(result);
    // Both checks trim, so a login or password made of spaces is refused here without a database
    // call.
    if (user.Login().trimmed().isEmpty()) {
        result.Msg = strtxtFormLogin_001;
        return;
    }
    if (user.Password().trimmed().isEmpty()) {
        result.Msg = strtxtFormLogin_002;
        result.Code = -2;
        return;
    }
    m_service.CheckLogin(user, result);
}
