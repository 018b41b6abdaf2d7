/*
 * Connects an indicator over a serial port: the setters copy each line setting onto the
 * QSerialPort only while it is closed, OpenPort checks the settings, opens the port and resets the
 * reading state, and every readyRead hands all available bytes to HandleReceived. A requested
 * close stops the time-out timer, but a failed open or a lost device arms it, so
 * ReconnectAfterTimeout retries once per period. On a lost device the listener is told through
 * FireOnData before the retry is armed.
 */
#include "scales/SerialTransmission.h"

namespace {
// Custom gives 0 and any value outside the switch gives 9600, but SetBaudRate never passes Custom
// and OpenPort refuses it, so 0 never reaches the port.
qint32 baudValue(TBaudRate rate)
{
    switch (rate) {
    case TBaudRate::Custom: return 0;
    case TBaudRate::B110: return 110;
    case TBaudRate::B300: return 300;
    case TBaudRate::B600: return 600;
    case TBaudRate::B1200: return 1200;
    case TBaudRate::B2400: return 2400;
    case TBaudRate::B4800: return 4800;
    case TBaudRate::B9600: return 9600;
    case TBaudRate::B14400: return 14400;
    case TBaudRate::B19200: return 19200;
    case TBaudRate::B38400: return 38400;
    case TBaudRate::B56000: return 56000;
    case TBaudRate::B57600: return 57600;
    case TBaudRate::B115200: return 115200;
    case TBaudRate::B128000: return 128000;
    case TBaudRate::B256000: return 256000;
    }
    return 9600;
}
} // namespace

// The port starts at 9600 baud, 8 data bits, no parity, 1 stop bit and no flow control.
TSerialTransmission::TSerialTransmission(QObject *parent)
    : TTransmission(parent), ComPort(std::make_unique<QSerialPort>())
{
    ComPort->setBaudRate(9600);
    ComPort->setDataBits(QSerialPort::Data8);
    ComPort->setStopBits(QSerialPort::OneStop);
    ComPort->setParity(QSerialPort::NoParity);
    ComPort->setFlowControl(QSerialPort::NoFlowControl);
    connect(ComPort.get(), &QSerialPort::readyRead, this, [this] {
        // Each signal reads everything buffered at once, and nothing is read after a close.
        if (ComPort->isOpen())
            ComPortRxChar(ComPort->bytesAvailable());
    });
    connect(ComPort.get(), &QSerialPort::errorOccurred, this, &TSerialTransmission::portError);
}

TSerialTransmission::~TSerialTransmission()
{
    // Disconnecting first keeps close() from calling back into this object while it is destroyed.
    ComPort->disconnect(this);
    if (ComPort->isOpen())
        ComPort->close();
}

bool TSerialTransmission::IsConnected() const
{
    return ComPort->isOpen();
}

void TSerialTransmission::SetBaudRate(TBaudRate value)
{
    // Settings change only while the port is closed, and a value equal to the current one is
    // ignored. For example, SetBaudRate(B19200) on an open port does nothing until the next close.
    if (ComPort->isOpen() || value == m_baudRate)
        return;
    m_baudRate = value;
    // Custom keeps the rate the port already had.
    if (value != TBaudRate::Custom)
        ComPort->setBaudRate(baudValue(value));
}

void TSerialTransmission::SetDataBits(TDataBits value)
{
    if (ComPort->isOpen() || value == m_dataBits)
        return;
    m_dataBits = value;
    static const QSerialPort::DataBits bits[] = {QSerialPort::Data5, QSerialPort::Data6,
                                                 QSerialPort::Data7, QSerialPort::Data8};
    // The table is indexed by the enum's position, so its order must match TDataBits.
    ComPort->setDataBits(bits[int(value)]);
}

void TSerialTransmission::SetStopBits(TStopBits value)
{
    if (ComPort->isOpen() || value == m_stopBits)
        return;
    m_stopBits = value;
    static const QSerialPort::StopBits bits[] = {QSerialPort::OneStop, QSerialPort::OneAndHalfStop,
                                                 QSerialPort::TwoStop};
    ComPort->setStopBits(bits[int(value)]);
}

