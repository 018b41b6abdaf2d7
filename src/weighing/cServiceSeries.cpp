/*
 * Wraps the weighing-series procedures: loading series and a series' weighings, asking the
 * database for the next series name, and writing one series or many. SaveSeriesList runs
 * SaveSeries for each entry inside the transaction that TServiceDb::SaveList supplies, so each
 * series' id comes from that transaction.
 */
#include "weighing/cServiceSeries.h"

#include "core/uFrmResource.h"
#include "core/uHelpFunctions.h"
#include "core/uServiceDb.h"
#include "platform/exceptionsink.h"

#include <QSqlRecord>

bool TServiceSeries::LoadSeriesList(int idIn, bool onlyActive, TObjectList<TWeighingSeries> &list)
{
    list.Clear();
    return TServiceDb::Read(QStringLiteral("WEIGHTING_SERIES_SELECT_LIST"),
                            TDbParams{{"ID_IN", idIn}, {"ONLY_ACTIVE", onlyActive}}, [&](const QSqlRecord &row) {
                                TWeighingSeries *series = list.AddNew();
                                series->LoadFromQuery(row, true);
                                // The IS_ACTIVE column maps to the series' enabled flag. The
                                // modified flag is cleared after it, so a loaded series reads as
                                // unchanged.
                                series->SetIsEnabled(DbValue::toBool(row, "IS_ACTIVE"));
                                series->SetIsModified(false);
                            });
}

QString TServiceSeries::GetNextSeriesName(int formatNum)
{
    const QString prefix = THelpFunctions::GetSeriesNumberPrefix(formatNum);
    if (prefix.isEmpty() || !TServiceDb::IsConnected())
        return QString();
    try {
        const QSqlRecord row = TServiceDb::Execute(
            QStringLiteral("WEIGHTING_SERIES_NEW_NAME"),
            TDbParams{{"FORMAT_NUM", prefix}, {"ID_USER", TServiceDb::CurrentUserId()}});
        // A status other than Inserted means no name was handed out. An exception is reported and
        // also gives an empty name.
        if (DbValue::toInt(row, "STATUS") != toInt(TDbStatus::Inserted))
            return QString();
        return DbValue::toString(row, "NAME");
    } catch (const std::exception &e) {
        ExceptionSink::report(e, QStringLiteral("TServiceSeries"));
        return QString();
    }
}

bool TServiceSeries::LoadSeriesWeighings(int weighingId, int seriesId, TObjectList<TItemWeighingSeries> &list,
                                         bool firstOnly)
{
    list.Clear();
    // firstOnly limits the same procedure to its first row with the select's first 1 clause.
    const QString sql = firstOnly
        ? QStringLiteral("select first 1 * from WEIGHTING_SELECT_FOR_SERIES(:ID_WEIGHTING, :ID_SERIES_IN)")
        : QStringLiteral("select * from WEIGHTING_SELECT_FOR_SERIES(:ID_WEIGHTING, :ID_SERIES_IN)");
    return TServiceDb::ReadSql(sql, TDbParams{{"ID_WEIGHTING", weighingId}, {"ID_SERIES_IN", seriesId}},
                               [&](const QSqlRecord &row) {
                                   auto item = std::make_unique<TItemWeighingSeries>();
                                   item->LoadFromQuery(row, true);
                                   // The ordinal is taken before Add, so rows are numbered from 1.
                                   item->SetOrdinal(list.Count() + 1);
                                   item->SetValueGross(DbValue::toDouble(row, "VALUE_GROSS"));
                                   item->SetValueTare(DbValue::toDouble(row, "VALUE_TARE"));
                                   item->SetValueNet(DbValue::toDouble(row, "VALUE_NET"));
                                   item->SetWeighingNbr(DbValue::toString(row, "WEIGHING_NBR"));
                                   item->SetIsModified(false);
                                   list.Add(std::move(item));
                               });
}

void TServiceSeries::SaveSeries(TWeighingSeries &series, int formatNum, TResultRec &result, TDbTransaction *tx)
{
    result = TResultRec();
    if (!TServiceDb::IsConnected())
        return;
    const QString name = series.Name().trimmed();
    const TFormatNumRec number = THelpFunctions::ParseSeriesNumber(name, formatNum);
    TDbParams params;
    params.addText(QStringLiteral("NAME"), name)
        .add(QStringLiteral("IS_ACTIVE"), series.IsEnabled())
        .add(QStringLiteral("FORCE_INSERT"), 0);
    // When the name parses as the format's number, its number and prefix are sent; otherwise both
    // go as NULL, with the prefix typed as text.
    if (number.Success) {
        params.add(QStringLiteral("NBR"), number.Number).add(QStringLiteral("FORMAT_NUM"), number.Prefix);
    } else {
        params.addNull(QStringLiteral("NBR")).addNull(QStringLiteral("FORMAT_NUM"), QMetaType::fromType<QString>());
    }
    TWriteRules rules;
    rules.Duplicate = strtxtServiceSeries001;
    rules.DuplicateArg = name;
    result = TServiceDb::WriteItem(series, QStringLiteral("WEIGHTING_SERIES_INSERT_UPDATE"), params, tx, rules);
    // Inside a transaction the id is asked of the transaction, otherwise it is taken from the
    // series.
    if (result.Success)
        result.Code = tx ? tx->IdOf(&series) : series.Id();
}

void TServiceSeries::SaveSeriesList(int formatNum, const TObjectList<TWeighingSeries> &list, TResultRec &result)
{
    result = TServiceDb::SaveList(list.Count(), [&](int index, TDbTransaction &tx) {
        TResultRec one;
        SaveSeries(*list.At(index), formatNum, one, &tx);
        return one;
    });
}
