/*
 * Builds the weighing list report and its spreadsheet export from the chosen fields and criteria,
 * and keeps the report templates. LoadReportFields fills m_fields through the service, and
 * fillReportFields copies the checked ones into the criteria; their count picks the layout file.
 * PrepareReport validates the criteria, fills the in-memory table through the service, loads the
 * layout and exposes the table as a data set whose columns are aliased COL1, COL2 and so on, then
 * sets header variables and sum memos. PrintReport and ExportToExcel each clear the table after
 * use. Templates go through m_serializer, which stores the criteria and the field objects;
 * m_templates is the loaded list and m_editTemplates the editable copy behind the templates data
 * source.
 */
#include "weighing/cManagerReports.h"

#include "core/cItemAccessGroup.h"
#include "core/cManagerAccessGroups.h"
#include "core/uFrmResource.h"
#include "core/uHelpFunctions.h"
#include "masterdata/cItemLicence.h"
#include "masterdata/cManagerLicence.h"
#include "masterdata/cManagerWeightingTypes.h"
#include "platform/clock.h"
#include "platform/language.h"
#include "platform/savefiledialog.h"
#include "report/report.h"
#include "report/reportdataset.h"
#include "report/reportobjects.h"
#include "report/tableexport.h"
#include "scales/cItemScale.h"
#include "scales/cManagerScales.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace {

// Used for registering and unregistering the data set and inside the sum expressions, so all three
// must name the same data set as the layout.
const QString kDataSetName = QStringLiteral("dsReportWeightings1");

// Fills "%s" placeholders in order.
QString fillArgs(QString text, const QStringList &args)
{
    // Each argument replaces the first remaining "%s", left to right: "%s - %s" with {"a","b"}
    // gives "a - b"; extra arguments are ignored and extra placeholders stay.
    for (const QString &arg : args) {
        const int at = text.indexOf(QStringLiteral("%s"));
        if (at < 0)
            break;
        text.replace(at, 2, arg);
    }
    return text;
}

QString dateTimeText(const QDateTime &value)
{
    // Invalid values print "---"; a time of exactly 00:00 prints only the short date, while 00:01
    // prints date and time, both in the default locale.
    if (!value.isValid())
        return QStringLiteral("---");
    const QLocale locale;
    if (value.time() == QTime(0, 0))
        return locale.toString(value.date(), QLocale::ShortFormat);
    return locale.toString(value, QLocale::ShortFormat);
}

QString readErrorText()
{
    return Lang::text("Nie można odczytać danych raportu z bazy danych.",
                      "The report data could not be read from the database.",
                      "Die Berichtsdaten konnten nicht aus der Datenbank gelesen werden.",
                      "No se pudieron leer los datos del informe de la base de datos.");
}

QString missingLayoutText(const QString &path)
{
    return Lang::text("Brak pliku układu raportu: %1", "The report layout file is missing: %1",
                      "Die Berichtsvorlage fehlt: %1", "Falta el archivo de diseño del informe: %1")
        .arg(QDir::toNativeSeparators(path));
}

} // namespace

TManagerReports::TManagerReports()
    : m_table(std::make_unique<MemTable>()), m_criteria(std::make_unique<TInputForReport>())
{
    // The two data sources are built over m_fields and m_editTemplates, which is why edits through
    // them reach those lists.
    m_fieldsSource = std::make_unique<TDataSourceReportFields>(m_fields);
    m_templatesSource = std::make_unique<TDataSourceReportTemplates>(m_editTemplates);
    ShowReport = [](Report &report) { report.showPreview(nullptr); };
    // The export dialog offers spreadsheet, HTML and RTF names; an empty answer means no export.
    AskExportFileName = [](const QString &proposed) {
        SaveFileDialog::Request request;
        request.parent = QApplication::activeWindow();
        request.title = strtxtManagerReports049;
        request.filters = QStringLiteral("Excel files (*.xlsx *.xls);;HTML files (*.html *.htm);;RTF files (*.rtf)");
        request.fileName = proposed;
        return SaveFileDialog::ask(request);
    };
}

TManagerReports::~TManagerReports()
{
    m_table->Clear();
}

