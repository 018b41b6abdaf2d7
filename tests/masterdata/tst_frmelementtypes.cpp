/*
 * Drives the element-types window through its three grids against a test database: element types,
 * the placements of attribute types on the focused type, and the attribute types themselves. Each
 * test seeds rows, opens the window, and triggers actions or types into cells. It then checks the
 * grids, the message boxes caught by MessageBoxSink, the manager's modified flags and what reached
 * the tables. init gives each test a fresh DatabaseCase, and cleanup releases the managers before
 * dropping it. The access and close-question checks are shared through ListWindowContract, fed by
 * the description that elementTypesWindow builds.
 */
#include "masterdatafixture.h"

#include "core/cItemAccessGroup.h"
#include "masterdata/frmElementTypes.h"
#include "platform/gridview.h"
#include "platform/messageboxsink.h"
#include "support/databasecase.h"
#include "support/gridhelpers.h"
#include "support/listwindowcontract.h"
#include "support/testmain.h"

#include <QAction>
#include <QPointer>
#include <QTest>
#include <QToolBar>

using namespace GridHelpers;
using TypeCol = TDataSourceElementTypes;
using PlaceCol = TDataSourceElemAttribTypes;
using AttrCol = TDataSourceAttributeTypes;

namespace {
// Returns the first value of the query as an int; a query that yields no value gives 0 through
// QVariant::toInt.
int count(TestDatabase &db, const QString &sql)
{
    return db.scalar(sql).toInt();
}

// Walks the source model, not the filter model, so it lists every row whatever filter is set, and
// the row numbers it hands to cell are source rows.
QStringList names(GridTableView *view, int column)
{
    QStringList result;
    for (int row = 0; row < view->sourceModel()->rowCount(); ++row)
        result << cell(view, row, column).toString();
    return result;
}

// The placements of an element type as stored, in their order ("13,353").
QString storedOrder(TestDatabase &db, int elementType)
{
    QStringList ids;
    // Fetches one placement per query with a "rows :N to :N" window on the ordered set, and stops
    // at the first position with no row. For example, placements 13 then 353 give n=1 → 13, n=2 →
    // 353, n=3 → nothing, so the result is "13,353". Ordering by ID after NUMBER_ON_LIST makes
    // ties deterministic. Rows marked deleted are skipped.
    for (int n = 1;; ++n) {
        const QVariant id = db.scalar(QStringLiteral("select ID_ATTRIBUTE_TYPE from ELEM_ATTR_TYPE where ID_ELEMENT_TYPE = :T "
                                                     "and IS_DELETED = 0 order by NUMBER_ON_LIST, ID rows :N to :N"),
                                      {{"T", elementType}, {"N", n}});
        // An invalid variant means no row came back, and a null one means the column was empty;
        // both end the list. With no live placements the result is an empty string.
        if (!id.isValid() || id.isNull())
            return ids.join(QLatin1Char(','));
        ids << id.toString();
    }
}

// Describes the window to the shared contract checks. It supplies the right that governs the
// window, the seeded row id, how to seed and open it, its action names, the grid and columns to
// test, how to make a valid or invalid change, the refusal text and how to count stored rows.
ListWindowCase elementTypesWindow()
{
    ListWindowCase w;
    w.Name = QStringLiteral("element types");
    w.Right = Right::ElementTypes;
    w.Id = 401;
    // A type with an attribute type of the same author.
    w.Seed = [](TestDatabase &db, int author) {
        // The && skips inserting the element type when the attribute type insert fails. Both rows
        // get the same author, so the access rows can test own versus another's rows.
        return MasterData::attributeType(db, 351, QStringLiteral("Plate"), AttrDataType::Text100, 0, author)
               && MasterData::elementType(db, 401, QStringLiteral("Vehicles"), {351}, author);
    };
    w.Open = [] { return new TFormElementTypes; };
    // Actions are named by object name: first those that change data, then those that only view,
    // refresh or close.
    w.DataActions = {"actElemTypeAddItem", "actElemTypesDelItem", "actElemTypeAttribSave", "actElemAttribAdd",
                     "actElemAttribDel",   "actElemTypesSave",    "actAttribAdd",          "actAttribDel",
                     "actAttribSave",      "actAttrMoveUp",       "actAttrMoveDown"};
    w.ViewActions = {"actClose", "actElemTypesRefresh", "actAttribRefresh", "actElemTypeAttribRefresh"};
    w.Grid = [](TFormAncestorForMDIChild *f) { return static_cast<TFormElementTypes *>(f)->gridElemTypesTableView(); };
    w.EditColumns = {TypeCol::colName, TypeCol::colIsActive};
    w.IdColumn = TypeCol::colId;
    // The attribute grid must follow the same editability as the type grid for the seeded
    // attribute 351. QVERIFY and QCOMPARE return from this void lambda on failure.
    w.AlsoEditable = [](TFormAncestorForMDIChild *f, bool editable) {
        GridTableView *attributes = static_cast<TFormElementTypes *>(f)->gridAttribTypesTableView();
        const int row = rowOfId(attributes, 351, AttrCol::colId);
        QVERIFY(row >= 0);
        QCOMPARE(isEditable(attributes, row, AttrCol::colName), editable);
        QCOMPARE(isEditable(attributes, row, AttrCol::colIsActive), editable);
    };
    // Adds a new type row and names it "Crates" for a valid change or "  " for an invalid one,
    // which should draw the Refusal text on save. It returns the edited row, or -1 when typing
    // failed.
    w.Change = [](TFormAncestorForMDIChild *f, bool valid) {
        auto *window = static_cast<TFormElementTypes *>(f);
        window->actElemTypeAddItem->trigger();
        GridTableView *view = window->gridElemTypesTableView();
        const int row = view->focusedRow();
        return typeInto(view, row, TypeCol::colName, valid ? QStringLiteral("Crates") : QStringLiteral("  ")) ? row
                                                                                                               : -1;
    };
    w.Refusal = QStringLiteral("There is no name for element type!");
    w.SaveActions = {"actElemTypesSave"};
    w.FocusesFailedRow = false;
    // Counts rows named "Crates", the name Change types in the valid case.
    w.Stored = [](TestDatabase &db) { return count(db, QStringLiteral("select count(*) from ELEMENT_TYPE where NAME = 'Crates'")); };
    // Reports how many element types sit in the manager's edit list.
    w.EditListCount = [] { return TManagerElemAttribTypes::GetInstance()->EditElementTypes().Count(); };
    return w;
}
} // namespace

