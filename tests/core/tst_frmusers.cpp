#include "core/cItemAccessGroup.h"
#include "core/cManagerAccessGroups.h"
#include "core/cManagerUsers.h"
#include "core/frmUsers.h"
#include "core/uFrmResource.h"
#include "platform/gridview.h"
#include "platform/language.h"
#include "platform/messageboxsink.h"
#include "support/accessfixture.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

#include <QAction>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QToolBar>

namespace {
using Col = TFormUsers::Column;

QModelIndex viewIndex(GridTableView *view, int sourceRow, int column)
{
    return view->filterModel()->mapFromSource(view->sourceModel()->index(sourceRow, column));
}

bool isEditable(GridTableView *view, int sourceRow, int column)
{
    const QModelIndex index = viewIndex(view, sourceRow, column);
    return index.isValid() && (view->filterModel()->flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable));
}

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
    view->commitEdit();
    return true;
}

QVariant cell(GridTableView *view, int sourceRow, int column, int role = Qt::EditRole)
{
    return view->sourceModel()->index(sourceRow, column).data(role);
}

// A new row filled in through the grid; password empty: none typed.
int addFilledRow(TFormUsers &window, const QString &surname, const QString &firstName, const QString &login,
                 const QString &password)
{
    window.actUserAdd->trigger();
    GridTableView *view = window.gridUsersTableView();
    const int row = view->focusedRow();
    typeInto(view, row, Col::columnSurname, surname);
    typeInto(view, row, Col::columnFirstname, firstName);
    typeInto(view, row, Col::columnLogin, login);
    if (!password.isEmpty())
        typeInto(view, row, Col::columnPassword, password);
    return row;
}
} // namespace

class TestFrmUsers : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void listsUsersButTheSuperuser();
    void passwordIsWriteOnly();
    void accessLevels_data();
    void accessLevels();
    void addAndSaveStoresHashedPassword();
    void deleteOwnRowAndRefusal();
    void saveFailureFocusesRow_data();
    void saveFailureFocusesRow();
    void closeQuestion_data();
    void closeQuestion();
    void saveMarksAccessGroupsForReloading();

private:
    std::unique_ptr<TFormResources> m_texts;
    std::unique_ptr<TestDatabase> m_db;
};

void TestFrmUsers::initTestCase()
{
    LanguageDispatcher::instance().setActiveLanguage(LanguageDispatcher::English);
    m_texts = std::make_unique<TFormResources>();
}

void TestFrmUsers::cleanupTestCase()
{
    m_texts.reset();
}

void TestFrmUsers::init()
{
    m_db = std::make_unique<TestDatabase>();
    QVERIFY2(m_db->isValid(), qPrintable(m_db->errorString()));
    QVERIFY(m_db->connectShared());
    QVERIFY(AccessFixture::addUser(*m_db, 601, QStringLiteral("Nowak"), QStringLiteral("Anna"), QStringLiteral("anna")));
    QVERIFY(AccessFixture::addUser(*m_db, 602, QStringLiteral("Wiśniewski"), QStringLiteral("Piotr"),
                                   QStringLiteral("piotr"), 1, false));
    AccessFixture::logInAs(1);
}

void TestFrmUsers::cleanup()
{
    AccessFixture::releaseManagers();
    m_db.reset();
}

