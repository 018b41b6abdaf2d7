/*
 * Shows the weighings of chosen series of one weighing type, either as a grid or as a chart, in a
 * single child window. The constructor builds the toolbar and both tabs, fills the type and series
 * choices, and wires the actions. Refresh sends the chosen type and series to the series manager:
 * on the grid tab the manager's loaded table reaches the grid through TSeriesGridModel, and on the
 * chart tab the manager fills m_chart, which BuildChart and FitChart draw. TSeriesCheckCombo keeps
 * each series id beside its name, and CheckedItems is what the form reads as the chosen series.
 */
#include "weighing/frmWeightingSeries.h"

#include "core/frmAppMessages.h"
#include "core/uChildWindowParts.h"
#include "core/uDesktop.h"
#include "core/uFrmResource.h"
#include "core/uHelpFunctions.h"
#include "masterdata/cItemWeightingType.h"
#include "masterdata/cManagerWeightingTypes.h"
#include "platform/chartpanel.h"
#include "platform/language.h"
#include "platform/savefiledialog.h"
#include "report/memtable.h"
#include "weighing/cItemReports.h"
#include "weighing/cManagerSeries.h"
#include "weighing/uListExport.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QDateTime>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QStyle>
#include <QStylePainter>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

using namespace ChildWindowParts;

namespace {
// The role under which each combo entry stores its series id, kept apart from the display and
// check-state roles.
constexpr int kTagRole = Qt::UserRole + 1;
const QString kNoSelection = QStringLiteral("---");

// Every load, table and chart request goes through this one shared manager instance, so the grid
// and chart see the table it last loaded.
TManagerWeightingSeries *manager()
{
    return TManagerWeightingSeries::GetInstance();
}

// A choice with its caption in front of it as one item of the bar, so that the bar, or
// the ribbon it is merged into, which stacks its items in columns, keeps the two together.
QWidget *captioned(const char *labelName, const QString &caption, QWidget *control, QWidget *parent)
{
    // The label is the control's buddy, so the label's mnemonic moves focus to the control; the
    // control takes the spare width (stretch 1).
    auto *item = new QWidget(parent);
    auto *layout = new QHBoxLayout(item);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *label = new QLabel(caption, item);
    label->setObjectName(QLatin1String(labelName));
    label->setBuddy(control);
    layout->addWidget(label);
    layout->addWidget(control, 1);
    return item;
}
} // namespace

// --- TSeriesCheckCombo

TSeriesCheckCombo::TSeriesCheckCombo(QWidget *parent) : QComboBox(parent), m_model(new QStandardItemModel(this))
{
    // The event filter goes on the popup's viewport, not on the view, because the viewport
    // receives the mouse releases handled in eventFilter.
    setModel(m_model);
    view()->viewport()->installEventFilter(this);
    setMinimumContentsLength(20);
}

void TSeriesCheckCombo::ClearItems()
{
    // clear() drops the check states together with the entries, so nothing stays checked after a
    // reload of the list.
    m_model->clear();
    update();
}

void TSeriesCheckCombo::AddItem(const QString &name, int tag)
{
    auto *item = new QStandardItem(name);
    // Entries are enabled and checkable but not selectable, so the combo's current item plays no
    // part; only the check states count.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setData(Qt::Unchecked, Qt::CheckStateRole);
    item->setData(tag, kTagRole);
    m_model->appendRow(item);
}

