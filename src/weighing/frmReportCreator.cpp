/*
 * Runs a three-step dialog that builds a report. Step 1 sets the period, scale, weighing type and
 * optional template. Step 2 checks fields and sets filter values in a grid. Step 3 picks the sort
 * field, then prints, exports or saves the settings as a template. All state lives in the
 * TManagerReports singleton: its criteria are bound to the dialog's controls in the constructor,
 * and its field list backs the grid. The destructor unbinds those controls, resets the criteria
 * and clears the lists. Moving forward reloads data only when the WeightingTypeChanged or
 * FieldsModified flags show a change, so going back and forth keeps the user's edits.
 */
#include "weighing/frmReportCreator.h"

#include "core/cItemAccessGroup.h"
#include "core/cItemInputForm.h"
#include "core/cManagerAccessGroups.h"
#include "core/frmAppMessages.h"
#include "core/frmInputText.h"
#include "core/uDesktop.h"
#include "core/uFrmResource.h"
#include "masterdata/cManagerElemAttribTypes.h"
#include "masterdata/cManagerWeightingTypes.h"
#include "platform/clock.h"
#include "platform/gridview.h"
#include "platform/language.h"
#include "platform/nullabledatetimeedit.h"
#include "scales/cItemScale.h"
#include "scales/cManagerScales.h"
#include "weighing/cManagerReports.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Creates a push button with the given object name.
QPushButton *button(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// Builds a grid column description. By default the column is a visible, editable text column.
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

TManagerReports *manager()
{
    return TManagerReports::GetInstance();
}
} // namespace

