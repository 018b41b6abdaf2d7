#pragma once

#include "core/cDataSourceBase.h"
#include "weighing/cItemWeighingSeries.h"

// The series of the series list window. A row added here is an active series.
class TDataSourceSeries : public TListDataSource<TWeighingSeries>
{
    Q_OBJECT
public:
    enum ColumnId { colId, colName, colIsEnabled, colCreationDate, colIsModified, colIsDeleted, colIdAuthor };

    explicit TDataSourceSeries(TObjectList<TWeighingSeries> *list, QObject *parent = nullptr);

    // The creation date as a date value.
    QVariant GetValue(int row, int column) const override;

protected:
    std::unique_ptr<TWeighingSeries> NewItem() const override;
};
