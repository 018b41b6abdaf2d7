/*
 * Runs Qt test cases for the TManagerWeightingTypes singleton and TServiceWeightingType against a
 * database seeded in init. The seed holds an element type 301 with attribute types 351 to 353, a
 * truck scale 301 beside test scale 2, weighting type 401 with three attributes and 402 with one,
 * and link 501 (default) and link 502 from scale 301 to each of them. Tests load the edit lists
 * through GetWeightingTypesDataSource and GetScaleWeightingsDataSource. A master row provider then
 * picks which parent row the attribute or link data source edits, and SetValue changes cells
 * before Validate or SaveAll run with a scope number. typeRow and scaleRow turn IDs into edit-list
 * rows, so no test relies on load order.
 */
#include "masterdatafixture.h"
#include "support/exceptioncapture.h"
#include "support/testmain.h"
#include "masterdata/uListMove.h"

#include <QTest>

using namespace MasterData;

class TestManagerWeightingTypes : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void loadsTypesAttributesAndLinks();
    void hasTareComesFromTheDatabase_data();
    void hasTareComesFromTheDatabase();
    void validate_data();
    void validate();
    void newTypeWithTwoAttributesIsNumbered();
    void unchangedSaveStillWritesTheOrder();
    void duplicateTypeRollsBackTheLinksSavedBefore();
    void duplicateAttributeNamesTheAttributeRow();
    void referencedTypeIsKeptWithItsAttributes();
    void builtInTypeIsNotDeleted();
    void defaultChangeClearsTheOtherDefaults_data();
    void defaultChangeClearsTheOtherDefaults();
    void databaseKeepsOneDefaultPerScale();
    void weightingsForScaleKeepTheCurrentInactiveType();
    void weightingTypesForScale_data();
    void weightingTypesForScale();
    void seriesTypes();
    void attributeRowTakesTheAttributeTypesDefinition();
    void accessChecksOnTheParentRow();

private:
    TManagerWeightingTypes *manager() { return TManagerWeightingTypes::GetInstance(); }
    int typeRow(int id) const;
    int scaleRow(int id) const;
    std::unique_ptr<TFormResources> m_texts;
    std::unique_ptr<TestDatabase> m_db;
};

void TestManagerWeightingTypes::initTestCase()
{
    Case::initTexts(m_texts);
}

void TestManagerWeightingTypes::cleanupTestCase()
{
    m_texts.reset();
}

void TestManagerWeightingTypes::init()
{
    m_db = std::make_unique<TestDatabase>();
    QVERIFY2(m_db->isValid(), qPrintable(m_db->errorString()));
    QVERIFY(m_db->connectShared());
    AccessFixture::logInAs(1);
    // Vehicles carry the tare attribute; a second scale beside the test scale.
    QVERIFY(elementType(*m_db, 301, QStringLiteral("Vehicles"), {13}));
    // Vehicle (351) points at the Vehicles element type, Contractor (352) at kind 1 and Remarks
    // (353) is a text attribute; hasTareComesFromTheDatabase relies on these three kinds.
    QVERIFY(attributeType(*m_db, 351, QStringLiteral("Vehicle"), AttrDataType::Element, 301));
    QVERIFY(attributeType(*m_db, 352, QStringLiteral("Contractor"), AttrDataType::Element, 1));
    QVERIFY(attributeType(*m_db, 353, QStringLiteral("Remarks"), AttrDataType::Text500));
    QVERIFY(m_db->exec(QStringLiteral("insert into SCALE (ID, NAME, ID_AUTHOR) values (301, 'Truck scale', 1)")));
    QVERIFY(weightingType(*m_db, 401, QStringLiteral("Delivery"), {351, 352, 353}));
    QVERIFY(weightingType(*m_db, 402, QStringLiteral("Dispatch"), {352}));
    // Link 501 makes Delivery the default on the truck scale; link 502 adds Dispatch as a
    // non-default type.
    QVERIFY(link(*m_db, 501, 301, 401, true));
    QVERIFY(link(*m_db, 502, 301, 402, false));
}

void TestManagerWeightingTypes::cleanup()
{
    releaseManagers();
    m_db.reset();
}

// Searches the edit list, which the tests fill by calling GetWeightingTypesDataSource first, and
// gives -1 when no row carries the ID.
int TestManagerWeightingTypes::typeRow(int id) const
{
    const auto &list = TManagerWeightingTypes::GetInstance()->EditWeightingTypes();
    for (int i = 0; i < list.Count(); ++i)
        if (list.At(i)->Id() == id)
            return i;
    return -1;
}

