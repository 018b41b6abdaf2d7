#pragma once

#include "scales/drivers/uPolledLinks.h"

// The W92 tag protocol, shared by the serial and the TCP driver: requests and replies are
// short texts in angle brackets ("<GB1>" asks indicator 1 for the gross value).
class TBrannholtW92Protocol
{
public:
    // 0 gross, 1 net, 2 tare: the value the next read asks for.
    int NextRead = 0;

protected:
    QByteArray W92Request(TTransmission &link);
    TIndicatorReading W92Read(TTransmission &link, const QByteArray &chunk);
};

// Brannholt W92 on a serial line: gross, net and tare in turn; zero, tare and alibi.
class TSerialBrannholt_W92 : public TSerialPolledLink, public TBrannholtW92Protocol
{
    Q_OBJECT
    Q_PROPERTY(int NextRead MEMBER NextRead)
public:
    explicit TSerialBrannholt_W92(QObject *parent = nullptr);

    TIndicatorReading ReadFrame(const QByteArray &chunk) override;

protected:
    QByteArray NextRequest() override;
};
