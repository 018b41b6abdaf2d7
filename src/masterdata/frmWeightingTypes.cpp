#include "masterdata/frmWeightingTypes.h"

#include "core/cItemAccessGroup.h"
#include "core/cItemDictionary.h"
#include "core/cManagerAccessGroups.h"
#include "core/cManagerDictionaries.h"
#include "core/frmAppMessages.h"
#include "core/uChildWindowParts.h"
#include "core/uFrmResource.h"
#include "masterdata/cManagerElemAttribTypes.h"
#include "masterdata/cManagerWeightingTypes.h"
#include "platform/language.h"

#include <QAction>
#include <QPointer>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

using namespace ChildWindowParts;

namespace {
QPointer<TFormWeightingTypes> g_instance;

TManagerWeightingTypes *manager()
{
    return TManagerWeightingTypes::GetInstance();
}

bool hasAccess(int author)
{
    return TManagerAccessGroups::GetInstance()->HasAccess(author, Right::WeighingTypes);
}

QString modifiedCaption()
{
    return Lang::text("Zmodyfikowany", "Modified", "Geändert", "Modificado");
}

QString deletedCaption()
{
    return Lang::text("Usunięty", "Deleted", "Gelöscht", "Eliminado");
}

QString authorCaption()
{
    return Lang::text("Autor", "Author", "Autor", "Autor");
}

QString activeCaption()
{
    return Lang::text("Aktywny", "Active", "Aktiv", "Activo");
}

QString typeNameCaption()
{
    return Lang::text("Nazwa typu ważenia", "Weighing type name", "Name der Wägeart", "Nombre del tipo de pesaje");
}
} // namespace

TFormWeightingTypes *TFormWeightingTypes::GetInstance()
{
    if (!g_instance)
        g_instance = new TFormWeightingTypes;
    return g_instance;
}

TFormWeightingTypes *TFormWeightingTypes::Instance()
{
    return g_instance;
}

