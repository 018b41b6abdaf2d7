#pragma once

#include "core/cDataSourceBase.h"
#include "terminals/cItemTerminal.h"

// The terminal list. Nothing of a row is written back: the list window saves nothing.
class TDataSourceTerminals : public TListDataSource<TItemTerminal>
{
    Q_OBJECT
public:
    enum ColumnId { colId, colName, colIsActive, colIsModified, colIsDeleted };

    explicit TDataSourceTerminals(TObjectList<TItemTerminal> *list, QObject *parent = nullptr);
};
