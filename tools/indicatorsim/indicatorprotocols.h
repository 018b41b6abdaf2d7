#pragma once

#include <QByteArray>
#include <QList>

#include <functional>

class IndicatorSimulator;

// What a simulated indicator shows at a moment.
struct IndicatorDisplay
{
    QByteArray status = "ST"; // "ST" stable, "US" unstable, "OL" out of range
    QByteArray kind = "GS";   // "GS" gross, "NT" net, "TR" tare
    double weight = 0;
    int decimals = 2;
    double tare = 0; // indicators that send gross, net and tare
    int alibi = 1;   // the number the alibi memory gives the next stored weighing
};

// How one indicator type talks, for the simulator to play it: the frame it streams,
// prints or answers with, and the requests it answers. A new driver adds its row in
// indicatorprotocols.cpp, and the simulator (and the tool) can play its indicator.
struct IndicatorProtocol
{
    enum class Mode { Continuous, Command, Print };

    int typeId = 0;
    Mode mode = Mode::Continuous;
    // The frame for the display; overTcp: the frame the indicator's TCP/IP output sends.
    std::function<QByteArray(const IndicatorDisplay &, bool overTcp)> frame;
    // Command mode: each of these requests is answered with the frame, or with what
    // answer gives for the request when it is set (indicators with several registers).
    QList<QByteArray> requests;
    // Command mode: requests with replies of their own (other registers, commands).
    struct Answer
    {
        QByteArray request;
        std::function<QByteArray(const IndicatorDisplay &)> reply;
    };
    QList<Answer> answers = {};
    std::function<QByteArray(const IndicatorDisplay &, const QByteArray &request, bool overTcp)> answer = nullptr;

    // Sets the simulator up to play this indicator: it streams every intervalMs
    // (continuous), answers the requests (command) or waits for print() (print).
    void play(IndicatorSimulator &simulator, std::function<IndicatorDisplay()> display, bool overTcp,
              int intervalMs = 100) const;
};

// nullptr when no protocol is known for the type.
const IndicatorProtocol *findIndicatorProtocol(int typeId);
const QList<IndicatorProtocol> &indicatorProtocols();
