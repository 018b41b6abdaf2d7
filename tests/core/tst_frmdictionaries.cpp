/*
 * Exercises the dictionaries window and the single-item dialog against a test database that is
 * built afresh for each test. A test seeds rows through addDictionaries where it needs them,
 * builds the window or dialog, and drives it through its actions, grid editors and keys. It then
 * checks three things: the grids' source models, the message boxes captured by MessageBoxSink, and
 * the stored rows read back with scalar queries. The manager singleton's modified flag, reload
 * flag and last saved item id are read after saves, refreshes and refusals. The access tests add
 * user 500 with own-rows level and log in as that user before the window or dialog is built, so
 * its rights apply from construction.
 */
#include "core/cItemAccessGroup.h"
#include "core/cManagerDictionaries.h"
#include "core/frmDictionaries.h"
#include "core/frmDictionaryItem.h"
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
#include <QPushButton>
#include <QTest>
#include <QToolBar>

namespace {
using Col = TDataSourceDictionaries;

// Maps a source row and column to the index the table widget uses, through the grid's filter
// model. Helpers take source rows, so a test addresses a record the same way whatever filter or
// sort is active.
QModelIndex viewIndex(GridTableView *view, int sourceRow, int column)
{
    return view->filterModel()->mapFromSource(view->sourceModel()->index(sourceRow, column));
}

// Opens the cell editor the way a user does and types the text; the edit stays open
// until the window ends it (an action focuses the grid).
bool typeInto(GridTableView *view, int sourceRow, int column, const QString &text)
{
    const QModelIndex index = viewIndex(view, sourceRow, column);
    view->table()->setCurrentIndex(index);
    view->table()->edit(index);
    // The editor is reached through the delegate's current editor. When no line edit was opened,
    // the helper returns false so the caller's QVERIFY fails instead of writing into nothing.
    auto *delegate = qobject_cast<GridItemDelegate *>(view->table()->itemDelegate());
    auto *editor = delegate ? qobject_cast<QLineEdit *>(delegate->currentEditor()) : nullptr;
    if (!editor)
        return false;
    editor->setText(text);
    return true;
}

QString cell(GridTableView *view, int sourceRow, int column)
{
    // Reads the source model in EditRole, so the value is the stored one and does not depend on
    // the filter, the sort or display formatting.
    return view->sourceModel()->index(sourceRow, column).data(Qt::EditRole).toString();
}

int rowOfName(GridTableView *view, const QString &name)
{
    // Scans every source row in turn and returns the first whose name matches, or -1. It is used
    // where the row order after a reload is not fixed.
    for (int r = 0; r < view->sourceModel()->rowCount(); ++r)
        if (cell(view, r, Col::colName) == name)
            return r;
    return -1;
}
} // namespace

// Each private slot is one test, and QtTest runs init before each and cleanup after each. The two
// data slots feed their tests one row at a time.
class TestFrmDictionaries : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void listsUserDictionariesOnly();
    void addItemWithoutDictionary();
    void addDictionaryAndItemAndSave();
    void deleteItemOrDictionary();
    void deleteRefusals();
    void refreshDropsChangesWithoutQuestion();
    void filterRowFindsTextAnywhere_data();
    void filterRowFindsTextAnywhere();

    void itemDialogShowsAndRenames();
    void itemDialogAddsNewItem();
    void itemDialogReadOnlyForOthersRows();
    void itemDialogKeepsOpenOnFailure();
    void deletedMeanwhileIsSaidSo_data();
    void deletedMeanwhileIsSaidSo();

private:
    // Two user dictionaries: 901 "Colours" (items 911 "Red", 912 "Green", author 1) and
    // 902 "Sizes" (item 921 "Large"), both of the given author.
    void addDictionaries(int author = 1);
    // Runs the query and converts its single value to int. It is meant for the count(*) checks.
    int count(const QString &sql) { return m_db->scalar(sql).toInt(); }

    // The case owns the database for one test. m_db points into it, so it is cleared before the
    // case is destroyed in cleanup.
    std::unique_ptr<DatabaseCase> m_case;
    TestDatabase *m_db = nullptr;
};

void TestFrmDictionaries::init()
{
    // A new case per test keeps seeded and saved rows from reaching the next test. QVERIFY2 stops
    // the test with the case's own error text when the database could not be set up.
    m_case = std::make_unique<DatabaseCase>();
    QVERIFY2(m_case->isValid(), qPrintable(m_case->errorString()));
    m_db = &m_case->db();
}

