/*
 * Reads a period's weighings from the database for the weighing list's chart, keeping deleted ones
 * in a separate list. Load stores the period in the manager's filter and passes it to the service,
 * which clears both lists and refills them oldest first. GetFirstDate and GetLastDate then take
 * the span of both lists, falling back to the filter's period when both are empty. The filter's
 * scale and type stay as callers set them through Filter().
 */
#include "weighing/cManagerChartWeightingList.h"

#include "core/uServiceDb.h"

#include <QSqlRecord>

#include <algorithm>

void TServiceChartWeightingList::LoadWeighings(const TInputForRefreshList &filter, TObjectList<TWeighting> &kept,
                                               TObjectList<TWeighting> &deleted)
{
    // Both lists are cleared first, so without a connection the caller gets empty lists rather
    // than stale ones.
    kept.Clear();
    deleted.Clear();
    if (!TServiceDb::IsConnected())
        return;
    // An empty From or To is no limit, as in the list, so both show the same weighings.
    const QVariant noDate(QMetaType::fromType<QDateTime>());
    TDbParams p;
    p.add(QStringLiteral("DATE_START"), filter.PeriodStart.isValid() ? QVariant(filter.PeriodStart) : noDate)
        .add(QStringLiteral("DATE_STOP"), filter.PeriodEnd.isValid() ? QVariant(filter.PeriodEnd) : noDate);
    // The always-true 1 = 1 lets each optional condition below start with and.
    QString sql = QStringLiteral("select * from WEIGHTING_SELECT_LIST(:DATE_START, :DATE_STOP) where 1 = 1 ");
    // Only positive ids filter; 0 (all) adds neither the condition nor its parameter.
    if (filter.IdScale > 0) {
        sql += QStringLiteral(" and ID_SCALE = :ID_SCALE ");
        p.add(QStringLiteral("ID_SCALE"), filter.IdScale);
    }
    if (filter.IdWeightingType > 0) {
        sql += QStringLiteral(" and ID_WEIGHTING_TYPE = :ID_WEIGHTING_TYPE ");
        p.add(QStringLiteral("ID_WEIGHTING_TYPE"), filter.IdWeightingType);
    }
    // ID breaks ties between weighings created at the same moment, so the order of both lists is
    // stable.
    sql += QStringLiteral(" order by creation_date asc, ID asc");
    TServiceDb::ReadSql(sql, p, [&](const QSqlRecord &row) {
        auto w = std::make_unique<TWeighting>();
        w->LoadFromQuery(row, true);
        w->SetIdScale(DbValue::toInt(row, "ID_SCALE"));
        w->SetIdWeightingType(DbValue::toInt(row, "ID_WEIGHTING_TYPE"));
        w->SetIsDeleted(DbValue::toBool(row, "IS_DELETED"));
        w->SetValueNet(DbValue::toDouble(row, "VALUE_NET"));
        w->SetValueGross(DbValue::toDouble(row, "VALUE_GROSS"));
        w->SetValueTare(DbValue::toDouble(row, "VALUE_TARE"));
        w->SetValueReal(DbValue::toDouble(row, "VALUE_REAL"));
        w->SetIdUnit(DbValue::toInt(row, "ID_UNIT"));
        w->SetIsHandTare(DbValue::toBool(row, "IS_HAND_TARE"));
        w->SetIdSeries(DbValue::toInt(row, "ID_WEIGHTING_SERIES"));
        w->SetNbr(DbValue::toString(row, "WEIGHT_NBR"));
        // Cleared after the setters: the measured-value setters mark the weighing modified on
        // every write, so a freshly read row would otherwise look edited.
        w->SetIsModified(false);
        (w->IsDeleted() ? deleted : kept).Add(std::move(w));
    });
}

TManagerChartWeightingList::TManagerChartWeightingList() : m_filter(new TInputForRefreshList(this)) {}

TManagerChartWeightingList::~TManagerChartWeightingList() = default;

void TManagerChartWeightingList::Load(const QDateTime &start, const QDateTime &end)
{
    m_filter->PeriodStart = start;
    m_filter->PeriodEnd = end;
    m_service.LoadWeighings(*m_filter, m_kept, m_deleted);
}

QDateTime TManagerChartWeightingList::GetFirstDate() const
{
    // Each list is ordered oldest first, so its first row is its earliest; e.g. kept starting
    // 10:00 and deleted starting 09:30 give 09:30.
    const TWeighting *a = m_kept.IsEmpty() ? nullptr : m_kept.At(0);
    const TWeighting *b = m_deleted.IsEmpty() ? nullptr : m_deleted.At(0);
    if (a && b)
        return std::min(a->CreationDate(), b->CreationDate());
    if (a || b)
        return (a ? a : b)->CreationDate();
    return m_filter->PeriodStart;
}

QDateTime TManagerChartWeightingList::GetLastDate() const
{
    // Each list's last row is its latest, so the later of the two is the chart's end.
    const TWeighting *a = m_kept.Last();
    const TWeighting *b = m_deleted.Last();
    if (a && b)
        return std::max(a->CreationDate(), b->CreationDate());
    if (a || b)
        return (a ? a : b)->CreationDate();
    return m_filter->PeriodEnd;
}

void TManagerChartWeightingList::Clear()
{
    m_kept.Clear();
    m_deleted.Clear();
}
