/*
 * Fills searcher rows from one of two sources. One is ELEM_SELECT_SEARCHER_LIST, whose rows carry
 * four additional text columns. The other is copying base fields from items that the dictionaries
 * and elements managers hold. Fill picks the source from the criteria's data type and kind, and
 * sends contractors and products to the procedure so that their extra columns come along.
 */
#include "masterdata/cServiceSearcher.h"

#include "core/cManagerDictionaries.h"
#include "core/uServiceDb.h"
#include "masterdata/cItemAttributeType.h"
#include "masterdata/cItemElementType.h"
#include "masterdata/cManagerElements.h"

#include <QSqlRecord>

void TServiceSearcher::LoadSearcherList(int idElementType, bool onlyActive, TObjectList<TItemSearcher> &list)
{
    // Offline the list is not cleared, which differs from Fill, where it is cleared first.
    if (!TServiceDb::IsConnected())
        return;
    list.Clear();
    TServiceDb::ReadSql(QStringLiteral("select * from ELEM_SELECT_SEARCHER_LIST(:ID_ELEM_TYPE_IN, :ONLY_ACTIVE)"),
                        TDbParams{{"ID_ELEM_TYPE_IN", idElementType}, {"ONLY_ACTIVE", onlyActive}},
                        [&list](const QSqlRecord &row) {
                            TItemSearcher *item = list.AddNew();
                            item->LoadFromQuery(row, true);
                            item->SetAdditional1(DbValue::toString(row, "ADDITIONAL_1"));
                            item->SetAdditional2(DbValue::toString(row, "ADDITIONAL_2"));
                            item->SetAdditional3(DbValue::toString(row, "ADDITIONAL_3"));
                            item->SetAdditional4(DbValue::toString(row, "ADDITIONAL_4"));
                            item->SetIsModified(false);
                        });
}

void TServiceSearcher::Fill(const TSearcherParams &criteria, TObjectList<TItemSearcher> &list)
{
    list.Clear();
    // Only the TItemDBBase part is copied, so rows taken from the managers have empty additional
    // columns.
    auto addRow = [&list](const TItemDBBase &source) {
        TItemSearcher *item = list.AddNew();
        item->TItemDBBase::CopyFrom(source);
        item->SetIsModified(false);
    };
    // Any other data type leaves the list empty, since it was cleared above.
    if (criteria.DataType == AttrDataType::DictionaryItem) {
        TObjectList<TDictionaryItem> items;
        // OnlyActive chooses the active-items call, with 0 as its second argument, over the kind's
        // full dictionary.
        if (criteria.OnlyActive)
            TManagerDictionaries::GetInstance()->GetActiveItems(criteria.Kind, 0, items);
        else
            TManagerDictionaries::GetInstance()->GetDictionaryItems(items, criteria.Kind);
        for (const TDictionaryItem *item : items)
            addRow(*item);
    } else if (criteria.DataType == AttrDataType::Element) {
        // For elements, Kind holds the element type id that is compared here and passed on below.
        if (criteria.Kind == TElementType::Contractors || criteria.Kind == TElementType::Products) {
            LoadSearcherList(criteria.Kind, criteria.OnlyActive, list);
            // LoadSearcherList has filled the list; offline it leaves the list untouched, so the
            // cleared list stays empty.
            return;
        }
        TObjectList<TElement> elements;
        if (criteria.OnlyActive)
            TManagerElements::GetInstance()->GetActiveElementsOfType(criteria.Kind, 0, elements);
        else
            TManagerElements::GetInstance()->GetElementsOfType(criteria.Kind, elements);
        for (const TElement *element : elements)
            addRow(*element);
    }
}
