#pragma once

#include "core/uControlBind.h"
#include "core/uItemDbBase.h"
#include "core/uObjectList.h"
#include "core/uSettingsFields.h"
#include "core/uSingleton.h"

#include <QList>
#include <QString>
#include <array>
#include <memory>

class TIniXml;
class TServiceSetting;

// The station-local options of the settings file, by group. Setters store a value and
// set their group's flag only when the value changes (texts compared as they are);
// Save writes only the flagged groups. Settings windows bind these properties by name.
// Fields() describes every stored value once; defaults, copies, loads and saves use it.
class TItemSettings : public TBaseControlBind
{
    Q_OBJECT
    // DATABASE
    Q_PROPERTY(QString DbPath READ DbPath WRITE SetDbPath)
    Q_PROPERTY(QString DbServer READ DbServer WRITE SetDbServer)
    Q_PROPERTY(bool DbIsLocal READ DbIsLocal WRITE SetDbIsLocal)
    Q_PROPERTY(bool DbIsRemote READ DbIsRemote WRITE SetDbIsRemote)
    Q_PROPERTY(QString DbUser READ DbUser WRITE SetDbUser)
    Q_PROPERTY(QString DbPassword READ DbPassword WRITE SetDbPassword)
    Q_PROPERTY(QString DbLocalPassword READ DbLocalPassword WRITE SetDbLocalPassword)
    Q_PROPERTY(bool DbIsModified READ DbIsModified WRITE SetDbIsModified)
    Q_PROPERTY(QString DbCharSet READ DbCharSet WRITE SetDbCharSet)
    // GENERAL
    Q_PROPERTY(bool IsFullScreen READ IsFullScreen WRITE SetIsFullScreen)
    Q_PROPERTY(int IdExportSeparator READ IdExportSeparator WRITE SetIdExportSeparator)
    Q_PROPERTY(int IdLanguage READ IdLanguage WRITE SetIdLanguage)
    Q_PROPERTY(bool IsPassw2CloseApp READ IsPassw2CloseApp WRITE SetIsPassw2CloseApp)
    Q_PROPERTY(bool IsPassw2MinApp READ IsPassw2MinApp WRITE SetIsPassw2MinApp)
    Q_PROPERTY(QString ConsolePassword READ ConsolePassword WRITE SetConsolePassword)
    Q_PROPERTY(QString StructurePassword READ StructurePassword WRITE SetStructurePassword)
    Q_PROPERTY(bool GeneralIsModified READ GeneralIsModified WRITE SetGeneralIsModified)
    Q_PROPERTY(QString LastLogin READ LastLogin WRITE SetLastLogin)
    Q_PROPERTY(bool LastLoginIsModified READ LastLoginIsModified WRITE SetLastLoginIsModified)
    // FORM_MAIN
    Q_PROPERTY(QString ColorSchemaName READ ColorSchemaName WRITE SetColorSchemaName)
    Q_PROPERTY(bool MainFormIsModified READ MainFormIsModified)
    Q_PROPERTY(int MainFormPosX READ MainFormPosX WRITE SetMainFormPosX)
    Q_PROPERTY(int MainFormPosY READ MainFormPosY WRITE SetMainFormPosY)
    Q_PROPERTY(int MainFormSizeX READ MainFormSizeX WRITE SetMainFormSizeX)
    Q_PROPERTY(int MainFormSizeY READ MainFormSizeY WRITE SetMainFormSizeY)
    // LICENCE
    Q_PROPERTY(int IdLicence READ IdLicence WRITE SetIdLicence)
    Q_PROPERTY(bool LicenceIsModified READ LicenceIsModified WRITE SetLicenceIsModified)
    // CAMERA
    Q_PROPERTY(int CameraWindowWidth READ CameraWindowWidth WRITE SetCameraWindowWidth)
    Q_PROPERTY(int CameraWindowHeight READ CameraWindowHeight WRITE SetCameraWindowHeight)
    Q_PROPERTY(int CameraWindowMode READ CameraWindowMode WRITE SetCameraWindowMode)
    Q_PROPERTY(bool CameraWindowModeSymetric READ CameraWindowModeSymetric WRITE SetCameraWindowModeSymetric)
    Q_PROPERTY(bool CameraWindowModeVertically READ CameraWindowModeVertically WRITE SetCameraWindowModeVertically)
    Q_PROPERTY(bool CameraWindowModeHorizontally READ CameraWindowModeHorizontally WRITE SetCameraWindowModeHorizontally)
    Q_PROPERTY(bool CameraMultiplex READ CameraMultiplex WRITE SetCameraMultiplex)
    Q_PROPERTY(bool CameraIsModified READ CameraIsModified WRITE SetCameraIsModified)
    // SERIES
    Q_PROPERTY(int IdSeriesFormatNum READ IdSeriesFormatNum WRITE SetIdSeriesFormatNum)
    Q_PROPERTY(bool IsSeriesAutoPrint READ IsSeriesAutoPrint WRITE SetIsSeriesAutoPrint)
    Q_PROPERTY(bool SeriesIsModified READ SeriesIsModified WRITE SetSeriesIsModified)
    // IO_LOGIC
    Q_PROPERTY(bool IoIsActive READ IoIsActive WRITE SetIoIsActive)
    Q_PROPERTY(QString IoIp READ IoIp WRITE SetIoIp)
    Q_PROPERTY(int IoIpPort READ IoIpPort WRITE SetIoIpPort)
    Q_PROPERTY(bool IoIsModified READ IoIsModified WRITE SetIoIsModified)

public:
    static constexpr int MainFormPosNotStored = -1000;
    static constexpr int MainFormSizeNotStored = 0;

