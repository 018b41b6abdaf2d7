#pragma once

#include "core/uSingleton.h"
#include "weighing/cDataSourceWeightingList.h"
#include "weighing/cServiceWeightingList.h"

#include <QObject>

// The weighing list's data: the rows the grid shows (a period or a search result), the
// search criteria and the delete of a weighing.
class TManagerWeightingList : public QObject, public TSingleton<TManagerWeightingList>
{
    Q_OBJECT
    TSINGLETON_ACCESS(TManagerWeightingList)
    static constexpr int ReleaseRank = 170;
public:
    ~TManagerWeightingList() override;

    void LoadList(const QDateTime &start, const QDateTime &end);
    void SearchList(const QDateTime &start, const QDateTime &end);
    void CloseList();
    void DeleteWeighing(int weighingId, TResultRec &result);
    void LoadAttributeValues(int weighingId, TObjectList<TWeightingAttribTypeValue> &list);

    TDataSourceWeightingList *Query() const { return m_query; }
    TWeightingSearcher *Searcher() const { return m_searcher; }
    TServiceWeightingList &Service() { return m_service; }

private:
    TManagerWeightingList();
    TServiceWeightingList m_service;
    TDataSourceWeightingList *m_query;
    TWeightingSearcher *m_searcher;
};
