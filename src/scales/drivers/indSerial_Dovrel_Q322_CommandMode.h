#pragma once

#include "scales/drivers/indSerial_Dovrel_Cont.h"

// Dovrel Q-322 in command mode: every poll asks for one status line with "RW" CR LF.
class TSerialDovrel_Q322_CommandMode : public TSerialDovrel_Cont
{
    Q_OBJECT
public:
    explicit TSerialDovrel_Q322_CommandMode(QObject *parent = nullptr);

    bool Poll() override;
};
