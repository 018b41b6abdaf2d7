/*
 * Reads Satis STB-7 format 1 records, taking each 18-byte LF record through the shared BWS-M
 * reader with the sign in character 7.
 */
#include "scales/drivers/indSerial_Satis_STB_7_F1.h"

TSerial_Satis_STB_7_F1::TSerial_Satis_STB_7_F1(QObject *parent) : TSerialStreamLink({}, parent)
{
}

TIndicatorReading TSerial_Satis_STB_7_F1::ReadFrame(const QByteArray &chunk)
{
    Buffer += chunk;
    QByteArray record;
    if (!LfRecord::Take(Buffer, RecordLength, record))
        return TIndicatorReading::Incomplete();
    TIndicatorReading reading = LfRecord::ReadWeight(record, 7);
    // Set from the status even when the value did not convert.
    reading.Overload = record.left(2) == "OL";
    return reading;
}
