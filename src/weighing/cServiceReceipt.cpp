/*
 * Loads one weighing by its Id through the weighing list procedure and copies that row's columns
 * into the TWeighting. Both period bounds go in as typed nulls, and the Id is matched in the where
 * clause.
 */
#include "weighing/cServiceReceipt.h"

#include "core/uServiceDb.h"
#include "weighing/cItemWeighting.h"

#include <QSqlRecord>

bool TServiceReceipt::LoadWeighing(TWeighting &weighing)
{
    bool found = false;
    TServiceDb::ReadSql(
        QStringLiteral("select * from WEIGHTING_SELECT_LIST(:DATE_START, :DATE_STOP) where ID = :ID"),
        TDbParams()
            .addNull(QStringLiteral("DATE_START"), QMetaType::fromType<QDateTime>())
            .addNull(QStringLiteral("DATE_STOP"), QMetaType::fromType<QDateTime>())
            .add(QStringLiteral("ID"), weighing.Id()),
        [&](const QSqlRecord &row) {
            // Only the first matching row is copied and any later ones are ignored. found then
            // tells the caller whether a row came at all.
            if (found)
                return;
            found = true;
            weighing.LoadFromQuery(row, true);
            weighing.SetNbr(DbValue::toString(row, "WEIGHT_NBR"));
            weighing.SetIdScale(DbValue::toInt(row, "ID_SCALE"));
            weighing.SetIdWeightingType(DbValue::toInt(row, "ID_WEIGHTING_TYPE"));
            weighing.SetIsDeleted(DbValue::toBool(row, "IS_DELETED"));
            weighing.SetValueNet(DbValue::toDouble(row, "VALUE_NET"));
            weighing.SetValueGross(DbValue::toDouble(row, "VALUE_GROSS"));
            weighing.SetValueTare(DbValue::toDouble(row, "VALUE_TARE"));
            weighing.SetValueReal(DbValue::toDouble(row, "VALUE_REAL"));
            weighing.SetIdUnit(DbValue::toInt(row, "ID_UNIT"));
            weighing.SetAlibiNbr(DbValue::toInt(row, "ALIBI_NBR"));
            weighing.SetIsHandTare(DbValue::toBool(row, "IS_HAND_TARE"));
            weighing.SetIdSeries(DbValue::toInt(row, "ID_WEIGHTING_SERIES"));
            weighing.SetSeriesName(DbValue::toString(row, "SERIES_NAME"));
            // Cleared after every setter has run, so the freshly loaded weighing starts out
            // unmodified.
            weighing.SetIsModified(false);
        });
    return found;
}
