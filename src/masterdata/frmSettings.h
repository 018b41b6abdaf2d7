#pragma once

#include "core/uSingleWindow.h"

#include <QDialog>
#include <QList>
#include <QPointer>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSpinBox;
class QStackedWidget;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;
class TFormOneCameraSettings;
class TFormOneLicenceSettings;
class TFormOneScaleSettings;
class TScale;

// The station's settings: general and database options, one page per scale, the
// letterhead records, the camera and series options, and the service functions
// (weighing-number counter, connection test, structure export, backup tool). It works
// on edit copies; OK saves them in a fixed order and stops at the first failure.
class TFormSettings : public QDialog, public TSingleWindow<TFormSettings>
{
    Q_OBJECT
    TSINGLEWINDOW_ACCESS(TFormSettings)
public:
    // The numbers of the pages, as the navigation nodes select them.
    enum Page { PageDatabase = 0, PageScales = 1, PageGeneral = 2, PageLicence = 4, PageCameras = 5, PageSeries = 6 };
    // A wrong service password is answered only after this pause.
    static constexpr int WrongPasswordDelayMs = 1000;

    // The one dialog, created on first request (GetInstance); it frees itself on close.
    ~TFormSettings() override;

    // Without a database connection only the database page can be reached.
    void RestrictToDatabasePage();

    // The actions behind the buttons, once their dialogs were answered.
    void Ok();
    void AddScale();
    void DeleteScale();
    void RefreshWeighingNbr();
    void SetWeighingNbr();
    void TestConnection();
    // What a service password opens; a wrong one is refused after a pause. Blanks
    // around it and the letter case do not count.
    enum class ServiceAccess { None, Console, Structure };
    ServiceAccess EnterServicePassword(const QString &text);
    // Opens what the password gives: the SQL console on the open connection, or the
    // structure export after asking for a file.
    void RunServiceFunction(const QString &password);
    bool ExportStructure(const QString &fileName);
    bool StartBackupTool();
    static QString BackupToolPath();
    static QStringList BackupToolArguments(int idLanguage);
    void ChooseCameraResolution(int index);

    QTreeWidget *tvNavigation() const { return m_tree; }
    QTreeWidgetItem *Node(Page page) const;
    QStackedWidget *pcPages() const { return m_pages; }
    QTabWidget *tcScales() const { return m_tcScales; }
    QList<TFormOneScaleSettings *> ScalePages() const;
    QList<TFormOneCameraSettings *> CameraPages() const;
    QTabWidget *tcCameras() const { return m_tcCameras; }
    QList<TFormOneLicenceSettings *> LicencePages() const { return m_licencePages; }
    QPushButton *btnOk() const { return m_btnOk; }
    QPushButton *btnCancel() const { return m_btnCancel; }
    QPushButton *btnTestConnection() const { return m_btnTest; }
    QPushButton *btnSqlConsole() const { return m_btnConsole; }
    QPushButton *btnBackup() const { return m_btnBackup; }
    QPushButton *btnRefresh() const { return m_btnRefresh; }
    QPushButton *btnSet() const { return m_btnSet; }
    QPushButton *btnAddLicence() const { return m_btnAddLicence; }
    QAction *actScaleAdd() const { return m_actScaleAdd; }
    QAction *actScaleDelete() const { return m_actScaleDelete; }
    QSpinBox *spnNextNbr() const { return m_spnNextNbr; }
    QLabel *lblCharSet() const { return m_lblCharSet; }
    QSpinBox *spnCameraWidth() const { return m_spnCameraWidth; }
    QSpinBox *spnCameraHeight() const { return m_spnCameraHeight; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit TFormSettings(QWidget *parent = nullptr);
    QWidget *buildDatabasePage();
    QWidget *buildGeneralPage();
    QWidget *buildScalesPage();
    QWidget *buildLicencePage();
    QWidget *buildCamerasPage();
    QWidget *buildSeriesPage();
    void BuildScalePages();
    void BuildLicencePages();
    void BuildCameraPages();
    void addScaleTab(TScale *scale, const QString &caption, const QString &hint);
    void UpdateDbMode();
    void selectNode(QTreeWidgetItem *node);
    void askServicePassword();
    void bindSettings(QWidget *control, const char *property);

    bool m_connected = false;
    bool m_canEdit = true;
    QList<QWidget *> m_boundSettings;
    QList<TFormOneLicenceSettings *> m_licencePages;

    QTreeWidget *m_tree = nullptr;
    QStackedWidget *m_pages = nullptr;
    QList<std::pair<QTreeWidgetItem *, QWidget *>> m_nodes;
    QRadioButton *m_rbLocal = nullptr;
    QRadioButton *m_rbRemote = nullptr;
    QLineEdit *m_edtServer = nullptr;
    QLineEdit *m_edtPath = nullptr;
    QLineEdit *m_edtUser = nullptr;
    QLineEdit *m_edtPassword = nullptr;
    QLabel *m_lblCharSet = nullptr;
    QPushButton *m_btnTest = nullptr;
    QPushButton *m_btnConsole = nullptr;
    QPushButton *m_btnBackup = nullptr;
    QPushButton *m_btnRefresh = nullptr;
    QPushButton *m_btnSet = nullptr;
    QSpinBox *m_spnNextNbr = nullptr;
    QComboBox *m_cmbLanguage = nullptr;
    QTabWidget *m_tcScales = nullptr;
    QAction *m_actScaleAdd = nullptr;
    QAction *m_actScaleDelete = nullptr;
    QPushButton *m_btnAddLicence = nullptr;
    QScrollArea *m_sbLicences = nullptr;
    QVBoxLayout *m_licenceLayout = nullptr;
    QSpinBox *m_spnCameraWidth = nullptr;
    QSpinBox *m_spnCameraHeight = nullptr;
    QComboBox *m_cmbResolution = nullptr;
    QTabWidget *m_tcCameras = nullptr;
    QPushButton *m_btnOk = nullptr;
    QPushButton *m_btnCancel = nullptr;
};
