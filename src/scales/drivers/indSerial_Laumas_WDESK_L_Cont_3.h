#pragma once

#include "scales/drivers/uLaumasFrames.h"

// Laumas WDESK-L continuous string version 3: 19 characters from "&"; the weight in characters 10-15, in the precision step.
class TSerial_Laumas_WDESK_L_Continuous_3 : public TSerial_Laumas_WDESK_L_Continuous
{
    Q_OBJECT
public:
    explicit TSerial_Laumas_WDESK_L_Continuous_3(QObject *parent = nullptr);
};
