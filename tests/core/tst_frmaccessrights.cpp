/*
 * Drives the access rights window against a test database that init builds anew for every test,
 * holding users 601 (Anna) and 602 (Piotr) and group 950 "Weighers" with Full on Weighings and
 * Anna as its only member. The helpers in the unnamed namespace turn model rows into view indexes,
 * read cells in the edit role, find rows by id or name, and open a cell's editor through the
 * grid's delegate, so chooseLevel sets a level the way a user would. Tests check the layout, which
 * levels the logged-in user may edit, saving levels, members and groups, and how saving in the
 * users window reloads an open access window or first asks about its unsaved edits. MessageBoxSink
 * captures every box and supplies the answers to questions.
 */
#include "core/cDataSourceAccessGroups.h"
#include "core/cDataSourceUsers.h"
#include "core/cItemAccessGroup.h"
#include "core/cManagerAccessGroups.h"
#include "core/cManagerUsers.h"
#include "core/frmAccessRights.h"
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
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace {
using F = TFormAccessRights;

QModelIndex viewIndex(GridTableView *view, int sourceRow, int column)
{
    // Rows in the tests are source model rows; mapping them through the view's filter model gives
    // the index the table itself shows.
    return view->filterModel()->mapFromSource(view->sourceModel()->index(sourceRow, column));
}

bool isEditable(GridTableView *view, int sourceRow, int column)
{
    const QModelIndex index = viewIndex(view, sourceRow, column);
    // A row that does not map gives false rather than reading the flags of an invalid index.
    return index.isValid() && (view->filterModel()->flags(index) & Qt::ItemIsEditable);
}

QWidget *openEditor(GridTableView *view, int sourceRow, int column)
{
    const QModelIndex index = viewIndex(view, sourceRow, column);
    // The index is made current before edit starts, and the editor is then read from the delegate;
    // null comes back when the delegate is not a GridItemDelegate or no editor opened.
    view->table()->setCurrentIndex(index);
    view->table()->edit(index);
    auto *delegate = qobject_cast<GridItemDelegate *>(view->table()->itemDelegate());
    return delegate ? delegate->currentEditor() : nullptr;
}

QVariant cell(GridTableView *view, int sourceRow, int column)
{
    // Read from the source model in the edit role, so a level cell yields its stored number, such
    // as 10, rather than the text shown for it.
    return view->sourceModel()->index(sourceRow, column).data(Qt::EditRole);
}

int rowOfId(GridTableView *view, int id, int idColumn = 0)
{
    // A linear scan that returns the first match, or -1 when no row holds the id; several tests
    // compare that -1 directly.
    for (int row = 0; row < view->sourceModel()->rowCount(); ++row)
        if (cell(view, row, idColumn).toInt() == id)
            return row;
    return -1;
}

int rowOfName(GridTableView *view, const QString &name)
{
    // Column 1 is taken as the name; the first row with that exact text wins, and -1 means none.
    for (int row = 0; row < view->sourceModel()->rowCount(); ++row)
        if (cell(view, row, 1).toString() == name)
            return row;
    return -1;
}

// The row of a right in the levels of the focused group.
int rightRow(TFormAccessRights &window, int right)
{
    GridTableView *view = window.gridAccessRightsTableView();
    // The rights grid's source model is read as TDataSourceBase and its items as TAccessType; a
    // model of another type, or no item with that right, gives -1.
    auto *types = qobject_cast<TDataSourceBase *>(view->sourceModel());
    for (int row = 0; types && row < types->RecordCount(); ++row)
        if (auto *type = qobject_cast<TAccessType *>(types->GetItem(row)); type && type->IdRight() == right)
            return row;
    return -1;
}

// Chooses a level in the "Access type" cell of a right, as a user does.
bool chooseLevel(TFormAccessRights &window, int right, int level)
{
    GridTableView *view = window.gridAccessRightsTableView();
    // Returns false only when no combo box opened; a level missing from the choices makes findData
    // return -1, which clears the selection, and still returns true after commitEdit.
    auto *combo = qobject_cast<QComboBox *>(openEditor(view, rightRow(window, right), TDataSourceAccessTypes::colIdStatus));
    if (!combo)
        return false;
    combo->setCurrentIndex(combo->findData(level));
    view->commitEdit();
    return true;
}
} // namespace

