/*
 * Installs a handler on ExceptionSink that appends each reported entry to a public list until
 * destruction, which sets the handler to null. contains() searches only the messages, ignoring
 * case, and all() joins "class: message" lines for a failure report.
 */
#pragma once

#include "platform/exceptionsink.h"

#include <QList>
#include <QString>

// Collects what reaches the application's exception handler while it lives.
class ExceptionCapture
{
public:
    ExceptionCapture()
    {
        ExceptionSink::setHandler([this](const ExceptionSink::Entry &e) { entries.append(e); });
    }
    ~ExceptionCapture() { ExceptionSink::setHandler(nullptr); }
    ExceptionCapture(const ExceptionCapture &) = delete;
    ExceptionCapture &operator=(const ExceptionCapture &) = delete;

    bool contains(const QString &text) const
    {
        for (const auto &e : entries) {
            if (e.message.contains(text, Qt::CaseInsensitive))
                return true;
        }
        return false;
    }
    QString all() const
    {
        QStringList lines;
        for (const auto &e : entries)
            lines << e.className + QStringLiteral(": ") + e.message;
        return lines.join(QLatin1Char('\n'));
    }

    QList<ExceptionSink::Entry> entries;
};