QString TManagerReports::LayoutFileName(int columns)
{
    if (columns < MinFields || columns > MaxFields)
        return QString();
    // Padded to two digits, e.g. 7 columns gives "rep_weight_07_A4.fr3"; a count outside MinFields
    // to MaxFields gives an empty name, which PrepareReport rejects.
    return QStringLiteral("rep_weight_%1_A4.fr3").arg(columns, 2, 10, QLatin1Char('0'));
}

void TManagerReports::LoadReportFields()
{
    // The field list is refilled inside a reset scope of its data source; pseudo types are cleared
    // before the service fills them for the criteria's weighting type.
    TDataSourceBase::ResetScope scope(m_fieldsSource.get());
    m_pseudoTypes.Clear();
    m_service.GetReportFields(m_criteria->IdWeightingType(), 0, false, m_fields, m_pseudoTypes);
}

TDataSourceReportFields *TManagerReports::GetFieldsDataSource()
{
    // The modified flag is cleared each time the data source is handed out, so it reflects only
    // edits made after that.
    m_fieldsSource->SetIsModified(false);
    return m_fieldsSource.get();
}

bool TManagerReports::FieldsModified() const
{
    for (const TReportField *field : m_fields) {
        if (field->IsModified())
            return true;
    }
    return false;
}

void TManagerReports::ClearFieldsModified()
{
    for (TReportField *field : m_fields)
        field->SetIsModified(false);
}

void TManagerReports::SetFieldValue(int row, int id, const QString &text)
{
    m_fieldsSource->SetFilterValue(row, id, text);
}

// Rebuilt from the checked fields on every call; each entry's ID is the field id, which is what
// IdSortField is compared against, so an unchecked field can never be the sort key.
const TObjectList<TItemDBBase> &TManagerReports::GetSortFields()
{
    m_sortFields.Clear();
    for (const TReportField *field : m_fields) {
        if (!field->Checked())
            continue;
        TItemDBBase *entry = m_sortFields.AddNew();
        entry->SetID(field->IdField());
        entry->SetName(field->Name());
        entry->SetCreationDate(field->CreationDate());
        entry->SetIdAuthor(field->IdAuthor());
        entry->SetIsModified(false);
    }
    return m_sortFields;
}

QString TManagerReports::GetSortingText()
{
    // Searches the sort list as last built; returns empty when the chosen sort field is not among
    // the checked fields or the list was never built.
    for (const TItemDBBase *entry : m_sortFields) {
        if (entry->Id() == m_criteria->IdSortField())
            return fillArgs(m_criteria->SortAscending() ? strtxtManagerReports036 : strtxtManagerReports035,
                            {entry->Name()});
    }
    return QString();
}

void TManagerReports::ClearLists()
{
    TDataSourceBase::ResetScope scope(m_fieldsSource.get());
    m_sortFields.Clear();
    m_fields.Clear();
    m_pseudoTypes.Clear();
    m_criteria->ListReportFields().Clear();
}

// Weight positions are 1-based among the checked fields, or -1 when absent: checked Date, Gross,
// Net give gross 2, net 3, tare -1 and a return of 3.
int TManagerReports::fillReportFields(int *gross, int *tare, int *net)
{
    *gross = *tare = *net = -1;
    TObjectList<TReportField> &chosen = m_criteria->ListReportFields();
    chosen.Clear();
    for (const TReportField *field : m_fields) {
        if (!field->Checked())
            continue;
        TReportField *copy = chosen.AddNew();
        copy->CopyFrom(*field);
        const int position = chosen.Count();
        if (field->IdField() == ReportPseudoField::Gross)
            *gross = position;
        else if (field->IdField() == ReportPseudoField::Tare)
            *tare = position;
        else if (field->IdField() == ReportPseudoField::Net)
            *net = position;
    }
    return chosen.Count();
}

bool TManagerReports::checkCriteria(TResultRec &result)
{
    // Weighting type is checked before the sort field, so with both missing only the weighting
    // type message is returned.
    if (m_criteria->IdWeightingType() == 0) {
        result.Msg = strtxtManagerReports009;
        return false;
    }
    if (m_criteria->IdSortField() == 0) {
        result.Msg = strtxtManagerReports037;
        return false;
    }
    return true;
}

