/*
 * Qt test suite for the user manager: login codes and messages, how passwords are stored as salted
 * hash records and rehashed, and how the users edit copy validates, deletes and saves. Each test
 * function gets a fresh TestDatabase hooked to the shared connection. Cleanup releases the manager
 * singletons before the database goes, so every test builds them again over its own data. The
 * helpers insert users straight into USERS, add rows the way a grid edit would, or run Login on a
 * throwaway TUser. Tests that save call logInAs before loading the data source, because the
 * current user is recorded as writer and decides delete rights.
 */
#include "core/cManagerAccessGroups.h"
#include "core/cManagerDictionaries.h"
#include "core/cManagerUsers.h"
#include "core/uConnectionFb.h"
#include "core/uFrmResource.h"
#include "core/uPasswordHash.h"
#include "platform/language.h"
#include "support/exceptioncapture.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace {
// Inserts a user straight into the table (a cheap hash record: the count is stored).
int addUser(TestDatabase &db, int id, const QString &login, const QString &password, bool enabled = true,
            int author = 1)
{
    // An empty password makes no record, so PASSW is bound as a typed null. Otherwise the record
    // is built with 50 iterations, which olderRecordIsRehashedAtLogin later finds in the prefix
    // "pbkdf2-sha256$50$".
    const QString record = password.isEmpty() ? QString() : TPasswordHash::CreateRecord(password, 50);
    // NAME and SURNAME both take :SUR, so login "anna" gets surname "Nowak anna". loginCases and
    // GetUserName expect exactly that text.
    TDbParams params{{"ID", id},       {"LOGIN", login}, {"FIRST", QStringLiteral("Anna")},
                     {"SUR", QStringLiteral("Nowak ") + login}, {"ENABLED", enabled}, {"AUTHOR", author}};
    // A null QVariant of string type, not an empty string, so the column gets no record at all for
    // a user without a password.
    params.add(QStringLiteral("PASSW"), record.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(record));
    QString error;
    // A failed insert only logs a warning and the id is still returned; later assertions in the
    // test are what notice it.
    if (!db.exec(QStringLiteral("insert into USERS (ID, NAME, FIRST_NAME, SURNAME, LOGIN, PASSW, IS_ENABLED, ID_AUTHOR) "
                                "values (:ID, :SUR, :FIRST, :SUR, :LOGIN, :PASSW, :ENABLED, :AUTHOR)"),
                 params, &error))
        qWarning() << error;
    return id;
}

// Adds a row through the manager, which reports the new row index in r.Code. It fills the four
// required columns through the data source, as an edit would, and returns the edit-copy object at
// that index. The manager's EditUsers list holds that pointer, so it is only usable while the
// manager instance lives. The data source must already be loaded.
TUser *newRow(TManagerUsers *m, const QString &surname, const QString &first, const QString &login,
              const QString &password)
{
    TResultRec r;
    m->AddUser(r);
    TDataSourceUsers *s = m->DataSource();
    s->SetValue(r.Code, TDataSourceUsers::colSurname, surname);
    s->SetValue(r.Code, TDataSourceUsers::colFirstName, first);
    s->SetValue(r.Code, TDataSourceUsers::colLogin, login);
    s->SetValue(r.Code, TDataSourceUsers::colPassword, password);
    return m->EditUsers().At(r.Code);
}

// Runs the singleton's Login on a user that holds only the typed login and password. When asked,
// it copies the filled-in user into checked, so tests can read id, names and flags. It returns the
// result record whose Code and Msg the tests compare.
TResultRec login(const QString &name, const QString &password, TUser *checked = nullptr)
{
    TUser user;
    user.SetLogin(name);
    user.SetPassword(password);
    TResultRec r;
    TManagerUsers::GetInstance()->Login(user, r);
    if (checked)
        checked->CopyFrom(user);
    return r;
}

// Sets the current user by id alone. Saves then record this id as author or editor, and
// deleteRules uses it for rights.
void logInAs(int id)
{
    TUser user;
    user.SetID(id);
    TManagerUsers::GetInstance()->SetCurrentUser(user);
}
} // namespace

