#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QStringList>

#include <memory>

class QSerialPort;

// Plays an operator panel (four-line display, keypad, card reader) on the panel's end of
// a pseudo-terminal pair: it answers every complete frame the station sends with a reply
// frame (start byte, status, data length, data, checksum), as the panel's firmware does,
// and keeps what it received: every frame, the screens shown and the records uploaded.
//
// Its frame code is its own, written from the protocol, not taken from the station's.
class PanelSimulator : public QObject
{
    Q_OBJECT
public:
    static constexpr quint8 KeyConfirm = 0x06;
    static constexpr quint8 KeyCancel = 0x18;

    explicit PanelSimulator(QObject *parent = nullptr);
    ~PanelSimulator() override;

    bool openSerial(const QString &path);
    void close();
    QString errorString() const { return m_error; }

    // --- what a driver does at the panel
    // Lays a card on the reader: the status bit says so until the card is read (once).
    void presentCard(const QByteArray &cardBytes);
    // The next key query is answered with this key (once).
    void pressKey(quint8 key);
    // The next number read is answered with this number (once).
    void typeNumber(int number);
    // The next reply carries the restart bit (once), as after a power cut.
    void restart();

    // --- faults of the line
    void setSilent(bool silent) { m_silent = silent; }
    // The next reply goes out with a wrong checksum.
    void corruptNextReply() { m_corruptNext = true; }
    // Replies are written in pieces of this many bytes, a little apart (0: whole).
    void setChunkSize(int bytes) { m_chunkSize = bytes; }
    // Read-card replies carry fewer data bytes than a card number.
    void setShortCardReply(bool value) { m_shortCard = value; }

    // --- what it received
    QList<QByteArray> frames() const { return m_frames; }
    void clearFrames() { m_frames.clear(); }
    // The commands of the received frames, in order.
    QByteArray commands() const;
    // The lines of the last text frame (20 characters each, as received).
    QStringList display() const { return m_screens.isEmpty() ? QStringList() : m_screens.last(); }
    QList<QStringList> screens() const { return m_screens; }
    // Upload records (command 0x26 with 34 data bytes) and backlight records (0x27), whole.
    QList<QByteArray> records() const { return m_records; }
    int badFrames() const { return m_badFrames; }
    int repliesSent() const { return m_replies; }

    // The reply frame for a status and data, checksum included.
    static QByteArray reply(quint8 status, const QByteArray &data = QByteArray());
    static quint8 checksum(const QByteArray &bytesBeforeChecksum);

signals:
    void frameReceived(const QByteArray &frame);

private:
    void dataArrived();
    void answer(const QByteArray &frame);
    void writeReply(const QByteArray &frame);

    std::unique_ptr<QSerialPort> m_port;
    QByteArray m_pending;
    QList<QByteArray> m_frames;
    QList<QStringList> m_screens;
    QList<QByteArray> m_records;
    QByteArray m_card;
    int m_key = -1;
    int m_number = -1;
    bool m_restart = false;
    bool m_silent = false;
    bool m_corruptNext = false;
    bool m_shortCard = false;
    int m_chunkSize = 0;
    int m_badFrames = 0;
    int m_replies = 0;
    QString m_error;
};
