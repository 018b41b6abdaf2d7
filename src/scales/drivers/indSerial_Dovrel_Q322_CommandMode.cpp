#include "scales/drivers/indSerial_Dovrel_Q322_CommandMode.h"

TSerialDovrel_Q322_CommandMode::TSerialDovrel_Q322_CommandMode(QObject *parent) : TSerialDovrel_Cont(parent)
{
}

bool TSerialDovrel_Q322_CommandMode::Poll()
{
    bool sent = false;
    if (IsConnected()) {
        // A request opens a new exchange: whatever is left of an earlier reply is stale.
        Buffer.clear();
        sent = SendBytes(DovrelLine::ReadRequest);
    }
    // Armed on a closed port too: the time-out then reopens it.
    TimeoutTimer->SetEnabled(true);
    return sent;
}
