#pragma once

#include "scales/drivers/indSerial_TScale_BWS_M.h"

// TScale BWS-M streaming 18-character records ending with LF: the sign in character 7,
// the digits in 8-14.
class TSerial_TScale_BWS_M_Auto : public TSerialStreamLink
{
    Q_OBJECT
public:
    explicit TSerial_TScale_BWS_M_Auto(QObject *parent = nullptr);

    TIndicatorReading ReadFrame(const QByteArray &chunk) override;

    static constexpr int RecordLength = 18;
};
