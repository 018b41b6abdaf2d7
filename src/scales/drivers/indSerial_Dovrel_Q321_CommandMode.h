#pragma once

#include "scales/drivers/indSerial_Dovrel_Q322_CommandMode.h"

// Dovrel Q-321 in command mode; request and line are those of the Q-322.
class TSerialDovrel_Q321_CommandMode : public TSerialDovrel_Q322_CommandMode
{
    Q_OBJECT
public:
    explicit TSerialDovrel_Q321_CommandMode(QObject *parent = nullptr) : TSerialDovrel_Q322_CommandMode(parent) {}
};