    // The groups of the file, each with its modified flag.
    enum Group { GroupDb, GroupGeneral, GroupMainForm, GroupLicence, GroupLastLogin, GroupCamera, GroupSeries, GroupIo,
                 GroupCount };
    // Every stored value, in the order a load reads them.
    static const TSettingsFields &Fields();
    // The groups Save writes, in its order.
    static const QList<Group> &SavedGroups();

    bool IsModified(Group group) const { return m_modified[group]; }
    void SetModified(Group group, bool value) { m_modified[group] = value; }

    explicit TItemSettings(QObject *parent = nullptr);
    ~TItemSettings() override;

    // The defaults of a station that has never saved anything.
    void SetDefaults();
    // Every field, flags included.
    void CopyFrom(const TItemSettings &source);

    const QString &DbPath() const { return m_dbPath; }
    const QString &DbServer() const { return m_dbServer; }
    bool DbIsLocal() const { return m_dbIsLocal; }
    bool DbIsRemote() const { return !m_dbIsLocal; }
    const QString &DbUser() const { return m_dbUser; }
    const QString &DbPassword() const { return m_dbPassword; }
    const QString &DbLocalPassword() const { return m_dbLocalPassword; }
    bool DbIsModified() const { return m_modified[GroupDb]; }
    const QString &DbCharSet() const { return m_dbCharSet; }
    void SetDbPath(const QString &value);
    void SetDbServer(const QString &value);
    void SetDbIsLocal(bool value);
    // Sets DbIsModified on every write, changed or not (the dialog's radio buttons).
    void SetDbIsRemote(bool value);
    void SetDbUser(const QString &value);
    void SetDbPassword(const QString &value);
    void SetDbLocalPassword(const QString &value);
    void SetDbIsModified(bool value) { m_modified[GroupDb] = value; }
    // Filled after connecting; never stored.
    void SetDbCharSet(const QString &value) { m_dbCharSet = value; }

    bool IsFullScreen() const { return m_isFullScreen; }
    int IdExportSeparator() const { return m_idExportSeparator; }
    int IdLanguage() const { return m_idLanguage; }
    bool IsPassw2CloseApp() const { return m_isPassw2CloseApp; }
    bool IsPassw2MinApp() const { return m_isPassw2MinApp; }
    bool GeneralIsModified() const { return m_modified[GroupGeneral]; }
    // Kept scrambled in the file; an installer changes them there.
    const QString &ConsolePassword() const { return m_consolePassword; }
    const QString &StructurePassword() const { return m_structurePassword; }
    void SetConsolePassword(const QString &value);
    void SetStructurePassword(const QString &value);
    const QString &LastLogin() const { return m_lastLogin; }
    bool LastLoginIsModified() const { return m_modified[GroupLastLogin]; }
    void SetIsFullScreen(bool value);
    void SetIdExportSeparator(int value);
    void SetIdLanguage(int value);
    void SetIsPassw2CloseApp(bool value);
    void SetIsPassw2MinApp(bool value);
    void SetGeneralIsModified(bool value) { m_modified[GroupGeneral] = value; }
    void SetLastLogin(const QString &value);
    void SetLastLoginIsModified(bool value) { m_modified[GroupLastLogin] = value; }

