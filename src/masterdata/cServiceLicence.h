#pragma once

#include "core/uItemDbBase.h"
#include "core/uObjectList.h"
#include "masterdata/cItemLicence.h"

class TDbTransaction;

// Database access of letterhead records.
class TServiceLicence
{
public:
    // Every record; IsActive marks the one the station's settings name.
    void LoadList(TObjectList<TLicence> &list);
    TResultRec Save(TLicence &licence, TDbTransaction *tx = nullptr);
    // One transaction; Code: the index of the first record that fails.
    TResultRec SaveList(const TObjectList<TLicence> &list);
};
