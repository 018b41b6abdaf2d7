/*
 * Shows the elements held by the element manager in a filterable grid, either of every type or
 * narrowed to one element type, and hands add and edit requests to the navigation that opens the
 * element window. The constructor claims the single-window slot, builds the actions and toolbar,
 * then registers and binds the grid through the list-window pattern. BindSources binds the
 * manager's data source, then rebuilds the type column, then applies the type filter. The grid
 * rows are read back from manager()->Elements() by row number, both for edit rights and for the
 * edit action. NotifyDataChanged rebinds only when the manager has flagged its elements for
 * reloading.
 */
#include "masterdata/frmElementList.h"

#include "core/cItemAccessGroup.h"
#include "core/uChildWindowParts.h"
#include "core/uDesktop.h"
#include "core/uFrmResource.h"
#include "core/uHelpFunctions.h"
#include "masterdata/cManagerElemAttribTypes.h"
#include "masterdata/cManagerElements.h"
#include "platform/gridview.h"
#include "platform/language.h"

#include <QAction>
#include <QPointer>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

using namespace ChildWindowParts;

namespace {
// Every access in this file goes through the manager's single instance, so the grid, the edit
// permission and the edit action all read the same element collection.
TManagerElements *manager()
{
    return TManagerElements::GetInstance();
}
} // namespace

void TFormElementList::CloseInstance()
{
    // No open list: nothing to close.
    TFormElementList *window = Instance();
    if (!window)
        return;
    // Closing can be refused by the window, for example over unsaved changes; the window then
    // stays visible and stays the registered list.
    window->CloseWindow();
    // The closed window is freed later; the next request must not find it.
    if (!window->isVisible())
        ForgetSingleWindow(window);
}

TFormElementList::TFormElementList(int idElementType, QWidget *parent)
    : TFormAncestorForMDIChild(parent), TListWindowPattern(Right::Elements), m_idElementType(idElementType)
{
    // Registers this window as the one list, so that Instance() finds it until the destructor or
    // CloseInstance releases it.
    ClaimSingleWindow(this);
    setObjectName(QStringLiteral("FormElementList"));
    setWindowTitle(Lang::text("Lista elementów", "Element list", "Elementliste", "Lista de elementos"));
    resize(640, 480);

    actClose = MakeListAction(this, ListAction::Close, "actClose");
    actElemRefresh = MakeListAction(this, ListAction::Refresh, "actElemRefresh",
        Lang::text("Odśwież listę elementów", "Refresh element list", "Elementliste aktualisieren",
            "Actualizar la lista de elementos"));
    actElemAddItem = MakeListAction(this, ListAction::Add, "actElemAddItem",
        Lang::text("Dodaj nowy element", "Add new element", "Neues Element hinzufügen", "Añadir un elemento nuevo"));
    actElemEdit = makeAction(this, "actElemEdit", Lang::text("Edytuj", "Edit", "Bearbeiten", "Editar"),
        Lang::text("Edytuj zaznaczony element", "Edit selected element", "Ausgewähltes Element bearbeiten",
            "Editar el elemento seleccionado"),
        QStyle::SP_FileDialogDetailedView);
    actElemDelItem = MakeListAction(this, ListAction::Delete, "actElemDelItem",
        Lang::text("Usuń element", "Delete element", "Element löschen", "Eliminar elemento"));
    actElemSave = MakeListAction(this, ListAction::Save, "actElemSave",
        Lang::text("Zapisz elementy", "Save elements", "Elemente speichern", "Guardar elementos"));

    m_toolBar = makeToolBar(this, windowTitle());
    m_toolBar->addAction(actClose);
    m_toolBar->addAction(actElemRefresh);
    m_toolBar->addSeparator();
    m_toolBar->addAction(actElemAddItem);
    m_toolBar->addAction(actElemEdit);
    m_toolBar->addAction(actElemDelItem);
    m_toolBar->addAction(actElemSave);
    // Long captions (German, Spanish) wrap rather than hide behind the overflow button.
    showWholeToolBar(m_toolBar);

    m_grid = new GridTableView(this);
    m_grid->setObjectName(QStringLiteral("gridElementsTableView"));
    m_grid->table()->setObjectName(QStringLiteral("gridElements"));
    // The filter row is shown from the start; FillTypeColumn later decides which columns may be
    // filtered.
    m_grid->setFilterRowVisible(true);
    m_grid->setFilterRowInfoText(strtxtFiltering);
    m_grid->setNoDataText(strtxtNoData);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_grid, 1);

    connect(actClose, &QAction::triggered, this, &TFormElementList::CloseWindow);
    connect(actElemRefresh, &QAction::triggered, this, [this] { Refresh(); });
    connect(actElemAddItem, &QAction::triggered, this, &TFormElementList::actElemAddItemExecute);
    connect(actElemEdit, &QAction::triggered, this, &TFormElementList::actElemEditExecute);
    // A double-click on a row does the same as the Edit action.
    connect(m_grid->table(), &QAbstractItemView::doubleClicked, this, &TFormElementList::actElemEditExecute);

    // The grid is registered with the pattern before Rebind, so the first binding already reaches
    // it.
    AddGrid(m_grid);
    Rebind();
    // Decides per cell: a row is editable only when its element exists and has a user-defined id;
    // a row number past the end of the collection yields null and stays read-only.
    m_grid->setEditPermission([](int row, int) {
        const TItemDBBase *element = manager()->Elements().At(row);
        return element && THelpFunctions::IsUserDefinedId(element->Id());
    });

    // Elements are neither deleted nor saved here; the actions keep their rights all the same.
    EnableDataActions({actElemAddItem, actElemDelItem, actElemSave});
}

