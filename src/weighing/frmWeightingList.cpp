/*
 * Lists the weighings of a period in three tabs: a grid with a detail tree, a chart, and photo
 * cards, each fed by its own manager singleton on Refresh. The period comes from the two date
 * edits. Refresh loads only the current tab and records it, and a tab opened for the first time
 * after the first show loads itself. Moving the grid's focus copies the row into m_current and,
 * after a 300 ms pause, fills the tree with its attribute values. Sorting and searching go to the
 * list manager, and the scale and type choices filter the chart and the photos.
 */
#include "weighing/frmWeightingList.h"

#include "core/cItemAccessGroup.h"
#include "core/cManagerAccessGroups.h"
#include "core/frmAppMessages.h"
#include "core/uChildWindowParts.h"
#include "core/uDesktop.h"
#include "core/uFrmResource.h"
#include "masterdata/cManagerWeightingTypes.h"
#include "platform/chartpanel.h"
#include "platform/gridview.h"
#include "platform/language.h"
#include "platform/nullabledatetimeedit.h"
#include "platform/savefiledialog.h"
#include "scales/cManagerScales.h"
#include "weighing/cManagerChartWeightingList.h"
#include "weighing/cManagerPhotoWeightingList.h"
#include "weighing/cManagerWeightingList.h"
#include "weighing/uListExport.h"
#include "weighing/uPhotoCards.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSlider>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

using namespace ChildWindowParts;
using Col = TDataSourceWeightingList::ColumnId;

namespace {
// Shorthand for the list manager singleton, whose query is the grid's model.
TManagerWeightingList *listManager()
{
    return TManagerWeightingList::GetInstance();
}
} // namespace

// Raises the milliseconds to 999 and keeps the hour, minute and second. A To of 23:59:59.000 ends
// at 23:59:59.999, so a weighing within that last second still falls in the period. An invalid
// value comes back unchanged.
QDateTime TFormWeightingList::PeriodEnd(const QDateTime &to)
{
    if (!to.isValid())
        return to;
    QDateTime end = to;
    end.setTime(QTime(to.time().hour(), to.time().minute(), to.time().second(), 999));
    return end;
}

