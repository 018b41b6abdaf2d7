#pragma once

#include "scales/drivers/indSerial_Dovrel_Cont.h"

// Dovrel Q-322 set to stream the gross value only; the code is that of the Q-310.
class TSerialDovrel_Q322_Cont_Gross : public TSerialDovrel_Cont
{
    Q_OBJECT
public:
    explicit TSerialDovrel_Q322_Cont_Gross(QObject *parent = nullptr) : TSerialDovrel_Cont(parent) {}
};
