/*
 * Serves a loopback motion-JPEG stream whose pictures show their own sequence number as light and
 * dark rows of blocks, and reads that number back from a decoded picture. start() codes one
 * textured scene twice, once with every number row dark and once with every number row light. It
 * cuts both codings at their restart markers into one piece per row of blocks, then listens on a
 * free port and starts an accepting thread. Each reader gets its own thread, which sends picture n
 * at the start time plus n intervals, built by picture() from dark or light pieces. stop() sets
 * the shared stopping flag that all these threads poll, then joins the threads and closes their
 * sockets.
 */
#include "support/numberedcamera.h"

#include <QByteArray>
#include <QDateTime>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>

#include <jpeglib.h>

namespace {

// Rows of 16 × 16 blocks: two rows left for a time overlay, a light and a dark guard row,
// then one row a bit, the lowest bit first.
constexpr int BlockRow = 16;
// Row 2 is always light and row 3 always dark, so NumberOf can tell a picture of this camera from
// any other before it trusts the bit rows.
constexpr int GuardLight = 2;
constexpr int GuardDark = 3;
constexpr int FirstBit = 4;
// Bit rows are block rows 4 to 27, so a picture needs at least 28 × 16 = 448 pixel lines; numbers
// above 2^24 − 1 lose their higher bits.
constexpr int Bits = 24;
constexpr int Dark = 20;
constexpr int Light = 235;

bool isBitRow(int row)
{
    return row >= FirstBit && row < FirstBit + Bits;
}

// The scene: soft shapes with some grain, as a camera's picture has; the number rows dark or
// light as asked.
QByteArray encode(int width, int height, bool lightBits)
{
    std::vector<unsigned char> rgb(std::size_t(width) * std::size_t(height) * 3);
    std::vector<int> across(static_cast<std::size_t>(width)), down(static_cast<std::size_t>(height));
    for (int x = 0; x < width; ++x)
        across[std::size_t(x)] = int(55 * std::sin(x / 37.0) + 25 * std::sin(x / 5.3));
    for (int y = 0; y < height; ++y)
        down[std::size_t(y)] = int(40 * std::cos(y / 23.0) + 20 * std::cos(y / 7.1));
    // The fixed seed gives both codings the same grain, so rows outside the number code to the
    // same bytes in the dark and the light picture, and pieces of the two can be mixed.
    std::mt19937 grain(7);
    std::uniform_int_distribution<int> noise(-9, 9);
    for (int y = 0; y < height; ++y) {
        const int row = y / BlockRow;
        unsigned char *line = rgb.data() + std::size_t(y) * std::size_t(width) * 3;
        for (int x = 0; x < width; ++x) {
            int v;
            if (row == GuardLight)
                v = Light;
            else if (row == GuardDark)
                v = Dark;
            else if (isBitRow(row))
                v = lightBits ? Light : Dark;
            else
                v = 128 + across[std::size_t(x)] + down[std::size_t(y)] + noise(grain);
            for (int c = 0; c < 3; ++c) {
                // Outside the number and guard rows each channel is shifted by −12, 0 and +12, so
                // a value of 128 becomes red 116, green 128 and blue 140; number and guard rows
                // stay gray.
                const int shade = isBitRow(row) || row == GuardLight || row == GuardDark ? v : v + (c - 1) * 12;
                line[x * 3 + c] = static_cast<unsigned char>(std::clamp(shade, 0, 255));
            }
        }
    }
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char *out = nullptr;
    unsigned long size = 0;
    // libjpeg allocates the output buffer and sets its size; it is copied into the QByteArray
    // before the compressor is destroyed, and then freed.
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    // With libjpeg's default YCbCr sampling an MCU row is 16 pixel lines, which matches BlockRow,
    // so each restart interval covers exactly one row of blocks.
    jpeg_set_quality(&info, 80, TRUE);
    // A restart marker after every row of blocks: each row is coded on its own, so rows of
    // two pictures coded alike can be put together.
    info.restart_in_rows = 1;
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW line = rgb.data() + std::size_t(info.next_scanline) * std::size_t(width) * 3;
        jpeg_write_scanlines(&info, &line, 1);
    }
    jpeg_finish_compress(&info);
    QByteArray jpeg(reinterpret_cast<const char *>(out), qsizetype(size));
    jpeg_destroy_compress(&info);
    std::free(out);
    return jpeg;
}

