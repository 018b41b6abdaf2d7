#pragma once

#include "scales/drivers/uPolledLinks.h"

// The IT3000 bracketed commands, shared by the serial and the TCP driver: one reply to
// "<RM>" carries gross, tare and net with the motion flag; "<RN>" also gives the alibi
// memory number of the stored weighing.
class TIT3000Protocol
{
protected:
    QByteArray IT3000Request(TTransmission &link);
    TIndicatorReading IT3000Read(TTransmission &link, const QByteArray &chunk);
};

// IT3000 on a serial line.
class TSerial_IT3000 : public TSerialPolledLink, public TIT3000Protocol
{
    Q_OBJECT
public:
    explicit TSerial_IT3000(QObject *parent = nullptr);

    TIndicatorReading ReadFrame(const QByteArray &chunk) override;

protected:
    QByteArray NextRequest() override;
};
