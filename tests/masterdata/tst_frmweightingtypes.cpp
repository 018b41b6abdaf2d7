/*
 * Qt Test cases that drive the weighing-types master-data window (TFormWeightingTypes) against a
 * fresh database for each test. Each test seeds scales, weighing types, attribute types and scale
 * links, then opens the window and drives its actions and four grids through the GridHelpers
 * functions. It checks grid contents, the message boxes caught by MessageBoxSink, the modified
 * flags of TManagerWeightingTypes and the rows actually stored. init creates the database case and
 * cleanup releases the managers before dropping it. The access and close-question tests pass the
 * ListWindowCase built by weighingTypesWindow to the shared ListWindowContract checks.
 */
#include "masterdatafixture.h"

#include "core/cItemAccessGroup.h"
#include "masterdata/frmWeightingTypes.h"
#include "platform/gridview.h"
#include "platform/messageboxsink.h"
#include "support/databasecase.h"
#include "support/gridhelpers.h"
#include "support/listwindowcontract.h"
#include "support/testmain.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QToolBar>

using namespace GridHelpers;
using ScaleCol = TDataSourceScaleWeighting;
using LinkCol = TDataSourceWeightingForScale;
using TypeCol = TDataSourceWeightingTypes;
using AttrCol = TDataSourceWeightingAttribType;

namespace {
// Runs a single-value query and converts the result to an int, so an empty result reads as 0.
int count(TestDatabase &db, const QString &sql, const TDbParams &params = TDbParams())
{
    return db.scalar(sql, params).toInt();
}

// Reads one column of every row as ints, in source-row order; the row count comes from the source
// model, so rows hidden by a filter are still included.
QList<int> column(GridTableView *view, int columnId)
{
    QList<int> result;
    for (int row = 0; row < view->sourceModel()->rowCount(); ++row)
        result << cell(view, row, columnId).toInt();
    return result;
}

// The same walk as column, but it keeps the cell values as strings, for name columns.
QStringList texts(GridTableView *view, int columnId)
{
    QStringList result;
    for (int row = 0; row < view->sourceModel()->rowCount(); ++row)
        result << cell(view, row, columnId).toString();
    return result;
}

// A click on a cell as a user clicks it: on a row already chosen it opens the cell's
// editor a moment later.
void clickCell(GridTableView *view, int sourceRow, int column)
{
    QAbstractItemView *table = view->table();
    // Maps the source row to its index in the table as it is shown, so that visualRect gives the
    // cell's current place on screen.
    const QModelIndex index = viewIndex(view, sourceRow, column);
    // Presses the left button with no modifiers at the centre of the cell's rectangle on the
    // viewport, the widget that receives the table's mouse events.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(index).center());
}

// The attributes of a weighing type as stored, in their order ("353,351").
QString storedOrder(TestDatabase &db, int weighingType)
{
    // Fetches one id per query: ROWS n TO n picks the n-th row of the ordering by NUMBER_ON_LIST
    // and then ID, leaving out deleted rows.
    QStringList ids;
    for (int n = 1;; ++n) {
        const QVariant id = db.scalar(QStringLiteral("select ID_ATTRIBUTE_TYPE from WEIGHT_ATTR_TYPE where "
                                                     "ID_WEIGHTING_TYPE = :T and IS_DELETED = 0 "
                                                     "order by NUMBER_ON_LIST, ID rows :N to :N"),
                                      {{"T", weighingType}, {"N", n}});
        // Past the last row the query returns no value, which ends the loop; for type 401 after
        // the reorder test this gives "353,351,352" and stops at n = 4.
        if (!id.isValid() || id.isNull())
            return ids.join(QLatin1Char(','));
        ids << id.toString();
    }
}

// Describes this window to the shared access and close contract checks: what to seed, how to open
// it, which actions and columns to check, and how to make a valid or a refused change.
ListWindowCase weighingTypesWindow()
{
    ListWindowCase w;
    w.Name = QStringLiteral("weighing types");
    w.Right = Right::WeighingTypes;
    // The id of the row that Seed creates, so the contract can find that row in the grid.
    w.Id = 401;
    // One type, 401, with the single attribute 13, written by the given author; the author decides
    // whether an own-rows level may edit it.
    w.Seed = [](TestDatabase &db, int author) {
        return MasterData::weightingType(db, 401, QStringLiteral("Delivery"), {13}, author);
    };
    w.Open = [] { return new TFormWeightingTypes; };
    // The actions listed here change data, and those listed under ViewActions only show or close;
    // the contract checks their availability by object name, so the names must match the window's
    // actions.
    w.DataActions = {"actWeightTypeAdd",      "actWeightTypesDel",      "actWeightTypeScaleSave",
                     "actScaleWeightTypeAdd", "actScaleWeightTypeDel",  "actScaleWeightTypeSave",
                     "actAttribAdd",          "actAttribDel",           "actAttrMoveUp",
                     "actAttrMoveDown",       "actWeightTypeSave"};
    w.ViewActions = {"actClose", "actWeightTypeRefresh", "actScaleWeightTypeRefresh", "actWeightTypeScaleRefresh"};
    w.Grid = [](TFormAncestorForMDIChild *f) {
        return static_cast<TFormWeightingTypes *>(f)->gridWeightTypesTableView();
    };
    // The type grid columns whose editability the contract checks against the access level and the
    // author.
    w.EditColumns = {TypeCol::colName, TypeCol::colIsActive};
    w.IdColumn = TypeCol::colId;
    // The attributes of a type follow its rights.
    w.AlsoEditable = [](TFormAncestorForMDIChild *f, bool editable) {
        GridTableView *attributes = static_cast<TFormWeightingTypes *>(f)->gridWeightAttrTypesTableView();
        QCOMPARE(attributes->sourceModel()->rowCount(), 1);
        QCOMPARE(isEditable(attributes, 0, AttrCol::colIdAttributeType), editable);
    };
    // Adds a new type and types a name into it: "Return" when the change is meant to save, a
    // single blank when the save should be refused with Refusal.
    w.Change = [](TFormAncestorForMDIChild *f, bool valid) {
        auto *window = static_cast<TFormWeightingTypes *>(f);
        window->actWeightTypeAdd->trigger();
        GridTableView *view = window->gridWeightTypesTableView();
        const int row = view->focusedRow();
        // Returns -1 when the typing failed, so the contract can tell that no change was made.
        return typeInto(view, row, TypeCol::colName, valid ? QStringLiteral("Return") : QStringLiteral(" ")) ? row : -1;
    };
    w.Refusal = QStringLiteral("No name for weighing type!");
    w.SaveActions = {"actWeightTypeSave"};
    w.FocusesFailedRow = false;
    // 0 or 1 depending on whether the "Return" change reached the database.
    w.Stored = [](TestDatabase &db) {
        return count(db, QStringLiteral("select count(*) from WEIGHTING_TYPE where NAME = 'Return'"));
    };
    // Size of the manager's edit list of weighing types; the reopen test shows it drops to 0 once
    // the window is deleted.
    w.EditListCount = [] { return TManagerWeightingTypes::GetInstance()->EditWeightingTypes().Count(); };
    return w;
}
} // namespace

