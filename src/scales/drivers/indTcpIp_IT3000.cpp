/*
 * Runs the serial IT3000 command and reply protocol over a polled TCP link.
 */
#include "scales/drivers/indTcpIp_IT3000.h"

TTcpIP_IT3000::TTcpIP_IT3000(QObject *parent) : TTcpIpPolledLink(parent)
{
}

QByteArray TTcpIP_IT3000::NextRequest()
{
    return IT3000Request(*this);
}

TIndicatorReading TTcpIP_IT3000::ReadFrame(const QByteArray &chunk)
{
    return IT3000Read(*this, chunk);
}
