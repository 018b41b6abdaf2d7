/*
 * Unit tests for the weighing-type master data items, run without a database. They check short
 * names, attribute values rendered as text, the change callbacks for tare attributes and default
 * links, IDs passed down to child items, deep copies, picture loading and trimmed file
 * descriptions. Each test builds its items in memory, changes them through setters and compares
 * the modified flag and the values that come back. Data-driven tests pair a `_data` table with a
 * test slot, and the slot fetches the columns in the order they were added.
 */
#include "core/uFrmResource.h"
#include "core/uHelpFunctions.h"
#include "masterdata/cItemElementType.h"
#include "masterdata/cItemFile.h"
#include "masterdata/cItemWeightingType.h"
#include "platform/language.h"
#include "support/testmain.h"

#include <QBuffer>
#include <QLocale>
#include <QTest>

// The rules of the attribute, weighing-type and file items, without a database.
class TestItemWeightingType : public QObject
{
    Q_OBJECT
private slots:
    // Sets the active language before the resources are created, so anything they build afterwards
    // sees English.
    void initTestCase();
    void cleanupTestCase();

    void shortName_data();
    void shortName();
    void valueAsString_data();
    void valueAsString();
    void tareEventOnlyOnChangeOfATareAttribute_data();
    void tareEventOnlyOnChangeOfATareAttribute();
    void newIdReachesTheAttributes();
    void copiesAreDeep();
    void defaultHandlerRunsOnlyWhenBecomingDefault_data();
    void defaultHandlerRunsOnlyWhenBecomingDefault();
    void copyFromAttribTypeKeepsTheValue();
    void onlyActiveChangeMarksTheType();
    void pictureStream_data();
    void pictureStream();
    void descriptionComparedTrimmed();

private:
    // Owned by the test case from initTestCase until cleanupTestCase releases it.
    std::unique_ptr<TFormResources> m_texts;
};

void TestItemWeightingType::initTestCase()
{
    LanguageDispatcher::instance().setActiveLanguage(LanguageDispatcher::English);
    m_texts = std::make_unique<TFormResources>();
}

void TestItemWeightingType::cleanupTestCase()
{
    m_texts.reset();
}

void TestItemWeightingType::shortName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shortName");
    // Names of up to 21 characters stay as they are. Longer ones keep 18 characters and add "...",
    // so a 22-character name becomes 18 + 3 = 21.
    QTest::addRow("empty") << "" << "";
    QTest::addRow("21 characters") << "abcdefghijklmnopqrstu" << "abcdefghijklmnopqrstu";
    QTest::addRow("22 characters") << "abcdefghijklmnopqrstuv" << "abcdefghijklmnopqr...";
    // The 25-character name is cut to its first 18 characters, "Źródło pochodzenia", plus "...".
    // Each accented letter counts as one character toward the limit.
    QTest::addRow("Polish letters count once") << QString::fromUtf8("Źródło pochodzenia towaru")
                                               << QString::fromUtf8("Źródło pochodzenia...");
}

void TestItemWeightingType::shortName()
{
    QFETCH(QString, name);
    QFETCH(QString, shortName);
    TWeightingAttribTypeValue value;
    value.SetName(name);
    QCOMPARE(value.ShortName(), shortName);
    // Every row must also respect the 21-character ceiling, whatever the expected text is.
    QVERIFY(value.ShortName().size() <= 21);
}