class TestFrmAccessRights : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void layoutAndLevelEntries();
    void levelsEditable_data();
    void levelsEditable();
    void changeLevelAndSave();
    void addAndRemoveMembers();
    void groupAddAndDelete();
    void usersSaveReloadsOpenWindow();
    void usersSaveAsksAboutUnsavedEdits_data();
    void usersSaveAsksAboutUnsavedEdits();
    void closeQuestion();

private:
    std::unique_ptr<DatabaseCase> m_case;
    // Borrowed from m_case, and emptied before the case is reset in cleanup so no test sees a
    // pointer to a freed database.
    TestDatabase *m_db = nullptr;
};

void TestFrmAccessRights::init()
{
    m_case = std::make_unique<DatabaseCase>();
    QVERIFY2(m_case->isValid(), qPrintable(m_case->errorString()));
    m_db = &m_case->db();
    QVERIFY(AccessFixture::addUser(*m_db, 601, QStringLiteral("Nowak"), QStringLiteral("Anna"), QStringLiteral("anna")));
    QVERIFY(AccessFixture::addUser(*m_db, 602, QStringLiteral("Wiśniewski"), QStringLiteral("Piotr"),
                                   QStringLiteral("piotr"), 1, false));
    // A group of the users' own, stored by the superuser, with Anna in it.
    QVERIFY(AccessFixture::addGroup(*m_db, 950, QStringLiteral("Weighers"), {{Right::Weighings, AccessLevel::Full}},
                                    {601}));
}

void TestFrmAccessRights::cleanup()
{
    m_db = nullptr;
    m_case.reset();
}

void TestFrmAccessRights::layoutAndLevelEntries()
{
    TFormAccessRights window;
    QCOMPARE(window.windowTitle(), QStringLiteral("Access rights"));
    QCOMPARE(window.toolBar()->windowTitle(), QStringLiteral("Access rights"));
    QCOMPARE(window.toolBar()->actions().contains(window.actUserAdd), false);
    QCOMPARE(window.btnUserAdd()->defaultAction(), window.actUserAdd);
    QCOMPARE(window.btnUserDel()->defaultAction(), window.actUserDel);
    QCOMPARE(window.actUserAdd->toolTip(), QStringLiteral("Add user to group"));

    GridTableView *groups = window.gridGroupsTableView();
    // Three groups are listed, with built-in group 1 first and Weighers third; the id columns are
    // hidden from every grid.
    QCOMPARE(groups->sourceModel()->rowCount(), 3);
    QCOMPARE(cell(groups, 0, TDataSourceAccessGroups::colId).toInt(), 1);
    QCOMPARE(cell(groups, 2, TDataSourceAccessGroups::colName).toString(), QStringLiteral("Weighers"));
    QVERIFY(!groups->isColumnVisible(TDataSourceAccessGroups::colId));
    QVERIFY(!window.gridGroupsUsersViewTable()->isColumnVisible(TDataSourceUsersGroups::colId));
    QVERIFY(!window.gridAccessRightsTableView()->isColumnVisible(TDataSourceAccessTypes::colId));
    QVERIFY(!window.gridUsersTableView()->isColumnVisible(TDataSourceSimpleUsers::colId));
    for (GridTableView *view : {groups, window.gridGroupsUsersViewTable(), window.gridAccessRightsTableView(),
                                window.gridUsersTableView()}) {
        QVERIFY(!view->isFilterRowVisible());
        QCOMPARE(view->table()->noDataText(), QStringLiteral("No data"));
    }

    // Everyone but the superuser may be added to a group.
    GridTableView *users = window.gridUsersTableView();
    // Two users are offered and id 1 is not among them, so the superuser cannot be added; names
    // show as surname then first name.
    QCOMPARE(users->sourceModel()->rowCount(), 2);
    QCOMPARE(rowOfId(users, 1), -1);
    QCOMPARE(cell(users, rowOfId(users, 601), TDataSourceSimpleUsers::colName).toString(), QStringLiteral("Nowak Anna"));
    QVERIFY(!isEditable(users, 0, TDataSourceSimpleUsers::colName));

    // The levels of the focused group: one row per right, each with its level's picture.
    QVERIFY(groups->focusRow(2));
    GridTableView *levels = window.gridAccessRightsTableView();
    // Twelve rights per group: Weighings holds 10, as stored by init, while Users, never given,
    // holds 7. The four choices run from 7 to 10, each with a picture, and a value outside them
    // such as 6 has none.
    QCOMPARE(levels->sourceModel()->rowCount(), 12);
    QCOMPARE(cell(levels, rightRow(window, Right::Weighings), TDataSourceAccessTypes::colIdStatus).toInt(), 10);
    QCOMPARE(cell(levels, rightRow(window, Right::Users), TDataSourceAccessTypes::colIdStatus).toInt(), 7);
    const GridColumn *type = levels->filterModel()->column(TDataSourceAccessTypes::colIdStatus);
    QVERIFY(type);
    QCOMPARE(type->choices.size(), 4);
    QStringList names;
    for (int i = 0; i < type->choices.size(); ++i) {
        QCOMPARE(type->choices.at(i).value.toInt(), 7 + i);
        QVERIFY(!type->choices.at(i).icon.isNull());
        QVERIFY(!type->choices.at(i).icon.pixmap(16, 16).isNull());
        names << type->choices.at(i).text;
    }
    QCOMPARE(names, QStringList({"No access", "View", "Own records", "Full access"}));
    QVERIFY(TFormAccessRights::AccessLevelIcon(6).isNull());
    // The members of the focused group.
    QCOMPARE(window.gridGroupsUsersViewTable()->sourceModel()->rowCount(), 1);
    QCOMPARE(cell(window.gridGroupsUsersViewTable(), 0, TDataSourceUsersGroups::colName).toString(),
             QStringLiteral("Nowak Anna"));
}

