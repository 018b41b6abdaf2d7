/*
 * Reads and writes users and checks logins against stored password records. A login first fetches
 * the user's hash settings by login, derives a record from the typed password with TPasswordHash,
 * and lets the database compare the two. A successful login can store a fresh record when the
 * settings call for a rehash. Saves send a new record made from a typed password, or an empty one
 * when none was typed. Password changes go through SetUserPassword in a transaction of their own,
 * which must answer with an Updated status.
 */
#include "core/cServiceUser.h"

#include "core/uFrmResource.h"
#include "core/uPasswordHash.h"
#include "core/uServiceDb.h"
#include "platform/exceptionsink.h"

#include <QSqlRecord>

namespace {
const TWriteLog kLog{QStringLiteral("TServiceUser")};
}

void TServiceUser::LoadList(TObjectList<TUser> &list)
{
    list.Clear();
    // No password is read into the list, so a user from this list saved without a new password
    // sends an empty PASSW.
    TServiceDb::Read(QStringLiteral("USER_SELECT_LIST"), TDbParams(), [&list](const QSqlRecord &row) {
        TUser *user = list.AddNew();
        user->LoadFromQuery(row, true);
        user->SetFirstName(DbValue::toString(row, "FIRST_NAME"));
        user->SetSurname(DbValue::toString(row, "SURNAME"));
        user->SetIsEnabled(DbValue::toBool(row, "IS_ENABLED"));
        user->SetLogin(DbValue::toString(row, "LOGIN"));
        user->SetIsModified(false);
    });
}

void TServiceUser::CheckLogin(TUser &user, TResultRec &result)
{
    // Without a connection, result is left as the caller initialised it.
    if (!TServiceDb::IsConnected())
        return;
    // Both values are trimmed, matching the emptiness checks in TManagerUsers::Login.
    const QString login = user.Login().trimmed();
    const QString password = user.Password().trimmed();
    // Without the crypto library every password would be refused as wrong: say why instead.
    const QString unavailable = TPasswordHash::Unavailable();
    if (!unavailable.isEmpty()) {
        result.Success = false;
        result.Code = -2;
        result.Msg = unavailable;
        return;
    }
    try {
        // The stored hash settings are needed before the typed password can be turned into a
        // record the database can compare.
        const QSqlRecord salt = TServiceDb::Execute(QStringLiteral("USER_SELECT_SALT"), TDbParams{{"LOGIN", login}});
        const QString settings = DbValue::toString(salt, "PASSW_SALT");
        QString record = TPasswordHash::DeriveRecord(settings, password);
        // An unknown login (or one without a password) costs the same derivation and is
        // still answered by the procedure.
        if (record.isEmpty())
            record = TPasswordHash::DeriveRecord(TPasswordHash::DummySettings(), password);
        // The answer comes in NEW_ID. A value that is not a positive id and not -1, -2 or -3
        // leaves result without a message.
        const QSqlRecord out = TServiceDb::Execute(QStringLiteral("USER_SELECT_BY_LOGIN"),
                                                   TDbParams{{"LOGIN", login}, {"PASSW", record}});
        result.Code = DbValue::toInt(out, "NEW_ID");
        if (result.Code > 0) {
            // On success the user takes the stored id and names and is marked unchanged.
            user.SetID(result.Code);
            user.SetFirstName(DbValue::toString(out, "FIRST_NAME"));
            user.SetSurname(DbValue::toString(out, "SURNAME"));
            user.SetIsEnabled(DbValue::toBool(out, "IS_ENABLED"));
            user.SetIsModified(false);
            result.Success = true;
            // The typed password is known only now: a record made with weaker settings
            // is replaced. A failure is logged and does not undo the login.
            if (TPasswordHash::NeedsRehash(settings))
                SetUserPassword(result.Code, password);
        } else if (result.Code == -1) {
            result.Msg = strtxtServiceUser001;
        } else if (result.Code == -2) {
            result.Msg = strtxtServiceUser002;
        } else if (result.Code == -3) {
            result.Msg = strtxtServiceUser003;
        }
    } catch (const TException &e) {
        result.Success = false;
        result.Msg = e.Message();
        ExceptionSink::report(e, kLog.Source);
    }
}

