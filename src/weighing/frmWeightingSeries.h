#pragma once

#include "core/uAncestorForMDIChild.h"
#include "core/uSingleWindow.h"
#include "weighing/cManagerWeightingSeries.h"

#include <QAbstractTableModel>
#include <QComboBox>

class MemTable;
class QAction;
class QCheckBox;
class ChartPanel;
class QStandardItemModel;
class QTabWidget;
class QTableView;
class QToolBar;

// A drop-down of check boxes, one per series; the box shows the checked names, or
// "---" when none is checked. Delete unchecks all.
class TSeriesCheckCombo : public QComboBox
{
    Q_OBJECT
public:
    explicit TSeriesCheckCombo(QWidget *parent = nullptr);

    void ClearItems();
    void AddItem(const QString &name, int tag);
    void SetChecked(int index, bool checked);
    bool IsChecked(int index) const;
    void UncheckAll();
    // The checked entries in list order.
    QList<TSeriesRef> CheckedItems() const;
    QString DisplayText() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QStandardItemModel *m_model;
};

// The report table of the series window as grid rows: with grouping, one group row per
// series (by name) holding the series name, its net sum and net average, followed by its
// weighings, whose series column is left out; without grouping the table as it is.
class TSeriesGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int GroupRowRole = Qt::UserRole + 60;

    explicit TSeriesGridModel(QObject *parent = nullptr);

    // Shows the table (owned elsewhere; nullptr shows nothing).
    void SetTable(MemTable *table, bool grouped);
    bool IsGroupRow(int row) const;
    // The table column of a model column.
    int TableColumn(int column) const { return m_columns.value(column, -1); }

    // "Net sum 0.0000": the text around the number pattern kept, the number in its place.
    static QString FormatWithPattern(const QString &pattern, double value);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Row
    {
        bool group = false;
        int record = -1;
        QString series;
        double sum = 0;
        double average = 0;
    };
    MemTable *m_table = nullptr;
    QList<int> m_columns;
    QList<Row> m_rows;
    int m_netColumn = -1;
};

// The weighings of chosen series of one weighing type: a grid, grouped by series with
// their net sums and averages or not, saved as text, CSV or spreadsheet; and a chart of
// the net value of each series over the chosen x axis, saved as a picture. At most one
// is open.
class TFormWeightingSeries : public TFormAncestorForMDIChild, public TSingleWindow<TFormWeightingSeries>
{
    Q_OBJECT
public:

    explicit TFormWeightingSeries(QWidget *parent = nullptr);
    ~TFormWeightingSeries() override;

    void NotifyDataChanged(TChildWindowId) override {}

    enum Tab { TabWeighings, TabChart };
    void SetTab(Tab tab);

    void actElemRefreshExecute();
    void actSaveListExecute();
    void actChartZoomInExecute();
    void actChartZoomOutExecute();
    void actChartDefSizeExecute();
    void actChartSaveExecute();

    const TWeighingSeriesForChart &ChartRequest() const { return m_chart; }
    TSeriesGridModel *GridModel() const { return m_gridModel; }

    QToolBar *toolBar() const { return m_toolBar; }
    QComboBox *cmbWeightingType = nullptr;
    TSeriesCheckCombo *chCmbSeries = nullptr;
    QCheckBox *chbGroupSeries = nullptr;
    QComboBox *cmbAxisX = nullptr;
    QAction *actElemRefresh = nullptr;
    QAction *actSaveList = nullptr;
    QAction *actClose = nullptr;
    QAction *actChartZoomIn = nullptr;
    QAction *actChartZoomOut = nullptr;
    QAction *actChartDefSize = nullptr;
    QAction *actChartSave = nullptr;
    QTabWidget *pcMainWeightings = nullptr;
    QTableView *gridWeightings = nullptr;
    // The chart, or a note of why there is none.
    QWidget *chartWeightings = nullptr;

private:
    // The checked series of the chosen weighing type (none without a type); the type's id
    // in *typeId when asked.
    QList<TSeriesRef> ChosenSeries(int *typeId) const;
    bool m_chartLoaded = false;
    void cmbWeightingTypeChange();
    void pcMainWeightingsChange();
    void ShowGrid();
    void BuildChart();
    void FitChart();

    QToolBar *m_toolBar = nullptr;
    QAction *m_groupAction = nullptr;
    QAction *m_axisAction = nullptr;
    TSeriesGridModel *m_gridModel = nullptr;
    TWeighingSeriesForChart m_chart;
    ChartPanel *m_chartPanel = nullptr;
};