TFormReportCreator::TFormReportCreator(QWidget *owner, const QDateTime &periodStart, const QDateTime &periodEnd)
    : QDialog(owner)
{
    setWindowTitle(Lang::text("Kreator raportów", "Report creator", "Berichtsassistent", "Asistente de informes"));
    // The criteria belong to the manager and outlive the dialog. The destructor resets them.
    TInputForReport &criteria = manager()->Criteria();
    auto *layout = new QVBoxLayout(this);
    lblStep = new QLabel(this);
    lblStep->setObjectName(QStringLiteral("lblStep"));
    layout->addWidget(lblStep);
    pages = new QStackedWidget(this);
    layout->addWidget(pages);

    // Step 1: period, scale, weighing type, template.
    auto *page1 = new QWidget(pages);
    auto *form1 = new QVBoxLayout(page1);
    auto *dates = new QGroupBox(Lang::text("Okres", "Period", "Zeitraum", "Periodo"), page1);
    auto *datesLayout = new QFormLayout(dates);
    rbCurrentDay = new QRadioButton(Lang::text("Bieżący dzień", "Current day", "Aktueller Tag", "Día actual"), dates);
    rbCurrentMonth = new QRadioButton(Lang::text("Bieżący miesiąc", "Current month", "Aktueller Monat", "Mes actual"),
                                      dates);
    rbSelectedDate = new QRadioButton(Lang::text("Wybrany dzień", "Selected date", "Gewähltes Datum",
                                                 "Fecha seleccionada"), dates);
    rbDateRange = new QRadioButton(Lang::text("Zakres dat", "Date range", "Datumsbereich", "Rango de fechas"), dates);
    auto *group = new QButtonGroup(this);
    for (QRadioButton *rb : {rbCurrentDay, rbCurrentMonth, rbSelectedDate, rbDateRange})
        group->addButton(rb);
    // The selected day is date-only, while the range ends carry a time as well.
    deDay = new NullableDateTimeEdit(NullableDateTimeEdit::Kind::Date, dates);
    deStart = new NullableDateTimeEdit(NullableDateTimeEdit::Kind::DateTime, dates);
    deStop = new NullableDateTimeEdit(NullableDateTimeEdit::Kind::DateTime, dates);
    datesLayout->addRow(rbCurrentDay);
    datesLayout->addRow(rbCurrentMonth);
    datesLayout->addRow(rbSelectedDate, deDay);
    datesLayout->addRow(rbDateRange);
    datesLayout->addRow(deStart, deStop);
    form1->addWidget(dates);
    auto *choices = new QFormLayout;
    cbScale = new QComboBox(page1);
    cbWeightingType = new QComboBox(page1);
    cbTemplate = new QComboBox(page1);
    choices->addRow(strtxtManagerReports015, cbScale);
    choices->addRow(strtxtManagerReports016, cbWeightingType);
    choices->addRow(Lang::text("Szablon", "Template", "Vorlage", "Plantilla"), cbTemplate);
    form1->addLayout(choices);
    auto *bar1 = new QHBoxLayout;
    bar1->addStretch();
    btnStep1Forward = button(page1, "actStep1Forward", Lang::text("Następny krok", "Next step", "Nächster Schritt",
                                                                  "Paso siguiente"));
    bar1->addWidget(btnStep1Forward);
    form1->addLayout(bar1);
    pages->addWidget(page1);

    // Step 2: the fields.
    auto *page2 = new QWidget(pages);
    auto *form2 = new QVBoxLayout(page2);
    grid = new GridTableView(page2);
    grid->setObjectName(QStringLiteral("grdFields"));
    grid->setNoDataText(strtxtNoData);
    form2->addWidget(grid);
    auto *bar2 = new QHBoxLayout;
    btnCheckAll = button(page2, "actCheckAll", Lang::text("Zaznacz wszystkie", "Check all", "Alle wählen",
                                                          "Marcar todos"));
    btnUncheckAll = button(page2, "actUncheckAll", Lang::text("Odznacz wszystkie", "Uncheck all", "Alle abwählen",
                                                              "Desmarcar todos"));
    btnChooseValue = button(page2, "actChooseValue", QStringLiteral("..."));
    btnClearValue = button(page2, "actClearValue", QStringLiteral("X"));
    btnStep2Back = button(page2, "actStep2Back", Lang::text("Poprzedni krok", "Previous step", "Vorheriger Schritt",
                                                            "Paso anterior"));
    btnStep2Forward = button(page2, "actStep2Forward", Lang::text("Następny krok", "Next step", "Nächster Schritt",
                                                                  "Paso siguiente"));
    for (QPushButton *b : {btnCheckAll, btnUncheckAll, btnChooseValue, btnClearValue})
        bar2->addWidget(b);
    bar2->addStretch();
    bar2->addWidget(btnStep2Back);
    bar2->addWidget(btnStep2Forward);
    form2->addLayout(bar2);
    pages->addWidget(page2);

    // Step 3: sort order and the actions.
    auto *page3 = new QWidget(pages);
    auto *form3 = new QVBoxLayout(page3);
    auto *sortLayout = new QFormLayout;
    cbSortField = new QComboBox(page3);
    sortLayout->addRow(strtxtManagerReports019, cbSortField);
    rbAscending = new QRadioButton(Lang::text("Rosnąco", "Ascending", "Aufsteigend", "Ascendente"), page3);
    rbDescending = new QRadioButton(Lang::text("Malejąco", "Descending", "Absteigend", "Descendente"), page3);
    auto *sortGroup = new QButtonGroup(this);
    sortGroup->addButton(rbAscending);
    sortGroup->addButton(rbDescending);
    sortLayout->addRow(rbAscending, rbDescending);
    form3->addLayout(sortLayout);
    chbCloseAfter = new QCheckBox(Lang::text("Zamknij okno po wykonaniu raportu", "Close window after finish report",
                                             "Fenster nach dem Bericht schließen",
                                             "Cerrar la ventana al terminar el informe"), page3);
    chbCloseAfter->setObjectName(QStringLiteral("chbCloseAfter"));
    form3->addWidget(chbCloseAfter);
    form3->addStretch();
    auto *bar3 = new QHBoxLayout;
    btnStep3Back = button(page3, "actStep3Back", Lang::text("Poprzedni krok", "Previous step", "Vorheriger Schritt",
                                                            "Paso anterior"));
    btnFinish = button(page3, "actFinish", Lang::text("Zakończ", "Finish", "Beenden", "Terminar"));
    btnSaveTemplate = button(page3, "actSaveTemplate", Lang::text("Zapisz szablon", "Save template",
                                                                  "Vorlage speichern", "Guardar plantilla"));
    btnDoReport = button(page3, "actDoReport", Lang::text("Generuj raport", "Generate report", "Bericht erzeugen",
                                                          "Generar informe"));
    btnExportReport = button(page3, "actExportReport", Lang::text("Eksport do MS Excel", "Export to MS Excel",
                                                                  "Export nach MS Excel", "Exportar a MS Excel"));
    for (QPushButton *b : {btnStep3Back, btnFinish, btnSaveTemplate, btnDoReport, btnExportReport})
        bar3->addWidget(b);
    form3->addLayout(bar3);
    pages->addWidget(page3);

    // The period proposed by the caller.
    deStart->setValue(periodStart.isValid() ? periodStart : QDateTime());
    deStop->setValue(periodEnd.isValid() ? periodEnd : QDateTime());
    // The period is also written to the criteria directly, because the controls are bound to them
    // only later.
    criteria.SetDateStart(periodStart);
    criteria.SetDateStop(periodEnd);

    // The hidden Id, dict data type and kind columns carry the data that ChooseFilterValue checks.
    // Only the Add check is editable. The field-name column shows names from the choice list set
    // in fillFieldNameItems.
    grid->setColumns({
        column(TDataSourceReportFields::ColIdField, QStringLiteral("Id"), GridColumn::Editor::Text, false, false),
        column(TDataSourceReportFields::ColChecked, Lang::text("Dodaj", "Add", "Hinzufügen", "Añadir"),
         GridColumn::Editor::Check, true, true),
        column(TDataSourceReportFields::ColIdAttributeType, Lang::text("Nazwa pola", "Field name", "Feldname",
                                                                 "Nombre del campo"),
         GridColumn::Editor::Choice, true, false),
        column(TDataSourceReportFields::ColIdDictDataType, QString(), GridColumn::Editor::Text, false, false),
        column(TDataSourceReportFields::ColIdKind, QString(), GridColumn::Editor::Text, false, false),
        column(TDataSourceReportFields::ColValueStr, Lang::text("Wartość", "Value", "Wert", "Valor"),
         GridColumn::Editor::Text, true, false),
    });
    grid->setSourceModel(manager()->GetFieldsDataSource());

    fillScales();
    fillTemplates();
    criteria.Bind(deStart, QStringLiteral("DateStart"));
    criteria.Bind(deStop, QStringLiteral("DateStop"));
    criteria.Bind(cbScale, QStringLiteral("IdScale"));
    criteria.Bind(cbWeightingType, QStringLiteral("IdWeightingType"));
    criteria.Bind(cbSortField, QStringLiteral("IdSortField"));
    criteria.Bind(rbAscending, QStringLiteral("SortAscending"));
    criteria.Bind(rbDescending, QStringLiteral("SortDescending"));
    criteria.Bind(deDay, QStringLiteral("CustomDate"));

    // Nothing is selected, and the signal is not connected yet, so the weighing-type combo stays
    // empty until a scale is chosen.
    cbScale->setCurrentIndex(-1);
    connect(cbScale, &QComboBox::currentIndexChanged, this, &TFormReportCreator::scaleChanged);
    connect(cbWeightingType, &QComboBox::currentIndexChanged, this, &TFormReportCreator::weightingTypeSelected);
    connect(cbTemplate, &QComboBox::currentIndexChanged, this, &TFormReportCreator::templateSelected);
    connect(cbSortField, &QComboBox::currentIndexChanged, this, &TFormReportCreator::sortFieldChanged);
    // toggled fires for the button turned off as well as the one turned on. Only the one turned on
    // runs dateTypeClick, so it runs once per change.
    for (QRadioButton *rb : {rbCurrentDay, rbCurrentMonth, rbSelectedDate, rbDateRange})
        connect(rb, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                dateTypeClick();
        });
    connect(btnStep1Forward, &QPushButton::clicked, this, &TFormReportCreator::Step1Forward);
    connect(btnStep2Back, &QPushButton::clicked, this, &TFormReportCreator::Step2Back);
    connect(btnStep2Forward, &QPushButton::clicked, this, &TFormReportCreator::Step2Forward);
    connect(btnStep3Back, &QPushButton::clicked, this, &TFormReportCreator::Step3Back);
    // Finish closes the dialog as rejected, without a report.
    connect(btnFinish, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnDoReport, &QPushButton::clicked, this, &TFormReportCreator::DoReport);
    connect(btnExportReport, &QPushButton::clicked, this, &TFormReportCreator::ExportReport);
    connect(btnSaveTemplate, &QPushButton::clicked, this, &TFormReportCreator::SaveTemplate);
    connect(btnCheckAll, &QPushButton::clicked, this, [this] { CheckAll(true); });
    connect(btnUncheckAll, &QPushButton::clicked, this, [this] { CheckAll(false); });
    connect(btnChooseValue, &QPushButton::clicked, this, &TFormReportCreator::ChooseFilterValue);
    connect(btnClearValue, &QPushButton::clicked, this, &TFormReportCreator::ClearFilterValue);

    showStep(1);
    // Next stays disabled until weightingTypeSelected sees a weighing type in the criteria.
    btnStep1Forward->setEnabled(false);
    // The selected date defaults to today at midnight, and the criteria get the same value.
    deDay->setValue(QDateTime(Clock::today(), QTime(0, 0)));
    criteria.SetCustomDate(deDay->value());
    rbCurrentDay->setChecked(true);
    // Called directly as well, so the edits' enabled state and date type 0 are set whether or not
    // the toggle ran it.
    dateTypeClick();
}

