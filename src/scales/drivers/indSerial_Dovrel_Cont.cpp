/*
 * Leaves all parsing to DovrelLine::ParseFromStart, which works on the link's Buffer in the serial
 * layout.
 */
#include "scales/drivers/indSerial_Dovrel_Cont.h"

TSerialDovrel_Cont::TSerialDovrel_Cont(QObject *parent) : TSerialDovrelContinuous(parent)
{
}

TIndicatorReading TSerialDovrel_Cont::ReadFrame(const QByteArray &chunk)
{
    return DovrelLine::ParseFromStart(Buffer, chunk, DovrelLine::SerialLayout);
}
