/*
 * Edits one element, either as an MDI child window or as an application-modal dialog. Refresh
 * loads the element through the custom-element manager, inserts a header editor and one editor per
 * attribute value, and fills the Files and Pictures grids from the element's data sources.
 * Attribute types of the Files or Pictures data type get no editor: they become the type choices
 * of the matching grid and make its tab visible. Saving or deleting sets ElementsReload and tells
 * element-list windows that data changed. In modal use, ExecuteModal waits on m_modalFinished,
 * which fires once from either closeEvent or the destructor.
 */
#include "masterdata/frmElement.h"

#include "core/cItemAccessGroup.h"
#include "core/cManagerAccessGroups.h"
#include "core/frmAppMessages.h"
#include "core/frmMainTarvalo.h"
#include "core/uChildWindowParts.h"
#include "core/uFrmResource.h"
#include "core/uHelpFunctions.h"
#include "masterdata/cItemCustomElement.h"
#include "masterdata/cManagerCustomElement.h"
#include "masterdata/cManagerElements.h"
#include "masterdata/frmAttributeComboBox.h"
#include "masterdata/frmAttributeMain.h"
#include "masterdata/uAncestorForFormAttribute.h"
#include "platform/gridview.h"
#include "platform/language.h"

#include <QAction>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>

using namespace ChildWindowParts;

namespace {
// Shorthand for the singleton manager that every load, save, delete and attachment call goes
// through.
TManagerCustomElement *manager()
{
    return TManagerCustomElement::GetInstance();
}

// "Caption|*.a;*.b" as a file dialog filter, "Caption (*.a *.b)".
QString dialogFilter(const QString &filter)
{
    // Example: "Images|*.jpg;*.png" finds the bar at index 6 and gives "Images (*.jpg *.png)". A
    // filter with no bar is returned unchanged.
    const int bar = filter.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return filter;
    QString patterns = filter.mid(bar + 1);
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    return filter.left(bar) + QStringLiteral(" (") + patterns + QLatin1Char(')');
}

QString chooseWithDialog(const QString &title, const QString &filter)
{
    // Returns an empty string when the dialog is cancelled, and the add actions treat that as
    // nothing to do.
    return QFileDialog::getOpenFileName(nullptr, title, QString(), dialogFilter(filter));
}

// Paints a picture row's thumbnail from its JPEG bytes.
class ThumbnailDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The cell's text is cleared so that only the background and selection are drawn, not the
        // raw bytes as text.
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        opt.text.clear();
        QStyle *style = opt.widget ? opt.widget->style() : nullptr;
        if (style)
            style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
        const QImage image = QImage::fromData(index.data(Qt::EditRole).toByteArray());
        // When the bytes do not decode to an image, the cell keeps just its background.
        if (image.isNull())
            return;
        // Insets the rect by 2 px on each side, scales the image to fit while keeping its aspect,
        // and centres it. Example: a 200x100 image in a 100x75 area is scaled to 100x50 and drawn
        // 12 px down.
        const QRect area = option.rect.adjusted(2, 2, -2, -2);
        const QImage scaled = image.scaled(area.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        painter->drawImage(QPoint(area.x() + (area.width() - scaled.width()) / 2,
                                  area.y() + (area.height() - scaled.height()) / 2),
                           scaled);
    }

    // The size hint is fixed and does not depend on the image.
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override { return QSize(104, 79); }
    QWidget *createEditor(QWidget *, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        // Returning no editor keeps the thumbnail cell from being edited in place.
        return nullptr;
    }
};

GridColumn textColumn(int id, const QString &caption, bool visible, bool editable, int maxLength = 0)
{
    // Gives a plain text column; a maxLength of 0 is passed through as given.
    return ChildWindowParts::column(id, caption, GridColumn::Editor::Text, visible, editable, maxLength);
}

// Captions shared by the Files and Pictures grids, picked for the current language.
QString txtFileName() { return Lang::text("Nazwa pliku", "File name", "Dateiname", "Nombre del archivo"); }
QString txtFileType() { return Lang::text("Typ pliku", "File type", "Dateityp", "Tipo de archivo"); }
QString txtDescription() { return Lang::text("Opis", "Description", "Beschreibung", "Descripción"); }
QString txtSize() { return Lang::text("Rozmiar", "Size", "Größe", "Tamaño"); }
} // namespace

