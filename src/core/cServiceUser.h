#pragma once

#include "core/cItemUser.h"
#include "core/uObjectList.h"

class TDbTransaction;

// Database access of users and the database half of the login check. Passwords leave
// the program only as salted hash records (core/uPasswordHash.h); no read gives one back.
class TServiceUser
{
public:
    // Every user (the superuser included), without password data.
    void LoadList(TObjectList<TUser> &list);
    // Code: USER_SELECT_BY_LOGIN's answer; on success the user takes its id, names and
    // enabled flag. Login and password are used trimmed.
    void CheckLogin(TUser &user, TResultRec &result);
    // One user. A typed password (Password not empty) is sent as a new hash record; an
    // empty one keeps the stored password.
    TResultRec InsertUpdate(TUser &user, TDbTransaction *tx = nullptr);
    // Every changed user in one transaction; a failure stores nothing, Code = its row.
    TResultRec SaveList(const TObjectList<TUser> &list);

    // Sets the password of the built-in superuser (user 1): the station setup calls it
    // once on a new database, over the shared connection.
    static TResultRec SetSuperuserPassword(const QString &password);
    // True when the superuser has no password yet (a database made from the schema
    // scripts): the setup then asks for one. False without a connection.
    static bool SuperuserNeedsPassword();
    // Sets the password of any user, in a transaction of its own.
    static TResultRec SetUserPassword(int idUser, const QString &password);
};