void TestFrmDictionaries::cleanup()
{
    m_db = nullptr;
    m_case.reset();
}

void TestFrmDictionaries::addDictionaries(int author)
{
    // QVERIFY2 returns from the lambda, not from addDictionaries. A failed insert is recorded as a
    // failure with the database error, while the later inserts still run.
    const auto add = [this](const QString &sql, const TDbParams &params) {
        QString error;
        QVERIFY2(m_db->exec(sql, params, &error), qPrintable(error));
    };
    const QString dict = QStringLiteral("insert into DICTIONARY (ID, NAME, ID_AUTHOR) values (:ID, :NAME, :A)");
    const QString item = QStringLiteral(
        "insert into DICTIONARY_ITEM (ID, ID_DICTIONARY, NAME, ID_AUTHOR) values (:ID, :D, :NAME, :A)");
    add(dict, {{"ID", 901}, {"NAME", QStringLiteral("Colours")}, {"A", author}});
    add(dict, {{"ID", 902}, {"NAME", QStringLiteral("Sizes")}, {"A", author}});
    add(item, {{"ID", 911}, {"D", 901}, {"NAME", QStringLiteral("Red")}, {"A", author}});
    add(item, {{"ID", 912}, {"D", 901}, {"NAME", QStringLiteral("Green")}, {"A", author}});
    add(item, {{"ID", 921}, {"D", 902}, {"NAME", QStringLiteral("Large")}, {"A", author}});
}

