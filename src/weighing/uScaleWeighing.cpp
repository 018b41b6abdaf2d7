/*
 * Keeps one scale window's weighing rules apart from its widgets. OnScaleData turns each indicator
 * frame into tare, net and gross on the scale's current weighing, reports them through OnDisplay,
 * and may arm or trigger a weighing. ManualWeighing arms by hand or, on the test scale without a
 * link, weighs at once. DoWeighing checks, saves and reports through the callbacks, and m_armed
 * and m_inProgress are shared by all these calls so that only one weighing runs at a time.
 */
#include "weighing/uScaleWeighing.h"

#include "core/uFrmResource.h"
#include "core/uServiceDb.h"
#include "scales/Transmission.h"
#include "weighing/cItemCustomScale.h"
#include "weighing/cManagerCustomScale.h"

TScaleWeighingLogic::TScaleWeighingLogic(TCustomScale &scale, TTransmission *link) : m_scale(scale), m_link(link) {}

bool TScaleWeighingLogic::HasWeighingType(const TWeighting &weighing)
{
    return weighing.IdWeightingType() > 0;
}

TScaleWeighingLogic::ReadingFault TScaleWeighingLogic::CheckReading(const TTransmission *link)
{
    if (!link)
        return ReadingOk;
    // An invalid or moving reading is refused before the alibi check, so an unstable frame reports
    // instability even when its alibi number is also missing.
    if (!link->DataValid || !link->Stable)
        return ReadingUnstable;
    if (link->IsAlibi && link->AlibiNbr == 0)
        return ReadingNoAlibiNbr;
    return ReadingOk;
}

bool TScaleWeighingLogic::TakesWeighing(TTransmission &link, bool &armed)
{
    if (!link.Stable || !link.DataValid || !armed)
        return false;
    // When the link does not yet allow the weighing, armed stays true and an alibi indicator is
    // asked for its record, so the next stable frame tries again.
    if (link.IsWeighingAllowed()) {
        armed = false;
        return true;
    }
    if (link.IsAlibi)
        link.AlibiRequest = true;
    return false;
}

bool TScaleWeighingLogic::IsTestScale() const
{
    return m_scale.Id() == TScale::TestScaleId;
}

void TScaleWeighingLogic::status(int kind, const QString &title, const QString &detail)
{
    if (OnStatus)
        OnStatus(kind, title, detail);
}

double TScaleWeighingLogic::GetManualTare() const
{
    // A typed tare of 0 counts as none, so the element tare applies; when both are 0, the result
    // is 0 and OnScaleData may then fall back to the indicator tare.
    double tare = TypedTare ? TypedTare() : 0.0;
    if (tare == 0)
        tare = ElementTare;
    return tare;
}

TScaleDisplay TScaleWeighingLogic::OnScaleData()
{
    TScaleDisplay display;
    if (!m_link)
        return display;
    if (!m_link->Online || m_link->Overload) {
        m_armed = false;
        display.state = m_link->Online ? TScaleDisplay::Overload : TScaleDisplay::NoConnection;
        if (OnDisplay)
            OnDisplay(display);
        return display;
    }
    TCustomWeighting &weighting = *m_scale.WeightingItem();
    const double gross = m_link->Gross;
    double tare = GetManualTare();
    if (tare != 0) {
        weighting.SetIsHandTare(true);
    } else if (m_link->Tare > 0 && m_link->CalcTare() > 0) {
        tare = m_link->CalcTare();
        weighting.SetIsHandTare(false);
    } else {
        // No tare of any kind: a flag left from an earlier typed tare must not stay.
        weighting.SetIsHandTare(false);
    }
    const double net = NetOf(gross, tare);
    // The real value takes the indicator's own net, while the net field is recomputed from the
    // chosen tare.
    weighting.SetValueReal(m_link->Net);
    weighting.SetValueNet(net);
    weighting.SetValueTare(tare);
    weighting.SetValueGross(gross);
    weighting.SetAlibiNbr(m_link->AlibiNbr);

    display.valueKind = m_link->ValueKind;
    display.stable = m_link->Stable;
    display.gross = gross;
    display.net = net;
    display.tare = tare;
    if (OnDisplay)
        OnDisplay(display);

    m_scale.TrackMinimumGross(false, gross);

    // While a weighing is being saved or its boxes are open, frames still update the display but
    // neither arm nor trigger a weighing.
    if (m_inProgress)
        return display;
    if (HasWeighingType(weighting) && !m_armed) {
        // A print-mode frame arms as if asked by hand. Otherwise, automatic stable weighing arms
        // when a stable gross passes the threshold while the minimum gross is at or below it, for
        // example threshold 500, gross 8000 and minimum 0.
        if (m_link->PrintMode) {
            m_armed = true;
        } else if (m_scale.IsAutoStableWeighing() && m_scale.IsThresholdWeighing() && m_link->Stable
                   && gross > m_scale.WeighingThresholdValue()
                   && m_scale.MinimumGross <= m_scale.WeighingThresholdValue()) {
            m_armed = true;
        }
    }
    if (TakesWeighing(*m_link, m_armed))
        DoWeighing();
    return display;
}