void TSeriesCheckCombo::SetChecked(int index, bool checked)
{
    // An index outside the list is ignored. The repaint is needed because the closed box shows the
    // checked names, not a current item.
    if (QStandardItem *item = m_model->item(index)) {
        item->setData(checked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
        update();
    }
}

bool TSeriesCheckCombo::IsChecked(int index) const
{
    const QStandardItem *item = m_model->item(index);
    // A missing row counts as unchecked, so CheckedItems and DisplayText never see an invalid
    // index.
    return item && item->data(Qt::CheckStateRole).toInt() == Qt::Checked;
}

void TSeriesCheckCombo::UncheckAll()
{
    for (int i = 0; i < m_model->rowCount(); ++i)
        SetChecked(i, false);
}

QList<TSeriesRef> TSeriesCheckCombo::CheckedItems() const
{
    QList<TSeriesRef> list;
    for (int i = 0; i < m_model->rowCount(); ++i)
        if (IsChecked(i))
            list.append({m_model->item(i)->data(kTagRole).toInt(), m_model->item(i)->text()});
    return list;
}

QString TSeriesCheckCombo::DisplayText() const
{
    QStringList names;
    for (const TSeriesRef &series : CheckedItems())
        names << series.Name;
    // For example, checked "A" and "C" display as "A, C".
    return names.isEmpty() ? kNoSelection : names.join(QStringLiteral(", "));
}

void TSeriesCheckCombo::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // The style draws the checked names in place of the current item's text; every other part of
    // the look comes from initStyleOption.
    option.currentText = DisplayText();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

void TSeriesCheckCombo::keyPressEvent(QKeyEvent *event)
{
    // Delete is consumed here and not passed to QComboBox, so it clears the checks without
    // changing the combo's current index.
    if (event->key() == Qt::Key_Delete) {
        UncheckAll();
        return;
    }
    QComboBox::keyPressEvent(event);
}

bool TSeriesCheckCombo::eventFilter(QObject *watched, QEvent *event)
{
    // A click checks or unchecks the entry and keeps the list open for the next one.
    if (watched == view()->viewport() && event->type() == QEvent::MouseButtonRelease) {
        // Returning true consumes every release on the popup, including one that misses an entry.
        // This is what keeps QComboBox from choosing an item and closing the list, so several
        // series can be checked in one visit.
        const QModelIndex index = view()->indexAt(static_cast<QMouseEvent *>(event)->position().toPoint());
        if (index.isValid())
            SetChecked(index.row(), !IsChecked(index.row()));
        return true;
    }
    return QComboBox::eventFilter(watched, event);
}

// --- TSeriesGridModel

TSeriesGridModel::TSeriesGridModel(QObject *parent) : QAbstractTableModel(parent) {}

QString TSeriesGridModel::FormatWithPattern(const QString &pattern, double value)
{
    // The number pattern is a run of 0 or # characters with an optional fraction, and its capture
    // holds the fraction digits. Only the last match in the pattern is replaced, so with "#0 of
    // 0.00" the text "#0" stays and "0.00" becomes the value with two decimals.
    static const QRegularExpression number(QStringLiteral("[0#]+(?:\\.([0#]+))?"));
    QRegularExpressionMatch last;
    for (auto it = number.globalMatch(pattern); it.hasNext();)
        last = it.next();
    if (!last.hasMatch())
        return pattern + QLatin1Char(' ') + THelpFunctions::FloatToText(value, 4);
    QString text = pattern;
    // The number of decimals equals the length of the fraction: "0.000" gives three, and "00" with
    // no point gives zero.
    text.replace(last.capturedStart(), last.capturedLength(),
                 THelpFunctions::FloatToText(value, int(last.captured(1).size())));
    return text;
}

void TSeriesGridModel::SetTable(MemTable *table, bool grouped)
{
    // The reset brackets every change to the table pointer, the columns and the rows, so views
    // never read a half-built row list.
    beginResetModel();
    m_table = table;
    m_columns.clear();
    m_rows.clear();
    m_netColumn = -1;
    if (m_table) {
        const int seriesColumn = m_table->ColumnIndex(TReportField::ColumnNameFor(ReportPseudoField::Series));
        const int netColumn = m_table->ColumnIndex(TReportField::ColumnNameFor(ReportPseudoField::Net));
        // Only the table's visible columns become model columns. When grouping, the series column
        // is dropped because each group row already names the series.
        for (int column : m_table->VisibleColumns())
            if (!(grouped && column == seriesColumn))
                m_columns << column;
        // This is the net column's position among the model columns, not in the table. It is -1
        // when the net column is hidden or absent, and then group rows show no totals.
        m_netColumn = int(m_columns.indexOf(netColumn));
        // Grouping without a series column in the table falls back to one row per record.
        if (!grouped || seriesColumn < 0) {
            for (int record = 0; record < m_table->RecordCount(); ++record)
                m_rows.append({false, record, QString(), 0, 0});
        } else {
            // Groups in the order of their names, weighings in the table's order.
            std::map<QString, QList<int>> groups;
            // A std::map keeps the groups sorted by name. For records with series B, A, B the rows
            // become: group A, record 1, group B, record 0, record 2.
            for (int record = 0; record < m_table->RecordCount(); ++record)
                groups[m_table->RecordValue(record, seriesColumn).toString()].append(record);
            for (const auto &[name, records] : groups) {
                double sum = 0;
                for (int record : records)
                    sum += netColumn >= 0 ? m_table->RecordValue(record, netColumn).toDouble() : 0.0;
                // A group exists only if it has at least one record, so the empty-list guard never
                // fires in practice. For example, nets of 10 and 14 give sum 24 and average 12.
                m_rows.append({true, -1, name, sum, records.isEmpty() ? 0.0 : sum / double(records.size())});
                for (int record : records)
                    m_rows.append({false, record, name, 0, 0});
            }
        }
    }
    endResetModel();
}

bool TSeriesGridModel::IsGroupRow(int row) const
{
    // Out-of-range rows count as plain rows.
    return row >= 0 && row < m_rows.size() && m_rows.at(row).group;
}

int TSeriesGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TSeriesGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant TSeriesGridModel::data(const QModelIndex &index, int role) const
{
    // With no table, or an index past the row or column lists, every role is empty.
    if (!m_table || !index.isValid() || index.row() >= m_rows.size() || index.column() >= m_columns.size())
        return QVariant();
    const Row &row = m_rows.at(index.row());
    if (role == GroupRowRole)
        return row.group;
    if (!row.group) {
        if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::TextAlignmentRole)
            return QVariant();
        // Record rows pass only the display, edit and alignment roles on to the table, mapping the
        // model column to the table column.
        return m_table->data(m_table->index(row.record, m_columns.at(index.column())), role);
    }
    // Group rows are bold in every column, including the ones that stay empty.
    if (role == Qt::FontRole) {
        QFont font;
        font.setBold(true);
        return font;
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return QVariant();
    // The group's name goes in the first column. If the net column is also the first column, the
    // name wins and the totals are not shown.
    if (index.column() == 0)
        return row.series;
    if (index.column() == m_netColumn)
        return FormatWithPattern(strtxtFormWeightingSeries002, row.sum) + QStringLiteral("  ")
            + FormatWithPattern(strtxtFormWeightingSeries003, row.average);
    return QVariant();
}

QVariant TSeriesGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers, and sections outside the column list, fall back to the base class.
    if (!m_table || orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    // Horizontal headers are the headers of the table columns that the model columns map to.
    return m_table->headerData(m_columns.at(section), orientation, role);
}

// --- TFormWeightingSeries

TFormWeightingSeries::TFormWeightingSeries(QWidget *parent) : TFormAncestorForMDIChild(parent)
{
    // Registers this form as the single open series window.
    ClaimSingleWindow(this);
    setObjectName(QStringLiteral("FormWeightingSeries"));
    // The window deletes itself on close, so the destructor below runs on every close.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Lang::text("Serie ważeń", "Weighing series", "Wägeserien", "Series de pesaje"));
    resize(1000, 620);

    actElemRefresh = makeAction(this, "actElemRefresh", Lang::text("Odśwież", "Refresh", "Aktualisieren", "Actualizar"),
                                Lang::text("Pokaż ważenia wybranych serii", "Show the weighings of the chosen series",
                                           "Wägungen der gewählten Serien zeigen",
                                           "Mostrar los pesajes de las series elegidas"),
                                QStyle::SP_BrowserReload);
    actSaveList = makeAction(this, "actSaveList", Lang::text("Zapisz listę", "Save list", "Liste speichern", "Guardar lista"),
                             Lang::text("Zapisz listę do pliku", "Save the list to a file", "Liste in Datei speichern",
                                        "Guardar la lista en un archivo"),
                             QStyle::SP_DialogSaveButton);
    actClose = makeAction(this, "actClose", Lang::text("Zamknij", "Close", "Schließen", "Cerrar"),
                          Lang::text("Zamknij okno", "Close the window", "Fenster schließen", "Cerrar la ventana"),
                          QStyle::SP_DialogCloseButton);
    actChartZoomIn = makeAction(this, "actChartZoomIn", Lang::text("Powiększ", "Zoom in", "Vergrößern", "Acercar"),
                                QString(), QStyle::SP_ArrowUp);
    actChartZoomOut = makeAction(this, "actChartZoomOut", Lang::text("Pomniejsz", "Zoom out", "Verkleinern", "Alejar"),
                                 QString(), QStyle::SP_ArrowDown);
    actChartDefSize = makeAction(this, "actChartDefSize", Lang::text("Dopasuj", "Zoom fit", "Einpassen", "Ajustar"),
                                 QString(), QStyle::SP_TitleBarNormalButton);
    actChartSave = makeAction(this, "actChartSave",
                              Lang::text("Zapisz wykres jako obraz", "Save chart as picture", "Diagramm als Bild speichern",
                                         "Guardar gráfico como imagen"),
                              QString(), QStyle::SP_DialogSaveButton);

    // The tooltips double as the captions of these controls in the toolbar.
    cmbWeightingType = new QComboBox(this);
    cmbWeightingType->setObjectName(QStringLiteral("cmbWeightingType"));
    cmbWeightingType->setToolTip(Lang::text("Rodzaje", "Types", "Arten", "Tipos"));
    chCmbSeries = new TSeriesCheckCombo(this);
    chCmbSeries->setObjectName(QStringLiteral("chCmbSeries"));
    chCmbSeries->setToolTip(Lang::text("Serie", "Series", "Serien", "Series"));
    chbGroupSeries = new QCheckBox(Lang::text("Grupowanie", "Grouping", "Gruppierung", "Agrupación"), this);
    chbGroupSeries->setObjectName(QStringLiteral("chbGroupSeries"));
    cmbAxisX = new QComboBox(this);
    cmbAxisX->setObjectName(QStringLiteral("cmbAxisX"));
    cmbAxisX->setToolTip(Lang::text("Oś X", "X Axis", "X-Achse", "Eje X"));

    m_toolBar = makeToolBar(this, windowTitle());
    m_toolBar->addAction(actClose);
    m_toolBar->addWidget(captioned("lblWeightingType", cmbWeightingType->toolTip(), cmbWeightingType, this));
    m_toolBar->addWidget(captioned("lblSeries", chCmbSeries->toolTip(), chCmbSeries, this));
    // The actions returned for the grouping box and the axis choice are kept so that
    // pcMainWeightingsChange can show each of them only on its own tab.
    m_groupAction = m_toolBar->addWidget(chbGroupSeries);
    m_axisAction = m_toolBar->addWidget(captioned("lblAxisX", cmbAxisX->toolTip(), cmbAxisX, this));
    m_toolBar->addAction(actElemRefresh);
    m_toolBar->addAction(actSaveList);
    m_toolBar->addSeparator();
    m_toolBar->addActions({actChartZoomIn, actChartZoomOut, actChartDefSize, actChartSave});

    pcMainWeightings = new QTabWidget(this);
    pcMainWeightings->setObjectName(QStringLiteral("pcMainWeightings"));
    // Created without a parent; addTab reparents it to the tab widget.
    gridWeightings = new QTableView;
    gridWeightings->setObjectName(QStringLiteral("gridWeightingsDBTableView"));
    gridWeightings->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridWeightings->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridWeightings->verticalHeader()->hide();
    m_gridModel = new TSeriesGridModel(this);
    gridWeightings->setModel(m_gridModel);
    pcMainWeightings->addTab(gridWeightings, Lang::text("Ważenia", "Weighings", "Wägungen", "Pesajes"));
    // The tab ids index the pages, so the pages must be added in the order of the Tab enum.
    pcMainWeightings->widget(TabWeighings)->setObjectName(QStringLiteral("tsWeightings"));

    ChartPanel::Options look;
    look.legendBelow = true;
    look.antialiased = true;
    look.legendToggles = true;
    QString chartError;
    // The chart panel may fail to be created. In that case the chart tab shows a label with the
    // error text, and m_chartPanel stays null, which every chart method checks.
    m_chartPanel = ChartPanel::create(nullptr, look, &chartError);
    chartWeightings = m_chartPanel ? m_chartPanel->widget() : new QLabel(chartError);
    chartWeightings->setObjectName(QStringLiteral("chartWeightings"));
    pcMainWeightings->addTab(chartWeightings, Lang::text("Wykres", "Chart", "Diagramm", "Gráfico"));
    pcMainWeightings->widget(TabChart)->setObjectName(QStringLiteral("tsChart"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    layout->addWidget(pcMainWeightings);

    connect(actClose, &QAction::triggered, this, [this] { CloseWindow(); });
    connect(actElemRefresh, &QAction::triggered, this, &TFormWeightingSeries::actElemRefreshExecute);
    connect(actSaveList, &QAction::triggered, this, &TFormWeightingSeries::actSaveListExecute);
    connect(actChartZoomIn, &QAction::triggered, this, &TFormWeightingSeries::actChartZoomInExecute);
    connect(actChartZoomOut, &QAction::triggered, this, &TFormWeightingSeries::actChartZoomOutExecute);
    connect(actChartDefSize, &QAction::triggered, this, &TFormWeightingSeries::actChartDefSizeExecute);
    connect(actChartSave, &QAction::triggered, this, &TFormWeightingSeries::actChartSaveExecute);
    connect(pcMainWeightings, &QTabWidget::currentChanged, this, &TFormWeightingSeries::pcMainWeightingsChange);
    connect(cmbWeightingType, &QComboBox::currentIndexChanged, this, &TFormWeightingSeries::cmbWeightingTypeChange);

    TObjectList<TWeightingType> types;
    TManagerWeightingTypes::GetInstance()->LoadSeriesWeightingTypes(types);
    {
        // Signals are blocked while the types are filled, so cmbWeightingTypeChange runs once,
        // explicitly below, and not once per added item.
        const QSignalBlocker block(cmbWeightingType);
        for (const TWeightingType *type : types)
            cmbWeightingType->addItem(type->Name(), type->Id());
        cmbWeightingType->setCurrentIndex(types.Count() > 0 ? 0 : -1);
    }
    cmbWeightingTypeChange();
    TObjectList<TWeighingSeries> series;
    // Every series is offered regardless of the chosen type; ChosenSeries and refresh only drop
    // ids that are not positive.
    TManagerSeries::GetInstance()->LoadSeriesList(0, false, series);
    for (const TWeighingSeries *s : series)
        chCmbSeries->AddItem(s->Name(), s->Id());

    pcMainWeightings->setCurrentIndex(TabWeighings);
    // Called by hand because the first page is already current, so setCurrentIndex emits no
    // currentChanged and the tab-dependent actions would otherwise keep their default visibility.
    pcMainWeightingsChange();
    // The chart's axes and titles show before any series is drawn.
    BuildChart();
}

TFormWeightingSeries::~TFormWeightingSeries()
{
    // The model drops its table pointer before the manager closes the table, so no view reads a
    // closed table during teardown.
    m_gridModel->SetTable(nullptr, false);
    // The null check covers the case where no manager instance is left to close.
    if (TManagerWeightingSeries *m = TManagerWeightingSeries::ExistingInstance())
        m->CloseTable();
}

void TFormWeightingSeries::SetTab(Tab tab)
{
    pcMainWeightings->setCurrentIndex(tab);
}

void TFormWeightingSeries::pcMainWeightingsChange()
{
    const bool weighings = pcMainWeightings->currentIndex() == TabWeighings;
    // The list can be saved only from the grid tab, and actSaveListExecute checks the tab again.
    actSaveList->setVisible(weighings);
    actSaveList->setEnabled(weighings);
    m_groupAction->setVisible(weighings);
    m_axisAction->setVisible(!weighings);
    // Without the chart module there is no chart to zoom or save, only its reason.
    for (QAction *action : {actChartZoomIn, actChartZoomOut, actChartDefSize, actChartSave}) {
        action->setVisible(!weighings);
        action->setEnabled(m_chartPanel != nullptr);
    }
    // The chart of the chosen series shows as soon as its tab is opened, not only after a
    // refresh; without a type and series there is nothing to draw and nothing to warn of.
    if (!weighings && !m_chartLoaded && ChosenSeries(nullptr).size() > 0)
        actElemRefreshExecute();
}

QList<TSeriesRef> TFormWeightingSeries::ChosenSeries(int *typeId) const
{
    // With no current type, the id is 0, which yields no series.
    const int type = cmbWeightingType->currentIndex() >= 0 ? cmbWeightingType->currentData().toInt() : 0;
    if (typeId)
        *typeId = type;
    QList<TSeriesRef> chosen;
    if (type <= 0)
        return chosen;
    for (const TSeriesRef &series : chCmbSeries->CheckedItems())
        if (series.Id > 0)
            chosen.append(series);
    return chosen;
}

void TFormWeightingSeries::cmbWeightingTypeChange()
{
    cmbAxisX->clear();
    TObjectList<TItemDBBase> choices;
    // The x-axis choices depend on the type. Without a current type, the invalid data converts to
    // 0 and is passed as is.
    manager()->GetXAxisChoices(cmbWeightingType->currentData().toInt(), choices);
    for (const TItemDBBase *choice : choices)
        cmbAxisX->addItem(choice->Name(), choice->Id());
    cmbAxisX->setCurrentIndex(cmbAxisX->count() > 0 ? 0 : -1);
}

void TFormWeightingSeries::actElemRefreshExecute()
{
    const bool weighings = pcMainWeightings->currentIndex() == TabWeighings;
    // Focus goes to the grid before the checks below, which move it to the offending combo if a
    // check fails.
    if (weighings)
        gridWeightings->setFocus();
    const int typeId = cmbWeightingType->currentData().toInt();
    // A type without a positive id gets the same warning as no type.
    if (cmbWeightingType->currentIndex() < 0 || typeId <= 0) {
        ShowWarning(strtxtFormWeightingSeries001);
        cmbWeightingType->setFocus();
        return;
    }
    QList<TSeriesRef> chosen;
    for (const TSeriesRef &series : chCmbSeries->CheckedItems())
        if (series.Id > 0)
            chosen.append(series);
    if (chosen.isEmpty()) {
        ShowWarning(strtxtFormWeightingSeries004);
        chCmbSeries->setFocus();
        return;
    }
    if (weighings) {
        // The model lets go of the manager's table before the manager reloads it, then ShowGrid
        // hands the reloaded table back.
        m_gridModel->SetTable(nullptr, false);
        manager()->LoadGridData(typeId, chosen);
        ShowGrid();
        return;
    }
    // Without an axis choice, the request carries 0 and an empty caption.
    m_chart.XAxis = cmbAxisX->currentIndex() >= 0 ? cmbAxisX->currentData().toInt() : 0;
    m_chart.XAxisCaption = cmbAxisX->currentIndex() >= 0 ? cmbAxisX->currentText() : QString();
    m_chart.IdWeightingType = typeId;
    // The request is rebuilt from scratch, with one chart series per chosen series. The manager
    // fills in their values.
    m_chart.Series.Clear();
    for (const TSeriesRef &series : chosen) {
        TWeighingChartSeries *line = m_chart.Series.AddNew();
        line->SeriesId = series.Id;
        line->SeriesName = series.Name;
    }
    manager()->LoadChartData(m_chart);
    BuildChart();
    // Set only after a chart load, so a grid refresh does not stop the first automatic chart load.
    m_chartLoaded = true;
}

void TFormWeightingSeries::ShowGrid()
{
    // The grouping box is read here, so toggling it takes effect at the next refresh.
    m_gridModel->SetTable(manager()->Table(), chbGroupSeries->isChecked());
    // Column widths follow the contents of the rows just loaded.
    gridWeightings->resizeColumnsToContents();
}

void TFormWeightingSeries::BuildChart()
{
    if (!m_chartPanel)
        return;
    // The old lines are removed before the axes change type, so no line is drawn against an axis
    // of the other kind.
    m_chartPanel->setSeries({});
    const bool dates = m_chart.XAxis == TWeighingSeriesForChart::XAxisWeighingDate;
    // A weighing-date axis is a date-time axis with minute precision; every other choice is a
    // plain value axis. The y caption comes from strtxtFormWeightingSeries005.
    m_chartPanel->setAxes(dates ? ChartPanel::Axis::DateTime : ChartPanel::Axis::Value, m_chart.XAxisCaption,
                          strtxtFormWeightingSeries005, dates ? QStringLiteral("yyyy-MM-dd HH:mm") : QString());
    QList<ChartPanel::Series> lines;
    for (const TWeighingChartSeries *series : m_chart.Series) {
        // Series without values get no line and no legend entry.
        if (series->Values.isEmpty())
            continue;
        // Each line with its points; the legend's entries switch the lines on and off.
        ChartPanel::Series line{series->SeriesName, ChartPanel::Look::Line, 3, {}};
        for (const TWeighingSeriesValue &value : series->Values)
            line.points.append({value.X, value.Y});
        lines.append(line);
    }
    m_chartPanel->setSeries(lines);
    FitChart();
}

void TFormWeightingSeries::FitChart()
{
    if (!m_chartPanel)
        return;
    // The bounds below are computed after the zoom is reset, so user zooming does not distort the
    // fit.
    m_chartPanel->zoomReset();
    double minX = 0, maxX = 1, minY = 0, maxY = 1;
    bool any = false;
    for (const TWeighingChartSeries *series : m_chart.Series) {
        for (const TWeighingSeriesValue &value : series->Values) {
            // The first value replaces the 0..1 defaults instead of being compared with them, so
            // points from 5 to 9 give 5..9, not 0..9.
            minX = any ? std::min(minX, value.X) : value.X;
            maxX = any ? std::max(maxX, value.X) : value.X;
            minY = any ? std::min(minY, value.Y) : value.Y;
            maxY = any ? std::max(maxY, value.Y) : value.Y;
            any = true;
        }
    }
    // With no values, or all x equal, the range is widened by half on each side. On a value axis a
    // lone x of 3 gives 2..4, and with no values the range becomes -1..2.
    if (!any || maxX <= minX) {
        // A single moment sits in the middle of an hour, a single number between its
        // neighbours.
        const double half = m_chart.XAxis == TWeighingSeriesForChart::XAxisWeighingDate ? 1800000.0 : 1.0;
        minX -= half;
        maxX += half;
    }
    if (!any || maxY <= minY) {
        // One value (or equal ones) as the weighing list's chart shows it.
        const QPointF values = ChartPanel::fitValueRange(any, minY, maxY);
        minY = values.x();
        maxY = values.y();
    }
    m_chartPanel->setXRange(minX, maxX);
    m_chartPanel->setYRange(minY, maxY);
    // After the ranges are set, the view is zoomed out slightly (a factor below 1) so that the
    // extreme points do not sit on the border.
    m_chartPanel->zoom(0.9);
}

void TFormWeightingSeries::actChartZoomInExecute()
{
    if (m_chartPanel)
        m_chartPanel->zoom(1.25);
}

void TFormWeightingSeries::actChartZoomOutExecute()
{
    if (m_chartPanel)
        m_chartPanel->zoom(0.75);
}

void TFormWeightingSeries::actChartDefSizeExecute()
{
    // Resets to the same fitted view a chart load produces, without reloading data.
    FitChart();
}

void TFormWeightingSeries::actChartSaveExecute()
{
    if (!m_chartPanel)
        return;
    QString chosen;
    // The dialog also reports the filter chosen, which decides the suffix added below.
    QString file = Desktop().AskSaveFileName(QStringLiteral("Bitmap (*.bmp)"),
                                             Lang::text("Zapisz wykres...", "Save chart...", "Diagramm speichern...",
                                                        "Guardar gráfico..."),
                                             &chosen);
    if (file.isEmpty())
        return;
    // Adds the bmp suffix according to the chosen filter, so a bare name still ends up as a bitmap
    // file.
    file = SaveFileDialog::withFilterSuffix(file, chosen, QStringLiteral("bmp"));
    // The picture is the chart widget as shown on screen, legend included, at its current zoom.
    if (!chartWeightings->grab().save(file, "BMP"))
        ShowError(Lang::text("Nie można zapisać pliku %1", "The file %1 cannot be written",
                             "Die Datei %1 kann nicht geschrieben werden", "No se puede escribir el archivo %1")
                      .arg(file));
}

void TFormWeightingSeries::actSaveListExecute()
{
    // Saving is refused off the grid tab.
    if (pcMainWeightings->currentIndex() != TabWeighings)
        return;
    ListExport::SaveList(Lang::text("Zapisz listę ważeń...", "Save list of weighings...", "Wägeliste speichern...",
                                    "Guardar la lista de pesajes..."),
                         windowTitle(), *m_gridModel);
}
