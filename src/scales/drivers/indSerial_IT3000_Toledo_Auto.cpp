/*
 * Parses fixed 18-byte Toledo frames from the stream, one per call. Each frame starts at an STX,
 * and any bytes after it stay buffered for the next call. Status byte B decides the sign, out of
 * range, net versus gross, and motion; status byte A can multiply the values by ten.
 */
#include "scales/drivers/indSerial_IT3000_Toledo_Auto.h"

using namespace FrameText;

namespace {
const qsizetype kFrame = 18;
// The status A value that means tens.
const quint8 kTensStatus = 0x04;
} // namespace

TSerial_IT3000_Toledo_Auto::TSerial_IT3000_Toledo_Auto(QObject *parent) : TSerialStreamingLink(parent)
{
}

TIndicatorReading TSerial_IT3000_Toledo_Auto::ReadFrame(const QByteArray &chunk)
{
    Buffer += chunk;
    // A frame starts at an STX; bytes before the first one are no part of any frame.
    const qsizetype stx = Buffer.indexOf('\x02');
    // With no STX in the buffer, nothing can begin a frame, so everything is dropped.
    if (stx < 0) {
        Buffer.clear();
        return TIndicatorReading::Incomplete();
    }
    Buffer.remove(0, stx);
    if (Buffer.size() < kFrame)
        return TIndicatorReading::Incomplete();
    // One frame is taken; what follows stays for the next one.
    const QByteArray frame = Buffer.left(kFrame);
    Buffer.remove(0, kFrame);

    // Bits are taken from status byte B, the third byte of the frame.
    const auto bits = TTransmission::ByteToBits(quint8(frame.at(2)));
    if (bits[2])
        return TIndicatorReading::OutOfRange();
    TIndicatorReading reading = TIndicatorReading::Frame();
    reading.Overload = false;
    QByteArray weightText = TTransmission::TrimText(Span(frame, 5, 10));
    if (bits[1])
        weightText.prepend('-');
    double weight = 0;
    double tare = 0;
    // The tare is read with no sign, so it is always taken as positive.
    if (!Number(weightText, weight) || !Number(Span(frame, 11, 16), tare))
        return reading.SetUnreadable(TIndicatorReading::OnUnreadable::KeepValues);
    if (quint8(frame.at(1)) == kTensStatus) {
        weight *= 10;
        tare *= 10;
    }
    // With bit 0 set, the weight is net and the gross is derived: net 120 with tare 30 gives gross
    // 150. Without it, the weight is gross, so 150 less 30 gives net 120.
    if (bits[0])
        reading.SetWeights(weight, weight + tare, tare);
    else
        reading.SetWeights(weight - tare, weight, tare);
    reading.Stable = !bits[3];
    return reading;
}