// Each private slot is one test. A slot ending in _data supplies the rows for the test of the same
// name, run once per row.
class TestFrmElementTypes : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void showsTypesPlacementsAndAttributes();
    void kindColumnShowsWhatTheDataTypeNames();
    void typesEditedReorderedSavedAndReopenedEqual();
    void attributeTypeSavedAlone();
    void placingNeedsASavedAttribute();
    void moveWarnings_data();
    void moveWarnings();
    void moveDownStopsAtTheEnd();
    void deletePlacementNeedsItsList();
    void newAttributeKindFollowsDataType();
    void refusedSaveKeepsEditsForASecondTry();
    void refreshDropsUnsavedRows();
    void oneWindowThroughGetInstance();

    void accessLevels_data();
    void accessLevels();
    void closeQuestion_data();
    void closeQuestion();

private:
    // A user dictionary, an element type and three attribute types of kinds 16, 21 and 18.
    void seed();
    TestDatabase &db() { return m_case->db(); }

    // Owned per test: created in init and reset in cleanup.
    std::unique_ptr<DatabaseCase> m_case;
};

void TestFrmElementTypes::init()
{
    m_case = std::make_unique<DatabaseCase>();
    // Stops the test before any window opens if the database could not be prepared.
    QVERIFY2(m_case->isValid(), qPrintable(m_case->errorString()));
}

void TestFrmElementTypes::cleanup()
{
    // The managers are released while the database case still exists, and only then is the case
    // reset.
    MasterData::releaseManagers();
    m_case.reset();
}

