/*
 * Exposes the terminal list as a table source with five columns, all of kind ReadOnly, in the
 * order of ColumnId.
 */
#include "terminals/cDataSourceTerminals.h"

using K = TDataSourceBase::ColumnKind;

TDataSourceTerminals::TDataSourceTerminals(TObjectList<TItemTerminal> *list, QObject *parent)
    : TListDataSource<TItemTerminal>(list,
                                     {{"Id", K::ReadOnly},
                                      {"Name", K::ReadOnly},
                                      {"IsActive", K::ReadOnly},
                                      {"IsModified", K::ReadOnly},
                                      {"IsDeleted", K::ReadOnly}},
                                     parent)
{
}
