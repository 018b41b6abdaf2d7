/*
 * Builds the one TMainComposition that drives the main window: the ribbon's tabs, groups and
 * entries as plain data, each entry with an optional run callback, plus callbacks that list the
 * active scales, the element types and the default report templates, and that open a scale, an
 * element list or a stored report. TarvaloComposition installs the combo hooks, the series chooser
 * and the desktop services first, then fills the structure. The helpers in the anonymous namespace
 * are what those callbacks call, each taking the main window. Most of them get a window from a
 * GetInstance singleton and either show it as an MDI child or run it modally. The release list
 * hands all singletons back through TSingletons::ReleaseAll.
 */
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
#include "core/frmAbout.h"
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
#include "platform/ribbon/mdiwindows.h"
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
    // The connection state is read once and used twice: to decide whether the right is checked at
    // all, and whether the dialog is restricted to its database page.
    const bool connected = TConnectionFb::GetInstance()->IsConnected();
    // Only with a connection does the access level count; below View the user gets a warning and
    // nothing opens. Without a connection this check is skipped entirely.
    if (connected && TManagerAccessGroups::GetInstance()->GetAccessLevel(Right::Settings) < AccessLevel::View) {
        ShowWarning(strtxtFormMain006);
        return;
    }
    // With no child windows open the question is skipped; otherwise the user must agree and every
    // child must actually close before the dialog appears.
    if (!main->ChildWindows().isEmpty()) {
        if (!AskQuestion(strtxtFormMain004))
            return;
        // A child that keeps itself open (its save question was cancelled) stops the way.
        if (!main->CloseChildWindows())
            return;
    }
    // The dialog comes from GetInstance and runs modally through exec, so this function returns
    // only after it is closed.
    TFormSettings *dialog = TFormSettings::GetInstance();
    // Without a connection the dialog is told to offer only its database page.
    if (!connected)
        dialog->RestrictToDatabasePage();
    // Only an accepted dialog rebuilds the scale buttons; a cancelled one leaves the ribbon as it
    // was.
    if (dialog->exec() == QDialog::Accepted)
        main->BuildScaleButtons();
}

// Shows a window of which at most one exists: the open one comes to the front.
void showSingle(TFormMainTarvalo *main, QWidget *window)
{
    // A window that already sits in a QMdiSubWindow is open and is only brought forward; one
    // without that parent is added as a new child. This depends on GetInstance handing back the
    // same window while it exists.
    if (qobject_cast<QMdiSubWindow *>(window->parentWidget()))
        main->ShowChildWindow(window);
    else
        main->AddChildWindow(window);
}

// A window the ribbon opens modally: on top of the main window, which waits until it is gone.
void showModal(TFormMainTarvalo *main, QWidget *window)
{
    // Qt::Window makes it a top-level window owned by the main window rather than a widget
    // embedded in it.
    window->setParent(main, Qt::Window);
    window->setWindowModality(Qt::ApplicationModal);
    // The local loop ends only when the window is destroyed, so the window must be deleted on
    // close for the caller to get control back.
    QEventLoop loop;
    QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    window->show();
    loop.exec();
}

// The list of another element type is closed before the list of this one is asked for.
void openElementList(TFormMainTarvalo *main, int elementTypeId)
{
    // Closing the current list first makes GetInstance below build a list for elementTypeId
    // instead of returning the list of another type; 0 is what the "All elements" entry passes.
    TFormElementList::CloseInstance();
    // Events queued by the close are handled before a new instance is asked for.
    QCoreApplication::processEvents();
    showSingle(main, TFormElementList::GetInstance(elementTypeId));
}

// The report wizard, with the period of today proposed.
void openReportCreator(TFormMainTarvalo *main)
{
    // For a day D the wizard proposes D 00:00:00.001 to D 23:59:59, both taken from Clock::today.
    const QDate today = Clock::today();
    TFormReportCreator wizard(main, QDateTime(today, QTime(0, 0, 0, 1)), QDateTime(today, QTime(23, 59, 59)));
    wizard.exec();
}

void openReportTemplates(TFormMainTarvalo *main)
{
    // The templates window writes into result; IsModified tells whether the templates changed.
    TItemObject result;
    {
        // The inner block destroys the window before the buttons are rebuilt.
        TFormReportTemplates window(main, &result);
        window.exec();
    }
    // Only a change rebuilds the template buttons.
    if (result.IsModified)
        main->BuildCustomReportButtons();
}

