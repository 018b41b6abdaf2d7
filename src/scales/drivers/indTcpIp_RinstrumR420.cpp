/*
 * Runs the R420 protocol over TCP and holds back the indicator's connection-limit text.
 */
#include "scales/drivers/indTcpIp_RinstrumR420.h"

TTcpIp_RinstrumR420::TTcpIp_RinstrumR420(QObject *parent) : TTcpIpPolledLink(parent)
{
}

QByteArray TTcpIp_RinstrumR420::NextRequest()
{
    return R420Request(*this);
}

TIndicatorReading TTcpIp_RinstrumR420::ReadFrame(const QByteArray &chunk)
{
    // Checked on the buffer plus the chunk in uppercase, so the text is caught even when it
    // arrives split across chunks.
    if ((Buffer + chunk).toUpper().contains("MAXIMUM ")) {
        Buffer += chunk;
        // Kept until the next poll, within the length of the longest reply.
        if (Buffer.size() > 75)
            Buffer.clear();
        return TIndicatorReading::Incomplete();
    }
    return R420Read(*this, chunk);
}

void TTcpIp_RinstrumR420::DataLost()
{
    TTcpIpPolledLink::DataLost();
    // After data is lost the register cycle restarts at phase 0, a gross read.
    ReadPhase = 0;
}
