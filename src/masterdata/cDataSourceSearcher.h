/*
 * Declares the searcher's read-only source. Its ColumnId enum must stay in the same order as the
 * properties given in its constructor.
 */
#pragma once

#include "core/cDataSourceBase.h"
#include "masterdata/cItemSearcher.h"

// The searcher's rows, read only.
class TDataSourceSearcher : public TListDataSource<TItemSearcher>
{
    Q_OBJECT
public:
    enum ColumnId { colId, colAdditional1, colName, colAdditional2, colAdditional3, colAdditional4 };

    explicit TDataSourceSearcher(TObjectList<TItemSearcher> *list, QObject *parent = nullptr);
    void SetValue(int, int, const QVariant &) override {}
};
