#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QTcpServer;
class QTcpSocket;
class QTimer;

// An IP camera on 127.0.0.1 as many are: a motion-JPEG stream over HTTP
// (multipart/x-mixed-replace), or one JPEG per request. Its pictures are of one colour,
// so that a test can tell which of them a photo shows. It runs on the test's Qt loop.
// It can also send pictures that no camera should: one whose frame header claims
// 30000 x 30000 pixels, or one cut off in the middle of its coded data.
class HttpCameraServer : public QObject
{
public:
    enum Mode { MotionJpeg, StillJpeg };
    enum Picture {
        WholePicture,
        // The picture with a header claiming 30000 x 30000 pixels (a few kB in all).
        HugePicture,
        // Half the coded data: a still picture without a length, its connection closed
        // after it; a motion-JPEG part that ends there (and says so in its length).
        CutPicture
    };
    explicit HttpCameraServer(Mode mode = MotionJpeg, QObject *parent = nullptr);
    ~HttpCameraServer() override;

    // Listens on the port (0: any free one; after stop() the same port again).
    bool start(quint16 port = 0);
    // The camera is gone: its port closed, every connection dropped.
    void stop();
    // A camera that hangs: connections stay open, nothing more is sent, requests wait.
    void setFrozen(bool frozen);
    // The colour of every picture sent from now on.
    void setColor(const QColor &color);
    // The kinds of the pictures sent from now on, in turn ({CutPicture}: every picture
    // cut; {WholePicture, CutPicture}: every second one). At start every picture is whole.
    void setPictures(const QList<Picture> &cycle);

    QString errorString() const;
    quint16 port() const { return m_port; }
    // http://127.0.0.1:port/path
    QString url(const QString &path = QStringLiteral("/video")) const;
    int framesSent() const { return m_framesSent; }
    int requests() const { return m_requests; }

    static constexpr int FrameIntervalMs = 100;

private:
    void accept();
    void read(QTcpSocket *socket);
    void answer(QTcpSocket *socket);
    void sendFrames();
    // The next picture to send, by the cycle.
    Picture nextPicture();
    QByteArray pictureBytes(Picture picture) const;

    Mode m_mode;
    QTcpServer *m_server = nullptr;
    quint16 m_port = 0;
    QTimer *m_timer = nullptr;
    QByteArray m_jpeg;
    QList<Picture> m_cycle{WholePicture};
    int m_next = 0;
    bool m_frozen = false;
    int m_framesSent = 0;
    int m_requests = 0;
    QList<QPointer<QTcpSocket>> m_streams; // motion-JPEG clients
    QList<QPointer<QTcpSocket>> m_waiting; // requests held while frozen
};
