/*
 * Shows the stored report templates in an editable grid bound to the reports manager's templates
 * data source, with buttons to close, reload, delete and save. The grid's rows are the manager's
 * list of edited templates: the edit permission, deletion and saving all work on that list by row
 * index. After a successful save or a refresh, the dialog asks the manager to reload, binds the
 * grid again and, if a result object was given, marks it modified. On destruction the grid is
 * unbound before the manager drops the pending edits.
 */
#include "weighing/frmReportTemplates.h"

#include "core/cItemAccessGroup.h"
#include "core/cManagerAccessGroups.h"
#include "core/cManagerUsers.h"
#include "core/frmAppMessages.h"
#include "core/uFrmResource.h"
#include "platform/gridview.h"
#include "platform/language.h"
#include "weighing/cManagerReports.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Builds one grid column. By default a column is a visible, editable text column; callers override
// the editor, visibility and editability as needed.
GridColumn column(int id, const QString &caption, GridColumn::Editor editor = GridColumn::Editor::Text,
                  bool visible = true, bool editable = true)
{
    GridColumn c;
    c.id = id;
    c.caption = caption;
    c.editor = editor;
    c.visible = visible;
    c.editable = editable;
    return c;
}
} // namespace

TFormReportTemplates::TFormReportTemplates(QWidget *owner, TItemObject *result)
    : QDialog(owner), m_result(result)
{
    setWindowTitle(Lang::text("Szablony raportów", "Report templates", "Berichtsvorlagen", "Plantillas de informes"));
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    auto add = [&](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        bar->addWidget(b);
        return b;
    };
    btnClose = add("actClose", Lang::text("Zamknij", "Close", "Schließen", "Cerrar"));
    btnRefresh = add("actTemplateRefresh", Lang::text("Odśwież", "Refresh", "Aktualisieren", "Actualizar"));
    btnDelete = add("actTemplateDel", Lang::text("Usuń", "Delete", "Löschen", "Eliminar"));
    btnSave = add("actTemplateSave", Lang::text("Zapisz", "Save", "Speichern", "Guardar"));
    bar->addStretch();
    layout->addLayout(bar);

    grid = new GridTableView(this);
    grid->setObjectName(QStringLiteral("grdTemplates"));
    grid->setFilterRowVisible(true);
    grid->setFilterRowInfoText(strtxtFiltering);
    grid->setNoDataText(strtxtNoData);
    // The author column shows user names in place of ids: each user becomes a choice pairing its
    // id with its name.
    QList<GridChoice> users;
    for (const TUser *user : TManagerUsers::GetInstance()->GetUsers())
        users.append({user->Id(), user->Name(), {}});
    GridColumn name = column(TDataSourceReportTemplates::ColName, Lang::text("Nazwa", "Name", "Name", "Nombre"));
    // Names are limited to 50 characters, and this column gets a wider filter cell.
    name.maxLength = 50;
    name.widenFilter = true;
    // The author is shown through the user choices but is read-only, since editable is false.
    GridColumn author = column(TDataSourceReportTemplates::ColIdAuthor,
                               Lang::text("Utworzył", "Created by", "Erstellt von", "Creado por"),
                               GridColumn::Editor::Choice, true, false);
    author.choices = users;
    // The ID column and the Modified and Deleted flags stay hidden and read-only, yet they are
    // still declared, so the grid knows their column ids.
    grid->setColumns({
        column(TDataSourceReportTemplates::ColId, QStringLiteral("ID"), GridColumn::Editor::Text, false, false),
        name,
        column(TDataSourceReportTemplates::ColIsDefault, Lang::text("Pokaż w menu", "Show in menu", "Im Menü zeigen",
                                                              "Mostrar en el menú"),
         GridColumn::Editor::Check),
        column(TDataSourceReportTemplates::ColIsChangeable, Lang::text("Zmiana dat", "Modification dates",
                                                                 "Datumsänderung", "Cambio de fechas"),
         GridColumn::Editor::Check),
        author,
        column(TDataSourceReportTemplates::ColCreationDate, Lang::text("Data utworzenia", "Create date",
                                                                 "Erstellungsdatum", "Fecha de creación"),
         GridColumn::Editor::Text, true, false),
        column(TDataSourceReportTemplates::ColModified, QString(), GridColumn::Editor::Check, false, false),
        column(TDataSourceReportTemplates::ColDeleted, QString(), GridColumn::Editor::Check, false, false),
    });
    layout->addWidget(grid);
    resize(760, 420);

    // Deleting and saving need more than view access to reports; a user with view access alone can
    // only browse and refresh.
    const bool mayChange = TManagerAccessGroups::GetInstance()->GetAccessLevel(Right::Reports) > AccessLevel::View;
    btnDelete->setEnabled(mayChange);
    btnSave->setEnabled(mayChange);
    // Each row is checked on its own: editing is allowed only when the current user has report
    // access for that template's author. Row indices outside the manager's edit list, including
    // -1, are refused.
    grid->setEditPermission([](int row, int) {
        const TObjectList<TItemSerializeDb> &list = TManagerReports::GetInstance()->EditTemplates();
        if (row < 0 || row >= list.Count())
            return false;
        return TManagerAccessGroups::GetInstance()->HasAccess(list.At(row)->IdAuthor(), Right::Reports);
    });

    // Closing accepts the dialog; the unsaved edits are dropped by the destructor, not here.
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnRefresh, &QPushButton::clicked, this, &TFormReportTemplates::TemplateRefresh);
    connect(btnDelete, &QPushButton::clicked, this, &TFormReportTemplates::TemplateDelete);
    connect(btnSave, &QPushButton::clicked, this, &TFormReportTemplates::TemplateSave);
    // The model is bound last, after every column and the edit permission are in place.
    grid->setSourceModel(TManagerReports::GetInstance()->GetTemplatesDataSource());
}

TFormReportTemplates::~TFormReportTemplates()
{
    // The grid lets go of the manager's model before the manager clears its edits, so the grid
    // never reads a list that is being emptied.
    grid->setSourceModel(nullptr);
    TManagerReports::GetInstance()->ClearTemplateEdits();
}

void TFormReportTemplates::rebind()
{
    TManagerReports *m = TManagerReports::GetInstance();
    // Raising ReloadTemplates before asking for the data source makes the grid show the stored
    // templates again rather than the edits it held.
    m->ReloadTemplates = true;
    grid->setSourceModel(m->GetTemplatesDataSource());
    // The caller's result object, when one was given, learns that the templates changed.
    if (m_result)
        m_result->IsModified = true;
}

void TFormReportTemplates::TemplateDelete()
{
    // The grid is focused first, and then the template in the focused row is deleted.
    grid->focusGrid();
    TResultRec result;
    TManagerReports::GetInstance()->DeleteTemplate(grid->focusedRow(), result);
    // A failure is reported only when it comes with a message; a failure without text stays
    // silent.
    if (!result.Success && !result.Msg.isEmpty())
        ShowError(result.Msg);
}

void TFormReportTemplates::TemplateSave()
{
    grid->focusGrid();
    TResultRec result;
    TManagerReports::GetInstance()->SaveTemplates(result);
    if (result.Success) {
        rebind();
        return;
    }
    if (!result.Msg.isEmpty())
        ShowWarning(result.Msg);
    // On failure, result.Code is used as a row index: the grid jumps to the row that the save
    // refused and takes the focus.
    grid->focusRow(result.Code);
    grid->focusGrid();
}

void TFormReportTemplates::TemplateRefresh()
{
    // Filters and sort order are cleared first, so that after rebinding every stored template is
    // visible.
    grid->clearFilterAndSort();
    rebind();
}
