#pragma once

#include "scales/drivers/indSerial_RinstrumR420.h"

// Rinstrum R420 over TCP/IP: the serial requests and replies; a text the indicator sends
// about its connection limit ("MAXIMUM ...") is never taken for a reply.
class TTcpIp_RinstrumR420 : public TTcpIpPolledLink, public TRinstrumR420Protocol
{
    Q_OBJECT
public:
    explicit TTcpIp_RinstrumR420(QObject *parent = nullptr);

    TIndicatorReading ReadFrame(const QByteArray &chunk) override;

protected:
    QByteArray NextRequest() override;
    void DataLost() override;
};