    const QString &ColorSchemaName() const { return m_colorSchemaName; }
    bool MainFormIsModified() const { return m_modified[GroupMainForm]; }
    int MainFormPosX() const { return m_mainFormPosX; }
    int MainFormPosY() const { return m_mainFormPosY; }
    int MainFormSizeX() const { return m_mainFormSizeX; }
    int MainFormSizeY() const { return m_mainFormSizeY; }
    void SetColorSchemaName(const QString &value);
    // Each pair sets MainFormIsModified when either number differs.
    void SetMainFormPos(int x, int y);
    void SetMainFormSize(int x, int y);
    void SetMainFormPosX(int x) { SetMainFormPos(x, m_mainFormPosY); }
    void SetMainFormPosY(int y) { SetMainFormPos(m_mainFormPosX, y); }
    void SetMainFormSizeX(int x) { SetMainFormSize(x, m_mainFormSizeY); }
    void SetMainFormSizeY(int y) { SetMainFormSize(m_mainFormSizeX, y); }
    void ClearMainFormIsModified() { m_modified[GroupMainForm] = false; }

    int IdLicence() const { return m_idLicence; }
    bool LicenceIsModified() const { return m_modified[GroupLicence]; }
    void SetIdLicence(int value);
    void SetLicenceIsModified(bool value) { m_modified[GroupLicence] = value; }

    int CameraWindowWidth() const { return m_cameraWindowWidth; }
    int CameraWindowHeight() const { return m_cameraWindowHeight; }
    int CameraWindowMode() const { return m_cameraWindowMode; }
    bool CameraWindowModeSymetric() const { return m_cameraWindowMode == 1; }
    bool CameraWindowModeVertically() const { return m_cameraWindowMode == 2; }
    bool CameraWindowModeHorizontally() const { return m_cameraWindowMode == 3; }
    bool CameraMultiplex() const { return m_cameraMultiplex; }
    bool CameraIsModified() const { return m_modified[GroupCamera]; }
    void SetCameraWindowWidth(int value);
    void SetCameraWindowHeight(int value);
    void SetCameraWindowMode(int value);
    // Writing any value selects the mode of the property (three radio buttons bind them).
    void SetCameraWindowModeSymetric(bool) { SetCameraWindowMode(1); }
    void SetCameraWindowModeVertically(bool) { SetCameraWindowMode(2); }
    void SetCameraWindowModeHorizontally(bool) { SetCameraWindowMode(3); }
    void SetCameraMultiplex(bool value);
    void SetCameraIsModified(bool value) { m_modified[GroupCamera] = value; }

    int IdSeriesFormatNum() const { return m_idSeriesFormatNum; }
    bool IsSeriesAutoPrint() const { return m_isSeriesAutoPrint; }
    bool SeriesIsModified() const { return m_modified[GroupSeries]; }
    void SetIdSeriesFormatNum(int value);
    void SetIsSeriesAutoPrint(bool value);
    void SetSeriesIsModified(bool value) { m_modified[GroupSeries] = value; }

    bool IoIsActive() const { return m_ioIsActive; }
    const QString &IoIp() const { return m_ioIp; }
    int IoIpPort() const { return m_ioIpPort; }
    bool IoIsModified() const { return m_modified[GroupIo]; }
    void SetIoIsActive(bool value);
    void SetIoIp(const QString &value);
    void SetIoIpPort(int value);
    void SetIoIsModified(bool value) { m_modified[GroupIo] = value; }

    // True when any group that Save writes is flagged.
    bool HasModifiedGroups() const;

private:
    template<typename T>
    void change(T &field, const T &value, Group group)
    {
        if (field == value)
            return;
        field = value;
        m_modified[group] = true;
    }

    std::array<bool, GroupCount> m_modified{};

    QString m_dbPath;
    QString m_dbServer;
    bool m_dbIsLocal = true;
    QString m_dbUser;
    QString m_dbPassword;
    QString m_dbLocalPassword;
    QString m_dbCharSet;

    bool m_isFullScreen = false;
    int m_idExportSeparator = 1;
    int m_idLanguage = 2;
    bool m_isPassw2CloseApp = false;
    bool m_isPassw2MinApp = false;
    QString m_consolePassword;
    QString m_structurePassword;
    QString m_lastLogin;

    QString m_colorSchemaName;
    int m_mainFormPosX = MainFormPosNotStored;
    int m_mainFormPosY = MainFormPosNotStored;
    int m_mainFormSizeX = MainFormSizeNotStored;
    int m_mainFormSizeY = MainFormSizeNotStored;

    int m_idLicence = 0;

