/*
 * Builds and checks frames for the two Laumas WDESK-L command interfaces: a CRC-16 for the Modbus
 * one and an exclusive-or checksum for the ASCII one. It also reads the weight from the continuous
 * output strings. ReadFrame appends each chunk to Buffer, takeFrame cuts one frame out by the
 * rules of the configured version, and the six value characters at valueAt are converted into a
 * gross weight.
 */
#include "scales/drivers/uLaumasFrames.h"

namespace LaumasFrames {

quint16 ModbusCrc(const QByteArray &bytes)
{
    quint16 crc = 0xFFFF;
    // Each byte is folded into the low byte and then shifted out bit by bit, with the reflected
    // polynomial 0xA001 applied whenever a 1 bit leaves.
    for (const char c : bytes) {
        crc ^= quint8(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? quint16((crc >> 1) ^ 0xA001) : quint16(crc >> 1);
    }
    return crc;
}

QByteArray WithModbusCrc(const QByteArray &bytes)
{
    const quint16 crc = ModbusCrc(bytes);
    // Low byte first: a CRC of 0x1234 appends 0x34, then 0x12.
    return bytes + char(crc & 0xFF) + char(crc >> 8);
}

bool ModbusCrcHolds(const QByteArray &frame)
{
    // A frame needs at least one byte besides its two CRC bytes.
    if (frame.size() < 3)
        return false;
    return WithModbusCrc(frame.left(frame.size() - 2)) == frame;
}

QByteArray AsciiChecksum(const QByteArray &text)
{
    quint8 x = 0;
    for (const char c : text)
        x ^= quint8(c);
    // Padded to two digits: for "01" the exclusive-or is 0x30 ^ 0x31 = 0x01, printed as "1" and
    // padded to "01".
    return QByteArray::number(x, 16).toUpper().rightJustified(2, '0');
}

QByteArray AsciiRequest(const QByteArray &text)
{
    return '$' + text + AsciiChecksum(text) + '\r';
}

} // namespace LaumasFrames

TSerial_Laumas_WDESK_L_Continuous::TSerial_Laumas_WDESK_L_Continuous(const Version &version, QObject *parent)
    : TSerialStreamLink({.dropAllOnPoll = false, .armWhenClosed = true, .keepDataValid = true}, parent),
      m_version(version)
{
}

bool TSerial_Laumas_WDESK_L_Continuous::takeFrame(QByteArray &frame)
{
    if (m_version.number == 1) {
        // Six characters, then CR LF.
        for (;;) {
            const qsizetype end = Buffer.indexOf("\r\n");
            if (end < 0) {
                // Without a line end, a long buffer keeps its last seven bytes, enough for a
                // six-character value and a CR whose LF is still to come.
                if (Buffer.size() > 16)
                    Buffer.remove(0, Buffer.size() - 7);
                return false;
            }
            if (end < 6) {
                Buffer.remove(0, end + 2); // the tail of a string whose start was missed
                continue;
            }
            // The frame is the six characters before CR LF plus the CR LF; anything earlier on the
            // line is dropped.
            frame = Buffer.mid(end - 6, 8);
            Buffer.remove(0, end + 2);
            return true;
        }
    }
    // Nineteen characters from "&"; a second "&" inside them starts a newer string.
    for (;;) {
        const qsizetype start = Buffer.indexOf('&');
        if (start < 0) {
            Buffer.clear();
            return false;
        }
        Buffer.remove(0, start);
        const qsizetype next = Buffer.indexOf('&', 1);
        // A second "&" within the first 19 bytes means the string from the first "&" was cut
        // short, so reading resumes at the newer one.
        if (next > 0 && next < 19) {
            Buffer.remove(0, next);
            continue;
        }
        if (Buffer.size() < 19)
            return false;
        frame = Buffer.left(19);
        Buffer.remove(0, 19);
        return true;
    }
}

TIndicatorReading TSerial_Laumas_WDESK_L_Continuous::ReadFrame(const QByteArray &chunk)
{
    ValueKind = 2; // these strings always carry the gross weight
    Buffer += chunk;
    QByteArray frame;
    if (!takeFrame(frame))
        return TIndicatorReading::Incomplete();
    // valueAt is 1-based, so the value starts at index valueAt - 1; it is trimmed before the
    // out-of-range text is compared.
    const QByteArray text = TTransmission::TrimText(frame.mid(m_version.valueAt - 1, 6));
    if (text == m_version.outOfRange)
        return TIndicatorReading::OutOfRange();
    TIndicatorReading reading = TIndicatorReading::Frame();
    reading.Overload = false;
    double value = 0;
    if (!TTransmission::TextToFloat(text, value)) {
        reading.SetUnreadable(TIndicatorReading::OnUnreadable::KeepValues);
        return reading;
    }
    // A scaled value is a count of precision steps, which DriverText::Scaled turns into a weight.
    reading.SetWeight(m_version.scaled ? DriverText::Scaled(value, Precision) : value);
    reading.StableAfterMs = 3000;
    return reading;
}