void TestFrmElementTypes::seed()
{
    // Dictionary 901 is the kind for the Colour attribute. Type 401 starts with placement 13, an
    // attribute that later checks show as "Tare".
    QVERIFY(db().exec(QStringLiteral("insert into DICTIONARY (ID, NAME, ID_AUTHOR) values (901, 'Colours', 1)")));
    QVERIFY(MasterData::elementType(db(), 401, QStringLiteral("Vehicles"), {13}));
    // Colour takes dictionary 901 as kind, Vehicle takes element type 401 and Remarks has no kind;
    // the filter and kind-choice tests rely on these three.
    QVERIFY(MasterData::attributeType(db(), 351, QStringLiteral("Colour"), AttrDataType::DictionaryItem, 901));
    QVERIFY(MasterData::attributeType(db(), 352, QStringLiteral("Vehicle"), AttrDataType::Element, 401));
    QVERIFY(MasterData::attributeType(db(), 353, QStringLiteral("Remarks"), AttrDataType::Text500));
}

void TestFrmElementTypes::showsTypesPlacementsAndAttributes()
{
    seed();
    TFormElementTypes window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.windowTitle(), QStringLiteral("Element types"));
    QCOMPARE(window.toolBar()->windowTitle(), QStringLiteral("Element types"));

    GridTableView *types = window.gridElemTypesTableView();
    GridTableView *placements = window.gridElemAttribTypesTableView();
    GridTableView *attributes = window.gridAttribTypesTableView();
    QVERIFY(names(types, TypeCol::colName).contains(QStringLiteral("Vehicles")));
    // Column 0 is hidden in all three grids.
    for (GridTableView *view : {types, placements, attributes})
        QVERIFY(!view->isColumnVisible(0));
    QVERIFY(types->isFilterRowVisible());
    QVERIFY(attributes->isFilterRowVisible());
    QCOMPARE(attributes->table()->noDataText(), QStringLiteral("No data"));

    // The attributes of the focused type, in their order, read only.
    const int contractors = rowOfId(types, TElementType::Contractors, TypeCol::colId);
    // Focusing a type fills the placement grid with that type's placements.
    QVERIFY(types->focusRow(contractors));
    QCOMPARE(names(placements, PlaceCol::colName),
             QStringList({"Contractor code", "Address", "Post code and town", "Tax number"}));
    QVERIFY(!isEditable(placements, 0, PlaceCol::colName));
    // Built-in types are not edited, user-defined ones are.
    QVERIFY(!isEditable(types, contractors, TypeCol::colName));
    QVERIFY(isEditable(types, rowOfId(types, 401, TypeCol::colId), TypeCol::colName));

    // A stored attribute keeps its data type and kind.
    const int colour = rowOfId(attributes, 351, AttrCol::colId);
    QVERIFY(isEditable(attributes, colour, AttrCol::colName));
    // Data type and kind are fixed once an attribute is stored; only the name and similar columns
    // stay editable.
    QVERIFY(!isEditable(attributes, colour, AttrCol::colIdDictDataType));
    QVERIFY(!isEditable(attributes, colour, AttrCol::colIdKind));
    // The cell holds the data-type id, while the next test shows the filter matching its displayed
    // name.
    QCOMPARE(cell(attributes, colour, AttrCol::colIdDictDataType).toInt(), int(AttrDataType::DictionaryItem));
}

