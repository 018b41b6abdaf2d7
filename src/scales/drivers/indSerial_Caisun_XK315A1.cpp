#include "scales/drivers/indSerial_Caisun_XK315A1.h"

#include <algorithm>

namespace {
constexpr char STX = 2;
}

TSerial_Caisun_XK315A1::TSerial_Caisun_XK315A1(QObject *parent) : TSerialRequestLink(parent)
{
}

bool TSerial_Caisun_XK315A1::Open()
{
    ReadPhase = 0;
    return TSerialRequestLink::Open();
}

quint8 TSerial_Caisun_XK315A1::CalcChecksum(const QByteArray &bytes)
{
    quint8 sum = 0;
    for (const char c : bytes)
        sum = quint8(sum + quint8(c));
    if (sum == 2)
        return 3;
    if (sum == 13)
        return 14;
    return sum;
}

QByteArray TSerial_Caisun_XK315A1::Request(const QByteArray &letters, int address)
{
    const QByteArray body = letters + char(quint8(address & 0xFF));
    return STX + body + char(CalcChecksum(body)) + '\r';
}

QByteArray TSerial_Caisun_XK315A1::NextRequest()
{
    QByteArray letters;
    if (ZeroRequest) {
        ZeroRequest = false;
        LastCommand = 2;
        letters = "ZER";
    } else if (TareRequest) {
        TareRequest = false;
        LastCommand = 4;
        // The cycle restarts with the new tare when one was known.
        ReadPhase = Tare > 0 ? 1 : 0;
        letters = "TAR";
    } else {
        LastCommand = 1;
        letters = ReadPhase == 1 ? "RDT" : "RDN";
    }
    return Request(letters, Address);
}

TIndicatorReading TSerial_Caisun_XK315A1::ReadFrame(const QByteArray &chunk)
{
    Buffer += chunk;
    if (LastCommand == 2 || LastCommand == 4) {
        if (Buffer.isEmpty())
            return TIndicatorReading::Incomplete();
        Buffer.clear();
        return TIndicatorReading::Acknowledged();
    }
    if (LastCommand != 1)
        return TIndicatorReading::Incomplete();
    // The reply begins with STX and holds the digits in bytes 4 to 9 and the status in
    // byte 10; bytes 2, 3 and from 11 on are not read (its checksum is not verified).
    if (Buffer.isEmpty())
        return TIndicatorReading::Incomplete();
    if (Buffer.at(0) != STX) {
        // Bytes before the reply: nothing is taken until the next poll empties the
        // buffer; one byte is enough to remember that.
        Buffer.truncate(1);
        return TIndicatorReading::Incomplete();
    }
    if (Buffer.size() < ReplyLength)
        return TIndicatorReading::Incomplete();
    const QByteArray reply = Buffer;
    Buffer.clear();

    const auto status = ByteToBits(quint8(reply.at(9)));
    if (status[4])
        return TIndicatorReading::OutOfRange();
    TIndicatorReading reading = TIndicatorReading::Frame();
    reading.Overload = false;
    QByteArray digits = reply.mid(3, 6);
    std::reverse(digits.begin(), digits.end());
    double value = 0;
    if (!DriverText::Value(digits, value)) {
        reading.SetUnreadable(TIndicatorReading::OnUnreadable::KeepValues);
        return reading;
    }
    double net = Net;
    double tare = Tare;
    if (ReadPhase == 1) {
        tare = value;
        ReadPhase = 0;
    } else {
        net = value;
        ReadPhase = 1;
    }
    reading.SetWeights(net, net + tare, tare);
    reading.Stable = status[6];
    reading.StableAfterMs = 3000;
    return reading;
}
