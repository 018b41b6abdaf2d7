#pragma once

#include "core/uObjectList.h"
#include "core/uSingleton.h"
#include "weighing/cServiceReports.h"
#include "weighing/cServiceSeries.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

class MemTable;

// One point of a series' line: X by the chart's x axis, Y the net value.
struct TWeighingSeriesValue
{
    double X = 0;
    double Y = 0;
};

// One line of the chart: the values of one series.
class TWeighingChartSeries
{
public:
    QString SeriesName;
    int SeriesId = 0;
    QList<TWeighingSeriesValue> Values;
};

// A chart request: the weighing type, the x axis (XAxisNextNumber, XAxisWeighingDate
// or the id of an integer or real attribute; 0 none) and the series to draw.
class TWeighingSeriesForChart
{
public:
    static constexpr int XAxisNextNumber = -1;
    static constexpr int XAxisWeighingDate = -2;

    int IdWeightingType = 0;
    int XAxis = 0;
    QString XAxisCaption;
    TObjectList<TWeighingChartSeries> Series;
};

// A series chosen in the series window: its id and name.
struct TSeriesRef
{
    int Id = 0;
    QString Name;
};

// The data of the weighing series window: the weighings of chosen series of one weighing
// type as a report table, the chart points per series, and the series questions of the
// scale window and the series list (the next series name, a series' first weighing).
class TManagerWeightingSeries : public QObject, public TSingleton<TManagerWeightingSeries>
{
    Q_OBJECT
    TSINGLETON_ACCESS(TManagerWeightingSeries)
    static constexpr int ReleaseRank = 220;
public:
    ~TManagerWeightingSeries() override;

    // "Next number", "Weighing date", then the type's integer and real attributes in
    // their order, each with its attribute type id.
    void GetXAxisChoices(int weightingTypeId, TObjectList<TItemDBBase> &list);
    // The first weighing of a series, 0 when it has none.
    int GetFirstWeighingOfSeries(int seriesId);
    // The name of a new series in the station's series format (taken at once).
    QString GetNextSeriesName();

    // The report table of the weighings of the series: every field of the type, the
    // series column "field_2" among them. False when the read failed.
    bool LoadGridData(int weightingTypeId, const QList<TSeriesRef> &seriesList);
    MemTable *Table() const { return m_table.get(); }
    void CloseTable();

    // Fills the values of the chart's series from the report table of its type and x
    // axis: rows in table order, each to the first chart series of the row's series
    // name. X is the running number of the series' values, the attribute's number, or
    // the weighing date in milliseconds since the epoch; an empty value counts 0.
    // False when the read failed.
    bool LoadChartData(TWeighingSeriesForChart &chart);

private:
    TManagerWeightingSeries();

    TServiceReports m_serviceReports;
    TServiceSeries m_serviceSeries;
    std::unique_ptr<MemTable> m_table;
};
