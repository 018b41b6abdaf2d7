/*
 * Cuts continuous records through DovrelRecord::Parse. Each valid reading gets the time the weight
 * must hold still before it counts as stable.
 */
#include "scales/drivers/indSerial_Dovrel_Q360_Cont.h"

#include "scales/drivers/uDovrelRecord.h"

TSerialDovrel_Q360_Continuous::TSerialDovrel_Q360_Continuous(QObject *parent) : TSerialDovrelContinuous(parent)
{
    ResetTracking();
}

TIndicatorReading TSerialDovrel_Q360_Continuous::ReadFrame(const QByteArray &chunk)
{
    TIndicatorReading reading = DovrelRecord::Parse(Buffer, chunk, DovrelRecord::Continuous);
    // Only valid readings get the 3000 ms window; incomplete and invalid ones are returned as
    // Parse gave them.
    if (reading.DataValid.value_or(false))
        reading.StableAfterMs = StableWindowMs;
    return reading;
}
