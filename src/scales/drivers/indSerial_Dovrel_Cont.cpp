#include "scales/drivers/indSerial_Dovrel_Cont.h"

TSerialDovrel_Cont::TSerialDovrel_Cont(QObject *parent) : TSerialDovrelContinuous(parent)
{
}

bool TSerialDovrel_Cont::ParseData(const QByteArray &chunk)
{
    return DovrelLine::ParseFromStart(*this, chunk, DovrelLine::SerialLayout) && FrameHandled();
}
