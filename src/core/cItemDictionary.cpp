/*
 * Copying for dictionaries and their values: each CopyFrom runs the base copy first, and a
 * dictionary's new id goes to every item it holds.
 */
#include "core/cItemDictionary.h"

TDictionaryItem::TDictionaryItem(QObject *parent) : TItemDBBase(parent)
{
}

void TDictionaryItem::CopyFrom(const TDictionaryItem &source)
{
    TItemDBBase::CopyFrom(source);
    m_idDictionary = source.m_idDictionary;
    m_isActive = source.m_isActive;
}

TDictionary::TDictionary(QObject *parent) : TItemDBBase(parent)
{
}

void TDictionary::SetID(int value)
{
    TItemDBBase::SetID(value);
    for (TDictionaryItem *item : m_items)
        item->SetIdDictionary(value);
}

void TDictionary::CopyFrom(const TDictionary &source)
{
    TItemDBBase::CopyFrom(source);
    m_isActive = source.m_isActive;
    // The pending flag is copied too, so a copy of an unread dictionary still reports its items as
    // unread.
    m_itemsPending = source.m_itemsPending;
    CopyObjectList(m_items, source.m_items);
}