TFormWeightingList::TFormWeightingList(QWidget *parent)
    : TFormAncestorForMDIChild(parent), m_current(std::make_unique<TWeighting>())
{
    // Paired with ForgetSingleWindow in the destructor.
    ClaimSingleWindow(this);
    setObjectName(QStringLiteral("FormWeightingList"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Lang::text("Lista ważeń", "Weighing list", "Wägeliste", "Lista de pesajes"));
    resize(1100, 650);

    actClose = makeAction(this, "actClose", Lang::text("Zamknij", "Close", "Schließen", "Cerrar"),
                          Lang::text("Zamknij okno", "Close the window", "Fenster schließen", "Cerrar la ventana"),
                          QStyle::SP_DialogCloseButton);
    actEdit = makeAction(this, "actEdit", Lang::text("Edytuj", "Edit", "Bearbeiten", "Editar"),
                         Lang::text("Edytuj ważenie", "Edit the weighing", "Wägung bearbeiten", "Editar el pesaje"),
                         QStyle::SP_FileDialogDetailedView);
    actDelete = makeAction(this, "actDelete", Lang::text("Usuń", "Delete", "Löschen", "Eliminar"),
                           Lang::text("Usuń ważenie", "Delete the weighing", "Wägung löschen", "Eliminar el pesaje"),
                           QStyle::SP_TrashIcon);
    actRefresh = makeAction(this, "actRefresh", Lang::text("Odśwież", "Refresh", "Aktualisieren", "Actualizar"),
                            Lang::text("Odśwież listę", "Refresh the list", "Liste aktualisieren", "Actualizar la lista"),
                            QStyle::SP_BrowserReload);
    actWeightReceipt = makeAction(this, "actWeightReceipt",
                                  Lang::text("Kwit wagowy", "Weight receipt", "Wiegeschein", "Ticket de pesaje"),
                                  Lang::text("Podgląd kwitu wagowego", "Preview the weight receipt",
                                             "Vorschau des Wiegescheins", "Vista previa del ticket"),
                                  QStyle::SP_FileIcon);
    actSearchPanel = makeAction(this, "actSearchPanel",
                                Lang::text("Panel wyszukiwania", "Search panel", "Suchleiste", "Panel de búsqueda"),
                                Lang::text("Pokaż lub ukryj wyszukiwanie", "Show or hide the search",
                                           "Suche ein- oder ausblenden", "Mostrar u ocultar la búsqueda"),
                                QStyle::SP_FileDialogContentsView);
    // Checkable: its toggled state shows or hides the search panel.
    actSearchPanel->setCheckable(true);
    actSaveList = makeAction(this, "actSaveList", Lang::text("Zapisz listę", "Save list", "Liste speichern", "Guardar lista"),
                             Lang::text("Zapisz listę do pliku", "Save the list to a file", "Liste in Datei speichern",
                                        "Guardar la lista en un archivo"),
                             QStyle::SP_DialogSaveButton);
    actSearch = makeAction(this, "actSearch", Lang::text("Szukaj", "Search", "Suchen", "Buscar"),
                           Lang::text("Szukaj ważeń", "Search weighings", "Wägungen suchen", "Buscar pesajes"),
                           QStyle::SP_FileDialogContentsView);
    actZoomIn = makeAction(this, "actZoomIn", Lang::text("Powiększ", "Zoom in", "Vergrößern", "Acercar"), QString(),
                           QStyle::SP_ArrowUp);
    actZoomOut = makeAction(this, "actZoomOut", Lang::text("Pomniejsz", "Zoom out", "Verkleinern", "Alejar"), QString(),
                            QStyle::SP_ArrowDown);
    actZoomFit = makeAction(this, "actZoomFit", Lang::text("Dopasuj", "Zoom fit", "Einpassen", "Ajustar"), QString(),
                            QStyle::SP_TitleBarNormalButton);
    actSaveChart = makeAction(this, "actSaveChart",
                              Lang::text("Zapisz wykres jako obraz", "Save chart as picture", "Diagramm als Bild speichern",
                                         "Guardar gráfico como imagen"),
                              QString(), QStyle::SP_DialogSaveButton);

    edtFrom = new NullableDateTimeEdit(NullableDateTimeEdit::Kind::DateTime, this);
    edtFrom->setObjectName(QStringLiteral("edtFrom"));
    edtTo = new NullableDateTimeEdit(NullableDateTimeEdit::Kind::DateTime, this);
    edtTo->setObjectName(QStringLiteral("edtTo"));
    edtFrom->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    edtTo->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    cmbScale = new QComboBox(this);
    cmbScale->setObjectName(QStringLiteral("cmbScale"));
    cmbTypes = new QComboBox(this);
    cmbTypes->setObjectName(QStringLiteral("cmbTypes"));

    m_toolBar = makeToolBar(this, windowTitle());
    m_toolBar->addAction(actClose);
    m_toolBar->addAction(actEdit);
    m_toolBar->addAction(actDelete);
    // Widgets on a toolbar are shown and hidden through the actions that addWidget answers, kept
    // here for ApplyTabRules.
    m_fromAction = m_toolBar->addWidget(edtFrom);
    m_toAction = m_toolBar->addWidget(edtTo);
    m_scaleAction = m_toolBar->addWidget(cmbScale);
    m_typesAction = m_toolBar->addWidget(cmbTypes);
    m_toolBar->addAction(actRefresh);
    m_toolBar->addAction(actWeightReceipt);
    m_toolBar->addAction(actSearchPanel);
    m_toolBar->addAction(actSaveList);
    m_chartBar = new QToolBar(this);
    // Kept as a list so ApplyTabRules can switch the chart's actions together.
    m_chartActions = {actZoomIn, actZoomOut, actZoomFit, actSaveChart};
    m_chartBar->addActions(m_chartActions);

    // Weighings: search panel, grid and detail tree.
    auto *weighings = new QWidget;
    weighings->setObjectName(QStringLiteral("tsWeighings"));
    auto *weighingsLayout = new QVBoxLayout(weighings);
    pnlSearch = new QWidget(weighings);
    pnlSearch->setObjectName(QStringLiteral("pnlSearch"));
    auto *search = new QHBoxLayout(pnlSearch);
    chkWeighingNbr = new QCheckBox(Lang::text("Nr ważenia", "Weighing nbr", "Wägungsnr.", "N.º de pesaje"), pnlSearch);
    edtWeighingNbr = new QLineEdit(pnlSearch);
    edtWeighingNbr->setMaxLength(100);
    edtSearchText = new QLineEdit(pnlSearch);
    edtSearchText->setMaxLength(100);
    chkIncludeDates = new QCheckBox(Lang::text("Uwzględnij daty", "Include dates", "Daten berücksichtigen",
                                               "Incluir fechas"),
                                    pnlSearch);
    auto *btnSearch = new QPushButton(actSearch->text(), pnlSearch);
    connect(btnSearch, &QPushButton::clicked, actSearch, &QAction::trigger);
    search->addWidget(chkWeighingNbr);
    search->addWidget(edtWeighingNbr);
    search->addWidget(new QLabel(Lang::text("Tekst:", "Text:", "Text:", "Texto:"), pnlSearch));
    search->addWidget(edtSearchText, 1);
    search->addWidget(chkIncludeDates);
    search->addWidget(btnSearch);
    weighingsLayout->addWidget(pnlSearch);
    // The filter makes Enter in either search edit run Search.
    edtWeighingNbr->installEventFilter(this);
    edtSearchText->installEventFilter(this);

    splitter = new QSplitter(Qt::Horizontal, weighings);
    splitter->setObjectName(QStringLiteral("splitterWeighings"));
    gridWeighings = new GridTableView(splitter);
    gridWeighings->setObjectName(QStringLiteral("gridWeighings"));
    vstDetails = new QTreeWidget(splitter);
    vstDetails->setObjectName(QStringLiteral("vstDetails"));
    vstDetails->setColumnCount(2);
    vstDetails->setHeaderLabels({strtxtFormWeightingList019, strtxtFormWeightingList020});
    vstDetails->setUniformRowHeights(false);
    vstDetails->setWordWrap(true);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    weighingsLayout->addWidget(splitter, 1);

    // Makes every grid column read-only and not sortable by the view; the ID and status columns
    // are hidden.
    const auto text = [](int id, const QString &caption, bool visible = true) {
        GridColumn c;
        c.id = id;
        c.caption = caption;
        c.visible = visible;
        c.editable = false;
        c.sortable = false;  // the list sorts in the database (see HeaderClicked)
        return c;
    };
    QList<GridColumn> columns{
        text(Col::colId, QStringLiteral("ID"), false),
        text(Col::colWeightNbr, Lang::text("Numer ważenia", "Weighing number", "Wägungsnummer", "Número de pesaje")),
        text(Col::colCreationDate, Lang::text("Data", "Date", "Datum", "Fecha")),
        text(Col::colIdAuthor, Lang::text("Operator", "Operator", "Bediener", "Operador")),
        text(Col::colIdScale, Lang::text("Waga", "Scale", "Waage", "Báscula")),
        text(Col::colIdWeightingType, Lang::text("Typ ważenia", "Weighing type", "Wägungstyp", "Tipo de pesaje")),
        text(Col::colValueGross, Lang::text("Brutto", "Gross", "Brutto", "Bruto")),
        text(Col::colValueTare, Lang::text("Tara", "Tare", "Tara", "Tara")),
        text(Col::colValueNet, Lang::text("Netto", "Net", "Netto", "Neto")),
        text(Col::colAlibiNbr, Lang::text("Nr alibi", "Alibi nbr", "Alibi-Nr.", "N.º de coartada"), false),
        text(Col::colIdUnit, Lang::text("Jednostka", "Unit", "Einheit", "Unidad")),
        text(Col::colIsDeleted, QStringLiteral("is_deleted"), false),
        text(Col::colIsModified, QStringLiteral("is_modified"), false),
        text(Col::colEditDate, QStringLiteral("edit_date"), false),
        text(Col::colIsHandTare, QStringLiteral("IS_HAND_TARE"), false),
    };
    columns[Col::colWeightNbr].widenFilter = true;
    gridWeighings->setColumns(columns);
    // The grid shows the list manager's query, the same source that RowAt reads in the other
    // methods.
    gridWeighings->setSourceModel(listManager()->Query());
    gridWeighings->setFilterRowVisible(true);
    gridWeighings->setFilterRowInfoText(strtxtFiltering);
    gridWeighings->setNoDataText(strtxtNoData);
    gridWeighings->table()->horizontalHeader()->setSortIndicatorShown(true);
    connect(gridWeighings->table()->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TFormWeightingList::HeaderClicked);
    connect(gridWeighings, &GridTableView::focusedRowChanged, this, &TFormWeightingList::FocusedRowChanged);
    // A filter looks at every row of the period, so the rest is read first.
    connect(gridWeighings, &GridTableView::filterChanged, this, [](int, const QString &text) {
        if (!text.isEmpty())
            listManager()->Query()->FetchAll();
    });
    // A double click opens the focused weighing, subject to Edit's checks.
    connect(gridWeighings->table(), &QAbstractItemView::doubleClicked, this, [this] { Edit(); });

    // Single-shot, 300 ms. FocusedRowChanged restarts it, so when the user runs through rows,
    // details load only for the row where focus rests.
    detailTimer = new QTimer(this);
    detailTimer->setSingleShot(true);
    detailTimer->setInterval(300);
    connect(detailTimer, &QTimer::timeout, this, &TFormWeightingList::ShowDetails);

    // Chart.
    auto *chartTab = new QWidget;
    chartTab->setObjectName(QStringLiteral("tsChart"));
    auto *chartLayout = new QVBoxLayout(chartTab);
    chartLayout->addWidget(m_chartBar);
    QString chartError;
    ChartPanel::Options chartLook;
    chartLook.legendToggles = true;
    // create answers null together with a reason when there is no chart. The reason is then shown
    // in a label, and every chart method returns early on the null m_chart.
    m_chart = ChartPanel::create(chartTab, chartLook, &chartError);
    chartView = m_chart ? m_chart->widget() : new QLabel(chartError, chartTab);
    chartView->setObjectName(QStringLiteral("chartView"));
    chartLayout->addWidget(chartView, 1);

    // Pictures.
    auto *picturesTab = new QWidget;
    picturesTab->setObjectName(QStringLiteral("tsPictures"));
    auto *picturesLayout = new QVBoxLayout(picturesTab);
    trackWidth = new QSlider(Qt::Horizontal, picturesTab);
    trackWidth->setRange(140, 500);
    trackWidth->setSingleStep(20);
    trackWidth->setPageStep(20);
    trackSize = new QSlider(Qt::Horizontal, picturesTab);
    trackSize->setRange(3, 26);
    trackSize->setValue(5);
    auto *sliders = new QFormLayout;
    sliders->addRow(Lang::text("Szerokość", "Width", "Breite", "Anchura"), trackWidth);
    sliders->addRow(Lang::text("Rozmiar", "Size", "Größe", "Tamaño"), trackSize);
    picturesLayout->addLayout(sliders);
    cardPhotos = new TPhotoCardView(picturesTab);
    cardPhotos->setObjectName(QStringLiteral("cardPhotos"));
    cardPhotos->SetNoDataText(strtxtNoData);
    picturesLayout->addWidget(cardPhotos, 1);
    connect(trackWidth, &QSlider::valueChanged, cardPhotos, &TPhotoCardView::SetCardWidth);
    connect(trackSize, &QSlider::valueChanged, cardPhotos, &TPhotoCardView::SetPictureLines);
    connect(cardPhotos, &QListWidget::itemDoubleClicked, this, [this] { Edit(); });

    pageControl = new QTabWidget(this);
    pageControl->addTab(weighings, Lang::text("Ważenia", "Weighings", "Wägungen", "Pesajes"));
    pageControl->addTab(chartTab, Lang::text("Wykres", "Chart", "Diagramm", "Gráfico"));
    pageControl->addTab(picturesTab, Lang::text("Zdjęcia", "Pictures", "Bilder", "Imágenes"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_toolBar);
    outer->addWidget(pageControl, 1);
    connect(pageControl, &QTabWidget::currentChanged, this, [this](int tab) {
        // The actions follow the new tab before any loading.
        ApplyTabRules();
        // A tab the user opens for the first time shows the period's data at once.
        if (m_shown && !m_loadedTabs.contains(tab))
            Refresh();
    });

    // The period: yesterday's start to the end of today.
    const QDate today = QDate::currentDate();
    edtFrom->setValue(QDateTime(today.addDays(-1), QTime(0, 0)));
    edtTo->setValue(QDateTime(today, QTime(23, 59, 59, 999)));

    // The choices filter the chart's next load; another scale offers its own types.
    connect(cmbScale, &QComboBox::currentIndexChanged, this, &TFormWeightingList::ScaleChosen);
    connect(cmbTypes, &QComboBox::currentIndexChanged, this, [this] {
        // The type choice filters the chart manager only; the photos read both combo boxes at
        // Refresh.
        TManagerChartWeightingList::GetInstance()->Filter()->IdWeightingType = cmbTypes->currentData().toInt();
    });
    // Filled with signals blocked, then ScaleChosen runs once, so both filters start at all scales
    // and all types.
    FillFilterCombos();
    if (m_chart) {
        m_chart->setAxes(ChartPanel::Axis::DateTime, strtxtFormWeightingList018, strtxtFormWeightingList017);
        // The X axis starts on the period shown in the date edits, its end raised by PeriodEnd.
        m_chart->setXRange(qreal(edtFrom->value().toMSecsSinceEpoch()),
                           qreal(PeriodEnd(edtTo->value()).toMSecsSinceEpoch()));
        // Each weighing is a point; the lines through them are ticked on in the legend.
        const auto series = [](const QString &name, ChartPanel::Look look, bool visible) {
            ChartPanel::Series s;
            s.name = name;
            s.look = look;
            s.visible = visible;
            return s;
        };
        // One entry per series index, SeriesCount in all; BuildChart fills them by the same
        // indices.
        QList<ChartPanel::Series> all(SeriesCount);
        all[SeriesNetPoints] = series(Lang::text("Netto - punkty", "Net - points", "Netto - Punkte", "Neto - puntos"),
                                      ChartPanel::Look::Points, true);
        all[SeriesNetLine] = series(Lang::text("Netto - linia", "Net - line", "Netto - Linie", "Neto - línea"),
                                    ChartPanel::Look::Line, false);
        all[SeriesGrossPoints] =
            series(Lang::text("Brutto - punkty", "Gross - points", "Brutto - Punkte", "Bruto - puntos"),
                   ChartPanel::Look::Points, true);
        all[SeriesGrossLine] = series(Lang::text("Brutto - linia", "Gross - line", "Brutto - Linie", "Bruto - línea"),
                                      ChartPanel::Look::Line, false);
        all[SeriesDeleted] =
            series(Lang::text("Usunięte ważenia", "Deleted weighings", "Gelöschte Wägungen", "Pesajes eliminados"),
                   ChartPanel::Look::Points, true);
        m_chart->setSeries(all);
    }

    // Hidden to match the unchecked panel action.
    pnlSearch->hide();
    // Needs the search controls made above.
    BindSearcher();

    connect(actClose, &QAction::triggered, this, &TFormAncestorForMDIChild::CloseWindow);
    connect(actEdit, &QAction::triggered, this, &TFormWeightingList::Edit);
    connect(actDelete, &QAction::triggered, this, &TFormWeightingList::Delete);
    connect(actRefresh, &QAction::triggered, this, &TFormWeightingList::Refresh);
    connect(actWeightReceipt, &QAction::triggered, this, &TFormWeightingList::WeightReceipt);
    connect(actSaveList, &QAction::triggered, this, &TFormWeightingList::SaveList);
    connect(actSearch, &QAction::triggered, this, &TFormWeightingList::Search);
    connect(actSearchPanel, &QAction::toggled, this, [this](bool on) {
        pnlSearch->setVisible(on);
        if (on)
            edtSearchText->setFocus();
    });
    connect(actZoomIn, &QAction::triggered, this, [this] {
        if (m_chart)
            m_chart->zoom(1.25);
    });
    connect(actZoomOut, &QAction::triggered, this, [this] {
        if (m_chart)
            m_chart->zoom(0.75);
    });
    connect(actZoomFit, &QAction::triggered, this, &TFormWeightingList::FitChart);
    connect(actSaveChart, &QAction::triggered, this, &TFormWeightingList::SaveChart);

    // setCurrentIndex emits no currentChanged for a tab that is already current, so the rules are
    // applied here directly.
    pageControl->setCurrentIndex(TabWeighings);
    ApplyTabRules();
}

TFormWeightingList::~TFormWeightingList()
{
    // ExistingInstance is used rather than GetInstance, so closing releases the list, the chart
    // data and the photos of the managers that exist without creating the others.
    if (TManagerWeightingList *m = TManagerWeightingList::ExistingInstance())
        m->CloseList();
    if (TManagerChartWeightingList *m = TManagerChartWeightingList::ExistingInstance())
        m->Clear();
    if (TManagerPhotoWeightingList *m = TManagerPhotoWeightingList::ExistingInstance())
        m->Clear();
    ForgetSingleWindow(this);
}

int TFormWeightingList::AccessLevel() const
{
    // The level of the Weighings right; ApplyTabRules lets a level above 8 edit and delete.
    return TManagerAccessGroups::GetInstance()->GetAccessLevel(Right::Weighings);
}

void TFormWeightingList::showEvent(QShowEvent *event)
{
    TFormAncestorForMDIChild::showEvent(event);
    // Only the first show loads the current tab and fits the window's width; m_shown also lets a
    // later tab switch load that tab's data.
    if (m_shown)
        return;
    m_shown = true;
    Refresh();
    FitOpeningWidth();
}

// Widens each visible column that does not stretch to the larger of what its shown rows and its
// header need. Because it never narrows, it can run after every load.
void TFormWeightingList::FitColumns()
{
    QTableView *table = gridWeighings->table();
    // What the rows shown need (public through the base class).
    const QAbstractItemView *rows = table;
    QHeaderView *header = table->horizontalHeader();
    for (int column = 0; column < header->count(); ++column) {
        if (table->isColumnHidden(column) || header->sectionResizeMode(column) == QHeaderView::Stretch)
            continue;
        // Wider only: a column the user widened keeps its width.
        const int needed = std::max(rows->sizeHintForColumn(column), header->sectionSizeHint(column));
        if (table->columnWidth(column) < needed)
            table->setColumnWidth(column, needed);
    }
}

// Widens the window once, at opening, so the grid's columns fit whole and the detail tree gets
// room, within the MDI area or the screen and never narrower than now. grid adds to the columns
// the scroll bar, the frames and whatever the grid widget holds besides its table. around is what
// the form holds besides the splitter.
void TFormWeightingList::FitOpeningWidth()
{
    QTableView *table = gridWeighings->table();
    const QAbstractItemView *rows = table;
    QHeaderView *header = table->horizontalHeader();
    int columns = 0;
    for (int column = 0; column < header->count(); ++column) {
        if (table->isColumnHidden(column))
            continue;
        // The column that takes the spare width needs only what it shows.
        columns += header->sectionResizeMode(column) == QHeaderView::Stretch
            ? std::max(rows->sizeHintForColumn(column), header->sectionSizeHint(column))
            : table->columnWidth(column);
    }
    const int grid = columns + table->verticalScrollBar()->sizeHint().width() + 2 * table->frameWidth()
        + (gridWeighings->width() - table->width());
    const int tree = std::max(vstDetails->sizeHint().width(), vstDetails->minimumSizeHint().width());
    const int around = width() - splitter->width();
    int wanted = around + grid + splitter->handleWidth() + tree;

    // The room: the main window's area for its child windows, or the screen.
    QWidget *frame = qobject_cast<QMdiSubWindow *>(parentWidget());
    QWidget *outer = frame ? frame : this;
    // The width beyond the client area: the subwindow's frame inside an MDI area, else the window
    // manager's frame.
    const int frameExtra = frame ? frame->width() - width() : frameGeometry().width() - width();
    int room = 0;
    // room is the client width that fits; when it stays 0 (no parent and no screen), wanted is not
    // limited.
    if (frame && frame->parentWidget())
        room = frame->parentWidget()->width() - frameExtra;
    else if (screen())
        room = screen()->availableGeometry().width() - frameExtra;
    if (room > 0)
        wanted = std::min(wanted, room);
    // Never narrower than the window already is.
    wanted = std::max(wanted, width());
    // The list first, its columns whole; the tree takes the rest while that leaves it a
    // readable width, otherwise its own width up to a quarter.
    const int available = wanted - around - splitter->handleWidth();
    const int least = std::min(vstDetails->fontMetrics().averageCharWidth() * 12, tree);
    // For available 1000, grid 900 and least 96, the tree takes the remaining 100 and the list
    // 900. With grid 950 the remaining 50 is under 96, so the tree gets the smaller of its own
    // width and 250, a quarter, and the list the rest.
    const int treeShare = available - grid >= least ? available - grid : std::min(tree, available / 4);
    splitter->setSizes({available - treeShare, treeShare});
    // The outer widget is resized by the difference, so the frame's extra width stays as it was.
    if (wanted != width())
        outer->resize(outer->width() + wanted - width(), outer->height());
}

void TFormWeightingList::BindSearcher()
{
    // The controls start with what the list manager's searcher holds, and each change writes
    // straight back to it. The number edit is enabled only while its box is ticked.
    TWeightingSearcher *s = listManager()->Searcher();
    chkWeighingNbr->setChecked(s->WithIdWeighting);
    edtWeighingNbr->setText(s->WeightingNbr);
    edtSearchText->setText(s->SearchText);
    chkIncludeDates->setChecked(s->WithDates);
    edtWeighingNbr->setEnabled(s->WithIdWeighting);
    connect(chkWeighingNbr, &QCheckBox::toggled, this, [this](bool on) {
        listManager()->Searcher()->WithIdWeighting = on;
        edtWeighingNbr->setEnabled(on);
        if (on)
            edtWeighingNbr->setFocus();
    });
    connect(edtWeighingNbr, &QLineEdit::textChanged, this,
            [](const QString &t) { listManager()->Searcher()->WeightingNbr = t; });
    connect(edtSearchText, &QLineEdit::textChanged, this,
            [](const QString &t) { listManager()->Searcher()->SearchText = t; });
    connect(chkIncludeDates, &QCheckBox::toggled, this, [](bool on) { listManager()->Searcher()->WithDates = on; });
}

bool TFormWeightingList::eventFilter(QObject *watched, QEvent *event)
{
    // Enter in a search edit runs Search and is consumed. Escape is consumed as well, so it never
    // reaches the edit.
    if ((watched == edtWeighingNbr || watched == edtSearchText) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Search();
            return true;
        }
        if (key == Qt::Key_Escape)
            return true;
    }
    return TFormAncestorForMDIChild::eventFilter(watched, event);
}

void TFormWeightingList::FillFilterCombos()
{
    {
        // Signals are blocked while refilling, so ScaleChosen runs once afterwards rather than
        // once per item; the entry with data 0 stands for all scales.
        const QSignalBlocker quiet(cmbScale);
        cmbScale->clear();
        cmbScale->addItem(strtxtFormWeightingList003, 0);
        for (const TScale *scale : TManagerScales::GetInstance()->GetScales())
            cmbScale->addItem(scale->Name(), scale->Id());
        cmbScale->setCurrentIndex(0);
    }
    ScaleChosen();
}

void TFormWeightingList::ScaleChosen()
{
    // Sets the chart filter's scale and offers that scale's types, with the first entry (data 0)
    // for all types. The type filter is reset to 0 by hand, because the blocked combo box does not
    // report its reset.
    TInputForRefreshList *filter = TManagerChartWeightingList::GetInstance()->Filter();
    filter->IdScale = cmbScale->currentData().toInt();
    const QSignalBlocker quiet(cmbTypes);
    cmbTypes->clear();
    cmbTypes->addItem(strtxtFormWeightingList004, 0);
    // With "All scales" no type follows.
    TObjectList<TWeightingType> types;
    TManagerWeightingTypes::GetInstance()->GetWeightingTypesForScale(types, filter->IdScale, false);
    for (const TWeightingType *type : types)
        cmbTypes->addItem(type->Name(), type->Id());
    cmbTypes->setCurrentIndex(0);
    filter->IdWeightingType = 0;
}

// Switching the tab goes through currentChanged, which applies the rules and loads the tab if it
// has not been loaded yet.
void TFormWeightingList::SetTab(Tab tab)
{
    pageControl->setCurrentIndex(tab);
}

void TFormWeightingList::ApplyTabRules()
{
    const int tab = pageControl->currentIndex();
    // A level above 8 is needed to edit or delete. Edit shows on the weighings and pictures tabs.
    // Delete, the receipt, the search panel and list saving show only on weighings. The scale and
    // type choices show on the chart and pictures tabs, and the zoom and save actions only on the
    // chart.
    const bool canChange = AccessLevel() > 8;
    const bool weighings = tab == TabWeighings;
    const bool chart = tab == TabChart;
    const bool pictures = tab == TabPictures;
    actEdit->setVisible(!chart);
    actEdit->setEnabled(!chart && canChange);
    actDelete->setVisible(weighings);
    actDelete->setEnabled(weighings && canChange);
    m_scaleAction->setVisible(!weighings);
    m_typesAction->setVisible(!weighings);
    actWeightReceipt->setVisible(weighings);
    actWeightReceipt->setEnabled(weighings);
    actSearchPanel->setVisible(weighings);
    // Without the chart module there is no chart to zoom or save, only its reason.
    for (QAction *a : m_chartActions) {
        a->setVisible(chart);
        a->setEnabled(chart && m_chart);
    }
    actSaveList->setVisible(weighings);
    actSaveList->setEnabled(weighings);
    Q_UNUSED(pictures);
}

// An empty From is accepted with any To. A From with an empty To, or after To, is refused with a
// warning and focus on From. To passes through PeriodEnd first, so a From and To at the same
// second make a valid period.
bool TFormWeightingList::ReadPeriod(QDateTime &start, QDateTime &end)
{
    start = edtFrom->value();
    end = PeriodEnd(edtTo->value());
    if (start.isValid() && (!end.isValid() || start > end)) {
        ShowWarning(strtxtFormWeightingList002);
        edtFrom->setFocus();
        return false;
    }
    return true;
}

// Reloads the current tab only, for the period in the date edits. The grid loads through the list
// manager, the chart through the chart manager, and the photos through the photo manager with the
// combo boxes' scale and type.
void TFormWeightingList::Refresh()
{
    const int tab = pageControl->currentIndex();
    if (tab == TabWeighings)
        gridWeighings->focusGrid();
    else if (tab == TabChart)
        chartView->setFocus();
    QDateTime start, end;
    if (!ReadPeriod(start, end))
        return;
    // Recorded as loaded only for an accepted period, so a refused one leaves the tab to load on
    // its next opening.
    m_loadedTabs.insert(tab);
    if (tab == TabWeighings) {
        // Filter, sort and sort indicator (-1 is none) are cleared before loading, so the new list
        // is not shown under the old ones.
        gridWeighings->clearFilterAndSort();
        gridWeighings->table()->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
        listManager()->LoadList(start, end);
        FitColumns();
        // The first row takes focus; with no rows, -1 goes through FocusedRowChanged to clear the
        // details.
        if (listManager()->Query()->rowCount() > 0)
            gridWeighings->focusRow(0);
        else
            FocusedRowChanged(-1);
    } else if (tab == TabChart) {
        TManagerChartWeightingList::GetInstance()->Load(start, end);
        BuildChart();
    } else {
        TManagerPhotoWeightingList *photos = TManagerPhotoWeightingList::GetInstance();
        // The scale and type choices shown on this tab filter the photos as well.
        photos->Filter()->IdScale = cmbScale->currentData().toInt();
        photos->Filter()->IdWeightingType = cmbTypes->currentData().toInt();
        photos->Load(start, end);
        LoadPictures();
    }
}

// Searching by number needs a number, and searching without one needs text other than spaces. The
// period applies, and is checked, only when dates are included; otherwise both bounds go empty to
// the list manager.
void TFormWeightingList::Search()
{
    gridWeighings->focusGrid();
    TWeightingSearcher *s = listManager()->Searcher();
    if (!s->WithIdWeighting && s->SearchText.trimmed().isEmpty()) {
        ShowWarning(strtxtFormWeightingList015);
        edtSearchText->setFocus();
        return;
    }
    if (s->WithIdWeighting && s->WeightingNbr.trimmed().isEmpty()) {
        ShowWarning(strtxtFormWeightingList014);
        edtWeighingNbr->setFocus();
        return;
    }
    QDateTime start, end;
    if (s->WithDates && !ReadPeriod(start, end))
        return;
    if (!s->WithDates) {
        start = QDateTime();
        end = QDateTime();
    }
    // Cleared as in Refresh before the search results replace the list.
    gridWeighings->clearFilterAndSort();
    gridWeighings->table()->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    listManager()->SearchList(start, end);
    FitColumns();
    if (listManager()->Query()->rowCount() > 0)
        gridWeighings->focusRow(0);
    else
        FocusedRowChanged(-1);
}

// The query sorts itself, in the database as the column setup says. Clicking the column already
// sorted ascending sorts it descending, and any other click sorts ascending: Net, Net, Date gives
// Net ascending, Net descending, then Date ascending.
void TFormWeightingList::HeaderClicked(int section)
{
    TDataSourceWeightingList *q = listManager()->Query();
    QHeaderView *header = gridWeighings->table()->horizontalHeader();
    const Qt::SortOrder order = q->SortColumn() == section && header->sortIndicatorOrder() == Qt::AscendingOrder
                                    ? Qt::DescendingOrder
                                    : Qt::AscendingOrder;
    q->sort(section, order);
    header->setSortIndicator(section, order);
}

void TFormWeightingList::FocusedRowChanged(int sourceRow)
{
    // A pending detail load for the previous row is dropped first.
    detailTimer->stop();
    const TDataSourceWeightingList::Row *row = listManager()->Query()->RowAt(sourceRow);
    // A fresh weighing each time, filled from the row's fields. With no row, the tree and its
    // nodes are cleared and no detail load starts.
    m_current = std::make_unique<TWeighting>();
    if (!row) {
        vstDetails->clear();
        m_nodes.Clear();
        return;
    }
    TWeighting *w = m_current.get();
    w->SetID(row->Id);
    w->SetNbr(row->WeightNbr);
    w->SetIdScale(row->IdScale);
    w->SetIdWeightingType(row->IdWeightingType);
    w->SetAlibiNbr(row->AlibiNbr);
    w->SetValueNet(row->ValueNet);
    w->SetValueGross(row->ValueGross);
    w->SetValueTare(row->ValueTare);
    w->SetIsHandTare(row->IsHandTare);
    w->SetIsDeleted(row->IsDeleted);
    w->SetCreationDate(row->CreationDate);
    w->SetIdAuthor(row->IdAuthor);
    w->SetEditDate(row->EditDate);
    w->SetIdUnit(row->IdUnit);
    w->SetIsModified(row->IsModified);
    // The tree follows once the timer's 300 ms have passed.
    detailTimer->start();
}

void TFormWeightingList::ShowDetails()
{
    detailTimer->stop();
    // Attribute values are loaded only for a weighing with an id above 0; otherwise the list is
    // emptied.
    if (m_current->Id() > 0)
        listManager()->LoadAttributeValues(m_current->Id(), m_values);
    else
        m_values.Clear();
    BuildDetailTree();
}

void TFormWeightingList::BuildDetailTree()
{
    vstDetails->clear();
    TManagerVSTDetail::BuildDetails(m_current->Id() > 0 ? m_current.get() : nullptr, m_values, m_nodes);
    // Each group becomes a top-level item, its caption bold only for KindNone groups. A child
    // marked Bold gets the bold font in its value column. Everything is expanded, and the caption
    // column is sized to its texts.
    for (const TItemWeightVSTDetail *group : m_nodes) {
        auto *root = new QTreeWidgetItem(vstDetails, {group->Caption, group->GetValueText()});
        QFont bold = root->font(0);
        bold.setBold(true);
        if (group->Kind == TItemWeightVSTDetail::KindNone)
            root->setFont(0, bold);
        for (const TItemWeightVSTDetail *child : group->Children) {
            auto *item = new QTreeWidgetItem(root, {child->Caption, child->GetValueText()});
            if (child->Bold)
                item->setFont(1, bold);
        }
    }
    vstDetails->expandAll();
    vstDetails->resizeColumnToContents(0);
}

void TFormWeightingList::Edit()
{
    const int tab = pageControl->currentIndex();
    // Nothing happens without the right to edit. On the chart tab no weighing is chosen, so the id
    // stays 0 and nothing opens.
    if (!actEdit->isEnabled())
        return;
    int id = 0;
    if (tab == TabWeighings) {
        const TDataSourceWeightingList::Row *row = listManager()->Query()->RowAt(gridWeighings->focusedRow());
        if (!row || row->Id <= 0)
            return;
        // A deleted weighing is not opened, only warned about.
        if (row->IsDeleted) {
            ShowWarning(strtxtFormWeightingList013);
            return;
        }
        id = row->Id;
    } else if (tab == TabPictures) {
        // On the pictures tab the focused card's weighing is opened.
        id = cardPhotos->FocusedWeighingId();
    }
    if (id <= 0)
        return;
    Navigation().OpenWeighing(id);
    if (tab == TabWeighings) {
        // The changed row shows at once, where it was.
        const int row = gridWeighings->focusedRow();
        Refresh();
        // The row is found again by id after the reload; when the weighing is no longer listed,
        // focus goes back to the old row index.
        const int again = listManager()->Query()->RowOfId(id);
        gridWeighings->focusRow(again >= 0 ? again : row);
    }
}

void TFormWeightingList::Delete()
{
    if (pageControl->currentIndex() != TabWeighings || !actDelete->isEnabled())
        return;
    const TDataSourceWeightingList::Row *row = listManager()->Query()->RowAt(gridWeighings->focusedRow());
    if (!row || row->Id <= 0)
        return;
    // The user's right is checked against the row's author before the confirmation question.
    if (!TManagerAccessGroups::GetInstance()->HasAccess(row->IdAuthor, Right::Weighings)) {
        ShowWarning(strtxtFormWeightingList016);
        return;
    }
    if (!AskQuestion(strtxtFormWeightingList001))
        return;
    TResultRec result;
    listManager()->DeleteWeighing(row->Id, result);
    // A success reloads the list; a failure warns only when it carries a message.
    if (result.Success)
        Refresh();
    else if (!result.Msg.isEmpty())
        ShowWarning(result.Msg);
}

void TFormWeightingList::WeightReceipt()
{
    // Only on the weighings tab, and only for a focused row with an id.
    if (pageControl->currentIndex() != TabWeighings)
        return;
    const TDataSourceWeightingList::Row *row = listManager()->Query()->RowAt(gridWeighings->focusedRow());
    if (!row || row->Id <= 0)
        return;
    Navigation().PreviewReceipt(row->Id);
}

void TFormWeightingList::BuildChart()
{
    // Builds the chart from the chart manager's last load; without the chart module it does
    // nothing.
    if (!m_chart)
        return;
    TManagerChartWeightingList *data = TManagerChartWeightingList::GetInstance();
    QList<QPointF> net;
    QList<QPointF> gross;
    QList<QPointF> deleted;
    double low = 0;
    double high = 0;
    bool any = false;
    // Each weighing's net and gross are plotted at its creation time, and each deleted one by its
    // real value. track keeps the lowest and highest of all these values, and any tells whether
    // there were any.
    const auto track = [&](double v) {
        low = any ? std::min(low, v) : v;
        high = any ? std::max(high, v) : v;
        any = true;
    };
    for (const TWeighting *w : data->Weighings()) {
        const qreal x = qreal(w->CreationDate().toMSecsSinceEpoch());
        net.append({x, w->ValueNet()});
        gross.append({x, w->ValueGross()});
        track(w->ValueNet());
        track(w->ValueGross());
    }
    for (const TWeighting *w : data->DeletedWeighings()) {
        deleted.append({qreal(w->CreationDate().toMSecsSinceEpoch()), w->ValueReal()});
        track(w->ValueReal());
    }
    // The series keep what the user ticked in the legend.
    m_chart->setPoints(SeriesNetPoints, net);
    // Each list feeds both its points series and its line series.
    m_chart->setPoints(SeriesNetLine, net);
    m_chart->setPoints(SeriesGrossPoints, gross);
    m_chart->setPoints(SeriesGrossLine, gross);
    m_chart->setPoints(SeriesDeleted, deleted);
    QDateTime first = data->GetFirstDate();
    QDateTime last = data->GetLastDate();
    // Missing dates fall back. With no first date but a last one, the range is the day before the
    // last date; with neither, first is a day before now. When there is no last date, or it is not
    // after first, the range is an hour around first: one weighing at 12:00 gives 11:30 to 12:30,
    // and no dates at all give the hour around the time a day ago.
    if (!first.isValid())
        first = last.isValid() ? last.addDays(-1) : QDateTime::currentDateTime().addDays(-1);
    if (!last.isValid() || last <= first) {
        // A single moment sits in the middle of an hour, its points drawn whole.
        first = first.addSecs(-1800);
        last = first.addSecs(3600);
    }
    // The fitted ranges are kept so Zoom fit can return to them.
    m_fitX = QPointF(qreal(first.toMSecsSinceEpoch()), qreal(last.toMSecsSinceEpoch()));
    m_fitY = ChartPanel::fitValueRange(any, low, high);
    FitChart();
}

void TFormWeightingList::FitChart()
{
    if (!m_chart)
        return;
    // Any zoom the user made is reset before the stored ranges are applied.
    m_chart->zoomReset();
    m_chart->setXRange(m_fitX.x(), m_fitX.y());
    m_chart->setYRange(m_fitY.x(), m_fitY.y());
    m_chart->zoom(0.9);
}

void TFormWeightingList::LoadPictures()
{
    // Pictures and their weighings' ids go in parallel, so the view can answer FocusedWeighingId
    // for Edit.
    QList<const TFilePicture *> pictures;
    QList<int> ids;
    for (const TFilePictureWeighting *p : TManagerPhotoWeightingList::GetInstance()->Photos()) {
        pictures.append(p);
        ids.append(p->IdWeighting());
    }
    cardPhotos->SetPictures(pictures, ids);
}

void TFormWeightingList::SaveChart()
{
    if (!m_chart)
        return;
    QString chosen;
    QString file = Desktop().AskSaveFileName(QStringLiteral("Bitmap (*.bmp)"),
                                             Lang::text("Zapisz wykres...", "Save chart...", "Diagramm speichern...",
                                                        "Guardar gráfico..."),
                                             &chosen);
    // An empty name ends here without writing anything.
    if (file.isEmpty())
        return;
    // The name gets the bmp suffix according to the chosen filter, through SaveFileDialog.
    file = SaveFileDialog::withFilterSuffix(file, chosen, QStringLiteral("bmp"));
    // A bitmap, whatever the name typed.
    const QPixmap picture = chartView->grab();
    // A failed write shows the file's name.
    if (!picture.save(file, "BMP"))
        ShowError(Lang::text("Nie można zapisać pliku %1", "The file %1 cannot be written",
                             "Die Datei %1 kann nicht geschrieben werden", "No se puede escribir el archivo %1")
                      .arg(file));
}

void TFormWeightingList::SaveList()
{
    // Only from the weighings tab.
    if (pageControl->currentIndex() != TabWeighings)
        return;
    ListExport::SaveList(Lang::text("Zapisz listę ważeń...", "Save list of weighing...", "Wägeliste speichern...",
                                    "Guardar la lista de pesajes..."),
                         windowTitle(), *gridWeighings->filterModel(),
                         [this](TableExporter::Format format, TableExporter::Options &options) {
                             // Every row of the list, as filtered and sorted on the screen.
                             listManager()->Query()->FetchAll();
                             // Only the columns visible in the grid, in the model's column order.
                             for (const GridColumn &column : gridWeighings->filterModel()->columns())
                                 if (gridWeighings->isColumnVisible(column.id))
                                     options.columns << column.id;
                             // The text files hold what the grid shows; the sheet keeps numbers
                             // and dates as such.
                             if (format == TableExporter::Xlsx)
                                 options.role = TDataSourceWeightingList::ExportRole;
                         });
}
