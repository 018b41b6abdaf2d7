/*
 * Exercises the access-group manager against a fresh test database for each test function. init
 * inserts users 501 to 503 and groups 601 (Drivers, author 502) and 602 (Office) as items of
 * dictionary 1, and each test adds memberships and stored levels through the helpers before it
 * touches the manager. Tests log in by setting the current user, fetch the manager singleton and
 * load its edit list with GetGroupsDataSource, then drive adds, deletes, validation and Save
 * through it and its data sources. Results are checked both on the manager's objects and with
 * direct queries on the tables.
 */
#include "core/cManagerAccessGroups.h"
#include "core/cManagerDictionaries.h"
#include "core/cManagerUsers.h"
#include "core/uFrmResource.h"
#include "platform/language.h"
#include "support/exceptioncapture.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

#include <QTest>

namespace {
// Sets a user with only its ID filled as the current user; levels and edit rights in the tests
// below follow whoever is set here.
void logInAs(int id)
{
    TUser user;
    user.SetID(id);
    TManagerUsers::GetInstance()->SetCurrentUser(user);
}

// Login is u<id> and surname is User <id>, so the manager lists user 501 as User 501 Jan, surname
// first.
void addUser(TestDatabase &db, int id)
{
    QVERIFY(db.exec(QStringLiteral("insert into USERS (ID, LOGIN, FIRST_NAME, SURNAME, ID_AUTHOR) "
                                   "values (:ID, :L, 'Jan', :S, 1)"),
                    TDbParams{{"ID", id}, {"L", QStringLiteral("u%1").arg(id)}, {"S", QStringLiteral("User %1").arg(id)}}));
}

// Groups are rows of dictionary 1. The author decides own-rows rights over the group, which
// deleteGroup relies on for Drivers, written by 502.
void addGroup(TestDatabase &db, int id, const QString &name, int author = 1)
{
    QVERIFY(db.exec(QStringLiteral("insert into DICTIONARY_ITEM (ID, ID_DICTIONARY, NAME, ID_AUTHOR) "
                                   "values (:ID, 1, :N, :A)"),
                    TDbParams{{"ID", id}, {"N", name}, {"A", author}}));
}

// Shared ID counter for membership and level rows. It is never reset, so IDs keep rising across
// test functions, which does no harm because each test gets a new database.
int g_memberId = 900;
void addMember(TestDatabase &db, int group, int user)
{
    QVERIFY(db.exec(QStringLiteral("insert into ACCESS_GR_USER (ID, ID_GROUP, ID_USER, ID_AUTHOR) values (:ID, :G, :U, 1)"),
                    TDbParams{{"ID", g_memberId++}, {"G", group}, {"U", user}}));
}

// Firebird's update or insert matching (ID_GROUP, ID_RIGHT) keeps one row per group and right, so
// a second call for the same pair changes the level instead of adding a row; each call still uses
// up a counter value.
void setLevel(TestDatabase &db, int group, int right, int level)
{
    QVERIFY(db.exec(QStringLiteral("update or insert into ACCESS_GR_RIGHT (ID, ID_GROUP, ID_RIGHT, ID_STATUS, ID_AUTHOR) "
                                   "values (:ID, :G, :R, :L, 1) matching (ID_GROUP, ID_RIGHT)"),
                    TDbParams{{"ID", g_memberId++}, {"G", group}, {"R", right}, {"L", level}}));
}

// Reads the first column of the first row as an int, so it also serves single-value selects such
// as ID_STATUS or IS_DELETED, not only counts.
int count(TestDatabase &db, const QString &sql)
{
    return db.scalar(sql).toInt();
}
} // namespace

class TestManagerAccessGroups : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void accessLevels_data();
    void accessLevels();
    void hasAccess_data();
    void hasAccess();
    void groupsCarryOneLevelPerRight();
    void simpleUsersLeaveOutTheSuperuser();
    void deleteGroup_data();
    void deleteGroup();
    void addAndRemoveMembers();
    void validation();
    void saveGroupMembersAndLevels();
    void deletedGroupLosesMembersAndLevels();
    void failingGroupRollsBackEarlierRows();
    void savingGroupsReloadsDictionaries();

