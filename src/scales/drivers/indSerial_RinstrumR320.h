#pragma once

#include "scales/drivers/uPolledLinks.h"

// Rinstrum R320 on a serial line at its fixed address 20: a status register, then net,
// tare and gross are read in turn; stability is judged on the status reply by time.
class TSerialRinstrum_R320 : public TSerialPolledLink
{
    Q_OBJECT
    Q_PROPERTY(int ReadPhase MEMBER ReadPhase)
public:
    explicit TSerialRinstrum_R320(QObject *parent = nullptr);

    // 0 status, 1 net, 2 tare, 3 gross: the register the next read asks for.
    int ReadPhase = 0;

    bool Open() override;
    TIndicatorReading ReadFrame(const QByteArray &chunk) override;

protected:
    QByteArray NextRequest() override;
};
