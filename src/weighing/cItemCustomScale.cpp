/*
 * Keeps a run-time scale and its current weighing in step: AssignScale and SetID both push the
 * scale's id into the owned weighing. Also tracks the smallest gross since a reset, turns a mass
 * into a piece count using the scale's rounding mode, and reports unsaved edits in the weighing or
 * its attribute values.
 */
#include "weighing/cItemCustomScale.h"

#include <cmath>

TCustomScale::TCustomScale(QObject *parent) : TScale(parent), m_weighting(std::make_unique<TCustomWeighting>()) {}

TCustomScale::~TCustomScale() = default;

void TCustomScale::AssignScale(const TScale &scale)
{
    CopyFrom(scale);
    m_weighting->SetIdScale(Id());
}

void TCustomScale::SetID(int value)
{
    TScale::SetID(value);
    m_weighting->SetIdScale(value);
}

void TCustomScale::TrackMinimumGross(bool reset, double gross)
{
    if (reset)
        MinimumGross = MinimumGrossReset;
    else if (gross < MinimumGross)
        MinimumGross = gross;
}

QString TCustomScale::GetPieceCountText(double mass) const
{
    // The !(UnitMass > 0) form also rejects a NaN unit mass.
    if (!m_weighting || !m_weighting->CountingCalibrated || !(m_weighting->UnitMass > 0))
        return QStringLiteral("---");
    const double q = mass / m_weighting->UnitMass;
    if (!std::isfinite(q) || std::fabs(q) > 9.0e15)
        return QStringLiteral("---");
    double pieces;
    switch (IdCountingRound()) {
    case 2:
        pieces = std::ceil(q);
        break;
    case 3:
        pieces = std::floor(q);
        break;
    // Mode 2 rounds up, mode 3 rounds down, and any other mode rounds to nearest. For example, q =
    // 2.6 gives 3, 2.5 gives 2 and 3.5 gives 4.
    default: {
        // Halves go to the even neighbour.
        const double lower = std::floor(q);
        const double diff = q - lower;
        if (diff > 0.5)
            pieces = lower + 1;
        else if (diff < 0.5)
            pieces = lower;
        else
            pieces = std::fmod(lower, 2.0) == 0 ? lower : lower + 1;
        break;
    }
    }
    return QString::number(static_cast<qint64>(pieces));
}

void TCustomScale::ClearPhotos()
{
    m_weighting->Photos().Clear();
}

bool TCustomScale::HasPendingChanges() const
{
    if (m_weighting->IsModified())
        return true;
    for (const TWeightingAttribTypeValue *value : m_values)
        if (value->IsModified())
            return true;
    return false;
}
