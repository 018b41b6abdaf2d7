/*
 * Checks the custom element manager against a test database that each test builds anew. Each
 * element has a name and an element type, one value for each attribute on that type, and attached
 * files and pictures. init creates attribute types for text, files, pictures and formatted text, a
 * Vehicles type and a Drivers type that refers to vehicles, and one truck with a tare value, a
 * file and a picture, all authored by user 1. The tests load, validate, save, update, delete and
 * deactivate elements, then write attachments to disk through OpenFile, SaveFileAs and
 * SavePictureAs. ChooseSavePath can replace the save dialog; each test that sets it clears it
 * again.
 */
#include "masterdatafixture.h"
#include "support/desktopdoubles.h"
#include "support/exceptioncapture.h"
#include "support/filesizelimit.h"
#include "support/savedialoganswer.h"
#include "support/testdatadir.h"
#include "support/testmain.h"

#include "core/uHelpFunctions.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTest>
#include <QUrl>

#include <cerrno>
#include <sys/stat.h>

using namespace MasterData;

namespace {
// Ids of the fixture rows. The attribute types are in the 350s, the element types in the 300s and
// the elements in the 400s, so fixed-id rows do not clash with one another.
enum : int {
    Vehicles = 301,
    Drivers = 302,
    Documents = 354,
    Photos = 355,
    Notes = 356,
    Remarks = 353,
    DriverVehicle = 359,
    Truck = 401,
    Driver = 402,
};

// Writes a file of exactly size bytes: a short text header cut to at most 20 bytes, then padding
// from resize. For example, 3000 writes "file of 3000" and grows the file to 3000 bytes, while 0
// leaves it empty. The content is no picture, and an empty path is returned if the file cannot be
// opened.
QString writeFile(TestDataDir &dir, const QString &name, qint64 size)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    f.write(QByteArray("file of ").append(QByteArray::number(size)).left(int(qMin<qint64>(size, 20))));
    f.resize(size);
    return path;
}

// A real JPEG picture, padded with trailing bytes up to size (readers stop at its end).
QString writePicture(TestDataDir &dir, const QString &name, qint64 size)
{
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    // Padding is added only when size exceeds the encoded length; size 0 leaves the plain JPEG,
    // and a size below its length does not shrink it.
    if (size > bytes.size())
        bytes.append(QByteArray(int(size - bytes.size()), '\0'));
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    f.write(bytes);
    return path;
}
} // namespace

// Each test runs against its own database and file folder, logged in as user 1, with the form
// texts loaded once for the whole run.
class TestManagerCustomElement : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void loadGivesOneValuePerAttributeOfTheType();
    void validate_data();
    void validate();
    void newElementIsStoredWithValuesFilesAndPictures();
    void valueColumns_data();
    void valueColumns();
    void formattedTextWithoutRtfShowsItsPlainText();
    void changedValueIsUpdated();
    void duplicateNameStoresNothing();
    void refusedValueFailsWithAText();
    void deletedElementTakesItsRowsAlong();
    void deactivatedElementKeepsItsValuesFilesAndPictures();
    void builtInElementIsNotDeleted();
    void accessOfTheRowsAuthor_data();
    void accessOfTheRowsAuthor();
    void attachmentSizeLimits_data();
    void attachmentSizeLimits();
    void missingFileIsNotAdded();
    void tareThroughTheTareAttribute_data();
    void tareThroughTheTareAttribute();
    void storedNameNeverDecidesWhereAFileGoes_data();
    void storedNameNeverDecidesWhereAFileGoes();
    void saveAsWritesTheStoredBytes();
    void savedFileGetsTheUmaskMode_data();
    void savedFileGetsTheUmaskMode();
    void savedFileOnAFullDiskLeavesTheOlderOne_data();
    void savedFileOnAFullDiskLeavesTheOlderOne();
    void saveAsDialogAddsTheStoredExtension_data();
    void saveAsDialogAddsTheStoredExtension();
    void activeElementsKeepTheCurrentOne();

private:
    // The manager singleton; releaseManagers in cleanup drops it before the database goes, so the
    // next test starts without cached state.
    TManagerCustomElement *manager() { return TManagerCustomElement::GetInstance(); }
    // Loads the element with the given id through the manager and returns null when loading fails,
    // so callers can check it with QVERIFY.
    std::unique_ptr<TCustomElement> loaded(int id);
    // Filled once by Case::initTexts and kept until cleanupTestCase; the strtxt messages compared
    // below are read from it.
    std::unique_ptr<TFormResources> m_texts;
    std::unique_ptr<TestDatabase> m_db;
    // A per-test folder for files to attach and for save targets; it is removed in cleanup.
    std::unique_ptr<TestDataDir> m_files;
};

void TestManagerCustomElement::initTestCase()
{
    Case::initTexts(m_texts);
}

void TestManagerCustomElement::cleanupTestCase()
{
    m_texts.reset();
}

void TestManagerCustomElement::init()
{
    m_db = std::make_unique<TestDatabase>();
    QVERIFY2(m_db->isValid(), qPrintable(m_db->errorString()));
    QVERIFY(m_db->connectShared());
    m_files = std::make_unique<TestDataDir>();
    // User 1 is the author of every fixture row, which matters for the tests that check access by
    // a row's author.
    AccessFixture::logInAs(1);
    QVERIFY(attributeType(*m_db, Remarks, QStringLiteral("Remarks"), AttrDataType::Text500));
    QVERIFY(attributeType(*m_db, Documents, QStringLiteral("Documents"), AttrDataType::Files));
    QVERIFY(attributeType(*m_db, Photos, QStringLiteral("Photos"), AttrDataType::Pictures));
    QVERIFY(attributeType(*m_db, Notes, QStringLiteral("Notes"), AttrDataType::FormattedText));
    // The order of attributes on the type is the order the loaded values come in: tare first, then
    // Documents, Photos and Notes.
    QVERIFY(elementType(*m_db, Vehicles, QStringLiteral("Vehicles"), {TareAttributeTypeId, Documents, Photos, Notes}));
    // An element-reference attribute pointing at Vehicles. A driver holding it makes the truck
    // referenced, which turns deleting the truck into deactivating it.
    QVERIFY(attributeType(*m_db, DriverVehicle, QStringLiteral("Usual vehicle"), AttrDataType::Element, Vehicles));
    QVERIFY(elementType(*m_db, Drivers, QStringLiteral("Drivers"), {DriverVehicle}));
    QVERIFY(element(*m_db, Truck, QStringLiteral("Truck KR 1234"), Vehicles));
    // Row 801 is the truck's tare, 1250.5 under attribute 13. Row 811 is a 5-byte file, "hello".
    // Row 821 is a picture with full bytes "full" of 4 bytes and thumbnail bytes "min" of 3 bytes.
    QVERIFY(m_db->exec(QStringLiteral("insert into ELEM_ATTR_VALUE (ID, ID_ELEMENT, ID_ATTRIBUTE_TYPE, VALUE_FLOAT, ID_AUTHOR) "
                                      "values (801, 401, 13, 1250.5, 1)")));
    QVERIFY(m_db->exec(QStringLiteral("insert into ELEM_FILE (ID, ID_ELEMENT, ID_ATTRIBUTE_TYPE, NAME, FILE_SIZE, FILE_VALUE, ID_AUTHOR) "
                                      "values (811, 401, 354, 'registration.txt', 5, 'hello', 1)")));
    QVERIFY(m_db->exec(QStringLiteral("insert into ELEM_PICTURE (ID, ID_ELEMENT, ID_ATTRIBUTE_TYPE, NAME, FILE_SIZE, FILE_MINI_SIZE, "
                                      "FILE_VALUE, FILE_MINI_VALUE, ID_AUTHOR) values (821, 401, 355, 'front.jpg', 4, 3, 'full', 'min', 1)")));
}

