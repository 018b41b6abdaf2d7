#pragma once

#include <QString>
#include <exception>
#include <functional>

// An error raised inside the program: a message and the name of its kind, as the
// exception log records them.
class TException : public std::exception
{
public:
    explicit TException(QString message, QString className = QStringLiteral("Exception"));
    const char *what() const noexcept override { return m_utf8.constData(); }
    const QString &Message() const { return m_message; }
    const QString &ClassName() const { return m_className; }

private:
    QString m_message;
    QString m_className;
    QByteArray m_utf8;
};

// An error that ends a batch without being logged or shown (a list save abandoned
// after a failed row).
class TSilentAbort : public TException
{
public:
    TSilentAbort() : TException(QString(), QStringLiteral("EAbort")) {}
};

// The application's exception handler: services and windows hand every caught error
// here; the main program installs the handler that writes the exception log.
namespace ExceptionSink {
struct Entry
{
    QString message;
    QString className;
    QString senderClassName;
};
using Handler = std::function<void(const Entry &)>;

void setHandler(Handler handler);
void report(const Entry &entry);
void report(const std::exception &e, const QString &senderClassName = QString());
void report(const QString &message, const QString &className, const QString &senderClassName = QString());
} // namespace ExceptionSink