// The headers up to the coded data, and the coded rows, each with its restart marker.
bool cut(const QByteArray &jpeg, QByteArray &header, std::vector<QByteArray> &rows)
{
    // The two bytes after the start-of-scan marker count themselves and the scan header, so coded
    // data starts at sos + 2 + length; with a length of 12 it starts at sos + 14.
    const qsizetype sos = jpeg.indexOf(QByteArray("\xFF\xDA", 2));
    if (sos < 0 || sos + 4 > jpeg.size())
        return false;
    const int length = (uchar(jpeg.at(sos + 2)) << 8) | uchar(jpeg.at(sos + 3));
    const qsizetype data = sos + 2 + length;
    header = jpeg.left(data);
    rows.clear();
    qsizetype from = data;
    // Inside coded data a 0xFF byte is followed by a stuffed 0x00, so only restart markers (0xD0
    // to 0xD7) and end-of-image (0xD9) end a piece. Each piece keeps its trailing restart marker,
    // and the marker cycles by row index, so swapping the piece of a row for the other coding's
    // piece of the same row keeps the marker sequence intact.
    for (qsizetype i = data; i + 1 < jpeg.size(); ++i) {
        if (uchar(jpeg.at(i)) != 0xFF)
            continue;
        const uchar marker = uchar(jpeg.at(i + 1));
        if (marker >= 0xD0 && marker <= 0xD7) {
            rows.push_back(jpeg.mid(from, i + 2 - from));
            from = i + 2;
            ++i;
        } else if (marker == 0xD9) {
            // The last row stops before the end-of-image marker; picture() appends that marker
            // itself.
            rows.push_back(jpeg.mid(from, i - from));
            return true;
        }
    }
    // Coded data without an end-of-image marker gives false.
    return false;
}

