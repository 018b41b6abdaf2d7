#include "scales/TcpIpTransmission.h"

#include "core/uFrmResource.h"

TTcpIpTransmission::TTcpIpTransmission(QObject *parent) : TTransmission(parent)
{
    // Made here, not among the members' initialisers: the loader writes its reason into
    // m_loadError, which is declared after Socket.
    Socket = TcpLink::create(&m_loadError);
    if (!Socket)
        return;
    Socket->onConnected = [this] {
        m_sessionUp = true;
        // System keep-alive with the system's timing.
        Socket->setKeepAlive(true);
        SessionConnected(0);
    };
    Socket->onDisconnected = [this] {
        if (!m_sessionUp)
            return;
        m_sessionUp = false;
        SessionClosed();
    };
    Socket->onError = [this](int error) { socketError(error); };
    Socket->onReadyRead = [this] { SocketDataAvailable(); };
}

TTcpIpTransmission::~TTcpIpTransmission()
{
    // The link goes first: it drops its connection without calling back into this object.
    Socket.reset();
}

TcpLink::State TTcpIpTransmission::state() const
{
    return Socket ? Socket->state() : TcpLink::State::Unconnected;
}

bool TTcpIpTransmission::IsConnected() const
{
    return state() == TcpLink::State::Connected;
}

void TTcpIpTransmission::SetHost(const QString &address)
{
    if (state() != TcpLink::State::Unconnected)
        return;
    Host = address;
}

void TTcpIpTransmission::SetPort(int port)
{
    if (state() != TcpLink::State::Unconnected)
        return;
    // Taken as a 16-bit number, 70000 would reach another device's port 4464.
    m_portInRange = IsPort(port);
    m_portSet = port;
    Port = m_portInRange ? quint16(port) : 0;
}

QString TTcpIpTransmission::NoPortText(int port)
{
    // Without the message texts (a tool, not the station) the reason is still given.
    const QString text = strtxtTCPIP_Port_Error.isEmpty() ? QStringLiteral("%d is not a TCP port (0 to 65535).")
                                                          : strtxtTCPIP_Port_Error;
    return QString(text).replace(QLatin1String("%d"), QString::number(port));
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
    if (state() == TcpLink::State::Connected)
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
    return state() == TcpLink::State::Unconnected;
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
    if (!m_portInRange) {
        LastError = NoPortText(m_portSet);
        return false;
    }
    if (!Socket) {
        // No socket can start connecting: the window shows why (a module that did not
        // load will not load on a later attempt either, so nothing is retried).
        LastError = m_loadError;
        return false;
    }
    if (Socket->state() == TcpLink::State::Unconnected) {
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
    if (Socket)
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
    if (Socket)
        Socket->onReadyRead = nullptr;
}

void TTcpIpTransmission::socketError(int error)
{
    // A failed attempt (refused, unreachable, unknown host); errors of an established
    // session end in disconnected() and are handled there.
    if (m_sessionUp || m_closeRequested)
        return;
    LastError = Socket->errorString();
    SessionConnected(error + 1);
}

void TTcpIpTransmission::reportLoss()
{
    Online = false;
    const quint64 session = Session();
    FireOnData();
    if (session == Session())
        TimeoutTimer->SetEnabled(true);
}