TFormElement::TFormElement(int idElementType, int idElement, bool isMdiChild, QWidget *parent)
    : TFormAncestorForMDIChild(parent), ChooseOpenPath(chooseWithDialog), m_isMdiChild(isMdiChild),
      m_tag(idElement)
{
    setObjectName(QStringLiteral("FormElement"));
    // The close-time save question is only offered to MDI windows, and CanCloseWindow checks it as
    // well.
    AskSaveOnClose = isMdiChild;
    resize(640, 520);

    // Ok and Cancel are given -1 instead of a style icon.
    const int noIcon = -1;
    actClose = makeAction(this, "actClose", Lang::text("Zamknij", "Close", "Schließen", "Cerrar"),
                          Lang::text("Zamknij okno", "Close window", "Fenster schließen", "Cerrar la ventana"),
                          QStyle::SP_DialogCloseButton);
    actRefresh = makeAction(this, "actRefresh", Lang::text("Odśwież", "Refresh", "Aktualisieren", "Actualizar"),
                            Lang::text("Odśwież listę elementów", "Refresh elements list", "Elementliste aktualisieren",
                                       "Actualizar la lista de elementos"),
                            QStyle::SP_BrowserReload);
    actDelete = makeAction(this, "actDelete", Lang::text("Usuń", "Delete", "Löschen", "Eliminar"),
                           Lang::text("Usuń element", "Delete element", "Element löschen", "Eliminar el elemento"),
                           QStyle::SP_TrashIcon);
    actAddFile = makeAction(this, "actAddFile", Lang::text("Dodaj plik", "Add file", "Datei hinzufügen", "Añadir archivo"),
                            Lang::text("Dodaj plik", "Add file", "Datei hinzufügen", "Añadir archivo"),
                            QStyle::SP_FileIcon);
    actDeleteFile = makeAction(this, "actDeleteFile", Lang::text("Usuń plik", "Delete file", "Datei löschen", "Eliminar archivo"),
                               Lang::text("Usuń plik", "Delete file", "Datei löschen", "Eliminar archivo"),
                               QStyle::SP_TrashIcon);
    actSaveFile = makeAction(this, "actSaveFile", Lang::text("Zapisz plik", "Save file", "Datei speichern", "Guardar archivo"),
                             Lang::text("Zapisz plik na dysku", "Save file on disk", "Datei auf Festplatte speichern",
                                        "Guardar el archivo en el disco"),
                             QStyle::SP_DialogSaveButton);
    actOpenFile = makeAction(this, "actOpenFile", Lang::text("Otwórz plik", "Open file", "Datei öffnen", "Abrir archivo"),
                             Lang::text("Otwórz plik", "Open file", "Datei öffnen", "Abrir archivo"),
                             QStyle::SP_DialogOpenButton);
    actAddPicture = makeAction(this, "actAddPicture",
                               Lang::text("Dodaj obraz", "Add picture", "Bild hinzufügen", "Añadir imagen"),
                               Lang::text("Dodaj obraz", "Add picture", "Bild hinzufügen", "Añadir imagen"),
                               QStyle::SP_FileIcon);
    actDeletePicture = makeAction(this, "actDeletePicture",
                                  Lang::text("Usuń obraz", "Delete picture", "Bild löschen", "Eliminar imagen"),
                                  Lang::text("Usuń obraz", "Delete picture", "Bild löschen", "Eliminar imagen"),
                                  QStyle::SP_TrashIcon);
    actSavePicture = makeAction(this, "actSavePicture",
                                Lang::text("Zapisz obraz", "Save picture", "Bild speichern", "Guardar imagen"),
                                Lang::text("Zapisz obraz na dysku", "Save picture on disk", "Bild auf Festplatte speichern",
                                           "Guardar la imagen en el disco"),
                                QStyle::SP_DialogSaveButton);
    actOpenPicture = makeAction(this, "actOpenPicture",
                                Lang::text("Otwórz obraz", "Open picture", "Bild öffnen", "Abrir imagen"),
                                Lang::text("Otwórz obraz", "Open picture", "Bild öffnen", "Abrir imagen"),
                                QStyle::SP_DialogOpenButton);
    actSave = makeAction(this, "actSave", Lang::text("Zapisz", "Save", "Speichern", "Guardar"),
                         Lang::text("Zapisz element", "Save element", "Element speichern", "Guardar el elemento"),
                         QStyle::SP_DialogSaveButton);
    actOk = makeAction(this, "actOk", QStringLiteral("Ok"), QStringLiteral("Ok"), noIcon);
    actCancel = makeAction(this, "actCancel", Lang::text("Anuluj", "Cancel", "Abbrechen", "Cancelar"),
                           Lang::text("Anuluj", "Cancel", "Abbrechen", "Cancelar"), noIcon);

    m_toolBar = makeToolBar(this, Lang::text("Element", "Element", "Element", "Elemento"));
    // The toolbar gets every action except Ok and Cancel, which are reached through the bottom
    // panel's buttons.
    for (QAction *a : {actClose, actRefresh, actDelete, actAddFile, actDeleteFile, actSaveFile, actOpenFile, actAddPicture,
                       actDeletePicture, actSavePicture, actOpenPicture, actSave})
        m_toolBar->addAction(a);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("pageControl"));
    m_pages->setTabPosition(QTabWidget::East);

    m_tabData = new QWidget;
    m_tabData->setObjectName(QStringLiteral("tabData"));
    auto *dataLayout = new QVBoxLayout(m_tabData);
    dataLayout->setContentsMargins(0, 0, 0, 0);
    m_scrollBox = new QScrollArea(m_tabData);
    m_scrollBox->setObjectName(QStringLiteral("scrollBox"));
    m_scrollBox->setWidgetResizable(true);
    // Lets focusCurrentPage move focus onto the scroll box on the data page, away from the
    // attribute editors, before a save or delete.
    m_scrollBox->setFocusPolicy(Qt::StrongFocus);
    m_editorsBox = new QWidget;
    m_editorsLayout = new QVBoxLayout(m_editorsBox);
    m_editorsLayout->setContentsMargins(0, 0, 0, 0);
    m_editorsLayout->setSpacing(0);
    // The trailing stretch keeps the editors packed at the top. The header goes in at index 0 and
    // attribute editors are inserted before the stretch.
    m_editorsLayout->addStretch(1);
    m_scrollBox->setWidget(m_editorsBox);
    // The viewport is kept in its own member so eventFilter can compare against it without going
    // through m_scrollBox.
    m_scrollViewport = m_scrollBox->viewport();
    m_scrollViewport->installEventFilter(this);
    dataLayout->addWidget(m_scrollBox);

    m_tabFiles = new QWidget;
    m_tabFiles->setObjectName(QStringLiteral("tabFiles"));
    auto *filesLayout = new QVBoxLayout(m_tabFiles);
    filesLayout->setContentsMargins(0, 0, 0, 0);
    m_gridFiles = new GridTableView(m_tabFiles);
    m_gridFiles->setObjectName(QStringLiteral("gridFiles"));
    m_gridFiles->setFilterRowVisible(true);
    m_gridFiles->setFilterRowInfoText(strtxtFiltering);
    m_gridFiles->setNoDataText(strtxtNoData);
    filesLayout->addWidget(m_gridFiles);

    m_tabPictures = new QWidget;
    m_tabPictures->setObjectName(QStringLiteral("tabPictures"));
    auto *picturesLayout = new QVBoxLayout(m_tabPictures);
    picturesLayout->setContentsMargins(0, 0, 0, 0);
    m_gridPictures = new GridTableView(m_tabPictures);
    m_gridPictures->setObjectName(QStringLiteral("gridPictures"));
    m_gridPictures->setNoDataText(strtxtNoData);
    // Only the picture data column gets the thumbnail delegate.
    m_gridPictures->table()->setItemDelegateForColumn(TDataSourcePictures::colData,
                                                      new ThumbnailDelegate(m_gridPictures->table()));
    // Rows are five text lines tall so the thumbnails have room.
    m_gridPictures->table()->verticalHeader()->setDefaultSectionSize(5 * fontMetrics().height());
    picturesLayout->addWidget(m_gridPictures);

    m_pages->addTab(m_tabData, Lang::text("Dane", "Data", "Daten", "Datos"));
    m_pages->addTab(m_tabFiles, Lang::text("Pliki", "Files", "Dateien", "Archivos"));
    m_pages->addTab(m_tabPictures, Lang::text("Obrazy", "Pictures", "Bilder", "Imágenes"));

    m_pnlBottom = new QWidget(this);
    m_pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    auto *bottom = new QHBoxLayout(m_pnlBottom);
    bottom->addStretch(1);
    btnOk = new QPushButton(actOk->text(), m_pnlBottom);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancel = new QPushButton(actCancel->text(), m_pnlBottom);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    bottom->addWidget(btnOk);
    bottom->addWidget(btnCancel);
    connect(btnOk, &QPushButton::clicked, actOk, &QAction::trigger);
    connect(btnCancel, &QPushButton::clicked, actCancel, &QAction::trigger);
    // Only Ok's button follows its action's enabled state; the Cancel button stays enabled.
    connect(actOk, &QAction::enabledChanged, btnOk, &QPushButton::setEnabled);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_pages, 1);
    layout->addWidget(m_pnlBottom);

    connect(actClose, &QAction::triggered, this, &TFormElement::actCloseExecute);
    connect(actRefresh, &QAction::triggered, this, &TFormElement::actRefreshExecute);
    connect(actDelete, &QAction::triggered, this, &TFormElement::actDeleteExecute);
    connect(actAddFile, &QAction::triggered, this, &TFormElement::actAddFileExecute);
    connect(actDeleteFile, &QAction::triggered, this, &TFormElement::actDeleteFileExecute);
    connect(actSaveFile, &QAction::triggered, this, &TFormElement::actSaveFileExecute);
    connect(actOpenFile, &QAction::triggered, this, &TFormElement::actOpenFileExecute);
    connect(actAddPicture, &QAction::triggered, this, &TFormElement::actAddPictureExecute);
    connect(actDeletePicture, &QAction::triggered, this, &TFormElement::actDeletePictureExecute);
    connect(actSavePicture, &QAction::triggered, this, &TFormElement::actSavePictureExecute);
    connect(actOpenPicture, &QAction::triggered, this, &TFormElement::actOpenPictureExecute);
    connect(actSave, &QAction::triggered, this, &TFormElement::actSaveExecute);
    connect(actOk, &QAction::triggered, this, &TFormElement::actOkExecute);
    connect(actCancel, &QAction::triggered, this, &TFormElement::actCancelExecute);
    connect(m_pages, &QTabWidget::currentChanged, this, &TFormElement::pageChanged);

    // An MDI window uses Save and Close, so Ok and Cancel are disabled and their panel is hidden.
    if (isMdiChild) {
        actOk->setEnabled(false);
        actCancel->setEnabled(false);
        m_pnlBottom->hide();
    } else {
        // As a dialog the form is application-modal, has no Save action and is centred on the
        // primary screen's available area.
        setWindowFlags(Qt::Dialog);
        setWindowModality(Qt::ApplicationModal);
        actSave->setVisible(false);
        if (QScreen *screen = QGuiApplication::primaryScreen()) {
            QRect frame(QPoint(0, 0), size());
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }

    // Initialisation: the data page only, until the type's attributes ask for the others.
    m_pages->setCurrentWidget(m_tabData);
    m_pages->setTabVisible(m_pages->indexOf(m_tabFiles), false);
    m_pages->setTabVisible(m_pages->indexOf(m_tabPictures), false);
    // Called directly because the data tab is already the current tab, so currentChanged would not
    // fire to set the actions' visibility.
    pageChanged();

    // Only a new element (id 0) takes the type passed in. An existing element gets its type when
    // Refresh loads it.
    m_element = std::make_unique<TCustomElement>();
    m_element->SetID(idElement);
    if (idElement == 0)
        m_element->SetIdElementType(idElementType);
    // For an existing element the name placeholder is blanked until Refresh loads the name.
    setWindowTitle(idElement == 0 ? strtxtFormElement002 : QString(strtxtFormElement001).replace(QLatin1String("%s"), QString()));
    // Applied now with no known author; Refresh applies the rights again after loading.
    applyRights();
}