void TSerialTransmission::SetFlowControl(TFlowControl value)
{
    if (ComPort->isOpen() || value == m_flowControl)
        return;
    m_flowControl = value;
    // "Custom" means the individual handshake lines as set, and none is set here.
    static const QSerialPort::FlowControl flow[] = {QSerialPort::HardwareControl, QSerialPort::SoftwareControl,
                                                    QSerialPort::NoFlowControl, QSerialPort::NoFlowControl};
    ComPort->setFlowControl(flow[int(value)]);
}

void TSerialTransmission::SetParity(TParityBits value)
{
    if (ComPort->isOpen() || value == m_parity)
        return;
    m_parity = value;
    static const QSerialPort::Parity parity[] = {QSerialPort::NoParity, QSerialPort::OddParity,
                                                 QSerialPort::EvenParity, QSerialPort::MarkParity,
                                                 QSerialPort::SpaceParity};
    ComPort->setParity(parity[int(value)]);
    // Set for every parity except None.
    m_parityCheck = value != TParityBits::None;
}

void TSerialTransmission::ComPortAfterOpen()
{
    // Each successful open starts with cleared flags and ValueKind 1, and polling begins.
    RetryCount = 0;
    Overload = false;
    Online = false;
    Stable = false;
    ZeroRequest = false;
    ValueKind = 1;
    PollTimer->SetEnabled(true);
}

void TSerialTransmission::ComPortAfterClose()
{
    Online = false;
}

void TSerialTransmission::ComPortRxChar(qint64 count)
{
    HandleReceived(ComPort->read(count));
}

bool TSerialTransmission::OpenPort()
{
    if (ComPort->isOpen())
        return true;
    LastError.clear();
    // These two settings are refused before the port is touched, so LastError explains them
    // instead of a system error.
    if (m_stopBits == TStopBits::OneAndHalf) {
        LastError = tr("Port %1 cannot be opened: serial ports on this system cannot send 1.5 stop bits; "
                       "set the indicator and the scale to 1 or 2 stop bits.").arg(PortName);
    } else if (m_baudRate == TBaudRate::Custom) {
        LastError = tr("Port %1 cannot be opened: a custom baud rate has no value on this system; "
                       "choose one of the listed baud rates.").arg(PortName);
    } else {
        ComPort->setPortName(PortName);
        if (ComPort->open(QIODevice::ReadWrite)) {
            ComPortAfterOpen();
            return true;
        }
        LastError = tr("Port %1 cannot be opened: %2").arg(PortName, ComPort->errorString());
        // Clearing the error lets the next attempt report its own failure.
        ComPort->clearError();
    }
    // Keep trying once per time-out period: an adapter plugged in later is found.
    TimeoutTimer->SetEnabled(true);
    return false;
}

void TSerialTransmission::ClosePort()
{
    // A requested close is final: no reopen is pending afterwards.
    NoteClosed();
    TimeoutTimer->SetEnabled(false);
    if (ComPort->isOpen())
        ComPort->close();
    ComPortAfterClose();
}

bool TSerialTransmission::SendBytes(const QByteArray &bytes)
{
    if (!ComPort->isOpen())
        return false;
    // A partial write counts as a failure.
    return ComPort->write(bytes) == bytes.size();
}

void TSerialTransmission::portError(QSerialPort::SerialPortError error)
{
    // A vanished device or a hung-up line: the port stays "open" but is dead. Close it,
    // tell the listener, and reopen it once per time-out period.
    if (error != QSerialPort::ResourceError && error != QSerialPort::ReadError)
        return;
    // An error reported after the port is already closed changes nothing.
    if (!ComPort->isOpen())
        return;
    ComPort->clearError();
    ComPort->close();
    ComPortAfterClose();
    // Both timers stop so that nothing polls or retries while the listener handles the loss.
    PollTimer->SetEnabled(false);
    TimeoutTimer->SetEnabled(false);
    // If the listener's reaction to FireOnData changed Session(), for example by closing or
    // reopening, no retry is armed. Otherwise the port is retried after one time-out period.
    const quint64 session = Session();
    FireOnData();
    if (session == Session())
        TimeoutTimer->SetEnabled(true);
}

void TSerialTransmission::ReconnectAfterTimeout()
{
    // Each failed attempt arms the next one, so retries go on until the open succeeds or the port
    // is closed.
    if (!Open())
        TimeoutTimer->SetEnabled(true);
}