private:
    // Created after English is made active, since the tests compare English message texts, and
    // kept for the whole run.
    std::unique_ptr<TFormResources> m_texts;
    // Recreated by init for each test function and dropped in cleanup after the manager
    // singletons.
    std::unique_ptr<TestDatabase> m_db;
};

void TestManagerAccessGroups::initTestCase()
{
    LanguageDispatcher::instance().setActiveLanguage(LanguageDispatcher::English);
    m_texts = std::make_unique<TFormResources>();
}

void TestManagerAccessGroups::cleanupTestCase()
{
    m_texts.reset();
}

void TestManagerAccessGroups::init()
{
    m_db = std::make_unique<TestDatabase>();
    QVERIFY2(m_db->isValid(), qPrintable(m_db->errorString()));
    QVERIFY(m_db->connectShared());
    for (int id : {501, 502, 503})
        addUser(*m_db, id);
    addGroup(*m_db, 601, QStringLiteral("Drivers"), 502);
    addGroup(*m_db, 602, QStringLiteral("Office"));
}

void TestManagerAccessGroups::cleanup()
{
    // Releasing the singletons first makes the next test's GetInstance build new managers that
    // load from the new database instead of keeping lists cached from this one.
    TManagerAccessGroups::ReleaseInstance();
    TManagerDictionaries::ReleaseInstance();
    TManagerUsers::ReleaseInstance();
    m_db.reset();
}

void TestManagerAccessGroups::accessLevels_data()
{
    QTest::addColumn<int>("user");
    QTest::addColumn<QList<int>>("groups");
    QTest::addColumn<int>("right");
    QTest::addColumn<int>("level");
    using L = QList<int>;
    // Stored levels come from accessLevels: 601 has Weighings 9 and Settings 9, 602 has Weighings
    // 10 and Reports 8, and group 1 has Settings 8. The expected level is the highest over the
    // user's groups. A right with no stored row counts as 7 in an ordinary group and 10 in group
    // 1, while TerminalList and the superuser give 10 even with no group.
    QTest::addRow("no group") << 501 << L{} << int(Right::Weighings) << 7;
    QTest::addRow("no group, terminal list") << 501 << L{} << int(Right::TerminalList) << 10;
    QTest::addRow("superuser in no group") << 1 << L{} << int(Right::Users) << 10;
    QTest::addRow("group 1 without a stored row") << 501 << L{1} << int(Right::Elements) << 10;
    QTest::addRow("other group without a row") << 501 << L{601} << int(Right::Elements) << 7;
    QTest::addRow("other group with a row") << 501 << L{601} << int(Right::Weighings) << 9;
    QTest::addRow("built-in group 2") << 501 << L{2} << int(Right::Dictionaries) << 8;
    // 602's stored 10 is the highest of the three groups, so the result is 10.
    QTest::addRow("several groups, the highest") << 501 << L{2, 601, 602} << int(Right::Weighings) << 10;
    QTest::addRow("several groups, stored 8 beats default 7") << 501 << L{601, 602} << int(Right::Reports) << 8;
    // Group 1's stored 8 replaces its no-row 10, and 601's stored 9 is higher, giving 9. The next
    // row shows 8 when group 1 stands alone.
    QTest::addRow("group 1 stored lower, another group higher") << 501 << L{1, 601} << int(Right::Settings) << 9;
    QTest::addRow("group 1 stored lower alone") << 501 << L{1} << int(Right::Settings) << 8;
}

void TestManagerAccessGroups::accessLevels()
{
    QFETCH(int, user);
    QFETCH(QList<int>, groups);
    QFETCH(int, right);
    QFETCH(int, level);
    // Levels are stored before memberships and login, so the manager's first load already sees
    // them.
    setLevel(*m_db, 601, Right::Weighings, 9);
    setLevel(*m_db, 601, Right::Settings, 9);
    setLevel(*m_db, 602, Right::Weighings, 10);
    setLevel(*m_db, 602, Right::Reports, 8);
    setLevel(*m_db, 1, Right::Settings, 8);
    for (int group : groups)
        addMember(*m_db, group, user);
    addMember(*m_db, 602, 503);  // other members change nothing
    logInAs(user);
    QCOMPARE(TManagerAccessGroups::GetInstance()->GetAccessLevel(right), level);
}

