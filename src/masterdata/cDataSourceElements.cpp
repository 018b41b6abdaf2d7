/*
 * Maps element properties to grid columns in ColumnId order. Every column is read only and
 * SetValue ignores edits, so the grid only displays elements.
 */
#include "masterdata/cDataSourceElements.h"

using K = TDataSourceBase::ColumnKind;

TDataSourceElements::TDataSourceElements(TObjectList<TElement> *list, QObject *parent)
    : TListDataSource<TElement>(list,
                                {{"Id", K::ReadOnly},
                                 {"Name", K::ReadOnly},
                                 {"IdElementType", K::ReadOnly},
                                 {"IsActive", K::ReadOnly},
                                 {"IsModified", K::ReadOnly},
                                 {"IsDeleted", K::ReadOnly}},
                                parent)
{
}
