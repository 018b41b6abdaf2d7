#pragma once

#include "scales/SerialTransmission.h"

// The Dovrel status line: status ("ST" stable, "US" unstable, "OL" out of range), a
// separator, the kind ("NT" net, "GS" gross, "TR" tare), a separator, the sign, the value
// and the unit, ended by CR LF. The parsers work on a receive buffer alone, so they are
// tested without a port.
namespace DovrelLine {

struct Layout
{
    int valueLength; // value characters from character 8 on
    int minLength;   // the shortest line, with what precedes it and its line end, that is taken
};
inline constexpr Layout SerialLayout{7, 15};
inline constexpr Layout TcpLayout{8, 16};

// The read request of the command mode.
inline const QByteArray ReadRequest = QByteArrayLiteral("RW\r\n");

// Reads the oldest complete line; what follows its line end stays in the buffer for the
// next call.
TIndicatorReading ParseFromStart(QByteArray &buffer, const QByteArray &chunk, const Layout &layout);
// Reads the newest complete line (anchored at its CR LF) and drops the older ones; a
// partial line after it stays in the buffer.
TIndicatorReading ParseFromEnd(QByteArray &buffer, const QByteArray &chunk);

// The continuous outputs of the send the same line and are read from
// its end: the Q-370 line ends with the unit "kg", the Q-340 line is 18 characters long.
enum class EndAnchor { KgUnit, Length18 };
// Reads the newest complete line that ends as the anchor says and begins with a status
// token; older lines are dropped, a partial line after it stays.
TIndicatorReading ParseEndAnchored(QByteArray &buffer, const QByteArray &chunk, EndAnchor anchor);

// A printed number: the sign character (a blank for none) and the digits, each trimmed.
bool SignedValue(const QByteArray &sign, const QByteArray &digits, double &value);

// The printouts that give gross and net and take the tare as gross - net are read only
// when every value fits its field and the load makes sense; a garbled ticket (these
// carry no checksum) is no reading.
//
// A value at fixed columns: its sign character at signAt (0-based: a blank, "+" or "-")
// and its digits in the width characters after it. A digit in the sign column or right
// after the field is a value wider than its field.
bool FieldValue(const QByteArray &text, qsizetype signAt, int width, double &value);
// A value printed as a text of its own: an optional sign and at most width characters
// of digits and decimal point.
bool FreeValue(const QByteArray &text, int width, double &value);
// A load a ticket can describe: 0 <= net <= gross, so that the tare is not negative.
bool PrintedLoad(double net, double gross);
// A ticket that prints its tare as well: the tare is gross - net, to the finest of the
// decimals printed (the most digits after a decimal point among the three).
bool PrintedTare(double net, double gross, double tare, int decimals);
// The digits after the decimal point of a printed number.
int PrintedDecimals(const QByteArray &text);

} // namespace DovrelLine

// Shell of the Dovrel drivers whose indicator streams lines by itself: Poll only drops a
// stale partial line and re-arms the time-out (on a closed port too, so that the
// time-out reopens it); after the fourth missed time-out the values are cleared but
// DataValid is kept.
class TSerialDovrelContinuous : public TSerialTransmission
{
    Q_OBJECT
public:
    explicit TSerialDovrelContinuous(QObject *parent = nullptr);
    ~TSerialDovrelContinuous() override;

    bool Open() override;
    bool Poll() override;
    void Close() override;

protected:
    void DataLost() override;
};

// Shell of the Dovrel drivers in print mode: the indicator sends when its print key is
// pressed; the link is online from a successful Open until Close and polls nothing.
class TSerialDovrelPrinting : public TSerialTransmission
{
    Q_OBJECT
public:
    explicit TSerialDovrelPrinting(QObject *parent = nullptr);
    ~TSerialDovrelPrinting() override;

    bool Open() override;
    bool Poll() override;
    void Close() override;
};
