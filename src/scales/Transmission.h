#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QTimer>

#include "scales/IndicatorReading.h"

#include <array>
#include <functional>
#include <memory>

// A timer with the semantics the links rely on: enabling a running timer leaves it
// running (it does not restart), disabling and enabling again restarts the period, and
// while enabled it fires every Interval ms until a handler disables it.
//
// Tests switch every link timer to manual mode: nothing then fires by itself and a test
// elapses a timer at once with Fire(), so no test waits for a real time-out.
class TLinkTimer : public QObject
{
    Q_OBJECT
public:
    explicit TLinkTimer(int interval, QObject *parent = nullptr);

    int Interval() const { return m_interval; }
    void SetInterval(int msecs);
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool value);

    std::function<void()> OnTimer;

    // Elapses the timer now, as if its period had passed: runs the handler when the
    // timer is enabled. Returns whether it was enabled.
    bool Fire();
    // Milliseconds to the next real expiry; -1 when not running (manual mode, disabled).
    int RemainingTime() const { return m_timer.isActive() ? m_timer.remainingTime() : -1; }

    static void SetManual(bool manual);
    static bool IsManual();

private:
    void restartReal();

    QTimer m_timer;
    int m_interval;
    bool m_enabled = false;
};

// Abstract base of every indicator driver: the values and state of the last frame,
// the poll/time-out/spare timers, the window's request flags and the data event.
// Everything runs on the GUI thread.
//
// A driver is a class on one of the two transports (TSerialTransmission,
// TTcpIpTransmission) that implements Open, Close, Poll and ReadFrame, plus its row in
// the indicator type table (drivers/uIndicatorTypes). ReadFrame appends the chunk to
// Buffer, consumes what it used and hands back a TIndicatorReading; this class applies
// it, fires OnData, and owns the receive step and the response time-out for both
// transports, so no driver repeats them.
class TTransmission : public QObject
{
    Q_OBJECT
public:
    explicit TTransmission(QObject *parent = nullptr);
    ~TTransmission() override;

    int Precision = 0;
    QDateTime StartTime;
    std::unique_ptr<TLinkTimer> TimeoutTimer;
    int RetryCount = 0;
    std::unique_ptr<TLinkTimer> PollTimer;
    std::unique_ptr<TLinkTimer> AuxTimer;
    double Net = 0;
    double Gross = 0;
    double Tare = 0;
    bool Overload = false;
    bool Online = false;
    bool Stable = false;
    bool ZeroRequest = false;
    bool TareRequest = false;
    bool AlibiRequest = false;
    int ValueKind = 0;
    bool DataValid = false;
    bool PrintMode = false;
    int AlibiNbr = 0;
    bool IsAlibi = false;
    int Address = 0;
    quint8 LastCommand = 1;
    // Fired after each processed frame and from the fourth missed answer in a row on;
    // the listener reads the fields above inside it.
    std::function<void()> OnData;

    // Shared by the drivers: received bytes not yet consumed, and the change tracking of
    // the drivers that judge stability by time.
    QByteArray Buffer;
    double LastNet = 0;
    double LastGross = 0;
    qint64 LastChangeMs = 0;
    // Why the last Open failed, in plain words (empty after a successful open).
    QString LastError;

    // Sends the next request, or only re-arms the response time-out.
    virtual bool Poll() = 0;
    virtual bool IsConnected() const = 0;
    // No port or socket at all (not even connecting); the time-out then reconnects.
    virtual bool IsClosed() const { return !IsConnected(); }
    virtual bool Open() = 0;
    virtual void Close() = 0;
    // The driver's parser: appends the chunk to Buffer, drops what it consumed and
    // reports what it found. Called again with an empty chunk while it keeps consuming,
    // so that every complete frame of a read is reported.
    virtual TIndicatorReading ReadFrame(const QByteArray &chunk) = 0;
    // Appends a chunk and reports every complete frame in it through OnData (a print-mode
    // link only the first, and drops the rest of the read); true when at least one frame
    // or acknowledgement was handled (the link is then online).
    bool ParseData(const QByteArray &chunk);
    // Applies one reading to the fields; a handled one sets the link online and fires
    // OnData. Returns whether it was handled.
    bool ApplyReading(const TIndicatorReading &reading);

    void ClearValues();
    double CalcTare() const;
    double GetPrecisionStep() const;
    bool IsWeighingAllowed() const;
    qint64 GetElapsedMs() const;

    static int LastPos(const QByteArray &subStr, const QByteArray &str);
    static std::array<bool, 8> ByteToBits(quint8 value);
    static QByteArray BufToString(const char *buffer, int lastIndex);

    // Strips every byte up to 0x20 from both ends.
    static QByteArray TrimText(const QByteArray &text);
    // Converts an indicator's number: an optional sign, digits and "." or "," as the
    // decimal point, whatever the locale. No blanks, thousands separators, exponents,
    // infinities or NaN: a weight is a plain decimal number.
    static bool TextToFloat(const QByteArray &text, double &value);

protected:
    // Handler of PollTimer: a one-shot that the driver re-arms.
    void PollTimerTimer();
    void FireOnData();
    // Received bytes of a serial port or socket: parsed; a handled frame ends the
    // response time-out and re-arms the poll. Bytes that make no frame leave the
    // time-out running, so a line full of garbage is lost like a silent one.
    void HandleReceived(const QByteArray &chunk);
    // Handler of TimeoutTimer for both transports: three silent retries, then the loss
    // is reported through OnData at every further time-out until a frame comes.
    virtual void TimeoutTimerTimer();
    // Time-out on a closed port or socket: open it again.
    virtual void ReconnectAfterTimeout() = 0;
    // Time-out with a retry left: ask again.
    virtual void RetryAfterTimeout();
    // The loss has just been reported (OnData) at the fourth or a later time-out.
    virtual void AfterLossReported();
    // After the loss has been reported: DataValid false and the values cleared.
    // Drivers that keep DataValid or reset own state override it.
    virtual void DataLost();
    // For Poll of a streaming indicator: empties Buffer only when no byte came since
    // the previous poll (a partial line the indicator never finished); bytes of a frame
    // still arriving are kept.
    void DropStaleInput();
    // A requested Close: a receive step or time-out under way must not bring the link
    // back online or re-arm its timers.
    void NoteClosed();
    quint64 Session() const { return m_session; }
    // Stability by time: records a change of Gross or Net ...
    void TrackChange();
    // ... and tells whether neither changed for more than windowMs.
    bool UnchangedFor(qint64 windowMs) const;
    void ResetTracking();

private:
    qint64 m_startTicks = 0;
    quint64 m_session = 0;
    bool m_receivedSincePoll = false;
};
