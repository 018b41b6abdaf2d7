// tarvalo-panel-sim: plays an operator panel (display, keypad, card reader) so that the
// terminal protocol can be tried without hardware.
//
//   tarvalo-panel-sim --pty            (prints the port to set as the terminal's panel port)
//   tarvalo-panel-sim --serial /dev/ttyUSB0
//
// Then type on its input: card 12AB34CD56 lays a card on the reader; ok and cancel press
// those keys; number 423 types a product number; restart answers once as a restarted
// panel; off and on silence it or wake it; show prints the display; q ends.

#include "indicatorsim/panelsimulator.h"
#include "indicatorsim/ptypair.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTextStream>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// This socket pair works as a self-pipe. The signal handler only writes one byte to the second
// end, and the notifier on the first end turns that byte into a quit inside the event loop, where
// Qt calls are allowed.
int g_signalPipe[2] = {-1, -1};

void onSignal(int)
{
    // Only write() is called here because it may be used inside a signal handler; the value of the
    // byte does not matter.
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &c, 1);
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tarvalo-panel-sim"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Plays an operator panel on a serial line."));
    parser.addHelpOption();
    const QCommandLineOption ptyOption(QStringLiteral("pty"), QStringLiteral("Make a pseudo-terminal pair (socat) and print the panel port to set."));
    const QCommandLineOption serialOption(QStringLiteral("serial"), QStringLiteral("Play on this serial device."), QStringLiteral("path"));
    parser.addOptions({ptyOption, serialOption});
    parser.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);
    // This is true when both options or neither are given, and either case exits with 2 before
    // anything is opened.
    if (parser.isSet(ptyOption) == parser.isSet(serialOption)) {
        err << "Give exactly one of --pty or --serial PATH.\n";
        return 2;
    }
    // The handlers are installed only when the pair exists, so without it SIGINT and SIGTERM keep
    // their default action.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) == 0) {
        std::signal(SIGTERM, onSignal);
        std::signal(SIGINT, onSignal);
    }
    QSocketNotifier signalNotifier(g_signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&signalNotifier, &QSocketNotifier::activated, &app, [&app] { app.quit(); });

    PanelSimulator panel;
    PtyPair pty;
    // The simulator opens one end of the pseudo-terminal pair, and the other end is printed for
    // the terminal to use.
    if (parser.isSet(ptyOption)) {
        if (!pty.start()) {
            err << "No pseudo-terminal pair: " << pty.errorString() << "\n";
            return 1;
        }
        if (!panel.openSerial(pty.indicatorPath())) {
            err << "Cannot open " << pty.indicatorPath() << ": " << panel.errorString() << "\n";
            return 1;
        }
        out << "Panel port (set it as the terminal's panel port): " << pty.stationPath() << "\n";
    } else if (!panel.openSerial(parser.value(serialOption))) {
        err << "Cannot open " << parser.value(serialOption) << ": " << panel.errorString() << "\n";
        return 1;
    }
    out << "Type card HEX, ok, cancel, number N, restart, off/on, show, q." << Qt::endl;

    // Each line is padded or cut to exactly 20 characters so that the box around it stays aligned.
    const auto show = [&out](const QStringList &lines) {
        out << "+--------------------+\n";
        for (const QString &line : lines)
            out << "|" << line.leftJustified(20, QLatin1Char(' '), true) << "|\n";
        out << "+--------------------+" << Qt::endl;
    };
    QObject::connect(&panel, &PanelSimulator::frameReceived, &app, [&](const QByteArray &frame) {
        // Frames reaching this slot have passed the length and checksum checks, so bytes 1 and 2
        // (command and data length) exist. A text frame prints the last stored screen. An upload
        // record (0x26 with 34 data bytes) prints the running count of records and its bytes in
        // hex.
        if (quint8(frame.at(1)) == 0x29)
            show(panel.display());
        else if (quint8(frame.at(1)) == 0x26 && quint8(frame.at(2)) == 0x22)
            out << "record " << panel.records().size() << ": " << frame.toHex(' ') << Qt::endl;
    });

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[256];
        // Reads at most 255 bytes per wake, and several commands in one read are handled line by
        // line below.
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer - 1);
        // At end of input or on a read error the notifier is turned off, so it does not keep
        // firing for a descriptor that stays readable.
        if (n <= 0) {
            input.setEnabled(false);
            return;
        }
        for (QByteArray command : QByteArray(buffer, n).split('\n')) {
            command = command.trimmed();
            if (command.isEmpty())
                continue;
            const QList<QByteArray> words = command.split(' ');
            const QByteArray verb = words.value(0).toLower();
            if (verb == "card") {
                // Ten hexadecimal digits decode to the five bytes a card number must have.
                // Anything else is refused, and the card on the reader stays as it was.
                const QByteArray card = QByteArray::fromHex(words.value(1));
                if (card.size() != 5) {
                    out << "A card number is ten hexadecimal digits." << Qt::endl;
                    continue;
                }
                panel.presentCard(card);
            } else if (verb == "ok") {
                panel.pressKey(PanelSimulator::KeyConfirm);
            } else if (verb == "cancel") {
                panel.pressKey(PanelSimulator::KeyCancel);
            } else if (verb == "number") {
                bool ok = false;
                const int number = words.value(1).toInt(&ok);
                // The panel sends a number as four BCD digits (see PanelSimulator::answer), which
                // is why the limit is 9999.
                if (!ok || number < 0 || number > 9999) {
                    out << "A number is 0 to 9999." << Qt::endl;
                    continue;
                }
                panel.typeNumber(number);
            } else if (verb == "restart") {
                panel.restart();
            } else if (verb == "off") {
                panel.setSilent(true);
            } else if (verb == "on") {
                panel.setSilent(false);
            } else if (verb == "show") {
                show(panel.display());
            } else if (verb == "q") {
                // Returns at once, so any commands after q in the same read are dropped.
                app.quit();
                return;
            } else {
                out << "Unknown command " << command << Qt::endl;
            }
        }
    });
    return app.exec();
}