// Each private slot is a test, and each slot ending in _data feeds rows to the test of the same
// name.
class TestFrmWeightingTypes : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void showsScalesLinksTypesAndAttributes();
    void attributeChoicesLeaveOutFilesAndPictures();
    void chosenAttributeFillsItsRowAtOnce();
    void typesEditedReorderedSavedAndReopenedEqual();
    void scaleLinksAddedChangedDeletedAndSaved();
    void assigningNeedsASavedType();
    void moveWarnings_data();
    void moveWarnings();
    void deletesNeedTheirList_data();
    void deletesNeedTheirList();
    void scaleListReadOnEveryOpening();
    void attributeRowsFollowTheirOwnAuthor_data();
    void attributeRowsFollowTheirOwnAuthor();
    void refusedSaveKeepsEdits();
    void oneWindowThroughGetInstance();

    void accessLevels_data();
    void accessLevels();
    void closeQuestion_data();
    void closeQuestion();
    void closeAfterNewTypeLinked_data();
    void closeAfterNewTypeLinked();

private:
    // Element type 301 "Vehicles"; attribute types 351 (element of 301), 352 (contractor),
    // 353 (text), 354 (pictures) and 355 (files); scale 301 "Truck scale"; weighing types
    // 401 "Delivery" (351, 352, 353) and 402 "Dispatch" (352), both on the scale, 401 the default.
    void seed();
    // Valid only between init and cleanup, while m_case exists.
    TestDatabase &db() { return m_case->db(); }
    // Created anew in init and reset in cleanup, so no test sees another test's rows.
    std::unique_ptr<DatabaseCase> m_case;
};

// A failed database setup fails the test here, before any window is opened.
void TestFrmWeightingTypes::init()
{
    m_case = std::make_unique<DatabaseCase>();
    QVERIFY2(m_case->isValid(), qPrintable(m_case->errorString()));
}

void TestFrmWeightingTypes::cleanup()
{
    // The managers go first: scaleListReadOnEveryOpening shows that weighing types stay cached
    // between windows, so without this step the next test would see this test's types.
    MasterData::releaseManagers();
    m_case.reset();
}

void TestFrmWeightingTypes::seed()
{
    using namespace MasterData;
    QVERIFY(elementType(db(), 301, QStringLiteral("Vehicles"), {13}));
    QVERIFY(attributeType(db(), 351, QStringLiteral("Vehicle"), AttrDataType::Element, 301));
    QVERIFY(attributeType(db(), 352, QStringLiteral("Contractor"), AttrDataType::Element, 1));
    QVERIFY(attributeType(db(), 353, QStringLiteral("Remarks"), AttrDataType::Text500));
    QVERIFY(attributeType(db(), 354, QStringLiteral("Photos"), AttrDataType::Pictures));
    QVERIFY(attributeType(db(), 355, QStringLiteral("Documents"), AttrDataType::Files));
    QVERIFY(db().exec(QStringLiteral("insert into SCALE (ID, NAME, ID_AUTHOR) values (301, 'Truck scale', 1)")));
    QVERIFY(weightingType(db(), 401, QStringLiteral("Delivery"), {351, 352, 353}));
    QVERIFY(weightingType(db(), 402, QStringLiteral("Dispatch"), {352}));
    // Link 501 is the scale's default and 502 is not; showsScalesLinksTypesAndAttributes reads
    // this back as the IsDefault column 1, 0.
    QVERIFY(link(db(), 501, 301, 401, true));
    QVERIFY(link(db(), 502, 301, 402, false));
}

