/*
 * Hands each chunk, together with the driver's Buffer, to DovrelLine's end-anchored line parser,
 * with the kg unit as the anchor.
 */
#include "scales/drivers/indSerial_Dovrel_Q370_Cont.h"

TSerialDovrel_Q370_Cont::TSerialDovrel_Q370_Cont(QObject *parent) : TSerialDovrelContinuous(parent)
{
}

TIndicatorReading TSerialDovrel_Q370_Cont::ReadFrame(const QByteArray &chunk)
{
    return DovrelLine::ParseEndAnchored(Buffer, chunk, DovrelLine::EndAnchor::KgUnit);
}