bool sendAll(int socket, const char *data, qsizetype size)
{
    while (size > 0) {
        // MSG_NOSIGNAL makes a reader that has closed its end produce an error instead of a
        // SIGPIPE that would end the test process. A partial send moves on by the count that was
        // sent.
        const ssize_t n = ::send(socket, data, std::size_t(size), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

} // namespace

NumberedCameraServer::NumberedCameraServer(int width, int height, int picturesPerSecond)
    : m_width(width), m_height(height), m_intervalMs(qMax(1, 1000 / qMax(1, picturesPerSecond)))
{
}

NumberedCameraServer::~NumberedCameraServer()
{
    stop();
}

bool NumberedCameraServer::start()
{
    if (m_height < (FirstBit + Bits) * BlockRow) {
        m_error = QStringLiteral("Pictures of %1 rows hold no number").arg(m_height);
        return false;
    }
    std::vector<QByteArray> darkRows, lightRows;
    QByteArray lightHeader;
    // Both codings must share their headers byte for byte and have the same number of row pieces,
    // or their pieces could not go under one header.
    if (!cut(encode(m_width, m_height, false), m_header, darkRows)
        || !cut(encode(m_width, m_height, true), lightHeader, lightRows) || lightHeader != m_header
        || darkRows.size() != lightRows.size()) {
        m_error = QStringLiteral("The numbered pictures could not be made");
        return false;
    }
    m_dark = std::move(darkRows);
    m_light = std::move(lightRows);
    // This is the total of the dark pieces only; light pieces can code to other lengths, so the
    // total only sizes the reservation in picture() and bytesPerPicture.
    m_rowBytes = 0;
    for (const QByteArray &row : m_dark)
        m_rowBytes += row.size();

    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int on = 1;
    ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // Port 0, left by the zeroed address, lets the kernel choose a free port, which getsockname
    // reads back for url().
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || ::listen(m_listener, 8) != 0
        || ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        ::close(m_listener);
        m_listener = -1;
        return false;
    }
    m_port = ntohs(address.sin_port);
    // Picture numbers count from this moment: takenAt(0) is the start time.
    m_startMs = QDateTime::currentMSecsSinceEpoch();
    m_stopping = false;
    m_acceptor = std::thread([this] { serve(); });
    return true;
}

void NumberedCameraServer::stop()
{
    // Returns at once when the server was never started or is already stopped, so the destructor
    // may call it in every case.
    if (m_listener < 0)
        return;
    m_stopping = true;
    // The acceptor is joined first, so no reader thread or socket is added while the lists are
    // walked. shutdown() then makes a blocked send or recv in a reader thread return.
    if (m_acceptor.joinable())
        m_acceptor.join();
    {
        std::lock_guard lock(m_clientsLock);
        for (int socket : m_sockets)
            ::shutdown(socket, SHUT_RDWR);
    }
    for (std::thread &client : m_clients)
        client.join();
    // Sockets are closed only after every reader thread has ended, so no thread keeps using a
    // descriptor number that has been closed.
    for (int socket : m_sockets)
        ::close(socket);
    m_clients.clear();
    m_sockets.clear();
    ::close(m_listener);
    m_listener = -1;
}

QString NumberedCameraServer::url() const
{
    return QStringLiteral("http://127.0.0.1:%1/video.mjpg").arg(m_port);
}

qint64 NumberedCameraServer::takenAt(qint64 number) const
{
    return m_startMs + number * m_intervalMs;
}

qint64 NumberedCameraServer::ageOf(qint64 number) const
{
    return QDateTime::currentMSecsSinceEpoch() - takenAt(number);
}

void NumberedCameraServer::serve()
{
    while (!m_stopping) {
        pollfd wait{m_listener, POLLIN, 0};
        // The 100 ms poll time-out lets the loop see m_stopping within about that time when no
        // reader connects.
        if (::poll(&wait, 1, 100) <= 0)
            continue;
        const int socket = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (socket < 0)
            continue;
        std::lock_guard lock(m_clientsLock);
        m_sockets.push_back(socket);
        m_clients.emplace_back([this, socket] { client(socket); });
    }
}

void NumberedCameraServer::client(int socket)
{
    // The request, whatever it asks: this camera has one stream.
    QByteArray request;
    // The loop reads until the blank line after the request headers, 64 KiB, or stop; the
    // request's content is never looked at.
    while (!m_stopping && !request.contains("\r\n\r\n") && request.size() < 65536) {
        pollfd wait{socket, POLLIN, 0};
        if (::poll(&wait, 1, 100) <= 0)
            continue;
        char buffer[4096];
        const ssize_t n = ::recv(socket, buffer, sizeof buffer, 0);
        if (n <= 0)
            return;
        request.append(buffer, n);
    }
    const QByteArray head = "HTTP/1.0 200 OK\r\n"
                            "Content-Type: multipart/x-mixed-replace;boundary=numberedframe\r\n"
                            "Cache-Control: no-cache\r\n"
                            "Connection: close\r\n\r\n";
    if (!sendAll(socket, head.constData(), head.size()))
        return;
    qint64 last = -1;
    while (!m_stopping) {
        // Every picture in turn, each as soon as it is taken and the reader takes it: a
        // reader slower than the camera falls behind, as it does behind a camera whose
        // pictures wait in its connection.
        const qint64 number = last < 0 ? (QDateTime::currentMSecsSinceEpoch() - m_startMs) / m_intervalMs : last + 1;
        const qint64 wait = takenAt(number) - QDateTime::currentMSecsSinceEpoch();
        if (wait > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(wait));
        if (m_stopping)
            return;
        const QByteArray jpeg = picture(number);
        QByteArray part = "--numberedframe\r\nContent-Type: image/jpeg\r\nContent-Length: "
                          + QByteArray::number(jpeg.size()) + "\r\n\r\n";
        if (!sendAll(socket, part.constData(), part.size()) || !sendAll(socket, jpeg.constData(), jpeg.size())
            || !sendAll(socket, "\r\n", 2))
            return;
        // The count covers the pictures sent to all readers together.
        ++m_sent;
        last = number;
    }
}

QByteArray NumberedCameraServer::picture(qint64 number) const
{
    QByteArray jpeg;
    jpeg.reserve(m_header.size() + m_rowBytes + 2);
    jpeg.append(m_header);
    for (int row = 0; row < int(m_dark.size()); ++row) {
        // Bit row r shows bit r − 4 of the number: for 5 (binary 101), rows 4 and 6 are light and
        // row 5 and the other bit rows are dark.
        const bool light = isBitRow(row) && ((number >> (row - FirstBit)) & 1);
        jpeg.append(light ? m_light[std::size_t(row)] : m_dark[std::size_t(row)]);
    }
    jpeg.append("\xFF\xD9", 2);
    return jpeg;
}

qint64 NumberedCameraServer::NumberOf(const QImage &image)
{
    if (image.isNull() || image.height() < (FirstBit + Bits) * BlockRow)
        return -1;
    // Each row is sampled at three quarters of the width and halfway down its block, so the light
    // guard row is read at y = 2 × 16 + 8 = 40. Gray above 128 counts as light, gray below 128 as
    // dark.
    const int x = image.width() * 3 / 4;
    const auto lightAt = [&](int row) { return qGray(image.pixel(x, row * BlockRow + BlockRow / 2)) > 128; };
    const auto darkAt = [&](int row) { return qGray(image.pixel(x, row * BlockRow + BlockRow / 2)) < 128; };
    if (!lightAt(GuardLight) || !darkAt(GuardDark))
        return -1;
    qint64 number = 0;
    for (int bit = 0; bit < Bits; ++bit)
        if (lightAt(FirstBit + bit))
            number |= qint64(1) << bit;
    return number;
}
