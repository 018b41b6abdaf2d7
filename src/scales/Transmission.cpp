/*
 * Implements the link timer and the receive, parse and time-out logic shared by every indicator
 * driver. Bytes from a port or socket enter HandleReceived, which marks input since the last poll
 * and calls ParseData. ParseData feeds the driver's ReadFrame and hands each reading to
 * ApplyReading, which updates the fields and fires OnData. A handled frame stops TimeoutTimer and
 * re-arms PollTimer; silence lets TimeoutTimerTimer count retries and then report the loss. A
 * session counter, raised by NoteClosed, lets each step notice that a listener closed the link
 * inside OnData and stop there.
 */
#include "scales/Transmission.h"

#include "platform/clock.h"

#include <cmath>

namespace {
bool g_manualTimers = false;
}

TLinkTimer::TLinkTimer(int interval, QObject *parent) : QObject(parent), m_interval(interval)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    // The QTimer repeats, so an enabled timer fires every interval; the m_enabled check keeps a
    // handler from running once the timer has been disabled.
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (m_enabled && OnTimer)
            OnTimer();
    });
}

void TLinkTimer::SetInterval(int msecs)
{
    if (msecs == m_interval)
        return;
    m_interval = msecs;
    if (m_enabled)
        restartReal();
}

void TLinkTimer::SetEnabled(bool value)
{
    if (value == m_enabled)
        return;
    m_enabled = value;
    if (m_enabled)
        restartReal();
    else
        m_timer.stop();
}

// Restarting the real QTimer puts the next automatic expiry a full interval after this manual one;
// a disabled timer runs nothing and returns false.
bool TLinkTimer::Fire()
{
    if (!m_enabled)
        return false;
    if (!g_manualTimers && m_timer.isActive())
        m_timer.start(m_interval); // the period starts again, as after a real expiry
    if (OnTimer)
        OnTimer();
    return true;
}

void TLinkTimer::SetManual(bool manual)
{
    g_manualTimers = manual;
}

bool TLinkTimer::IsManual()
{
    return g_manualTimers;
}

// A zero or negative interval, like manual mode, keeps the QTimer stopped, so such a timer fires
// only through Fire and RemainingTime reports -1.
void TLinkTimer::restartReal()
{
    if (g_manualTimers || m_interval <= 0) {
        m_timer.stop();
        return;
    }
    m_timer.start(m_interval);
}

// All three timers start disabled: TimeoutTimer at 1500 ms, PollTimer at 300 ms and AuxTimer at
// 3000 ms, and AuxTimer gets no handler here.
TTransmission::TTransmission(QObject *parent)
    : QObject(parent),
      StartTime(Clock::now()),
      TimeoutTimer(std::make_unique<TLinkTimer>(1500)),
      PollTimer(std::make_unique<TLinkTimer>(300)),
      AuxTimer(std::make_unique<TLinkTimer>(3000)),
      m_startTicks(Clock::msecsSinceStart())
{
    PollTimer->OnTimer = [this] { PollTimerTimer(); };
    TimeoutTimer->OnTimer = [this] { TimeoutTimerTimer(); };
}

TTransmission::~TTransmission()
{
    TimeoutTimer->SetEnabled(false);
    PollTimer->SetEnabled(false);
    AuxTimer->SetEnabled(false);
}

// Disabling first makes the poll a one-shot: the next poll runs only once PollTimer is enabled
// again, as HandleReceived does after a handled frame.
void TTransmission::PollTimerTimer()
{
    PollTimer->SetEnabled(false);
    Poll();
}

void TTransmission::FireOnData()
{
    if (OnData)
        OnData();
}

