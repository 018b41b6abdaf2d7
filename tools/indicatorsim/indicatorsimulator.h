#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>

class QSerialPort;
class QTcpServer;
class QTcpSocket;

// Plays a weighing indicator from scripted frames, on the indicator's end of a
// pseudo-terminal pair or as a TCP server on 127.0.0.1:
// - continuous and print modes: the script (or the test) sends frames with send();
// - command mode: every complete request that has a reply is answered;
// - silent: the indicator neither answers nor sends, as when it is switched off.
// Everything it receives is kept for the test to compare with the expected requests.
class IndicatorSimulator : public QObject
{
    Q_OBJECT
public:
    using Frame = std::function<QByteArray()>;

    explicit IndicatorSimulator(QObject *parent = nullptr);
    ~IndicatorSimulator() override;

    bool openSerial(const QString &path);
    // Listens on 127.0.0.1; port 0 takes a free one (see tcpPort()).
    bool listen(quint16 port = 0);
    quint16 tcpPort() const;
    // Ends every TCP connection (the server keeps listening).
    void dropClients();
    // Closes the serial port and stops listening.
    void close();
    int clientCount() const;
    QString errorString() const { return m_error; }

    // Command mode: answer each occurrence of request with the reply (the function is
    // asked at the moment of the answer, so the weight can change between requests).
    void setReply(const QByteArray &request, const QByteArray &reply);
    void setReply(const QByteArray &request, Frame reply);
    void clearReplies();

    // Sends bytes now, to the serial peer or to every TCP client (dropped while silent).
    bool send(const QByteArray &bytes);
    // Sends a frame every intervalMs (the standalone program's continuous output).
    void startStreaming(int intervalMs, Frame frame);
    void stopStreaming();

    void setSilent(bool silent) { m_silent = silent; }
    bool isSilent() const { return m_silent; }

    QByteArray received() const { return m_received; }
    void clearReceived() { m_received.clear(); }

    // A Dovrel status line: status, kind, sign, the value right-aligned in width
    // characters, the unit, CR LF.
    static QByteArray dovrelLine(const QByteArray &status, const QByteArray &kind, double value,
                                 int decimals = 2, int width = 7, const QByteArray &unit = "kg");

signals:
    void requestReceived(const QByteArray &request);
    void clientConnected();

private:
    void dataArrived(const QByteArray &bytes);
    void write(const QByteArray &bytes);

    struct Reply
    {
        QByteArray request;
        Frame frame;
    };

    std::unique_ptr<QSerialPort> m_serial;
    std::unique_ptr<QTcpServer> m_server;
    QList<QPointer<QTcpSocket>> m_clients;
    QList<Reply> m_replies;
    QByteArray m_pending;
    QByteArray m_received;
    QTimer m_stream;
    Frame m_streamFrame;
    bool m_silent = false;
    QString m_error;
};
