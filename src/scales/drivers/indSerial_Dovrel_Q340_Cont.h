#pragma once

#include "scales/drivers/uDovrelLine.h"

// Dovrel Q-340 streaming status lines of 18 characters, read from the newest line.
class TSerialDovrel_Q340_Cont : public TSerialDovrelContinuous
{
    Q_OBJECT
public:
    explicit TSerialDovrel_Q340_Cont(QObject *parent = nullptr);

    TIndicatorReading ReadFrame(const QByteArray &chunk) override;
};
