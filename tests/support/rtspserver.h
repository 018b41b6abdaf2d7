#pragma once

#include <QString>

#include <memory>

// A real RTSP server on 127.0.0.1 (gst-rtsp-server) that streams GStreamer's test
// picture as RTP/JPEG, optionally behind basic authentication. It runs its own GLib
// loop in a thread of its own, so the test's Qt loop does not have to serve it.
class RtspTestServer
{
public:
    RtspTestServer();
    ~RtspTestServer();
    RtspTestServer(const RtspTestServer &) = delete;
    RtspTestServer &operator=(const RtspTestServer &) = delete;

    // Asks for a user and password on every request.
    void requireLogin(const QString &user, const QString &password);
    bool start();
    QString errorString() const;
    int port() const;
    // rtsp://127.0.0.1:port/path
    QString url(const QString &path = QStringLiteral("/cam")) const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
