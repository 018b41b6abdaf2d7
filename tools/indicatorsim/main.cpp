// tarvalo-indicator-sim: plays a weighing indicator (by default the Dovrel status line)
// so that a scale window can be tried without hardware.
//
//   tarvalo-indicator-sim --pty [--mode continuous|command|print]
//   tarvalo-indicator-sim --serial /dev/ttyUSB0 [--mode ...]
//   tarvalo-indicator-sim --tcp 4001 [--mode ...]
//   tarvalo-indicator-sim --pty --type 10   (the indicator of that type, in its own mode)
//
// Then type on its input: a number sets the weight; st, us, ol the status; gs, nt, tr
// the kind; tare N sets the tare (a printout shows the weight as gross and the weight
// less the tare as net) and alibi N the next alibi number (indicators that send them);
// p sends one line or printout (print mode); off and on silence it or wake it; q ends.

#include "indicatorsim/indicatorprotocols.h"
#include "indicatorsim/indicatorsimulator.h"
#include "indicatorsim/ptypair.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>
#include <QTextStream>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// A socket pair that turns signals into an event: the handler writes to end 1, and a notifier on
// end 0 quits the event loop.
int g_signalPipe[2] = {-1, -1};

void onSignal(int)
{
    // The handler only calls write, one of the few calls allowed inside a signal handler; any byte
    // will do, and the result is ignored.
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &c, 1);
}

