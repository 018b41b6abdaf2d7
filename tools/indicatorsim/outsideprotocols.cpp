/*
 * Builds the bytes that several outside indicators send or receive, each from an IndicatorDisplay,
 * and registers them as IndicatorProtocol entries in all(). The frame functions put the shown
 * weight, tare, status and kind into fixed-width text or binary fields. The unnamed helpers supply
 * the padding, the additive, CRC-16 and XOR checksums, and the big-endian packing. all() gives
 * each type id a mode and a frame function. Command protocols also get the request frames they
 * react to, built with the same helpers that add the checksums.
 */
#include "indicatorsim/outsideprotocols.h"

#include "indicatorsim/indicatorsimulator.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace OutsideProtocols {
namespace {

using Mode = IndicatorProtocol::Mode;

// Only the status "OL" counts as out of range, so every other status, stable or not, lets the
// number through.
bool outOfRange(const IndicatorDisplay &d)
{
    return d.status == "OL";
}

// Writes value with a fixed number of decimals and pads it on the left to width. A wider text is
// not cut here, so callers that need an exact width take .right(n), which keeps the last n
// characters.
QByteArray fixed(double value, int decimals, int width)
{
    return QByteArray::number(value, 'f', decimals).rightJustified(width, ' ');
}

// Adds all bytes modulo 256, then turns a total of 2 into 3 and a total of 13 into 14. The
// checksum byte in a Caisun request therefore never equals the STX or the CR that open and close
// the frame.
quint8 sum(const QByteArray &bytes)
{
    quint8 s = 0;
    for (const char c : bytes)
        s = quint8(s + quint8(c));
    return s == 2 ? 3 : s == 13 ? 14 : s;
}

// The CRC-16 of Modbus RTU starts at 0xFFFF and shifts right bit by bit, applying 0xA001 whenever
// a one falls out. modbusRequest appends it low byte first.
quint16 crc16(const QByteArray &bytes)
{
    quint16 crc = 0xFFFF;
    for (const char c : bytes) {
        crc ^= quint8(c);
        for (int i = 0; i < 8; ++i)
            crc = (crc & 1) ? quint16((crc >> 1) ^ 0xA001) : quint16(crc >> 1);
    }
    return crc;
}

QByteArray xorHex(const QByteArray &text)
{
    quint8 x = 0;
    for (const char c : text)
        x ^= quint8(c);
    return QByteArray::number(x, 16).toUpper().rightJustified(2, '0');
}

QByteArray be32(quint32 v)
{
    QByteArray b;
    b += char(v >> 24);
    b += char(v >> 16);
    b += char(v >> 8);
    b += char(v);
    return b;
}

QByteArray ack(const char *text)
{
    return QByteArray(text) + "\r\n";
}

} // namespace

// Scales the weight by ten to the power of decimals and rounds to the nearest whole count, with
// halves going away from zero. For example, 12.3 with two decimals gives 1230.
qint64 count(const IndicatorDisplay &d)
{
    return qint64(std::llround(d.weight * std::pow(10.0, d.decimals)));
}

QByteArray ihgRecord(const IndicatorDisplay &d)
{
    // Status, kind, sign and seven digits, then the unit and CR LF: 18 characters.
    return IndicatorSimulator::dovrelLine(d.status, d.kind, d.weight, d.decimals, 7);
}

QByteArray caisunRequest(const QByteArray &letters, quint8 address)
{
    const QByteArray body = letters + char(address);
    return '\x02' + body + char(sum(body)) + '\r';
}

QByteArray caisunReply(const IndicatorDisplay &d, bool tare, quint8 address)
{
    // STX, then two bytes the driver does not read (the address and the register), the
    // six characters of the number zero-padded and reversed, the status byte; the last
    // two bytes are not read either.
    const double value = tare ? d.tare : d.weight;
    // For example, 12.34 with two decimals becomes "012.34" and, reversed, "43.210". -1.5 with one
    // decimal keeps five characters, "001.5", and takes the minus in front. Reversed, it goes out
    // as "5.100-", with the sign last.
    QByteArray digits = QByteArray::number(std::fabs(value), 'f', d.decimals);
    if (value < 0)
        digits = '-' + digits.rightJustified(5, '0').right(5);
    else
        digits = digits.rightJustified(6, '0').right(6);
    std::reverse(digits.begin(), digits.end());
    quint8 status = 0;
    if (outOfRange(d))
        status |= 1 << 4;
    if (d.status == "ST")
        status |= 1 << 6;
    return '\x02' + QByteArray(1, char(address)) + (tare ? 'T' : 'N') + digits + char(status) + '\0' + '\r';
}