bool TScaleWeighingLogic::CanWeigh()
{
    if (!HasWeighingType(*m_scale.WeightingItem())) {
        status(Neutral, strtxtFormScale017, strtxtFormScale005);
        return false;
    }
    // Without a link only the test scale may weigh; any other scale without a driver is refused
    // without a status message.
    if (!m_link)
        return IsTestScale();
    if (!m_scale.IsThresholdWeighing())
        return true;
    // With threshold weighing and a threshold of 500, for example, a gross of 8000 passes only
    // while the recorded minimum gross is at most 500.
    if (m_link->Gross > m_scale.WeighingThresholdValue() && m_scale.MinimumGross <= m_scale.WeighingThresholdValue())
        return true;
    status(Neutral, strtxtFormScale023, strtxtFormScale024);
    return false;
}

void TScaleWeighingLogic::ManualWeighing(double testScalePosition)
{
    if (m_inProgress)
        return;
    // On the test scale the slider position is the net and the tare is added on top, so position
    // 1000 with a tare of 200 gives gross 1200.
    if (IsTestScale() && !m_link) {
        TCustomWeighting &weighting = *m_scale.WeightingItem();
        const double tare = GetManualTare();
        weighting.SetValueReal(testScalePosition);
        weighting.SetValueNet(testScalePosition);
        weighting.SetValueTare(tare);
        weighting.SetValueGross(testScalePosition + tare);
        // Only a tare actually entered makes it a hand tare.
        weighting.SetIsHandTare(tare != 0);
        DoWeighing();
        return;
    }
    if (CanWeigh())
        m_armed = true;
}

bool TScaleWeighingLogic::DoWeighing()
{
    // Disarmed first, so a refused weighing needs a new request rather than retrying on the next
    // frame.
    m_armed = false;
    if (m_inProgress)
        return false;
    if (!CanWeigh())
        return false;
    switch (CheckReading(m_link)) {
    case ReadingUnstable:
        status(Error, strtxtFormScale015, strtxtFormScale018);
        return false;
    case ReadingNoAlibiNbr:
        status(Error, strtxtFormScale015, strtxtFormScale019);
        return false;
    case ReadingOk:
        break;
    }
    // m_inProgress stays set until this function returns, through every return below, so frames
    // handled while boxes pump events cannot start a second weighing.
    struct Busy
    {
        bool &flag;
        explicit Busy(bool &f) : flag(f) { flag = true; }
        ~Busy() { flag = false; }
    } busy(m_inProgress);

    TCustomWeighting &weighting = *m_scale.WeightingItem();
    if (m_scale.CameraHandlingEnabled() && m_scale.CameraSavePictures() && weighting.Photos().IsEmpty()
        && TakeSnapshots)
        TakeSnapshots();
    TResultRec result;
    QString ticketError;
    // A Save callback replaces the manager's save, and in that case no ticket error is read.
    if (Save) {
        Save(result);
    } else {
        const QString series = SeriesText ? SeriesText().trimmed() : QString();
        TManagerCustomScale *manager = TManagerCustomScale::GetInstance();
        manager->SaveWeighing(ActionScaleWindow, TServiceDb::CurrentUserId(), result, m_scale, series);
        ticketError = manager->LastReceiptError;
    }
    if (!result.Success) {
        status(Error, strtxtFormScale015, result.Msg.isEmpty() ? strtxtFormScale002 : result.Msg);
        return false;
    }
    // Before any box: a load that stays on the scale must not count as a new load.
    m_scale.TrackMinimumGross(true, 0);
    if (ticketError.isEmpty()) {
        status(Information, strtxtFormScale014, strtxtFormScale001);
    } else {
        // The weighing is saved; its missing ticket is said where an unattended station
        // shows it without a box to close.
        status(Error, strtxtFormScale014 + QStringLiteral(". ") + ticketError,
               strtxtFormScale001 + QLatin1Char('\n') + ticketError);
    }
    if (OnSaved)
        OnSaved(result);
    // The minimum was reset before the boxes; what the frames meanwhile showed counts.
    reset(true, false);
    return true;
}

void TScaleWeighingLogic::ResetAfterWeighing(bool afterWeighing)
{
    // After a weighing the minimum gross is reset as well; otherwise the editors are prepared
    // without touching it.
    reset(afterWeighing, afterWeighing);
}

void TScaleWeighingLogic::reset(bool afterWeighing, bool minimumGross)
{
    if (minimumGross)
        m_scale.TrackMinimumGross(true, 0);
    if (OnResetEditors)
        OnResetEditors(afterWeighing);
    // Every reset clears the photos and marks the weighing modified.
    m_scale.ClearPhotos();
    m_scale.WeightingItem()->SetIsModified(true);
}
