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
    // The largest next number that Set takes.
    static constexpr int LastSettableNbr = 2100000000;
    // Every number Set takes leaves this many weighings after it before a stored
    // weighing's number or the end of the numbers: some 47 million.
    static constexpr int NbrRoom = LastWeighingNbr - LastSettableNbr;
    // A counter with fewer numbers than this left after its next one is warned of: a
    // station saving thousands of weighings a day is told months ahead.
    static constexpr int NbrWarnRoom = 1000000;

    // Code := the number the next new weighing will receive (none is used up). A
    // counter that has run past LastWeighingNbr reads as Code 0 with Info
    // (strtxtServiceSetting003): no weighing can be saved until a number is set; Value
    // is then the lowest number Set takes (invalid when there is none). A counter with
    // fewer than NbrWarnRoom numbers after its next one gives its Code with Info
    // (strtxtServiceSetting005), which offers the lowest number Set takes.
    void GetNextWeighingNbr(TResultRec &result);
    // Whether the counter has run past LastWeighingNbr, so that no new weighing can be
    // saved; false without a connection or when it cannot be read.
    bool NumbersHaveRunOut();
    // Why Set refuses a number without asking the database: below 1
    // (strtxtFormSettings022) or above LastSettableNbr (strtxtServiceSetting002); empty
    // for a number it may take.
    static QString NumberRefusal(qint64 number);
    // Makes n the number of the next new weighing, in a transaction of its own;
    // Code := that number. Taken is a number that leaves NbrRoom numbers after it that
    // no stored weighing holds, all of them weighing numbers. A number below 1 is
    // refused (strtxtFormSettings022, Code 0), one above LastSettableNbr too
    // (strtxtServiceSetting002, Code := the limit); a number
    // with a stored weighing at it or in its room is refused naming that weighing's
    // number and the lowest number Set takes (strtxtServiceSetting001, Code := the
    // stored number); the counter then stays.
    void SetNextWeighingNbr(int number, TResultRec &result);
    // The lowest number Set takes; 0 when there is none (or no connection).
    int LowestSettableNbr();

private:
    // The counter's next number as the database answers it (it may lie past
    // LastWeighingNbr); throws when it cannot be read.
    static qint64 readNext();
};
