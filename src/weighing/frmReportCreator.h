/*
 * Declares a modal-style dialog whose widgets are public pointers, each null until the dialog
 * creates it, next to public handlers named after its buttons and private helpers that fill the
 * combo boxes and react to their selections. The constructor takes the start and end of a period
 * as QDateTime values. The weighing types are held in the dialog's own list, and a flag is kept
 * alongside the template helpers.
 */
#pragma once

#include "core/uObjectList.h"
#include "masterdata/cItemWeightingType.h"

#include <QDateTime>
#include <QDialog>

// Forward declarations are enough here because the class holds only pointers to these widget
// types.
class GridTableView;
class NullableDateTimeEdit;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QStackedWidget;

// The report wizard: period, scale and weighing type; the fields (4 to 15) with their
// filter values; the sort order; then print, export or save as a template.
class TFormReportCreator : public QDialog
{
    Q_OBJECT
public:
    TFormReportCreator(QWidget *owner, const QDateTime &periodStart, const QDateTime &periodEnd);
    ~TFormReportCreator() override;

    // Returns the current step as an int; the pages themselves live in the stacked widget below.
    int CurrentStep() const;

    QLabel *lblStep = nullptr;
    QStackedWidget *pages = nullptr;
    QRadioButton *rbCurrentDay = nullptr, *rbCurrentMonth = nullptr, *rbSelectedDate = nullptr,
                 *rbDateRange = nullptr;
    NullableDateTimeEdit *deDay = nullptr, *deStart = nullptr, *deStop = nullptr;
    QComboBox *cbScale = nullptr, *cbWeightingType = nullptr, *cbTemplate = nullptr, *cbSortField = nullptr;
    QRadioButton *rbAscending = nullptr, *rbDescending = nullptr;
    QCheckBox *chbCloseAfter = nullptr;
    GridTableView *grid = nullptr;
    QPushButton *btnStep1Forward = nullptr, *btnStep2Back = nullptr, *btnStep2Forward = nullptr,
                *btnStep3Back = nullptr, *btnFinish = nullptr, *btnSaveTemplate = nullptr, *btnDoReport = nullptr,
                *btnExportReport = nullptr, *btnCheckAll = nullptr, *btnUncheckAll = nullptr,
                *btnChooseValue = nullptr, *btnClearValue = nullptr;

    void Step1Forward();
    void Step2Back();
    void Step2Forward();
    void Step3Back();
    void DoReport();
    void ExportReport();
    void SaveTemplate();
    void CheckAll(bool checked);
    void ChooseFilterValue();
    void ClearFilterValue();

private:
    void showStep(int step);
    void dateTypeClick();
    void scaleChanged();
    void weightingTypeSelected();
    void templateSelected();
    void fillScales();
    void fillTemplates();
    void fillFieldNameItems();
    void sortFieldChanged();
    void finishReport(bool print);
    int selectedTemplateId() const;

    // The weighing types are kept in a TObjectList, so their lifetime follows that list type's
    // ownership rules.
    TObjectList<TWeightingType> m_types;
    // Starts false for every new dialog.
    bool m_applyingTemplate = false;
};
