#pragma once

#include "core/uItemDbBase.h"
#include "core/uObjectList.h"
#include "masterdata/cItemFile.h"
#include "masterdata/cItemWeightingType.h"
#include "weighing/cItemPhotoDB.h"

class TCustomScale;
class TDbTransaction;

// Reads and writes weighings, their attribute values and photos through the stored
// procedures. No state.
class TServiceCustomScale
{
public:
    // Saves the scale's current weighing and its modified values (and photos, when the
    // scale saves pictures) in one transaction: tx, or its own when tx is null.
    // Code: the weighing id. Ids and modified flags change only once the save is
    // committed. A photo that cannot be written does not undo the weighing: the save
    // succeeds and Info carries the photo's message. With its own transaction, a save
    // that meets the series another station made meanwhile runs again in a new one.
    void SaveWeighing(int actionType, int userId, TResultRec &result, TDbTransaction *tx, TCustomScale &customScale,
                      const QString &seriesText, int seriesFormatNum);
    // Writes the modified photos inside tx; Success false with Msg on the first failure.
    void SavePhotos(int weighingId, int userId, TResultRec &result, TDbTransaction *tx, TObjectList<TPhotoDB> &photos,
                    const TCustomScale &customScale);
    void LoadScale(TCustomScale &customScale, TResultRec &result);
    void FillAttributeValues(int weightingTypeId, TObjectList<TWeightingAttribTypeValue> &list);
    void LoadWeighing(TCustomScale &customScale, TResultRec &result);
    void LoadWeighingPhotos(int weighingId, TObjectList<TFilePicture> &pictures, TResultRec &result);

    // The texts the history shows and compares: the locale's short date and long time.
    static QString DefaultDateTimeText(const QDateTime &value);

    // How often a save runs when other stations keep making its series meanwhile.
    static constexpr int SaveAttempts = 3;

private:
    // One save; true when it wrote nothing and may run again in a new transaction.
    bool SaveWeighingOnce(int actionType, int userId, TResultRec &result, TDbTransaction *tx,
                          TCustomScale &customScale, const QString &seriesText, int seriesFormatNum, bool mayRepeat);
};
