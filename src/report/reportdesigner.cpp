/*
 * Builds the report designer window: a scrollable canvas with page tabs below it, docks for the
 * property panel, the object tree and a drag-and-drop palette, and bars of actions whose texts are
 * reset on every language change. Each edit changes m_layout directly and then calls commit(),
 * which serializes the whole layout and pushes the previous bytes onto the undo stack. Undo and
 * redo reload the layout from those bytes and rebuild the selection by object name, because a
 * reload replaces every object. The selection is held as guarded pointers and mirrored into the
 * tree and the panel; m_syncing mutes the feedback signals while those widgets are changed by
 * code. Saving is left to an installed hook.
 */
#include "report/reportdesigner.h"

#include "platform/language.h"
#include "platform/messageboxsink.h"
#include "platform/ribbon/barflowlayout.h"
#include "platform/screenfit.h"
#include "report/reportdesignercanvas.h"
#include "report/reportpropertypanel.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMetaEnum>
#include <QMessageBox>
#include <QMimeData>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Item data role holding each object-tree item's ReportObject pointer as a quintptr. The layout
// root item has none, so it reads back as null.
constexpr int ObjectRole = Qt::UserRole + 1;
// Role holding a palette entry's expression without brackets. Group items leave it empty, which is
// how both dragging and activation skip them.
constexpr int ExpressionRole = Qt::UserRole + 2;

// The palette hands its expressions to the canvas by drag and drop.
class PaletteTree : public QTreeWidget
{
public:
    using QTreeWidget::QTreeWidget;

protected:
    QStringList mimeTypes() const override { return {QLatin1String(ReportDesignerCanvas::ExpressionMime)}; }
    // Only the first selected item is dragged, and a group item (empty expression) returns null so
    // no drag starts. The raw expression goes under the canvas's MIME type and a bracketed copy
    // goes as plain text, so Page is offered as [Page] to other drop targets.
    QMimeData *mimeData(const QList<QTreeWidgetItem *> &items) const override
    {
        if (items.isEmpty() || items.first()->data(0, ExpressionRole).toString().isEmpty())
            return nullptr;
        auto *mime = new QMimeData;
        const QString expression = items.first()->data(0, ExpressionRole).toString();
        mime->setData(QLatin1String(ReportDesignerCanvas::ExpressionMime), expression.toUtf8());
        mime->setText(QLatin1Char('[') + expression + QLatin1Char(']'));
        return mime;
    }
};

// Caption used for tree items and page tabs. A band shows its name and its kind's enum key, e.g.
// "MasterData1 (MasterData)"; a text-mode page gets a translated suffix; any other object shows
// its type name and its name.
QString objectCaption(const ReportObject *object)
{
    if (auto *band = qobject_cast<const ReportBand *>(object)) {
        const QMetaEnum e = QMetaEnum::fromType<ReportBand::Kind>();
        return QStringLiteral("%1 (%2)").arg(band->name(), QLatin1String(e.valueToKey(band->kind())));
    }
    if (auto *page = qobject_cast<const ReportPage *>(object))
        return page->mode() == ReportPage::Text ? page->name() + Lang::text(" (znakowa)", " (text)", " (Text)", "")
                                                 : page->name();
    return QStringLiteral("%1: %2").arg(object->typeName(), object->name());
}

QString bandKindCaption(ReportBand::Kind kind)
{
    switch (kind) {
    case ReportBand::Title:
        return Lang::text("Tytuł raportu", "Report title", "Berichtstitel", "");
    case ReportBand::PageHeader:
        return Lang::text("Nagłówek strony", "Page header", "Seitenkopf", "");
    case ReportBand::MasterData:
        return Lang::text("Dane", "Master data", "Stammdaten", "");
    case ReportBand::Footer:
        return Lang::text("Stopka danych", "Footer", "Fußbereich", "");
    case ReportBand::Summary:
        return Lang::text("Podsumowanie", "Summary", "Zusammenfassung", "");
    case ReportBand::PageFooter:
        return Lang::text("Stopka strony", "Page footer", "Seitenfuß", "");
    }
    return QString();
}

// Name prefix handed to uniqueName() for new bands; unlike bandKindCaption() it is never
// translated.
QString bandNamePrefix(ReportBand::Kind kind)
{
    switch (kind) {
    case ReportBand::Title:
        return QStringLiteral("ReportTitle");
    case ReportBand::PageHeader:
        return QStringLiteral("PageHeader");
    case ReportBand::MasterData:
        return QStringLiteral("MasterData");
    case ReportBand::Footer:
        return QStringLiteral("Footer");
    case ReportBand::Summary:
        return QStringLiteral("ReportSummary");
    case ReportBand::PageFooter:
        return QStringLiteral("PageFooter");
    }
    return QStringLiteral("Band");
}

// Where a new band of a kind goes among the page's bands, so that the page reads in
// print order: title, page header, data and footers, summary, page footer.
int bandRank(ReportBand::Kind kind)
{
    // MasterData and Footer share one rank, so a new band of either kind goes after every existing
    // data and footer band rather than next to a particular partner.
    switch (kind) {
    case ReportBand::Title:
        return 0;
    case ReportBand::PageHeader:
        return 1;
    case ReportBand::MasterData:
    case ReportBand::Footer:
        return 2;
    case ReportBand::Summary:
        return 3;
    case ReportBand::PageFooter:
        return 4;
    }
    return 2;
}

bool isSingleBandKind(ReportBand::Kind kind)
{
    // Kinds a page may hold only once; insertBand() and the "kind" property refuse a second one.
    // Data and footer bands may repeat.
    return kind != ReportBand::MasterData && kind != ReportBand::Footer;
}

// A question with Yes, No and Cancel; a message box sink may answer it.
MessageBoxAnswer askYesNoCancel(QWidget *parent, const QString &caption, const QString &text)
{
    // When the active sink does not show boxes, its answer is returned and no dialog is opened, so
    // nothing blocks on exec().
    MessageBoxSink *sink = MessageBoxSink::active();
    if (sink && !sink->showsBoxes())
        return sink->answer(MessageBoxKind::Question, caption, text);
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                    parent);
    box.button(QMessageBox::Yes)->setText(Lang::text("Tak", "Yes", "Ja", ""));
    box.button(QMessageBox::No)->setText(Lang::text("Nie", "No", "Nein", ""));
    box.button(QMessageBox::Cancel)->setText(Lang::text("Anuluj", "Cancel", "Abbrechen", ""));
    if (sink)
        sink->aboutToShow(&box);
    const int result = box.exec();
    // Any result other than Yes or No, including closing the box, counts as Cancel.
    const MessageBoxAnswer answer = result == QMessageBox::Yes  ? MessageBoxAnswer::Yes
                                    : result == QMessageBox::No ? MessageBoxAnswer::No
                                                                : MessageBoxAnswer::Cancel;
    // A sink that lets boxes show is still told what was asked and what came back.
    if (sink)
        sink->shown(MessageBoxKind::Question, caption, text, answer);
    return answer;
}

