/*
 * Implements the access-rights child window. On the left is a master-detail grid of groups and
 * their member users. On the right are the access levels of the focused group, above the list of
 * all users. BindSources takes the grids' data sources from the groups-manager singleton. The
 * toolbar and arrow actions pass adding, deleting and saving to the TListWindowPattern helpers,
 * with lambdas that call the manager. Edits stay in the manager until they are saved, and the
 * destructor clears the manager's edit list. Whether a member row or a level row can be edited is
 * decided per row from the bound sources.
 */
#include "core/frmAccessRights.h"

#include "core/cItemAccessGroup.h"
#include "core/cManagerAccessGroups.h"
#include "core/cManagerDictionaries.h"
#include "core/frmAppMessages.h"
#include "core/uChildWindowParts.h"
#include "core/uFrmResource.h"
#include "core/uHelpFunctions.h"
#include "platform/gridview.h"
#include "platform/language.h"

#include <QAction>
#include <QHBoxLayout>
#include <QPointer>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace ChildWindowParts;

namespace {
// Shortcut to the groups-manager singleton, which every action, hook and the destructor work
// through.
TManagerAccessGroups *manager()
{
    return TManagerAccessGroups::GetInstance();
}
} // namespace

// Q_INIT_RESOURCE has to be used outside any namespace, so it sits in this file-level function. It
// registers the "core" resource bundle that holds the access-level pictures.
static void initAccessImages()
{
    Q_INIT_RESOURCE(core);
}

// The bundle is registered on every call so the icon files resolve even if nothing else has
// registered it yet. An id matching none of the four AccessLevel cases, for example a dictionary
// entry added later, gets an empty icon.
QIcon TFormAccessRights::AccessLevelIcon(int level)
{
    initAccessImages();
    switch (level) {
    case AccessLevel::None:
        return QIcon(QStringLiteral(":/core/images/access/level_none.svg"));
    case AccessLevel::View:
        return QIcon(QStringLiteral(":/core/images/access/level_view.svg"));
    case AccessLevel::OwnRows:
        return QIcon(QStringLiteral(":/core/images/access/level_own.svg"));
    case AccessLevel::Full:
        return QIcon(QStringLiteral(":/core/images/access/level_full.svg"));
    default:
        return QIcon();
    }
}

