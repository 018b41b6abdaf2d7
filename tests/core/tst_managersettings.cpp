/*
 * Exercises the settings item and its manager singleton against XML settings files built in a
 * temporary data folder. The checks cover in-memory defaults, the setters that raise one modified
 * flag per group, loading with fallbacks for missing keys, and saving only the flagged groups.
 * They also cover scrambled credentials, owner-only file permissions, reported write, load and
 * parse failures, the option lists and how the language is chosen. The helpers build a file from
 * group snippets and read keys or whole groups back through QDomDocument. The Manager wrapper
 * releases both singletons around each use so no state carries from one test to the next.
 */
#include "core/cManagerLanguages.h"
#include "core/cManagerSettings.h"
#include "core/uFrmResource.h"
#include "core/uEncryptStr.h"
#include "core/uIniXml.h"
#include "platform/exceptionsink.h"
#include "platform/language.h"
#include "support/filesizelimit.h"
#include "support/testdatadir.h"
#include "support/testmain.h"

#include <QDomDocument>
#include <QFile>
#include <QMetaProperty>
#include <QSet>
#include <QTest>

namespace {
// Wraps the given group elements in the XML declaration and the CONFIGURATION root, so a test
// spells out only the groups it needs; an empty argument gives a file with an empty root.
QByteArray settingsFile(const QByteArray &groups)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CONFIGURATION>\n" + groups + "</CONFIGURATION>\n";
}

// The text of one key in a settings file, or a null string when the element is missing.
QString keyText(const QString &file, const QString &path)
{
    QDomDocument doc;
    // An unreadable or unparseable file also yields a null string, so callers see the same result
    // as for a missing key.
    if (!doc.setContent(TestDataDir::readFile(file)))
        return QString();
    QDomElement e = doc.documentElement();
    // Steps one child element per path segment from the root: for "CAMERA/WINDOW_MODE" it takes
    // the first CAMERA under the root, then the first WINDOW_MODE under that.
    for (const QString &name : path.split(QLatin1Char('/'))) {
        e = e.firstChildElement(name);
        if (e.isNull())
            return QString();
    }
    // text() joins the element's text content, so an element with no content reads as an empty
    // string.
    return e.text();
}

// The document as Qt reads it: equal for files that differ only in layout.
QString canonicalXml(const QByteArray &bytes)
{
    QDomDocument doc;
    // A parse failure returns a fixed marker text, so a broken file never compares equal to a
    // well-formed one.
    if (!doc.setContent(bytes))
        return QStringLiteral("not well-formed");
    // Reserializing with an indent of 2 gives one layout for every input, so two files that differ
    // only in whitespace between elements compare equal.
    return doc.toString(2);
}

// A settings file as stations write it now (every group, scrambled credentials).
QByteArray stationFile()
{
    // QFINDTESTDATA resolves the data path for this test, so the file is found wherever the test
    // runs from.
    return TestDataDir::readFile(QFINDTESTDATA("data/station-settings.xml"));
}

// Serializes one whole group with no indentation, so a save can be checked for leaving that group
// exactly as it was.
QString groupXml(const QString &file, const QString &group)
{
    QDomDocument doc;
    // An unreadable or unparseable file yields a null string.
    if (!doc.setContent(TestDataDir::readFile(file)))
        return QString();
    QString text;
    QTextStream s(&text);
    // Only the first element with the group's name under the root is written.
    doc.documentElement().firstChildElement(group).save(s, 0);
    return text;
}

// A fresh manager for one test; the singleton is released afterwards.
struct Manager
{
    // Owns nothing itself: every instance works on the process-wide settings singleton, so two
    // live Managers share one object.
    explicit Manager(const QString &file)
    {
        // Releasing first drops any instance left by an earlier test, so GetInstance below builds
        // a fresh one with in-memory defaults.
        TManagerSettings::ReleaseInstance();
        // The languages manager reads the language file of the current data folder.
        TManagerLanguages::ReleaseInstance();
        m = TManagerSettings::GetInstance();
        // Only sets the path; nothing is read until a test calls Load.
        m->SetFileName(file);
    }
    ~Manager()
    {
        // Releasing on destruction stops values and flags from one test leaking into the next.
        TManagerSettings::ReleaseInstance();
        TManagerLanguages::ReleaseInstance();
    }
    // Lets tests write m->Load() as if the wrapper were the manager.
    TManagerSettings *operator->() const { return m; }
    // Kept public so a test can pass the raw pointer to QObject::connect.
    TManagerSettings *m;
};
} // namespace

class TestManagerSettings : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    // Runs before every test function, so each one reads its own language file anew.
    void init() { TManagerLanguages::ReleaseInstance(); }
    void defaults_data();
    void defaults();
    void setterRule();
    void remoteFlagOnEveryWrite();
    void cameraModeProperties();
    void missingKeysLoadTheirFallbacks();
    void languageDefault_data();
    void languageDefault();
    void exportSeparator_data();
    void exportSeparator();
    void roundTrip_data();
    void roundTrip();
    void passwordsStayScrambled();
    void localPasswordDefaultWhenKeyEmpty();
    void onlyFlaggedGroupIsWritten();
    void mainFormGroupIsSavedByItsOwnOperation();
    void lastLoginIsSavedByItsOwnOperation();
    void failedWriteIsReportedAndNothingLost();
    void missingFileAtSaveIsReported();
    void missingFileAtLoadKeepsValues();
    void malformedFileAtLoad();
    void optionLists();
    void optionListsRebuild();
    void cameraResolutionIndex();
    void fileNameIsAnnounced();
    void optionListsFollowTheLanguage();
    void noSettingsFileMessage_data();
    void noSettingsFileMessage();
    void stationFileLoads_data();
    void stationFileLoads();
    void stationFileSavesUnchanged();
    void everyStoredPropertyHasARow();
    void everyRowIsCopiedAndFlagged();
};

void TestManagerSettings::initTestCase()
{
    // English is set once for the whole run, so option names and messages compare against English
    // texts; tests that switch language switch back.
    LanguageDispatcher::instance().setActiveLanguage(LanguageDispatcher::English);
    // Reloads the translated resource strings after the language change.
    TFormResources::UpdateStrings();
}

