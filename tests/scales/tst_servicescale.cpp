/*
 * Tests TServiceScale, which keeps scales as rows of the SCALE table and their station options as
 * XML keys in a settings file. initTestCase fixes English texts and a user id source returning 7,
 * which shows up as ID_AUTHOR and ID_EDITOR. Each test function gets a new exception capture, a
 * test database holding one built-in scale plus a table that refers to SCALE, and a fresh settings
 * file; scales put in m_loaded are deleted in cleanup. The database tests check the codes of
 * InsertUpdate (0 unchanged, 1 inserted, 2 updated or deleted, 4 deactivated) and that SaveList
 * writes all or nothing; the settings tests check round trips, creation defaults, key order, file
 * copies and form geometry.
 */
#include "core/uConnectionFb.h"
#include "core/uFrmResource.h"
#include "core/uIniXml.h"
#include "core/uServiceDb.h"
#include "platform/language.h"
#include "scales/cServiceScale.h"
#include "support/exceptioncapture.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

#include <QDomDocument>
#include <QFile>
#include <QTest>

namespace {
// A table that refers to scales, as the weighings will: a scale with rows in it cannot
// be deleted.
const char *const kReferringTable =
    "create table SCALE_USE_PROBE (ID integer not null primary key, "
    "ID_SCALE integer references SCALE (ID));\n";

// Writes the initial settings content into the data directory and returns the path that init hands
// to the service.
QString settingsFile(TestDatabase &db)
{
    return db.dataDir().writeFile(QStringLiteral("settings.vqk"), TIniXml::InitialContent());
}

// Scale 3 as stations write it now: every option and the window geometry.
QByteArray stationFile()
{
    // An unreadable test file gives an empty array, which stationFileLoads rejects before loading.
    QFile f(QFINDTESTDATA("data/scale-settings.xml"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Parsing and reindenting lets two files compare equal when only their formatting differs; input
// that does not parse gives a fixed text instead.
QString canonicalXml(const QByteArray &bytes)
{
    QDomDocument doc;
    if (!doc.setContent(bytes))
        return QStringLiteral("not well-formed");
    return doc.toString(2);
}

// Returns the tag names under SCALES/<element> in document order. An unreadable file or an absent
// element gives an empty list, since the null element has no children to walk.
QStringList childNames(const QString &file, const QString &element)
{
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    QDomDocument doc;
    doc.setContent(f.readAll());
    QStringList names;
    const QDomElement parent = doc.documentElement().firstChildElement("SCALES").firstChildElement(element);
    for (QDomElement e = parent.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        names << e.tagName();
    return names;
}

// With id 0 the scale keeps the pending flags TScale sets on creation, as a new scale would; a
// positive id clears all three flags to look like a row already stored.
std::unique_ptr<TScale> newScale(const QString &name, int id = 0)
{
    auto scale = std::make_unique<TScale>();
    scale->SetID(id);
    scale->SetName(name);
    if (id > 0) { // stored already: nothing pending
        scale->DbModified = false;
        scale->SettingsModified = false;
        scale->SetIsModified(false);
    }
    return scale;
}
} // namespace

class TestServiceScale : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void loadListHoldsTheTestScale();
    void insertNewScale();
    void duplicateNameIsRefused();
    void deleteOfAReferredScaleDeactivates();
    void deleteOfAFreeScale();
    void newScaleDeletedBeforeSaving();
    void unchangedScaleIsNotWritten();
    void noDatabaseLoadsAndWritesNothing();

    void saveListFollowsTheAfterCommitRule();
    void saveListWritesNewScalesUnderTheirNewIds();
    void saveListWithoutDatabaseSavesStationOptions();
    void saveListDeactivationReachesTheFile();

    void settingsRoundTrip();
    void missingElementGivesCreationDefaults();
    void allThreeModesGiveAutomaticOnly();
    void keysAreWrittenInOrder();
    void stationFileLoads_data();
    void stationFileLoads();
    void stationFileSavesUnchanged();
    void customTicketIsCopied();
    void failedTicketCopyIsTriedAgain();
    void logoIsCopied();
    void formGeometry();
    void brokenSettingsFileIsReported();

private:
    // m_service lives for the whole run; init points its SettingsFileName at each test's fresh
    // file. m_loaded owns the scales in it.
    std::unique_ptr<TFormResources> m_texts;
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<ExceptionCapture> m_errors;
    TServiceScale m_service;
    QList<TScale *> m_loaded;
};

// Every insert and update made by the service takes 7 as the user id through this source.
void TestServiceScale::initTestCase()
{
    LanguageDispatcher::instance().setActiveLanguage(LanguageDispatcher::English);
    m_texts = std::make_unique<TFormResources>();
    TServiceDb::SetUserIdSource([] { return 7; });
}

void TestServiceScale::cleanupTestCase()
{
    TServiceDb::SetUserIdSource(nullptr);
    m_texts.reset();
}

// The extra table lets a test make a scale referenced, so that deleting it turns into
// deactivation.
void TestServiceScale::init()
{
    m_errors = std::make_unique<ExceptionCapture>();
    m_db = std::make_unique<TestDatabase>(QStringLiteral("UTF8"), QString::fromLatin1(kReferringTable));
    QVERIFY2(m_db->isValid(), qPrintable(m_db->errorString()));
    QVERIFY(m_db->connectShared());
    m_service.SettingsFileName = settingsFile(*m_db);
}

// Scales in m_loaded are deleted before the database and capture go, so each test starts with an
// empty list.
void TestServiceScale::cleanup()
{
    qDeleteAll(m_loaded);
    m_loaded.clear();
    m_db.reset();
    m_errors.reset();
}

// The test database holds one scale, id 2 named "Test scale" with author 1, and it loads with no
// pending change.
void TestServiceScale::loadListHoldsTheTestScale()
{
    m_service.LoadList(m_loaded);
    QCOMPARE(m_loaded.size(), 1);
    const TScale *test = m_loaded.first();
    QCOMPARE(test->Id(), 2);
    QCOMPARE(test->Name(), QString("Test scale"));
    QVERIFY(!test->Description().isEmpty());
    QCOMPARE(test->IdAuthor(), 1);
    QVERIFY(!test->DbModified);
    QVERIFY(!test->IsModified());
}

// Insert trims name and description, returns code 1, gives an id of 301 or more and writes author
// 7; saving the changed scale again is an update, code 2, with editor 7.
void TestServiceScale::insertNewScale()
{
    auto scale = newScale("  Truck 1 ");
    scale->SetDescription(" north gate ");
    const TResultRec r = m_service.InsertUpdate(*scale, nullptr);
    QVERIFY2(r.Success, qPrintable(r.Msg));
    QCOMPARE(r.Code, 1);
    QVERIFY(scale->Id() >= 301);
    QVERIFY(!scale->DbModified);
    QCOMPARE(m_db->scalar("select NAME from SCALE where ID = :ID", {{"ID", scale->Id()}}).toString(), QString("Truck 1"));
    QCOMPARE(m_db->scalar("select DESCRIPTION from SCALE where ID = :ID", {{"ID", scale->Id()}}).toString(),
             QString("north gate"));
    QCOMPARE(m_db->scalar("select ID_AUTHOR from SCALE where ID = :ID", {{"ID", scale->Id()}}).toInt(), 7);

    scale->SetDescription("south gate");
    const TResultRec update = m_service.InsertUpdate(*scale, nullptr);
    QVERIFY(update.Success);
    QCOMPARE(update.Code, 2);
    QCOMPARE(m_db->scalar("select ID_EDITOR from SCALE where ID = :ID", {{"ID", scale->Id()}}).toInt(), 7);
}

// Names compare without case or edge blanks: "truck 1 " clashes with "Truck 1". The refused scale
// keeps id 0 and DbModified, and the table still holds only the test scale and the first insert.
void TestServiceScale::duplicateNameIsRefused()
{
    auto first = newScale("Truck 1");
    QVERIFY(m_service.InsertUpdate(*first, nullptr).Success);
    auto second = newScale("truck 1 ");
    const TResultRec r = m_service.InsertUpdate(*second, nullptr);
    QVERIFY(!r.Success);
    QCOMPARE(r.Msg, QString("Scale named truck 1 already exist in database!"));
    QVERIFY(second->DbModified);
    QCOMPARE(second->Id(), 0);
    QVERIFY(second->DbModified);
    QCOMPARE(m_db->scalar("select count(*) from SCALE").toInt(), 2);
}

// A scale referenced from SCALE_USE_PROBE is not deleted: code 4 with the deactivation info,
// IsActive cleared, SettingsModified set so the change also reaches the file, and IS_DELETED left
// at 0.
void TestServiceScale::deleteOfAReferredScaleDeactivates()
{
    auto scale = newScale("Rail scale");
    QVERIFY(m_service.InsertUpdate(*scale, nullptr).Success);
    QVERIFY(m_db->exec("insert into SCALE_USE_PROBE (ID, ID_SCALE) values (1, :S)", {{"S", scale->Id()}}));
    scale->SetIsActive(true);
    scale->SettingsModified = false;
    scale->SetIsDeleted(true);
    const TResultRec r = m_service.InsertUpdate(*scale, nullptr);
    QVERIFY(r.Success);
    QCOMPARE(r.Code, 4);
    QCOMPARE(r.Info, QString("Elements being deleted are linked to database - deleting refused! Elements have been deactivated."));
    QVERIFY(!scale->IsActive());
    QVERIFY(scale->SettingsModified);
    QCOMPARE(m_db->scalar("select IS_DELETED from SCALE where ID = :ID", {{"ID", scale->Id()}}).toInt(), 0);

    // The built-in test scale is never deleted either.
    m_service.LoadList(m_loaded);
    TScale *test = m_loaded.first();
    test->SetIsDeleted(true);
    QCOMPARE(m_service.InsertUpdate(*test, nullptr).Code, 4);
    QCOMPARE(m_db->scalar("select IS_DELETED from SCALE where ID = 2").toInt(), 0);
}

// A scale nothing refers to gets IS_DELETED 1 with code 2 and no info; LoadList then skips it, and
// its name can be used again.
void TestServiceScale::deleteOfAFreeScale()
{
    auto scale = newScale("Old scale");
    QVERIFY(m_service.InsertUpdate(*scale, nullptr).Success);
    scale->SetIsDeleted(true);
    const TResultRec r = m_service.InsertUpdate(*scale, nullptr);
    QVERIFY(r.Success);
    QCOMPARE(r.Code, 2);
    QVERIFY(r.Info.isEmpty());
    QCOMPARE(m_db->scalar("select IS_DELETED from SCALE where ID = :ID", {{"ID", scale->Id()}}).toInt(), 1);
    m_service.LoadList(m_loaded);
    QCOMPARE(m_loaded.size(), 1); // only the test scale
    // Its name is free again.
    auto again = newScale("Old scale");
    QVERIFY(m_service.InsertUpdate(*again, nullptr).Success);
}

// A scale deleted before it ever had a row gives code 2 without writing one: the count stays at
// the test scale alone.
void TestServiceScale::newScaleDeletedBeforeSaving()
{
    auto scale = newScale("Never saved");
    scale->SetIsDeleted(true);
    const TResultRec r = m_service.InsertUpdate(*scale, nullptr);
    QVERIFY(r.Success);
    QCOMPARE(r.Code, 2);
    QCOMPARE(m_db->scalar("select count(*) from SCALE").toInt(), 1);
}

// With no pending flags InsertUpdate returns code 0 and does not touch the database, which the
// missing row 555 would make fail.
void TestServiceScale::unchangedScaleIsNotWritten()
{
    auto scale = newScale("Ghost", 555); // no such row: a write would fail
    const TResultRec r = m_service.InsertUpdate(*scale, nullptr);
    QVERIFY(r.Success);
    QCOMPARE(r.Code, 0);
}

// Without a connection LoadList leaves the list as it was rather than clearing it, and
// InsertUpdate fails while keeping DbModified.
void TestServiceScale::noDatabaseLoadsAndWritesNothing()
{
    TConnectionFb::GetInstance()->Disconnect();
    TScale *kept = new TScale();
    m_loaded.append(kept);
    m_service.LoadList(m_loaded);
    QCOMPARE(m_loaded.size(), 1);
    QCOMPARE(m_loaded.first(), kept);
    auto scale = newScale("Truck");
    QVERIFY(!m_service.InsertUpdate(*scale, nullptr).Success);
    QVERIFY(scale->DbModified);
}

// "PALLET" clashes with the stored "Pallet" in any case, so the whole SaveList fails: the rename
// is not stored, the count stays 3 (test scale, Truck 1, Pallet), no item loses a flag and the
// file is byte for byte the same. After the clash is renamed all three save, the count reaches 5
// and every flag is cleared.
void TestServiceScale::saveListFollowsTheAfterCommitRule()
{
    auto stored = newScale("Truck 1");
    QVERIFY(m_service.InsertUpdate(*stored, nullptr).Success);
    auto existing = newScale("Pallet", 0);
    QVERIFY(m_service.InsertUpdate(*existing, nullptr).Success);

    stored->SetName("Truck 1 renamed");
    stored->SetAccuracy(1);
    auto added = newScale("Truck 2");
    auto clash = newScale("PALLET");
    const QList<TScale *> list{stored.get(), added.get(), clash.get()};
    const QByteArray fileBefore = TestDataDir::readFile(m_service.SettingsFileName);

    const TResultRec failed = m_service.SaveList(list);
    QVERIFY(!failed.Success);
    QCOMPARE(failed.Code, 2);
    QCOMPARE(failed.Msg, QString("Scale named PALLET already exist in database!"));
    // Nothing stored, nothing changed on the items, nothing in the file.
    QCOMPARE(m_db->scalar("select NAME from SCALE where ID = :ID", {{"ID", stored->Id()}}).toString(),
             QString("Truck 1"));
    QCOMPARE(m_db->scalar("select count(*) from SCALE").toInt(), 3);
    QVERIFY(stored->DbModified);
    QVERIFY(stored->SettingsModified);
    QCOMPARE(added->Id(), 0);
    QVERIFY(added->DbModified);
    QCOMPARE(TestDataDir::readFile(m_service.SettingsFileName), fileBefore);

    clash->SetName("Pallet 2");
    const TResultRec saved = m_service.SaveList(list);
    QVERIFY2(saved.Success, qPrintable(saved.Msg));
    QCOMPARE(m_db->scalar("select count(*) from SCALE").toInt(), 5);
    QCOMPARE(m_db->scalar("select NAME from SCALE where ID = :ID", {{"ID", stored->Id()}}).toString(),
             QString("Truck 1 renamed"));
    for (TScale *s : list) {
        QVERIFY(s->Id() >= 301);
        QVERIFY(!s->DbModified);
        QVERIFY(!s->SettingsModified);
        QVERIFY(!s->IsModified());
    }
    TIniXml ini(m_service.SettingsFileName);
    // ACCURACY is looked up under the stored id with a -1 default, so a missing key could not pass
    // as 1.
    QCOMPARE(ini.ReadInteger(TServiceScale::ScaleKey(stored->Id(), "ACCURACY"), -1), 1);
}

// A new scale's options land under ID_<new id>, written after its row exists; nothing is left
// under ID_0.
void TestServiceScale::saveListWritesNewScalesUnderTheirNewIds()
{
    auto added = newScale("Weighbridge");
    added->SetIdMeasurer(47);
    added->SetPortCom("/dev/ttyUSB0");
    const TResultRec r = m_service.SaveList({added.get()});
    QVERIFY2(r.Success, qPrintable(r.Msg));
    QVERIFY(added->Id() >= 301);
    QVERIFY(childNames(m_service.SettingsFileName, QStringLiteral("ID_%1").arg(added->Id())).contains("ID_MEASURER"));
    QVERIFY(childNames(m_service.SettingsFileName, "ID_0").isEmpty());
    TIniXml ini(m_service.SettingsFileName);
    QCOMPARE(ini.ReadString(TServiceScale::ScaleKey(added->Id(), "PORT_COM")), QString("/dev/ttyUSB0"));
}

// Without a database SaveList still writes the options of scales that have an id, clearing their
// SettingsModified, but keeps DbModified; the new scale has no id, so its options wait with
// SettingsModified set.
void TestServiceScale::saveListWithoutDatabaseSavesStationOptions()
{
    auto stored = newScale("Truck 1");
    QVERIFY(m_service.InsertUpdate(*stored, nullptr).Success);
    const QString file = m_service.SettingsFileName;
    TConnectionFb::GetInstance()->Disconnect(); // connection lost
    stored->SetName("Truck 1 renamed");
    stored->SetFontValueHeight(80);
    auto added = newScale("New one");
    added->SetAccuracy(3);
    const TResultRec r = m_service.SaveList({stored.get(), added.get()});
    QVERIFY(!r.Success);
    QCOMPARE(r.Msg, TServiceScale::NoDatabaseText());
    QVERIFY(r.Msg.startsWith("No connection to the database"));
    QVERIFY(stored->DbModified);        // still to be written
    QVERIFY(!stored->SettingsModified); // written
    QVERIFY(added->SettingsModified);   // no id yet: waits for its row
    TIniXml ini(file);
    QCOMPARE(ini.ReadInteger(TServiceScale::ScaleKey(stored->Id(), "FONT_VALUE_HEIGHT"), 0), 80);
}

// The deactivation made by SaveList is written to the file too: IS_ACTIVE goes from true to false
// and Info carries the deactivation message.
void TestServiceScale::saveListDeactivationReachesTheFile()
{
    auto scale = newScale("Rail scale");
    QVERIFY(m_service.InsertUpdate(*scale, nullptr).Success);
    QVERIFY(m_db->exec("insert into SCALE_USE_PROBE (ID, ID_SCALE) values (1, :S)", {{"S", scale->Id()}}));
    scale->SetIsActive(true);
    QVERIFY(m_service.SaveList({scale.get()}).Success);
    TIniXml before(m_service.SettingsFileName);
    QVERIFY(before.ReadBool(TServiceScale::ScaleKey(scale->Id(), "IS_ACTIVE")));

    scale->SetIsDeleted(true);
    const TResultRec r = m_service.SaveList({scale.get()});
    QVERIFY(r.Success);
    QCOMPARE(r.Info, strtxtDeactivationMessage001);
    QVERIFY(!scale->IsActive());
    TIniXml after(m_service.SettingsFileName);
    QVERIFY(!after.ReadBool(TServiceScale::ScaleKey(scale->Id(), "IS_ACTIVE")));
}

// Sets every option to a value other than its default, saves and reloads into a new scale with the
// same id, then compares all properties declared by TScale itself; propertyOffset skips those of
// QObject, and Description is skipped as it is not among the file's keys.
void TestServiceScale::settingsRoundTrip()
{
    TScale source;
    source.SetID(12);
    source.SetIdMeasurer(47);
    source.SetIdMeasurerConnection(2);
    source.SetPortCom("/dev/ttyS1");
    source.SetTcpIp("10.0.0.5");
    source.SetTcpIpPort(4001);
    source.SetPlotValue(0.5);
    source.SetIdUnit(3);
    source.SetLoadValue(60000.25);
    source.SetIsActive(true);
    source.SetAutoStart(true);
    source.SetShowUnit(false);
    source.SetFontValueHeight(72);
    source.SetFontUnitHeight(24);
    source.SetReceiptAutoPrint(true);
    source.SetReceiptDefaultPrinter(false);
    source.SetReceiptPrinterName("Ticket printer");
    source.SetReceiptCopyNbr(3);
    source.SetReceiptFooter1("line 1");
    source.SetReceiptFooter4("line 4 of 4"); // no edge blanks: the settings file reads texts trimmed
    source.SetReceiptFooter3("line 3");
    source.SetReceiptPrintGraphic(false);
    source.SetIdReceiptWeight(2);
    source.SetReceiptIsAlibiInfo(true);
    source.SetReceipt90Degree(true);
    source.SetIdReceiptESC(3);
    source.SetReceiptIsEndOfPage(true);
    source.SetReceiptIsOEM(true);
    source.SetReceiptIsSymGraphic(true);
    source.SetAccuracy(1);
    source.SetLogoPrint(true);
    source.SetPhotoPrint(true);
    source.SetIdComponentSize(3);
    source.SetClearValuesAfterWeight(true);
    source.SetIsAlibiEnabled(true);
    source.SetIsTareEnabled(true);
    source.SetIsZeroEnabled(true);
    source.SetCountingWeighing(true);
    source.SetMeasurePortNbr(5);
    source.SetIdCountingRound(2);
    source.SetIsHandTareEnabled(true);
    source.SetCameraHandlingEnabled(true);
    source.SetCamera2Enabled(true);
    source.SetCamera4Enabled(true);
    source.SetCameraAutoOpenWindow(true);
    source.SetCameraSavePictures(true);
    source.SetCameraSavePictureToDisk(true);
    source.SetCameraPicturesPath("/srv/photos");
    source.SetIdMeasurerBaudRate(14);
    source.SetIdMeasurerFlowControl(1);
    source.SetIdMeasurerParity(3);
    source.SetIdMeasurerDataBits(3);
    source.SetIdMeasurerStopBits(3);
    source.SetIsAutoStableWeighing(true);
    source.SetIsThresholdWeighing(true);
    source.SetWeighingThresholdValue(150.5);
    source.SetIoIsOutputActive(true);
    source.SetIoOutputNbr(2);
    {
        TIniXml ini(m_service.SettingsFileName);
        const TResultRec r = m_service.SaveSettings(source, ini);
        QVERIFY(r.Success);
        QVERIFY(!source.SettingsModified);
    }
    TScale *loaded = new TScale();
    loaded->SetID(12);
    m_loaded.append(loaded);
    m_service.LoadSettings(m_loaded);
    QVERIFY(!loaded->SettingsModified);
    QVERIFY(!loaded->IsModified());
    const QMetaObject *mo = source.metaObject();
    for (int i = mo->propertyOffset(); i < mo->propertyCount(); ++i) {
        const char *name = mo->property(i).name();
        if (QByteArray(name) == "Description")
            continue;
        QVERIFY2(loaded->property(name) == source.property(name),
                 qPrintable(QStringLiteral("%1: %2 / %3").arg(name, loaded->property(name).toString(),
                                                              source.property(name).toString())));
    }
}

// Id 9 has no element in the file, so every option takes its creation value, FormPosX reads -1000,
// and no modified flag is raised by the load.
void TestServiceScale::missingElementGivesCreationDefaults()
{
    TScale *scale = new TScale();
    scale->SetID(9);
    m_loaded.append(scale);
    m_service.LoadSettings(m_loaded);
    QCOMPARE(scale->Accuracy(), 2);
    QCOMPARE(scale->FontValueHeight(), 50);
    QCOMPARE(scale->FontUnitHeight(), 30);
    QCOMPARE(scale->ReceiptCopyNbr(), 1);
    QVERIFY(scale->ShowUnit());
    QVERIFY(scale->ReceiptDefaultPrinter());
    QVERIFY(scale->ReceiptPrintGraphic());
    QVERIFY(scale->NormalWeighing());
    QCOMPARE(scale->IdMeasurerBaudRate(), 8);
    QCOMPARE(scale->IdMeasurerFlowControl(), 3);
    QCOMPARE(scale->IdMeasurerParity(), 1);
    QCOMPARE(scale->IdMeasurerDataBits(), 4);
    QCOMPARE(scale->IdMeasurerStopBits(), 1);
    QCOMPARE(scale->IdComponentSize(), 1);
    QCOMPARE(scale->FormPosX, -1000);
    QCOMPARE(scale->FormSizeX, 0);
    QVERIFY(!scale->SettingsModified);
    QVERIFY(!scale->FormGeometryModified);
    QVERIFY(!scale->IsModified());
    // Read again (the reading left empty keys behind): still the creation values.
    m_service.LoadSettings(m_loaded);
    QCOMPARE(scale->Accuracy(), 2);
    QVERIFY(scale->ShowUnit());
}

// With all three weighing modes set, loading keeps only the automatic one; a component size of 0
// reads back as 1.
void TestServiceScale::allThreeModesGiveAutomaticOnly()
{
    {
        TIniXml ini(m_service.SettingsFileName);
        ini.WriteBool(TServiceScale::ScaleKey(4, "NORMAL_WEIGHING"), true);
        ini.WriteBool(TServiceScale::ScaleKey(4, "COUNTING_WEIGHING"), true);
        ini.WriteBool(TServiceScale::ScaleKey(4, "AUTOMAT_WEIGHING"), true);
        ini.WriteInteger(TServiceScale::ScaleKey(4, "ID_COMPONENT_SIZE"), 0);
    }
    TScale *scale = new TScale();
    scale->SetID(4);
    m_loaded.append(scale);
    m_service.LoadSettings(m_loaded);
    QVERIFY(scale->AutomatWeighing());
    QVERIFY(!scale->CountingWeighing());
    QVERIFY(!scale->NormalWeighing());
    QCOMPARE(scale->IdComponentSize(), 1);
}

// A scale with default values writes all 64 keys in this fixed order; NORMAL_WEIGHING is true by
// default and reads back through ReadBool.
void TestServiceScale::keysAreWrittenInOrder()
{
    TScale scale;
    scale.SetID(3);
    {
        TIniXml ini(m_service.SettingsFileName);
        QVERIFY(m_service.SaveSettings(scale, ini).Success);
    }
    const QStringList expected = {
        "ID_MEASURER", "ID_MEASURE_CONN", "PORT_COM", "TCP_IP", "PLOT_VALUE", "ID_UNIT", "LOAD_VALUE",
        "TCP_IP_PORT", "IS_ACTIVE", "AUTO_START", "SHOW_UNIT", "FONT_VALUE_HEIGHT", "FONT_UNIT_HEIGHT",
        "RECEIPT_AUTO_PRINT", "RECEIPT_DEFAULT_PRINTER", "RECEIPT_PRINTER_NAME", "RECEIPT_COPY_NBR",
        "RECEIPT_FOOTER_1", "RECEIPT_FOOTER_2", "RECEIPT_FOOTER_3", "RECEIPT_FOOTER_4",
        "RECEIPT_PRINT_GRAPHIC_MODE", "ID_RECEIPT_WEIGHT", "RECEIPT_IS_ALIBI_INFO", "RECEIPT_CUSTOM_PATH",
        "RECEIPT_IS_90_DEGREE", "ID_RECEIPT_ESC", "RECEIPT_IS_EOP", "RECEIPT_IS_OEM", "RECEIPT_IS_SYM_GRAPHIC",
        "ACCURACY", "LOGO_PRINT", "PHOTO_PRINT", "LOGO_FILE_PATH", "ID_COMPONENT_SIZE",
        "CLEAR_VALUES_AFTER_WEIGHT", "ALIBI_ENABLED", "TARE_ENABLED", "ZERO_ENABLED", "NORMAL_WEIGHING",
        "COUNTING_WEIGHING", "AUTOMAT_WEIGHING", "MEASURE_PORT_NBR", "ID_COUNTING_ROUND", "HAND_TARE_ENABLED",
        "CAMERA_HANDLING_ENABLED", "CAMERA_1_ENABLED", "CAMERA_2_ENABLED", "CAMERA_3_ENABLED", "CAMERA_4_ENABLED",
        "CAMERA_AUTO_OPEN_PREWIEV", "CAMERA_SAVE_PICTURES", "CAMERA_SAVE_PICTURES_TO_DISK", "CAMERA_PICTURES_PATH",
        "MEASURER_BAUDRATE", "MEASURER_FLOWCONTROL", "MEASURER_PARITY", "MEASURER_DATABITS", "MEASURER_STOPBITS",
        "AUTO_STABLE_WEIGHING", "IS_THRESHOLD_WEIGHING", "THRESHOLD_WEIGHING_VALUE", "IO_IS_OUTPUT_ACTIVE",
        "IO_OUTPUT_NBR"};
    // Guards the expected list itself, so a dropped or doubled name fails here first.
    QCOMPARE(expected.size(), 64);
    QCOMPARE(childNames(m_service.SettingsFileName, "ID_3"), expected);
    TIniXml ini(m_service.SettingsFileName);
    QVERIFY(ini.ReadBool(TServiceScale::ScaleKey(3, "NORMAL_WEIGHING"))); // through its read method
}

// The chosen layout is copied to custom_receipt/receipt_<id>.fr3 in the data directory; both paths
// and the stored key become that target. Clearing the new path on a later save clears the stored
// path as well.
void TestServiceScale::customTicketIsCopied()
{
    const QString layout = m_db->dataDir().writeFile("chosen/my_layout.fr3", "<layout/>");
    TScale scale;
    scale.SetID(7);
    scale.SetReceiptCustomNewPath(layout);
    {
        TIniXml ini(m_service.SettingsFileName);
        QVERIFY(m_service.SaveSettings(scale, ini).Success);
    }
    const QString target = m_db->dataDir().path() + "custom_receipt/receipt_7.fr3";
    QCOMPARE(scale.ReceiptCustomPath(), target);
    QCOMPARE(scale.ReceiptCustomNewPath(), target);
    QCOMPARE(TestDataDir::readFile(target), QByteArray("<layout/>"));
    TIniXml ini(m_service.SettingsFileName);
    QCOMPARE(ini.ReadString(TServiceScale::ScaleKey(7, "RECEIPT_CUSTOM_PATH")), target);

    scale.SetReceiptCustomNewPath(QString()); // back to the standard layouts
    TIniXml again(m_service.SettingsFileName);
    QVERIFY(m_service.SaveSettings(scale, again).Success);
    QVERIFY(scale.ReceiptCustomPath().isEmpty());
}

// A copy from a missing file does not fail the save: the stored path still names the target, and
// the new path keeps the missing source so a later save tries the copy again.
void TestServiceScale::failedTicketCopyIsTriedAgain()
{
    TScale scale;
    scale.SetID(7);
    const QString missing = m_db->dataDir().path() + "chosen/gone.fr3";
    scale.SetReceiptCustomNewPath(missing);
    TIniXml ini(m_service.SettingsFileName);
    QVERIFY(m_service.SaveSettings(scale, ini).Success);
    QCOMPARE(scale.ReceiptCustomPath(), m_db->dataDir().path() + "custom_receipt/receipt_7.fr3");
    QCOMPARE(scale.ReceiptCustomNewPath(), missing);
}

// The logo is copied the same way, to logos/logo_<id>.png, and LogoPath names the copy.
void TestServiceScale::logoIsCopied()
{
    const QString logo = m_db->dataDir().writeFile("chosen/firm.png", "PNG");
    TScale scale;
    scale.SetID(11);
    scale.SetLogoNewPath(logo);
    TIniXml ini(m_service.SettingsFileName);
    QVERIFY(m_service.SaveSettings(scale, ini).Success);
    const QString target = m_db->dataDir().path() + "logos/logo_11.png";
    QCOMPARE(scale.LogoPath(), target);
    QCOMPARE(TestDataDir::readFile(target), QByteArray("PNG"));
}

// SaveFormGeometry writes nothing until position or size is set, then writes four keys that load
// back as 40,50 and 800,600. Against a file that does not exist it fails, keeps
// FormGeometryModified and does not create the file.
void TestServiceScale::formGeometry()
{
    TScale scale;
    scale.SetID(5);
    QVERIFY(m_service.SaveFormGeometry(scale).Success); // nothing to write
    QVERIFY(childNames(m_service.SettingsFileName, "ID_5").isEmpty());
    scale.SetFormPos(QPoint(40, 50));
    scale.SetFormSize(QPoint(800, 600));
    QVERIFY(m_service.SaveFormGeometry(scale).Success);
    QVERIFY(!scale.FormGeometryModified);
    QCOMPARE(childNames(m_service.SettingsFileName, "ID_5"),
             QStringList({"FORM_POS_X", "FORM_POS_Y", "FORM_SIZE_X", "FORM_SIZE_Y"}));
    TScale loaded;
    loaded.SetID(5);
    QList<TScale *> list{&loaded};
    m_service.LoadSettings(list);
    QCOMPARE(QPoint(loaded.FormPosX, loaded.FormPosY), QPoint(40, 50));
    QCOMPARE(QPoint(loaded.FormSizeX, loaded.FormSizeY), QPoint(800, 600));

    scale.SetFormPos(QPoint(1, 1));
    m_service.SettingsFileName = m_db->dataDir().path() + "absent.vqk";
    QVERIFY(!m_service.SaveFormGeometry(scale).Success);
    QVERIFY(scale.FormGeometryModified);
    QVERIFY(!QFile::exists(m_service.SettingsFileName));
}

// A truncated file is reported through the exception capture as not valid XML and loading keeps
// the defaults; SaveList then fails with the same words, keeps SettingsModified and leaves the
// broken bytes untouched.
void TestServiceScale::brokenSettingsFileIsReported()
{
    m_db->dataDir().writeFile("settings.vqk", "<CONFIGURATION><SCALES>");
    TScale *scale = new TScale();
    scale->SetID(9);
    m_loaded.append(scale);
    m_service.LoadSettings(m_loaded);
    QVERIFY(m_errors->contains("not valid XML"));
    QCOMPARE(scale->Accuracy(), 2);
    scale->SetAccuracy(3);
    const TResultRec r = m_service.SaveList(m_loaded);
    QVERIFY(!r.Success);
    QVERIFY(r.Msg.contains("not valid XML"));
    QVERIFY(scale->SettingsModified);
    QCOMPARE(TestDataDir::readFile(m_service.SettingsFileName), QByteArray("<CONFIGURATION><SCALES>"));
}

// Each row names one TScale property and the value scale 3 must get from the station file;
// ReceiptCustomNewPath follows ReceiptCustomPath after loading, while LogoNewPath stays empty.
void TestServiceScale::stationFileLoads_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("expected");
    QTest::addRow("IdMeasurer") << "IdMeasurer" << QVariant(47);
    QTest::addRow("PortCom") << "PortCom" << QVariant(QStringLiteral("/dev/ttyS1"));
    QTest::addRow("PlotValue") << "PlotValue" << QVariant(0.5);
    QTest::addRow("LoadValue") << "LoadValue" << QVariant(60000.0);
    QTest::addRow("IsActive") << "IsActive" << QVariant(true);
    QTest::addRow("ShowUnit") << "ShowUnit" << QVariant(false);
    QTest::addRow("ReceiptFooter3, empty") << "ReceiptFooter3" << QVariant(QString());
    QTest::addRow("ReceiptFooter4") << "ReceiptFooter4" << QVariant(QStringLiteral("Drive safely"));
    QTest::addRow("ReceiptCustomPath") << "ReceiptCustomPath"
                                       << QVariant(QStringLiteral("/var/lib/tarvalo/receipts/receipt_3.fr3"));
    QTest::addRow("ReceiptCustomNewPath follows") << "ReceiptCustomNewPath"
                                                  << QVariant(QStringLiteral("/var/lib/tarvalo/receipts/receipt_3.fr3"));
    QTest::addRow("LogoPath") << "LogoPath" << QVariant(QStringLiteral("/var/lib/tarvalo/logos/logo_3.png"));
    QTest::addRow("LogoNewPath stays empty") << "LogoNewPath" << QVariant(QString());
    QTest::addRow("IdComponentSize") << "IdComponentSize" << QVariant(3);
    QTest::addRow("NormalWeighing") << "NormalWeighing" << QVariant(true);
    QTest::addRow("CountingWeighing") << "CountingWeighing" << QVariant(true);
    QTest::addRow("AutomatWeighing") << "AutomatWeighing" << QVariant(false);
    QTest::addRow("CameraSavePictureToDB") << "CameraSavePictureToDB" << QVariant(false);
    QTest::addRow("IdMeasurerBaudRate") << "IdMeasurerBaudRate" << QVariant(10);
    QTest::addRow("IdMeasurerStopBits") << "IdMeasurerStopBits" << QVariant(2);
    QTest::addRow("WeighingThresholdValue") << "WeighingThresholdValue" << QVariant(250.5);
    QTest::addRow("IoOutputNbr") << "IoOutputNbr" << QVariant(4);
    QTest::addRow("FormPosX") << "FormPosX" << QVariant(12);
    QTest::addRow("FormSizeY") << "FormSizeY" << QVariant(600);
}

void TestServiceScale::stationFileLoads()
{
    QFETCH(QString, property);
    QFETCH(QVariant, expected);
    const QByteArray file = stationFile();
    QVERIFY(!file.isEmpty());
    // The station file replaces the initial settings file for this test.
    m_service.SettingsFileName = m_db->dataDir().writeFile(QStringLiteral("settings.vqk"), file);
    TScale *scale = new TScale();
    scale->SetID(3);
    m_loaded.append(scale);
    m_service.LoadSettings(m_loaded);
    // The property is read by name through the Qt meta system, so each row needs a matching
    // property on TScale.
    QCOMPARE(scale->property(property.toLatin1().constData()), expected);
    QVERIFY(!scale->SettingsModified);
    QVERIFY(!scale->FormGeometryModified);
    QVERIFY(!scale->IsModified());
}

// Loading scale 3 and saving its options and geometry again gives the same document as the station
// file once formatting is ignored.
void TestServiceScale::stationFileSavesUnchanged()
{
    const QByteArray file = stationFile();
    m_service.SettingsFileName = m_db->dataDir().writeFile(QStringLiteral("settings.vqk"), file);
    TScale *scale = new TScale();
    scale->SetID(3);
    m_loaded.append(scale);
    m_service.LoadSettings(m_loaded);
    {
        TIniXml ini(m_service.SettingsFileName);
        QVERIFY(m_service.SaveSettings(*scale, ini).Success);
    }
    // The flag is raised by hand so SaveFormGeometry writes the loaded geometry rather than
    // skipping it.
    scale->FormGeometryModified = true;
    QVERIFY(m_service.SaveFormGeometry(*scale).Success);
    QFile saved(m_service.SettingsFileName);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(canonicalXml(saved.readAll()), canonicalXml(file));
}

TARVALO_TEST_MAIN(TestServiceScale)
#include "tst_servicescale.moc"
