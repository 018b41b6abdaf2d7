#pragma once

#include "core/uObjectList.h"
#include "masterdata/cItemElement.h"

// Element list rows.
class TServiceElement
{
public:
    // The attribute type whose value comes back as each row's CustomValue.
    static constexpr int CustomValueAttributeType = 357;

    // Elements of a type (0: all types), only active ones when asked.
    void LoadElements(int idElementType, TObjectList<TElement> &list, bool onlyActive);
};
