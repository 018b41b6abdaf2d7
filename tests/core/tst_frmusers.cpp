/*
 * Drives the users window through its grid the way a user would, then checks the grid, the
 * captured message boxes, the users manager's modified flag and the test database. init gives each
 * test a fresh database holding two users, ids 601 and 602, and the listing test expects the
 * second one to show as disabled. cleanup drops that database. The helpers in the anonymous
 * namespace map source rows to view indexes, open a cell's line editor, type and commit text, and
 * fill in a newly added row. The tests trigger the window's add, delete and save actions and read
 * the results back.
 */
#include "core/cDataSourceUsers.h"
#include "core/cItemAccessGroup.h"
#include "core/cManagerAccessGroups.h"
#include "core/cManagerUsers.h"
#include "core/frmUsers.h"
#include "core/uFrmResource.h"
#include "platform/gridview.h"
#include "platform/language.h"
#include "platform/messageboxsink.h"
#include "support/accessfixture.h"
#include "support/databasecase.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

#include <QAction>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QToolBar>

namespace {
using Col = TDataSourceUsers;

// Maps a source-model cell to the filter model, because the table shows the filtered and sorted
// model and its row order can differ from the source's.
QModelIndex viewIndex(GridTableView *view, int sourceRow, int column)
{
    return view->filterModel()->mapFromSource(view->sourceModel()->index(sourceRow, column));
}

// Makes the cell current and starts editing it. Returns the delegate's current editor only when
// the delegate is a GridItemDelegate and the editor is a QLineEdit, otherwise null.
QLineEdit *openEditor(GridTableView *view, int sourceRow, int column)
{
    const QModelIndex index = viewIndex(view, sourceRow, column);
    view->table()->setCurrentIndex(index);
    view->table()->edit(index);
    auto *delegate = qobject_cast<GridItemDelegate *>(view->table()->itemDelegate());
    return delegate ? qobject_cast<QLineEdit *>(delegate->currentEditor()) : nullptr;
}

// Types into a cell as a user does; the edit ends when the next cell is opened or an
// action focuses the grid.
bool typeInto(GridTableView *view, int sourceRow, int column, const QString &text)
{
    QLineEdit *editor = openEditor(view, sourceRow, column);
    if (!editor)
        return false;
    editor->setText(text);
    // Commits the typed text through the grid before returning. A false return means no line
    // editor opened, so nothing was typed.
    view->commitEdit();
    return true;
}

// Reads straight from the source model, so the row numbers here are source rows, unaffected by the
// view's filter and sort. EditRole, the default, gives the raw value and DisplayRole gives the
// text shown.
QVariant cell(GridTableView *view, int sourceRow, int column, int role = Qt::EditRole)
{
    return view->sourceModel()->index(sourceRow, column).data(role);
}

// A new row filled in through the grid; password empty: none typed.
int addFilledRow(TFormUsers &window, const QString &surname, const QString &firstName, const QString &login,
                 const QString &password)
{
    // Adding a row focuses it, so focusedRow gives its source row. With the two seeded users the
    // first new row is 2.
    window.actUserAdd->trigger();
    GridTableView *view = window.gridUsersTableView();
    const int row = view->focusedRow();
    typeInto(view, row, Col::colSurname, surname);
    typeInto(view, row, Col::colFirstName, firstName);
    typeInto(view, row, Col::colLogin, login);
    // An empty password leaves the cell untouched, which the save-failure test uses to leave a new
    // user without one.
    if (!password.isEmpty())
        typeInto(view, row, Col::colPassword, password);
    return row;
}
} // namespace

// Each slot builds its window inside the test, after init has seeded the database, so the window
// loads the seeded rows.
class TestFrmUsers : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void listsUsersButTheSuperuser();
    void passwordIsWriteOnly();
    void addAndSaveStoresHashedPassword();
    void deleteOwnRowAndRefusal();
    void saveFailureFocusesRow_data();
    void saveFailureFocusesRow();
    void saveMarksAccessGroupsForReloading();

private:
    // Owns the per-test database. m_db points into it, so cleanup clears the pointer before
    // resetting the owner.
    std::unique_ptr<DatabaseCase> m_case;
    TestDatabase *m_db = nullptr;
};

void TestFrmUsers::init()
{
    m_case = std::make_unique<DatabaseCase>();
    QVERIFY2(m_case->isValid(), qPrintable(m_case->errorString()));
    m_db = &m_case->db();
    // The second user is passed 1 and false, and the listing test expects that row unchecked in
    // the enabled column.
    QVERIFY(AccessFixture::addUser(*m_db, 601, QStringLiteral("Nowak"), QStringLiteral("Anna"), QStringLiteral("anna")));
    QVERIFY(AccessFixture::addUser(*m_db, 602, QStringLiteral("Wiśniewski"), QStringLiteral("Piotr"),
                                   QStringLiteral("piotr"), 1, false));
}

