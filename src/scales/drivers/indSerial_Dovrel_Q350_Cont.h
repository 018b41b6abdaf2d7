#pragma once

#include "scales/drivers/uDovrelLine.h"

// Dovrel Q-350 streaming status lines, read from the newest complete line.
class TSerialDovrel_Q350_Cont : public TSerialDovrelContinuous
{
    Q_OBJECT
public:
    explicit TSerialDovrel_Q350_Cont(QObject *parent = nullptr);

    TIndicatorReading ReadFrame(const QByteArray &chunk) override;
};