void TestManagerCustomElement::cleanup()
{
    // Managers go before the database they read from.
    releaseManagers();
    m_db.reset();
    m_files.reset();
}

std::unique_ptr<TCustomElement> TestManagerCustomElement::loaded(int id)
{
    auto element = std::make_unique<TCustomElement>();
    element->SetID(id);
    TResultRec r;
    manager()->LoadElement(*element, r);
    return r.Success ? std::move(element) : nullptr;
}

// Loading gives one value for each attribute on the type, in list order, even for an attribute
// added after the element was stored. Such a value has id 0, a null value and the attribute's
// name. Pictures carry the thumbnail bytes, not the full ones.
void TestManagerCustomElement::loadGivesOneValuePerAttributeOfTheType()
{
    // An attribute placed on the type after the element was stored.
    QVERIFY(m_db->exec(QStringLiteral("insert into ELEM_ATTR_TYPE (ID, ID_ELEMENT_TYPE, ID_ATTRIBUTE_TYPE, NUMBER_ON_LIST, ID_AUTHOR) "
                                      "values (3015, 301, 353, 5, 1)")));
    auto truck = loaded(Truck);
    QVERIFY(truck);
    QCOMPARE(truck->Name(), QStringLiteral("Truck KR 1234"));
    QCOMPARE(truck->IdElementType(), int(Vehicles));
    QVERIFY(!truck->HasChanges());
    QList<int> attributes;
    for (const TElemAttribTypeValue *v : truck->Values())
        attributes << v->IdAttributeType();
    // 13 is the tare attribute that the type lists first, so its stored row 801 comes first.
    QCOMPARE(attributes, (QList<int>{13, Documents, Photos, Notes, Remarks}));
    QCOMPARE(truck->Values().At(0)->Id(), 801);
    QCOMPARE(truck->Values().At(0)->AttrValue().toDouble(), 1250.5);
    const TElemAttribTypeValue *added = truck->Values().At(4);
    QCOMPARE(added->Id(), 0);
    QVERIFY(added->AttrValue().isNull());
    QCOMPARE(added->Name(), QStringLiteral("Remarks"));
    QCOMPARE(truck->Files().Count(), 1);
    QCOMPARE(truck->Files().At(0)->Name(), QStringLiteral("registration.txt"));
    QCOMPARE(truck->Files().At(0)->IdAttributeType(), int(Documents));
    QCOMPARE(truck->Pictures().Count(), 1);
    QCOMPARE(truck->Pictures().At(0)->Data(), QByteArray("min"));
    QCOMPARE(truck->Pictures().At(0)->MiniFileSize(), 3);

    // An element with id 0 loads successfully and gets no values at all.
    TResultRec r;
    TCustomElement fresh;
    manager()->LoadElement(fresh, r);
    QVERIFY(r.Success);
    QCOMPARE(fresh.Values().Count(), 0);
}

// Code 1 marks a missing name and code 2 a missing type. When both are missing, the type check
// runs later and its message and code win. A file without attribute type gives code 1 and message
// 011, and a picture without one gives code 0 and message 012. A name of blanks counts as missing.
void TestManagerCustomElement::validate_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("fileType");     // -1: no file
    QTest::addColumn<int>("pictureType");  // -1: no picture
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::addRow("valid") << "Truck" << int(Vehicles) << int(Documents) << int(Photos) << 0 << "";
    QTest::addRow("no name") << "  " << int(Vehicles) << -1 << -1 << 1 << strtxtManagerCustomElement009;
    QTest::addRow("no type") << "Truck" << 0 << -1 << -1 << 2 << strtxtManagerCustomElement010;
    QTest::addRow("neither: the later check wins") << "" << 0 << -1 << -1 << 2 << strtxtManagerCustomElement010;
    QTest::addRow("file without type") << "Truck" << int(Vehicles) << 0 << -1 << 1 << strtxtManagerCustomElement011;
    QTest::addRow("picture without type") << "Truck" << int(Vehicles) << int(Documents) << 0 << 0
                                          << strtxtManagerCustomElement012;
}

void TestManagerCustomElement::validate()
{
    QFETCH(QString, name);
    QFETCH(int, type);
    QFETCH(int, fileType);
    QFETCH(int, pictureType);
    QFETCH(int, code);
    QFETCH(QString, message);
    TCustomElement element;
    element.SetName(name);
    element.SetIdElementType(type);
    // A deleted file without type in front never counts.
    auto deleted = std::make_unique<TFile>();
    deleted->SetIsDeleted(true);
    element.FilesDataSource()->AddFile(std::move(deleted));
    if (fileType >= 0) {
        auto file = std::make_unique<TFile>();
        file->SetIdAttributeType(fileType);
        element.FilesDataSource()->AddFile(std::move(file));
    }
    if (pictureType >= 0) {
        auto picture = std::make_unique<TFilePicture>();
        picture->SetIdAttributeType(pictureType);
        element.PicturesDataSource()->AddPicture(std::move(picture));
    }
    TResultRec r;
    manager()->Validate(element, r);
    // Success must match an empty message; the code is checked only for a failure.
    QCOMPARE(r.Success, message.isEmpty());
    QCOMPARE(r.Msg, message);
    if (!message.isEmpty())
        QCOMPARE(r.Code, code);
    if (message.isEmpty())
        return;
    // SaveElement repeats the validation: it gives the same message and adds no ELEMENT row beyond
    // the fixture truck.
    manager()->SaveElement(element, r);
    QCOMPARE(r.Msg, message);
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from ELEMENT where ID > 401")).toInt(), 0);
}