    int m_cameraWindowWidth = 0;
    int m_cameraWindowHeight = 0;
    int m_cameraWindowMode = 0;
    bool m_cameraMultiplex = false;

    int m_idSeriesFormatNum = 0;
    bool m_isSeriesAutoPrint = false;

    bool m_ioIsActive = false;
    QString m_ioIp;
    int m_ioIpPort = 0;
};

// The station settings of this process: Current is in force, Edit is the settings
// dialog's working copy. Also owns the option lists of the settings windows and
// gives access to the database's weighing-number counter.
//
// The groups SCALES, CAMERAS and TERMINALS of the same file belong to their own
// managers; they read FileName() here and follow FileNameChanged.
class TManagerSettings : public QObject, public TSingleton<TManagerSettings>
{
    Q_OBJECT
    TSINGLETON_ACCESS(TManagerSettings)
    static constexpr int ReleaseRank = 20;
public:
    static inline const QString DefaultDbLocalPassword = QStringLiteral("quiblonde");
    static inline const QString DefaultColorSchemaName = QStringLiteral("Blue");
    // The service passwords of the settings dialog (SQL console, structure export).
    static inline const QString DefaultConsolePassword = QStringLiteral("wq3vbrzl");
    static inline const QString DefaultStructurePassword = QStringLiteral("wq3vbrzl_s");

    ~TManagerSettings() override;

    const QString &FileName() const { return m_fileName; }
    void SetFileName(const QString &path);

    TItemSettings *Current() const { return m_current.get(); }
    TItemSettings *Edit() const { return m_edit.get(); }

    // Reads the file into Current. Nothing happens when the file is missing. A file
    // that cannot be read keeps the values read until then and gives false with
    // LastError(); the error also goes to the exception log.
    bool Load();
    // Writes the flagged groups of Edit, then makes Current a copy of Edit. Success is
    // false with Msg when the file is missing or could not be written; the flags of
    // Edit then stay set and Current keeps its values, so nothing the user entered is lost.
    TResultRec Save();
    bool SaveMainFormGeometry();
    bool SaveLastLogin();
    QString LastError() const { return m_lastError; }

    void CopyCurrentToEdit();
    void CopyEditToCurrent();

    // The texts come from the message table in the active language; the main window
    // rebuilds the lists after the language is set.
    void BuildOptionLists();
    const TObjectList<TItemDBBase> &ComponentSizes() const { return m_componentSizes; }
    const TObjectList<TItemDBBase> &ExportSeparators() const { return m_exportSeparators; }
    const TObjectList<TItemDBBase> &ReceiptSizes() const { return m_receiptSizes; }
    const TObjectList<TItemDBBase> &Roundings() const { return m_roundings; }
    const TObjectList<TItemDBBase> &CameraResolutions() const { return m_cameraResolutions; }
    const TObjectList<TItemDBBase> &ReceiptPrinters() const { return m_receiptPrinters; }
    const TObjectList<TItemDBBase> &SeriesFormats() const { return m_seriesFormats; }

    // The weighing-number counter of the database (TServiceSetting).
    void GetNextWeighingNbr(TResultRec &result);
    void SetNextWeighingNbr(int number, TResultRec &result);
    TServiceSetting *SettingService() const { return m_settingService.get(); }

    // The "No settings file" error, which the start shows before any language is set:
    // in the default language of the language file.
    static QString NoSettingsFileMessage();

    // "," for IdExportSeparator 2, else ";".
    QString GetExportSeparator() const;
    // The item at the index, nullptr outside 0..57.
    TItemDBBase *GetCameraResolution(int index) const;

signals:
    void FileNameChanged(const QString &path);

private:
    TManagerSettings();
    void loadValues(TIniXml &ini);
    void writeGroups(TIniXml &ini, TItemSettings &from);

    static void fillList(TObjectList<TItemDBBase> &list, const QList<std::pair<int, QString>> &items);

    QString m_fileName;
    QString m_lastError;
    std::unique_ptr<TItemSettings> m_current;
    std::unique_ptr<TItemSettings> m_edit;
    std::unique_ptr<TServiceSetting> m_settingService;
    TObjectList<TItemDBBase> m_componentSizes;
    TObjectList<TItemDBBase> m_exportSeparators;
    TObjectList<TItemDBBase> m_receiptSizes;
    TObjectList<TItemDBBase> m_roundings;
    TObjectList<TItemDBBase> m_cameraResolutions;
    TObjectList<TItemDBBase> m_receiptPrinters;
    TObjectList<TItemDBBase> m_seriesFormats;
};