void TestManagerAccessGroups::hasAccess_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QVariant>("owner");
    QTest::addColumn<bool>("access");
    const QVariant none;
    // Owner is the author of the row being checked. At 8 or 7 nothing passes and at 10 everything
    // does. At 9, rows with no owner, owner 0 or the current user 501 pass, and owner 1 counts as
    // another user.
    QTest::addRow("8, no owner") << 8 << none << false;
    QTest::addRow("8, self") << 8 << QVariant(501) << false;
    QTest::addRow("8, another") << 8 << QVariant(502) << false;
    QTest::addRow("9, no owner") << 9 << none << true;
    QTest::addRow("9, owner 0") << 9 << QVariant(0) << true;
    QTest::addRow("9, self") << 9 << QVariant(501) << true;
    QTest::addRow("9, another") << 9 << QVariant(502) << false;
    QTest::addRow("9, built-in row") << 9 << QVariant(1) << false;
    QTest::addRow("10, no owner") << 10 << none << true;
    QTest::addRow("10, self") << 10 << QVariant(501) << true;
    QTest::addRow("10, another") << 10 << QVariant(502) << true;
    QTest::addRow("7, no owner") << 7 << none << false;
}

void TestManagerAccessGroups::hasAccess()
{
    QFETCH(int, level);
    QFETCH(QVariant, owner);
    QFETCH(bool, access);
    setLevel(*m_db, 601, Right::ElementTypes, level);
    addMember(*m_db, 601, 501);
    logInAs(501);
    QCOMPARE(TManagerAccessGroups::GetInstance()->HasAccess(owner, Right::ElementTypes), access);
}

void TestManagerAccessGroups::groupsCarryOneLevelPerRight()
{
    setLevel(*m_db, 601, Right::Weighings, 9);
    TManagerAccessGroups *m = TManagerAccessGroups::GetInstance();
    const TObjectList<TAccessGroup> &groups = m->GetGroups();
    // There are four groups: built-in 1 and 2 plus 601 and 602. Each carries one entry per right,
    // twelve from right 3 to right 50, whether or not a row is stored, and a fresh load leaves
    // none modified.
    QCOMPARE(groups.Count(), 4);
    for (const TAccessGroup *g : groups) {
        QCOMPARE(g->AccessTypes().Count(), 12);
        QCOMPARE(g->AccessTypes().At(0)->IdRight(), 3);
        QCOMPARE(g->AccessTypes().At(11)->IdRight(), 50);
        QVERIFY(!g->IsModified());
    }
    const TAccessGroup *group1 = m->FindGroup(1);
    QVERIFY(group1);
    QCOMPARE(group1->Name(), QStringLiteral("Administrators"));
    // Index 4 is right 43. Group 1 has no stored row for it, so it gets 10 with Id 0, while
    // Drivers' stored 9 below has a real Id.
    QCOMPARE(group1->AccessTypes().At(4)->IdStatus(), 10);
    QCOMPARE(group1->AccessTypes().At(4)->Id(), 0);
    const TAccessGroup *drivers = m->FindGroup(601);
    QCOMPARE(drivers->IdAuthor(), 502);
    const TAccessType *weighings = drivers->AccessTypes().At(4);
    QCOMPARE(weighings->IdRight(), 43);
    QCOMPARE(weighings->Name(), QStringLiteral("Weighings"));
    QCOMPARE(weighings->IdStatus(), 9);
    QVERIFY(weighings->Id() > 0);
    // Right 3 has no stored row for Drivers, so it falls back to 7.
    QCOMPARE(drivers->AccessTypes().At(0)->IdStatus(), 7);
    // No group 3 exists, so FindGroup returns null.
    QVERIFY(!m->FindGroup(3));
}

