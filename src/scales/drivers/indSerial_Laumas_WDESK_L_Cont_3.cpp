/*
 * Configures the shared WDESK-L continuous parser for string version 3.
 */
#include "scales/drivers/indSerial_Laumas_WDESK_L_Cont_3.h"

TSerial_Laumas_WDESK_L_Continuous_3::TSerial_Laumas_WDESK_L_Continuous_3(QObject *parent)
    : TSerial_Laumas_WDESK_L_Continuous({3, 10, "O-L", true}, parent)
{
}
