/*
 * Talks Modbus RTU to a WDESK-L. NextRequest sends either the zero write or the register read and
 * records which one it sent in LastCommand. ReadFrame then waits for an 8-byte acknowledgement or
 * a 21-byte read reply, and it takes neither unless its Modbus CRC holds. Out of a read reply it
 * takes the status bits, the gross and net counts, and a division code that sets the decimals; the
 * tare is derived from those.
 */
#include "scales/drivers/indSerial_Laumas_WDESK_L_CommandMode_1.h"

namespace {
// Slave 1, function 3 and a byte count of 16: the start of every read reply.
const QByteArray kReplyHeader = QByteArrayLiteral("\x01\x03\x10");
// Twice ReplyLength; anything longer cannot still be one partial reply.
constexpr qsizetype kMaxBuffer = 42;

// Maps the division code to decimals: 1-6 gives 0, 7-9 gives 1, 10-12 gives 2, 13-15 gives 3 and
// 16-18 gives 4. For example, code 10 gives 2 decimals. Any code above 18 keeps the current
// precision.
int precisionOf(int divisionCode, int current)
{
    if (divisionCode <= 6)
        return 0;
    if (divisionCode <= 9)
        return 1;
    if (divisionCode <= 12)
        return 2;
    if (divisionCode <= 15)
        return 3;
    if (divisionCode <= 18)
        return 4;
    return current;
}

// Builds a big-endian 32-bit count from four bytes: 00 00 04 D2 gives 1234.
quint32 count(const QByteArray &bytes, int at)
{
    return (quint32(quint8(bytes.at(at))) << 24) | (quint32(quint8(bytes.at(at + 1))) << 16)
        | (quint32(quint8(bytes.at(at + 2))) << 8) | quint32(quint8(bytes.at(at + 3)));
}
} // namespace

TSerial_Laumas_WDESK_L_CommandMode_1::TSerial_Laumas_WDESK_L_CommandMode_1(QObject *parent)
    : TSerialRequestLink(parent)
{
}

QByteArray TSerial_Laumas_WDESK_L_CommandMode_1::ReadRequest()
{
    return LaumasFrames::WithModbusCrc(QByteArrayLiteral("\x01\x03\x00\x06\x00\x08"));
}

QByteArray TSerial_Laumas_WDESK_L_CommandMode_1::ZeroRequestFrame()
{
    return LaumasFrames::WithModbusCrc(QByteArrayLiteral("\x01\x10\x00\x05\x00\x01\x02\x00\x64"));
}

QByteArray TSerial_Laumas_WDESK_L_CommandMode_1::NextRequest()
{
    if (ZeroRequest) {
        ZeroRequest = false;
        LastCommand = 2;
        return ZeroRequestFrame();
    }
    LastCommand = 1;
    return ReadRequest();
}

TIndicatorReading TSerial_Laumas_WDESK_L_CommandMode_1::ReadFrame(const QByteArray &chunk)
{
    Buffer += chunk;
    if (LastCommand == 2) {
        // The write acknowledgement; a corrupted one is not taken.
        if (Buffer.size() == AckLength && LaumasFrames::ModbusCrcHolds(Buffer)) {
            Buffer.clear();
            LastCommand = 1;
            return TIndicatorReading::Acknowledged();
        }
        if (Buffer.size() > kMaxBuffer)
            Buffer.clear();
        return TIndicatorReading::Incomplete();
    }
    for (;;) {
        const qsizetype at = Buffer.indexOf(kReplyHeader);
        if (at < 0) {
            // Keep what could still begin a header.
            if (Buffer.size() > 2)
                Buffer.remove(0, Buffer.size() - 2);
            return TIndicatorReading::Incomplete();
        }
        Buffer.remove(0, at);
        if (Buffer.size() < ReplyLength) {
            if (Buffer.size() > kMaxBuffer)
                Buffer.clear();
            return TIndicatorReading::Incomplete();
        }
        const QByteArray reply = Buffer.left(ReplyLength);
        if (!LaumasFrames::ModbusCrcHolds(reply)) {
            // Not a reply, or a corrupted one: a count with a flipped bit would be a
            // plausible wrong weight. Look for a later header.
            Buffer.remove(0, 1);
            continue;
        }
        Buffer.remove(0, ReplyLength);

        // Bytes 3 and 4 hold the status register, high byte then low byte.
        const quint8 high = quint8(reply.at(3));
        const quint8 low = quint8(reply.at(4));
        // Any set bit among the low byte's bits 0-6 means out of range; bit 7 is the gross sign.
        if (low & 0x7F)
            return TIndicatorReading::OutOfRange();
        // The division code is byte 18; the precision it sets carries over to later replies.
        Precision = precisionOf(quint8(reply.at(18)), Precision);
        // Gross comes from bytes 5-8 and net from bytes 9-12, both with the same precision.
        double gross = DriverText::Scaled(count(reply, 5), Precision);
        double net = DriverText::Scaled(count(reply, 9), Precision);
        if (low & 0x80)
            gross = -gross;
        if (high & 0x01)
            net = -net;
        TIndicatorReading reading = TIndicatorReading::Frame();
        reading.Overload = false;
        // Tare is gross minus net: gross 150 and net 120 give a tare of 30.
        reading.SetWeights(net, gross, gross - net);
        // In the high byte, bit 2 marks net and bit 3 marks stable.
        reading.ValueKind = (high & 0x04) ? 1 : 2;
        reading.Stable = (high & 0x08) != 0;
        return reading;
    }
}
