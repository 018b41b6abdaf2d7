/*
 * Takes complete lines from the buffer and reads the first one whose length, counting its line
 * end, is LineLength. The value is reported as both net and gross, with a tare of 0.
 */
#include "scales/drivers/indSerial_Dovrel_Q330_PrintMode2.h"

#include "scales/drivers/uLineSplit.h"

TSerialDovrel_Q330_PrintMode2::TSerialDovrel_Q330_PrintMode2(QObject *parent) : TSerialDovrelPrinting(parent)
{
}

TIndicatorReading TSerialDovrel_Q330_PrintMode2::ReadFrame(const QByteArray &chunk)
{
    Buffer += chunk;
    LineSplit::Line line;
    // Lines of another length are the tail of an earlier line or noise.
    while (LineSplit::TakeLine(Buffer, line, LineSplit::TrailingCr::AwaitsLf)) {
        if (line.Text.size() + line.EndLength != LineLength)
            continue;
        TIndicatorReading reading = TIndicatorReading::Frame();
        double value = 0;
        // Only the first 8 characters are converted, after trimming. A value that does not convert
        // clears the values instead of leaving the old ones.
        if (TextToFloat(TrimText(line.Text.left(8)), value)) {
            reading.Stable = true;
            reading.SetWeights(value, value, 0);
        } else {
            reading.Stable = false;
            reading.SetUnreadable(TIndicatorReading::OnUnreadable::ClearValues);
        }
        return reading;
    }
    // What is left has no line end yet. More than 12 bytes of it cannot become a valid line, so
    // they are dropped.
    if (Buffer.size() > LineLength)
        Buffer.clear();
    return TIndicatorReading::Incomplete();
}
