/*
 * Shows the users in an editable grid with a toolbar, built on the list-window pattern under the
 * users right. The toolbar actions go to the pattern's refresh, add, delete and save runs. The
 * pattern calls back the overrides here to bind the grid, test for and save changes, and focus a
 * failing row. All data lives in the TManagerUsers singleton, so every step reads and writes
 * through it, and a save flags the access-groups manager and notifies the access-rights window.
 */
#include "core/frmUsers.h"

#include "core/cItemAccessGroup.h"
#include "core/cManagerAccessGroups.h"
#include "core/cManagerUsers.h"
#include "core/uChildWindowParts.h"
#include "core/uChildWindowsBroadcast.h"
#include "core/uFrmResource.h"
#include "platform/gridview.h"
#include "platform/language.h"

#include <QAction>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

using namespace ChildWindowParts;

namespace {
// The manager is a process-wide singleton, so it outlives this window and holds the edits between
// calls.
TManagerUsers *manager()
{
    return TManagerUsers::GetInstance();
}
} // namespace

TFormUsers::TFormUsers(QWidget *parent) : TFormAncestorForMDIChild(parent), TListWindowPattern(Right::Users)
{
    setObjectName(QStringLiteral("FormUsers"));
    setWindowTitle(Lang::text("Użytkownicy", "Users", "Benutzer", "Usuarios"));
    resize(720, 480);

    actClose = MakeListAction(this, ListAction::Close, "actClose");
    actUserRefresh = MakeListAction(this, ListAction::Refresh, "actUserRefresh",
        Lang::text("Odśwież listę", "Refresh list", "Liste aktualisieren", "Actualizar la lista"));
    actUserAdd = MakeListAction(this, ListAction::Add, "actUserAdd",
        Lang::text("Dodaj nowego użytkownika", "Add new user", "Neuen Benutzer hinzufügen", "Añadir un usuario nuevo"));
    actUserDel = MakeListAction(this, ListAction::Delete, "actUserDel",
        Lang::text("Usuń użytkownika", "Delete user", "Benutzer löschen", "Eliminar usuario"));
    actUserSave = MakeListAction(this, ListAction::Save, "actUserSave",
        Lang::text("Zapisz zmiany", "Save changes", "Änderungen speichern", "Guardar cambios"));

    // Toolbar order: close and refresh, then add and delete, then save.
    m_toolBar = makeToolBar(this, windowTitle());
    m_toolBar->addAction(actClose);
    m_toolBar->addAction(actUserRefresh);
    m_toolBar->addSeparator();
    m_toolBar->addAction(actUserAdd);
    m_toolBar->addAction(actUserDel);
    m_toolBar->addSeparator();
    m_toolBar->addAction(actUserSave);

    using E = GridColumn::Editor;
    GridColumn surname = column(TDataSourceUsers::colSurname, Lang::text("Nazwisko", "Lastname", "Nachname", "Apellido"), E::Text,
                                true, true, 50);
    GridColumn firstname = column(TDataSourceUsers::colFirstName, Lang::text("Imię", "Firstname", "Vorname", "Nombre"), E::Text,
                                  true, true, 50);
    GridColumn login = column(TDataSourceUsers::colLogin, Lang::text("Login", "Login", "Anmeldename", "Usuario"), E::Text, true,
                              true, 20);
    surname.widenFilter = firstname.widenFilter = login.widenFilter = true;
    // The password never shows: a mask, typed into blind, neither filtered nor sorted.
    GridColumn password = column(TDataSourceUsers::colPassword, Lang::text("Hasło", "Password", "Passwort", "Contraseña"),
                                 E::Password, true, true, 20);
    password.filterable = false;
    password.sortable = false;

    m_view = new GridTableView(this);
    m_view->setObjectName(QStringLiteral("gridUsersTableView"));
    m_view->table()->setObjectName(QStringLiteral("gridUsers"));
    m_view->setColumns({column(TDataSourceUsers::colId, QStringLiteral("ID"), E::Text, false, false),
                        surname,
                        firstname,
                        column(TDataSourceUsers::colIsEnabled, Lang::text("Aktywny", "Active", "Aktiv", "Activo"), E::Check),
                        login,
                        password,
                        hiddenColumn(TDataSourceUsers::colIsModified, Lang::text("Zmodyfikowany", "Modified", "Geändert", "Modificado")),
                        hiddenColumn(TDataSourceUsers::colIsDeleted, Lang::text("Usunięty", "Deleted", "Gelöscht", "Eliminado")),
                        hiddenColumn(TDataSourceUsers::colIdAuthor, Lang::text("Autor", "Author", "Autor", "Autor"))});
    m_view->setFilterRowVisible(true);
    m_view->setFilterRowInfoText(strtxtFiltering);
    m_view->setNoDataText(strtxtNoData);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_view);

    connect(actClose, &QAction::triggered, this, &TFormUsers::actCloseExecute);
    connect(actUserRefresh, &QAction::triggered, this, &TFormUsers::actUserRefreshExecute);
    connect(actUserAdd, &QAction::triggered, this, &TFormUsers::actUserAddExecute);
    connect(actUserDel, &QAction::triggered, this, &TFormUsers::actUserDelExecute);
    connect(actUserSave, &QAction::triggered, this, &TFormUsers::actUserSaveExecute);

    // Order matters: the edit check is given m_source, which stays null until the sources are
    // bound.
    AddGrid(m_view);
    Rebind();
    InstallEditCheck(m_view, m_source);

    // Refresh and close are left out, so only the data actions follow this rule.
    EnableDataActions({actUserAdd, actUserDel, actUserSave});
}

