/*
 * Builds the window that edits weighing types with their ordered attributes, and the weighing
 * types linked to each scale. The constructor makes the actions, groups them on the toolbar, and
 * sets up two master-detail grids: scales with their linked types, and weighing types with their
 * attributes. It then connects each action to its handler, registers both grids and binds them to
 * the manager's data sources. All rows live in the one manager instance's edit lists. The handlers
 * call the manager through the base helpers (RunAdd, RunDelete, RunPartSave, RefreshPart), and
 * they set the manager's reload flags so that the next bind reads the saved or refreshed part
 * again.
 */
#include "masterdata/frmWeightingTypes.h"

#include "core/cItemAccessGroup.h"
#include "core/cManagerAccessGroups.h"
#include "core/frmAppMessages.h"
#include "core/uChildWindowParts.h"
#include "core/uFrmResource.h"
#include "masterdata/cManagerElemAttribTypes.h"
#include "masterdata/cManagerWeightingTypes.h"
#include "platform/language.h"

#include <QAction>
#include <QPointer>
#include <QStyle>

using namespace ChildWindowParts;

namespace {
// Every member goes through this one instance, so both grids, all the actions and the destructor
// share its edit lists and reload flags.
TManagerWeightingTypes *manager()
{
    return TManagerWeightingTypes::GetInstance();
}

// Asks the access-group manager whether the weighing-types right allows work on rows of the given
// author; every edit permission below is decided through this.
bool hasAccess(int author)
{
    return TManagerAccessGroups::GetInstance()->HasAccess(author, Right::WeighingTypes);
}

// Shared by the name column of the scale detail and the name column of the weighing-type master.
QString typeNameCaption()
{
    return Lang::text("Nazwa typu ważenia", "Weighing type name", "Name der Wägeart", "Nombre del tipo de pesaje");
}
} // namespace