void showErrorBox(QWidget *parent, const QString &caption, const QString &text)
{
    MessageBoxSink *sink = MessageBoxSink::active();
    if (sink && !sink->showsBoxes()) {
        sink->answer(MessageBoxKind::Error, caption, text);
        return;
    }
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok, parent);
    if (sink)
        sink->aboutToShow(&box);
    box.exec();
    if (sink)
        sink->shown(MessageBoxKind::Error, caption, text, MessageBoxAnswer::Ok);
}

} // namespace

QFont ReportDesigner::defaultFont()
{
    // Font that placeNewObject() gives to every new memo.
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(DefaultFontPointSize);
    return font;
}

ReportDesigner::ReportDesigner(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("reportDesigner"));
    m_canvas = new ReportDesignerCanvas(this);
    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("designerScroll"));
    // Not resizable, so the canvas keeps its own size instead of stretching to the viewport, and a
    // zoomed page scrolls.
    m_scroll->setWidget(m_canvas);
    m_scroll->setWidgetResizable(false);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_pageTabs = new QTabBar;
    m_pageTabs->setObjectName(QStringLiteral("pageTabs"));
    m_pageTabs->setShape(QTabBar::RoundedSouth);
    connect(m_pageTabs, &QTabBar::currentChanged, this, [this](int index) {
        // m_syncing is set while code rebuilds or moves the tabs. Ignoring those signals keeps
        // setCurrentPage() from clearing the selection that caused the switch.
        if (!m_syncing && index >= 0)
            setCurrentPage(index);
    });
    auto *central = new QWidget;
    auto *v = new QVBoxLayout(central);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(m_scroll, 1);
    v->addWidget(m_pageTabs);
    setCentralWidget(central);
    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("designerStatus"));
    statusBar()->addWidget(m_status, 1);

    // Docks and actions must exist before retranslate() and resetHistory() run, because both reach
    // into the docks' widgets and look actions up by name.
    createDocks();
    createActions();
    connect(&LanguageDispatcher::instance(), &LanguageDispatcher::languageChanged, this, [this] { retranslate(); });

    // An empty layout until one is loaded: one page with the defaults.
    ReportPage *page = m_layout.addPage(QStringLiteral("Page1"));
    page->setPaperSize(DefaultPaperSize);
    page->setMargins(DefaultMarginMm, DefaultMarginMm, DefaultMarginMm, DefaultMarginMm);
    // The default layout becomes the clean state, with empty undo and redo stacks.
    resetHistory();
    retranslate();
    resize(1200, 800);
}

ReportDesigner::~ReportDesigner() = default;

void ReportDesigner::createDocks()
{
    m_properties = new ReportPropertyPanel(this);
    m_propertyDock = new QDockWidget(this);
    m_propertyDock->setObjectName(QStringLiteral("propertyDock"));
    m_propertyDock->setWidget(m_properties);
    // The docks may be moved or floated but have no close button.
    m_propertyDock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    addDockWidget(Qt::LeftDockWidgetArea, m_propertyDock);

    m_tree = new QTreeWidget;
    m_tree->setObjectName(QStringLiteral("objectTree"));
    m_tree->setHeaderHidden(true);
    m_tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_treeDock = new QDockWidget(this);
    m_treeDock->setObjectName(QStringLiteral("objectTreeDock"));
    m_treeDock->setWidget(m_tree);
    m_treeDock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    addDockWidget(Qt::RightDockWidgetArea, m_treeDock);
    // A page item switches the page instead of joining the selection. setCurrentPage() clears the
    // selection, and the objects gathered so far are then applied by setSelection() below.
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (m_syncing)
            return;
        QList<ReportObject *> objects;
        for (QTreeWidgetItem *item : m_tree->selectedItems()) {
            // The pointer is read back from the quintptr in ObjectRole; the root item has none and
            // reads as null.
            auto *object = reinterpret_cast<ReportObject *>(item->data(0, ObjectRole).value<quintptr>());
            if (!object)
                continue;
            if (auto *page = qobject_cast<ReportPage *>(object)) {
                const int index = m_layout.pages().indexOf(page);
                if (index != m_pageIndex)
                    setCurrentPage(index);
                continue;
            }
            objects << object;
        }
        setSelection(objects);
    });

    m_paletteTree = new PaletteTree;
    m_paletteTree->setObjectName(QStringLiteral("palette"));
    m_paletteTree->setHeaderHidden(true);
    m_paletteTree->setDragEnabled(true);
    m_paletteTree->setDragDropMode(QAbstractItemView::DragOnly);
    m_paletteDock = new QDockWidget(this);
    m_paletteDock->setObjectName(QStringLiteral("paletteDock"));
    m_paletteDock->setWidget(m_paletteTree);
    m_paletteDock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    addDockWidget(Qt::RightDockWidgetArea, m_paletteDock);
    connect(m_paletteTree, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem *item, int) { paletteActivated(item); });
    // Initial widths: 340 px for the property dock on the left and 260 px for the object tree on
    // the right.
    resizeDocks({m_propertyDock, m_treeDock}, {340, 260}, Qt::Horizontal);
}