QByteArray caisunRecord(const IndicatorDisplay &d)
{
    return '=' + fixed(d.weight, d.decimals, 7).right(7);
}

QByteArray bwsReply(const IndicatorDisplay &d)
{
    // Status, kind, the sign right after the kind, seven digits, unit, CR LF: 17 characters.
    const QByteArray digits = fixed(std::fabs(d.weight), d.decimals, 7).right(7);
    return d.status + ',' + d.kind + (d.weight < 0 ? '-' : ' ') + digits + "kg\r\n";
}

QByteArray statusRecord18(const IndicatorDisplay &d)
{
    return IndicatorSimulator::dovrelLine(d.status, d.kind, d.weight, d.decimals, 7);
}

QByteArray satisValueRecord(const IndicatorDisplay &d)
{
    // No number while out of range.
    const QByteArray value = outOfRange(d) ? QByteArray("  ------") : fixed(d.weight, d.decimals, 8).right(8);
    return value + "kg\r\n";
}

QByteArray laumasString(const IndicatorDisplay &d, int version)
{
    const QByteArray counted = QByteArray::number(count(d)).rightJustified(6, ' ').right(6);
    // Version 1 sends only these six characters and CR LF. Versions 2 and 3 take the same path
    // below and so send the same string. Version 4 differs only in its second field, which is the
    // weight written with its decimal point.
    if (version == 1)
        return (outOfRange(d) ? QByteArray("^^^^^^") : counted) + "\r\n";
    const QByteArray first = outOfRange(d) ? QByteArray("   O-L") : counted;
    QByteArray second = counted;
    if (version == 4)
        second = outOfRange(d) ? QByteArray("######") : fixed(d.weight, d.decimals, 6).right(6);
    else if (outOfRange(d))
        second = "   O-L";
    return "&G" + first + "N" + second + "\\00\r";
}

QByteArray modbusRequest(const QByteArray &bytesWithoutCrc)
{
    const quint16 crc = crc16(bytesWithoutCrc);
    return bytesWithoutCrc + char(crc & 0xFF) + char(crc >> 8);
}

QByteArray modbusReply(const IndicatorDisplay &d)
{
    // The gross and net counts come from the shown count and the tare. 50.0 shown as gross, with
    // tare 10.0 and one decimal, gives gross 500 and net 400. 40.0 shown as net with the same tare
    // gives net 400 and gross 500.
    const qint64 shown = count(d);
    const qint64 tare = qint64(std::llround(d.tare * std::pow(10.0, d.decimals)));
    const bool net = d.kind == "NT";
    const qint64 grossCount = net ? shown + tare : shown;
    const qint64 netCount = net ? shown : shown - tare;
    // The flags carry what the magnitudes cannot. In the first byte they are net negative (0x01),
    // net shown (0x04) and stable (0x08). In the second byte they are gross negative (0x80) and
    // out of range (0x01).
    quint8 high = 0;
    quint8 low = 0;
    if (netCount < 0)
        high |= 0x01;
    if (net)
        high |= 0x04;
    if (d.status == "ST")
        high |= 0x08;
    if (grossCount < 0)
        low |= 0x80;
    if (outOfRange(d))
        low |= 0x01;
    static const char codes[] = {0, 7, 10, 13, 16};
    const char code = d.decimals >= 0 && d.decimals <= 4 ? codes[d.decimals] : 0;
    // The third head byte, 0x10, equals the 16 bytes that follow before the CRC: two flag bytes,
    // two four-byte magnitudes, five zero bytes and the decimals code. Decimals outside 0 to 4
    // send code 0.
    QByteArray bytes = QByteArrayLiteral("\x01\x03\x10");
    bytes += char(high);
    bytes += char(low);
    bytes += be32(quint32(std::llabs(grossCount)));
    bytes += be32(quint32(std::llabs(netCount)));
    bytes += QByteArray(5, '\0');
    bytes += code;
    return modbusRequest(bytes);
}

QByteArray modbusZeroAck()
{
    return modbusRequest(QByteArrayLiteral("\x01\x10\x00\x05\x00\x01"));
}

QByteArray laumasAsciiRequest(const QByteArray &text)
{
    return '$' + text + xorHex(text) + '\r';
}