class TestManagerUsers : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void loginCases_data();
    void loginCases();
    void blankFieldsNeverReachTheDatabase();
    void loginWithoutConnectionSaysNothing();
    void superuserPasswordFromSetup();
    void olderRecordIsRehashedAtLogin_data();
    void olderRecordIsRehashedAtLogin();
    void currentUserKeepsNoPassword();

    void passwordsAreStoredAsSaltedHashes();
    void emptyPasswordKeepsTheStoredOne();
    void listHandsOutNoPassword();
    void duplicateLoginMessage();
    void failedSaveLeavesEditCopyUnchanged();
    void validationOrder_data();
    void validationOrder();
    void superuserIsNotEdited();
    void deleteRules_data();
    void deleteRules();
    void deletedNewRowIsSentAndSkipped();
    void writerIsTheCurrentUser();

private:
    // Built once for the whole run, after the language is set.
    std::unique_ptr<TFormResources> m_texts;
    // Replaced in every init and dropped in every cleanup, so no rows carry over between test
    // functions.
    std::unique_ptr<TestDatabase> m_db;
};

void TestManagerUsers::initTestCase()
{
    // The expected messages in the data rows are English, so the language is made active before
    // the resources are created.
    LanguageDispatcher::instance().setActiveLanguage(LanguageDispatcher::English);
    m_texts = std::make_unique<TFormResources>();
}

void TestManagerUsers::cleanupTestCase()
{
    m_texts.reset();
}

void TestManagerUsers::init()
{
    m_db = std::make_unique<TestDatabase>();
    QVERIFY2(m_db->isValid(), qPrintable(m_db->errorString()));
    // Points the shared connection, which the managers use, at this test's database.
    QVERIFY(m_db->connectShared());
    // The program's login reads the rights, which the delete checks ask.
    TManagerAccessGroups::GetInstance();
}

void TestManagerUsers::cleanup()
{
    // Managers are released before the database is reset, so none keeps cached users or rights
    // from the previous test.
    TManagerAccessGroups::ReleaseInstance();
    TManagerUsers::ReleaseInstance();
    TManagerDictionaries::ReleaseInstance();
    m_db.reset();
}

// Codes: 0 for a blank login, -1 for an unknown login, -2 for a blank or wrong password, -3 for an
// inactive user, and the user id on success. An inactive user with a wrong password gets -2, so
// the password is judged before the enabled flag. Login and password are trimmed and the login is
// matched without case. On a fresh database the superuser has no password, so "admin" fails.
void TestManagerUsers::loginCases_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::addRow("blank login") << "   " << "secret" << 0 << "Enter login!";
    QTest::addRow("blank password") << "anna" << "  " << -2 << "Enter password!";
    QTest::addRow("unknown login") << "nobody" << "secret" << -1 << "User's login does not exist in database!";
    QTest::addRow("wrong password") << "anna" << "Secret" << -2 << "Incorrect password!";
    QTest::addRow("inactive, right password") << "olek" << "pass" << -3 << "User is inactive!";
    QTest::addRow("inactive, wrong password") << "olek" << "nope" << -2 << "Incorrect password!";
    QTest::addRow("success") << "anna" << "secret" << 501 << "";
    QTest::addRow("success, blanks and case") << " ANNA " << " secret " << 501 << "";
    QTest::addRow("superuser without password") << "admin" << "admin" << -2 << "Incorrect password!";
}

