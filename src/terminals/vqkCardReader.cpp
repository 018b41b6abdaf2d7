/*
 * Receives card numbers from a desk card reader. Configure sets the port and the reader type and
 * installs the partial-read handler, while Open and Close manage the port. Each readyRead chunk
 * goes through ReceiveBytes to the decoder of the configured type. That decoder collects the bytes
 * in one buffer until a whole card is in, then hands it to OnCardRead.
 */
#include "terminals/vqkCardReader.h"

TCardReaderTrans::TCardReaderTrans(QObject *parent)
    : QObject(parent), m_port(std::make_unique<QSerialPort>()), m_timer(std::make_unique<TLinkTimer>(PartialReadTime))
{
    connect(m_port.get(), &QSerialPort::readyRead, this, [this] {
        if (m_port->isOpen())
            ReceiveBytes(m_port->readAll());
    });
}

TCardReaderTrans::~TCardReaderTrans()
{
    m_timer->SetEnabled(false);
    Close();
    m_port->disconnect(this);
}

bool TCardReaderTrans::Configure(quint8 readerType, const QString &portName)
{
    if (readerType != 1 && readerType != 2)
        return false;
    m_type = readerType;
    m_port->setPortName(portName);
    m_port->setBaudRate(readerType == 1 ? 9600 : 2400);
    m_port->setDataBits(QSerialPort::Data8);
    m_port->setParity(QSerialPort::NoParity);
    m_port->setStopBits(QSerialPort::OneStop);
    m_port->setFlowControl(QSerialPort::NoFlowControl);
    // The handler is installed here, so before the first successful Configure the partial-read
    // timer discards nothing.
    m_timer->OnTimer = [this] {
        m_timer->SetEnabled(false);
        m_buffer.clear();
    };
    return true;
}

bool TCardReaderTrans::Open()
{
    if (m_port->isOpen())
        return true;
    if (!m_port->open(QIODevice::ReadWrite))
        m_port->clearError();
    return m_port->isOpen();
}

void TCardReaderTrans::Close()
{
    if (!m_port->isOpen())
        return;
    m_port->close();
    m_port->clearError();
}

void TCardReaderTrans::ReceiveBytes(const QByteArray &bytes)
{
    // Until Configure succeeds the type is 0, and received bytes are dropped.
    if (m_type == 1)
        receiveText(bytes);
    else if (m_type == 2)
        receiveBinary(bytes);
}

void TCardReaderTrans::startPartialTimer()
{
    // Counted from the first incomplete chunk: later chunks do not restart it.
    if (!m_timer->Enabled())
        m_timer->SetEnabled(true);
}

void TCardReaderTrans::receiveText(const QByteArray &bytes)
{
    m_buffer.append(bytes);
    // Exactly twelve bytes make a card: 0012345678 followed by CR LF yields 0012345678. Twelve
    // bytes that do not end in CR LF are discarded without a callback.
    if (m_buffer.size() == 12) {
        const QByteArray frame = m_buffer;
        m_buffer.clear();
        if (frame.at(10) == '\r' && frame.at(11) == '\n' && OnCardRead)
            OnCardRead(QString::fromLatin1(frame.left(10)));
        return;
    }
    if (m_buffer.size() > MaxBuffer)
        m_buffer.clear();
    startPartialTimer();
}

void TCardReaderTrans::receiveBinary(const QByteArray &bytes)
{
    m_buffer.append(bytes);
    if (m_buffer.size() == 5) {
        // The bytes 01 AB 00 FF 10 become the text 01AB00FF10.
        const QString card = QString::fromLatin1(m_buffer.toHex().toUpper());
        m_buffer.clear();
        if (OnCardRead)
            OnCardRead(card);
        return;
    }
    if (m_buffer.size() > MaxBuffer)
        m_buffer.clear();
    startPartialTimer();
}