int TestManagerWeightingTypes::scaleRow(int id) const
{
    // Same as typeRow but over the scale edit list, which GetScaleWeightingsDataSource fills.
    const auto &list = TManagerWeightingTypes::GetInstance()->EditScaleWeightings();
    for (int i = 0; i < list.Count(); ++i)
        if (list.At(i)->Id() == id)
            return i;
    return -1;
}

void TestManagerWeightingTypes::loadsTypesAttributesAndLinks()
{
    const auto &types = manager()->GetWeightingTypes();
    QCOMPARE(types.Count(), 2);
    const TWeightingType *delivery = manager()->FindWeightingType(401);
    QVERIFY(delivery);
    // The attributes keep their seeded order 351, 352, 353; IdKind comes from the attribute type,
    // so Vehicle gives 301 and text Remarks gives 0.
    QCOMPARE(delivery->Attributes().Count(), 3);
    QCOMPARE(delivery->Attributes().At(0)->IdAttributeType(), 351);
    QCOMPARE(delivery->Attributes().At(0)->IdKind(), 301);
    QCOMPARE(delivery->Attributes().At(2)->IdKind(), 0);
    QCOMPARE(delivery->Attributes().At(2)->Name(), QStringLiteral("Remarks"));
    QCOMPARE(manager()->GetWeightingTypeName(402), QStringLiteral("Dispatch"));
    // An unknown ID gives an empty string rather than a failure.
    QCOMPARE(manager()->GetWeightingTypeName(999), QString());

    const auto &scales = manager()->GetScaleWeightings();
    // Both the test scale 2 and the truck scale 301 are listed, so the truck scale is found by ID.
    QCOMPARE(scales.Count(), 2);
    const TScaleWeighting *truck = nullptr;
    for (const TScaleWeighting *s : scales)
        if (s->Id() == 301)
            truck = s;
    QVERIFY(truck);
    QCOMPARE(truck->Name(), QStringLiteral("Truck scale"));
    QCOMPARE(truck->Links().Count(), 2);
    // A link shows the name of its weighting type, and link 501 at position 0 carries the default
    // flag.
    QCOMPARE(truck->Links().At(0)->Name(), QStringLiteral("Delivery"));
    QVERIFY(truck->Links().At(0)->IsDefault());
    QCOMPARE(truck->Links().At(1)->IdScale(), 301);
}

void TestManagerWeightingTypes::hasTareComesFromTheDatabase_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("hasTare");
    // Index 0 is Vehicle on the element type that holds the tare attribute, 1 is Contractor on
    // kind 1, and 2 is the text attribute Remarks.
    QTest::addRow("element type with the tare attribute") << 0 << true;
    QTest::addRow("element type without it") << 1 << false;
    QTest::addRow("not an element reference") << 2 << false;
}

void TestManagerWeightingTypes::hasTareComesFromTheDatabase()
{
    QFETCH(int, index);
    QFETCH(bool, hasTare);
    TObjectList<TWeightingAttribType> attributes;
    manager()->GetWeightingAttribTypes(401, attributes);
    QCOMPARE(attributes.Count(), 3);
    QCOMPARE(attributes.At(index)->HasTare(), hasTare);
}

void TestManagerWeightingTypes::validate_data()
{
    QTest::addColumn<int>("scope");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("attributeType");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("message");
    // Scope 0 checks the type name first and reports 001 for a blank name. Scope 2 reports 002 for
    // an attribute with no attribute type. Scope 1 passes even with both faults.
    QTest::addRow("named with attribute") << 0 << "Weighing" << 353 << true << "";
    QTest::addRow("no name") << 0 << " " << 353 << false << strtxtManagerWeightingTypes001;
    QTest::addRow("attribute without type") << 2 << "Weighing" << 0 << false << strtxtManagerWeightingTypes002;
    QTest::addRow("links only: nothing checked") << 1 << "" << 0 << true << "";
}

