#include "app/uComposition.h"
#include "app/uDesktopWiring.h"
#include "core/uSingleton.h"

#include "core/cItemAccessGroup.h"
#include "core/cItemDates.h"
#include "core/cManagerAccessGroups.h"
#include "core/cManagerDLL.h"
#include "core/cManagerDictionaries.h"
#include "core/cManagerLanguages.h"
#include "core/cManagerSettings.h"
#include "core/cManagerUsers.h"
#include "core/frmAccessRights.h"
#include "core/frmAppMessages.h"
#include "core/frmDatesItem.h"
#include "core/frmDictionaries.h"
#include "core/frmMainTarvalo.h"
#include "core/frmUsers.h"
#include "core/uConnectionFb.h"
#include "core/uFrmResource.h"
#include "masterdata/cManagerCamera.h"
#include "masterdata/cManagerCustomElement.h"
#include "masterdata/cManagerElemAttribTypes.h"
#include "masterdata/cManagerElements.h"
#include "masterdata/cManagerLicence.h"
#include "masterdata/cManagerWeightingTypes.h"
#include "masterdata/frmElement.h"
#include "masterdata/frmElementList.h"
#include "masterdata/frmElementTypes.h"
#include "masterdata/frmSettings.h"
#include "masterdata/frmWeightingTypes.h"
#include "scales/cManagerMeasurers.h"
#include "scales/cManagerScales.h"
#include "terminals/cManagerCustomTerminal.h"
#include "terminals/cManagerPessLCD.h"
#include "terminals/cManagerTerminals.h"
#include "terminals/frmTerminalList.h"
#include "weighing/cManagerCustomScale.h"
#include "weighing/cManagerReports.h"
#include "weighing/frmReportCreator.h"
#include "weighing/frmReportTemplates.h"
#include "weighing/cManagerReceipt.h"
#include "weighing/frmScale.h"
#include "weighing/cManagerSeries.h"
#include "weighing/cManagerWeightingSeries.h"
#include "weighing/frmSeries.h"
#include "weighing/frmWeightingSeries.h"
#include "weighing/uAncestorForScale.h"
#include "platform/clock.h"
#include "weighing/cManagerChartWeightingList.h"
#include "weighing/cManagerPhotoWeightingList.h"
#include "weighing/cManagerWeightingList.h"
#include "weighing/frmWeightingList.h"
#include "weighing/uAncestorForScale.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMdiSubWindow>

namespace {

// The settings entry: no right check without a connection, so that a wrong database
// setting can be corrected; every child window closes first.
void OpenSettings(TFormMainTarvalo *main)
{
    const bool connected = TConnectionFb::GetInstance()->IsConnected();
    if (connected && TManagerAccessGroups::GetInstance()->GetAccessLevel(Right::Settings) < AccessLevel::View) {
        ShowWarning(strtxtFormMain006);
        return;
    }
    if (!main->ChildWindows().isEmpty()) {
        if (!AskQuestion(strtxtFormMain004))
            return;
        // A child that keeps itself open (its save question was cancelled) stops the way.
        if (!main->CloseChildWindows())
            return;
    }
    TFormSettings *dialog = TFormSettings::GetInstance();
    if (!connected)
        dialog->RestrictToDatabasePage();
    if (dialog->exec() == QDialog::Accepted)
        main->BuildScaleButtons();
}

// Shows a window of which at most one exists: the open one comes to the front.
void showSingle(TFormMainTarvalo *main, QWidget *window)
{
    if (qobject_cast<QMdiSubWindow *>(window->parentWidget()))
        main->ShowChildWindow(window);
    else
        main->AddChildWindow(window);
}

// A window the ribbon opens modally: on top of the main window, which waits until it is gone.
void showModal(TFormMainTarvalo *main, QWidget *window)
{
    window->setParent(main, Qt::Window);
    window->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    window->show();
    loop.exec();
}

// The list of another element type is closed before the list of this one is asked for.
void openElementList(TFormMainTarvalo *main, int elementTypeId)
{
    TFormElementList::CloseInstance();
    QCoreApplication::processEvents();
    showSingle(main, TFormElementList::GetInstance(elementTypeId));
}

// The report wizard, with the period of today proposed.
void openReportCreator(TFormMainTarvalo *main)
{
    const QDate today = Clock::today();
    TFormReportCreator wizard(main, QDateTime(today, QTime(0, 0, 0, 1)), QDateTime(today, QTime(23, 59, 59)));
    wizard.exec();
}

void openReportTemplates(TFormMainTarvalo *main)
{
    TItemObject result;
    {
        TFormReportTemplates window(main, &result);
        window.exec();
    }
    if (result.IsModified)
        main->BuildCustomReportButtons();
}

// A stored template: its criteria, the dates when the template lets them change, its
// fields, then the report; the criteria are reset whatever happened.
void runCustomReport(TFormMainTarvalo *main, int templateId, bool print)
{
    TManagerReports *reports = TManagerReports::GetInstance();
    TInputForReport &criteria = reports->Criteria();
    reports->GetTemplates();
    const TItemSerializeDb *node = reports->FindTemplate(templateId);
    reports->ApplyTemplateToInput(templateId);
    const int dateType = criteria.DateType();
    bool run = true;
    if ((dateType == TInputForReport::OneDay || dateType == TInputForReport::Range) && node && node->IsChangeable()) {
        TItemDates dates;
        dates.WithTime = dateType == TInputForReport::Range;
        dates.SetItemDate1(dates.WithTime ? criteria.DateStart() : criteria.CustomDate());
        dates.SetItemDate2(criteria.DateStop());
        TFormDatesItem window(main, &dates);
        run = window.exec() == QDialog::Accepted;
        if (run) {
            if (dates.WithTime) {
                criteria.SetDateStart(dates.ItemDate1());
                criteria.SetDateStop(dates.ItemDate2());
            } else {
                criteria.SetCustomDate(dates.ItemDate1());
            }
            QCoreApplication::processEvents();
        }
    }
    if (run) {
        reports->LoadReportFields();
        reports->ApplyTemplateToFields(templateId);
        TResultRec result;
        if (print)
            reports->PrintReport(result);
        else
            reports->ExportToExcel(result);
        if (!result.Success && !result.Msg.isEmpty())
            ShowWarning(result.Msg);
    }
    criteria.Reset();
    reports->ClearLists();
}

} // namespace