// The pattern base is built with Right::AccessRights; CanEditAccessTypes later checks group
// authors against this same right through Right().
TFormAccessRights::TFormAccessRights(QWidget *parent)
    : TFormAncestorForMDIChild(parent), TListWindowPattern(Right::AccessRights)
{
    setObjectName(QStringLiteral("FormAccessRights"));
    setWindowTitle(Lang::text("Prawa dostępu", "Access rights", "Zugriffsrechte", "Derechos de acceso"));
    resize(900, 560);

    actClose = MakeListAction(this, ListAction::Close, "actClose");
    actAccessRefresh = MakeListAction(this, ListAction::Refresh, "actAccessRefresh",
        Lang::text("Odśwież listę praw dostępu", "Refresh Access rights list", "Liste der Zugriffsrechte aktualisieren",
            "Actualizar la lista de derechos de acceso"));
    actAccessAddItem = MakeListAction(this, ListAction::Add, "actAccessAddItem",
        Lang::text("Dodaj nową grupę", "Add new group", "Neue Gruppe hinzufügen", "Añadir un grupo nuevo"));
    actAccessDelItem = MakeListAction(this, ListAction::Delete, "actAccessDelItem",
        Lang::text("Usuń grupę", "Delete group", "Gruppe löschen", "Eliminar grupo"));
    actAccessSave = MakeListAction(this, ListAction::Save, "actAccessSave",
        Lang::text(
            "Zapisz prawa dostępu", "Save access rights", "Zugriffsrechte speichern", "Guardar derechos de acceso"));
    // The two arrow actions have no label text of their own. The left arrow puts the focused user
    // from the list into the expanded group, and the right arrow removes the focused member from
    // it.
    actUserAdd = makeAction(this, "actUserAdd", QString(),
        Lang::text("Dodaj użytkownika do grupy", "Add user to group", "Benutzer zur Gruppe hinzufügen",
            "Añadir usuario al grupo"),
        QStyle::SP_ArrowLeft);
    actUserDel = makeAction(this, "actUserDel", QString(),
        Lang::text("Usuń użytkownika z grupy", "Delete user from group", "Benutzer aus der Gruppe entfernen",
            "Quitar usuario del grupo"),
        QStyle::SP_ArrowRight);

    m_toolBar = makeToolBar(this, windowTitle());
    m_toolBar->addAction(actClose);
    m_toolBar->addAction(actAccessRefresh);
    m_toolBar->addSeparator();
    m_toolBar->addAction(actAccessAddItem);
    m_toolBar->addAction(actAccessDelItem);
    m_toolBar->addSeparator();
    m_toolBar->addAction(actAccessSave);

    using E = GridColumn::Editor;
    const QString modified = Lang::text("Zmodyfikowany", "Modified", "Geändert", "Modificado");
    const QString deleted = Lang::text("Usunięty", "Deleted", "Gelöscht", "Eliminado");
    const QString userName = Lang::text("Nazwisko i imię", "Surname and firstname", "Nachname und Vorname",
                                        "Apellido y nombre");

    // The master table lists the groups and the detail table lists the users belonging to the
    // expanded group.
    m_groups = new GridMasterDetailView(this);
    m_groups->setObjectName(QStringLiteral("gridGroups"));
    GridTableView *groupsView = m_groups->master();
    GridTableView *membersView = m_groups->detail();
    groupsView->setObjectName(QStringLiteral("gridGroupsTableView"));
    membersView->setObjectName(QStringLiteral("gridGroupsUsersViewTable"));
    // Besides the id and name, the group rows carry hidden columns for the modified, deleted and
    // author flags. These hold row state without showing it.
    groupsView->setColumns(
        {column(TDataSourceAccessGroups::colId, QStringLiteral("ID"), E::Text, false, false),
         column(TDataSourceAccessGroups::colName, Lang::text("Nazwa grupy", "Group name", "Gruppenname", "Nombre del grupo"), E::Text,
                true, true, 100),
         hiddenColumn(TDataSourceAccessGroups::colIsModified, modified), hiddenColumn(TDataSourceAccessGroups::colIsDeleted, deleted),
         hiddenColumn(TDataSourceAccessGroups::colIdAuthor, Lang::text("Autor", "Author", "Autor", "Autor"))});
    membersView->setColumns({column(TDataSourceUsersGroups::colId, QStringLiteral("ID"), E::Text, false, false),
                             column(TDataSourceUsersGroups::colName, userName, E::Text, true, false),
                             hiddenColumn(TDataSourceUsersGroups::colIsModified, modified),
                             hiddenColumn(TDataSourceUsersGroups::colIsDeleted, deleted)});

    // No columns are set on the access view here. BuildAccessLevelEntries sets them each time the
    // sources are bound, so the level choices follow the current dictionary.
    m_accessView = new GridTableView(this);
    m_accessView->setObjectName(QStringLiteral("gridAccessRightsTableView"));
    m_accessView->table()->setObjectName(QStringLiteral("gridAccessRights"));
    m_usersView = new GridTableView(this);
    m_usersView->setObjectName(QStringLiteral("gridUsersTableView"));
    m_usersView->table()->setObjectName(QStringLiteral("gridUsers"));
    m_usersView->setColumns(
        {column(TDataSourceSimpleUsers::colId, QStringLiteral("ID"), E::Text, false, false),
         column(TDataSourceSimpleUsers::colName, userName, E::Text, true, false),
         column(TDataSourceSimpleUsers::colIsEnabled, Lang::text("Aktywny", "Active", "Aktiv", "Activo"), E::Check, true, false)});
    // All four grids show the same text when their source has no rows.
    for (GridTableView *view : {groupsView, membersView, m_accessView, m_usersView})
        view->setNoDataText(strtxtNoData);

    m_btnUserAdd = new QToolButton(this);
    m_btnUserAdd->setObjectName(QStringLiteral("btnUserAdd"));
    m_btnUserAdd->setDefaultAction(actUserAdd);
    m_btnUserDel = new QToolButton(this);
    m_btnUserDel->setObjectName(QStringLiteral("btnUserDel"));
    m_btnUserDel->setDefaultAction(actUserDel);

    // The stretches above and below centre the two arrow buttons vertically beside the user list.
    auto *buttons = new QVBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnUserAdd);
    buttons->addWidget(m_btnUserDel);
    buttons->addStretch();
    auto *usersPanel = new QWidget(this);
    auto *usersLayout = new QHBoxLayout(usersPanel);
    usersLayout->setContentsMargins(0, 0, 0, 0);
    usersLayout->addLayout(buttons);
    usersLayout->addWidget(m_usersView, 1);

    // Neither splitter lets a pane collapse to zero. The outer splitter's equal stretch factors
    // share any extra width evenly between the groups and the right-hand side.
    auto *right = new QSplitter(Qt::Vertical, this);
    right->addWidget(m_accessView);
    right->addWidget(usersPanel);
    right->setChildrenCollapsible(false);
    auto *split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(m_groups);
    split->addWidget(right);
    split->setChildrenCollapsible(false);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    layout->addWidget(split, 1);

    connect(actClose, &QAction::triggered, this, &TFormAccessRights::actCloseExecute);
    connect(actAccessRefresh, &QAction::triggered, this, &TFormAccessRights::actAccessRefreshExecute);
    connect(actAccessAddItem, &QAction::triggered, this, &TFormAccessRights::actAccessAddItemExecute);
    connect(actAccessDelItem, &QAction::triggered, this, &TFormAccessRights::actAccessDelItemExecute);
    connect(actAccessSave, &QAction::triggered, this, &TFormAccessRights::actAccessSaveExecute);
    connect(actUserAdd, &QAction::triggered, this, &TFormAccessRights::actUserAddExecute);
    connect(actUserDel, &QAction::triggered, this, &TFormAccessRights::actUserDelExecute);

    // The group grid first: the pattern's actions focus it.
    AddGrid(m_groups);
    AddGrid(m_accessView);
    AddGrid(m_usersView);
    // Binding has to come first. InstallEditCheck and the member lambda below read m_groupsSource
    // and m_membersSource, and both stay null until BindSources has filled them.
    Rebind();
    InstallEditCheck(groupsView, m_groupsSource);
    // Member rows: only user-defined ids (no member column is editable anyway).
    const QPointer<TDataSourceBase> members(m_membersSource);
    // The QPointer becomes null if the members source object is destroyed. A row is then never
    // editable, and the lambda does not touch a dangling pointer.
    membersView->setEditPermission([members](int row, int) {
        const TItemDBBase *item = members ? members->GetItem(row) : nullptr;
        return item && THelpFunctions::IsUserDefinedId(item->Id());
    });
    // This is checked each time an edit starts, so the answer follows whichever group is focused
    // at that moment.
    m_accessView->setEditPermission([this](int, int) { return CanEditAccessTypes(); });

    EnableDataActions({actAccessAddItem, actAccessDelItem, actAccessSave, actUserAdd, actUserDel});
}

