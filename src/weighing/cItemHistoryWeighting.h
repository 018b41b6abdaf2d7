#pragma once

#include "core/uObjectList.h"

#include <QAbstractTableModel>
#include <QDateTime>
#include <QString>

// One changed attribute value of a stored weighing.
class TWeightingHistoryItem
{
public:
    int Id = 0;
    QDateTime EditDate;
    int IdEditor = 0;
    int IdWeighting = 0;
    int IdAttributeType = 0;
    int IdDictDataType = 0;
    QString ValueText;
};

// The history grid's rows: row id, edit date, editor id, attribute type id, value text.
// Read only.
class TDataSourceWeightingsHistory : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum ColumnId { colId, colEditDate, colIdEditor, colIdAttributeType, colValue, ColumnCount };

    explicit TDataSourceWeightingsHistory(const TObjectList<TWeightingHistoryItem> *list, QObject *parent = nullptr);

    int RecordCount() const { return m_list ? m_list->Count() : 0; }
    // The value of a cell; an invalid QVariant outside the list or the columns.
    QVariant GetValue(int record, int column) const;
    // Tells the views that the list was refilled.
    void DataChanged();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    const TObjectList<TWeightingHistoryItem> *m_list;
};
