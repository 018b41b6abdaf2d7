#pragma once

#include "scales/Transmission.h"

#include <QByteArray>
#include <QObject>
#include <QSerialPort>

#include <functional>
#include <memory>

// A desk card reader on a serial port. Type 1 sends ten characters of card number and
// CR LF at 9600 baud; type 2 sends five bytes at 2400 baud, read as ten upper-case
// hexadecimal digits (the form the operator panel reports). Each complete card is
// handed to OnCardRead; a partial read is discarded 1500 ms after its first chunk.
class TCardReaderTrans : public QObject
{
    Q_OBJECT
public:
    static constexpr int PartialReadTime = 1500;
    // Far more than any reader sends within the partial-read time: a safety bound only.
    static constexpr int MaxBuffer = 1024;

    explicit TCardReaderTrans(QObject *parent = nullptr);
    ~TCardReaderTrans() override;

    // Type 1 or 2 on the named port; any other type gives false and changes nothing.
    bool Configure(quint8 readerType, const QString &portName);
    bool Open();
    void Close();
    bool IsOpen() const { return m_port->isOpen(); }

    std::function<void(const QString &cardNbr)> OnCardRead;

    quint8 ReaderType() const { return m_type; }
    QSerialPort &Port() { return *m_port; }
    TLinkTimer &PartialReadTimer() { return *m_timer; }
    const QByteArray &Buffer() const { return m_buffer; }

    // The receive step: the port's received bytes go here.
    void ReceiveBytes(const QByteArray &bytes);

private:
    void receiveText(const QByteArray &bytes);
    void receiveBinary(const QByteArray &bytes);
    void startPartialTimer();

    std::unique_ptr<QSerialPort> m_port;
    std::unique_ptr<TLinkTimer> m_timer;
    quint8 m_type = 0;
    // Type 1 keeps characters, type 2 bytes: one buffer serves both.
    QByteArray m_buffer;
};
