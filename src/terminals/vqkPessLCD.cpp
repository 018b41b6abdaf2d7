/*
 * Drives the operator panel as a polled state machine over a serial port. The send timer calls
 * SendFrame, which writes the frame that FrameOfState builds for m_state and arms the reply timer.
 * ReceiveBytes collects the reply and checks it, lets applyReply choose the next state from the
 * state the frame was sent in, and re-arms the send timer, so frames and replies alternate.
 * Message states last until the hold timer expires, and then SendFrame moves on to m_nextState.
 * Callbacks decide the card, mode, product and weighing outcomes, and the upload states stream
 * ProductRecords or ScreenRecords.
 */
#include "terminals/vqkPessLCD.h"

#include "platform/clock.h"
#include "terminals/uPessFrames.h"

#include <QLocale>
#include <QThread>

namespace {
// These are the states that show a message for a while. applyReply has no case for them, so only
// the hold started in SendFrame ends them.
bool isMessageState(quint8 state)
{
    switch (state) {
    case TPessLCD::stCardOk:
    case TPessLCD::stUserInactive:
    case TPessLCD::stCardUnknown:
    case TPessLCD::stProductInactive:
    case TPessLCD::stNoProduct:
    case TPessLCD::stResult:
    case TPessLCD::stNoIndicator:
        return true;
    default:
        return false;
    }
}
} // namespace

TPessLCD::TPessLCD(QObject *parent)
    : QObject(parent),
      m_port(std::make_unique<QSerialPort>()),
      m_sendTimer(std::make_unique<TLinkTimer>(SendInterval)),
      m_replyTimer(std::make_unique<TLinkTimer>(ReplyTimeout)),
      m_holdTimer(std::make_unique<TLinkTimer>(MessageHoldTime))
{
    m_holdTimer->OnTimer = [this] { holdTimerTick(); };
    m_sendTimer->OnTimer = [this] { sendTimerTick(); };
    m_replyTimer->OnTimer = [this] { replyTimerTick(); };
    connect(m_port.get(), &QSerialPort::readyRead, this, [this] {
        if (m_port->isOpen())
            ReceiveBytes(m_port->readAll());
    });
    connect(m_port.get(), &QSerialPort::errorOccurred, this, &TPessLCD::portError);
}

TPessLCD::~TPessLCD()
{
    // The timers stop before Close so that no tick sends a frame in between; Close still sends its
    // close sequence if the port is open.
    ProductRecords.clear();
    ScreenRecords.clear();
    m_sendTimer->SetEnabled(false);
    m_replyTimer->SetEnabled(false);
    m_holdTimer->SetEnabled(false);
    Close();
    m_port->disconnect(this);
}

bool TPessLCD::Connect()
{
    // When reconnecting is not allowed or the port is already open, nothing changes and the
    // current open state is returned.
    if (!ReconnectAllowed || m_port->isOpen())
        return m_port->isOpen();
    m_port->setPortName(PortName);
    m_port->setBaudRate(115200);
    m_port->setDataBits(QSerialPort::Data8);
    m_port->setParity(QSerialPort::NoParity);
    m_port->setStopBits(QSerialPort::TwoStop);
    m_port->setFlowControl(QSerialPort::NoFlowControl);
    m_receive.clear();
    m_sendTimer->SetInterval(SendInterval);
    m_replyTimer->SetInterval(ReplyTimeout);
    openPort();
    return m_port->isOpen();
}

bool TPessLCD::openPort()
{
    if (m_port->isOpen())
        return true;
    if (!m_port->open(QIODevice::ReadWrite)) {
        // The caller learns the outcome from IsOpen or Answered.
        m_port->clearError();
        return false;
    }
    // What the line still held from before belongs to no frame of this session.
    m_port->clear(QSerialPort::Input);
    // reset starts the cycle at stIdle with the send timer armed, so the first frame goes out one
    // send interval later.
    reset();
    return true;
}

bool TPessLCD::IsOpen() const
{
    return m_port->isOpen();
}

void TPessLCD::reset()
{
    m_closing = false;
    m_productIndex = 0;
    m_screenIndex = 0;
    stopHold();
    m_state = stIdle;
    m_sendTimer->SetEnabled(true);
}

void TPessLCD::stopHold()
{
    // A message's hold must not carry its next state into a cycle or upload that
    // started meanwhile.
    m_holdTimer->SetEnabled(false);
    m_holdExpired = false;
}

void TPessLCD::afterClose()
{
    Answered = false;
}