// The display being played, whether the output is TCP, and the protocol that formats it. The
// protocol must be set before line is called.
struct State
{
    IndicatorDisplay display;
    bool overTcp = false;
    const IndicatorProtocol *protocol = nullptr;
    QByteArray line() const { return protocol->frame(display, overTcp); }
};
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tarvalo-indicator-sim"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Plays a weighing indicator (by default the Dovrel status line)."));
    parser.addHelpOption();
    const QCommandLineOption ptyOption(QStringLiteral("pty"), QStringLiteral("Make a pseudo-terminal pair (socat) and print the scale's port name."));
    const QCommandLineOption serialOption(QStringLiteral("serial"), QStringLiteral("Play on this serial device."), QStringLiteral("path"));
    const QCommandLineOption tcpOption(QStringLiteral("tcp"), QStringLiteral("Listen on 127.0.0.1 at this port (0: any free port)."), QStringLiteral("port"));
    const QCommandLineOption modeOption(QStringLiteral("mode"), QStringLiteral("continuous, command or print (default continuous)."), QStringLiteral("mode"), QStringLiteral("continuous"));
    const QCommandLineOption intervalOption(QStringLiteral("interval"), QStringLiteral("Milliseconds between lines in continuous mode (default 100)."), QStringLiteral("ms"), QStringLiteral("100"));
    const QCommandLineOption weightOption(QStringLiteral("weight"), QStringLiteral("Starting weight (default 0)."), QStringLiteral("value"), QStringLiteral("0"));
    const QCommandLineOption typeOption(QStringLiteral("type"), QStringLiteral("Play the indicator of this type id in its own mode (default: the Dovrel line)."), QStringLiteral("id"));
    parser.addOptions({ptyOption, serialOption, tcpOption, modeOption, intervalOption, weightOption, typeOption});
    parser.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);
    QString mode = parser.value(modeOption);
    // The mode is checked even when --type is given, although a type then replaces it with its
    // protocol's own mode.
    if (mode != QLatin1String("continuous") && mode != QLatin1String("command") && mode != QLatin1String("print")) {
        err << "Unknown mode " << mode << ": use continuous, command or print.\n";
        return 2;
    }
    State state;
    if (parser.isSet(typeOption)) {
        state.protocol = findIndicatorProtocol(parser.value(typeOption).toInt());
        if (!state.protocol) {
            err << "No indicator of type " << parser.value(typeOption) << " can be played.\n";
            return 2;
        }
        // The names follow the order of IndicatorProtocol::Mode (Continuous, Command, Print), so
        // the enum value indexes them.
        static const char *const modes[] = {"continuous", "command", "print"};
        mode = QLatin1String(modes[int(state.protocol->mode)]);
    } else {
        // The Dovrel line in the chosen mode.
        static IndicatorProtocol line = *findIndicatorProtocol(4);
        line.mode = mode == QLatin1String("command") ? IndicatorProtocol::Mode::Command
            : mode == QLatin1String("print")         ? IndicatorProtocol::Mode::Print
                                                     : IndicatorProtocol::Mode::Continuous;
        // In this mode, whatever mode was chosen, the Dovrel line answers only the request
        // "RW\r\n".
        line.requests = {"RW\r\n"};
        state.protocol = &line;
    }
    // Each flag that is set counts as 1, so a total other than 1 means none or several places were
    // given.
    const int places = int(parser.isSet(ptyOption)) + int(parser.isSet(serialOption)) + int(parser.isSet(tcpOption));
    if (places != 1) {
        err << "Give exactly one of --pty, --serial PATH or --tcp PORT.\n";
        return 2;
    }

    // SIGTERM and SIGINT end the event loop, so that the pseudo-terminal pair is taken down.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) == 0) {
        std::signal(SIGTERM, onSignal);
        std::signal(SIGINT, onSignal);
    }
    QSocketNotifier signalNotifier(g_signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&signalNotifier, &QSocketNotifier::activated, &app, [&app] { app.quit(); });

    // A weight that does not parse starts at 0.
    state.display.weight = parser.value(weightOption).toDouble();
    IndicatorSimulator indicator;
    PtyPair pty;
    if (parser.isSet(ptyOption)) {
        if (!pty.start()) {
            err << "No pseudo-terminal pair: " << pty.errorString() << "\n";
            return 1;
        }
        if (!indicator.openSerial(pty.indicatorPath())) {
            err << "Cannot open " << pty.indicatorPath() << ": " << indicator.errorString() << "\n";
            return 1;
        }
        out << "Scale port (set it as the scale's COM port): " << pty.stationPath() << "\n";
    } else if (parser.isSet(serialOption)) {
        if (!indicator.openSerial(parser.value(serialOption))) {
            err << "Cannot open " << parser.value(serialOption) << ": " << indicator.errorString() << "\n";
            return 1;
        }
        out << "Playing on " << parser.value(serialOption) << "\n";
    } else {
        bool ok = false;
        const uint port = parser.value(tcpOption).toUInt(&ok);
        // A port that does not parse, or is above 65535, is refused before listen is tried.
        if (!ok || port > 65535 || !indicator.listen(quint16(port))) {
            err << "Cannot listen on port " << parser.value(tcpOption) << ": " << indicator.errorString() << "\n";
            return 1;
        }
        // Only TCP output sets this flag, which selects the frames an indicator's TCP/IP output
        // sends; the Dovrel line then gets 8 value characters instead of 7.
        state.overTcp = true;
        out << "Listening on 127.0.0.1:" << indicator.tcpPort() << "\n";
    }

    // The display function reads state by reference, so weight or status typed later shows in the
    // next streamed frame or reply. The interval is at least 10 ms; for example, --interval 0
    // streams every 10 ms.
    state.protocol->play(indicator, [&state] { return state.display; }, state.overTcp,
                         qMax(10, parser.value(intervalOption).toInt()));
    out << "Mode " << mode << ". Type a weight, st/us/ol, gs/nt/tr, tare N, alibi N, p (print), off/on, q." << Qt::endl;

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[256];
        // One read takes at most 255 bytes and may hold several lines. A line that arrives across
        // two reads is handled as two commands.
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer - 1);
        if (n <= 0) { // end of input: keep playing until ended by a signal
            input.setEnabled(false);
            return;
        }
        const QList<QByteArray> commands = QByteArray(buffer, n).split('\n');
        for (QByteArray command : commands) {
            command = command.trimmed().toLower();
            if (command.isEmpty())
                continue;
            bool isNumber = false;
            // replace changes command itself, so a comma becomes a point before every later test.
            // For example, "12,5" sets the weight to 12.5, and "tare 1,5" sets the tare to 1.5.
            const double value = command.replace(',', '.').toDouble(&isNumber);
            if (isNumber)
                state.display.weight = value;
            else if (command == "st" || command == "us" || command == "ol")
                state.display.status = command.toUpper();
            else if (command == "gs" || command == "nt" || command == "tr")
                state.display.kind = command.toUpper();
            else if (command.startsWith("tare ") || command.startsWith("alibi ")) {
                const QList<QByteArray> words = command.split(' ');
                bool ok = false;
                // The second word is the number; alibi keeps its integer part, so "alibi 7.9" sets
                // 7.
                const double value = words.value(1).toDouble(&ok);
                if (!ok) {
                    out << "Unknown " << command << Qt::endl;
                    continue;
                }
                if (words.value(0) == "tare")
                    state.display.tare = value;
                else
                    state.display.alibi = int(value);
            } else if (command == "p")
                indicator.send(state.line());
            else if (command == "off")
                indicator.setSilent(true);
            else if (command == "on")
                indicator.setSilent(false);
            else if (command == "q") {
                // The remaining commands in the same read are ignored once q is seen.
                app.quit();
                return;
            } else {
                out << "Unknown command " << command << Qt::endl;
                continue;
            }
            // After each accepted command the current frame is echoed, so its effect can be seen;
            // unknown commands skip this echo.
            out << (indicator.isSilent() ? "silent " : "") << state.line().trimmed() << Qt::endl;
        }
    });
    return app.exec();
}
