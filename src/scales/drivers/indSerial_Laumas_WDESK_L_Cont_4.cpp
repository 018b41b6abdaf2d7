/*
 * Configures the shared WDESK-L continuous parser for string version 4, unscaled.
 */
#include "scales/drivers/indSerial_Laumas_WDESK_L_Cont_4.h"

TSerial_Laumas_WDESK_L_Continuous_4::TSerial_Laumas_WDESK_L_Continuous_4(QObject *parent)
    : TSerial_Laumas_WDESK_L_Continuous({4, 10, "######", false}, parent)
{
}