// One row per property with the value a freshly built TItemSettings holds; the main-form geometry,
// which is not a row, is checked in every row.
void TestManagerSettings::defaults_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("expected");
    QTest::addRow("DbPath") << "DbPath" << QVariant(QString());
    QTest::addRow("DbServer") << "DbServer" << QVariant(QString());
    QTest::addRow("DbIsLocal") << "DbIsLocal" << QVariant(true);
    QTest::addRow("DbIsRemote") << "DbIsRemote" << QVariant(false);
    QTest::addRow("DbUser") << "DbUser" << QVariant(QString());
    QTest::addRow("DbPassword") << "DbPassword" << QVariant(QString());
    QTest::addRow("DbLocalPassword") << "DbLocalPassword" << QVariant(QStringLiteral("quiblonde"));
    QTest::addRow("DbIsModified") << "DbIsModified" << QVariant(false);
    QTest::addRow("DbCharSet") << "DbCharSet" << QVariant(QString());
    QTest::addRow("IsFullScreen") << "IsFullScreen" << QVariant(false);
    QTest::addRow("ColorSchemaName") << "ColorSchemaName" << QVariant(QStringLiteral("Blue"));
    QTest::addRow("MainFormIsModified") << "MainFormIsModified" << QVariant(false);
    QTest::addRow("GeneralIsModified") << "GeneralIsModified" << QVariant(false);
    QTest::addRow("LicenceIsModified") << "LicenceIsModified" << QVariant(false);
    QTest::addRow("IdLicence") << "IdLicence" << QVariant(0);
    QTest::addRow("LastLogin") << "LastLogin" << QVariant(QString());
    QTest::addRow("LastLoginIsModified") << "LastLoginIsModified" << QVariant(false);
    QTest::addRow("IdExportSeparator") << "IdExportSeparator" << QVariant(1);
    QTest::addRow("IdLanguage") << "IdLanguage" << QVariant(2);
    QTest::addRow("CameraIsModified") << "CameraIsModified" << QVariant(false);
    QTest::addRow("CameraWindowWidth") << "CameraWindowWidth" << QVariant(0);
    QTest::addRow("CameraWindowHeight") << "CameraWindowHeight" << QVariant(0);
    QTest::addRow("CameraWindowModeSymetric") << "CameraWindowModeSymetric" << QVariant(false);
    QTest::addRow("CameraWindowModeVertically") << "CameraWindowModeVertically" << QVariant(false);
    QTest::addRow("CameraWindowModeHorizontally") << "CameraWindowModeHorizontally" << QVariant(false);
    QTest::addRow("CameraMultiplex") << "CameraMultiplex" << QVariant(false);
    QTest::addRow("CameraWindowMode") << "CameraWindowMode" << QVariant(0);
    QTest::addRow("IsPassw2CloseApp") << "IsPassw2CloseApp" << QVariant(false);
    QTest::addRow("IsPassw2MinApp") << "IsPassw2MinApp" << QVariant(false);
    QTest::addRow("ConsolePassword") << "ConsolePassword" << QVariant(TManagerSettings::DefaultConsolePassword);
    QTest::addRow("StructurePassword") << "StructurePassword" << QVariant(TManagerSettings::DefaultStructurePassword);
    QTest::addRow("IdSeriesFormatNum") << "IdSeriesFormatNum" << QVariant(0);
    QTest::addRow("IsSeriesAutoPrint") << "IsSeriesAutoPrint" << QVariant(false);
    QTest::addRow("SeriesIsModified") << "SeriesIsModified" << QVariant(false);
    QTest::addRow("IoIsActive") << "IoIsActive" << QVariant(false);
    QTest::addRow("IoIp") << "IoIp" << QVariant(QString());
    QTest::addRow("IoIpPort") << "IoIpPort" << QVariant(0);
    QTest::addRow("IoIsModified") << "IoIsModified" << QVariant(false);
}

void TestManagerSettings::defaults()
{
    QFETCH(QString, property);
    QFETCH(QVariant, expected);
    TestDataDir dir;
    TItemSettings s;
    // Reads by name through the Qt meta-object; an invalid QVariant means no property of that name
    // exists, and the failure message names it.
    const QVariant value = s.property(property.toLatin1().constData());
    QVERIFY2(value.isValid(), qPrintable(property));
    // String rows compare as text, so the check does not depend on the exact variant type the
    // property returns.
    if (expected.typeId() == QMetaType::QString)
        QCOMPARE(value.toString(), expected.toString());
    else
        QCOMPARE(value, expected);
    // Position -1000 and size 0 are the geometry defaults, checked here because the table holds no
    // rows for them.
    QCOMPARE(s.MainFormPosX(), -1000);
    QCOMPARE(s.MainFormPosY(), -1000);
    QCOMPARE(s.MainFormSizeX(), 0);
    QCOMPARE(s.MainFormSizeY(), 0);
}

void TestManagerSettings::setterRule()
{
    TestDataDir dir;
    TItemSettings s;
    // Writing the value already held does not raise the flag; only a different value does, as the
    // next two lines show for 0 then 5.
    s.SetIdLicence(0);
    QVERIFY(!s.LicenceIsModified());
    s.SetIdLicence(5);
    QVERIFY(s.LicenceIsModified());

    s.SetDbPath(QStringLiteral("db"));
    // Clears the flag so the next check sees only what the following write does.
    s.SetDbIsModified(false);
    // Texts compare as they are: a trailing blank is a change.
    s.SetDbPath(QStringLiteral("db "));
    QVERIFY(s.DbIsModified());
    QCOMPARE(s.DbPath(), QStringLiteral("db "));

    // Both values equal the defaults ("Blue", -1000/-1000), so the main-form flag stays clear; the
    // size write of 0,5 changes SizeY from 0 and raises it.
    s.SetColorSchemaName(QStringLiteral("Blue"));
    QVERIFY(!s.MainFormIsModified());
    s.SetMainFormPos(-1000, -1000);
    QVERIFY(!s.MainFormIsModified());
    s.SetMainFormSize(0, 5);
    QVERIFY(s.MainFormIsModified());

    s.SetLastLogin(QStringLiteral("anna"));
    // The last login has its own flag, separate from the general group, which stays clear.
    QVERIFY(s.LastLoginIsModified());
    QVERIFY(!s.GeneralIsModified());
}

void TestManagerSettings::remoteFlagOnEveryWrite()
{
    TestDataDir dir;
    TItemSettings s;
    // True is already the in-memory default, so no flag rises.
    s.SetDbIsLocal(true);
    QVERIFY(!s.DbIsModified());
    // Writing the remote property raises the database flag even though false leaves the database
    // local, so this write flags on every call whatever its value.
    s.SetDbIsRemote(false);
    QVERIFY(s.DbIsModified());
    QVERIFY(s.DbIsLocal());
    s.SetDbIsModified(false);
    // Written through setProperty as a form binding would; true flips the local flag to false.
    QVERIFY(s.setProperty("DbIsRemote", true));
    QVERIFY(s.DbIsModified());
    QVERIFY(!s.DbIsLocal());
}

