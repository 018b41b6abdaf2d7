/*
 * Keeps the station's settings in two TItemSettings copies and moves them to and from the settings
 * file. TItemSettings::Fields() is the one table of keys, properties and defaults; SetDefaults,
 * CopyFrom, loadValues and the group writes all walk it, and each setter flags its group only when
 * the value changes. Load fills Current from the file and clears the flag of each group it reads.
 * The dialog works on Edit, and Save writes Edit's flagged groups before copying Edit into
 * Current. The main window's geometry and the last login are written from Current by calls of
 * their own.
 */
#include "core/cManagerSettings.h"

#include "core/cManagerLanguages.h"
#include "core/cServiceSetting.h"
#include "core/uConnectionFb.h"
#include "core/uFrmResource.h"
#include "core/uIniXml.h"
#include "platform/exceptionsink.h"
#include "platform/language.h"

#include <QFile>

namespace {
// Read on every call, so defaults follow the code that TManagerLanguages read from the language
// file when it was built.
int defaultLanguageId()
{
    return TManagerLanguages::GetInstance()->DefaultLanguageId();
}

// Class name passed with every error report from this file.
const QString kSettingsClass = QStringLiteral("TManagerSettings");

} // namespace

// ---------------------------------------------------------------------------------------

TItemSettings::TItemSettings(QObject *parent) : TBaseControlBind(parent)
{
    // A new object starts with the defaults and no group flagged.
    SetDefaults();
}

TItemSettings::~TItemSettings() = default;

const TSettingsFields &TItemSettings::Fields()
{
    using F = TSettingsField;
    // none is an invalid QVariant and empty is an empty QString, and the table keeps the two
    // apart. For example, IdLanguage has none as its station default, which SetDefaults then
    // overrides.
    const QVariant none;
    const QVariant empty = QString();
    // Built once on the first call and shared by every caller. The fields of each group sit next
    // to each other, which loadValues relies on to find where a group ends.
    static const TSettingsFields fields = {
        F{GroupDb, "DATABASE/PATH", "DbPath", empty, empty},
        F{GroupDb, "DATABASE/SERVER", "DbServer", empty, empty},
        // A file without the key means a remote database, though a new station is local.
        F{GroupDb, "DATABASE/IS_LOCAL", "DbIsLocal", true, false},
        F{GroupDb, "DATABASE/USER", "DbUser", empty, empty, true},
        F{GroupDb, "DATABASE/PASSWORD", "DbPassword", empty, empty, true},
        F{GroupDb, "DATABASE/LOCAL_PASSWORD", "DbLocalPassword", TManagerSettings::DefaultDbLocalPassword, none, true},
        F{F::NoGroup, nullptr, "DbCharSet", empty, none},

        F{GroupGeneral, "GENERAL/FULL_SCREEN", "IsFullScreen", false, false},
        F{GroupGeneral, "GENERAL/EXPORT_SEPARATOR", "IdExportSeparator", 1, 0},
        // Its default is the language file's; a missing one is completed after loading.
        F{GroupGeneral, "GENERAL/LANGUAGE", "IdLanguage", none, 0},
        F{GroupGeneral, "GENERAL/IS_PASSW_2_CLOSE", "IsPassw2CloseApp", false, false},
        F{GroupGeneral, "GENERAL/IS_PASSW_2_MIN", "IsPassw2MinApp", false, false},
        F{GroupGeneral, "GENERAL/SERVICE_PASSWORD", "ConsolePassword", TManagerSettings::DefaultConsolePassword,
          TManagerSettings::DefaultConsolePassword, true},
        F{GroupGeneral, "GENERAL/STRUCTURE_PASSWORD", "StructurePassword", TManagerSettings::DefaultStructurePassword,
          TManagerSettings::DefaultStructurePassword, true},

        F{GroupMainForm, "FORM_MAIN/COLOR_SCHEMA_NAME", "ColorSchemaName", TManagerSettings::DefaultColorSchemaName, empty},
        F{GroupMainForm, "FORM_MAIN/POS_X", "MainFormPosX", MainFormPosNotStored, MainFormPosNotStored},
        F{GroupMainForm, "FORM_MAIN/POS_Y", "MainFormPosY", MainFormPosNotStored, MainFormPosNotStored},
        F{GroupMainForm, "FORM_MAIN/SIZE_X", "MainFormSizeX", MainFormSizeNotStored, MainFormSizeNotStored},
        F{GroupMainForm, "FORM_MAIN/SIZE_Y", "MainFormSizeY", MainFormSizeNotStored, MainFormSizeNotStored},

        F{GroupLicence, "LICENCE/ID_LICENCE", "IdLicence", 0, 0},

        F{GroupLastLogin, "GENERAL/LAST_LOGIN", "LastLogin", empty, empty},

        F{GroupCamera, "CAMERA/WINDOW_WIDTH", "CameraWindowWidth", 0, 0},
        F{GroupCamera, "CAMERA/WINDOW_HEIGHT", "CameraWindowHeight", 0, 0},
        F{GroupCamera, "CAMERA/WINDOW_MODE", "CameraWindowMode", 0, 0},
        F{GroupCamera, "CAMERA/WINDOW_MULTIPLEX", "CameraMultiplex", false, false},

        F{GroupSeries, "SERIES/FORMAT_NUM", "IdSeriesFormatNum", 0, 0},
        F{GroupSeries, "SERIES/AUTO_PRINT", "IsSeriesAutoPrint", false, false},

        F{GroupIo, "IO_LOGIC/IS_ACTIVE", "IoIsActive", false, false},
        F{GroupIo, "IO_LOGIC/IP", "IoIp", empty, empty},
        F{GroupIo, "IO_LOGIC/IP_PORT", "IoIpPort", 0, 0},
    };
    return fields;
}

