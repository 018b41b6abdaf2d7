/*
 * Shows every terminal read-only in a filterable grid bound to the terminals source of
 * TManagerTerminals. Add opens a configuration window for a new terminal. Edit shows the existing
 * configuration window of the focused terminal or a new one, and Card opens the card window. The
 * grid is bound again when a configuration window reports a save. Delete is always disabled, and
 * Add is disabled at view-only access.
 */
#include "terminals/frmTerminalList.h"

#include "core/cItemAccessGroup.h"
#include "core/cManagerAccessGroups.h"
#include "core/uChildWindowParts.h"
#include "core/uDesktop.h"
#include "core/uFrmResource.h"
#include "platform/gridview.h"
#include "platform/language.h"
#include "terminals/cDataSourceTerminals.h"
#include "terminals/cItemCustomTerminal.h"
#include "terminals/cManagerCustomTerminal.h"
#include "terminals/cManagerTerminals.h"
#include "terminals/frmTerminalCard.h"
#include "terminals/frmTerminalConfig.h"
#include "terminals/uTerminalWindows.h"

#include <QAction>
#include <QPointer>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

using namespace ChildWindowParts;

namespace {
TManagerTerminals *manager()
{
    return TManagerTerminals::GetInstance();
}
} // namespace

// The TerminalList right is passed to the list pattern, and the constructor checks the same right
// for Add below.
TFormTerminalList::TFormTerminalList(QWidget *parent)
    : TFormAncestorForMDIChild(parent), TListWindowPattern(Right::TerminalList)
{
    setObjectName(QStringLiteral("FormTerminalList"));
    setWindowTitle(Lang::text("Lista terminali", "Terminal list", "Terminalliste", "Lista de terminales"));
    resize(560, 420);
    // Nothing here is saved, so there is nothing to ask about on close.
    AskSaveOnClose = false;

    actClose = MakeListAction(this, ListAction::Close, "actClose");
    actElemRefresh = MakeListAction(this, ListAction::Refresh, "actElemRefresh",
        Lang::text("Odśwież listę terminali", "Refresh terminal list", "Terminalliste aktualisieren",
            "Actualizar la lista de terminales"));
    actElemAddItem = MakeListAction(this, ListAction::Add, "actElemAddItem",
        Lang::text("Dodaj nowy terminal", "Add new terminal", "Neues Terminal hinzufügen", "Añadir un terminal nuevo"));
    actElemEdit = makeAction(this, "actElemEdit", Lang::text("Edytuj", "Edit", "Bearbeiten", "Editar"),
        Lang::text("Edytuj konfigurację terminala", "Edit terminal configuration", "Terminalkonfiguration bearbeiten",
            "Editar la configuración del terminal"),
        QStyle::SP_FileDialogDetailedView);
    actElemDelItem = MakeListAction(this, ListAction::Delete, "actElemDelItem",
        Lang::text("Usuń terminal", "Delete terminal", "Terminal löschen", "Eliminar terminal"));
    actCard = makeAction(this, "actCard",
        Lang::text("Przypisz kartę", "Assign card", "Karte zuweisen", "Asignar tarjeta"),
        Lang::text("Przypisz kartę użytkownikowi", "Assign a card to a user", "Einem Benutzer eine Karte zuweisen",
            "Asignar una tarjeta a un usuario"),
        QStyle::SP_DriveNetIcon);

    m_toolBar = makeToolBar(this, windowTitle());
    m_toolBar->addAction(actClose);
    m_toolBar->addAction(actElemRefresh);
    m_toolBar->addSeparator();
    m_toolBar->addAction(actElemAddItem);
    m_toolBar->addAction(actElemEdit);
    m_toolBar->addAction(actElemDelItem);
    m_toolBar->addSeparator();
    m_toolBar->addAction(actCard);

    using E = GridColumn::Editor;
    using Col = TDataSourceTerminals;
    GridColumn name = column(Col::colName,
        Lang::text("Nazwa terminala", "Terminal name", "Terminalname", "Nombre del terminal"), E::Text, true, false);
    // The name column gets a wider filter field, because the filter row is the only way to search
    // the list.
    name.widenFilter = true;
    m_grid = new GridTableView(this);
    m_grid->setObjectName(QStringLiteral("gridElementsTableView"));
    m_grid->table()->setObjectName(QStringLiteral("gridElements"));
    // Read only: the list saves nothing, so an edit here would only be lost.
    m_grid->setColumns({column(Col::colId, QStringLiteral("ID"), E::Text, false, false),
                        name,
                        column(Col::colIsActive, Lang::text("Aktywny", "Active", "Aktiv", "Activo"), E::Check, true, false),
                        hiddenColumn(Col::colIsModified, Lang::text("Zmodyfikowany", "Modified", "Geändert", "Modificado")),
                        hiddenColumn(Col::colIsDeleted, Lang::text("Usunięty", "Deleted", "Gelöscht", "Eliminado"))});
    // Refuses editing for every row and column, so the grid is read-only whatever the column flags
    // say.
    m_grid->setEditPermission([](int, int) { return false; });
    m_grid->setFilterRowVisible(true);
    m_grid->setFilterRowInfoText(strtxtFiltering);
    m_grid->setNoDataText(strtxtNoData);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_grid, 1);

    connect(actClose, &QAction::triggered, this, &TFormTerminalList::CloseWindow);
    connect(actElemRefresh, &QAction::triggered, this, [this] { Refresh(); });
    connect(actElemAddItem, &QAction::triggered, this, &TFormTerminalList::actElemAddItemExecute);
    connect(actElemEdit, &QAction::triggered, this, &TFormTerminalList::actElemEditExecute);
    connect(actCard, &QAction::triggered, this, &TFormTerminalList::actCardExecute);
    // A double-click does the same as the Edit action.
    connect(m_grid->table(), &QAbstractItemView::doubleClicked, this, &TFormTerminalList::actElemEditExecute);

    // The grid is registered with the list pattern before the first Rebind fills it.
    AddGrid(m_grid);
    Rebind();

    // Terminals are not deleted: the entry stays, disabled.
    actElemDelItem->setEnabled(false);
    // Access at or below View disables Add only. Edit stays available, and the configuration
    // window disables its own save for missing rights.
    if (TManagerAccessGroups::GetInstance()->GetAccessLevel(Right::TerminalList) <= AccessLevel::View)
        actElemAddItem->setEnabled(false);
}

