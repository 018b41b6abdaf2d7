#include "scales/drivers/indSerial_TScale_BWS_M.h"

namespace LfRecord {

bool Take(QByteArray &buffer, int length, QByteArray &record)
{
    for (;;) {
        const qsizetype lf = buffer.indexOf('\n');
        if (lf < 0) {
            // A line already this long without its LF can no longer be a record.
            if (buffer.size() >= length)
                buffer.clear();
            return false;
        }
        if (lf + 1 == length) {
            record = buffer.left(length);
            buffer.remove(0, length);
            return true;
        }
        // A line of another length: the tail of a record whose start was missed, noise,
        // or the output of another format.
        buffer.remove(0, lf + 1);
    }
}

TIndicatorReading ReadWeight(const QByteArray &record, int signAt)
{
    TIndicatorReading reading = TIndicatorReading::Frame();
    double value = 0;
    if (!DriverText::SignedValue(record.mid(signAt - 1, 1), record.mid(signAt, 7), value)) {
        reading.SetUnreadable(TIndicatorReading::OnUnreadable::KeepValues);
        return reading;
    }
    reading.SetWeight(value);
    reading.ValueKind = record.mid(3, 2) == "NT" ? 1 : 2;
    reading.Stable = record.left(2) == "ST";
    reading.StableAfterMs = 1500;
    return reading;
}

} // namespace LfRecord

TSerial_TScale_BWS_M::TSerial_TScale_BWS_M(QObject *parent) : TSerialRequestLink(parent)
{
}

QByteArray TSerial_TScale_BWS_M::NextRequest()
{
    QByteArray bytes;
    if (ZeroRequest) {
        ZeroRequest = false;
        LastCommand = 2;
        bytes = "Z";
    } else if (TareRequest) {
        TareRequest = false;
        LastCommand = 4;
        bytes = "T";
    }
    LastCommand = 1;
    return bytes + "R";
}

TIndicatorReading TSerial_TScale_BWS_M::ReadFrame(const QByteArray &chunk)
{
    Buffer += chunk;
    if (LastCommand != 1 || Buffer.size() < ReplyLength || !Buffer.endsWith('\n')) {
        // A reply is read from its first character: bytes that ran on this long without
        // ending one can no longer be one.
        if (Buffer.size() > 4 * ReplyLength)
            Buffer.clear();
        return TIndicatorReading::Incomplete();
    }
    const QByteArray reply = Buffer;
    Buffer.clear();
    TIndicatorReading reading = LfRecord::ReadWeight(reply, 6);
    if (reading.DataValid.value_or(false))
        reading.Overload = false; // this model reports no out of range
    return reading;
}