void TestItemWeightingType::valueAsString_data()
{
    // Expected dates and times are built with the default locale, so the rows hold whatever the
    // machine's short or long format gives.
    const QLocale locale;
    QTest::addColumn<int>("dataType");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");
    // Each row gives a numeric data-type code, a raw value and the text expected from it. The
    // codes are the ones the row names describe.
    QTest::addRow("null") << 11 << QVariant() << "";
    QTest::addRow("integer") << 11 << QVariant(42) << "42";
    // The real value is expected rounded to two decimals, so 3.14159 must equal 3.14 formatted by
    // FloatToText.
    QTest::addRow("real two decimals") << 12 << QVariant(3.14159) << THelpFunctions::FloatToText(3.14, 2);
    QTest::addRow("date") << 13 << QVariant(QDate(2026, 12, 14)) << locale.toString(QDate(2026, 12, 14), QLocale::ShortFormat);
    // A plain number is taken as a day number, and a day number of 2 is expected to give the date
    // in this row. Zero and negative numbers give empty text.
    QTest::addRow("date as day number") << 13 << QVariant(2.0) << locale.toString(QDate(1900, 1, 1), QLocale::ShortFormat);
    QTest::addRow("date zero") << 13 << QVariant(0) << "";
    QTest::addRow("date negative") << 13 << QVariant(-5.0) << "";
    QTest::addRow("time") << 15 << QVariant(QTime(8, 15, 30)) << locale.toString(QTime(8, 15, 30), QLocale::LongFormat);
    QTest::addRow("dictionary id") << 16 << QVariant(25) << "25";
    QTest::addRow("element name from a loader") << 21 << QVariant(QStringLiteral("Truck")) << "Truck";
    QTest::addRow("yes") << 19 << QVariant(1) << strtxtBoolAsTextTrue;
    QTest::addRow("yes as flag") << 19 << QVariant(true) << strtxtBoolAsTextTrue;
    QTest::addRow("no") << 19 << QVariant(0) << strtxtBoolAsTextFalse;
    // Files, pictures and code 23 give empty text even when a value is set.
    QTest::addRow("files") << 20 << QVariant(1) << "";
    QTest::addRow("pictures") << 22 << QVariant(1) << "";
    QTest::addRow("unused code 23") << 23 << QVariant(1) << "";
    QTest::addRow("formatted text") << 24 << QVariant(QStringLiteral("plain")) << "plain";
}

void TestItemWeightingType::valueAsString()
{
    QFETCH(int, dataType);
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    TWeightingAttribTypeValue item;
    item.SetIdDictDataType(dataType);
    item.SetAttrValue(value);
    QCOMPARE(item.AttrValueAsString(), text);
}

void TestItemWeightingType::tareEventOnlyOnChangeOfATareAttribute_data()
{
    QTest::addColumn<bool>("hasTare");
    QTest::addColumn<QVariant>("first");
    QTest::addColumn<QVariant>("second");
    QTest::addColumn<int>("events");
    QTest::addColumn<bool>("modifiedBySecond");
    QTest::addRow("tare attribute, new value") << true << QVariant(401) << QVariant(402) << 2 << true;
    QTest::addRow("tare attribute, same value") << true << QVariant(401) << QVariant(401) << 1 << false;
    QTest::addRow("tare attribute, back to null") << true << QVariant(401) << QVariant() << 2 << true;
    QTest::addRow("no tare attribute") << false << QVariant(401) << QVariant(402) << 0 << true;
}

void TestItemWeightingType::tareEventOnlyOnChangeOfATareAttribute()
{
    QFETCH(bool, hasTare);
    QFETCH(QVariant, first);
    QFETCH(QVariant, second);
    QFETCH(int, events);
    QFETCH(bool, modifiedBySecond);
    TWeightingAttribType definition;
    // The definition is of the Element data type, and only its tare flag changes from row to row.
    definition.SetIdDictDataType(AttrDataType::Element);
    definition.LoadHasTare(hasTare);
    TWeightingAttribTypeValue value;
    value.CopyFromAttribType(definition);
    // Copying from a definition must leave the value unmodified and carry over the tare flag.
    QVERIFY(!value.IsModified());
    QCOMPARE(value.HasTare(), hasTare);
    int fired = 0;
    value.OnAttrValueChange = [&](TWeightingAttribTypeValue *sender) {
        QCOMPARE(sender, &value);
        ++fired;
    };
    value.SetAttrValue(first);
    // Clears the flag after the first value, so the check that follows sees only the effect of the
    // second assignment.
    value.SetIsModified(false);
    value.SetAttrValue(second);
    // With a tare attribute, the callback fires once for each real change: 401 then 402 gives 2,
    // and 401 then null gives 2. Setting the same value gives 1. Without a tare attribute it never
    // fires, but the value is still marked modified.
    QCOMPARE(fired, events);
    QCOMPARE(value.IsModified(), modifiedBySecond);
}