void TestFrmUsers::cleanup()
{
    m_db = nullptr;
    m_case.reset();
}

// Only the two seeded rows are listed, in id order 601 then 602. The id and bookkeeping columns
// are hidden, while the editable columns and the filter row are shown.
void TestFrmUsers::listsUsersButTheSuperuser()
{
    TFormUsers window;
    GridTableView *view = window.gridUsersTableView();
    QCOMPARE(view->sourceModel()->rowCount(), 2);
    QCOMPARE(cell(view, 0, Col::colId).toInt(), 601);
    QCOMPARE(cell(view, 1, Col::colId).toInt(), 602);
    QCOMPARE(cell(view, 0, Col::colSurname).toString(), QStringLiteral("Nowak"));
    QCOMPARE(cell(view, 1, Col::colIsEnabled, Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    QCOMPARE(window.windowTitle(), QStringLiteral("Users"));
    QCOMPARE(window.toolBar()->windowTitle(), QStringLiteral("Users"));
    QVERIFY(!view->isColumnVisible(Col::colId));
    for (int column : {Col::colSurname, Col::colFirstName, Col::colIsEnabled, Col::colLogin,
                       Col::colPassword})
        QVERIFY(view->isColumnVisible(column));
    for (int column : {Col::colIsModified, Col::colIsDeleted, Col::colIdAuthor})
        QVERIFY(!view->isColumnVisible(column));
    QVERIFY(view->isFilterRowVisible());
}

void TestFrmUsers::passwordIsWriteOnly()
{
    TFormUsers window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    GridTableView *view = window.gridUsersTableView();
    // The password column shows a fixed mask of eight asterisks, never the stored value.
    QCOMPARE(cell(view, 0, Col::colPassword, Qt::DisplayRole).toString(), QStringLiteral("********"));
    // Typed blind, into an empty field: the stored password is never shown.
    QLineEdit *editor = openEditor(view, 0, Col::colPassword);
    QVERIFY(editor);
    QCOMPARE(editor->echoMode(), QLineEdit::Password);
    QCOMPARE(editor->text(), QString());
    QCOMPARE(editor->maxLength(), 20);
    // Closes the empty editor before the filter and sort checks.
    view->commitEdit();
    // Neither filtered (the filter row has no field for it) nor sorted.
    QVERIFY(!view->filterModel()->column(Col::colPassword)->filterable);
    view->sortByColumn(Col::colPassword, Qt::AscendingOrder);
    // Sorting by password is refused and the sort column stays -1, meaning none, while login
    // accepts a sort.
    QCOMPARE(view->sortColumn(), -1);
    view->sortByColumn(Col::colLogin, Qt::DescendingOrder);
    QCOMPARE(view->sortColumn(), int(Col::colLogin));
    // Name and login filters find the text anywhere, in any case.
    view->setFilterText(Col::colLogin, QStringLiteral("NN"));
    // Typed filter text is wrapped in % on both sides. With NN only one of the two seeded logins
    // matches, so one row remains.
    QCOMPARE(view->filterText(Col::colLogin), QStringLiteral("%NN%"));
    QCOMPARE(view->filterModel()->rowCount(), 1);
}

// Saving a new user must show no message and clear the manager's modified flag. It must store a
// value tagged pbkdf2-sha256 that does not contain the typed text, and it must record author id 1.
void TestFrmUsers::addAndSaveStoresHashedPassword()
{
    MessageBoxSink boxes;
    TFormUsers window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const int row = addFilledRow(window, QStringLiteral("Kowalczyk"), QStringLiteral("Jan"), QStringLiteral("jan"),
                                 QStringLiteral("tajne123"));
    QCOMPARE(row, 2);
    QCOMPARE(cell(window.gridUsersTableView(), row, Col::colPassword, Qt::DisplayRole).toString(),
             QStringLiteral("********"));
    window.actUserSave->trigger();
    QCOMPARE(boxes.texts(), QStringList());
    QVERIFY(!TManagerUsers::GetInstance()->IsModified());
    const QString stored = m_db->scalar(QStringLiteral("select PASSW from USERS where LOGIN = 'jan'")).toString();
    QVERIFY2(stored.startsWith(QStringLiteral("pbkdf2-sha256$")), qPrintable(stored));
    QVERIFY(!stored.contains(QStringLiteral("tajne123")));
    QCOMPARE(m_db->scalar(QStringLiteral("select ID_AUTHOR from USERS where LOGIN = 'jan'")).toInt(), 1);
    // Rebound: the stored row with its id.
    QCOMPARE(window.gridUsersTableView()->sourceModel()->rowCount(), 3);
    // After the rebind the saved row carries a database id above 300, the range IsUserDefinedId
    // treats as user-defined.
    QVERIFY(cell(window.gridUsersTableView(), 2, Col::colId).toInt() > 300);
}

void TestFrmUsers::deleteOwnRowAndRefusal()
{
    // User 500 may touch only its own rows in Users. User 603 is created with 500 as its last
    // argument, which makes it the row 500 is allowed to delete.
    QVERIFY(AccessFixture::addUserWithLevel(*m_db, 500, Right::Users, AccessLevel::OwnRows));
    QVERIFY(AccessFixture::addUser(*m_db, 603, QStringLiteral("Zając"), QStringLiteral("Ewa"), QStringLiteral("ewa"),
                                   500));
    AccessFixture::logInAs(500);
    MessageBoxSink boxes;
    TFormUsers window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    GridTableView *view = window.gridUsersTableView();

    QVERIFY(view->focusRow(0));  // Nowak, author 1
    window.actUserDel->trigger();
    // Deleting a row with another author shows exactly one error box and leaves the manager
    // unmodified.
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().kind, MessageBoxKind::Error);
    QCOMPARE(boxes.last().text, QStringLiteral("You have no access to delete selected element."));
    QVERIFY(!TManagerUsers::GetInstance()->IsModified());

    int own = -1;
    // Finds user 603 by id rather than assuming its position in the grid.
    for (int row = 0; row < view->sourceModel()->rowCount(); ++row)
        if (cell(view, row, Col::colId).toInt() == 603)
            own = row;
    QVERIFY(view->focusRow(own));
    window.actUserDel->trigger();
    // The count stays at 1, so neither the permitted delete nor the save adds a box.
    QCOMPARE(boxes.count(), 1);
    // Deleting only marks the row, with IsDeleted set and RowDeleted as its state. The save then
    // writes IS_DELETED = 1 instead of removing the record.
    QVERIFY(cell(view, own, Col::colIsDeleted).toBool());
    QCOMPARE(view->sourceModel()->index(own, 0).data(TDataSourceBase::RowStateRole).toInt(),
             int(TDataSourceBase::RowDeleted));
    window.actUserSave->trigger();
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(m_db->scalar(QStringLiteral("select IS_DELETED from USERS where ID = 603")).toInt(), 1);
}

void TestFrmUsers::saveFailureFocusesRow_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("warning");
    // Each row must yield exactly one warning. ANNA differs only in case from a seeded lowercase
    // login, so the login uniqueness check ignores case.
    QTest::addRow("no password for a new user") << "jan" << "" << "No password for user!";
    QTest::addRow("login taken") << "ANNA" << "secret" << "User's login ANNA already  exist in database!";
}

