/*
 * Implements the shared behaviour of list windows on top of grid views and data sources. Static
 * helpers attach sources to views, and a follower source reads the focused row of its master view
 * through a provider. Each action first commits pending cell edits in the registered grids. It
 * then calls a manager callback that fills a TResultRec: Success decides the outcome, Msg is shown
 * on failure and Code names the row to focus. Rights come from the TManagerAccessGroups singleton
 * for the window's right, and the derived window supplies the manager hooks.
 */
#include "core/uListWindowPattern.h"

#include "core/cItemAccessGroup.h"
#include "core/cManagerAccessGroups.h"
#include "core/frmAppMessages.h"
#include "core/uFrmResource.h"
#include "core/uHelpFunctions.h"
#include "core/uChildWindowParts.h"
#include "platform/gridview.h"
#include "platform/language.h"

#include <QAction>
#include <QStyle>

namespace {
void showBox(MessageBoxKind kind, const QString &text)
{
    switch (kind) {
    case MessageBoxKind::Error:
        ShowError(text);
        break;
    case MessageBoxKind::Warning:
        ShowWarning(text);
        break;
    case MessageBoxKind::Information:
        ShowInfo(text);
        break;
    case MessageBoxKind::Saved:
        ShowSaved(text);
        break;
    // A Question box is shown for its text only; its answer is not used here.
    case MessageBoxKind::Question:
        AskQuestion(text);
        break;
    }
}
} // namespace

TListWindowPattern::TListWindowPattern(int right) : m_right(right)
{
}

TListWindowPattern::~TListWindowPattern() = default;

void TListWindowPattern::Bind(GridTableView *view, TDataSourceBase *source)
{
    if (!view)
        return;
    // A null source leaves the view without a model; a given source is told to reload so the view
    // shows its current rows.
    view->setSourceModel(source);
    if (source)
        source->DataChanged();
}

void TListWindowPattern::BindMasterDetail(GridMasterDetailView *view, TDataSourceBase *master,
                                          TDetailDataSourceBase *detail)
{
    if (!view)
        return;
    Bind(view->master(), master);
    BindFollower(view->master(), detail, view->detail());
}

void TListWindowPattern::BindFollower(GridTableView *masterView, TDetailDataSourceBase *follower, GridTableView *view)
{
    // Without a follower nothing is bound, so the follower view keeps whatever model it had.
    if (!masterView || !follower)
        return;
    // The source outlives the window: the provider must not reach a view that is gone.
    const QPointer<GridTableView> guard(masterView);
    follower->SetMasterRowProvider([guard] { return guard ? guard->focusedRow() : -1; });
    // UniqueConnection stops a second call for the same pair from adding another connection, so
    // one focus change reloads the follower once.
    QObject::connect(masterView, &GridTableView::focusedRowChanged, follower, &TDataSourceBase::DataChanged,
                     Qt::UniqueConnection);
    // The follower is the context object, so this connection ends with it; while it lives, its
    // provider is cleared when the master view is destroyed.
    QObject::connect(masterView, &QObject::destroyed, follower,
                     [follower] { follower->SetMasterRowProvider({}); });
    Bind(view, follower);
}

void TListWindowPattern::Refresh()
{
    for (const auto &view : std::as_const(m_views))
        if (view)
            view->clearFilterAndSort();
    for (const auto &view : std::as_const(m_masterDetails))
        if (view)
            view->clearFilterAndSort();
    // The reload mark is set before Rebind so that BindSources runs with the manager already
    // flagged.
    SetReloadNeeded();
    Rebind();
}

void TListWindowPattern::FocusGrid()
{
    // Committing first puts a value still open in a cell editor into the source before the manager
    // reads it.
    for (const auto &view : std::as_const(m_views))
        if (view)
            view->commitEdit();
    for (const auto &view : std::as_const(m_masterDetails))
        if (view) {
            view->master()->commitEdit();
            view->detail()->commitEdit();
        }
    // Focus goes to the first master-detail grid while it exists, otherwise to the first plain
    // grid.
    if (!m_masterDetails.isEmpty() && m_masterDetails.first())
        m_masterDetails.first()->focusGrid();
    else if (!m_views.isEmpty() && m_views.first())
        m_views.first()->focusGrid();
}

bool TListWindowPattern::RunAdd(GridTableView *view, const std::function<void(TResultRec &)> &add,
                                MessageBoxKind failureBox)
{
    FocusGrid();
    TResultRec result;
    add(result);
    if (!result.Success) {
        // A failure with an empty Msg shows nothing; the caller only gets false.
        if (!result.Msg.isEmpty())
            showBox(failureBox, result.Msg);
        return false;
    }
    if (view)
        view->focusRow(result.Code);
    return true;
}

bool TListWindowPattern::RunAddDetail(GridMasterDetailView *view, const std::function<void(TResultRec &)> &add,
                                      MessageBoxKind failureBox)
{
    FocusGrid();
    // The master row is taken before the add, so the new detail row is focused under the master
    // that was focused when the add began.
    const int masterRow = view ? view->focusedMasterRow() : -1;
    TResultRec result;
    add(result);
    if (!result.Success) {
        if (!result.Msg.isEmpty())
            showBox(failureBox, result.Msg);
        return false;
    }
    if (view)
        view->focusDetailRow(masterRow, result.Code);
    return true;
}