TFormElement::~TFormElement()
{
    // The editors and views go before the element they show.
    freeEditors(true);
    // The page widget is deleted here, while the element is still alive.
    delete m_pages;
    m_pages = nullptr;
    // Covers a form destroyed without an accepted close, so ExecuteModal's loop still ends. The
    // callback is moved out and cleared first so it fires only once.
    if (m_modalFinished) {
        auto finished = std::move(m_modalFinished);
        m_modalFinished = nullptr;
        finished(m_modalOk);
    }
}

// Creates a dialog form and runs a local event loop until the form reports its result through
// m_modalFinished. The finished flag skips exec when the callback already fired during show. The
// lambda captures locals by reference, so it must fire before this call returns, which the loop
// ensures.
bool TFormElement::ExecuteModal(QWidget *parent, int idElementType, int idElement)
{
    auto *form = new TFormElement(idElementType, idElement, false, parent);
    QEventLoop loop;
    bool ok = false;
    bool finished = false;
    form->m_modalFinished = [&](bool result) {
        ok = result;
        finished = true;
        loop.quit();
    };
    form->show();
    if (!finished)
        loop.exec(QEventLoop::DialogExec);
    return ok;
}

// Returns null when there is no main window or no MDI child shows this id; modal dialog forms are
// never matched.
TFormElement *TFormElement::FindChildWindow(int idElement)
{
    TFormMainTarvalo *main = TFormMainTarvalo::Instance();
    if (!main)
        return nullptr;
    for (QWidget *w : main->ChildWindows()) {
        auto *form = qobject_cast<TFormElement *>(w);
        if (form && form->IsMdiChild() && form->Tag() == idElement)
            return form;
    }
    return nullptr;
}

