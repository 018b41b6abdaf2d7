#pragma once

#include "scales/drivers/uDovrelLine.h"

// Dovrel Q-310 (and the line-compatible models) streaming status lines over a serial line.
class TSerialDovrel_Cont : public TSerialDovrelContinuous
{
    Q_OBJECT
public:
    explicit TSerialDovrel_Cont(QObject *parent = nullptr);

    TIndicatorReading ReadFrame(const QByteArray &chunk) override;
};