// Checks the layout and read-only rules: a hidden first column, the filter rows, read-only scales,
// the links of the focused scale, and the attributes of the focused type in list order.
void TestFrmWeightingTypes::showsScalesLinksTypesAndAttributes()
{
    seed();
    TFormWeightingTypes window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.windowTitle(), QStringLiteral("Weighing types"));
    GridTableView *scales = window.gridScaleTableView();
    GridTableView *links = window.gridScaleWeightTypesTableView();
    GridTableView *types = window.gridWeightTypesTableView();
    GridTableView *attributes = window.gridWeightAttrTypesTableView();
    // Column 0 is hidden in all four grids.
    for (GridTableView *view : {scales, links, types, attributes})
        QVERIFY(!view->isColumnVisible(0));
    QVERIFY(scales->isFilterRowVisible());
    QVERIFY(types->isFilterRowVisible());

    const int truck = rowOfId(scales, 301, ScaleCol::colId);
    QVERIFY(truck >= 0);
    QVERIFY(!isEditable(scales, truck, ScaleCol::colName));
    QVERIFY(!isEditable(scales, truck, ScaleCol::colIsActive));
    // Focusing the scale row fills the links grid with that scale's weighing types.
    QVERIFY(scales->focusRow(truck));
    QCOMPARE(texts(links, LinkCol::colName), QStringList({"Delivery", "Dispatch"}));
    QCOMPARE(column(links, LinkCol::colIsDefault), QList<int>({1, 0}));
    QVERIFY(!isEditable(links, 0, LinkCol::colName));
    // A link's name is fixed, but its series flag can be changed in place.
    QVERIFY(isEditable(links, 0, LinkCol::colIsSeries));

    QVERIFY(types->focusRow(rowOfId(types, 401, TypeCol::colId)));
    // The attributes of 401 come in the order seeded, with their data types taken from the
    // attribute types.
    QCOMPARE(column(attributes, AttrCol::colIdAttributeType), QList<int>({351, 352, 353}));
    QCOMPARE(column(attributes, AttrCol::colIdDictDataType),
             QList<int>({AttrDataType::Element, AttrDataType::Element, AttrDataType::Text500}));
    QVERIFY(!isEditable(attributes, 0, AttrCol::colIdDictDataType));
    QVERIFY(!isEditable(attributes, 0, AttrCol::colIdKind));
    // The kind reads as the element type it names.
    attributes->setFilterText(AttrCol::colIdKind, QStringLiteral("Vehicles"));
    // The kind column filters by the element type's name, not by its id 301.
    QCOMPARE(attributes->filterModel()->rowCount(), 1);
    attributes->setFilterText(AttrCol::colIdKind, QStringLiteral("Contractors"));
    // Attribute 352 points at element type 1, which the filter matches as "Contractors".
    QCOMPARE(attributes->filterModel()->rowCount(), 1);
    attributes->setFilterText(AttrCol::colIdKind, QString());
    // The attribute reads as its name.
    attributes->setFilterText(AttrCol::colIdAttributeType, QStringLiteral("Remarks"));
    QCOMPARE(attributes->filterModel()->rowCount(), 1);
}

// The attribute editor's choice list must include element and text attributes and must not offer
// the pictures type 354 or the files type 355.
void TestFrmWeightingTypes::attributeChoicesLeaveOutFilesAndPictures()
{
    seed();
    TFormWeightingTypes window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    GridTableView *types = window.gridWeightTypesTableView();
    QVERIFY(types->focusRow(rowOfId(types, 401, TypeCol::colId)));
    const QStringList offered = choicesIn(window.gridWeightAttrTypesTableView(), 0, AttrCol::colIdAttributeType);
    // "Tare" is not seeded here, so it comes from the data the database starts with.
    for (const char *name : {"Vehicle", "Contractor", "Remarks", "Tare"})
        QVERIFY2(offered.contains(QLatin1String(name)), name);
    QVERIFY(!offered.contains(QStringLiteral("Photos")));
    QVERIFY(!offered.contains(QStringLiteral("Documents")));
    // Looking at the entries changed nothing.
    QVERIFY(!TManagerWeightingTypes::GetInstance()->WeightingTypesModified());
}

// Checks that choosing an attribute in a new row sets its data type and kind at once, without
// leaving the editor.
void TestFrmWeightingTypes::chosenAttributeFillsItsRowAtOnce()
{
    seed();
    MessageBoxSink boxes;
    TFormWeightingTypes window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    GridTableView *types = window.gridWeightTypesTableView();
    GridTableView *attributes = window.gridWeightAttrTypesTableView();
    QVERIFY(types->focusRow(rowOfId(types, 402, TypeCol::colId)));
    window.actAttribAdd->trigger();
    QVERIFY2(boxes.count() == 0, qPrintable(boxes.last().text));
    const int row = attributes->focusedRow();
    // Type 402 has one attribute (352), so the added row is row 1.
    QCOMPARE(row, 1);
    // No edit ends here: the choice itself is stored, with the attribute's data type and kind.
    QVERIFY(chooseIn(attributes, row, AttrCol::colIdAttributeType, 351));
    QCOMPARE(cell(attributes, row, AttrCol::colIdAttributeType).toInt(), 351);
    QCOMPARE(cell(attributes, row, AttrCol::colIdDictDataType).toInt(), int(AttrDataType::Element));
    // The kind is 301, the element type of attribute 351.
    QCOMPARE(cell(attributes, row, AttrCol::colIdKind).toInt(), 301);
}

