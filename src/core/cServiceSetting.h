#pragma once

#include "core/uItemDbBase.h"

#include <limits>

// The database's weighing-number counter (procedure WEIGHT_NBR_SELECT_NEW). The database
// numbers every new weighing itself; the settings dialog only reads the next number or
// restarts the counter.
class TServiceSetting
{
public:
    // The largest number a weighing carries (WEIGHTING.WEIGHT_NBR is an integer).
    static constexpr int LastWeighingNbr = std::numeric_limits<int>::max();
    // The largest next number that Set takes: the counter keeps room for some 47
    // million weighings after it.
    static constexpr int LastSettableNbr = 2100000000;

    // Code := the number the next new weighing will receive (none is used up). A
    // counter that has run past LastWeighingNbr reads as Code 0 with Info
    // (strtxtServiceSetting003): no weighing can be saved until a number is set.
    void GetNextWeighingNbr(TResultRec &result);
    // Makes n the number of the next new weighing, in a transaction of its own;
    // Code := that number. A number at or below the highest stored one is refused
    // (strtxtServiceSetting001 naming that number, Code := it) and the counter stays;
    // so is a number above LastSettableNbr (strtxtServiceSetting002, Code := the limit).
    void SetNextWeighingNbr(int number, TResultRec &result);
};