TFormReportCreator::~TFormReportCreator()
{
    TInputForReport &criteria = manager()->Criteria();
    // These are the eight widgets bound in the constructor. They are unbound before the shared
    // criteria are reset.
    for (QWidget *w : std::initializer_list<QWidget *>{deStart, deStop, cbScale, cbWeightingType, cbSortField,
                                                       rbAscending, rbDescending, deDay})
        criteria.Unbind(w);
    criteria.Reset();
    manager()->ClearLists();
}

int TFormReportCreator::CurrentStep() const
{
    // Page indices start at 0, and steps start at 1.
    return pages->currentIndex() + 1;
}

void TFormReportCreator::showStep(int step)
{
    pages->setCurrentIndex(step - 1);
    // Step 1 and step 2 get their own captions; any other step gets the third caption.
    lblStep->setText(step == 1 ? strtxtFormReportCreator004
                               : step == 2 ? strtxtFormReportCreator005 : strtxtFormReportCreator006);
}

void TFormReportCreator::dateTypeClick()
{
    deDay->setEnabled(rbSelectedDate->isChecked());
    deStart->setEnabled(rbDateRange->isChecked());
    deStop->setEnabled(rbDateRange->isChecked());
    // Date type 0 means current day, 1 current month, 2 selected date, and 3 date range. Type 3 is
    // also used when no button is checked.
    const int type = rbCurrentDay->isChecked() ? 0 : rbCurrentMonth->isChecked() ? 1 : rbSelectedDate->isChecked() ? 2 : 3;
    manager()->Criteria().SetDateType(type);
}

