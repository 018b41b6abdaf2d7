#pragma once

#include "core/cItemUser.h"
#include "scales/Transmission.h"
#include "terminals/cItemLCD.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSerialPort>

#include <functional>
#include <memory>

// The operator panel (a four-line display, a keypad and a card reader) on a serial line.
// The program is the master: it sends one frame per state, waits for the panel's reply
// and moves its state machine on every complete, valid reply. It leads a driver through
// one weighing step (card, question, product numbers, waiting for the result) and
// uploads the panel's product lists and start screen on request.
//
// The three timers are link timers, so tests elapse them by hand; time in a state is
// read from the program's monotonic clock.
class TPessLCD : public QObject
{
    Q_OBJECT
public:
    enum TState : quint8 {
        stInitialise = 0, stCloseFirst = 1, stIdle = 2, stPrepare = 3, stPrompt = 4, stReadCard = 5,
        stCardOk = 6, stUserInactive = 7, stCardUnknown = 8, stAskMode = 9, stQuestion = 10,
        stWaitKey = 11, stFirstList = 12, stSecondList = 13, stStartNumber = 14, stReadNumber = 15,
        stNumberOk = 16, stProductInactive = 17, stNoProduct = 18, stBeforeWeigh = 19, stWaitStable = 20,
        stResult = 21, stNoIndicator = 22, stCloseSecond = 23, stRestoreScreen = 24,
        stProductBegin = 25, stProductNotice = 26, stProductRecords = 27, stProductEnd = 28,
        stFixedFirst = 29, stFixedSecond = 30, stScreenBegin = 31, stScreenNotice = 32,
        stScreenRecords = 33, stScreenEnd = 34
    };

    static constexpr int SendInterval = 250;
    static constexpr int ReplyTimeout = 600;
    static constexpr int CardHoldTime = 3000;
    static constexpr int MessageHoldTime = 5000;
    static constexpr int KeyTimeout = 20000;
    static constexpr int NumberTimeout = 30000;
    static constexpr int WeighDelay = 2000;
    // A weighing whose result never comes gives up after this long and tells the driver.
    static constexpr int WeighResultTimeout = 120000;
    static constexpr int MaxReceiveBuffer = 260;
    static constexpr int ClosePause = 150;

    explicit TPessLCD(QObject *parent = nullptr);
    ~TPessLCD() override;

    bool ReconnectAllowed = false;
    QString PortName;
    bool Answered = false;

    // Opens the port (115200 8N2, no flow control) when allowed and not yet open.
    bool Connect();
    bool IsOpen() const;
    // The close sequence: poll, prepare display, restore screen, then the port closes.
    void Close();
    void StartProductUpload();
    void StartScreenUpload();
    // The result of the weighing that OnWeigh started; shown when the panel waits for it.
    void ShowWeighingResult(const TWeighingLCD &result);

    // Above 0 accepted; -1 user inactive; -2 indicator not connected; else not assigned.
    std::function<int(const QString &cardNbr, TCardUser &user)> OnCardRead;
    // 1 tare step, 2 weighing step, else back to idle.
    std::function<int(int reserved, TCardUser &user)> OnModeQuery;
    // Above 0 accepted; -1 item inactive; else no item with this number.
    std::function<int(int number, TItemLCD &item)> OnProductNumber;
    // Above 0: a weighing has started and its result follows; else back to idle.
    std::function<int()> OnWeigh;
    std::function<void()> OnUploadRecord;
    std::function<void()> OnUploadDone;

    // Upload records, filled by the manager.
    QList<QByteArray> ProductRecords;
    QList<QByteArray> ScreenRecords;

    // --- state, for the windows and the tests
    quint8 State() const { return m_state; }
    quint8 NextState() const { return m_nextState; }
    int Mode() const { return m_mode; }
    bool WeighRequested() const { return m_weighRequested; }
    bool StatusBit(int bit) const { return bit >= 0 && bit < 6 && m_status[bit]; }
    const TCardUser &CardUser() const { return m_cardUser; }
    const TItemLCD &ProductItem() const { return m_productItem; }
    const TWeighingLCD &WeighingResult() const { return m_result; }
    int ProductRecordIndex() const { return m_productIndex; }
    int ScreenRecordIndex() const { return m_screenIndex; }
    const QByteArray &ReceiveBuffer() const { return m_receive; }
    QSerialPort &Port() { return *m_port; }

    TLinkTimer &SendTimer() { return *m_sendTimer; }
    TLinkTimer &ReplyTimer() { return *m_replyTimer; }
    TLinkTimer &HoldTimer() { return *m_holdTimer; }

    // The frame sent in a state, as the send step builds it (without its side effects).
    QByteArray FrameOfState(quint8 state) const;
    // The four lines the panel shows in a message state.
    QStringList DisplayLines(quint8 state) const;
    // Moves the machine to a state, as the transitions do (tests start mid-cycle).
    void SetState(quint8 state) { m_state = state; }
    void SetMode(int mode) { m_mode = mode; }

    // The receive step: the port's received bytes go here.
    void ReceiveBytes(const QByteArray &bytes);
    // The send step (send timer, reply time-out, close sequence).
    void SendFrame();

    // How many complete frames with a matching checksum arrived (fuzzing and tests).
    int ValidReplies() const { return m_validReplies; }

private:
    void reset();
    void enterState(quint8 state, bool clockStarts = false);
    void applyReply(const QByteArray &frame);
    void stopHold();
    qint64 timeInState() const;
    bool write(const QByteArray &frame);
    void sendTimerTick();
    void replyTimerTick();
    void holdTimerTick();
    void portError(QSerialPort::SerialPortError error);
    void afterClose();
    bool openPort();
    static QString number(double value);

    std::unique_ptr<QSerialPort> m_port;
    std::unique_ptr<TLinkTimer> m_sendTimer;
    std::unique_ptr<TLinkTimer> m_replyTimer;
    std::unique_ptr<TLinkTimer> m_holdTimer;
    TCardUser m_cardUser;
    TItemLCD m_productItem;
    TWeighingLCD m_result;
    QByteArray m_receive;
    bool m_weighRequested = false;
    int m_mode = 0;
    bool m_closing = false;
    int m_productIndex = 0;
    int m_screenIndex = 0;
    quint8 m_state = stInitialise;
    quint8 m_nextState = stInitialise;
    bool m_status[6] = {};
    bool m_holdExpired = false;
    bool m_skipNextReply = false;
    qint64 m_stateEntry = 0;
    int m_validReplies = 0;
};