void TestFrmDictionaries::listsUserDictionariesOnly()
{
    // The window reads the stored dictionaries when it is constructed, so the rows must exist
    // before it. Source order follows the inserts: row 0 is Colours (901) and row 1 is Sizes
    // (902).
    addDictionaries();
    TFormDictionaries window;
    GridTableView *master = window.gridMasterTableView();
    QCOMPARE(master->sourceModel()->rowCount(), 2);
    QCOMPARE(cell(master, 0, Col::colName), QStringLiteral("Colours"));
    QCOMPARE(cell(master, 1, Col::colName), QStringLiteral("Sizes"));
    QVERIFY(!master->isColumnVisible(Col::colId));
    QVERIFY(master->isColumnVisible(Col::colName));
    QVERIFY(master->isColumnVisible(Col::colIsActive));
    QVERIFY(!master->isColumnVisible(Col::colIdAuthor));
    QVERIFY(!window.gridDetailTableView()->isColumnVisible(Col::colId));
    QVERIFY(master->isFilterRowVisible());
    QCOMPARE(master->table()->noDataText(), strtxtNoData);

    // The items of the dictionary the user chose, active or not.
    QVERIFY(master->focusRow(0));
    // Focusing row 0, Colours, fills the detail grid with its two items. Green is row 1 because
    // 912 was inserted after Red, 911.
    QCOMPARE(window.gridDetailTableView()->sourceModel()->rowCount(), 2);
    QCOMPARE(cell(window.gridDetailTableView(), 1, Col::colName), QStringLiteral("Green"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Dictionaries"));
    QCOMPARE(window.toolBar()->windowTitle(), QStringLiteral("Dictionaries"));
}

void TestFrmDictionaries::addItemWithoutDictionary()
{
    MessageBoxSink boxes;
    TFormDictionaries window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // No rows are seeded, so the master grid is empty and there is no dictionary to attach an item
    // to. The refusal is one error box, and the manager stays unmodified.
    QCOMPARE(window.gridMasterTableView()->sourceModel()->rowCount(), 0);
    window.actDictAddItem->trigger();
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().kind, MessageBoxKind::Error);
    QCOMPARE(boxes.last().text, QStringLiteral("To add element to choosen dictionary expand and select elements list."));
    QVERIFY(!TManagerDictionaries::GetInstance()->IsModified());
}

void TestFrmDictionaries::addDictionaryAndItemAndSave()
{
    MessageBoxSink boxes;
    TFormDictionaries window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    GridTableView *master = window.gridMasterTableView();
    GridTableView *detail = window.gridDetailTableView();

    window.actDictAdd->trigger();
    // Adding a dictionary gives one new row that is already focused, so the name can be typed
    // straight into row 0.
    QCOMPARE(master->sourceModel()->rowCount(), 1);
    QCOMPARE(master->focusedRow(), 0);
    QVERIFY(typeInto(master, 0, Col::colName, QStringLiteral("Packaging")));

    // The item goes to the dictionary just added, even before it has an id.
    window.actDictAddItem->trigger();
    QCOMPARE(boxes.count(), 0);
    // The master cell shows the typed name here. This proves that triggering the add-item action
    // closed the open editor and committed its text before the item was added.
    QCOMPARE(cell(master, 0, Col::colName), QStringLiteral("Packaging"));
    QCOMPARE(detail->sourceModel()->rowCount(), 1);
    QCOMPARE(detail->focusedRow(), 0);
    QVERIFY(window.gridDictionaries()->isDetailActive());
    QVERIFY(typeInto(detail, 0, Col::colName, QStringLiteral("Pallet")));

    // The save writes the dictionary first, so its new id can be stored as the item's
    // ID_DICTIONARY. The check then requires the stored id to be above 300.
    window.actDictSave->trigger();
    QCOMPARE(boxes.count(), 0);
    QVERIFY(!TManagerDictionaries::GetInstance()->IsModified());
    const int id = m_db->scalar(QStringLiteral("select ID from DICTIONARY where NAME = 'Packaging'")).toInt();
    QVERIFY(id > 300);
    QCOMPARE(m_db->scalar(QStringLiteral("select ID_DICTIONARY from DICTIONARY_ITEM where NAME = 'Pallet'")).toInt(), id);
    // Rebound after the save: the stored rows with their ids.
    QCOMPARE(master->sourceModel()->index(0, Col::colId).data(Qt::EditRole).toInt(), id);
    QCOMPARE(master->sourceModel()->index(0, Col::colIsModified).data(Qt::EditRole).toBool(), false);
}

void TestFrmDictionaries::deleteItemOrDictionary()
{
    addDictionaries();
    MessageBoxSink boxes;
    TFormDictionaries window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    GridTableView *master = window.gridMasterTableView();
    GridTableView *detail = window.gridDetailTableView();
    // A delete only sets the row's deleted flag in the grid; the row stays until the save. This
    // lambda reads that flag in the source model.
    const auto deleted = [](GridTableView *view, int row) {
        return view->sourceModel()->index(row, Col::colIsDeleted).data(Qt::EditRole).toBool();
    };

    // The focus on an item: only that item.
    QVERIFY(window.gridDictionaries()->focusDetailRow(0, 1));
    // Detail row 1 of master row 0 is Green (912). Only Green's flag is set, and Red and Colours
    // are untouched.
    window.actDictDelItem->trigger();
    QCOMPARE(boxes.count(), 0);
    QVERIFY(deleted(detail, 1));
    QVERIFY(!deleted(detail, 0));
    QVERIFY(!deleted(master, 0));

    // The focus on a dictionary: the dictionary and all its items.
    window.gridDictionaries()->focusMasterRow(1);
    // Master row 1 is Sizes. Its items now fill the detail grid, so detail row 0 is Large (921),
    // which the delete flags together with its dictionary.
    window.actDictDelItem->trigger();
    QVERIFY(deleted(master, 1));
    QVERIFY(deleted(detail, 0));
    QVERIFY(!deleted(master, 0));

    window.actDictSave->trigger();
    QCOMPARE(boxes.count(), 0);
    // The save stores the deletions as IS_DELETED = 1 rather than removing the rows. Red (911)
    // stays at 0, and the rebound master lists only Colours because deleted dictionaries are not
    // read back.
    QCOMPARE(count(QStringLiteral("select count(*) from DICTIONARY_ITEM where ID = 912 and IS_DELETED = 1")), 1);
    QCOMPARE(count(QStringLiteral("select count(*) from DICTIONARY_ITEM where ID = 911 and IS_DELETED = 0")), 1);
    QCOMPARE(count(QStringLiteral("select count(*) from DICTIONARY where ID = 902 and IS_DELETED = 1")), 1);
    QCOMPARE(count(QStringLiteral("select count(*) from DICTIONARY_ITEM where ID = 921 and IS_DELETED = 1")), 1);
    QCOMPARE(master->sourceModel()->rowCount(), 1);
}

void TestFrmDictionaries::deleteRefusals()
{
    addDictionaries(1);
    // The seeded rows belong to author 1, while user 500 may only change its own rows. Deleting
    // Colours is therefore refused and nothing is marked.
    QVERIFY(AccessFixture::addUserWithLevel(*m_db, 500, Right::Dictionaries, AccessLevel::OwnRows));
    AccessFixture::logInAs(500);
    MessageBoxSink boxes;
    TFormDictionaries window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    window.gridDictionaries()->focusMasterRow(0);
    window.actDictDelItem->trigger();
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().kind, MessageBoxKind::Error);
    QCOMPARE(boxes.last().text, QStringLiteral("You have no access to delete selected element."));
    QVERIFY(!TManagerDictionaries::GetInstance()->IsModified());

    // Nothing focused in the items of the chosen dictionary.
    QVERIFY(window.gridDictionaries()->focusDetailRow(0, 0));
    // Clearing the current index leaves the detail grid focused but with no row chosen. The delete
    // then falls to the message asking for a selection.
    window.gridDetailTableView()->table()->setCurrentIndex(QModelIndex());
    window.actDictDelItem->trigger();
    QCOMPARE(boxes.last().text, QStringLiteral("Select element which you want to delete"));
}