void TestManagerAccessGroups::simpleUsersLeaveOutTheSuperuser()
{
    TManagerAccessGroups *m = TManagerAccessGroups::GetInstance();
    m->GetGroupsDataSource();
    // Users 501 to 503 appear and superuser 1 does not.
    QCOMPARE(m->SimpleUsers().Count(), 3);
    QCOMPARE(m->SimpleUsers().At(0)->Name(), QStringLiteral("User 501 Jan"));
    // ClearEditList empties both the user list and the edit groups.
    m->ClearEditList();
    QCOMPARE(m->SimpleUsers().Count(), 0);
    QCOMPARE(m->EditGroups().Count(), 0);
    // The next window gets its users again, without a reload of the groups.
    m->GetGroupsDataSource();
    QCOMPARE(m->GetSimpleUsersDataSource()->RecordCount(), 3);
}

void TestManagerAccessGroups::deleteGroup_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<QString>("message");
    // The test logs in as 502, a member of 602 (Office), with 602's AccessRights level set per
    // row. Rows 0 to 3 are groups 1, 2, 601 and 602; Drivers at row 2 was written by 502, and
    // Office at row 3 by user 1. Row 7 is past the list and row 1 is built in, so both are refused
    // even at 10.
    QTest::addRow("outside") << 10 << 7 << false << "Select element which you want to delete";
    QTest::addRow("built-in group") << 10 << 1 << false << "there is no possibility to delete default group.";
    QTest::addRow("full access") << 10 << 3 << true << "";
    QTest::addRow("own rows, own group") << 9 << 2 << true << "";
    QTest::addRow("own rows, another's group") << 9 << 3 << false << "You have no access to delete selected element.";
}

void TestManagerAccessGroups::deleteGroup()
{
    QFETCH(int, level);
    QFETCH(int, row);
    QFETCH(bool, deleted);
    QFETCH(QString, message);
    addMember(*m_db, 601, 501);
    addMember(*m_db, 601, 503);
    addMember(*m_db, 602, 502);
    setLevel(*m_db, 602, Right::AccessRights, level);
    logInAs(502);
    TManagerAccessGroups *m = TManagerAccessGroups::GetInstance();
    m->GetGroupsDataSource();
    TResultRec r;
    m->DeleteGroup(row, r);
    QCOMPARE(r.Msg, message);
    QCOMPARE(r.Success, deleted);
    // A row out of range gives null here, so only real rows are checked. A delete marks the group
    // and each member deleted but leaves its levels unmarked.
    if (const TAccessGroup *g = m->EditGroups().At(row)) {
        QCOMPARE(g->IsDeleted(), deleted);
        for (const TUserAccessGroup *member : g->UsersGroups())
            QCOMPARE(member->IsDeleted(), deleted);
        for (const TAccessType *type : g->AccessTypes())
            QVERIFY(!type->IsDeleted());
    }
}

