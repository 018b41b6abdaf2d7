/*
 * Defines a list row of an element. Its active flag and element type are set through assign, and
 * it carries a read-only CustomValue property that only SetCustomValue fills.
 */
#pragma once

#include "core/uItemDbBase.h"

#include <QVariant>

// A row of an element list.
class TElement : public TItemDBBase
{
    Q_OBJECT
    Q_PROPERTY(bool IsActive READ IsActive WRITE SetIsActive)
    Q_PROPERTY(int IdElementType READ IdElementType WRITE SetIdElementType)
    Q_PROPERTY(QVariant CustomValue READ CustomValue)
public:
    explicit TElement(QObject *parent = nullptr) : TItemDBBase(parent) {}

    bool IsActive() const { return m_isActive; }
    int IdElementType() const { return m_idElementType; }
    QVariant CustomValue() const { return m_customValue; }
    void SetIsActive(bool value) { assign(m_isActive, value); }
    void SetIdElementType(int value) { assign(m_idElementType, value); }
    // This is a plain assignment and does not use assign, unlike the two setters above.
    void SetCustomValue(const QVariant &value) { m_customValue = value; }

    // Copies the base fields first, then all three of its own fields, CustomValue included.
    void CopyFrom(const TElement &source)
    {
        TItemDBBase::CopyFrom(source);
        m_isActive = source.m_isActive;
        m_idElementType = source.m_idElementType;
        m_customValue = source.m_customValue;
    }

private:
    bool m_isActive = true;
    int m_idElementType = 0;
    QVariant m_customValue;
};