void TestManagerWeightingTypes::validate()
{
    QFETCH(int, scope);
    QFETCH(QString, name);
    QFETCH(int, attributeType);
    QFETCH(bool, valid);
    QFETCH(QString, message);
    manager()->GetWeightingTypesDataSource();
    TResultRec r;
    manager()->AddWeightingType(r);
    // AddWeightingType returns the new row in Code; the provider captures that row so the
    // attribute data source edits the new type's attributes.
    const int row = r.Code;
    manager()->EditWeightingTypes().At(row)->SetName(name);
    manager()->DataSourceWeightingAttribType()->SetMasterRowProvider([row] { return row; });
    manager()->AddWeightingAttribType(r);
    // The new type has no attributes yet, so the added attribute lands at row 0.
    QCOMPARE(r.Code, 0);
    manager()->DataSourceWeightingAttribType()->SetValue(0, TDataSourceWeightingAttribType::colIdAttributeType,
                                                         attributeType);
    manager()->Validate(scope, r);
    QCOMPARE(r.Success, valid);
    QCOMPARE(r.Msg, message);
    if (!valid)
        QCOMPARE(r.Code, message == strtxtManagerWeightingTypes001 ? row : 0);
}

void TestManagerWeightingTypes::newTypeWithTwoAttributesIsNumbered()
{
    manager()->GetWeightingTypesDataSource();
    TResultRec r;
    manager()->AddWeightingType(r);
    const int row = r.Code;
    TWeightingType *type = manager()->EditWeightingTypes().At(row);
    type->SetName(QStringLiteral("Transfer"));
    auto *attributes = manager()->DataSourceWeightingAttribType();
    attributes->SetMasterRowProvider([row] { return row; });
    // Attributes are numbered in the order they were added, so 353 then 351 are stored as
    // positions 1 and 2.
    for (int id : {353, 351}) {
        manager()->AddWeightingAttribType(r);
        attributes->SetValue(r.Code, TDataSourceWeightingAttribType::colIdAttributeType, id);
    }
    manager()->SaveAll(0, r);
    QVERIFY2(r.Success, qPrintable(r.Msg));
    QVERIFY(type->Id() > 300);
    QCOMPARE(m_db->scalar(QStringLiteral("select list(ID_ATTRIBUTE_TYPE || ':' || NUMBER_ON_LIST, ',') from "
                                         "(select ID_ATTRIBUTE_TYPE, NUMBER_ON_LIST from WEIGHT_ATTR_TYPE "
                                         "where ID_WEIGHTING_TYPE = :T order by NUMBER_ON_LIST)"),
                          {{"T", type->Id()}}).toString(),
             QStringLiteral("353:1,351:2"));
    // After the save each attribute carries the new type ID and is no longer marked modified.
    for (const TWeightingAttribType *a : type->Attributes()) {
        QCOMPARE(a->IdWeightingType(), type->Id());
        QVERIFY(!a->IsModified());
    }
}

void TestManagerWeightingTypes::unchangedSaveStillWritesTheOrder()
{
    manager()->GetWeightingTypesDataSource();
    TWeightingType *delivery = manager()->EditWeightingTypes().At(typeRow(401));
    // Reorder without going through a data source: nothing is written but the positions.
    MoveListItem(delivery->Attributes(), 2, 0);
    // MoveListItem does not mark anything, so the flag is set by hand; WeightingTypesModified
    // stays false, but SaveAll still writes the positions.
    delivery->AttributeOrderChanged = true;
    QVERIFY(!manager()->WeightingTypesModified());
    TResultRec r;
    manager()->SaveAll(0, r);
    QVERIFY2(r.Success, qPrintable(r.Msg));
    // Remarks (353) moved from index 2 to 0, so it is stored as position 1. No type row gets an
    // EDIT_DATE, which shows the type rows themselves were not rewritten.
    QCOMPARE(m_db->scalar(QStringLiteral("select NUMBER_ON_LIST from WEIGHT_ATTR_TYPE where ID_WEIGHTING_TYPE = 401 "
                                         "and ID_ATTRIBUTE_TYPE = 353")).toInt(), 1);
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from WEIGHTING_TYPE where EDIT_DATE is not null")).toInt(), 0);
}

void TestManagerWeightingTypes::duplicateTypeRollsBackTheLinksSavedBefore()
{
    manager()->GetWeightingTypesDataSource();
    manager()->GetScaleWeightingsDataSource();
    const int truck = scaleRow(301);
    manager()->DataSourceWeightingForScale()->SetMasterRowProvider([truck] { return truck; });
    // Link row 1 of the truck scale is 502. Its series change is saved before the types, so the
    // rollback below must undo it.
    manager()->DataSourceWeightingForScale()->SetValue(1, TDataSourceWeightingForScale::colIsSeries, true);
    // "DELIVERY" differs from "Delivery" only by case and is reported as a duplicate, with Code
    // set to the row of 402.
    manager()->DataSourceWeightingTypes()->SetValue(typeRow(402), TDataSourceWeightingTypes::colName,
                                                    QStringLiteral("DELIVERY"));
    TResultRec r;
    manager()->SaveAll(0, r);
    QVERIFY(!r.Success);
    QCOMPARE(r.Code, typeRow(402));
    QCOMPARE(r.Msg, QString(strtxtServiceWeightingType003).replace(QLatin1String("%s"), QStringLiteral("DELIVERY")));
    // The stored link stays 0 and the link in memory stays modified, so a later SaveAll can write
    // it again.
    QCOMPARE(m_db->scalar(QStringLiteral("select IS_SERIES from SCALE_WEIGHT_TYPE where ID = 502")).toInt(), 0);
    QVERIFY(manager()->EditScaleWeightings().At(truck)->Links().At(1)->IsModified());
}

