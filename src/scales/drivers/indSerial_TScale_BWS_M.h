#pragma once

#include "scales/drivers/uSerialLinkShells.h"

// Short records ending with LF: status ("ST" stable) in characters 1-2 and kind ("NT"
// net, else gross) in 4-5, then the sign and the digits at positions that depend on the
// record.
namespace LfRecord {
// Takes the oldest line of exactly length characters (its LF included) out of buffer.
// Lines of another length are dropped, and so is a partial line that has grown too long.
bool Take(QByteArray &buffer, int length, QByteArray &record);
// Converts the sign (1-based position signAt) and the 7 digits after it, and stores the
// value by the kind: stable once "ST" held its weight for more than 1500 ms.
TIndicatorReading ReadWeight(const QByteArray &record, int signAt);
} // namespace LfRecord

// TScale BWS-M asked with "R"; a zero or tare request goes out as "Z" or "T" right
// before the read of the same cycle, so every reply is a weight.
class TSerial_TScale_BWS_M : public TSerialRequestLink
{
    Q_OBJECT
public:
    explicit TSerial_TScale_BWS_M(QObject *parent = nullptr);

    TIndicatorReading ReadFrame(const QByteArray &chunk) override;

    static constexpr int ReplyLength = 17;

protected:
    QByteArray NextRequest() override;
};