// A stored template: its criteria, the dates when the template lets them change, its
// fields, then the report; the criteria are reset whatever happened.
void runCustomReport(TFormMainTarvalo *main, int templateId, bool print)
{
    TManagerReports *reports = TManagerReports::GetInstance();
    TInputForReport &criteria = reports->Criteria();
    // Templates are loaded before FindTemplate looks one up; node is null when templateId is not
    // among them, and then no dates are asked for.
    reports->GetTemplates();
    const TItemSerializeDb *node = reports->FindTemplate(templateId);
    // The template fills the criteria, so the DateType read next is the template's own.
    reports->ApplyTemplateToInput(templateId);
    const int dateType = criteria.DateType();
    bool run = true;
    // The dates dialog appears only for a one-day or range date type of a template that allows
    // changes; otherwise the template's dates are used as they are.
    if ((dateType == TInputForReport::OneDay || dateType == TInputForReport::Range) && node && node->IsChangeable()) {
        TItemDates dates;
        // A range is edited as start and stop with time; one day is edited as the custom date
        // alone. DateStop is passed as the second date in both cases.
        dates.WithTime = dateType == TInputForReport::Range;
        dates.SetItemDate1(dates.WithTime ? criteria.DateStart() : criteria.CustomDate());
        dates.SetItemDate2(criteria.DateStop());
        TFormDatesItem window(main, &dates);
        // Cancelling sets run to false, so no report is produced, yet the criteria are still reset
        // below.
        run = window.exec() == QDialog::Accepted;
        if (run) {
            // The dates are written back the way they were read: a range into start and stop, one
            // day into the custom date only.
            if (dates.WithTime) {
                criteria.SetDateStart(dates.ItemDate1());
                criteria.SetDateStop(dates.ItemDate2());
            } else {
                criteria.SetCustomDate(dates.ItemDate1());
            }
            // Events left by the closed dialog are handled before the report work starts.
            QCoreApplication::processEvents();
        }
    }
    if (run) {
        // The fields are loaded only once the dates are settled, and the template is applied to
        // them after loading.
        reports->LoadReportFields();
        reports->ApplyTemplateToFields(templateId);
        TResultRec result;
        // print selects PrintReport, otherwise the report goes to Excel; both report through
        // result.
        if (print)
            reports->PrintReport(result);
        else
            reports->ExportToExcel(result);
        // A failure with an empty message shows nothing.
        if (!result.Success && !result.Msg.isEmpty())
            ShowWarning(result.Msg);
    }
    // Reached on every path, cancel included, so the next report starts from empty criteria and
    // cleared lists.
    criteria.Reset();
    reports->ClearLists();
}

