#include "core/cManagerSettings.h"

#include "core/cManagerLanguages.h"
#include "core/cServiceSetting.h"
#include "core/uEncryptStr.h"
#include "core/uFrmResource.h"
#include "core/uIniXml.h"
#include "platform/exceptionsink.h"

#include <QFile>

namespace {
int defaultLanguageId()
{
    return TManagerLanguages::GetInstance()->DefaultLanguageId();
}

const QString kSettingsClass = QStringLiteral("TManagerSettings");

TManagerSettings *g_instance = nullptr;
} // namespace

// ---------------------------------------------------------------------------------------

TItemSettings::TItemSettings(QObject *parent) : TBaseControlBind(parent)
{
    SetDefaults();
}

TItemSettings::~TItemSettings() = default;

void TItemSettings::SetDefaults()
{
    m_dbPath.clear();
    m_dbServer.clear();
    m_dbIsLocal = true;
    m_dbUser.clear();
    m_dbPassword.clear();
    m_dbLocalPassword = TManagerSettings::DefaultDbLocalPassword;
    m_dbIsModified = false;
    m_dbCharSet.clear();

    m_isFullScreen = false;
    m_idExportSeparator = 1;
    m_idLanguage = defaultLanguageId();
    m_isPassw2CloseApp = false;
    m_isPassw2MinApp = false;
    m_generalIsModified = false;
    m_lastLogin.clear();
    m_lastLoginIsModified = false;

    m_colorSchemaName = TManagerSettings::DefaultColorSchemaName;
    m_mainFormIsModified = false;
    m_mainFormPosX = MainFormPosNotStored;
    m_mainFormPosY = MainFormPosNotStored;
    m_mainFormSizeX = MainFormSizeNotStored;
    m_mainFormSizeY = MainFormSizeNotStored;

    m_idLicence = 0;
    m_licenceIsModified = false;

    m_cameraWindowWidth = 0;
    m_cameraWindowHeight = 0;
    m_cameraWindowMode = 0;
    m_cameraMultiplex = false;
    m_cameraIsModified = false;

    m_idSeriesFormatNum = 0;
    m_isSeriesAutoPrint = false;
    m_seriesIsModified = false;

    m_ioIsActive = false;
    m_ioIp.clear();
    m_ioIpPort = 0;
    m_ioIsModified = false;
}

void TItemSettings::CopyFrom(const TItemSettings &s)
{
    m_dbPath = s.m_dbPath;
    m_dbServer = s.m_dbServer;
    m_dbIsLocal = s.m_dbIsLocal;
    m_dbUser = s.m_dbUser;
    m_dbPassword = s.m_dbPassword;
    m_dbLocalPassword = s.m_dbLocalPassword;
    m_dbIsModified = s.m_dbIsModified;
    m_dbCharSet = s.m_dbCharSet;

    m_isFullScreen = s.m_isFullScreen;
    m_idExportSeparator = s.m_idExportSeparator;
    m_idLanguage = s.m_idLanguage;
    m_isPassw2CloseApp = s.m_isPassw2CloseApp;
    m_isPassw2MinApp = s.m_isPassw2MinApp;
    m_generalIsModified = s.m_generalIsModified;
    m_lastLogin = s.m_lastLogin;
    m_lastLoginIsModified = s.m_lastLoginIsModified;

    m_colorSchemaName = s.m_colorSchemaName;
    m_mainFormIsModified = s.m_mainFormIsModified;
    m_mainFormPosX = s.m_mainFormPosX;
    m_mainFormPosY = s.m_mainFormPosY;
    m_mainFormSizeX = s.m_mainFormSizeX;
    m_mainFormSizeY = s.m_mainFormSizeY;

    m_idLicence = s.m_idLicence;
    m_licenceIsModified = s.m_licenceIsModified;

    m_cameraWindowWidth = s.m_cameraWindowWidth;
    m_cameraWindowHeight = s.m_cameraWindowHeight;
    m_cameraWindowMode = s.m_cameraWindowMode;
    m_cameraMultiplex = s.m_cameraMultiplex;
    m_cameraIsModified = s.m_cameraIsModified;

    m_idSeriesFormatNum = s.m_idSeriesFormatNum;
    m_isSeriesAutoPrint = s.m_isSeriesAutoPrint;
    m_seriesIsModified = s.m_seriesIsModified;

    m_ioIsActive = s.m_ioIsActive;
    m_ioIp = s.m_ioIp;
    m_ioIpPort = s.m_ioIpPort;
    m_ioIsModified = s.m_ioIsModified;
}