void TestManagerUsers::loginCases()
{
    QFETCH(QString, login);
    QFETCH(QString, password);
    QFETCH(int, code);
    QFETCH(QString, message);
    // Every row runs against the same two users: 501 enabled and 502 disabled, with different
    // passwords.
    addUser(*m_db, 501, QStringLiteral("anna"), QStringLiteral("secret"));
    addUser(*m_db, 502, QStringLiteral("olek"), QStringLiteral("pass"), false);
    TUser checked;
    const TResultRec r = ::login(login, password, &checked);
    QCOMPARE(r.Code, code);
    QCOMPARE(r.Msg, message);
    // Success must agree with the code: only positive codes, which are ids, mean success.
    QCOMPARE(r.Success, code > 0);
    if (code > 0) {
        QCOMPARE(checked.Id(), code);
        QCOMPARE(checked.FirstName(), QStringLiteral("Anna"));
        QCOMPARE(checked.Surname(), QStringLiteral("Nowak anna"));
        QVERIFY(checked.IsEnabled());
        QVERIFY(!checked.IsModified());
        // What was typed stays as typed.
        QCOMPARE(checked.Login(), login);
    } else {
        // On failure nothing is copied back from the database, so the id stays 0.
        QCOMPARE(checked.Id(), 0);
    }
}

// Blank fields must be rejected before any database call, and this test proves it. The salt
// procedure is replaced by one that divides by zero. The shared connection is then rebuilt, so
// later calls run on a connection opened after the change.
void TestManagerUsers::blankFieldsNeverReachTheDatabase()
{
    addUser(*m_db, 501, QStringLiteral("anna"), QStringLiteral("secret"));
    // A call would read the salt; a procedure that fails on any call shows whether one came.
    QVERIFY(m_db->exec(QStringLiteral("alter procedure USER_SELECT_SALT (LOGIN varchar(20)) "
                                      "returns (PASSW_SALT varchar(200)) as begin PASSW_SALT = 1 / 0; end")));
    TConnectionFb::ReleaseInstance();
    QVERIFY(m_db->connectShared());
    ExceptionCapture errors;
    QCOMPARE(::login(QString(), QStringLiteral("x")).Msg, QStringLiteral("Enter login!"));
    QCOMPARE(::login(QStringLiteral("anna"), QString()).Msg, QStringLiteral("Enter password!"));
    // No error was captured for the two blank cases, so neither reached the procedure.
    QVERIFY2(errors.entries.isEmpty(), qPrintable(errors.all()));
    // The control case: a full login does call the procedure, fails, and leaves an error in the
    // capture.
    const TResultRec called = ::login(QStringLiteral("anna"), QStringLiteral("secret"));
    QVERIFY(!called.Success);
    QVERIFY(!errors.entries.isEmpty());
}

// With the shared connection down, Login fails with code 0 and an empty message. The empty message
// tells it apart from the blank-login case, which also has code 0.
void TestManagerUsers::loginWithoutConnectionSaysNothing()
{
    addUser(*m_db, 501, QStringLiteral("anna"), QStringLiteral("secret"));
    TConnectionFb::GetInstance()->Disconnect();
    const TResultRec r = ::login(QStringLiteral("anna"), QStringLiteral("secret"));
    QVERIFY(!r.Success);
    QCOMPARE(r.Msg, QString());
    QCOMPARE(r.Code, 0);
}

void TestManagerUsers::superuserPasswordFromSetup()
{
    // A fresh database starts with a superuser that needs a password.
    QVERIFY(TServiceUser::SuperuserNeedsPassword());
    // A blank password is refused and the state stays unchanged.
    QVERIFY(!TServiceUser::SetSuperuserPassword(QStringLiteral("  ")).Success);
    QVERIFY(TServiceUser::SuperuserNeedsPassword());
    const TResultRec set = TServiceUser::SetSuperuserPassword(QStringLiteral("Kx7-long pass"));
    QVERIFY2(set.Success, qPrintable(set.Msg));
    QVERIFY(!TServiceUser::SuperuserNeedsPassword());
    const QString stored = m_db->scalar(QStringLiteral("select PASSW from USERS where ID = 1")).toString();
    // The stored value is a hash record, not the typed text, and the superuser (id 1) can then log
    // in as "admin".
    QVERIFY(stored.startsWith(QLatin1String("pbkdf2-sha256$")));
    QVERIFY(!stored.contains(QLatin1String("Kx7")));
    TUser checked;
    const TResultRec r = ::login(QStringLiteral("admin"), QStringLiteral("Kx7-long pass"), &checked);
    QVERIFY2(r.Success, qPrintable(r.Msg));
    QCOMPARE(checked.Id(), 1);
    QCOMPARE(checked.Name(), QStringLiteral("Administrator Tarvalo"));
}