// The ribbon, in the order the user sees it: tabs, their groups, and every entry with its
// place, picture, caption, the right it checks and what it opens.
void addRibbon(TMainComposition &c)
{
    // Each tab name is the key the groups refer to through .tab; every caption here and below
    // lists the same four languages in the same order.
    c.tabs = {
        {"rtScales", {"Wagi", "Scales", "Waagen", "Básculas"}},
        {"rtElements", {"Tabele", "Tables", "Tabellen", "Tablas"}},
        {"rtReport", {"Raporty", "Reports", "Berichte", "Informes"}},
        {"rtSettings", {"Zarządzanie", "Managing", "Verwaltung", "Gestión"}},
        {"rtWindows", {"Okna", "Windows", "Fenster", "Ventanas"}},
        {"rtHelp", {"Pomoc", "Help", "Hilfe", "Ayuda"}},
    };
    using Role = TMainGroupRole;
    // The bars of the scales, tables, reports and management go dark without a database;
    // settings, colours, windows and help stay usable.
    c.groups = {
        {.name = "bmbScales",
         .tab = "rtScales",
         .caption = {"Wagi", "Scales", "Waagen", "Básculas"},
         .role = Role::Scales,
         .needsDatabase = true},
        {.name = "bmbWeightings",
         .tab = "rtElements",
         .caption = {"Ważenia", "Weighings", "Wägungen", "Pesajes"},
         .needsDatabase = true},
        {.name = "bmbElements",
         .tab = "rtElements",
         .caption = {"Elementy", "Elements", "Elemente", "Elementos"},
         .role = Role::ElementTypes,
         .needsDatabase = true},
        {.name = "bmbReports",
         .tab = "rtReport",
         .caption = {"Raport", "Report", "Bericht", "Informe"},
         .needsDatabase = true},
        {.name = "bmbReportsCustom",
         .tab = "rtReport",
         .caption = {"Zdefiniowane raporty", "Defined reports", "Definierte Berichte", "Informes definidos"},
         .role = Role::ReportTemplates,
         .needsDatabase = true},
        {.name = "bmbManaging",
         .tab = "rtSettings",
         .caption = {"Zarządzanie", "Managing", "Verwaltung", "Gestión"},
         .needsDatabase = true},
        {.name = "bmbSettings",
         .tab = "rtSettings",
         .caption = {"Ustawienia", "Settings", "Einstellungen", "Configuración"}},
        {.name = "bmbWindowsMDI",
         .tab = "rtWindows",
         .caption = {"Okna MDI", "MDI Windows", "MDI-Fenster", "Ventanas MDI"}},
        {.name = "bmbHelp", .tab = "rtHelp", .caption = {"Pomoc", "Help", "Hilfe", "Ayuda"}},
    };
    using Place = TMainPlace;
    // An entry with a group becomes a button in that ribbon bar; one with a place but no group
    // goes elsewhere, such as the template drop-down menu, the colour menu named by .menu, or the
    // application menu. rightOnRunOnly defers the right check to the moment the entry runs, and
    // rightWhileConnected checks it only with a connection. For the colour items, .value is the
    // same string that their run passes to SetColorScheme.
    c.entries = {
        {.action = "actWeightings",
         .group = "bmbWeightings",
         .icon = "list",
         .caption = {"Lista ważeń", "Weighings list", "Wägeliste", "Lista de pesajes"},
         .right = Right::Weighings,
         .run = [](TFormMainTarvalo *m) { showSingle(m, TFormWeightingList::GetInstance()); }},
        // Not offered: hidden and disabled for the whole run, with nothing behind it.
        {.action = "actWeightingsCustom",
         .group = "bmbWeightings",
         .icon = "list",
         .caption = {"Dane z ważeń", "Data from weighings", "Wägedaten", "Datos de pesajes"},
         .offered = false},
        {.action = "actWeightingsSeries",
         .group = "bmbWeightings",
         .icon = "series",
         .caption = {"Serie pomiarowe", "Series of measurement", "Messreihen", "Series de medición"},
         .right = Right::WeighingSeries,
         .run = [](TFormMainTarvalo *m) { showSingle(m, TFormWeightingSeries::GetInstance()); }},
        {.action = "actElements",
         .group = "bmbElements",
         .icon = "elements",
         .caption = {"Wszystkie elementy", "All elements", "Alle Elemente", "Todos los elementos"},
         .right = Right::Elements,
         .run = [](TFormMainTarvalo *m) { openElementList(m, 0); }},
        {.action = "actReportCreator",
         .group = "bmbReports",
         .icon = "wizard",
         .caption = {"Kreator raportów", "Report wizard", "Berichtsassistent", "Asistente de informes"},
         .right = Right::Reports,
         .run = openReportCreator},
        {.action = "actReportTemplates",
         .group = "bmbReports",
         .icon = "template",
         .caption = {"Szablony", "Templates", "Vorlagen", "Plantillas"},
         .right = Right::Reports,
         .run = openReportTemplates},
        // The drop-down menu of the template buttons: the template whose menu was opened,
        // printed or exported; the right is checked when they run.
        {.action = "actReport",
         .place = Place::TemplateMenu,
         .icon = "report",
         .caption = {"Raport", "Report", "Bericht", "Informe"},
         .right = Right::Reports,
         .rightOnRunOnly = true,
         .run = [](TFormMainTarvalo *m) { m->RunCustomReport(m->ReportTag(), true); }},
        {.action = "actReportExcel",
         .place = Place::TemplateMenu,
         .icon = "list",
         .caption = {"Excel", "Excel", "Excel", "Excel"},
         .right = Right::Reports,
         .rightOnRunOnly = true,
         .run = [](TFormMainTarvalo *m) { m->RunCustomReport(m->ReportTag(), false); }},
        {.action = "actManagingUsers",
         .group = "bmbManaging",
         .icon = "users",
         .caption = {"Użytkownicy", "Users", "Benutzer", "Usuarios"},
         .right = Right::Users,
         .run = [](TFormMainTarvalo *m) { m->ShowSingleChild<TFormUsers>(); }},
        {.action = "actManagingDictionaries",
         .group = "bmbManaging",
         .icon = "dictionary",
         .caption = {"Słowniki", "Dictionaries", "Wörterbücher", "Diccionarios"},
         .right = Right::Dictionaries,
         .run = [](TFormMainTarvalo *m) { m->ShowSingleChild<TFormDictionaries>(); }},
        {.action = "actManagingAccess",
         .group = "bmbManaging",
         .icon = "access",
         .caption = {"Prawa dostępu", "Access rights", "Zugriffsrechte", "Derechos de acceso"},
         .right = Right::AccessRights,
         .run = [](TFormMainTarvalo *m) { m->ShowSingleChild<TFormAccessRights>(); }},
        {.action = "actManagingElemTypes",
         .group = "bmbManaging",
         .icon = "elementtype",
         .caption = {"Typy elementów", "Elements types", "Elementtypen", "Tipos de elementos"},
         .right = Right::ElementTypes,
         .run = [](TFormMainTarvalo *m) { showModal(m, TFormElementTypes::GetInstance()); }},
        {.action = "actManagingWeightTypes",
         .group = "bmbManaging",
         .icon = "weighingtype",
         .caption = {"Rodzaje ważeń", "Weighings types", "Wägearten", "Tipos de pesaje"},
         .right = Right::WeighingTypes,
         .run = [](TFormMainTarvalo *m) { showModal(m, TFormWeightingTypes::GetInstance()); }},
        {.action = "actManagingSeries",
         .group = "bmbManaging",
         .icon = "series",
         .caption = {"Serie pomiarowe", "Series of measurement", "Messreihen", "Series de medición"},
         .right = Right::SeriesManagement,
         .run = [](TFormMainTarvalo *m) { showSingle(m, TFormSeries::GetInstance()); }},
        // Known by its right, and nothing behind it: the entry stays hidden and disabled.
        {.action = "actTerminalList",
         .group = "bmbManaging",
         .icon = "list",
         .caption = {"Lista terminali", "Terminal list", "Terminalliste", "Lista de terminales"},
         .right = Right::TerminalList,
         .offered = false},
        // Without a connection no right is checked, so that a wrong database setting can be corrected.
        {.action = "actSettings",
         .group = "bmbSettings",
         .icon = "settings",
         .caption = {"Ustawienia", "Settings", "Einstellungen", "Configuración"},
         .right = Right::Settings,
         .rightWhileConnected = true,
         .run = OpenSettings},
        // The colour gallery.
        {.action = "rgiViewStyle",
         .group = "bmbSettings",
         .place = Place::MenuButton,
         .icon = "colors",
         .caption = {"Kolor", "Color", "Farbe", "Color"}},
        {.action = "actViewStyleBlue",
         .place = Place::MenuItem,
         .menu = "rgiViewStyle",
         .caption = {"Niebieski", "Blue", "Blau", "Azul"},
         .checkable = true,
         .value = "Blue",
         .run = [](TFormMainTarvalo *m) { m->SetColorScheme(QStringLiteral("Blue")); }},
        {.action = "actViewStyleBlack",
         .place = Place::MenuItem,
         .menu = "rgiViewStyle",
         .caption = {"Czarny", "Black", "Schwarz", "Negro"},
         .checkable = true,
         .value = "Black",
         .run = [](TFormMainTarvalo *m) { m->SetColorScheme(QStringLiteral("Black")); }},
        {.action = "actViewStyleSilver",
         .place = Place::MenuItem,
         .menu = "rgiViewStyle",
         .caption = {"Srebrny", "Silver", "Silber", "Plateado"},
         .checkable = true,
         .value = "Silver",
         .run = [](TFormMainTarvalo *m) { m->SetColorScheme(QStringLiteral("Silver")); }},
        {.action = "actWindowCloseAll",
         .group = "bmbWindowsMDI",
         .icon = "close",
         .caption = {"Zamknij wszystkie", "Close all", "Alle schließen", "Cerrar todas"},
         .run = [](TFormMainTarvalo *m) { m->WindowManager()->closeAll(); }},
        {.action = "actWindowTileHoriz",
         .group = "bmbWindowsMDI",
         .place = Place::SmallButton,
         .icon = "windows",
         .caption = {"Poziomo", "Horizontal", "Horizontal", "Horizontal"},
         .run = [](TFormMainTarvalo *m) { m->WindowManager()->tileHorizontally(); }},
        {.action = "actWindowTileVert",
         .group = "bmbWindowsMDI",
         .place = Place::SmallButton,
         .icon = "windows",
         .caption = {"Pionowo", "Vertical", "Vertikal", "Vertical"},
         .run = [](TFormMainTarvalo *m) { m->WindowManager()->tileVertically(); }},
        {.action = "actWindowCascade",
         .group = "bmbWindowsMDI",
         .place = Place::SmallButton,
         .icon = "windows",
         .caption = {"Kaskadowo", "Cascade", "Überlappend", "En cascada"},
         .run = [](TFormMainTarvalo *m) { m->WindowManager()->cascade(); }},
        {.action = "actWindowMax",
         .group = "bmbWindowsMDI",
         .place = Place::SmallButton,
         .icon = "windows",
         .caption = {"Maksymalizuj", "Maximalize", "Maximieren", "Maximizar"},
         .run = [](TFormMainTarvalo *m) { m->WindowManager()->maximizeActive(); }},
        {.action = "actWindowMin",
         .group = "bmbWindowsMDI",
         .place = Place::SmallButton,
         .icon = "windows",
         .caption = {"Minimalizuj", "Minimalize", "Minimieren", "Minimizar"},
         .run = [](TFormMainTarvalo *m) { m->WindowManager()->minimizeAll(); }},
        {.action = "actAppAbout",
         .group = "bmbHelp",
         .icon = "about",
         .caption = {"O programie", "About", "Über", "Acerca de"},
         .run =
             [](TFormMainTarvalo *m) {
                 // The about dialog lives on the stack and is destroyed when exec returns.
                 TFormAbout about(m);
                 about.exec();
             }},
        {.action = "actAppHelp",
         .group = "bmbHelp",
         .icon = "help",
         .caption = {"Podręcznik użytkownika", "User's guide", "Benutzerhandbuch", "Guía del usuario"},
         .run =
             [](TFormMainTarvalo *m) {
                 // The manual and the support entries differ only in the three strings passed to
                 // OpenHelpFile.
                 m->OpenHelpFile(QStringLiteral("help"), QStringLiteral("Manual_"), QStringLiteral(".pdf"));
             }},
        {.action = "actSupportOnline",
         .group = "bmbHelp",
         .icon = "support",
         .caption = {"Wsparcie online", "Online Support", "Online-Support", "Soporte en línea"},
         .run =
             [](TFormMainTarvalo *m) {
                 m->OpenHelpFile(QStringLiteral("support"), QStringLiteral("QS_"), QStringLiteral(".exe"));
             }},
        {.action = "actAppClose",
         .place = Place::ApplicationMenu,
         .icon = "close",
         .caption = {"Zamknij program", "Close program", "Programm beenden", "Cerrar el programa"},
         .shortcut = QKeySequence(Qt::ALT | Qt::Key_F4),
         .run = [](TFormMainTarvalo *m) { m->CloseMainWindow(); }},
    };
}

} // namespace

