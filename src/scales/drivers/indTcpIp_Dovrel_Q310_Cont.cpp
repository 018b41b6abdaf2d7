/*
 * Reads the Dovrel Q-310's streamed status lines over TCP, parsing each line from its status token
 * with the TCP layout. Poll sends nothing; it only drops stale input and arms the timeout.
 */
#include "scales/drivers/indTcpIp_Dovrel_Q310_Cont.h"

#include "scales/drivers/uDovrelLine.h"

TTcpIPDovrel_Q310_Cont::TTcpIPDovrel_Q310_Cont(QObject *parent) : TTcpIpTransmission(parent)
{
    ValueKind = 1;
    PrintMode = false;
}

TTcpIPDovrel_Q310_Cont::~TTcpIPDovrel_Q310_Cont()
{
    UnhookDataAvailable();
    Close();
}

bool TTcpIPDovrel_Q310_Cont::Open()
{
    return OpenSocket();
}

bool TTcpIPDovrel_Q310_Cont::Poll()
{
    // Polling fails while the socket is disconnected, and the timeout is not armed then.
    if (!IsConnected())
        return false;
    DropStaleInput();
    TimeoutTimer->SetEnabled(true);
    return true;
}

void TTcpIPDovrel_Q310_Cont::Close()
{
    PollTimer->SetEnabled(false);
    Online = false;
    // Close marks the data invalid as well as stopping polling and going offline.
    DataValid = false;
    CloseSocket();
}

TIndicatorReading TTcpIPDovrel_Q310_Cont::ReadFrame(const QByteArray &chunk)
{
    return DovrelLine::ParseFromStart(Buffer, chunk, DovrelLine::TcpLayout);
}