// Only a handled reading changes anything, and a handled reading that is not a Frame only sets the
// link online. Example: a frame with Net NaN keeps the previous Net, Gross and Tare and sets
// DataValid false, yet its ValueKind, Overload and Stable still apply.
bool TTransmission::ApplyReading(const TIndicatorReading &reading)
{
    if (!reading.Handled())
        return false;
    if (reading.Result == TIndicatorReading::Outcome::Frame) {
        if (reading.ValueKind)
            ValueKind = *reading.ValueKind;
        const bool finite = (!reading.Net || std::isfinite(*reading.Net))
            && (!reading.Gross || std::isfinite(*reading.Gross)) && (!reading.Tare || std::isfinite(*reading.Tare));
        if (!finite) {
            DataValid = false;
        } else {
            if (reading.ClearValues)
                ClearValues();
            if (reading.Net)
                Net = *reading.Net;
            if (reading.Gross)
                Gross = *reading.Gross;
            if (reading.Tare)
                Tare = *reading.Tare;
            if (reading.DataValid)
                DataValid = *reading.DataValid;
        }
        if (reading.Overload)
            Overload = *reading.Overload;
        if (reading.Stable)
            Stable = *reading.Stable;
        // With StableAfterMs 2000, Stable becomes true once Gross and Net have not changed for
        // more than 2000 ms and the frame's own Stable, if present, is true.
        if (reading.StableAfterMs > 0 && finite) {
            // The indicator's own flag, where the frame has one, must hold as well.
            TrackChange();
            Stable = reading.Stable.value_or(true) && UnchangedFor(reading.StableAfterMs);
        }
        if (reading.AlibiNbr)
            AlibiNbr = *reading.AlibiNbr;
        // A weight the indicator itself calls out of range is never weighed.
        if (Overload) {
            Stable = false;
            DataValid = false;
        }
    }
    Online = true;
    RetryCount = 0;
    FireOnData();
    return true;
}

// Example: Buffer holds 10 bytes and a 20-byte chunk arrives, so before is 30; a 12-byte frame is
// consumed and Buffer drops to 18, the loop reads again with an empty chunk (before 18), and stops
// when the 6 bytes left make no frame.
bool TTransmission::ParseData(const QByteArray &chunk)
{
    const quint64 session = m_session;
    bool handled = false;
    QByteArray next = chunk;
    for (;;) {
        const qsizetype before = Buffer.size() + next.size();
        const TIndicatorReading reading = ReadFrame(next);
        // Later rounds pass an empty chunk so the same bytes are never appended twice.
        next.clear();
        if (!ApplyReading(reading))
            break;
        handled = true;
        // A print-key press is one weighing: what else came in the same read (a second
        // press, a repeated line) is dropped, so one read never arms two weighings.
        if (PrintMode) {
            if (session == m_session)
                Buffer.clear();
            break;
        }
        // Stop when the listener closed the link, or when the parser consumed nothing
        // more (it would only report the same bytes again).
        if (session != m_session || Buffer.isEmpty() || Buffer.size() >= before)
            break;
    }
    return handled;
}

void TTransmission::NoteClosed()
{
    ++m_session;
}

// Example: a 5-byte partial line with no byte received since the previous poll is discarded; if
// any byte came in between, Buffer stays and the flag is cleared for the next poll.
void TTransmission::DropStaleInput()
{
    if (!m_receivedSincePoll)
        Buffer.clear();
    m_receivedSincePoll = false;
}

void TTransmission::TrackChange()
{
    if (Gross != LastGross || Net != LastNet) {
        LastGross = Gross;
        LastNet = Net;
        LastChangeMs = GetElapsedMs();
    }
}

// Strictly longer: with a change at 1000 ms and windowMs 2000, it is false at 3000 ms and true at
// 3001 ms.
bool TTransmission::UnchangedFor(qint64 windowMs) const
{
    return GetElapsedMs() - LastChangeMs > windowMs;
}

void TTransmission::ResetTracking()
{
    LastNet = 0;
    LastGross = 0;
    LastChangeMs = 0;
}

void TTransmission::ClearValues()
{
    Net = 0;
    Gross = 0;
    Tare = 0;
}

double TTransmission::CalcTare() const
{
    return Gross - Net;
}

