#pragma once

#include "scales/SerialTransmission.h"

// Shells of the serial drivers of the outside makers' indicators: how they open, poll,
// close and lose the line. A driver adds its requests and its ReadFrame.

// The program asks for every reading. Poll on a closed port does nothing and arms no
// time-out, so such a link waits until it is opened again; Close clears DataValid.
class TSerialRequestLink : public TSerialTransmission
{
    Q_OBJECT
public:
    explicit TSerialRequestLink(QObject *parent = nullptr);
    ~TSerialRequestLink() override;

    bool Open() override;
    bool Poll() override;
    void Close() override;

protected:
    // The request of this cycle; sets LastCommand and clears the request flag it serves.
    virtual QByteArray NextRequest() = 0;
};

// The indicator streams by itself; Poll sends nothing.
class TSerialStreamLink : public TSerialTransmission
{
    Q_OBJECT
public:
    struct Behaviour
    {
        // Poll empties Buffer every time: the only way back into step for records that
        // carry no delimiter. Otherwise only a partial record nobody finished is dropped.
        bool dropAllOnPoll = false;
        // Poll arms the time-out on a closed port too, so that the time-out reopens it.
        bool armWhenClosed = false;
        // A lost line and Close keep DataValid (the values are still cleared on a loss).
        bool keepDataValid = false;
    };

    explicit TSerialStreamLink(Behaviour behaviour, QObject *parent = nullptr);
    ~TSerialStreamLink() override;

    bool Open() override;
    bool Poll() override;
    void Close() override;

protected:
    void DataLost() override;

private:
    Behaviour m_behaviour;
};

// Print mode: the indicator sends when its print key is pressed; the link is online
// from a successful Open until Close and polls nothing.
class TSerialPrintLink : public TSerialTransmission
{
    Q_OBJECT
public:
    explicit TSerialPrintLink(QObject *parent = nullptr);
    ~TSerialPrintLink() override;

    bool Open() override;
    bool Poll() override;
    void Close() override;
};

namespace DriverText {
// The sign character and the digits, each trimmed of blanks, joined and converted.
bool SignedValue(const QByteArray &sign, const QByteArray &digits, double &value);
// Trimmed and converted.
bool Value(const QByteArray &text, double &value);
// A count of the indicator's least steps as a weight with precision decimal places
// (divided, so that 1234 with 2 places is exactly the number 12.34).
double Scaled(double count, int precision);
} // namespace DriverText
