/*
 * Builds the R420's poll requests and decodes its replies for any link passed in as a
 * TTransmission, and keeps the register cycle in ReadPhase. R420Request sends at most one pending
 * zero, tare or alibi command per call; otherwise it reads the register that ReadPhase names. It
 * records which request went out in LastCommand, and R420Read chooses how to read the reply by
 * that value, so each reply must be read before the next request goes out. Settled readings step
 * the cycle from gross to net to tare and back to gross.
 */
#include "scales/drivers/indSerial_RinstrumR420.h"

using namespace FrameText;

namespace {
// How long net and gross must hold unchanged before a settled reading counts as stable.
const int kStableMs = 3000;

QByteArray addressed(const TTransmission &link, const char *request)
{
    // Address + 32 as two uppercase hex digits: address 0 gives "20" and address 1 gives "21".
    return QByteArray::number(link.Address + 32, 16).toUpper().rightJustified(2, '0') + request;
}
} // namespace

QByteArray TRinstrumR420Protocol::R420Request(TTransmission &link)
{
    // Commands are checked in the order zero, tare, alibi, and only one is sent per call, so the
    // others wait for later polls.
    if (link.ZeroRequest) {
        link.ZeroRequest = false;
        link.LastCommand = 2;
        return addressed(link, "120008:0B;");
    }
    if (link.TareRequest) {
        link.TareRequest = false;
        link.LastCommand = 4;
        // After a tare command the next read asks for the tare register when a tare is already
        // held, and for net otherwise.
        ReadPhase = link.Tare > 0 ? 2 : 1;
        return addressed(link, "120008:0C;");
    }
    if (link.AlibiRequest) {
        link.AlibiRequest = false;
        link.LastCommand = 8;
        // Cleared so that no old alibi number stands while the reply is awaited.
        link.AlibiNbr = 0;
        return addressed(link, "120008:0E;");
    }
    // With no command pending, the request is a weight read; phases 0 and 3 both ask for gross.
    link.LastCommand = 1;
    if (ReadPhase == 1)
        return addressed(link, "050027;");
    if (ReadPhase == 2)
        return addressed(link, "050028;");
    return addressed(link, "050026;");
}

TIndicatorReading TRinstrumR420Protocol::R420Read(TTransmission &link, const QByteArray &chunk)
{
    QByteArray &buffer = link.Buffer;
    buffer += chunk;
    const qsizetype size = buffer.size();
    // A reply only ever grows: once past the length it must have, it never will be one.
    auto waitFor = [&buffer](qsizetype longest) {
        if (buffer.size() > longest)
            buffer.clear();
        return TIndicatorReading::Incomplete();
    };
    // Zero and tare are acknowledged by a 15-byte reply; a shorter buffer is waited on and a
    // longer one is cleared.
    if (link.LastCommand == 2 || link.LastCommand == 4) {
        if (size != 15)
            return waitFor(15);
        buffer.clear();
        link.LastCommand = 1;
        return TIndicatorReading::Acknowledged();
    }
    if (link.LastCommand == 8) {
        // The alibi reply is 73 or 75 bytes long and must echo "120008:0000", or it is waited for
        // up to 75 bytes.
        if ((size != 73 && size != 75) || Span(buffer, 3, 13) != "120008:0000")
            return waitFor(75);
        TIndicatorReading reading = TIndicatorReading::Frame();
        int number = 0;
        // A record without a whole alibi number gives none: the window asks again.
        reading.AlibiNbr = WholeNumber(Span(buffer, 16, 24), number) ? number : 0;
        buffer.clear();
        link.LastCommand = 1;
        return reading;
    }
    // An unknown LastCommand never yields a reading; the bytes are only dropped once they pass 75.
    if (link.LastCommand != 1)
        return waitFor(75);

    // A 21-byte reply while tare is asked is the tare register, and gross is rebuilt from the
    // stored net: with net 100 and tare 20 the gross is 120.
    if (size == 21 && ReadPhase == 2) {
        const QByteArray reply = buffer;
        buffer.clear();
        TIndicatorReading reading = TIndicatorReading::Frame();
        reading.AlibiNbr = 0;
        double value = 0;
        if (!SignedNumber(At(reply, 10), Span(reply, 11, 16), value))
            return reading.SetUnreadable(TIndicatorReading::OnUnreadable::KeepValues);
        ReadPhase = 3;
        return reading.SetWeights(link.Net, value + link.Net, value);
    }
    // A weight reply needs its status byte at index 21; in the tare phase any length other than 21
    // is waited on up to 21 bytes.
    if (size < 23 || ReadPhase == 2)
        return waitFor(ReadPhase == 2 ? 21 : 75);

    const QByteArray reply = buffer;
    buffer.clear();
    TIndicatorReading reading = TIndicatorReading::Frame();
    reading.AlibiNbr = 0;
    const char status = At(reply, 21);
    if (status == 'O' || status == 'U') {
        reading.Overload = true;
        return reading;
    }
    // An error status marks overload and also invalid data.
    if (status == 'E') {
        reading.Overload = true;
        reading.DataValid = false;
        return reading;
    }
    reading.Overload = false;
    double value = 0;
    if (!SignedNumber(At(reply, 10), Span(reply, 11, 16), value))
        return reading.SetUnreadable(TIndicatorReading::OnUnreadable::KeepValues);
    double net = link.Net;
    double gross = link.Gross;
    if (status != 'M' && status != 'N' && status != 'G') {
        // No status this driver knows: nothing is stored and nothing vouched for.
        return reading;
    }
    reading.DataValid = true;
    if (status == 'M') {
        // In motion: the value belongs to the register asked for.
        reading.Stable = false;
        // Phase 1 asked for net, so the value is net and tare comes next; otherwise the value is
        // gross and net comes next.
        if (ReadPhase == 1) {
            net = value;
            ReadPhase = 2;
        } else {
            gross = value;
            ReadPhase = 1;
        }
        reading.Net = net;
        reading.Gross = gross;
        NoteChange(link, gross, net);
        return reading;
    }
    // A settled net derives gross from the stored tare (tare 20, net 80 gives gross 100); a
    // settled gross gives net = gross - tare.
    if (status == 'N') {
        net = value;
        gross = link.Tare + net;
        ReadPhase = 2;
    } else {
        gross = value;
        net = gross - link.Tare;
        ReadPhase = 1;
    }
    reading.Net = net;
    reading.Gross = gross;
    // Stable once neither value changed for the window, the value of this very reply
    // included.
    reading.StableAfterMs = kStableMs;
    return reading;
}

TSerialRinstrum_R420::TSerialRinstrum_R420(QObject *parent) : TSerialPolledLink(parent)
{
}

// The driver passes itself as the link, so Buffer, LastCommand and the request flags are its own.
QByteArray TSerialRinstrum_R420::NextRequest()
{
    return R420Request(*this);
}

TIndicatorReading TSerialRinstrum_R420::ReadFrame(const QByteArray &chunk)
{
    return R420Read(*this, chunk);
}