void TestFrmDictionaries::refreshDropsChangesWithoutQuestion()
{
    addDictionaries();
    MessageBoxSink boxes;
    TFormDictionaries window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    GridTableView *master = window.gridMasterTableView();
    // This prepares an unsaved rename, a filter and a descending sort. The later checks then show
    // that refresh discards all three.
    QVERIFY(typeInto(master, 0, Col::colName, QStringLiteral("Colors")));
    master->setFilterText(Col::colName, QStringLiteral("o"));
    master->sortByColumn(Col::colName, Qt::DescendingOrder);
    // Stored by someone else meanwhile: the refresh reads it.
    QVERIFY(m_db->exec(QStringLiteral("insert into DICTIONARY (ID, NAME, ID_AUTHOR) values (903, 'Wood', 1)")));

    // The refresh asks no question and shows no box. It rereads the table, so the unsaved rename
    // is gone (Colours is found again), Wood from the direct insert appears, and the count is 3.
    window.actDictRefresh->trigger();
    QCOMPARE(boxes.count(), 0);
    QVERIFY(!TManagerDictionaries::GetInstance()->IsModified());
    QCOMPARE(master->filterText(Col::colName), QString());
    // A sort column of -1 means the view is left unsorted after the refresh.
    QCOMPARE(master->sortColumn(), -1);
    QCOMPARE(master->sourceModel()->rowCount(), 3);
    QVERIFY(rowOfName(master, QStringLiteral("Colours")) >= 0);
    QVERIFY(rowOfName(master, QStringLiteral("Wood")) >= 0);
}

void TestFrmDictionaries::filterRowFindsTextAnywhere_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("rows");
    // Text typed without a percent sign is shown wrapped as %text%, and matching ignores case:
    // OLOU finds Colours. Text containing a percent sign is kept as typed and used as a LIKE
    // pattern. %es therefore matches only names ending in es (Sizes), and %o matches nothing,
    // since neither name ends in o.
    QTest::addRow("inside, other case") << "OLOU" << "%OLOU%" << 1;
    QTest::addRow("start") << "si" << "%si%" << 1;
    QTest::addRow("percent as typed") << "%es" << "%es" << 1;
    QTest::addRow("percent at the start only") << "%o" << "%o" << 0;
    QTest::addRow("in both") << "s" << "%s%" << 2;
}

void TestFrmDictionaries::filterRowFindsTextAnywhere()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(int, rows);
    addDictionaries();
    TFormDictionaries window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    GridTableView *master = window.gridMasterTableView();
    master->setFilterText(Col::colName, typed);
    QCOMPARE(master->filterText(Col::colName), shown);
    // The filter model's row count is the number of rows left visible. The source model still
    // holds both dictionaries.
    QCOMPARE(master->filterModel()->rowCount(), rows);
}

