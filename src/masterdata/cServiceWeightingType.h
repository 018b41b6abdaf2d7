#pragma once

#include "core/uItemDbBase.h"
#include "core/uObjectList.h"
#include "masterdata/cItemWeightingType.h"

class TDbTransaction;

// Database access of weighing types, their attribute lists and their scale links.
class TServiceWeightingType
{
public:
    void LoadWeightingTypes(TObjectList<TWeightingType> &list, bool isSeries);
    void LoadWeightingAttribTypes(int idWeightingType, TObjectList<TWeightingAttribType> &list);
    // One entry per scale of the scales manager, with its links.
    void LoadScaleWeightings(TObjectList<TScaleWeighting> &list);
    void LoadWeightingsForScale(int idScale, TObjectList<TWeightingForScale> &list);

    TResultRec SaveWeightingType(TWeightingType &type, TDbTransaction *tx = nullptr);
    // idWeightingType: the type id to send (0: the attribute's own); keep: sent as not
    // deleted (its type was kept by the database).
    TResultRec SaveWeightingAttribType(TWeightingAttribType &attribute, TDbTransaction *tx = nullptr,
                                       int idWeightingType = 0, bool keep = false);
    TResultRec SaveWeightingForScale(TWeightingForScale &link, TDbTransaction *tx = nullptr);
    // scope 0: everything, 1: scale links only, 2: weighing types with their attributes.
    // One transaction, links first; Code: the failing row's index (within its parent).
    TResultRec SaveAll(const TObjectList<TWeightingType> &types, const TObjectList<TScaleWeighting> &scales,
                       int scope);
    // Positions of the types whose order changed, in a transaction of its own.
    TResultRec SaveAttributeOrder(const TObjectList<TWeightingType> &types);
};
