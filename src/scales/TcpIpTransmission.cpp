#include "scales/TcpIpTransmission.h"

TTcpIpTransmission::TTcpIpTransmission(QObject *parent)
    : TTransmission(parent), Socket(std::make_unique<QTcpSocket>())
{
    connect(Socket.get(), &QTcpSocket::connected, this, [this] {
        m_sessionUp = true;
        // System keep-alive with the system's timing.
        Socket->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
        SessionConnected(0);
    });
    connect(Socket.get(), &QTcpSocket::disconnected, this, [this] {
        if (!m_sessionUp)
            return;
        m_sessionUp = false;
        SessionClosed();
    });
    connect(Socket.get(), &QTcpSocket::errorOccurred, this, &TTcpIpTransmission::socketError);
    m_dataConnection = connect(Socket.get(), &QTcpSocket::readyRead, this, [this] { SocketDataAvailable(); });
}

TTcpIpTransmission::~TTcpIpTransmission()
{
    Socket->disconnect(this);
    Socket->abort();
}

bool TTcpIpTransmission::IsConnected() const
{
    return Socket->state() == QAbstractSocket::ConnectedState;
}

void TTcpIpTransmission::SetHost(const QString &address)
{
    if (Socket->state() != QAbstractSocket::UnconnectedState)
        return;
    Host = address;
}

void TTcpIpTransmission::SetPort(quint16 port)
{
    if (Socket->state() != QAbstractSocket::UnconnectedState)
        return;
    Port = port;
}

void TTcpIpTransmission::SessionConnected(int error)
{
    RetryCount = 0;
    Overload = false;
    Online = false;
    Stable = false;
    ZeroRequest = false;
    ValueKind = 1;
    if (error == 0)
        PollTimer->SetEnabled(true);
    else
        reportLoss();
}

void TTcpIpTransmission::SessionClosed()
{
    Online = false;
    if (Socket->state() == QAbstractSocket::ConnectedState)
        Socket->abort();
    if (!m_closeRequested)
        reportLoss();
}

void TTcpIpTransmission::SocketDataAvailable()
{
    HandleReceived(Socket->readAll());
}

bool TTcpIpTransmission::IsClosed() const
{
    return Socket->state() == QAbstractSocket::UnconnectedState;
}

void TTcpIpTransmission::ReconnectAfterTimeout()
{
    const quint64 session = Session();
    Open();
    FireOnData();
    if (session == Session())
        TimeoutTimer->SetEnabled(true);
}

void TTcpIpTransmission::RetryAfterTimeout()
{
    if (!Poll())
        TimeoutTimer->SetEnabled(true);
}

void TTcpIpTransmission::AfterLossReported()
{
    Close();
    // Closed here by the link itself: the next period connects anew.
    TimeoutTimer->SetEnabled(true);
}

bool TTcpIpTransmission::OpenSocket()
{
    LastError.clear();
    if (Socket->state() == QAbstractSocket::UnconnectedState) {
        m_closeRequested = false;
        m_sessionUp = false;
        Socket->connectToHost(Host, Port);
    }
    return true;
}

void TTcpIpTransmission::CloseSocket()
{
    m_closeRequested = true;
    NoteClosed();
    TimeoutTimer->SetEnabled(false);
    Socket->abort();
    if (m_sessionUp) {
        // abort() normally reports the close itself; make sure the session ends here.
        m_sessionUp = false;
        SessionClosed();
    }
}

bool TTcpIpTransmission::SendBytes(const QByteArray &bytes)
{
    if (!IsConnected())
        return false;
    return Socket->write(bytes) == bytes.size();
}

void TTcpIpTransmission::UnhookDataAvailable()
{
    disconnect(m_dataConnection);
}

void TTcpIpTransmission::socketError(QAbstractSocket::SocketError error)
{
    // A failed attempt (refused, unreachable, unknown host); errors of an established
    // session end in disconnected() and are handled there.
    if (m_sessionUp || m_closeRequested)
        return;
    LastError = Socket->errorString();
    SessionConnected(int(error) + 1);
}

void TTcpIpTransmission::reportLoss()
{
    Online = false;
    const quint64 session = Session();
    FireOnData();
    if (session == Session())
        TimeoutTimer->SetEnabled(true);
}
