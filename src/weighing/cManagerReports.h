#pragma once

#include "core/uItemDbBase.h"
#include "core/uObjectList.h"
#include "core/uSingleton.h"
#include "masterdata/cItemAttributeType.h"
#include "report/memtable.h"
#include "weighing/cItemReports.h"
#include "weighing/cServiceReports.h"
#include "weighing/cServiceSerializeDB.h"

#include <QObject>

#include <functional>
#include <memory>

class Report;
class ReportModelDataSet;
class QWidget;

// The report engine of the program: the criteria, the field list of the chosen weighing
// type, the report table and the stored templates; prints through the layouts
// rep_weight_NN_A4.fr3 and exports to spreadsheet, HTML or RTF files.
class TManagerReports : public QObject, public TSingleton<TManagerReports>
{
    Q_OBJECT
    TSINGLETON_ACCESS(TManagerReports)
    static constexpr int ReleaseRank = 200;
public:
    ~TManagerReports() override;

    static constexpr int MinFields = 4;
    static constexpr int MaxFields = 15;
    static QString TemplateItemType() { return QStringLiteral("ReportTemplate"); }
    static QString FieldListTypeName() { return QStringLiteral("TObjectList<cItemReports.TReportField>"); }
    // The layout for a number of columns ("rep_weight_04_A4.fr3"); empty outside 4 to 15.
    static QString LayoutFileName(int columns);

    TInputForReport &Criteria() { return *m_criteria; }
    TObjectList<TReportField> &Fields() { return m_fields; }
    const TObjectList<TAttributeType> &PseudoAttributeTypes() const { return m_pseudoTypes; }
    MemTable &ReportTable() { return *m_table; }

    void LoadReportFields();
    TDataSourceReportFields *GetFieldsDataSource();
    bool FieldsModified() const;
    void ClearFieldsModified();
    void SetFieldValue(int row, int id, const QString &text);
    const TObjectList<TItemDBBase> &GetSortFields();
    QString GetSortingText();
    void ClearLists();

    // Builds the report and shows it (ShowReport); fails with a message for missing
    // criteria, a column count without a layout, a missing layout file, a read error or
    // no rows.
    void PrintReport(TResultRec &result);
    // The same up to a prepared report, without showing it.
    bool PrepareReport(Report &report, TResultRec &result);
    // Exports the report table to the file AskExportFileName gives (by its extension).
    void ExportToExcel(TResultRec &result);

    const TObjectList<TItemSerializeDb> &GetTemplates();
    TDataSourceReportTemplates *GetTemplatesDataSource();
    void ClearTemplateEdits();
    const TItemSerializeDb *FindTemplate(int id);
    void SaveTemplate(const QString &name, bool showInMenu, TResultRec &result, bool datesMayChange);
    void SaveTemplates(TResultRec &result);
    void DeleteTemplate(int row, TResultRec &result);
    void ApplyTemplateToInput(int id);
    void ApplyTemplateToFields(int id);
    const TObjectList<TItemSerializeDb> &EditTemplates() const { return m_editTemplates; }

    bool ReloadTemplates = true;

    // Shows a prepared report (the engine's preview unless replaced, as tests do).
    std::function<void(Report &)> ShowReport;
    // The file an export goes to; empty when the user cancelled. Gets the proposed name.
    std::function<QString(const QString &proposed)> AskExportFileName;
    // Where the layouts are looked for (the program's reports folder unless set).
    QString ReportsDir;

private:
    TManagerReports();
    // Copies the checked fields into the criteria; answers their count and the
    // 1-based positions of gross, tare and net (-1 when not chosen).
    int fillReportFields(int *gross, int *tare, int *net);
    bool checkCriteria(TResultRec &result);
    bool buildTable(TResultRec &result);
    void setReportVariables(Report &report);
    QStringList fieldKeys() const;
    QList<QObject *> fieldObjects() const;

    std::unique_ptr<MemTable> m_table;
    std::unique_ptr<TInputForReport> m_criteria;
    TObjectList<TItemDBBase> m_sortFields;
    TServiceReports m_service;
    TObjectList<TReportField> m_fields;
    std::unique_ptr<TDataSourceReportFields> m_fieldsSource;
    TObjectList<TAttributeType> m_pseudoTypes;
    TServiceSerializeDB m_serializer;
    TObjectList<TItemSerializeDb> m_templates;
    TObjectList<TItemSerializeDb> m_editTemplates;
    std::unique_ptr<TDataSourceReportTemplates> m_templatesSource;
    std::unique_ptr<ReportModelDataSet> m_dataSet;
};
