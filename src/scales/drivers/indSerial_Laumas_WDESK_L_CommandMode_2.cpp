/*
 * Reads a WDESK-L through its ASCII commands, alternating between a decimals request and weight
 * requests. ReadPhase picks the request and the reply length. A decimals reply sets Precision and
 * moves to the weight phase; a net weight reply moves back to the decimals. Net and tare that
 * earlier replies left on the driver are used to derive the values a single reply does not carry.
 */
#include "scales/drivers/indSerial_Laumas_WDESK_L_CommandMode_2.h"

TSerial_Laumas_WDESK_L_CommandMode_2::TSerial_Laumas_WDESK_L_CommandMode_2(QObject *parent)
    : TSerialRequestLink(parent)
{
}

bool TSerial_Laumas_WDESK_L_CommandMode_2::Open()
{
    // Every session starts by reading the decimals again.
    ReadPhase = 0;
    return TSerialRequestLink::Open();
}

QByteArray TSerial_Laumas_WDESK_L_CommandMode_2::NextRequest()
{
    if (ZeroRequest) {
        ZeroRequest = false;
        LastCommand = 2;
        return LaumasFrames::AsciiRequest("01ZERO");
    }
    LastCommand = 1;
    return LaumasFrames::AsciiRequest(readsWeight() ? "01n" : "01D");
}

TIndicatorReading TSerial_Laumas_WDESK_L_CommandMode_2::ReadFrame(const QByteArray &chunk)
{
    Buffer += chunk;
    if (LastCommand == 2) {
        // Whatever comes back acknowledges the zero command.
        if (Buffer.isEmpty())
            return TIndicatorReading::Incomplete();
        Buffer.clear();
        return TIndicatorReading::Acknowledged();
    }
    const qsizetype length = readsWeight() ? WeightReply : ShortReply;
    // A reply starts at its "&"; anything before it is dropped.
    const qsizetype start = Buffer.indexOf('&');
    if (start < 0) {
        if (Buffer.size() > length)
            Buffer.clear();
        return TIndicatorReading::Incomplete();
    }
    // The reply: "&", the address, its fields and CR, nothing more to check.
    Buffer = Buffer.mid(start, length);
    if (LastCommand != 1 || Buffer.size() < length || !Buffer.endsWith('\r'))
        return TIndicatorReading::Incomplete(); // a reply without its CR is never taken
    const QByteArray reply = Buffer;
    Buffer.clear();

    TIndicatorReading reading = TIndicatorReading::Frame();
    if (!readsWeight()) {
        // The decimals digit is at index 3; any other character keeps the earlier Precision.
        const char digit = reply.at(3);
        if (digit >= '0' && digit <= '9')
            Precision = digit - '0';
        // A decimals reply carries no weight: gross is rebuilt from the stored net and tare.
        reading.Gross = Net + Tare;
        ReadPhase = 2;
        return reading;
    }
    const QByteArray text = TTransmission::TrimText(reply.mid(3, 6));
    // Out of range keeps the driver in the weight phase.
    if (text == "O-L" || text == "O-F") {
        ReadPhase = 2;
        return TIndicatorReading::OutOfRange();
    }
    reading.Overload = false;
    double value = 0;
    if (!TTransmission::TextToFloat(text, value)) {
        reading.SetUnreadable(TIndicatorReading::OnUnreadable::KeepValues);
        return reading;
    }
    value = DriverText::Scaled(value, Precision);
    const char kind = reply.at(9);
    // A 't' reply gives the gross, and the tare follows from the stored net: gross 150 with a
    // stored net of 120 gives a tare of 30.
    if (kind == 't') {
        reading.Gross = value;
        reading.Tare = value - Net;
        reading.DataValid = true;
        ReadPhase = 1;
    } else if (kind == 'n') {
        reading.Net = value;
        reading.Gross = value;
        reading.DataValid = true;
        // An 'n' reply sends the next request back to the decimals.
        ReadPhase = 0;
    } else {
        // An unknown kind leaves ReadPhase as it is, so the same request is sent again.
        reading.DataValid = false;
    }
    reading.StableAfterMs = 3000;
    return reading;
}