void TFormElement::InstallComboHooks()
{
    // Lets attribute combo boxes open an element in a dialog, or bring an already open MDI window
    // to the front. The second hook returns whether such a window was found.
    TFormAttributeComboBox::ElementWindow.executeModal = &TFormElement::ExecuteModal;
    TFormAttributeComboBox::ElementWindow.showOpenWindow = [](int idElement) {
        TFormElement *open = FindChildWindow(idElement);
        if (open)
            TFormMainTarvalo::Instance()->ShowChildWindow(open);
        return open != nullptr;
    };
}

void TFormElement::NotifyDataChanged(TChildWindowId window)
{
    // The form ignores data-change broadcasts.
    Q_UNUSED(window);
}

// Lists the header first (when present), then the attribute editors in chain order.
QList<TFormAncestorForAttribute *> TFormElement::Editors() const
{
    QList<TFormAncestorForAttribute *> list;
    if (m_header)
        list.append(m_header.data());
    list.append(m_chain.Editors());
    return list;
}

TFormAttributeMain *TFormElement::HeaderEditor() const
{
    return m_header.data();
}

void TFormElement::applyRights()
{
    // The author is known once the element is loaded; a new element has none, and an
    // element without an author counts as the user's own.
    const QVariant owner = m_element && m_element->Id() > 0 && m_element->IdAuthor() > 0
                               ? QVariant(m_element->IdAuthor())
                               : QVariant();
    // Passes a null owner for a new element or an element without an author.
    m_mayEdit = TManagerAccessGroups::GetInstance()->HasAccess(owner, Right::Elements);
    // Example: with edit rights in an MDI window, every listed action is enabled except Ok, which
    // is only enabled in dialog mode.
    for (QAction *a : {actOk, actSave, actDelete, actAddFile, actDeleteFile, actAddPicture, actDeletePicture})
        a->setEnabled(m_mayEdit && (a != actOk || !m_isMdiChild));
}