bool TManagerReports::buildTable(TResultRec &result)
{
    bool readError = false;
    const int rows = m_service.BuildReportTable(*m_criteria, *m_table, &readError);
    // A read error takes precedence over an empty result; both clear the table.
    if (readError) {
        m_table->Clear();
        result.Msg = readErrorText();
        return false;
    }
    if (rows <= 0) {
        m_table->Clear();
        result.Msg = strtxtManagerReports010;
        return false;
    }
    return true;
}

void TManagerReports::setReportVariables(Report &report)
{
    const TLicence *licence = TManagerLicence::GetInstance()->GetActiveLicence();
    // Variables the layout reads by name; the licence ones print empty when no licence is active.
    report.setVariable(QStringLiteral("licence_name"), licence ? licence->Name() : QString());
    report.setVariable(QStringLiteral("licence_address"), licence ? licence->Address() : QString());
    report.setVariable(QStringLiteral("licence_phone"), licence ? licence->PhoneWithFax() : QString());
    report.setVariable(QStringLiteral("licence_location"), licence ? licence->Location() : QString());
    report.setVariable(QStringLiteral("txt_report_period"), strtxtManagerReports011);
    report.setVariable(QStringLiteral("report_period"),
                       fillArgs(strtxtManagerReports012, {dateTimeText(m_criteria->GetPeriodStart()),
                                                          dateTimeText(m_criteria->GetPeriodEnd())}));
    report.setVariable(QStringLiteral("txt_report_date"), strtxtManagerReports013);
    report.setVariable(QStringLiteral("report_date"), QLocale().toString(Clock::now(), QLocale::ShortFormat));
    report.setVariable(QStringLiteral("txt_report_options"), strtxtManagerReports014);
    report.setVariable(QStringLiteral("txt_scale_name"), strtxtManagerReports015);
    const TScale *scale = TManagerScales::GetInstance()->GetScaleById(m_criteria->IdScale());
    // Falls back to a fixed text when the scale id matches no scale or the scale has no name, and
    // likewise for the weighting type.
    report.setVariable(QStringLiteral("scale_name"),
                       scale && !scale->Name().isEmpty() ? scale->Name() : strtxtManagerReports017);
    report.setVariable(QStringLiteral("txt_weighting_type"), strtxtManagerReports016);
    const QString typeName = TManagerWeightingTypes::GetInstance()->GetWeightingTypeName(m_criteria->IdWeightingType());
    report.setVariable(QStringLiteral("weighting_type"), typeName.isEmpty() ? strtxtManagerReports018 : typeName);
    report.setVariable(QStringLiteral("txt_sorting"), strtxtManagerReports019);
    // The sort list is built here if empty, since GetSortingText only searches the list as it
    // stands.
    if (m_sortFields.Count() == 0)
        GetSortFields();
    report.setVariable(QStringLiteral("sorting"), GetSortingText());
    report.setVariable(QStringLiteral("txt_page"), strtxtManagerReports026);
    report.setVariable(QStringLiteral("txt_from_pages"), strtxtManagerReports027);
    report.setVariable(QStringLiteral("footer_trademark"),
                       QStringLiteral("  Dovrel      Tarvalo weighing station software"));
}

