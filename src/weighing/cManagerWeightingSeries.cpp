/*
 * Supplies the weighing series window with the x-axis choices for a chart, the grid table of the
 * chosen series and the chart points. Both the grid and the chart go through prepareCriteria,
 * which sets report criteria into series mode and checks every field the report service offers.
 * They then go through the report service's table builder. The grid keeps its table in m_table,
 * while the chart reads into a local table. The next series name and a series' first weighing come
 * straight from the series service.
 */
#include "weighing/cManagerWeightingSeries.h"

#include "core/cManagerSettings.h"
#include "core/uFrmResource.h"
#include "masterdata/cItemAttributeType.h"
#include "masterdata/cManagerWeightingTypes.h"
#include "report/memtable.h"
#include "weighing/cItemReports.h"

#include <QDateTime>

namespace {
constexpr int kIntegerType = 11;
constexpr int kRealType = 12;

// Criteria of the series in series mode with every field of the type or one attribute.
void prepareCriteria(TServiceReports &service, TInputForReport &criteria, int weightingTypeId,
                     const QList<int> &seriesIds, int singleAttribute)
{
    criteria.InitForSeries(weightingTypeId, seriesIds);
    TObjectList<TReportField> fields;
    TObjectList<TAttributeType> pseudoTypes;
    // singleAttribute is 0 for the grid and the chart's x axis for the chart; it is passed on to
    // GetReportFields.
    service.GetReportFields(weightingTypeId, singleAttribute, true, fields, pseudoTypes);
    for (const TReportField *field : fields) {
        // Each offered field is copied into the criteria and checked, so every one becomes a
        // column of the table.
        TReportField *chosen = criteria.ListReportFields().AddNew();
        chosen->CopyFrom(*field);
        chosen->SetChecked(true);
    }
}
} // namespace

TManagerWeightingSeries::TManagerWeightingSeries() : m_table(std::make_unique<MemTable>()) {}

TManagerWeightingSeries::~TManagerWeightingSeries() = default;

void TManagerWeightingSeries::GetXAxisChoices(int weightingTypeId, TObjectList<TItemDBBase> &list)
{
    // The two fixed choices come first, with the ids XAxisNextNumber and XAxisWeighingDate.
    list.Clear();
    TItemDBBase *next = list.AddNew();
    next->SetID(TWeighingSeriesForChart::XAxisNextNumber);
    next->SetName(strtxtManagerWeightingSeries002);
    TItemDBBase *date = list.AddNew();
    date->SetID(TWeighingSeriesForChart::XAxisWeighingDate);
    date->SetName(strtxtManagerWeightingSeries003);
    TObjectList<TWeightingAttribType> attributes;
    TManagerWeightingTypes::GetInstance()->GetWeightingAttribTypes(weightingTypeId, attributes);
    for (const TWeightingAttribType *attribute : attributes) {
        // Only attributes whose data type id is kIntegerType or kRealType become choices, in the
        // order the manager returns them.
        if (attribute->IdDictDataType() != kIntegerType && attribute->IdDictDataType() != kRealType)
            continue;
        TItemDBBase *choice = list.AddNew();
        choice->SetID(attribute->IdAttributeType());
        choice->SetName(attribute->Name());
    }
}

int TManagerWeightingSeries::GetFirstWeighingOfSeries(int seriesId)
{
    TObjectList<TItemWeighingSeries> rows;
    m_serviceSeries.LoadSeriesWeighings(0, seriesId, rows, true);
    // The first row of the service's answer gives the id; no rows gives 0.
    return rows.Count() > 0 ? rows.At(0)->Id() : 0;
}

QString TManagerWeightingSeries::GetNextSeriesName()
{
    return m_serviceSeries.GetNextSeriesName(TManagerSettings::GetInstance()->Current()->IdSeriesFormatNum());
}

bool TManagerWeightingSeries::LoadGridData(int weightingTypeId, const QList<TSeriesRef> &seriesList)
{
    QList<int> ids;
    for (const TSeriesRef &series : seriesList)
        ids << series.Id;
    TInputForReport criteria;
    prepareCriteria(m_serviceReports, criteria, weightingTypeId, ids, 0);
    bool readError = false;
    // Only the read error flag decides the result, so an empty table still counts as success.
    m_serviceReports.BuildReportTable(criteria, *m_table, &readError);
    return !readError;
}

void TManagerWeightingSeries::CloseTable()
{
    m_table->Clear();
    m_table->Refresh();
}

bool TManagerWeightingSeries::LoadChartData(TWeighingSeriesForChart &chart)
{
    // An XAxis of 0 means no axis was chosen: nothing is read, the values stay as they are, and
    // the call reports success.
    if (chart.XAxis == 0)
        return true;
    QList<int> ids;
    for (const TWeighingChartSeries *series : chart.Series)
        ids << series->SeriesId;
    TInputForReport criteria;
    prepareCriteria(m_serviceReports, criteria, chart.IdWeightingType, ids, chart.XAxis);
    MemTable table;
    bool readError = false;
    m_serviceReports.BuildReportTable(criteria, table, &readError);
    if (readError)
        return false;
    const int seriesColumn = table.ColumnIndex(TReportField::ColumnNameFor(ReportPseudoField::Series));
    const int netColumn = table.ColumnIndex(TReportField::ColumnNameFor(ReportPseudoField::Net));
    // Next number needs no column because its X is counted below; -1 marks the absence of a
    // column.
    const int xColumn = chart.XAxis == TWeighingSeriesForChart::XAxisNextNumber
        ? -1
        : table.ColumnIndex(TReportField::ColumnNameFor(chart.XAxis));
    // Without a series or net column no points are added, but the call still succeeds.
    if (seriesColumn < 0 || netColumn < 0)
        return true;
    for (int record = 0; record < table.RecordCount(); ++record) {
        // Rows are matched to chart series by name, not id. The first chart series with that name
        // takes the row, and rows with unknown names are skipped.
        const QString name = table.RecordValue(record, seriesColumn).toString();
        TWeighingChartSeries *target = nullptr;
        for (TWeighingChartSeries *series : chart.Series) {
            if (series->SeriesName == name) {
                target = series;
                break;
            }
        }
        if (!target)
            continue;
        TWeighingSeriesValue value;
        value.Y = table.RecordValue(record, netColumn).toDouble();
        if (chart.XAxis == TWeighingSeriesForChart::XAxisNextNumber) {
            // The running number starts at 1, so a series' third row gets X 3.
            value.X = target->Values.size() + 1;
        } else if (xColumn >= 0) {
            const QVariant x = table.RecordValue(record, xColumn);
            // A date-time becomes milliseconds since the epoch, and a date does too, taken at its
            // start of day in local time. Anything else converts to a number, and an empty or
            // unconvertible value gives 0. When the x column is missing, X stays 0.
            if (x.typeId() == QMetaType::QDateTime)
                value.X = double(x.toDateTime().toMSecsSinceEpoch());
            else if (x.typeId() == QMetaType::QDate)
                value.X = double(x.toDate().startOfDay().toMSecsSinceEpoch());
            else
                value.X = x.toDouble();
        }
        target->Values.append(value);
    }
    return true;
}
