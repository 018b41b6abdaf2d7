/*
 * Serves two IHG TMI LP7510 drivers through one record reader. The polled driver sends one command
 * per poll from NextRequest and records it in LastCommand, so that ReadFrame knows what kind of
 * answer to expect. After a zero or tare, any bytes count as the acknowledgement. After a read,
 * the first full record goes to IhgRecord::Read, which is the reader the streaming driver also
 * uses.
 */
#include "scales/drivers/indSerial_IHG_TMI_LP7510.h"

namespace IhgRecord {

TIndicatorReading Read(const QByteArray &record, int stableAfterMs)
{
    const QByteArray status = record.left(2);
    // "OL" ends parsing at once, before any other field is looked at.
    if (status == "OL")
        return TIndicatorReading::OutOfRange();
    TIndicatorReading reading = TIndicatorReading::Frame();
    if (status != "ST" && status != "US")
        return reading; // a status the indicator does not send: nothing changes
    // From here on, any outcome clears the overload state, including the unreadable case.
    reading.Overload = false;
    double value = 0;
    // Only a '-' at the seventh character makes the value negative; a blank, a '+' or any other
    // character leaves it positive.
    if (!DriverText::SignedValue(record.mid(6, 1) == "-" ? "-" : "", record.mid(7, 7), value)) {
        reading.SetUnreadable(TIndicatorReading::OnUnreadable::KeepValues);
        return reading;
    }
    reading.SetWeight(value);
    // ValueKind 1 marks a net value and 2 a gross one; any kind text other than "NT" counts as
    // gross.
    reading.ValueKind = record.mid(3, 2) == "NT" ? 1 : 2;
    reading.Stable = status == "ST";
    // With 0, as the streaming driver passes, stability rests on the status alone.
    reading.StableAfterMs = stableAfterMs;
    return reading;
}

} // namespace IhgRecord

TSerial_IHG_TMI_LP7510::TSerial_IHG_TMI_LP7510(QObject *parent) : TSerialRequestLink(parent)
{
}

QByteArray TSerial_IHG_TMI_LP7510::NextRequest()
{
    // The order is zero, then tare, then read: each pending request is cleared once it is sent, so
    // a second poll goes on to the next one.
    QByteArray command = "R";
    if (ZeroRequest) {
        ZeroRequest = false;
        LastCommand = 2;
        command = "Z";
    } else if (TareRequest) {
        TareRequest = false;
        LastCommand = 4;
        command = "T";
    } else {
        LastCommand = 1;
    }
    return command + "\n\r";
}

TIndicatorReading TSerial_IHG_TMI_LP7510::ReadFrame(const QByteArray &chunk)
{
    Buffer += chunk;
    // 2 is the zero command and 4 the tare command, as NextRequest sets them.
    if (LastCommand == 2 || LastCommand == 4) {
        // Whatever comes back acknowledges the command.
        if (Buffer.isEmpty())
            return TIndicatorReading::Incomplete();
        Buffer.clear();
        return TIndicatorReading::Acknowledged();
    }
    // The record is taken once 18 bytes are buffered. Extra bytes go along with it and are dropped
    // with the buffer, since Read looks only at the first 14 characters.
    if (LastCommand != 1 || Buffer.size() < IhgRecord::Length)
        return TIndicatorReading::Incomplete();
    const QByteArray record = Buffer;
    Buffer.clear();
    // A stable status counts only after the weight has held for 3000 ms.
    return IhgRecord::Read(record, 3000);
}
