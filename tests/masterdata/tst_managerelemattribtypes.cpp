/*
 * Tests the element-type and attribute-type manager against a database that is rebuilt for every
 * test function. Each test logs in, edits rows through the manager's Edit lists or data sources,
 * picks a master element type with SetMasterRowProvider where placements are involved, and then
 * calls Validate, a Delete method, a Move method or SaveAll. It then checks both the TResultRec
 * (Success, Code, Msg, Info) and the rows in the database. The data-driven tests take their cases
 * from the matching _data methods.
 */
#include "masterdatafixture.h"
#include "support/exceptioncapture.h"
#include "support/testmain.h"

#include "platform/messageboxsink.h"

#include <QTest>

using namespace MasterData;

// Keeps the loaded texts for the whole run, and a database that is replaced before each test
// function.
class TestManagerElemAttribTypes : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void builtInRows();
    void validate_data();
    void validate();
    void newTypeWithPlacementsIsInsertedAndNumbered();
    void renameUpdatesAuthorAndEditor();
    void deleteOfUnusedTypeDeletesIt();
    void referencedTypeIsKeptWithItsPlacements();
    void duplicateNameStoresNothingAndCanBeSavedAgain();
    void elementReferenceToItsOwnTypeIsRefused();
    void builtInRowsCannotBeDeleted_data();
    void builtInRowsCannotBeDeleted();
    void kindIsSentOnlyForDictionaryAndElementTypes_data();
    void kindIsSentOnlyForDictionaryAndElementTypes();
    void movedAttributesKeepTheirNewOrder();
    void movesStopAtTheListEnds();
    void failedOrderUpdateIsAFailureWithMessage();
    void ownRowsOnlyAtLevelNine();
    void valuesOfATypeForANewElement();

private:
    // Looked up on every call rather than stored, so each test uses whatever instance GetInstance
    // returns after the previous test's cleanup.
    TManagerElemAttribTypes *manager() { return TManagerElemAttribTypes::GetInstance(); }
    // Returns the position of the element type with this id in the editable list, or -1 if it is
    // absent; tests use it because rows are addressed by position, not id.
    int rowOf(int id) const;
    std::unique_ptr<TFormResources> m_texts;
    // Recreated in init, so every test starts from the fixture's built-in rows only.
    std::unique_ptr<TestDatabase> m_db;
};

void TestManagerElemAttribTypes::initTestCase()
{
    Case::initTexts(m_texts);
}

void TestManagerElemAttribTypes::cleanupTestCase()
{
    m_texts.reset();
}

// Stops the test with the database's own error text if the fixture could not be built. Logging in
// as user 1 makes that user the author of rows the tests save.
void TestManagerElemAttribTypes::init()
{
    m_db = std::make_unique<TestDatabase>();
    QVERIFY2(m_db->isValid(), qPrintable(m_db->errorString()));
    QVERIFY(m_db->connectShared());
    AccessFixture::logInAs(1);
}

// Releases the managers before the database is dropped, so the next test starts with neither.
void TestManagerElemAttribTypes::cleanup()
{
    releaseManagers();
    m_db.reset();
}

int TestManagerElemAttribTypes::rowOf(int id) const
{
    // A linear scan of the current list; after anything that can reorder or reload it, call again
    // instead of reusing an earlier result.
    const auto &list = TManagerElemAttribTypes::GetInstance()->EditElementTypes();
    for (int i = 0; i < list.Count(); ++i)
        if (list.At(i)->Id() == id)
            return i;
    return -1;
}

