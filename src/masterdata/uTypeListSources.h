#pragma once

#include "core/cDataSourceBase.h"
#include "masterdata/uListMove.h"

// A list of types (or scales) shown with id, name, active flag and author; a deleted row
// takes its children with it, so that the save deletes them in the same transaction.
template<typename T, typename Child>
class TTypeListDataSource : public TListDataSource<T>
{
public:
    enum ColumnId { colId, colName, colIsActive, colIsModified, colIsDeleted, colIdAuthor };
    using ChildList = TObjectList<Child> &(T::*)();

    TTypeListDataSource(TObjectList<T> *list, ChildList children, QObject *parent)
        : TListDataSource<T>(list,
                             {{"Id", TDataSourceBase::ColumnKind::Id},
                              {"Name", TDataSourceBase::ColumnKind::Name},
                              {"IsActive", TDataSourceBase::ColumnKind::Flag},
                              {"IsModified", TDataSourceBase::ColumnKind::Modified},
                              {"IsDeleted", TDataSourceBase::ColumnKind::Flag},
                              {"IdAuthor", TDataSourceBase::ColumnKind::ReadOnly}},
                             parent),
          m_children(children)
    {
    }

protected:
    void MarkDeleted(TItemDBBase *item) override
    {
        item->SetIsDeleted(true);
        if (auto *owner = qobject_cast<T *>(item))
            for (Child *child : (owner->*m_children)())
                child->SetIsDeleted(true);
    }

private:
    ChildList m_children;
};

// The ordered attribute list of the focused type (T::Attributes). A move marks the type's
// order as changed: the save writes the positions of such types only.
template<typename T, typename Attribute>
class TAttributeListDataSource : public TChildListDataSource<T, Attribute>
{
public:
    using TChildListDataSource<T, Attribute>::TChildListDataSource;

    // Moves within the shown type's list; false at the list ends or without a type.
    bool MoveDown(int index) { return move(index, index + 1); }
    bool MoveUp(int index) { return move(index, index - 1); }

private:
    bool move(int from, int to)
    {
        auto *type = qobject_cast<T *>(this->MasterItem());
        if (!type || from < 0 || to < 0 || from >= type->Attributes().Count() || to >= type->Attributes().Count())
            return false;
        TDataSourceBase::ResetScope reset(this);
        MoveListItem(type->Attributes(), from, to);
        type->AttributeOrderChanged = true;
        this->SetIsModified(true);
        return true;
    }
};