void TFormElement::showEvent(QShowEvent *event)
{
    TFormAncestorForMDIChild::showEvent(event);
    // Loads the element on the first show only; later shows keep what is already on screen.
    if (!m_shownOnce) {
        m_shownOnce = true;
        Refresh();
    }
}

// Deletes every chained editor before clearing the chain. The header is deleted only on request,
// because elementTypeChanged runs from the header's own callback and must keep it.
void TFormElement::freeEditors(bool withHeader)
{
    for (TFormAncestorForAttribute *editor : m_chain.Editors())
        delete editor;
    m_chain.Clear();
    if (withHeader && m_header)
        delete m_header.data();
}

void TFormElement::Refresh()
{
    freeEditors(true);
    // A new element gets its type's attribute values when a type is already set. A load failure
    // warns only if it has a message.
    if (m_element->Id() == 0) {
        if (m_element->IdElementType() > 0)
            manager()->GetElemAttribTypeValues(m_element->IdElementType(), m_element->Values());
        setWindowTitle(strtxtFormElement002);
    } else {
        TResultRec result;
        manager()->LoadElement(*m_element, result);
        if (!result.Success && !result.Msg.isEmpty())
            ShowWarning(result.Msg);
        setWindowTitle(QString(strtxtFormElement001).replace(QLatin1String("%s"), m_element->Name()));
    }
    // Applied again now that the loaded author is known.
    applyRights();

    m_header = new TFormAttributeMain(m_editorsBox, m_element.get());
    m_header->SetElementTypeChanged([this] { elementTypeChanged(); });
    m_editorsLayout->insertWidget(0, m_header);
    m_header->show();
    // Without a type, only the grid columns are set, with whatever type choices are left from
    // before.
    if (m_element->IdElementType() > 0)
        buildEditors();
    else
        applyAttachmentColumns();

    // Filters and sorting are cleared before the new data sources are attached.
    m_gridFiles->clearFilterAndSort();
    m_gridPictures->clearFilterAndSort();
    m_gridFiles->setSourceModel(m_element->GetFilesDataSource());
    m_gridPictures->setSourceModel(m_element->GetPicturesDataSource());
}

