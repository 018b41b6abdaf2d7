#include "weighing/cManagerWeightingList.h"

TManagerWeightingList::TManagerWeightingList() = default;
TManagerWeightingList::~TManagerWeightingList() = default;

void TManagerWeightingList::LoadAttributeValues(int weighingId, TObjectList<TWeightingAttribTypeValue> &list)
{
    m_service.LoadAttributeValues(weighingId, list);
}
