/*
 * Every reading of the current date and of elapsed time goes through two optional replacement
 * functions. When a function is set, its value is returned; when it is empty, the system clock or
 * a process-wide elapsed timer is used. setSource replaces both functions together, and empty
 * functions restore the system sources.
 */
#include "platform/clock.h"

#include <QElapsedTimer>

namespace {
Clock::NowFunction g_now;
Clock::TicksFunction g_ticks;

// Started on its first use, inside a thread-safe static initialisation, so system ticks count from
// the first call that needs them.
QElapsedTimer &systemTimer()
{
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer;
}
} // namespace

QDateTime Clock::now()
{
    return g_now ? g_now() : QDateTime::currentDateTime();
}

qint64 Clock::msecsSinceStart()
{
    // The two sources are independent: a test may replace ticks and leave the date alone, or the
    // other way round, by passing one empty function.
    return g_ticks ? g_ticks() : systemTimer().elapsed();
}

void Clock::setSource(NowFunction now, TicksFunction ticks)
{
    g_now = std::move(now);
    g_ticks = std::move(ticks);
}
