#pragma once

#include "core/cDataSourceBase.h"
#include "terminals/cItemTerminalGroup.h"

// The lists of a terminal (configuration window).
class TDataSourceTerminalGroups : public TListDataSource<TTerminalGroup>
{
    Q_OBJECT
public:
    enum ColumnId { colId, colName, colTermIsActive, colTermIsList, colIsModified, colIsDeleted, colIdAuthor };

    explicit TDataSourceTerminalGroups(TObjectList<TTerminalGroup> *list, QObject *parent = nullptr);

protected:
    // A list goes with its items.
    void MarkDeleted(TItemDBBase *item) override;
};

// The values of the focused list.
class TDataSourceTerminalGroupItems : public TChildListDataSource<TTerminalGroup, TTerminalGroupItem>
{
    Q_OBJECT
public:
    enum ColumnId { colId, colName, colIsActive, colTermIsActive, colNumber, colTermName, colIsModified,
                    colIsDeleted, colIdAuthor };

    explicit TDataSourceTerminalGroupItems(TDataSourceTerminalGroups *master, QObject *parent = nullptr);

    // A new value of the focused list; -1 without one.
    int AppendRecord() override;
    // An emptied number cell stores the lowest number; switching an item on or off for the
    // panel names and numbers it.
    void SetValue(int row, int column, const QVariant &value) override;
};