const QList<TItemSettings::Group> &TItemSettings::SavedGroups()
{
    // The main window's geometry and the last login have operations of their own.
    static const QList<Group> groups = {GroupDb, GroupGeneral, GroupSeries, GroupLicence, GroupCamera, GroupIo};
    return groups;
}

void TItemSettings::SetDefaults()
{
    // ApplyDefaults sets every field from the table. The language then comes from the language
    // file, because its table default is none. The flags are cleared last, so setting defaults
    // never counts as a change.
    SettingsFields::ApplyDefaults(*this, Fields());
    m_idLanguage = defaultLanguageId();
    m_modified.fill(false);
}

void TItemSettings::CopyFrom(const TItemSettings &s)
{
    SettingsFields::Copy(*this, s, Fields());
    // The flags are copied too, so the copy shows the same groups as modified as the source does.
    m_modified = s.m_modified;
}

bool TItemSettings::HasModifiedGroups() const
{
    // Only the groups that Save writes count; a moved main window or a new last login alone gives
    // false.
    for (Group group : SavedGroups())
        if (m_modified[group])
            return true;
    return false;
}

void TItemSettings::SetDbPath(const QString &value) { change(m_dbPath, value, GroupDb); }
void TItemSettings::SetDbServer(const QString &value) { change(m_dbServer, value, GroupDb); }
void TItemSettings::SetDbIsLocal(bool value) { change(m_dbIsLocal, value, GroupDb); }
void TItemSettings::SetDbIsRemote(bool value)
{
    m_dbIsLocal = !value;
    m_modified[GroupDb] = true;
}
void TItemSettings::SetDbUser(const QString &value) { change(m_dbUser, value, GroupDb); }
void TItemSettings::SetDbPassword(const QString &value) { change(m_dbPassword, value, GroupDb); }
void TItemSettings::SetDbLocalPassword(const QString &value) { change(m_dbLocalPassword, value, GroupDb); }

void TItemSettings::SetIsFullScreen(bool value) { change(m_isFullScreen, value, GroupGeneral); }
void TItemSettings::SetIdExportSeparator(int value) { change(m_idExportSeparator, value, GroupGeneral); }
void TItemSettings::SetIdLanguage(int value) { change(m_idLanguage, value, GroupGeneral); }
void TItemSettings::SetIsPassw2CloseApp(bool value) { change(m_isPassw2CloseApp, value, GroupGeneral); }
void TItemSettings::SetIsPassw2MinApp(bool value) { change(m_isPassw2MinApp, value, GroupGeneral); }
void TItemSettings::SetConsolePassword(const QString &value) { change(m_consolePassword, value, GroupGeneral); }
void TItemSettings::SetStructurePassword(const QString &value) { change(m_structurePassword, value, GroupGeneral); }
void TItemSettings::SetLastLogin(const QString &value) { change(m_lastLogin, value, GroupLastLogin); }

void TItemSettings::SetColorSchemaName(const QString &value)
{
    change(m_colorSchemaName, value, GroupMainForm);
}

void TItemSettings::SetMainFormPos(int x, int y)
{
    // Both numbers must match for the call to do nothing. For example, from (10, 20) a call with
    // (10, 25) stores both numbers and flags the main form group.
    if (x == m_mainFormPosX && y == m_mainFormPosY)
        return;
    m_mainFormPosX = x;
    m_mainFormPosY = y;
    m_modified[GroupMainForm] = true;
}

