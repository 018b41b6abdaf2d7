#pragma once

#include "core/uItemDbBase.h"
#include "core/uObjectList.h"
#include "masterdata/cItemElementType.h"

class TDbTransaction;

// Database access of element types, their placements and all attribute types. Nothing
// is read or written without a connection; read errors go to the exception log.
class TServiceElementType
{
public:
    void LoadAttributeTypes(TObjectList<TAttributeType> &list);
    void LoadElementTypes(TObjectList<TElementType> &list);
    void LoadElemAttribTypes(int idElementType, TObjectList<TElemAttribType> &list);

    TResultRec SaveElementType(TElementType &type, TDbTransaction *tx = nullptr);
    // idElementType: the type id to send (a new type's id is known only to the
    // transaction); 0 sends the placement's own. keep: sent as not deleted whatever its
    // mark (its type was kept by the database).
    TResultRec SaveElemAttribType(TElemAttribType &placement, TDbTransaction *tx = nullptr, int idElementType = 0,
                                  bool keep = false);
    TResultRec SaveAttributeType(TAttributeType &type, TDbTransaction *tx = nullptr);
    // scope 0: everything, 1: element types with their placements, 2: attribute types.
    // One transaction; Code: the failing row's index (a placement's within its type).
    TResultRec SaveAll(const TObjectList<TElementType> &elementTypes, const TObjectList<TAttributeType> &attributeTypes,
                       int scope);
    // Positions of the types whose order changed, in a transaction of its own.
    TResultRec SaveAttributeOrder(const TObjectList<TElementType> &elementTypes);
};
