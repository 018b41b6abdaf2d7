/*
 * Builds the replies and streamed frames of several polled and streaming indicators from an
 * IndicatorDisplay and registers them in protocols(). grossOf and netOf derive both weights from
 * the shown weight and tare, whichever kind is shown. fit squeezes a magnitude into a fixed width.
 * Each reply function chooses its answer from the request bytes it is given. Answering protocols
 * get a request list and reply per request, while streaming ones only produce a frame.
 */
#include "indicatorsim/polledindicators.h"

#include <cmath>

namespace PolledIndicators {
namespace {

using Mode = IndicatorProtocol::Mode;

char signOf(double value)
{
    return value < 0 ? '-' : ' ';
}

// The two-digit hexadecimal address that opens an R420 request.
QByteArray r420Head(int address)
{
    // Address 0 gives "20" and address 5 gives "25", because 32 is 0x20.
    return QByteArray::number(address + 32, 16).toUpper().rightJustified(2, '0');
}

} // namespace

double grossOf(const IndicatorDisplay &d)
{
    // A net display gets the tare added back, so 40 shown as net with tare 10 gives gross 50.
    return d.kind == "NT" ? d.weight + d.tare : d.weight;
}

double netOf(const IndicatorDisplay &d)
{
    return d.kind == "NT" ? d.weight : d.weight - d.tare;
}

// Gives up decimals until the magnitude fits. 12345.678 in width 6 with two decimals tries
// "12345.68" and "12345.7", then sends " 12346". A value too wide even without decimals becomes
// all nines. The sign is never included.
QByteArray fit(double value, int width, int decimals)
{
    for (int places = qMax(0, decimals); places >= 0; --places) {
        const QByteArray text = QByteArray::number(std::fabs(value), 'f', places);
        if (text.size() <= width)
            return text.rightJustified(width, ' ');
    }
    return QByteArray(width, '9');
}

QByteArray r320Reply(const IndicatorDisplay &d, const QByteArray &request)
{
    // Replies repeat the first nine characters of the request, colon included.
    const QByteArray head = request.left(9);
    if (request.startsWith("20120008:"))
        return "20120008:0000\r\n";
    if (head == "20050021:") {
        // The two flag characters land at positions 16 and 17 of the reply, after the
        // nine-character head and six zeros. The first is '2' when out of range, and the second is
        // '1' when not stable.
        const char c16 = d.status == "OL" ? '2' : '0';
        const char c17 = d.status == "ST" ? '0' : '1';
        return head + "000000" + c16 + c17 + "0000\r\n";
    }
    // Any other request, including 20050026:, gets the gross weight.
    double value = grossOf(d);
    char kind = 'G';
    if (head == "20050027:") {
        value = netOf(d);
        kind = 'N';
    } else if (head == "20050028:") {
        value = d.tare;
        kind = 'T';
    }
    return head + signOf(value) + fit(value, 6, d.decimals) + " kg" + kind + "\r\n";
}

QByteArray r420Reply(const IndicatorDisplay &d, const QByteArray &request)
{
    const QByteArray head = request.left(2);
    const QByteArray body = request.mid(2);
    if (body == "120008:0E;") {
        // The alibi number is zero-padded to nine digits, and the whole record is padded with
        // spaces to 73 characters before CR LF.
        const QByteArray record = head + "120008:0000;A" + QByteArray::number(d.alibi).rightJustified(9, '0');
        return record.leftJustified(73, ' ') + "\r\n";
    }
    if (body.startsWith("120008:"))
        return head + "120008:0000\r\n";
    if (body == "050028;")
        return head + "050028:" + signOf(d.tare) + fit(d.tare, 6, d.decimals) + " kg\r\n";
    const bool net = body == "050027;";
    const double value = net ? netOf(d) : grossOf(d);
    // Out of range and unstable replace the kind letter, and out of range takes precedence.
    char status = net ? 'N' : 'G';
    if (d.status == "OL")
        status = 'O';
    else if (d.status == "US")
        status = 'M';
    return head + body.left(6) + ':' + signOf(value) + fit(value, 6, d.decimals) + " kg " + status + "\r\n";
}

QByteArray rinstrumAutoFrame(const IndicatorDisplay &d)
{
    char status = d.kind == "NT" ? 'N' : 'G';
    if (d.status == "OL")
        status = 'O';
    else if (d.status == "US")
        status = 'M';
    return QByteArray("\x02") + signOf(d.weight) + fit(d.weight, 7, d.decimals) + status + '\x03';
}

QByteArray w92Reply(const IndicatorDisplay &d, const QByteArray &request)
{
    if (request == "<FZ>" || request == "<FT>" || request == "<Ft>")
        return request;
    if (request == "<FP>") {
        auto field = [&d](double v) {
            return (v < 0 ? QByteArray("-") : QByteArray()) + QByteArray::number(std::fabs(v), 'f', d.decimals);
        };
        QByteArray record = QByteArray("\x02 ") + QByteArray::number(d.alibi).rightJustified(10, ' ');
        record += QByteArray("14.12.2026 15:30").leftJustified(37, ' ');
        record += field(grossOf(d)).rightJustified(8, ' ') + ' ' + field(d.tare).rightJustified(8, ' ') + ' '
            + field(netOf(d)).rightJustified(8, ' ') + "kg\r\n";
        return record;
    }
    // The tag drops the address, so "<GB0>" becomes "<GB>" and requests for any address get the
    // same answer.
    const QByteArray tag = request.left(3) + '>';
    if (d.status == "OL")
        return "___" + tag;
    const double value = tag == "<GT>" ? d.tare : tag == "<GN>" ? netOf(d) : grossOf(d);
    QByteArray text = QByteArray::number(std::fabs(value), 'f', d.decimals);
    if (value < 0)
        text.prepend('-');
    return text.rightJustified(8, ' ') + tag;
}

QByteArray brannholtDisplayFrame(const IndicatorDisplay &d)
{
    QByteArray value;
    if (d.status == "OL") {
        value = "______";
    } else {
        // A negative weight gets five characters for its magnitude, with the minus placed right
        // before it; -1.5 with one decimal gives "  -1.5".
        value = fit(d.weight, d.weight < 0 ? 5 : 6, d.decimals);
        if (d.weight < 0)
            value = ('-' + value.trimmed()).rightJustified(6, ' ');
    }
    const char status = d.status == "ST" ? '&' : '"';
    const char kind = d.kind == "NT" ? '1' : '0';
    return QByteArray("\x02") + value + "00000" + status + "0000" + kind + '0' + "\r\n\x04";
}

QByteArray it3000Reply(const IndicatorDisplay &d, const QByteArray &request)
{
    if (request == "<SZ>" || request == "<TA>" || request == "<TC>")
        return request + "\r\n";
    if (d.status == "OL")
        return "<12>\r\n";
    auto field = [&d](double v) {
        QByteArray text = QByteArray::number(std::fabs(v), 'f', d.decimals);
        if (v < 0)
            text.prepend('-');
        return text.rightJustified(8, ' ');
    };
    // The alibi number appears only in the reply to <RN>, while <RM> gets four blanks in its
    // place.
    const QByteArray alibi = request == "<RN>" ? QByteArray::number(d.alibi).rightJustified(4, ' ') : QByteArray(4, ' ');
    return QByteArray("<00") + (d.status == "US" ? '1' : '0') + "14.12.26 15:30" + alibi + ' ' + field(grossOf(d))
        + field(d.tare) + field(netOf(d)) + ">\r\n";
}

QByteArray it3000AutoRecord(const IndicatorDisplay &d)
{
    // Every status other than "US" reports "ST", out of range included.
    const QByteArray status = d.status == "US" ? "SD" : "ST";
    QByteArray weight;
    if (d.status == "OL") {
        weight = "--------";
    } else {
        weight = QByteArray::number(std::fabs(d.weight), 'f', d.decimals);
        if (d.weight < 0)
            weight.prepend('-');
    }
    return status + weight.rightJustified(10, ' ') + " kg\r\n";
}

QByteArray toledoFrame(const IndicatorDisplay &d, char statusA)
{
    // The status byte starts at 0x20 and sets 0x01 for net, 0x02 for negative, 0x04 for out of
    // range and 0x08 for unstable. The two numbers themselves go out unsigned.
    quint8 b = 0x20;
    if (d.kind == "NT")
        b |= 0x01;
    if (d.weight < 0)
        b |= 0x02;
    if (d.status == "OL")
        b |= 0x04;
    if (d.status == "US")
        b |= 0x08;
    QByteArray frame("\x02");
    frame += statusA;
    frame += char(b);
    frame += ' ';
    frame += fit(d.weight, 6, d.decimals) + fit(d.tare, 6, d.decimals);
    frame += '\r';
    frame += char(0x5A);
    return frame;
}

QList<QByteArray> r320Requests()
{
    return {"20050021:\n\r", "20050027:\n\r", "20050028:\n\r", "20050026:\n\r", "20120008:8002::\n\r",
            "20120008:8003\n\r"};
}

QList<QByteArray> r420Requests(int address)
{
    QList<QByteArray> list;
    for (const char *body : {"050026;", "050027;", "050028;", "120008:0B;", "120008:0C;", "120008:0E;"})
        list << r420Head(address) + body;
    return list;
}

QList<QByteArray> w92Requests(int address)
{
    const QByteArray a = QByteArray::number(address);
    return {"<GB" + a + ">", "<GN" + a + ">", "<GT" + a + ">", "<FZ>", "<FT>", "<Ft>", "<FP>"};
}

QList<QByteArray> it3000Requests()
{
    return {"<RM>", "<RN>", "<SZ>", "<TA>", "<TC>"};
}

QList<IndicatorProtocol> protocols()
{
    auto answering = [](int id, QList<QByteArray> requests, QByteArray (*reply)(const IndicatorDisplay &, const QByteArray &)) {
        IndicatorProtocol p;
        p.typeId = id;
        p.mode = Mode::Command;
        p.requests = std::move(requests);
        // The capture reads p.requests, so it must come after the move above. The frame is the
        // reply to the first request: the status line for R320 and the gross weight for R420 and
        // W92.
        p.frame = [reply, first = p.requests.value(0)](const IndicatorDisplay &d, bool) { return reply(d, first); };
        p.answer = [reply](const IndicatorDisplay &d, const QByteArray &request, bool) { return reply(d, request); };
        return p;
    };
    auto streaming = [](int id, QByteArray (*frame)(const IndicatorDisplay &)) {
        IndicatorProtocol p;
        p.typeId = id;
        p.mode = Mode::Continuous;
        p.frame = [frame](const IndicatorDisplay &d, bool) { return frame(d); };
        return p;
    };
    return {
        answering(15, r320Requests(), r320Reply),
        answering(2, r420Requests(0), r420Reply),
        streaming(22, rinstrumAutoFrame),
        answering(17, w92Requests(0), w92Reply),
        streaming(18, brannholtDisplayFrame),
        answering(19, it3000Requests(), it3000Reply),
        streaming(20, it3000AutoRecord),
        streaming(21, [](const IndicatorDisplay &d) { return toledoFrame(d); }),
    };
}

} // namespace PolledIndicators