void TestManagerUsers::olderRecordIsRehashedAtLogin_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("rehashed");
    QTest::addRow("right password: made anew") << "secret" << true;
    QTest::addRow("wrong password: left alone") << "Secret" << false;
}

// A record hashed with fewer iterations than the current work factor is rewritten only when the
// typed password matches. A wrong password leaves it byte for byte as it was.
void TestManagerUsers::olderRecordIsRehashedAtLogin()
{
    QFETCH(QString, typed);
    QFETCH(bool, rehashed);
    addUser(*m_db, 501, QStringLiteral("anna"), QStringLiteral("secret")); // 50 iterations
    const QString before = m_db->scalar(QStringLiteral("select PASSW from USERS where ID = 501")).toString();
    QVERIFY(before.startsWith(QLatin1String("pbkdf2-sha256$50$")));
    QCOMPARE(::login(QStringLiteral("anna"), typed).Success, rehashed);
    const QString after = m_db->scalar(QStringLiteral("select PASSW from USERS where ID = 501")).toString();
    if (!rehashed) {
        QCOMPARE(after, before);
        return;
    }
    // Made anew at the work factor in force (the tests' own, above the stored 50).
    QVERIFY(after.startsWith(QStringLiteral("pbkdf2-sha256$%1$").arg(TPasswordHash::WorkFactor())));
    // The new record's settings no longer ask for a rehash.
    QVERIFY(!TPasswordHash::NeedsRehash(TPasswordHash::SettingsOf(after)));
    // The new record keeps the password, and is not made again at the next login.
    QVERIFY(::login(QStringLiteral("anna"), QStringLiteral("secret")).Success);
    QVERIFY(!::login(QStringLiteral("anna"), QStringLiteral("Secret")).Success);
    // The two logins after the rehash leave the record unchanged, so it is written only once.
    QCOMPARE(m_db->scalar(QStringLiteral("select PASSW from USERS where ID = 501")).toString(), after);
}

// SetCurrentUser keeps the id and login but drops the password. TServiceDb::CurrentUserId reads
// the same id.
void TestManagerUsers::currentUserKeepsNoPassword()
{
    TManagerUsers *m = TManagerUsers::GetInstance();
    QCOMPARE(m->CurrentUser()->Id(), 0);
    TUser user;
    user.SetID(501);
    user.SetLogin(QStringLiteral("anna"));
    user.SetPassword(QStringLiteral("secret"));
    m->SetCurrentUser(user);
    QCOMPARE(m->CurrentUser()->Id(), 501);
    QCOMPARE(m->CurrentUser()->Login(), QStringLiteral("anna"));
    QCOMPARE(m->CurrentUser()->Password(), QString());
    QCOMPARE(TServiceDb::CurrentUserId(), 501);
}

void TestManagerUsers::passwordsAreStoredAsSaltedHashes()
{
    logInAs(1);
    TManagerUsers *m = TManagerUsers::GetInstance();
    // Loads the edit copy; AddUser in newRow works on it.
    m->GetUsersDataSource();
    newRow(m, QStringLiteral("Nowak"), QStringLiteral("Anna"), QStringLiteral("anna"), QStringLiteral("same pass"));
    // The same password with surrounding blanks.
    newRow(m, QStringLiteral("Lis"), QStringLiteral("Ewa"), QStringLiteral("ewa"), QStringLiteral(" same pass "));
    TResultRec r;
    m->Save(r);
    QVERIFY2(r.Success, qPrintable(r.Msg));
    QSqlQuery q(m_db->direct());
    // New rows get ids above 300; the only row already there is the superuser.
    QVERIFY(q.exec(QStringLiteral("select PASSW from USERS where ID > 300 order by ID")));
    QStringList records;
    while (q.next())
        records << q.value(0).toString();
    QCOMPARE(records.size(), 2);
    for (const QString &record : records) {
        QVERIFY(TPasswordHash::IsRecord(record));
        QVERIFY(!record.contains(QLatin1String("same")));
    }
    // Equal passwords after trimming still give different records.
    QVERIFY2(records[0] != records[1], "each password has its own salt");
    // Stored trimmed: both log in with the text without blanks.
    QVERIFY(::login(QStringLiteral("anna"), QStringLiteral("same pass")).Success);
    QVERIFY(::login(QStringLiteral("ewa"), QStringLiteral("same pass")).Success);
}

