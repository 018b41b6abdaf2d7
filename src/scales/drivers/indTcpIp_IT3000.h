#pragma once

#include "scales/drivers/indSerial_IT3000.h"

// IT3000 over TCP/IP: the serial commands and replies.
class TTcpIP_IT3000 : public TTcpIpPolledLink, public TIT3000Protocol
{
    Q_OBJECT
public:
    explicit TTcpIP_IT3000(QObject *parent = nullptr);

    TIndicatorReading ReadFrame(const QByteArray &chunk) override;

protected:
    QByteArray NextRequest() override;
};
