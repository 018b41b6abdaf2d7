#include "scales/drivers/indSerial_Dovrel_Q360_PrintMode.h"

#include "scales/drivers/uDovrelRecord.h"

TSerialDovrel_Q360_PrintMode::TSerialDovrel_Q360_PrintMode(QObject *parent) : TSerialDovrelPrinting(parent)
{
}

TIndicatorReading TSerialDovrel_Q360_PrintMode::ReadFrame(const QByteArray &chunk)
{
    TIndicatorReading reading = DovrelRecord::Parse(Buffer, chunk, DovrelRecord::Printout);
    if (reading.DataValid.value_or(false))
        reading.Stable = true;
    return reading;
}
