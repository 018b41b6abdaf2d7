#pragma once

#include "core/cDataSourceDictionaries.h"
#include "core/cItemDictionary.h"
#include "core/cServiceDictionary.h"
#include "core/uObjectList.h"
#include "core/uSingleton.h"

#include <QObject>

#include <memory>

// Dictionaries for the whole program: the master list of all dictionaries with their
// items (read once and again after ReloadNeeded is set), item lists and unit names for
// other subsystems, and the edit list of user dictionaries (ids above 300) that the
// dictionaries window edits through its two data sources.
class TManagerDictionaries : public QObject, public TSingleton<TManagerDictionaries>
{
    Q_OBJECT
    TSINGLETON_ACCESS(TManagerDictionaries)
    static constexpr int ReleaseRank = 80;
public:
    ~TManagerDictionaries() override;

    // Set by whoever changed dictionaries in the database; the next read refreshes.
    bool ReloadNeeded = true;

    // The master list, read first when ReloadNeeded is set.
    const TObjectList<TDictionary> &GetDictionaries();
    // Copies of the user dictionaries (ids above 300), in master order.
    void GetUserDictionaries(TObjectList<TDictionary> &list);
    // Copies of all items of a dictionary (active or not), in stored order; an unknown
    // dictionary leaves the list empty.
    void GetDictionaryItems(TObjectList<TDictionaryItem> &list, int idDictionary);
    // Copies of the active items, and of the current item also when it was deactivated.
    void GetActiveItems(int idDictionary, int currentItemId, TObjectList<TDictionaryItem> &list);
    // The name of a unit (item of dictionary 5); empty for any other id.
    QString GetUnitName(int itemId);

    // Refills the edit list (when ReloadNeeded, from a fresh master list), clears both
    // sources' modified flags and gives the dictionaries source.
    TDataSourceDictionaries *GetDictionariesDataSource();
    TDataSourceDictionaries *DataSourceDictionaries() const { return m_dictionariesSource.get(); }
    TDataSourceDictionaryItems *DataSourceDictionaryItems() const { return m_itemsSource.get(); }
    const TObjectList<TDictionary> &EditDictionaries() const { return m_editDictionaries; }

    // Code: the new dictionary's row.
    void AddDictionary(TResultRec &result);
    // Code: the new item's row in the focused dictionary, or -1 (no dictionary chosen),
    // -2 (dictionary 4) with their messages.
    void AddItem(TResultRec &result);
    void DeleteDictionary(int index, TResultRec &result);
    // index: the item's row in the dictionary whose items are shown.
    void DeleteItem(int index, TResultRec &result);
    bool IsModified() const;
    // Code: the index of the first failing dictionary (also for a failing item).
    void Validate(TResultRec &result);
    // Validates and writes every change of the edit list in one transaction.
    void Save(TResultRec &result);
    // Writes one item at once in its own transaction; answers its id (the new one after
    // an insert), which LastSavedItemId keeps.
    int SaveItem(TDictionaryItem &item, TResultRec &result);
    int LastSavedItemId() const { return m_lastSavedItemId; }
    void ClearEditList();

private:
    TManagerDictionaries();
    TDictionary *findDictionary(int id);

    TObjectList<TDictionary> m_dictionaries;
    TObjectList<TDictionary> m_editDictionaries;
    std::unique_ptr<TDataSourceDictionaries> m_dictionariesSource;
    std::unique_ptr<TDataSourceDictionaryItems> m_itemsSource;
    TServiceDictionary m_service;
    int m_lastSavedItemId = 0;
};