// A new element gets its value list from GetElemAttribTypeValues. AddFile and AddPicture give the
// new list index in r.Code. The name is trimmed when saved, and the tare 812.346 is stored rounded
// to 812.35. A 400 by 300 picture gets a 100 by 75 thumbnail.
void TestManagerCustomElement::newElementIsStoredWithValuesFilesAndPictures()
{
    TCustomElement element;
    element.SetName(QStringLiteral(" Trailer WX 1 "));
    element.SetIdElementType(Vehicles);
    manager()->GetElemAttribTypeValues(Vehicles, element.Values());
    QCOMPARE(element.Values().Count(), 4);
    element.FindValue(13)->SetAttrValue(812.346);
    TResultRec r;
    const QString document = writeFile(*m_files, QStringLiteral("papers.pdf"), 3000);
    manager()->AddFile(element, document, r);
    QVERIFY2(r.Success, qPrintable(r.Msg));
    element.Files().At(r.Code)->SetIdAttributeType(Documents);
    const QString photo = writePicture(*m_files, QStringLiteral("side.jpg"), 0);
    manager()->AddPicture(element, photo, r);
    QVERIFY2(r.Success, qPrintable(r.Msg));
    TFilePicture *picture = element.Pictures().At(r.Code);
    picture->SetIdAttributeType(Photos);
    QVERIFY(picture->MiniFileSize() > 0);
    QCOMPARE(QImage::fromData(picture->Data()).size(), QSize(100, 75));

    manager()->SaveElement(element, r);
    QVERIFY2(r.Success, qPrintable(r.Msg));
    QVERIFY(element.Id() > 300);
    QCOMPARE(manager()->LastSavedElementId(), element.Id());
    QVERIFY(!element.HasChanges());
    const TDbParams id{{"ID", element.Id()}};
    QCOMPARE(m_db->scalar(QStringLiteral("select NAME from ELEMENT where ID = :ID"), id).toString(), QStringLiteral("Trailer WX 1"));
    QCOMPARE(m_db->scalar(QStringLiteral("select VALUE_FLOAT from ELEM_ATTR_VALUE where ID_ELEMENT = :ID and ID_ATTRIBUTE_TYPE = 13"), id).toDouble(),
             812.35);
    // Only the tare was given a value, and only it gets an ELEM_ATTR_VALUE row; the three empty
    // values store nothing.
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from ELEM_ATTR_VALUE where ID_ELEMENT = :ID"), id).toInt(), 1);
    QFile original(document);
    QVERIFY(original.open(QIODevice::ReadOnly));
    QCOMPARE(m_db->scalar(QStringLiteral("select FILE_VALUE from ELEM_FILE where ID_ELEMENT = :ID"), id).toByteArray(),
             original.readAll());
    // After AddPicture, Data holds the thumbnail, which is what goes into FILE_MINI_VALUE.
    QCOMPARE(m_db->scalar(QStringLiteral("select FILE_MINI_VALUE from ELEM_PICTURE where ID_ELEMENT = :ID"), id).toByteArray(),
             picture->Data());
    QVERIFY(element.Files().At(0)->Id() > 300);
    QVERIFY(element.FindValue(13)->Id() > 300);

    // A second save with a changed description keeps the stored bytes.
    element.Files().At(0)->SetDescription(QStringLiteral("scan"));
    manager()->SaveElement(element, r);
    QVERIFY2(r.Success, qPrintable(r.Msg));
    // After the second save the stored file is still its full 3000 bytes.
    QCOMPARE(m_db->scalar(QStringLiteral("select octet_length(FILE_VALUE) from ELEM_FILE where ID_ELEMENT = :ID"), id).toInt(), 3000);
}

// Data type ids choose the column: 11 integer, 12 float rounded to two decimals (2.005001 is
// stored as 2.01), 13 date, 15 time, 17 trimmed text of up to 100, 19 boolean stored as 1, 16
// dictionary item and 21 element. A reference of 0 is stored as Null.
void TestManagerCustomElement::valueColumns_data()
{
    QTest::addColumn<int>("dataType");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("stored");
    QTest::addRow("integer") << 11 << QVariant(42) << "VALUE_INTEGER" << QVariant(42);
    QTest::addRow("real rounded to two decimals") << 12 << QVariant(2.005001) << "VALUE_FLOAT" << QVariant(2.01);
    QTest::addRow("date") << 13 << QVariant(QDate(2026, 3, 4)) << "VALUE_DATE" << QVariant(QDate(2026, 3, 4));
    QTest::addRow("time") << 15 << QVariant(QTime(7, 30)) << "VALUE_TIME" << QVariant(QTime(7, 30));
    QTest::addRow("short text trimmed") << 17 << QVariant(QStringLiteral(" abc ")) << "VALUE_TEXT_100" << QVariant(QStringLiteral("abc"));
    QTest::addRow("yes/no") << 19 << QVariant(true) << "VALUE_BOOLEAN" << QVariant(1);
    QTest::addRow("dictionary item") << 16 << QVariant(25) << "VALUE_ID_DICT_ITEM" << QVariant(25);
    QTest::addRow("dictionary reference 0 is Null") << 16 << QVariant(0) << "VALUE_ID_DICT_ITEM" << QVariant();
    QTest::addRow("element reference 0 is Null") << 21 << QVariant(0) << "VALUE_ID_ELEMENT" << QVariant();
    QTest::addRow("element reference") << 21 << QVariant(401) << "VALUE_ID_ELEMENT" << QVariant(401);
}

