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
    // The largest next number that Set takes (and the settings dialog offers).
    static constexpr int LastSettableNbr = 2100000000;
    // Every number Set takes leaves this many weighings after it before a stored
    // weighing's number or the end of the numbers: some 47 million.
    static constexpr int NbrRoom = LastWeighingNbr - LastSettableNbr;

    // Code := the number the next new weighing will receive (none is used up). A
    // counter that has run past LastWeighingNbr reads as Code 0 with Info
    // (strtxtServiceSetting003): no weighing can be saved until a number is set; Value
    // is then the lowest number Set takes (invalid when there is none). A counter above
    // LastSettableNbr gives its Code with Info (strtxtServiceSetting005) and that Value.
    void GetNextWeighingNbr(TResultRec &result);
    // Makes n the number of the next new weighing, in a transaction of its own;
    // Code := that number. Taken is a number that leaves NbrRoom numbers after it that
    // no stored weighing holds, all of them weighing numbers. A number above
    // LastSettableNbr is refused (strtxtServiceSetting002, Code := the limit); a number
    // with a stored weighing at it or in its room is refused naming that weighing's
    // number and the lowest number Set takes (strtxtServiceSetting001, Code := the
    // stored number); the counter then stays.
    void SetNextWeighingNbr(int number, TResultRec &result);
    // The lowest number Set takes; 0 when there is none (or no connection).
    int LowestSettableNbr();
};