void TestManagerAccessGroups::addAndRemoveMembers()
{
    addMember(*m_db, 601, 501);
    // Group 2 membership for 503 with the fixed ID 7 is the built-in membership row that the
    // superuser's delete later is expected to refuse.
    QVERIFY(m_db->exec(QStringLiteral("insert into ACCESS_GR_USER (ID, ID_GROUP, ID_USER, ID_AUTHOR) values (7, 2, 503, 1)")));
    logInAs(1);
    TManagerAccessGroups *m = TManagerAccessGroups::GetInstance();
    m->GetGroupsDataSource();
    TDataSourceUsersGroups *members = m->DataSourceUsersGroups();
    TResultRec r;
    // No master row provider is set yet, so the members source has no focused group and both the
    // add and the delete are refused with a message.
    m->AddUserToGroup(502, QStringLiteral("User 502 Jan"), r);
    QCOMPARE(r.Msg, QStringLiteral("To add element to choosen group expand and select elements list."));
    m->DeleteUserFromGroup(0, r);
    QCOMPARE(r.Msg, QStringLiteral("Select element which you want to delete."));

    int focused = 2;  // Drivers
    // The provider is read on demand, so changing focused later moves the members view to another
    // group; each such change below is followed by DataChanged.
    members->SetMasterRowProvider([&focused] { return focused; });
    m->AddUserToGroup(502, QStringLiteral("User 502 Jan"), r);
    QVERIFY(r.Success);
    // Code is the index of the new member in the group's list. Drivers already holds 501 at 0, so
    // 502 lands at 1.
    QCOMPARE(r.Code, 1);
    const TUserAccessGroup *added = m->EditGroups().At(2)->UsersGroups().At(1);
    QCOMPARE(added->IdGroup(), 601);
    QCOMPARE(added->IdUser(), 502);
    QVERIFY(m->IsModified());
    m->DeleteUserFromGroup(-1, r);
    QCOMPARE(r.Msg, QStringLiteral("Select element which you want to delete."));
    // Index 5 is past the two members, so the call fails with an empty message, unlike a negative
    // index, which asks for a selection.
    m->DeleteUserFromGroup(5, r);
    QVERIFY(!r.Success);
    QCOMPARE(r.Msg, QString());
    m->DeleteUserFromGroup(0, r);
    QVERIFY(r.Success);
    // The delete only marks the row; it stays in the list.
    QVERIFY(m->EditGroups().At(2)->UsersGroups().At(0)->IsDeleted());

    focused = 1;  // group 2 with a built-in membership row
    members->DataChanged();
    m->DeleteUserFromGroup(0, r);
    QCOMPARE(r.Msg, QStringLiteral("Default group element deleting not possible."));

    // Level 9 may not change another user's group.
    setLevel(*m_db, 602, Right::AccessRights, 9);
    addMember(*m_db, 602, 503);
    logInAs(503);
    // ReloadNeeded makes the next GetGroupsDataSource load groups and rights again for 503, who
    // now has level 9 through 602.
    m->ReloadNeeded = true;
    m->GetGroupsDataSource();
    focused = 2;
    members->DataChanged();
    m->AddUserToGroup(501, QStringLiteral("x"), r);
    QCOMPARE(r.Msg, QStringLiteral("You have no access to edit selected group."));
    // The refused add puts the requested user ID in Code, while the refused delete below puts 0.
    QCOMPARE(r.Code, 501);
    m->DeleteUserFromGroup(0, r);
    QCOMPARE(r.Msg, QStringLiteral("You have no access to delete selected element."));
    QCOMPARE(r.Code, 0);
}

void TestManagerAccessGroups::validation()
{
    TManagerAccessGroups *m = TManagerAccessGroups::GetInstance();
    m->GetGroupsDataSource();
    TResultRec r;
    m->AddGroup(r);
    // Code is the new row's index: after groups 1, 2, 601 and 602 it is 4.
    QCOMPARE(r.Code, 4);
    m->AddGroup(r);
    // Loading the source again drops the unsaved, unnamed group, so Validate passes.
    m->GetGroupsDataSource();
    m->Validate(r);
    QVERIFY(r.Success);
    m->AddGroup(r);
    m->AddGroup(r);
    TDataSourceAccessGroups *groups = m->DataSourceAccessGroups();
    groups->SetValue(4, TDataSourceAccessGroups::colName, QStringLiteral("Night shift"));
    groups->DeleteRecord(4);
    // Rows 4 and 5 are new. Row 4 is named and then deleted, so the check skips it and fails on
    // the unnamed row 5, reported in Code.
    m->Validate(r);
    QVERIFY(!r.Success);
    QCOMPARE(r.Code, 5);
    QCOMPARE(r.Msg, QStringLiteral("No name for element type!"));
    // Save validates first and writes nothing, so dictionary 1 still holds only 1, 2, 601 and 602.
    m->Save(r);
    QCOMPARE(r.Msg, QStringLiteral("No name for element type!"));
    QCOMPARE(count(*m_db, QStringLiteral("select count(*) from DICTIONARY_ITEM where ID_DICTIONARY = 1")), 4);
}

