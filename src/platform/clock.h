#pragma once

#include <QDateTime>
#include <functional>

// The one source of the current time. Tests replace it to move time without waiting.
class Clock
{
public:
    static QDateTime now();
    static QDate today() { return now().date(); }
    // Milliseconds since an arbitrary start; monotonic unless a test moves it.
    static qint64 msecsSinceStart();

    using NowFunction = std::function<QDateTime()>;
    using TicksFunction = std::function<qint64()>;
    // Pass empty functions to return to the system clock.
    static void setSource(NowFunction now, TicksFunction ticks);
};
