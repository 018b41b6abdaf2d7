#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QTimer>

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
    virtual bool Open() = 0;
    virtual void Close() = 0;
    // Appends a chunk to Buffer and parses it; true when a complete frame or an
    // acknowledgement was handled (the link is then online and OnData has fired).
    virtual bool ParseData(const QByteArray &chunk) = 0;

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
    // Converts an indicator's number: "." and "," are both the decimal point, whatever
    // the locale; an optional sign and exponent; no blanks, no thousands separators.
    static bool TextToFloat(const QByteArray &text, double &value);

protected:
    // Handler of PollTimer: a one-shot that the driver re-arms.
    void PollTimerTimer();
    void FireOnData();
    // A complete frame was taken: the link is online first, then the listener hears of it.
    bool FrameHandled();
    // Received bytes of a serial port or socket: parsed; a handled frame ends the
    // response time-out and re-arms the poll, anything else keeps waiting for the rest.
    void HandleReceived(const QByteArray &chunk);
    // Stability by time: records a change of Gross or Net ...
    void TrackChange();
    // ... and tells whether neither changed for more than windowMs.
    bool UnchangedFor(qint64 windowMs) const;
    void ResetTracking();

private:
    qint64 m_startTicks = 0;
};
