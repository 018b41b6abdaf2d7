#pragma once

#include "core/uSingleton.h"
#include "weighing/cServiceCustomScale.h"

#include <QObject>

#include <functional>

class TCustomScale;

// The one way a window saves a weighing: validates the scale of a new weighing, passes
// the station's series number format, prints the ticket of a new weighing, and computes
// the piece mass for counting.
class TManagerCustomScale : public QObject, public TSingleton<TManagerCustomScale>
{
    Q_OBJECT
    TSINGLETON_ACCESS(TManagerCustomScale)
    static constexpr int ReleaseRank = 110;
public:
    ~TManagerCustomScale() override;

    void SaveWeighing(int actionType, int userId, TResultRec &result, TCustomScale &customScale,
                      const QString &seriesText);
    void ValidateScale(const TCustomScale &customScale, TResultRec &result) const;
    void CalibrateCounting(TCustomScale &customScale, int valueKind, TResultRec &result) const;
    void LoadScale(TCustomScale &customScale, TResultRec &result);
    void LoadWeighing(TCustomScale &customScale, TResultRec &result);
    void FillAttributeValues(int weightingTypeId, TObjectList<TWeightingAttribTypeValue> &list);
    void LoadWeighingPhotos(int weighingId, TObjectList<TFilePicture> &pictures);

    // Prints the ticket of a new weighing when the scale's auto-print is on: the
    // ticket manager's silent print unless replaced (tests count the calls). Its Msg
    // says why a ticket was not printed.
    std::function<TResultRec(int weighingId)> PrintReceipt;
    // Why the ticket of the weighing last saved was not printed, in the station's
    // language; empty when it was printed or none was asked for. The weighing stays saved.
    QString LastReceiptError;

    TServiceCustomScale &Service() { return m_service; }

private:
    TManagerCustomScale();
    TServiceCustomScale m_service;
};
