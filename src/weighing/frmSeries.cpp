/*
 * Shows the measurement series in an editable grid with a toolbar to close, refresh, add, delete,
 * save and preview a series ticket. Every data step goes through the TManagerSeries singleton:
 * BindSources hands its data source to the grid, and the Manager* and On* overrides let
 * TListWindowPattern run the shared add, delete, save and close-query flow. After a save, other
 * child windows are told that series data changed.
 */
#include "weighing/frmSeries.h"

#include "core/cItemAccessGroup.h"
#include "core/uChildWindowParts.h"
#include "core/uChildWindowsBroadcast.h"
#include "core/uDesktop.h"
#include "core/uFrmResource.h"
#include "masterdata/frmAttributeSeriesID.h"
#include "platform/gridview.h"
#include "platform/language.h"
#include "weighing/cManagerSeries.h"
#include "weighing/cManagerWeightingSeries.h"

#include <QAction>
#include <QPointer>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

using namespace ChildWindowParts;

namespace {
TManagerSeries *manager()
{
    return TManagerSeries::GetInstance();
}
} // namespace

// The window deletes itself on close, so the destructor below runs each time it closes.
TFormSeries::TFormSeries(QWidget *parent) : TFormAncestorForMDIChild(parent), TListWindowPattern(Right::SeriesManagement)
{
    ClaimSingleWindow(this);
    setObjectName(QStringLiteral("FormSeries"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Lang::text("Lista serii pomiarowych", "List a series of measurements", "Liste der Messserien",
                              "Lista de series de medición"));
    resize(640, 480);

    actClose = MakeListAction(this, ListAction::Close, "actClose");
    actSeriesRefresh = MakeListAction(this, ListAction::Refresh, "actSeriesRefresh",
        Lang::text("Odśwież listę", "Refresh list", "Liste aktualisieren", "Actualizar la lista"));
    actSeriesAdd = MakeListAction(this, ListAction::Add, "actSeriesAdd",
        Lang::text("Dodaj serię", "Add series", "Serie hinzufügen", "Añadir serie"));
    actSeriesDel = MakeListAction(this, ListAction::Delete, "actSeriesDel",
        Lang::text("Usuń serię", "Delete series", "Serie löschen", "Eliminar serie"));
    actSeriesSave = MakeListAction(this, ListAction::Save, "actSeriesSave",
        Lang::text("Zapisz zmiany", "Save changes", "Änderungen speichern", "Guardar cambios"));
    actSeriesPrint = makeAction(this, "actSeriesPrint", Lang::text("Podgląd", "Preview", "Vorschau", "Vista previa"),
                                Lang::text("Podgląd kwitu serii", "Preview the series ticket",
                                           "Vorschau des Serienscheins", "Vista previa del ticket de la serie"),
                                QStyle::SP_FileDialogContentsView);

    m_toolBar = makeToolBar(this, windowTitle());
    m_toolBar->addAction(actClose);
    m_toolBar->addAction(actSeriesRefresh);
    m_toolBar->addSeparator();
    m_toolBar->addAction(actSeriesAdd);
    m_toolBar->addAction(actSeriesDel);
    m_toolBar->addSeparator();
    m_toolBar->addAction(actSeriesSave);
    m_toolBar->addAction(actSeriesPrint);

    using E = GridColumn::Editor;
    // The name's length limit comes from the series chooser on the scale window, so a name typed
    // here also fits there.
    GridColumn name = column(TDataSourceSeries::colName,
                             Lang::text("Identyfikator serii", "Series ID", "Serienkennung", "ID de serie"), E::Text, true,
                             true, TFormAttributeSeriesID::MaxNameLength);
    name.widenFilter = true;
    GridColumn created = column(TDataSourceSeries::colCreationDate,
                                Lang::text("Data utworzenia", "Create date", "Erstellungsdatum", "Fecha de creación"),
                                E::Text, true, false);
    m_view = new GridTableView(this);
    m_view->setObjectName(QStringLiteral("gridSeriesTableView"));
    m_view->table()->setObjectName(QStringLiteral("gridSeries"));
    m_view->setColumns(
        {column(TDataSourceSeries::colId, QStringLiteral("ID"), E::Text, false, false),
         name,
         column(TDataSourceSeries::colIsEnabled, Lang::text("Aktywna", "Active", "Aktiv", "Activa"), E::Check),
         created,
         column(TDataSourceSeries::colIsModified,
                Lang::text("Zmodyfikowana", "Modified", "Geändert", "Modificada"), E::Check, true, false),
         hiddenColumn(TDataSourceSeries::colIsDeleted, Lang::text("Usunięta", "Deleted", "Gelöscht", "Eliminada")),
         column(TDataSourceSeries::colIdAuthor, Lang::text("Autor", "Author", "Autor", "Autor"), E::Text, true,
                false)});
    m_view->setFilterRowVisible(true);
    m_view->setFilterRowInfoText(strtxtFiltering);
    m_view->setNoDataText(strtxtNoData);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_view);

    connect(actClose, &QAction::triggered, this, [this] { CloseWindow(); });
    connect(actSeriesRefresh, &QAction::triggered, this, &TFormSeries::actSeriesRefreshExecute);
    connect(actSeriesAdd, &QAction::triggered, this, &TFormSeries::actSeriesAddExecute);
    connect(actSeriesDel, &QAction::triggered, this, &TFormSeries::actSeriesDelExecute);
    connect(actSeriesSave, &QAction::triggered, this, &TFormSeries::actSeriesSaveExecute);
    connect(actSeriesPrint, &QAction::triggered, this, &TFormSeries::actSeriesPrintExecute);

    AddGrid(m_view);
    // Marks the manager's list stale before the grid is first bound, so the window does not start
    // from a list left over from earlier.
    manager()->ReloadNeeded = true;
    Rebind();
    // Takes m_source, which BindSources assigns, so it has to come after the binding.
    InstallEditCheck(m_view, m_source);
    EnableDataActions({actSeriesAdd, actSeriesDel, actSeriesSave});
}

