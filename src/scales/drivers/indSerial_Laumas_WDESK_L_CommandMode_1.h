#pragma once

#include "scales/drivers/uLaumasFrames.h"

// Laumas WDESK-L over Modbus RTU, slave 1: reads 8 holding registers from address 6
// (status, gross and net counts, division code) and writes the zero command. Stability
// is the indicator's own bit.
class TSerial_Laumas_WDESK_L_CommandMode_1 : public TSerialRequestLink
{
    Q_OBJECT
public:
    explicit TSerial_Laumas_WDESK_L_CommandMode_1(QObject *parent = nullptr);

    TIndicatorReading ReadFrame(const QByteArray &chunk) override;

    static QByteArray ReadRequest();
    static QByteArray ZeroRequestFrame();
    static constexpr int ReplyLength = 21;
    static constexpr int AckLength = 8;

protected:
    QByteArray NextRequest() override;
};