void TestManagerWeightingTypes::duplicateAttributeNamesTheAttributeRow()
{
    manager()->GetWeightingTypesDataSource();
    const int row = typeRow(402);
    manager()->DataSourceWeightingAttribType()->SetMasterRowProvider([row] { return row; });
    TResultRec r;
    manager()->AddWeightingAttribType(r);
    // Code 1 because 402 already has Contractor at row 0; choosing Contractor again is the
    // duplicate, and Code names attribute row 1.
    QCOMPARE(r.Code, 1);
    manager()->DataSourceWeightingAttribType()->SetValue(1, TDataSourceWeightingAttribType::colIdAttributeType, 352);
    manager()->SaveAll(2, r);
    QVERIFY(!r.Success);
    QCOMPARE(r.Code, 1);
    QCOMPARE(r.Msg, QString(strtxtServiceWeightingType002).replace(QLatin1String("%s"), QStringLiteral("Contractor")));
}

void TestManagerWeightingTypes::referencedTypeIsKeptWithItsAttributes()
{
    manager()->GetWeightingTypesDataSource();
    TResultRec r;
    const int row = typeRow(401);
    // DeleteWeightingType succeeds in memory. SaveAll then finds the live link 501, so it
    // deactivates the type (IS_DELETED 0, IS_ACTIVE 0), keeps all three attributes, reports the
    // deactivation in Info and leaves the row undeleted in memory.
    manager()->DeleteWeightingType(row, r);
    QVERIFY(r.Success);
    manager()->SaveAll(2, r);
    QVERIFY2(r.Success, qPrintable(r.Msg));
    QCOMPARE(r.Info, strtxtDeactivationMessage001);
    QCOMPARE(m_db->scalar(QStringLiteral("select IS_DELETED || '/' || IS_ACTIVE from WEIGHTING_TYPE where ID = 401")).toString(),
             QStringLiteral("0/0"));
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from WEIGHT_ATTR_TYPE where ID_WEIGHTING_TYPE = 401 and IS_DELETED = 0")).toInt(), 3);
    const TWeightingType *type = manager()->EditWeightingTypes().At(row);
    QVERIFY(!type->IsDeleted());
    for (const TWeightingAttribType *a : type->Attributes())
        QVERIFY(!a->IsDeleted());

    // Not linked to a live scale: deleted with its attributes.
    QVERIFY(m_db->exec(QStringLiteral("update SCALE_WEIGHT_TYPE set IS_DELETED = 1 where ID_WEIGHTING_TYPE = 401")));
    // With every link to 401 deleted, the same steps delete the type and its attributes and leave
    // Info empty.
    manager()->DeleteWeightingType(row, r);
    manager()->SaveAll(2, r);
    QVERIFY2(r.Success, qPrintable(r.Msg));
    QVERIFY(r.Info.isEmpty());
    QCOMPARE(m_db->scalar(QStringLiteral("select IS_DELETED from WEIGHTING_TYPE where ID = 401")).toInt(), 1);
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from WEIGHT_ATTR_TYPE where ID_WEIGHTING_TYPE = 401 and IS_DELETED = 0")).toInt(), 0);
}

void TestManagerWeightingTypes::builtInTypeIsNotDeleted()
{
    // Deleting the type seeded with ID 7 is ignored: the row is not marked and nothing counts as
    // modified.
    QVERIFY(weightingType(*m_db, 7, QStringLiteral("Built in"), {353}));
    manager()->GetWeightingTypesDataSource();
    TResultRec r;
    manager()->DeleteWeightingType(typeRow(7), r);
    QVERIFY(!manager()->EditWeightingTypes().At(typeRow(7))->IsDeleted());
    QVERIFY(!manager()->WeightingTypesModified());
}