bool TItemSettings::HasModifiedGroups() const
{
    return m_dbIsModified || m_generalIsModified || m_licenceIsModified || m_cameraIsModified
           || m_seriesIsModified || m_ioIsModified;
}

void TItemSettings::SetDbPath(const QString &value) { change(m_dbPath, value, m_dbIsModified); }
void TItemSettings::SetDbServer(const QString &value) { change(m_dbServer, value, m_dbIsModified); }
void TItemSettings::SetDbIsLocal(bool value) { change(m_dbIsLocal, value, m_dbIsModified); }
void TItemSettings::SetDbIsRemote(bool value)
{
    m_dbIsLocal = !value;
    m_dbIsModified = true;
}
void TItemSettings::SetDbUser(const QString &value) { change(m_dbUser, value, m_dbIsModified); }
void TItemSettings::SetDbPassword(const QString &value) { change(m_dbPassword, value, m_dbIsModified); }
void TItemSettings::SetDbLocalPassword(const QString &value) { change(m_dbLocalPassword, value, m_dbIsModified); }

void TItemSettings::SetIsFullScreen(bool value) { change(m_isFullScreen, value, m_generalIsModified); }
void TItemSettings::SetIdExportSeparator(int value) { change(m_idExportSeparator, value, m_generalIsModified); }
void TItemSettings::SetIdLanguage(int value) { change(m_idLanguage, value, m_generalIsModified); }
void TItemSettings::SetIsPassw2CloseApp(bool value) { change(m_isPassw2CloseApp, value, m_generalIsModified); }
void TItemSettings::SetIsPassw2MinApp(bool value) { change(m_isPassw2MinApp, value, m_generalIsModified); }
void TItemSettings::SetLastLogin(const QString &value) { change(m_lastLogin, value, m_lastLoginIsModified); }

void TItemSettings::SetColorSchemaName(const QString &value)
{
    change(m_colorSchemaName, value, m_mainFormIsModified);
}

void TItemSettings::SetMainFormPos(int x, int y)
{
    if (x == m_mainFormPosX && y == m_mainFormPosY)
        return;
    m_mainFormPosX = x;
    m_mainFormPosY = y;
    m_mainFormIsModified = true;
}

void TItemSettings::SetMainFormSize(int x, int y)
{
    if (x == m_mainFormSizeX && y == m_mainFormSizeY)
        return;
    m_mainFormSizeX = x;
    m_mainFormSizeY = y;
    m_mainFormIsModified = true;
}

void TItemSettings::SetIdLicence(int value) { change(m_idLicence, value, m_licenceIsModified); }

void TItemSettings::SetCameraWindowWidth(int value) { change(m_cameraWindowWidth, value, m_cameraIsModified); }
void TItemSettings::SetCameraWindowHeight(int value) { change(m_cameraWindowHeight, value, m_cameraIsModified); }
void TItemSettings::SetCameraWindowMode(int value) { change(m_cameraWindowMode, value, m_cameraIsModified); }
void TItemSettings::SetCameraMultiplex(bool value) { change(m_cameraMultiplex, value, m_cameraIsModified); }

void TItemSettings::SetIdSeriesFormatNum(int value) { change(m_idSeriesFormatNum, value, m_seriesIsModified); }
void TItemSettings::SetIsSeriesAutoPrint(bool value) { change(m_isSeriesAutoPrint, value, m_seriesIsModified); }

void TItemSettings::SetIoIsActive(bool value) { change(m_ioIsActive, value, m_ioIsModified); }
void TItemSettings::SetIoIp(const QString &value) { change(m_ioIp, value, m_ioIsModified); }
void TItemSettings::SetIoIpPort(int value) { change(m_ioIpPort, value, m_ioIsModified); }

// ---------------------------------------------------------------------------------------

TManagerSettings *TManagerSettings::GetInstance()
{
    if (!g_instance)
        g_instance = new TManagerSettings();
    return g_instance;
}

