/*
 * Edits element types, the attributes placed in each type, and the attribute types themselves, all
 * through the element-and-attribute-type manager. The constructor builds four groups of actions, a
 * master-detail grid (element types above, their attribute placements below) and a separate
 * attribute-type grid, then registers and binds both grids. BindSources binds the element types
 * with their placements, then the attribute types, then rebuilds the attribute columns and their
 * lookups. Saving works on the whole or on one part; a part save raises that part's reload flag,
 * and a saved element-type part also rebuilds the main window's element-type buttons. The
 * destructor clears the manager's edit lists before it releases the single-window slot.
 */
#include "masterdata/frmElementTypes.h"

#include "core/cItemAccessGroup.h"
#include "core/frmAppMessages.h"
#include "core/frmMainTarvalo.h"
#include "core/uChildWindowParts.h"
#include "core/uFrmResource.h"
#include "core/uHelpFunctions.h"
#include "masterdata/cManagerElemAttribTypes.h"
#include "platform/language.h"

#include <QAction>
#include <QPointer>
#include <QStyle>

using namespace ChildWindowParts;

namespace {
// The manager's single instance; every grid, check and save in this file goes through it.
TManagerElemAttribTypes *manager()
{
    return TManagerElemAttribTypes::GetInstance();
}
} // namespace

// The base class gets the element-types right, the object name and the window title.
TFormElementTypes::TFormElementTypes(QWidget *parent)
    : TFormTypesWithAttributes(Right::ElementTypes, QStringLiteral("FormElementTypes"),
                               Lang::text("Typy elementów", "Element types", "Elementtypen", "Tipos de elementos"),
                               parent)
{
    // Registers this window as the one element-types window until the destructor releases it.
    ClaimSingleWindow(this);

    // Wraps the base's MakeAction so that each action below is made the same way.
    const auto make = [this](const char *name, const QString &caption, const QString &hint, int icon) {
        return MakeAction(name, caption, hint, icon);
    };
    // The three save actions share one caption, as do the three refresh actions; only their hints
    // tell the parts apart.
    const QString save = ListActionCaption(ListAction::Save);
    const QString refresh = ListActionCaption(ListAction::Refresh);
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

    // Four captioned groups: the whole (refresh, save), element types, the attributes of the
    // focused element type (add, remove, move up, move down) and attribute types.
    FillToolBar({{Lang::text("Typy elementów i atrybuty", "Element types and attributes",
                             "Elementtypen und Attribute", "Tipos de elementos y atributos"),
                  {actElemTypeAttribRefresh, actElemTypeAttribSave}},
                 {Lang::text("Typy elementów", "Element types", "Elementtypen", "Tipos de elementos"),
                  {actElemTypeAddItem, actElemTypesDelItem, actElemTypesSave, actElemTypesRefresh}},
                 {Lang::text("Atrybuty typu elementu", "Attributes of the element type", "Attribute des Elementtyps",
                             "Atributos del tipo de elemento"),
                  {actElemAttribAdd, actElemAttribDel, actAttrMoveUp, actAttrMoveDown}},
                 {Lang::text("Atrybuty", "Attributes", "Attribute", "Atributos"),
                  {actAttribAdd, actAttribDel, actAttribSave, actAttribRefresh}}});

    using E = GridColumn::Editor;
    // The master grid holds the element types and the detail grid holds the attributes placed in
    // the focused type.
    m_elemTypes = new GridMasterDetailView(this);
    m_elemTypes->setObjectName(QStringLiteral("gridElemTypes"));
    GridTableView *typesView = m_elemTypes->master();
    GridTableView *placementsView = m_elemTypes->detail();
    typesView->setObjectName(QStringLiteral("gridElemTypesTableView"));
    placementsView->setObjectName(QStringLiteral("gridElemAttribTypesTableView"));
    // The type name is limited to 255 characters, and its filter is widened.
    GridColumn typeName = column(TDataSourceElementTypes::colName,
        Lang::text("Nazwa typu elementu", "Element type name", "Name des Elementtyps", "Nombre del tipo de elemento"),
        E::Text, true, true, 255);
    typeName.widenFilter = true;
    typesView->setColumns(TypeColumns<TDataSourceElementTypes>(
        typeName, column(TDataSourceElementTypes::colIsActive, ActiveCaption(), E::Check)));
    placementsView->setColumns(
        {column(TDataSourceElemAttribTypes::colId, QStringLiteral("ID"), E::Text, false, false),
         column(TDataSourceElemAttribTypes::colName,
                Lang::text("Nazwa atrybutu w elemencie", "Attribute name in element", "Attributname im Element",
                           "Nombre del atributo en el elemento"),
                E::Text, true, false),
         hiddenColumn(TDataSourceElemAttribTypes::colIsModified, ModifiedCaption()),
         hiddenColumn(TDataSourceElemAttribTypes::colIsDeleted, DeletedCaption())});

    // Its columns are set in FillLookups, since their choices are rebuilt whenever the attributes
    // change.
    m_attribTypes = new GridTableView(this);
    m_attribTypes->setObjectName(QStringLiteral("gridAttribTypesTableView"));
    m_attribTypes->table()->setObjectName(QStringLiteral("gridAttribTypes"));

    PrepareViews({typesView, m_attribTypes}, {typesView, placementsView, m_attribTypes});
    PlaceGrids(m_elemTypes, m_attribTypes);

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
    // The attribute-type grid comes second, after the element-type grid registered above.
    AddGrid(m_attribTypes);
    Rebind();
    // Edits of the element-type grid are checked against the manager's element-type data source.
    InstallEditCheck(typesView, manager()->DataSourceElementTypes());
    // Each cell of the attribute-type grid is checked by canEditAttribute, row and column
    // together.
    m_attribTypes->setEditPermission([this](int row, int column) { return canEditAttribute(row, column); });

    // The refresh actions are not in this list; only these actions follow the window's data
    // rights.
    EnableDataActions({actElemTypeAddItem, actElemTypesDelItem, actElemTypeAttribSave, actElemAttribAdd,
                       actElemAttribDel, actElemTypesSave, actAttribAdd, actAttribDel, actAttribSave, actAttrMoveUp,
                       actAttrMoveDown});
}

