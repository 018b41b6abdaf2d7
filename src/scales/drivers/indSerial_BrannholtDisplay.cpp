/*
 * Parses Brannholt display frames through one shared function, keeping partial data in the link's
 * own buffer between calls. The Start mode picks the frame's first byte and how a bad frame is
 * treated. LastStx drops a bad frame and searches on; FirstStx stops and leaves it in the buffer.
 * A valid frame becomes a reading whose stability comes from its status byte.
 */
#include "scales/drivers/indSerial_BrannholtDisplay.h"

using namespace FrameText;

namespace BrannholtDisplay {
namespace {
const qsizetype kFrame = 22;
const qsizetype kMaxPartial = 150;
const int kStableMs = 2000;
} // namespace

TIndicatorReading Parse(TTransmission &link, const QByteArray &chunk, Start start)
{
    QByteArray &buffer = link.Buffer;
    buffer += chunk;
    QByteArray frame;
    for (;;) {
        const qsizetype first = buffer.indexOf('\x02');
        if (first < 0)
            break;
        const qsizetype eot = buffer.indexOf('\x04', first + 1);
        if (eot < 0)
            break;
        // LastStx skips noise or a broken frame before the last STX; e.g. STX at 0 and at 5 with
        // EOT at 26 gives from 5 and a length of 22.
        const qsizetype from = start == Start::LastStx ? buffer.lastIndexOf('\x02', eot) : first;
        if (eot - from + 1 != kFrame) {
            if (start == Start::FirstStx)
                break; // waits until the buffer limit drops it
            buffer.remove(0, eot + 1);
            continue;
        }
        frame = buffer.mid(from, kFrame);
        if (At(frame, 20) != '\r' || At(frame, 21) != '\n') {
            frame.clear();
            if (start == Start::FirstStx)
                break;
            buffer.remove(0, eot + 1);
            continue;
        }
        // Everything up to and including the EOT is removed, including any older frames in front
        // of the one used.
        buffer.remove(0, eot + 1);
        break;
    }
    if (frame.isEmpty()) {
        // More than 150 bytes without a frame are dropped, so the buffer cannot grow without end.
        if (buffer.size() > kMaxPartial)
            buffer.clear();
        return TIndicatorReading::Incomplete();
    }

    const QByteArray value = TTransmission::TrimText(Span(frame, 2, 7));
    // Underscores or the 0x40 filler in all six value bytes mean out of range.
    if (value == "______" || Span(frame, 2, 7) == QByteArray(6, '\x40'))
        return TIndicatorReading::OutOfRange();
    TIndicatorReading reading = TIndicatorReading::Frame();
    reading.Overload = false;
    double weight = 0;
    if (!Number(value, weight))
        return reading.SetUnreadable(TIndicatorReading::OnUnreadable::KeepValues);
    // Byte 18 '1' gives kind 1 and '0' gives kind 2; any other byte leaves the kind as Frame set
    // it.
    if (At(frame, 18) == '1')
        reading.ValueKind = 1;
    else if (At(frame, 18) == '0')
        reading.ValueKind = 2;
    reading.SetWeight(weight);
    const char status = At(frame, 13);
    // These three status characters give a reading that becomes stable after 2 s; any other marks
    // it unstable and passes the weight to NoteChange.
    if (status == '&' || status == '\'' || status == '%') {
        reading.StableAfterMs = kStableMs;
    } else {
        reading.Stable = false;
        NoteChange(link, weight, weight);
    }
    return reading;
}

} // namespace BrannholtDisplay

TSerialBrannholt_Display::TSerialBrannholt_Display(QObject *parent) : TSerialStreamingLink(parent)
{
}

TIndicatorReading TSerialBrannholt_Display::ReadFrame(const QByteArray &chunk)
{
    return BrannholtDisplay::Parse(*this, chunk, BrannholtDisplay::Start::LastStx);
}