void TestFrmElementTypes::kindColumnShowsWhatTheDataTypeNames()
{
    seed();
    TFormElementTypes window;
    GridTableView *attributes = window.gridAttribTypesTableView();
    // The kind cell reads as the dictionary or element type it names, so a filter finds it
    // by that name.
    const auto shownIds = [attributes] {
        QList<int> ids;
        for (int row = 0; row < attributes->filterModel()->rowCount(); ++row)
            ids << attributes->filterModel()->index(row, AttrCol::colId).data(Qt::EditRole).toInt();
        return ids;
    };
    // "Colours" is the name of dictionary 901 and "Vehicles" the name of type 401, the kinds of
    // 351 and 352.
    attributes->setFilterText(AttrCol::colIdKind, QStringLiteral("Colours"));
    QCOMPARE(shownIds(), QList<int>({351}));
    attributes->setFilterText(AttrCol::colIdKind, QStringLiteral("Vehicles"));
    QCOMPARE(shownIds(), QList<int>({352}));
    // The data type reads as its name from the data-type dictionary.
    attributes->setFilterText(AttrCol::colIdKind, QString());
    // The display name of the DictionaryItem data type is looked up in the attribute-data-types
    // dictionary rather than written out, so the filter is given exactly what the grid shows.
    TObjectList<TDictionaryItem> dataTypes;
    TManagerDictionaries::GetInstance()->GetDictionaryItems(dataTypes, TDictionary::AttributeDataTypes);
    QString dictionaryType;
    for (const TDictionaryItem *item : dataTypes)
        if (item->Id() == AttrDataType::DictionaryItem)
            dictionaryType = item->Name();
    QVERIFY(!dictionaryType.isEmpty());
    attributes->setFilterText(AttrCol::colIdDictDataType, dictionaryType);
    QCOMPARE(shownIds(), QList<int>({351}));
}

void TestFrmElementTypes::typesEditedReorderedSavedAndReopenedEqual()
{
    seed();
    MessageBoxSink boxes;
    // QPointer lets the test delete the window itself later and still compare safely afterwards.
    QPointer<TFormElementTypes> window = new TFormElementTypes;
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    GridTableView *types = window->gridElemTypesTableView();
    GridTableView *placements = window->gridElemAttribTypesTableView();
    GridTableView *attributes = window->gridAttribTypesTableView();

    // A new type, with the remarks and the tare attributes placed on it.
    window->actElemTypeAddItem->trigger();
    const int typeRow = types->focusedRow();
    // A new type row is appended at the end and takes focus.
    QCOMPARE(typeRow, types->sourceModel()->rowCount() - 1);
    QVERIFY(typeInto(types, typeRow, TypeCol::colName, QStringLiteral("Pallets")));
    // Remarks (353) is placed first and Tare (13) second; each add must pass without any message
    // box.
    for (int attribute : {353, 13}) {
        QVERIFY(attributes->focusRow(rowOfId(attributes, attribute, AttrCol::colId)));
        window->actElemAttribAdd->trigger();
        QVERIFY2(boxes.count() == 0, qPrintable(boxes.last().text));
    }
    QCOMPARE(types->focusedRow(), typeRow);
    QCOMPARE(names(placements, PlaceCol::colName), QStringList({"Remarks", "Tare"}));
    // The placement just added keeps focus, which is row 1 (Tare).
    QCOMPARE(placements->focusedRow(), 1);
    QVERIFY(window->gridElemTypes()->isDetailActive());

    // Tare goes first.
    window->actAttrMoveUp->trigger();
    QVERIFY2(boxes.count() == 0, qPrintable(boxes.last().text));
    QCOMPARE(names(placements, PlaceCol::colName), QStringList({"Tare", "Remarks"}));
    QCOMPARE(placements->focusedRow(), 0);

    // The existing type is renamed and its single attribute joined by the colour.
    const int vehicles = rowOfId(types, 401, TypeCol::colId);
    QVERIFY(types->focusRow(vehicles));
    QVERIFY(typeInto(types, vehicles, TypeCol::colName, QStringLiteral("Trucks")));
    // Vehicles already holds Tare, so the colour placement is appended at row 1. The next two
    // steps focus it and move it up, giving the stored order "351,13".
    QVERIFY(attributes->focusRow(rowOfId(attributes, 351, AttrCol::colId)));
    window->actElemAttribAdd->trigger();
    QVERIFY(window->gridElemTypes()->focusDetailRow(rowOfId(types, 401, TypeCol::colId), 1));
    window->actAttrMoveUp->trigger();

    // One action saves both the element types and their placements; afterwards the manager reports
    // no pending changes.
    window->actElemTypeAttribSave->trigger();
    QVERIFY2(boxes.count() == 0, qPrintable(boxes.last().text));
    QVERIFY(!TManagerElemAttribTypes::GetInstance()->ElementTypesModified());
    const int pallets = db().scalar(QStringLiteral("select ID from ELEMENT_TYPE where NAME = 'Pallets'")).toInt();
    QVERIFY(pallets > 300);
    // The stored order matches the moved order, not the order of adding.
    QCOMPARE(storedOrder(db(), pallets), QStringLiteral("13,353"));
    QCOMPARE(db().scalar(QStringLiteral("select NAME from ELEMENT_TYPE where ID = 401")).toString(),
             QStringLiteral("Trucks"));
    QCOMPARE(storedOrder(db(), 401), QStringLiteral("351,13"));
    // Rebound after the save: the stored rows with their ids.
    QCOMPARE(cell(types, rowOfId(types, pallets, TypeCol::colId), TypeCol::colIsModified).toBool(), false);

    // Closing the window must empty the manager's edit list, so the reopened window shows what the
    // database holds.
    delete window.data();
    QCOMPARE(TManagerElemAttribTypes::GetInstance()->EditElementTypes().Count(), 0);
    TFormElementTypes reopened;
    GridTableView *again = reopened.gridElemTypesTableView();
    QVERIFY(again->focusRow(rowOfId(again, pallets, TypeCol::colId)));
    QCOMPARE(names(reopened.gridElemAttribTypesTableView(), PlaceCol::colName), QStringList({"Tare", "Remarks"}));
    QCOMPARE(cell(again, rowOfId(again, 401, TypeCol::colId), TypeCol::colName).toString(), QStringLiteral("Trucks"));
    QVERIFY(again->focusRow(rowOfId(again, 401, TypeCol::colId)));
    QCOMPARE(names(reopened.gridElemAttribTypesTableView(), PlaceCol::colName), QStringList({"Colour", "Tare"}));
}

