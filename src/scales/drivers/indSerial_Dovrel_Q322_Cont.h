#pragma once

#include "scales/drivers/indSerial_Dovrel_Cont.h"

// Dovrel Q-322 (and Q-330 v1) streaming status lines; the line and its handling are those of the Q-310.
class TSerialDovrel_Q322_Cont : public TSerialDovrel_Cont
{
    Q_OBJECT
public:
    explicit TSerialDovrel_Q322_Cont(QObject *parent = nullptr) : TSerialDovrel_Cont(parent) {}
};
