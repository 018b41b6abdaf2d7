/*
 * Shows one stored weighing for editing. The constructor loads it into a TCustomScale of its own,
 * fills the read-only labels, adds the history tab only when there is history, and adds the photos
 * tab. The editable part waits for the first show: a TFormAttributeWeight header, then an optional
 * series chooser and one editor per attribute value, inserted above a stretch in a scrolling
 * panel. A type change in the header rebuilds the editors, and Enter or Tab walks them in order,
 * ending on the save button. Saving goes through TManagerCustomScale, and closing with pending
 * changes asks first.
 */
#include "weighing/frmWeighting.h"

#include "core/cItemAccessGroup.h"
#include "core/cManagerAccessGroups.h"
#include "core/cManagerDictionaries.h"
#include "core/cItemUser.h"
#include "core/cManagerUsers.h"
#include "core/frmAppMessages.h"
#include "core/uDesktop.h"
#include "core/uFrmResource.h"
#include "core/uHelpFunctions.h"
#include "core/uServiceDb.h"
#include "masterdata/cItemAttributeType.h"
#include "masterdata/cManagerElemAttribTypes.h"
#include "masterdata/frmAttributeSeriesID.h"
#include "masterdata/uAncestorForFormAttribute.h"
#include "masterdata/uAttributeEditors.h"
#include "platform/gridview.h"
#include "platform/language.h"
#include "scales/cManagerScales.h"
#include "weighing/cItemCustomScale.h"
#include "weighing/cManagerCustomScale.h"
#include "weighing/cServiceWeightingList.h"
#include "weighing/frmAttributeWeight.h"
#include "weighing/uPanelWheel.h"
#include "weighing/uPhotoCards.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// Holds every window of this class: its constructor adds it and its destructor removes it. A
// QPointer entry reads null once its window is gone, so FindOpen skips it.
QList<QPointer<TFormWeighting>> g_open;

QSlider *makeSlider(QWidget *parent, int min, int max, int value)
{
    auto *slider = new QSlider(Qt::Horizontal, parent);
    slider->setRange(min, max);
    slider->setValue(value);
    return slider;
}
} // namespace

// Searches g_open in order and answers the first live window showing that weighing, or nullptr
// when none is open.
TFormWeighting *TFormWeighting::FindOpen(int weighingId)
{
    for (const QPointer<TFormWeighting> &w : g_open)
        if (w && w->WeighingId() == weighingId)
            return w;
    return nullptr;
}

