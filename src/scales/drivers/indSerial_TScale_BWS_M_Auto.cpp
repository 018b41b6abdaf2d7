/*
 * Reads the TScale BWS-M's streamed 18-byte LF records through the shared LfRecord reader, with
 * the sign in character 7.
 */
#include "scales/drivers/indSerial_TScale_BWS_M_Auto.h"

TSerial_TScale_BWS_M_Auto::TSerial_TScale_BWS_M_Auto(QObject *parent) : TSerialStreamLink({}, parent)
{
}

TIndicatorReading TSerial_TScale_BWS_M_Auto::ReadFrame(const QByteArray &chunk)
{
    Buffer += chunk;
    QByteArray record;
    if (!LfRecord::Take(Buffer, RecordLength, record))
        return TIndicatorReading::Incomplete();
    TIndicatorReading reading = LfRecord::ReadWeight(record, 7);
    // Only a converted value clears Overload, because this model reports no out of range.
    if (reading.DataValid.value_or(false))
        reading.Overload = false;
    return reading;
}