bool TManagerReports::PrepareReport(Report &report, TResultRec &result)
{
    result = TResultRec();
    // Weights are formatted for print here; ExportToExcel turns this off.
    m_criteria->FormatWeights = true;
    if (!checkCriteria(result))
        return false;
    int gross = -1, tare = -1, net = -1;
    const int count = fillReportFields(&gross, &tare, &net);
    const QString layout = LayoutFileName(count);
    if (layout.isEmpty()) {
        result.Msg = strtxtManagerReports046;
        return false;
    }
    // ReportsDir, when set, replaces the default reports directory.
    const QString dir = ReportsDir.isEmpty() ? THelpFunctions::GetReportsDir() : ReportsDir;
    const QString path = QDir(dir).filePath(layout);
    if (!QFileInfo::exists(path)) {
        result.Msg = missingLayoutText(path);
        return false;
    }
    if (!buildTable(result))
        return false;
    if (!report.load(path)) {
        m_table->Clear();
        result.Msg = report.errorString();
        return false;
    }

    // Field names come from the table's column name role and values from its display role.
    auto dataSet = std::make_unique<ReportModelDataSet>(kDataSetName, m_table.get(), MemTable::ColumnNameRole,
                                                        Qt::DisplayRole);
    setReportVariables(report);
    int n = 0;
    // n counts visible columns from 1, so the third visible column gets the variable COL3 holding
    // its label and the data set alias COL3.
    for (int column : m_table->VisibleColumns()) {
        ++n;
        const QString col = QStringLiteral("COL%1").arg(n);
        report.setVariable(col, m_table->ColumnAt(column).label);
        dataSet->setFieldAlias(m_table->ColumnAt(column).name, col);
    }
    // Weights are text in print: the layout sums them back through StrToFloat.
    const struct
    {
        const char *memo;
        int position;
        const QString *label;
    } sums[] = {{"memoSumGross", gross, &strtxtManagerReports043},
                {"memoSumTare", tare, &strtxtManagerReports044},
                {"memoSumNet", net, &strtxtManagerReports045}};
    for (const auto &sum : sums) {
        ReportMemo *memo = report.find<ReportMemo>(QString::fromLatin1(sum.memo));
        if (!memo)
            continue;
        // A sum memo is hidden when its weight column was not chosen.
        if (sum.position < 0) {
            memo->setVisible(false);
            continue;
        }
        // Gross at position 2, for example, gives its label followed by
        // [SUM(StrToFloat(<dsReportWeightings1."COL2">), MasterDataWeightings)].
        memo->setText(*sum.label
                      + QStringLiteral("[SUM(StrToFloat(<%1.\"COL%2\">), MasterDataWeightings)]")
                            .arg(kDataSetName)
                            .arg(sum.position));
    }
    // Positions start at 1, so any chosen weight column shows the sum caption.
    report.setVariable(QStringLiteral("txt_sum"),
                       gross > 0 || tare > 0 || net > 0 ? strtxtManagerReports025 : QString());
    // Any data set of the same name is unregistered first; m_dataSet then owns the new one until
    // PrintReport releases it.
    report.unregisterDataSet(kDataSetName);
    m_dataSet = std::move(dataSet);
    report.registerDataSet(m_dataSet.get());
    // A failed prepare leaves the table filled; PrintReport clears it afterwards.
    if (!report.prepare()) {
        result.Msg = report.errorString();
        return false;
    }
    result.Success = true;
    return true;
}

void TManagerReports::PrintReport(TResultRec &result)
{
    Report report;
    if (PrepareReport(report, result) && ShowReport)
        ShowReport(report);
    // The data set is unregistered before m_dataSet is destroyed, and the table is cleared whether
    // or not the report was shown.
    report.unregisterDataSet(kDataSetName);
    m_dataSet.reset();
    m_table->Clear();
}

void TManagerReports::ExportToExcel(TResultRec &result)
{
    result = TResultRec();
    // Export reads unformatted weights, unlike print, and needs no layout, so the field count is
    // not checked here.
    m_criteria->FormatWeights = false;
    if (!checkCriteria(result))
        return;
    int gross = -1, tare = -1, net = -1;
    fillReportFields(&gross, &tare, &net);
    if (!buildTable(result))
        return;
    const QString proposed = TableExporter::fileNamePart(
        strtxtFormReportCreator003 + QLocale().toString(Clock::today(), QLocale::ShortFormat)) + QStringLiteral(".xlsx");
    const QString fileName = AskExportFileName ? AskExportFileName(proposed) : QString();
    // A cancelled dialog leaves Success unset and Msg empty; the table is still cleared.
    if (!fileName.isEmpty()) {
        TableExporter::Options options;
        options.columns = m_table->VisibleColumns();
        options.sheetName = strtxtManagerReports047;
        // HTML and RTF by their extensions, a spreadsheet for any other name.
        TableExporter::Format format = TableExporter::formatForFileName(fileName);
        if (format != TableExporter::Html && format != TableExporter::Rtf)
            format = TableExporter::Xlsx;
        QString error;
        if (TableExporter::exportModel(*m_table, fileName, format, options, &error))
            result.Success = true;
        else
            result.Msg = error;
    }
    m_table->Clear();
}

const TObjectList<TItemSerializeDb> &TManagerReports::GetTemplates()
{
    // The flag is cleared only after a successful select, so a failed select returns the previous
    // list and retries on the next call.
    if (ReloadTemplates && m_serializer.SelectNodes(TemplateItemType(), 0, m_templates))
        ReloadTemplates = false;
    return m_templates;
}

