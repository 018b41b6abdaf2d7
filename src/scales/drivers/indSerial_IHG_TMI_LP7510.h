#pragma once

#include "scales/drivers/uSerialLinkShells.h"

// The IHG TMI LP7510 record: status ("ST" stable, "US" unstable, "OL" out of range) in
// characters 1-2, kind ("NT" net, else gross) in 4-5, the sign in 7 ("-" negative, any
// other character positive) and the digits in 8-14.
namespace IhgRecord {
inline constexpr int Length = 18;
// Reads one record; stableAfterMs > 0: "ST" must also have held its weight that long.
TIndicatorReading Read(const QByteArray &record, int stableAfterMs);
} // namespace IhgRecord

// IHG TMI LP7510 asked with "R", "Z" or "T" followed by LF CR.
class TSerial_IHG_TMI_LP7510 : public TSerialRequestLink
{
    Q_OBJECT
public:
    explicit TSerial_IHG_TMI_LP7510(QObject *parent = nullptr);

    TIndicatorReading ReadFrame(const QByteArray &chunk) override;

protected:
    QByteArray NextRequest() override;
};