void TPessLCD::Close()
{
    // This is set first because ReceiveBytes and replyTimerTick check it and then leave the timers
    // off.
    m_closing = true;
    m_sendTimer->SetEnabled(false);
    m_replyTimer->SetEnabled(false);
    stopHold();
    if (!m_port->isOpen())
        return;
    // Each frame is written, flushed and followed by a wait and a 150 ms sleep, so Close blocks
    // for at least 450 ms without awaiting replies. SendFrame also calls OnUploadDone in
    // stRestoreScreen.
    static const quint8 sequence[] = {stCloseFirst, stCloseSecond, stRestoreScreen};
    for (quint8 state : sequence) {
        m_state = state;
        SendFrame();
        m_port->flush();
        m_port->waitForBytesWritten(ClosePause);
        QThread::msleep(ClosePause);
    }
    m_replyTimer->SetEnabled(false);
    m_port->close();
    m_port->clearError();
    afterClose();
}

void TPessLCD::StartProductUpload()
{
    stopHold();
    // The reply still awaited answers the frame of the earlier state. Skipping it keeps that reply
    // from moving the new begin state on.
    m_skipNextReply = true;
    m_state = stProductBegin;
}

void TPessLCD::StartScreenUpload()
{
    stopHold();
    m_skipNextReply = true;
    m_state = stScreenBegin;
}

void TPessLCD::ShowWeighingResult(const TWeighingLCD &result)
{
    // The result is stored in any state but is shown only while the panel waits in stWaitStable;
    // in any other state the state stays.
    m_result.CopyFrom(result);
    if (m_state == stWaitStable)
        m_state = stResult;
}

void TPessLCD::enterState(quint8 state, bool clockStarts)
{
    // Without clockStarts, m_stateEntry keeps its earlier value, so time-outs count from the last
    // state entered with the clock started.
    m_state = state;
    if (clockStarts)
        m_stateEntry = Clock::msecsSinceStart();
}

qint64 TPessLCD::timeInState() const
{
    return Clock::msecsSinceStart() - m_stateEntry;
}

QString TPessLCD::number(double value)
{
    // Uses up to 15 significant digits with the default locale's decimal point: 12.5 becomes 12,5
    // where the locale uses a comma.
    QString text = QString::number(value, 'g', 15);
    return text.replace(QLatin1Char('.'), QLocale().decimalPoint());
}

QStringList TPessLCD::DisplayLines(quint8 state) const
{
    switch (state) {
    case stPrompt:
        return {QStringLiteral("    Aby wykonac    "), QStringLiteral("      wazenie      "),
                QStringLiteral("    zbliz karte    "), QStringLiteral("    do czytnika    ")};
    case stCardOk:
        return {QStringLiteral("      Karta OK      "), QStringLiteral("Uzytkownik"), m_cardUser.Surname(),
                m_cardUser.FirstName()};
    case stUserInactive:
        return {QStringLiteral("Uzytkownik"), m_cardUser.Surname(), m_cardUser.FirstName(),
                QStringLiteral("jest nieaktywny")};
    case stCardUnknown:
        return {QString(), QStringLiteral(" Karta nie zostala "), QStringLiteral("     przypisana     "), QString()};
    case stQuestion:
        if (m_mode == 1)
            return {QString(), QStringLiteral("     Czy chcesz     "), QStringLiteral(" wykonac tarowanie? "), QString()};
        return {QString(), QStringLiteral("     Czy chcesz     "), QStringLiteral("  wykonac wazenie?  "), QString()};
    case stProductInactive:
        return {QStringLiteral("Produkt"), m_productItem.Name(), QStringLiteral("jest nieaktywny"), QString()};
    case stNoProduct:
        return {QString(), QStringLiteral("Brak produktu"), QStringLiteral("o wybranym numerze"), QString()};
    case stWaitStable:
        return {QString(), QStringLiteral("  Trwa oczekiwanie  "), QStringLiteral(" na stabilny pomiar "), QString()};
    case stResult:
        // A result whose IdWeighing is below 1 counts as a failed weighing, in either mode.
        if (m_result.IdWeighing < 1)
            return {QString(), QStringLiteral("  Podczas pomiaru  "), QStringLiteral("   wystapil blad!   "), QString()};
        if (m_mode == 1)
            return {QStringLiteral("    Tarowanie OK    "), QString(), QStringLiteral("Tara:   ") + number(m_result.ValueTare),
                    QString()};
        return {QStringLiteral("     Wazenie OK     "), QStringLiteral("Brutto: ") + number(m_result.ValueGross),
                QStringLiteral("Tara:   ") + number(m_result.ValueTare), QStringLiteral("Netto:  ") + number(m_result.ValueNet)};
    case stNoIndicator:
        return {QString(), QStringLiteral("  Brak polaczenia  "), QStringLiteral("z miernikiem wagowym"), QString()};
    case stProductNotice:
    case stScreenNotice:
        return {QString(), QStringLiteral("  Prosze czekac...  "), QStringLiteral(" Trwa aktualizacja "), QString()};
    default:
        return {};
    }
}

