/*
 * Binds a list of weighing series to grid columns, giving each named property a column kind, and
 * makes each new row enabled. The creation date column is served as a plain date instead of the
 * base class's value.
 */
#include "weighing/cDataSourceSeries.h"

using K = TDataSourceBase::ColumnKind;

TDataSourceSeries::TDataSourceSeries(TObjectList<TWeighingSeries> *list, QObject *parent)
    : TListDataSource<TWeighingSeries>(list,
                                       {{"Id", K::Id},
                                        {"Name", K::Name},
                                        {"IsEnabled", K::Flag},
                                        {"CreationDate", K::ReadOnly},
                                        {"IsModified", K::Modified},
                                        {"IsDeleted", K::Flag},
                                        {"IdAuthor", K::ReadOnly}},
                                       parent)
{
}

QVariant TDataSourceSeries::GetValue(int row, int column) const
{
    // colCreationDate is the fourth enum value, matching "CreationDate" as the fourth entry in the
    // constructor's column list; the two orders must stay aligned.
    if (column == colCreationDate) {
        const TWeighingSeries *series = Item(row);
        if (!series)
            return QVariant();
        // An invalid creation date gives an empty cell. A valid one drops its time, so every
        // series made on one day shows the same value.
        return series->CreationDate().isValid() ? QVariant(series->CreationDate().date()) : QVariant();
    }
    return TListDataSource<TWeighingSeries>::GetValue(row, column);
}

std::unique_ptr<TWeighingSeries> TDataSourceSeries::NewItem() const
{
    auto series = std::make_unique<TWeighingSeries>();
    series->SetIsEnabled(true);
    return series;
}
