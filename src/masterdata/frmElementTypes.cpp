#include "masterdata/frmElementTypes.h"

#include "core/cItemAccessGroup.h"
#include "core/cItemDictionary.h"
#include "core/cManagerAccessGroups.h"
#include "core/cManagerDictionaries.h"
#include "core/frmAppMessages.h"
#include "core/frmMainTarvalo.h"
#include "core/uChildWindowParts.h"
#include "core/uFrmResource.h"
#include "core/uHelpFunctions.h"
#include "masterdata/cManagerElemAttribTypes.h"
#include "platform/language.h"

#include <QAction>
#include <QPointer>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

using namespace ChildWindowParts;

namespace {
QPointer<TFormElementTypes> g_instance;

TManagerElemAttribTypes *manager()
{
    return TManagerElemAttribTypes::GetInstance();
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
} // namespace

TFormElementTypes *TFormElementTypes::GetInstance()
{
    if (!g_instance)
        g_instance = new TFormElementTypes;
    return g_instance;
}

TFormElementTypes *TFormElementTypes::Instance()
{
    return g_instance;
}

TFormElementTypes::TFormElementTypes(QWidget *parent)
    : TFormAncestorForMDIChild(parent), TListWindowPattern(Right::ElementTypes)
{
    if (!g_instance)
        g_instance = this;
    setObjectName(QStringLiteral("FormElementTypes"));
    setWindowTitle(Lang::text("Typy elementów", "Element types", "Elementtypen", "Tipos de elementos"));
    resize(1000, 600);

    const auto make = [this](const char *name, const QString &caption, const QString &hint, int icon) {
        return makeAction(this, name, caption, hint, icon);
    };
    const QString save = ListActionCaption(ListAction::Save);
    const QString refresh = ListActionCaption(ListAction::Refresh);
    actClose = MakeListAction(this, ListAction::Close, "actClose");
    actElemTypeAttribSave = make("actElemTypeAttribSave", save,
        Lang::text("Zapisz typy elementów i atrybuty", "Save element types and attributes",
            "Elementtypen und Attribute speichern", "Guardar tipos de elementos y atributos"),
        QStyle::SP_DialogSaveButton);
    actElemTypeAttribRefresh = make("actElemTypeAttribRefresh", refresh,
        Lang::text("Odśwież typy elementów i atrybuty", "Refresh element types and attributes",
            "Elementtypen und Attribute aktualisieren", "Actualizar tipos de elementos y atributos"),
        QStyle::SP_BrowserReload);
    actElemTypeAddItem = make("actElemTypeAddItem",
        Lang::text("Dodaj typ", "Add type", "Typ hinzufügen", "Añadir tipo"),
        Lang::text("Dodaj typ elementu", "Add element type", "Elementtyp hinzufügen", "Añadir tipo de elemento"),
        QStyle::SP_FileIcon);
    actElemTypesDelItem = make("actElemTypesDelItem",
        Lang::text("Usuń typ", "Remove type", "Typ entfernen", "Quitar tipo"),
        Lang::text("Usuń typ elementu", "Remove element type", "Elementtyp entfernen", "Quitar tipo de elemento"),
        QStyle::SP_TrashIcon);
    actElemTypesSave = make("actElemTypesSave", save,
        Lang::text("Zapisz typy elementów", "Save element types", "Elementtypen speichern",
            "Guardar tipos de elementos"),
        QStyle::SP_DialogSaveButton);
    actElemTypesRefresh = make("actElemTypesRefresh", refresh,
        Lang::text("Odśwież typy elementów", "Refresh element types", "Elementtypen aktualisieren",
            "Actualizar tipos de elementos"),
        QStyle::SP_BrowserReload);
    actElemAttribAdd = make("actElemAttribAdd",
        Lang::text("Dodaj atrybut do elementu", "Add attribute to element", "Attribut zum Element hinzufügen",
            "Añadir atributo al elemento"),
        Lang::text("Dodaj zaznaczony atrybut do typu elementu", "Add the selected attribute to the element type",
            "Ausgewähltes Attribut zum Elementtyp hinzufügen", "Añadir el atributo seleccionado al tipo de elemento"),
        QStyle::SP_ArrowLeft);
    actElemAttribDel = make("actElemAttribDel",
        Lang::text("Usuń atrybut z elementu", "Delete attribute from element", "Attribut aus dem Element löschen",
            "Eliminar atributo del elemento"),
        Lang::text("Usuń atrybut z typu elementu", "Delete attribute from element type",
            "Attribut aus dem Elementtyp löschen", "Eliminar atributo del tipo de elemento"),
        QStyle::SP_ArrowRight);
    actAttrMoveUp = make("actAttrMoveUp",
        Lang::text("Przesuń atrybut w górę", "Move attribute up", "Attribut nach oben", "Subir atributo"),
        Lang::text("Przesuń atrybut w górę", "Move attribute up", "Attribut nach oben", "Subir atributo"),
        QStyle::SP_ArrowUp);
    actAttrMoveDown = make("actAttrMoveDown",
        Lang::text("Przesuń atrybut w dół", "Move attribute down", "Attribut nach unten", "Bajar atributo"),
        Lang::text("Przesuń atrybut w dół", "Move attribute down", "Attribut nach unten", "Bajar atributo"),
        QStyle::SP_ArrowDown);
    actAttribAdd = make("actAttribAdd",
        Lang::text("Dodaj atrybut", "Add attribute", "Attribut hinzufügen", "Añadir atributo"),
        Lang::text("Dodaj typ atrybutu", "Add attribute type", "Attributtyp hinzufügen", "Añadir tipo de atributo"),
        QStyle::SP_FileIcon);
    actAttribDel = make("actAttribDel",
        Lang::text("Usuń atrybut", "Remove attribute", "Attribut entfernen", "Quitar atributo"),
        Lang::text("Usuń typ atrybutu", "Remove attribute type", "Attributtyp entfernen", "Quitar tipo de atributo"),
        QStyle::SP_TrashIcon);
    actAttribSave = make("actAttribSave", save,
        Lang::text("Zapisz atrybuty", "Save attributes", "Attribute speichern", "Guardar atributos"),
        QStyle::SP_DialogSaveButton);
    actAttribRefresh = make("actAttribRefresh", refresh,
        Lang::text("Odśwież atrybuty", "Refresh attributes", "Attribute aktualisieren", "Actualizar atributos"),
        QStyle::SP_BrowserReload);

    m_toolBar = makeToolBar(this, windowTitle());
    m_toolBar->addAction(actClose);
    m_toolBar->addAction(actElemTypeAttribRefresh);
    m_toolBar->addAction(actElemTypeAttribSave);
    m_toolBar->addSeparator();
    m_toolBar->addAction(actElemTypeAddItem);
    m_toolBar->addAction(actElemTypesDelItem);
    m_toolBar->addAction(actElemTypesSave);
    m_toolBar->addAction(actElemTypesRefresh);
    m_toolBar->addSeparator();
    m_toolBar->addAction(actElemAttribAdd);
    m_toolBar->addAction(actElemAttribDel);
    m_toolBar->addAction(actAttrMoveUp);
    m_toolBar->addAction(actAttrMoveDown);
    m_toolBar->addSeparator();
    m_toolBar->addAction(actAttribAdd);
    m_toolBar->addAction(actAttribDel);
    m_toolBar->addAction(actAttribSave);
    m_toolBar->addAction(actAttribRefresh);

    using E = GridColumn::Editor;
    m_elemTypes = new GridMasterDetailView(this);
    m_elemTypes->setObjectName(QStringLiteral("gridElemTypes"));
    GridTableView *typesView = m_elemTypes->master();
    GridTableView *placementsView = m_elemTypes->detail();
    typesView->setObjectName(QStringLiteral("gridElemTypesTableView"));
    placementsView->setObjectName(QStringLiteral("gridElemAttribTypesTableView"));
    GridColumn typeName = column(TDataSourceElementTypes::colName,
        Lang::text("Nazwa typu elementu", "Element type name", "Name des Elementtyps", "Nombre del tipo de elemento"),
        E::Text, true, true, 255);
    typeName.widenFilter = true;
    typesView->setColumns({column(TDataSourceElementTypes::colId, QStringLiteral("ID"), E::Text, false, false),
                           typeName,
                           column(TDataSourceElementTypes::colIsActive, activeCaption(), E::Check),
                           hiddenColumn(TDataSourceElementTypes::colIsModified, modifiedCaption()),
                           hiddenColumn(TDataSourceElementTypes::colIsDeleted, deletedCaption()),
                           hiddenColumn(TDataSourceElementTypes::colIdAuthor, authorCaption())});
    placementsView->setColumns(
        {column(TDataSourceElemAttribTypes::colId, QStringLiteral("ID"), E::Text, false, false),
         column(TDataSourceElemAttribTypes::colName,
                Lang::text("Nazwa atrybutu w elemencie", "Attribute name in element", "Attributname im Element",
                           "Nombre del atributo en el elemento"),
                E::Text, true, false),
         hiddenColumn(TDataSourceElemAttribTypes::colIsModified, modifiedCaption()),
         hiddenColumn(TDataSourceElemAttribTypes::colIsDeleted, deletedCaption())});

    m_attribTypes = new GridTableView(this);
    m_attribTypes->setObjectName(QStringLiteral("gridAttribTypesTableView"));
    m_attribTypes->table()->setObjectName(QStringLiteral("gridAttribTypes"));

    for (GridTableView *view : {typesView, m_attribTypes}) {
        view->setFilterRowVisible(true);
        view->setFilterRowInfoText(strtxtFiltering);
    }
    for (GridTableView *view : {typesView, placementsView, m_attribTypes})
        view->setNoDataText(strtxtNoData);

    auto *split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(m_elemTypes);
    split->addWidget(m_attribTypes);
    split->setChildrenCollapsible(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    layout->addWidget(split, 1);

    connect(actClose, &QAction::triggered, this, &TFormElementTypes::CloseWindow);
    connect(actElemTypeAddItem, &QAction::triggered, this, &TFormElementTypes::actElemTypeAddItemExecute);
    connect(actElemTypesDelItem, &QAction::triggered, this, &TFormElementTypes::actElemTypesDelItemExecute);
    connect(actElemTypesSave, &QAction::triggered, this, &TFormElementTypes::actElemTypesSaveExecute);
    connect(actElemTypesRefresh, &QAction::triggered, this, &TFormElementTypes::actElemTypesRefreshExecute);
    connect(actElemAttribAdd, &QAction::triggered, this, &TFormElementTypes::actElemAttribAddExecute);
    connect(actElemAttribDel, &QAction::triggered, this, &TFormElementTypes::actElemAttribDelExecute);
    connect(actAttrMoveUp, &QAction::triggered, this, &TFormElementTypes::actAttrMoveUpExecute);
    connect(actAttrMoveDown, &QAction::triggered, this, &TFormElementTypes::actAttrMoveDownExecute);
    connect(actAttribAdd, &QAction::triggered, this, &TFormElementTypes::actAttribAddExecute);
    connect(actAttribDel, &QAction::triggered, this, &TFormElementTypes::actAttribDelExecute);
    connect(actAttribSave, &QAction::triggered, this, &TFormElementTypes::actAttribSaveExecute);
    connect(actAttribRefresh, &QAction::triggered, this, &TFormElementTypes::actAttribRefreshExecute);
    connect(actElemTypeAttribSave, &QAction::triggered, this, &TFormElementTypes::actElemTypeAttribSaveExecute);
    connect(actElemTypeAttribRefresh, &QAction::triggered, this,
            &TFormElementTypes::actElemTypeAttribRefreshExecute);

    // The element-type grid first: the actions focus it.
    AddGrid(m_elemTypes);
    AddGrid(m_attribTypes);
    Rebind();
    InstallEditCheck(typesView, manager()->DataSourceElementTypes());
    m_attribTypes->setEditPermission([this](int row, int column) { return canEditAttribute(row, column); });

    EnableDataActions({actElemTypeAddItem, actElemTypesDelItem, actElemTypeAttribSave, actElemAttribAdd,
                       actElemAttribDel, actElemTypesSave, actAttribAdd, actAttribDel, actAttribSave, actAttrMoveUp,
                       actAttrMoveDown});
}

TFormElementTypes::~TFormElementTypes()
{
    manager()->ClearEditLists();
    if (g_instance == this)
        g_instance = nullptr;
}

GridTableView *TFormElementTypes::gridElemTypesTableView() const
{
    return m_elemTypes->master();
}

GridTableView *TFormElementTypes::gridElemAttribTypesTableView() const
{
    return m_elemTypes->detail();
}

void TFormElementTypes::NotifyDataChanged(TChildWindowId window)
{
    Q_UNUSED(window);
}

void TFormElementTypes::FillLookups()
{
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
    manager()->GetElementTypesCopy(types);
    for (const TElementType *type : types)
        m_elementTypeKinds << GridChoice{type->Id(), type->Name(), {}};
    m_noKind = {GridChoice{0, QString(), {}}};

    using E = GridColumn::Editor;
    GridColumn name = column(TDataSourceAttributeTypes::colName,
        Lang::text("Nazwa atrybutu", "Attribute name", "Attributname", "Nombre del atributo"), E::Text, true, true, 255);
    name.widenFilter = true;
    GridColumn dataType = column(TDataSourceAttributeTypes::colIdDictDataType,
        Lang::text("Typ danych", "Data type", "Datentyp", "Tipo de datos"), E::Choice);
    dataType.choices = m_dataTypes;
    GridColumn kind = column(TDataSourceAttributeTypes::colIdKind, Lang::text("Rodzaj", "Kind", "Art", "Clase"),
                             E::Choice);
    kind.choices = m_noKind;
    kind.rowChoices = [this](int row) -> const QList<GridChoice> * {
        const TAttributeType *type = manager()->DataSourceAttributeTypes()->Item(row);
        if (!type)
            return nullptr;
        if (type->IdDictDataType() == AttrDataType::DictionaryItem)
            return &m_dictionaryKinds;
        if (type->IdDictDataType() == AttrDataType::Element)
            return &m_elementTypeKinds;
        return nullptr;
    };
    // Columns are set anew (their entries changed) without touching filters and sorting.
    m_attribTypes->setColumns({column(TDataSourceAttributeTypes::colId, QStringLiteral("ID"), E::Text, false, false),
                               name, dataType, kind,
                               column(TDataSourceAttributeTypes::colIsActive, activeCaption(), E::Check),
                               hiddenColumn(TDataSourceAttributeTypes::colIsModified, modifiedCaption()),
                               hiddenColumn(TDataSourceAttributeTypes::colIsDeleted, deletedCaption()),
                               hiddenColumn(TDataSourceAttributeTypes::colIdAuthor, authorCaption())});
}

bool TFormElementTypes::canEditAttribute(int row, int column) const
{
    const TAttributeType *type = manager()->DataSourceAttributeTypes()->Item(row);
    if (!type || !THelpFunctions::IsUserDefinedId(type->Id()))
        return false;
    const bool definition =
        column == TDataSourceAttributeTypes::colIdDictDataType || column == TDataSourceAttributeTypes::colIdKind;
    // A stored attribute keeps its data type and kind: values were written in them.
    if (definition && type->Id() > 0)
        return false;
    // Only dictionary and element attributes name a kind.
    if (column == TDataSourceAttributeTypes::colIdKind && !AttrDataType::HasKind(type->IdDictDataType()))
        return false;
    return CanEditRow(type->Id(), type->IdAuthor());
}

void TFormElementTypes::bindElementTypes()
{
    BindMasterDetail(m_elemTypes, manager()->GetElementTypesDataSource(), manager()->DataSourceElemAttribTypes());
}

void TFormElementTypes::bindAttributeTypes()
{
    Bind(m_attribTypes, manager()->GetAttributeTypesDataSource());
}

void TFormElementTypes::BindSources()
{
    bindElementTypes();
    bindAttributeTypes();
    FillLookups();
}

void TFormElementTypes::SetReloadNeeded()
{
    manager()->ElementTypesReload = true;
    manager()->AttributeTypesReload = true;
}

bool TFormElementTypes::ManagerIsModified() const
{
    return manager()->ElementTypesModified() || manager()->AttributeTypesModified();
}

void TFormElementTypes::ManagerSave(TResultRec &result)
{
    manager()->SaveAll(0, result);
}

void TFormElementTypes::rebuildElementTypeButtons()
{
    if (TFormMainTarvalo *main = TFormMainTarvalo::Instance())
        main->BuildElementTypeButtons();
}

bool TFormElementTypes::SaveAttributeTypes()
{
    FocusGrid();
    TResultRec result;
    manager()->SaveAll(2, result);
    if (!result.Success) {
        if (!result.Msg.isEmpty())
            ShowWarning(result.Msg);
        m_attribTypes->focusGrid();
        return false;
    }
    if (!result.Info.isEmpty())
        ShowInfo(result.Info);
    manager()->AttributeTypesReload = true;
    return true;
}

bool TFormElementTypes::SaveElementTypes(bool showInfo)
{
    FocusGrid();
    TResultRec result;
    manager()->SaveAll(1, result);
    if (!result.Success) {
        if (!result.Msg.isEmpty())
            ShowWarning(result.Msg);
        m_elemTypes->focusGrid();
        return false;
    }
    if (showInfo && !result.Info.isEmpty())
        ShowInfo(result.Info);
    manager()->ElementTypesReload = true;
    rebuildElementTypeButtons();
    return true;
}

bool TFormElementTypes::CanCloseWindow()
{
    FocusGrid();
    if (!AskSaveOnClose || !actAttribSave->isEnabled() || !actElemTypesSave->isEnabled())
        return true;
    const bool attributes = manager()->AttributeTypesModified();
    const bool types = manager()->ElementTypesModified();
    if (!attributes && !types)
        return true;
    if (!AskQuestion(strtxtModyficationQuestion))
        return true;
    if (attributes && !SaveAttributeTypes())
        return false;
    return !types || SaveElementTypes(false);
}

void TFormElementTypes::actElemTypeAddItemExecute()
{
    RunAdd(m_elemTypes->master(), [](TResultRec &result) { manager()->AddElementType(result); });
}

void TFormElementTypes::actElemTypesDelItemExecute()
{
    RunDelete(m_elemTypes->master()->focusedRow(),
              [](int row, TResultRec &result) { manager()->DeleteElementType(row, result); });
}

void TFormElementTypes::actElemTypesSaveExecute()
{
    if (!SaveElementTypes(true))
        return;
    bindElementTypes();
}

void TFormElementTypes::actElemTypesRefreshExecute()
{
    m_elemTypes->clearFilterAndSort();
    manager()->ElementTypesReload = true;
    bindElementTypes();
}

void TFormElementTypes::actElemAttribAddExecute()
{
    FocusGrid();
    const TAttributeType *attribute = manager()->DataSourceAttributeTypes()->Item(m_attribTypes->focusedRow());
    if (!attribute) {
        ShowWarning(strtxtFormElementTypes002);
        return;
    }
    if (attribute->Id() == 0) {
        ShowWarning(strtxtFormElementTypes001);
        return;
    }
    RunAddDetail(m_elemTypes, [attribute](TResultRec &result) {
        manager()->AddAttributeToElementType(*attribute, result);
    });
}

void TFormElementTypes::actElemAttribDelExecute()
{
    FocusGrid();
    if (!m_elemTypes->isDetailActive()) {
        ShowWarning(strtxtDeleteMessage001);
        return;
    }
    RunDelete(m_elemTypes->detail()->focusedRow(),
              [](int row, TResultRec &result) { manager()->DeleteElemAttribType(row, result); });
}

void TFormElementTypes::actAttrMoveUpExecute()
{
    FocusGrid();
    const int row = m_elemTypes->detail()->focusedRow();
    if (!m_elemTypes->isDetailActive() || row <= 0) {
        ShowWarning(strtxtFormElementTypes003);
        return;
    }
    const int master = m_elemTypes->focusedMasterRow();
    if (manager()->MoveAttributeUp(row))
        m_elemTypes->focusDetailRow(master, row - 1);
}

void TFormElementTypes::actAttrMoveDownExecute()
{
    FocusGrid();
    const int row = m_elemTypes->detail()->focusedRow();
    if (!m_elemTypes->isDetailActive() || row < 0) {
        ShowWarning(strtxtFormElementTypes003);
        return;
    }
    const int master = m_elemTypes->focusedMasterRow();
    if (manager()->MoveAttributeDown(row))
        m_elemTypes->focusDetailRow(master, row + 1);
}

void TFormElementTypes::actAttribAddExecute()
{
    RunAdd(m_attribTypes, [](TResultRec &result) { manager()->AddAttributeType(result); });
}

void TFormElementTypes::actAttribDelExecute()
{
    RunDelete(m_attribTypes->focusedRow(),
              [](int row, TResultRec &result) { manager()->DeleteAttributeType(row, result); });
}

void TFormElementTypes::actAttribSaveExecute()
{
    if (!SaveAttributeTypes())
        return;
    bindAttributeTypes();
    FillLookups();
}

void TFormElementTypes::actAttribRefreshExecute()
{
    m_attribTypes->clearFilterAndSort();
    manager()->AttributeTypesReload = true;
    bindAttributeTypes();
    FillLookups();
}

void TFormElementTypes::actElemTypeAttribSaveExecute()
{
    FocusGrid();
    TResultRec result;
    manager()->SaveAll(0, result);
    if (!result.Success) {
        if (!result.Msg.isEmpty())
            ShowWarning(result.Msg);
        m_elemTypes->focusGrid();
        return;
    }
    if (!result.Info.isEmpty())
        ShowInfo(result.Info);
    SetReloadNeeded();
    Rebind();
    rebuildElementTypeButtons();
}

void TFormElementTypes::actElemTypeAttribRefreshExecute()
{
    Refresh();
}
