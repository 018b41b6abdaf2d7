/*
 * Coordinates saving and loading a scale window's weighing. SaveWeighing validates a new
 * weighing's scale, reads the current settings' series number format, hands the save to the
 * service and, for a new weighing with auto-print, prints its ticket through PrintReceipt.
 * CalibrateCounting derives the piece mass from the measured weight and the calibration amount;
 * the load methods pass straight through to the service.
 */
#include "weighing/cManagerCustomScale.h"

#include "core/cManagerSettings.h"
#include "core/uFrmResource.h"
#include "weighing/cItemCustomScale.h"
#include "weighing/cManagerReceipt.h"

TManagerCustomScale::TManagerCustomScale()
{
    PrintReceipt = [](int weighingId) { return TManagerReceipt::GetInstance()->PrintReceipt(weighingId, false, true); };
}
TManagerCustomScale::~TManagerCustomScale() = default;

void TManagerCustomScale::SaveWeighing(int actionType, int userId, TResultRec &result, TCustomScale &customScale,
                                       const QString &seriesText)
{
    // Cleared on every save, so an error from an earlier weighing never shows against this one.
    LastReceiptError.clear();
    // An id of 0 or less means the weighing is not stored yet; only such weighings are validated
    // and have a ticket printed.
    const bool isNew = customScale.WeightingItem()->Id() <= 0;
    if (isNew) {
        ValidateScale(customScale, result);
        if (!result.Success)
            return;
    }
    // The format stays 0 when there are no current settings.
    int format = 0;
    if (const TItemSettings *settings = TManagerSettings::GetInstance()->Current())
        format = settings->IdSeriesFormatNum();
    // On success, result.Code is taken below as the saved weighing's id for printing.
    m_service.SaveWeighing(actionType, userId, result, nullptr, customScale, seriesText, format);
    if (isNew && result.Success && customScale.ReceiptAutoPrint() && PrintReceipt) {
        const TResultRec printed = PrintReceipt(result.Code);
        // A failed print leaves the save's result as it is; only LastReceiptError reports it, with
        // the generic text when the printer gave no message.
        if (!printed.Success)
            LastReceiptError = printed.Msg.isEmpty() ? TManagerReceipt::NotPrintedText(QString()) : printed.Msg;
    }
}

void TManagerCustomScale::ValidateScale(const TCustomScale &customScale, TResultRec &result) const
{
    // Each early return leaves a fresh result carrying only its message; Success is set only once
    // every check passes.
    result = TResultRec();
    // The test scale needs no measurer or connection, but every scale needs a unit.
    if (customScale.Id() != TScale::TestScaleId) {
        if (customScale.IdMeasurer() <= 0) {
            result.Msg = strtxtManagerCustomScale001;
            return;
        }
        if (customScale.IdMeasurerConnection() <= 0) {
            result.Msg = strtxtManagerCustomScale002;
            return;
        }
    }
    if (customScale.IdUnit() <= 0) {
        result.Msg = strtxtManagerCustomScale003;
        return;
    }
    result.Success = true;
}

void TManagerCustomScale::CalibrateCounting(TCustomScale &customScale, int valueKind, TResultRec &result) const
{
    result = TResultRec();
    TCustomWeighting &weighting = *customScale.WeightingItem();
    // Cleared first, so a failed calibration never leaves an earlier piece mass marked usable.
    weighting.CountingCalibrated = false;
    // With no positive calibration amount the division is skipped and the result stays as reset.
    if (weighting.CountingCalibAmount() <= 0)
        return;
    // Kinds 1 and 3 calibrate on net, 2 on gross; e.g. net 2.5 over 10 pieces gives a unit mass of
    // 0.25. Any other kind leaves the weighing uncalibrated.
    if (valueKind == 1 || valueKind == 3)
        weighting.UnitMass = weighting.ValueNet() / weighting.CountingCalibAmount();
    else if (valueKind == 2)
        weighting.UnitMass = weighting.ValueGross() / weighting.CountingCalibAmount();
    else
        return;
    weighting.CountingCalibrated = true;
    result.Success = true;
}

void TManagerCustomScale::LoadScale(TCustomScale &customScale, TResultRec &result)
{
    m_service.LoadScale(customScale, result);
}

void TManagerCustomScale::LoadWeighing(TCustomScale &customScale, TResultRec &result)
{
    m_service.LoadWeighing(customScale, result);
}

void TManagerCustomScale::FillAttributeValues(int weightingTypeId, TObjectList<TWeightingAttribTypeValue> &list)
{
    m_service.FillAttributeValues(weightingTypeId, list);
}

void TManagerCustomScale::LoadWeighingPhotos(int weighingId, TObjectList<TFilePicture> &pictures)
{
    // The service's result is dropped; callers get only the pictures it filled.
    TResultRec ignored;
    m_service.LoadWeighingPhotos(weighingId, pictures, ignored);
}
