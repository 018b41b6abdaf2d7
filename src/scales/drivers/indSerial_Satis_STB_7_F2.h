#pragma once

#include "scales/drivers/uSerialLinkShells.h"

// Satis STB-7 in output format 2: 12-character records ending with LF that carry only
// the value (characters 1-8). The indicator sends no number while it is out of range,
// so the fourth unconvertible record in a row reports out of range.
class TSerial_Satis_STB_7_F2 : public TSerialStreamLink
{
    Q_OBJECT
    Q_PROPERTY(qint64 FailCount MEMBER FailCount)
public:
    explicit TSerial_Satis_STB_7_F2(QObject *parent = nullptr);

    // Unconvertible records in a row.
    qint64 FailCount = 0;

    TIndicatorReading ReadFrame(const QByteArray &chunk) override;

    static constexpr int RecordLength = 12;
};
