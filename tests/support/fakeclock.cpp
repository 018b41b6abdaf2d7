/*
 * Hands the program's clock lambdas reading this object's time and ticks; set() moves ticks by the
 * same signed difference as the time.
 */
#include "support/fakeclock.h"

#include "platform/clock.h"

FakeClock::FakeClock(const QDateTime &start) : m_now(start)
{
    Clock::setSource([this] { return m_now; }, [this] { return m_ticks; });
}

FakeClock::~FakeClock()
{
    Clock::setSource({}, {});
}

void FakeClock::advance(qint64 msecs)
{
    m_now = m_now.addMSecs(msecs);
    m_ticks += msecs;
}

void FakeClock::set(const QDateTime &now)
{
    m_ticks += m_now.msecsTo(now);
    m_now = now;
}
