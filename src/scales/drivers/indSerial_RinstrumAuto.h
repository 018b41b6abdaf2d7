#pragma once

#include "scales/drivers/uPolledLinks.h"

// Rinstrum continuous output: STX, sign, seven digits, a status letter and ETX (11
// characters, or 17 with six more before the ETX); nothing is sent to the indicator.
class TSerialRinstrum_Auto : public TSerialStreamingLink
{
    Q_OBJECT
public:
    explicit TSerialRinstrum_Auto(QObject *parent = nullptr);

    TIndicatorReading ReadFrame(const QByteArray &chunk) override;
};