TFormUsers::~TFormUsers()
{
    // The singleton manager outlives the window, so its edit list is cleared as the window goes.
    manager()->ClearEditList();
}

void TFormUsers::NotifyDataChanged(TChildWindowId window)
{
    Q_UNUSED(window);
}

bool TFormUsers::CanCloseWindow()
{
    // An enabled save action is taken as the sign of unsaved changes; with AskSaveOnClose false
    // the question is skipped.
    return TListWindowPattern::CloseQuery(AskSaveOnClose, actUserSave->isEnabled());
}

void TFormUsers::BindSources()
{
    // Fetched again on every bind, so the grid always shows the manager's current data source.
    m_source = manager()->GetUsersDataSource();
    Bind(m_view, m_source);
}

void TFormUsers::SetReloadNeeded()
{
    // Only flags the manager; nothing is read here.
    manager()->ReloadNeeded = true;
}

bool TFormUsers::ManagerIsModified() const
{
    return manager()->IsModified();
}

void TFormUsers::ManagerSave(TResultRec &result)
{
    manager()->Save(result);
}

void TFormUsers::FocusFailedRow(int code)
{
    // The code is used as a row index and is focused only when it is a valid row. With 5 records,
    // 4 is focused, while 7 or -1 leaves the focus as it is.
    if (m_source && code >= 0 && code < m_source->RecordCount())
        m_view->focusRow(code);
}

void TFormUsers::OnSaved()
{
    // Members and the users offered for groups are read from the users.
    TManagerAccessGroups::GetInstance()->ReloadNeeded = true;
    // Runs after the flag above, so the notified access-rights window finds the groups manager
    // marked for reloading.
    NotifyChildWindowsDataChanged(TChildWindowId::AccessRights);
}

void TFormUsers::actCloseExecute()
{
    CloseWindow();
}

void TFormUsers::actUserRefreshExecute()
{
    Refresh();
}

void TFormUsers::actUserAddExecute()
{
    // The pattern runs the add against the grid, and the manager adds the user and fills the
    // result.
    RunAdd(m_view, [](TResultRec &result) { manager()->AddUser(result); });
}

void TFormUsers::actUserDelExecute()
{
    // The focused grid row is passed as the manager's row index, so it must not be remapped in
    // between.
    RunDelete(m_view->focusedRow(), [](int row, TResultRec &result) { manager()->Delete(row, result); });
}

void TFormUsers::actUserSaveExecute()
{
    SaveAction();
}
