/*
 * Runs shared ListWindowContract checks against three real windows, users, dictionaries and access
 * rights, each on a fresh test database. A ListWindowCase describes one window for the contract.
 * It gives the needed right, a seeded row, how to open the window, which actions change data and
 * which only view it, the grid and its editable columns, and how to make a valid or refused
 * change. It also gives the expected refusal text and how to count stored rows and the manager's
 * edit list. accessLevels checks how the access level and a row's author decide actions and
 * editing for logged-in user 500. closeQuestion checks the close question paths.
 */
#include "core/cDataSourceAccessGroups.h"
#include "core/cDataSourceDictionaries.h"
#include "core/cDataSourceUsers.h"
#include "core/cItemAccessGroup.h"
#include "core/cManagerAccessGroups.h"
#include "core/cManagerDictionaries.h"
#include "core/cManagerUsers.h"
#include "core/frmAccessRights.h"
#include "core/frmDictionaries.h"
#include "core/frmUsers.h"
#include "platform/gridview.h"
#include "support/accessfixture.h"
#include "support/databasecase.h"
#include "support/gridhelpers.h"
#include "support/listwindowcontract.h"
#include "support/testmain.h"

#include <QAction>
#include <QTest>

using namespace GridHelpers;

namespace {
// Runs a one-value query and reads it as an int.
int count(TestDatabase &db, const char *sql)
{
    return db.scalar(QString::fromLatin1(sql)).toInt();
}

ListWindowCase usersWindow()
{
    ListWindowCase w;
    w.Name = QStringLiteral("users");
    w.Right = Right::Users;
    w.Id = 603;
    // Inserts user 603 with the given author, so the contract can check editing against that
    // author.
    w.Seed = [](TestDatabase &db, int author) {
        return AccessFixture::addUser(db, 603, QStringLiteral("Zając"), QStringLiteral("Ewa"), QStringLiteral("ewa"),
                                      author);
    };
    w.Open = [] { return new TFormUsers; };
    w.DataActions = {"actUserAdd", "actUserDel", "actUserSave"};
    w.ViewActions = {"actClose", "actUserRefresh"};
    w.Grid = [](TFormAncestorForMDIChild *f) { return static_cast<TFormUsers *>(f)->gridUsersTableView(); };
    w.EditColumns = {TDataSourceUsers::colSurname, TDataSourceUsers::colIsEnabled, TDataSourceUsers::colPassword};
    w.IdColumn = TDataSourceUsers::colId;
    // Adds a row and types surname, first name and login. The password is typed only for a valid
    // change, so an invalid one gets the "No password for user!" refusal. Returns the focused row,
    // or -1 as soon as typing fails.
    w.Change = [](TFormAncestorForMDIChild *f, bool valid) {
        auto *window = static_cast<TFormUsers *>(f);
        window->actUserAdd->trigger();
        GridTableView *view = window->gridUsersTableView();
        const int row = view->focusedRow();
        const QList<std::pair<int, QString>> typed = {{TDataSourceUsers::colSurname, QStringLiteral("Kowalczyk")},
                                                      {TDataSourceUsers::colFirstName, QStringLiteral("Jan")},
                                                      {TDataSourceUsers::colLogin, QStringLiteral("jan")}};
        for (const auto &[column, text] : typed)
            if (!typeInto(view, row, column, text))
                return -1;
        // A new user without a password is refused.
        if (valid && !typeInto(view, row, TDataSourceUsers::colPassword, QStringLiteral("secret")))
            return -1;
        // Closes the open cell edit before the row is returned.
        view->commitEdit();
        return row;
    };
    w.Refusal = QStringLiteral("No password for user!");
    w.SaveActions = {"actUserSave"};
    // After a saved valid change, exactly one user has login 'jan'.
    w.Stored = [](TestDatabase &db) { return count(db, "select count(*) from USERS where LOGIN = 'jan'"); };
    w.EditListCount = [] { return TManagerUsers::GetInstance()->EditUsers().Count(); };
    return w;
}

ListWindowCase dictionariesWindow()
{
    ListWindowCase w;
    w.Name = QStringLiteral("dictionaries");
    w.Right = Right::Dictionaries;
    w.Id = 901;
    w.Seed = [](TestDatabase &db, int author) {
        // Both inserts must succeed. Dictionary 901 gets one item, 911, by the same author, so the
        // detail grid has a row 0 for AlsoEditable.
        return db.exec(QStringLiteral("insert into DICTIONARY (ID, NAME, ID_AUTHOR) values (901, 'Colours', :A)"),
                       {{"A", author}})
               && db.exec(QStringLiteral("insert into DICTIONARY_ITEM (ID, ID_DICTIONARY, NAME, ID_AUTHOR) "
                                         "values (911, 901, 'Red', :A)"),
                          {{"A", author}});
    };
    w.Open = [] { return new TFormDictionaries; };
    w.DataActions = {"actDictAdd", "actDictAddItem", "actDictDelItem", "actDictSave"};
    w.ViewActions = {"actClose", "actDictRefresh"};
    w.Grid = [](TFormAncestorForMDIChild *f) { return static_cast<TFormDictionaries *>(f)->gridMasterTableView(); };
    w.EditColumns = {TDataSourceDictionaries::colName, TDataSourceDictionaries::colIsActive};
    w.IdColumn = TDataSourceDictionaries::colId;
    // The items of a dictionary follow its author's rights as well.
    w.AlsoEditable = [](TFormAncestorForMDIChild *f, bool editable) {
        GridTableView *items = static_cast<TFormDictionaries *>(f)->gridDetailTableView();
        QCOMPARE(isEditable(items, 0, TDataSourceDictionaryItems::colName), editable);
    };
    w.Change = [](TFormAncestorForMDIChild *f, bool valid) {
        auto *window = static_cast<TFormDictionaries *>(f);
        window->actDictAdd->trigger();
        GridTableView *view = window->gridMasterTableView();
        const int row = view->focusedRow();
        // An invalid change types a name of only blanks, which is refused with the message in
        // Refusal.
        return typeInto(view, row, TDataSourceDictionaries::colName, valid ? QStringLiteral("Shapes") : QStringLiteral("   "))
                   ? row
                   : -1;
    };
    w.Refusal = QStringLiteral("There is no name for dictionary!");
    w.SaveActions = {"actDictSave"};
    w.Stored = [](TestDatabase &db) { return count(db, "select count(*) from DICTIONARY where NAME = 'Shapes'"); };
    w.EditListCount = [] { return TManagerDictionaries::GetInstance()->EditDictionaries().Count(); };
    return w;
}

ListWindowCase accessRightsWindow()
{
    ListWindowCase w;
    w.Name = QStringLiteral("access rights");
    w.Right = Right::AccessRights;
    w.Id = 951;
    w.Seed = [](TestDatabase &db, int author) {
        return AccessFixture::addGroup(db, 951, QStringLiteral("Office"), {}, {}, author);
    };
    w.Open = [] { return new TFormAccessRights; };
    w.DataActions = {"actAccessAddItem", "actAccessDelItem", "actAccessSave", "actUserAdd", "actUserDel"};
    w.ViewActions = {"actClose", "actAccessRefresh"};
    w.Grid = [](TFormAncestorForMDIChild *f) { return static_cast<TFormAccessRights *>(f)->gridGroupsTableView(); };
    w.EditColumns = {TDataSourceAccessGroups::colName};
    w.IdColumn = TDataSourceAccessGroups::colId;
    // The levels of the focused group.
    w.AlsoEditable = [](TFormAncestorForMDIChild *f, bool editable) {
        GridTableView *levels = static_cast<TFormAccessRights *>(f)->gridAccessRightsTableView();
        // The focused group must show levels before row 0's editability can be read.
        QVERIFY(levels->sourceModel()->rowCount() > 0);
        QCOMPARE(isEditable(levels, 0, TDataSourceAccessTypes::colIdStatus), editable);
    };
    w.Change = [](TFormAncestorForMDIChild *f, bool valid) {
        auto *window = static_cast<TFormAccessRights *>(f);
        window->actAccessAddItem->trigger();
        GridTableView *view = window->gridGroupsTableView();
        const int row = view->focusedRow();
        return typeInto(view, row, TDataSourceAccessGroups::colName, valid ? QStringLiteral("Drivers") : QStringLiteral(" "))
                   ? row
                   : -1;
    };
    w.Refusal = QStringLiteral("No name for element type!");
    w.SaveActions = {"actAccessSave"};
    // Only the grid is focused after a refusal: the window names no row.
    w.FocusesFailedRow = false;
    // A saved group is counted as a DICTIONARY_ITEM row in dictionary 1.
    w.Stored = [](TestDatabase &db) {
        return count(db, "select count(*) from DICTIONARY_ITEM where ID_DICTIONARY = 1 and NAME = 'Drivers'");
    };
    w.EditListCount = [] { return TManagerAccessGroups::GetInstance()->EditGroups().Count(); };
    return w;
}

QList<ListWindowCase> windows()
{
    return {usersWindow(), dictionariesWindow(), accessRightsWindow()};
}

ListWindowCase windowNamed(const QString &name)
{
    for (const ListWindowCase &w : windows())
        if (w.Name == name)
            return w;
    // When no name matches, a default ListWindowCase is returned.
    return ListWindowCase();
}
} // namespace

