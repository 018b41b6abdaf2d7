/*
 * Builds the dictionaries child window: a toolbar over a master-detail grid, with dictionaries in
 * the master view and their items in the detail view. All data goes through the shared
 * TManagerDictionaries instance. The window supplies the hooks of the inherited list-window
 * pattern (BindSources, SetReloadNeeded, ManagerIsModified, ManagerSave, FocusFailedRow). Pattern
 * calls such as Refresh, SaveAction, RunAdd and RunDelete work through these hooks. Each toolbar
 * slot hands a single manager call to one of those pattern methods.
 */
#include "core/frmDictionaries.h"

#include "core/cItemAccessGroup.h"
#include "core/cManagerDictionaries.h"
#include "core/uChildWindowParts.h"
#include "core/uFrmResource.h"
#include "platform/gridview.h"
#include "platform/language.h"

#include <QAction>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

using namespace ChildWindowParts;

namespace {
// Returns the shared manager. The lambdas passed to the pattern capture nothing and reach the
// manager through this function.
TManagerDictionaries *manager()
{
    return TManagerDictionaries::GetInstance();
}

// Dictionaries and their items share their column ids.
static_assert(int(TDataSourceDictionaries::colName) == int(TDataSourceDictionaryItems::colName)
              && int(TDataSourceDictionaries::colIdAuthor) == int(TDataSourceDictionaryItems::colIdAuthor));

// Both views get this column set, which is built with the dictionaries' column ids. The
// static_assert above checks that the name and author ids match those of the items. Only the name
// caption differs between the two views. The name column is width 100 with a widened filter, and
// the modified, deleted and author columns are created hidden.
QList<GridColumn> dictionaryColumns(const QString &nameCaption)
{
    using E = GridColumn::Editor;
    GridColumn name = column(TDataSourceDictionaries::colName, nameCaption, E::Text, true, true, 100);
    name.widenFilter = true;
    return {column(TDataSourceDictionaries::colId, QStringLiteral("ID"), E::Text, false, false),
            name,
            column(TDataSourceDictionaries::colIsActive, Lang::text("Aktywny", "Active", "Aktiv", "Activo"), E::Check),
            hiddenColumn(TDataSourceDictionaries::colIsModified,
                         Lang::text("Zmodyfikowany", "Modified", "Geändert", "Modificado")),
            hiddenColumn(TDataSourceDictionaries::colIsDeleted, Lang::text("Usunięty", "Deleted", "Gelöscht", "Eliminado")),
            hiddenColumn(TDataSourceDictionaries::colIdAuthor, Lang::text("Autor", "Author", "Autor", "Autor"))};
}
} // namespace

TFormDictionaries::TFormDictionaries(QWidget *parent)
    : TFormAncestorForMDIChild(parent), TListWindowPattern(Right::Dictionaries)
{
    setObjectName(QStringLiteral("FormDictionaries"));
    setWindowTitle(Lang::text("Słowniki", "Dictionaries", "Wörterbücher", "Diccionarios"));
    resize(640, 480);

    // Close, Refresh, Delete and Save come from the shared list-action kinds. The two add actions
    // are built here with their own caption, second text and standard icon.
    actClose = MakeListAction(this, ListAction::Close, "actClose");
    actDictRefresh = MakeListAction(this, ListAction::Refresh, "actDictRefresh",
        Lang::text("Odśwież listę słowników", "Refresh dictionaries list", "Wörterbuchliste aktualisieren",
            "Actualizar la lista de diccionarios"));
    actDictAdd = makeAction(this, "actDictAdd",
        Lang::text("Dodaj słownik", "Add dictionary", "Wörterbuch hinzufügen", "Añadir diccionario"),
        Lang::text(
            "Dodaj nowy słownik", "Add new dictionary", "Neues Wörterbuch hinzufügen", "Añadir un diccionario nuevo"),
        QStyle::SP_FileDialogNewFolder);
    actDictAddItem = makeAction(this, "actDictAddItem",
        Lang::text("Dodaj element", "Add element", "Eintrag hinzufügen", "Añadir elemento"),
        Lang::text("Dodaj element do słownika", "Add element to dictionary", "Eintrag zum Wörterbuch hinzufügen",
            "Añadir un elemento al diccionario"),
        QStyle::SP_FileIcon);
    actDictDelItem = MakeListAction(this, ListAction::Delete, "actDictDelItem",
        Lang::text("Usuń element ze słownika", "Delete element from dictionary", "Eintrag aus dem Wörterbuch löschen",
            "Eliminar un elemento del diccionario"));
    actDictSave = MakeListAction(this, ListAction::Save, "actDictSave",
        Lang::text("Zapisz słowniki", "Save dictionaries", "Wörterbücher speichern", "Guardar diccionarios"));

    // Toolbar groups: close, refresh and save first, then adding a dictionary, then adding and
    // deleting items.
    m_toolBar = makeToolBar(this, windowTitle());
    m_toolBar->addAction(actClose);
    m_toolBar->addAction(actDictRefresh);
    m_toolBar->addAction(actDictSave);
    m_toolBar->addSeparator();
    m_toolBar->addAction(actDictAdd);
    m_toolBar->addSeparator();
    m_toolBar->addAction(actDictAddItem);
    m_toolBar->addAction(actDictDelItem);
    // Long captions (German, Spanish) wrap rather than hide behind the overflow button.
    showWholeToolBar(m_toolBar);

    m_grid = new GridMasterDetailView(this);
    m_grid->setObjectName(QStringLiteral("gridDictionaries"));
    GridTableView *master = m_grid->master();
    GridTableView *detail = m_grid->detail();
    master->setObjectName(QStringLiteral("gridMasterTableView"));
    detail->setObjectName(QStringLiteral("gridDetailTableView"));
    master->setColumns(dictionaryColumns(
        Lang::text("Nazwa słownika", "Dictionary name", "Wörterbuchname", "Nombre del diccionario")));
    detail->setColumns(dictionaryColumns(Lang::text("Nazwa elementu słownika", "Dictionary element name",
                                                    "Name des Wörterbucheintrags", "Nombre del elemento del diccionario")));
    // Only the master view gets a filter row, while both views show the same text when empty.
    master->setFilterRowVisible(true);
    master->setFilterRowInfoText(strtxtFiltering);
    master->setNoDataText(strtxtNoData);
    detail->setNoDataText(strtxtNoData);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_grid);

    connect(actClose, &QAction::triggered, this, &TFormDictionaries::actCloseExecute);
    connect(actDictRefresh, &QAction::triggered, this, &TFormDictionaries::actDictRefreshExecute);
    connect(actDictAdd, &QAction::triggered, this, &TFormDictionaries::actDictAddExecute);
    connect(actDictAddItem, &QAction::triggered, this, &TFormDictionaries::actDictAddItemExecute);
    connect(actDictDelItem, &QAction::triggered, this, &TFormDictionaries::actDictDelItemExecute);
    connect(actDictSave, &QAction::triggered, this, &TFormDictionaries::actDictSaveExecute);

    // Order matters here. InstallEditCheck is given the two source pointers, which start null and
    // are set only in BindSources. It therefore comes after the grid is registered and bound by
    // Rebind.
    AddGrid(m_grid);
    Rebind();
    InstallEditCheck(master, m_dictionariesSource);
    InstallEditCheck(detail, m_itemsSource);

    // Only the four actions that change data are handed over. Close and refresh stay out of this
    // list.
    EnableDataActions({actDictAdd, actDictAddItem, actDictDelItem, actDictSave});
}

