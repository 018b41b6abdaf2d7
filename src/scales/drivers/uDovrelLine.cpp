#include "scales/drivers/uDovrelLine.h"

#include "scales/drivers/uLineSplit.h"

#include <algorithm>
#include <cmath>

namespace DovrelLine {
namespace {

// A partial line longer than this holds no frame any more.
constexpr qsizetype kMaxPartial = 30;
// Status, separator, kind, separator, sign and one value character.
constexpr qsizetype kShortestLine = 8;

bool isStatusAt(const QByteArray &text, qsizetype i)
{
    if (i < 0 || i + 1 >= text.size())
        return false;
    const char a = text.at(i);
    const char b = text.at(i + 1);
    return (a == 'O' && b == 'L') || (a == 'S' && b == 'T') || (a == 'U' && b == 'S');
}

qsizetype firstStatus(const QByteArray &text, qsizetype from, qsizetype to)
{
    for (qsizetype i = from; i + 1 < to; ++i) {
        if (isStatusAt(text, i))
            return i;
    }
    return -1;
}

qsizetype lastStatus(const QByteArray &text, qsizetype from, qsizetype to)
{
    for (qsizetype i = to - 2; i >= from; --i) {
        if (isStatusAt(text, i))
            return i;
    }
    return -1;
}

std::optional<int> kindOf(const QByteArray &kind)
{
    if (kind == "NT")
        return 1;
    if (kind == "GS")
        return 2;
    if (kind == "TR")
        return 3;
    return std::nullopt;
}

// The line's start: the last status token that leaves room for a whole line, so that
// an unfinished line the indicator broke off is skipped rather than merged with the
// next one; otherwise the first token.
qsizetype lineStart(const QByteArray &text, qsizetype end, qsizetype room)
{
    const qsizetype last = lastStatus(text, 0, end - room + 2);
    return last >= 0 ? last : firstStatus(text, 0, end);
}

// The value field: blanks, then digits with "." or "," as the decimal point; what
// follows (the unit) must hold no further digit, or the field is no plain number.
bool fieldValue(const QByteArray &field, double &value)
{
    qsizetype i = 0;
    while (i < field.size() && quint8(field.at(i)) <= 0x20)
        ++i;
    const qsizetype begin = i;
    while (i < field.size() && ((field.at(i) >= '0' && field.at(i) <= '9') || field.at(i) == '.' || field.at(i) == ','))
        ++i;
    for (qsizetype k = i; k < field.size(); ++k) {
        if (field.at(k) >= '0' && field.at(k) <= '9')
            return false;
    }
    return TTransmission::TextToFloat(field.mid(begin, i - begin), value);
}

// Keeps a partial line for the rest to come: what lies before its status token can
// never be part of a frame, and a partial line past the longest frame is noise.
void trimPartial(QByteArray &buffer)
{
    if (buffer.size() <= kMaxPartial)
        return;
    const qsizetype start = lastStatus(buffer, 0, buffer.size());
    if (start < 0 || buffer.size() - start > kMaxPartial)
        buffer.clear();
    else
        buffer.remove(0, start);
}

} // namespace

TIndicatorReading ParseFromStart(QByteArray &buffer, const QByteArray &chunk, const Layout &layout)
{
    buffer += chunk;
    for (;;) {
        LineSplit::SkipLineEnds(buffer);
        if (buffer.size() <= 2)
            return TIndicatorReading::Incomplete();
        LineSplit::Line taken;
        if (!LineSplit::TakeLine(buffer, taken, LineSplit::TrailingCr::EndsLine)) {
            trimPartial(buffer);
            return TIndicatorReading::Incomplete();
        }
        const QByteArray &text = taken.Text;
        const qsizetype start = lineStart(text, text.size(), kShortestLine);
        if (start < 0 || text.size() - 1 <= start || text.size() + taken.EndLength < layout.minLength) {
            // Noise or a line too short to hold a value: it can never become a frame.
            continue;
        }
        const QByteArray line = text.mid(start);

        const QByteArray status = line.left(2);
        if (status == "OL")
            return TIndicatorReading::OutOfRange();
        TIndicatorReading reading = TIndicatorReading::Frame();
        reading.Overload = false;
        reading.Stable = status == "ST";
        reading.ValueKind = kindOf(line.mid(3, 2));
        double value = 0;
        if (fieldValue(line.mid(7, layout.valueLength), value)) {
            if (line.size() > 6 && line.at(6) == '-')
                value = -value;
            reading.SetWeight(value);
        } else {
            reading.SetUnreadable(TIndicatorReading::OnUnreadable::ClearValues);
        }
        return reading;
    }
}

TIndicatorReading ParseFromEnd(QByteArray &buffer, const QByteArray &chunk)
{
    buffer += chunk;
    // Every complete line is consumed; only the newest one that carries a status token
    // is read. A partial line after it stays for the next read.
    const QList<LineSplit::Line> lines = LineSplit::TakeLines(buffer, LineSplit::TrailingCr::AwaitsLf);
    trimPartial(buffer);
    QByteArray frame;
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        const QByteArray &line = lines.at(i).Text;
        const qsizetype start = lineStart(line, line.size(), 16);
        if (start >= 0) {
            frame = line.mid(start);
            break;
        }
    }
    if (frame.size() < 16)
        return TIndicatorReading::Incomplete();

