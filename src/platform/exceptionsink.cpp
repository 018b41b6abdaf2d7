/*
 * Carries every caught error to one process-wide handler, as an entry of message, kind name and
 * the name of the class that caught it. TException keeps its message as UTF-8, so what() can hand
 * out a stable pointer. report turns std::exceptions and plain texts into entries; entries of the
 * silent-abort kind are dropped, and without a handler the rest go to the Qt warning log.
 */
#include "platform/exceptionsink.h"

#include <QDebug>
#include <typeinfo>

// m_utf8 is declared after m_message, so it is filled from the message already moved in; what()
// returns its data for the exception's lifetime.
TException::TException(QString message, QString className)
    : m_message(std::move(message)), m_className(std::move(className)), m_utf8(m_message.toUtf8())
{
}

namespace ExceptionSink {
namespace {
Handler g_handler;
}

void setHandler(Handler handler)
{
    g_handler = std::move(handler);
}

void report(const Entry &entry)
{
    // The kind TSilentAbort uses, so an abandoned batch never reaches the log or the handler.
    if (entry.className == QLatin1String("EAbort"))
        return;
    if (g_handler)
        g_handler(entry);
    else
        qWarning().noquote() << "exception:" << entry.className << entry.message;
}

void report(const std::exception &e, const QString &senderClassName)
{
    // Program errors keep their own message and kind name; other exceptions give what() read in
    // the local 8-bit encoding and the compiler's type name, whose form depends on the compiler.
    if (const auto *t = dynamic_cast<const TException *>(&e))
        report(Entry{t->Message(), t->ClassName(), senderClassName});
    else
        report(Entry{QString::fromLocal8Bit(e.what()), QString::fromLatin1(typeid(e).name()), senderClassName});
}

void report(const QString &message, const QString &className, const QString &senderClassName)
{
    report(Entry{message, className, senderClassName});
}
} // namespace ExceptionSink
