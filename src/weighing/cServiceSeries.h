#pragma once

#include "core/uItemDbBase.h"
#include "core/uObjectList.h"
#include "weighing/cItemWeighingSeries.h"

class TDbTransaction;

// Reads and writes weighing series through the stored procedures. No state.
class TServiceSeries
{
public:
    // Empties the list, then one series per row. An id of 0 without onlyActive gives
    // all series; onlyActive gives the active ones and the series idIn.
    bool LoadSeriesList(int idIn, bool onlyActive, TObjectList<TWeighingSeries> &list);

    // The name of a new series of the station's number format: the day's prefix and
    // the next number of that prefix. The database hands the name out and stores the
    // series with it, so that a station starting a series at the same moment gets
    // the following number. Empty for a format without a prefix, and when no name
    // could be had (logged).
    QString GetNextSeriesName(int formatNum);

    // Empties the list, then one row per weighing of a series, numbered 1, 2, ... in
    // the procedure's order: the series of weighingId when it is above 0, else the
    // series seriesId. firstOnly reads the first weighing alone. False when the read
    // failed (logged) or there is no connection.
    bool LoadSeriesWeighings(int weighingId, int seriesId, TObjectList<TItemWeighingSeries> &list, bool firstOnly);

    // Writes one series (trimmed name, its number and prefix when the name is one of the
    // format's). An unmodified series succeeds at once; without a connection nothing
    // happens. A duplicate name fails with the name in the message.
    void SaveSeries(TWeighingSeries &series, int formatNum, TResultRec &result, TDbTransaction *tx = nullptr);
    // Writes every modified series in one transaction; the first failure rolls all back
    // with Code = its index, and no series changes.
    void SaveSeriesList(int formatNum, const TObjectList<TWeighingSeries> &list, TResultRec &result);
};
