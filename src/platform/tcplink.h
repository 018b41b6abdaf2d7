#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

// A TCP connection to an indicator. Its code lives in a module of its own, loaded with
// the first connection, so that a station's start does without the network library.
// The events come back on the thread that made the link, through these callbacks.
class TcpLink
{
public:
    enum class State { Unconnected, Connecting, Connected, Closing };

    virtual ~TcpLink() = default;

    virtual void connectToHost(const QString &host, quint16 port) = 0;
    // Drops the connection at once, unsent bytes included.
    virtual void abort() = 0;
    virtual qint64 write(const QByteArray &bytes) = 0;
    virtual QByteArray readAll() = 0;
    virtual State state() const = 0;
    virtual QString errorString() const = 0;
    virtual void setKeepAlive(bool on) = 0;
    // The socket's descriptor, -1 while there is none.
    virtual qintptr descriptor() const = 0;

    std::function<void()> onConnected;
    std::function<void()> onDisconnected;
    std::function<void()> onReadyRead;
    // A failed attempt or a broken connection; the code is Qt's socket error.
    std::function<void(int error)> onError;

    // A new link, or null with the reason in error (the module is missing or broken).
    static std::unique_ptr<TcpLink> create(QString *error);
};

// The module's one export: a new link, owned by the caller.
extern "C" {
typedef TcpLink *(*TarvaloCreateTcpLinkFunction)();
}
