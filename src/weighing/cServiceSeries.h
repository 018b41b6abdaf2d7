#pragma once

#include "core/uObjectList.h"
#include "weighing/cItemWeighingSeries.h"

// Reads and writes weighing series through the stored procedures. No state.
class TServiceSeries
{
public:
    // Empties the list, then one row per weighing of a series, numbered 1, 2, ... in
    // the procedure's order: the series of weighingId when it is above 0, else the
    // series seriesId. firstOnly reads the first weighing alone. False when the read
    // failed (logged) or there is no connection.
    bool LoadSeriesWeighings(int weighingId, int seriesId, TObjectList<TItemWeighingSeries> &list, bool firstOnly);
};