void TManagerSettings::ReleaseInstance()
{
    delete g_instance;
    g_instance = nullptr;
}

TManagerSettings::TManagerSettings()
    : m_current(std::make_unique<TItemSettings>()),
      m_edit(std::make_unique<TItemSettings>()),
      m_settingService(std::make_unique<TServiceSetting>())
{
    BuildOptionLists();
}

TManagerSettings::~TManagerSettings()
{
    if (g_instance == this)
        g_instance = nullptr;
}

void TManagerSettings::SetFileName(const QString &path)
{
    m_fileName = path;
    emit FileNameChanged(path);
}

bool TManagerSettings::Load()
{
    m_lastError.clear();
    if (m_fileName.isEmpty() || !QFile::exists(m_fileName))
        return true;
    try {
        TIniXml ini(m_fileName);
        if (ini.IsError()) {
            m_lastError = QStringLiteral("Cannot read the settings file %1: %2").arg(m_fileName, ini.ErrorString());
            ExceptionSink::report(m_lastError, QStringLiteral("EFOpenError"), kSettingsClass);
            return false;
        }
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

    c.SetDbPath(ini.ReadString(QStringLiteral("DATABASE/PATH")));
    c.SetDbServer(ini.ReadString(QStringLiteral("DATABASE/SERVER")));
    c.SetDbIsLocal(ini.ReadBool(QStringLiteral("DATABASE/IS_LOCAL")));
    c.SetDbUser(TEncryptStr::Decrypt(ini.ReadString(QStringLiteral("DATABASE/USER"))));
    c.SetDbPassword(TEncryptStr::Decrypt(ini.ReadString(QStringLiteral("DATABASE/PASSWORD"))));
    const QString localPassword = ini.ReadString(KeyDbLocalPassword);
    if (!localPassword.isEmpty())
        c.SetDbLocalPassword(TEncryptStr::Decrypt(localPassword));
    c.SetDbIsModified(false);

    c.SetIsFullScreen(ini.ReadBool(QStringLiteral("GENERAL/FULL_SCREEN")));
    c.SetIdExportSeparator(ini.ReadInteger(QStringLiteral("GENERAL/EXPORT_SEPARATOR"), 0));
    int language = ini.ReadInteger(QStringLiteral("GENERAL/LANGUAGE"), 0);
    if (language <= 0) {
        language = defaultLanguageId();
        ini.WriteInteger(QStringLiteral("GENERAL/LANGUAGE"), language);
    }
    c.SetIdLanguage(language);
    c.SetIsPassw2CloseApp(ini.ReadBool(QStringLiteral("GENERAL/IS_PASSW_2_CLOSE")));
    c.SetIsPassw2MinApp(ini.ReadBool(QStringLiteral("GENERAL/IS_PASSW_2_MIN")));
    c.SetGeneralIsModified(false);

    c.SetColorSchemaName(ini.ReadString(QStringLiteral("FORM_MAIN/COLOR_SCHEMA_NAME")));
    c.SetMainFormPos(ini.ReadInteger(QStringLiteral("FORM_MAIN/POS_X"), TItemSettings::MainFormPosNotStored),
                     ini.ReadInteger(QStringLiteral("FORM_MAIN/POS_Y"), TItemSettings::MainFormPosNotStored));
    c.SetMainFormSize(ini.ReadInteger(QStringLiteral("FORM_MAIN/SIZE_X"), TItemSettings::MainFormSizeNotStored),
                      ini.ReadInteger(QStringLiteral("FORM_MAIN/SIZE_Y"), TItemSettings::MainFormSizeNotStored));
    c.ClearMainFormIsModified();

    c.SetIdLicence(ini.ReadInteger(QStringLiteral("LICENCE/ID_LICENCE"), 0));
    c.SetLicenceIsModified(false);

    c.SetLastLogin(ini.ReadString(QStringLiteral("GENERAL/LAST_LOGIN")));
    c.SetLastLoginIsModified(false);

    c.SetCameraWindowWidth(ini.ReadInteger(QStringLiteral("CAMERA/WINDOW_WIDTH"), 0));
    c.SetCameraWindowHeight(ini.ReadInteger(QStringLiteral("CAMERA/WINDOW_HEIGHT"), 0));
    c.SetCameraWindowMode(ini.ReadInteger(QStringLiteral("CAMERA/WINDOW_MODE"), 0));
    c.SetCameraMultiplex(ini.ReadBool(QStringLiteral("CAMERA/WINDOW_MULTIPLEX")));
    c.SetCameraIsModified(false);

    c.SetIdSeriesFormatNum(ini.ReadInteger(QStringLiteral("SERIES/FORMAT_NUM"), 0));
    c.SetIsSeriesAutoPrint(ini.ReadBool(QStringLiteral("SERIES/AUTO_PRINT")));
    c.SetSeriesIsModified(false);

    c.SetIoIsActive(ini.ReadBool(QStringLiteral("IO_LOGIC/IS_ACTIVE")));
    c.SetIoIp(ini.ReadString(QStringLiteral("IO_LOGIC/IP")));
    c.SetIoIpPort(ini.ReadInteger(QStringLiteral("IO_LOGIC/IP_PORT"), 0));
    c.SetIoIsModified(false);
}

namespace {
// Collects the results of a group's writes: one failed write fails the save.
struct GroupWriter
{
    TIniXml &ini;
    bool ok = true;
    void string(const char *key, const QString &v) { ok = ini.WriteString(QLatin1String(key), v) && ok; }
    void string(const QString &key, const QString &v) { ok = ini.WriteString(key, v) && ok; }
    void integer(const char *key, int v) { ok = ini.WriteInteger(QLatin1String(key), v) && ok; }
    void boolean(const char *key, bool v) { ok = ini.WriteBool(QLatin1String(key), v) && ok; }
};
} // namespace

TResultRec TManagerSettings::Save()
{
    TResultRec result;
    m_lastError.clear();
    TItemSettings &e = *m_edit;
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
        GroupWriter w{ini};
        if (e.DbIsModified()) {
            w.string("DATABASE/PATH", e.DbPath());
            w.string("DATABASE/SERVER", e.DbServer());
            w.boolean("DATABASE/IS_LOCAL", e.DbIsLocal());
            w.string("DATABASE/USER", TEncryptStr::Encrypt(e.DbUser()));
            w.string("DATABASE/PASSWORD", TEncryptStr::Encrypt(e.DbPassword()));
            w.string(KeyDbLocalPassword, TEncryptStr::Encrypt(e.DbLocalPassword()));
        }
        if (e.GeneralIsModified()) {
            w.boolean("GENERAL/FULL_SCREEN", e.IsFullScreen());
            w.integer("GENERAL/EXPORT_SEPARATOR", e.IdExportSeparator());
            w.integer("GENERAL/LANGUAGE", e.IdLanguage());
            w.boolean("GENERAL/IS_PASSW_2_CLOSE", e.IsPassw2CloseApp());
            w.boolean("GENERAL/IS_PASSW_2_MIN", e.IsPassw2MinApp());
        }
        if (e.SeriesIsModified()) {
            w.integer("SERIES/FORMAT_NUM", e.IdSeriesFormatNum());
            w.boolean("SERIES/AUTO_PRINT", e.IsSeriesAutoPrint());
        }
        if (e.LicenceIsModified())
            w.integer("LICENCE/ID_LICENCE", e.IdLicence());
        if (e.CameraIsModified()) {
            w.integer("CAMERA/WINDOW_WIDTH", e.CameraWindowWidth());
            w.integer("CAMERA/WINDOW_HEIGHT", e.CameraWindowHeight());
            w.integer("CAMERA/WINDOW_MODE", e.CameraWindowMode());
            w.boolean("CAMERA/WINDOW_MULTIPLEX", e.CameraMultiplex());
        }
        if (e.IoIsModified()) {
            w.boolean("IO_LOGIC/IS_ACTIVE", e.IoIsActive());
            w.string("IO_LOGIC/IP", e.IoIp());
            w.integer("IO_LOGIC/IP_PORT", e.IoIpPort());
        }
        if (!w.ok) {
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
    e.SetDbIsModified(false);
    e.SetGeneralIsModified(false);
    e.SetSeriesIsModified(false);
    e.SetLicenceIsModified(false);
    e.SetCameraIsModified(false);
    e.SetIoIsModified(false);
    m_current->CopyFrom(e);
    result.Success = true;
    return result;
}

bool TManagerSettings::SaveMainFormGeometry()
{
    TItemSettings &c = *m_current;
    if (!c.MainFormIsModified())
        return true;
    try {
        TIniXml ini(m_fileName);
        GroupWriter w{ini};
        w.string("FORM_MAIN/COLOR_SCHEMA_NAME", c.ColorSchemaName());
        w.integer("FORM_MAIN/POS_X", c.MainFormPosX());
        w.integer("FORM_MAIN/POS_Y", c.MainFormPosY());
        w.integer("FORM_MAIN/SIZE_X", c.MainFormSizeX());
        w.integer("FORM_MAIN/SIZE_Y", c.MainFormSizeY());
        if (!w.ok || !ini.Save()) {
            m_lastError = ini.ErrorString().isEmpty() ? QStringLiteral("Cannot write %1").arg(m_fileName) : ini.ErrorString();
            ExceptionSink::report(m_lastError, QStringLiteral("EFCreateError"), kSettingsClass);
            return false;
        }
    } catch (const std::exception &ex) {
        m_lastError = QString::fromUtf8(ex.what());
        ExceptionSink::report(ex, kSettingsClass);
        return false;
    }
    c.ClearMainFormIsModified();
    return true;
}

bool TManagerSettings::SaveLastLogin()
{
    TItemSettings &c = *m_current;
    if (!c.LastLoginIsModified())
        return true;
    try {
        TIniXml ini(m_fileName);
        if (!ini.WriteString(QStringLiteral("GENERAL/LAST_LOGIN"), c.LastLogin()) || !ini.Save()) {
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
    m_edit->CopyFrom(*m_current);
}

void TManagerSettings::CopyEditToCurrent()
{
    m_current->CopyFrom(*m_edit);
}

void TManagerSettings::fillList(QList<TItemDBBase *> &list, QObject *owner,
                                const QList<std::pair<int, QString>> &items)
{
    qDeleteAll(list);
    list.clear();
    for (const auto &[id, name] : items) {
        auto *item = new TItemDBBase(owner);
        item->SetID(id);
        item->SetName(name);
        item->SetIsModified(false);
        list.append(item);
    }
}

void TManagerSettings::BuildOptionLists()
{
    fillList(m_componentSizes, this,
             {{1, strtxtComponentSizeSmall}, {2, strtxtComponentSizeMedium}, {3, strtxtComponentSizeBig}});
    fillList(m_exportSeparators, this, {{1, strtxtExportSemicolon}, {2, strtxtExportComma}});
    fillList(m_receiptSizes, this, {{1, strtxtReceiptWeigthA4}, {2, strtxtReceiptWeigthA5}, {3, strtxtReceiptWeigthCustom}});
    fillList(m_roundings, this, {{1, strtxtRoundingDefault}, {2, strtxtRoundingUp}, {3, strtxtRoundingDown}});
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
    fillList(m_cameraResolutions, this, resolutionItems);
    fillList(m_receiptPrinters, this,
             {{0, QStringLiteral("None")},
              {1, QStringLiteral("Epson Generic")},
              {2, QStringLiteral("HP Generic")},
              {3, QStringLiteral("IBM Generic")}});
    fillList(m_seriesFormats, this, {{0, strtxtSeriesFormatNum0}});
}

void TManagerSettings::GetNextWeighingNbr(TResultRec &result)
{
    m_settingService->GetNextWeighingNbr(result);
}

void TManagerSettings::SetNextWeighingNbr(int number, TResultRec &result)
{
    m_settingService->SetNextWeighingNbr(number, result);
}

QString TManagerSettings::NoSettingsFileMessage()
{
    return TFormResources::TextIn(strtxtNoSettingsFile, TManagerLanguages::GetInstance()->DefaultLanguageId());
}

QString TManagerSettings::GetExportSeparator() const
{
    return m_current->IdExportSeparator() == 2 ? QStringLiteral(",") : QStringLiteral(";");
}

TItemDBBase *TManagerSettings::GetCameraResolution(int index) const
{
    if (index < 0 || index >= m_cameraResolutions.size())
        return nullptr;
    return m_cameraResolutions.at(index);
}