// In a saved edit, an empty password leaves the stored record in place, and a typed one replaces
// it.
void TestManagerUsers::emptyPasswordKeepsTheStoredOne()
{
    logInAs(1);
    addUser(*m_db, 501, QStringLiteral("anna"), QStringLiteral("secret"));
    TManagerUsers *m = TManagerUsers::GetInstance();
    TDataSourceUsers *s = m->GetUsersDataSource();
    QCOMPARE(m->EditUsers().Count(), 1);
    s->SetValue(0, TDataSourceUsers::colSurname, QStringLiteral("Nowakowska"));
    s->SetValue(0, TDataSourceUsers::colPassword, QString());
    TResultRec r;
    m->Save(r);
    QVERIFY2(r.Success, qPrintable(r.Msg));
    QVERIFY(::login(QStringLiteral("anna"), QStringLiteral("secret")).Success);

    // Forces GetUsersDataSource to load again from the database, which shows the surname was
    // written by the first save.
    m->ReloadNeeded = true;
    s = m->GetUsersDataSource();
    QCOMPARE(m->EditUsers().At(0)->Surname(), QStringLiteral("Nowakowska"));
    s->SetValue(0, TDataSourceUsers::colPassword, QStringLiteral("new one"));
    m->Save(r);
    QVERIFY2(r.Success, qPrintable(r.Msg));
    // The old password now fails with -2 (wrong password), not -1, because the user still exists.
    QCOMPARE(::login(QStringLiteral("anna"), QStringLiteral("secret")).Code, -2);
    QVERIFY(::login(QStringLiteral("anna"), QStringLiteral("new one")).Success);
}

// Neither the list view nor GetUsers gives out a password or record. The salt procedure gives only
// the settings part, not the hash.
void TestManagerUsers::listHandsOutNoPassword()
{
    addUser(*m_db, 501, QStringLiteral("anna"), QStringLiteral("secret"));
    QSqlQuery q(m_db->direct());
    QVERIFY(q.exec(QStringLiteral("select * from USER_SELECT_LIST")));
    QVERIFY(q.next());
    const QSqlRecord row = q.record();
    for (int i = 0; i < row.count(); ++i) {
        QVERIFY2(!row.fieldName(i).contains(QLatin1String("PASSW")), qPrintable(row.fieldName(i)));
        QVERIFY(!row.value(i).toString().contains(QLatin1String("pbkdf2")));
    }
    const TObjectList<TUser> &users = TManagerUsers::GetInstance()->GetUsers();
    // The superuser and anna.
    QCOMPARE(users.Count(), 2);
    for (const TUser *user : users)
        QCOMPARE(user->Password(), QString());
    // Only the settings part comes out, and only for a login.
    QVERIFY(q.exec(QStringLiteral("execute procedure USER_SELECT_SALT('anna')")));
    QVERIFY(q.next());
    const QString settings = q.value(0).toString();
    const QString stored = m_db->scalar(QStringLiteral("select PASSW from USERS where ID = 501")).toString();
    QCOMPARE(settings, TPasswordHash::SettingsOf(stored));
    // The stored record is more than 20 characters longer than what the procedure returns.
    QVERIFY(stored.size() > settings.size() + 20);
}