// Saving attribute types must store only the attribute types and leave an unsaved element type
// pending.
void TestFrmElementTypes::attributeTypeSavedAlone()
{
    MessageBoxSink boxes;
    TFormElementTypes window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    GridTableView *attributes = window.gridAttribTypesTableView();
    GridTableView *types = window.gridElemTypesTableView();

    // An element type left unsaved while the attribute types are saved.
    window.actElemTypeAddItem->trigger();
    QVERIFY(typeInto(types, types->focusedRow(), TypeCol::colName, QStringLiteral("Bins")));
    window.actAttribAdd->trigger();
    const int row = attributes->focusedRow();
    QCOMPARE(row, attributes->sourceModel()->rowCount() - 1);
    QVERIFY(typeInto(attributes, row, AttrCol::colName, QStringLiteral("Bin code")));
    QVERIFY(chooseIn(attributes, row, AttrCol::colIdDictDataType, int(AttrDataType::Text100)));
    window.actAttribSave->trigger();
    QVERIFY2(boxes.count() == 0, qPrintable(boxes.last().text));
    QCOMPARE(count(db(), QStringLiteral("select count(*) from ATTRIBUTE_TYPE where NAME = 'Bin code' and ID_DICT_DATA_TYPE = 17")), 1);
    // The pending type "Bins" must not be written by the attribute save.
    QCOMPARE(count(db(), QStringLiteral("select count(*) from ELEMENT_TYPE where NAME = 'Bins'")), 0);
    // The element type's edit stays, and the saved attribute now has an id to place.
    QVERIFY(TManagerElemAttribTypes::GetInstance()->ElementTypesModified());
    const int id = db().scalar(QStringLiteral("select ID from ATTRIBUTE_TYPE where NAME = 'Bin code'")).toInt();
    QVERIFY(attributes->focusRow(rowOfId(attributes, id, AttrCol::colId)));
    // The unsaved type row still has id 0, which is how it is found again.
    QVERIFY(types->focusRow(rowOfId(types, 0, TypeCol::colId)));
    window.actElemAttribAdd->trigger();
    QVERIFY2(boxes.count() == 0, qPrintable(boxes.last().text));
    window.actElemTypesSave->trigger();
    QVERIFY2(boxes.count() == 0, qPrintable(boxes.last().text));
    const int bins = db().scalar(QStringLiteral("select ID from ELEMENT_TYPE where NAME = 'Bins'")).toInt();
    // The only placement on "Bins" is the attribute saved earlier, stored under its new id.
    QCOMPARE(storedOrder(db(), bins), QString::number(id));
}

