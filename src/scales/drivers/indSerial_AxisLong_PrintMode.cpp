/*
 * Collects serial chunks in the link's buffer and cuts out the newest 16-byte print line ending in
 * CR LF. Each line becomes one stable reading of kind 1.
 */
#include "scales/drivers/indSerial_AxisLong_PrintMode.h"

TSerialAxis_Long_PrintMode::TSerialAxis_Long_PrintMode(QObject *parent) : TSerialPrintLink(parent)
{
}

TIndicatorReading TSerialAxis_Long_PrintMode::ReadFrame(const QByteArray &chunk)
{
    Buffer += chunk;
    const qsizetype lf = Buffer.lastIndexOf('\n');
    // Waits until the buffer holds 16 bytes and the last LF closes a full line; e.g. an LF at
    // index 10 gives lf + 1 = 11 < 16, still incomplete.
    if (Buffer.size() < FrameLength || lf + 1 < FrameLength) {
        // More than two lines' worth without a frame means the data is out of step, so it is
        // dropped.
        if (Buffer.size() > 2 * FrameLength)
            Buffer.clear();
        return TIndicatorReading::Incomplete();
    }
    // The newest line counts: an older one in the same read is dropped with the buffer.
    const QByteArray frame = Buffer.mid(lf + 1 - FrameLength, FrameLength);
    if (!frame.endsWith("\r\n")) {
        if (Buffer.size() > 2 * FrameLength)
            Buffer.clear();
        return TIndicatorReading::Incomplete();
    }
    Buffer.clear();
    TIndicatorReading reading = TIndicatorReading::Frame();
    reading.Overload = false;
    reading.Stable = true;
    reading.ValueKind = 1;
    double value = 0;
    // Characters 3 to 10 hold the magnitude; the sign comes only from character 1.
    if (DriverText::Value(frame.mid(2, 8), value)) {
        reading.SetWeight(frame.at(0) == '-' ? -value : value);
    } else {
        reading.SetUnreadable(TIndicatorReading::OnUnreadable::ClearValues);
    }
    return reading;
}