TFormElementTypes::~TFormElementTypes()
{
    // The manager's edit lists are cleared when the window goes away, before it stops being the
    // registered window.
    manager()->ClearEditLists();
    ForgetSingleWindow(this);
}

GridTableView *TFormElementTypes::gridElemTypesTableView() const
{
    return m_elemTypes->master();
}

GridTableView *TFormElementTypes::gridElemAttribTypesTableView() const
{
    return m_elemTypes->detail();
}

// The kind lookups are filled first, and then the attribute columns that use them are built.
void TFormElementTypes::FillLookups()
{
    FillKindLookups();

    using E = GridColumn::Editor;
    GridColumn name = column(TDataSourceAttributeTypes::colName,
        Lang::text("Nazwa atrybutu", "Attribute name", "Attributname", "Nombre del atributo"), E::Text, true, true, 255);
    name.widenFilter = true;
    // The kind column asks for the data type of its row; a row with no attribute type counts as
    // data type 0.
    const GridColumn kind = KindColumn(TDataSourceAttributeTypes::colIdKind, true, [](int row) {
        const TAttributeType *type = manager()->DataSourceAttributeTypes()->Item(row);
        return type ? type->IdDictDataType() : 0;
    });
    // Columns are set anew (their entries changed) without touching filters and sorting.
    m_attribTypes->setColumns({column(TDataSourceAttributeTypes::colId, QStringLiteral("ID"), E::Text, false, false),
                               name, DataTypeColumn(TDataSourceAttributeTypes::colIdDictDataType, true), kind,
                               column(TDataSourceAttributeTypes::colIsActive, ActiveCaption(), E::Check),
                               hiddenColumn(TDataSourceAttributeTypes::colIsModified, ModifiedCaption()),
                               hiddenColumn(TDataSourceAttributeTypes::colIsDeleted, DeletedCaption()),
                               hiddenColumn(TDataSourceAttributeTypes::colIdAuthor, AuthorCaption())});
}

