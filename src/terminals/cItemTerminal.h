/*
 * Declares a terminal list row: a database item with one extra property, IsActive.
 */
#pragma once

#include "core/uItemDbBase.h"

// A row of the terminal list.
class TItemTerminal : public TItemDBBase
{
    Q_OBJECT
    Q_PROPERTY(bool IsActive READ IsActive WRITE SetIsActive)

public:
    explicit TItemTerminal(QObject *parent = nullptr);

    bool IsActive() const { return m_isActive; }
    void SetIsActive(bool value) { assign(m_isActive, value); }

    void CopyFrom(const TItemTerminal &source);

private:
    // A new row starts active.
    bool m_isActive = true;
};
