/*
 * Hands each TCP chunk to the serial Brannholt display parser, which starts at the first STX.
 */
#include "scales/drivers/indTcpIp_BrannholtDisplay.h"

TTcpIpBrannholt_Display::TTcpIpBrannholt_Display(QObject *parent) : TTcpIpStreamingLink(parent)
{
}

TIndicatorReading TTcpIpBrannholt_Display::ReadFrame(const QByteArray &chunk)
{
    return BrannholtDisplay::Parse(*this, chunk, BrannholtDisplay::Start::FirstStx);
}
