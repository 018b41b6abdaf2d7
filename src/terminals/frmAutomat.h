#pragma once

#include "weighing/uAncestorForScale.h"

#include <QPointer>
#include <QSet>

#include <memory>

class QAction;
class QLabel;
class QTabWidget;
class QTimer;
class QToolButton;
class QTreeWidget;
class TCardUser;
class TCustomScale;
class TCustomTerminal;
class TFormVideoGrab;
class TItemLCD;
class TManagerScaleTransmission;
class TPessLCD;
class TWeightingAttribTypeValue;

// Weighs on one scale without an operator at the PC: a driver at the scale's terminal
// shows a card, confirms the step and types product numbers; the first visit stores the
// empty vehicle's tare, the second completes the same weighing with gross and net. Every
// event becomes a line of the log.
class TFormAutomat : public TFormAncestorForScale
{
    Q_OBJECT
public:
    static constexpr int MaxLogLines = 500;
    // Log images: the kind is the image's index.
    enum TLogKind { LogNone = -1, LogError = 0, LogSuccess = 3 };
    // The step a weighing request belongs to, as the panel reported it.
    enum TStep { StepNone = 0, StepTare = 1, StepWeighing = 2 };

    TFormAutomat(QWidget *owner, const QString &caption, int scaleId);
    ~TFormAutomat() override;

    int GetScaleId() const override { return ScaleId; }

    const int ScaleId;
    bool WeighArmed = false;

    TCustomScale *CustomScale() const { return m_scale.get(); }
    TManagerScaleTransmission *TransmissionManager() const { return m_transmission.get(); }
    TCustomTerminal *Terminal() const { return m_terminal.get(); }
    const TCardUser &CardUser() const { return *m_cardUser; }
    // The process's panel link while this window answers its events.
    TPessLCD *Panel() const { return m_panel; }
    // The window that answers the panel link's events, or none.
    static TFormAutomat *PanelDriver();
    TStep PendingStep() const { return m_step; }

    QPointer<TFormVideoGrab> CameraWindow;

    // --- widgets
    QTabWidget *PageCtrl = nullptr;
    QWidget *TabScale1 = nullptr;
    QLabel *LblMeasure = nullptr;
    QLabel *lblGrossNet = nullptr;
    QLabel *LblStable = nullptr;
    QLabel *LblTerminal = nullptr;
    QTreeWidget *ListView = nullptr;
    QAction *AkcClose = nullptr;
    QToolButton *BtnClose = nullptr;
    QTimer *TimerPessStatus = nullptr;

    void AddLog(const QString &text, int kind);
    // The lines of the log, top first (tests and the support desk read them).
    QStringList LogLines() const;
    int LogKind(int row) const;

    void StartLinks();
    void TimerPessStatusTimer();
    int OnPanelCard(const QString &cardNbr, TCardUser &user);
    int OnPanelMode(int reserved, TCardUser &user);
    int OnPanelProduct(int number, TItemLCD &item);
    int OnPanelWeigh();
    void OnScaleData();
    void SaveWeighing();
    void ResetWeighing();
    void AkcCloseExecute();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildLayout();
    void showErrorColours(const QString &text);
    void releasePanel();
    TWeightingAttribTypeValue *valueForProduct(int number, const TItemLCD &item);

    std::unique_ptr<TCardUser> m_cardUser;
    std::unique_ptr<TCustomScale> m_scale;
    std::unique_ptr<TManagerScaleTransmission> m_transmission;
    std::unique_ptr<TCustomTerminal> m_terminal;
    TPessLCD *m_panel = nullptr;
    TStep m_step = StepNone;
    // The attribute values a product number filled in this cycle.
    QSet<const TWeightingAttribTypeValue *> m_filled;
    bool m_shown = false;
};