void TestManagerSettings::cameraModeProperties()
{
    TestDataDir dir;
    TItemSettings s;
    // The written value is not looked at: the radio button that fires selects its mode.
    s.setProperty("CameraWindowModeVertically", false);
    QCOMPARE(s.CameraWindowMode(), 2);
    QVERIFY(s.CameraIsModified());
    QVERIFY(s.CameraWindowModeVertically());
    QVERIFY(!s.CameraWindowModeSymetric());
    s.setProperty("CameraWindowModeHorizontally", true);
    // Horizontal selects 3 and symmetric selects 1, and each read-only view reflects the current
    // mode.
    QCOMPARE(s.CameraWindowMode(), 3);
    s.setProperty("CameraWindowModeSymetric", true);
    QCOMPARE(s.CameraWindowMode(), 1);
    QVERIFY(s.property("CameraWindowModeSymetric").toBool());
}

void TestManagerSettings::missingKeysLoadTheirFallbacks()
{
    TestDataDir dir;
    // The file holds only DATABASE/PATH, so every other key falls back during Load.
    const QString file = dir.writeFile(QStringLiteral("settings.vqk"),
                                       settingsFile("<DATABASE><PATH>c:/db.fdb</PATH></DATABASE>\n"));
    Manager m(file);
    QVERIFY(m->Load());
    TItemSettings *c = m->Current();
    // In memory the default is local; a file without the key means a remote database.
    QVERIFY(!c->DbIsLocal());
    QCOMPARE(c->DbPath(), QStringLiteral("c:/db.fdb"));
    QCOMPARE(c->IdExportSeparator(), 0);
    QCOMPARE(c->MainFormPosX(), -1000);
    QCOMPARE(c->MainFormSizeY(), 0);
    QCOMPARE(c->ColorSchemaName(), QString());
    // The local password keeps its default when the key is missing, unlike the fields above.
    QCOMPARE(c->DbLocalPassword(), QStringLiteral("quiblonde"));
    // Loading fallbacks raises no group flag and neither of the two separate flags.
    QVERIFY(!c->HasModifiedGroups());
    QVERIFY(!c->MainFormIsModified());
    QVERIFY(!c->LastLoginIsModified());
    // The read keys now stand in the file as empty elements.
    QCOMPARE(keyText(file, QStringLiteral("CAMERA/WINDOW_MODE")), QString(""));
}

void TestManagerSettings::languageDefault_data()
{
    // The columns are the bytes of the language file, the stored LANGUAGE key, the id expected
    // after Load and the text Load writes back.
    QTest::addColumn<QByteArray>("languageFile"); // "-" = no file
    QTest::addColumn<QByteArray>("stored");        // "-" = no key
    QTest::addColumn<int>("expected");
    QTest::addColumn<QString>("writtenBack");
    // Traced: with no file and no key, or a stored 0, the id is 2; " de " trimmed selects 3 over a
    // stored -3 although PL follows it; PL with an empty key gives 1; ES is unknown and leaves 2;
    // an empty file leaves 2; a stored 4 wins over DE.
    QTest::addRow("no file, no key") << QByteArray("-") << QByteArray("-") << 2 << "2";
    QTest::addRow("no file, zero") << QByteArray("-") << QByteArray("0") << 2 << "2";
    QTest::addRow("de with blanks, negative") << QByteArray(" de \r\nPL\r\n") << QByteArray("-3") << 3 << "3";
    QTest::addRow("PL, empty key") << QByteArray("PL") << QByteArray("") << 1 << "1";
    QTest::addRow("ES keeps English") << QByteArray("ES") << QByteArray("0") << 2 << "2";
    QTest::addRow("empty file") << QByteArray("") << QByteArray("0") << 2 << "2";
    QTest::addRow("stored language wins") << QByteArray("DE") << QByteArray("4") << 4 << "4";
}

void TestManagerSettings::languageDefault()
{
    QFETCH(QByteArray, languageFile);
    QFETCH(QByteArray, stored);
    QFETCH(int, expected);
    QFETCH(QString, writtenBack);
    TestDataDir dir;
    // "-" means no language file is written at all.
    if (languageFile != "-")
        dir.writeFile(QStringLiteral("database/db_lang.vqk"), languageFile);
    // "-" leaves out the whole GENERAL group; an empty stored value gives an empty LANGUAGE
    // element.
    const QByteArray general = stored == "-" ? QByteArray() : "<GENERAL><LANGUAGE>" + stored + "</LANGUAGE></GENERAL>\n";
    const QString file = dir.writeFile(QStringLiteral("settings.vqk"), settingsFile(general));
    Manager m(file);
    QVERIFY(m->Load());
    QCOMPARE(m->Current()->IdLanguage(), expected);
    // Choosing the language during Load counts as loading, not as an edit, so no flag rises even
    // when the id is written back.
    QVERIFY(!m->Current()->GeneralIsModified());
    QCOMPARE(keyText(file, QStringLiteral("GENERAL/LANGUAGE")), writtenBack);
}

void TestManagerSettings::exportSeparator_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("separator");
    // Only id 2 gives a comma; a missing key and the ids 1 and 3 give a semicolon.
    QTest::addRow("missing") << QByteArray() << ";";
    QTest::addRow("1") << QByteArray("<EXPORT_SEPARATOR>1</EXPORT_SEPARATOR>") << ";";
    QTest::addRow("2") << QByteArray("<EXPORT_SEPARATOR>2</EXPORT_SEPARATOR>") << ",";
    QTest::addRow("3") << QByteArray("<EXPORT_SEPARATOR>3</EXPORT_SEPARATOR>") << ";";
}

void TestManagerSettings::exportSeparator()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, separator);
    TestDataDir dir;
    // The GENERAL group is always present; only the separator key inside it varies.
    const QString file = dir.writeFile(QStringLiteral("settings.vqk"), settingsFile("<GENERAL>" + stored + "</GENERAL>"));
    Manager m(file);
    QVERIFY(m->Load());
    QCOMPARE(m->GetExportSeparator(), separator);
}