void ReportDesigner::createActions()
{
    // Bars by what their commands do, in as many rows as the window's width asks for:
    // every command in sight in every language, none in an overflow menu.
    auto *rows = new BarRows(this);
    rows->setObjectName(QStringLiteral("designerToolBars"));
    setMenuWidget(rows);
    // Each call opens a new bar and makes it m_toolBar, so the add calls after it fill that bar.
    const auto startBar = [this, rows](const char *name) {
        m_toolBar = rows->addBar(QLatin1String(name));
        m_toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    };
    startBar("designerToolBar");
    // Creates a window-level action named for lookup by action(). SP_CustomBase means no icon, and
    // an empty key means no shortcut. Shortcuts fire only while focus is inside the designer or
    // its children.
    auto add = [this](const char *name, QStyle::StandardPixmap icon, const QKeySequence &key,
                      std::function<void()> slot) {
        auto *a = new QAction(this);
        a->setObjectName(QLatin1String(name));
        if (icon != QStyle::SP_CustomBase)
            a->setIcon(style()->standardIcon(icon));
        if (!key.isEmpty()) {
            a->setShortcut(key);
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        }
        connect(a, &QAction::triggered, this, std::move(slot));
        // Adding the action to the window is what action() and retranslate() search. It also lets
        // the shortcuts of actions that sit in no bar work.
        addAction(a);
        return a;
    };
    m_toolBar->addAction(add("actSave", QStyle::SP_DialogSaveButton, QKeySequence::Save, [this] { save(false); }));
    m_toolBar->addAction(add("actSaveAs", QStyle::SP_CustomBase, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
                             [this] { save(true); }));
    startBar("designerEditBar");
    m_toolBar->addAction(add("actUndo", QStyle::SP_ArrowBack, QKeySequence::Undo, [this] { undo(); }));
    m_toolBar->addAction(add("actRedo", QStyle::SP_ArrowForward, QKeySequence::Redo, [this] { redo(); }));
    startBar("designerToolsBar");

    auto *tools = new QActionGroup(this);
    // Tool actions are exclusive within the group and carry their Tool value as data, which
    // setTool() uses to check the right one.
    auto addTool = [&](const char *name, Tool tool, QStyle::StandardPixmap icon) {
        QAction *a = add(name, icon, QKeySequence(), [this, tool] { setTool(tool); });
        a->setCheckable(true);
        a->setData(int(tool));
        tools->addAction(a);
        m_toolBar->addAction(a);
        return a;
    };
    addTool("actSelect", SelectTool, QStyle::SP_ArrowUp)->setChecked(true);
    addTool("actMemo", MemoTool, QStyle::SP_FileDialogDetailedView);
    addTool("actPicture", PictureTool, QStyle::SP_DesktopIcon);
    addTool("actLine", LineTool, QStyle::SP_ToolBarHorizontalExtensionButton);
    startBar("designerInsertBar");

    m_bandMenu = new QMenu(this);
    for (ReportBand::Kind kind : {ReportBand::Title, ReportBand::PageHeader, ReportBand::MasterData,
                                  ReportBand::Footer, ReportBand::Summary, ReportBand::PageFooter}) {
        // Band actions carry their kind as data, which retranslate() reads back to set each
        // caption. The object name is built from the enum key, e.g. actBandMasterData.
        auto *a = m_bandMenu->addAction(QString(), this, [this, kind] { insertBand(kind); });
        a->setObjectName(QStringLiteral("actBand") + QLatin1String(QMetaEnum::fromType<ReportBand::Kind>().valueToKey(kind)));
        a->setData(int(kind));
        addAction(a);
    }
    auto *bandButton = new QToolButton;
    bandButton->setObjectName(QStringLiteral("btnBand"));
    bandButton->setMenu(m_bandMenu);
    bandButton->setPopupMode(QToolButton::InstantPopup);
    bandButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_toolBar->addWidget(bandButton);

    m_pageMenu = new QMenu(this);
    QAction *graphicPage = m_pageMenu->addAction(QString(), this, [this] { addPage(ReportPage::Graphic); });
    graphicPage->setObjectName(QStringLiteral("actPageGraphic"));
    addAction(graphicPage);
    QAction *textPage = m_pageMenu->addAction(QString(), this, [this] { addPage(ReportPage::Text); });
    textPage->setObjectName(QStringLiteral("actPageText"));
    addAction(textPage);
    auto *pageButton = new QToolButton;
    pageButton->setObjectName(QStringLiteral("btnPage"));
    pageButton->setMenu(m_pageMenu);
    pageButton->setPopupMode(QToolButton::InstantPopup);
    pageButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_toolBar->addWidget(pageButton);

    m_toolBar->addAction(add("actDelete", QStyle::SP_TrashIcon, QKeySequence(), [this] { removeSelection(); }));
    startBar("designerViewBar");

    m_zoomBox = new QComboBox;
    m_zoomBox->setObjectName(QStringLiteral("zoomBox"));
    for (int percent : {50, 75, 100, 125, 150, 200, 300, 400})
        m_zoomBox->addItem(QStringLiteral("%1%").arg(percent), percent / 100.0);
    m_zoomBox->setCurrentIndex(m_zoomBox->findData(1.0));
    // activated fires only on a user's choice, so setZoom()'s own setCurrentIndex() does not call
    // back here.
    connect(m_zoomBox, &QComboBox::activated, this, [this](int) { setZoom(m_zoomBox->currentData().toDouble()); });
    m_toolBar->addWidget(m_zoomBox);
    // The triggered slot is empty; the toggled connection below carries the checked state into
    // setSnapToGrid().
    QAction *snap = add("actSnap", QStyle::SP_CustomBase, QKeySequence(), [] {});
    snap->setCheckable(true);
    snap->setChecked(m_snap);
    connect(snap, &QAction::toggled, this, [this](bool on) { setSnapToGrid(on); });
    m_toolBar->addAction(snap);
    auto *grid = new QDoubleSpinBox;
    grid->setObjectName(QStringLiteral("gridSize"));
    // From 0.5 to 20 mm in half-millimetre steps, so the grid handed to setGridSize() stays
    // positive.
    grid->setRange(0.5, 20);
    grid->setDecimals(1);
    grid->setSingleStep(0.5);
    grid->setSuffix(QStringLiteral(" mm"));
    grid->setValue(m_grid);
    connect(grid, &QDoubleSpinBox::valueChanged, this, [this](double v) { setGridSize(v); });
    m_toolBar->addWidget(grid);
}

