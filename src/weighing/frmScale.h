#pragma once

#include "weighing/uAncestorForScale.h"
#include "weighing/uScaleWeighing.h"

#include <QList>
#include <QPointer>

#include <functional>
#include <memory>

class QAction;
class QDoubleSpinBox;
class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;
class QSlider;
class QSpinBox;
class QStatusBar;
class QTabWidget;
class QTimer;
class QVBoxLayout;
class TCustomScale;
class TFormAncestorForAttribute;
class TFormAttributeSeriesID;
class TFormAttributeWeight;
class TFormVideoGrab;
class TManagerScaleTransmission;
class TWeightingAttribTypeValue;

// The operator's window of one scale: the live weight in large digits, the weighing type
// with its attribute editors, and the weighing by hand, on the indicator's print key or
// automatically. The rules live in TScaleWeighingLogic; this window shows and asks.
class TFormScale : public TFormAncestorForScale
{
    Q_OBJECT
public:
    TFormScale(QWidget *owner, const QString &caption, int scaleId);
    ~TFormScale() override;

    int GetScaleId() const override { return ScaleId; }

    const int ScaleId;
    TCustomScale *CustomScale() const { return m_scale.get(); }
    TManagerScaleTransmission *TransmissionManager() const { return m_transmission.get(); }
    TScaleWeighingLogic *Logic() const { return m_logic.get(); }
    QTimer *ResetTimer = nullptr;
    bool Armed() const { return m_logic->Armed(); }
    double ElementTare() const { return m_logic->ElementTare; }
    const QString &StatusDetail() const { return m_statusDetail; }

    // The camera preview, when the scale uses cameras; it takes the snapshots.
    QPointer<TFormVideoGrab> CameraWindow;
    // Seam for the layers above: snapshots without a camera window (photo type 0).
    std::function<void(TCustomScale &scale)> TakeSnapshots;
    // The series chooser's New: ends the series of the last weighing (asking first when
    // one was saved here; its series ticket printed when the station asks for that),
    // empties the editors and proposes the name of a new series.
    void StartNewSeries();

    // --- widgets
    QTabWidget *pcMain = nullptr;
    QWidget *tsWeightingMode = nullptr;
    QWidget *tsCountingMode = nullptr;
    QFrame *pnlScaleInfo = nullptr;
    QLabel *lblScaleInfo = nullptr;
    QLabel *lblStable = nullptr;
    QLabel *lblGrossNet = nullptr;
    QFrame *pnlDisplay = nullptr;
    QLabel *lblDisplayValue = nullptr;
    QLabel *lblUnits = nullptr;
    QLabel *lblDisplayValueNG = nullptr;
    QFrame *pnlWeightingTest = nullptr;
    QSlider *trbNetValue = nullptr;
    QScrollArea *scrollBoxData = nullptr;
    QFrame *PnlMeasure = nullptr;
    QPushButton *btnDoWeighting = nullptr;
    QFrame *pnlTareZero = nullptr;
    QPushButton *btnZero = nullptr;
    QPushButton *btnTare = nullptr;
    QFrame *pnlScaleInfo2 = nullptr;
    QLabel *lblScaleInfo2 = nullptr;
    QLabel *lblStable2 = nullptr;
    QLabel *lblGrossNet2 = nullptr;
    QLabel *lblDisplayValueCount = nullptr;
    QLabel *lblDisplayValue1Item = nullptr;
    QLabel *lblDisplayValue2 = nullptr;
    QSpinBox *seCalibItemAmount = nullptr;
    QPushButton *btnCalibrate = nullptr;
    QStatusBar *statusBarInfo = nullptr;
    QLabel *lblStatusIcon = nullptr;
    QLabel *lblStatusText = nullptr;
    QAction *actDoWeighting = nullptr;
    QAction *actCountingCalibration = nullptr;
    QAction *actDoTare = nullptr;
    QAction *actDoZero = nullptr;

    TFormAttributeWeight *Header() const { return m_header; }
    TFormAttributeSeriesID *SeriesEditor() const { return m_series; }
    // The value editors in panel order (the header and the series chooser not included).
    const QList<QPointer<TFormAncestorForAttribute>> &Editors() const { return m_editors; }

    void OnScaleData();
    bool CanWeigh() { return m_logic->CanWeigh(); }
    bool DoWeighing();
    void ResetAfterWeighing(bool afterWeighing);
    void ShowStatus(int kind, const QString &title, const QString &detail);
    void ShowStatusDetail();
    void ElementTareChanged(const QVariant &value);
    void PrintModeDisplayReset();
    QString GetSeriesText() const;

    void actDoWeightingExecute();
    void actCountingCalibrationExecute();
    void actDoTareExecute();
    void actDoZeroExecute();
    void trbNetValuePropertiesChange();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildLayout();
    void FormShow();
    // Shows the camera preview beside this window, clear of the weight display.
    void PlaceCameraWindow();
    void CreateWeightHeader();
    void OpenTransmission();
    void SelectDefaultWeighingType();
    void WeighingTypeChanged();
    void RefreshAttributes();
    void BuildAttributePanel();
    void RemoveEditors();
    void EditorKeyDown(TFormAncestorForAttribute *sender, int &key, Qt::KeyboardModifiers shift);
    void DisableManualWeighing();
    void showInfo(const QString &text, bool error);
    void showValues(const TScaleDisplay &display);
    void showTestValue();
    void focusAfterWeighing();
    void saveGeometry();

    std::unique_ptr<TCustomScale> m_scale;
    std::unique_ptr<TManagerScaleTransmission> m_transmission;
    std::unique_ptr<TScaleWeighingLogic> m_logic;
    QString m_statusDetail;
    TFormAttributeWeight *m_header = nullptr;
    TFormAttributeSeriesID *m_series = nullptr;
    // The series name the last New handed out.
    QString m_proposedSeries;
    QWidget *m_panel = nullptr;
    QVBoxLayout *m_panelLayout = nullptr;
    QList<QPointer<TFormAncestorForAttribute>> m_editors;
    bool m_shown = false;
    // The style sheet the two info panels carry now.
    enum class InfoStyle { Normal, Alarm };
    InfoStyle m_infoStyle = InfoStyle::Normal;
    bool m_geometrySaved = false;
};
