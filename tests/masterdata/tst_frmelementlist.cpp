/*
 * Tests the element list window against seeded elements of several types. TFormElementList is
 * opened either for all types (0) or for one type, and the tests check its filters, refresh,
 * single-instance accessors and reload on a child-window broadcast. Open actions are recorded by
 * RecordingNavigation instead of opening element windows. Access levels go through the shared
 * ListWindowContract with the description built by elementListWindow. Each test gets a new
 * DatabaseCase. cleanup deletes the single instance and flushes deferred deletions before the
 * managers and the database go.
 */
#include "masterdatafixture.h"

#include "core/cItemAccessGroup.h"
#include "core/uChildWindowsBroadcast.h"
#include "masterdata/frmElementList.h"
#include "platform/gridview.h"
#include "platform/messageboxsink.h"
#include "support/databasecase.h"
#include "support/desktopdoubles.h"
#include "support/gridhelpers.h"
#include "support/listwindowcontract.h"
#include "support/testmain.h"

#include <QAction>
#include <QPointer>
#include <QTest>

#include <algorithm>

using namespace GridHelpers;
using Col = TDataSourceElements;

namespace {
// The ids of the rows the list shows, ascending.
QList<int> shownIds(GridTableView *view)
{
    // A row counts only when viewIndex finds it in the view, so filtered-out rows are left out.
    // Sorting makes the comparison independent of the grid's order.
    QList<int> ids;
    for (int row = 0; row < view->sourceModel()->rowCount(); ++row)
        if (viewIndex(view, row, Col::colId).isValid())
            ids << cell(view, row, Col::colId).toInt();
    std::sort(ids.begin(), ids.end());
    return ids;
}

ListWindowCase elementListWindow()
{
    // Describes the list to the shared access contract: how to seed element 601 with a given
    // author, how to open the list, which actions change data and which only view, and how to
    // reach the grid.
    ListWindowCase w;
    w.Name = QStringLiteral("element list");
    w.Right = Right::Elements;
    w.Id = 601;
    w.Seed = [](TestDatabase &db, int author) {
        return MasterData::element(db, 601, QStringLiteral("Kowalski Transport"), TElementType::Contractors, author);
    };
    w.Open = [] { return new TFormElementList(0); };
    w.DataActions = {"actElemAddItem", "actElemDelItem", "actElemSave"};
    w.ViewActions = {"actClose", "actElemRefresh", "actElemEdit"};
    // The cast holds because Open always creates a TFormElementList.
    w.Grid = [](TFormAncestorForMDIChild *f) { return static_cast<TFormElementList *>(f)->gridElementsTableView(); };
    w.IdColumn = Col::colId;
    return w;
}
} // namespace

class TestFrmElementList : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void listsEveryTypeWithAllFilters();
    void typeFilterKeepsOneType();
    void refreshReadsAgainAndKeepsTheType();
    void getInstanceKeepsTheOpenList();
    void reloadsWhenToldAboutItself_data();
    void reloadsWhenToldAboutItself();
    void openActionsGoToTheElementWindow();
    void accessLevels_data();
    void accessLevels();

private:
    // Contractors 601, 602 (inactive), product 611, vehicle 621 of type 301 "Vehicles".
    void seed();
    TestDatabase &db() { return m_case->db(); }

    std::unique_ptr<DatabaseCase> m_case;
    std::unique_ptr<RecordingNavigation> m_navigation;
};

void TestFrmElementList::init()
{
    // A fresh database for each test, so seeded rows never carry over from one test to the next.
    m_case = std::make_unique<DatabaseCase>();
    QVERIFY2(m_case->isValid(), qPrintable(m_case->errorString()));
    m_navigation = std::make_unique<RecordingNavigation>();
}

void TestFrmElementList::cleanup()
{
    m_navigation.reset();
    // Deletes the open list, if any, and then runs pending deferred deletions, so no window
    // outlives the managers released next.
    delete TFormElementList::Instance();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    MasterData::releaseManagers();
    m_case.reset();
}

void TestFrmElementList::seed()
{
    using namespace MasterData;
    // Type 301 is a user-defined type, next to the built-in Contractors and Products used below.
    QVERIFY(elementType(db(), 301, QStringLiteral("Vehicles"), {13}));
    QVERIFY(element(db(), 601, QStringLiteral("Kowalski Transport"), TElementType::Contractors));
    QVERIFY(element(db(), 602, QStringLiteral("Nowak Gravel"), TElementType::Contractors, 1, false));
    QVERIFY(element(db(), 611, QStringLiteral("Gravel 8-16"), TElementType::Products));
    QVERIFY(element(db(), 621, QStringLiteral("WX 12345"), 301));
}

