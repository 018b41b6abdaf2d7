/*
 * Serves camera pictures over HTTP on the loopback address. accept parents each connection to this
 * object and sends its reads to read. read collects the request header and hands it to answer, or
 * holds it while frozen. In still mode answer writes one picture and closes. In motion mode answer
 * registers the socket, and sendFrames, run by the timer every FrameIntervalMs, writes one
 * multipart part to each registered socket. Every picture is the JPEG made by setColor, altered by
 * pictureBytes as the cycle walked by nextPicture says.
 */
#include "support/httpcamera.h"

#include <QBuffer>
#include <QImage>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace {
const QByteArray kBoundary = "tarvaloframe";
}

HttpCameraServer::HttpCameraServer(Mode mode, QObject *parent) : QObject(parent), m_mode(mode)
{
    m_server = new QTcpServer(this);
    m_timer = new QTimer(this);
    m_timer->setInterval(FrameIntervalMs);
    connect(m_timer, &QTimer::timeout, this, &HttpCameraServer::sendFrames);
    connect(m_server, &QTcpServer::newConnection, this, &HttpCameraServer::accept);
    // Encodes a picture at once, so there are bytes to send before a test picks a colour.
    setColor(Qt::red);
}

HttpCameraServer::~HttpCameraServer()
{
    stop();
}

bool HttpCameraServer::start(quint16 port)
{
    // Port 0 reuses m_port, which is 0 (any free port) before the first start and the bound port
    // after it.
    if (!m_server->listen(QHostAddress::LocalHost, port ? port : m_port))
        return false;
    m_port = m_server->serverPort();
    m_timer->start();
    return true;
}

void HttpCameraServer::stop()
{
    m_timer->stop();
    m_server->close();
    // Each accepted socket is a child of this object, so this finds every open connection.
    const QList<QTcpSocket *> sockets = findChildren<QTcpSocket *>();
    for (QTcpSocket *socket : sockets) {
        socket->abort();
        socket->deleteLater();
    }
    m_streams.clear();
    m_waiting.clear();
}

void HttpCameraServer::setFrozen(bool frozen)
{
    m_frozen = frozen;
    if (frozen)
        return;
    // A held socket may have been deleted after its peer disconnected; QPointer makes it null, and
    // it is skipped.
    const QList<QPointer<QTcpSocket>> waiting = m_waiting;
    m_waiting.clear();
    for (const QPointer<QTcpSocket> &socket : waiting)
        if (socket)
            answer(socket);
}

void HttpCameraServer::setColor(const QColor &color)
{
    QImage image(320, 240, QImage::Format_RGB32);
    image.fill(color);
    // The QBuffer writes into m_jpeg, so the new picture replaces the old bytes for every later
    // frame.
    QBuffer buffer(&m_jpeg);
    m_jpeg.clear();
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 90);
}

void HttpCameraServer::setPictures(const QList<Picture> &cycle)
{
    // An empty cycle falls back to whole pictures, so nextPicture always has an entry.
    m_cycle = cycle.isEmpty() ? QList<Picture>{WholePicture} : cycle;
    m_next = 0;
}

HttpCameraServer::Picture HttpCameraServer::nextPicture()
{
    const Picture picture = m_cycle.at(m_next % m_cycle.size());
    m_next = (m_next + 1) % m_cycle.size();
    return picture;
}

QByteArray HttpCameraServer::pictureBytes(Picture picture) const
{
    if (picture == WholePicture)
        return m_jpeg;
    if (picture == HugePicture) {
        // The frame header: marker, length, precision, then height and width.
        QByteArray huge = m_jpeg;
        const qsizetype frame = huge.indexOf("\xFF\xC0");
        if (frame >= 0) {
            // Height and width are each written big-endian, high byte first.
            for (const qsizetype at : {frame + 5, frame + 7}) {
                huge[at] = char(30000 >> 8);
                huge[at + 1] = char(30000 & 0xFF);
            }
        }
        return huge;
    }
    // Half of what follows the scan header.
    const qsizetype scan = m_jpeg.indexOf("\xFF\xDA");
    if (scan < 0)
        return m_jpeg.left(m_jpeg.size() / 2);
    // The two bytes after the marker give the scan header's length, big-endian. For example, a
    // 1000-byte picture with its scan at 600 and length 12 has coded data from 614 and is cut to
    // 614 + 193 = 807 bytes.
    const qsizetype data = scan + 2 + ((uchar(m_jpeg.at(scan + 2)) << 8) | uchar(m_jpeg.at(scan + 3)));
    return m_jpeg.left(data + (m_jpeg.size() - data) / 2);
}

QString HttpCameraServer::errorString() const
{
    return m_server->errorString();
}

QString HttpCameraServer::url(const QString &path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path);
}

void HttpCameraServer::accept()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void HttpCameraServer::read(QTcpSocket *socket)
{
    // One request per connection; answered once its header is complete.
    if (socket->property("answered").toBool()) {
        socket->readAll();
        return;
    }
    // A header may arrive over several reads, so the bytes received so far are kept in a socket
    // property until the blank line completes it.
    QByteArray header = socket->property("header").toByteArray() + socket->readAll();
    socket->setProperty("header", header);
    if (!header.contains("\r\n\r\n"))
        return;
    socket->setProperty("answered", true);
    // Counted once per complete request, whether it is answered now or held while frozen.
    ++m_requests;
    if (m_frozen) {
        m_waiting << socket;
        return;
    }
    answer(socket);
}

void HttpCameraServer::answer(QTcpSocket *socket)
{
    if (m_mode == StillJpeg) {
        const Picture picture = nextPicture();
        const QByteArray jpeg = pictureBytes(picture);
        // A link that drops in the middle of a picture: no length said, the connection ends.
        const QByteArray length =
            picture == CutPicture ? QByteArray() : "Content-Length: " + QByteArray::number(jpeg.size()) + "\r\n";
        socket->write("HTTP/1.0 200 OK\r\nContent-Type: image/jpeg\r\n" + length + "Connection: close\r\n\r\n" + jpeg);
        ++m_framesSent;
        // disconnectFromHost lets the written data go out before the connection closes.
        socket->disconnectFromHost();
        return;
    }
    socket->write("HTTP/1.0 200 OK\r\nContent-Type: multipart/x-mixed-replace; boundary=" + kBoundary
                  + "\r\nCache-Control: no-cache\r\nConnection: close\r\n\r\n");
    m_streams << socket;
}

void HttpCameraServer::sendFrames()
{
    if (m_frozen)
        return;
    // Sockets deleted after their peer disconnected appear as null entries and are dropped here.
    m_streams.removeAll(nullptr);
    if (m_streams.isEmpty())
        return;
    // Every client gets the same picture.
    const QByteArray jpeg = pictureBytes(nextPicture());
    for (const QPointer<QTcpSocket> &socket : std::as_const(m_streams)) {
        socket->write("--" + kBoundary + "\r\nContent-Type: image/jpeg\r\nContent-Length: "
                      + QByteArray::number(jpeg.size()) + "\r\n\r\n" + jpeg + "\r\n");
        ++m_framesSent;
    }
}
