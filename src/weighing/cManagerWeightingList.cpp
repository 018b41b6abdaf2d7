/*
 * Holds the weighing list window's query and searcher and passes each call on to the weighing list
 * service together with them. LoadList and SearchList fill the same query, one by period and the
 * other by the searcher's criteria. CloseList closes that query.
 */
#include "weighing/cManagerWeightingList.h"

#include "core/uServiceDb.h"

TManagerWeightingList::TManagerWeightingList()
    : m_query(new TDataSourceWeightingList(this)), m_searcher(new TWeightingSearcher(this))
{
}

TManagerWeightingList::~TManagerWeightingList() = default;

void TManagerWeightingList::LoadList(const QDateTime &start, const QDateTime &end)
{
    m_service.LoadList(*m_query, start, end);
}

void TManagerWeightingList::SearchList(const QDateTime &start, const QDateTime &end)
{
    m_service.SearchList(*m_searcher, *m_query, start, end);
}

void TManagerWeightingList::CloseList()
{
    m_query->Close();
}

void TManagerWeightingList::DeleteWeighing(int weighingId, TResultRec &result)
{
    // The delete runs without a caller's transaction.
    m_service.DeleteWeighing(weighingId, nullptr, result);
}

void TManagerWeightingList::LoadAttributeValues(int weighingId, TObjectList<TWeightingAttribTypeValue> &list)
{
    m_service.LoadAttributeValues(weighingId, list);
}