void TFormElement::applyAttachmentColumns()
{
    using E = GridColumn::Editor;
    // Turns (type id, name) pairs into grid choices with no icon.
    auto choices = [](const QList<QPair<int, QString>> &types) {
        QList<GridChoice> list;
        for (const auto &t : types)
            list.append(GridChoice{t.first, t.second, QIcon()});
        return list;
    };
    // The name columns are read-only, and only the description takes edits, up to 500 characters.
    // The ID and size columns are created hidden.
    GridColumn fileName = textColumn(TDataSourceFiles::colName, txtFileName(), true, false);
    fileName.widenFilter = true;
    GridColumn fileType = ChildWindowParts::column(TDataSourceFiles::colIdAttributeType, txtFileType(), E::Choice);
    fileType.choices = choices(m_fileTypes);
    GridColumn fileDescription = textColumn(TDataSourceFiles::colDescription, txtDescription(), true, true, 500);
    fileDescription.widenFilter = true;
    m_gridFiles->setColumns({textColumn(TDataSourceFiles::colId, QStringLiteral("ID"), false, false), fileName, fileType,
                             fileDescription, textColumn(TDataSourceFiles::colFileSize, txtSize() + QStringLiteral(" [kB]"), false, false),
                             hiddenColumn(TDataSourceFiles::colIsModified, QStringLiteral("IsModified")),
                             hiddenColumn(TDataSourceFiles::colIsDeleted, QStringLiteral("IsDeleted"))});

    // The type choices come from m_fileTypes and m_pictureTypes, which buildEditors collects.
    GridColumn pictureType = ChildWindowParts::column(TDataSourcePictures::colIdAttributeType,
                                                      Lang::text("Typ", "Type", "Typ", "Tipo"), E::Choice);
    pictureType.choices = choices(m_pictureTypes);
    GridColumn picture = textColumn(TDataSourcePictures::colData, Lang::text("Obraz", "Picture", "Bild", "Imagen"), true, false);
    picture.filterable = false;
    picture.sortable = false;
    picture.width = 108;
    m_gridPictures->setColumns({textColumn(TDataSourcePictures::colId, QStringLiteral("ID"), false, false), picture,
                                textColumn(TDataSourcePictures::colName, Lang::text("Nazwa", "Name", "Name", "Nombre"), true, false),
                                pictureType,
                                textColumn(TDataSourcePictures::colDescription, txtDescription(), true, true, 500),
                                textColumn(TDataSourcePictures::colFileSize, txtSize(), false, false),
                                hiddenColumn(TDataSourcePictures::colIsModified, QStringLiteral("IsModified")),
                                hiddenColumn(TDataSourcePictures::colIsDeleted, QStringLiteral("IsDeleted"))});
}

void TFormElement::buildEditors()
{
    m_fileTypes.clear();
    m_pictureTypes.clear();
    // Attribute editors go just after the header, in value order.
    int position = m_header ? 1 : 0;
    for (TElemAttribTypeValue *value : m_element->Values()) {
        const int dataType = value->IdDictDataType();
        // Files and Pictures values get no editor and become type choices for their grid instead.
        if (dataType == AttrDataType::Files)
            m_fileTypes.append({value->IdAttributeType(), value->Name()});
        else if (dataType == AttrDataType::Pictures)
            m_pictureTypes.append({value->IdAttributeType(), value->Name()});
        else if (TFormAncestorForAttribute *editor = CreateAttributeEditor(m_editorsBox, value, 1, true, true)) {
            m_editorsLayout->insertWidget(position++, editor);
            editor->show();
            m_chain.Add(editor);
        }
        // Every value is marked unmodified after its editor is built, whether or not it has one.
        value->SetIsModified(false);
    }
    // A tab is shown only when the type has at least one attribute of that kind.
    m_pages->setTabVisible(m_pages->indexOf(m_tabFiles), !m_fileTypes.isEmpty());
    m_pages->setTabVisible(m_pages->indexOf(m_tabPictures), !m_pictureTypes.isEmpty());
    applyAttachmentColumns();
}

void TFormElement::elementTypeChanged()
{
    // Attachments are dropped because their types belong to the old element type. The values are
    // then refilled for the new type and the editors rebuilt.
    manager()->ClearFiles(*m_element);
    manager()->ClearPictures(*m_element);
    freeEditors(false);
    manager()->GetElemAttribTypeValues(m_element->IdElementType(), m_element->Values());
    buildEditors();
}

