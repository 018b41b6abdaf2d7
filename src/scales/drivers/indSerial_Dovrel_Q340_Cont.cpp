/*
 * Leaves all parsing to DovrelLine::ParseEndAnchored with the 18-character anchor, applied to the
 * link's Buffer.
 */
#include "scales/drivers/indSerial_Dovrel_Q340_Cont.h"

TSerialDovrel_Q340_Cont::TSerialDovrel_Q340_Cont(QObject *parent) : TSerialDovrelContinuous(parent)
{
}

TIndicatorReading TSerialDovrel_Q340_Cont::ReadFrame(const QByteArray &chunk)
{
    return DovrelLine::ParseEndAnchored(Buffer, chunk, DovrelLine::EndAnchor::Length18);
}