void ReportDesigner::retranslate()
{
    // Sets a named action's text and tooltip. A shortcut is appended to the tooltip in native
    // text, e.g. "Save (Ctrl+S)".
    auto set = [this](const char *name, const QString &text) {
        if (QAction *a = action(QLatin1String(name))) {
            a->setText(text);
            a->setToolTip(a->shortcut().isEmpty() ? text : text + QStringLiteral(" (") + a->shortcut().toString(QKeySequence::NativeText) + QLatin1Char(')'));
        }
    };
    set("actSave", Lang::text("Zapisz", "Save", "Speichern", ""));
    set("actSaveAs", Lang::text("Zapisz jako...", "Save as...", "Speichern unter...", ""));
    set("actUndo", Lang::text("Cofnij", "Undo", "Rückgängig", ""));
    set("actRedo", Lang::text("Ponów", "Redo", "Wiederholen", ""));
    set("actSelect", Lang::text("Zaznacz", "Select", "Auswählen", ""));
    set("actMemo", Lang::text("Tekst", "Text", "Text", ""));
    set("actPicture", Lang::text("Obraz", "Picture", "Bild", ""));
    set("actLine", Lang::text("Linia", "Line", "Linie", ""));
    set("actDelete", Lang::text("Usuń", "Delete", "Löschen", ""));
    set("actSnap", Lang::text("Przyciągaj do siatki", "Snap to grid", "Am Raster ausrichten", ""));
    set("actPageGraphic", Lang::text("Strona graficzna", "Graphic page", "Grafische Seite", ""));
    set("actPageText", Lang::text("Strona znakowa (drukarka igłowa)", "Character-grid page (dot-matrix)",
                                  "Zeichenrasterseite (Nadeldrucker)", ""));
    for (QAction *a : m_bandMenu->actions())
        a->setText(bandKindCaption(ReportBand::Kind(a->data().toInt())));
    if (auto *b = findChild<QToolButton *>(QStringLiteral("btnBand")))
        b->setText(Lang::text("Dodaj pasmo", "Add band", "Band hinzufügen", ""));
    if (auto *b = findChild<QToolButton *>(QStringLiteral("btnPage")))
        b->setText(Lang::text("Dodaj stronę", "Add page", "Seite hinzufügen", ""));
    // All bars get the same title.
    for (QToolBar *bar : findChildren<QToolBar *>())
        bar->setWindowTitle(Lang::text("Narzędzia", "Tools", "Werkzeuge", ""));
    m_propertyDock->setWindowTitle(Lang::text("Właściwości", "Properties", "Eigenschaften", ""));
    m_treeDock->setWindowTitle(Lang::text("Obiekty", "Objects", "Objekte", ""));
    m_paletteDock->setWindowTitle(Lang::text("Zmienne i pola", "Variables and fields", "Variablen und Felder", ""));
    m_paletteTree->setToolTip(Lang::text("Przeciągnij na stronę albo kliknij dwukrotnie, aby wstawić",
                                         "Drag onto the page or double-click to insert",
                                         "Auf die Seite ziehen oder doppelklicken zum Einfügen", ""));
    // Rebuilding the palette re-creates its translated group captions, and refreshViews() redoes
    // tab and tree captions such as the text-page suffix.
    setPaletteGroups(m_palette);
    refreshViews();
}

QAction *ReportDesigner::action(const QString &objectName) const
{
    // Linear search over the window's actions by object name; null when none matches.
    for (QAction *a : actions())
        if (a->objectName() == objectName)
            return a;
    return nullptr;
}

QString ReportDesigner::statusText() const
{
    return m_status->text();
}

void ReportDesigner::showStatus(const QString &text)
{
    m_status->setText(text);
}

void ReportDesigner::showError(const QString &text)
{
    // The text stays in the status bar after the box is dismissed.
    showStatus(text);
    showErrorBox(this, Lang::text("Błąd", "Error", "Fehler", ""), text);
}

// --- loading and saving -------------------------------------------------------

bool ReportDesigner::loadFromFile(const QString &fileName, QString *error)
{
    // The file is read into a separate layout first. A file that cannot be read returns before the
    // current layout, file name or history is touched, and the current layout then loads from the
    // bytes saveToData() writes.
    ReportLayout probe;
    if (!probe.loadFromFile(fileName, error))
        return false;
    const QByteArray data = probe.saveToData();
    if (!m_layout.loadFromData(data, error, fileName))
        return false;
    // Only a successful load takes the file name, which also becomes the window title.
    setFileName(fileName);
    m_pageIndex = 0;
    m_selection.clear();
    resetHistory();
    return true;
}

bool ReportDesigner::loadFromData(const QByteArray &data, QString *error)
{
    // Unlike loadFromFile(), this leaves the file name as it was.
    if (!m_layout.loadFromData(data, error))
        return false;
    m_pageIndex = 0;
    m_selection.clear();
    resetHistory();
    return true;
}

void ReportDesigner::setFileName(const QString &fileName)
{
    m_fileName = fileName;
    setWindowTitle(fileName);
}

void ReportDesigner::resetHistory()
{
    // The palette offers what the layout itself declares.
    if (m_paletteTree)
        setPaletteGroups(m_palette);
    // The current and clean snapshots both become the serialized layout. commit() compares new
    // edits with m_current, and save() copies m_current into m_clean.
    m_current = m_clean = m_layout.saveToData();
    m_undo.clear();
    m_redo.clear();
    refreshViews();
    // Emitted even when nothing was modified before.
    emit modifiedChanged(false);
}

bool ReportDesigner::save(bool saveAs)
{
    // Without a hook nothing can be saved, and updateActions() disables both save actions.
    if (!m_saveHook)
        return false;
    QString error;
    const bool wasModified = isModified();
    // The hook does the writing, for saveAs as well. A failure with empty error text shows no box.
    if (!m_saveHook(*this, saveAs, &error)) {
        if (!error.isEmpty())
            showError(error);
        return false;
    }
    // The current snapshot becomes clean. modifiedChanged fires only when the layout counted as
    // modified before.
    m_clean = m_current;
    showStatus(Lang::text("Zapisano %1", "Saved %1", "Gespeichert: %1", "").arg(m_fileName));
    if (wasModified)
        emit modifiedChanged(false);
    updateActions();
    return true;
}

bool ReportDesigner::maybeClose()
{
    if (!isModified())
        return true;
    const MessageBoxAnswer answer = askYesNoCancel(
        this, Lang::text("Pytanie", "Question", "Frage", ""),
        Lang::text("Układ został zmieniony. Zapisać zmiany?", "The layout was changed. Save the changes?",
                   "Das Layout wurde geändert. Änderungen speichern?", ""));
    // Yes closes only when the save succeeds, No discards the changes, and Cancel or a failed save
    // keeps the window open.
    if (answer == MessageBoxAnswer::Yes)
        return save(false);
    return answer == MessageBoxAnswer::No;
}

// --- editing ------------------------------------------------------------------

void ReportDesigner::commit()
{
    // Takes a snapshot by serializing the whole layout. An edit that leaves the bytes unchanged
    // adds no undo step, but the views are still refreshed.
    const QByteArray data = m_layout.saveToData();
    if (data == m_current) {
        refreshViews();
        return;
    }
    const bool wasModified = isModified();
    m_undo.append(m_current);
    // At most UndoLimit snapshots are kept; the oldest are dropped first.
    while (m_undo.size() > UndoLimit)
        m_undo.removeFirst();
    // Any new edit discards the redo branch.
    m_redo.clear();
    m_current = data;
    refreshViews();
    emit layoutChanged();
    // modifiedChanged fires only when this commit changed the result of isModified().
    if (wasModified != isModified())
        emit modifiedChanged(isModified());
}

