#include "scales/drivers/indSerial_Dovrel_Q310_PrintMode.h"

TSerialDovrel_Q310_PrintMode::TSerialDovrel_Q310_PrintMode(QObject *parent) : TSerialDovrelPrinting(parent)
{
}

bool TSerialDovrel_Q310_PrintMode::ParseData(const QByteArray &chunk)
{
    return DovrelLine::ParseFromStart(*this, chunk, DovrelLine::SerialLayout) && FrameHandled();
}
