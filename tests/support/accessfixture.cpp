/*
 * Puts users, access groups, each group's stored level per right and its members straight into a
 * TestDatabase with SQL, and sets the logged-in user on the users manager. Every insert goes
 * through run, which turns a failed exec into a warning and false. addGroup writes the group row
 * first, then its level rows, then its member rows. Level and member rows all draw their ids from
 * one counter that keeps counting across calls, so no two calls in a test process hand out the
 * same id.
 */
#include "support/accessfixture.h"

#include "core/cManagerAccessGroups.h"
#include "core/cManagerDictionaries.h"
#include "core/cManagerUsers.h"
#include "support/databasecase.h"
#include "support/testdatabase.h"

#include <QDebug>

namespace AccessFixture {
namespace {
// Ids of member and level rows, far from the ids the generators hand out.
int g_nextLinkId = 90000;

// True when exec succeeds; otherwise the error text exec filled in is logged and false is
// returned, so callers only chain booleans.
bool run(TestDatabase &db, const QString &sql, const TDbParams &params)
{
    QString error;
    if (db.exec(sql, params, &error))
        return true;
    qWarning() << "access fixture:" << error;
    return false;
}
} // namespace

bool addUser(TestDatabase &db, int id, const QString &surname, const QString &firstName, const QString &login,
             int author, bool enabled)
{
    // NAME is built as surname, a space, then first name, next to the separate FIRST_NAME and
    // SURNAME columns.
    return run(db,
               QStringLiteral("insert into USERS (ID, NAME, FIRST_NAME, SURNAME, LOGIN, IS_ENABLED, ID_AUTHOR) "
                              "values (:ID, :NAME, :FIRST, :SUR, :LOGIN, :ENABLED, :AUTHOR)"),
               TDbParams{{"ID", id},
                         {"NAME", surname + QLatin1Char(' ') + firstName},
                         {"FIRST", firstName},
                         {"SUR", surname},
                         {"LOGIN", login},
                         {"ENABLED", enabled},
                         {"AUTHOR", author}});
}

bool addGroup(TestDatabase &db, int id, const QString &name, const QMap<int, int> &levels, const QList<int> &members,
              int author)
{
    bool ok = run(db,
                  QStringLiteral("insert into DICTIONARY_ITEM (ID, ID_DICTIONARY, NAME, ID_AUTHOR) "
                                 "values (:ID, 1, :NAME, :AUTHOR)"),
                  TDbParams{{"ID", id}, {"NAME", name}, {"AUTHOR", author}});
    // The ok in each loop's condition stops at the first failed insert; the rows already written,
    // the group row included, stay in the database.
    for (auto it = levels.cbegin(); ok && it != levels.cend(); ++it)
        ok = run(db,
                 QStringLiteral("insert into ACCESS_GR_RIGHT (ID, ID_GROUP, ID_RIGHT, ID_STATUS, ID_AUTHOR) "
                                "values (:ID, :GRP, :RIGHT, :STATUS, :AUTHOR)"),
                 TDbParams{{"ID", g_nextLinkId++}, {"GRP", id}, {"RIGHT", it.key()}, {"STATUS", it.value()},
                           {"AUTHOR", author}});
    for (int i = 0; ok && i < members.size(); ++i)
        ok = run(db,
                 QStringLiteral("insert into ACCESS_GR_USER (ID, ID_GROUP, ID_USER, ID_AUTHOR) "
                                "values (:ID, :GRP, :USR, :AUTHOR)"),
                 TDbParams{{"ID", g_nextLinkId++}, {"GRP", id}, {"USR", members.at(i)}, {"AUTHOR", author}});
    return ok;
}

bool addUserWithLevel(TestDatabase &db, int userId, int right, int level)
{
    // Example: userId 501 gives surname Tester, first name "501", login tester501, and group 1501
    // named "Group of 501" with the single level and 501 as its only member.
    return addUser(db, userId, QStringLiteral("Tester"), QString::number(userId),
                   QStringLiteral("tester%1").arg(userId))
           && addGroup(db, userId + 1000, QStringLiteral("Group of %1").arg(userId), {{right, level}}, {userId});
}

void logInAs(int userId)
{
    TUser user;
    user.SetID(userId);
    // Only sets the current user; DatabaseCase::logInAs also creates the access groups manager
    // afterwards.
    TManagerUsers::GetInstance()->SetCurrentUser(user);
}

void releaseManagers()
{
    DatabaseCase::releaseManagers();
}

} // namespace AccessFixture
