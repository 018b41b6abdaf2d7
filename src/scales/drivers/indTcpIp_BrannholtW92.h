#pragma once

#include "scales/drivers/indSerial_BrannholtW92.h"

// Brannholt W92 over TCP/IP: the serial requests and replies.
class TTcpIpBrannholt_W92 : public TTcpIpPolledLink, public TBrannholtW92Protocol
{
    Q_OBJECT
public:
    explicit TTcpIpBrannholt_W92(QObject *parent = nullptr);

    TIndicatorReading ReadFrame(const QByteArray &chunk) override;

protected:
    QByteArray NextRequest() override;
    void DataLost() override;
};
