/*
 * Drives Brannholt W92 indicators by request and reply. W92Request picks the next command from the
 * link's pending zero, tare and alibi flags, or else a weight read. It records the command in
 * LastCommand so that W92Read knows which reply to expect. Plain weight reads cycle through gross,
 * net and tare via NextRead; each reply sets one of the three and derives the others from the
 * link's last values. The serial driver only forwards to these two functions.
 */
#include "scales/drivers/indSerial_BrannholtW92.h"

using namespace FrameText;

namespace {
const int kStableMs = 3000;
const qsizetype kMaxPartial = 30;
const qsizetype kAlibiRecord = 79;

bool isOutOfRange(const QByteArray &reply)
{
    const QByteArray marks = reply.left(3);
    const QByteArray tag = reply.mid(3);
    // Three underscores or three dashes followed by a weight tag, 7 bytes in all.
    return (marks == "___" || marks == "---") && (tag == "<GB>" || tag == "<GN>" || tag == "<GT>");
}
} // namespace

QByteArray TBrannholtW92Protocol::W92Request(TTransmission &link)
{
    // Zero comes first, then tare, then alibi, one per call, so several pending requests go out on
    // successive polls.
    if (link.ZeroRequest) {
        link.ZeroRequest = false;
        link.LastCommand = 2;
        return QByteArrayLiteral("<FZ>");
    }
    if (link.TareRequest) {
        link.TareRequest = false;
        link.LastCommand = 4;
        // With a tare already held, <Ft> is sent and the next read asks for tare; otherwise <FT>
        // is sent and the next read asks for net.
        if (link.Tare > 0) {
            NextRead = 2;
            return QByteArrayLiteral("<Ft>");
        }
        NextRead = 1;
        return QByteArrayLiteral("<FT>");
    }
    if (link.AlibiRequest) {
        link.AlibiRequest = false;
        link.LastCommand = 8;
        // Reset so that an earlier alibi number is not reported with this print.
        link.AlibiNbr = 0;
        return QByteArrayLiteral("<FP>");
    }
    link.LastCommand = 1;
    // E.g. NextRead 1 with address 3 gives <GN3>.
    const char *tag = NextRead == 2 ? "<GT" : NextRead == 1 ? "<GN" : "<GB";
    return tag + QByteArray::number(link.Address) + '>';
}

TIndicatorReading TBrannholtW92Protocol::W92Read(TTransmission &link, const QByteArray &chunk)
{
    QByteArray &buffer = link.Buffer;
    buffer += chunk;
    // Alibi records are kept whole; any other reply is trimmed to the one that ends at the first
    // '>' found from index 6.
    if (link.LastCommand != 8 && buffer.size() >= 7) {
        // A reply ends at its ">": the 12 (or, out of range, 7) characters before it.
        const qsizetype end = buffer.indexOf('>', 6);
        // E.g. a '>' at index 15 keeps bytes 4 to 15; at index 8 it keeps bytes 2 to 8, the
        // out-of-range size.
        if (end >= 11)
            buffer = buffer.mid(end - 11, 12);
        else if (end >= 6)
            buffer = buffer.mid(end - 6, 7);
    }
    auto wait = [&buffer]() {
        // More than 30 bytes without a match are dropped.
        if (buffer.size() > kMaxPartial)
            buffer.clear();
        return TIndicatorReading::Incomplete();
    };
    switch (link.LastCommand) {
    case 2:
        // Only the exact echo acknowledges; anything else is kept until it matches or overflows.
        if (buffer != "<FZ>")
            return wait();
        buffer.clear();
        // Back to weight reads.
        link.LastCommand = 1;
        return TIndicatorReading::Acknowledged();
    case 4:
        if (buffer != "<FT>" && buffer != "<Ft>")
            return wait();
        buffer.clear();
        link.LastCommand = 1;
        return TIndicatorReading::Acknowledged();
    case 8: {
        // An alibi record is 79 bytes and starts with STX.
        if (buffer.size() < kAlibiRecord || buffer.at(0) != '\x02') {
            // Without its STX first, no length makes it a record.
            if (buffer.size() >= kAlibiRecord)
                buffer.clear();
            return TIndicatorReading::Incomplete();
        }
        const QByteArray record = buffer;
        buffer.clear();
        link.LastCommand = 1;
        TIndicatorReading reading = TIndicatorReading::Frame();
        double gross = 0;
        double net = 0;
        double tare = 0;
        int number = 0;
        // Gross and net are both required; the tare field may be unreadable.
        if (!Number(Span(record, 50, 57), gross) || !Number(Span(record, 68, 75), net)) {
            // A record without its weights vouches for nothing, its alibi number included.
            reading.Stable = false;
            reading.AlibiNbr = 0;
            return reading.SetUnreadable(TIndicatorReading::OnUnreadable::KeepValues);
        }
        if (!Number(Span(record, 59, 66), tare))
            tare = gross - net;
        reading.SetWeights(net, gross, tare);
        reading.Overload = false;
        reading.Stable = true;
        // An unreadable number field gives alibi number 0.
        reading.AlibiNbr = WholeNumber(Span(record, 3, 12), number) ? number : 0;
        return reading;
    }
    case 1:
        break;
    default:
        // An unknown last command reads nothing.
        return wait();
    }

    if (buffer.size() == 7) {
        // A 7-byte reply that is not out of range is waited on.
        if (!isOutOfRange(buffer))
            return wait();
        buffer.clear();
        TIndicatorReading reading = TIndicatorReading::OutOfRange();
        reading.AlibiNbr = 0;
        return reading;
    }
    if (buffer.size() == 12) {
        // The last four bytes must be one of the three read tags; the first eight hold the value.
        const QByteArray tag = TTransmission::TrimText(buffer.mid(8, 4));
        if (tag != "<GB>" && tag != "<GN>" && tag != "<GT>")
            return wait();
        const QByteArray reply = buffer;
        buffer.clear();
        TIndicatorReading reading = TIndicatorReading::Frame();
        reading.AlibiNbr = 0;
        reading.Overload = false;
        double value = 0;
        if (!Number(reply.left(8), value))
            return reading.SetUnreadable(TIndicatorReading::OnUnreadable::KeepValues);
        double net = link.Net;
        double gross = link.Gross;
        double tare = link.Tare;
        // E.g. a held tare of 20 and a gross reply of 120 give net 100; the next read asks for
        // net.
        if (tag == "<GB>") {
            gross = value;
            net = gross - tare;
            NextRead = 1;
        } else if (tag == "<GN>") {
            // A net reply keeps the tare and derives gross; the next read asks for tare.
            net = value;
            gross = tare + net;
            NextRead = 2;
        } else {
            // A tare reply keeps the net and derives gross; the cycle then returns to gross.
            tare = value;
            gross = tare + net;
            NextRead = 0;
        }
        reading.SetWeights(net, gross, tare);
        // The reading counts as stable after 3 s.
        reading.StableAfterMs = kStableMs;
        return reading;
    }
    return wait();
}

TSerialBrannholt_W92::TSerialBrannholt_W92(QObject *parent) : TSerialPolledLink(parent)
{
}

QByteArray TSerialBrannholt_W92::NextRequest()
{
    return W92Request(*this);
}

TIndicatorReading TSerialBrannholt_W92::ReadFrame(const QByteArray &chunk)
{
    return W92Read(*this, chunk);
}