void TestFrmAccessRights::levelsEditable_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("groupAuthor");
    QTest::addColumn<int>("group");
    QTest::addColumn<bool>("actions");
    QTest::addColumn<bool>("editable");
    // level is user 500's level on AccessRights, groupAuthor is who stored group 951, and group is
    // the one focused. Full enables the actions but leaves built-in groups 1 and 2 fixed; own rows
    // edit only a group that 500 stored; view disables the actions and all editing.
    QTest::addRow("full, group 1") << 10 << 1 << 1 << true << false;
    QTest::addRow("full, group 2") << 10 << 1 << 2 << true << false;
    QTest::addRow("full, user group") << 10 << 1 << 951 << true << true;
    QTest::addRow("own rows, another's group") << 9 << 1 << 951 << true << false;
    QTest::addRow("own rows, own group") << 9 << 500 << 951 << true << true;
    QTest::addRow("view") << 8 << 500 << 951 << false << false;
}

void TestFrmAccessRights::levelsEditable()
{
    QFETCH(int, level);
    QFETCH(int, groupAuthor);
    QFETCH(int, group);
    QFETCH(bool, actions);
    QFETCH(bool, editable);
    QVERIFY(AccessFixture::addUserWithLevel(*m_db, 500, Right::AccessRights, level));
    QVERIFY(AccessFixture::addGroup(*m_db, 951, QStringLiteral("Office"), {}, {}, groupAuthor));
    AccessFixture::logInAs(500);

    TFormAccessRights window;
    for (QAction *action : {window.actAccessAddItem, window.actAccessDelItem, window.actAccessSave,
                            window.actUserAdd, window.actUserDel})
        QCOMPARE(action->isEnabled(), actions);
    GridTableView *groups = window.gridGroupsTableView();
    QVERIFY(groups->focusRow(rowOfId(groups, group)));
    const int row = rightRow(window, Right::Dictionaries);
    QVERIFY(row >= 0);
    QCOMPARE(isEditable(window.gridAccessRightsTableView(), row, TDataSourceAccessTypes::colIdStatus), editable);
    // The right's name cell is never editable, whatever the level.
    QVERIFY(!isEditable(window.gridAccessRightsTableView(), row, TDataSourceAccessTypes::colName));
    // Built-in group names are never edited.
    QCOMPARE(isEditable(groups, rowOfId(groups, group), TDataSourceAccessGroups::colName), group > 300 && editable);
}