    const QByteArray mark = frame.mid(11, 2);
    const QByteArray status = frame.left(2);
    if (mark == "UL" || mark == "OL" || (status != "ST" && status != "US"))
        return TIndicatorReading::OutOfRange();
    TIndicatorReading reading = TIndicatorReading::Frame();
    reading.Overload = false;
    reading.Stable = status == "ST";
    reading.ValueKind = kindOf(frame.mid(3, 2));
    const QByteArray text = TTransmission::TrimText(frame.mid(6, 1) + TTransmission::TrimText(frame.mid(7, 7)));
    double value = 0;
    if (TTransmission::TextToFloat(text, value))
        reading.SetWeight(value);
    else
        reading.SetUnreadable(TIndicatorReading::OnUnreadable::ClearValues);
    return reading;
}

TIndicatorReading ParseEndAnchored(QByteArray &buffer, const QByteArray &chunk, EndAnchor anchor)
{
    // A partial line past this holds no frame any more.
    constexpr qsizetype kMaxPartialLine = 70;
    buffer += chunk;
    const QList<LineSplit::Line> lines = LineSplit::TakeLines(buffer, LineSplit::TrailingCr::AwaitsLf);
    if (buffer.size() > kMaxPartialLine)
        buffer.clear();
    QByteArray frame;
    for (qsizetype i = lines.size() - 1; i >= 0 && frame.isEmpty(); --i) {
        const QByteArray &text = lines.at(i).Text;
        QByteArray candidate;
        if (anchor == EndAnchor::KgUnit && text.endsWith("kg") && text.size() >= 16)
            candidate = text.mid(text.size() - 16, 14);
        else if (anchor == EndAnchor::Length18 && text.size() >= 18)
            candidate = text.right(18);
        if (isStatusAt(candidate, 0))
            frame = candidate;
    }
    if (frame.isEmpty())
        return TIndicatorReading::Incomplete();

    TIndicatorReading reading = TIndicatorReading::Frame();
    reading.Stable = TTransmission::TrimText(frame.left(2)) == "ST";
    reading.ValueKind = TTransmission::TrimText(frame.mid(3, 2)) == "NT" ? 1 : 2;
    const QByteArray text = TTransmission::TrimText(frame.mid(6, 1)) + TTransmission::TrimText(frame.mid(7, 7));
    if (text == "--------") { // the indicator's out-of-range display
        reading.Overload = true;
        return reading;
    }
    reading.Overload = false;
    double value = 0;
    if (TTransmission::TextToFloat(text, value))
        reading.SetWeight(value);
    else
        reading.SetUnreadable(TIndicatorReading::OnUnreadable::KeepValues);
    return reading;
}

bool SignedValue(const QByteArray &sign, const QByteArray &digits, double &value)
{
    return TTransmission::TextToFloat(TTransmission::TrimText(sign) + TTransmission::TrimText(digits), value);
}

namespace {
bool isNumberChar(char c)
{
    return (c >= '0' && c <= '9') || c == '.' || c == ',';
}
} // namespace

bool FieldValue(const QByteArray &text, qsizetype signAt, int width, double &value)
{
    if (signAt < 0 || signAt + 1 + width > text.size())
        return false;
    const char sign = text.at(signAt);
    if (sign != ' ' && sign != '+' && sign != '-')
        return false;
    const qsizetype after = signAt + 1 + width;
    if (after < text.size() && isNumberChar(text.at(after)))
        return false;
    return SignedValue(QByteArray(1, sign), text.mid(signAt + 1, width), value);
}

bool FreeValue(const QByteArray &text, int width, double &value)
{
    QByteArray digits = TTransmission::TrimText(text);
    QByteArray sign;
    if (digits.startsWith('+') || digits.startsWith('-')) {
        sign = digits.left(1);
        digits = TTransmission::TrimText(digits.mid(1));
    }
    if (digits.size() > width)
        return false;
    return SignedValue(sign, digits, value);
}

bool PrintedLoad(double net, double gross)
{
    return net >= 0 && net <= gross;
}

bool PrintedTare(double net, double gross, double tare, int decimals)
{
    // Printed numbers differ by at least one unit of their last decimal.
    return std::fabs(gross - net - tare) < 0.5 * std::pow(10.0, -decimals);
}

int PrintedDecimals(const QByteArray &text)
{
    const qsizetype point = std::max(text.lastIndexOf('.'), text.lastIndexOf(','));
    return point < 0 ? 0 : int(TTransmission::TrimText(text.mid(point + 1)).size());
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
        DropStaleInput();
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
