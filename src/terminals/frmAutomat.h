#pragma once

#include "weighing/uAncestorForScale.h"
#include "weighing/uAutomatCycle.h"

#include <QPointer>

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
    // First: the cycle works on the scale, and WeighArmed below is the cycle's.
    std::unique_ptr<TCustomScale> m_scale;
    std::unique_ptr<TAutomatCycle> m_cycle;

public:
    static constexpr int MaxLogLines = 500;
    // Log images: the kind is the image's index.
    enum TLogKind { LogNone = -1, LogError = 0, LogSuccess = 3 };

    TFormAutomat(QWidget *owner, const QString &caption, int scaleId);
    ~TFormAutomat() override;

    int GetScaleId() const override { return ScaleId; }

    const int ScaleId;
    // A weighing has been asked for and waits for a stable frame.
    const bool &WeighArmed;

    TCustomScale *CustomScale() const { return m_scale.get(); }
    TManagerScaleTransmission *TransmissionManager() const { return m_transmission.get(); }
    TCustomTerminal *Terminal() const { return m_terminal.get(); }
    const TCardUser &CardUser() const { return m_cycle->CardUser(); }
    // The process's panel link while this window answers its events.
    TPessLCD *Panel() const { return m_panel; }
    // The window that answers the panel link's events, or none.
    static TFormAutomat *PanelDriver();
    TAutomatCycle::TStep PendingStep() const { return m_cycle->Step(); }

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
    void showReading(const TScaleDisplay &display);
    void releasePanel();
    TWeightingAttribTypeValue *valueForProduct(int number, const TItemLCD &item);

    std::unique_ptr<TManagerScaleTransmission> m_transmission;
    std::unique_ptr<TCustomTerminal> m_terminal;
    TPessLCD *m_panel = nullptr;
    bool m_shown = false;
};
