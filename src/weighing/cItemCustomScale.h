#pragma once

#include "core/uObjectList.h"
#include "masterdata/cItemWeightingType.h"
#include "scales/cItemScale.h"
#include "weighing/cItemWeighting.h"

#include <memory>

// The scale of a window at run time: its configuration, the weighing being taken with
// the values of its type's attributes, and the smallest gross seen since the last
// weighing. The weighing's IdScale always follows the scale's Id.
class TCustomScale : public TScale
{
    Q_OBJECT
public:
    static constexpr double MinimumGrossReset = 999999999.0;

    explicit TCustomScale(QObject *parent = nullptr);
    ~TCustomScale() override;

    TCustomWeighting *WeightingItem() const { return m_weighting.get(); }
    TObjectList<TWeightingAttribTypeValue> &ListAttributeValues() { return m_values; }
    const TObjectList<TWeightingAttribTypeValue> &ListAttributeValues() const { return m_values; }
    double MinimumGross = MinimumGrossReset;

    // Takes every setting of a configured scale.
    void AssignScale(const TScale &scale);
    void SetID(int value) override;
    // reset: start again from MinimumGrossReset; else keep the smaller of the two.
    void TrackMinimumGross(bool reset, double gross);
    // The number of pieces a mass stands for in counting mode, "---" before calibration.
    QString GetPieceCountText(double mass) const;
    void ClearPhotos();
    // The weighing or one of its values is changed and not saved.
    bool HasPendingChanges() const;

private:
    std::unique_ptr<TCustomWeighting> m_weighting;
    TObjectList<TWeightingAttribTypeValue> m_values;
};
