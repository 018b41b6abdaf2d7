#pragma once

#include "weighing/uScaleWeighing.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TCardUser;
class TCustomScale;
class TTransmission;
class TWeighting;
class TWeightingAttribTypeValue;

// What the terminal shows after a step: the saved weighing's id (0 when the step was
// not saved) and its values.
struct TAutomatResult
{
    int IdWeighing = 0;
    double ValueNet = 0;
    double ValueGross = 0;
    double ValueTare = 0;
};

// The two-visit cycle of an unattended scale, apart from its window: a card names the
// driver, the database tells which visit this is, the first visit stores the empty
// vehicle's tare as a new weighing and the second completes that weighing with gross and
// net. Readings are judged and taken by the scale window's rules. Every event is told as
// a log line; nothing asks the user.
class TAutomatCycle
{
public:
    // The step a weighing request belongs to, as the panel reported it; the visits the
    // database answers use the same numbers.
    enum TStep { StepNone = 0, StepTare = 1, StepWeighing = 2 };

    // scale: the runtime scale whose current weighing the cycle fills and saves.
    explicit TAutomatCycle(TCustomScale &scale);
    ~TAutomatCycle();
    TAutomatCycle(const TAutomatCycle &) = delete;
    TAutomatCycle &operator=(const TAutomatCycle &) = delete;

    // The indicator link, or null (the test scale, a scale without driver).
    void SetLink(TTransmission *link) { m_link = link; }
    TTransmission *Link() const { return m_link; }
    TCustomScale &Scale() const { return m_scale; }
    // The driver whose card was accepted last; the author of what the cycle saves.
    TCardUser &CardUser() const { return *m_cardUser; }
    // A weighing was asked for and waits for a stable frame.
    const bool &WeighArmed() const { return m_armed; }
    TStep Step() const { return m_step; }

    // Which visit the card user's next step is: 1 the first (a new weighing), 2 the
    // second, after writing the open weighing's id and tare into the weighing; any other
    // answer: no step. Unset: no step.
    std::function<int(TWeighting &weighing, const TCardUser &user)> CheckAction;
    // A line of the log.
    std::function<void(const QString &text, bool error)> OnLog;
    // The display of a frame (the gross), before the frame may take a weighing.
    std::function<void(const TScaleDisplay &display)> OnDisplay;
    // Whether the terminal stopped waiting for the reading of an armed request (it told
    // the driver the weighing failed). Unset: it never does.
    std::function<bool()> GaveUp;
    // A weighing is about to be checked and saved.
    std::function<void()> OnSaving;
    // Adds the camera snapshots (photo type 1 tare, 2 weighing) to the weighing's photos.
    std::function<void(int photoType)> TakeSnapshots;
    // What the terminal shows for the step just taken or refused.
    std::function<void(const TAutomatResult &result)> OnResult;

    // A card was presented: nothing of an earlier cycle may reach the new driver.
    void NewCard();
    // The panel asks which step to offer: the answer of CheckAction for the card user
    // (1 tare step, 2 weighing step of the open weighing); 0 without a card user, when
    // the database offers no step, or a second visit without its weighing.
    int StartVisit();
    // The driver confirmed on the panel whose mode is panelMode (1 tare, 2 and beyond the
    // weighing step): arms for the next stable, valid frame. 0 without a link, else 1.
    int Arm(int panelMode);
    // Processes the frame the link has just reported.
    void OnScaleData();
    // Checks and saves the armed step, tells the result and starts afresh.
    void SaveWeighing();
    // A cleared weighing: no id, no values of an earlier step, empty attribute values.
    void Reset();

    // The attribute values a product number filled in this cycle.
    void MarkFilled(const TWeightingAttribTypeValue *value) { m_filled.insert(value); }
    bool IsFilled(const TWeightingAttribTypeValue *value) const { return m_filled.contains(value); }

    // The log texts mark their places with %s and %d; each place, whichever of the two,
    // takes the next argument in order.
    static QString Fill(QString text, const QStringList &args);

private:
    void log(const QString &text, bool error);

    TCustomScale &m_scale;
    TTransmission *m_link = nullptr;
    std::unique_ptr<TCardUser> m_cardUser;
    bool m_armed = false;
    TStep m_step = StepNone;
    QSet<const TWeightingAttribTypeValue *> m_filled;
};