// Login uniqueness ignores case: "Anna" clashes with the stored "anna". Code 1 is the index of the
// failing row, since row 0 is anna herself.
void TestManagerUsers::duplicateLoginMessage()
{
    logInAs(1);
    addUser(*m_db, 501, QStringLiteral("anna"), QStringLiteral("secret"));
    TManagerUsers *m = TManagerUsers::GetInstance();
    m->GetUsersDataSource();
    TUser *row = newRow(m, QStringLiteral("Nowak"), QStringLiteral("Anna"), QStringLiteral("Anna"), QStringLiteral("x"));
    ExceptionCapture errors;
    TResultRec r;
    m->Save(r);
    QVERIFY(!r.Success);
    QCOMPARE(r.Msg, QStringLiteral("User's login Anna already  exist in database!"));
    QCOMPARE(r.Code, 1);
    // The failed row stays modified and gets no id.
    QVERIFY(row->IsModified());
    QCOMPARE(row->Id(), 0);
}

// A save that fails on one row writes nothing. Row 0 is changed, row 1 is valid, and row 2 clashes
// with "ANNA", which gives code 2.
void TestManagerUsers::failedSaveLeavesEditCopyUnchanged()
{
    logInAs(1);
    addUser(*m_db, 501, QStringLiteral("anna"), QStringLiteral("secret"));
    TManagerUsers *m = TManagerUsers::GetInstance();
    TDataSourceUsers *s = m->GetUsersDataSource();
    s->SetValue(0, TDataSourceUsers::colFirstName, QStringLiteral("Anita"));
    TUser *first = newRow(m, QStringLiteral("Lis"), QStringLiteral("Ewa"), QStringLiteral("ewa"), QStringLiteral("p1"));
    TUser *second = newRow(m, QStringLiteral("Kot"), QStringLiteral("Jan"), QStringLiteral("ANNA"), QStringLiteral("p2"));
    ExceptionCapture errors;
    TResultRec r;
    m->Save(r);
    QVERIFY(!r.Success);
    QCOMPARE(r.Msg, QStringLiteral("User's login ANNA already  exist in database!"));
    QCOMPARE(r.Code, 2);
    // Still only the superuser and anna: the valid new row 1 was not inserted either.
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from USERS")).toInt(), 2);
    QCOMPARE(m_db->scalar(QStringLiteral("select FIRST_NAME from USERS where ID = 501")).toString(), QStringLiteral("Anna"));
    // Edit flags stay set, so the same save can be repeated after a correction.
    QVERIFY(m->EditUsers().At(0)->IsModified());
    QCOMPARE(first->Id(), 0);
    QVERIFY(first->IsModified());
    QVERIFY(m->IsModified());

    // After the clash on row 2 is fixed, one save writes the change and both inserts.
    s->SetValue(2, TDataSourceUsers::colLogin, QStringLiteral("jan"));
    m->Save(r);
    QVERIFY2(r.Success, qPrintable(r.Msg));
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from USERS")).toInt(), 4);
    QCOMPARE(m_db->scalar(QStringLiteral("select FIRST_NAME from USERS where ID = 501")).toString(), QStringLiteral("Anita"));
    // Ids are given only on a successful save, in row order.
    QVERIFY(first->Id() > 300);
    QVERIFY(second->Id() > first->Id());
    QVERIFY(!first->IsModified());
    QVERIFY(::login(QStringLiteral("jan"), QStringLiteral("p2")).Success);
}

// Fields are checked in a fixed order: surname, first name, login, password. The first gap found
// gives the message. Blanks count as empty. A password is required only for a new user.
void TestManagerUsers::validationOrder_data()
{
    QTest::addColumn<QString>("surname");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("loginName");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message");
    QTest::addRow("all empty: surname first") << "" << "" << "" << "" << "No surname for user!";
    QTest::addRow("blanks count as empty") << "  " << "Jan" << "jan" << "p" << "No surname for user!";
    QTest::addRow("first name") << "Kot" << " " << "" << "" << "No firstname for user!";
    QTest::addRow("login") << "Kot" << "Jan" << "" << "" << "No login for user!";
    QTest::addRow("password of a new user") << "Kot" << "Jan" << "jan" << " " << "No password for user!";
    QTest::addRow("complete") << "Kot" << "Jan" << "jan" << "p" << "";
}

