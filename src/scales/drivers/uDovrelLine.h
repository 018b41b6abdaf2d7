#pragma once

#include "scales/SerialTransmission.h"

// The Dovrel status line: status ("ST" stable, "US" unstable, "OL" out of range), a
// separator, the kind ("NT" net, "GS" gross, "TR" tare), a separator, the sign, the value
// and the unit, ended by CR LF. The parsers fill the link's fields and drop what they
// consumed from its Buffer; the driver then reports the frame.
namespace DovrelLine {

struct Layout
{
    int valueLength; // value characters from character 8 on
    int minLength;   // characters gathered before a line is taken
};
inline constexpr Layout SerialLayout{7, 15};
inline constexpr Layout TcpLayout{8, 16};

// The read request of the command mode.
inline const QByteArray ReadRequest = QByteArrayLiteral("RW\r\n");

// Parser A: the first status token and the line up to the first CR after it.
bool ParseFromStart(TTransmission &link, const QByteArray &chunk, const Layout &layout);
// Parser B: the newest complete line (anchored at its CR LF).
bool ParseFromEnd(TTransmission &link, const QByteArray &chunk);

} // namespace DovrelLine

// Shell of the Dovrel drivers whose indicator streams lines by itself: Poll only clears
// Buffer and re-arms the time-out (on a closed port too, so that the time-out reopens
// it); after the fourth missed time-out the values are cleared but DataValid is kept.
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