// Rules in order: the attribute must exist and have a user-defined id; a stored attribute (id
// above 0) may not change its data type or kind; the kind column is editable only for a data type
// that has a kind; CanEditRow then decides from id and author. For example, the data-type cell of
// a stored attribute with id 120 is refused at the second rule, while its name cell goes on to
// CanEditRow.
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
    // The element types are bound together with the placements shown for the focused type.
    BindMasterDetail(m_elemTypes, manager()->GetElementTypesDataSource(), manager()->DataSourceElemAttribTypes());
}

void TFormElementTypes::bindAttributeTypes()
{
    Bind(m_attribTypes, manager()->GetAttributeTypesDataSource());
}

void TFormElementTypes::BindSources()
{
    // The lookups come last, after both grids are bound.
    bindElementTypes();
    bindAttributeTypes();
    FillLookups();
}

void TFormElementTypes::SetReloadNeeded()
{
    // Both flags are raised, since one window shows both lists.
    manager()->ElementTypesReload = true;
    manager()->AttributeTypesReload = true;
}

bool TFormElementTypes::ManagerIsModified() const
{
    // Unsaved changes in either part count as a modified window.
    return manager()->ElementTypesModified() || manager()->AttributeTypesModified();
}

void TFormElementTypes::ManagerSave(TResultRec &result)
{
    // The same whole save that actElemTypeAttribSave runs.
    manager()->SaveAll(0, result);
}

void TFormElementTypes::rebuildElementTypeButtons()
{
    // Does nothing when no main window exists.
    if (TFormMainTarvalo *main = TFormMainTarvalo::Instance())
        main->BuildElementTypeButtons();
}

bool TFormElementTypes::SaveAttributeTypes()
{
    // Always shows its result information; on failure the attribute grid gets the focus, and the
    // reload flag is left untouched.
    if (!RunPartSave([](TResultRec &result) { manager()->SaveAll(2, result); }, true)) {
        m_attribTypes->focusGrid();
        return false;
    }
    manager()->AttributeTypesReload = true;
    return true;
}

bool TFormElementTypes::SaveElementTypes(bool showInfo)
{
    // Whether the result information is shown is up to the caller; on failure the element-type
    // grid gets the focus.
    if (!RunPartSave([](TResultRec &result) { manager()->SaveAll(1, result); }, showInfo)) {
        m_elemTypes->focusGrid();
        return false;
    }
    manager()->ElementTypesReload = true;
    // The main window's element-type buttons are rebuilt only after a successful save.
    rebuildElementTypeButtons();
    return true;
}

bool TFormElementTypes::CanCloseWindow()
{
    // The first argument is true only when both part-save actions are enabled; each part then
    // comes with its own modified test and save, attributes before element types, and element
    // types are saved without result information.
    return CloseWithPartSaves(
        actAttribSave->isEnabled() && actElemTypesSave->isEnabled(),
        [] { return manager()->AttributeTypesModified(); }, [this] { return SaveAttributeTypes(); },
        [] { return manager()->ElementTypesModified(); }, [this] { return SaveElementTypes(false); });
}

void TFormElementTypes::actElemTypeAddItemExecute()
{
    // A new element type is added as a row of the master grid.
    RunAdd(m_elemTypes->master(), [](TResultRec &result) { manager()->AddElementType(result); });
}

void TFormElementTypes::actElemTypesDelItemExecute()
{
    // Works on the focused row of the element-type grid.
    RunDelete(m_elemTypes->master()->focusedRow(),
              [](int row, TResultRec &result) { manager()->DeleteElementType(row, result); });
}

