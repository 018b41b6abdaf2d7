#pragma once

#include "scales/drivers/uPolledLinks.h"

// IT3000 continuous output in the Toledo format: 18-byte frames of STX, status bytes A, B
// and C, six weight and six tare characters and two more bytes. Status byte B: bit 0 net,
// bit 1 negative, bit 2 out of range, bit 3 in motion. A status byte A of 4 means that
// the indicator sends weight and tare in tens.
class TSerial_IT3000_Toledo_Auto : public TSerialStreamingLink
{
    Q_OBJECT
public:
    explicit TSerial_IT3000_Toledo_Auto(QObject *parent = nullptr);

    TIndicatorReading ReadFrame(const QByteArray &chunk) override;
};
