#pragma once

#include "scales/drivers/uSerialLinkShells.h"

// Caisun XK315A1 asked with STX, three command letters, the address byte, a checksum
// byte and CR; net and tare are asked for in turn. The reply carries the weight digits
// in reverse order and a status byte (bit 4 out of range, bit 6 stable).
class TSerial_Caisun_XK315A1 : public TSerialRequestLink
{
    Q_OBJECT
    Q_PROPERTY(int ReadPhase MEMBER ReadPhase)
public:
    explicit TSerial_Caisun_XK315A1(QObject *parent = nullptr);

    // 0: the next read asks for the net value; 1: for the tare.
    int ReadPhase = 0;

    bool Open() override;
    TIndicatorReading ReadFrame(const QByteArray &chunk) override;

    // The sum of the bytes modulo 256, kept off STX (2) and CR (13), which would break
    // the frame: 2 becomes 3 and 13 becomes 14.
    static quint8 CalcChecksum(const QByteArray &bytes);
    // STX, letters, address byte, checksum, CR.
    static QByteArray Request(const QByteArray &letters, int address);

    static constexpr int ReplyLength = 12;

protected:
    QByteArray NextRequest() override;
};