// The fixture has exactly two element types, with ids 1 and 2. The first lists its placements in
// the order 1, 3, 4, 2, not in id order, and nothing freshly read counts as modified.
void TestManagerElemAttribTypes::builtInRows()
{
    const auto &types = manager()->GetElementTypes();
    QCOMPARE(types.Count(), 2);
    QCOMPARE(types.At(0)->Id(), 1);
    QCOMPARE(types.At(1)->Id(), 2);
    QCOMPARE(types.At(0)->IdAuthor(), 1);
    QList<int> contractorAttributes;
    for (const TElemAttribType *a : types.At(0)->Attributes()) {
        contractorAttributes << a->IdAttributeType();
        QCOMPARE(a->IdElementType(), 1);
        QVERIFY(!a->IsModified());
    }
    QCOMPARE(contractorAttributes, (QList<int>{1, 3, 4, 2}));
    const TAttributeType *tare = manager()->FindAttributeType(TareAttributeTypeId);
    QVERIFY(tare);
    QCOMPARE(tare->IdDictDataType(), int(AttrDataType::Real));
    QVERIFY(!tare->IsModified());
}

void TestManagerElemAttribTypes::validate_data()
{
    // A "-" in a name column skips creating that row. An empty or blank name still creates the
    // row, only unnamed.
    QTest::addColumn<int>("scope");
    QTest::addColumn<QString>("typeName");       // "-": no new element type
    QTest::addColumn<QString>("attributeName");  // "-": no new attribute type
    QTest::addColumn<int>("dataType");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("failingList");    // "types" or "attributes"
    QTest::addColumn<QString>("message");

    QTest::addRow("all named") << 0 << "Vehicles" << "Plate" << 17 << 0 << true << "" << "";
    QTest::addRow("nameless element type") << 0 << "  " << "-" << 0 << 0 << false << "types"
                                           << strtxtManagerElemAttribTypes006;
    QTest::addRow("nameless attribute type") << 0 << "-" << " " << 17 << 0 << false << "attributes"
                                             << strtxtManagerElemAttribTypes007;
    QTest::addRow("no data type") << 0 << "-" << "Plate" << 0 << 0 << false << "attributes"
                                  << strtxtManagerElemAttribTypes008;
    // With kind 0, the rows for data types 16 and 21 both fail with message 009. The next row
    // shows that 21 passes once kind is 1.
    QTest::addRow("dictionary without dictionary") << 0 << "-" << "Colour" << 16 << 0 << false << "attributes"
                                                   << strtxtManagerElemAttribTypes009;
    QTest::addRow("element without element type") << 0 << "-" << "Driver" << 21 << 0 << false << "attributes"
                                                   << strtxtManagerElemAttribTypes009;
    QTest::addRow("element with element type") << 0 << "-" << "Driver" << 21 << 1 << true << "" << "";
    // Both new rows are invalid here, yet Code and Msg belong to the attribute type, so that
    // failure is reported over the element-type one.
    QTest::addRow("both nameless: the attribute type wins") << 0 << "" << "" << 17 << 0 << false << "attributes"
                                                            << strtxtManagerElemAttribTypes007;
    // Scope 1 checks only element types and scope 2 only attribute types, so a blank name in the
    // list that is not checked does not fail.
    QTest::addRow("scope 1 ignores attribute types") << 1 << "Vehicles" << "" << 17 << 0 << true << "" << "";
    QTest::addRow("scope 2 ignores element types") << 2 << "" << "Plate" << 17 << 0 << true << "" << "";
}

void TestManagerElemAttribTypes::validate()
{
    QFETCH(int, scope);
    QFETCH(QString, typeName);
    QFETCH(QString, attributeName);
    QFETCH(int, dataType);
    QFETCH(int, kind);
    QFETCH(bool, valid);
    QFETCH(QString, failingList);
    QFETCH(QString, message);

    // Both data sources are requested before any Add call, as in every test here that edits those
    // lists.
    manager()->GetElementTypesDataSource();
    manager()->GetAttributeTypesDataSource();
    TResultRec r;
    int typeRow = -1;
    int attributeRow = -1;
    if (typeName != QLatin1String("-")) {
        manager()->AddElementType(r);
        // AddElementType reports the new row's index in r.Code. The test keeps it before r is
        // reused, to compare it with the failing row later.
        typeRow = r.Code;
        manager()->EditElementTypes().At(typeRow)->SetName(typeName);
    }
    if (attributeName != QLatin1String("-")) {
        manager()->AddAttributeType(r);
        attributeRow = r.Code;
        TAttributeType *a = manager()->EditAttributeTypes().At(attributeRow);
        a->SetName(attributeName);
        a->SetIdDictDataType(dataType);
        a->SetIdKind(kind);
    }
    // Validate overwrites r. On failure, Code is the failing row's index in whichever list failed;
    // on success, Msg is empty.
    manager()->Validate(scope, r);
    QCOMPARE(r.Success, valid);
    QCOMPARE(r.Msg, message);
    if (failingList == QLatin1String("types"))
        QCOMPARE(r.Code, typeRow);
    else if (failingList == QLatin1String("attributes"))
        QCOMPARE(r.Code, attributeRow);
}