TDataSourceReportTemplates *TManagerReports::GetTemplatesDataSource()
{
    // The editable copy is refreshed from the loaded list inside a reset scope, and the modified
    // flag cleared, so the grid starts unchanged.
    GetTemplates();
    {
        TDataSourceBase::ResetScope scope(m_templatesSource.get());
        CopyObjectList(m_editTemplates, m_templates);
    }
    m_templatesSource->SetIsModified(false);
    return m_templatesSource.get();
}

void TManagerReports::ClearTemplateEdits()
{
    TDataSourceBase::ResetScope scope(m_templatesSource.get());
    m_editTemplates.Clear();
}

const TItemSerializeDb *TManagerReports::FindTemplate(int id)
{
    for (const TItemSerializeDb *node : m_templates) {
        if (node->Id() == id)
            return node;
    }
    return nullptr;
}

QStringList TManagerReports::fieldKeys() const
{
    // Field ids as text, each once, in the order of m_fields.
    QStringList keys;
    for (const TReportField *field : m_fields) {
        const QString key = QString::number(field->IdField());
        if (!keys.contains(key))
            keys << key;
    }
    return keys;
}

QList<QObject *> TManagerReports::fieldObjects() const
{
    QList<QObject *> objects;
    for (TReportField *field : m_fields)
        objects << field;
    return objects;
}

void TManagerReports::SaveTemplate(const QString &name, bool showInMenu, TResultRec &result, bool datesMayChange)
{
    // Name and IdField are never stored; a one-day template keeps CustomDate only, a range keeps
    // DateStart and DateStop, and any other date type keeps none of the three.
    QStringList skip{QStringLiteral("Name"), QStringLiteral("IdField")};
    switch (m_criteria->DateType()) {
    case TInputForReport::OneDay:
        skip << QStringLiteral("DateStart") << QStringLiteral("DateStop");
        break;
    case TInputForReport::Range:
        skip << QStringLiteral("CustomDate");
        break;
    default:
        skip << QStringLiteral("CustomDate") << QStringLiteral("DateStart") << QStringLiteral("DateStop");
        break;
    }
    m_serializer.SaveTree(name, showInMenu, result, skip, fieldObjects(), FieldListTypeName(), fieldKeys(),
                          m_criteria.get(), TemplateItemType(), datesMayChange);
    // After a successful save the next GetTemplates reloads from the database.
    if (result.Success)
        ReloadTemplates = true;
}

void TManagerReports::SaveTemplates(TResultRec &result)
{
    result = TResultRec();
    // Without edits there is nothing to save, which counts as success.
    if (!m_templatesSource->IsModified()) {
        result.Success = true;
        return;
    }
    for (int i = 0; i < m_editTemplates.Count(); ++i) {
        const TItemSerializeDb *node = m_editTemplates.At(i);
        // The first modified, undeleted template with a blank name stops the save, with Code set
        // to its row; nothing is written.
        if (!node->NodeIsDeleted() && node->IsModified() && node->Name().trimmed().isEmpty()) {
            result.Code = i;
            result.Msg = strtxtManagerReports048;
            return;
        }
    }
    m_serializer.SaveList(m_editTemplates, result);
}

void TManagerReports::DeleteTemplate(int row, TResultRec &result)
{
    result = TResultRec();
    if (row < 0 || row >= m_editTemplates.Count()) {
        result.Msg = strtxtDeleteMessage001;
        return;
    }
    // Deletion requires Reports access for the template's author, checked through the access
    // groups manager.
    if (!TManagerAccessGroups::GetInstance()->HasAccess(m_editTemplates.At(row)->IdAuthor(), Right::Reports)) {
        result.Code = row;
        result.Msg = strtxtManagerAccessGroup004;
        return;
    }
    m_templatesSource->DeleteRecord(row);
    result.Success = true;
}

void TManagerReports::ApplyTemplateToInput(int id)
{
    // Applies only the template's criteria, leaving the field list as it is; ApplyTemplateToFields
    // applies the fields only.
    m_serializer.LoadTree(TemplateItemType(), id, {}, QString(), {}, m_criteria.get());
}

void TManagerReports::ApplyTemplateToFields(int id)
{
    m_serializer.LoadTree(TemplateItemType(), id, fieldObjects(), FieldListTypeName(), fieldKeys(), nullptr);
}
