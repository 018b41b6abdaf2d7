#pragma once

#include "platform/tcplink.h"
#include "scales/Transmission.h"

#include <memory>

// Base of the drivers on a TCP connection to the indicator. A failed connection
// attempt, or a connection the indicator (or the network) drops, is reported through
// OnData with Online false and retried once per time-out period; after the loss has been
// reported at a time-out the socket is closed, so that the next period connects anew.
class TTcpIpTransmission : public TTransmission
{
    Q_OBJECT
public:
    explicit TTcpIpTransmission(QObject *parent = nullptr);
    ~TTcpIpTransmission() override;

    QString Host;
    quint16 Port = 0;
    // Null when the link's module could not be loaded: every attempt then fails with its reason.
    std::unique_ptr<TcpLink> Socket;

    bool IsConnected() const override;
    bool IsClosed() const override;
    // Each takes effect only while the socket is closed. A port outside 0 to 65535 is
    // no port: Port becomes 0 and Open fails until a port is set, with LastError :=
    // NoPortText.
    void SetHost(const QString &address);
    void SetPort(int port);

    // The largest TCP port.
    static constexpr int LastPort = 0xFFFF;
    // Whether a stored number is a TCP port (0 to LastPort).
    static bool IsPort(int port) { return port >= 0 && port <= LastPort; }
    // Why a number is no port, in the station's language (strtxtTCPIP_Port_Error).
    static QString NoPortText(int port);

protected:
    // error 0: connected; otherwise the attempt failed.
    virtual void SessionConnected(int error);
    virtual void SessionClosed();
    // The data-available event.
    virtual void SocketDataAvailable();
    void ReconnectAfterTimeout() override;
    void RetryAfterTimeout() override;
    void AfterLossReported() override;

    // The shared Open: starts connecting when the socket is closed; true unless it fails at once.
    bool OpenSocket();
    // Closes the socket; a requested close is neither reported nor retried.
    void CloseSocket();
    bool SendBytes(const QByteArray &bytes);
    // Stops the data-available event (drivers do it first when they are destroyed).
    void UnhookDataAvailable();

private:
    void socketError(int error);
    void reportLoss();
    TcpLink::State state() const;

    QString m_loadError;
    bool m_portInRange = true;
    int m_portSet = 0;
    bool m_sessionUp = false;
    bool m_closeRequested = false;
};