TMainComposition TarvaloComposition()
{
    TFormElement::InstallComboHooks();
    TManagerSeries::InstallSeriesChooser();
    // How windows reach the desktop and each other's windows.
    InstallTarvaloDesktop();
    TMainComposition c;
    c.entries = {
        {QStringLiteral("actManagingUsers"), 6, [](TFormMainTarvalo *m) { m->ShowSingleChild<TFormUsers>(); }},
        {QStringLiteral("actManagingDictionaries"), 4,
         [](TFormMainTarvalo *m) { m->ShowSingleChild<TFormDictionaries>(); }},
        {QStringLiteral("actManagingAccess"), 5, [](TFormMainTarvalo *m) { m->ShowSingleChild<TFormAccessRights>(); }},
        // Its right is checked by OpenSettings, and only while connected.
        {QStringLiteral("actSettings"), 0, OpenSettings},
        // Entries whose windows come with later subsystems: their rights are known, their work is not.
        {QStringLiteral("actWeightings"), 43,
         [](TFormMainTarvalo *m) { showSingle(m, TFormWeightingList::GetInstance()); }},
        {QStringLiteral("actWeightingsSeries"), 49,
         [](TFormMainTarvalo *m) { showSingle(m, TFormWeightingSeries::GetInstance()); }},
        {QStringLiteral("actElements"), 45, [](TFormMainTarvalo *m) { openElementList(m, 0); }},
        {QStringLiteral("actReportCreator"), 44, openReportCreator},
        {QStringLiteral("actReportTemplates"), 44, openReportTemplates},
        {QStringLiteral("actReport"), 44, [](TFormMainTarvalo *m) { m->RunCustomReport(m->ReportTag(), true); }},
        {QStringLiteral("actReportExcel"), 44,
         [](TFormMainTarvalo *m) { m->RunCustomReport(m->ReportTag(), false); }},
        {QStringLiteral("actManagingElemTypes"), 46,
         [](TFormMainTarvalo *m) { showModal(m, TFormElementTypes::GetInstance()); }},
        {QStringLiteral("actManagingWeightTypes"), 47,
         [](TFormMainTarvalo *m) { showModal(m, TFormWeightingTypes::GetInstance()); }},
        {QStringLiteral("actManagingSeries"), 48,
         [](TFormMainTarvalo *m) { showSingle(m, TFormSeries::GetInstance()); }},
        // Known by its right, and nothing behind it: the entry stays hidden and disabled.
        {QStringLiteral("actTerminalList"), 50, nullptr},
    };
    c.activeScales = [] {
        QList<TMainScaleButton> buttons;
        for (const TScale *scale : TManagerScales::GetInstance()->GetActiveScales())
            buttons.append({scale->Id(), scale->Name(), scale->Description(), scale->AutoStart()});
        return buttons;
    };
    // One window per scale: a second click brings the open one to the front. A scale
    // opens in its scale window whatever its unattended-weighing setting says.
    c.openScale = [](TFormMainTarvalo *m, int scaleId) {
        for (QWidget *w : m->ChildWindows()) {
            if (auto *open = qobject_cast<TFormAncestorForScale *>(w); open && open->GetScaleId() == scaleId) {
                m->ShowChildWindow(open);
                return;
            }
        }
        const TScale *scale = TManagerScales::GetInstance()->GetScaleById(scaleId);
        if (!scale)
            return;
        m->AddChildWindow(new TFormScale(nullptr, scale->Name(), scaleId));
    };
    c.elementTypes = [] {
        QList<TMainElementTypeButton> buttons;
        for (const TElementType *type : TManagerElemAttribTypes::GetInstance()->GetElementTypes())
            buttons.append({type->Id(), type->Name()});
        return buttons;
    };
    c.openElementList = openElementList;
    c.customReports = [] {
        QList<TMainElementTypeButton> buttons;
        TManagerReports *reports = TManagerReports::GetInstance();
        reports->ReloadTemplates = true;
        for (const TItemSerializeDb *node : reports->GetTemplates()) {
            if (node->IsDefault())
                buttons.append({node->Id(), node->Name()});
        }
        return buttons;
    };
    c.runCustomReport = runCustomReport;
    // Every singleton in its rank: the connection first, the console library last.
    c.release = {[] { TSingletons::ReleaseAll(); }};
    return c;
}