void TestFrmElementList::listsEveryTypeWithAllFilters()
{
    seed();
    // Type 0 lists every type, including the inactive 602.
    TFormElementList window(0);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.windowTitle(), QStringLiteral("Element list"));
    GridTableView *grid = window.gridElementsTableView();
    QCOMPARE(shownIds(grid), QList<int>({601, 602, 611, 621}));
    QVERIFY(!grid->isColumnVisible(Col::colId));
    QVERIFY(grid->isFilterRowVisible());
    for (int column : {Col::colName, Col::colIdElementType, Col::colIsActive})
        QVERIFY(!isEditable(grid, 0, column));
    // The type reads as its name, and every column filters.
    for (int column : {Col::colIdElementType, Col::colIsActive, Col::colName})
        QVERIFY(grid->filterModel()->column(column)->filterable);
    grid->setFilterText(Col::colIdElementType, QStringLiteral("Vehicles"));
    QCOMPARE(shownIds(grid), QList<int>({621}));
    grid->setFilterText(Col::colIdElementType, QString());
    // Filters without regard to case: "gravel" matches both "Nowak Gravel" and "Gravel 8-16".
    grid->setFilterText(Col::colName, QStringLiteral("gravel"));
    QCOMPARE(shownIds(grid), QList<int>({602, 611}));
}

void TestFrmElementList::typeFilterKeepsOneType()
{
    seed();
    // With a type, only the Contractors 601 and 602 are read.
    TFormElementList window(TElementType::Contractors);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    GridTableView *grid = window.gridElementsTableView();
    QCOMPARE(window.ElementTypeId(), int(TElementType::Contractors));
    QCOMPARE(shownIds(grid), QList<int>({601, 602}));
    // What every row shares offers no filter; the name still filters within the type.
    for (int column : {Col::colIdElementType, Col::colIsActive, Col::colId})
        QVERIFY(!grid->filterModel()->column(column)->filterable);
    QVERIFY(grid->filterModel()->column(Col::colName)->filterable);
    grid->setFilterText(Col::colName, QStringLiteral("gravel"));
    QCOMPARE(shownIds(grid), QList<int>({602}));
}

// Rows added after opening appear only after a refresh. The refresh keeps the type, so product 612
// stays out, and it clears the name filter and the sort (sortColumn -1).
void TestFrmElementList::refreshReadsAgainAndKeepsTheType()
{
    seed();
    TFormElementList window(TElementType::Contractors);
    GridTableView *grid = window.gridElementsTableView();
    grid->setFilterText(Col::colName, QStringLiteral("gravel"));
    grid->sortByColumn(Col::colName, Qt::DescendingOrder);
    QVERIFY(MasterData::element(db(), 603, QStringLiteral("Zielinski Sand"), TElementType::Contractors));
    QVERIFY(MasterData::element(db(), 612, QStringLiteral("Sand 0-2"), TElementType::Products));
    window.actElemRefresh->trigger();
    QCOMPARE(shownIds(grid), QList<int>({601, 602, 603}));
    QCOMPARE(grid->filterText(Col::colName), QString());
    QCOMPARE(grid->sortColumn(), -1);
}

void TestFrmElementList::getInstanceKeepsTheOpenList()
{
    seed();
    // GetInstance returns the open list even when asked for another type, and that list keeps its
    // first type.
    QPointer<TFormElementList> first = TFormElementList::GetInstance(TElementType::Contractors);
    QCOMPARE(TFormElementList::GetInstance(TElementType::Products), first.data());
    QCOMPARE(first->ElementTypeId(), int(TElementType::Contractors));
    QCOMPARE(shownIds(first->gridElementsTableView()), QList<int>({601, 602}));

    first->show();
    // CloseInstance clears Instance at once, while the old window is deleted later, hence the
    // QTRY_VERIFY at the end.
    TFormElementList::CloseInstance();
    QVERIFY(!TFormElementList::Instance());
    QPointer<TFormElementList> second = TFormElementList::GetInstance(TElementType::Products);
    QVERIFY(second.data() != first.data() || first.isNull());
    QCOMPARE(second->ElementTypeId(), int(TElementType::Products));
    QCOMPARE(shownIds(second->gridElementsTableView()), QList<int>({611}));
    QTRY_VERIFY(first.isNull());
}