void TestFrmElementTypes::placingNeedsASavedAttribute()
{
    MessageBoxSink boxes;
    TFormElementTypes window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    GridTableView *types = window.gridElemTypesTableView();
    GridTableView *attributes = window.gridAttribTypesTableView();
    QVERIFY(types->focusRow(rowOfId(types, TElementType::Products, TypeCol::colId)));

    // No attribute row chosen.
    attributes->setFilterText(AttrCol::colName, QStringLiteral("nothing like it"));
    QCOMPARE(attributes->focusedRow(), -1);
    window.actElemAttribAdd->trigger();
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().kind, MessageBoxKind::Warning);
    QCOMPARE(boxes.last().text, QStringLiteral("Select element on attribute list!"));
    attributes->setFilterText(AttrCol::colName, QString());

    // An attribute just added, not saved.
    window.actAttribAdd->trigger();
    QVERIFY(typeInto(attributes, attributes->focusedRow(), AttrCol::colName, QStringLiteral("Batch")));
    window.actElemAttribAdd->trigger();
    QCOMPARE(boxes.count(), 2);
    QCOMPARE(boxes.last().kind, MessageBoxKind::Warning);
    QCOMPARE(boxes.last().text, QStringLiteral("To add selected attribute, first you have to save it"));
    // Neither refused add left a placement behind; the placement grid holds one row.
    QCOMPARE(window.gridElemAttribTypesTableView()->sourceModel()->rowCount(), 1);
}

// Each row names where focus sits and which way to move. The first row tries to move the first
// placement up, and the other two have only the type row focused with no placement chosen. All
// three must give the same warning.
void TestFrmElementTypes::moveWarnings_data()
{
    QTest::addColumn<bool>("inPlacements");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("up");
    QTest::addRow("up on the first attribute") << true << 0 << true;
    QTest::addRow("up in the type list") << false << 0 << true;
    QTest::addRow("down in the type list") << false << 0 << false;
}

void TestFrmElementTypes::moveWarnings()
{
    QFETCH(bool, inPlacements);
    QFETCH(int, row);
    QFETCH(bool, up);
    MessageBoxSink boxes;
    TFormElementTypes window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    GridTableView *types = window.gridElemTypesTableView();
    const int contractors = rowOfId(types, TElementType::Contractors, TypeCol::colId);
    if (inPlacements)
        QVERIFY(window.gridElemTypes()->focusDetailRow(contractors, row));
    else
        window.gridElemTypes()->focusMasterRow(contractors);
    (up ? window.actAttrMoveUp : window.actAttrMoveDown)->trigger();
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().kind, MessageBoxKind::Warning);
    QCOMPARE(boxes.last().text, QStringLiteral("Select attribute on elements list!"));
    // A refused move leaves the element types unmodified.
    QVERIFY(!TManagerElemAttribTypes::GetInstance()->ElementTypesModified());
}

// Contractors has four placements. From row 2 one move down reaches row 3, and a second move on
// the last row changes nothing and shows no warning.
void TestFrmElementTypes::moveDownStopsAtTheEnd()
{
    MessageBoxSink boxes;
    TFormElementTypes window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    GridTableView *types = window.gridElemTypesTableView();
    GridTableView *placements = window.gridElemAttribTypesTableView();
    const int contractors = rowOfId(types, TElementType::Contractors, TypeCol::colId);
    QVERIFY(window.gridElemTypes()->focusDetailRow(contractors, 2));
    window.actAttrMoveDown->trigger();
    QCOMPARE(placements->focusedRow(), 3);
    window.actAttrMoveDown->trigger();
    QVERIFY2(boxes.count() == 0, qPrintable(boxes.last().text));
    QCOMPARE(names(placements, PlaceCol::colName),
             QStringList({"Contractor code", "Address", "Tax number", "Post code and town"}));
    QCOMPARE(placements->focusedRow(), 3);
}