void TestFrmUsers::listsUsersButTheSuperuser()
{
    TFormUsers window;
    GridTableView *view = window.gridUsersTableView();
    QCOMPARE(view->sourceModel()->rowCount(), 2);
    QCOMPARE(cell(view, 0, Col::columnID).toInt(), 601);
    QCOMPARE(cell(view, 1, Col::columnID).toInt(), 602);
    QCOMPARE(cell(view, 0, Col::columnSurname).toString(), QStringLiteral("Nowak"));
    QCOMPARE(cell(view, 1, Col::columnIsEnabled, Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    QCOMPARE(window.windowTitle(), QStringLiteral("Users"));
    QCOMPARE(window.toolBar()->windowTitle(), QStringLiteral("Users"));
    QVERIFY(!view->isColumnVisible(Col::columnID));
    for (int column : {Col::columnSurname, Col::columnFirstname, Col::columnIsEnabled, Col::columnLogin,
                       Col::columnPassword})
        QVERIFY(view->isColumnVisible(column));
    for (int column : {Col::columnIsModified, Col::columnIsDeleted, Col::columnAuthorID})
        QVERIFY(!view->isColumnVisible(column));
    QVERIFY(view->isFilterRowVisible());
}

void TestFrmUsers::passwordIsWriteOnly()
{
    TFormUsers window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    GridTableView *view = window.gridUsersTableView();
    QCOMPARE(cell(view, 0, Col::columnPassword, Qt::DisplayRole).toString(), QStringLiteral("********"));
    // Typed blind, into an empty field: the stored password is never shown.
    QLineEdit *editor = openEditor(view, 0, Col::columnPassword);
    QVERIFY(editor);
    QCOMPARE(editor->echoMode(), QLineEdit::Password);
    QCOMPARE(editor->text(), QString());
    QCOMPARE(editor->maxLength(), 20);
    view->commitEdit();
    // Neither filtered (the filter row has no field for it) nor sorted.
    QVERIFY(!view->filterModel()->column(Col::columnPassword)->filterable);
    view->sortByColumn(Col::columnPassword, Qt::AscendingOrder);
    QCOMPARE(view->sortColumn(), -1);
    view->sortByColumn(Col::columnLogin, Qt::DescendingOrder);
    QCOMPARE(view->sortColumn(), int(Col::columnLogin));
    // Name and login filters find the text anywhere, in any case.
    view->setFilterText(Col::columnLogin, QStringLiteral("NN"));
    QCOMPARE(view->filterText(Col::columnLogin), QStringLiteral("%NN%"));
    QCOMPARE(view->filterModel()->rowCount(), 1);
}

void TestFrmUsers::accessLevels_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("actions");
    QTest::addColumn<bool>("ownRowEditable");
    QTest::addColumn<bool>("othersRowEditable");
    QTest::addRow("view") << 8 << false << false << false;
    QTest::addRow("own rows") << 9 << true << true << false;
    QTest::addRow("full") << 10 << true << true << true;
}

void TestFrmUsers::accessLevels()
{
    QFETCH(int, level);
    QFETCH(bool, actions);
    QFETCH(bool, ownRowEditable);
    QFETCH(bool, othersRowEditable);
    QVERIFY(AccessFixture::addUserWithLevel(*m_db, 500, Right::Users, level));
    QVERIFY(AccessFixture::addUser(*m_db, 603, QStringLiteral("Zając"), QStringLiteral("Ewa"), QStringLiteral("ewa"),
                                   500));
    AccessFixture::logInAs(500);

    TFormUsers window;
    for (QAction *action : {window.actUserAdd, window.actUserDel, window.actUserSave})
        QCOMPARE(action->isEnabled(), actions);
    QVERIFY(window.actUserRefresh->isEnabled());
    GridTableView *view = window.gridUsersTableView();
    int own = -1;
    int others = -1;
    for (int row = 0; row < view->sourceModel()->rowCount(); ++row) {
        const int id = cell(view, row, Col::columnID).toInt();
        if (id == 603)
            own = row;
        if (id == 601)
            others = row;
    }
    QVERIFY(own >= 0 && others >= 0);
    for (int column : {Col::columnSurname, Col::columnIsEnabled, Col::columnPassword}) {
        QCOMPARE(isEditable(view, own, column), ownRowEditable);
        QCOMPARE(isEditable(view, others, column), othersRowEditable);
    }
    QVERIFY(!isEditable(view, own, Col::columnID));
}

void TestFrmUsers::addAndSaveStoresHashedPassword()
{
    MessageBoxSink boxes;
    TFormUsers window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const int row = addFilledRow(window, QStringLiteral("Kowalczyk"), QStringLiteral("Jan"), QStringLiteral("jan"),
                                 QStringLiteral("tajne123"));
    QCOMPARE(row, 2);
    QCOMPARE(cell(window.gridUsersTableView(), row, Col::columnPassword, Qt::DisplayRole).toString(),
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
    QVERIFY(cell(window.gridUsersTableView(), 2, Col::columnID).toInt() > 300);
}

void TestFrmUsers::deleteOwnRowAndRefusal()
{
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
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().kind, MessageBoxKind::Error);
    QCOMPARE(boxes.last().text, QStringLiteral("You have no access to delete selected element."));
    QVERIFY(!TManagerUsers::GetInstance()->IsModified());

    int own = -1;
    for (int row = 0; row < view->sourceModel()->rowCount(); ++row)
        if (cell(view, row, Col::columnID).toInt() == 603)
            own = row;
    QVERIFY(view->focusRow(own));
    window.actUserDel->trigger();
    QCOMPARE(boxes.count(), 1);
    QVERIFY(cell(view, own, Col::columnIsDeleted).toBool());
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
    window.gridUsersTableView()->focusRow(0);
    window.actUserSave->trigger();
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().kind, MessageBoxKind::Warning);
    QCOMPARE(boxes.last().text, warning);
    QCOMPARE(window.gridUsersTableView()->focusedRow(), row);
    QVERIFY(window.gridUsersTableView()->table()->hasFocus());
    // The user's changes are kept for correcting.
    QVERIFY(TManagerUsers::GetInstance()->IsModified());
    QCOMPARE(cell(window.gridUsersTableView(), row, Col::columnSurname).toString(), QStringLiteral("Kowalczyk"));
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from USERS")).toInt(), 3);
}

