/*
 * Provides the dictionaries grid and its detail grid of dictionary items, and both use the same
 * six columns built by dictionaryColumns. New dictionaries start with items not pending, and
 * deleting a dictionary also marks its items deleted. Item appends go to the dictionary focused in
 * the master view and are refused for the attribute data types dictionary.
 */
#include "core/cDataSourceDictionaries.h"

using K = TDataSourceBase::ColumnKind;

namespace {
QList<TDataSourceBase::Column> dictionaryColumns()
{
    return {{"Id", K::Id},
            {"Name", K::Name},
            {"IsActive", K::Flag},
            {"IsModified", K::Modified},
            {"IsDeleted", K::Flag},
            {"IdAuthor", K::ReadOnly}};
}
} // namespace

TDataSourceDictionaries::TDataSourceDictionaries(TObjectList<TDictionary> *list, QObject *parent)
    : TListDataSource<TDictionary>(list, dictionaryColumns(), parent)
{
}

std::unique_ptr<TDictionary> TDataSourceDictionaries::NewItem() const
{
    auto dictionary = std::make_unique<TDictionary>();
    dictionary->SetItemsPending(false);
    return dictionary;
}

void TDataSourceDictionaries::MarkDeleted(TItemDBBase *item)
{
    item->SetIsDeleted(true);
    if (auto *dictionary = qobject_cast<TDictionary *>(item))
        for (TDictionaryItem *child : dictionary->Items())
            child->SetIsDeleted(true);
}

TDataSourceDictionaryItems::TDataSourceDictionaryItems(TDataSourceDictionaries *master, QObject *parent)
    : TChildListDataSource<TDictionary, TDictionaryItem>(master, &TDictionary::Items, dictionaryColumns(), parent)
{
}

int TDataSourceDictionaryItems::AppendRecord()
{
    return AppendChild(
        [](TDictionary *dictionary) {
            // The refusal travels back unchanged through AppendToFocusedMaster; the int cast turns
            // the enum into the check's int result.
            return dictionary->Id() == TDictionary::AttributeDataTypes ? int(ClosedDictionary) : 0;
        },
        [](TDictionary *dictionary) {
            auto item = std::make_unique<TDictionaryItem>();
            // New items carry the focused dictionary's id and start active.
            item->SetIdDictionary(dictionary->Id());
            item->SetIsActive(true);
            return item;
        });
}