// Deleting a placement needs a placement row focused; with only the type row focused the action
// warns.
void TestFrmElementTypes::deletePlacementNeedsItsList()
{
    seed();
    MessageBoxSink boxes;
    TFormElementTypes window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    GridTableView *types = window.gridElemTypesTableView();
    const int vehicles = rowOfId(types, 401, TypeCol::colId);
    window.gridElemTypes()->focusMasterRow(vehicles);
    window.actElemAttribDel->trigger();
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().text, QStringLiteral("Select element which you want to delete"));

    QVERIFY(window.gridElemTypes()->focusDetailRow(vehicles, 0));
    window.actElemAttribDel->trigger();
    QCOMPARE(boxes.count(), 1);
    // Deletion only marks the row, which stays in the grid until saved.
    QCOMPARE(cell(window.gridElemAttribTypesTableView(), 0, PlaceCol::colIsDeleted).toBool(), true);
    window.actElemTypesSave->trigger();
    QCOMPARE(boxes.count(), 1);
    // After the save, storedOrder skips the deleted row, so Vehicles has no placements left.
    QCOMPARE(storedOrder(db(), 401), QString());
}

// The kind column is editable only for dictionary-item and element data types. Its choices are
// dictionaries for the first and element types for the second; any other data type locks it again.
void TestFrmElementTypes::newAttributeKindFollowsDataType()
{
    seed();
    TFormElementTypes window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    GridTableView *attributes = window.gridAttribTypesTableView();
    window.actAttribAdd->trigger();
    const int row = attributes->focusedRow();

    QVERIFY(!isEditable(attributes, row, AttrCol::colIdKind));
    QVERIFY(chooseIn(attributes, row, AttrCol::colIdDictDataType, int(AttrDataType::DictionaryItem)));
    // The data-type choice must be committed before the kind cell reacts to it.
    attributes->commitEdit();
    QVERIFY(isEditable(attributes, row, AttrCol::colIdKind));
    QCOMPARE(choicesIn(attributes, row, AttrCol::colIdKind), QStringList({"Colours"}));

    QVERIFY(chooseIn(attributes, row, AttrCol::colIdDictDataType, int(AttrDataType::Element)));
    attributes->commitEdit();
    // The choices are the built-in Contractors and Products plus the seeded Vehicles.
    QCOMPARE(choicesIn(attributes, row, AttrCol::colIdKind), QStringList({"Contractors", "Products", "Vehicles"}));
    QVERIFY(chooseIn(attributes, row, AttrCol::colIdKind, 401));
    attributes->commitEdit();
    QCOMPARE(cell(attributes, row, AttrCol::colIdKind).toInt(), 401);

    QVERIFY(chooseIn(attributes, row, AttrCol::colIdDictDataType, int(AttrDataType::Integer)));
    attributes->commitEdit();
    QVERIFY(!isEditable(attributes, row, AttrCol::colIdKind));
}

// A save refused for a missing data type must keep the typed name and put focus back on the
// attribute grid, so a second save succeeds once the data type is chosen.
void TestFrmElementTypes::refusedSaveKeepsEditsForASecondTry()
{
    MessageBoxSink boxes;
    TFormElementTypes window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    GridTableView *attributes = window.gridAttribTypesTableView();
    window.actAttribAdd->trigger();
    const int row = attributes->focusedRow();
    QVERIFY(typeInto(attributes, row, AttrCol::colName, QStringLiteral("Seal number")));
    window.actAttribSave->trigger();
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().kind, MessageBoxKind::Warning);
    QCOMPARE(boxes.last().text, QStringLiteral("There is no data type for attribute type!"));
    QVERIFY(attributes->table()->hasFocus());
    QCOMPARE(cell(attributes, row, AttrCol::colName).toString(), QStringLiteral("Seal number"));

    QVERIFY(chooseIn(attributes, row, AttrCol::colIdDictDataType, int(AttrDataType::Text100)));
    window.actAttribSave->trigger();
    // The successful second save adds no further box.
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(count(db(), QStringLiteral("select count(*) from ATTRIBUTE_TYPE where NAME = 'Seal number'")), 1);
}