void TestItemWeightingType::newIdReachesTheAttributes()
{
    TWeightingType type;
    type.Attributes().AddNew()->SetIdAttributeType(13);
    type.Attributes().AddNew()->SetIdAttributeType(14);
    // Clears the children's flags so the check that follows proves that SetID alone marks them
    // again.
    for (TWeightingAttribType *a : type.Attributes())
        a->SetIsModified(false);
    // Setting the type's ID is expected to push it into every attribute and mark each one
    // modified. The same holds for element types and for scale links.
    type.SetID(321);
    for (const TWeightingAttribType *a : type.Attributes()) {
        QCOMPARE(a->IdWeightingType(), 321);
        QVERIFY(a->IsModified());
    }
    TElementType elementType;
    elementType.Attributes().AddNew();
    elementType.SetID(654);
    QCOMPARE(elementType.Attributes().At(0)->IdElementType(), 654);
    TScaleWeighting scale;
    scale.Links().AddNew();
    scale.SetID(7);
    QCOMPARE(scale.Links().At(0)->IdScale(), 7);
}

void TestItemWeightingType::copiesAreDeep()
{
    TWeightingType type;
    type.SetName(QStringLiteral("Delivery"));
    // Sets the order flag and a child name, to show that the copy carries the flag and holds its
    // own child objects.
    type.AttributeOrderChanged = true;
    type.Attributes().AddNew()->SetName(QStringLiteral("Vehicle"));
    TWeightingType copy;
    copy.CopyFrom(type);
    QCOMPARE(copy.Name(), QStringLiteral("Delivery"));
    QVERIFY(copy.AttributeOrderChanged);
    QCOMPARE(copy.Attributes().Count(), 1);
    // A different pointer, and a rename that leaves the source alone, prove the child was cloned
    // rather than shared.
    QVERIFY(copy.Attributes().At(0) != type.Attributes().At(0));
    copy.Attributes().At(0)->SetName(QStringLiteral("Changed"));
    QCOMPARE(type.Attributes().At(0)->Name(), QStringLiteral("Vehicle"));

    TElementType elementType;
    elementType.AttributeOrderChanged = true;
    TElementType elementCopy;
    elementCopy.CopyFrom(elementType);
    // Unlike the weighing type, an element type's copy does not carry the order flag over.
    QVERIFY(!elementCopy.AttributeOrderChanged);
}

void TestItemWeightingType::defaultHandlerRunsOnlyWhenBecomingDefault_data()
{
    QTest::addColumn<bool>("start");
    QTest::addColumn<bool>("set");
    QTest::addColumn<bool>("withHandler");
    QTest::addColumn<int>("calls");
    QTest::addColumn<bool>("modified");
    // The handler runs only on a change from not default to default. Setting the same value leaves
    // the link unmodified. Clearing the default marks it modified without a call.
    QTest::addRow("becomes default") << false << true << true << 1 << true;
    QTest::addRow("already default") << true << true << true << 0 << false;
    QTest::addRow("stops being default") << true << false << true << 0 << true;
    QTest::addRow("no handler") << false << true << false << 0 << true;
}