void TFormReportCreator::fillScales()
{
    // Signals are blocked so that refilling does not run scaleChanged.
    const QSignalBlocker blocker(cbScale);
    cbScale->clear();
    // The first entry has no data, and scaleChanged treats index 0 as scale 0.
    cbScale->addItem(strtxtManagerReports017);
    for (const TScale *scale : TManagerScales::GetInstance()->GetScales())
        cbScale->addItem(scale->Name(), scale->Id());
}

void TFormReportCreator::fillTemplates()
{
    const QSignalBlocker blocker(cbTemplate);
    cbTemplate->clear();
    for (const TItemSerializeDb *node : manager()->GetTemplates())
        cbTemplate->addItem(node->Name(), node->Id());
    // After a refill no template is selected, and the blocker keeps templateSelected from running.
    cbTemplate->setCurrentIndex(-1);
}

int TFormReportCreator::selectedTemplateId() const
{
    // Index -1 gives 0, which means no template.
    return cbTemplate->currentIndex() >= 0 ? cbTemplate->currentData().toInt() : 0;
}

void TFormReportCreator::scaleChanged()
{
    // Both the first entry and no selection give scale 0, which is passed along with the flag set.
    const int idScale = cbScale->currentIndex() > 0 ? cbScale->currentData().toInt() : 0;
    TManagerWeightingTypes::GetInstance()->GetWeightingTypesForScale(m_types, idScale, idScale == 0);
    {
        const QSignalBlocker blocker(cbWeightingType);
        cbWeightingType->clear();
        for (const TWeightingType *type : m_types)
            cbWeightingType->addItem(type->Name(), type->Id());
        // The type list is rebuilt with no selection, and the criteria's type is zeroed.
        // weightingTypeSelected then runs once, which disables Next.
        cbWeightingType->setCurrentIndex(-1);
    }
    manager()->Criteria().SetIdWeightingType(0);
    weightingTypeSelected();
}

