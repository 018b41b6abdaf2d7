#pragma once

#include "core/cItemDictionary.h"
#include "core/uObjectList.h"

class TDbTransaction;

// Database access of dictionaries and their items. Nothing is read or written without
// an open connection; read errors go to the exception log and keep the rows read so far.
class TServiceDictionary
{
public:
    // Every dictionary with all its items.
    void LoadList(TObjectList<TDictionary> &list);
    void LoadItems(int idDictionary, TObjectList<TDictionaryItem> &list);

    // One row, in the caller's transaction or an own one. idDictionary: the dictionary id
    // to send for an item (a new dictionary's id is known only to the transaction);
    // 0 sends the item's own.
    TResultRec InsertUpdate(TDictionary &dictionary, TDbTransaction *tx = nullptr);
    TResultRec InsertUpdateItem(TDictionaryItem &item, TDbTransaction *tx = nullptr, int idDictionary = 0);
    // Every changed dictionary, then its changed items, in one transaction. A failure
    // stores nothing and gives Code = the index of the dictionary of the failing row.
    TResultRec SaveList(const TObjectList<TDictionary> &list);
};
