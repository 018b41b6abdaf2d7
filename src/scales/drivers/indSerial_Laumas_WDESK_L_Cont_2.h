#pragma once

#include "scales/drivers/uLaumasFrames.h"

// Laumas WDESK-L continuous string version 2: 19 characters from "&"; the weight in characters 3-8, in the precision step.
class TSerial_Laumas_WDESK_L_Continuous_2 : public TSerial_Laumas_WDESK_L_Continuous
{
    Q_OBJECT
public:
    explicit TSerial_Laumas_WDESK_L_Continuous_2(QObject *parent = nullptr);
};