void ReportDesigner::afterReload(const QStringList &selectedNames)
{
    // The reload replaced every object, so the old pointers are gone. The selection is rebuilt by
    // name, names that no longer exist are skipped, and the page index is clamped in case the
    // snapshot has fewer pages.
    m_selection.clear();
    for (const QString &name : selectedNames)
        if (ReportObject *o = m_layout.findObject(name))
            m_selection << o;
    m_pageIndex = qBound(0, m_pageIndex, int(m_layout.pages().size()) - 1);
    refreshViews();
    emit layoutChanged();
    emit selectionChanged();
    emit modifiedChanged(isModified());
}

bool ReportDesigner::undo()
{
    if (m_undo.isEmpty())
        return false;
    // Names are collected before the reload, which destroys the selected objects.
    QStringList names;
    for (ReportObject *o : selection())
        names << o->name();
    const QByteArray previous = m_undo.takeLast();
    QString error;
    // On failure the snapshot is pushed back, so both stacks stay as they were.
    if (!m_layout.loadFromData(previous, &error)) {
        m_undo.append(previous);
        showError(error);
        return false;
    }
    m_redo.append(m_current);
    m_current = previous;
    afterReload(names);
    return true;
}

bool ReportDesigner::redo()
{
    if (m_redo.isEmpty())
        return false;
    QStringList names;
    for (ReportObject *o : selection())
        names << o->name();
    const QByteArray next = m_redo.takeLast();
    QString error;
    if (!m_layout.loadFromData(next, &error)) {
        m_redo.append(next);
        showError(error);
        return false;
    }
    m_undo.append(m_current);
    m_current = next;
    afterReload(names);
    return true;
}

void ReportDesigner::placeNewObject(ReportComponent *object, Tool tool)
{
    // Memos on a text-mode page start without word wrap; every memo gets the default font.
    if (auto *memo = qobject_cast<ReportMemo *>(object)) {
        const ReportPage *page = memo->band() ? memo->band()->page() : nullptr;
        memo->setFont(defaultFont());
        if (page && page->mode() == ReportPage::Text)
            memo->setWordWrap(false);
    }
    Q_UNUSED(tool)
}

ReportComponent *ReportDesigner::insertObject(Tool tool, ReportBand *band, const QRectF &rect)
{
    if (!band || tool == SelectTool)
        return nullptr;
    const ReportPage *page = band->page();
    const bool textPage = page && page->mode() == ReportPage::Text;
    QRectF r = rect;
    ReportComponent *object = nullptr;
    switch (tool) {
    case MemoTool:
        object = band->addObject<ReportMemo>(m_layout.uniqueName(QStringLiteral("Memo")));
        // A rectangle with no width or no height gets a default size: 20×1 on a text page or 40×6
        // on a graphic one.
        if (r.width() <= 0 || r.height() <= 0)
            r.setSize(textPage ? QSizeF(20, 1) : QSizeF(40, 6));
        break;
    case PictureTool:
        object = band->addObject<ReportPicture>(m_layout.uniqueName(QStringLiteral("Picture")));
        if (r.width() <= 0 || r.height() <= 0)
            r.setSize(textPage ? QSizeF(10, 3) : QSizeF(30, 20));
        break;
    case LineTool:
        object = band->addObject<ReportLine>(m_layout.uniqueName(QStringLiteral("Line")));
        // A line needs only one nonzero side, so 40×0 is a horizontal line; only a zero-size point
        // gets the default length.
        if (r.width() == 0 && r.height() == 0)
            r.setSize(QSizeF(textPage ? 20 : 40, 0));
        break;
    case SelectTool:
        return nullptr;
    }
    object->setGeometry(r.x(), r.y(), r.width(), r.height());
    placeNewObject(object, tool);
    // The new object becomes the sole selection before commit(), so the refreshed views show it
    // selected.
    m_selection = {object};
    commit();
    emit selectionChanged();
    return object;
}

ReportBand *ReportDesigner::insertBand(ReportBand::Kind kind)
{
    ReportPage *page = currentPage();
    if (!page)
        return nullptr;
    // A page has at most one title, page header, summary and page footer; a refused insert is
    // explained in the status line.
    if (isSingleBandKind(kind) && page->band(kind)) {
        showStatus(Lang::text("Strona ma już pasmo tego rodzaju.", "The page already has a band of this kind.",
                              "Die Seite hat bereits ein Band dieser Art.", ""));
        return nullptr;
    }
    // A footer is refused until the page has a master data band.
    if (kind == ReportBand::Footer && !page->band(ReportBand::MasterData)) {
        showStatus(Lang::text("Stopka danych wymaga pasma danych.", "A footer needs a master data band before it.",
                              "Ein Fußbereich braucht ein Stammdatenband davor.", ""));
        return nullptr;
    }
    // Finds the first band that ranks above the new kind. With Title, PageHeader, MasterData1 and
    // PageFooter (ranks 0, 1, 2, 4), a new Summary (rank 3) goes in at index 3, before the page
    // footer.
    int index = 0;
    const QList<ReportBand *> &bands = page->bands();
    while (index < bands.size() && bandRank(bands.at(index)->kind()) <= bandRank(kind))
        ++index;
    auto *band = new ReportBand;
    band->setKind(kind);
    band->setName(m_layout.uniqueName(bandNamePrefix(kind)));
    // Height 1 on a text page, 10 on a graphic one.
    band->setHeight(page->mode() == ReportPage::Text ? 1 : 10);
    page->insertBand(index, band);
    m_selection = {band};
    commit();
    emit selectionChanged();
    return band;
}

ReportPage *ReportDesigner::addPage(ReportPage::Mode mode)
{
    ReportPage *page = m_layout.addPage(m_layout.uniqueName(QStringLiteral("Page")));
    page->setMode(mode);
    page->setPaperSize(DefaultPaperSize);
    page->setOrientation(ReportPage::Portrait);
    if (mode == ReportPage::Text)
        page->setMargins(0, 0, 0, 0);
    else
        page->setMargins(DefaultMarginMm, DefaultMarginMm, DefaultMarginMm, DefaultMarginMm);
    // The new page becomes current; refreshViews() inside commit() moves the tabs to it.
    m_pageIndex = m_layout.pages().size() - 1;
    m_selection.clear();
    commit();
    emit selectionChanged();
    return page;
}

