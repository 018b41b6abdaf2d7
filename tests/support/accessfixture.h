#pragma once

#include <QList>
#include <QMap>
#include <QString>

class TestDatabase;

// Users, access groups and levels put straight into a test database, and the logged-in
// user, for tests whose outcome depends on access levels.
//
//   AccessFixture::addUserWithLevel(db, 501, Right::Users, AccessLevel::View);
//   AccessFixture::logInAs(501);
namespace AccessFixture {

// A user row without a password (it never logs in); false with a warning on failure.
bool addUser(TestDatabase &db, int id, const QString &surname, const QString &firstName, const QString &login,
             int author = 1, bool enabled = true);
// A group (an item of dictionary 1) with stored levels (right -> level) and members.
bool addGroup(TestDatabase &db, int id, const QString &name, const QMap<int, int> &levels,
              const QList<int> &members, int author = 1);
// A user who is the only member of a group of its own (id = user id + 1000) that has
// the level on one right.
bool addUserWithLevel(TestDatabase &db, int userId, int right, int level);

// Makes a user the logged-in one (its id is every write's ID_USER).
void logInAs(int userId);
// Frees the user, access and dictionary managers, so that the next use reads afresh.
void releaseManagers();

} // namespace AccessFixture