void TestFrmDictionaries::itemDialogShowsAndRenames()
{
    addDictionaries();
    MessageBoxSink boxes;
    // The dialog is given dictionary 901 and item 912, and it closes and deletes itself. The
    // QPointer becomes null once that happens, which QTRY_VERIFY waits for.
    QPointer<TFormDictionaryItem> dialog = new TFormDictionaryItem(nullptr, 901, 912);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Dictionary element"));
    QCOMPARE(dialog->cmbType->count(), 2);
    QCOMPARE(dialog->cmbType->currentText(), QStringLiteral("Colours"));
    // For an existing item, the dictionary combo lists both dictionaries but is disabled, so the
    // item cannot be moved.
    QVERIFY(!dialog->cmbType->isEnabled());
    QCOMPARE(dialog->edtValue->text(), QStringLiteral("Green"));
    QVERIFY(!dialog->Item()->IsModified());
    QVERIFY(dialog->actOk->isEnabled());

    // Enter walks to the OK button without closing; Enter there saves.
    dialog->edtValue->setFocus();
    dialog->edtValue->setText(QStringLiteral("Olive"));
    QTest::keyClick(dialog->edtValue, Qt::Key_Return);
    QVERIFY(dialog->btnOk->hasFocus());
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->edtValue->text(), QStringLiteral("Olive"));
    // The flag is cleared first, so the check after the save proves that the save itself set it.
    TManagerDictionaries::GetInstance()->ReloadNeeded = false;
    QTest::keyClick(dialog->btnOk, Qt::Key_Return);
    QTRY_VERIFY(dialog.isNull());
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(m_db->scalar(QStringLiteral("select NAME from DICTIONARY_ITEM where ID = 912")).toString(),
             QStringLiteral("Olive"));
    QCOMPARE(TManagerDictionaries::GetInstance()->LastSavedItemId(), 912);
    QVERIFY(TManagerDictionaries::GetInstance()->ReloadNeeded);
}

void TestFrmDictionaries::itemDialogAddsNewItem()
{
    addDictionaries();
    MessageBoxSink boxes;
    // Item id 0 asks the dialog for a new item in dictionary 902. The dialog is never shown, yet
    // triggering OK still saves and closes it.
    QPointer<TFormDictionaryItem> dialog = new TFormDictionaryItem(nullptr, 902, 0);
    QCOMPARE(dialog->cmbType->currentText(), QStringLiteral("Sizes"));
    QCOMPARE(dialog->edtValue->text(), QString());
    QVERIFY(dialog->actOk->isEnabled());
    dialog->edtValue->setText(QStringLiteral("Small"));
    dialog->actOk->trigger();
    QTRY_VERIFY(dialog.isNull());
    // The new item's id is read from the manager's last saved id and then looked up together with
    // its dictionary.
    const int id = TManagerDictionaries::GetInstance()->LastSavedItemId();
    QVERIFY(id > 300);
    QCOMPARE(m_db->scalar(QStringLiteral("select NAME from DICTIONARY_ITEM where ID = :ID and ID_DICTIONARY = 902"),
                          {{"ID", id}})
                 .toString(),
             QStringLiteral("Small"));
}

void TestFrmDictionaries::itemDialogReadOnlyForOthersRows()
{
    addDictionaries(1);
    QVERIFY(AccessFixture::addUserWithLevel(*m_db, 500, Right::Dictionaries, AccessLevel::OwnRows));
    AccessFixture::logInAs(500);
    MessageBoxSink boxes;
    QPointer<TFormDictionaryItem> dialog = new TFormDictionaryItem(nullptr, 901, 911);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QCOMPARE(dialog->edtValue->text(), QStringLiteral("Red"));
    // User 500 may not change author 1's item, so both the action and the button are disabled.
    // Triggering a disabled QAction does nothing, which is why the dialog stays open.
    QVERIFY(!dialog->actOk->isEnabled());
    QVERIFY(!dialog->btnOk->isEnabled());
    dialog->actOk->trigger();
    QVERIFY(!dialog.isNull());
    // Escape closes the dialog without saving, and the stored name stays Red.
    QTest::keyClick(dialog->edtValue, Qt::Key_Escape);
    QTRY_VERIFY(dialog.isNull());
    QCOMPARE(m_db->scalar(QStringLiteral("select NAME from DICTIONARY_ITEM where ID = 911")).toString(),
             QStringLiteral("Red"));
}