void TestManagerUsers::validationOrder()
{
    QFETCH(QString, surname);
    QFETCH(QString, first);
    QFETCH(QString, loginName);
    QFETCH(QString, password);
    QFETCH(QString, message);
    addUser(*m_db, 501, QStringLiteral("anna"), QStringLiteral("secret"));
    TManagerUsers *m = TManagerUsers::GetInstance();
    TDataSourceUsers *s = m->GetUsersDataSource();
    // A stored user changed without a password typed is valid.
    s->SetValue(0, TDataSourceUsers::colSurname, QStringLiteral("Nowakowska"));
    // A deleted new row is never examined.
    TResultRec r;
    // A new row deleted at once becomes row 1, so the row under test is row 2. Code 2 in a failure
    // points at that row.
    m->AddUser(r);
    s->DeleteRecord(r.Code);
    newRow(m, surname, first, loginName, password);
    // Validate only checks the rows and writes nothing.
    m->Validate(r);
    QCOMPARE(r.Msg, message);
    QCOMPARE(r.Success, message.isEmpty());
    QCOMPARE(r.Code, message.isEmpty() ? 0 : 2);
}

// The edit copy leaves out the superuser: only 501 is listed. GetUsers still includes it, as item
// 0.
void TestManagerUsers::superuserIsNotEdited()
{
    addUser(*m_db, 501, QStringLiteral("anna"), QStringLiteral("secret"));
    TManagerUsers *m = TManagerUsers::GetInstance();
    m->GetUsersDataSource();
    QCOMPARE(m->EditUsers().Count(), 1);
    QCOMPARE(m->EditUsers().At(0)->Id(), 501);
    QCOMPARE(m->GetUserName(1), QStringLiteral("Administrator Tarvalo"));
    QCOMPARE(m->GetUserName(501), QStringLiteral("Nowak anna Anna"));
    // An unknown id gives an empty name.
    QCOMPARE(m->GetUserName(999), QString());
    // Not even a direct write changes the superuser.
    TUser admin;
    admin.CopyFrom(*m->GetUsers().At(0));
    admin.SetIsDeleted(true);
    ExceptionCapture errors;
    TServiceUser service;
    // Even the service write, which skips the manager, refuses to change the superuser, and the
    // database row stays not deleted.
    QVERIFY(!service.InsertUpdate(admin).Success);
    QCOMPARE(m_db->scalar(QStringLiteral("select IS_DELETED from USERS where ID = 1")).toInt(), 0);
}

// level is written as the status of right 6 for group 2; the row names say which access each value
// gives. Loaded rows follow id order: 250 built-in, 501 by author 1, 502 by author 510, 510. Row 5
// lies past the end.
void TestManagerUsers::deleteRules_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<QString>("message");
    QTest::addRow("outside") << 10 << 5 << false << "Select element which you want to delete";
    QTest::addRow("built-in user") << 10 << 0 << false << "Default user deleting not possible!";
    QTest::addRow("full access") << 10 << 1 << true << "";
    QTest::addRow("own rows, another author") << 9 << 1 << false << "You have no access to delete selected element.";
    QTest::addRow("own rows, own row") << 9 << 2 << true << "";
    QTest::addRow("view only") << 8 << 2 << false << "You have no access to delete selected element.";
}

