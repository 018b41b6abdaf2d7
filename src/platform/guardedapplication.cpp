/*
 * Runs every event delivery inside a catch. An exception from an event handler is then reported
 * with the receiver's class name, and the event counts as unhandled instead of ending the program.
 */
#include "platform/guardedapplication.h"

#include "platform/deferredicon.h"
#include "platform/exceptionsink.h"

GuardedApplication::GuardedApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    setStyle(new ProgramStyle);
}

bool GuardedApplication::notify(QObject *receiver, QEvent *event)
{
    // The class name is built only once an exception is caught; a null receiver gives an empty
    // name.
    const auto senderClass = [receiver] {
        return receiver ? QString::fromLatin1(receiver->metaObject()->className()) : QString();
    };
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        ExceptionSink::report(e, senderClass());
    } catch (...) {
        ExceptionSink::report(QStringLiteral("Unknown error"), QStringLiteral("Exception"), senderClass());
    }
    return false;
}
