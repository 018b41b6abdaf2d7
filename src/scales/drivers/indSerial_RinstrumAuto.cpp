/*
 * Finds Rinstrum frames in the stream by their STX and ETX and keeps only the 11- and 17-character
 * ones. The status letter decides between out of range, an error, motion, net and gross. The
 * signed seven-digit value becomes the weight.
 */
#include "scales/drivers/indSerial_RinstrumAuto.h"

using namespace FrameText;

namespace {
// The length of the longer frame; a tail without an ETX that is longer than this cannot become a
// frame.
const qsizetype kLongest = 17;
}

TSerialRinstrum_Auto::TSerialRinstrum_Auto(QObject *parent) : TSerialStreamingLink(parent)
{
}

TIndicatorReading TSerialRinstrum_Auto::ReadFrame(const QByteArray &chunk)
{
    Buffer += chunk;
    QByteArray frame;
    for (;;) {
        const qsizetype etx = Buffer.indexOf('\x03');
        if (etx < 0) {
            // No end yet: keep from the last start on; without one nothing can become a frame.
            const qsizetype stx = Buffer.lastIndexOf('\x02');
            // For example, an STX at index 3 of a 25-byte buffer leaves a 22-byte tail, which is
            // dropped.
            if (stx < 0 || Buffer.size() - stx > kLongest)
                Buffer.clear();
            else
                Buffer.remove(0, stx);
            return TIndicatorReading::Incomplete();
        }
        // The frame runs from the last STX before the first ETX; what follows is the next one.
        const qsizetype stx = Buffer.lastIndexOf('\x02', etx);
        // With no STX before the ETX, frame stays empty and the bytes are dropped.
        if (stx >= 0)
            frame = Buffer.mid(stx, etx - stx + 1);
        Buffer.remove(0, etx + 1);
        // Any other length is dropped, and the loop looks at the next ETX.
        if (frame.size() == 11 || frame.size() == kLongest)
            break;
        frame.clear();
    }

    const char status = At(frame, 10);
    if (status == 'O' || status == 'U')
        return TIndicatorReading::OutOfRange();
    TIndicatorReading reading = TIndicatorReading::Frame();
    // 'E' flags an overload with no valid data, but does not ask for the values to be cleared.
    if (status == 'E') {
        reading.Overload = true;
        reading.DataValid = false;
        return reading;
    }
    reading.Overload = false;
    double value = 0;
    if (!SignedNumber(At(frame, 2), Span(frame, 3, 9), value))
        return reading.SetUnreadable(TIndicatorReading::OnUnreadable::KeepValues);
    reading.SetWeight(value);
    // Any other status letter leaves Stable and ValueKind as Frame() set them.
    if (status == 'M') {
        reading.Stable = false;
    } else if (status == 'N') {
        reading.Stable = true;
        reading.ValueKind = 1;
    } else if (status == 'G') {
        reading.Stable = true;
        reading.ValueKind = 2;
    }
    return reading;
}