void TestManagerCustomElement::valueColumns()
{
    QFETCH(int, dataType);
    QFETCH(QVariant, value);
    QFETCH(QString, column);
    QFETCH(QVariant, stored);
    // The probe attribute points at dictionary 5 for type 16 and at Vehicles for type 21; other
    // types refer to nothing.
    QVERIFY(attributeType(*m_db, 370, QStringLiteral("Probe"), dataType, dataType == 16 ? 5 : (dataType == 21 ? 301 : 0)));
    QVERIFY(elementType(*m_db, 303, QStringLiteral("Probes"), {370}));
    TCustomElement element;
    element.SetName(QStringLiteral("Probe"));
    element.SetIdElementType(303);
    manager()->GetElemAttribTypeValues(303, element.Values());
    QCOMPARE(element.Values().Count(), 1);
    element.Values().At(0)->SetAttrValue(value);
    TResultRec r;
    manager()->SaveElement(element, r);
    QVERIFY2(r.Success, qPrintable(r.Msg));
    const QVariant got = m_db->scalar(QStringLiteral("select %1 from ELEM_ATTR_VALUE where ID_ELEMENT = :ID").arg(column),
                                      {{"ID", element.Id()}});
    if (!stored.isValid()) {
        QVERIFY(got.isNull());
    } else if (stored.typeId() == QMetaType::Double) {
        QCOMPARE(got.toDouble(), stored.toDouble());
    } else {
        QCOMPARE(got.toString(), stored.toString());
    }
    // Only the column chosen for the type is filled: the coalesce over integer, float and short
    // text is null for every type except 11, 12 and 17.
    QCOMPARE(m_db->scalar(QStringLiteral("select coalesce(cast(VALUE_INTEGER as varchar(30)), cast(VALUE_FLOAT as varchar(30)), VALUE_TEXT_100) from ELEM_ATTR_VALUE "
                                         "where ID_ELEMENT = :ID"), {{"ID", element.Id()}}).isNull(),
             dataType != 11 && dataType != 12 && dataType != 17);
    auto reread = loaded(element.Id());
    QVERIFY(reread);
    // The reread value is compared as text, skipping floats, booleans and Null references, whose
    // text forms differ from what was set.
    if (stored.isValid() && stored.typeId() != QMetaType::Double && dataType != 19)
        QCOMPARE(reread->Values().At(0)->AttrValue().toString(), stored.toString());
}

// The RTF goes into VALUE_RTF and its plain text, from RtfToPlainText, goes into VALUE_TEXT_500; a
// plain value set next to the RTF is not stored. A row without RTF loads its plain text into both
// AttrValue and AttrValueRTF.
void TestManagerCustomElement::formattedTextWithoutRtfShowsItsPlainText()
{
    auto truck = loaded(Truck);
    QVERIFY(truck);
    TElemAttribTypeValue *notes = truck->FindValue(Notes);
    const QString rtf = QStringLiteral("{\\rtf1\\ansi First line\\par Second line}");
    notes->SetAttrValueRTF(rtf);
    notes->SetAttrValue(QStringLiteral("ignored"));
    TResultRec r;
    manager()->SaveElement(*truck, r);
    QVERIFY2(r.Success, qPrintable(r.Msg));
    QCOMPARE(m_db->scalar(QStringLiteral("select VALUE_RTF from ELEM_ATTR_VALUE where ID_ELEMENT = 401 and ID_ATTRIBUTE_TYPE = 356")).toString(), rtf);
    const QString plain = m_db->scalar(QStringLiteral("select VALUE_TEXT_500 from ELEM_ATTR_VALUE where ID_ELEMENT = 401 and ID_ATTRIBUTE_TYPE = 356")).toString();
    QCOMPARE(plain, THelpFunctions::RtfToPlainText(rtf, false));
    QVERIFY(plain.contains(QLatin1String("Second line")));

    QVERIFY(m_db->exec(QStringLiteral("update ELEM_ATTR_VALUE set VALUE_RTF = null, VALUE_TEXT_500 = 'plain only' "
                                      "where ID_ELEMENT = 401 and ID_ATTRIBUTE_TYPE = 356")));
    auto again = loaded(Truck);
    QCOMPARE(again->FindValue(Notes)->AttrValue().toString(), QStringLiteral("plain only"));
    QCOMPARE(again->FindValue(Notes)->AttrValueRTF().toString(), QStringLiteral("plain only"));
}

// User 701 has level 10 on elements, which is full access. The changed tare updates row 801 in
// place: its author stays 1, its editor becomes 701, no second live row appears and the ELEMENT
// row's EDIT_DATE stays null.
void TestManagerCustomElement::changedValueIsUpdated()
{
    QVERIFY(AccessFixture::addUserWithLevel(*m_db, 701, Right::Elements, 10));
    AccessFixture::logInAs(701);
    auto truck = loaded(Truck);
    truck->FindValue(13)->SetAttrValue(990.0);
    TResultRec r;
    manager()->SaveElement(*truck, r);
    QVERIFY2(r.Success, qPrintable(r.Msg));
    QCOMPARE(m_db->scalar(QStringLiteral("select ID_AUTHOR || '/' || ID_EDITOR from ELEM_ATTR_VALUE where ID = 801")).toString(),
             QStringLiteral("1/701"));
    QCOMPARE(m_db->scalar(QStringLiteral("select VALUE_FLOAT from ELEM_ATTR_VALUE where ID = 801")).toDouble(), 990.0);
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from ELEM_ATTR_VALUE where ID_ELEMENT = 401 and IS_DELETED = 0")).toInt(), 1);
    QCOMPARE(truck->FindValue(13)->Id(), 801);
    QVERIFY(m_db->scalar(QStringLiteral("select EDIT_DATE from ELEMENT where ID = 401")).isNull());
}

// Names are compared without regard to case, so "truck kr 1234" clashes with "Truck KR 1234". The
// message has %s replaced by the name, and nothing is stored: the id and LastSavedElementId stay 0
// and the changes are kept. After a rename, the same element saves with its one value row.
void TestManagerCustomElement::duplicateNameStoresNothing()
{
    TCustomElement element;
    element.SetName(QStringLiteral("truck kr 1234"));
    element.SetIdElementType(Vehicles);
    manager()->GetElemAttribTypeValues(Vehicles, element.Values());
    element.FindValue(13)->SetAttrValue(100.0);
    TResultRec r;
    manager()->SaveElement(element, r);
    QVERIFY(!r.Success);
    QCOMPARE(r.Msg, QString(strtxtServiceCustomElement001).replace(QLatin1String("%s"), QStringLiteral("truck kr 1234")));
    QCOMPARE(element.Id(), 0);
    QVERIFY(element.HasChanges());
    QCOMPARE(manager()->LastSavedElementId(), 0);
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from ELEMENT")).toInt(), 1);

    element.SetName(QStringLiteral("Truck KR 5678"));
    manager()->SaveElement(element, r);
    QVERIFY2(r.Success, qPrintable(r.Msg));
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from ELEM_ATTR_VALUE where ID_ELEMENT = :ID"), {{"ID", element.Id()}}).toInt(), 1);
}

