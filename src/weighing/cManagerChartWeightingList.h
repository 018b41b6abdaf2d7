#pragma once

#include "core/uObjectList.h"
#include "core/uSingleton.h"
#include "weighing/cItemWeighting.h"

#include <QObject>

// Reads the weighings the chart draws.
class TServiceChartWeightingList
{
public:
    // The weighings of the filter's period (an invalid date: no limit), scale and type
    // (0: all), oldest first: the kept ones and the deleted ones apart.
    void LoadWeighings(const TInputForRefreshList &filter, TObjectList<TWeighting> &kept,
                       TObjectList<TWeighting> &deleted);
};

// The weighing list's chart data: the weighings of a period, deleted ones apart.
class TManagerChartWeightingList : public QObject, public TSingleton<TManagerChartWeightingList>
{
    Q_OBJECT
    TSINGLETON_ACCESS(TManagerChartWeightingList)
    static constexpr int ReleaseRank = 180;
public:
    ~TManagerChartWeightingList() override;

    void Load(const QDateTime &start, const QDateTime &end);
    // The earliest creation date of both lists; the filter's start when both are empty.
    QDateTime GetFirstDate() const;
    // The latest creation date of both lists; the filter's end when both are empty.
    QDateTime GetLastDate() const;
    void Clear();

    TInputForRefreshList *Filter() const { return m_filter; }
    const TObjectList<TWeighting> &Weighings() const { return m_kept; }
    const TObjectList<TWeighting> &DeletedWeighings() const { return m_deleted; }

private:
    TManagerChartWeightingList();
    TServiceChartWeightingList m_service;
    TInputForRefreshList *m_filter;
    TObjectList<TWeighting> m_kept;
    TObjectList<TWeighting> m_deleted;
};