void TestFrmAccessRights::changeLevelAndSave()
{
    MessageBoxSink boxes;
    TFormAccessRights window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    GridTableView *groups = window.gridGroupsTableView();
    QVERIFY(groups->focusRow(rowOfId(groups, 950)));
    QVERIFY(chooseLevel(window, Right::Dictionaries, AccessLevel::OwnRows));
    const int row = rightRow(window, Right::Dictionaries);
    // Before any save, the chosen level already shows as 9 in the model and the row is marked
    // RowModified.
    QCOMPARE(cell(window.gridAccessRightsTableView(), row, TDataSourceAccessTypes::colIdStatus).toInt(), 9);
    QCOMPARE(window.gridAccessRightsTableView()->sourceModel()->index(row, 0).data(TDataSourceBase::RowStateRole).toInt(),
             int(TDataSourceBase::RowModified));
    window.actAccessSave->trigger();
    QCOMPARE(boxes.texts(), QStringList());
    // The save must raise no box and store 9 for group 950; the manager then has no unsaved
    // changes, and refocusing the group shows the stored level.
    QCOMPARE(m_db->scalar(QStringLiteral("select ID_STATUS from ACCESS_GR_RIGHT where ID_GROUP = 950 and ID_RIGHT = 4"))
                 .toInt(),
             9);
    // Rebound after the save, the focus and the level are those stored.
    QVERIFY(!TManagerAccessGroups::GetInstance()->IsModified());
    QVERIFY(groups->focusRow(rowOfId(groups, 950)));
    QCOMPARE(cell(window.gridAccessRightsTableView(), rightRow(window, Right::Dictionaries), TDataSourceAccessTypes::colIdStatus).toInt(), 9);
}

void TestFrmAccessRights::addAndRemoveMembers()
{
    MessageBoxSink boxes;
    TFormAccessRights window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    GridTableView *groups = window.gridGroupsTableView();
    GridTableView *members = window.gridGroupsUsersViewTable();
    GridTableView *users = window.gridUsersTableView();

    // No user chosen.
    QVERIFY(groups->focusRow(rowOfId(groups, 950)));
    // With no user focused, adding warns and changes nothing.
    window.btnUserAdd()->click();
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().kind, MessageBoxKind::Warning);
    QCOMPARE(boxes.last().text, QStringLiteral("Select element on user list!"));

    // Piotr goes to the chosen group and is focused there.
    QVERIFY(users->focusRow(rowOfId(users, 602)));
    window.btnUserAdd()->click();
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(members->sourceModel()->rowCount(), 2);
    // Piotr is appended as the second member, row 1, and focused there, with the group grid's
    // detail view active.
    QCOMPARE(members->focusedRow(), 1);
    QCOMPARE(cell(members, 1, TDataSourceUsersGroups::colName).toString(), QStringLiteral("Wiśniewski Piotr"));
    QVERIFY(window.gridGroups()->isDetailActive());

    // The small remove button needs a member row; the group row is not one.
    window.gridGroups()->focusMasterRow(rowOfId(groups, 950));
    // The master row of group 950 is focused, not a member row, so removing warns.
    window.btnUserDel()->click();
    QCOMPARE(boxes.count(), 2);
    QCOMPARE(boxes.last().text, QStringLiteral("Select element which you want to delete."));

    QVERIFY(window.gridGroups()->focusDetailRow(rowOfId(groups, 950), 0));  // Anna
    window.btnUserDel()->click();
    QCOMPARE(boxes.count(), 2);
    // Removing Anna only marks her row deleted, with no box; the saved rows below show Piotr
    // stored and Anna gone.
    QVERIFY(cell(members, 0, TDataSourceUsersGroups::colIsDeleted).toBool());

    window.actAccessSave->trigger();
    QCOMPARE(boxes.count(), 2);
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from ACCESS_GR_USER where ID_GROUP = 950 and ID_USER = 602"))
                 .toInt(),
             1);
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from ACCESS_GR_USER where ID_GROUP = 950 and ID_USER = 601"))
                 .toInt(),
             0);
}

