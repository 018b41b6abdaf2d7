/*
 * Reads dictionaries with their items and writes them back through TServiceDb. LoadList reads the
 * dictionary rows first, then the items one dictionary at a time, and marks each dictionary as
 * freshly loaded. SaveList writes a dictionary, then its items with the dictionary id taken from
 * the transaction, and keeps the last non-empty Info of that dictionary and its items.
 */
#include "core/cServiceDictionary.h"

#include "core/uFrmResource.h"
#include "core/uServiceDb.h"

#include <QSqlRecord>

namespace {
// Used for each item row: it loads the row's common fields, takes the active flag from the row and
// the owning dictionary from the caller, and marks the item unchanged.
void loadItem(TDictionaryItem &item, const QSqlRecord &row, int idDictionary)
{
    item.LoadFromQuery(row, true);
    item.SetIsActive(DbValue::toBool(row, "IS_ACTIVE"));
    item.SetIdDictionary(idDictionary);
    item.SetIsModified(false);
}
} // namespace

void TServiceDictionary::LoadList(TObjectList<TDictionary> &list)
{
    list.Clear();
    TServiceDb::Read(QStringLiteral("DICTIONARY_SELECT_LIST"), TDbParams(), [&list](const QSqlRecord &row) {
        TDictionary *dictionary = list.AddNew();
        dictionary->LoadFromQuery(row, true);
        dictionary->SetIsActive(DbValue::toBool(row, "IS_ACTIVE"));
    });
    // Items are read in a second pass, after the dictionary read has ended, rather than from
    // inside its row callback.
    for (TDictionary *dictionary : list) {
        LoadItems(dictionary->Id(), dictionary->Items());
        dictionary->SetIsModified(false);
        // Cleared after the items are in, so a just-read dictionary reports neither changes nor
        // pending items.
        dictionary->SetItemsPending(false);
    }
}

void TServiceDictionary::LoadItems(int idDictionary, TObjectList<TDictionaryItem> &list)
{
    list.Clear();
    TServiceDb::Read(QStringLiteral("DICTIONARY_ITEM_SELECT_LIST"), TDbParams{{"ID_DICTIONARY", idDictionary}},
                     [&](const QSqlRecord &row) { loadItem(*list.AddNew(), row, idDictionary); });
}

TResultRec TServiceDictionary::InsertUpdate(TDictionary &dictionary, TDbTransaction *tx)
{
    TDbParams params;
    params.addText(QStringLiteral("NAME"), dictionary.Name()).add(QStringLiteral("IS_ACTIVE"), dictionary.IsActive());
    TWriteRules rules;
    rules.Duplicate = strtxtServiceDictionary001;
    rules.Deactivated = strtxtDeactivationMessage001;
    return TServiceDb::WriteItem(dictionary, QStringLiteral("DICTIONARY_INSERT_UPDATE"), params, tx, rules);
}

TResultRec TServiceDictionary::InsertUpdateItem(TDictionaryItem &item, TDbTransaction *tx, int idDictionary)
{
    TDbParams params;
    params.addText(QStringLiteral("NAME"), item.Name())
        .add(QStringLiteral("ID_DICTIONARY"), idDictionary > 0 ? idDictionary : item.IdDictionary())
        .add(QStringLiteral("IS_ACTIVE"), item.IsActive());
    TWriteRules rules;
    rules.Duplicate = strtxtServiceDictionary002;
    rules.Deactivated = strtxtDeactivationMessage001;
    return TServiceDb::WriteItem(item, QStringLiteral("DICTIONARY_ITEM_INSERT_UPDATE"), params, tx, rules);
}

TResultRec TServiceDictionary::SaveList(const TObjectList<TDictionary> &list)
{
    return TServiceDb::SaveList(list.Count(), [&](int index, TDbTransaction &tx) {
        TDictionary *dictionary = list.At(index);
        TResultRec result = InsertUpdate(*dictionary, &tx);
        QString info = result.Info;
        for (TDictionaryItem *item : dictionary->Items()) {
            // The first failed write ends the loop and is returned as it is. On success the kept
            // Info is put back in place of the last row's.
            if (!result.Success)
                break;
            // The transaction's id for the dictionary lets the items of a dictionary inserted in
            // this same transaction refer to it.
            result = InsertUpdateItem(*item, &tx, tx.IdOf(dictionary));
            if (!result.Info.isEmpty())
                info = result.Info;
        }
        if (result.Success)
            result.Info = info;
        return result;
    });
}