// The Remarks attribute is not on Vehicles in this test, so the save fails with message 002 and
// code 0. The stored name stays as it was, and the in-memory element stays modified.
void TestManagerCustomElement::refusedValueFailsWithAText()
{
    auto truck = loaded(Truck);
    truck->SetName(QStringLiteral("Renamed"));
    // A value of an attribute that is not on the element's type.
    auto stray = std::make_unique<TElemAttribTypeValue>();
    stray->SetIdAttributeType(Remarks);
    stray->SetIdDictDataType(AttrDataType::Text500);
    stray->SetAttrValue(QStringLiteral("stray"));
    truck->Values().Add(std::move(stray));
    TResultRec r;
    manager()->SaveElement(*truck, r);
    QVERIFY(!r.Success);
    QCOMPARE(r.Msg, strtxtServiceCustomElement002);
    QVERIFY(!r.Msg.isEmpty());
    QCOMPARE(r.Code, 0);
    QCOMPARE(m_db->scalar(QStringLiteral("select NAME from ELEMENT where ID = 401")).toString(), QStringLiteral("Truck KR 1234"));
    QVERIFY(truck->IsModified());
}

// With nothing referring to the truck, deleting marks the element and its value, file and picture
// rows with IS_DELETED 1 and gives no info text.
void TestManagerCustomElement::deletedElementTakesItsRowsAlong()
{
    auto truck = loaded(Truck);
    TResultRec r;
    manager()->DeleteElement(*truck, r);
    QVERIFY2(r.Success, qPrintable(r.Msg));
    QVERIFY(r.Info.isEmpty());
    QCOMPARE(m_db->scalar(QStringLiteral("select IS_DELETED from ELEMENT where ID = 401")).toInt(), 1);
    QCOMPARE(m_db->scalar(QStringLiteral("select IS_DELETED from ELEM_ATTR_VALUE where ID = 801")).toInt(), 1);
    QCOMPARE(m_db->scalar(QStringLiteral("select IS_DELETED from ELEM_FILE where ID = 811")).toInt(), 1);
    QCOMPARE(m_db->scalar(QStringLiteral("select IS_DELETED from ELEM_PICTURE where ID = 821")).toInt(), 1);
    QVERIFY(truck->IsDeleted());
}

// Driver 402 refers to the truck through row 802, so deleting the truck deactivates it instead.
// The result is IS_ACTIVE 0, no row is marked deleted, and the info is
// strtxtDeactivationMessage002. The in-memory element follows this without being left with pending
// changes.
void TestManagerCustomElement::deactivatedElementKeepsItsValuesFilesAndPictures()
{
    QVERIFY(element(*m_db, Driver, QStringLiteral("John"), Drivers));
    QVERIFY(m_db->exec(QStringLiteral("insert into ELEM_ATTR_VALUE (ID, ID_ELEMENT, ID_ATTRIBUTE_TYPE, VALUE_ID_ELEMENT, ID_AUTHOR) "
                                      "values (802, 402, 359, 401, 1)")));
    auto truck = loaded(Truck);
    TResultRec r;
    manager()->DeleteElement(*truck, r);
    QVERIFY2(r.Success, qPrintable(r.Msg));
    QCOMPARE(r.Info, strtxtDeactivationMessage002);
    QCOMPARE(m_db->scalar(QStringLiteral("select IS_DELETED || '/' || IS_ACTIVE from ELEMENT where ID = 401")).toString(),
             QStringLiteral("0/0"));
    // Only the first 8 characters, "0/1250.5", are compared, so the float's text form may carry
    // trailing digits.
    QCOMPARE(m_db->scalar(QStringLiteral("select IS_DELETED || '/' || VALUE_FLOAT from ELEM_ATTR_VALUE where ID = 801")).toString().left(8),
             QStringLiteral("0/1250.5"));
    QCOMPARE(m_db->scalar(QStringLiteral("select IS_DELETED from ELEM_FILE where ID = 811")).toInt(), 0);
    QCOMPARE(m_db->scalar(QStringLiteral("select IS_DELETED || '/' || FILE_VALUE from ELEM_PICTURE where ID = 821")).toString(),
             QStringLiteral("0/full"));
    QVERIFY(!truck->IsDeleted());
    QVERIFY(!truck->IsActive());
    QVERIFY(!truck->HasChanges());
    for (const auto *v : truck->Values())
        QVERIFY(!v->IsDeleted());
    QVERIFY(!truck->Files().At(0)->IsDeleted());
    QVERIFY(!truck->Pictures().At(0)->IsDeleted());
    auto again = loaded(Truck);
    QCOMPARE(again->Files().Count(), 1);
    QCOMPARE(again->FindValue(13)->AttrValue().toDouble(), 1250.5);
}

// Element 5, of element type 1, must be refused with message 004 and stay undeleted.
void TestManagerCustomElement::builtInElementIsNotDeleted()
{
    QVERIFY(element(*m_db, 5, QStringLiteral("Built in"), 1));
    auto builtIn = loaded(5);
    TResultRec r;
    manager()->DeleteElement(*builtIn, r);
    QVERIFY(!r.Success);
    QCOMPARE(r.Msg, strtxtManagerCustomElement004);
    QVERIFY(!builtIn->IsDeleted());
}

// Level 10 may change any row, level 9 only rows the user authored plus new ones, and level 8
// nothing. A refused save gives message 006 and a refused delete gives 004. For example, level 9
// deleting user 1's row gives 004.
void TestManagerCustomElement::accessOfTheRowsAuthor_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("author");   // 0: a new element
    QTest::addColumn<bool>("del");
    QTest::addColumn<QString>("message");
    QTest::addRow("full access, other's row") << 10 << 1 << false << "";
    QTest::addRow("own rows, other's row") << 9 << 1 << false << strtxtManagerAccessGroup006;
    QTest::addRow("own rows, other's row deleted") << 9 << 1 << true << strtxtManagerAccessGroup004;
    QTest::addRow("own rows, own row") << 9 << 701 << false << "";
    QTest::addRow("own rows, own row deleted") << 9 << 701 << true << "";
    QTest::addRow("own rows, new row") << 9 << 0 << false << "";
    QTest::addRow("view only, new row") << 8 << 0 << false << strtxtManagerAccessGroup006;
    QTest::addRow("view only, own row deleted") << 8 << 701 << true << strtxtManagerAccessGroup004;
}