void TestItemWeightingType::defaultHandlerRunsOnlyWhenBecomingDefault()
{
    QFETCH(bool, start);
    QFETCH(bool, set);
    QFETCH(bool, withHandler);
    QFETCH(int, calls);
    QFETCH(bool, modified);
    TWeightingForScale link;
    link.SetIdScale(9);
    link.SetIsDefault(start);
    // Clears the flag so the row's expected modified state comes only from the second
    // SetIsDefault.
    link.SetIsModified(false);
    int called = 0;
    if (withHandler)
        link.OnDefaultSet = [&](TWeightingForScale *sender, int idScale) {
            QCOMPARE(sender, &link);
            QCOMPARE(idScale, 9);
            ++called;
        };
    link.SetIsDefault(set);
    QCOMPARE(called, calls);
    QCOMPARE(link.IsModified(), modified);
    QCOMPARE(link.IsDefault(), set);

    TWeightingType type;
    type.SetID(12);
    type.SetIsActive(false);
    TWeightingForScale offered;
    offered.OnDefaultSet = link.OnDefaultSet;
    // Building a link from a weighing type takes its ID and active flag but leaves the link's own
    // Id at 0.
    offered.CopyFromWeightingType(type);
    QCOMPARE(offered.Id(), 0);
    QCOMPARE(offered.IdWeightingType(), 12);
    QVERIFY(!offered.IsActive());
    TWeightingForScale copy;
    copy.CopyFrom(offered);
    // CopyFrom does not carry the handler over, so a copied link stays silent until a handler is
    // given to it again.
    QVERIFY(!copy.OnDefaultSet);
}

void TestItemWeightingType::copyFromAttribTypeKeepsTheValue()
{
    TWeightingAttribType definition;
    definition.SetIdWeightingType(3);
    definition.SetIdAttributeType(13);
    definition.SetIdDictDataType(12);
    definition.SetName(QStringLiteral("Tare"));
    TWeightingAttribTypeValue value;
    value.SetID(77);
    // A value set before copying the definition must survive it, along with the item's own Id. The
    // definition's fields are copied over and the modified flag is cleared.
    value.SetAttrValue(5.5);
    value.CopyFromAttribType(definition);
    QCOMPARE(value.Id(), 77);
    QCOMPARE(value.AttrValue().toDouble(), 5.5);
    QCOMPARE(value.IdAttributeType(), 13);
    QCOMPARE(value.Name(), QStringLiteral("Tare"));
    QVERIFY(!value.IsModified());
}

void TestItemWeightingType::onlyActiveChangeMarksTheType()
{
    TWeightingType type;
    type.SetIsModified(false);
    // Setting active to true on a fresh type is expected to leave it unmodified, while a change to
    // false marks it.
    type.SetIsActive(true);
    QVERIFY(!type.IsModified());
    type.SetIsActive(false);
    QVERIFY(type.IsModified());
}

void TestItemWeightingType::pictureStream_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addRow("empty") << QByteArray();
    QTest::addRow("thumbnail bytes") << QByteArray("\xff\xd8\xff\xe0 jpeg", 10);
}

void TestItemWeightingType::pictureStream()
{
    QFETCH(QByteArray, bytes);
    QBuffer source(&bytes);
    source.open(QIODevice::ReadOnly);
    // Moves the buffer to its end before loading, so the check shows that LoadFromStream reads all
    // of the bytes no matter where the device is positioned.
    source.seek(source.size());
    TFilePicture picture;
    picture.LoadFromStream(source);
    QCOMPARE(picture.Data(), bytes);
    // The stored bytes and the stream handed back must both hold the same content and length,
    // including for an empty buffer.
    QCOMPARE(picture.Stream().size(), qint64(bytes.size()));
    QCOMPARE(picture.Stream().data(), bytes);
}

void TestItemWeightingType::descriptionComparedTrimmed()
{
    TFile file;
    file.SetDescription(QStringLiteral("scan"));
    file.SetIsModified(false);
    // Descriptions are compared and stored trimmed, so padding around the same text is not a
    // change.
    file.SetDescription(QStringLiteral("  scan "));
    QVERIFY(!file.IsModified());
    QCOMPARE(file.Description(), QStringLiteral("scan"));
    file.SetFilePath(QStringLiteral("/a"));
    file.SetIsModified(false);
    // File paths are not trimmed, so a trailing space counts as a change.
    file.SetFilePath(QStringLiteral("/a "));
    QVERIFY(file.IsModified());
}

TARVALO_TEST_MAIN(TestItemWeightingType)
#include "tst_itemweightingtype.moc"