void TFormElement::pageChanged()
{
    QWidget *page = m_pages->currentWidget();
    // Delete shows on the data page only; each attachment page shows its own four actions.
    actDelete->setVisible(page == m_tabData);
    for (QAction *a : {actAddFile, actDeleteFile, actSaveFile, actOpenFile})
        a->setVisible(page == m_tabFiles);
    for (QAction *a : {actAddPicture, actDeletePicture, actSavePicture, actOpenPicture})
        a->setVisible(page == m_tabPictures);
}

void TFormElement::focusCurrentPage()
{
    QWidget *page = m_pages->currentWidget();
    if (page == m_tabFiles)
        m_gridFiles->focusGrid();
    else if (page == m_tabPictures)
        m_gridPictures->focusGrid();
    else
        m_scrollBox->setFocus();
}

bool TFormElement::save()
{
    // Focus moves first so the current page is not left focused in an attribute editor or grid
    // while saving.
    focusCurrentPage();
    TResultRec result;
    manager()->SaveElement(*m_element, result);
    if (!result.Success) {
        ShowWarning(result.Msg);
        return false;
    }
    // On success the element list is marked for reload and every element-list window is notified.
    TManagerElements::GetInstance()->ElementsReload = true;
    if (TFormMainTarvalo *main = TFormMainTarvalo::Instance())
        main->BroadcastDataChanged(TChildWindowId::ElementList);
    return true;
}

void TFormElement::finishModal(bool ok)
{
    // Stored so that closeEvent can hand the result to the modal callback.
    m_modalOk = ok;
    close();
}

void TFormElement::actCloseExecute()
{
    if (m_isMdiChild)
        CloseWindow();
    else
        finishModal(false);
}

void TFormElement::actRefreshExecute()
{
    Refresh();
}

void TFormElement::actDeleteExecute()
{
    // Does nothing while the action is disabled, for example without edit rights.
    if (!actDelete->isEnabled())
        return;
    focusCurrentPage();
    if (!AskQuestion(strtxtFormElement005))
        return;
    TResultRec result;
    manager()->DeleteElement(*m_element, result);
    if (!result.Success) {
        ShowWarning(result.Msg);
        return;
    }
    // A successful delete can still carry an info message for the user.
    if (!result.Info.isEmpty())
        ShowInfo(result.Info);
    TManagerElements::GetInstance()->ElementsReload = true;
    if (TFormMainTarvalo *main = TFormMainTarvalo::Instance())
        main->BroadcastDataChanged(TChildWindowId::ElementList);
    // An MDI window closes without the save question; a dialog ends with false.
    if (m_isMdiChild)
        CloseWithoutQuery();
    else
        finishModal(false);
}

void TFormElement::actAddFileExecute()
{
    if (!actAddFile->isEnabled())
        return;
    focusCurrentPage();
    // With no chooser set, the path is empty and nothing is added.
    const QString path = ChooseOpenPath ? ChooseOpenPath(Lang::text("Pliki", "Files", "Dateien", "Archivos"),
                                                         strtxtFormElement003)
                                        : QString();
    if (path.isEmpty())
        return;
    TResultRec result;
    manager()->AddFile(*m_element, path, result);
    if (!result.Success) {
        ShowWarning(result.Msg);
        return;
    }
    // result.Code identifies the added row. The cursor then moves to its type column so the new
    // file can be given a type.
    m_gridFiles->focusRow(result.Code);
    QAbstractItemView *table = m_gridFiles->table();
    table->setCurrentIndex(table->model()->index(table->currentIndex().row(), TDataSourceFiles::colIdAttributeType));
}

void TFormElement::actDeleteFileExecute()
{
    if (!actDeleteFile->isEnabled())
        return;
    focusCurrentPage();
    TResultRec result;
    // Deletes the file in the focused grid row.
    manager()->DeleteFile(*m_element, m_gridFiles->focusedRow(), result);
}

void TFormElement::actSaveFileExecute()
{
    // Saving or opening an attachment does not check edit rights. A failure without a message
    // shows nothing.
    const TFile *file = m_element->Files().At(m_gridFiles->focusedRow());
    if (!file)
        return;
    TResultRec result;
    manager()->SaveFileAs(file, result);
    if (!result.Success && !result.Msg.isEmpty())
        ShowWarning(result.Msg);
}

void TFormElement::actOpenFileExecute()
{
    const TFile *file = m_element->Files().At(m_gridFiles->focusedRow());
    if (!file)
        return;
    TResultRec result;
    manager()->OpenFile(file, result);
    if (!result.Success && !result.Msg.isEmpty())
        ShowWarning(result.Msg);
}

