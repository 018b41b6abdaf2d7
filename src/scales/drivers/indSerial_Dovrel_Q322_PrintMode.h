#pragma once

#include "scales/drivers/indSerial_Dovrel_Q310_PrintMode.h"

// Dovrel Q-322 (and Q-330 v1) in print mode; the line and its handling are those of the Q-310.
class TSerialDovrel_Q322_PrintMode : public TSerialDovrel_Q310_PrintMode
{
    Q_OBJECT
public:
    explicit TSerialDovrel_Q322_PrintMode(QObject *parent = nullptr) : TSerialDovrel_Q310_PrintMode(parent) {}
};