void TItemSettings::SetMainFormSize(int x, int y)
{
    if (x == m_mainFormSizeX && y == m_mainFormSizeY)
        return;
    m_mainFormSizeX = x;
    m_mainFormSizeY = y;
    m_modified[GroupMainForm] = true;
}

void TItemSettings::SetIdLicence(int value) { change(m_idLicence, value, GroupLicence); }

void TItemSettings::SetCameraWindowWidth(int value) { change(m_cameraWindowWidth, value, GroupCamera); }
void TItemSettings::SetCameraWindowHeight(int value) { change(m_cameraWindowHeight, value, GroupCamera); }
void TItemSettings::SetCameraWindowMode(int value) { change(m_cameraWindowMode, value, GroupCamera); }
void TItemSettings::SetCameraMultiplex(bool value) { change(m_cameraMultiplex, value, GroupCamera); }

void TItemSettings::SetIdSeriesFormatNum(int value) { change(m_idSeriesFormatNum, value, GroupSeries); }
void TItemSettings::SetIsSeriesAutoPrint(bool value) { change(m_isSeriesAutoPrint, value, GroupSeries); }

void TItemSettings::SetIoIsActive(bool value) { change(m_ioIsActive, value, GroupIo); }
void TItemSettings::SetIoIp(const QString &value) { change(m_ioIp, value, GroupIo); }
void TItemSettings::SetIoIpPort(int value) { change(m_ioIpPort, value, GroupIo); }

// ---------------------------------------------------------------------------------------

TManagerSettings::TManagerSettings()
    : m_current(std::make_unique<TItemSettings>()),
      m_edit(std::make_unique<TItemSettings>()),
      m_settingService(std::make_unique<TServiceSetting>())
{
    BuildOptionLists();
    // The connection sits below the settings: it learns the local password and hands back
    // the database's character set through these.
    TConnectionFb::SetStationSettings(
        [] {
            // When ExistingInstance gives null, the connection gets an empty password instead of
            // reaching settings that are gone.
            const TManagerSettings *settings = ExistingInstance();
            return settings ? settings->Current()->DbLocalPassword() : QString();
        },
        [](const QString &charSet) {
            // The character set goes into Current only. SetDbCharSet is a plain assignment, so it
            // flags nothing, and Save never writes it.
            if (TManagerSettings *settings = ExistingInstance())
                settings->Current()->SetDbCharSet(charSet);
        });
}

TManagerSettings::~TManagerSettings()
{
    // Clears both callbacks, so the connection stops calling into this manager once it is
    // destroyed.
    TConnectionFb::SetStationSettings({}, {});
}

void TManagerSettings::SetFileName(const QString &path)
{
    m_fileName = path;
    emit FileNameChanged(path);
}

bool TManagerSettings::Load()
{
    m_lastError.clear();
    // An empty name or a missing file counts as success and leaves Current as it was.
    if (m_fileName.isEmpty() || !QFile::exists(m_fileName))
        return true;
    try {
        TIniXml ini(m_fileName);
        if (ini.IsError()) {
            m_lastError = Lang::text("Nie można odczytać pliku ustawień %1: %2", "Cannot read the settings file %1: %2",
                                     "Die Einstellungsdatei %1 kann nicht gelesen werden: %2",
                                     "No se puede leer el archivo de configuración %1: %2")
                              .arg(m_fileName, ini.ErrorString());
            ExceptionSink::report(m_lastError, QStringLiteral("EFOpenError"), kSettingsClass);
            return false;
        }
        // Values are read into Current, not Edit; Edit gets them only through CopyCurrentToEdit.
        loadValues(ini);
        // Reads add the elements of missing keys; keeping them is not worth an error.
        if (!ini.Save())
            ExceptionSink::report(ini.ErrorString(), QStringLiteral("EFCreateError"), kSettingsClass);
    } catch (const std::exception &e) {
        m_lastError = QString::fromUtf8(e.what());
        ExceptionSink::report(e, kSettingsClass);
        return false;
    }
    return true;
}

