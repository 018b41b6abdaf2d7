/*
 * Shows a history item list it does not own as a read-only table. The model holds only a pointer,
 * so after the owner refills the list it must call DataChanged, whose reset makes the views reread
 * counts and cells.
 */
#include "weighing/cItemHistoryWeighting.h"

TDataSourceWeightingsHistory::TDataSourceWeightingsHistory(const TObjectList<TWeightingHistoryItem> *list,
                                                           QObject *parent)
    : QAbstractTableModel(parent), m_list(list)
{
}

QVariant TDataSourceWeightingsHistory::GetValue(int record, int column) const
{
    // With a null list there are no rows, and any column past colValue gives an empty cell.
    const TWeightingHistoryItem *item = m_list ? m_list->At(record) : nullptr;
    if (!item)
        return QVariant();
    switch (column) {
    case colId:
        return item->Id;
    case colEditDate:
        return item->EditDate;
    case colIdEditor:
        return item->IdEditor;
    case colIdAttributeType:
        return item->IdAttributeType;
    case colValue:
        return item->ValueText;
    default:
        return QVariant();
    }
}

void TDataSourceWeightingsHistory::DataChanged()
{
    beginResetModel();
    endResetModel();
}

int TDataSourceWeightingsHistory::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : RecordCount();
}

int TDataSourceWeightingsHistory::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TDataSourceWeightingsHistory::data(const QModelIndex &index, int role) const
{
    // Only the display and edit roles have values. Both return the same raw value, so dates and
    // ids are not formatted here.
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    return GetValue(index.row(), index.column());
}
