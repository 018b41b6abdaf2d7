/*
 * Runs the unattended two-visit cycle against one runtime scale. NewCard and StartVisit clear the
 * scale's current weighing and ask CheckAction which step the card user gets, and Arm records that
 * step and arms. Each frame passed to OnScaleData writes its reading into the weighing until a
 * stable, allowed frame calls SaveWeighing. SaveWeighing checks the step, writes tare or gross and
 * net, saves through the scale manager and reports through the callbacks. The armed flag and the
 * step are shared by these calls, and both SaveWeighing and a given-up wait end with Reset.
 */
#include "weighing/uAutomatCycle.h"

#include "core/cItemUser.h"
#include "core/uFrmResource.h"
#include "scales/Transmission.h"
#include "weighing/cItemCustomScale.h"
#include "weighing/cManagerCustomScale.h"

#include <QLocale>

namespace {
// A value in the general floating-point form with the station's decimal separator.
QString number(double value)
{
    // Fifteen significant digits keep a reading such as 12345.5 exact and drop trailing zeros.
    QString text = QString::number(value, 'g', 15);
    // Only the point that QString::number writes is replaced, so 2.5 shows as 2,5 on a station
    // with a comma separator; no group separators are added.
    return text.replace(QLatin1Char('.'), QLocale().decimalPoint());
}
} // namespace

TAutomatCycle::TAutomatCycle(TCustomScale &scale) : m_scale(scale), m_cardUser(std::make_unique<TCardUser>()) {}

TAutomatCycle::~TAutomatCycle() = default;

QString TAutomatCycle::Fill(QString text, const QStringList &args)
{
    for (const QString &arg : args) {
        const qsizetype s = text.indexOf(QLatin1String("%s"));
        const qsizetype d = text.indexOf(QLatin1String("%d"));
        // The earlier of the two markers wins, and a missing one (index -1) is skipped. For "Gross
        // %s, tare %d" with args {"10","2"}, the first pass replaces %s and the second replaces
        // %d.
        qsizetype at = s < 0 ? d : (d < 0 ? s : qMin(s, d));
        // Once no marker is left, the remaining arguments are dropped; markers beyond the last
        // argument stay in the text.
        if (at < 0)
            break;
        text.replace(at, 2, arg);
    }
    return text;
}

void TAutomatCycle::log(const QString &text, bool error)
{
    if (OnLog)
        OnLog(text, error);
}

void TAutomatCycle::NewCard()
{
    m_cardUser->Clear();
    // A card starts a new driver's cycle: nothing of an earlier one may reach it.
    m_armed = false;
    Reset();
}

int TAutomatCycle::StartVisit()
{
    // A new request disarms any earlier one and clears the weighing before CheckAction may write
    // the open weighing's id and tare into it.
    m_armed = false;
    Reset();
    // Without an accepted card, no step is offered and CheckAction is not called.
    if (m_cardUser->Id() <= 0)
        return 0;
    TCustomWeighting &weighing = *m_scale.WeightingItem();
    const int action = CheckAction ? CheckAction(weighing, *m_cardUser) : 0;
    if (action == StepTare) {
        // A tare step always inserts a new weighing.
        weighing.SetID(0);
        return action;
    }
    // A second visit counts only when CheckAction wrote the open weighing's id; otherwise the
    // Reset below removes whatever it partly filled.
    if (action == StepWeighing && weighing.Id() > 0)
        return action;
    Reset();
    return 0;
}

int TAutomatCycle::Arm(int panelMode)
{
    // Without an indicator nothing could complete the request, so it stays unarmed and the step
    // unchanged.
    if (!m_link)
        return 0;
    // 3 and 4 are the weighing step while product numbers were typed.
    m_step = panelMode == 1 ? StepTare : panelMode >= 2 ? StepWeighing : StepNone;
    m_armed = true;
    return 1;
}

void TAutomatCycle::OnScaleData()
{
    if (!m_link)
        return;
    TScaleDisplay display;
    // A lost connection or an overload disarms, so the driver must confirm again once readings
    // return.
    if (!m_link->Online || m_link->Overload) {
        m_armed = false;
        display.state = m_link->Online ? TScaleDisplay::Overload : TScaleDisplay::NoConnection;
        if (OnDisplay)
            OnDisplay(display);
        return;
    }
    TCustomWeighting *weighing = m_scale.WeightingItem();
    // The gross goes into the weighing's real value on every frame; SaveWeighing later decides
    // whether it becomes the tare or the gross.
    weighing->SetValueReal(m_link->Gross);
    weighing->SetAlibiNbr(m_link->AlibiNbr);
    display.valueKind = m_link->ValueKind;
    display.stable = m_link->Stable;
    display.gross = m_link->Gross;
    if (OnDisplay)
        OnDisplay(display);
    // The terminal gave up waiting (it told the driver the weighing failed): no late save.
    if (m_armed && GaveUp && GaveUp()) {
        m_armed = false;
        Reset();
        return;
    }
    // TakesWeighing clears m_armed when it accepts a frame, so one confirmation saves only once.
    if (TScaleWeighingLogic::TakesWeighing(*m_link, m_armed))
        SaveWeighing();
}

