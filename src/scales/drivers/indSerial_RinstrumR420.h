#pragma once

#include "scales/drivers/uPolledLinks.h"

// The R420 requests and replies, shared by the serial and the TCP driver. Every request
// begins with the indicator's address as two hexadecimal digits (Address + 32).
class TRinstrumR420Protocol
{
public:
    // 1 net, 2 tare, anything else gross: the register the next read asks for.
    int ReadPhase = 0;

protected:
    QByteArray R420Request(TTransmission &link);
    TIndicatorReading R420Read(TTransmission &link, const QByteArray &chunk);
};

// Rinstrum R420 on a serial line, at the scale's address; zero, tare and alibi commands.
class TSerialRinstrum_R420 : public TSerialPolledLink, public TRinstrumR420Protocol
{
    Q_OBJECT
    Q_PROPERTY(int ReadPhase MEMBER ReadPhase)
public:
    explicit TSerialRinstrum_R420(QObject *parent = nullptr);

    TIndicatorReading ReadFrame(const QByteArray &chunk) override;

protected:
    QByteArray NextRequest() override;
};