void TestManagerElemAttribTypes::newTypeWithPlacementsIsInsertedAndNumbered()
{
    auto *types = manager()->GetElementTypesDataSource();
    manager()->GetAttributeTypesDataSource();
    TResultRec r;
    manager()->AddElementType(r);
    const int row = r.Code;
    TElementType *type = manager()->EditElementTypes().At(row);
    // The surrounding spaces are deliberate: the saved NAME is expected to be trimmed to
    // "Vehicles".
    type->SetName(QStringLiteral("  Vehicles "));
    // Placements are added to the element type at whatever row the provider returns, here the new
    // unsaved type.
    manager()->DataSourceElemAttribTypes()->SetMasterRowProvider([row] { return row; });
    manager()->AddAttributeToElementType(*manager()->FindAttributeType(13), r);
    QVERIFY2(r.Success, qPrintable(r.Msg));
    manager()->AddAttributeToElementType(*manager()->FindAttributeType(3), r);
    // The second placement reports Code 1. The save numbers placements from 1 in insertion order,
    // giving "13:1,3:2" below.
    QCOMPARE(r.Code, 1);
    QVERIFY(types->IsModified() || manager()->ElementTypesModified());

    manager()->SaveAll(0, r);
    QVERIFY2(r.Success, qPrintable(r.Msg));
    // New rows get database ids above the fixture's range. Each placement takes its type's new id
    // as IdElementType, and all are clean after the save.
    QVERIFY(type->Id() > 300);
    QVERIFY(!type->IsModified());
    QCOMPARE(m_db->scalar(QStringLiteral("select NAME from ELEMENT_TYPE where ID = :ID"), {{"ID", type->Id()}}).toString(),
             QStringLiteral("Vehicles"));
    QCOMPARE(m_db->scalar(QStringLiteral("select ID_AUTHOR from ELEMENT_TYPE where ID = :ID"), {{"ID", type->Id()}}).toInt(), 1);
    QCOMPARE(m_db->scalar(QStringLiteral("select list(ID_ATTRIBUTE_TYPE || ':' || NUMBER_ON_LIST, ',') from "
                                         "(select ID_ATTRIBUTE_TYPE, NUMBER_ON_LIST from ELEM_ATTR_TYPE where "
                                         "ID_ELEMENT_TYPE = :ID order by NUMBER_ON_LIST)"),
                          {{"ID", type->Id()}}).toString(),
             QStringLiteral("13:1,3:2"));
    for (const TElemAttribType *a : type->Attributes()) {
        QCOMPARE(a->IdElementType(), type->Id());
        QVERIFY(a->Id() > 300);
        QVERIFY(!a->IsModified());
    }
}

