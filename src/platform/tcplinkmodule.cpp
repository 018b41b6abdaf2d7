// The TCP link's module: the only code of the program that uses the network library.
#include "platform/tcplink.h"

#include <QTcpSocket>

namespace {
// Implements TcpLink over a QTcpSocket it owns, passing the socket's signals on to the link's
// callbacks.
class QtTcpLink final : public TcpLink
{
public:
    QtTcpLink()
    {
        // Each callback may be left unset, so it is checked before each call; these connections
        // have no context object and end with the socket, a member of this link.
        QObject::connect(&m_socket, &QTcpSocket::connected, [this] {
            if (onConnected)
                onConnected();
        });
        QObject::connect(&m_socket, &QTcpSocket::disconnected, [this] {
            if (onDisconnected)
                onDisconnected();
        });
        QObject::connect(&m_socket, &QTcpSocket::readyRead, [this] {
            if (onReadyRead)
                onReadyRead();
        });
        // The socket's error enum goes to onError as a plain int.
        QObject::connect(&m_socket, &QTcpSocket::errorOccurred, [this](QAbstractSocket::SocketError error) {
            if (onError)
                onError(int(error));
        });
    }
    // Disconnecting first keeps the signals that abort may emit from reaching callbacks while the
    // link is being destroyed.
    ~QtTcpLink() override
    {
        m_socket.disconnect();
        m_socket.abort();
    }

    void connectToHost(const QString &host, quint16 port) override { m_socket.connectToHost(host, port); }
    void abort() override { m_socket.abort(); }
    qint64 write(const QByteArray &bytes) override { return m_socket.write(bytes); }
    QByteArray readAll() override { return m_socket.readAll(); }
    State state() const override
    {
        switch (m_socket.state()) {
        case QAbstractSocket::UnconnectedState:
            return State::Unconnected;
        case QAbstractSocket::ConnectedState:
            return State::Connected;
        case QAbstractSocket::ClosingState:
            return State::Closing;
        // Host lookup, connecting, bound and listening states all count as Connecting.
        default:
            return State::Connecting;
        }
    }
    QString errorString() const override { return m_socket.errorString(); }
    void setKeepAlive(bool on) override { m_socket.setSocketOption(QAbstractSocket::KeepAliveOption, on ? 1 : 0); }
    qintptr descriptor() const override { return m_socket.socketDescriptor(); }

private:
    QTcpSocket m_socket;
};
} // namespace

// C linkage and default visibility let the loader find the factory by its plain name; each call
// returns a new link that the caller owns.
extern "C" __attribute__((visibility("default"))) TcpLink *TarvaloCreateTcpLink()
{
    return new QtTcpLink;
}
