#pragma once

#include "core/uObjectList.h"
#include "masterdata/cItemWeightingType.h"

// Reads the weighing list's data through the stored procedures. No state.
class TServiceWeightingList
{
public:
    // Empties the list, then the weighing's attribute values in their stored order;
    // a contractor's value gains its address lines, a product's its prefix text.
    void LoadAttributeValues(int weighingId, TObjectList<TWeightingAttribTypeValue> &list);
};
