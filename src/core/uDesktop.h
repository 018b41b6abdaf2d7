#pragma once

#include <QPair>
#include <QString>
#include <QStringList>

class QDialog;
class QUrl;
class QWidget;

// What a window asks of the desktop around the program: a file to save to, a program or a
// document to open, the program's end, a preview to run. The composition installs the
// program's own; a test installs a double that records what was asked.
class IDesktop
{
public:
    virtual ~IDesktop() = default;
    // The file chosen to save to (empty when cancelled), a name typed without an extension
    // given the chosen filter's; selectedFilter gets the filter chosen.
    virtual QString AskSaveFileName(const QString &filter, const QString &title, QString *selectedFilter) = 0;
    // Starts a program without waiting for it; false when it could not be started.
    virtual bool StartProgram(const QString &program, const QStringList &arguments) = 0;
    // Opens a document, a folder or an address with the desktop's own program.
    virtual bool OpenUrl(const QUrl &url) = 0;
    // Ends the program as its main window's close does.
    virtual void CloseProgram() = 0;
    // Runs a preview window that the caller made (and owns).
    virtual void ShowPreview(QDialog *preview) = 0;
};

// How a window reaches a window of a higher subsystem, or the main window, without
// knowing it.
class INavigation
{
public:
    virtual ~INavigation() = default;
    // A stored weighing in its own window; returns when that window is gone.
    virtual void OpenWeighing(int weighingId) = 0;
    // The ticket of a weighing, and the series ticket of a series' first weighing, previewed.
    virtual void PreviewReceipt(int weighingId) = 0;
    virtual void PreviewSeriesReceipt(int weighingId) = 0;
    // An element's window (idElement 0: a new element of idElementType).
    virtual void OpenElementWindow(int idElementType, int idElement) = 0;
    // A value of a dictionary or an element kind chosen by the user: (id, name), id 0 when none.
    virtual QPair<int, QString> ChooseValue(QWidget *owner, int dataType, int kind) = 0;
    // The report templates offered on the main window changed.
    virtual void TemplatesChanged() = 0;
    // Whether an unattended-weighing window drives the scale.
    virtual bool ScaleInUnattendedUse(int idScale) = 0;
};

// The installed desktop and navigation. Before any is installed (a test that needs none),
// they are inert: nothing opens or starts, every question is answered no or empty.
IDesktop &Desktop();
INavigation &Navigation();
// Install one (not owned; nullptr puts the inert one back) and answer the one it replaces.
IDesktop *InstallDesktop(IDesktop *desktop);
INavigation *InstallNavigation(INavigation *navigation);