void TestManagerCustomElement::accessOfTheRowsAuthor()
{
    QFETCH(int, level);
    QFETCH(int, author);
    QFETCH(bool, del);
    QFETCH(QString, message);
    QVERIFY(AccessFixture::addUserWithLevel(*m_db, 701, Right::Elements, level));
    AccessFixture::logInAs(701);
    std::unique_ptr<TCustomElement> row;
    if (author > 0) {
        // Element 450 is stored with the given author, 1 or 701, so the row's author is the case
        // under test.
        QVERIFY(element(*m_db, 450, QStringLiteral("Probe"), Vehicles, author));
        row = loaded(450);
        QVERIFY(row);
        row->SetName(QStringLiteral("Probe renamed"));
    } else {
        row = std::make_unique<TCustomElement>();
        row->SetName(QStringLiteral("Probe new"));
        row->SetIdElementType(Vehicles);
    }
    TResultRec r;
    if (del)
        manager()->DeleteElement(*row, r);
    else
        manager()->SaveElement(*row, r);
    QCOMPARE(r.Msg, message);
    QCOMPARE(r.Success, message.isEmpty());
    // On refusal nothing is stored or deleted: no probe row other than the original "Probe"
    // exists, and none was marked deleted.
    if (!message.isEmpty()) {
        QVERIFY(!row->IsDeleted());
        QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from ELEMENT where NAME starting with 'Probe' and IS_DELETED = 0 "
                                             "and NAME <> 'Probe'")).toInt(), 0);
    }
}

// A file may be up to 10 MiB (10485760 bytes) and a picture up to 5 MiB (5242880 bytes), both
// limits inclusive. One byte more gives message 001 for files and 003 for pictures, and an empty
// file is accepted.
void TestManagerCustomElement::attachmentSizeLimits_data()
{
    QTest::addColumn<bool>("picture");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("message");
    QTest::addRow("file of 10 MB") << false << qint64(10485760) << "";
    QTest::addRow("file one byte over") << false << qint64(10485761) << strtxtManagerCustomElement001;
    QTest::addRow("empty file") << false << qint64(0) << "";
    QTest::addRow("picture of 5 MB") << true << qint64(5242880) << "";
    QTest::addRow("picture one byte over") << true << qint64(5242881) << strtxtManagerCustomElement003;
}

void TestManagerCustomElement::attachmentSizeLimits()
{
    QFETCH(bool, picture);
    QFETCH(qint64, size);
    QFETCH(QString, message);
    const QString path = picture ? writePicture(*m_files, QStringLiteral("big.jpg"), size)
                                 : writeFile(*m_files, QStringLiteral("big.bin"), size);
    QCOMPARE(QFileInfo(path).size(), size);
    TCustomElement element;
    TResultRec r;
    if (picture)
        manager()->AddPicture(element, path, r);
    else
        manager()->AddFile(element, path, r);
    QCOMPARE(r.Msg, message);
    QCOMPARE(r.Success, message.isEmpty());
    const int count = picture ? element.Pictures().Count() : element.Files().Count();
    QCOMPARE(count, message.isEmpty() ? 1 : 0);
    if (message.isEmpty()) {
        // A picture is read through its TFile base: the full file size, the bare file name,
        // attribute type 0 until the caller sets one, and list index 0 in r.Code.
        const TFile *added = picture ? static_cast<const TFile *>(element.Pictures().At(0)) : element.Files().At(0);
        QCOMPARE(qint64(added->FileSize()), size);
        QCOMPARE(added->Name(), QFileInfo(path).fileName());
        QCOMPARE(added->IdAttributeType(), 0);
        QCOMPARE(r.Code, 0);
    }
}

// A path that does not exist gives message 002 for both files and pictures. Bytes that do not
// decode as a picture also fail with a message, and nothing is added in any of these cases.
void TestManagerCustomElement::missingFileIsNotAdded()
{
    TCustomElement element;
    TResultRec r;
    manager()->AddFile(element, m_files->filePath(QStringLiteral("nothing.txt")), r);
    QVERIFY(!r.Success);
    QCOMPARE(r.Msg, strtxtManagerCustomElement002);
    manager()->AddPicture(element, m_files->filePath(QStringLiteral("nothing.jpg")), r);
    QCOMPARE(r.Msg, strtxtManagerCustomElement002);
    QCOMPARE(element.Files().Count() + element.Pictures().Count(), 0);
    // Bytes that are no picture at all.
    const QString notAPicture = writeFile(*m_files, QStringLiteral("fake.jpg"), 100);
    ExceptionCapture errors;
    manager()->AddPicture(element, notAPicture, r);
    QVERIFY(!r.Success);
    QVERIFY(!r.Msg.isEmpty());
    QCOMPARE(element.Pictures().Count(), 0);
}

// GetElementTare reads the tare attribute. The truck gives its stored 1250.5, a driver (whose type
// has no tare attribute) gives 0 with a null value, and element 0 gives 0 with Success false.
void TestManagerCustomElement::tareThroughTheTareAttribute_data()
{
    QTest::addColumn<int>("element");
    QTest::addColumn<double>("tare");
    QTest::addColumn<bool>("nullValue");
    QTest::addRow("stored tare") << int(Truck) << 1250.5 << false;
    QTest::addRow("type without tare attribute") << int(Driver) << 0.0 << true;
    QTest::addRow("no element") << 0 << 0.0 << true;
}

void TestManagerCustomElement::tareThroughTheTareAttribute()
{
    QFETCH(int, element);
    QFETCH(double, tare);
    QFETCH(bool, nullValue);
    // Qualified because the fetched local named element hides the fixture function.
    QVERIFY(MasterData::element(*m_db, Driver, QStringLiteral("John"), Drivers));
    QCOMPARE(manager()->GetElementTare(element), tare);
    TResultRec r;
    manager()->GetElementAttributeValue(element, TareAttributeTypeId, r);
    QCOMPARE(r.Value.isNull(), nullValue);
    QCOMPARE(r.Success, element != 0);
}