// Each row names a property, a new value, the group flag the write must raise, the key's path in
// the file and the exact text expected there.
void TestManagerSettings::roundTrip_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("flag");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("stored"); // the text in the file
    // Credential rows expect Encrypt's output, so they only pass while Encrypt returns the same
    // text for the same input.
    const QString scrambledUser = TEncryptStr::Encrypt(QStringLiteral("operator"));
    const QString scrambledPassword = TEncryptStr::Encrypt(QStringLiteral("Tajne hasło 1"));
    const QString scrambledLocal = TEncryptStr::Encrypt(QStringLiteral("other-local"));
    QTest::addRow("DbPath") << "DbPath" << QVariant("/srv/fb/tarvalo.fdb") << "DbIsModified" << "DATABASE/PATH" << "/srv/fb/tarvalo.fdb";
    QTest::addRow("DbServer") << "DbServer" << QVariant("scales-srv") << "DbIsModified" << "DATABASE/SERVER" << "scales-srv";
    // Booleans are stored as "1".
    QTest::addRow("DbIsLocal") << "DbIsLocal" << QVariant(true) << "DbIsModified" << "DATABASE/IS_LOCAL" << "1";
    QTest::addRow("DbUser") << "DbUser" << QVariant("operator") << "DbIsModified" << "DATABASE/USER" << scrambledUser;
    QTest::addRow("DbPassword") << "DbPassword" << QVariant("Tajne hasło 1") << "DbIsModified" << "DATABASE/PASSWORD" << scrambledPassword;
    QTest::addRow("DbLocalPassword") << "DbLocalPassword" << QVariant("other-local") << "DbIsModified"
                                     << "DATABASE/LOCAL_PASSWORD" << scrambledLocal;
    QTest::addRow("IsFullScreen") << "IsFullScreen" << QVariant(true) << "GeneralIsModified" << "GENERAL/FULL_SCREEN" << "1";
    QTest::addRow("IdExportSeparator") << "IdExportSeparator" << QVariant(2) << "GeneralIsModified" << "GENERAL/EXPORT_SEPARATOR" << "2";
    QTest::addRow("IdLanguage") << "IdLanguage" << QVariant(4) << "GeneralIsModified" << "GENERAL/LANGUAGE" << "4";
    QTest::addRow("IsPassw2CloseApp") << "IsPassw2CloseApp" << QVariant(true) << "GeneralIsModified" << "GENERAL/IS_PASSW_2_CLOSE" << "1";
    QTest::addRow("IsPassw2MinApp") << "IsPassw2MinApp" << QVariant(true) << "GeneralIsModified" << "GENERAL/IS_PASSW_2_MIN" << "1";
    QTest::addRow("ConsolePassword") << "ConsolePassword" << QVariant("Hall-7") << "GeneralIsModified"
                                     << "GENERAL/SERVICE_PASSWORD" << TEncryptStr::Encrypt(QStringLiteral("Hall-7"));
    QTest::addRow("StructurePassword") << "StructurePassword" << QVariant("Hall-7s") << "GeneralIsModified"
                                       << "GENERAL/STRUCTURE_PASSWORD" << TEncryptStr::Encrypt(QStringLiteral("Hall-7s"));
    QTest::addRow("IdLicence") << "IdLicence" << QVariant(302) << "LicenceIsModified" << "LICENCE/ID_LICENCE" << "302";
    QTest::addRow("CameraWindowWidth") << "CameraWindowWidth" << QVariant(640) << "CameraIsModified" << "CAMERA/WINDOW_WIDTH" << "640";
    QTest::addRow("CameraWindowHeight") << "CameraWindowHeight" << QVariant(480) << "CameraIsModified" << "CAMERA/WINDOW_HEIGHT" << "480";
    QTest::addRow("CameraWindowMode") << "CameraWindowMode" << QVariant(3) << "CameraIsModified" << "CAMERA/WINDOW_MODE" << "3";
    QTest::addRow("CameraMultiplex") << "CameraMultiplex" << QVariant(true) << "CameraIsModified" << "CAMERA/WINDOW_MULTIPLEX" << "1";
    QTest::addRow("IdSeriesFormatNum") << "IdSeriesFormatNum" << QVariant(1) << "SeriesIsModified" << "SERIES/FORMAT_NUM" << "1";
    QTest::addRow("IsSeriesAutoPrint") << "IsSeriesAutoPrint" << QVariant(true) << "SeriesIsModified" << "SERIES/AUTO_PRINT" << "1";
    QTest::addRow("IoIsActive") << "IoIsActive" << QVariant(true) << "IoIsModified" << "IO_LOGIC/IS_ACTIVE" << "1";
    QTest::addRow("IoIp") << "IoIp" << QVariant("192.168.1.20") << "IoIsModified" << "IO_LOGIC/IP" << "192.168.1.20";
    QTest::addRow("IoIpPort") << "IoIpPort" << QVariant(502) << "IoIsModified" << "IO_LOGIC/IP_PORT" << "502";
}

void TestManagerSettings::roundTrip()
{
    QFETCH(QString, property);
    QFETCH(QVariant, value);
    QFETCH(QString, flag);
    QFETCH(QString, key);
    QFETCH(QString, stored);
    TestDataDir dir;
    // Starts from the content TIniXml writes for a new file, not from an empty root.
    const QString file = dir.writeFile(QStringLiteral("settings.vqk"), TIniXml::InitialContent());
    {
        Manager m(file);
        QVERIFY(m->Load());
        // Edits go to the Edit copy; Current keeps the loaded values until a save succeeds.
        m->CopyCurrentToEdit();
        TItemSettings *e = m->Edit();
        // The flag must be clear after the copy and raised by the write alone.
        QVERIFY(!e->property(flag.toLatin1().constData()).toBool());
        QVERIFY(e->setProperty(property.toLatin1().constData(), value));
        QVERIFY(e->property(flag.toLatin1().constData()).toBool());
        // Save writes the flagged groups, clears Edit's flags and copies Edit into Current, as the
        // next three checks confirm.
        const TResultRec r = m->Save();
        QVERIFY2(r.Success, qPrintable(r.Msg));
        QVERIFY(!e->HasModifiedGroups());
        QCOMPARE(m->Current()->property(property.toLatin1().constData()), e->property(property.toLatin1().constData()));
        QCOMPARE(keyText(file, key), stored);
    }
    // A new Manager releases the first instance, so these values come from the file on disk and
    // not from memory.
    Manager m(file);
    QVERIFY(m->Load());
    // Compared as text so integer and boolean values match whatever variant type Load produces.
    QCOMPARE(m->Current()->property(property.toLatin1().constData()).toString(), value.toString());
    QVERIFY(!m->Current()->HasModifiedGroups());
}