void TestFrmWeightingTypes::typesEditedReorderedSavedAndReopenedEqual()
{
    seed();
    MessageBoxSink boxes;
    QPointer<TFormWeightingTypes> window = new TFormWeightingTypes;
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    GridTableView *types = window->gridWeightTypesTableView();
    GridTableView *attributes = window->gridWeightAttrTypesTableView();

    // A new type with two attributes, the second moved first.
    window->actWeightTypeAdd->trigger();
    const int typeRow = types->focusedRow();
    // A new type is appended as the last row and gets the focus.
    QCOMPARE(typeRow, types->sourceModel()->rowCount() - 1);
    QVERIFY(typeInto(types, typeRow, TypeCol::colName, QStringLiteral("Return")));
    // Attribute 13 is not seeded; it comes from the starting data, as in weighingTypesWindow's
    // seed.
    for (int attribute : {353, 13}) {
        window->actAttribAdd->trigger();
        QVERIFY(chooseIn(attributes, attributes->focusedRow(), AttrCol::colIdAttributeType, attribute));
    }
    QCOMPARE(column(attributes, AttrCol::colIdAttributeType), QList<int>({353, 13}));
    window->actAttrMoveUp->trigger();
    // Moving row 1 up swaps the two rows, and the focus follows the moved row to 0.
    QCOMPARE(column(attributes, AttrCol::colIdAttributeType), QList<int>({13, 353}));
    QCOMPARE(attributes->focusedRow(), 0);

    // The existing type renamed, its last attribute moved to the top.
    const int delivery = rowOfId(types, 401, TypeCol::colId);
    QVERIFY(types->focusRow(delivery));
    QVERIFY(typeInto(types, delivery, TypeCol::colName, QStringLiteral("Inbound delivery")));
    // Focuses 353, the third attribute of 401; two moves up give 351,352,353 to 351,353,352 to
    // 353,351,352.
    QVERIFY(window->gridWeightAttrTypes()->focusDetailRow(delivery, 2));
    window->actAttrMoveUp->trigger();
    window->actAttrMoveUp->trigger();
    QCOMPARE(attributes->focusedRow(), 0);

    window->actWeightTypeSave->trigger();
    QVERIFY2(boxes.count() == 0, qPrintable(boxes.last().text));
    // A successful save clears the manager's modified flag.
    QVERIFY(!TManagerWeightingTypes::GetInstance()->WeightingTypesModified());
    const int returnId = db().scalar(QStringLiteral("select ID from WEIGHTING_TYPE where NAME = 'Return'")).toInt();
    // The id must be above 300; a missing row would read as 0.
    QVERIFY(returnId > 300);
    QCOMPARE(storedOrder(db(), returnId), QStringLiteral("13,353"));
    QCOMPARE(storedOrder(db(), 401), QStringLiteral("353,351,352"));
    QCOMPARE(db().scalar(QStringLiteral("select NAME from WEIGHTING_TYPE where ID = 401")).toString(),
             QStringLiteral("Inbound delivery"));

    // Deleting through the QPointer's raw pointer ends the window now, so the reopened window
    // reads what was stored.
    delete window.data();
    QCOMPARE(TManagerWeightingTypes::GetInstance()->EditWeightingTypes().Count(), 0);
    // Not shown: the grids are already filled once the window is constructed.
    TFormWeightingTypes reopened;
    GridTableView *again = reopened.gridWeightTypesTableView();
    QVERIFY(again->focusRow(rowOfId(again, returnId, TypeCol::colId)));
    QCOMPARE(column(reopened.gridWeightAttrTypesTableView(), AttrCol::colIdAttributeType), QList<int>({13, 353}));
    QVERIFY(again->focusRow(rowOfId(again, 401, TypeCol::colId)));
    QCOMPARE(column(reopened.gridWeightAttrTypesTableView(), AttrCol::colIdAttributeType),
             QList<int>({353, 351, 352}));
    QCOMPARE(cell(again, rowOfId(again, 401, TypeCol::colId), TypeCol::colName).toString(),
             QStringLiteral("Inbound delivery"));
}

