/*
 * Leaves all parsing to DovrelLine::ParseFromEnd, which works on the link's Buffer and each new
 * chunk.
 */
#include "scales/drivers/indSerial_Dovrel_Q350_Cont.h"

TSerialDovrel_Q350_Cont::TSerialDovrel_Q350_Cont(QObject *parent) : TSerialDovrelContinuous(parent)
{
}

TIndicatorReading TSerialDovrel_Q350_Cont::ReadFrame(const QByteArray &chunk)
{
    return DovrelLine::ParseFromEnd(Buffer, chunk);
}