TFormElementList::~TFormElementList()
{
    ForgetSingleWindow(this);
}

void TFormElementList::NotifyDataChanged(TChildWindowId window)
{
    // The element window names this list when it saved or deleted an element.
    if (window != WindowId() || !manager()->ElementsReload)
        return;
    // Rebinding runs BindSources again, which re-applies the window's own type filter.
    Rebind();
}

void TFormElementList::FillTypeColumn()
{
    using E = GridColumn::Editor;
    using Col = TDataSourceElements;
    // Its choices are rebuilt on each bind, one entry per element type in the order
    // GetElementTypes returns them.
    GridColumn type = column(Col::colIdElementType,
        Lang::text("Typ elementu", "Element type", "Elementtyp", "Tipo de elemento"), E::Choice, true, false);
    for (const TElementType *elementType : TManagerElemAttribTypes::GetInstance()->GetElementTypes())
        type.choices << GridChoice{elementType->Id(), elementType->Name(), {}};
    GridColumn id = column(Col::colId, QStringLiteral("ID"), E::Text, false, false);
    GridColumn name = column(Col::colName,
        Lang::text("Nazwa elementu", "Element name", "Elementname", "Nombre del elemento"), E::Text, true, false);
    name.widenFilter = true;
    GridColumn active =
        column(Col::colIsActive, Lang::text("Aktywny", "Active", "Aktiv", "Activo"), E::Check, true, false);
    // A list of one type offers no filter on what is the same in every row.
    const bool oneType = m_idElementType > 0;
    for (GridColumn *c : {&type, &id, &active})
        c->filterable = !oneType;
    // Visible order is ID, name, type, active; the modified and deleted columns exist but are
    // hidden.
    m_grid->setColumns({id, name, type, active,
                        hiddenColumn(Col::colIsModified, Lang::text("Zmodyfikowany", "Modified", "Geändert", "Modificado")),
                        hiddenColumn(Col::colIsDeleted, Lang::text("Usunięty", "Deleted", "Gelöscht", "Eliminado"))});
}

void TFormElementList::ApplyTypeFilter()
{
    // A type of 0 or below means every type; the grid's filters are then left as they are.
    if (m_idElementType <= 0)
        return;
    // Clearing first drops any filter the user typed, so after a rebind only the type filter
    // remains.
    m_grid->clearFilters();
    m_grid->filterModel()->setValueFilter(TDataSourceElements::colIdElementType, m_idElementType);
}

void TFormElementList::BindSources()
{
    // The order matters: the columns and the filter are set on the grid after it is bound to the
    // data source.
    Bind(m_grid, manager()->GetElementsDataSource());
    FillTypeColumn();
    ApplyTypeFilter();
}

void TFormElementList::SetReloadNeeded()
{
    // Only raises the manager's flag; NotifyDataChanged tests the same flag before it rebinds.
    manager()->ElementsReload = true;
}

void TFormElementList::ManagerSave(TResultRec &result)
{
    // Nothing is edited in the list.
    THelpFunctions::InitResult(result);
    // The list reports success so that the pattern's save path never fails here.
    result.Success = true;
}

void TFormElementList::actElemAddItemExecute()
{
    // A new element gets the window's type (0 lets the element window ask for it) and element id
    // 0.
    Navigation().OpenElementWindow(m_idElementType, 0);
}

void TFormElementList::actElemEditExecute()
{
    const TItemDBBase *element = manager()->Elements().At(m_grid->focusedRow());
    // No focused row, or an element whose id is 0 or below, opens nothing.
    if (!element || element->Id() <= 0)
        return;
    Navigation().OpenElementWindow(0, element->Id());
}