// Adds a link, moves the default to it, deletes another link, saves, and checks both the stored
// rows and what a reopened window shows.
void TestFrmWeightingTypes::scaleLinksAddedChangedDeletedAndSaved()
{
    seed();
    QVERIFY(MasterData::weightingType(db(), 403, QStringLiteral("Return"), {353}));
    MessageBoxSink boxes;
    QPointer<TFormWeightingTypes> window = new TFormWeightingTypes;
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    GridTableView *scales = window->gridScaleTableView();
    GridTableView *links = window->gridScaleWeightTypesTableView();
    GridTableView *types = window->gridWeightTypesTableView();
    const int truck = rowOfId(scales, 301, ScaleCol::colId);
    QVERIFY(scales->focusRow(truck));

    // "Return" goes on the scale and becomes its default; "Dispatch" leaves it.
    QVERIFY(types->focusRow(rowOfId(types, 403, TypeCol::colId)));
    // Adds the focused type to the focused scale; the new link row is appended, focused and active
    // in the detail grid.
    window->actScaleWeightTypeAdd->trigger();
    QVERIFY2(boxes.count() == 0, qPrintable(boxes.last().text));
    QCOMPARE(texts(links, LinkCol::colName), QStringList({"Delivery", "Dispatch", "Return"}));
    QCOMPARE(links->focusedRow(), 2);
    QVERIFY(window->gridScaleWeightTypes()->isDetailActive());
    // Ticked as a user ticks it.
    QVERIFY(isEditable(links, 2, LinkCol::colIsDefault));
    // Sets the check state through the filter model, as a click on the check box would.
    QVERIFY(links->filterModel()->setData(viewIndex(links, 2, LinkCol::colIsDefault), Qt::Checked, Qt::CheckStateRole));
    // Ticking Return as default clears Delivery's flag, so the scale keeps a single default.
    QCOMPARE(column(links, LinkCol::colIsDefault), QList<int>({0, 0, 1}));
    // Focuses Dispatch, row 1 of the truck scale's links, which is the row the delete action
    // removes.
    QVERIFY(window->gridScaleWeightTypes()->focusDetailRow(truck, 1));
    window->actScaleWeightTypeDel->trigger();
    QVERIFY2(boxes.count() == 0, qPrintable(boxes.last().text));
    window->actScaleWeightTypeSave->trigger();
    QVERIFY2(boxes.count() == 0, qPrintable(boxes.last().text));

    // Counts the scale's links to a type that are not marked deleted.
    const auto live = [this](int type) {
        return count(db(), QStringLiteral("select count(*) from SCALE_WEIGHT_TYPE where ID_SCALE = 301 and "
                                          "ID_WEIGHTING_TYPE = :T and IS_DELETED = 0"),
                     {{"T", type}});
    };
    QCOMPARE(live(401), 1);
    QCOMPARE(live(402), 0);
    QCOMPARE(live(403), 1);
    QCOMPARE(db().scalar(QStringLiteral("select ID_WEIGHTING_TYPE from SCALE_WEIGHT_TYPE where ID_SCALE = 301 and "
                                        "IS_DEFAULT = 1 and IS_DELETED = 0"))
                 .toInt(),
             403);

    delete window.data();
    TFormWeightingTypes reopened;
    QVERIFY(reopened.gridScaleTableView()->focusRow(rowOfId(reopened.gridScaleTableView(), 301, ScaleCol::colId)));
    // Links come in the order they were stored: the new one has the lower id here.
    GridTableView *stored = reopened.gridScaleWeightTypesTableView();
    QStringList defaults;
    for (int row = 0; row < stored->sourceModel()->rowCount(); ++row)
        defaults << QStringLiteral("%1=%2").arg(cell(stored, row, LinkCol::colName).toString(),
                                                cell(stored, row, LinkCol::colIsDefault).toBool() ? QStringLiteral("1") : QStringLiteral("0"));
    // Sorting makes the check independent of the order in which links are read back.
    defaults.sort();
    QCOMPARE(defaults, QStringList({"Delivery=0", "Return=1"}));
}

// Adding a link is refused, with a warning, when no type is focused and also when the focused type
// has not been saved yet.
void TestFrmWeightingTypes::assigningNeedsASavedType()
{
    seed();
    MessageBoxSink boxes;
    TFormWeightingTypes window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    GridTableView *types = window.gridWeightTypesTableView();
    QVERIFY(window.gridScaleTableView()->focusRow(rowOfId(window.gridScaleTableView(), 301, ScaleCol::colId)));

    // A filter that matches no type leaves no focused row.
    types->setFilterText(TypeCol::colName, QStringLiteral("nothing like it"));
    QCOMPARE(types->focusedRow(), -1);
    window.actScaleWeightTypeAdd->trigger();
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().kind, MessageBoxKind::Warning);
    QCOMPARE(boxes.last().text, QStringLiteral("Select weighing type on list!"));
    types->setFilterText(TypeCol::colName, QString());

    window.actWeightTypeAdd->trigger();
    QVERIFY(typeInto(types, types->focusedRow(), TypeCol::colName, QStringLiteral("Return")));
    window.actScaleWeightTypeAdd->trigger();
    QCOMPARE(boxes.count(), 2);
    QCOMPARE(boxes.last().text, QStringLiteral("To add selected weighing type, first you have to save it"));
    // After the refusal the scale still has its two seeded links, and no link change is pending.
    QCOMPARE(window.gridScaleWeightTypesTableView()->sourceModel()->rowCount(), 2);
    QVERIFY(!TManagerWeightingTypes::GetInstance()->ScaleWeightingsModified());
}