void TestFrmAccessRights::groupAddAndDelete()
{
    MessageBoxSink boxes;
    TFormAccessRights window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    GridTableView *groups = window.gridGroupsTableView();

    // The tool bar's delete takes the focused group, even while a member row is focused.
    QVERIFY(window.gridGroups()->focusDetailRow(rowOfId(groups, 950), 0));
    // A member row of 950 was focused first, yet deleting takes the focused group row 0, built-in
    // group 1, and is refused with a warning.
    QVERIFY(groups->focusRow(0));
    window.actAccessDelItem->trigger();
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().kind, MessageBoxKind::Warning);
    QCOMPARE(boxes.last().text, QStringLiteral("there is no possibility to delete default group."));

    window.actAccessAddItem->trigger();
    const int added = groups->focusedRow();
    // The new group comes after the three already listed, at row 3, and its name is typed in the
    // cell's line editor.
    QCOMPARE(added, 3);
    QLineEdit *editor = qobject_cast<QLineEdit *>(openEditor(groups, added, TDataSourceAccessGroups::colName));
    QVERIFY(editor);
    editor->setText(QStringLiteral("Drivers"));
    QVERIFY(window.gridGroups()->focusDetailRow(rowOfId(groups, 950), 0));
    window.actAccessDelItem->trigger();
    QCOMPARE(boxes.count(), 1);
    // Deleting group 950 while one of its member rows is focused marks the group and its member
    // rows deleted, without a box.
    QVERIFY(cell(groups, rowOfId(groups, 950), TDataSourceAccessGroups::colIsDeleted).toBool());
    QVERIFY(cell(window.gridGroupsUsersViewTable(), 0, TDataSourceUsersGroups::colIsDeleted).toBool());

    window.actAccessSave->trigger();
    QCOMPARE(boxes.count(), 1);
    // Groups are stored as DICTIONARY_ITEM rows of dictionary 1: Drivers gets a live row, 950 gets
    // IS_DELETED 1 and loses its memberships, and after the save the grid lists Drivers but no
    // longer 950.
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from DICTIONARY_ITEM where ID_DICTIONARY = 1 "
                                         "and NAME = 'Drivers' and IS_DELETED = 0"))
                 .toInt(),
             1);
    QCOMPARE(m_db->scalar(QStringLiteral("select IS_DELETED from DICTIONARY_ITEM where ID = 950")).toInt(), 1);
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from ACCESS_GR_USER where ID_GROUP = 950")).toInt(), 0);
    QCOMPARE(rowOfId(groups, 950), -1);
    QVERIFY(rowOfName(groups, QStringLiteral("Drivers")) >= 0);
}

void TestFrmAccessRights::usersSaveReloadsOpenWindow()
{
    MessageBoxSink boxes;
    TFormAccessRights access;
    access.show();
    QVERIFY(QTest::qWaitForWindowExposed(&access));
    QCOMPARE(access.gridUsersTableView()->sourceModel()->rowCount(), 2);

    // The users window is opened while the access window stays open, and its save must refresh the
    // access window's lists.
    TFormUsers users;
    users.actUserAdd->trigger();
    auto *source = qobject_cast<TDataSourceBase *>(users.gridUsersTableView()->sourceModel());
    const int row = users.gridUsersTableView()->focusedRow();
    source->SetValue(row, TDataSourceUsers::colSurname, QStringLiteral("Kowalczyk"));
    source->SetValue(row, TDataSourceUsers::colFirstName, QStringLiteral("Jan"));
    source->SetValue(row, TDataSourceUsers::colLogin, QStringLiteral("jan"));
    source->SetValue(row, TDataSourceUsers::colPassword, QStringLiteral("secret"));
    // Anna renamed: the member name follows too.
    source->SetValue(0, TDataSourceUsers::colSurname, QStringLiteral("Nowak-Lis"));
    users.actUserSave->trigger();

    QCOMPARE(boxes.texts(), QStringList());
    GridTableView *offered = access.gridUsersTableView();
    // Three users are offered after the save: the two before and Jan.
    QCOMPARE(offered->sourceModel()->rowCount(), 3);
    QVERIFY(rowOfName(offered, QStringLiteral("Kowalczyk Jan")) >= 0);
    QVERIFY(rowOfName(offered, QStringLiteral("Nowak-Lis Anna")) >= 0);
    GridTableView *groups = access.gridGroupsTableView();
    QVERIFY(groups->focusRow(rowOfId(groups, 950)));
    QCOMPARE(cell(access.gridGroupsUsersViewTable(), 0, TDataSourceUsersGroups::colName).toString(),
             QStringLiteral("Nowak-Lis Anna"));
}

void TestFrmAccessRights::usersSaveAsksAboutUnsavedEdits_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("groupName");
    QTest::addColumn<bool>("reloaded");
    QTest::addColumn<int>("groupStored");
    QTest::addColumn<QString>("warning");
    const int yes = int(MessageBoxAnswer::Yes);
    const int no = int(MessageBoxAnswer::No);
    // answer is given to the question the users save asks; groupName is typed into a new unsaved
    // group. No drops that group and reloads; Yes saves it and reloads; Yes with a blank name
    // fails with a warning, keeps the edits and skips the reload.
    QTest::addRow("no: edits dropped, reloaded") << no << "Drivers" << true << 0 << "";
    QTest::addRow("yes: edits saved, reloaded") << yes << "Drivers" << true << 1 << "";
    QTest::addRow("yes, save fails: edits kept") << yes << " " << false << 0 << "No name for element type!";
}

