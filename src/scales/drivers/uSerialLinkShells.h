#pragma once

#include "scales/SerialTransmission.h"
#include "scales/drivers/uDovrelLine.h"
#include "scales/drivers/uPolledLinks.h"

// Shells of the serial drivers of the outside makers' indicators: how they open, poll,
// close and lose the line. A driver adds its requests and its ReadFrame.

// The indicator answers requests: the same shell as the other polled drivers.
using TSerialRequestLink = TSerialPolledLink;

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

// Print mode: the same shell as the Dovrel print-mode drivers.
using TSerialPrintLink = TSerialDovrelPrinting;

namespace DriverText {
// The sign character and the digits, each trimmed of blanks, joined and converted.
bool SignedValue(const QByteArray &sign, const QByteArray &digits, double &value);
// Trimmed and converted.
bool Value(const QByteArray &text, double &value);
// A count of the indicator's least steps as a weight with precision decimal places
// (divided, so that 1234 with 2 places is exactly the number 12.34).
double Scaled(double count, int precision);
} // namespace DriverText
