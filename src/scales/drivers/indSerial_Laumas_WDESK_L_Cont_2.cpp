/*
 * Configures the shared WDESK-L continuous parser for string version 2.
 */
#include "scales/drivers/indSerial_Laumas_WDESK_L_Cont_2.h"

TSerial_Laumas_WDESK_L_Continuous_2::TSerial_Laumas_WDESK_L_Continuous_2(QObject *parent)
    : TSerial_Laumas_WDESK_L_Continuous({2, 3, "O-L", true}, parent)
{
}