void TestFrmAccessRights::usersSaveAsksAboutUnsavedEdits()
{
    QFETCH(int, answer);
    QFETCH(QString, groupName);
    QFETCH(bool, reloaded);
    QFETCH(int, groupStored);
    QFETCH(QString, warning);
    MessageBoxSink boxes;
    TFormAccessRights access;
    access.show();
    QVERIFY(QTest::qWaitForWindowExposed(&access));
    GridTableView *groups = access.gridGroupsTableView();
    access.actAccessAddItem->trigger();
    const int added = groups->focusedRow();
    qobject_cast<TDataSourceBase *>(groups->sourceModel())->SetValue(added, TDataSourceAccessGroups::colName, groupName);

    TFormUsers users;
    users.actUserAdd->trigger();
    auto *source = qobject_cast<TDataSourceBase *>(users.gridUsersTableView()->sourceModel());
    const int row = users.gridUsersTableView()->focusedRow();
    source->SetValue(row, TDataSourceUsers::colSurname, QStringLiteral("Kowalczyk"));
    source->SetValue(row, TDataSourceUsers::colFirstName, QStringLiteral("Jan"));
    source->SetValue(row, TDataSourceUsers::colLogin, QStringLiteral("jan"));
    source->SetValue(row, TDataSourceUsers::colPassword, QStringLiteral("secret"));
    // The answer is queued before the save that asks the question.
    boxes.answerNext(MessageBoxAnswer(answer));
    users.actUserSave->trigger();

    // The users were saved in any case.
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from USERS where LOGIN = 'jan'")).toInt(), 1);
    QCOMPARE(boxes.boxes().value(0).kind, MessageBoxKind::Question);
    QCOMPARE(boxes.boxes().value(0).text, QStringLiteral("Data has been changed. Do you want to save changes?"));
    QCOMPARE(boxes.count(), warning.isEmpty() ? 1 : 2);
    if (!warning.isEmpty())
        QCOMPARE(boxes.last().text, warning);
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from DICTIONARY_ITEM where ID_DICTIONARY = 1 "
                                         "and NAME = 'Drivers'"))
                 .toInt(),
             groupStored);
    GridTableView *offered = access.gridUsersTableView();
    QCOMPARE(rowOfName(offered, QStringLiteral("Kowalczyk Jan")) >= 0, reloaded);
    QCOMPARE(TManagerAccessGroups::GetInstance()->IsModified(), !reloaded);
    // With No the added group is dropped and three rows remain; with Yes it stays as a fourth row,
    // saved or still waiting to be corrected.
    QCOMPARE(groups->sourceModel()->rowCount(), answer == int(MessageBoxAnswer::No) ? 3 : 4);

    if (!reloaded) {
        // The edits are still there to correct; the next save reloads everything.
        qobject_cast<TDataSourceBase *>(groups->sourceModel())->SetValue(added, TDataSourceAccessGroups::colName,
                                                                         QStringLiteral("Drivers"));
        access.actAccessSave->trigger();
        QCOMPARE(rowOfName(offered, QStringLiteral("Kowalczyk Jan")) >= 0, true);
        QCOMPARE(rowOfName(groups, QStringLiteral("Drivers")) >= 0, true);
    }
}

void TestFrmAccessRights::closeQuestion()
{
    MessageBoxSink boxes;
    // QPointer lets the test see the window deleted once closing finishes; QTRY_VERIFY waits for
    // that.
    QPointer<TFormAccessRights> window = new TFormAccessRights;
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    GridTableView *groups = window->gridGroupsTableView();
    QVERIFY(groups->focusRow(rowOfId(groups, 950)));
    // Reports is set to View on group 950, and Yes to the close question saves it: 8 is stored,
    // and the manager keeps no edited groups once the window is gone.
    QVERIFY(chooseLevel(*window, Right::Reports, AccessLevel::View));
    boxes.answerNext(MessageBoxAnswer::Yes);
    window->CloseWindow();
    QTRY_VERIFY(window.isNull());
    QCOMPARE(boxes.texts(), QStringList({"Data has been changed. Do you want to save changes?"}));
    QCOMPARE(m_db->scalar(QStringLiteral("select ID_STATUS from ACCESS_GR_RIGHT where ID_GROUP = 950 and ID_RIGHT = 44"))
                 .toInt(),
             8);
    QCOMPARE(TManagerAccessGroups::GetInstance()->EditGroups().Count(), 0);
}

TARVALO_TEST_MAIN(TestFrmAccessRights)
#include "tst_frmaccessrights.moc"