void TFormElementTypes::actElemTypesSaveExecute()
{
    // On failure the grid is not rebound, so the unsaved rows stay as the user left them.
    if (!SaveElementTypes(true))
        return;
    bindElementTypes();
}

void TFormElementTypes::actElemTypesRefreshExecute()
{
    // Rebinds only the element-type grid; the attribute grid is not touched.
    RefreshPart(m_elemTypes, manager()->ElementTypesReload, [this] { bindElementTypes(); });
}

void TFormElementTypes::actElemAttribAddExecute()
{
    // The focus moves first, so that the warnings below are shown with this window focused.
    FocusGrid();
    const TAttributeType *attribute = manager()->DataSourceAttributeTypes()->Item(m_attribTypes->focusedRow());
    // No focused attribute-type row: warning, nothing added.
    if (!attribute) {
        ShowWarning(strtxtFormElementTypes002);
        return;
    }
    // An attribute with id 0 is refused with its own warning.
    if (attribute->Id() == 0) {
        ShowWarning(strtxtFormElementTypes001);
        return;
    }
    // The attribute is passed as a pointer into the manager's data source, and the add runs inside
    // RunAddDetail.
    RunAddDetail(m_elemTypes, [attribute](TResultRec &result) {
        manager()->AddAttributeToElementType(*attribute, result);
    });
}

void TFormElementTypes::actElemAttribDelExecute()
{
    // Removes the focused placement of the focused element type.
    DeleteDetailRow(m_elemTypes, [](int row, TResultRec &result) { manager()->DeleteElemAttribType(row, result); });
}

void TFormElementTypes::actAttrMoveUpExecute()
{
    // Moves the focused placement one row up; the -1 is the direction handed to MoveAttribute
    // alongside the manager's move.
    MoveAttribute(m_elemTypes, -1, strtxtFormElementTypes003, [](int row) { return manager()->MoveAttributeUp(row); });
}

void TFormElementTypes::actAttrMoveDownExecute()
{
    // The same as moving up, with direction 1 and the manager's move down.
    MoveAttribute(m_elemTypes, 1, strtxtFormElementTypes003, [](int row) { return manager()->MoveAttributeDown(row); });
}

void TFormElementTypes::actAttribAddExecute()
{
    // A new attribute type is added as a row of the attribute grid.
    RunAdd(m_attribTypes, [](TResultRec &result) { manager()->AddAttributeType(result); });
}

void TFormElementTypes::actAttribDelExecute()
{
    // Works on the focused row of the attribute-type grid.
    RunDelete(m_attribTypes->focusedRow(),
              [](int row, TResultRec &result) { manager()->DeleteAttributeType(row, result); });
}

void TFormElementTypes::actAttribSaveExecute()
{
    if (!SaveAttributeTypes())
        return;
    // The attribute grid is rebound and its columns rebuilt, because saved attributes change the
    // entries the lookups offer.
    bindAttributeTypes();
    FillLookups();
}

void TFormElementTypes::actAttribRefreshExecute()
{
    // The refresh also rebuilds the lookups, as the save above does.
    RefreshPart(m_attribTypes, manager()->AttributeTypesReload, [this] {
        bindAttributeTypes();
        FillLookups();
    });
}

void TFormElementTypes::actElemTypeAttribSaveExecute()
{
    // The whole save; on failure the element-type grid gets the focus and nothing is rebound.
    if (!RunPartSave([](TResultRec &result) { manager()->SaveAll(0, result); }, true)) {
        m_elemTypes->focusGrid();
        return;
    }
    // Both reload flags are raised before Rebind, so both grids are bound again, followed by the
    // main window's buttons.
    SetReloadNeeded();
    Rebind();
    rebuildElementTypeButtons();
}

void TFormElementTypes::actElemTypeAttribRefreshExecute()
{
    // The full refresh is the window's general Refresh, which covers both parts.
    Refresh();
}