bool TListWindowPattern::RunDelete(int row, const std::function<void(int, TResultRec &)> &remove,
                                   MessageBoxKind failureBox)
{
    FocusGrid();
    TResultRec result;
    remove(row, result);
    // Success shows nothing; the row is passed to the callback unchanged, -1 included.
    if (!result.Success && !result.Msg.isEmpty())
        showBox(failureBox, result.Msg);
    return result.Success;
}

bool TListWindowPattern::Save(bool showInfo)
{
    FocusGrid();
    TResultRec result;
    ManagerSave(result);
    if (result.Success) {
        if (showInfo && !result.Info.isEmpty())
            ShowInfo(result.Info);
        // Success only marks the reload and calls OnSaved; refreshing the views is left to
        // SaveAction's Rebind.
        SetReloadNeeded();
        OnSaved();
        return true;
    }
    if (!result.Msg.isEmpty())
        ShowWarning(result.Msg);
    // On failure Code is the index of the failing row; the second FocusGrid returns keyboard focus
    // to a grid.
    FocusFailedRow(result.Code);
    FocusGrid();
    return false;
}

bool TListWindowPattern::SaveAction()
{
    if (!Save(true))
        return false;
    Rebind();
    return true;
}

bool TListWindowPattern::CloseQuery(bool askSaveOnClose, bool saveActionEnabled)
{
    FocusGrid();
    if (!askSaveOnClose || !saveActionEnabled || !ManagerIsModified())
        return true;
    // A No answer lets the window close and its unsaved changes are dropped.
    if (!AskQuestion(strtxtModyficationQuestion))
        return true;
    return Save(false);
}

bool TListWindowPattern::ActionsAllowed() const
{
    // Strictly above View: a user with view-only access gets false.
    return TManagerAccessGroups::GetInstance()->GetAccessLevel(m_right) > AccessLevel::View;
}

bool TListWindowPattern::CanChangeRow(const QVariant &author) const
{
    return TManagerAccessGroups::GetInstance()->HasAccess(author, m_right);
}

bool TListWindowPattern::CanEditRow(const QVariant &id, const QVariant &author) const
{
    // Both must hold: a row whose id is not user-defined stays read-only whatever its author.
    return THelpFunctions::IsUserDefinedId(id) && CanChangeRow(author);
}

void TListWindowPattern::InstallEditCheck(GridTableView *view, TDataSourceBase *source) const
{
    if (!view)
        return;
    const QPointer<TDataSourceBase> guard(source);
    // The column argument is ignored, so the check is per row; once the source is destroyed every
    // edit is refused, and a derived CanChangeRow applies through this object.
    view->setEditPermission([this, guard](int sourceRow, int) {
        const TItemDBBase *item = guard ? guard->GetItem(sourceRow) : nullptr;
        return item && CanEditRow(item->Id(), item->IdAuthor());
    });
}

void TListWindowPattern::AddGrid(GridTableView *view)
{
    m_views.append(view);
}

void TListWindowPattern::AddGrid(GridMasterDetailView *view)
{
    m_masterDetails.append(view);
}

void TListWindowPattern::EnableDataActions(std::initializer_list<QAction *> actions) const
{
    const bool allowed = ActionsAllowed();
    // Actions are set both ways, enabled when allowed and disabled otherwise; null entries are
    // skipped.
    for (QAction *action : actions)
        if (action)
            action->setEnabled(allowed);
}

QString TListWindowPattern::ListActionCaption(ListAction kind)
{
    switch (kind) {
    case ListAction::Close:
        return Lang::text("Zamknij", "Close", "Schließen", "Cerrar");
    case ListAction::Refresh:
        return Lang::text("Odśwież", "Refresh", "Aktualisieren", "Actualizar");
    case ListAction::Add:
        return Lang::text("Dodaj", "Add", "Hinzufügen", "Añadir");
    case ListAction::Delete:
        return Lang::text("Usuń", "Delete", "Löschen", "Eliminar");
    case ListAction::Save:
        return Lang::text("Zapisz", "Save", "Speichern", "Guardar");
    }
    return QString();
}

QAction *TListWindowPattern::MakeListAction(QWidget *owner, ListAction kind, const char *name, const QString &hint,
                                            const QString &caption)
{
    int icon = -1;
    QString text = hint;
    switch (kind) {
    case ListAction::Close:
        icon = QStyle::SP_DialogCloseButton;
        // Only Close supplies a hint of its own; other kinds keep the given hint, even an empty
        // one.
        if (text.isEmpty())
            text = Lang::text("Zamknij okno", "Close window", "Fenster schließen", "Cerrar ventana");
        break;
    case ListAction::Refresh:
        icon = QStyle::SP_BrowserReload;
        break;
    case ListAction::Add:
        icon = QStyle::SP_FileIcon;
        break;
    case ListAction::Delete:
        icon = QStyle::SP_TrashIcon;
        break;
    case ListAction::Save:
        icon = QStyle::SP_DialogSaveButton;
        break;
    }
    return ChildWindowParts::makeAction(owner, name, caption.isEmpty() ? ListActionCaption(kind) : caption, text,
                                        icon);
}
