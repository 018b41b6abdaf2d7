#pragma once

#include "core/uHelpFunctions.h"
#include "core/uObjectList.h"
#include "masterdata/cItemSearcher.h"

// Loads the rows the searcher offers: dictionary items, elements, and for contractors
// and products the elements with their code, address and tax-number columns.
class TServiceSearcher
{
public:
    // Elements of type 1 or 2 with their additional columns.
    void LoadSearcherList(int idElementType, bool onlyActive, TObjectList<TItemSearcher> &list);
    // The rows for the criteria; empty for a data type other than 16 and 21.
    void Fill(const TSearcherParams &criteria, TObjectList<TItemSearcher> &list);
};