void TestFrmDictionaries::itemDialogKeepsOpenOnFailure()
{
    addDictionaries();
    MessageBoxSink boxes;
    QPointer<TFormDictionaryItem> dialog = new TFormDictionaryItem(nullptr, 901, 0);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    // Red already exists in dictionary 901, and the lower-case red is refused as a duplicate. The
    // error box appears, the dialog stays open for correction, and the dictionary still holds two
    // items.
    dialog->edtValue->setText(QStringLiteral("red"));
    dialog->actOk->trigger();
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().kind, MessageBoxKind::Error);
    QCOMPARE(boxes.last().text, QStringLiteral("Dictionary element named red already exist in database!"));
    QVERIFY(!dialog.isNull());
    QVERIFY(dialog->isVisible());
    QCOMPARE(count(QStringLiteral("select count(*) from DICTIONARY_ITEM where ID_DICTIONARY = 901")), 2);
    dialog->actCancel->trigger();
    QTRY_VERIFY(dialog.isNull());
}

void TestFrmDictionaries::deletedMeanwhileIsSaidSo_data()
{
    QTest::addColumn<bool>("inDialog"); // else in the window's grid
    QTest::addColumn<QString>("goneSql"); // what another station deleted
    QTest::addColumn<int>("itemId");      // the item edited; 0: a new item of dictionary 901
    QTest::addColumn<QString>("name");
    const QString item = QStringLiteral("update DICTIONARY_ITEM set IS_DELETED = 1 where ID = 912");
    const QString dictionary = QStringLiteral("update DICTIONARY set IS_DELETED = 1 where ID = 901");
    QTest::addRow("renamed in the dialog") << true << item << 912 << "Olive";
    QTest::addRow("renamed in the grid") << false << item << 912 << "Olive";
    // A new item (id 0) aimed at dictionary 901 after the dictionary itself was marked deleted.
    QTest::addRow("new item of a deleted dictionary") << true << dictionary << 0 << "Blue";
}

// Another station deleted the record after this one read it: the save is refused with a
// message that says so, not that the record is built in; the languages have their texts.
void TestFrmDictionaries::deletedMeanwhileIsSaidSo()
{
    QFETCH(bool, inDialog);
    QFETCH(QString, goneSql);
    QFETCH(int, itemId);
    QFETCH(QString, name);
    addDictionaries();
    MessageBoxSink boxes;
    // The text names the value the user tried to store.
    const QString expected = QStringLiteral("\"%1\" cannot be saved: the record (or the record it belongs to) was "
                                            "deleted meanwhile. Refresh the list.")
                                 .arg(name);
    if (inDialog) {
        QPointer<TFormDictionaryItem> dialog = new TFormDictionaryItem(nullptr, 901, itemId);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        // The deletion happens after the dialog has read its record, so the dialog still shows the
        // record as it was.
        QVERIFY(m_db->exec(goneSql));
        dialog->edtValue->setText(name);
        dialog->actOk->trigger();
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().kind, MessageBoxKind::Error);
        QCOMPARE(boxes.last().text, expected);
        QVERIFY(!dialog.isNull());
        dialog->actCancel->trigger();
        QTRY_VERIFY(dialog.isNull());
    } else {
        TFormDictionaries window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(window.gridDictionaries()->focusDetailRow(0, 1));
        GridTableView *detail = window.gridDetailTableView();
        QCOMPARE(cell(detail, 1, Col::colName), QStringLiteral("Green"));
        QVERIFY(m_db->exec(goneSql));
        QVERIFY(typeInto(detail, 1, Col::colName, name));
        window.actDictSave->trigger();
        // Only the last box is compared, because the grid save may show other boxes before it.
        QVERIFY(boxes.count() >= 1);
        QCOMPARE(boxes.last().text, expected);
    }
    // No row with the new name was stored by either path.
    QCOMPARE(count(QStringLiteral("select count(*) from DICTIONARY_ITEM where NAME = '%1'").arg(name)), 0);
    // The stored Polish, German and Spanish texts of the message each hold a quoted %s for the
    // name and differ from the English text.
    for (const int language : {LanguageDispatcher::Polish, LanguageDispatcher::German, LanguageDispatcher::Spanish}) {
        const QString text = TFormResources::StoredText(u"strtxtServiceDb004", language);
        QVERIFY(text.contains(QLatin1String("\"%s\"")));
        QVERIFY(text != TFormResources::StoredText(u"strtxtServiceDb004", LanguageDispatcher::English));
    }
}

TARVALO_TEST_MAIN(TestFrmDictionaries)
#include "tst_frmdictionaries.moc"