TFormSeries::~TFormSeries()
{
    // Calls ExistingInstance rather than manager(), and clears the shared list only when an
    // instance is returned.
    if (TManagerSeries *m = TManagerSeries::ExistingInstance())
        m->ClearList();
}

void TFormSeries::NotifyDataChanged(TChildWindowId window)
{
    // Changes announced by other windows are ignored; the list changes only through Refresh or
    // this window's own actions.
    Q_UNUSED(window);
}

bool TFormSeries::CanCloseWindow()
{
    // An enabled Save action counts as unsaved changes, so closing may ask whether to save first.
    return TListWindowPattern::CloseQuery(AskSaveOnClose, actSeriesSave->isEnabled());
}

void TFormSeries::BindSources()
{
    m_source = manager()->GetDataSource();
    Bind(m_view, m_source);
}

void TFormSeries::SetReloadNeeded()
{
    manager()->ReloadNeeded = true;
}

bool TFormSeries::ManagerIsModified() const
{
    return manager()->IsDataChanged();
}

void TFormSeries::ManagerSave(TResultRec &result)
{
    manager()->Save(result);
}

void TFormSeries::FocusFailedRow(int code)
{
    // The code is used as a row index only when it is in range: with 5 records, 0 to 4 move the
    // focus, while -1 or 5 leave it as it is.
    if (m_source && code >= 0 && code < m_source->RecordCount())
        m_view->focusRow(code);
}

void TFormSeries::OnSaved()
{
    // Other open windows learn of the change only after the save has gone through.
    NotifyChildWindowsDataChanged(TChildWindowId::Series);
}

void TFormSeries::actSeriesRefreshExecute()
{
    Refresh();
}

void TFormSeries::actSeriesAddExecute()
{
    // A new series is appended through the manager; RunAdd gets the outcome in the result record.
    RunAdd(m_view, [](TResultRec &result) { manager()->Append(result); });
}

void TFormSeries::actSeriesDelExecute()
{
    // The row is the grid's focused row, passed on unchanged for the manager to delete.
    RunDelete(m_view->focusedRow(), [](int row, TResultRec &result) { manager()->Delete(row, result); });
}

void TFormSeries::actSeriesSaveExecute()
{
    SaveAction();
}

void TFormSeries::actSeriesPrintExecute()
{
    const TItemDBBase *series = m_source ? m_source->GetItem(m_view->focusedRow()) : nullptr;
    // Nothing is shown when no row is focused or its id is 0 or below.
    if (!series || series->Id() <= 0)
        return;
    // The series ticket is reached through a weighing: the first weighing of the series. A result
    // of 0 or below means none was found, and no preview opens.
    const int weighingId = TManagerWeightingSeries::GetInstance()->GetFirstWeighingOfSeries(series->Id());
    if (weighingId > 0)
        Navigation().PreviewSeriesReceipt(weighingId);
}
