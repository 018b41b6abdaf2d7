#include "scales/drivers/uDovrelLine.h"

namespace DovrelLine {
namespace {

bool isStatusAt(const QByteArray &text, qsizetype i)
{
    if (i + 1 >= text.size())
        return false;
    const char a = text.at(i);
    const char b = text.at(i + 1);
    return (a == 'O' && b == 'L') || (a == 'S' && b == 'T') || (a == 'U' && b == 'S');
}

qsizetype firstStatus(const QByteArray &text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (isStatusAt(text, i))
            return i;
    }
    return -1;
}

void applyKind(TTransmission &link, const QByteArray &kind)
{
    if (kind == "NT")
        link.ValueKind = 1;
    else if (kind == "GS")
        link.ValueKind = 2;
    else if (kind == "TR")
        link.ValueKind = 3;
}

void applyValue(TTransmission &link, bool converted, double value)
{
    if (converted) {
        if (link.ValueKind >= 1 && link.ValueKind <= 3) {
            link.Net = value;
            link.Gross = value;
            link.Tare = 0;
        }
        link.DataValid = true;
    } else {
        link.ClearValues();
        link.DataValid = false;
    }
}

void outOfRange(TTransmission &link)
{
    link.Overload = true;
    link.Stable = false;
    link.DataValid = false;
    link.Buffer.clear();
}

} // namespace

bool ParseFromStart(TTransmission &link, const QByteArray &chunk, const Layout &layout)
{
    QByteArray &buffer = link.Buffer;
    buffer += chunk;
    const qsizetype gathered = buffer.size();
    if (gathered <= 2)
        return false;
    const qsizetype start = firstStatus(buffer);
    if (start < 0) {
        if (gathered > 30)
            buffer.clear();
        return false;
    }
    const qsizetype cr = buffer.indexOf('\r', start);
    if (cr < 0 || cr - 1 <= start) {
        if (gathered > 30)
            buffer.clear();
        return false;
    }
    buffer = buffer.mid(start, cr - start); // the line without its CR; what followed is dropped
    if (gathered < layout.minLength)
        return false;

    const QByteArray status = buffer.left(2);
    if (status == "OL") {
        outOfRange(link);
        return true;
    }
    link.Overload = false;
    link.Stable = status == "ST";
    applyKind(link, buffer.mid(3, 2));

    QByteArray digits;
    for (char c : buffer.mid(7, layout.valueLength)) {
        if ((c >= '0' && c <= '9') || c == '.' || c == ',')
            digits += c;
    }
    double value = 0;
    const bool converted = TTransmission::TextToFloat(TTransmission::TrimText(digits), value);
    if (converted && buffer.size() > 6 && buffer.at(6) == '-')
        value = -value;
    applyValue(link, converted, value);
    buffer.clear();
    return true;
}

bool ParseFromEnd(TTransmission &link, const QByteArray &chunk)
{
    QByteArray &buffer = link.Buffer;
    buffer += chunk;
    QByteArray frame;
    if (buffer.size() >= 16) {
        const int end = TTransmission::LastPos("\r\n", buffer);
        const QByteArray complete = end > 0 ? buffer.left(end - 1) : QByteArray();
        // The newest line that carries a status token wins, not the newest stable one.
        const QList<QByteArray> lines = complete.split('\n');
        for (qsizetype i = lines.size() - 1; i >= 0; --i) {
            QByteArray line = lines.at(i);
            if (line.endsWith('\r'))
                line.chop(1);
            const qsizetype start = firstStatus(line);
            if (start >= 0) {
                frame = line.mid(start);
                break;
            }
        }
    }
    if (frame.size() >= 16) {
        const QByteArray mark = frame.mid(11, 2);
        const QByteArray status = frame.left(2);
        if (mark == "UL" || mark == "OL" || (status != "ST" && status != "US")) {
            outOfRange(link);
            return true;
        }
        link.Overload = false;
        link.Stable = status == "ST";
        applyKind(link, frame.mid(3, 2));
        const QByteArray text = TTransmission::TrimText(frame.mid(6, 1) + TTransmission::TrimText(frame.mid(7, 7)));
        double value = 0;
        const bool converted = TTransmission::TextToFloat(text, value);
        applyValue(link, converted, value);
        buffer.clear();
        return true;
    }
    if (buffer.size() > 30)
        buffer.clear();
    return false;
}

} // namespace DovrelLine

TSerialDovrelContinuous::TSerialDovrelContinuous(QObject *parent) : TSerialTransmission(parent)
{
    PrintMode = false;
}

TSerialDovrelContinuous::~TSerialDovrelContinuous()
{
    Close();
}

bool TSerialDovrelContinuous::Open()
{
    return OpenPort();
}

bool TSerialDovrelContinuous::Poll()
{
    const bool open = IsConnected();
    if (open)
        Buffer.clear();
    TimeoutTimer->SetEnabled(true);
    return open;
}

void TSerialDovrelContinuous::Close()
{
    PollTimer->SetEnabled(false);
    TimeoutTimer->SetEnabled(false);
    Online = false;
    ClosePort();
}

void TSerialDovrelContinuous::DataLost()
{
    ClearValues();
}

TSerialDovrelPrinting::TSerialDovrelPrinting(QObject *parent) : TSerialTransmission(parent)
{
    PrintMode = true;
}

TSerialDovrelPrinting::~TSerialDovrelPrinting()
{
    Close();
}

bool TSerialDovrelPrinting::Open()
{
    if (IsConnected())
        return true;
    if (!OpenPort())
        return false;
    Online = true;
    return true;
}

bool TSerialDovrelPrinting::Poll()
{
    return false;
}

void TSerialDovrelPrinting::Close()
{
    PollTimer->SetEnabled(false);
    Online = false;
    ClosePort();
}
