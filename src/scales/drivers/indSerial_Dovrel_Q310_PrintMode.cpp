/*
 * Hands the link's Buffer and each chunk to DovrelLine::ParseFromStart, which reads the line in
 * the serial layout.
 */
#include "scales/drivers/indSerial_Dovrel_Q310_PrintMode.h"

TSerialDovrel_Q310_PrintMode::TSerialDovrel_Q310_PrintMode(QObject *parent) : TSerialDovrelPrinting(parent)
{
}

TIndicatorReading TSerialDovrel_Q310_PrintMode::ReadFrame(const QByteArray &chunk)
{
    return DovrelLine::ParseFromStart(Buffer, chunk, DovrelLine::SerialLayout);
}