TFormWeightingTypes::TFormWeightingTypes(QWidget *parent)
    : TFormTypesWithAttributes(Right::WeighingTypes, QStringLiteral("FormWeightingTypes"),
                               Lang::text("Typy ważeń", "Weighing types", "Wägearten", "Tipos de pesaje"), parent)
{
    // Registers this as the single open instance; the destructor releases it with
    // ForgetSingleWindow.
    ClaimSingleWindow(this);

    // Only shortens the MakeAction calls below; the arguments are object name, caption, hint and
    // icon.
    const auto make = [this](const char *name, const QString &caption, const QString &hint, int icon) {
        return MakeAction(name, caption, hint, icon);
    };
    // All the save actions share one caption, and all the refresh actions share another; only
    // their hints tell them apart.
    const QString save = ListActionCaption(ListAction::Save);
    const QString refresh = ListActionCaption(ListAction::Refresh);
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
    actWeightTypeSave = make("actWeightTypeSave", save,
        Lang::text("Zapisz typy ważeń", "Save weighing types", "Wägearten speichern", "Guardar tipos de pesaje"),
        QStyle::SP_DialogSaveButton);
    actWeightTypeRefresh = make("actWeightTypeRefresh", refresh,
        Lang::text("Odśwież typy ważeń", "Refresh weighing types", "Wägearten aktualisieren",
            "Actualizar tipos de pesaje"),
        QStyle::SP_BrowserReload);

    // Three toolbar groups: both parts together, the scale links, and the weighing types with
    // their attributes. actAttrMoveUp and actAttrMoveDown are not declared in this class, so they
    // come from a base class.
    FillToolBar({{Lang::text("Typy ważeń i wagi", "Weighing types and scales", "Wägearten und Waagen",
                             "Tipos de pesaje y básculas"),
                  {actWeightTypeScaleRefresh, actWeightTypeScaleSave}},
                 {Lang::text("Typy ważeń wag", "Weighing types of scales", "Wägearten der Waagen",
                             "Tipos de pesaje de las básculas"),
                  {actScaleWeightTypeAdd, actScaleWeightTypeDel, actScaleWeightTypeSave, actScaleWeightTypeRefresh}},
                 {Lang::text("Typy ważeń", "Weighing types", "Wägearten", "Tipos de pesaje"),
                  {actWeightTypeAdd, actWeightTypesDel, actAttribAdd, actAttribDel, actAttrMoveUp, actAttrMoveDown,
                   actWeightTypeSave, actWeightTypeRefresh}}});

    using E = GridColumn::Editor;
    // Master rows are scales; detail rows are the weighing types linked to the focused scale, each
    // with its active, default and series flags.
    m_scales = new GridMasterDetailView(this);
    m_scales->setObjectName(QStringLiteral("gridScaleWeightTypes"));
    m_scales->master()->setObjectName(QStringLiteral("gridScaleTableView"));
    m_scales->detail()->setObjectName(QStringLiteral("gridScaleWeightTypesTableView"));
    GridColumn scaleName = column(TDataSourceScaleWeighting::colName,
        Lang::text("Nazwa wagi", "Scale name", "Name der Waage", "Nombre de la báscula"), E::Text, true, false);
    scaleName.widenFilter = true;
    m_scales->master()->setColumns(TypeColumns<TDataSourceScaleWeighting>(
        scaleName, column(TDataSourceScaleWeighting::colIsActive, Lang::text("Aktywna", "Active", "Aktiv", "Activa"),
                          E::Check, true, false)));
    // The link detail shows the type ID, and its modified and deleted columns are hidden.
    m_scales->detail()->setColumns(
        {column(TDataSourceWeightingForScale::colId, QStringLiteral("ID"), E::Text, false, false),
         column(TDataSourceWeightingForScale::colName, typeNameCaption(), E::Text, true, false),
         column(TDataSourceWeightingForScale::colIsActive, ActiveCaption(), E::Check),
         column(TDataSourceWeightingForScale::colIsDefault, Lang::text("Domyślny", "Default", "Standard", "Predeterminado"),
                E::Check),
         column(TDataSourceWeightingForScale::colIsSeries, Lang::text("Seria", "Series", "Serie", "Serie"), E::Check),
         hiddenColumn(TDataSourceWeightingForScale::colIsModified, ModifiedCaption()),
         hiddenColumn(TDataSourceWeightingForScale::colIsDeleted, DeletedCaption())});

    // Master rows are weighing types and detail rows are their attributes. The detail columns are
    // set in FillLookups, because the attribute column needs the choice list built there.
    m_types = new GridMasterDetailView(this);
    m_types->setObjectName(QStringLiteral("gridWeightAttrTypes"));
    m_types->master()->setObjectName(QStringLiteral("gridWeightTypesTableView"));
    m_types->detail()->setObjectName(QStringLiteral("gridWeightAttrTypesTableView"));
    GridColumn typeName = column(TDataSourceWeightingTypes::colName, typeNameCaption(), E::Text, true, true, 255);
    typeName.widenFilter = true;
    m_types->master()->setColumns(TypeColumns<TDataSourceWeightingTypes>(
        typeName, column(TDataSourceWeightingTypes::colIsActive, ActiveCaption(), E::Check)));

    PrepareViews({m_scales->master(), m_types->master()},
                 {m_scales->master(), m_scales->detail(), m_types->master(), m_types->detail()});
    PlaceGrids(m_scales, m_types);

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
    // A weighing-type row can be edited only when it exists and its author passes the access
    // check. A row index with no item gives null, and so false.
    m_types->master()->setEditPermission([](int row, int) {
        const TWeightingType *type = manager()->DataSourceWeightingTypes()->Item(row);
        return type && hasAccess(type->IdAuthor());
    });
    m_types->detail()->setEditPermission([this](int row, int) { return canEditAttribute(row); });
    // Row and column are ignored: every cell of every link depends only on the scale that is the
    // master of the detail.
    m_scales->detail()->setEditPermission([this](int, int) { return canEditLink(); });

    // The three refresh actions are left out of this list.
    EnableDataActions({actWeightTypeAdd, actWeightTypesDel, actWeightTypeScaleSave, actScaleWeightTypeAdd,
                       actScaleWeightTypeDel, actScaleWeightTypeSave, actAttribAdd, actAttribDel, actAttrMoveUp,
                       actAttrMoveDown, actWeightTypeSave});
}