void TAutomatCycle::SaveWeighing()
{
    // Disarmed first, so frames that arrive while the save runs cannot start a second one.
    m_armed = false;
    if (OnSaving)
        OnSaving();
    TAutomatResult result;
    TCustomWeighting *weighing = m_scale.WeightingItem();
    const TStep step = m_step;

    // The checks run in order, and only the first one that fails is logged.
    bool checked = false;
    if (!TScaleWeighingLogic::HasWeighingType(*weighing)) {
        log(strtxtFormAutomat_013, true);
    } else if (const auto fault = TScaleWeighingLogic::CheckReading(m_link); fault != TScaleWeighingLogic::ReadingOk) {
        log(fault == TScaleWeighingLogic::ReadingUnstable ? strtxtFormAutomat_014 : strtxtFormAutomat_015, true);
    } else if (step == StepNone || (step == StepWeighing && weighing->Id() <= 0)) {
        // A weighing step without the weighing it completes must not become a new one.
        log(strtxtFormAutomat_017, true);
    } else {
        checked = true;
    }

    // Snapshots are taken whether or not the step passed the checks, as type 1 for the tare visit
    // and 2 otherwise; Reset at the end clears the scale's photos either way.
    if (m_scale.CameraHandlingEnabled() && m_scale.CameraSavePictures() && weighing->Photos().IsEmpty()
        && TakeSnapshots)
        TakeSnapshots(step == StepTare ? 1 : 2);

    if (checked) {
        // First visit: the stable reading becomes the tare of a new weighing (id 0), with gross
        // and net left at zero until the second visit.
        if (step == StepTare) {
            weighing->SetID(0);
            weighing->SetValueTare(weighing->ValueReal());
            weighing->SetValueGross(0);
            weighing->SetValueNet(0);
        } else {
            // Second visit: with the tare that CheckAction wrote, a reading of 15400 and a tare of
            // 7200 give gross 15400 and net 8200.
            weighing->SetValueGross(weighing->ValueReal());
            weighing->SetValueNet(TScaleWeighingLogic::NetOf(weighing->ValueGross(), weighing->ValueTare()));
        }
        TResultRec saved;
        // The card user, not a logged-in user, is recorded as the author, and no series is given.
        TManagerCustomScale::GetInstance()->SaveWeighing(TScaleWeighingLogic::ActionUnattended, m_cardUser->Id(), saved,
                                                         m_scale, QString());
        if (saved.Success) {
            result.IdWeighing = saved.Code;
            result.ValueNet = weighing->ValueNet();
            result.ValueGross = weighing->ValueGross();
            result.ValueTare = weighing->ValueTare();
            if (step == StepTare)
                log(Fill(strtxtFormAutomat_023, {number(result.ValueTare)}), false);
            else
                log(Fill(strtxtFormAutomat_016,
                         {number(result.ValueGross), number(result.ValueTare), number(result.ValueNet)}),
                    false);
            // A photo that could not be stored: the weighing stands, the log says what is missing.
            if (!saved.Info.isEmpty())
                log(saved.Info, true);
            // Likewise a ticket that could not be printed.
            const QString ticketError = TManagerCustomScale::GetInstance()->LastReceiptError;
            if (!ticketError.isEmpty())
                log(ticketError, true);
        } else {
            log(saved.Msg.isEmpty() ? strtxtFormAutomat_017 : saved.Msg, true);
        }
    }
    // OnResult also runs for refused and failed steps, in which case IdWeighing and all values are
    // 0.
    if (OnResult)
        OnResult(result);
    Reset();
}

void TAutomatCycle::Reset()
{
    TCustomWeighting *weighing = m_scale.WeightingItem();
    // Clearing the id and the values keeps a refused or saved step from reaching the next request.
    weighing->SetID(0);
    weighing->SetValueTare(0);
    weighing->SetValueGross(0);
    weighing->SetValueNet(0);
    m_step = StepNone;
    m_filled.clear();
    // Attribute values are refilled for the current weighing type, and the product-number markings
    // cleared above start empty along with them.
    TManagerCustomScale::GetInstance()->FillAttributeValues(weighing->IdWeightingType(), m_scale.ListAttributeValues());
    m_scale.ClearPhotos();
    weighing->SetIsModified(true);
}
