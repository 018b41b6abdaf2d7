#include "indicatorsim/indicatorprotocols.h"

#include "indicatorsim/indicatorsimulator.h"
#include "indicatorsim/outsideprotocols.h"
#include "indicatorsim/polledindicators.h"

#include <cmath>

namespace {

using Mode = IndicatorProtocol::Mode;

// The Dovrel status line; its TCP/IP output carries one more value character.
QByteArray dovrelLine(const IndicatorDisplay &d, bool overTcp)
{
    return IndicatorSimulator::dovrelLine(d.status, d.kind, d.weight, d.decimals, overTcp ? 8 : 7);
}

// A number right-aligned in width characters without its sign, with as many of the
// display's decimals as fit.
QByteArray digits(double value, int decimals, int width)
{
    QByteArray text;
    for (int d = decimals; d >= 0; --d) {
        text = QByteArray::number(std::fabs(value), 'f', d);
        if (text.size() <= width)
            break;
    }
    return text.rightJustified(width, ' ');
}

QByteArray sign(double value)
{
    return value < 0 ? "-" : " ";
}

double net(const IndicatorDisplay &d)
{
    return d.weight - d.tare;
}

// Writes text into record at a 1-based column.
void put(QByteArray &record, int column, const QByteArray &text)
{
    record.replace(column - 1, text.size(), text);
}

// The Q-310 ticket: gross, tare and net in fixed columns, 69 characters.
QByteArray q310Ticket(const IndicatorDisplay &d, bool)
{
    const auto field = [&d](double v) { return (sign(v) + digits(v, d.decimals, 11).trimmed()).trimmed().rightJustified(12, ' '); };
    return "TICKET    GROSS: " + field(d.weight) + " kg\r\n" + field(d.tare) + " kg\r\n" + field(net(d)) + " kg \r\n";
}

// The Q-330 line: the value in 8 characters, the unit, CR LF.
QByteArray q330Line(const IndicatorDisplay &d, bool)
{
    const double v = net(d);
    return (sign(v) + digits(v, d.decimals, 7).trimmed()).trimmed().rightJustified(8, ' ') + "kg\r\n";
}

// A printed value line: the sign, the digits (width characters) and a tail.
QByteArray signedField(double v, int decimals, int width)
{
    return sign(v) + digits(v, decimals, width);
}

// The Q-322 block: nine lines from "FR", net in line 5 and gross in line 6.
QByteArray q322Block(const IndicatorDisplay &d, bool)
{
    return "FR 01\r\nD 07.03.24\r\nT 10:30\r\nNO 17\r\n" + signedField(net(d), d.decimals, 8) + "\r\n"
        + signedField(d.weight, d.decimals, 8) + "\r\n" + signedField(d.tare, d.decimals, 8) + "\r\n--------\r\nEND\r\n";
}

// The Q-370 ticket: number, gross, tare and the net line "... kg NET".
QByteArray q370Ticket(const IndicatorDisplay &d, bool)
{
    return "NO.      17\r\n" + signedField(d.weight, d.decimals, 7) + " kg GRS\r\n"
        + signedField(d.tare, d.decimals, 7) + " kg TAR\r\n" + signedField(net(d), d.decimals, 7) + " kg NET\r\n";
}

// The Q-340 block: seven lines from "TI", gross in line 2 and net in line 4.
QByteArray q340Block(const IndicatorDisplay &d, bool)
{
    return "TI 10:30\r\nGS" + signedField(d.weight, d.decimals, 8) + " kg\r\nTR" + signedField(d.tare, d.decimals, 8)
        + " kg\r\nNT" + signedField(net(d), d.decimals, 8) + " kg\r\nNO.     17\r\nD 07.03.24\r\nEND\r\n";
}

// The Q-360 records: gross and net at fixed columns, each after its sign.
QByteArray q360Record(const IndicatorDisplay &d, const QByteArray &marker, int length, int grossSign, int netSign)
{
    QByteArray record(length, ' ');
    put(record, 1, marker);
    put(record, grossSign - 3, "GR");
    put(record, grossSign, signedField(d.weight, d.decimals, 6) + " kg");
    put(record, netSign - 3, "NT");
    put(record, netSign, signedField(net(d), d.decimals, 6) + " kg");
    put(record, length - 1, "\r\n");
    return record;
}

// The continuous lines: the status line with the unit "kg",
// or with the unit padded to 18 characters.
QByteArray q370Line(const IndicatorDisplay &d, bool)
{
    return IndicatorSimulator::dovrelLine(d.status, d.kind, d.weight, d.decimals, 7, "kg");
}
QByteArray q340Line(const IndicatorDisplay &d, bool)
{
    return IndicatorSimulator::dovrelLine(d.status, d.kind, d.weight, d.decimals, 7, "kg  ");
}

// The Q-370 command replies: the net or the tare, sign and eight characters, "kg" and
// what it is; zero and tare are acknowledged.
QByteArray q370Answer(const QByteArray &request, const IndicatorDisplay &d, bool)
{
    if (request == "\\N\r\n")
        return signedField(net(d), d.decimals, 8) + "kg NET\r\n";
    if (request == "\\T\r\n")
        return signedField(d.tare, d.decimals, 8) + "kg TARE\r\n";
    return "OK\r\n";
}

QList<IndicatorProtocol> buildProtocols()
{
    QList<IndicatorProtocol> list;
    for (int id : {4, 6, 7, 8, 11, 12, 13, 40, 41})
        list.append({id, Mode::Continuous, dovrelLine, {}, {}});
    for (int id : {5, 9, 43})
        list.append({id, Mode::Print, dovrelLine, {}, {}});
    for (int id : {10, 14})
        list.append({id, Mode::Command, dovrelLine, {"RW\r\n"}});
    for (int id : {16, 45})
        list.append({id, Mode::Print, q310Ticket, {}});
    list.append({44, Mode::Print, q330Line, {}});
    list.append({49, Mode::Print, q322Block, {}});
    list.append({48, Mode::Print, q370Ticket, {}});
    list.append({52, Mode::Print, q340Block, {}});
    list.append({32, Mode::Print, [](const IndicatorDisplay &d, bool) { return q360Record(d, "NO.", 120, 17, 68); }, {}});
    list.append({46, Mode::Continuous, q370Line, {}});
    list.append({51, Mode::Continuous, q340Line, {}});
    list.append({31, Mode::Continuous, [](const IndicatorDisplay &d, bool) { return q360Record(d, "G", 102, 5, 56); }, {}});
    IndicatorProtocol q370Command{47, Mode::Command, q370Line, {"\\N\r\n", "\\T\r\n", "Z\r\n", "T\r\n"}};
    q370Command.answer = [](const IndicatorDisplay &d, const QByteArray &request, bool overTcp) {
        return q370Answer(request, d, overTcp);
    };
    list.append(q370Command);
    list.append(PolledIndicators::protocols());
    list.append(OutsideProtocols::all());
    return list;
}

} // namespace

const QList<IndicatorProtocol> &indicatorProtocols()
{
    static const QList<IndicatorProtocol> list = buildProtocols();
    return list;
}

const IndicatorProtocol *findIndicatorProtocol(int typeId)
{
    for (const IndicatorProtocol &p : indicatorProtocols()) {
        if (p.typeId == typeId)
            return &p;
    }
    return nullptr;
}

void IndicatorProtocol::play(IndicatorSimulator &simulator, std::function<IndicatorDisplay()> display, bool overTcp,
                             int intervalMs) const
{
    auto make = [f = frame, display, overTcp] { return f(display(), overTcp); };
    switch (mode) {
    case Mode::Continuous:
        simulator.startStreaming(intervalMs, make);
        break;
    case Mode::Command:
        for (const QByteArray &request : requests) {
            if (answer)
                simulator.setReply(request, [a = answer, display, request, overTcp] { return a(display(), request, overTcp); });
            else
                simulator.setReply(request, make);
        }
        for (const Answer &reply : answers)
            simulator.setReply(reply.request, [f = reply.reply, display] { return f(display()); });
        break;
    case Mode::Print:
        break;
    }
}
