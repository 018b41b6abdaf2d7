/*
 * Implements the IDesktop and INavigation interfaces that other parts of the program call, and
 * installs one static instance of each. The desktop methods delegate to the save dialog, detached
 * process start, QDesktopServices, and the main window's close. The navigation methods find the
 * main window through TFormMainTarvalo::Instance and open or bring forward its child windows,
 * returning quietly when there is none; weighings open modally in a local event loop, and receipts
 * go through the receipt manager.
 */
#include "app/uDesktopWiring.h"

#include "core/frmAppMessages.h"
#include "core/frmMainTarvalo.h"
#include "core/uHelpFunctions.h"
#include "core/uItemDbBase.h"
#include "masterdata/frmElement.h"
#include "masterdata/frmSearcher.h"
#include "platform/savefiledialog.h"
#include "weighing/cManagerReceipt.h"
#include "weighing/frmWeighting.h"
#include "weighing/uAncestorForScale.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QEventLoop>
#include <QUrl>

QString TTarvaloDesktop::AskSaveFileName(const QString &filter, const QString &title, QString *selectedFilter)
{
    SaveFileDialog::Request request;
    // The dialog is parented to whichever window is active at the call, so it opens over that
    // window.
    request.parent = QApplication::activeWindow();
    request.title = title;
    request.filters = filter;
    return SaveFileDialog::ask(request, selectedFilter);
}

bool TTarvaloDesktop::StartProgram(const QString &program, const QStringList &arguments)
{
    return THelpFunctions::StartDetached(program, arguments);
}

bool TTarvaloDesktop::OpenUrl(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

void TTarvaloDesktop::CloseProgram()
{
    if (TFormMainTarvalo *main = TFormMainTarvalo::Instance())
        main->CloseMainWindow();
}

void TTarvaloDesktop::ShowPreview(QDialog *preview)
{
    preview->exec();
}

// A stored weighing opens modally: the list waits for it and shows the change at once.
void TTarvaloNavigation::OpenWeighing(int weighingId)
{
    // OpenWeighing returns only after the window is destroyed, because the local loop quits on
    // destroyed.
    auto *window = new TFormWeighting(nullptr, weighingId);
    window->setWindowFlag(Qt::Window);
    window->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    window->show();
    loop.exec();
}

void TTarvaloNavigation::PreviewReceipt(int weighingId)
{
    // This differs from PreviewSeriesReceipt only in the second argument, false here and true
    // there; a failure with an empty message shows nothing.
    const TResultRec result = TManagerReceipt::GetInstance()->PrintReceipt(weighingId, false, false);
    if (!result.Success && !result.Msg.isEmpty())
        ShowError(result.Msg);
}

void TTarvaloNavigation::PreviewSeriesReceipt(int weighingId)
{
    const TResultRec result = TManagerReceipt::GetInstance()->PrintReceipt(weighingId, true, false);
    if (!result.Success && !result.Msg.isEmpty())
        ShowError(result.Msg);
}

// An element's open window comes forward instead of a second one.
void TTarvaloNavigation::OpenElementWindow(int idElementType, int idElement)
{
    TFormMainTarvalo *main = TFormMainTarvalo::Instance();
    if (!main)
        return;
    // Only a stored element (id above 0) is looked for; an id of 0 or less always opens a new
    // window.
    if (TFormElement *open = idElement > 0 ? TFormElement::FindChildWindow(idElement) : nullptr) {
        main->ShowChildWindow(open);
        return;
    }
    main->AddChildWindow(new TFormElement(idElementType, idElement, true));
}

QPair<int, QString> TTarvaloNavigation::ChooseValue(QWidget *owner, int dataType, int kind)
{
    TItemDBBase target;
    TFormSearcher searcher(owner, &target, THelpFunctions::MakeSearcherParams(dataType, kind, false));
    // A cancelled search returns id 0 and an empty name.
    if (searcher.exec() == QDialog::Accepted)
        return {target.Id(), target.Name()};
    return {0, QString()};
}

void TTarvaloNavigation::TemplatesChanged()
{
    if (TFormMainTarvalo *main = TFormMainTarvalo::Instance())
        main->BuildCustomReportButtons();
}

// The terminal of a scale that an unattended window drives keeps its configuration closed.
bool TTarvaloNavigation::ScaleInUnattendedUse(int idScale)
{
    TFormMainTarvalo *main = TFormMainTarvalo::Instance();
    if (!main)
        return false;
    for (QWidget *w : main->ChildWindows()) {
        auto *scaleWindow = qobject_cast<TFormAncestorForScale *>(w);
        // A scale window counts as unattended only when its ClassName is exactly "TFormAutomat"
        // and it drives this scale.
        if (scaleWindow && scaleWindow->ClassName() == QLatin1String("TFormAutomat")
            && scaleWindow->GetScaleId() == idScale)
            return true;
    }
    return false;
}

void InstallTarvaloDesktop()
{
    // Function-local statics live until the program ends, so the pointers handed to InstallDesktop
    // and InstallNavigation stay valid; a second call installs the same two objects again.
    static TTarvaloDesktop desktop;
    static TTarvaloNavigation navigation;
    InstallDesktop(&desktop);
    InstallNavigation(&navigation);
}
