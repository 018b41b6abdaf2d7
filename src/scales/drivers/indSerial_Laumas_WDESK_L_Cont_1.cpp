/*
 * Configures the shared WDESK-L continuous parser for string version 1.
 */
#include "scales/drivers/indSerial_Laumas_WDESK_L_Cont_1.h"

TSerial_Laumas_WDESK_L_Continuous_1::TSerial_Laumas_WDESK_L_Continuous_1(QObject *parent)
    : TSerial_Laumas_WDESK_L_Continuous({1, 1, "^^^^^^", true}, parent)
{
}