void ReportDesigner::removeSelection()
{
    const QList<ReportObject *> objects = selection();
    if (objects.isEmpty())
        return;
    // Components leave their band and bands leave their page; no branch removes a page.
    for (ReportObject *o : objects) {
        if (auto *c = qobject_cast<ReportComponent *>(o)) {
            if (ReportBand *band = c->band())
                band->removeObject(c);
        } else if (auto *band = qobject_cast<ReportBand *>(o)) {
            if (ReportPage *page = band->page())
                page->removeBand(band);
        }
    }
    m_selection.clear();
    commit();
    emit selectionChanged();
}

ReportBand *ReportDesigner::targetBand() const
{
    // Band that palette insertions go to: the selected band, or the band of the selected
    // component. Failing both, it is the current page's master data band, else its first band, and
    // null when the page has no bands.
    ReportObject *current = currentObject();
    if (auto *band = qobject_cast<ReportBand *>(current))
        return band;
    if (auto *c = qobject_cast<ReportComponent *>(current))
        return c->band();
    ReportPage *page = currentPage();
    if (!page || page->bands().isEmpty())
        return nullptr;
    if (ReportBand *data = page->band(ReportBand::MasterData))
        return data;
    return page->bands().first();
}

ReportMemo *ReportDesigner::insertExpression(const QString &expression, ReportBand *band, const QPointF &at)
{
    const QString trimmed = expression.trimmed();
    if (trimmed.isEmpty())
        return nullptr;
    const QString text = QLatin1Char('[') + trimmed + QLatin1Char(']');
    // Without a given band, a single selected memo gets the bracketed expression appended to its
    // text instead of a new memo being made.
    if (!band) {
        if (auto *memo = qobject_cast<ReportMemo *>(currentObject())) {
            if (selection().size() == 1) {
                memo->setText(memo->text() + text);
                commit();
                return memo;
            }
        }
        band = targetBand();
    }
    if (!band) {
        showStatus(Lang::text("Najpierw dodaj pasmo.", "Add a band first.", "Zuerst ein Band hinzufügen.", ""));
        return nullptr;
    }
    const ReportPage *page = band->page();
    const bool textPage = page && page->mode() == ReportPage::Text;
    auto *memo = band->addObject<ReportMemo>(m_layout.uniqueName(QStringLiteral("Memo")));
    // On a text page the memo is as wide as the bracketed text and at least 4 cells: [Page] is 6
    // wide and 1 high.
    const QSizeF size = textPage ? QSizeF(qMax<qsizetype>(text.size(), 4), 1) : QSizeF(40, 6);
    // Negative drop positions are clamped to 0 and then snapped.
    memo->setGeometry(snap(qMax(0.0, at.x()), page), snap(qMax(0.0, at.y()), page), size.width(), size.height());
    placeNewObject(memo, MemoTool);
    memo->setText(text);
    m_selection = {memo};
    commit();
    emit selectionChanged();
    return memo;
}

bool ReportDesigner::setObjectProperty(ReportObject *object, const char *property, const QVariant &value)
{
    if (!object)
        return false;
    // Names are trimmed and must be unique in the layout, though keeping an object's own name is
    // allowed. A refused value refreshes the panel so it shows the old value again.
    if (qstrcmp(property, "name") == 0) {
        const QString name = value.toString().trimmed();
        ReportObject *other = m_layout.findObject(name);
        if (name.isEmpty() || (other && other != object)) {
            showStatus(name.isEmpty() ? Lang::text("Nazwa nie może być pusta.", "The name must not be empty.",
                                                   "Der Name darf nicht leer sein.", "")
                                      : Lang::text("Nazwa \"%1\" jest już użyta.", "The name \"%1\" is already in use.",
                                                   "Der Name \"%1\" ist bereits vergeben.", "").arg(name));
            m_properties->refresh();
            return false;
        }
        object->setName(name);
    } else if (qstrcmp(property, "paperSize") == 0) {
        auto *page = qobject_cast<ReportPage *>(object);
        if (!page)
            return false;
        page->setPaperSize(value.toInt());
    } else if (qstrcmp(property, "kind") == 0) {
        auto *band = qobject_cast<ReportBand *>(object);
        const auto kind = ReportBand::Kind(value.toInt());
        ReportPage *page = band ? band->page() : nullptr;
        // A band whose page already has another band of a single-only kind cannot take that kind;
        // a band without a page is not checked.
        if (!band || (page && isSingleBandKind(kind) && page->band(kind) && page->band(kind) != band)) {
            showStatus(Lang::text("Strona ma już pasmo tego rodzaju.", "The page already has a band of this kind.",
                                  "Die Seite hat bereits ein Band dieser Art.", ""));
            m_properties->refresh();
            return false;
        }
        band->setKind(kind);
    } else if (!object->setProperty(property, value)) {
        m_properties->refresh();
        return false;
    }
    commit();
    return true;
}

void ReportDesigner::moveSelection(double dx, double dy)
{
    bool any = false;
    for (ReportObject *o : selection()) {
        if (auto *c = qobject_cast<ReportComponent *>(o)) {
            const ReportPage *page = c->band() ? c->band()->page() : nullptr;
            // The step is one cell on a text page, otherwise the grid size with snapping on, or
            // 0.1 with it off. With a 2.5 grid, a move of 2.5 from left 3.0 snaps 5.5 to 5.0,
            // while a 0.1 nudge is applied unsnapped.
            const double step = gridStep(page);
            // Keys move by whole steps from a position on the grid.
            c->setLeft(qAbs(dx) >= step && m_snap ? snap(c->left() + dx, page) : c->left() + dx);
            c->setTop(qAbs(dy) >= step && m_snap ? snap(c->top() + dy, page) : c->top() + dy);
            any = true;
        }
    }
    if (any)
        commit();
}

void ReportDesigner::resizeSelection(double dw, double dh)
{
    bool any = false;
    for (ReportObject *o : selection()) {
        if (auto *c = qobject_cast<ReportComponent *>(o)) {
            // Only lines may reach a negative width or height; other components and bands stop at
            // zero.
            const bool line = qobject_cast<ReportLine *>(c);
            c->setWidth(line ? c->width() + dw : qMax(0.0, c->width() + dw));
            c->setHeight(line ? c->height() + dh : qMax(0.0, c->height() + dh));
            any = true;
        } else if (auto *band = qobject_cast<ReportBand *>(o)) {
            band->setHeight(qMax(0.0, band->height() + dh));
            any = true;
        }
    }
    if (any)
        commit();
}

// --- selection and view ---------------------------------------------------------

