#include "app/uComposition.h"

#include "core/cManagerAccessGroups.h"
#include "core/cManagerDictionaries.h"
#include "core/cManagerLanguages.h"
#include "core/cManagerSettings.h"
#include "core/cManagerUsers.h"
#include "core/frmAccessRights.h"
#include "core/frmDictionaries.h"
#include "core/frmMainTarvalo.h"
#include "core/frmUsers.h"
#include "core/uConnectionFb.h"
#include "masterdata/cManagerCustomElement.h"
#include "masterdata/cManagerElemAttribTypes.h"
#include "masterdata/cManagerElements.h"
#include "masterdata/cManagerLicence.h"
#include "masterdata/cManagerWeightingTypes.h"
#include "masterdata/frmElementList.h"
#include "masterdata/frmElementTypes.h"
#include "masterdata/frmWeightingTypes.h"
#include "scales/cManagerMeasurers.h"
#include "scales/cManagerScales.h"

#include <QCoreApplication>
#include <QMdiSubWindow>

namespace {
// Shows a window of which at most one exists: the open one comes to the front.
void showSingle(TFormMainTarvalo *main, QWidget *window)
{
    if (qobject_cast<QMdiSubWindow *>(window->parentWidget()))
        main->ShowChildWindow(window);
    else
        main->AddChildWindow(window);
}

// The list of another element type is closed before the list of this one is asked for.
void openElementList(TFormMainTarvalo *main, int elementTypeId)
{
    TFormElementList::CloseInstance();
    QCoreApplication::processEvents();
    showSingle(main, TFormElementList::GetInstance(elementTypeId));
}
} // namespace

TMainComposition TarvaloComposition()
{
    TMainComposition c;
    c.entries = {
        {QStringLiteral("actManagingUsers"), 6, [](TFormMainTarvalo *m) { m->ShowSingleChild<TFormUsers>(); }},
        {QStringLiteral("actManagingDictionaries"), 4,
         [](TFormMainTarvalo *m) { m->ShowSingleChild<TFormDictionaries>(); }},
        {QStringLiteral("actManagingAccess"), 5, [](TFormMainTarvalo *m) { m->ShowSingleChild<TFormAccessRights>(); }},
        // Entries whose windows come with later subsystems: their rights are known, their work is not.
        {QStringLiteral("actWeightings"), 43, nullptr},
        {QStringLiteral("actWeightingsSeries"), 49, nullptr},
        {QStringLiteral("actElements"), 45, [](TFormMainTarvalo *m) { openElementList(m, 0); }},
        {QStringLiteral("actReportCreator"), 44, nullptr},
        {QStringLiteral("actReportTemplates"), 44, nullptr},
        {QStringLiteral("actReport"), 44, nullptr},
        {QStringLiteral("actReportExcel"), 44, nullptr},
        {QStringLiteral("actManagingElemTypes"), 46,
         [](TFormMainTarvalo *m) { showSingle(m, TFormElementTypes::GetInstance()); }},
        {QStringLiteral("actManagingWeightTypes"), 47,
         [](TFormMainTarvalo *m) { showSingle(m, TFormWeightingTypes::GetInstance()); }},
        {QStringLiteral("actManagingSeries"), 48, nullptr},
        {QStringLiteral("actTerminalList"), 50, nullptr},
    };
    c.activeScales = [] {
        QList<TMainScaleButton> buttons;
        for (const TScale *scale : TManagerScales::GetInstance()->GetActiveScales())
            buttons.append({scale->Id(), scale->Name(), scale->Description(), scale->AutoStart()});
        return buttons;
    };
    c.elementTypes = [] {
        QList<TMainElementTypeButton> buttons;
        for (const TElementType *type : TManagerElemAttribTypes::GetInstance()->GetElementTypes())
            buttons.append({type->Id(), type->Name()});
        return buttons;
    };
    c.openElementList = openElementList;
    c.release = {
        [] { TConnectionFb::ReleaseInstance(); },        [] { TManagerSettings::ReleaseInstance(); },
        [] { TManagerScales::ReleaseInstance(); },       [] { TManagerMeasurers::ReleaseInstance(); },
        [] { TManagerUsers::ReleaseInstance(); },        [] { TManagerDictionaries::ReleaseInstance(); },
        [] { TManagerAccessGroups::ReleaseInstance(); }, [] { TManagerLanguages::ReleaseInstance(); },
        [] { TManagerCustomElement::ReleaseInstance(); },  [] { TManagerElements::ReleaseInstance(); },
        [] { TManagerWeightingTypes::ReleaseInstance(); }, [] { TManagerElemAttribTypes::ReleaseInstance(); },
        [] { TManagerLicence::ReleaseInstance(); },
    };
    return c;
}
