#pragma once

#include "core/uItemDbBase.h"
#include "core/uObjectList.h"

// One value of a dictionary.
class TDictionaryItem : public TItemDBBase
{
    Q_OBJECT
    Q_PROPERTY(int IdDictionary READ IdDictionary WRITE SetIdDictionary)
    Q_PROPERTY(bool IsActive READ IsActive WRITE SetIsActive)

public:
    explicit TDictionaryItem(QObject *parent = nullptr);

    int IdDictionary() const { return m_idDictionary; }
    bool IsActive() const { return m_isActive; }
    void SetIdDictionary(int value) { assign(m_idDictionary, value); }
    void SetIsActive(bool value) { assign(m_isActive, value); }

    void CopyFrom(const TDictionaryItem &source);

private:
    int m_idDictionary = 0;
    bool m_isActive = true;
};

// A named list of values. Ids 1 to 300 are the built-in dictionaries.
class TDictionary : public TItemDBBase
{
    Q_OBJECT
    Q_PROPERTY(bool IsActive READ IsActive WRITE SetIsActive)

public:
    // The built-in dictionaries.
    enum BuiltIn { AccessGroups = 1, Rights = 2, AccessLevels = 3, AttributeDataTypes = 4, Units = 5 };

    explicit TDictionary(QObject *parent = nullptr);

    bool IsActive() const { return m_isActive; }
    void SetIsActive(bool value) { assign(m_isActive, value); }

    TObjectList<TDictionaryItem> &Items() { return m_items; }
    const TObjectList<TDictionaryItem> &Items() const { return m_items; }
    // True until the items have been read.
    bool ItemsPending() const { return m_itemsPending; }
    void SetItemsPending(bool value) { m_itemsPending = value; }

    // The items of a new dictionary take its new id before they are written.
    void SetID(int value) override;
    // Base fields, IsActive and deep copies of the items.
    void CopyFrom(const TDictionary &source);

private:
    bool m_isActive = true;
    bool m_itemsPending = true;
    TObjectList<TDictionaryItem> m_items;
};
