#pragma once

#include "core/cDataSourceBase.h"
#include "core/cItemDictionary.h"

// The user dictionaries of the dictionaries window.
class TDataSourceDictionaries : public TListDataSource<TDictionary>
{
    Q_OBJECT
public:
    enum ColumnId { colId, colName, colIsActive, colIsModified, colIsDeleted, colIdAuthor };

    explicit TDataSourceDictionaries(TObjectList<TDictionary> *list, QObject *parent = nullptr);

protected:
    std::unique_ptr<TDictionary> NewItem() const override;
    // A dictionary goes with all its items.
    void MarkDeleted(TItemDBBase *item) override;
};

// The items of the focused dictionary (detail of the dictionaries source).
class TDataSourceDictionaryItems : public TChildListDataSource<TDictionary, TDictionaryItem>
{
    Q_OBJECT
public:
    enum ColumnId { colId, colName, colIsActive, colIsModified, colIsDeleted, colIdAuthor };
    // Answers of AppendRecord besides a row.
    enum AppendRefusal { NoMasterRow = -1, ClosedDictionary = -2 };

    explicit TDataSourceDictionaryItems(TDataSourceDictionaries *master, QObject *parent = nullptr);

    // A new item of the focused dictionary: its row, -1 without a focused dictionary,
    // -2 for the attribute data types (no item may be added there).
    int AppendRecord() override;
};