void TestManagerAccessGroups::saveGroupMembersAndLevels()
{
    logInAs(1);
    TManagerAccessGroups *m = TManagerAccessGroups::GetInstance();
    TDataSourceAccessGroups *groups = m->GetGroupsDataSource();
    TResultRec r;
    m->AddGroup(r);
    // AddGroup reports the new row in Code. The members view is focused on it so the two adds
    // below go to the new group.
    const int row = r.Code;
    groups->SetValue(row, TDataSourceAccessGroups::colName, QStringLiteral("  Night shift "));
    m->DataSourceUsersGroups()->SetMasterRowProvider([row] { return row; });
    m->AddUserToGroup(501, QStringLiteral("User 501 Jan"), r);
    m->AddUserToGroup(502, QStringLiteral("User 502 Jan"), r);
    // A level of a stored group.
    m->DataSourceAccessTypes()->SetMasterRowProvider([] { return 2; });
    // Focusing row 2 shows Drivers' levels. Index 4 is right 43, raised to 10 in the same Save as
    // the new group.
    m->DataSourceAccessTypes()->SetValue(4, TDataSourceAccessTypes::colIdStatus, 10);
    m->Save(r);
    QVERIFY2(r.Success, qPrintable(r.Msg));
    const TAccessGroup *saved = m->EditGroups().At(row);
    // Save gives the new group a database ID and passes it to its members, which also get IDs and
    // lose their modified flags.
    QVERIFY(saved->Id() > 300);
    for (const TUserAccessGroup *member : saved->UsersGroups()) {
        QCOMPARE(member->IdGroup(), saved->Id());
        QVERIFY(member->Id() > 300);
        QVERIFY(!member->IsModified());
    }
    // The padded name is stored trimmed.
    QCOMPARE(m_db->scalar(QStringLiteral("select NAME from DICTIONARY_ITEM where ID = :ID"), TDbParams{{"ID", saved->Id()}})
                 .toString(),
             QStringLiteral("Night shift"));
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from ACCESS_GR_USER where ID_GROUP = :ID"),
                          TDbParams{{"ID", saved->Id()}})
                 .toInt(),
             2);
    QCOMPARE(count(*m_db, QStringLiteral("select ID_STATUS from ACCESS_GR_RIGHT where ID_GROUP = 601 and ID_RIGHT = 43")), 10);

    // After the reload the new group has default levels and the saved members.
    const int savedId = saved->Id();
    m->ReloadNeeded = true;
    m->GetGroupsDataSource();
    const TAccessGroup *reloaded = m->FindGroup(savedId);
    QVERIFY(reloaded);
    QCOMPARE(reloaded->UsersGroups().Count(), 2);
    QCOMPARE(reloaded->AccessTypes().Count(), 12);
    // The new group has no stored levels, so after the reload right 43 shows the default 7.
    QCOMPARE(reloaded->AccessTypes().At(4)->IdStatus(), 7);
    logInAs(501);
    QCOMPARE(m->GetAccessLevel(Right::Weighings), 7);
    addMember(*m_db, 601, 501);
    m->ReloadNeeded = true;
    // ReloadNeeded also makes GetAccessLevel read the database again, so the membership added by
    // hand lifts 501 to Drivers' 10.
    QCOMPARE(m->GetAccessLevel(Right::Weighings), 10);
}

void TestManagerAccessGroups::deletedGroupLosesMembersAndLevels()
{
    addMember(*m_db, 601, 501);
    addMember(*m_db, 601, 502);
    setLevel(*m_db, 601, Right::Weighings, 10);
    logInAs(1);
    TManagerAccessGroups *m = TManagerAccessGroups::GetInstance();
    m->GetGroupsDataSource();
    // A level changed before the delete must not bring a row back either.
    m->DataSourceAccessTypes()->SetMasterRowProvider([] { return 2; });
    m->DataSourceAccessTypes()->SetValue(5, TDataSourceAccessTypes::colIdStatus, 9);
    TResultRec r;
    // Save must soft-delete Drivers and remove its membership and level rows, including the one
    // just changed.
    m->DeleteGroup(2, r);
    QVERIFY(r.Success);
    m->Save(r);
    QVERIFY2(r.Success, qPrintable(r.Msg));
    // The group row stays with IS_DELETED 1, while memberships and levels are gone from the
    // tables.
    QCOMPARE(count(*m_db, QStringLiteral("select IS_DELETED from DICTIONARY_ITEM where ID = 601")), 1);
    QCOMPARE(count(*m_db, QStringLiteral("select count(*) from ACCESS_GR_USER where ID_GROUP = 601")), 0);
    QCOMPARE(count(*m_db, QStringLiteral("select count(*) from ACCESS_GR_RIGHT where ID_GROUP = 601")), 0);
    // Brought back by hand, the group has no members and no levels.
    QVERIFY(m_db->exec(QStringLiteral("update DICTIONARY_ITEM set IS_DELETED = 0 where ID = 601")));
    logInAs(501);
    m->ReloadNeeded = true;
    // Groups are items of dictionary 1, so the dictionaries manager is also told to reload and see
    // the undelete done by hand.
    TManagerDictionaries::GetInstance()->ReloadNeeded = true;
    QCOMPARE(m->GetAccessLevel(Right::Weighings), 7);
    QCOMPARE(m->FindGroup(601)->UsersGroups().Count(), 0);
}