void TestManagerElemAttribTypes::renameUpdatesAuthorAndEditor()
{
    // User 501 gets level 10 on element types. Type 301 is created with placement 13 and, judging
    // by the result, author 1.
    QVERIFY(AccessFixture::addUserWithLevel(*m_db, 501, Right::ElementTypes, 10));
    QVERIFY(elementType(*m_db, 301, QStringLiteral("Vehicles"), {13}));
    AccessFixture::logInAs(501);
    manager()->GetElementTypesDataSource();
    // The rename goes through the data source's SetValue rather than the object. On save, the
    // author stays 1 while the editor becomes the logged-in user 501.
    manager()->DataSourceElementTypes()->SetValue(rowOf(301), TDataSourceElementTypes::colName, QStringLiteral("Trucks"));
    TResultRec r;
    manager()->SaveAll(1, r);
    QVERIFY2(r.Success, qPrintable(r.Msg));
    QCOMPARE(m_db->scalar(QStringLiteral("select NAME || '/' || ID_AUTHOR || '/' || ID_EDITOR from ELEMENT_TYPE where ID = 301")).toString(),
             QStringLiteral("Trucks/1/501"));
}

void TestManagerElemAttribTypes::deleteOfUnusedTypeDeletesIt()
{
    // No element uses type 301, so the save below removes it outright: IS_DELETED becomes 1, no
    // placement stays undeleted, and Info stays empty.
    QVERIFY(elementType(*m_db, 301, QStringLiteral("Vehicles"), {13, 3}));
    manager()->GetElementTypesDataSource();
    TResultRec r;
    manager()->DeleteElementType(rowOf(301), r);
    QVERIFY(r.Success);
    manager()->SaveAll(0, r);
    QVERIFY2(r.Success, qPrintable(r.Msg));
    QVERIFY(r.Info.isEmpty());
    QCOMPARE(m_db->scalar(QStringLiteral("select IS_DELETED from ELEMENT_TYPE where ID = 301")).toInt(), 1);
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from ELEM_ATTR_TYPE where ID_ELEMENT_TYPE = 301 and IS_DELETED = 0")).toInt(), 0);
}

void TestManagerElemAttribTypes::referencedTypeIsKeptWithItsPlacements()
{
    QVERIFY(elementType(*m_db, 301, QStringLiteral("Vehicles"), {13, 3}));
    // Element 401 uses type 301, which turns the delete into a deactivation on save.
    QVERIFY(element(*m_db, 401, QStringLiteral("Truck 1"), 301));
    manager()->GetElementTypesDataSource();
    TResultRec r;
    const int row = rowOf(301);
    manager()->DeleteElementType(row, r);
    QVERIFY(r.Success);
    TElementType *type = manager()->EditElementTypes().At(row);
    // Before the save, the delete has already marked the type's placements deleted in memory.
    QVERIFY(type->Attributes().At(0)->IsDeleted());

    manager()->SaveAll(0, r);
    QVERIFY2(r.Success, qPrintable(r.Msg));
    // After the save, the type is neither deleted nor active, both placements are restored in the
    // database and in memory, and Info carries the deactivation message.
    QCOMPARE(r.Info, strtxtDeactivationMessage001);
    QCOMPARE(m_db->scalar(QStringLiteral("select IS_DELETED || '/' || IS_ACTIVE from ELEMENT_TYPE where ID = 301")).toString(),
             QStringLiteral("0/0"));
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from ELEM_ATTR_TYPE where ID_ELEMENT_TYPE = 301 and IS_DELETED = 0")).toInt(), 2);
    QVERIFY(!type->IsDeleted());
    QVERIFY(!type->IsActive());
    for (const TElemAttribType *a : type->Attributes()) {
        QVERIFY(!a->IsDeleted());
        QVERIFY(!a->IsModified());
    }
}