QByteArray TPessLCD::FrameOfState(quint8 state) const
{
    // States with no frame of their own fall to the default and send a text frame of their
    // DisplayLines; an empty list shows as four blank lines.
    switch (state) {
    case stInitialise:
        return PessFrames::Initialise();
    case stCloseFirst:
    case stIdle:
    case stAskMode:
    case stNumberOk:
    case stBeforeWeigh:
    case stProductBegin:
    case stScreenBegin:
    case stScreenEnd:
        return PessFrames::Poll();
    case stPrepare:
    case stCloseSecond:
        return PessFrames::PrepareDisplay();
    case stReadCard:
        return PessFrames::ReadCard();
    case stWaitKey:
        return PessFrames::KeyQuery();
    case stFirstList:
        return PessFrames::FirstNumberList();
    case stSecondList:
        return PessFrames::SecondNumberList();
    case stStartNumber:
        return PessFrames::StartNumberEntry();
    case stReadNumber:
        return PessFrames::ReadNumber();
    case stRestoreScreen:
        return PessFrames::RestoreScreen();
    case stProductEnd:
        return PessFrames::EndOfProductRecords();
    case stFixedFirst:
        return PessFrames::FixedRecord(4);
    case stFixedSecond:
        return PessFrames::FixedRecord(8);
    case stProductRecords:
        // The checksum is written into a copy, so ProductRecords stays as filled. Past the end of
        // the list, the end-of-records frame is built instead.
        if (m_productIndex < ProductRecords.size()) {
            QByteArray record = ProductRecords.at(m_productIndex);
            PessFrames::SetChecksum(record);
            return record;
        }
        return PessFrames::EndOfProductRecords();
    case stScreenRecords:
        if (m_screenIndex < ScreenRecords.size()) {
            QByteArray record = ScreenRecords.at(m_screenIndex);
            PessFrames::SetChecksum(record);
            return record;
        }
        return PessFrames::Poll();
    default:
        return PessFrames::TextFrame(DisplayLines(state));
    }
}

bool TPessLCD::write(const QByteArray &frame)
{
    return m_port->isOpen() && m_port->write(frame) == frame.size();
}

void TPessLCD::SendFrame()
{
    if (!m_port->isOpen())
        return;
    // A partial reply to the previous frame is thrown away so that it cannot join the next reply.
    m_receive.clear();
    // An expired hold switches to the next state here, so the change happens in step with the send
    // cycle rather than in the hold tick.
    if (m_holdExpired) {
        m_holdTimer->SetEnabled(false);
        m_holdExpired = false;
        m_state = m_nextState;
    }
    const quint8 state = m_state;
    if (isMessageState(state)) {
        // After the card message the machine asks for the mode; every other message returns to
        // idle.
        m_nextState = state == stCardOk ? stAskMode : stIdle;
        write(FrameOfState(state));
        // The message is resent on each cycle while it is held. The hold starts only once, so
        // resends do not prolong it: 3 s for stCardOk and 5 s for the rest.
        if (!m_holdTimer->Enabled()) {
            m_holdTimer->SetInterval(state == stCardOk ? CardHoldTime : MessageHoldTime);
            m_holdTimer->SetEnabled(true);
        }
    } else if (state == stRestoreScreen) {
        // OnUploadDone fires on every send in stRestoreScreen, before the frame is written.
        if (OnUploadDone)
            OnUploadDone();
        write(FrameOfState(state));
    } else if (state == stProductRecords) {
        if (m_productIndex < ProductRecords.size()) {
            write(FrameOfState(state));
            // OnUploadRecord is called on each record send, including resends after a time-out.
            if (OnUploadRecord)
                OnUploadRecord();
        } else {
            // Past the last record the state becomes the end state at once, so applyReply treats
            // the next reply as the end frame's.
            m_state = stProductEnd;
            write(FrameOfState(stProductEnd));
        }
    } else if (state == stScreenRecords) {
        if (m_screenIndex < ScreenRecords.size()) {
            write(FrameOfState(state));
            if (OnUploadRecord)
                OnUploadRecord();
        } else {
            m_state = stScreenEnd;
            write(FrameOfState(stScreenEnd));
        }
    } else {
        write(FrameOfState(state));
    }
    // The reply timer is armed after every send, whether or not write succeeded.
    m_replyTimer->SetEnabled(true);
}