void TFormReportCreator::weightingTypeSelected()
{
    // Changing the scale or type by hand drops the template selection, so Step1Forward will not
    // apply that template's fields. During templateSelected, m_applyingTemplate keeps the
    // selection.
    if (!m_applyingTemplate && selectedTemplateId() > 0) {
        const QSignalBlocker blocker(cbTemplate);
        cbTemplate->setCurrentIndex(-1);
    }
    btnStep1Forward->setEnabled(manager()->Criteria().IdWeightingType() > 0);
}

void TFormReportCreator::templateSelected()
{
    const int id = selectedTemplateId();
    if (id <= 0)
        return;
    m_applyingTemplate = true;
    TInputForReport &criteria = manager()->Criteria();
    // The scale before applying the template decides below whether setting the control will fire
    // scaleChanged by itself.
    const int rememberedScale = criteria.IdScale();
    manager()->ApplyTemplateToInput(id);
    // The template's type is read now, because scaleChanged zeroes the criteria's type.
    const int type = criteria.IdWeightingType();
    // Checking a radio button runs dateTypeClick through its toggled signal, which writes the date
    // type back into the criteria.
    switch (criteria.DateType()) {
    case 0:
        rbCurrentDay->setChecked(true);
        break;
    case 1:
        rbCurrentMonth->setChecked(true);
        break;
    case 2:
        rbSelectedDate->setChecked(true);
        deDay->setValue(criteria.CustomDate());
        break;
    default:
        rbDateRange->setChecked(true);
        deStart->setValue(criteria.DateStart());
        deStop->setValue(criteria.DateStop());
        break;
    }
    const int loadedScale = criteria.IdScale();
    // A different scale changes the combo index, which fires scaleChanged. The same scale fires
    // nothing, so it is called directly. For example, a scale of 3 before and 3 in the template
    // takes the direct call. Either way, the type list is rebuilt for the scale.
    criteria.SetControlValue(QStringLiteral("IdScale"), loadedScale);
    if (loadedScale == rememberedScale)
        scaleChanged();
    // Choosing the scale emptied the weighing type: the template's comes back.
    criteria.SetIdWeightingType(type);
    criteria.SetControlValue(QStringLiteral("IdWeightingType"), type);
    btnStep1Forward->setEnabled(type > 0);
    // Pending events are run before m_applyingTemplate is cleared.
    QCoreApplication::processEvents();
    m_applyingTemplate = false;
}

void TFormReportCreator::fillFieldNameItems()
{
    QList<GridChoice> items;
    // Pseudo attribute types come first, then every attribute type except dict data types 20 and
    // 22. Each item maps an id to a name for the field-name column.
    for (const TAttributeType *type : manager()->PseudoAttributeTypes())
        items.append({type->Id(), type->Name(), {}});
    for (const TAttributeType *type : TManagerElemAttribTypes::GetInstance()->GetAttributeTypes()) {
        if (type->IdDictDataType() != 20 && type->IdDictDataType() != 22)
            items.append({type->Id(), type->Name(), {}});
    }
    // The column list is copied, the choices are set on the field-name column, and the list is set
    // back on the grid.
    QList<GridColumn> columns = grid->filterModel()->columns();
    for (GridColumn &column : columns) {
        if (column.id == TDataSourceReportFields::ColIdAttributeType)
            column.choices = items;
    }
    grid->setColumns(columns);
}

