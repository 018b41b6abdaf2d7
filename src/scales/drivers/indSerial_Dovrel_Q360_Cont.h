#pragma once

#include "scales/drivers/uDovrelLine.h"

// Dovrel Q-360 streaming a fixed record of 102 characters that begins with "G". The
// record carries no stable flag: the weight is stable once gross and net stayed the
// same for more than StableWindowMs.
class TSerialDovrel_Q360_Continuous : public TSerialDovrelContinuous
{
    Q_OBJECT
public:
    explicit TSerialDovrel_Q360_Continuous(QObject *parent = nullptr);

    TIndicatorReading ReadFrame(const QByteArray &chunk) override;

    static constexpr int StableWindowMs = 3000;
};