void TPessLCD::ReceiveBytes(const QByteArray &bytes)
{
    m_replyTimer->SetEnabled(false);
    m_receive.append(bytes);
    // A frame is the start byte, status, N, N data bytes and the checksum, so N = 2 needs exactly
    // 6 bytes. The size check keeps at(2) inside the buffer.
    const bool complete = m_receive.size() > 3 && m_receive.size() == quint8(m_receive.at(2)) + 4;
    if (!complete) {
        // More than 260 bytes cannot be one frame, since N is at most 255 and a frame is at most
        // 259 bytes.
        if (m_receive.size() > MaxReceiveBuffer)
            m_receive.clear();
        // Each part of a frame gives the panel a fresh reply time.
        if (!m_closing)
            m_replyTimer->SetEnabled(true);
        return;
    }
    // With a wrong checksum the state stays, and the next SendFrame clears the buffer and repeats
    // the same state's frame. The panel still counts as Answered.
    if (PessFrames::ChecksumMatches(m_receive)) {
        ++m_validReplies;
        const quint8 status = quint8(m_receive.at(1));
        for (int bit = 0; bit < 6; ++bit)
            m_status[bit] = (status >> bit) & 1;
        if (m_status[1]) {
            // The panel restarted: whatever ran is over.
            stopHold();
            m_state = stInitialise;
            m_receive.clear();
        } else if (m_skipNextReply) {
            m_skipNextReply = false;
            m_receive.clear();
        } else {
            const QByteArray frame = m_receive;
            m_receive.clear();
            applyReply(frame);
        }
    }
    Answered = true;
    // The next frame waits for the send timer, so one send interval separates each reply from the
    // next frame.
    if (!m_closing)
        m_sendTimer->SetEnabled(true);
}

