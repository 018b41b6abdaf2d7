/*
 * Serves dictionaries to the program and to the dictionaries window. The master list is read
 * lazily, each dictionary's items on their first request, and callers get copies. The window edits
 * copies of the user dictionaries through a dictionaries source and an items source that follows
 * it; Save validates and hands the whole edit list to the service, while SaveItem writes one item
 * directly.
 */
#include "core/cManagerDictionaries.h"

#include "core/cItemAccessGroup.h"
#include "core/uDeleteGuard.h"
#include "core/uFrmResource.h"
#include "core/uHelpFunctions.h"

namespace {

template<typename T>
void appendCopy(TObjectList<T> &list, const T &source)
{
    // AddNew appends a new element to the list, which then copies the source into itself.
    list.AddNew()->CopyFrom(source);
}
} // namespace

TManagerDictionaries::TManagerDictionaries()
    : m_dictionariesSource(std::make_unique<TDataSourceDictionaries>(&m_editDictionaries)),
      m_itemsSource(std::make_unique<TDataSourceDictionaryItems>(m_dictionariesSource.get()))
{
}

TManagerDictionaries::~TManagerDictionaries()
{
    // The items source follows the dictionaries source: it goes first.
    m_itemsSource.reset();
    m_dictionariesSource.reset();
}

const TObjectList<TDictionary> &TManagerDictionaries::GetDictionaries()
{
    // The flag is cleared only after the load has run.
    if (ReloadNeeded) {
        m_service.LoadList(m_dictionaries);
        ReloadNeeded = false;
    }
    return m_dictionaries;
}

TDictionary *TManagerDictionaries::findDictionary(int id)
{
    for (TDictionary *dictionary : GetDictionaries())
        if (dictionary->Id() == id)
            return dictionary;
    return nullptr;
}

void TManagerDictionaries::GetUserDictionaries(TObjectList<TDictionary> &list)
{
    list.Clear();
    for (const TDictionary *dictionary : GetDictionaries())
        if (dictionary->Id() > 300)
            appendCopy(list, *dictionary);
}

void TManagerDictionaries::GetDictionaryItems(TObjectList<TDictionaryItem> &list, int idDictionary)
{
    list.Clear();
    TDictionary *dictionary = findDictionary(idDictionary);
    if (!dictionary)
        return;
    // Items are read from the service only on the first request for this dictionary object; later
    // calls copy what it holds.
    if (dictionary->ItemsPending()) {
        m_service.LoadItems(dictionary->Id(), dictionary->Items());
        dictionary->SetItemsPending(false);
    }
    for (const TDictionaryItem *item : dictionary->Items())
        appendCopy(list, *item);
}

void TManagerDictionaries::GetActiveItems(int idDictionary, int currentItemId, TObjectList<TDictionaryItem> &list)
{
    TObjectList<TDictionaryItem> all;
    GetDictionaryItems(all, idDictionary);
    list.Clear();
    // Example: current item 12 was deactivated; it is still listed so a record showing 12 keeps
    // its value.
    for (const TDictionaryItem *item : all)
        if (item->IsActive() || item->Id() == currentItemId)
            appendCopy(list, *item);
}

QString TManagerDictionaries::GetUnitName(int itemId)
{
    TObjectList<TDictionaryItem> units;
    // Each call copies every unit before searching.
    GetDictionaryItems(units, TDictionary::Units);
    for (const TDictionaryItem *item : units)
        if (item->Id() == itemId)
            return item->Name();
    return QString();
}

TDataSourceDictionaries *TManagerDictionaries::GetDictionariesDataSource()
{
    {
        TDataSourceBase::ResetScope reset(m_dictionariesSource.get());
        // The refill runs inside the reset scope, so the source is reset around all of it.
        GetUserDictionaries(m_editDictionaries);
    }
    // Cleared after the refill, so the window opens with nothing to save.
    m_dictionariesSource->SetIsModified(false);
    m_itemsSource->SetIsModified(false);
    return m_dictionariesSource.get();
}