void TManagerSettings::loadValues(TIniXml &ini)
{
    TItemSettings &c = *m_current;
    const TSettingsFields &fields = TItemSettings::Fields();
    // An index loop, because each step looks at the next field to see whether its own group ends
    // there.
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const TSettingsField &field = fields.at(i);
        SettingsFields::Read(c, ini, QString(), field);
        // A language of 0 or less occurs, for example, when an old file has no GENERAL/LANGUAGE
        // key, which reads as 0. The field then gets the language file's default, and the key is
        // written into ini, which the Save in Load keeps.
        if (qstrcmp(field.Property, "IdLanguage") == 0 && c.IdLanguage() <= 0) {
            // A station without a language takes the language file's default and keeps it.
            c.SetIdLanguage(defaultLanguageId());
            ini.WriteInteger(QLatin1String(field.Key), c.IdLanguage());
        }
        // What was read is what the file holds: a group is unmodified once it is read.
        const bool groupEnds = i + 1 == fields.size() || fields.at(i + 1).Group != field.Group;
        if (groupEnds && field.Group != TSettingsField::NoGroup)
            c.SetModified(TItemSettings::Group(field.Group), false);
    }
}

TResultRec TManagerSettings::Save()
{
    TResultRec result;
    m_lastError.clear();
    TItemSettings &e = *m_edit;
    // With nothing flagged, the file is not opened and the call succeeds, even when no file
    // exists.
    if (!e.HasModifiedGroups()) {
        result.Success = true;
        return result;
    }
    if (m_fileName.isEmpty() || !QFile::exists(m_fileName)) {
        result.Msg = QStringLiteral("The settings file %1 does not exist; the settings were not saved.").arg(m_fileName);
        m_lastError = result.Msg;
        ExceptionSink::report(result.Msg, QStringLiteral("EFOpenError"), kSettingsClass);
        return result;
    }
    try {
        TIniXml ini(m_fileName);
        bool written = true;
        // Every flagged group is written even after one fails, because WriteGroup comes before &&
        // written. Unflagged groups keep what the file already holds.
        for (TItemSettings::Group group : TItemSettings::SavedGroups())
            if (e.IsModified(group))
                written = SettingsFields::WriteGroup(e, ini, QString(), TItemSettings::Fields(), group) && written;
        // After a failed group write, ini.Save is not called.
        if (!written) {
            result.Msg = QStringLiteral("The settings file %1 could not be updated.").arg(m_fileName);
        } else if (!ini.Save()) {
            result.Msg = ini.ErrorString();
        }
        if (!result.Msg.isEmpty()) {
            m_lastError = result.Msg;
            ExceptionSink::report(result.Msg, QStringLiteral("EFCreateError"), kSettingsClass);
            return result;
        }
    } catch (const std::exception &ex) {
        result.Msg = QString::fromUtf8(ex.what());
        m_lastError = result.Msg;
        ExceptionSink::report(ex, kSettingsClass);
        return result;
    }
    // The file holds every group now; only then are the flags cleared.
    for (TItemSettings::Group group : TItemSettings::SavedGroups())
        e.SetModified(group, false);
    // CopyFrom also copies the cleared flags into Current.
    m_current->CopyFrom(e);
    result.Success = true;
    return result;
}

bool TManagerSettings::SaveMainFormGeometry()
{
    TItemSettings &c = *m_current;
    // Nothing flagged means nothing to write, so the call succeeds.
    if (!c.MainFormIsModified())
        return true;
    try {
        // Only GroupMainForm is written, and from Current rather than Edit; the geometry is never
        // part of Save.
        TIniXml ini(m_fileName);
        const bool written =
            SettingsFields::WriteGroup(c, ini, QString(), TItemSettings::Fields(), TItemSettings::GroupMainForm);
        if (!written || !ini.Save()) {
            // Falls back to a message naming the file when the ini has no error text of its own.
            m_lastError = ini.ErrorString().isEmpty() ? QStringLiteral("Cannot write %1").arg(m_fileName) : ini.ErrorString();
            ExceptionSink::report(m_lastError, QStringLiteral("EFCreateError"), kSettingsClass);
            return false;
        }
    } catch (const std::exception &ex) {
        m_lastError = QString::fromUtf8(ex.what());
        ExceptionSink::report(ex, kSettingsClass);
        return false;
    }
    // The flag is cleared only after the file is saved, so a failed write is tried again on the
    // next call.
    c.ClearMainFormIsModified();
    return true;
}

bool TManagerSettings::SaveLastLogin()
{
    TItemSettings &c = *m_current;
    // Same steps as SaveMainFormGeometry, for GroupLastLogin, which holds the GENERAL/LAST_LOGIN
    // key.
    if (!c.LastLoginIsModified())
        return true;
    try {
        TIniXml ini(m_fileName);
        const bool written =
            SettingsFields::WriteGroup(c, ini, QString(), TItemSettings::Fields(), TItemSettings::GroupLastLogin);
        if (!written || !ini.Save()) {
            m_lastError = ini.ErrorString().isEmpty() ? QStringLiteral("Cannot write %1").arg(m_fileName) : ini.ErrorString();
            ExceptionSink::report(m_lastError, QStringLiteral("EFCreateError"), kSettingsClass);
            return false;
        }
    } catch (const std::exception &ex) {
        m_lastError = QString::fromUtf8(ex.what());
        ExceptionSink::report(ex, kSettingsClass);
        return false;
    }
    c.SetLastLoginIsModified(false);
    return true;
}