void TestManagerElemAttribTypes::duplicateNameStoresNothingAndCanBeSavedAgain()
{
    manager()->GetElementTypesDataSource();
    TResultRec r;
    manager()->AddElementType(r);
    TElementType *first = manager()->EditElementTypes().At(r.Code);
    first->SetName(QStringLiteral("Vehicles"));
    manager()->AddElementType(r);
    const int secondRow = r.Code;
    TElementType *second = manager()->EditElementTypes().At(secondRow);
    // The save is expected to reject this name for the second row, reporting that row in Code and
    // the name in the message.
    second->SetName(QStringLiteral("products"));

    manager()->SaveAll(1, r);
    QVERIFY(!r.Success);
    QCOMPARE(r.Code, secondRow);
    QCOMPARE(r.Msg, QString(strtxtServiceElementType003).replace(QLatin1String("%s"), QStringLiteral("products")));
    // The failed save writes nothing, not even the valid first row, which keeps Id 0 and stays
    // modified.
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from ELEMENT_TYPE where ID > 300")).toInt(), 0);
    QCOMPARE(first->Id(), 0);
    QVERIFY(first->IsModified());

    second->SetName(QStringLiteral("Drivers"));
    // Once the clash is renamed away, one SaveAll writes both rows, and the second row gets the
    // higher id.
    manager()->SaveAll(1, r);
    QVERIFY2(r.Success, qPrintable(r.Msg));
    QVERIFY(first->Id() > 300);
    QVERIFY(second->Id() > first->Id());
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from ELEMENT_TYPE where ID > 300")).toInt(), 2);
}

void TestManagerElemAttribTypes::elementReferenceToItsOwnTypeIsRefused()
{
    QVERIFY(elementType(*m_db, 301, QStringLiteral("Vehicles"), {}));
    QVERIFY(attributeType(*m_db, 351, QStringLiteral("Towed by"), AttrDataType::Element, 301));
    manager()->GetElementTypesDataSource();
    const TAttributeType *towedBy = manager()->FindAttributeType(351);
    QVERIFY(towedBy);
    TResultRec r;
    // Before any master row is provided, adding a placement fails with message 002.
    manager()->AddAttributeToElementType(*towedBy, r);
    QCOMPARE(r.Msg, strtxtManagerElemAttribTypes002);

    const int own = rowOf(301);
    manager()->DataSourceElemAttribTypes()->SetMasterRowProvider([own] { return own; });
    // Attribute type 351 has data type Element and refers to type 301, so placing it on 301 itself
    // is refused and adds nothing. Placing it on type 2 succeeds and is saved.
    manager()->AddAttributeToElementType(*towedBy, r);
    QVERIFY(!r.Success);
    QCOMPARE(r.Msg, strtxtManagerElemAttribTypes001);
    QCOMPARE(manager()->EditElementTypes().At(own)->Attributes().Count(), 0);

    const int other = rowOf(2);
    manager()->DataSourceElemAttribTypes()->SetMasterRowProvider([other] { return other; });
    manager()->AddAttributeToElementType(*towedBy, r);
    QVERIFY2(r.Success, qPrintable(r.Msg));
    manager()->SaveAll(1, r);
    QVERIFY2(r.Success, qPrintable(r.Msg));
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from ELEM_ATTR_TYPE where ID_ELEMENT_TYPE = 2 and ID_ATTRIBUTE_TYPE = 351")).toInt(), 1);
}

void TestManagerElemAttribTypes::builtInRowsCannotBeDeleted_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("message");
    QTest::addRow("element type") << "type" << strtxtManagerElemAttribTypes005;
    QTest::addRow("attribute type") << "attribute" << strtxtManagerElemAttribTypes003;
    QTest::addRow("placement") << "placement" << strtxtManagerElemAttribTypes004;
    // Row 99 is past the two built-in element types, so the generic delete message is expected
    // instead of a built-in one.
    QTest::addRow("outside the list") << "outside" << strtxtDeleteMessage001;
}

void TestManagerElemAttribTypes::builtInRowsCannotBeDeleted()
{
    QFETCH(QString, what);
    QFETCH(QString, message);
    manager()->GetElementTypesDataSource();
    manager()->GetAttributeTypesDataSource();
    // Master row 0 makes placement row 0 one of built-in type 1's placements.
    manager()->DataSourceElemAttribTypes()->SetMasterRowProvider([] { return 0; });
    TResultRec r;
    if (what == QLatin1String("type"))
        manager()->DeleteElementType(0, r);
    else if (what == QLatin1String("attribute"))
        manager()->DeleteAttributeType(0, r);
    else if (what == QLatin1String("placement"))
        manager()->DeleteElemAttribType(0, r);
    else
        manager()->DeleteElementType(99, r);
    QVERIFY(!r.Success);
    QCOMPARE(r.Msg, message);
    // A refused delete leaves both modified flags clear.
    QVERIFY(!manager()->ElementTypesModified());
    QVERIFY(!manager()->AttributeTypesModified());
}