TFormWeightingTypes::TFormWeightingTypes(QWidget *parent)
    : TFormAncestorForMDIChild(parent), TListWindowPattern(Right::WeighingTypes)
{
    if (!g_instance)
        g_instance = this;
    setObjectName(QStringLiteral("FormWeightingTypes"));
    setWindowTitle(Lang::text("Typy ważeń", "Weighing types", "Wägearten", "Tipos de pesaje"));
    resize(1000, 600);

    const auto make = [this](const char *name, const QString &caption, const QString &hint, int icon) {
        return makeAction(this, name, caption, hint, icon);
    };
    const QString save = ListActionCaption(ListAction::Save);
    const QString refresh = ListActionCaption(ListAction::Refresh);
    actClose = MakeListAction(this, ListAction::Close, "actClose");
    actWeightTypeScaleSave = make("actWeightTypeScaleSave", save,
        Lang::text("Zapisz typy ważeń i wagi", "Save weighing types and scales", "Wägearten und Waagen speichern",
            "Guardar tipos de pesaje y básculas"),
        QStyle::SP_DialogSaveButton);
    actWeightTypeScaleRefresh = make("actWeightTypeScaleRefresh", refresh,
        Lang::text("Odśwież typy ważeń i wagi", "Refresh weighing types and scales",
            "Wägearten und Waagen aktualisieren", "Actualizar tipos de pesaje y básculas"),
        QStyle::SP_BrowserReload);
    actScaleWeightTypeAdd = make("actScaleWeightTypeAdd",
        Lang::text("Dodaj typ do wagi", "Add type to scale", "Art zur Waage hinzufügen", "Añadir tipo a la báscula"),
        Lang::text("Dodaj zaznaczony typ ważenia do wagi", "Add the selected weighing type to the scale",
            "Ausgewählte Wägeart zur Waage hinzufügen", "Añadir el tipo de pesaje seleccionado a la báscula"),
        QStyle::SP_ArrowLeft);
    actScaleWeightTypeDel = make("actScaleWeightTypeDel",
        Lang::text("Usuń typ z wagi", "Delete type from scale", "Art von der Waage löschen",
            "Eliminar tipo de la báscula"),
        Lang::text("Usuń typ ważenia z wagi", "Delete weighing type from scale", "Wägeart von der Waage löschen",
            "Eliminar el tipo de pesaje de la báscula"),
        QStyle::SP_ArrowRight);
    actScaleWeightTypeSave = make("actScaleWeightTypeSave", save,
        Lang::text("Zapisz typy ważeń wag", "Save weighing types of scales", "Wägearten der Waagen speichern",
            "Guardar tipos de pesaje de las básculas"),
        QStyle::SP_DialogSaveButton);
    actScaleWeightTypeRefresh = make("actScaleWeightTypeRefresh", refresh,
        Lang::text("Odśwież listę wag", "Refresh scale list", "Waagenliste aktualisieren",
            "Actualizar la lista de básculas"),
        QStyle::SP_BrowserReload);
    actWeightTypeAdd = make("actWeightTypeAdd", Lang::text("Dodaj typ", "Add type", "Art hinzufügen", "Añadir tipo"),
        Lang::text("Dodaj typ ważenia", "Add weighing type", "Wägeart hinzufügen", "Añadir tipo de pesaje"),
        QStyle::SP_FileIcon);
    actWeightTypesDel = make("actWeightTypesDel", Lang::text("Usuń typ", "Delete type", "Art löschen", "Eliminar tipo"),
        Lang::text("Usuń typ ważenia", "Delete weighing type", "Wägeart löschen", "Eliminar tipo de pesaje"),
        QStyle::SP_TrashIcon);
    actAttribAdd = make("actAttribAdd",
        Lang::text("Dodaj atrybut", "Add attribute", "Attribut hinzufügen", "Añadir atributo"),
        Lang::text("Dodaj atrybut do typu ważenia", "Add attribute to weighing type", "Attribut zur Wägeart hinzufügen",
            "Añadir atributo al tipo de pesaje"),
        QStyle::SP_FileDialogNewFolder);
    actAttribDel = make("actAttribDel",
        Lang::text("Usuń atrybut", "Delete attribute", "Attribut löschen", "Eliminar atributo"),
        Lang::text("Usuń atrybut z typu ważenia", "Delete attribute from weighing type",
            "Attribut aus der Wägeart löschen", "Eliminar atributo del tipo de pesaje"),
        QStyle::SP_TrashIcon);
    actAttrMoveUp = make("actAttrMoveUp",
        Lang::text("Przesuń atrybut w górę", "Move attribute up", "Attribut nach oben", "Subir atributo"),
        Lang::text("Przesuń atrybut w górę", "Move attribute up", "Attribut nach oben", "Subir atributo"),
        QStyle::SP_ArrowUp);
    actAttrMoveDown = make("actAttrMoveDown",
        Lang::text("Przesuń atrybut w dół", "Move attribute down", "Attribut nach unten", "Bajar atributo"),
        Lang::text("Przesuń atrybut w dół", "Move attribute down", "Attribut nach unten", "Bajar atributo"),
        QStyle::SP_ArrowDown);
    actWeightTypeSave = make("actWeightTypeSave", save,
        Lang::text("Zapisz typy ważeń", "Save weighing types", "Wägearten speichern", "Guardar tipos de pesaje"),
        QStyle::SP_DialogSaveButton);
    actWeightTypeRefresh = make("actWeightTypeRefresh", refresh,
        Lang::text("Odśwież typy ważeń", "Refresh weighing types", "Wägearten aktualisieren",
            "Actualizar tipos de pesaje"),
        QStyle::SP_BrowserReload);

    m_toolBar = makeToolBar(this, windowTitle());
    m_toolBar->addAction(actClose);
    m_toolBar->addAction(actWeightTypeScaleRefresh);
    m_toolBar->addAction(actWeightTypeScaleSave);
    m_toolBar->addSeparator();
    m_toolBar->addAction(actScaleWeightTypeAdd);
    m_toolBar->addAction(actScaleWeightTypeDel);
    m_toolBar->addAction(actScaleWeightTypeSave);
    m_toolBar->addAction(actScaleWeightTypeRefresh);
    m_toolBar->addSeparator();
    m_toolBar->addAction(actWeightTypeAdd);
    m_toolBar->addAction(actWeightTypesDel);
    m_toolBar->addAction(actAttribAdd);
    m_toolBar->addAction(actAttribDel);
    m_toolBar->addAction(actAttrMoveUp);
    m_toolBar->addAction(actAttrMoveDown);
    m_toolBar->addAction(actWeightTypeSave);
    m_toolBar->addAction(actWeightTypeRefresh);

    using E = GridColumn::Editor;
    m_scales = new GridMasterDetailView(this);
    m_scales->setObjectName(QStringLiteral("gridScaleWeightTypes"));
    m_scales->master()->setObjectName(QStringLiteral("gridScaleTableView"));
    m_scales->detail()->setObjectName(QStringLiteral("gridScaleWeightTypesTableView"));
    GridColumn scaleName = column(TDataSourceScaleWeighting::colName,
        Lang::text("Nazwa wagi", "Scale name", "Name der Waage", "Nombre de la báscula"), E::Text, true, false);
    scaleName.widenFilter = true;
    m_scales->master()->setColumns(
        {column(TDataSourceScaleWeighting::colId, QStringLiteral("ID"), E::Text, false, false), scaleName,
         column(TDataSourceScaleWeighting::colIsActive, Lang::text("Aktywna", "Active", "Aktiv", "Activa"), E::Check,
                true, false),
         hiddenColumn(TDataSourceScaleWeighting::colIsModified, modifiedCaption()),
         hiddenColumn(TDataSourceScaleWeighting::colIsDeleted, deletedCaption()),
         hiddenColumn(TDataSourceScaleWeighting::colIdAuthor, authorCaption())});
    m_scales->detail()->setColumns(
        {column(TDataSourceWeightingForScale::colId, QStringLiteral("ID"), E::Text, false, false),
         column(TDataSourceWeightingForScale::colName, typeNameCaption(), E::Text, true, false),
         column(TDataSourceWeightingForScale::colIsActive, activeCaption(), E::Check),
         column(TDataSourceWeightingForScale::colIsDefault, Lang::text("Domyślny", "Default", "Standard", "Predeterminado"),
                E::Check),
         column(TDataSourceWeightingForScale::colIsSeries, Lang::text("Seria", "Series", "Serie", "Serie"), E::Check),
         hiddenColumn(TDataSourceWeightingForScale::colIsModified, modifiedCaption()),
         hiddenColumn(TDataSourceWeightingForScale::colIsDeleted, deletedCaption())});

    m_types = new GridMasterDetailView(this);
    m_types->setObjectName(QStringLiteral("gridWeightAttrTypes"));
    m_types->master()->setObjectName(QStringLiteral("gridWeightTypesTableView"));
    m_types->detail()->setObjectName(QStringLiteral("gridWeightAttrTypesTableView"));
    GridColumn typeName = column(TDataSourceWeightingTypes::colName, typeNameCaption(), E::Text, true, true, 255);
    typeName.widenFilter = true;
    m_types->master()->setColumns(
        {column(TDataSourceWeightingTypes::colId, QStringLiteral("ID"), E::Text, false, false), typeName,
         column(TDataSourceWeightingTypes::colIsActive, activeCaption(), E::Check),
         hiddenColumn(TDataSourceWeightingTypes::colIsModified, modifiedCaption()),
         hiddenColumn(TDataSourceWeightingTypes::colIsDeleted, deletedCaption()),
         hiddenColumn(TDataSourceWeightingTypes::colIdAuthor, authorCaption())});

    for (GridTableView *view : {m_scales->master(), m_types->master()}) {
        view->setFilterRowVisible(true);
        view->setFilterRowInfoText(strtxtFiltering);
    }
    for (GridTableView *view : {m_scales->master(), m_scales->detail(), m_types->master(), m_types->detail()})
        view->setNoDataText(strtxtNoData);

    auto *split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(m_scales);
    split->addWidget(m_types);
    split->setChildrenCollapsible(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    layout->addWidget(split, 1);

    connect(actClose, &QAction::triggered, this, &TFormWeightingTypes::CloseWindow);
    connect(actWeightTypeAdd, &QAction::triggered, this, &TFormWeightingTypes::actWeightTypeAddExecute);
    connect(actWeightTypesDel, &QAction::triggered, this, &TFormWeightingTypes::actWeightTypesDelExecute);
    connect(actAttribAdd, &QAction::triggered, this, &TFormWeightingTypes::actAttribAddExecute);
    connect(actAttribDel, &QAction::triggered, this, &TFormWeightingTypes::actAttribDelExecute);
    connect(actAttrMoveUp, &QAction::triggered, this, &TFormWeightingTypes::actAttrMoveUpExecute);
    connect(actAttrMoveDown, &QAction::triggered, this, &TFormWeightingTypes::actAttrMoveDownExecute);
    connect(actWeightTypeSave, &QAction::triggered, this, &TFormWeightingTypes::actWeightTypeSaveExecute);
    connect(actWeightTypeRefresh, &QAction::triggered, this, &TFormWeightingTypes::actWeightTypeRefreshExecute);
    connect(actScaleWeightTypeAdd, &QAction::triggered, this, &TFormWeightingTypes::actScaleWeightTypeAddExecute);
    connect(actScaleWeightTypeDel, &QAction::triggered, this, &TFormWeightingTypes::actScaleWeightTypeDelExecute);
    connect(actScaleWeightTypeSave, &QAction::triggered, this, &TFormWeightingTypes::actScaleWeightTypeSaveExecute);
    connect(actScaleWeightTypeRefresh, &QAction::triggered, this,
            &TFormWeightingTypes::actScaleWeightTypeRefreshExecute);
    connect(actWeightTypeScaleSave, &QAction::triggered, this, &TFormWeightingTypes::actWeightTypeScaleSaveExecute);
    connect(actWeightTypeScaleRefresh, &QAction::triggered, this,
            &TFormWeightingTypes::actWeightTypeScaleRefreshExecute);

    // The scale grid first: the actions focus it.
    AddGrid(m_scales);
    AddGrid(m_types);
    // Scales are edited elsewhere: their list is read on every opening.
    manager()->ScaleLinksReload = true;
    Rebind();
    m_types->master()->setEditPermission([](int row, int) {
        const TWeightingType *type = manager()->DataSourceWeightingTypes()->Item(row);
        return type && hasAccess(type->IdAuthor());
    });
    m_types->detail()->setEditPermission([this](int row, int) { return canEditAttribute(row); });
    m_scales->detail()->setEditPermission([this](int, int) { return canEditLink(); });

    EnableDataActions({actWeightTypeAdd, actWeightTypesDel, actWeightTypeScaleSave, actScaleWeightTypeAdd,
                       actScaleWeightTypeDel, actScaleWeightTypeSave, actAttribAdd, actAttribDel, actAttrMoveUp,
                       actAttrMoveDown, actWeightTypeSave});
}

TFormWeightingTypes::~TFormWeightingTypes()
{
    manager()->ClearEditLists();
    if (g_instance == this)
        g_instance = nullptr;
}

GridTableView *TFormWeightingTypes::gridScaleTableView() const
{
    return m_scales->master();
}

GridTableView *TFormWeightingTypes::gridScaleWeightTypesTableView() const
{
    return m_scales->detail();
}

GridTableView *TFormWeightingTypes::gridWeightTypesTableView() const
{
    return m_types->master();
}

GridTableView *TFormWeightingTypes::gridWeightAttrTypesTableView() const
{
    return m_types->detail();
}

void TFormWeightingTypes::NotifyDataChanged(TChildWindowId window)
{
    Q_UNUSED(window);
}

void TFormWeightingTypes::FillLookups()
{
    m_attributeTypes.clear();
    for (const TAttributeType *type : TManagerElemAttribTypes::GetInstance()->GetAttributeTypes()) {
        // Files and pictures belong to elements; a weighing has no place for them.
        if (type->IdDictDataType() == AttrDataType::Files || type->IdDictDataType() == AttrDataType::Pictures)
            continue;
        m_attributeTypes << GridChoice{type->Id(), type->Name(), {}};
    }
    TManagerDictionaries *dictionaries = TManagerDictionaries::GetInstance();
    m_dataTypes.clear();
    TObjectList<TDictionaryItem> items;
    dictionaries->GetDictionaryItems(items, TDictionary::AttributeDataTypes);
    for (const TDictionaryItem *item : items)
        m_dataTypes << GridChoice{item->Id(), item->Name(), {}};
    m_dictionaryKinds.clear();
    TObjectList<TDictionary> userDictionaries;
    dictionaries->GetUserDictionaries(userDictionaries);
    for (const TDictionary *dictionary : userDictionaries)
        m_dictionaryKinds << GridChoice{dictionary->Id(), dictionary->Name(), {}};
    m_elementTypeKinds.clear();
    TObjectList<TElementType> types;
    TManagerElemAttribTypes::GetInstance()->GetElementTypesCopy(types);
    for (const TElementType *type : types)
        m_elementTypeKinds << GridChoice{type->Id(), type->Name(), {}};
    m_noKind = {GridChoice{0, QString(), {}}};

    using E = GridColumn::Editor;
    using Col = TDataSourceWeightingAttribType;
    GridColumn attribute = column(Col::colIdAttributeType,
        Lang::text("Nazwa atrybutu", "Attribute name", "Attributname", "Nombre del atributo"), E::Choice);
    attribute.choices = m_attributeTypes;
    attribute.commitOnChoice = true;
    GridColumn dataType =
        column(Col::colIdDictDataType, Lang::text("Typ danych", "Data type", "Datentyp", "Tipo de datos"), E::Choice,
               true, false);
    dataType.choices = m_dataTypes;
    GridColumn kind = column(Col::colIdKind, Lang::text("Rodzaj", "Kind", "Art", "Clase"), E::Choice, true, false);
    kind.choices = m_noKind;
    kind.rowChoices = [this](int row) -> const QList<GridChoice> * {
        const auto *attributeRow =
            qobject_cast<const TWeightingAttribType *>(manager()->DataSourceWeightingAttribType()->GetItem(row));
        if (!attributeRow)
            return nullptr;
        if (attributeRow->IdDictDataType() == AttrDataType::DictionaryItem)
            return &m_dictionaryKinds;
        if (attributeRow->IdDictDataType() == AttrDataType::Element)
            return &m_elementTypeKinds;
        return nullptr;
    };
    m_types->detail()->setColumns({column(Col::colId, QStringLiteral("ID"), E::Text, false, false), attribute,
                                   dataType, kind, hiddenColumn(Col::colIsActive, activeCaption()),
                                   hiddenColumn(Col::colIsModified, modifiedCaption()),
                                   hiddenColumn(Col::colIsDeleted, deletedCaption())});
}

bool TFormWeightingTypes::canEditAttribute(int row) const
{
    // An attribute row is changed under its own author and that of the weighing type it
    // belongs to, as its delete and moves are.
    const TItemDBBase *attributeRow = manager()->DataSourceWeightingAttribType()->GetItem(row);
    const TItemDBBase *type = manager()->DataSourceWeightingAttribType()->MasterItem();
    return attributeRow && type && hasAccess(attributeRow->IdAuthor()) && hasAccess(type->IdAuthor());
}

bool TFormWeightingTypes::canEditLink() const
{
    // Links are added and deleted under the scale's author; their flags are no different.
    const TItemDBBase *scale = manager()->DataSourceWeightingForScale()->MasterItem();
    return scale && hasAccess(scale->IdAuthor());
}

void TFormWeightingTypes::bindScales()
{
    BindMasterDetail(m_scales, manager()->GetScaleWeightingsDataSource(), manager()->DataSourceWeightingForScale());
}

void TFormWeightingTypes::bindWeightingTypes()
{
    BindMasterDetail(m_types, manager()->GetWeightingTypesDataSource(), manager()->DataSourceWeightingAttribType());
}

void TFormWeightingTypes::BindSources()
{
    bindScales();
    bindWeightingTypes();
    FillLookups();
}

void TFormWeightingTypes::SetReloadNeeded()
{
    manager()->WeightingTypesReload = true;
    manager()->ScaleLinksReload = true;
}

bool TFormWeightingTypes::ManagerIsModified() const
{
    return manager()->WeightingTypesModified() || manager()->ScaleWeightingsModified();
}

void TFormWeightingTypes::ManagerSave(TResultRec &result)
{
    manager()->SaveAll(0, result);
}

bool TFormWeightingTypes::SaveWeightingTypes(bool showInfo)
{
    FocusGrid();
    TResultRec result;
    manager()->SaveAll(2, result);
    if (!result.Success) {
        if (!result.Msg.isEmpty())
            ShowWarning(result.Msg);
        m_types->focusGrid();
        return false;
    }
    if (showInfo && !result.Info.isEmpty())
        ShowInfo(result.Info);
    manager()->WeightingTypesReload = true;
    return true;
}

bool TFormWeightingTypes::SaveScaleLinks(bool showInfo)
{
    FocusGrid();
    TResultRec result;
    manager()->SaveAll(1, result);
    if (!result.Success) {
        if (!result.Msg.isEmpty())
            ShowWarning(result.Msg);
        return false;
    }
    if (showInfo && !result.Info.isEmpty())
        ShowInfo(result.Info);
    manager()->ScaleLinksReload = true;
    return true;
}

bool TFormWeightingTypes::CanCloseWindow()
{
    FocusGrid();
    if (!AskSaveOnClose || !actWeightTypeSave->isEnabled() || !actScaleWeightTypeSave->isEnabled())
        return true;
    const bool types = manager()->WeightingTypesModified();
    const bool links = manager()->ScaleWeightingsModified();
    if (!types && !links)
        return true;
    if (!AskQuestion(strtxtModyficationQuestion))
        return true;
    if (types && !SaveWeightingTypes(false))
        return false;
    return !links || SaveScaleLinks(false);
}

void TFormWeightingTypes::actWeightTypeAddExecute()
{
    RunAdd(m_types->master(), [](TResultRec &result) { manager()->AddWeightingType(result); });
}

void TFormWeightingTypes::actWeightTypesDelExecute()
{
    FocusGrid();
    if (m_types->isDetailActive()) {
        ShowWarning(strtxtDeleteMessage001);
        return;
    }
    RunDelete(m_types->master()->focusedRow(),
              [](int row, TResultRec &result) { manager()->DeleteWeightingType(row, result); });
}

void TFormWeightingTypes::actAttribAddExecute()
{
    RunAddDetail(m_types, [](TResultRec &result) { manager()->AddWeightingAttribType(result); },
                 MessageBoxKind::Warning);
}

void TFormWeightingTypes::actAttribDelExecute()
{
    FocusGrid();
    if (!m_types->isDetailActive()) {
        ShowWarning(strtxtDeleteMessage001);
        return;
    }
    RunDelete(m_types->detail()->focusedRow(),
              [](int row, TResultRec &result) { manager()->DeleteWeightingAttribType(row, result); });
}

void TFormWeightingTypes::actAttrMoveUpExecute()
{
    FocusGrid();
    const int row = m_types->detail()->focusedRow();
    if (!m_types->isDetailActive() || row <= 0) {
        ShowWarning(strtxtFormWeightingTypes003);
        return;
    }
    const int master = m_types->focusedMasterRow();
    if (manager()->MoveAttributeUp(row))
        m_types->focusDetailRow(master, row - 1);
}

void TFormWeightingTypes::actAttrMoveDownExecute()
{
    FocusGrid();
    const int row = m_types->detail()->focusedRow();
    if (!m_types->isDetailActive() || row < 0) {
        ShowWarning(strtxtFormWeightingTypes003);
        return;
    }
    const int master = m_types->focusedMasterRow();
    if (manager()->MoveAttributeDown(row))
        m_types->focusDetailRow(master, row + 1);
}

void TFormWeightingTypes::actWeightTypeSaveExecute()
{
    if (!SaveWeightingTypes(true))
        return;
    bindWeightingTypes();
    FillLookups();
}

void TFormWeightingTypes::actWeightTypeRefreshExecute()
{
    m_types->clearFilterAndSort();
    manager()->WeightingTypesReload = true;
    bindWeightingTypes();
    FillLookups();
}

void TFormWeightingTypes::actScaleWeightTypeAddExecute()
{
    FocusGrid();
    const TWeightingType *type = manager()->DataSourceWeightingTypes()->Item(m_types->master()->focusedRow());
    if (type && type->Id() == 0) {
        ShowWarning(strtxtFormWeightingTypes001);
        return;
    }
    if (!type || type->Id() < 0) {
        ShowWarning(strtxtFormWeightingTypes002);
        return;
    }
    const int scaleRow = m_scales->focusedMasterRow();
    TResultRec result;
    manager()->AddWeightingTypeToScale(*type, result);
    if (!result.Success && !result.Msg.isEmpty()) {
        ShowWarning(result.Msg);
        return;
    }
    m_scales->focusDetailRow(scaleRow, result.Code);
}

void TFormWeightingTypes::actScaleWeightTypeDelExecute()
{
    FocusGrid();
    if (!m_scales->isDetailActive()) {
        ShowWarning(strtxtDeleteMessage001);
        return;
    }
    RunDelete(m_scales->detail()->focusedRow(),
              [](int row, TResultRec &result) { manager()->DeleteWeightingForScale(row, result); },
              MessageBoxKind::Warning);
}

void TFormWeightingTypes::actScaleWeightTypeSaveExecute()
{
    if (!SaveScaleLinks(true))
        return;
    bindScales();
}

void TFormWeightingTypes::actScaleWeightTypeRefreshExecute()
{
    m_scales->clearFilterAndSort();
    manager()->ScaleLinksReload = true;
    bindScales();
}

void TFormWeightingTypes::actWeightTypeScaleSaveExecute()
{
    FocusGrid();
    TResultRec result;
    manager()->SaveAll(0, result);
    if (!result.Success) {
        if (!result.Msg.isEmpty())
            ShowWarning(result.Msg);
        return;
    }
    if (!result.Info.isEmpty())
        ShowInfo(result.Info);
    SetReloadNeeded();
    Rebind();
}

void TFormWeightingTypes::actWeightTypeScaleRefreshExecute()
{
    Refresh();
}