void TManagerSettings::CopyCurrentToEdit()
{
    // Gives Edit the values and flags of Current. Changes in Edit then reach Current only through
    // Save or CopyEditToCurrent.
    m_edit->CopyFrom(*m_current);
}

void TManagerSettings::CopyEditToCurrent()
{
    // Copies without writing the file. The flags come along, so a later SaveMainFormGeometry or
    // SaveLastLogin sees Edit's flags for those groups.
    m_current->CopyFrom(*m_edit);
}

void TManagerSettings::fillList(TObjectList<TItemDBBase> &list, const QList<std::pair<int, QString>> &items)
{
    // The list is emptied first, so a rebuild after a language change does not duplicate items.
    list.Clear();
    for (const auto &[id, name] : items) {
        TItemDBBase *item = list.AddNew();
        item->SetID(id);
        item->SetName(name);
        item->SetIsModified(false);
    }
}

void TManagerSettings::BuildOptionLists()
{
    // Ids start at 1. For the export separators they match GetExportSeparator, where 2 gives a
    // comma.
    fillList(m_componentSizes, {{1, strtxtComponentSizeSmall}, {2, strtxtComponentSizeMedium}, {3, strtxtComponentSizeBig}});
    fillList(m_exportSeparators, {{1, strtxtExportSemicolon}, {2, strtxtExportComma}});
    fillList(m_receiptSizes, {{1, strtxtReceiptWeigthA4}, {2, strtxtReceiptWeigthA5}, {3, strtxtReceiptWeigthCustom}});
    fillList(m_roundings, {{1, strtxtRoundingDefault}, {2, strtxtRoundingUp}, {3, strtxtRoundingDown}});
    static const char *const resolutions[] = {
        "160x120", "176x144", "184x144", "184x72",  "188x120", "188x144", "188x60",  "188x72",  "192x120", "192x128",
        "192x144", "192x160", "192x60",  "192x64",  "192x72",  "192x80",  "256x128", "255x160", "256x64",  "256x80",
        "320x240", "352x240", "352x288", "368x144", "368x288", "376x120", "376x144", "376x240", "376x288", "384x120",
        "384x128", "384x144", "384x160", "384x240", "384x256", "384x288", "384x320", "480x288", "480x480", "512x128",
        "512x160", "512x256", "512x320", "640x480", "704x480", "704x576", "720x480", "720x576", "736x288", "736x576",
        "752x240", "752x288", "752x480", "752x576", "768x240", "768x288", "768x480", "768x576"};
    QList<std::pair<int, QString>> resolutionItems;
    for (const char *r : resolutions)
        resolutionItems.append({0, QString::fromLatin1(r)});
    fillList(m_cameraResolutions, resolutionItems);
    // Printer ids start at 0 for None, and these names are fixed texts rather than message-table
    // entries.
    fillList(m_receiptPrinters, {{0, QStringLiteral("None")},
              {1, QStringLiteral("Epson Generic")},
              {2, QStringLiteral("HP Generic")},
              {3, QStringLiteral("IBM Generic")}});
    fillList(m_seriesFormats, {{0, strtxtSeriesFormatNum0}});
}

void TManagerSettings::GetNextWeighingNbr(TResultRec &result)
{
    // Passes the call to the setting service; result carries its outcome.
    m_settingService->GetNextWeighingNbr(result);
}

void TManagerSettings::SetNextWeighingNbr(int number, TResultRec &result)
{
    m_settingService->SetNextWeighingNbr(number, result);
}

QString TManagerSettings::NoSettingsFileMessage()
{
    // The language comes from TManagerLanguages, not from the IdLanguage of Current, so the text
    // does not depend on Load having run.
    return TFormResources::TextIn(strtxtNoSettingsFile, TManagerLanguages::GetInstance()->DefaultLanguageId());
}

QString TManagerSettings::GetExportSeparator() const
{
    // IdExportSeparator 1, 0 or any value other than 2 gives a semicolon.
    return m_current->IdExportSeparator() == 2 ? QStringLiteral(",") : QStringLiteral(";");
}

TItemDBBase *TManagerSettings::GetCameraResolution(int index) const
{
    // The index is a position in CameraResolutions, in the order BuildOptionLists adds them.
    return m_cameraResolutions.At(index);
}
