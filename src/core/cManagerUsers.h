#pragma once

#include "core/cDataSourceUsers.h"
#include "core/cItemUser.h"
#include "core/cServiceUser.h"
#include "core/uObjectList.h"
#include "core/uSingleton.h"

#include <QObject>

#include <memory>

// The users of the program: the master list (read once and again after ReloadNeeded is
// set), the edit list of the users window (everyone but the superuser, user 1), the
// login check and the logged-in user, whose id every write sends as ID_USER.
class TManagerUsers : public QObject, public TSingleton<TManagerUsers>
{
    Q_OBJECT
    TSINGLETON_ACCESS(TManagerUsers)
    static constexpr int ReleaseRank = 70;
public:
    ~TManagerUsers() override;

    bool ReloadNeeded = true;

    // The logged-in user (id 0 before the first login).
    TUser *CurrentUser() const { return m_currentUser.get(); }
    // Makes a checked user the logged-in one; the typed password is not kept.
    void SetCurrentUser(const TUser &user);

    const TObjectList<TUser> &GetUsers();
    // The display name of a user of the master list; empty when there is none.
    QString GetUserName(int idUser);

    TDataSourceUsers *GetUsersDataSource();
    TDataSourceUsers *DataSource() const { return m_dataSource.get(); }
    const TObjectList<TUser> &EditUsers() const { return m_editUsers; }

    void AddUser(TResultRec &result);
    void Delete(int index, TResultRec &result);
    bool IsModified() const { return m_dataSource->IsModified(); }
    // The first changed, not deleted row with an empty surname, first name, login or (new
    // users only) password; Code: its row.
    void Validate(TResultRec &result);
    void Save(TResultRec &result);
    void ClearEditList();

    // Checks the login and password held by user: "Enter login!" (Code 0) and "Enter
    // password!" (Code -2) without asking the database; then the database's answer
    // (Code: the user's id, or -1 unknown login, -2 wrong password, -3 inactive).
    void Login(TUser &user, TResultRec &result);

private:
    TManagerUsers();

    TObjectList<TUser> m_users;
    TObjectList<TUser> m_editUsers;
    std::unique_ptr<TDataSourceUsers> m_dataSource;
    std::unique_ptr<TUser> m_currentUser;
    TServiceUser m_service;
};
