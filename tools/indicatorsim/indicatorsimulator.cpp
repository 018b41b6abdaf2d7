/*
 * Plays an indicator over a serial port, over TCP clients of a localhost server, or both. Outgoing
 * bytes go through write to every open peer: streamed frames from the timer, explicit send calls
 * and command replies. Incoming bytes from any peer pass through dataArrived, which keeps a full
 * log and a pending buffer and answers registered requests in the order they appear. The silent
 * flag suppresses output only; requests are still logged, consumed and signalled.
 */
#include "indicatorsim/indicatorsimulator.h"

#include <QSerialPort>
#include <QTcpServer>
#include <QTcpSocket>

#include <cmath>

IndicatorSimulator::IndicatorSimulator(QObject *parent) : QObject(parent)
{
    // Streamed frames go through send, so nothing is streamed while the simulator is silent.
    connect(&m_stream, &QTimer::timeout, this, [this] {
        if (m_streamFrame)
            send(m_streamFrame());
    });
}

IndicatorSimulator::~IndicatorSimulator()
{
    close();
}

bool IndicatorSimulator::openSerial(const QString &path)
{
    // A new port replaces any previously opened one.
    m_serial = std::make_unique<QSerialPort>(path);
    if (!m_serial->open(QIODevice::ReadWrite)) {
        // On failure the error text is kept for errorString, and the port object is released.
        m_error = m_serial->errorString();
        m_serial.reset();
        return false;
    }
    connect(m_serial.get(), &QSerialPort::readyRead, this, [this] { dataArrived(m_serial->readAll()); });
    return true;
}

bool IndicatorSimulator::listen(quint16 port)
{
    m_server = std::make_unique<QTcpServer>();
    // The server binds only to the loopback address; port 0 lets the system choose, which tcpPort
    // then reports.
    if (!m_server->listen(QHostAddress::LocalHost, port)) {
        m_error = m_server->errorString();
        m_server.reset();
        return false;
    }
    connect(m_server.get(), &QTcpServer::newConnection, this, [this] {
        // Every pending connection is taken in one pass, since one signal can stand for several
        // clients.
        while (QTcpSocket *client = m_server->nextPendingConnection()) {
            m_clients.append(client);
            connect(client, &QTcpSocket::readyRead, this, [this, client] { dataArrived(client->readAll()); });
            // A socket deletes itself after it disconnects. Its QPointer in m_clients then becomes
            // null, which is why each use checks the client first.
            connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
            emit clientConnected();
        }
    });
    return true;
}

quint16 IndicatorSimulator::tcpPort() const
{
    // Returns 0 when not listening.
    return m_server ? m_server->serverPort() : 0;
}

int IndicatorSimulator::clientCount() const
{
    int n = 0;
    for (const auto &client : m_clients) {
        if (client && client->state() == QAbstractSocket::ConnectedState)
            ++n;
    }
    return n;
}

void IndicatorSimulator::dropClients()
{
    // The list is emptied from a copy before the sockets are closed, so write and clientCount no
    // longer see them.
    const auto clients = m_clients;
    m_clients.clear();
    for (const auto &client : clients) {
        if (client) {
            client->disconnectFromHost();
            // abort follows disconnectFromHost so the socket closes at once instead of waiting for
            // unsent data.
            client->abort();
        }
    }
}

void IndicatorSimulator::close()
{
    stopStreaming();
    dropClients();
    if (m_server) {
        m_server->close();
        m_server.reset();
    }
    if (m_serial) {
        m_serial->close();
        m_serial.reset();
    }
}

void IndicatorSimulator::setReply(const QByteArray &request, const QByteArray &reply)
{
    setReply(request, Frame([reply] { return reply; }));
}

void IndicatorSimulator::setReply(const QByteArray &request, Frame reply)
{
    // Registering the same request again replaces its frame instead of adding a second entry.
    for (Reply &r : m_replies) {
        if (r.request == request) {
            r.frame = std::move(reply);
            return;
        }
    }
    m_replies.append({request, std::move(reply)});
}

void IndicatorSimulator::clearReplies()
{
    m_replies.clear();
}

bool IndicatorSimulator::send(const QByteArray &bytes)
{
    // Returns false when the bytes were dropped because the simulator is silent.
    if (m_silent)
        return false;
    write(bytes);
    return true;
}

void IndicatorSimulator::startStreaming(int intervalMs, Frame frame)
{
    m_streamFrame = std::move(frame);
    m_stream.start(intervalMs);
}

void IndicatorSimulator::stopStreaming()
{
    m_stream.stop();
}

void IndicatorSimulator::write(const QByteArray &bytes)
{
    if (m_serial && m_serial->isOpen())
        m_serial->write(bytes);
    for (const auto &client : m_clients) {
        if (client && client->state() == QAbstractSocket::ConnectedState)
            client->write(bytes);
    }
}

void IndicatorSimulator::dataArrived(const QByteArray &bytes)
{
    // m_received logs every byte, including while silent; m_pending holds only what has not yet
    // been matched.
    m_received += bytes;
    m_pending += bytes;
    // Answer every complete request, oldest first.
    for (;;) {
        // The request whose bytes start earliest in the buffer is chosen. For a tie, the one
        // registered first wins. For example, with "\T\r\n" and "T\r\n" registered and "\T\r\n"
        // pending, the first matches at 0 and the second at 1, so the first is answered.
        qsizetype best = -1;
        const Reply *match = nullptr;
        for (const Reply &r : m_replies) {
            const qsizetype at = m_pending.indexOf(r.request);
            if (at >= 0 && (best < 0 || at < best)) {
                best = at;
                match = &r;
            }
        }
        if (!match)
            break;
        const QByteArray request = match->request;
        // The frame is called at answer time, so the reply reflects the current display.
        const QByteArray reply = match->frame ? match->frame() : QByteArray();
        // Bytes before the match are discarded together with the request.
        m_pending.remove(0, best + request.size());
        emit requestReceived(request);
        if (!m_silent)
            write(reply);
    }
    // Unmatched input beyond 4096 bytes is thrown away, so the buffer cannot grow without bound.
    if (m_pending.size() > 4096)
        m_pending.clear();
}

QByteArray IndicatorSimulator::dovrelLine(const QByteArray &status, const QByteArray &kind, double value,
                                          int decimals, int width, const QByteArray &unit)
{
    // A value too wide for width is not cut. For example, -12.5 with 2 decimals and width 7 gives
    // "ST,GS,-  12.50kg\r\n".
    const QByteArray digits = QByteArray::number(std::fabs(value), 'f', decimals).rightJustified(width, ' ');
    return status + ',' + kind + ',' + (value < 0 ? '-' : ' ') + digits + unit + "\r\n";
}