void TestFrmUsers::closeQuestion_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("warning");
    const int yes = int(MessageBoxAnswer::Yes);
    const int no = int(MessageBoxAnswer::No);
    QTest::addRow("no: closes, nothing stored") << no << "secret" << true << 0 << "";
    QTest::addRow("yes: saved and closed") << yes << "secret" << true << 1 << "";
    QTest::addRow("yes, save fails: stays open") << yes << "" << false << 0 << "No password for user!";
}

void TestFrmUsers::closeQuestion()
{
    QFETCH(int, answer);
    QFETCH(QString, password);
    QFETCH(bool, closes);
    QFETCH(int, stored);
    QFETCH(QString, warning);
    MessageBoxSink boxes;
    QPointer<TFormUsers> window = new TFormUsers;
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const int row = addFilledRow(*window, QStringLiteral("Kowalczyk"), QStringLiteral("Jan"), QStringLiteral("jan"),
                                 password);
    window->gridUsersTableView()->focusRow(0);

    boxes.answerNext(MessageBoxAnswer(answer));
    window->CloseWindow();
    QCOMPARE(boxes.boxes().value(0).kind, MessageBoxKind::Question);
    QCOMPARE(boxes.boxes().value(0).text, QStringLiteral("Data has been changed. Do you want to save changes?"));
    if (closes) {
        QTRY_VERIFY(window.isNull());
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(TManagerUsers::GetInstance()->EditUsers().Count(), 0);
    } else {
        QTest::qWait(0);
        QVERIFY(!window.isNull());
        QCOMPARE(boxes.count(), 2);
        QCOMPARE(boxes.last().kind, MessageBoxKind::Warning);
        QCOMPARE(boxes.last().text, warning);
        QCOMPARE(window->gridUsersTableView()->focusedRow(), row);
        delete window.data();
    }
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from USERS where LOGIN = 'jan'")).toInt(), stored);
}

void TestFrmUsers::saveMarksAccessGroupsForReloading()
{
    MessageBoxSink boxes;
    TFormUsers window;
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
    for (const TUserSimple *user : TManagerAccessGroups::GetInstance()->SimpleUsers())
        found = found || user->Name() == QStringLiteral("Kowalczyk Jan");
    QVERIFY(found);
}

TARVALO_TEST_MAIN(TestFrmUsers)
#include "tst_frmusers.moc"
