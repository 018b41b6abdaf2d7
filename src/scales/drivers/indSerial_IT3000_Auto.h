#pragma once

#include "scales/drivers/uPolledLinks.h"

// IT3000 continuous output: 17-character records ending with a line feed; the status in
// characters 1-2 ("SD" while the load moves), the weight in characters 3-12.
class TSerial_IT3000_Auto : public TSerialStreamingLink
{
    Q_OBJECT
public:
    explicit TSerial_IT3000_Auto(QObject *parent = nullptr);

    TIndicatorReading ReadFrame(const QByteArray &chunk) override;
};