void TFormReportCreator::Step1Forward()
{
    TInputForReport &criteria = manager()->Criteria();
    // The fields are reloaded only after the weighing type changed. Then the grid's filter and
    // sort are cleared, the names are refilled, the selected template's fields are applied and the
    // grid is refreshed. Otherwise step 2 keeps the user's checks and values.
    if (criteria.WeightingTypeChanged) {
        manager()->LoadReportFields();
        grid->clearFilterAndSort();
        fillFieldNameItems();
        if (const int id = selectedTemplateId(); id > 0)
            manager()->ApplyTemplateToFields(id);
        manager()->GetFieldsDataSource()->DataChanged();
    }
    // The flag is cleared so that coming back to step 1 and forward again does not reload the
    // fields.
    criteria.WeightingTypeChanged = false;
    showStep(2);
}

void TFormReportCreator::Step2Back()
{
    showStep(1);
}

void TFormReportCreator::Step2Forward()
{
    // Moving the focus and committing the edit stores a pending cell edit before the checks are
    // counted.
    setFocus();
    grid->commitEdit();
    TManagerReports *m = manager();
    TInputForReport &criteria = m->Criteria();
    // The count and the sort-field refill run only when the fields changed since the last forward.
    if (m->FieldsModified()) {
        int count = 0;
        for (const TReportField *field : m->Fields())
            count += field->Checked();
        if (count < TManagerReports::MinFields) {
            // The single %d in the message becomes MinFields.
            ShowWarning(QString(strtxtFormReportCreator001).replace(QStringLiteral("%d"),
                                                                     QString::number(TManagerReports::MinFields)));
            grid->focusGrid();
            return;
        }
        if (count > TManagerReports::MaxFields) {
            QString text = strtxtFormReportCreator002;
            // The two %d placeholders are filled in order, first with the count and then with
            // MaxFields. For example, 25 checked fields with a maximum of 20 give 25 and then 20.
            text.replace(text.indexOf(QStringLiteral("%d")), 2, QString::number(count));
            text.replace(text.indexOf(QStringLiteral("%d")), 2, QString::number(TManagerReports::MaxFields));
            ShowWarning(text);
            grid->focusGrid();
            return;
        }
        const int templateId = selectedTemplateId();
        // The sort field in the criteria, which a template may have set, is kept before the list
        // is refilled. With a template selected, it is written back to the criteria and the
        // controls along with the sort direction.
        const int rememberedSort = criteria.IdSortField();
        {
            const QSignalBlocker blocker(cbSortField);
            cbSortField->clear();
            for (const TItemDBBase *entry : m->GetSortFields())
                cbSortField->addItem(entry->Name(), entry->Id());
            cbSortField->setCurrentIndex(-1);
        }
        if (templateId > 0) {
            criteria.SetIdSortField(rememberedSort);
            criteria.SetControlValue(QStringLiteral("IdSortField"), rememberedSort);
            criteria.SetControlValue(QStringLiteral("SortAscending"), criteria.SortAscending());
            criteria.SetControlValue(QStringLiteral("SortDescending"), criteria.SortDescending());
        }
        // Called directly because the combo's signals were blocked. It enables the actions
        // according to whether a sort field is chosen.
        sortFieldChanged();
    }
    // With the flag cleared, the next forward without field edits skips the count and the refill.
    m->ClearFieldsModified();
    showStep(3);
}

void TFormReportCreator::Step3Back()
{
    showStep(2);
}

void TFormReportCreator::sortFieldChanged()
{
    const bool chosen = cbSortField->currentIndex() >= 0;
    btnDoReport->setEnabled(chosen);
    btnExportReport->setEnabled(chosen);
    // Saving a template needs a chosen sort field and Reports access above View.
    btnSaveTemplate->setEnabled(chosen && TManagerAccessGroups::GetInstance()->GetAccessLevel(Right::Reports) > AccessLevel::View);
}