void TestManagerSettings::passwordsStayScrambled()
{
    TestDataDir dir;
    const QString file = dir.filePath(QStringLiteral("settings.vqk"));
    { TIniXml created(file); }
    // No Load: Current keeps in-memory defaults, including the default local password.
    Manager m(file);
    m->CopyCurrentToEdit();
    m->Edit()->SetDbUser(QStringLiteral("SYSDBA"));
    m->Edit()->SetDbPassword(QStringLiteral("masterkey-xyz"));
    // The database group is flagged by the two writes, so the user, password and local password
    // are all written, each scrambled.
    QVERIFY(m->Save().Success);
    const QByteArray content = TestDataDir::readFile(file);
    QVERIFY(!content.contains("masterkey-xyz"));
    QVERIFY(!content.contains("SYSDBA"));
    QVERIFY(!content.contains("quiblonde"));
    QCOMPARE(TEncryptStr::Decrypt(keyText(file, QStringLiteral("DATABASE/PASSWORD"))), QStringLiteral("masterkey-xyz"));
    QCOMPARE(TEncryptStr::Decrypt(keyText(file, QStringLiteral("DATABASE/LOCAL_PASSWORD"))), QStringLiteral("quiblonde"));
    // Neither group nor others may read the file.
    QCOMPARE(QFile::permissions(file) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
}

void TestManagerSettings::localPasswordDefaultWhenKeyEmpty()
{
    TestDataDir dir;
    const QString file = dir.writeFile(QStringLiteral("settings.vqk"),
                                       settingsFile("<DATABASE><IS_LOCAL>1</IS_LOCAL><LOCAL_PASSWORD> </LOCAL_PASSWORD></DATABASE>"));
    Manager m(file);
    QVERIFY(m->Load());
    QCOMPARE(m->Current()->DbLocalPassword(), QStringLiteral("quiblonde"));
    QVERIFY(m->Current()->DbIsLocal());
}

void TestManagerSettings::onlyFlaggedGroupIsWritten()
{
    TestDataDir dir;
    // Four groups are loaded; SCALES is not a settings group the item writes, so it must survive
    // any save untouched.
    const QByteArray original = settingsFile(
        "<DATABASE><PATH>x.fdb</PATH><IS_LOCAL>1</IS_LOCAL></DATABASE>\n"
        "<GENERAL><LANGUAGE>3</LANGUAGE><EXPORT_SEPARATOR>2</EXPORT_SEPARATOR></GENERAL>\n"
        "<CAMERA><WINDOW_WIDTH>1</WINDOW_WIDTH></CAMERA>\n"
        "<SCALES><ID_3><PORT_COM>ttyS0</PORT_COM></ID_3></SCALES>\n");
    const QString file = dir.writeFile(QStringLiteral("settings.vqk"), original);
    Manager m(file);
    QVERIFY(m->Load());
    // The snapshots are taken after Load because Load already rewrites the file with the keys it
    // read.
    const QString databaseBefore = groupXml(file, QStringLiteral("DATABASE"));
    const QString generalBefore = groupXml(file, QStringLiteral("GENERAL"));
    const QString scalesBefore = groupXml(file, QStringLiteral("SCALES"));
    m->CopyCurrentToEdit();
    // Every group differs in Edit, but only the camera group is flagged.
    m->Edit()->SetDbPath(QStringLiteral("y.fdb"));
    m->Edit()->SetIdLanguage(1);
    // Both edits above raised their flags; clearing them leaves only the camera group for Save to
    // write.
    m->Edit()->SetDbIsModified(false);
    m->Edit()->SetGeneralIsModified(false);
    m->Edit()->SetCameraWindowHeight(200);
    QVERIFY(m->Save().Success);
    // The unflagged groups stay byte-for-byte as before, although Edit holds different values for
    // them.
    QCOMPARE(groupXml(file, QStringLiteral("DATABASE")), databaseBefore);
    QCOMPARE(groupXml(file, QStringLiteral("GENERAL")), generalBefore);
    QCOMPARE(groupXml(file, QStringLiteral("SCALES")), scalesBefore);
    QCOMPARE(keyText(file, QStringLiteral("CAMERA/WINDOW_HEIGHT")), QStringLiteral("200"));
    // The whole camera group is written from Edit: the width loaded from the file and the mode and
    // multiplex defaults go out with the new height.
    QCOMPARE(keyText(file, QStringLiteral("CAMERA/WINDOW_WIDTH")), QStringLiteral("1"));
    QCOMPARE(keyText(file, QStringLiteral("CAMERA/WINDOW_MODE")), QStringLiteral("0"));
    QCOMPARE(keyText(file, QStringLiteral("CAMERA/WINDOW_MULTIPLEX")), QStringLiteral("0"));
    // The unflagged series group keeps the empty element that Load added.
    QCOMPARE(keyText(file, QStringLiteral("SERIES/FORMAT_NUM")), QString(""));
}

void TestManagerSettings::mainFormGroupIsSavedByItsOwnOperation()
{
    TestDataDir dir;
    const QString file = dir.writeFile(QStringLiteral("settings.vqk"), TIniXml::InitialContent());
    Manager m(file);
    QVERIFY(m->Load());
    m->CopyCurrentToEdit();
    m->Edit()->SetColorSchemaName(QStringLiteral("Black"));
    m->Edit()->SetMainFormPos(10, 20);
    // The geometry setters raise the main-form flag on Edit, but Save does not write that group.
    QVERIFY(m->Edit()->MainFormIsModified());
    QVERIFY(m->Save().Success); // no group flagged: nothing written
    QCOMPARE(keyText(file, QStringLiteral("FORM_MAIN/COLOR_SCHEMA_NAME")), QString(""));

    // SaveMainFormGeometry writes the FORM_MAIN group from Current, not from Edit, so these values
    // are set on Current.
    m->Current()->SetColorSchemaName(QStringLiteral("Silver"));
    m->Current()->SetMainFormPos(15, 25);
    m->Current()->SetMainFormSize(800, 600);
    // On success the main-form flag of Current is cleared.
    QVERIFY(m->SaveMainFormGeometry());
    QVERIFY(!m->Current()->MainFormIsModified());
    QCOMPARE(keyText(file, QStringLiteral("FORM_MAIN/COLOR_SCHEMA_NAME")), QStringLiteral("Silver"));
    QCOMPARE(keyText(file, QStringLiteral("FORM_MAIN/POS_X")), QStringLiteral("15"));
    QCOMPARE(keyText(file, QStringLiteral("FORM_MAIN/POS_Y")), QStringLiteral("25"));
    QCOMPARE(keyText(file, QStringLiteral("FORM_MAIN/SIZE_X")), QStringLiteral("800"));
    QCOMPARE(keyText(file, QStringLiteral("FORM_MAIN/SIZE_Y")), QStringLiteral("600"));

    // A second Manager releases the singleton and loads a fresh one from the file, proving the
    // values reached the disk.
    Manager again(file);
    QVERIFY(again->Load());
    QCOMPARE(again->Current()->MainFormPosX(), 15);
    QCOMPARE(again->Current()->MainFormSizeY(), 600);
    QCOMPARE(again->Current()->ColorSchemaName(), QStringLiteral("Silver"));
}

void TestManagerSettings::lastLoginIsSavedByItsOwnOperation()
{
    TestDataDir dir;
    // These two operations create a missing file, owner-only.
    const QString file = dir.filePath(QStringLiteral("settings.vqk"));
    Manager m(file);
    // No Load: the file does not exist yet when the last login is saved.
    m->Current()->SetLastLogin(QStringLiteral("kowalski"));
    // Writes only GENERAL/LAST_LOGIN from Current and clears its flag.
    QVERIFY(m->SaveLastLogin());
    QVERIFY(!m->Current()->LastLoginIsModified());
    QCOMPARE(keyText(file, QStringLiteral("GENERAL/LAST_LOGIN")), QStringLiteral("kowalski"));
    QCOMPARE(QFile::permissions(file) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
}

void TestManagerSettings::failedWriteIsReportedAndNothingLost()
{
    TestDataDir dir;
    const QString file = dir.writeFile(QStringLiteral("settings.vqk"), TIniXml::InitialContent());
    Manager m(file);
    QVERIFY(m->Load());
    // The exact bytes before the save, to prove a failed write leaves the file untouched.
    const QByteArray before = TestDataDir::readFile(file);
    m->CopyCurrentToEdit();
    // A 4000-character address makes the saved file much larger than the size passed to
    // FileSizeLimit below.
    m->Edit()->SetIoIp(QString(4000, QLatin1Char('9')));
    m->Edit()->SetIdLicence(7);
    QStringList logged;
    // Collects every message logged during the save; the handler is reset to nullptr afterwards so
    // later tests log normally.
    ExceptionSink::setHandler([&](const ExceptionSink::Entry &e) { logged << e.message; });
    TResultRec r;
    {
        // The inner scope confines FileSizeLimit to this one Save, so the retry below runs without
        // it.
        FileSizeLimit limit(before.size() + 100);
        r = m->Save();
    }
    ExceptionSink::setHandler(nullptr);
    // The failure shows in the result, its message and the sink, while the file keeps its old
    // bytes.
    QVERIFY(!r.Success);
    QVERIFY(!r.Msg.isEmpty());
    QVERIFY(!logged.isEmpty());
    QCOMPARE(TestDataDir::readFile(file), before);
    // Edit keeps both flags raised and Current keeps its old licence id, so nothing edited is lost
    // and a retry can write it all.
    QVERIFY(m->Edit()->IoIsModified());
    QVERIFY(m->Edit()->LicenceIsModified());
    QCOMPARE(m->Current()->IdLicence(), 0);
    // Once the disk has room, the same edit copy saves.
    QVERIFY(m->Save().Success);
    QCOMPARE(keyText(file, QStringLiteral("LICENCE/ID_LICENCE")), QStringLiteral("7"));
    QCOMPARE(m->Current()->IdLicence(), 7);
}

void TestManagerSettings::missingFileAtSaveIsReported()
{
    TestDataDir dir;
    // The path is never created, and no Load runs.
    const QString file = dir.filePath(QStringLiteral("settings.vqk"));
    Manager m(file);
    m->CopyCurrentToEdit();
    m->Edit()->SetIsFullScreen(true);
    // The handler swallows the logged entry so nothing reaches the default output.
    ExceptionSink::setHandler([](const ExceptionSink::Entry &) {});
    const TResultRec r = m->Save();
    ExceptionSink::setHandler(nullptr);
    QVERIFY(!r.Success);
    QVERIFY(r.Msg.contains(file));
    // Save does not create a missing file, unlike SaveLastLogin; the message names the path and
    // Edit keeps its flag.
    QVERIFY(!QFile::exists(file));
    QVERIFY(m->Edit()->GeneralIsModified());
    QVERIFY(!m->Current()->IsFullScreen());
}

void TestManagerSettings::missingFileAtLoadKeepsValues()
{
    TestDataDir dir;
    Manager m(dir.filePath(QStringLiteral("settings.vqk")));
    // A value set before Load shows whether Load overwrites Current.
    m->Current()->SetIdLicence(9);
    // A missing file is not an error at load: true is returned, Current is untouched and no file
    // is created.
    QVERIFY(m->Load());
    QCOMPARE(m->Current()->IdLicence(), 9);
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("settings.vqk"))));
}

