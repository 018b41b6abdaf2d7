/*
 * Holds the process-wide desktop and navigation behind two pointers that start at inert objects,
 * so Desktop() and Navigation() can be called before anything is installed. InstallDesktop and
 * InstallNavigation swap the pointer.
 */
#include "core/uDesktop.h"

#include <QUrl>

namespace {

class TInertDesktop final : public IDesktop
{
public:
    QString AskSaveFileName(const QString &, const QString &, QString *) override { return QString(); }
    bool StartProgram(const QString &, const QStringList &) override { return false; }
    bool OpenUrl(const QUrl &) override { return false; }
    void CloseProgram() override {}
    void ShowPreview(QDialog *) override {}
};

class TInertNavigation final : public INavigation
{
public:
    void OpenWeighing(int) override {}
    void PreviewReceipt(int) override {}
    void PreviewSeriesReceipt(int) override {}
    void OpenElementWindow(int, int) override {}
    QPair<int, QString> ChooseValue(QWidget *, int, int) override { return {0, QString()}; }
    void TemplatesChanged() override {}
    bool ScaleInUnattendedUse(int) override { return false; }
};

// These are static objects, and the install functions never store nullptr, so the pointers below
// are never null.
TInertDesktop g_inertDesktop;
TInertNavigation g_inertNavigation;
IDesktop *g_desktop = &g_inertDesktop;
INavigation *g_navigation = &g_inertNavigation;

} // namespace

IDesktop &Desktop()
{
    return *g_desktop;
}

INavigation &Navigation()
{
    return *g_navigation;
}

IDesktop *InstallDesktop(IDesktop *desktop)
{
    // The inert object is reported as nullptr, so a caller that installs the returned value again
    // puts the inert one back.
    IDesktop *previous = g_desktop == &g_inertDesktop ? nullptr : g_desktop;
    g_desktop = desktop ? desktop : &g_inertDesktop;
    return previous;
}

INavigation *InstallNavigation(INavigation *navigation)
{
    INavigation *previous = g_navigation == &g_inertNavigation ? nullptr : g_navigation;
    g_navigation = navigation ? navigation : &g_inertNavigation;
    return previous;
}