// Rows for the move actions with the focus where no move is possible: up on the first attribute,
// or on a type row instead of an attribute.
void TestFrmWeightingTypes::moveWarnings_data()
{
    QTest::addColumn<bool>("inAttributes");
    QTest::addColumn<bool>("up");
    QTest::addRow("up on the first attribute") << true << true;
    QTest::addRow("up in the type list") << false << true;
    QTest::addRow("down in the type list") << false << false;
}

void TestFrmWeightingTypes::moveWarnings()
{
    QFETCH(bool, inAttributes);
    QFETCH(bool, up);
    seed();
    MessageBoxSink boxes;
    TFormWeightingTypes window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const int delivery = rowOfId(window.gridWeightTypesTableView(), 401, TypeCol::colId);
    // focusDetailRow puts the focus on the first attribute of 401, while focusMasterRow leaves it
    // on the type row itself.
    if (inAttributes)
        QVERIFY(window.gridWeightAttrTypes()->focusDetailRow(delivery, 0));
    else
        window.gridWeightAttrTypes()->focusMasterRow(delivery);
    (up ? window.actAttrMoveUp : window.actAttrMoveDown)->trigger();
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().kind, MessageBoxKind::Warning);
    QCOMPARE(boxes.last().text, QStringLiteral("Select weighing attribute on list!"));
    // The refused move leaves the manager unmodified.
    QVERIFY(!TManagerWeightingTypes::GetInstance()->WeightingTypesModified());
}

// Rows for each delete action triggered while the focus is in a list other than its own.
void TestFrmWeightingTypes::deletesNeedTheirList_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("inDetail");
    QTest::addRow("type delete from the attributes") << QStringLiteral("actWeightTypesDel") << true;
    QTest::addRow("attribute delete from the types") << QStringLiteral("actAttribDel") << false;
    QTest::addRow("link delete from the scales") << QStringLiteral("actScaleWeightTypeDel") << false;
}

void TestFrmWeightingTypes::deletesNeedTheirList()
{
    QFETCH(QString, action);
    QFETCH(bool, inDetail);
    seed();
    MessageBoxSink boxes;
    TFormWeightingTypes window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The link delete works on the scale and link grid, and the other two deletes on the type and
    // attribute grid.
    GridMasterDetailView *grid =
        action == QLatin1String("actScaleWeightTypeDel") ? window.gridScaleWeightTypes() : window.gridWeightAttrTypes();
    const int master = action == QLatin1String("actScaleWeightTypeDel")
        ? rowOfId(window.gridScaleTableView(), 301, ScaleCol::colId)
        : rowOfId(window.gridWeightTypesTableView(), 401, TypeCol::colId);
    if (inDetail)
        QVERIFY(grid->focusDetailRow(master, 0));
    else
        grid->focusMasterRow(master);
    // The action is looked up by object name, so each data row must give its exact name.
    window.findChild<QAction *>(action)->trigger();
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().kind, MessageBoxKind::Warning);
    QCOMPARE(boxes.last().text, QStringLiteral("Select element which you want to delete"));
    QVERIFY(!TManagerWeightingTypes::GetInstance()->WeightingTypesModified());
    // Neither kind of change is pending after a refused delete.
    QVERIFY(!TManagerWeightingTypes::GetInstance()->ScaleWeightingsModified());
}

// Shows that links are read again each time a window opens, while the weighing types are served
// from the manager's cache.
void TestFrmWeightingTypes::scaleListReadOnEveryOpening()
{
    seed();
    QVERIFY(MasterData::weightingType(db(), 403, QStringLiteral("Return"), {353}));
    {
        TFormWeightingTypes window;
        QVERIFY(window.gridScaleTableView()->focusRow(rowOfId(window.gridScaleTableView(), 301, ScaleCol::colId)));
        // The first window sees only the two seeded links.
        QCOMPARE(window.gridScaleWeightTypesTableView()->sourceModel()->rowCount(), 2);
    }
    // The weighing types stay cached; the scales' links are read again (another station
    // put "Return" on the scale meanwhile).
    QVERIFY(!TManagerWeightingTypes::GetInstance()->WeightingTypesReload);
    // Inserted straight into the database while no window is open.
    QVERIFY(MasterData::link(db(), 503, 301, 403));
    TFormWeightingTypes window;
    QVERIFY(window.gridScaleTableView()->focusRow(rowOfId(window.gridScaleTableView(), 301, ScaleCol::colId)));
    QCOMPARE(texts(window.gridScaleWeightTypesTableView(), LinkCol::colName),
             QStringList({"Delivery", "Dispatch", "Return"}));
}

// Levels 8, 9 and 10 are the view, own-rows and full levels; at level 9 the type and the attribute
// row must both belong to the user.
void TestFrmWeightingTypes::attributeRowsFollowTheirOwnAuthor_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("typeAuthor");
    QTest::addColumn<int>("attributeAuthor");
    QTest::addColumn<bool>("editable");
    // The logged-in user is 500.
    QTest::addRow("own rows: own type, own attribute") << 9 << 500 << 500 << true;
    QTest::addRow("own rows: own type, another's attribute") << 9 << 500 << 1 << false;
    QTest::addRow("own rows: another's type, own attribute") << 9 << 1 << 500 << false;
    QTest::addRow("full: another's type and attribute") << 10 << 1 << 1 << true;
    QTest::addRow("view") << 8 << 500 << 500 << false;
}