void TestManagerAccessGroups::failingGroupRollsBackEarlierRows()
{
    logInAs(1);
    TManagerAccessGroups *m = TManagerAccessGroups::GetInstance();
    TDataSourceAccessGroups *groups = m->GetGroupsDataSource();
    // Row 2 (Drivers) gains a member and a level; row 3 (Office) takes a name in use.
    m->DataSourceUsersGroups()->SetMasterRowProvider([] { return 2; });
    TResultRec r;
    m->AddUserToGroup(503, QStringLiteral("User 503 Jan"), r);
    m->DataSourceAccessTypes()->SetMasterRowProvider([] { return 2; });
    m->DataSourceAccessTypes()->SetValue(4, TDataSourceAccessTypes::colIdStatus, 10);
    groups->SetValue(3, TDataSourceAccessGroups::colName, QStringLiteral("drivers"));
    // Holds the errors the failing Save reports while this scope lasts.
    ExceptionCapture errors;
    m->Save(r);
    QVERIFY(!r.Success);
    QCOMPARE(r.Msg, QStringLiteral("Group named drivers already exists in database!"));
    // Code 3 names the Office row, matched against Drivers regardless of case. Drivers' member and
    // level, handled in the same Save, are absent from the tables, so the whole Save is undone.
    QCOMPARE(r.Code, 3);
    QCOMPARE(count(*m_db, QStringLiteral("select count(*) from ACCESS_GR_USER where ID_GROUP = 601")), 0);
    QCOMPARE(count(*m_db, QStringLiteral("select count(*) from ACCESS_GR_RIGHT where ID_GROUP = 601")), 0);
    // The edit list keeps its pending changes, so the name can be corrected and saved again, as
    // below.
    QVERIFY(m->EditGroups().At(2)->UsersGroups().At(0)->IsModified());
    QVERIFY(m->IsModified());

    groups->SetValue(3, TDataSourceAccessGroups::colName, QStringLiteral("Office 2"));
    m->Save(r);
    QVERIFY2(r.Success, qPrintable(r.Msg));
    QCOMPARE(count(*m_db, QStringLiteral("select count(*) from ACCESS_GR_USER where ID_GROUP = 601")), 1);
    QCOMPARE(count(*m_db, QStringLiteral("select ID_STATUS from ACCESS_GR_RIGHT where ID_GROUP = 601")), 10);
}

void TestManagerAccessGroups::savingGroupsReloadsDictionaries()
{
    logInAs(1);
    TManagerDictionaries *dictionaries = TManagerDictionaries::GetInstance();
    TManagerAccessGroups *m = TManagerAccessGroups::GetInstance();
    TDataSourceAccessGroups *groups = m->GetGroupsDataSource();
    // Loading the groups does not flag the dictionaries manager, and neither does a Save with
    // nothing changed.
    QVERIFY(!dictionaries->ReloadNeeded);
    TResultRec r;
    m->Save(r);
    QVERIFY(r.Success);
    QVERIFY(!dictionaries->ReloadNeeded);
    groups->SetValue(2, TDataSourceAccessGroups::colName, QStringLiteral("Truck drivers"));
    m->Save(r);
    QVERIFY2(r.Success, qPrintable(r.Msg));
    // A saved rename sets the dictionaries manager's ReloadNeeded, so GetDictionaryItems reads
    // dictionary 1 again. Its items 1, 2, 601 and 602 put Drivers at index 2.
    QVERIFY(dictionaries->ReloadNeeded);
    TObjectList<TDictionaryItem> items;
    dictionaries->GetDictionaryItems(items, 1);
    QCOMPARE(items.At(2)->Name(), QStringLiteral("Truck drivers"));
}

TARVALO_TEST_MAIN(TestManagerAccessGroups)
#include "tst_manageraccessgroups.moc"