// The manager's edit list is cleared when the window goes, after CanCloseWindow has had its chance
// to offer saving.
TFormDictionaries::~TFormDictionaries()
{
    manager()->ClearEditList();
}

GridTableView *TFormDictionaries::gridMasterTableView() const
{
    return m_grid->master();
}

GridTableView *TFormDictionaries::gridDetailTableView() const
{
    return m_grid->detail();
}

void TFormDictionaries::NotifyDataChanged(TChildWindowId window)
{
    Q_UNUSED(window);
}

// The pattern's CloseQuery decides whether the window may close. It is given AskSaveOnClose and
// whether the save action is currently enabled.
bool TFormDictionaries::CanCloseWindow()
{
    return TListWindowPattern::CloseQuery(AskSaveOnClose, actDictSave->isEnabled());
}

// Fetches both sources from the manager each time it runs, so the stored pointers always match
// what BindMasterDetail just tied to the grid's two views.
void TFormDictionaries::BindSources()
{
    m_dictionariesSource = manager()->GetDictionariesDataSource();
    m_itemsSource = manager()->DataSourceDictionaryItems();
    BindMasterDetail(m_grid, m_dictionariesSource, m_itemsSource);
}

// TFormDictionaryItem sets this same flag after it saves an item.
void TFormDictionaries::SetReloadNeeded()
{
    manager()->ReloadNeeded = true;
}

bool TFormDictionaries::ManagerIsModified() const
{
    return manager()->IsModified();
}

void TFormDictionaries::ManagerSave(TResultRec &result)
{
    manager()->Save(result);
}

void TFormDictionaries::FocusFailedRow(int code)
{
    // A failing item is reported with its dictionary's row.
    m_grid->focusMasterRow(code);
}

void TFormDictionaries::actCloseExecute()
{
    CloseWindow();
}

void TFormDictionaries::actDictRefreshExecute()
{
    Refresh();
}

// RunAdd gets only the master view and a call that adds a dictionary.
void TFormDictionaries::actDictAddExecute()
{
    RunAdd(m_grid->master(), [](TResultRec &result) { manager()->AddDictionary(result); });
}

// RunAddDetail takes the whole master-detail grid, unless RunAdd takes a single view.
void TFormDictionaries::actDictAddItemExecute()
{
    RunAddDetail(m_grid, [](TResultRec &result) { manager()->AddItem(result); });
}

// One action deletes from whichever view is active. With the detail view active, the focused item
// row goes to DeleteItem. Otherwise the focused dictionary row goes to DeleteDictionary.
void TFormDictionaries::actDictDelItemExecute()
{
    if (m_grid->isDetailActive())
        RunDelete(m_grid->detail()->focusedRow(), [](int row, TResultRec &result) { manager()->DeleteItem(row, result); });
    else
        RunDelete(m_grid->master()->focusedRow(),
                  [](int row, TResultRec &result) { manager()->DeleteDictionary(row, result); });
}

void TFormDictionaries::actDictSaveExecute()
{
    SaveAction();
}
