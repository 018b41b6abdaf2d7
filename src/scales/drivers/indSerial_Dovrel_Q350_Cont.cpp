#include "scales/drivers/indSerial_Dovrel_Q350_Cont.h"

TSerialDovrel_Q350_Cont::TSerialDovrel_Q350_Cont(QObject *parent) : TSerialDovrelContinuous(parent)
{
}

bool TSerialDovrel_Q350_Cont::ParseData(const QByteArray &chunk)
{
    return DovrelLine::ParseFromEnd(*this, chunk) && FrameHandled();
}
