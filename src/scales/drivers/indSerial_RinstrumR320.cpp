/*
 * Polls a Rinstrum R320 one register at a time, so that the weight is built over several polls.
 * ReadPhase steps through a status read, then a net read, a tare read and a gross read, and the
 * kind letter of each reply moves it on. Zero and tare writes take a turn when requested, and any
 * answer to them counts as the acknowledgement. The net, gross and tare held from earlier replies
 * fill in whatever values the current reply does not carry. A change in gross or net marks the
 * reading as moving.
 */
#include "scales/drivers/indSerial_RinstrumR320.h"

using namespace FrameText;

namespace {
const int kStableMs = 3000;
// Longer than any reply: what has not ended by then never will.
const qsizetype kMaxReply = 64;
}

TSerialRinstrum_R320::TSerialRinstrum_R320(QObject *parent) : TSerialPolledLink(parent)
{
}

bool TSerialRinstrum_R320::Open()
{
    // Each session begins with the status read.
    ReadPhase = 0;
    return TSerialPolledLink::Open();
}

QByteArray TSerialRinstrum_R320::NextRequest()
{
    if (ZeroRequest) {
        ZeroRequest = false;
        LastCommand = 2;
        return QByteArrayLiteral("20120008:8002::\n\r");
    }
    if (TareRequest) {
        TareRequest = false;
        LastCommand = 4;
        // After a tare, reading resumes at the net register, or at the tare register if a tare was
        // already held.
        ReadPhase = Tare > 0 ? 2 : 1;
        return QByteArrayLiteral("20120008:8003\n\r");
    }
    LastCommand = 1;
    switch (ReadPhase) {
    case 1:
        return QByteArrayLiteral("20050027:\n\r");
    case 2:
        return QByteArrayLiteral("20050028:\n\r");
    case 3:
        return QByteArrayLiteral("20050026:\n\r");
    default:
        return QByteArrayLiteral("20050021:\n\r");
    }
}

TIndicatorReading TSerialRinstrum_R320::ReadFrame(const QByteArray &chunk)
{
    Buffer += chunk;
    if (LastCommand == 2 || LastCommand == 4) {
        // The indicator's answer to a write carries nothing to read: any answer will do.
        if (Buffer.isEmpty())
            return TIndicatorReading::Incomplete();
        Buffer.clear();
        LastCommand = 1;
        return TIndicatorReading::Acknowledged();
    }
    // A reply needs at least 22 bytes and a closing LF.
    if (LastCommand != 1 || Buffer.size() < 22 || !Buffer.endsWith('\n')) {
        if (Buffer.size() > kMaxReply)
            Buffer.clear();
        return TIndicatorReading::Incomplete();
    }
    const QByteArray reply = Buffer;
    Buffer.clear();

    TIndicatorReading reading = TIndicatorReading::Frame();
    // Phase 0, or any value out of range, is the status reply; the next read then moves to the net
    // register.
    if (ReadPhase < 1 || ReadPhase > 3) {
        ReadPhase = 1;
        // A '2' at position 16 means overload. An '8' at position 17 means overload with no valid
        // data.
        if (At(reply, 16) == '2') {
            reading.Overload = true;
        } else if (At(reply, 17) == '8') {
            reading.Overload = true;
            reading.DataValid = false;
        } else {
            reading.Overload = false;
        }
        // A '0' at position 17 lets the weight count as stable after it has held for 3000 ms.
        if (At(reply, 17) == '0')
            reading.StableAfterMs = kStableMs;
        else
            reading.Stable = false;
        return reading;
    }

    double value = 0;
    // The sign is at position 10 and the digits at positions 11-16.
    if (!SignedNumber(At(reply, 10), Span(reply, 11, 16), value)) {
        // ReadPhase stays: the same register is asked again.
        return reading.SetUnreadable(TIndicatorReading::OnUnreadable::KeepValues);
    }
    // The kind letter sits one position later in a 23-byte reply.
    const char kind = reply.size() == 23 ? At(reply, 21) : At(reply, 20);
    // Only one value changes per reply: with a stored tare of 20, a net of 100 gives a gross of
    // 120.
    double net = Net;
    double gross = Gross;
    double tare = Tare;
    if (kind == 'N') {
        net = value;
        gross = tare + net;
        ReadPhase = 2;
    } else if (kind == 'T') {
        tare = value;
        gross = tare + net;
        ReadPhase = 3;
    } else if (kind == 'G') {
        gross = value;
        net = gross - tare;
        ReadPhase = 0;
    } else {
        // No register this driver asks for: nothing is stored and nothing vouched for.
        return reading;
    }
    reading.SetWeights(net, gross, tare);
    // NoteChange is handed the new gross and net whenever either differs from LastGross or
    // LastNet.
    if (gross != LastGross || net != LastNet) {
        reading.Stable = false;
        NoteChange(*this, gross, net);
    }
    return reading;
}
