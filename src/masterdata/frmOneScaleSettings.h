#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include "scales/cItemScale.h"

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QToolButton;
class QTreeWidget;

// The page of one scale in the settings dialog: every option of the scale, bound to it.
// The page only edits; the dialog saves the scale.
class TFormOneScaleSettings : public QWidget
{
    Q_OBJECT
public:
    // The largest logo a ticket takes.
    static constexpr int MaxLogoSizeKB = 500;

    TFormOneScaleSettings(QWidget *owner, TScale *scale);
    ~TFormOneScaleSettings() override;

    TScale *Scale() const { return m_scale.data(); }
    bool Loading() const { return m_loading; }

    // The report designer program beside this one, and the arguments it is started with.
    static QString DesignerPath();
    static QStringList DesignerArguments(int idLanguage);

    // What the buttons do once a file was chosen (the file dialogs stay in the slots).
    bool LoadLogo(const QString &fileName);
    void LoadReceipt(const QString &fileName);
    // Asks first; false when the field was empty or the answer was no.
    bool DeleteReceipt();
    // Starts the designer when its program exists.
    bool StartDesigner();

    void ShowIndicatorHints();
    void ClearUnsupportedCapabilities();

    QTabWidget *pcMain() const { return m_pcMain; }
    QTabWidget *pcConnection() const { return m_pcConnection; }
    QTabWidget *pcReceipt() const { return m_pcReceipt; }
    QWidget *tsCom() const { return m_tsCom; }
    QWidget *tsTcpIp() const { return m_tsTcpIp; }
    QWidget *tsVirtual() const { return m_tsVirtual; }
    QComboBox *cmbPortCom() const { return m_cmbPortCom; }
    QLabel *lblNoComPorts() const { return m_lblNoComPorts; }
    QLabel *lblTcpIpPortNote() const { return m_lblTcpIpPortNote; }
    QComboBox *cmbPrinter() const { return m_cmbPrinter; }
    QLabel *imgLogo() const { return m_imgLogo; }
    QLineEdit *edtReceiptCustom() const { return m_edtReceiptCustom; }
    QPlainTextEdit *memHint() const { return m_memHint; }
    QTreeWidget *lvSettings() const { return m_lvSettings; }

private:
    void buildScaleTab(QWidget *page);
    void buildReceiptTab(QWidget *page);
    void buildWeighingTab(QWidget *page);
    void buildCamerasTab(QWidget *page);
    void BindScale();
    // A new scale's page: makes every bound combo's property the entry it shows; true
    // when one differed.
    bool StoreShownChoices();
    void bind(QWidget *control, const char *property);
    void ComPortChanged();
    void ReceiptPrinterChanged();
    void MeasurerChanged();
    void ConnectionChanged();
    void CheckAlibi();
    void CheckTare();
    void CheckZero();
    void UpdateThresholdControls();
    void UpdatePictureControls();
    // Says under the TCP port when its number is no port.
    void UpdateTcpPortNote();
    void refreshWeighingModes(QCheckBox *changed);
    void choosePicturesFolder();
    bool eventFilter(QObject *watched, QEvent *event) override;

    // Owned by the scale manager's edit list, which may go first.
    QPointer<TScale> m_scale;
    bool m_loading = false;
    QList<QWidget *> m_bound;

    QTabWidget *m_pcMain = nullptr;
    QTabWidget *m_pcConnection = nullptr;
    QTabWidget *m_pcReceipt = nullptr;
    QWidget *m_tsCom = nullptr;
    QWidget *m_tsTcpIp = nullptr;
    QWidget *m_tsVirtual = nullptr;

    QComboBox *m_cmbMeasurer = nullptr;
    QComboBox *m_cmbConnection = nullptr;
    QComboBox *m_cmbUnit = nullptr;
    QComboBox *m_cmbPortCom = nullptr;
    QStringList m_portChoices;
    QLabel *m_lblNoComPorts = nullptr;
    QSpinBox *m_spnTcpIpPort = nullptr;
    QLabel *m_lblTcpIpPortNote = nullptr;
    QComboBox *m_cmbBaud = nullptr;
    QComboBox *m_cmbFlow = nullptr;
    QComboBox *m_cmbParity = nullptr;
    QComboBox *m_cmbDataBits = nullptr;
    QComboBox *m_cmbStopBits = nullptr;
    QPlainTextEdit *m_memHint = nullptr;
    QPlainTextEdit *m_memDescription = nullptr;
    QTreeWidget *m_lvSettings = nullptr;

    QComboBox *m_cmbPrinter = nullptr;
    QCheckBox *m_chkDefaultPrinter = nullptr;
    QRadioButton *m_rbGraphic = nullptr;
    QRadioButton *m_rbText = nullptr;
    QLabel *m_imgLogo = nullptr;
    QLineEdit *m_edtReceiptCustom = nullptr;

    QCheckBox *m_chkAlibi = nullptr;
    QCheckBox *m_chkTare = nullptr;
    QCheckBox *m_chkZero = nullptr;
    QCheckBox *m_chkNormal = nullptr;
    QCheckBox *m_chkCounting = nullptr;
    QCheckBox *m_chkAutomat = nullptr;
    QCheckBox *m_chkThreshold = nullptr;
    QCheckBox *m_chkAutoStable = nullptr;
    QDoubleSpinBox *m_spnThreshold = nullptr;
    QCheckBox *m_chkOutput = nullptr;
    QSpinBox *m_spnOutput = nullptr;

    QCheckBox *m_chkSavePictures = nullptr;
    QRadioButton *m_rbDisk = nullptr;
    QRadioButton *m_rbDatabase = nullptr;
    QLineEdit *m_edtPicturesPath = nullptr;
};
