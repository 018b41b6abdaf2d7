#pragma once

#include "core/cDataSourceBase.h"
#include "masterdata/cItemElement.h"

// The element list window's rows; nothing is edited in the grid.
class TDataSourceElements : public TListDataSource<TElement>
{
    Q_OBJECT
public:
    enum ColumnId { colId, colName, colIdElementType, colIsActive, colIsModified, colIsDeleted };

    explicit TDataSourceElements(TObjectList<TElement> *list, QObject *parent = nullptr);
    void SetValue(int, int, const QVariant &) override {}
};