QByteArray laumasDecimalsReply(const IndicatorDisplay &d)
{
    // "&", the address, the number of decimals, four characters not read, CR.
    return "&01" + QByteArray::number(d.decimals) + "0000\r";
}

QByteArray laumasWeightReply(const IndicatorDisplay &d)
{
    // "&", the address, six characters of value, the kind letter, three not read, CR.
    const QByteArray value = outOfRange(d) ? QByteArray("   O-L")
                                           : QByteArray::number(count(d)).rightJustified(6, ' ').right(6);
    return "&01" + value + (d.kind == "NT" ? "n" : "t") + "000\r";
}

QByteArray axisLine(const IndicatorDisplay &d)
{
    return QByteArray(d.weight < 0 ? "- " : "  ") + fixed(std::fabs(d.weight), d.decimals, 8).right(8) + "kg  \r\n";
}

QByteArray craneRecord(const IndicatorDisplay &d, int crane)
{
    const QByteArray load = outOfRange(d) ? QByteArray("OVER") : QByteArray::number(d.weight, 'f', d.decimals);
    return "Crane " + QByteArray::number(crane % 10) + ",2024-03-07,10:30:00,1,0,0,0,t," + load + "\r\n";
}

QList<IndicatorProtocol> all()
{
    QList<IndicatorProtocol> list;
    // Adapts a one-argument frame function to the (display, bool) form that IndicatorProtocol
    // takes; the bool is ignored.
    auto plain = [](QByteArray (*f)(const IndicatorDisplay &)) {
        return [f](const IndicatorDisplay &d, bool) { return f(d); };
    };
    list.append({23, Mode::Continuous, plain(ihgRecord), {}, {}});
    // Each entry lists the type id, the mode, the frame function, a list of requests, and exact
    // request frames paired with their replies. Here Z and T are only acknowledged and leave the
    // display unchanged.
    list.append({24, Mode::Command, plain(ihgRecord), {"R\n\r"},
                 {{"Z\n\r", [](const IndicatorDisplay &) { return ack("Z"); }},
                  {"T\n\r", [](const IndicatorDisplay &) { return ack("T"); }}}});
    // The Caisun requests are built for address 0, so a request for any other address matches none
    // of these pairs.
    list.append({25, Mode::Command, [](const IndicatorDisplay &d, bool) { return caisunReply(d, false); }, {},
                 {{caisunRequest("RDN", 0), [](const IndicatorDisplay &d) { return caisunReply(d, false); }},
                  {caisunRequest("RDT", 0), [](const IndicatorDisplay &d) { return caisunReply(d, true); }},
                  {caisunRequest("ZER", 0), [](const IndicatorDisplay &) { return ack("Z"); }},
                  {caisunRequest("TAR", 0), [](const IndicatorDisplay &) { return ack("T"); }}}});
    list.append({26, Mode::Continuous, plain(caisunRecord), {}, {}});
    list.append({27, Mode::Command, plain(bwsReply), {"R"}, {}});
    list.append({28, Mode::Continuous, plain(statusRecord18), {}, {}});
    list.append({29, Mode::Continuous, plain(statusRecord18), {}, {}});
    for (int id : {30, 42})
        list.append({id, Mode::Continuous, plain(satisValueRecord), {}, {}});
    for (int version = 1; version <= 4; ++version)
        list.append({32 + version, Mode::Continuous,
                     [version](const IndicatorDisplay &d, bool) { return laumasString(d, version); }, {}, {}});
    list.append({37, Mode::Command, plain(modbusReply), {modbusRequest(QByteArrayLiteral("\x01\x03\x00\x06\x00\x08"))},
                 {{modbusRequest(QByteArrayLiteral("\x01\x10\x00\x05\x00\x01\x02\x00\x64")),
                   [](const IndicatorDisplay &) { return modbusZeroAck(); }}}});
    list.append({38, Mode::Command, plain(laumasWeightReply), {},
                 {{laumasAsciiRequest("01D"), laumasDecimalsReply},
                  {laumasAsciiRequest("01n"), laumasWeightReply},
                  {laumasAsciiRequest("01ZERO"), [](const IndicatorDisplay &) { return QByteArray("&01OK000\r"); }}}});
    list.append({39, Mode::Print, plain(axisLine), {}, {}});
    list.append({50, Mode::Continuous, [](const IndicatorDisplay &d, bool) { return craneRecord(d); }, {}, {}});
    return list;
}

} // namespace OutsideProtocols
