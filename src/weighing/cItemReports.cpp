/*
 * Holds the inputs of a report run. TInputForReport keeps the chosen period, scale, weighing type
 * and sort field, and turns them into period bounds and a sort string. TReportField carries each
 * field's check flag and filter value, which TDataSourceReportFields exposes as a grid that cannot
 * add or delete rows. Reset restores the defaults; InitForSeries switches to a series report whose
 * sort starts with the series column.
 */
#include "weighing/cItemReports.h"

#include "platform/clock.h"

TReportField::TReportField(QObject *parent)
    : TWeightingAttribType(parent)
{
}

void TReportField::CopyFrom(const TReportField &source)
{
    TWeightingAttribType::CopyFrom(source);
    m_idField = source.m_idField;
    m_checked = source.m_checked;
    m_valueStr = source.m_valueStr;
    m_idValue = source.m_idValue;
}

TInputForReport::TInputForReport(QObject *parent)
    : TBaseControlBind(parent)
{
    Reset();
}

void TInputForReport::SetIdWeightingType(int value)
{
    // WeightingTypeChanged is set only on a real change and stays set until Reset clears it.
    if (m_idWeightingType == value)
        return;
    m_idWeightingType = value;
    WeightingTypeChanged = true;
}

void TInputForReport::SetCustomDate(const QDateTime &value)
{
    // Keeps only the day, at midnight; an invalid input clears the custom date.
    const QDateTime day = value.isValid() ? QDateTime(value.date(), QTime(0, 0)) : QDateTime();
    if (day != m_customDate)
        m_customDate = day;
}

void TInputForReport::Reset()
{
    m_dateStart = QDateTime();
    m_dateStop = QDateTime();
    m_idScale = 0;
    m_idWeightingType = 0;
    m_idSortField = 0;
    m_sortAscending = true;
    WeightingTypeChanged = false;
    FormatWeights = false;
    m_dateType = Today;
    // The custom day defaults to today, so OneDay has a value before one is chosen.
    m_customDate = QDateTime(Clock::today(), QTime(0, 0));
    IsSeries = false;
    SeriesIds.clear();
}

// Sets the Range type with both bounds invalid, so both period getters return invalid dates until
// bounds are set. WeightingTypeChanged and the custom date are left untouched.
void TInputForReport::InitForSeries(int idWeightingType, const QList<int> &seriesIds)
{
    m_dateStart = QDateTime();
    m_dateStop = QDateTime();
    m_idScale = 0;
    m_idWeightingType = idWeightingType;
    m_dateType = Range;
    FormatWeights = false;
    m_sortAscending = true;
    m_idSortField = ReportPseudoField::WeighingDate;
    IsSeries = true;
    SeriesIds = seriesIds;
}

QDateTime TInputForReport::GetPeriodStart() const
{
    const QDate today = Clock::today();
    switch (m_dateType) {
    case Today:
        return QDateTime(today, QTime(0, 0));
    case CurrentMonth:
        return QDateTime(QDate(today.year(), today.month(), 1), QTime(0, 0));
    case OneDay:
        // OneDay runs from midnight of the stored day to EndOfDay of the same day.
        return m_customDate.isValid() ? QDateTime(m_customDate.date(), QTime(0, 0)) : QDateTime();
    case Range:
        return m_dateStart;
    default:
        return QDateTime();
    }
}

QDateTime TInputForReport::GetPeriodEnd() const
{
    const QDate today = Clock::today();
    switch (m_dateType) {
    case Today:
        return QDateTime(today, EndOfDay());
    case CurrentMonth:
        // daysInMonth gives the last day, so in a leap-year February the period ends on the 29th.
        return QDateTime(QDate(today.year(), today.month(), today.daysInMonth()), EndOfDay());
    case OneDay:
        return m_customDate.isValid() ? QDateTime(m_customDate.date(), EndOfDay()) : QDateTime();
    case Range:
        return m_dateStop;
    default:
        return QDateTime();
    }
}

QString TInputForReport::GetSortOrder() const
{
    // Produces name:AN or name:DN pairs. A series report sorted descending by weighing number
    // gives the series column with ":AN;" followed by "id_weighing:DN;". A field sort ends without
    // ';'. An unknown sort field leaves only the series part, or an empty string.
    QString order;
    if (IsSeries)
        order = TReportField::ColumnNameFor(ReportPseudoField::Series) + QStringLiteral(":AN;");
    const QString direction = m_sortAscending ? QStringLiteral(":AN") : QStringLiteral(":DN");
    if (m_idSortField == ReportPseudoField::WeighingNumber)
        return order + QStringLiteral("id_weighing") + direction + u';';
    for (const TReportField *field : m_listReportFields) {
        if (field->IdField() == m_idSortField)
            return order + field->ColumnName() + direction;
    }
    return order;
}

TDataSourceReportFields::TDataSourceReportFields(TObjectList<TReportField> &fields, QObject *parent)
    : TDataSourceBase({{"IdField", ColumnKind::Integer},
                       {"Checked", ColumnKind::Flag},
                       {"IdAttributeType", ColumnKind::Integer},
                       {"IdDictDataType", ColumnKind::Integer},
                       {"IdKind", ColumnKind::Integer},
                       {"ValueStr", ColumnKind::Text}},
                      parent),
      m_fields(fields)
{
    // The rows are the fixed field list, so the grid may only edit them.
    SetCanAppend(false);
    SetCanDelete(false);
}

TItemDBBase *TDataSourceReportFields::GetItem(int index) const
{
    return index >= 0 && index < m_fields.Count() ? m_fields.At(index) : nullptr;
}

void TDataSourceReportFields::SetFilterValue(int row, int id, const QString &text)
{
    // An out-of-range row does nothing. Otherwise the id and the text are set together, the source
    // is marked modified, and the row is announced to the views.
    TReportField *field = static_cast<TReportField *>(GetItem(row));
    if (!field)
        return;
    field->SetIdValue(id);
    field->SetValueStr(text);
    SetIsModified(true);
    RowChanged(row);
}