// Clears the manager's edit list when the window is destroyed, so this window's edit state does
// not stay in the shared singleton.
TFormAccessRights::~TFormAccessRights()
{
    manager()->ClearEditList();
}

GridTableView *TFormAccessRights::gridGroupsTableView() const
{
    return m_groups->master();
}

GridTableView *TFormAccessRights::gridGroupsUsersViewTable() const
{
    return m_groups->detail();
}

// Acts only when the id is this window's own and the manager was marked for reloading. commitEdits
// runs first, so a cell still being typed counts in IsModified. The user is asked to save only if
// saving is allowed and something changed. On No, the grids are rebound without saving.
void TFormAccessRights::NotifyDataChanged(TChildWindowId window)
{
    if (window != WindowId() || !manager()->ReloadNeeded)
        return;
    commitEdits();
    if (actAccessSave->isEnabled() && manager()->IsModified() && AskQuestion(strtxtModyficationQuestion)) {
        // A failed save keeps the edits; the manager stays marked, so the next refresh
        // or save reloads.
        if (!Save(false))
            return;
    }
    Rebind();
}

// Passes to the pattern whether the save action is enabled, together with the close-time save
// setting.
bool TFormAccessRights::CanCloseWindow()
{
    return TListWindowPattern::CloseQuery(AskSaveOnClose, actAccessSave->isEnabled());
}

// Groups and members are bound as master and detail. The access types follow the master's focused
// group row and fill the access view. The user list is bound on its own. The level column is
// rebuilt on every bind.
void TFormAccessRights::BindSources()
{
    TManagerAccessGroups *groups = manager();
    m_groupsSource = groups->GetGroupsDataSource();
    m_membersSource = groups->DataSourceUsersGroups();
    m_accessTypesSource = groups->DataSourceAccessTypes();
    m_usersSource = groups->GetSimpleUsersDataSource();
    BindMasterDetail(m_groups, m_groupsSource, m_membersSource);
    BindFollower(m_groups->master(), m_accessTypesSource, m_accessView);
    Bind(m_usersView, m_usersSource);
    BuildAccessLevelEntries();
}