void TestManagerUsers::deleteRules()
{
    QFETCH(int, level);
    QFETCH(int, row);
    QFETCH(bool, deleted);
    QFETCH(QString, message);
    // A user without a password; deleting it gives the default-user message.
    addUser(*m_db, 250, QStringLiteral("builtin"), QString());
    addUser(*m_db, 501, QStringLiteral("anna"), QStringLiteral("a"), true, 1);
    addUser(*m_db, 502, QStringLiteral("ewa"), QStringLiteral("e"), true, 510);
    addUser(*m_db, 510, QStringLiteral("boss"), QStringLiteral("b"), true, 1);
    // Puts user 510 into group 2, whose right 6 this row's level controls, and logs in as 510. 510
    // is the author of user 502 (row 2).
    QVERIFY(m_db->exec(QStringLiteral("insert into ACCESS_GR_USER (ID, ID_GROUP, ID_USER, ID_AUTHOR) values (900, 2, 510, 1)")));
    QVERIFY(m_db->exec(QStringLiteral("update ACCESS_GR_RIGHT set ID_STATUS = :L where ID_GROUP = 2 and ID_RIGHT = 6"),
                       TDbParams{{"L", level}}));
    logInAs(510);
    TManagerUsers *m = TManagerUsers::GetInstance();
    m->GetUsersDataSource();
    TResultRec r;
    m->Delete(row, r);
    QCOMPARE(r.Success, deleted);
    QCOMPARE(r.Msg, message);
    // At gives no user for index 5, so the flag is checked only for rows that exist.
    if (TUser *user = m->EditUsers().At(row))
        QCOMPARE(user->IsDeleted(), deleted);
    // Delete only marks the row; nothing is written until Save, and IsModified follows the mark.
    QCOMPARE(m->IsModified(), deleted);
}

// A new row deleted before saving is never inserted. A stored row marked deleted is saved with
// IS_DELETED 1.
void TestManagerUsers::deletedNewRowIsSentAndSkipped()
{
    logInAs(1);
    addUser(*m_db, 501, QStringLiteral("anna"), QStringLiteral("secret"));
    TManagerUsers *m = TManagerUsers::GetInstance();
    TDataSourceUsers *s = m->GetUsersDataSource();
    TResultRec r;
    m->AddUser(r);
    s->DeleteRecord(r.Code);
    m->Delete(0, r);
    QVERIFY(r.Success);
    m->Save(r);
    QVERIFY2(r.Success, qPrintable(r.Msg));
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from USERS")).toInt(), 2);
    QCOMPARE(m_db->scalar(QStringLiteral("select IS_DELETED from USERS where ID = 501")).toInt(), 1);
    // A deleted user is unknown to login and gets -1.
    QCOMPARE(::login(QStringLiteral("anna"), QStringLiteral("secret")).Code, -1);
}

// The current user is written as ID_AUTHOR on insert and as ID_EDITOR on update.
void TestManagerUsers::writerIsTheCurrentUser()
{
    addUser(*m_db, 505, QStringLiteral("boss"), QStringLiteral("b"));
    logInAs(505);
    TManagerUsers *m = TManagerUsers::GetInstance();
    m->GetUsersDataSource();
    newRow(m, QStringLiteral("Lis"), QStringLiteral("Ewa"), QStringLiteral("ewa"), QStringLiteral("p"));
    TResultRec r;
    m->Save(r);
    QVERIFY2(r.Success, qPrintable(r.Msg));
    QCOMPARE(m_db->scalar(QStringLiteral("select ID_AUTHOR from USERS where LOGIN = 'ewa'")).toInt(), 505);
    // After the reload the new row's index depends on load order, so it is found by login.
    m->ReloadNeeded = true;
    TDataSourceUsers *s = m->GetUsersDataSource();
    int row = -1;
    for (int i = 0; i < m->EditUsers().Count(); ++i)
        if (m->EditUsers().At(i)->Login() == QLatin1String("ewa"))
            row = i;
    s->SetValue(row, TDataSourceUsers::colIsEnabled, false);
    m->Save(r);
    QVERIFY2(r.Success, qPrintable(r.Msg));
    QCOMPARE(m_db->scalar(QStringLiteral("select ID_EDITOR from USERS where LOGIN = 'ewa'")).toInt(), 505);
    // The disabled user now gets -3, which shows the IS_ENABLED change was saved too.
    QCOMPARE(::login(QStringLiteral("ewa"), QStringLiteral("p")).Code, -3);
}

TARVALO_TEST_MAIN(TestManagerUsers)
#include "tst_managerusers.moc"
