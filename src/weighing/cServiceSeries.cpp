#include "weighing/cServiceSeries.h"

#include "core/uServiceDb.h"

#include <QSqlRecord>

bool TServiceSeries::LoadSeriesWeighings(int weighingId, int seriesId, TObjectList<TItemWeighingSeries> &list,
                                         bool firstOnly)
{
    list.Clear();
    const QString sql = firstOnly
        ? QStringLiteral("select first 1 * from WEIGHTING_SELECT_FOR_SERIES(:ID_WEIGHTING, :ID_SERIES_IN)")
        : QStringLiteral("select * from WEIGHTING_SELECT_FOR_SERIES(:ID_WEIGHTING, :ID_SERIES_IN)");
    return TServiceDb::ReadSql(sql, TDbParams{{"ID_WEIGHTING", weighingId}, {"ID_SERIES_IN", seriesId}},
                               [&](const QSqlRecord &row) {
                                   auto item = std::make_unique<TItemWeighingSeries>();
                                   item->LoadFromQuery(row, true);
                                   item->SetOrdinal(list.Count() + 1);
                                   item->SetValueGross(DbValue::toDouble(row, "VALUE_GROSS"));
                                   item->SetValueTare(DbValue::toDouble(row, "VALUE_TARE"));
                                   item->SetValueNet(DbValue::toDouble(row, "VALUE_NET"));
                                   item->SetWeighingNbr(DbValue::toString(row, "WEIGHING_NBR"));
                                   item->SetIsModified(false);
                                   list.Add(std::move(item));
                               });
}
