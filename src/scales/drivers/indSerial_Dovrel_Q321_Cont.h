#pragma once

#include "scales/drivers/indSerial_Dovrel_Cont.h"

// Dovrel Q-321 streaming status lines; the line and its handling are those of the Q-310.
class TSerialDovrel_Q321_Cont : public TSerialDovrel_Cont
{
    Q_OBJECT
public:
    explicit TSerialDovrel_Q321_Cont(QObject *parent = nullptr) : TSerialDovrel_Cont(parent) {}
};