void TestManagerWeightingTypes::defaultChangeClearsTheOtherDefaults_data()
{
    QTest::addColumn<bool>("addedLink");
    QTest::addRow("loaded link") << false;
    QTest::addRow("added link") << true;
}

void TestManagerWeightingTypes::defaultChangeClearsTheOtherDefaults()
{
    QFETCH(bool, addedLink);
    QVERIFY(weightingType(*m_db, 403, QStringLiteral("Return"), {353}));
    manager()->GetWeightingTypesDataSource();
    manager()->GetScaleWeightingsDataSource();
    const int truck = scaleRow(301);
    auto *links = manager()->DataSourceWeightingForScale();
    links->SetMasterRowProvider([truck] { return truck; });
    int index = 1;
    TResultRec r;
    if (addedLink) {
        // AddWeightingTypeToScale returns the new link row in Code; in the loaded case row 1 is
        // link 502 (Dispatch).
        manager()->AddWeightingTypeToScale(*manager()->EditWeightingTypes().At(typeRow(403)), r);
        QVERIFY2(r.Success, qPrintable(r.Msg));
        index = r.Code;
    }
    // Setting the default on one link clears it on every other link of the same scale in memory,
    // as the loop checks row by row.
    links->SetValue(index, TDataSourceWeightingForScale::colIsDefault, true);
    const TScaleWeighting *scale = manager()->EditScaleWeightings().At(truck);
    for (int i = 0; i < scale->Links().Count(); ++i)
        QCOMPARE(scale->Links().At(i)->IsDefault(), i == index);
    manager()->SaveAll(1, r);
    QVERIFY2(r.Success, qPrintable(r.Msg));
    // After the save the scale has one stored default: 403 for the added link, or 402 for the
    // loaded one.
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from SCALE_WEIGHT_TYPE where ID_SCALE = 301 and IS_DEFAULT = 1")).toInt(), 1);
    QCOMPARE(m_db->scalar(QStringLiteral("select ID_WEIGHTING_TYPE from SCALE_WEIGHT_TYPE where ID_SCALE = 301 and IS_DEFAULT = 1")).toInt(),
             addedLink ? 403 : 402);
}

void TestManagerWeightingTypes::databaseKeepsOneDefaultPerScale()
{
    // The service is called directly with no manager lists, yet after the save link 501 is no
    // longer the default, so the store keeps one default per scale by itself.
    TWeightingForScale linkRow;
    linkRow.SetID(502);
    linkRow.SetIdScale(301);
    linkRow.SetIdWeightingType(402);
    linkRow.SetIsDefault(true);
    TServiceWeightingType service;
    const TResultRec r = service.SaveWeightingForScale(linkRow);
    QVERIFY2(r.Success, qPrintable(r.Msg));
    QCOMPARE(m_db->scalar(QStringLiteral("select list(ID || ':' || IS_DEFAULT, ',') from "
                                         "(select ID, IS_DEFAULT from SCALE_WEIGHT_TYPE where ID_SCALE = 301 order by ID)")).toString(),
             QStringLiteral("501:0,502:1"));
}

void TestManagerWeightingTypes::weightingsForScaleKeepTheCurrentInactiveType()
{
    // Link 501 becomes inactive. With no current type only 402 comes back; with 401 as the current
    // type the inactive link is kept and listed first.
    QVERIFY(m_db->exec(QStringLiteral("update SCALE_WEIGHT_TYPE set IS_ACTIVE = 0 where ID = 501")));
    TObjectList<TWeightingForScale> list;
    manager()->GetWeightingsForScale(301, 0, list);
    QCOMPARE(list.Count(), 1);
    QCOMPARE(list.At(0)->IdWeightingType(), 402);
    manager()->GetWeightingsForScale(301, 401, list);
    QCOMPARE(list.Count(), 2);
    QCOMPARE(list.At(0)->IdWeightingType(), 401);
    // The same list is passed each time and holds only the last result, so an unknown scale leaves
    // it empty.
    manager()->GetWeightingsForScale(999, 401, list);
    QCOMPARE(list.Count(), 0);
}

void TestManagerWeightingTypes::weightingTypesForScale_data()
{
    QTest::addColumn<int>("scale");
    QTest::addColumn<bool>("allScales");
    QTest::addColumn<QList<int>>("types");
    QTest::addRow("one scale") << 301 << false << QList<int>{401, 402};
    QTest::addRow("test scale") << 2 << false << QList<int>{402};
    QTest::addRow("all scales, each type once, in order of first use") << 0 << true << QList<int>{402, 401};
    QTest::addRow("unknown scale") << 999 << false << QList<int>{};
}