void TManagerDictionaries::AddDictionary(TResultRec &result)
{
    THelpFunctions::InitResult(result);
    result.Code = m_dictionariesSource->AppendRecord();
    result.Success = result.Code >= 0;
}

void TManagerDictionaries::AddItem(TResultRec &result)
{
    THelpFunctions::InitResult(result);
    result.Code = m_itemsSource->AppendRecord();
    // Example: -1 gives the choose-a-dictionary message, -2 the closed-dictionary message, any
    // other negative code a general one.
    if (result.Code >= 0)
        result.Success = true;
    else if (result.Code == TDataSourceDictionaryItems::NoMasterRow)
        result.Msg = strtxtManagerDictionaries007;
    else if (result.Code == TDataSourceDictionaryItems::ClosedDictionary)
        result.Msg = strtxtManagerDictionaries001;
    else
        result.Msg = strtxtManagerDictionaries002;
}

void TManagerDictionaries::DeleteDictionary(int index, TResultRec &result)
{
    TDeleteGuard{.Right = Right::Dictionaries, .BuiltInMessage = strtxtManagerDictionaries003}.Run(
        result, m_dictionariesSource.get(), index);
}

void TManagerDictionaries::DeleteItem(int index, TResultRec &result)
{
    THelpFunctions::InitResult(result);
    // A negative row or no focused dictionary fails with the general delete message before the
    // guard runs.
    if (index < 0 || m_itemsSource->MasterRowIndex() < 0) {
        result.Msg = strtxtDeleteMessage001;
        return;
    }
    TDeleteGuard{.Right = Right::Dictionaries,
                 .BuiltInMessage = strtxtManagerDictionaries004,
                 .MissingMessage = QString()}
        .Run(result, m_itemsSource.get(), index);
}

bool TManagerDictionaries::IsModified() const
{
    return m_dictionariesSource->IsModified() || m_itemsSource->IsModified();
}

void TManagerDictionaries::Validate(TResultRec &result)
{
    THelpFunctions::InitResult(result);
    result.Success = true;
    for (int i = 0; i < m_editDictionaries.Count(); ++i) {
        const TDictionary *dictionary = m_editDictionaries.At(i);
        if (dictionary->IsDeleted())
            continue;
        if (dictionary->IsModified() && dictionary->Name().trimmed().isEmpty()) {
            result.Success = false;
            result.Code = i;
            result.Msg = strtxtManagerDictionaries005;
            return;
        }
        // Items are checked also when their dictionary itself did not change: a blank
        // item must never reach the database.
        for (const TDictionaryItem *item : dictionary->Items()) {
            if (item->IsModified() && !item->IsDeleted() && item->Name().trimmed().isEmpty()) {
                result.Success = false;
                result.Code = i;
                result.Msg = strtxtManagerDictionaries006;
                return;
            }
        }
    }
}

void TManagerDictionaries::Save(TResultRec &result)
{
    THelpFunctions::InitResult(result);
    if (!IsModified()) {
        result.Success = true;
        return;
    }
    // Validation runs only when something changed; an unchanged list counts as saved without
    // calling the service.
    Validate(result);
    if (!result.Success)
        return;
    result = m_service.SaveList(m_editDictionaries);
}

int TManagerDictionaries::SaveItem(TDictionaryItem &item, TResultRec &result)
{
    THelpFunctions::InitResult(result);
    // A deleted item may keep a blank name; any other blank item is refused without calling the
    // service and answers 0.
    if (!item.IsDeleted() && item.Name().trimmed().isEmpty()) {
        result.Msg = strtxtManagerDictionaries006;
        return 0;
    }
    result = m_service.InsertUpdateItem(item);
    // LastSavedItemId changes only on success, so a failed save keeps the previous id.
    if (result.Success)
        m_lastSavedItemId = item.Id();
    return result.Success ? item.Id() : 0;
}

void TManagerDictionaries::ClearEditList()
{
    // The scope lasts to the end of the function, so the source is reset around clearing the list.
    TDataSourceBase::ResetScope reset(m_dictionariesSource.get());
    m_editDictionaries.Clear();
}