void TestManagerElemAttribTypes::kindIsSentOnlyForDictionaryAndElementTypes_data()
{
    QTest::addColumn<int>("dataType");
    QTest::addColumn<bool>("kindStored");
    QTest::addRow("short text") << int(AttrDataType::Text100) << false;
    QTest::addRow("integer") << int(AttrDataType::Integer) << false;
    QTest::addRow("dictionary item") << int(AttrDataType::DictionaryItem) << true;
    QTest::addRow("element") << int(AttrDataType::Element) << true;
}

void TestManagerElemAttribTypes::kindIsSentOnlyForDictionaryAndElementTypes()
{
    QFETCH(int, dataType);
    QFETCH(bool, kindStored);
    manager()->GetAttributeTypesDataSource();
    TResultRec r;
    manager()->AddAttributeType(r);
    TAttributeType *a = manager()->EditAttributeTypes().At(r.Code);
    a->SetName(QStringLiteral("New attribute"));
    a->SetIdDictDataType(dataType);
    // Kind 2 is set for every data type. Only the dictionary-item and element cases store it; the
    // others leave ID_KIND null.
    a->SetIdKind(2);
    // Scope 2 saves attribute types.
    manager()->SaveAll(2, r);
    QVERIFY2(r.Success, qPrintable(r.Msg));
    const QVariant kind = m_db->scalar(QStringLiteral("select ID_KIND from ATTRIBUTE_TYPE where ID = :ID"), {{"ID", a->Id()}});
    QCOMPARE(kind.isNull(), !kindStored);
    if (kindStored)
        QCOMPARE(kind.toInt(), 2);
}

void TestManagerElemAttribTypes::movedAttributesKeepTheirNewOrder()
{
    manager()->GetElementTypesDataSource();
    manager()->DataSourceElemAttribTypes()->SetMasterRowProvider([] { return 0; });
    manager()->DataSourceElemAttribTypes()->DataChanged();
    // Type 1 starts as 1, 3, 4, 2. Moving index 0 down gives 3, 1, 4, 2; moving index 3 up then
    // gives 3, 1, 2, 4.
    QVERIFY(manager()->MoveAttributeDown(0));
    QVERIFY(manager()->MoveAttributeUp(3));
    TResultRec r;
    manager()->SaveAll(0, r);
    QVERIFY2(r.Success, qPrintable(r.Msg));

    // The order is read back only after the reload flag is set, so the check is meant to see the
    // saved order rather than the edited list.
    manager()->ElementTypesReload = true;
    QList<int> order;
    for (const TElemAttribType *a : manager()->GetElementTypes().At(0)->Attributes())
        order << a->IdAttributeType();
    QCOMPARE(order, (QList<int>{3, 1, 2, 4}));
}

void TestManagerElemAttribTypes::movesStopAtTheListEnds()
{
    manager()->GetElementTypesDataSource();
    // No master row is provided yet, and moving up from index 0 fails.
    QVERIFY(!manager()->MoveAttributeUp(0));
    manager()->DataSourceElemAttribTypes()->SetMasterRowProvider([] { return 1; });
    manager()->DataSourceElemAttribTypes()->DataChanged();
    // On row 1's list, moving up or down from index 0 both fail. A failed move marks nothing
    // modified.
    QVERIFY(!manager()->MoveAttributeUp(0));
    QVERIFY(!manager()->MoveAttributeDown(0));
    QVERIFY(!manager()->ElementTypesModified());
}