void TestFrmWeightingTypes::attributeRowsFollowTheirOwnAuthor()
{
    QFETCH(int, level);
    QFETCH(int, typeAuthor);
    QFETCH(int, attributeAuthor);
    QFETCH(bool, editable);
    // Type 401 with the one attribute 13, written by typeAuthor; the update below then gives its
    // attribute rows attributeAuthor.
    QVERIFY(MasterData::weightingType(db(), 401, QStringLiteral("Delivery"), {13}, typeAuthor));
    QVERIFY(db().exec(QStringLiteral("update WEIGHT_ATTR_TYPE set ID_AUTHOR = :A where ID_WEIGHTING_TYPE = 401"),
                      {{"A", attributeAuthor}}));
    // A weighing type whose id is the attribute row's, of the logged-in user: it has no say.
    QVERIFY(MasterData::weightingType(db(), 4011, QStringLiteral("Unrelated"), {}, 500));
    QVERIFY(AccessFixture::addUserWithLevel(db(), 500, Right::WeighingTypes, level));
    m_case->logInAs(500);

    TFormWeightingTypes window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    GridTableView *types = window.gridWeightTypesTableView();
    QVERIFY(types->focusRow(rowOfId(types, 401, TypeCol::colId)));
    GridTableView *attributes = window.gridWeightAttrTypesTableView();
    // Confirms that the attribute row's id really is 4011, the same as the unrelated type's id,
    // without which the case proves nothing.
    QCOMPARE(cell(attributes, 0, AttrCol::colId).toInt(), 4011);
    QCOMPARE(isEditable(attributes, 0, AttrCol::colIdAttributeType), editable);
}

// A save refused for an empty attribute row keeps that row; once the row is filled, the next save
// stores it after the existing attribute.
void TestFrmWeightingTypes::refusedSaveKeepsEdits()
{
    seed();
    MessageBoxSink boxes;
    TFormWeightingTypes window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    GridTableView *types = window.gridWeightTypesTableView();
    GridTableView *attributes = window.gridWeightAttrTypesTableView();
    QVERIFY(types->focusRow(rowOfId(types, 402, TypeCol::colId)));
    window.actAttribAdd->trigger();
    window.actWeightTypeSave->trigger();
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().kind, MessageBoxKind::Warning);
    QCOMPARE(boxes.last().text, QStringLiteral("No attribute for weighing type!"));
    // The empty row is still there after the refusal.
    QCOMPARE(attributes->sourceModel()->rowCount(), 2);

    QVERIFY(chooseIn(attributes, 1, AttrCol::colIdAttributeType, 353));
    window.actWeightTypeSave->trigger();
    // Still one box: the second save raised no new message.
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(storedOrder(db(), 402), QStringLiteral("352,353"));
}

// GetInstance hands out one shared window; after CloseWindow it is destroyed later by the event
// loop, and Instance then returns null.
void TestFrmWeightingTypes::oneWindowThroughGetInstance()
{
    QPointer<TFormWeightingTypes> first = TFormWeightingTypes::GetInstance();
    QCOMPARE(TFormWeightingTypes::GetInstance(), first.data());
    first->show();
    first->CloseWindow();
    // QTRY_VERIFY runs the event loop until the deferred deletion has happened.
    QTRY_VERIFY(first.isNull());
    QVERIFY(!TFormWeightingTypes::Instance());
}

// For each level and row author: whether the data actions are available and whether the type's
// rows can be edited; the user is 500 and another author is 1.
void TestFrmWeightingTypes::accessLevels_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("author");
    QTest::addColumn<bool>("actions");
    QTest::addColumn<bool>("editable");
    QTest::addRow("view") << 8 << 500 << false << false;
    QTest::addRow("own rows, own row") << 9 << 500 << true << true;
    QTest::addRow("own rows, another's row") << 9 << 1 << true << false;
    QTest::addRow("full, another's row") << 10 << 1 << true << true;
}

void TestFrmWeightingTypes::accessLevels()
{
    QFETCH(int, level);
    QFETCH(int, author);
    QFETCH(bool, actions);
    QFETCH(bool, editable);
    // Logs in as user 500 with the given level, seeds the row with the given author, and checks
    // the actions and columns named in weighingTypesWindow.
    ListWindowContract::checkAccess(*m_case, weighingTypesWindow(), 500, level, author, actions, editable);
}

// The answer to the save question, whether the change is one the save accepts, and whether the
// data was saved before closing.
void TestFrmWeightingTypes::closeQuestion_data()
{
    QTest::addColumn<bool>("answerYes");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<bool>("savedFirst");
    QTest::addRow("no, closes and stores nothing") << false << true << false;
    QTest::addRow("yes, saved and closed") << true << true << false;
    QTest::addRow("yes, save refused, stays open") << true << false << false;
    QTest::addRow("saved first, then looked at: no question") << false << true << true;
}

void TestFrmWeightingTypes::closeQuestion()
{
    QFETCH(bool, answerYes);
    QFETCH(bool, valid);
    QFETCH(bool, savedFirst);
    ListWindowContract::checkCloseQuestion(*m_case, weighingTypesWindow(), answerYes, valid, savedFirst);
}

