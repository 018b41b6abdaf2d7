/*
 * Lists the indicator protocols that a simulator can play. The Dovrel types come first, by type
 * id, in continuous, print or command mode, followed by those of OutsideProtocols. play wires one
 * protocol into an IndicatorSimulator. Each frame is built from a fresh call to display, so the
 * simulator sends the state current at that moment.
 */
#include "support/indicatorprotocols.h"

#include "support/indicatorsimulator.h"
#include "support/outsideprotocols.h"

namespace {

using Mode = IndicatorProtocol::Mode;

// The Dovrel status line; its TCP/IP output carries one more value character.
QByteArray dovrelLine(const IndicatorDisplay &d, bool overTcp)
{
    return IndicatorSimulator::dovrelLine(d.status, d.kind, d.weight, d.decimals, overTcp ? 8 : 7);
}

QList<IndicatorProtocol> buildProtocols()
{
    QList<IndicatorProtocol> list;
    for (int id : {4, 6, 7, 8, 11, 12, 13, 40, 41})
        list.append({id, Mode::Continuous, dovrelLine, {}, {}});
    for (int id : {5, 9, 43})
        list.append({id, Mode::Print, dovrelLine, {}, {}});
    for (int id : {10, 14})
        list.append({id, Mode::Command, dovrelLine, {"RW\r\n"}, {}});
    list.append(OutsideProtocols::all());
    return list;
}

} // namespace

const QList<IndicatorProtocol> &indicatorProtocols()
{
    // Built once, on first use. The list never changes afterwards, so the pointers from
    // findIndicatorProtocol stay valid.
    static const QList<IndicatorProtocol> list = buildProtocols();
    return list;
}

const IndicatorProtocol *findIndicatorProtocol(int typeId)
{
    for (const IndicatorProtocol &p : indicatorProtocols()) {
        // With duplicate ids, the first entry in the list wins.
        if (p.typeId == typeId)
            return &p;
    }
    return nullptr;
}

void IndicatorProtocol::play(IndicatorSimulator &simulator, std::function<IndicatorDisplay()> display, bool overTcp,
                             int intervalMs) const
{
    // display is called at each frame, not here, so each reply shows the display as it is when
    // sent.
    auto make = [f = frame, display, overTcp] { return f(display(), overTcp); };
    switch (mode) {
    case Mode::Continuous:
        simulator.startStreaming(intervalMs, make);
        break;
    case Mode::Command:
        for (const QByteArray &request : requests)
            simulator.setReply(request, make);
        for (const Answer &answer : answers)
            simulator.setReply(answer.request, [reply = answer.reply, display] { return reply(display()); });
        break;
    case Mode::Print:
        // Print mode sets up nothing in the simulator here.
        break;
    }
}