// Runs while main builds the window's constructor argument, so the hooks and the desktop services
// are in place before the main window exists; the callbacks set here run later, when the main
// window calls them.
TMainComposition TarvaloComposition()
{
    // The combo hooks and the series chooser are installed once per call, ahead of the desktop
    // services.
    TFormElement::InstallComboHooks();
    TManagerSeries::InstallSeriesChooser();
    // How windows reach the desktop and each other's windows.
    InstallTarvaloDesktop();
    TMainComposition c;
    addRibbon(c);
    // Called whenever the main window builds its scale buttons; it asks the scale manager for the
    // active scales at that moment.
    c.activeScales = [] {
        QList<TMainScaleButton> buttons;
        for (const TScale *scale : TManagerScales::GetInstance()->GetActiveScales())
            buttons.append({scale->Id(), scale->Name(), scale->Description(), scale->AutoStart()});
        return buttons;
    };
    // One window per scale: a second click brings the open one to the front. A scale
    // opens in its scale window whatever its unattended-weighing setting says.
    c.openScale = [](TFormMainTarvalo *m, int scaleId) {
        // The open children are searched for a scale window with this id; the first match is
        // brought forward and nothing new is made.
        for (QWidget *w : m->ChildWindows()) {
            if (auto *open = qobject_cast<TFormAncestorForScale *>(w); open && open->GetScaleId() == scaleId) {
                m->ShowChildWindow(open);
                return;
            }
        }
        // An id the scale manager does not know opens nothing.
        const TScale *scale = TManagerScales::GetInstance()->GetScaleById(scaleId);
        if (!scale)
            return;
        // The window is created without a parent; AddChildWindow puts it on the main window.
        m->AddChildWindow(new TFormScale(nullptr, scale->Name(), scaleId));
    };
    // Each element type yields one button made of its id and name.
    c.elementTypes = [] {
        QList<TMainElementTypeButton> buttons;
        for (const TElementType *type : TManagerElemAttribTypes::GetInstance()->GetElementTypes())
            buttons.append({type->Id(), type->Name()});
        return buttons;
    };
    c.openElementList = openElementList;
    // Every listing sets ReloadTemplates before GetTemplates is called.
    c.customReports = [] {
        QList<TMainElementTypeButton> buttons;
        TManagerReports *reports = TManagerReports::GetInstance();
        reports->ReloadTemplates = true;
        for (const TItemSerializeDb *node : reports->GetTemplates()) {
            // Only default templates get a button.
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
