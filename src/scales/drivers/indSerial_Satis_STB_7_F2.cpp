/*
 * Reads Satis STB-7 format 2 records and counts unconvertible ones in a row to detect out of
 * range.
 */
#include "scales/drivers/indSerial_Satis_STB_7_F2.h"

#include "scales/drivers/indSerial_TScale_BWS_M.h"

TSerial_Satis_STB_7_F2::TSerial_Satis_STB_7_F2(QObject *parent) : TSerialStreamLink({}, parent)
{
}

TIndicatorReading TSerial_Satis_STB_7_F2::ReadFrame(const QByteArray &chunk)
{
    Buffer += chunk;
    QByteArray record;
    if (!LfRecord::Take(Buffer, RecordLength, record))
        return TIndicatorReading::Incomplete();
    TIndicatorReading reading = TIndicatorReading::Frame();
    double value = 0;
    // A converted value resets the count and counts as stable after 2000 ms unchanged.
    if (DriverText::Value(record.left(8), value)) {
        FailCount = 0;
        reading.SetWeight(value);
        reading.StableAfterMs = 2000;
    } else {
        ++FailCount;
        reading.SetUnreadable(TIndicatorReading::OnUnreadable::KeepValues);
    }
    // Example: three bad records in a row keep Overload false, and the fourth sets it.
    reading.Overload = FailCount > 3;
    return reading;
}
