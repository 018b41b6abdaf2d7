/*
 * Runs the serial W92 request and reply protocol over a polled TCP link.
 */
#include "scales/drivers/indTcpIp_BrannholtW92.h"

TTcpIpBrannholt_W92::TTcpIpBrannholt_W92(QObject *parent) : TTcpIpPolledLink(parent)
{
}

QByteArray TTcpIpBrannholt_W92::NextRequest()
{
    return W92Request(*this);
}

TIndicatorReading TTcpIpBrannholt_W92::ReadFrame(const QByteArray &chunk)
{
    return W92Read(*this, chunk);
}

void TTcpIpBrannholt_W92::DataLost()
{
    TTcpIpPolledLink::DataLost();
    // After data is lost the request cycle starts again from NextRead 0.
    NextRead = 0;
}