class TestListWindows : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void accessLevels_data();
    void accessLevels();
    void closeQuestion_data();
    void closeQuestion();

private:
    std::unique_ptr<DatabaseCase> m_case;
};

void TestListWindows::init()
{
    // Each test gets its own database; if setup fails, the test stops with the database error.
    m_case = std::make_unique<DatabaseCase>();
    QVERIFY2(m_case->isValid(), qPrintable(m_case->errorString()));
}

void TestListWindows::cleanup()
{
    m_case.reset();
}

void TestListWindows::accessLevels_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("author");
    QTest::addColumn<bool>("actions");
    QTest::addColumn<bool>("editable");
    // The logged-in user is 500.
    for (const ListWindowCase &w : windows()) {
        const QByteArray n = w.Name.toUtf8();
        // Author 500 is the logged-in user, 0 means no author and 1 is another user. Levels 8, 9
        // and 10 are the view, own rows and full cases the row names give.
        QTest::addRow("%s: view", n.constData()) << w.Name << 8 << 500 << false << false;
        QTest::addRow("%s: own rows, own row", n.constData()) << w.Name << 9 << 500 << true << true;
        QTest::addRow("%s: own rows, row without author", n.constData()) << w.Name << 9 << 0 << true << true;
        // At the own-rows level the actions stay available, but another user's row is not
        // editable.
        QTest::addRow("%s: own rows, another's row", n.constData()) << w.Name << 9 << 1 << true << false;
        QTest::addRow("%s: full, another's row", n.constData()) << w.Name << 10 << 1 << true << true;
    }
}

