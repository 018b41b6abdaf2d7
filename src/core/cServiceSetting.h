#pragma once

#include "core/uItemDbBase.h"

// The database's weighing-number counter (procedure WEIGHT_NBR_SELECT_NEW). The database
// numbers every new weighing itself; the settings dialog only reads the next number or
// restarts the counter.
class TServiceSetting
{
public:
    // Code := the number the next new weighing will receive (none is used up).
    void GetNextWeighingNbr(TResultRec &result);
    // Makes n the number of the next new weighing, in a transaction of its own;
    // Code := that number. A number at or below the highest stored one is refused
    // (strtxtServiceSetting001 naming that number, Code := it) and the counter stays.
    void SetNextWeighingNbr(int number, TResultRec &result);
};
