/*
 * Plays the panel end of the line. Bytes from the serial port collect in a buffer, and each
 * complete frame with a correct checksum is recorded, signalled and answered with a reply frame.
 * The one-shot inputs set by presentCard, pressKey, typeNumber and restart wait in members until
 * the next matching query consumes them. The fault switches withhold or alter that reply.
 * openSerial must succeed before anything is received.
 */
#include "indicatorsim/panelsimulator.h"

#include <QSerialPort>
#include <QTimer>

PanelSimulator::PanelSimulator(QObject *parent) : QObject(parent), m_port(std::make_unique<QSerialPort>()) {}

PanelSimulator::~PanelSimulator()
{
    close();
}

bool PanelSimulator::openSerial(const QString &path)
{
    // Closing first drops the readyRead connection of an earlier open, so a reopen does not answer
    // each frame twice.
    close();
    m_port->setPortName(path);
    m_port->setBaudRate(115200);
    m_port->setDataBits(QSerialPort::Data8);
    m_port->setParity(QSerialPort::NoParity);
    m_port->setStopBits(QSerialPort::TwoStop);
    m_port->setFlowControl(QSerialPort::NoFlowControl);
    if (!m_port->open(QIODevice::ReadWrite)) {
        m_error = m_port->errorString();
        return false;
    }
    connect(m_port.get(), &QSerialPort::readyRead, this, &PanelSimulator::dataArrived);
    return true;
}

void PanelSimulator::close()
{
    if (m_port->isOpen()) {
        m_port->disconnect(this);
        m_port->close();
    }
}

void PanelSimulator::presentCard(const QByteArray &cardBytes)
{
    m_card = cardBytes;
}

void PanelSimulator::pressKey(quint8 key)
{
    m_key = key;
}

void PanelSimulator::typeNumber(int number)
{
    m_number = number;
}

void PanelSimulator::restart()
{
    m_restart = true;
}

QByteArray PanelSimulator::commands() const
{
    QByteArray out;
    for (const QByteArray &f : m_frames)
        out.append(f.at(1));
    return out;
}

// The checksum is the sum of all bytes modulo 256. Start byte 0x10 and status 0x20 with no data
// give the reply 10 20 00 30.
quint8 PanelSimulator::checksum(const QByteArray &bytes)
{
    int sum = 0;
    for (char c : bytes)
        sum += quint8(c);
    return quint8(sum % 256);
}

QByteArray PanelSimulator::reply(quint8 status, const QByteArray &data)
{
    QByteArray frame;
    frame.append(char(0x10));
    frame.append(char(status));
    frame.append(char(data.size()));
    frame.append(data);
    frame.append(char(checksum(frame)));
    return frame;
}

void PanelSimulator::dataArrived()
{
    m_pending.append(m_port->readAll());
    for (;;) {
        // Resynchronise on the start byte.
        while (!m_pending.isEmpty() && quint8(m_pending.at(0)) != 0x10)
            m_pending.remove(0, 1);
        if (m_pending.size() < 3)
            return;
        // The start byte, command, length byte and checksum add four to the data length. A length
        // byte of 89 gives the 93-byte text frame tested below.
        const int length = quint8(m_pending.at(2)) + 4;
        if (m_pending.size() < length)
            return;
        const QByteArray frame = m_pending.left(length);
        m_pending.remove(0, length);
        // A frame with a wrong checksum has already been removed from the buffer, so it is only
        // counted and gets no answer.
        if (checksum(frame.left(length - 1)) != quint8(frame.back())) {
            ++m_badFrames;
            continue;
        }
        m_frames.append(frame);
        const quint8 command = quint8(frame.at(1));
        if (command == 0x29 && frame.size() == 93) {
            QStringList lines;
            for (int line = 0; line < 4; ++line)
                lines.append(QString::fromLatin1(frame.mid(4 + 22 * line, 20)));
            m_screens.append(lines);
        } else if ((command == 0x26 && quint8(frame.at(2)) == 0x22) || command == 0x27) {
            m_records.append(frame);
        }
        emit frameReceived(frame);
        answer(frame);
    }
}

void PanelSimulator::answer(const QByteArray &frame)
{
    if (m_silent)
        return;
    quint8 status = 0;
    // Bit 0x20 stays set while a card lies unread, while 0x02 goes out on one reply only.
    if (!m_card.isEmpty())
        status |= 0x20;
    if (m_restart) {
        status |= 0x02;
        m_restart = false;
    }
    const quint8 command = quint8(frame.at(1));
    const int n = quint8(frame.at(2));
    QByteArray data;
    if (command == 0x21) {
        data.append(char(m_key < 0 ? 0x00 : m_key));
        m_key = -1;
    } else if (command == 0x25) {
        if (!m_card.isEmpty()) {
            // The card is handed over once, and its status bit is cleared in this same reply.
            data = m_shortCard ? m_card.left(3) : m_card;
            m_card.clear();
            status &= ~0x20;
        }
    } else if (command == 0x20 && n == 0) {
        if (m_number >= 0) {
            // The number goes out as BCD after two zero bytes, low pair first; for example, 423
            // gives 00 00 23 04.
            const int low = m_number % 100;
            const int high = (m_number / 100) % 100;
            data.append(char(0x00));
            data.append(char(0x00));
            data.append(char(((low / 10) << 4) | (low % 10)));
            data.append(char(((high / 10) << 4) | (high % 10)));
            m_number = -1;
        }
    }
    QByteArray out = reply(status, data);
    if (m_corruptNext) {
        out[out.size() - 1] = char(out.back() ^ 0x5A);
        m_corruptNext = false;
    }
    // Corrupted replies are counted too, while a silent panel returns before this point and counts
    // none.
    ++m_replies;
    writeReply(out);
}

void PanelSimulator::writeReply(const QByteArray &frame)
{
    if (m_chunkSize <= 0 || m_chunkSize >= frame.size()) {
        m_port->write(frame);
        m_port->flush();
        return;
    }
    // A little apart, so that the station reads them one by one.
    int delay = 0;
    // The pieces leave 15 ms apart, so a 5-byte frame in pieces of 2 goes out at 0, 15 and 30 ms.
    // The timers are tied to this object, and each one checks the port again because it may have
    // been closed in the meantime.
    for (int pos = 0; pos < frame.size(); pos += m_chunkSize, delay += 15) {
        const QByteArray piece = frame.mid(pos, m_chunkSize);
        QTimer::singleShot(delay, this, [this, piece] {
            if (m_port->isOpen()) {
                m_port->write(piece);
                m_port->flush();
            }
        });
    }
}
