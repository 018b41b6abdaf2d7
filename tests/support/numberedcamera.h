#pragma once

#include <QImage>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// A motion-JPEG camera on 127.0.0.1 (multipart/x-mixed-replace over HTTP) whose pictures
// carry their own number, so that the age of a picture shown or stored can be read off it.
// It runs in threads of its own, at its own pace whatever the reader does: picture n is
// taken at the start + n × the interval and sent to each reader in turn, every one of them,
// as soon as the reader takes it. The pictures are textured like a scene, so that decoding
// them costs what a camera's pictures cost.
class NumberedCameraServer
{
public:
    NumberedCameraServer(int width, int height, int picturesPerSecond);
    ~NumberedCameraServer();
    NumberedCameraServer(const NumberedCameraServer &) = delete;
    NumberedCameraServer &operator=(const NumberedCameraServer &) = delete;

    bool start();
    void stop();
    QString errorString() const { return m_error; }
    QString url() const;
    int picturesSent() const { return m_sent; }
    qint64 bytesPerPicture() const { return qint64(m_header.size()) + m_rowBytes; }

    // When picture n was taken, in milliseconds since the epoch (wall clock).
    qint64 takenAt(qint64 number) const;
    // How old picture n is now, in milliseconds.
    qint64 ageOf(qint64 number) const;

    // The number a picture of such a camera carries, or -1 where it shows none (a picture
    // of another camera, or one scaled or turned).
    static qint64 NumberOf(const QImage &image);

private:
    void serve();
    void client(int socket);
    QByteArray picture(qint64 number) const;

    int m_width;
    int m_height;
    int m_intervalMs;
    QString m_error;
    int m_listener = -1;
    quint16 m_port = 0;
    qint64 m_startMs = 0;
    // The coded picture cut at its restart markers, one piece per row of blocks: the rows
    // that carry the number exist dark and light, and a picture is put together from them.
    QByteArray m_header;
    std::vector<QByteArray> m_dark;
    std::vector<QByteArray> m_light;
    qint64 m_rowBytes = 0;
    std::atomic<bool> m_stopping{false};
    std::atomic<int> m_sent{0};
    std::thread m_acceptor;
    std::mutex m_clientsLock;
    std::vector<std::thread> m_clients;
    std::vector<int> m_sockets;
};