void TFormReportCreator::finishReport(bool print)
{
    setFocus();
    TResultRec result;
    if (print)
        manager()->PrintReport(result);
    else
        manager()->ExportToExcel(result);
    // Success closes the dialog only when the close option is checked. A failure with an empty
    // message shows nothing.
    if (result.Success) {
        if (chbCloseAfter->isChecked())
            accept();
    } else if (!result.Msg.isEmpty()) {
        ShowWarning(result.Msg);
    }
}

void TFormReportCreator::DoReport()
{
    finishReport(true);
}

void TFormReportCreator::ExportReport()
{
    finishReport(false);
}

void TFormReportCreator::SaveTemplate()
{
    const int dateType = manager()->Criteria().DateType();
    // The loop ends on cancel, on success or on a failure without a message. A failure with a
    // message, such as a name already in use, shows it and asks again with an empty name.
    for (;;) {
        TItemInputForm input;
        input.SetFormCaption(strtxtFormReportCreator007);
        input.TextProperty()->SetItemCaption(strtxtFormReportCreator007);
        input.TextProperty()->SetItemValue(QString());
        input.BoolProperty1()->SetItemVisible(true);
        input.BoolProperty1()->SetItemCaption(strtxtFormReportCreator010);
        input.BoolProperty1()->SetItemValue(false);
        // The second option is offered only for a selected date or a date range (types 2 and 3).
        // While hidden, it counts as false.
        input.BoolProperty2()->SetItemVisible(dateType == 2 || dateType == 3);
        input.BoolProperty2()->SetItemCaption(strtxtFormReportCreator011);
        input.BoolProperty2()->SetItemValue(false);
        TFormInputText dialog(this, &input);
        if (dialog.exec() != QDialog::Accepted)
            return;
        const bool inMenu = input.BoolProperty1()->GetValueAsBoolean();
        const bool datesMayChange = input.BoolProperty2()->ItemVisible() && input.BoolProperty2()->GetValueAsBoolean();
        TResultRec result;
        manager()->SaveTemplate(input.TextProperty()->GetValueAsString(), inMenu, result, datesMayChange);
        if (result.Success) {
            ShowInfo(strtxtFormReportCreator008);
            fillTemplates();
            // Only templates placed in the menu notify the navigation.
            if (inMenu)
                Navigation().TemplatesChanged();
            QCoreApplication::processEvents();
            return;
        }
        if (result.Msg.isEmpty()) {
            ShowError(strtxtFormReportCreator009);
            return;
        }
        // A name that is taken: say so and ask again.
        ShowError(result.Msg);
    }
}

void TFormReportCreator::CheckAll(bool checked)
{
    // Every field is set, and DataChanged refreshes the grid.
    for (TReportField *field : manager()->Fields())
        field->SetChecked(checked);
    manager()->GetFieldsDataSource()->DataChanged();
}

void TFormReportCreator::ChooseFilterValue()
{
    const int row = grid->focusedRow();
    TManagerReports *m = manager();
    // The grid row is used as the index into the manager's field list.
    if (row < 0 || row >= m->Fields().Count())
        return;
    const TReportField *field = m->Fields().At(row);
    // Only fields with a kind above 0 and dict data type 16 or 21 take a chosen value. Any other
    // field is left as it is.
    if (field->IdKind() <= 0 || (field->IdDictDataType() != 16 && field->IdDictDataType() != 21))
        return;
    const QPair<int, QString> chosen = Navigation().ChooseValue(this, field->IdDictDataType(), field->IdKind());
    // An id of 0 or below, as on cancel, leaves the value unchanged.
    if (chosen.first > 0)
        m->SetFieldValue(row, chosen.first, chosen.second);
}

void TFormReportCreator::ClearFilterValue()
{
    const int row = grid->focusedRow();
    // Clearing sets id 0 and an empty text on the focused field's row.
    if (row >= 0 && row < manager()->Fields().Count())
        manager()->SetFieldValue(row, 0, QString());
}
