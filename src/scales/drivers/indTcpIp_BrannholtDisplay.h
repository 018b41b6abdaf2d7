/*
 * Declares the Brannholt display driver for TCP, which reuses the serial driver's parser on a
 * streaming link.
 */
#pragma once

#include "scales/drivers/indSerial_BrannholtDisplay.h"

// Brannholt display over TCP/IP.
class TTcpIpBrannholt_Display : public TTcpIpStreamingLink
{
    Q_OBJECT
public:
    explicit TTcpIpBrannholt_Display(QObject *parent = nullptr);

    TIndicatorReading ReadFrame(const QByteArray &chunk) override;
};