TFormWeighting::TFormWeighting(QWidget *owner, int weighingId)
    : TFormAncestorForMDIChild(owner), m_weighingId(weighingId), m_scale(std::make_unique<TCustomScale>())
{
    // Registered first. WA_DeleteOnClose makes closing delete the window, so its destructor is
    // what ends the registration.
    g_open.append(this);
    setObjectName(QStringLiteral("FormWeighting"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Lang::text("Ważenie", "Weighing", "Wägung", "Pesaje"));
    resize(760, 560);

    // The weighing with its values and history.
    TCustomWeighting *weighting = m_scale->WeightingItem();
    // The id goes onto the scale's weighing item before LoadWeighing, which is handed the whole
    // scale to fill.
    weighting->SetID(weighingId);
    TResultRec loaded;
    TManagerCustomScale::GetInstance()->LoadWeighing(*m_scale, loaded);
    TManagerScales *scales = TManagerScales::GetInstance();
    // The scale list is read before the lookup. When the weighing's scale is found, its accuracy
    // becomes the number of decimals of the values shown below; otherwise the scale's own default
    // stays.
    scales->GetScales();
    if (const TScale *record = scales->GetScaleById(weighting->IdScale()))
        m_scale->SetAccuracy(record->Accuracy());

    pageControl = new QTabWidget(this);
    pageControl->setTabPosition(QTabWidget::East);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(pageControl);

    // Current data.
    tsActual = new QWidget;
    tsActual->setObjectName(QStringLiteral("tsActual"));
    auto *actual = new QVBoxLayout(tsActual);
    auto *info = new QGridLayout;
    const auto caption = [this](const QString &text) { return new QLabel(text, tsActual); };
    lblDate = new QLabel(tsActual);
    lblUser = new QLabel(tsActual);
    lblValueGross = new QLabel(tsActual);
    lblValueTare = new QLabel(tsActual);
    lblValueNet = new QLabel(tsActual);
    lblAlibiCaption = new QLabel(Lang::text("Nr alibi:", "Alibi nbr:", "Alibi-Nr.:", "N.º de coartada:"), tsActual);
    lblAlibiNbr = new QLabel(tsActual);
    info->addWidget(caption(strtxtFormWeightingList006), 0, 0);
    info->addWidget(lblDate, 0, 1);
    info->addWidget(caption(strtxtFormWeightingList007), 1, 0);
    info->addWidget(lblUser, 1, 1);
    info->addWidget(caption(strtxtFormWeightingList012), 0, 2);
    info->addWidget(lblValueGross, 0, 3);
    // The tare caption tells a hand-entered tare from a weighed one.
    info->addWidget(caption(weighting->IsHandTare() ? strtxtFormWeightingList022 : strtxtFormWeightingList011), 1, 2);
    info->addWidget(lblValueTare, 1, 3);
    info->addWidget(caption(strtxtFormWeightingList010), 2, 2);
    info->addWidget(lblValueNet, 2, 3);
    info->addWidget(lblAlibiCaption, 2, 0);
    info->addWidget(lblAlibiNbr, 2, 1);
    actual->addLayout(info);

    scrollBoxData = new QScrollArea(tsActual);
    scrollBoxData->setObjectName(QStringLiteral("scrollBoxData"));
    scrollBoxData->setWidgetResizable(true);
    m_panel = new QWidget;
    m_panelLayout = new QVBoxLayout(m_panel);
    m_panelLayout->setContentsMargins(2, 2, 2, 2);
    m_panelLayout->addStretch(1);
    scrollBoxData->setWidget(m_panel);
    new TPanelWheel(scrollBoxData);
    actual->addWidget(scrollBoxData, 1);

    actSaveWeighting = new QAction(Lang::text("ZAPISZ WAŻENIE", "SAVE WEIGHING", "WÄGUNG SPEICHERN", "GUARDAR PESAJE"),
                                   this);
    actSaveWeighting->setObjectName(QStringLiteral("actSaveWeighting"));
    connect(actSaveWeighting, &QAction::triggered, this, &TFormWeighting::actSaveWeightingExecute);
    btnSaveWeighting = new QPushButton(actSaveWeighting->text(), tsActual);
    btnSaveWeighting->setObjectName(QStringLiteral("btnSaveWeighting"));
    // The button only triggers the action. The action's changed signal, emitted among other times
    // when its enabled state changes, copies that state onto the button.
    connect(btnSaveWeighting, &QPushButton::clicked, actSaveWeighting, &QAction::trigger);
    connect(actSaveWeighting, &QAction::changed, btnSaveWeighting,
            [this] { btnSaveWeighting->setEnabled(actSaveWeighting->isEnabled()); });
    actual->addWidget(btnSaveWeighting);
    pageControl->addTab(tsActual, Lang::text("Dane bieżące", "Actual data", "Aktuelle Daten", "Datos actuales"));

    // Header values.
    const QString unit = TManagerDictionaries::GetInstance()->GetUnitName(weighting->IdUnit());
    // Gross, tare and net share one format: the scale's accuracy as decimals, then a space and the
    // unit's name.
    const int decimals = m_scale->Accuracy();
    const auto measured = [&](double value) {
        return THelpFunctions::FloatToText(value, decimals) + QLatin1Char(' ') + unit;
    };
    lblValueNet->setText(measured(weighting->ValueNet()));
    lblValueTare->setText(measured(weighting->ValueTare()));
    lblValueGross->setText(measured(weighting->ValueGross()));
    lblUser->setText(TManagerUsers::GetInstance()->GetUserName(weighting->IdAuthor()));
    lblDate->setText(Lang::dateTimeText(weighting->CreationDate()));
    // The alibi number and its caption appear only when the number is above 0.
    lblAlibiCaption->setVisible(weighting->AlibiNbr() > 0);
    lblAlibiNbr->setVisible(weighting->AlibiNbr() > 0);
    lblAlibiNbr->setText(QString::number(weighting->AlibiNbr()));
    // Every %s in the title text is replaced by the weighing's number.
    setWindowTitle(QString(strtxtFormWeighting002).replace(QLatin1String("%s"), weighting->Nbr()));

    // Saving is allowed according to the access manager's answer for the weighing's author and the
    // Weighings right.
    actSaveWeighting->setEnabled(
        TManagerAccessGroups::GetInstance()->HasAccess(weighting->IdAuthor(), Right::Weighings));
    btnSaveWeighting->setEnabled(actSaveWeighting->isEnabled());

    // History, only for a weighing changed after it was taken.
    tsHistory = new QWidget;
    tsHistory->setObjectName(QStringLiteral("tsHistory"));
    auto *history = new QVBoxLayout(tsHistory);
    gridHistoryTableView = new GridTableView(tsHistory);
    gridHistoryTableView->setObjectName(QStringLiteral("gridHistoryTableView"));
    history->addWidget(gridHistoryTableView);
    // The history tab is added only when the weighing has history. The line breaks of each stored
    // value are normalized before the grid shows them.
    if (weighting->HasHistory) {
        for (TWeightingHistoryItem *item : weighting->History())
            item->ValueText = TServiceWeightingList::NormalizeLineBreaks(item->ValueText);
        QList<GridChoice> users;
        for (const TUser *user : TManagerUsers::GetInstance()->GetUsers())
            users.append({user->Id(), user->Name(), {}});
        // The id -1 names the series ID attribute and comes before the attribute types, so history
        // rows carrying that id also get a name in the attribute column.
        QList<GridChoice> attributes{{-1, strtxtAttrSeriesID, {}}};
        for (const TAttributeType *type : TManagerElemAttribTypes::GetInstance()->GetAttributeTypes())
            attributes.append({type->Id(), type->Name(), {}});
        GridColumn id;
        id.id = TDataSourceWeightingsHistory::colId;
        id.caption = QStringLiteral("ID");
        id.visible = false;
        GridColumn date;
        date.id = TDataSourceWeightingsHistory::colEditDate;
        date.caption = Lang::text("Data zmiany", "Date of change", "Änderungsdatum", "Fecha del cambio");
        GridColumn author;
        author.id = TDataSourceWeightingsHistory::colIdEditor;
        author.caption = Lang::text("Autor zmiany", "Author of change", "Autor der Änderung", "Autor del cambio");
        author.editor = GridColumn::Editor::Choice;
        author.choices = users;
        GridColumn attribute;
        attribute.id = TDataSourceWeightingsHistory::colIdAttributeType;
        attribute.caption = Lang::text("Atrybut", "Attribute", "Attribut", "Atributo");
        attribute.editor = GridColumn::Editor::Choice;
        attribute.choices = attributes;
        GridColumn value;
        value.id = TDataSourceWeightingsHistory::colValue;
        value.caption = Lang::text("Wartość", "Value", "Wert", "Valor");
        QList<GridColumn> columns{id, date, author, attribute, value};
        // Every column is read-only. The Choice editors of author and attribute turn stored ids
        // into names.
        for (GridColumn &c : columns)
            c.editable = false;
        gridHistoryTableView->setColumns(columns);
        gridHistoryTableView->setNoDataText(strtxtNoData);
        gridHistoryTableView->setFilterRowInfoText(strtxtFiltering);
        gridHistoryTableView->setFilterRowVisible(true);
        // The grid shows the weighing's own history source, which is then told that its data
        // changed.
        gridHistoryTableView->setSourceModel(weighting->HistorySource());
        weighting->HistorySource()->DataChanged();
        pageControl->addTab(tsHistory, Lang::text("Historia", "History", "Verlauf", "Historial"));
    }

    // Photos.
    tsPhotos = new QWidget;
    tsPhotos->setObjectName(QStringLiteral("tsPhotos"));
    auto *photos = new QVBoxLayout(tsPhotos);
    gridPhotosView = new TPhotoCardView(tsPhotos);
    gridPhotosView->setObjectName(QStringLiteral("gridPhotosView"));
    gridPhotosView->SetNoDataText(strtxtNoData);
    // Size runs from 3 to 26 picture lines and starts at 5. Width runs from 140 to 500 in steps of
    // 20. Each change goes straight to the photo view.
    trackBar = makeSlider(tsPhotos, 3, 26, 5);
    trackWidth = makeSlider(tsPhotos, 140, 500, 140);
    trackWidth->setSingleStep(20);
    auto *sliders = new QFormLayout;
    sliders->addRow(Lang::text("Rozmiar", "Size", "Größe", "Tamaño"), trackBar);
    sliders->addRow(Lang::text("Szerokość", "Width", "Breite", "Anchura"), trackWidth);
    photos->addLayout(sliders);
    photos->addWidget(gridPhotosView, 1);
    connect(trackBar, &QSlider::valueChanged, gridPhotosView, &TPhotoCardView::SetPictureLines);
    connect(trackWidth, &QSlider::valueChanged, gridPhotosView, &TPhotoCardView::SetCardWidth);
    connect(gridPhotosView, &QListWidget::itemDoubleClicked, this, [this] { gridPhotosViewCellDblClick(); });
    // Photos are loaded into the weighing's picture list. The view gets pointers into that list,
    // which the weighing owns.
    TManagerCustomScale::GetInstance()->LoadWeighingPhotos(weighingId, weighting->Pictures());
    QList<const TFilePicture *> pictures;
    for (const TFilePicture *p : weighting->Pictures())
        pictures.append(p);
    gridPhotosView->SetPictures(pictures);
    pageControl->addTab(tsPhotos, Lang::text("Zdjęcia", "Pictures", "Bilder", "Imágenes"));
    pageControl->setCurrentWidget(tsActual);
}

// The header and the editors point into m_scale. Deleting them here, in the body, happens before
// the members are destroyed. As children of the panel they would otherwise be deleted by the base
// class only after m_scale is gone.
TFormWeighting::~TFormWeighting()
{
    RemoveEditors();
    delete m_header;
    m_header = nullptr;
    // Drops this window's entry. The object is still alive at this point, so the QPointer compares
    // equal.
    g_open.removeAll(QPointer<TFormWeighting>(this));
}

// The editable part is built once, on the first show; later shows only pass to the base class.
void TFormWeighting::showEvent(QShowEvent *event)
{
    TFormAncestorForMDIChild::showEvent(event);
    if (m_built)
        return;
    m_built = true;
    CreateWeightHeader();
}

void TFormWeighting::CreateWeightHeader()
{
    // The header goes to index 0, above the editors and the stretch. Its callbacks rebuild the
    // editors on a type change or a refresh, and chain Enter and Tab.
    m_header = new TFormAttributeWeight(m_panel, false, m_scale.get());
    m_panelLayout->insertWidget(0, m_header);
    m_header->SetOnTypeChanged([this] { WeighingTypeChanged(); });
    m_header->SetOnRefresh([this] { RefreshAttributes(); });
    m_header->OnAttrKeyDown = [this](TFormAncestorForAttribute *sender, int &key, Qt::KeyboardModifiers shift) {
        EditorKeyDown(sender, key, shift);
    };
    // Cleared once the header is built, so whatever the header set while being built does not
    // count as a change of the weighing.
    m_scale->WeightingItem()->SetIsModified(false);
    // Without a weighing type there are no attribute values to edit.
    if (m_scale->WeightingItem()->IdWeightingType() > 0)
        BuildAttributePanel();
}

// Inserts, right under the header, the series chooser, then one editor per attribute value in list
// order. The chooser comes when the header's type is a series type or the weighing already has a
// series. A weighing without a type gets nothing.
void TFormWeighting::BuildAttributePanel()
{
    TCustomWeighting *weighting = m_scale->WeightingItem();
    if (weighting->IdWeightingType() <= 0)
        return;
    // indexOf answers -1 when there is no header, so insertion then starts at the top.
    int position = m_panelLayout->indexOf(m_header) + 1;
    if ((m_header && m_header->IsSeriesType()) || weighting->IdSeries() > 0) {
        m_series = new TFormAttributeSeriesID(m_panel, 1, false, weighting->IdSeries());
        // A stored series name replaces what the chooser shows, when the chooser has a combo box.
        if (!weighting->SeriesName().isEmpty() && m_series->comboBox)
            m_series->comboBox->setEditText(weighting->SeriesName());
        m_series->OnAttrKeyDown = [this](TFormAncestorForAttribute *sender, int &key, Qt::KeyboardModifiers shift) {
            EditorKeyDown(sender, key, shift);
        };
        m_panelLayout->insertWidget(position++, m_series);
    }
    for (TWeightingAttribTypeValue *value : m_scale->ListAttributeValues()) {
        // A value that gets no editor is skipped, but its modified flag is still cleared.
        TFormAncestorForAttribute *editor = CreateAttributeEditor(m_panel, value, 1, true, true);
        value->SetIsModified(false);
        if (!editor)
            continue;
        editor->OnAttrKeyDown = [this](TFormAncestorForAttribute *sender, int &key, Qt::KeyboardModifiers shift) {
            EditorKeyDown(sender, key, shift);
        };
        m_panelLayout->insertWidget(position++, editor);
        editor->show();
        m_editors.append(editor);
    }
    // Cleared once more after all editors exist, so whatever building the later editors did to any
    // value is not counted as a change.
    for (TWeightingAttribTypeValue *value : m_scale->ListAttributeValues())
        value->SetIsModified(false);
    // The panel takes the size of its new content inside the scroll area.
    m_panel->adjustSize();
}

// Deletes the attribute editors and the series chooser and keeps the header. An editor that is
// already gone reads null through its QPointer, and deleting null does nothing.
void TFormWeighting::RemoveEditors()
{
    for (const QPointer<TFormAncestorForAttribute> &editor : m_editors)
        delete editor.data();
    m_editors.clear();
    delete m_series;
    m_series = nullptr;
}

// Answers only the editors still alive, in panel order.
QList<TFormAncestorForAttribute *> TFormWeighting::Editors() const
{
    QList<TFormAncestorForAttribute *> list;
    for (const QPointer<TFormAncestorForAttribute> &e : m_editors)
        if (e)
            list << e.data();
    return list;
}

// Rebuilds the editors for a new type. The old editors go, the scale's attribute values are
// refilled for that type, and new editors are made. A type above 0 turns saving on.
void TFormWeighting::WeighingTypeChanged()
{
    RemoveEditors();
    TManagerCustomScale::GetInstance()->FillAttributeValues(m_scale->WeightingItem()->IdWeightingType(),
                                                            m_scale->ListAttributeValues());
    BuildAttributePanel();
    if (m_scale->WeightingItem()->IdWeightingType() > 0)
        actSaveWeighting->setEnabled(true);
}

void TFormWeighting::RefreshAttributes()
{
    // The series text is compared before the chooser that holds it is deleted.
    CheckSeriesChanged();
    RemoveEditors();
    BuildAttributePanel();
}

// Return, Enter and Tab are consumed (key set to 0) and move focus along the chain: header, series
// chooser, editors. With a header, a series chooser and one editor, Enter in the chooser goes to
// the editor. Enter in that editor, the last one, goes to the save button, as does a key from a
// sender not in the chain. Other keys pass unchanged.
void TFormWeighting::EditorKeyDown(TFormAncestorForAttribute *sender, int &key, Qt::KeyboardModifiers)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Tab)
        return;
    key = 0;
    QList<TFormAncestorForAttribute *> chain;
    if (m_header)
        chain << m_header;
    if (m_series)
        chain << m_series;
    chain << Editors();
    const int index = chain.indexOf(sender);
    if (index >= 0 && index + 1 < chain.size())
        chain.at(index + 1)->FocusEditor();
    else
        btnSaveWeighting->setFocus();
}

