#pragma once

#include "scales/drivers/uLaumasFrames.h"

// Laumas WDESK-L continuous string version 4: 19 characters from "&"; the weight in characters 10-15 as sent.
class TSerial_Laumas_WDESK_L_Continuous_4 : public TSerial_Laumas_WDESK_L_Continuous
{
    Q_OBJECT
public:
    explicit TSerial_Laumas_WDESK_L_Continuous_4(QObject *parent = nullptr);
};