double TTransmission::GetPrecisionStep() const
{
    switch (Precision) {
    case 1:
        return 0.1;
    case 2:
        return 0.01;
    case 3:
        return 0.001;
    case 4:
        return 0.0001;
    default:
        return 1;
    }
}

bool TTransmission::IsWeighingAllowed() const
{
    return !IsAlibi || (AlibiNbr > 0 && !AlibiRequest);
}

qint64 TTransmission::GetElapsedMs() const
{
    // Monotonic ticks, so that a change of the wall clock cannot fake stability.
    return Clock::msecsSinceStart() - m_startTicks;
}

// Returns the 1-based start of the last occurrence, 0 when absent: "AB" in "xABAB" is found at
// index 3 and gives 4.
int TTransmission::LastPos(const QByteArray &subStr, const QByteArray &str)
{
    if (subStr.isEmpty())
        return 0;
    return int(str.lastIndexOf(subStr)) + 1;
}

std::array<bool, 8> TTransmission::ByteToBits(quint8 value)
{
    std::array<bool, 8> bits{};
    for (int i = 0; i < 8; ++i)
        bits[i] = (value >> i) & 1;
    return bits;
}

QByteArray TTransmission::BufToString(const char *buffer, int lastIndex)
{
    if (lastIndex < 0 || !buffer)
        return QByteArray();
    return QByteArray(buffer, lastIndex + 1);
}

QByteArray TTransmission::TrimText(const QByteArray &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && quint8(text.at(begin)) <= 0x20)
        ++begin;
    while (end > begin && quint8(text.at(end - 1)) <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

bool TTransmission::TextToFloat(const QByteArray &text, double &value)
{
    QByteArray s = text;
    s.replace(',', '.');
    qsizetype i = 0;
    const qsizetype n = s.size();
    auto isDigit = [&s](qsizetype k) { return s.at(k) >= '0' && s.at(k) <= '9'; };
    if (i < n && (s.at(i) == '+' || s.at(i) == '-'))
        ++i;
    int digits = 0;
    while (i < n && isDigit(i)) {
        ++i;
        ++digits;
    }
    if (i < n && s.at(i) == '.') {
        ++i;
        while (i < n && isDigit(i)) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return false;
    if (i != n)
        return false;
    bool ok = false;
    const double v = s.toDouble(&ok); // toDouble takes "." as the decimal point in every language
    if (!ok || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

void TTransmission::HandleReceived(const QByteArray &chunk)
{
    const quint64 session = m_session;
    m_receivedSincePoll = true;
    const bool handled = ParseData(chunk);
    // Print mode is not polled, so its timers are left alone, and a close made inside OnData
    // leaves them stopped.
    if (session != m_session || PrintMode || !handled)
        return;
    TimeoutTimer->SetEnabled(false);
    PollTimer->SetEnabled(true);
}

// Example: from RetryCount 0 the first three time-outs retry (RetryCount 1 to 3); the fourth fires
// OnData with Online false while Net, Gross and Tare still hold their last values, then DataLost
// clears them. RetryCount stays 3, so every further time-out reports again.
void TTransmission::TimeoutTimerTimer()
{
    TimeoutTimer->SetEnabled(false);
    if (PrintMode) {
        // Print mode polls nothing; the timer only runs after the port was lost.
        if (IsClosed())
            ReconnectAfterTimeout();
        return;
    }
    Online = false;
    Overload = false;
    ResetTracking();
    if (IsClosed()) {
        ReconnectAfterTimeout();
        return;
    }
    if (RetryCount < 3) {
        ++RetryCount;
        RetryAfterTimeout();
        return;
    }
    const quint64 session = m_session;
    FireOnData();
    if (session != m_session)
        return; // the listener closed the link: it stays closed
    DataLost();
    AfterLossReported();
}

void TTransmission::RetryAfterTimeout()
{
    Poll();
}

void TTransmission::AfterLossReported()
{
    Poll();
}

void TTransmission::DataLost()
{
    DataValid = false;
    ClearValues();
}
