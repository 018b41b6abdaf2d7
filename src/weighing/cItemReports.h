#pragma once

#include "core/cDataSourceBase.h"
#include "core/uObjectList.h"
#include "masterdata/cItemWeightingType.h"

#include <QDateTime>
#include <QList>

// The fixed fields a report offers beside the attributes of a weighing type: their
// negative ids stand in for an attribute type id.
namespace ReportPseudoField {
inline constexpr int WeighingDate = -2;
inline constexpr int Net = -3;
inline constexpr int Tare = -4;
inline constexpr int Gross = -5;
inline constexpr int ScaleName = -6;
inline constexpr int WeighingNumber = -7;
inline constexpr int Series = -8;
} // namespace ReportPseudoField

// One column choice of a report: a weighing attribute or a fixed field, whether it is
// in the report and the value its rows are filtered on.
class TReportField : public TWeightingAttribType
{
    Q_OBJECT
    Q_PROPERTY(bool HasTare READ HasTare WRITE SetHasTare)
    Q_PROPERTY(int IdField READ IdField WRITE SetIdField)
    Q_PROPERTY(bool Checked READ Checked WRITE SetChecked)
    Q_PROPERTY(QString ValueStr READ ValueStr WRITE SetValueStr)
    Q_PROPERTY(int IdValue READ IdValue WRITE SetIdValue)
    // What a stored template keeps of a field, in this order.
    Q_CLASSINFO("PublishedProperties",
                "Name,IdAttributeType,IdWeightingType,HasTare,IdField,Checked,ValueStr,IdValue")
public:
    explicit TReportField(QObject *parent = nullptr);

    int IdField() const { return m_idField; }
    bool Checked() const { return m_checked; }
    QString ValueStr() const { return m_valueStr; }
    int IdValue() const { return m_idValue; }
    void SetIdField(int value) { assign(m_idField, value); }
    void SetChecked(bool value) { assign(m_checked, value); }
    void SetValueStr(const QString &value) { assign(m_valueStr, value); }
    void SetIdValue(int value) { assign(m_idValue, value); }
    void SetHasTare(bool value) { assign(m_hasTare, value); }

    // The report table's column of this field.
    QString ColumnName() const { return ColumnNameFor(IdAttributeType()); }
    static QString ColumnNameFor(int idAttributeType) { return QStringLiteral("field_%1").arg(idAttributeType + 10); }

    void CopyFrom(const TReportField &source);
    void CopyFrom(const TWeightingAttribType &source) { TWeightingAttribType::CopyFrom(source); }

private:
    int m_idField = 0;
    bool m_checked = false;
    QString m_valueStr;
    int m_idValue = 0;
};

// The criteria of a report: period, scale, weighing type, sort field and the chosen fields.
class TInputForReport : public TBaseControlBind
{
    Q_OBJECT
    Q_PROPERTY(QDateTime DateStart READ DateStart WRITE SetDateStart)
    Q_PROPERTY(QDateTime DateStop READ DateStop WRITE SetDateStop)
    Q_PROPERTY(int IdScale READ IdScale WRITE SetIdScale)
    Q_PROPERTY(int IdWeightingType READ IdWeightingType WRITE SetIdWeightingType)
    Q_PROPERTY(int IdSortField READ IdSortField WRITE SetIdSortField)
    Q_PROPERTY(bool SortAscending READ SortAscending WRITE SetSortAscending)
    Q_PROPERTY(bool SortDescending READ SortDescending WRITE SetSortDescending)
    Q_PROPERTY(int DateType READ DateType WRITE SetDateType)
    Q_PROPERTY(QDateTime CustomDate READ CustomDate WRITE SetCustomDate)
    Q_CLASSINFO("PublishedProperties",
                "DateStart,DateStop,IdScale,IdWeightingType,IdSortField,SortAscending,SortDescending,DateType,"
                "CustomDate")
public:
    enum { Today = 0, CurrentMonth = 1, OneDay = 2, Range = 3 };

    explicit TInputForReport(QObject *parent = nullptr);

    QDateTime DateStart() const { return m_dateStart; }
    QDateTime DateStop() const { return m_dateStop; }
    int IdScale() const { return m_idScale; }
    int IdWeightingType() const { return m_idWeightingType; }
    int IdSortField() const { return m_idSortField; }
    bool SortAscending() const { return m_sortAscending; }
    bool SortDescending() const { return !m_sortAscending; }
    int DateType() const { return m_dateType; }
    QDateTime CustomDate() const { return m_customDate; }
    void SetDateStart(const QDateTime &value) { m_dateStart = value; }
    void SetDateStop(const QDateTime &value) { m_dateStop = value; }
    void SetIdScale(int value) { m_idScale = value; }
    void SetIdWeightingType(int value);
    void SetIdSortField(int value) { m_idSortField = value; }
    void SetSortAscending(bool value) { m_sortAscending = value; }
    void SetSortDescending(bool value) { m_sortAscending = !value; }
    void SetDateType(int value) { m_dateType = value; }
    void SetCustomDate(const QDateTime &value);

    TObjectList<TReportField> &ListReportFields() { return m_listReportFields; }
    const TObjectList<TReportField> &ListReportFields() const { return m_listReportFields; }

    bool WeightingTypeChanged = false;
    // Gross, tare and net as text with their scale's decimals (printing), or as numbers.
    bool FormatWeights = false;
    bool IsSeries = false;
    QList<int> SeriesIds;

    void Reset();
    // Criteria of the weighing series window: the weighings of the given series.
    void InitForSeries(int idWeightingType, const QList<int> &seriesIds);

    // The last moment of a day that a period ending that day includes (23:59:59.999);
    // the weighing list ends its days the same way.
    static QTime EndOfDay() { return QTime(23, 59, 59, 999); }

    // The period the report covers; a null date-time (no limit) unless DateType is 0-3.
    // A day ends at 23:59:59.999, so weighings of its last second are in it.
    QDateTime GetPeriodStart() const;
    QDateTime GetPeriodEnd() const;
    // The report table's sort order as index fields ("field_8:AN" ...).
    QString GetSortOrder() const;

private:
    QDateTime m_dateStart;
    QDateTime m_dateStop;
    int m_idScale = 0;
    int m_idWeightingType = 0;
    int m_idSortField = 0;
    bool m_sortAscending = true;
    int m_dateType = 0;
    QDateTime m_customDate;
    TObjectList<TReportField> m_listReportFields;
};

// The field list of the report wizard's grid: IdField, Checked, IdAttributeType,
// IdDictDataType, IdKind, ValueStr.
class TDataSourceReportFields : public TDataSourceBase
{
    Q_OBJECT
public:
    enum Col { ColIdField, ColChecked, ColIdAttributeType, ColIdDictDataType, ColIdKind, ColValueStr };

    explicit TDataSourceReportFields(TObjectList<TReportField> &fields, QObject *parent = nullptr);

    int RecordCount() const override { return m_fields.Count(); }
    TItemDBBase *GetItem(int index) const override;
    void SetFilterValue(int row, int id, const QString &text);

private:
    TObjectList<TReportField> &m_fields;
};