TResultRec TServiceUser::InsertUpdate(TUser &user, TDbTransaction *tx)
{
    // A blank password sends an empty PASSW rather than a record derived from an empty string.
    const QString password = user.Password().trimmed();
    TDbParams params;
    params.addText(QStringLiteral("FIRST_NAME"), user.FirstName())
        .addText(QStringLiteral("SURNAME"), user.Surname())
        .addText(QStringLiteral("LOGIN"), user.Login())
        .add(QStringLiteral("PASSW"), password.isEmpty() ? QString(QLatin1String("")) : TPasswordHash::CreateRecord(password))
        .add(QStringLiteral("IS_ENABLED"), user.IsEnabled());
    TWriteRules rules;
    rules.Duplicate = strtxtServiceUser004;
    rules.DuplicateArg = user.Login();
    rules.Deactivated = strtxtDeactivationMessage001;
    TResultRec result = TServiceDb::WriteItem(user, QStringLiteral("USER_INSERT_UPDATE"), params, tx, rules);
    // Code holds the user's id only when no transaction was passed in. Inside SaveList it is left
    // as WriteItem set it.
    if (result.Success && !tx)
        result.Code = user.Id();
    return result;
}

TResultRec TServiceUser::SaveList(const TObjectList<TUser> &list)
{
    // Each row is written with InsertUpdate in the shared transaction. Users have no child rows,
    // unlike groups and dictionaries.
    return TServiceDb::SaveList(list.Count(),
                                [&](int index, TDbTransaction &tx) { return InsertUpdate(*list.At(index), &tx); });
}

TResultRec TServiceUser::SetSuperuserPassword(const QString &password)
{
    // User 1 is the same id TManagerUsers keeps out of its edit list.
    return SetUserPassword(1, password);
}

bool TServiceUser::SuperuserNeedsPassword()
{
    if (!TServiceDb::IsConnected())
        return false;
    QString login;
    // The superuser's login is found by scanning the full user list for id 1. Without that row,
    // false is returned.
    TServiceDb::Read(QStringLiteral("USER_SELECT_LIST"), TDbParams(), [&login](const QSqlRecord &row) {
        if (DbValue::toInt(row, "ID") == 1)
            login = DbValue::toString(row, "LOGIN");
    });
    if (login.isEmpty())
        return false;
    try {
        const QSqlRecord salt = TServiceDb::Execute(QStringLiteral("USER_SELECT_SALT"), TDbParams{{"LOGIN", login}});
        // Empty settings mean no password record is stored for that login.
        return DbValue::toString(salt, "PASSW_SALT").isEmpty();
    } catch (const TException &e) {
        ExceptionSink::report(e, kLog.Source);
        return false;
    }
}

TResultRec TServiceUser::SetUserPassword(int idUser, const QString &password)
{
    TResultRec result;
    const QString plain = password.trimmed();
    // A blank password is refused before the connection check, with the login form's message for a
    // missing password.
    if (plain.isEmpty()) {
        result.Msg = strtxtFormLogin_002;
        return result;
    }
    if (!TServiceDb::IsConnected())
        return result;
    const bool stored = TServiceDb::Write(result, nullptr, kLog, [&](TDbTransaction &tx) {
        const QSqlRecord out = TServiceDb::Execute(
            QStringLiteral("USER_PASSWORD_UPDATE"),
            TDbParams{{"ID", idUser}, {"PASSW", TPasswordHash::CreateRecord(plain)}, {"ID_USER", idUser}}, &tx);
        result.Code = DbValue::toInt(out, "STATUS");
        // Any status other than Updated becomes an exception, so Write does not report the change
        // as stored.
        if (result.Code != toInt(TDbStatus::Updated))
            throw TException(QStringLiteral("The password of user %1 was not stored.").arg(idUser),
                             QStringLiteral("EDatabaseStatus"));
        return true;
    });
    // Code keeps the status the procedure returned.
    if (stored)
        result.Success = true;
    return result;
}