void TestFrmElementList::reloadsWhenToldAboutItself_data()
{
    // Only a broadcast for the element list with ElementsReload set makes the list read again; in
    // each case the type filter survives.
    QTest::addColumn<int>("window");
    QTest::addColumn<bool>("reloadFlag");
    QTest::addColumn<bool>("reloads");
    QTest::addRow("the list, reload wanted") << int(TChildWindowId::ElementList) << true << true;
    QTest::addRow("the list, nothing to reload") << int(TChildWindowId::ElementList) << false << false;
    QTest::addRow("another window") << int(TChildWindowId::AccessRights) << true << false;
}

void TestFrmElementList::reloadsWhenToldAboutItself()
{
    QFETCH(int, window);
    QFETCH(bool, reloadFlag);
    QFETCH(bool, reloads);
    seed();
    TFormElementList list(TElementType::Contractors);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    GridTableView *grid = list.gridElementsTableView();
    QCOMPARE(shownIds(grid), QList<int>({601, 602}));

    // An element window elsewhere saved a new contractor and a product.
    QVERIFY(MasterData::element(db(), 603, QStringLiteral("Zielinski Sand"), TElementType::Contractors));
    QVERIFY(MasterData::element(db(), 612, QStringLiteral("Sand 0-2"), TElementType::Products));
    TManagerElements::GetInstance()->ElementsReload = reloadFlag;
    // Sent after the new rows exist, so a reload can show 603, while product 612 stays out under
    // the Contractors type.
    NotifyChildWindowsDataChanged(static_cast<TChildWindowId>(window));
    QCOMPARE(shownIds(grid), reloads ? QList<int>({601, 602, 603}) : QList<int>({601, 602}));
    QCOMPARE(grid->filterModel()->valueFilter(Col::colIdElementType).toInt(), int(TElementType::Contractors));
}

void TestFrmElementList::openActionsGoToTheElementWindow()
{
    seed();
    TFormElementList window(TElementType::Products);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    GridTableView *grid = window.gridElementsTableView();

    // Add opens the element window for the list's type with element 0, a new element.
    window.actElemAddItem->trigger();
    QCOMPARE(m_navigation->openedElementWindows, (QList<std::pair<int, int>>{{TElementType::Products, 0}}));
    // Editing without a chosen row opens nothing.
    grid->table()->setCurrentIndex(QModelIndex());
    QCOMPARE(grid->focusedRow(), -1);
    window.actElemEdit->trigger();
    QCOMPARE(m_navigation->openedElementWindows.size(), 1);

    // Edit on row 611 opens it with type 0. A click followed by a double click opens it once more,
    // for three openings in all.
    const int row = rowOfId(grid, 611, Col::colId);
    QVERIFY(grid->focusRow(row));
    window.actElemEdit->trigger();
    QCOMPARE(m_navigation->openedElementWindows.last(), (std::pair<int, int>{0, 611}));
    const QModelIndex index = viewIndex(grid, row, Col::colName);
    const QPoint point = grid->table()->visualRect(index).center();
    QTest::mouseClick(grid->table()->viewport(), Qt::LeftButton, {}, point);
    QTest::mouseDClick(grid->table()->viewport(), Qt::LeftButton, {}, point);
    QCOMPARE(m_navigation->openedElementWindows.size(), 3);
    QCOMPARE(m_navigation->openedElementWindows.last(), (std::pair<int, int>{0, 611}));

    // Delete and save change nothing.
    window.actElemDelItem->trigger();
    window.actElemSave->trigger();
    // Row 611 is still present and not deleted.
    QCOMPARE(db().scalar(QStringLiteral("select count(*) from ELEMENT where ID = 611 and IS_DELETED = 0")).toInt(), 1);
}

void TestFrmElementList::accessLevels_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("actions");
    QTest::addRow("view") << 8 << false;
    QTest::addRow("own rows") << 9 << true;
    QTest::addRow("full") << 10 << true;
}

void TestFrmElementList::accessLevels()
{
    // Levels 8, 9 and 10 map to whether the list's actions are enabled; the trailing false says no
    // cell is editable at any level.
    QFETCH(int, level);
    QFETCH(bool, actions);
    // Nothing is edited in the list whatever the level.
    ListWindowContract::checkAccess(*m_case, elementListWindow(), 500, level, 500, actions, false);
}

// Builds the test executable's main function for this class.
TARVALO_TEST_MAIN(TestFrmElementList)
#include "tst_frmelementlist.moc"