void TestManagerElemAttribTypes::failedOrderUpdateIsAFailureWithMessage()
{
    // Without this stored procedure, saving a changed placement order fails inside the database.
    QVERIFY(m_db->exec(QStringLiteral("drop procedure ELEM_ATTR_TYPE_QUEUE_UPDATE")));
    manager()->GetElementTypesDataSource();
    manager()->DataSourceElemAttribTypes()->SetMasterRowProvider([] { return 0; });
    manager()->DataSourceElemAttribTypes()->DataChanged();
    // Only the order changes here, so the save's failure can only come from the order update.
    QVERIFY(manager()->MoveAttributeDown(0));
    ExceptionCapture errors;
    TResultRec r;
    // The database error comes back as a failed result whose message starts with
    // strtxtTerminalCard_003 and names the procedure. It is also recorded in the capture created
    // above.
    manager()->SaveAll(0, r);
    QVERIFY(!r.Success);
    QVERIFY(r.Msg.startsWith(strtxtTerminalCard_003));
    QVERIFY(r.Msg.contains(QLatin1String("ELEM_ATTR_TYPE_QUEUE_UPDATE"), Qt::CaseInsensitive));
    QVERIFY(!errors.entries.isEmpty());
}

void TestManagerElemAttribTypes::ownRowsOnlyAtLevelNine()
{
    // Level 9 lets user 501 change only rows it authored: 302 is its own, 301 belongs to user 1.
    QVERIFY(AccessFixture::addUserWithLevel(*m_db, 501, Right::ElementTypes, 9));
    QVERIFY(elementType(*m_db, 301, QStringLiteral("Theirs"), {3}, 1));
    QVERIFY(elementType(*m_db, 302, QStringLiteral("Mine"), {3}, 501));
    AccessFixture::logInAs(501);
    manager()->GetElementTypesDataSource();
    TResultRec r;
    manager()->DeleteElementType(rowOf(301), r);
    QVERIFY(!r.Success);
    QCOMPARE(r.Msg, strtxtManagerAccessGroup007);
    // A refused delete returns message 007 with the refused row in Code.
    QCOMPARE(r.Code, rowOf(301));
    manager()->DeleteElementType(rowOf(302), r);
    QVERIFY(r.Success);

    // Created before the steps below, so it records the message box they show.
    MessageBoxSink boxes;
    const int theirs = rowOf(301);
    manager()->DataSourceElemAttribTypes()->SetMasterRowProvider([theirs] { return theirs; });
    manager()->DataSourceElemAttribTypes()->DataChanged();
    // Adding to another user's type fails with 006. Here Code holds the attribute type's id 13,
    // not a row index.
    manager()->AddAttributeToElementType(*manager()->FindAttributeType(13), r);
    QCOMPARE(r.Msg, strtxtManagerAccessGroup006);
    QCOMPARE(r.Code, 13);
    QVERIFY(!manager()->MoveAttributeDown(0));
    // Across the refused add and the refused move, exactly one message box is shown, with text
    // 006.
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().text, strtxtManagerAccessGroup006);
}

void TestManagerElemAttribTypes::valuesOfATypeForANewElement()
{
    TObjectList<TElemAttribTypeValue> values;
    // Type 1 yields its four placements in list order, each with an empty value, Id 0 and no
    // modified mark, ready for a new element.
    manager()->GetElemAttribTypeValues(values, 1);
    QCOMPARE(values.Count(), 4);
    QCOMPARE(values.At(1)->IdAttributeType(), 3);
    QCOMPARE(values.At(1)->Name(), QStringLiteral("Address"));
    QVERIFY(values.At(1)->AttrValue().isNull());
    QCOMPARE(values.At(1)->Id(), 0);
    QVERIFY(!values.At(1)->IsModified());
    // Reusing the same list: type 0 yields no values and leaves the list empty, so the call
    // replaces the earlier contents instead of appending to them.
    manager()->GetElemAttribTypeValues(values, 0);
    QCOMPARE(values.Count(), 0);
}

TARVALO_TEST_MAIN(TestManagerElemAttribTypes)
#include "tst_managerelemattribtypes.moc"