QString TFormWeighting::seriesText() const
{
    // Answers the trimmed text of the series chooser, or an empty string when there is no chooser.
    return m_series ? m_series->SeriesText().trimmed() : QString();
}

// Only ever sets the flag, never clears it. Trimmed texts are compared without case, so ' abc'
// against 'ABC' is no change. A weighing already marked modified is left as it is.
void TFormWeighting::CheckSeriesChanged()
{
    TCustomWeighting *weighting = m_scale->WeightingItem();
    if (!weighting->IsModified() && m_series
        && QString::compare(seriesText(), weighting->SeriesName().trimmed(), Qt::CaseInsensitive) != 0)
        weighting->SetIsModified(true);
    m_panel->setFocus();
}

bool TFormWeighting::SaveWeighing()
{
    TResultRec result;
    // The current user is passed as the one saving. The series goes as trimmed text, empty without
    // a chooser.
    TManagerCustomScale::GetInstance()->SaveWeighing(0, TServiceDb::CurrentUserId(), result, *m_scale, seriesText());
    if (!result.Success) {
        // The user learns why the change was not stored.
        ShowError(result.Msg.isEmpty() ? strtxtFormScale002 : result.Msg);
        return false;
    }
    return true;
}

void TFormWeighting::actSaveWeightingExecute()
{
    if (!actSaveWeighting->isEnabled())
        return;
    // The series text is checked first, so a typed series counts as a change of the weighing.
    CheckSeriesChanged();
    if (!SaveWeighing())
        return;
    ShowInfo(strtxtFormWeighting001);
    // With the change stored, closing must not ask again; close then deletes the window.
    AskSaveOnClose = false;
    close();
}

bool TFormWeighting::CanCloseWindow()
{
    // Asks only when saving is allowed and the scale has pending changes. A yes saves, and the
    // window closes only if the save worked; a no closes without saving.
    CheckSeriesChanged();
    if (actSaveWeighting->isEnabled() && m_scale->HasPendingChanges() && AskQuestion(strtxtModyficationQuestion))
        return SaveWeighing();
    return true;
}

void TFormWeighting::gridPhotosViewCellDblClick()
{
    // The focused photo is written to a preview file and opened with the desktop's default
    // application. An empty path opens nothing.
    const QString path = TPhotoCardView::WritePreviewFile(gridPhotosView->FocusedData());
    if (!path.isEmpty())
        Desktop().OpenUrl(QUrl::fromLocalFile(path));
}
