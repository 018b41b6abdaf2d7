/*
 * Gives the four transport shells a shared life cycle, plus FrameText helpers that parsers use to
 * read fields and record weight changes. Each constructor sets ValueKind to 1 and turns PrintMode
 * off. Open hands off to the transport's own opener. Close stops the timers, clears Online and
 * DataValid, then releases the port or socket. A polled Poll sends the request chosen by the
 * concrete driver's NextRequest and arms TimeoutTimer; a streaming Poll sends nothing, only drops
 * stale input and arms the time-out.
 */
#include "scales/drivers/uPolledLinks.h"

namespace FrameText {

bool WholeNumber(const QByteArray &field, int &value)
{
    const QByteArray text = TTransmission::TrimText(field);
    if (text.isEmpty())
        return false;
    // Only the digits 0 to 9 pass, so a sign, an inner blank or a decimal point rejects the field;
    // for example " 0042 " trims to "0042" and gives 42.
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    // A field may be filled to its width with leading zeros; only a value past the
    // Integer's range does not convert.
    bool ok = false;
    const int number = text.toInt(&ok);
    if (!ok)
        return false;
    // value is written only on success, so after a failed read the caller's earlier value is
    // unchanged.
    value = number;
    return true;
}

void NoteChange(TTransmission &link, double gross, double net)
{
    // The comparison is exact, so any difference restamps LastChangeMs, while equal readings leave
    // the stamp and the time since it keeps growing.
    if (gross != link.LastGross || net != link.LastNet) {
        link.LastGross = gross;
        link.LastNet = net;
        link.LastChangeMs = link.GetElapsedMs();
    }
}

} // namespace FrameText

TSerialPolledLink::TSerialPolledLink(QObject *parent) : TSerialTransmission(parent)
{
    ValueKind = 1;
    PrintMode = false;
    // Only the polled links start LastCommand at 1; the streaming links leave it unset.
    LastCommand = 1;
}

TSerialPolledLink::~TSerialPolledLink()
{
    // Called from the destructor, Close resolves to this class's own Close, not to a driver's
    // override.
    Close();
}

bool TSerialPolledLink::Open()
{
    return OpenPort();
}

bool TSerialPolledLink::Poll()
{
    if (!IsConnected())
        return false;
    // Input left from earlier is discarded before the request, so it is not read as the answer to
    // this one.
    Buffer.clear();
    const bool sent = SendBytes(NextRequest());
    // The time-out is armed even when SendBytes failed; the return value only reports the send.
    TimeoutTimer->SetEnabled(true);
    return sent;
}

void TSerialPolledLink::Close()
{
    PollTimer->SetEnabled(false);
    TimeoutTimer->SetEnabled(false);
    Online = false;
    DataValid = false;
    ClosePort();
}

TTcpIpPolledLink::TTcpIpPolledLink(QObject *parent) : TTcpIpTransmission(parent)
{
    ValueKind = 1;
    PrintMode = false;
    LastCommand = 1;
}

TTcpIpPolledLink::~TTcpIpPolledLink()
{
    UnhookDataAvailable();
    Close();
}

bool TTcpIpPolledLink::Open()
{
    return OpenSocket();
}

bool TTcpIpPolledLink::Poll()
{
    // Unlike the serial link, Buffer is emptied even when the socket is not connected.
    Buffer.clear();
    if (!IsConnected())
        return false;
    const bool sent = SendBytes(NextRequest());
    TimeoutTimer->SetEnabled(true);
    return sent;
}

void TTcpIpPolledLink::Close()
{
    // Only PollTimer is stopped here; TimeoutTimer keeps whatever state it had.
    PollTimer->SetEnabled(false);
    Online = false;
    DataValid = false;
    CloseSocket();
}

TSerialStreamingLink::TSerialStreamingLink(QObject *parent) : TSerialTransmission(parent)
{
    ValueKind = 1;
    PrintMode = false;
}

TSerialStreamingLink::~TSerialStreamingLink()
{
    Close();
}

bool TSerialStreamingLink::Open()
{
    return OpenPort();
}

bool TSerialStreamingLink::Poll()
{
    if (!IsConnected())
        return false;
    // Only the unfinished part of the input is dropped, and true is returned although nothing was
    // sent.
    DropStaleInput();
    TimeoutTimer->SetEnabled(true);
    return true;
}

void TSerialStreamingLink::Close()
{
    PollTimer->SetEnabled(false);
    TimeoutTimer->SetEnabled(false);
    Online = false;
    DataValid = false;
    ClosePort();
}

TTcpIpStreamingLink::TTcpIpStreamingLink(QObject *parent) : TTcpIpTransmission(parent)
{
    ValueKind = 1;
    PrintMode = false;
}

TTcpIpStreamingLink::~TTcpIpStreamingLink()
{
    UnhookDataAvailable();
    Close();
}

bool TTcpIpStreamingLink::Open()
{
    return OpenSocket();
}

bool TTcpIpStreamingLink::Poll()
{
    if (!IsConnected())
        return false;
    DropStaleInput();
    TimeoutTimer->SetEnabled(true);
    return true;
}

void TTcpIpStreamingLink::Close()
{
    PollTimer->SetEnabled(false);
    Online = false;
    DataValid = false;
    CloseSocket();
}