// Only the last path part of the stored name is used, with either kind of separator, and a name of
// only dots becomes "file". For a .sh or .desktop file, or content starting with "#!", the folder
// is opened instead of the file.
void TestManagerCustomElement::storedNameNeverDecidesWhereAFileGoes_data()
{
    QTest::addColumn<QString>("storedName");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("writtenName");
    QTest::addColumn<bool>("opensFolder");
    const QByteArray text("plain words\n");
    const QByteArray script("#!/bin/sh\necho hello\n");
    QTest::addRow("plain name") << "report.txt" << text << "report.txt" << false;
    QTest::addRow("climbing out") << "../../../etc/evil.txt" << text << "evil.txt" << false;
    QTest::addRow("windows path") << "C:\\Windows\\win.txt" << text << "win.txt" << false;
    QTest::addRow("absolute path") << "/tmp/abs.txt" << text << "abs.txt" << false;
    QTest::addRow("only dots") << ".." << text << "file" << false;
    QTest::addRow("shell script is never run") << "run.sh" << text << "run.sh" << true;
    QTest::addRow("launcher is never run") << "app.desktop" << text << "app.desktop" << true;
    QTest::addRow("script named as text is never run") << "notes.txt" << script << "notes.txt" << true;
}

void TestManagerCustomElement::storedNameNeverDecidesWhereAFileGoes()
{
    QFETCH(QString, storedName);
    QFETCH(QByteArray, content);
    QFETCH(QString, writtenName);
    QFETCH(bool, opensFolder);
    // Overwrites the fixture file row with this case's name and content before it is loaded.
    QVERIFY(m_db->exec(QStringLiteral("update ELEM_FILE set NAME = :N, FILE_VALUE = :V where ID = 811"),
                       {{"N", storedName}, {"V", content}}));
    // Records the URLs the manager asks the desktop to open instead of opening them.
    RecordingDesktop desktop;
    auto truck = loaded(Truck);
    TResultRec r;
    manager()->OpenFile(truck->Files().At(0), r);
    QVERIFY2(r.Success, qPrintable(r.Msg));
    const QString folder = manager()->Service().TempFolder();
    const QString written = QDir(folder).filePath(writtenName);
    QCOMPARE(r.Value.toString(), written);
    QVERIFY(QFile::exists(written));
    // The temp folder must hold just the one written file, so nothing was written under another
    // name.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList{writtenName});
    // The copy has no execute bits and cannot be read by group or others; the folder cannot be
    // read or written by group or others.
    QCOMPARE(QFile::permissions(written) & (QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther
                                            | QFileDevice::ReadGroup | QFileDevice::ReadOther),
             QFileDevice::Permissions());
    QCOMPARE(QFileInfo(folder).permissions() & (QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ReadGroup),
             QFileDevice::Permissions());
    QCOMPARE(desktop.opened.size(), 1);
    QCOMPARE(desktop.opened.at(0), QUrl::fromLocalFile(opensFolder ? QFileInfo(written).absolutePath() : written));
}

// ChooseSavePath is given the dialog title and the stored name and returns the target path. A file
// writes its stored bytes and a picture its full bytes, not the thumbnail. An attachment never
// stored fails with 006 for files or 008 for pictures.
void TestManagerCustomElement::saveAsWritesTheStoredBytes()
{
    auto truck = loaded(Truck);
    QString proposed;
    const QString target = m_files->filePath(QStringLiteral("copy.bin"));
    manager()->ChooseSavePath = [&](const QString &title, const QString &name) {
        proposed = title + QLatin1Char('|') + name;
        return target;
    };
    TResultRec r;
    manager()->SaveFileAs(truck->Files().At(0), r);
    QVERIFY2(r.Success, qPrintable(r.Msg));
    QCOMPARE(proposed, strtxtManagerCustomElement005 + QStringLiteral("|registration.txt"));
    QCOMPARE(TestDataDir::readFile(target), QByteArray("hello"));
    manager()->SavePictureAs(truck->Pictures().At(0), r);
    QVERIFY(r.Success);
    QCOMPARE(TestDataDir::readFile(target), QByteArray("full"));

    TFile local;
    manager()->SaveFileAs(&local, r);
    QCOMPARE(r.Msg, strtxtManagerCustomElement006);
    TFilePicture localPicture;
    manager()->SavePictureAs(&localPicture, r);
    QCOMPARE(r.Msg, strtxtManagerCustomElement008);
    // Cleared so later tests reach the real dialog again.
    manager()->ChooseSavePath = nullptr;
}

// The expected mode is 0666 with the umask bits removed: 022 gives 0644, 027 gives 0640 and 002
// gives 0664.
void TestManagerCustomElement::savedFileGetsTheUmaskMode_data()
{
    QTest::addColumn<bool>("picture");
    QTest::addColumn<int>("mask");
    QTest::addRow("file, umask 022") << false << 022;
    QTest::addRow("picture, umask 022") << true << 022;
    QTest::addRow("file, umask 027") << false << 027;
    QTest::addRow("picture, umask 002") << true << 002;
}

// A file saved where the user chose gets the mode the user's umask gives, as every other
// file the program writes for the user; the copy opened for a look stays private.
void TestManagerCustomElement::savedFileGetsTheUmaskMode()
{
    QFETCH(bool, picture);
    QFETCH(int, mask);
    auto truck = loaded(Truck);
    const QString target = m_files->filePath(QStringLiteral("copy.bin"));
    manager()->ChooseSavePath = [&](const QString &, const QString &) { return target; };
    // The umask covers both writes and is restored, together with ChooseSavePath, before any
    // check, since a failed QVERIFY returns at once.
    const mode_t old = ::umask(mode_t(mask));
    TResultRec r;
    if (picture)
        manager()->SavePictureAs(truck->Pictures().At(0), r);
    else
        manager()->SaveFileAs(truck->Files().At(0), r);
    TResultRec opened;
    RecordingDesktop desktop;
    if (picture)
        manager()->OpenPicture(truck->Pictures().At(0), opened);
    else
        manager()->OpenFile(truck->Files().At(0), opened);
    ::umask(old);
    manager()->ChooseSavePath = nullptr;
    QVERIFY2(r.Success, qPrintable(r.Msg));
    struct stat info
    {};
    QCOMPARE(::stat(QFile::encodeName(target).constData(), &info), 0);
    // The modes are compared as octal text so a mismatch prints readable values; the copy opened
    // for a look must be 0600 whatever the umask.
    QCOMPARE(QString::number(info.st_mode & 07777, 8), QString::number(0666 & ~mask, 8));
    QVERIFY2(opened.Success, qPrintable(opened.Msg));
    QCOMPARE(::stat(QFile::encodeName(opened.Value.toString()).constData(), &info), 0);
    QCOMPARE(QString::number(info.st_mode & 07777, 8), QStringLiteral("600"));
}