// Loads the access-level dictionary into m_accessLevels and turns each entry into a choice with
// its id, name and picture. For example, the entry whose id is AccessLevel::Full gets
// level_full.svg. setColumns then replaces every column of the access view.
void TFormAccessRights::BuildAccessLevelEntries()
{
    TManagerDictionaries::GetInstance()->GetDictionaryItems(m_accessLevels, TDictionary::AccessLevels);
    GridColumn type = column(TDataSourceAccessTypes::colIdStatus, Lang::text("Typ dostępu", "Access type", "Zugriffsart", "Tipo de acceso"),
                             GridColumn::Editor::Choice);
    type.width = 160;
    for (const TDictionaryItem *level : m_accessLevels)
        type.choices << GridChoice{level->Id(), level->Name(), AccessLevelIcon(level->Id())};
    m_accessView->setColumns(
        {column(TDataSourceAccessTypes::colId, QStringLiteral("ID"), GridColumn::Editor::Text, false, false),
         column(TDataSourceAccessTypes::colName, Lang::text("Nazwa uprawnienia", "Access name", "Name des Rechts", "Nombre del derecho"),
                GridColumn::Editor::Text, true, false),
         type, hiddenColumn(TDataSourceAccessTypes::colIsModified, Lang::text("Zmodyfikowany", "Modified", "Geändert", "Modificado"))});
}

// The cases in order: no source or no focused group gives false. Either built-in group gives
// false. A group not found among the stored groups is a new unsaved row and gives true. A stored
// group needs HasAccess for its author under this window's right.
bool TFormAccessRights::CanEditAccessTypes() const
{
    const TItemDBBase *group = m_groupsSource ? m_groupsSource->GetItem(m_groups->master()->focusedRow()) : nullptr;
    if (!group)
        return false;
    if (group->Id() == TAccessGroup::DefaultGroup || group->Id() == TAccessGroup::SecondGroup)
        return false;
    // A group not stored yet is the user's own new row.
    const TAccessGroup *stored = manager()->FindGroup(group->Id());
    return !stored || manager()->HasAccess(stored->IdAuthor(), Right());
}

// Writes any cell still open in an editor of the four grids back to its source, so checks and
// saves see the typed value.
void TFormAccessRights::commitEdits()
{
    for (GridTableView *view : {m_groups->master(), m_groups->detail(), m_accessView, m_usersView})
        view->commitEdit();
}

// Pattern hook: marks the manager so the next refresh or notification reloads from the database.
void TFormAccessRights::SetReloadNeeded()
{
    manager()->ReloadNeeded = true;
}

bool TFormAccessRights::ManagerIsModified() const
{
    return manager()->IsModified();
}

// Pattern hook: saves every group, member and level change through the manager, and errors come
// back in the result.
void TFormAccessRights::ManagerSave(TResultRec &result)
{
    manager()->Save(result);
}

void TFormAccessRights::actCloseExecute()
{
    CloseWindow();
}

void TFormAccessRights::actAccessRefreshExecute()
{
    Refresh();
}

void TFormAccessRights::actAccessAddItemExecute()
{
    // Adds a new group row through the manager into the group table; any failure is shown as a
    // warning.
    RunAdd(m_groups->master(), [](TResultRec &result) { manager()->AddGroup(result); }, MessageBoxKind::Warning);
}

void TFormAccessRights::actAccessDelItemExecute()
{
    // Deletes the group in the focused master row; the manager gets that row index.
    RunDelete(m_groups->master()->focusedRow(),
              [](int row, TResultRec &result) { manager()->DeleteGroup(row, result); }, MessageBoxKind::Warning);
}

void TFormAccessRights::actAccessSaveExecute()
{
    SaveAction();
}

void TFormAccessRights::actUserAddExecute()
{
    // Three cases: no focused user shows a warning; a user whose id is zero or less only moves
    // focus back, with no message; otherwise the user is added. The id and name are copied into
    // the lambda so it does not depend on the source row after this point.
    const int userRow = m_usersView->focusedRow();
    const TItemDBBase *user = m_usersSource ? m_usersSource->GetItem(userRow) : nullptr;
    if (!user) {
        FocusGrid();
        ShowWarning(strtxtFormAccessRights001);
        return;
    }
    if (user->Id() <= 0) {
        FocusGrid();
        return;
    }
    const int idUser = user->Id();
    const QString name = user->Name();
    RunAddDetail(m_groups, [idUser, name](TResultRec &result) { manager()->AddUserToGroup(idUser, name, result); },
                 MessageBoxKind::Warning);
}

// A member can be removed only while the detail table of an expanded group is active. Otherwise
// the warning tells the user to pick a member first.
void TFormAccessRights::actUserDelExecute()
{
    if (!m_groups->isDetailActive()) {
        FocusGrid();
        ShowWarning(strtxtManagerAccessGroup010);
        return;
    }
    RunDelete(m_groups->detail()->focusedRow(),
              [](int row, TResultRec &result) { manager()->DeleteUserFromGroup(row, result); },
              MessageBoxKind::Warning);
}