// Drops whatever is still in the manager's edit lists when the window goes, then releases the
// single-window claim.
TFormWeightingTypes::~TFormWeightingTypes()
{
    manager()->ClearEditLists();
    ForgetSingleWindow(this);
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

// Runs from BindSources and again after each save or refresh of the weighing types. Each run
// clears the choice list first, so repeated calls rebuild it from the current attribute types
// rather than adding duplicates.
void TFormWeightingTypes::FillLookups()
{
    m_attributeTypes.clear();
    for (const TAttributeType *type : TManagerElemAttribTypes::GetInstance()->GetAttributeTypes()) {
        // Files and pictures belong to elements; a weighing has no place for them.
        if (type->IdDictDataType() == AttrDataType::Files || type->IdDictDataType() == AttrDataType::Pictures)
            continue;
        // Each entry pairs the attribute type's id with its name; the third field is left empty.
        m_attributeTypes << GridChoice{type->Id(), type->Name(), {}};
    }
    // The kind lookups are filled before KindColumn builds the kind column.
    FillKindLookups();

    using E = GridColumn::Editor;
    using Col = TDataSourceWeightingAttribType;
    GridColumn attribute = column(Col::colIdAttributeType,
        Lang::text("Nazwa atrybutu", "Attribute name", "Attributname", "Nombre del atributo"), E::Choice);
    attribute.choices = m_attributeTypes;
    attribute.commitOnChoice = true;
    // The kind column gets the data type of the attribute row. When the row is missing or is not a
    // TWeightingAttribType, the cast gives null and the value is 0.
    const GridColumn kind = KindColumn(Col::colIdKind, false, [](int row) {
        const auto *attributeRow =
            qobject_cast<const TWeightingAttribType *>(manager()->DataSourceWeightingAttribType()->GetItem(row));
        return attributeRow ? attributeRow->IdDictDataType() : 0;
    });
    // The detail shows the ID, the attribute choice, the data type and the kind; the active,
    // modified and deleted columns are hidden.
    m_types->detail()->setColumns({column(Col::colId, QStringLiteral("ID"), E::Text, false, false), attribute,
                                   DataTypeColumn(Col::colIdDictDataType, false), kind,
                                   hiddenColumn(Col::colIsActive, ActiveCaption()),
                                   hiddenColumn(Col::colIsModified, ModifiedCaption()),
                                   hiddenColumn(Col::colIsDeleted, DeletedCaption())});
}

bool TFormWeightingTypes::canEditAttribute(int row) const
{
    // An attribute row is changed under its own author and that of the weighing type it
    // belongs to, as its delete and moves are.
    const TItemDBBase *attributeRow = manager()->DataSourceWeightingAttribType()->GetItem(row);
    // The master item is the weighing type whose attributes the detail lists.
    const TItemDBBase *type = manager()->DataSourceWeightingAttribType()->MasterItem();
    // Both rows must exist. For example, an attribute by an accessible author under a type by an
    // author without access gives false.
    return attributeRow && type && hasAccess(attributeRow->IdAuthor()) && hasAccess(type->IdAuthor());
}

bool TFormWeightingTypes::canEditLink() const
{
    // Links are added and deleted under the scale's author; their flags are no different.
    const TItemDBBase *scale = manager()->DataSourceWeightingForScale()->MasterItem();
    // With no scale as master, for example when the scale list is empty, nothing in the links grid
    // is editable.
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

// Both parts are bound before FillLookups rebuilds the attribute detail's columns.
void TFormWeightingTypes::BindSources()
{
    bindScales();
    bindWeightingTypes();
    FillLookups();
}

// Sets both flags so that the next bind reads both parts again, not only one.
void TFormWeightingTypes::SetReloadNeeded()
{
    manager()->WeightingTypesReload = true;
    manager()->ScaleLinksReload = true;
}

// True when either part holds unsaved changes.
bool TFormWeightingTypes::ManagerIsModified() const
{
    return manager()->WeightingTypesModified() || manager()->ScaleWeightingsModified();
}

// SaveAll code 0 is the one used for the whole window. The part saves below use 2 for weighing
// types and 1 for scale links.
void TFormWeightingTypes::ManagerSave(TResultRec &result)
{
    manager()->SaveAll(0, result);
}

// When the save is refused, the focus goes back to the weighing-type grid. On success, the reload
// flag makes the next bind read the types again.
bool TFormWeightingTypes::SaveWeightingTypes(bool showInfo)
{
    if (!RunPartSave([](TResultRec &result) { manager()->SaveAll(2, result); }, showInfo)) {
        m_types->focusGrid();
        return false;
    }
    manager()->WeightingTypesReload = true;
    return true;
}

// Unlike SaveWeightingTypes, this moves no focus when the save is refused.
bool TFormWeightingTypes::SaveScaleLinks(bool showInfo)
{
    if (!RunPartSave([](TResultRec &result) { manager()->SaveAll(1, result); }, showInfo))
        return false;
    manager()->ScaleLinksReload = true;
    return true;
}

bool TFormWeightingTypes::CanCloseWindow()
{
    // The first argument is true only when both part-save actions are enabled. Each part then
    // gives a check for unsaved changes and a save that shows no info message.
    return CloseWithPartSaves(
        actWeightTypeSave->isEnabled() && actScaleWeightTypeSave->isEnabled(),
        [] { return manager()->WeightingTypesModified(); }, [this] { return SaveWeightingTypes(false); },
        [] { return manager()->ScaleWeightingsModified(); }, [this] { return SaveScaleLinks(false); });
}

void TFormWeightingTypes::actWeightTypeAddExecute()
{
    RunAdd(m_types->master(), [](TResultRec &result) { manager()->AddWeightingType(result); });
}

// Deleting from here works only in the master grid. When the attribute detail is active, a warning
// is shown and nothing is deleted.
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
    // A refused attribute add is shown as a warning.
    RunAddDetail(m_types, [](TResultRec &result) { manager()->AddWeightingAttribType(result); },
                 MessageBoxKind::Warning);
}

void TFormWeightingTypes::actAttribDelExecute()
{
    DeleteDetailRow(m_types, [](int row, TResultRec &result) { manager()->DeleteWeightingAttribType(row, result); });
}

void TFormWeightingTypes::actAttrMoveUpExecute()
{
    // The direction is -1 for up and 1 for down; both moves share the same message id.
    MoveAttribute(m_types, -1, strtxtFormWeightingTypes003, [](int row) { return manager()->MoveAttributeUp(row); });
}

void TFormWeightingTypes::actAttrMoveDownExecute()
{
    MoveAttribute(m_types, 1, strtxtFormWeightingTypes003, [](int row) { return manager()->MoveAttributeDown(row); });
}

// After a successful save, only the weighing-type part is rebound and the lookups refilled; the
// scale grid stays as it is.
void TFormWeightingTypes::actWeightTypeSaveExecute()
{
    if (!SaveWeightingTypes(true))
        return;
    bindWeightingTypes();
    FillLookups();
}

void TFormWeightingTypes::actWeightTypeRefreshExecute()
{
    // Refreshes the type grid using the manager's type reload flag. Its rebind also refills the
    // lookups, as the save does.
    RefreshPart(m_types, manager()->WeightingTypesReload, [this] {
        bindWeightingTypes();
        FillLookups();
    });
}

void TFormWeightingTypes::actScaleWeightTypeAddExecute()
{
    FocusGrid();
    // The type to link is the one focused in the weighing-type master, not a row of the scale
    // grid.
    const TWeightingType *type = manager()->DataSourceWeightingTypes()->Item(m_types->master()->focusedRow());
    // A type with id 0 gets message 001. A missing type or a negative id gets message 002, and
    // nothing is added.
    if (type && type->Id() == 0) {
        ShowWarning(strtxtFormWeightingTypes001);
        return;
    }
    if (!type || type->Id() < 0) {
        ShowWarning(strtxtFormWeightingTypes002);
        return;
    }
    // The scale row is taken before the add, so the new link is focused under the same scale.
    const int scaleRow = m_scales->focusedMasterRow();
    TResultRec result;
    manager()->AddWeightingTypeToScale(*type, result);
    if (!result.Success && !result.Msg.isEmpty()) {
        ShowWarning(result.Msg);
        return;
    }
    // Focuses the detail row given by result.Code under that scale.
    m_scales->focusDetailRow(scaleRow, result.Code);
}

void TFormWeightingTypes::actScaleWeightTypeDelExecute()
{
    // A refused link delete is shown as a warning.
    DeleteDetailRow(m_scales, [](int row, TResultRec &result) { manager()->DeleteWeightingForScale(row, result); },
                    MessageBoxKind::Warning);
}

void TFormWeightingTypes::actScaleWeightTypeSaveExecute()
{
    // After a successful save, only the scale part is rebound.
    if (!SaveScaleLinks(true))
        return;
    bindScales();
}

void TFormWeightingTypes::actScaleWeightTypeRefreshExecute()
{
    RefreshPart(m_scales, manager()->ScaleLinksReload, [this] { bindScales(); });
}

void TFormWeightingTypes::actWeightTypeScaleSaveExecute()
{
    // Saves both parts with code 0, then sets both reload flags and rebinds, so both grids read
    // their data again.
    if (!RunPartSave([](TResultRec &result) { manager()->SaveAll(0, result); }, true))
        return;
    SetReloadNeeded();
    Rebind();
}

void TFormWeightingTypes::actWeightTypeScaleRefreshExecute()
{
    Refresh();
}
