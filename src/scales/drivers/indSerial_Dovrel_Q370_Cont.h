#pragma once

#include "scales/drivers/uDovrelLine.h"

// Dovrel Q-370 streaming status lines that end with "kg", read from the newest line.
class TSerialDovrel_Q370_Cont : public TSerialDovrelContinuous
{
    Q_OBJECT
public:
    explicit TSerialDovrel_Q370_Cont(QObject *parent = nullptr);

    TIndicatorReading ReadFrame(const QByteArray &chunk) override;
};
