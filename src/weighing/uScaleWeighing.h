#pragma once

#include "core/uItemDbBase.h"

#include <QString>

#include <functional>

class TCustomScale;
class TTransmission;
class TWeighting;

// What the scale window shows after a frame.
struct TScaleDisplay
{
    enum State { NoConnection, Overload, Live };
    State state = Live;
    int valueKind = 0; // the link's: 1 net, 2 gross, 3 net with tare; others leave the display
    bool stable = false;
    double gross = 0;
    double net = 0;
    double tare = 0;
};

// The weighing rules of one scale window, apart from its widgets: the tare by its
// precedence (typed, element, indicator), the minimum gross, arming by hand, on
// print-mode frames or on a stable load over the threshold after the load was at or
// below it, the alibi rule, and the weighing itself. One weighing at a time: while a
// weighing is saved or its boxes are shown (they pump events), frames neither arm nor
// trigger another.
class TScaleWeighingLogic
{
public:
    // Status kinds of the status line.
    enum StatusKind { Neutral = 0, Information = 1, Error = 2 };
    // ACTION_TYPE of a saved weighing: the scale window's, and the unattended window's.
    static constexpr int ActionScaleWindow = 0;
    static constexpr int ActionUnattended = 2;
    // Why a reading cannot be weighed.
    enum ReadingFault { ReadingOk, ReadingUnstable, ReadingNoAlibiNbr };

    // The rules every scale window weighs by, also used by the unattended cycle.
    // A weighing needs a weighing type.
    static bool HasWeighingType(const TWeighting &weighing);
    // The reading may be weighed when it is valid and stable and, on an indicator with
    // alibi memory, its alibi number has come. Without a link (the test scale): always.
    static ReadingFault CheckReading(const TTransmission *link);
    static double NetOf(double gross, double tare) { return gross - tare; }
    // A stable, valid frame while armed: true (and disarmed) when the link allows the
    // weighing now; otherwise an indicator with alibi memory is asked for its record and
    // a later frame weighs (still armed).
    static bool TakesWeighing(TTransmission &link, bool &armed);

    // link: the indicator link, or null (the test scale, or a scale without driver).
    TScaleWeighingLogic(TCustomScale &scale, TTransmission *link);

    TCustomScale &Scale() const { return m_scale; }
    TTransmission *Link() const { return m_link; }
    bool IsTestScale() const;
    bool Armed() const { return m_armed; }
    void SetArmed(bool value) { m_armed = value; }
    bool InProgress() const { return m_inProgress; }

    // The tare taken from the chosen element (0 when none).
    double ElementTare = 0;
    // The typed tare: the header's tare edit when it is enabled, visible and holds a
    // value; 0 otherwise. Unset: 0.
    std::function<double()> TypedTare;
    // The series name typed or chosen for the weighing (empty: none).
    std::function<QString()> SeriesText;
    // Adds the camera snapshots to the weighing's photos.
    std::function<void()> TakeSnapshots;
    // The status line.
    std::function<void(int kind, const QString &title, const QString &detail)> OnStatus;
    // Saves the scale's weighing; unset, through TManagerCustomScale with the logged-in user.
    std::function<void(TResultRec &result)> Save;
    // A weighing was saved: the window shows its boxes (Info: a warning to show). The
    // minimum gross is already reset and no other weighing can start meanwhile.
    std::function<void(const TResultRec &result)> OnSaved;
    // The display of a frame, before the frame may arm or trigger a weighing.
    std::function<void(const TScaleDisplay &display)> OnDisplay;
    // The editors prepare the next weighing (afterWeighing: emptied when the scale asks).
    std::function<void(bool afterWeighing)> OnResetEditors;

    // Typed tare, or the element tare when it is 0.
    double GetManualTare() const;
    // Processes the frame the link has just reported.
    TScaleDisplay OnScaleData();
    // Whether a weighing may be asked for now; says why not in the status line.
    bool CanWeigh();
    // The weighing action: the test scale weighs its slider position at once, other
    // scales arm for the next stable, valid frame.
    void ManualWeighing(double testScalePosition = 0);
    // Takes the weighing now. True when it was saved.
    bool DoWeighing();
    void ResetAfterWeighing(bool afterWeighing);

private:
    void reset(bool afterWeighing, bool minimumGross);
    void status(int kind, const QString &title, const QString &detail);

    TCustomScale &m_scale;
    TTransmission *m_link;
    bool m_armed = false;
    bool m_inProgress = false;
};