void TFormElement::actAddPictureExecute()
{
    if (!actAddPicture->isEnabled())
        return;
    focusCurrentPage();
    // Works like adding a file, but with the picture filter and the pictures grid.
    const QString path = ChooseOpenPath ? ChooseOpenPath(Lang::text("Obrazy", "Pictures", "Bilder", "Imágenes"),
                                                         strtxtFormElement004)
                                        : QString();
    if (path.isEmpty())
        return;
    TResultRec result;
    manager()->AddPicture(*m_element, path, result);
    if (!result.Success) {
        ShowWarning(result.Msg);
        return;
    }
    m_gridPictures->focusRow(result.Code);
    QAbstractItemView *table = m_gridPictures->table();
    table->setCurrentIndex(table->model()->index(table->currentIndex().row(), TDataSourcePictures::colIdAttributeType));
}

void TFormElement::actDeletePictureExecute()
{
    if (!actDeletePicture->isEnabled())
        return;
    focusCurrentPage();
    TResultRec result;
    // Deletes the picture in the focused grid row.
    manager()->DeletePicture(*m_element, m_gridPictures->focusedRow(), result);
}

void TFormElement::actSavePictureExecute()
{
    // Returns quietly when the focused row has no picture.
    const TFilePicture *picture = m_element->Pictures().At(m_gridPictures->focusedRow());
    if (!picture)
        return;
    TResultRec result;
    manager()->SavePictureAs(picture, result);
    if (!result.Success && !result.Msg.isEmpty())
        ShowWarning(result.Msg);
}

void TFormElement::actOpenPictureExecute()
{
    const TFilePicture *picture = m_element->Pictures().At(m_gridPictures->focusedRow());
    if (!picture)
        return;
    TResultRec result;
    manager()->OpenPicture(picture, result);
    if (!result.Success && !result.Msg.isEmpty())
        ShowWarning(result.Msg);
}

void TFormElement::actSaveExecute()
{
    // Save belongs to MDI windows only and closes the window without a second question once the
    // save succeeds.
    if (!actSave->isEnabled() || !m_isMdiChild)
        return;
    if (save())
        CloseWithoutQuery();
}

void TFormElement::actOkExecute()
{
    // Ok belongs to dialog mode only; the dialog ends with true only when the save succeeds.
    if (!actOk->isEnabled() || m_isMdiChild)
        return;
    if (save())
        finishModal(true);
}

void TFormElement::actCancelExecute()
{
    // Ends the dialog without saving; CanCloseWindow lets a dialog close without asking.
    if (!m_isMdiChild)
        finishModal(false);
}

bool TFormElement::CanCloseWindow()
{
    // Example: in an MDI window with rights and changes, declining the question closes the window
    // and drops the edits. Accepting keeps it open if the save fails.
    if (!m_isMdiChild || !AskSaveOnClose || !actSave->isEnabled() || !m_element->HasChanges())
        return true;
    if (!AskQuestion(strtxtModyficationQuestion))
        return true;
    return save();
}

void TFormElement::closeEvent(QCloseEvent *event)
{
    TFormAncestorForMDIChild::closeEvent(event);
    // The callback fires only for an accepted close and is cleared first, so the destructor does
    // not fire it again.
    if (event->isAccepted() && m_modalFinished) {
        auto finished = std::move(m_modalFinished);
        m_modalFinished = nullptr;
        finished(m_modalOk);
    }
}

void TFormElement::keyPressEvent(QKeyEvent *event)
{
    // In dialog mode, Escape acts as Cancel.
    if (!m_isMdiChild && event->key() == Qt::Key_Escape) {
        actCancelExecute();
        return;
    }
    TFormAncestorForMDIChild::keyPressEvent(event);
}

bool TFormElement::eventFilter(QObject *watched, QEvent *event)
{
    // Compared with the pointer kept: the scroll box may be half destroyed by now.
    if (watched == m_scrollViewport && event->type() == QEvent::Wheel) {
        auto *wheel = static_cast<QWheelEvent *>(event);
        QScrollBar *bar = m_scrollBox->verticalScrollBar();
        // Scrolls by a fifth of the wheel delta; a delta of 120 moves the bar 24 steps up.
        // Returning true stops the viewport's own wheel scrolling.
        bar->setValue(bar->value() - qRound(wheel->angleDelta().y() / 5.0));
        return true;
    }
    return TFormAncestorForMDIChild::eventFilter(watched, event);
}