void TestManagerSettings::malformedFileAtLoad()
{
    TestDataDir dir;
    // The PATH element is never closed, so the document does not parse.
    const QByteArray broken = "<?xml version=\"1.0\"?>\n<CONFIGURATION><DATABASE><PATH>x</DATABASE>";
    const QString file = dir.writeFile(QStringLiteral("settings.vqk"), broken);
    Manager m(file);
    m->Current()->SetDbPath(QStringLiteral("kept"));
    QStringList logged;
    ExceptionSink::setHandler([&](const ExceptionSink::Entry &e) { logged << e.message; });
    // A parse failure returns false, sets LastError, logs exactly one entry, leaves Current as it
    // was and does not rewrite the file.
    const bool ok = m->Load();
    ExceptionSink::setHandler(nullptr);
    QVERIFY(!ok);
    QVERIFY(!m->LastError().isEmpty());
    QCOMPARE(logged.size(), 1);
    QCOMPARE(m->Current()->DbPath(), QStringLiteral("kept"));
    QCOMPARE(TestDataDir::readFile(file), broken);
}

void TestManagerSettings::optionLists()
{
    TestDataDir dir;
    Manager m(dir.filePath(QStringLiteral("settings.vqk")));
    // Collects each item's Id in list order, so order and content are checked together.
    auto ids = [](const TObjectList<TItemDBBase> &list) {
        QList<int> r;
        for (auto *i : list)
            r << i->Id();
        return r;
    };
    QCOMPARE(ids(m->ComponentSizes()), QList<int>({1, 2, 3}));
    QCOMPARE(ids(m->ExportSeparators()), QList<int>({1, 2}));
    QCOMPARE(ids(m->ReceiptSizes()), QList<int>({1, 2, 3}));
    QCOMPARE(ids(m->Roundings()), QList<int>({1, 2, 3}));
    // Printer ids start at 0, unlike the lists above that start at 1.
    QCOMPARE(ids(m->ReceiptPrinters()), QList<int>({0, 1, 2, 3}));
    QCOMPARE(ids(m->SeriesFormats()), QList<int>({0}));
    // 58 resolutions, all with id 0, so they are told apart by position, as GetCameraResolution
    // below does.
    QCOMPARE(m->CameraResolutions().Count(), 58);
    QCOMPARE(m->ReceiptPrinters().At(1)->Name(), QStringLiteral("Epson Generic"));
    QCOMPARE(m->ExportSeparators().At(0)->Name(), QStringLiteral("Semicolon [;]"));
    QCOMPARE(m->ReceiptSizes().At(2)->Name(), QStringLiteral("Other"));
    QCOMPARE(m->Roundings().At(1)->Name(), QStringLiteral("Upwards"));
    QCOMPARE(m->SeriesFormats().At(0)->Name(), QStringLiteral("Year/Month/Day/Number"));
    for (auto *i : m->CameraResolutions())
        QCOMPARE(i->Id(), 0);
}

