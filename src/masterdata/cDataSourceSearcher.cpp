#include "masterdata/cDataSourceSearcher.h"

using K = TDataSourceBase::ColumnKind;

// Maps searcher result properties to six read-only columns in ColumnId order. It turns off
// appending and deleting, so the grid only shows results.
TDataSourceSearcher::TDataSourceSearcher(TObjectList<TItemSearcher> *list, QObject *parent)
    : TListDataSource<TItemSearcher>(list,
                                     {{"Id", K::ReadOnly},
                                      {"Additional1", K::ReadOnly},
                                      {"Name", K::ReadOnly},
                                      {"Additional2", K::ReadOnly},
                                      {"Additional3", K::ReadOnly},
                                      {"Additional4", K::ReadOnly}},
                                     parent)
{
    SetCanAppend(false);
    SetCanDelete(false);
}
