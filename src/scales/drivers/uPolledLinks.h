#pragma once

#include "scales/SerialTransmission.h"
#include "scales/TcpIpTransmission.h"

// Shells shared by the drivers whose indicator answers requests (polled) or streams by
// itself (streaming), on either transport. Poll on a closed link sends nothing and arms
// no time-out: the transport base reopens a lost port or socket by itself.

// Positions in a frame counted from 1, as the protocols describe them; out of range
// reads as empty.
namespace FrameText {
inline QByteArray Span(const QByteArray &frame, int from, int to)
{
    if (from < 1 || to < from || from > frame.size())
        return QByteArray();
    return frame.mid(from - 1, to - from + 1);
}
inline char At(const QByteArray &frame, int pos)
{
    return pos >= 1 && pos <= frame.size() ? frame.at(pos - 1) : '\0';
}
// A number field: blanks around it trimmed, "." or "," as the decimal point.
inline bool Number(const QByteArray &field, double &value)
{
    return TTransmission::TextToFloat(TTransmission::TrimText(field), value);
}
// A sign character (a blank one vanishes) followed by a digits field.
inline bool SignedNumber(char sign, const QByteArray &digits, double &value)
{
    return TTransmission::TextToFloat(TTransmission::TrimText(QByteArray(1, sign)) + TTransmission::TrimText(digits),
                                      value);
}
// A whole number (digits only, leading zeros allowed) with blanks around it that fits an
// Integer; false for anything else.
bool WholeNumber(const QByteArray &field, int &value);
// Records a change of Gross or Net for stability by time, when a parser decides
// stability itself.
void NoteChange(TTransmission &link, double gross, double net);
} // namespace FrameText

// The request a polled driver sends next: the first of zero, tare and alibi that the
// window asked for, else the read its cycle is at.
class TPolledRequests
{
public:
    virtual ~TPolledRequests() = default;

protected:
    virtual QByteArray NextRequest() = 0;
};

class TSerialPolledLink : public TSerialTransmission, protected TPolledRequests
{
    Q_OBJECT
public:
    explicit TSerialPolledLink(QObject *parent = nullptr);
    ~TSerialPolledLink() override;

    bool Open() override;
    bool Poll() override;
    void Close() override;
};

class TTcpIpPolledLink : public TTcpIpTransmission, protected TPolledRequests
{
    Q_OBJECT
public:
    explicit TTcpIpPolledLink(QObject *parent = nullptr);
    ~TTcpIpPolledLink() override;

    bool Open() override;
    bool Poll() override;
    void Close() override;
};

class TSerialStreamingLink : public TSerialTransmission
{
    Q_OBJECT
public:
    explicit TSerialStreamingLink(QObject *parent = nullptr);
    ~TSerialStreamingLink() override;

    bool Open() override;
    bool Poll() override;
    void Close() override;
};

class TTcpIpStreamingLink : public TTcpIpTransmission
{
    Q_OBJECT
public:
    explicit TTcpIpStreamingLink(QObject *parent = nullptr);
    ~TTcpIpStreamingLink() override;

    bool Open() override;
    bool Poll() override;
    void Close() override;
};