void TestManagerCustomElement::savedFileOnAFullDiskLeavesTheOlderOne_data()
{
    QTest::addColumn<bool>("picture");
    QTest::addRow("file") << false;
    QTest::addRow("picture") << true;
}

// A file saved over an older one on a disk that fills up leaves the older one whole and
// nothing half written beside it; the user is told that it was not saved.
void TestManagerCustomElement::savedFileOnAFullDiskLeavesTheOlderOne()
{
    QFETCH(bool, picture);
    // 256 KiB, well past the 64 KiB write limit set below, so the save cannot finish.
    const QByteArray stored(256 * 1024, 'n');
    QVERIFY(m_db->exec(picture ? QStringLiteral("update ELEM_PICTURE set FILE_VALUE = :V where ID = 821")
                               : QStringLiteral("update ELEM_FILE set FILE_VALUE = :V where ID = 811"),
                       {{"V", stored}}));
    auto truck = loaded(Truck);
    QString target = m_files->filePath(QStringLiteral("aside.bin"));
    manager()->ChooseSavePath = [&](const QString &, const QString &) { return target; };
    const auto save = [&]() {
        TResultRec r;
        if (picture)
            manager()->SavePictureAs(truck->Pictures().At(0), r);
        else
            manager()->SaveFileAs(truck->Files().At(0), r);
        return r;
    };
    // Read once with room on the disk, so that what the database tidies after the update
    // is done before the disk is full.
    QVERIFY(save().Success);
    // From here the target is an existing older copy that the failed save must leave as it is.
    target = m_files->writeFile(QStringLiteral("copy.bin"), "an older copy");
    ExceptionCapture log;
    TResultRec r;
    {
        // Every write past 64 KiB fails, as on a full disk.
        FileSizeLimit full(64 * 1024);
        r = save();
    }
    // The failure gives strtxtServiceCustomElement005, and the log names the target path followed
    // by the system text for EFBIG.
    QVERIFY(!r.Success);
    QCOMPARE(r.Msg, strtxtServiceCustomElement005);
    QVERIFY2(log.contains(target), qPrintable(log.all()));
    // The log says why: the system's own reason (EFBIG for the size limit).
    QVERIFY2(log.contains(target + QStringLiteral(": ") + qt_error_string(EFBIG)), qPrintable(log.all()));
    QVERIFY2(!log.contains(QStringLiteral("Unknown error")), qPrintable(log.all()));
    QCOMPARE(TestDataDir::readFile(target), QByteArray("an older copy"));
    // Hidden files are listed too, so a partly written copy left beside the target would show up
    // here.
    QCOMPARE(QDir(m_files->path()).entryList({QStringLiteral("*copy*")}, QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("copy.bin")});
    // With room again the same save writes the file whole.
    r = save();
    manager()->ChooseSavePath = nullptr;
    QVERIFY2(r.Success, qPrintable(r.Msg));
    QCOMPARE(TestDataDir::readFile(target), stored);
}

// The answer types "copy" with no extension, and the written name gets the stored file's
// extension: copy.txt for the file, copy.jpg for the picture.
void TestManagerCustomElement::saveAsDialogAddsTheStoredExtension_data()
{
    QTest::addColumn<bool>("picture");
    QTest::addColumn<QString>("proposed");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addRow("file") << false << "registration.txt"
                          << "copy.txt" << QByteArray("hello");
    QTest::addRow("picture") << true << "front.jpg"
                             << "copy.jpg" << QByteArray("full");
}

// The real save dialog proposes the stored name; a name typed without an extension gets
// the stored one's.
void TestManagerCustomElement::saveAsDialogAddsTheStoredExtension()
{
    QFETCH(bool, picture);
    QFETCH(QString, proposed);
    QFETCH(QString, written);
    QFETCH(QByteArray, bytes);
    auto truck = loaded(Truck);
    TResultRec r;
    {
        SaveDialogAnswer answer(0, m_files->filePath(QStringLiteral("copy")));
        if (picture)
            manager()->SavePictureAs(truck->Pictures().At(0), r);
        else
            manager()->SaveFileAs(truck->Files().At(0), r);
        QVERIFY(answer.typed);
        // Pictures use title 007 and files title 005; no further question may be asked for the
        // chosen name.
        QCOMPARE(answer.title, picture ? strtxtManagerCustomElement007 : strtxtManagerCustomElement005);
        QCOMPARE(answer.proposed, proposed);
        QVERIFY2(answer.question.isEmpty(), qPrintable(answer.question));
    }
    QVERIFY2(r.Success, qPrintable(r.Msg));
    QCOMPARE(TestDataDir::readFile(m_files->filePath(written)), bytes);
    QVERIFY(!QFile::exists(m_files->filePath(QStringLiteral("copy"))));
}

// Elements 403 and 404 are added inactive. Asking for the active vehicles while 403 is current
// returns 401 and 403, but not 404. The data source holds all three elements, and Drivers has none
// in this test.
void TestManagerCustomElement::activeElementsKeepTheCurrentOne()
{
    QVERIFY(element(*m_db, 403, QStringLiteral("Old truck"), Vehicles, 1, false));
    QVERIFY(element(*m_db, 404, QStringLiteral("Older truck"), Vehicles, 1, false));
    TObjectList<TElement> list;
    TManagerElements::GetInstance()->GetActiveElementsOfType(Vehicles, 403, list);
    QList<int> ids;
    for (const TElement *e : list)
        ids << e->Id();
    std::sort(ids.begin(), ids.end());
    QCOMPARE(ids, (QList<int>{401, 403}));
    auto *all = TManagerElements::GetInstance()->GetElementsDataSource();
    QCOMPARE(all->RecordCount(), 3);
    TManagerElements::GetInstance()->GetElementsOfType(Drivers, list);
    QCOMPARE(list.Count(), 0);
}

TARVALO_TEST_MAIN(TestManagerCustomElement)
#include "tst_managercustomelement.moc"