QList<ReportObject *> ReportDesigner::selection() const
{
    QList<ReportObject *> list;
    // Guarded pointers drop objects deleted since they were selected, so callers only ever get
    // live objects.
    for (const QPointer<ReportObject> &p : m_selection)
        if (p)
            list << p.data();
    return list;
}

ReportObject *ReportDesigner::currentObject() const
{
    // The last selected object is current. With nothing selected, it is the current page, which
    // the property panel then shows.
    const QList<ReportObject *> list = selection();
    if (!list.isEmpty())
        return list.last();
    return currentPage();
}

void ReportDesigner::select(ReportObject *object, bool add)
{
    // With add, an object already selected is removed and any other is added. Without add, the
    // object replaces the selection, and null clears it.
    QList<ReportObject *> list = add ? selection() : QList<ReportObject *>();
    if (object) {
        if (add && list.contains(object))
            list.removeAll(object);
        else
            list << object;
    }
    setSelection(list);
}

void ReportDesigner::setSelection(const QList<ReportObject *> &objects)
{
    m_selection.clear();
    // Pages are never kept in the selection; they become current through the tabs or the tree
    // instead.
    for (ReportObject *o : objects)
        if (o && !qobject_cast<ReportPage *>(o))
            m_selection << o;
    // Objects of another page bring that page up.
    if (!m_selection.isEmpty()) {
        // Walks up the last object's parents to its page. If that is another page, the tabs switch
        // under m_syncing instead of through setCurrentPage(), which would clear this selection.
        QObject *o = m_selection.last();
        while (o && !qobject_cast<ReportPage *>(o))
            o = o->parent();
        const int index = m_layout.pages().indexOf(qobject_cast<ReportPage *>(o));
        if (index >= 0 && index != m_pageIndex) {
            m_pageIndex = index;
            m_syncing = true;
            m_pageTabs->setCurrentIndex(index);
            m_syncing = false;
            m_canvas->relayout();
        }
    }
    m_properties->setObject(currentObject());
    syncTreeSelection();
    m_canvas->update();
    updateActions();
    if (ReportObject *o = currentObject())
        showStatus(objectCaption(o));
    emit selectionChanged();
}

void ReportDesigner::clearSelection()
{
    setSelection({});
}

ReportPage *ReportDesigner::currentPage() const
{
    const QList<ReportPage *> &pages = m_layout.pages();
    if (pages.isEmpty())
        return nullptr;
    // A stale index is clamped; null only when the layout has no pages.
    return pages.at(qBound(0, m_pageIndex, int(pages.size()) - 1));
}

void ReportDesigner::setCurrentPage(int index)
{
    if (index < 0 || index >= m_layout.pages().size())
        return;
    m_pageIndex = index;
    m_syncing = true;
    m_pageTabs->setCurrentIndex(index);
    m_syncing = false;
    m_canvas->relayout();
    // Switching pages always clears the selection.
    clearSelection();
}

void ReportDesigner::setTool(Tool tool)
{
    m_tool = tool;
    // Only checkable actions in a group that carry data, the tool actions, are synchronized; band
    // menu actions have data but no group.
    for (QAction *a : actions())
        if (a->isCheckable() && a->data().isValid() && a->actionGroup())
            a->setChecked(a->data().toInt() == int(tool));
    m_canvas->setCursor(tool == SelectTool ? Qt::ArrowCursor : Qt::CrossCursor);
}

void ReportDesigner::setZoom(double zoom)
{
    // The zoom is limited to 25% through 400%.
    m_zoom = qBound(0.25, zoom, 4.0);
    if (m_zoomBox) {
        const int index = m_zoomBox->findData(m_zoom);
        if (index >= 0)
            m_zoomBox->setCurrentIndex(index);
        else
            m_zoomBox->setEditText(QStringLiteral("%1%").arg(qRound(m_zoom * 100)));
    }
    m_canvas->relayout();
}

void ReportDesigner::setSnapToGrid(bool on)
{
    m_snap = on;
    if (QAction *a = action(QStringLiteral("actSnap")))
        a->setChecked(on);
    m_canvas->update();
}

void ReportDesigner::setGridSize(double mm)
{
    // Sizes of zero or below are ignored; the canvas repaints either way.
    if (mm > 0)
        m_grid = mm;
    m_canvas->update();
}

double ReportDesigner::gridStep(const ReportPage *page) const
{
    // One cell on a text page; otherwise the grid with snapping on, else 0.1.
    if (page && page->mode() == ReportPage::Text)
        return 1;
    return m_snap ? m_grid : 0.1;
}

double ReportDesigner::snap(double value, const ReportPage *page) const
{
    // A character grid has nothing between its cells.
    if (page && page->mode() == ReportPage::Text)
        return std::round(value);
    // Without snapping, values are rounded to hundredths, so 12.3456 becomes 12.35.
    if (!m_snap || m_grid <= 0)
        return std::round(value * 100) / 100;
    // With a 2.5 grid, 6.4 is 2.56 steps, which rounds to 3 steps, 7.5. The result is then rounded
    // to hundredths to drop floating-point residue.
    return std::round(std::round(value / m_grid) * m_grid * 100) / 100;
}

void ReportDesigner::refreshViews()
{
    if (!m_canvas)
        return;
    // Tabs are rebuilt first so m_pageIndex is clamped before the tree, panel and canvas read it.
    rebuildPageTabs();
    rebuildTree();
    m_properties->setObject(currentObject());
    m_canvas->relayout();
    updateActions();
}

void ReportDesigner::rebuildPageTabs()
{
    // Removing and adding tabs emits currentChanged; m_syncing keeps those signals from reaching
    // setCurrentPage().
    m_syncing = true;
    while (m_pageTabs->count() > 0)
        m_pageTabs->removeTab(0);
    for (ReportPage *page : m_layout.pages())
        m_pageTabs->addTab(objectCaption(page));
    m_pageIndex = qBound(0, m_pageIndex, int(m_layout.pages().size()) - 1);
    m_pageTabs->setCurrentIndex(m_pageIndex);
    m_syncing = false;
}