void TestManagerSettings::optionListsRebuild()
{
    TestDataDir dir;
    Manager m(dir.filePath(QStringLiteral("settings.vqk")));
    // Flattens every list into id-plus-name texts; the "|" after each list marks its end, so an
    // item moving between lists changes the result.
    auto names = [&]() {
        QStringList r;
        for (const auto *list : {&m->ComponentSizes(), &m->ExportSeparators(), &m->ReceiptSizes(), &m->Roundings(),
                                 &m->CameraResolutions(), &m->ReceiptPrinters(), &m->SeriesFormats()}) {
            for (auto *i : *list)
                r << QString::number(i->Id()) + i->Name();
            r << QStringLiteral("|");
        }
        return r;
    };
    const QStringList once = names();
    // Rebuilding twice must give the same content as the first build, so each build replaces the
    // lists instead of appending to them.
    m->BuildOptionLists();
    m->BuildOptionLists();
    QCOMPARE(names(), once);
}

void TestManagerSettings::cameraResolutionIndex()
{
    TestDataDir dir;
    Manager m(dir.filePath(QStringLiteral("settings.vqk")));
    // Valid indexes run from 0 to 57; 58 and -1 both give nullptr.
    QVERIFY(m->GetCameraResolution(58) == nullptr);
    QVERIFY(m->GetCameraResolution(-1) == nullptr);
    QCOMPARE(m->GetCameraResolution(0)->Name(), QStringLiteral("160x120"));
    QCOMPARE(m->GetCameraResolution(17)->Name(), QStringLiteral("255x160"));
    QCOMPARE(m->GetCameraResolution(57)->Name(), QStringLiteral("768x576"));
}

void TestManagerSettings::fileNameIsAnnounced()
{
    TestDataDir dir;
    // An empty name first, so the later SetFileName is a real change.
    Manager m{QString()};
    QString announced;
    // The signal carries the new path; the raw pointer is needed because connect takes the sender
    // object.
    QObject::connect(m.m, &TManagerSettings::FileNameChanged, [&](const QString &p) { announced = p; });
    m->SetFileName(dir.filePath(QStringLiteral("settings.vqk")));
    QCOMPARE(announced, dir.filePath(QStringLiteral("settings.vqk")));
    QCOMPARE(m->FileName(), announced);
}

void TestManagerSettings::optionListsFollowTheLanguage()
{
    TestDataDir dir;
    Manager m(dir.filePath(QStringLiteral("settings.vqk")));
    QCOMPARE(m->ComponentSizes().At(0)->Name(), QStringLiteral("Small"));
    LanguageDispatcher::instance().setActiveLanguage(LanguageDispatcher::Polish);
    TFormResources::UpdateStrings();
    // The lists are built in the active language, so a language change needs an explicit rebuild.
    m->BuildOptionLists();
    const QString polish = m->ComponentSizes().At(0)->Name();
    // English is restored before the compares, because a failing QCOMPARE returns at once and
    // would leave Polish for every later test.
    LanguageDispatcher::instance().setActiveLanguage(LanguageDispatcher::English);
    TFormResources::UpdateStrings();
    QCOMPARE(polish, QStringLiteral("Mały"));
    QCOMPARE(m->ComponentSizes().Count(), 3);
}

void TestManagerSettings::noSettingsFileMessage_data()
{
    QTest::addColumn<QByteArray>("languageFile");
    QTest::addColumn<int>("language");
    // "-" writes no language file; the expected ids follow the same mapping as in languageDefault.
    QTest::addRow("no file: English") << QByteArray("-") << 2;
    QTest::addRow("PL") << QByteArray("PL\r\n") << 1;
    QTest::addRow("de") << QByteArray("de") << 3;
}

void TestManagerSettings::noSettingsFileMessage()
{
    QFETCH(QByteArray, languageFile);
    QFETCH(int, language);
    TestDataDir dir;
    if (languageFile != "-")
        dir.writeFile(QStringLiteral("database/db_lang.vqk"), languageFile);
    // The languages manager is released so the static message reads the file just written.
    TManagerLanguages::ReleaseInstance();
    const QString text = TManagerSettings::NoSettingsFileMessage();
    // The message must equal the resource text in the language the data folder selects.
    QCOMPARE(text, TFormResources::TextIn(QStringView(u"strtxtNoSettingsFile"), language));
    QVERIFY(!text.isEmpty());
    if (language == 2)
        QCOMPARE(text, QStringLiteral("No settings file. Error while loading application!"));
    // Released again so the language chosen here does not carry into other tests.
    TManagerLanguages::ReleaseInstance();
}