// Whether the new type gets an attribute, whether the links are saved, whether the type is renamed
// after the saves, and whether closing should ask to save.
void TestFrmWeightingTypes::closeAfterNewTypeLinked_data()
{
    QTest::addColumn<bool>("withAttribute");
    QTest::addColumn<bool>("saveLinks");
    QTest::addColumn<bool>("renameAfter");
    QTest::addColumn<bool>("asked");
    QTest::addRow("everything saved") << false << true << false << false;
    QTest::addRow("everything saved, the type with an attribute") << true << true << false << false;
    QTest::addRow("the link not saved") << false << false << false << true;
    QTest::addRow("the type renamed after the saves") << false << true << true << true;
}

// A new station's first task: a new weighing type saved, put on the scale, the links
// saved, the window closed. Looking at the saved type's name on the way (its editor
// opens on a second click) is no change.
void TestFrmWeightingTypes::closeAfterNewTypeLinked()
{
    QFETCH(bool, withAttribute);
    QFETCH(bool, saveLinks);
    QFETCH(bool, renameAfter);
    QFETCH(bool, asked);
    seed();
    MessageBoxSink boxes;
    QPointer<TFormWeightingTypes> window = new TFormWeightingTypes;
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    GridTableView *scales = window->gridScaleTableView();
    GridTableView *types = window->gridWeightTypesTableView();
    // The type grid's delegate, used to see when the cell editor opens.
    auto *typeDelegate = qobject_cast<GridItemDelegate *>(types->table()->itemDelegate());
    QVERIFY(typeDelegate);

    window->actWeightTypeAdd->trigger();
    QVERIFY(typeInto(types, types->focusedRow(), TypeCol::colName, QStringLiteral("Return")));
    if (withAttribute) {
        window->actAttribAdd->trigger();
        QVERIFY(chooseIn(window->gridWeightAttrTypesTableView(),
                         window->gridWeightAttrTypesTableView()->focusedRow(), AttrCol::colIdAttributeType, 353));
    }
    window->actWeightTypeSave->trigger();
    // Only warnings and errors count as failure; other boxes may appear.
    QCOMPARE(boxes.count(MessageBoxKind::Warning) + boxes.count(MessageBoxKind::Error), 0);
    const int returnId = db().scalar(QStringLiteral("select ID from WEIGHTING_TYPE where NAME = 'Return'")).toInt();
    QVERIFY(returnId > 300);

    // The scale row, then the new type: once to choose it, once more on its name.
    clickCell(scales, rowOfId(scales, 301, ScaleCol::colId), ScaleCol::colName);
    const int typeRow = rowOfId(types, returnId, TypeCol::colId);
    QVERIFY(typeRow >= 0);
    clickCell(types, typeRow, TypeCol::colName);
    // Waiting longer than the double-click interval keeps the second click from counting as a
    // double click, so it opens the editor on the already chosen row.
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    clickCell(types, typeRow, TypeCol::colName);
    // The editor opens a moment after the click, so the check retries.
    QTRY_VERIFY(typeDelegate->currentEditor());
    QCOMPARE(types->focusedRow(), typeRow);

    // The link is added while the name editor is still open.
    window->actScaleWeightTypeAdd->trigger();
    QCOMPARE(boxes.count(MessageBoxKind::Warning), 0);
    QCOMPARE(texts(window->gridScaleWeightTypesTableView(), LinkCol::colName),
             QStringList({"Delivery", "Dispatch", "Return"}));
    if (saveLinks) {
        window->actScaleWeightTypeSave->trigger();
        QCOMPARE(boxes.count(MessageBoxKind::Warning) + boxes.count(MessageBoxKind::Error), 0);
    }
    if (renameAfter)
        QVERIFY(typeInto(types, rowOfId(types, returnId, TypeCol::colId), TypeCol::colName, QStringLiteral("Returns")));

    // Answering No means that, when the question is asked, nothing more is saved.
    boxes.answerNext(MessageBoxAnswer::No);
    window->CloseWindow();
    QTRY_VERIFY(window.isNull());
    // The question comes only when something is left unsaved, either the link or the rename.
    QCOMPARE(boxes.count(MessageBoxKind::Question), asked ? 1 : 0);
    if (asked)
        QCOMPARE(boxes.last().text, QStringLiteral("Data has been changed. Do you want to save changes?"));
    // The link is stored only when its own save ran.
    QCOMPARE(count(db(), QStringLiteral("select count(*) from SCALE_WEIGHT_TYPE where ID_SCALE = 301 and "
                                        "ID_WEIGHTING_TYPE = :T and IS_DELETED = 0"),
                   {{"T", returnId}}),
             saveLinks ? 1 : 0);
    // STARTING WITH matches both "Return" and "Returns"; exactly one row shows that the type was
    // stored once and the rename, answered No, was not saved.
    QCOMPARE(count(db(), QStringLiteral("select count(*) from WEIGHTING_TYPE where NAME starting with 'Return'")), 1);
}

// The test's main function for this class; the moc include is needed because the Q_OBJECT class is
// declared in this .cpp file.
TARVALO_TEST_MAIN(TestFrmWeightingTypes)
#include "tst_frmweightingtypes.moc"