void TestManagerWeightingTypes::weightingTypesForScale()
{
    QFETCH(int, scale);
    QFETCH(bool, allScales);
    QFETCH(QList<int>, types);
    // Link 503 puts 402 on test scale 2 as well, so the all-scales row must list 402 only once.
    QVERIFY(link(*m_db, 503, 2, 402));
    TObjectList<TWeightingType> list;
    manager()->GetWeightingTypesForScale(list, scale, allScales);
    QList<int> ids;
    for (const TWeightingType *t : list)
        ids << t->Id();
    QCOMPARE(ids, types);
}

void TestManagerWeightingTypes::seriesTypes()
{
    QVERIFY(m_db->exec(QStringLiteral("update SCALE_WEIGHT_TYPE set IS_SERIES = 1 where ID = 502")));
    TObjectList<TWeightingType> list;
    // Only link 502 is marked as series, so only 402 comes back. The loaded type list still holds
    // both types, so the cache is left as it was.
    manager()->LoadSeriesWeightingTypes(list);
    QCOMPARE(list.Count(), 1);
    QCOMPARE(list.At(0)->Id(), 402);
    QCOMPARE(manager()->GetWeightingTypes().Count(), 2);
}

void TestManagerWeightingTypes::attributeRowTakesTheAttributeTypesDefinition()
{
    manager()->GetWeightingTypesDataSource();
    const int row = typeRow(402);
    auto *attributes = manager()->DataSourceWeightingAttribType();
    attributes->SetMasterRowProvider([row] { return row; });
    TResultRec r;
    manager()->AddWeightingAttribType(r);
    // Choosing attribute type 351 copies its name, data type and kind into the new row.
    attributes->SetValue(r.Code, TDataSourceWeightingAttribType::colIdAttributeType, 351);
    const TWeightingAttribType *a = manager()->EditWeightingTypes().At(row)->Attributes().At(r.Code);
    QCOMPARE(a->Name(), QStringLiteral("Vehicle"));
    QCOMPARE(a->IdDictDataType(), int(AttrDataType::Element));
    QCOMPARE(a->IdKind(), 301);
    // An ID with no attribute type behind it is stored, but the name copied before stays as it
    // was.
    attributes->SetValue(r.Code, TDataSourceWeightingAttribType::colIdAttributeType, 9999);
    QCOMPARE(a->IdAttributeType(), 9999);
    QCOMPARE(a->Name(), QStringLiteral("Vehicle"));
}

void TestManagerWeightingTypes::accessChecksOnTheParentRow()
{
    // User 601 has level 9 on WeighingTypes and is then logged in, so the access checks below
    // refuse each change.
    QVERIFY(AccessFixture::addUserWithLevel(*m_db, 601, Right::WeighingTypes, 9));
    AccessFixture::logInAs(601);
    manager()->GetWeightingTypesDataSource();
    manager()->GetScaleWeightingsDataSource();
    TResultRec r;
    manager()->DeleteWeightingType(typeRow(401), r);
    QVERIFY(!r.Success);
    QCOMPARE(r.Msg, strtxtManagerAccessGroup006);
    // No link master row is set yet, so the call stops with message 005 before any access check.
    manager()->AddWeightingTypeToScale(*manager()->EditWeightingTypes().At(0), r);
    QCOMPARE(r.Msg, strtxtManagerWeightingTypes005);
    const int truck = scaleRow(301);
    manager()->DataSourceWeightingForScale()->SetMasterRowProvider([truck] { return truck; });
    manager()->AddWeightingTypeToScale(*manager()->EditWeightingTypes().At(0), r);
    // Once the truck scale row is the master, the access refusal comes back with Code set to the
    // weighting type's ID.
    QCOMPARE(r.Msg, strtxtManagerAccessGroup006);
    QCOMPARE(r.Code, manager()->EditWeightingTypes().At(0)->Id());
    // The attribute data source has no master row in this test, so AddWeightingAttribType reports
    // 004, and deleting attribute row 0 reports the delete message.
    manager()->AddWeightingAttribType(r);
    QCOMPARE(r.Msg, strtxtManagerWeightingTypes004);
    manager()->DeleteWeightingAttribType(0, r);
    QCOMPARE(r.Msg, strtxtDeleteMessage001);
}

TARVALO_TEST_MAIN(TestManagerWeightingTypes)
#include "tst_managerweightingtypes.moc"