// The values the station file must load to; each credential row expects the plain text after
// unscrambling.
void TestManagerSettings::stationFileLoads_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("expected");
    QTest::addRow("DbPath") << "DbPath" << QVariant(QStringLiteral("/srv/tarvalo/Tarvalo.fdb"));
    QTest::addRow("DbServer") << "DbServer" << QVariant(QStringLiteral("weighhouse"));
    QTest::addRow("DbIsLocal") << "DbIsLocal" << QVariant(false);
    QTest::addRow("DbUser unscrambled") << "DbUser" << QVariant(QStringLiteral("SYSDBA"));
    QTest::addRow("DbPassword unscrambled") << "DbPassword" << QVariant(QStringLiteral("masterkey"));
    QTest::addRow("DbLocalPassword unscrambled") << "DbLocalPassword" << QVariant(QStringLiteral("station7"));
    QTest::addRow("IsFullScreen") << "IsFullScreen" << QVariant(true);
    QTest::addRow("IdExportSeparator") << "IdExportSeparator" << QVariant(2);
    QTest::addRow("IdLanguage") << "IdLanguage" << QVariant(3);
    QTest::addRow("IsPassw2CloseApp") << "IsPassw2CloseApp" << QVariant(true);
    QTest::addRow("IsPassw2MinApp") << "IsPassw2MinApp" << QVariant(false);
    QTest::addRow("ConsolePassword unscrambled") << "ConsolePassword" << QVariant(QStringLiteral("hall7console"));
    QTest::addRow("StructurePassword unscrambled") << "StructurePassword" << QVariant(QStringLiteral("hall7structure"));
    QTest::addRow("LastLogin") << "LastLogin" << QVariant(QStringLiteral("anna"));
    QTest::addRow("ColorSchemaName") << "ColorSchemaName" << QVariant(QStringLiteral("Silver"));
    QTest::addRow("MainFormPosX") << "MainFormPosX" << QVariant(40);
    QTest::addRow("MainFormPosY") << "MainFormPosY" << QVariant(30);
    QTest::addRow("MainFormSizeX") << "MainFormSizeX" << QVariant(1280);
    QTest::addRow("MainFormSizeY") << "MainFormSizeY" << QVariant(900);
    QTest::addRow("IdSeriesFormatNum") << "IdSeriesFormatNum" << QVariant(0);
    QTest::addRow("IsSeriesAutoPrint") << "IsSeriesAutoPrint" << QVariant(true);
    QTest::addRow("IdLicence") << "IdLicence" << QVariant(305);
    QTest::addRow("CameraWindowWidth") << "CameraWindowWidth" << QVariant(640);
    QTest::addRow("CameraWindowHeight") << "CameraWindowHeight" << QVariant(480);
    QTest::addRow("CameraWindowMode") << "CameraWindowMode" << QVariant(2);
    QTest::addRow("CameraWindowModeVertically") << "CameraWindowModeVertically" << QVariant(true);
    QTest::addRow("CameraMultiplex") << "CameraMultiplex" << QVariant(true);
    QTest::addRow("IoIsActive") << "IoIsActive" << QVariant(true);
    QTest::addRow("IoIp") << "IoIp" << QVariant(QStringLiteral("192.168.1.40"));
    QTest::addRow("IoIpPort") << "IoIpPort" << QVariant(502);
    // A pseudo-property: the test folds the group flags and the two separate flags into one
    // boolean that must be false after Load.
    QTest::addRow("nothing modified") << "HasModifiedGroups" << QVariant(false);
}

void TestManagerSettings::stationFileLoads()
{
    QFETCH(QString, property);
    QFETCH(QVariant, expected);
    TestDataDir dir;
    const QString file = dir.writeFile(QStringLiteral("settings.vqk"), stationFile());
    Manager m(file);
    QVERIFY2(m->Load(), qPrintable(m->LastError()));
    TItemSettings *c = m->Current();
    // Every flag counts, including the main-form and last-login flags outside HasModifiedGroups.
    const QVariant actual = property == QLatin1String("HasModifiedGroups")
                                ? QVariant(c->HasModifiedGroups() || c->MainFormIsModified() || c->LastLoginIsModified())
                                : c->property(property.toLatin1().constData());
    QCOMPARE(actual, expected);
    // Reading changed nothing in the file.
    QCOMPARE(TestDataDir::readFile(file), stationFile());
}

void TestManagerSettings::stationFileSavesUnchanged()
{
    TestDataDir dir;
    const QString file = dir.writeFile(QStringLiteral("settings.vqk"), stationFile());
    Manager m(file);
    QVERIFY(m->Load());
    m->CopyCurrentToEdit();
    TItemSettings *e = m->Edit();
    // Flags every group, so Save writes every group the Edit copy covers.
    for (int group = 0; group < TItemSettings::GroupCount; ++group)
        e->SetModified(TItemSettings::Group(group), true);
    const TResultRec r = m->Save();
    QVERIFY2(r.Success, qPrintable(r.Msg));
    // The main-form and last-login groups are written only by their own operations from Current,
    // so they are flagged and saved separately.
    m->Current()->SetModified(TItemSettings::GroupMainForm, true);
    m->Current()->SetModified(TItemSettings::GroupLastLogin, true);
    QVERIFY(m->SaveMainFormGeometry());
    QVERIFY(m->SaveLastLogin());
    // Every key was written again, each with the text it had.
    QCOMPARE(canonicalXml(TestDataDir::readFile(file)), canonicalXml(stationFile()));
}

void TestManagerSettings::everyStoredPropertyHasARow()
{
    // Derived views of stored values and the group flags need no row of their own.
    const QSet<QByteArray> derived = {"DbIsRemote", "CameraWindowModeSymetric", "CameraWindowModeVertically",
                                      "CameraWindowModeHorizontally"};
    QSet<QByteArray> described;
    for (const TSettingsField &field : TItemSettings::Fields())
        QVERIFY2(!described.contains(field.Property) && (described.insert(field.Property), true), field.Property);
    const QMetaObject &mo = TItemSettings::staticMetaObject;
    // propertyOffset skips the properties QObject declares, so only TItemSettings's own properties
    // are checked.
    for (int i = mo.propertyOffset(); i < mo.propertyCount(); ++i) {
        const QByteArray name = mo.property(i).name();
        // Group flags end in "IsModified" and are checked elsewhere, not as fields.
        if (name.endsWith("IsModified") || derived.contains(name))
            continue;
        QVERIFY2(described.contains(name), name.constData());
    }
}

void TestManagerSettings::everyRowIsCopiedAndFlagged()
{
    TItemSettings source;
    // Changes every field by its type: booleans flip, integers gain 7 and anything else gets "-x"
    // appended, so each new value differs from the default.
    for (const TSettingsField &field : TItemSettings::Fields()) {
        const QVariant before = source.property(field.Property);
        QVariant changed;
        switch (before.metaType().id()) {
        case QMetaType::Bool:
            changed = !before.toBool();
            break;
        case QMetaType::Int:
            changed = before.toInt() + 7;
            break;
        default:
            changed = before.toString() + QStringLiteral("-x");
            break;
        }
        QVERIFY(source.setProperty(field.Property, changed));
        QCOMPARE(source.property(field.Property), changed);
        // A field tied to a group must raise that group's flag when written.
        if (field.Group != TSettingsField::NoGroup)
            QVERIFY2(source.IsModified(TItemSettings::Group(field.Group)), field.Property);
    }
    TItemSettings copy;
    // CopyFrom must carry every field value and every group flag.
    copy.CopyFrom(source);
    for (const TSettingsField &field : TItemSettings::Fields())
        QVERIFY2(copy.property(field.Property) == source.property(field.Property), field.Property);
    for (int group = 0; group < TItemSettings::GroupCount; ++group)
        QCOMPARE(copy.IsModified(TItemSettings::Group(group)), source.IsModified(TItemSettings::Group(group)));
    // SetDefaults restores each field that has a valid default and clears every group flag; fields
    // without a valid default are not checked.
    copy.SetDefaults();
    for (const TSettingsField &field : TItemSettings::Fields())
        if (field.Default.isValid())
            QVERIFY2(copy.property(field.Property) == field.Default, field.Property);
    QVERIFY(!copy.HasModifiedGroups());
}

TARVALO_TEST_MAIN(TestManagerSettings)
#include "tst_managersettings.moc"