TFormTerminalList::~TFormTerminalList()
{
    ForgetSingleWindow(this);
}

void TFormTerminalList::NotifyDataChanged(TChildWindowId window)
{
    // A configuration window names this list when it saved a terminal.
    if (window != WindowId() || !manager()->ReloadNeeded)
        return;
    // ReloadNeeded is set by the configuration window's save before it sends this notice.
    Rebind();
}

// The grid shows the manager's terminals source.
void TFormTerminalList::BindSources()
{
    Bind(m_grid, manager()->GetTerminalsSource());
}

// Only marks the manager, so the next rebind loads the terminals again.
void TFormTerminalList::SetReloadNeeded()
{
    manager()->ReloadNeeded = true;
}

// Always reports success with otherwise default fields, since the list holds no edits.
void TFormTerminalList::ManagerSave(TResultRec &result)
{
    // Nothing is edited in the list.
    result = TResultRec();
    result.Success = true;
}

// Maps the focused grid row to the manager's terminal. It gives 0 when no terminal is there, and
// each action treats 0 as nothing selected.
int TFormTerminalList::focusedTerminalId() const
{
    const TItemTerminal *terminal = manager()->Terminals().At(m_grid->focusedRow());
    return terminal ? terminal->Id() : 0;
}

void TFormTerminalList::actElemAddItemExecute()
{
    if (!actElemAddItem->isEnabled())
        return;
    // Always a new window: id 0 is never looked up, since FindWindow returns null for it anyway.
    ShowTerminalWindow(new TFormTerminalConfig(0));
}

// The terminal is loaded fresh to read its scale. If the scale is in unattended use, the action
// ends silently without opening anything. A failed load skips this check, and the window opens. An
// open window for the id is shown again rather than duplicated.
void TFormTerminalList::actElemEditExecute()
{
    const int id = focusedTerminalId();
    if (id <= 0)
        return;
    // The unattended window drives the terminal of its scale: its configuration stays
    // closed meanwhile.
    TCustomTerminal terminal;
    terminal.SetID(id);
    TResultRec result;
    TManagerCustomTerminal::GetInstance()->LoadTerminal(terminal, result);
    if (result.Success && terminal.IdScale() > 0 && Navigation().ScaleInUnattendedUse(terminal.IdScale()))
        return;
    TFormTerminalConfig *open = TFormTerminalConfig::FindWindow(id);
    ShowTerminalWindow(open ? open : new TFormTerminalConfig(id));
}

void TFormTerminalList::actCardExecute()
{
    const int id = focusedTerminalId();
    if (id <= 0)
        return;
    // GetInstance returns the open card window, whatever terminal it shows, or a new one for this
    // terminal.
    ShowTerminalWindow(TFormTerminalCard::GetInstance(id));
}