void ReportDesigner::rebuildTree()
{
    // Clearing and filling the tree emits selection changes. m_syncing keeps them from replacing
    // the designer's selection, which syncTreeSelection() then mirrors back.
    m_syncing = true;
    m_tree->clear();
    auto *root = new QTreeWidgetItem(m_tree, {m_layout.title().isEmpty() ? Lang::text("Układ", "Layout", "Layout", "")
                                                                         : m_layout.title()});
    for (ReportPage *page : m_layout.pages()) {
        auto *pageItem = new QTreeWidgetItem(root, {objectCaption(page)});
        pageItem->setData(0, ObjectRole, QVariant::fromValue(quintptr(page)));
        for (ReportBand *band : page->bands()) {
            auto *bandItem = new QTreeWidgetItem(pageItem, {objectCaption(band)});
            bandItem->setData(0, ObjectRole, QVariant::fromValue(quintptr(band)));
            for (ReportComponent *c : band->objects()) {
                auto *item = new QTreeWidgetItem(bandItem, {objectCaption(c)});
                item->setData(0, ObjectRole, QVariant::fromValue(quintptr(static_cast<ReportObject *>(c))));
                // Hidden components are greyed out, not left out.
                if (!c->isVisible())
                    item->setForeground(0, QColor(0x80, 0x80, 0x80));
            }
        }
    }
    m_tree->expandAll();
    m_syncing = false;
    syncTreeSelection();
}

void ReportDesigner::syncTreeSelection()
{
    m_syncing = true;
    const QList<ReportObject *> selected = selection();
    QTreeWidgetItemIterator it(m_tree);
    while (*it) {
        auto *object = reinterpret_cast<ReportObject *>((*it)->data(0, ObjectRole).value<quintptr>());
        (*it)->setSelected(object && selected.contains(object));
        // The current object, the last one selected, is scrolled into view.
        if (object && !selected.isEmpty() && object == selected.last())
            m_tree->scrollToItem(*it);
        ++it;
    }
    m_syncing = false;
}

void ReportDesigner::updateActions()
{
    if (QAction *a = action(QStringLiteral("actUndo")))
        a->setEnabled(canUndo());
    if (QAction *a = action(QStringLiteral("actRedo")))
        a->setEnabled(canRedo());
    if (QAction *a = action(QStringLiteral("actDelete")))
        a->setEnabled(!selection().isEmpty());
    if (QAction *a = action(QStringLiteral("actSave")))
        a->setEnabled(static_cast<bool>(m_saveHook));
    if (QAction *a = action(QStringLiteral("actSaveAs")))
        a->setEnabled(static_cast<bool>(m_saveHook));
}

void ReportDesigner::setPaletteGroups(const QList<ReportPaletteGroup> &groups)
{
    // Caller groups come first, then groups built from the layout's declared variables and data
    // set fields, then the fixed system values; empty groups are left out.
    m_palette = groups;
    m_paletteTree->clear();
    auto addGroup = [this](const QString &caption, const QList<ReportPaletteEntry> &entries) {
        if (entries.isEmpty())
            return;
        auto *group = new QTreeWidgetItem(m_paletteTree, {caption});
        // Group items are enabled but neither selectable nor draggable, and they carry no
        // expression.
        group->setFlags(Qt::ItemIsEnabled);
        for (const ReportPaletteEntry &e : entries) {
            // An entry shows its expression, followed by its caption when the caption adds
            // something, e.g. "Page – page number".
            const QString shown = e.caption.isEmpty() || e.caption == e.expression
                                      ? e.expression
                                      : QStringLiteral("%1 – %2").arg(e.expression, e.caption);
            auto *item = new QTreeWidgetItem(group, {shown});
            item->setData(0, ExpressionRole, e.expression);
            item->setToolTip(0, QLatin1Char('[') + e.expression + QLatin1Char(']'));
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
        }
    };
    for (const ReportPaletteGroup &g : groups)
        addGroup(g.caption, g.entries);
    // What the layout itself declares, and what every layout offers.
    QList<ReportPaletteEntry> own;
    for (const ReportLayout::Variable &v : m_layout.variables())
        own << ReportPaletteEntry{QString(), v.name};
    addGroup(Lang::text("Zmienne układu", "Variables of the layout", "Variablen des Layouts", ""), own);
    QList<ReportPaletteEntry> fields;
    for (const ReportLayout::DataSetInfo &ds : m_layout.dataSets())
        for (const QString &f : ds.fields)
            fields << ReportPaletteEntry{QString(), QStringLiteral("%1.\"%2\"").arg(ds.name, f)};
    addGroup(Lang::text("Pola danych układu", "Data fields of the layout", "Datenfelder des Layouts", ""), fields);
    addGroup(Lang::text("Systemowe", "System", "System", ""),
             {{Lang::text("numer strony", "page number", "Seitenzahl", ""), QStringLiteral("Page")},
              {Lang::text("liczba stron", "page count", "Seitenanzahl", ""), QStringLiteral("PageCount")},
              {Lang::text("numer wiersza", "row number", "Zeilennummer", ""), QStringLiteral("RecordNo")}});
    m_paletteTree->expandAll();
}

void ReportDesigner::paletteActivated(QTreeWidgetItem *item)
{
    if (!item)
        return;
    // An activated entry is inserted as a new memo, or appended to the single selected memo; group
    // items have no expression and do nothing.
    const QString expression = item->data(0, ExpressionRole).toString();
    if (!expression.isEmpty())
        insertExpression(expression);
}

// --- dialog ---------------------------------------------------------------------

ReportDesignerDialog::ReportDesignerDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("reportDesignerDialog"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    m_designer = new ReportDesigner(this);
    // Qt::Widget embeds the main window as a child of the dialog instead of a separate top-level
    // window.
    m_designer->setWindowFlags(Qt::Widget);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_designer);
    resize(1280, 860);
    // The title follows the modified marker through retranslate().
    connect(m_designer, &ReportDesigner::modifiedChanged, this, [this] { retranslate(); });
    connect(&LanguageDispatcher::instance(), &LanguageDispatcher::languageChanged, this, [this] { retranslate(); });
    retranslate();
}

void ReportDesignerDialog::retranslate()
{
    QString title = Lang::text("Projektant raportów", "Report designer", "Berichtsdesigner", "");
    if (!m_designer->fileName().isEmpty())
        title += QStringLiteral(" - ") + m_designer->fileName();
    if (m_designer->isModified())
        title += QStringLiteral(" *");
    setWindowTitle(title);
}

void ReportDesignerDialog::reject()
{
    // Escape goes through maybeClose(), so unsaved changes prompt first and Cancel keeps the
    // dialog open.
    if (m_designer->maybeClose())
        QDialog::reject();
}

void ReportDesignerDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    ScreenFit::keepOnScreen(this);
}

void ReportDesignerDialog::closeEvent(QCloseEvent *event)
{
    // Once maybeClose() agrees, the dialog ends through reject(), the same way as with Escape.
    if (m_designer->maybeClose()) {
        event->accept();
        QDialog::reject();
    } else {
        event->ignore();
    }
}
