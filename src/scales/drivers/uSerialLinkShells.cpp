/*
 * Implements a streaming serial shell whose Poll, Close and line-loss handling follow the three
 * Behaviour flags fixed at construction, along with DriverText helpers that trim and convert
 * fields. Poll returns whether the port is open, not whether anything arrived.
 */
#include "scales/drivers/uSerialLinkShells.h"

TSerialStreamLink::TSerialStreamLink(Behaviour behaviour, QObject *parent)
    : TSerialTransmission(parent), m_behaviour(behaviour)
{
    ValueKind = 1;
    PrintMode = false;
}

TSerialStreamLink::~TSerialStreamLink()
{
    Close();
}

bool TSerialStreamLink::Open()
{
    return OpenPort();
}

bool TSerialStreamLink::Poll()
{
    const bool open = IsConnected();
    if (open) {
        if (m_behaviour.dropAllOnPoll)
            Buffer.clear();
        else
            DropStaleInput();
    }
    // With armWhenClosed the time-out is armed on a closed port too, yet Poll still returns false.
    if (open || m_behaviour.armWhenClosed)
        TimeoutTimer->SetEnabled(true);
    return open;
}

void TSerialStreamLink::Close()
{
    PollTimer->SetEnabled(false);
    TimeoutTimer->SetEnabled(false);
    Online = false;
    if (!m_behaviour.keepDataValid)
        DataValid = false;
    ClosePort();
}

void TSerialStreamLink::DataLost()
{
    if (m_behaviour.keepDataValid)
        ClearValues();
    else
        TSerialTransmission::DataLost();
}

namespace DriverText {

bool SignedValue(const QByteArray &sign, const QByteArray &digits, double &value)
{
    // Both parts are trimmed before they are joined, so the sign " -" and the digits " 12.5"
    // become "-12.5".
    return TTransmission::TextToFloat(TTransmission::TrimText(sign) + TTransmission::TrimText(digits), value);
}

bool Value(const QByteArray &text, double &value)
{
    return TTransmission::TextToFloat(TTransmission::TrimText(text), value);
}

double Scaled(double count, int precision)
{
    // Any precision outside 1 to 4, including 0 and negative values, leaves the count unchanged:
    // Scaled(1234, 2) gives 12.34, Scaled(1234, 5) gives 1234.
    switch (precision) {
    case 1: return count / 10;
    case 2: return count / 100;
    case 3: return count / 1000;
    case 4: return count / 10000;
    default: return count;
    }
}

} // namespace DriverText