void TestFrmElementTypes::refreshDropsUnsavedRows()
{
    MessageBoxSink boxes;
    TFormElementTypes window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    GridTableView *types = window.gridElemTypesTableView();
    GridTableView *attributes = window.gridAttribTypesTableView();
    const int typeRows = types->sourceModel()->rowCount();
    const int attributeRows = attributes->sourceModel()->rowCount();
    window.actElemTypeAddItem->trigger();
    window.actAttribAdd->trigger();
    // The filter is set so the test can show that a refresh clears it.
    types->setFilterText(TypeCol::colName, QStringLiteral("Contr"));
    QCOMPARE(types->filterModel()->rowCount(), 1);

    // The element-type refresh leaves the attribute list alone.
    window.actElemTypesRefresh->trigger();
    QCOMPARE(types->sourceModel()->rowCount(), typeRows);
    QCOMPARE(types->filterModel()->rowCount(), typeRows);
    QCOMPARE(attributes->sourceModel()->rowCount(), attributeRows + 1);
    window.actAttribRefresh->trigger();
    QCOMPARE(attributes->sourceModel()->rowCount(), attributeRows);
    QVERIFY2(boxes.count() == 0, qPrintable(boxes.last().text));
    // After both refreshes neither list is marked modified.
    QVERIFY(!TManagerElemAttribTypes::GetInstance()->ElementTypesModified());
    QVERIFY(!TManagerElemAttribTypes::GetInstance()->AttributeTypesModified());
}

// GetInstance returns one shared window, and Instance returns it without creating one. CloseWindow
// removes the window later, so QTRY_VERIFY waits for the QPointer to clear. After that Instance is
// null and GetInstance creates a new window, which the unique_ptr then owns.
void TestFrmElementTypes::oneWindowThroughGetInstance()
{
    QPointer<TFormElementTypes> first = TFormElementTypes::GetInstance();
    QCOMPARE(TFormElementTypes::GetInstance(), first.data());
    QCOMPARE(TFormElementTypes::Instance(), first.data());
    first->show();
    first->CloseWindow();
    QTRY_VERIFY(first.isNull());
    QVERIFY(!TFormElementTypes::Instance());
    std::unique_ptr<TFormElementTypes> second(TFormElementTypes::GetInstance());
    QVERIFY(second.get() != nullptr);
}

void TestFrmElementTypes::accessLevels_data()
{
    // Each row gives an access level, the author of the seeded rows, whether data actions are
    // expected and whether rows are editable.
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("author");
    QTest::addColumn<bool>("actions");
    QTest::addColumn<bool>("editable");
    // The logged-in user is 500.
    QTest::addRow("view") << 8 << 500 << false << false;
    QTest::addRow("own rows, own row") << 9 << 500 << true << true;
    QTest::addRow("own rows, another's row") << 9 << 1 << true << false;
    QTest::addRow("full, another's row") << 10 << 1 << true << true;
}

void TestFrmElementTypes::accessLevels()
{
    QFETCH(int, level);
    QFETCH(int, author);
    QFETCH(bool, actions);
    QFETCH(bool, editable);
    // User 500 is logged in; the row's author decides whether the seeded rows count as own.
    ListWindowContract::checkAccess(*m_case, elementTypesWindow(), 500, level, author, actions, editable);
}

void TestFrmElementTypes::closeQuestion_data()
{
    // Each row gives the answer to the close question, whether the pending change is valid, and
    // whether it was saved before closing.
    QTest::addColumn<bool>("answerYes");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<bool>("savedFirst");
    QTest::addRow("no, closes and stores nothing") << false << true << false;
    QTest::addRow("yes, saved and closed") << true << true << false;
    QTest::addRow("yes, save refused, stays open") << true << false << false;
    QTest::addRow("saved first, then looked at: no question") << false << true << true;
}

void TestFrmElementTypes::closeQuestion()
{
    QFETCH(bool, answerYes);
    QFETCH(bool, valid);
    QFETCH(bool, savedFirst);
    ListWindowContract::checkCloseQuestion(*m_case, elementTypesWindow(), answerYes, valid, savedFirst);
}

TARVALO_TEST_MAIN(TestFrmElementTypes)
#include "tst_frmelementtypes.moc"