void TestListWindows::accessLevels()
{
    QFETCH(QString, window);
    QFETCH(int, level);
    QFETCH(int, author);
    QFETCH(bool, actions);
    QFETCH(bool, editable);
    ListWindowContract::checkAccess(*m_case, windowNamed(window), 500, level, author, actions, editable);
}

void TestListWindows::closeQuestion_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("answerYes");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<bool>("savedFirst");
    for (const ListWindowCase &w : windows()) {
        const QByteArray n = w.Name.toUtf8();
        QTest::addRow("%s: no, closes and stores nothing", n.constData()) << w.Name << false << true << false;
        QTest::addRow("%s: yes, saved and closed", n.constData()) << w.Name << true << true << false;
        QTest::addRow("%s: yes, save refused, stays open", n.constData()) << w.Name << true << false << false;
        // After saving and then only looking at the window, closing asks nothing, so the "no"
        // answer is never used.
        QTest::addRow("%s: saved first, then looked at: no question", n.constData())
            << w.Name << false << true << true;
    }
}

void TestListWindows::closeQuestion()
{
    QFETCH(QString, window);
    QFETCH(bool, answerYes);
    QFETCH(bool, valid);
    QFETCH(bool, savedFirst);
    ListWindowContract::checkCloseQuestion(*m_case, windowNamed(window), answerYes, valid, savedFirst);
}

TARVALO_TEST_MAIN(TestListWindows)
#include "tst_listwindows.moc"
