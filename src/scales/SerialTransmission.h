#pragma once

#include "scales/Transmission.h"

#include <QSerialPort>

// Serial line settings as the option lists offer them, in list order.
enum class TBaudRate { Custom, B110, B300, B600, B1200, B2400, B4800, B9600, B14400, B19200,
                       B38400, B56000, B57600, B115200, B128000, B256000 };
enum class TDataBits { Five, Six, Seven, Eight };
enum class TStopBits { One, OneAndHalf, Two };
enum class TParityBits { None, Odd, Even, Mark, Space };
enum class TFlowControl { Hardware, Software, None, Custom };

// Base of the drivers on a serial line. Port names are device paths (/dev/ttyS0,
// /dev/ttyUSB0, a pseudo-terminal). A port that goes away (device unplugged, peer gone)
// is closed, reported through OnData with Online false, and reopened once per time-out
// period.
class TSerialTransmission : public TTransmission
{
    Q_OBJECT
public:
    explicit TSerialTransmission(QObject *parent = nullptr);
    ~TSerialTransmission() override;

    std::unique_ptr<QSerialPort> ComPort;
    QString PortName;

    bool IsConnected() const override;

    // Each takes effect only while the port is closed.
    void SetBaudRate(TBaudRate value);
    void SetDataBits(TDataBits value);
    void SetStopBits(TStopBits value);
    void SetFlowControl(TFlowControl value);
    void SetParity(TParityBits value);
    TBaudRate BaudRate() const { return m_baudRate; }
    TDataBits DataBits() const { return m_dataBits; }
    TStopBits StopBits() const { return m_stopBits; }
    TFlowControl FlowControl() const { return m_flowControl; }
    TParityBits Parity() const { return m_parity; }
    bool ParityCheck() const { return m_parityCheck; }

protected:
    virtual void ComPortAfterOpen();
    virtual void ComPortAfterClose();
    // The receive event: count bytes have arrived.
    virtual void ComPortRxChar(qint64 count);
    void ReconnectAfterTimeout() override;

    // The shared Open: true when the port is open or opens; false with LastError.
    bool OpenPort();
    // Closes the port (if open); the after-close handler runs.
    void ClosePort();
    // Writes a request; false when the port is closed or the write fails.
    bool SendBytes(const QByteArray &bytes);

private:
    void portError(QSerialPort::SerialPortError error);

    TBaudRate m_baudRate = TBaudRate::B9600;
    TDataBits m_dataBits = TDataBits::Eight;
    TStopBits m_stopBits = TStopBits::One;
    TFlowControl m_flowControl = TFlowControl::None;
    TParityBits m_parity = TParityBits::None;
    bool m_parityCheck = false;
};
