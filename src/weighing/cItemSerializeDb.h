#pragma once

#include "core/uItemDbBase.h"

// One row of a stored tree of properties: a root (a report template), a property row, a
// list row or a list item row.
class TItemSerializeDb : public TItemDBBase
{
    Q_OBJECT
    Q_PROPERTY(bool NodeIsDeleted READ NodeIsDeleted WRITE SetNodeIsDeleted)
    Q_PROPERTY(bool IsDefault READ IsDefault WRITE SetIsDefault)
    Q_PROPERTY(bool IsChangeable READ IsChangeable WRITE SetIsChangeable)
public:
    explicit TItemSerializeDb(QObject *parent = nullptr);

    int IdParent = 0;       // 0 for a root (sent as Null)
    QString ValueStr;       // root: the name; list row: the list's type name; item row: its key
    QString ItemType;       // kind of tree, the same on every row of it
    bool IsList = false;

    bool NodeIsDeleted() const { return m_nodeIsDeleted; }
    bool IsDefault() const { return m_isDefault; }
    bool IsChangeable() const { return m_isChangeable; }
    void SetNodeIsDeleted(bool value) { assign(m_nodeIsDeleted, value); }
    void SetIsDefault(bool value) { assign(m_isDefault, value); }
    void SetIsChangeable(bool value) { assign(m_isChangeable, value); }

    void Clear();
    void CopyFrom(const TItemSerializeDb &source);

private:
    bool m_nodeIsDeleted = false;
    bool m_isDefault = false;
    bool m_isChangeable = false;
};