void TestFrmUsers::saveFailureFocusesRow()
{
    QFETCH(QString, login);
    QFETCH(QString, password);
    QFETCH(QString, warning);
    MessageBoxSink boxes;
    TFormUsers window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const int row = addFilledRow(window, QStringLiteral("Kowalczyk"), QStringLiteral("Jan"), login, password);
    // Focus is moved to row 0 first, so the checks below show that the failed save moves focus
    // back to the offending row and to the grid.
    window.gridUsersTableView()->focusRow(0);
    window.actUserSave->trigger();
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().kind, MessageBoxKind::Warning);
    QCOMPARE(boxes.last().text, warning);
    QCOMPARE(window.gridUsersTableView()->focusedRow(), row);
    QVERIFY(window.gridUsersTableView()->table()->hasFocus());
    // The user's changes are kept for correcting.
    QVERIFY(TManagerUsers::GetInstance()->IsModified());
    QCOMPARE(cell(window.gridUsersTableView(), row, Col::colSurname).toString(), QStringLiteral("Kowalczyk"));
    // The users table still holds 3 rows, so the refused save wrote no new user.
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from USERS")).toInt(), 3);
}

void TestFrmUsers::saveMarksAccessGroupsForReloading()
{
    MessageBoxSink boxes;
    TFormUsers window;
    // Loading the groups first clears ReloadNeeded, so the later check shows that the users save
    // is what set it.
    TManagerAccessGroups::GetInstance()->GetGroups();
    QVERIFY(!TManagerAccessGroups::GetInstance()->ReloadNeeded);
    addFilledRow(window, QStringLiteral("Kowalczyk"), QStringLiteral("Jan"), QStringLiteral("jan"),
                 QStringLiteral("secret"));
    window.actUserSave->trigger();
    QCOMPARE(boxes.count(), 0);
    QVERIFY(TManagerAccessGroups::GetInstance()->ReloadNeeded);
    // The users offered for groups come from the users saved now.
    bool found = false;
    TManagerAccessGroups::GetInstance()->GetGroups();
    // Group user names are built as surname, a blank, then first name.
    for (const TUserSimple *user : TManagerAccessGroups::GetInstance()->SimpleUsers())
        found = found || user->Name() == QStringLiteral("Kowalczyk Jan");
    QVERIFY(found);
}

TARVALO_TEST_MAIN(TestFrmUsers)
#include "tst_frmusers.moc"
