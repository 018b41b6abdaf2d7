/*
 * Holds the IT3000 bracketed command exchange. IT3000Request picks one command per poll, in the
 * order zero, tare, alibi and read, and records it in the link's LastCommand. IT3000Read then
 * buffers the answer from its "<" to CR LF and reads it according to that LastCommand. Buffer,
 * requests and results all live on the TTransmission that is passed in, so the serial driver only
 * forwards NextRequest and ReadFrame to these two.
 */
#include "scales/drivers/indSerial_IT3000.h"

using namespace FrameText;

namespace {
// The limit used while no read or alibi answer is awaited.
const qsizetype kMaxPartial = 66;
// A reply that has not ended by this length never will.
const qsizetype kMaxReply = 256;
}

QByteArray TIT3000Protocol::IT3000Request(TTransmission &link)
{
    if (link.ZeroRequest) {
        link.ZeroRequest = false;
        link.LastCommand = 2;
        return QByteArrayLiteral("<SZ>");
    }
    if (link.TareRequest) {
        link.TareRequest = false;
        link.LastCommand = 4;
        // With a tare already held, "<TC>" is sent instead of "<TA>".
        return link.Tare > 0 ? QByteArrayLiteral("<TC>") : QByteArrayLiteral("<TA>");
    }
    if (link.AlibiRequest) {
        link.AlibiRequest = false;
        link.LastCommand = 8;
        // Cleared so that no earlier alibi number is kept if this reply brings none.
        link.AlibiNbr = 0;
        return QByteArrayLiteral("<RN>");
    }
    link.LastCommand = 1;
    return QByteArrayLiteral("<RM>");
}

TIndicatorReading TIT3000Protocol::IT3000Read(TTransmission &link, const QByteArray &chunk)
{
    QByteArray &buffer = link.Buffer;
    if (buffer.isEmpty()) {
        // A reply starts at its "<": what the line carried before it is dropped.
        const qsizetype start = chunk.indexOf('<');
        if (start >= 0)
            buffer = chunk.mid(start);
    } else {
        buffer += chunk;
    }
    // More than 4 bytes are needed, so a bare "<>\r\n" of exactly 4 bytes never completes.
    const bool complete = buffer.size() > 4 && buffer.endsWith("\r\n");
    if (link.LastCommand == 2 || link.LastCommand == 4) {
        if (!complete) {
            if (buffer.size() > kMaxReply)
                buffer.clear();
            return TIndicatorReading::Incomplete();
        }
        buffer.clear();
        // Back to reading, so that the next complete reply is taken as a weight reply.
        link.LastCommand = 1;
        return TIndicatorReading::Acknowledged();
    }
    if (link.LastCommand != 1 && link.LastCommand != 8) {
        if (buffer.size() > kMaxPartial)
            buffer.clear();
        return TIndicatorReading::Incomplete();
    }
    if (!complete) {
        if (buffer.size() > kMaxReply)
            buffer.clear();
        return TIndicatorReading::Incomplete();
    }
    const QByteArray reply = buffer;
    buffer.clear();

    TIndicatorReading reading = TIndicatorReading::Frame();
    // "<12>" marks an overload: the values are flagged for clearing and the reply is not parsed
    // further.
    if (reply.startsWith("<12>")) {
        reading.Overload = true;
        reading.DataValid = false;
        reading.ClearValues = true;
        return reading;
    }
    double gross = 0;
    double tare = 0;
    double net = 0;
    // If any of the three eight-character fields fails to parse, the reply counts as unreadable
    // and the earlier values stay.
    if (!Number(Span(reply, 24, 31), gross) || !Number(Span(reply, 32, 39), tare)
        || !Number(Span(reply, 40, 47), net))
        return reading.SetUnreadable(TIndicatorReading::OnUnreadable::KeepValues);
    reading.AlibiNbr = 0;
    reading.SetWeights(net, gross, tare);
    reading.Overload = false;
    // A '1' at character 4 means the load is moving. LastCommand is left as it is, and no alibi
    // number is taken.
    if (At(reply, 4) == '1') {
        // A stored weighing is only numbered at rest: the window has to ask again.
        reading.Stable = false;
        return reading;
    }
    reading.Stable = true;
    // Only an alibi request takes the number from characters 19-22; if those do not parse,
    // AlibiNbr stays 0.
    if (link.LastCommand == 8) {
        link.LastCommand = 1;
        int number = 0;
        if (WholeNumber(Span(reply, 19, 22), number))
            reading.AlibiNbr = number;
    }
    return reading;
}

TSerial_IT3000::TSerial_IT3000(QObject *parent) : TSerialPolledLink(parent)
{
}

QByteArray TSerial_IT3000::NextRequest()
{
    return IT3000Request(*this);
}

TIndicatorReading TSerial_IT3000::ReadFrame(const QByteArray &chunk)
{
    return IT3000Read(*this, chunk);
}
