#pragma once

#include "scales/drivers/uLaumasFrames.h"

// Laumas WDESK-L continuous string version 1: six characters then CR LF; the weight in the precision step.
class TSerial_Laumas_WDESK_L_Continuous_1 : public TSerial_Laumas_WDESK_L_Continuous
{
    Q_OBJECT
public:
    explicit TSerial_Laumas_WDESK_L_Continuous_1(QObject *parent = nullptr);
};