void TPessLCD::applyReply(const QByteArray &frame)
{
    const int n = quint8(frame.at(2));
    const QByteArray data = frame.mid(3, n);
    // The next state is chosen from the state whose frame this reply answers. States without a
    // case stay and resend their frame.
    switch (m_state) {
    case stInitialise:
        enterState(stIdle);
        break;
    case stIdle:
        m_weighRequested = false;
        enterState(stPrepare);
        break;
    case stPrepare:
        enterState(stPrompt);
        break;
    case stPrompt:
        // Status bit 5 of this reply moves the prompt on to reading the card; without it the
        // prompt is resent.
        if (m_status[5])
            enterState(stReadCard);
        break;
    case stReadCard: {
        // A reply too short for a card number reads no card.
        if (data.size() < 5) {
            enterState(stIdle);
            break;
        }
        // The first five data bytes become ten upper-case hex digits, the same form a type 2 card
        // reader reports.
        const QString card = QString::fromLatin1(data.left(5).toHex().toUpper());
        m_cardUser.Clear();
        // Without a handler the answer is 0 and the card shows as unassigned. m_cardUser is
        // cleared first so the handler fills a blank user.
        const int answer = OnCardRead ? OnCardRead(card, m_cardUser) : 0;
        if (answer > 0)
            enterState(stCardOk);
        else if (answer == -1)
            enterState(stUserInactive);
        else if (answer == -2)
            enterState(stNoIndicator);
        else
            enterState(stCardUnknown);
        break;
    }
    case stAskMode: {
        const int answer = OnModeQuery ? OnModeQuery(0, m_cardUser) : 0;
        // Only 1 and 2 are kept as the mode. Mode 2 later becomes 3 and then 4 while the two
        // product lists are read.
        if (answer == 1 || answer == 2) {
            m_mode = answer;
            enterState(stQuestion);
        } else {
            enterState(stIdle);
        }
        break;
    }
    case stQuestion:
        // The clock starts here, so KeyTimeout (20 s) is measured from the question's reply.
        enterState(stWaitKey, true);
        break;
    case stWaitKey: {
        // A key byte of 0x06 goes on and 0x18 returns to idle. Any other byte, or none, keeps
        // asking until 20 s have passed.
        const int key = data.isEmpty() ? -1 : quint8(data.at(0));
        if (key == 0x06) {
            if (m_mode == 1) {
                enterState(stBeforeWeigh, true);
            } else {
                m_mode = 3;
                enterState(stFirstList);
            }
        } else if (key == 0x18) {
            enterState(stIdle);
        } else if (timeInState() > KeyTimeout) {
            enterState(stIdle);
        }
        break;
    }
    case stFirstList:
    case stSecondList:
        enterState(stStartNumber);
        break;
    case stStartNumber:
        enterState(stReadNumber, true);
        break;
    case stReadNumber:
        if (n >= 4 && data.size() >= 4) {
            // These are two BCD bytes with data[3] as the high pair: 0x12 and 0x34 give 12*100 +
            // 34 = 1234.
            const int number = PessFrames::FromBcd(quint8(data.at(3))) * 100 + PessFrames::FromBcd(quint8(data.at(2)));
            m_productItem.Clear();
            const int answer = OnProductNumber ? OnProductNumber(number, m_productItem) : 0;
            if (answer > 0)
                enterState(stNumberOk);
            else if (answer == -1)
                enterState(stProductInactive);
            else
                enterState(stNoProduct);
        }
        if (timeInState() > NumberTimeout)
            enterState(stIdle);
        break;
    case stNumberOk:
        // In weighing mode the first accepted number leads to the second list. The second, in mode
        // 4, goes on to stBeforeWeigh like the tare step.
        if (m_mode == 3) {
            m_mode = 4;
            enterState(stSecondList, true);
        } else {
            enterState(stBeforeWeigh, true);
        }
        break;
    case stBeforeWeigh:
        m_weighRequested = false;
        enterState(stWaitStable, true);
        break;
    case stWaitStable:
        // m_weighRequested lets OnWeigh run once per stay. The 120 s give-up counts from entering
        // stWaitStable, not from the request.
        if (m_weighRequested && timeInState() > WeighResultTimeout) {
            // No result ever came: the driver is told that the weighing failed.
            m_result.Clear();
            enterState(stResult);
        } else if (timeInState() > WeighDelay && !m_weighRequested) {
            m_weighRequested = true;
            // A missing handler, or an answer of 0 or less, gives up the weighing and returns to
            // idle.
            if ((OnWeigh ? OnWeigh() : 0) <= 0)
                enterState(stIdle);
        }
        break;
    case stProductBegin:
        enterState(stProductNotice);
        break;
    case stProductNotice:
        if (!ProductRecords.isEmpty()) {
            m_productIndex = 0;
            enterState(stProductRecords);
        }
        break;
    case stProductRecords:
        // Each acknowledged record moves on to the next one; SendFrame turns the end of the list
        // into stProductEnd.
        ++m_productIndex;
        break;
    case stProductEnd:
        enterState(stFixedFirst);
        break;
    case stFixedFirst:
        enterState(stFixedSecond);
        break;
    case stFixedSecond:
        enterState(stRestoreScreen);
        break;
    case stScreenBegin:
        enterState(stScreenNotice);
        break;
    case stScreenNotice:
        if (!ScreenRecords.isEmpty()) {
            m_screenIndex = 0;
            enterState(stScreenRecords);
        }
        break;
    case stScreenRecords:
        ++m_screenIndex;
        break;
    case stScreenEnd:
        enterState(stRestoreScreen);
        break;
    default:
        break;
    }
}

void TPessLCD::sendTimerTick()
{
    // The timer is disabled first, so one tick sends one frame; only ReceiveBytes and reset arm it
    // again.
    m_sendTimer->SetEnabled(false);
    SendFrame();
}

void TPessLCD::replyTimerTick()
{
    m_replyTimer->SetEnabled(false);
    // No reply came within the reply time, so the same state's frame is sent again.
    Answered = false;
    if (m_closing)
        return;
    if (!m_port->isOpen()) {
        // A port lost under the protocol: a successful open restarts it.
        openPort();
        return;
    }
    SendFrame();
}

void TPessLCD::holdTimerTick()
{
    m_holdTimer->SetEnabled(false);
    m_holdExpired = true;
}

void TPessLCD::portError(QSerialPort::SerialPortError error)
{
    // Only resource and read errors close the port. afterClose marks the port unanswered, and a
    // reply timer still running later tries openPort.
    if (error != QSerialPort::ResourceError && error != QSerialPort::ReadError)
        return;
    if (!m_port->isOpen())
        return;
    m_port->clearError();
    m_port->close();
    afterClose();
}
