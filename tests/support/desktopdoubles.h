#pragma once

#include "core/uDesktop.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <utility>

// Puts a desktop in place while it lives and the one before it back after, e.g. the
// program's own for a test that drives the real save dialog.
class DesktopInstalled
{
public:
    explicit DesktopInstalled(IDesktop *desktop) : m_previous(InstallDesktop(desktop)) {}
    ~DesktopInstalled() { InstallDesktop(m_previous); }
    DesktopInstalled(const DesktopInstalled &) = delete;
    DesktopInstalled &operator=(const DesktopInstalled &) = delete;

private:
    IDesktop *m_previous;
};

class NavigationInstalled
{
public:
    explicit NavigationInstalled(INavigation *navigation) : m_previous(InstallNavigation(navigation)) {}
    ~NavigationInstalled() { InstallNavigation(m_previous); }
    NavigationInstalled(const NavigationInstalled &) = delete;
    NavigationInstalled &operator=(const NavigationInstalled &) = delete;

private:
    INavigation *m_previous;
};

// A desktop that records what the windows ask of it and starts, opens and closes nothing.
// It is the installed one while it lives:
//   RecordingDesktop desktop;
//   desktop.saveFileName = folder + "list.csv";
//   w->actSaveList->trigger();
//   QCOMPARE(desktop.askedFilters.size(), 1);
class RecordingDesktop final : public IDesktop
{
public:
    RecordingDesktop();
    ~RecordingDesktop() override;
    RecordingDesktop(const RecordingDesktop &) = delete;
    RecordingDesktop &operator=(const RecordingDesktop &) = delete;

    // The answers: the file the save dialog "chose" (empty: cancelled) and the filter chosen
    // with it (none when empty); whether a program starts and a document opens.
    QString saveFileName;
    QString selectedFilter;
    bool startAnswer = true;
    bool openAnswer = true;
    // What is done with a preview besides recording it (nothing: it stays hidden).
    std::function<void(QDialog *)> onPreview;

    // What was asked.
    QStringList askedFilters;
    QStringList askedTitles;
    QList<std::pair<QString, QStringList>> started;
    QList<QUrl> opened;
    int closeRequests = 0;
    QList<QPointer<QDialog>> previews;

    QString AskSaveFileName(const QString &filter, const QString &title, QString *selected) override;
    bool StartProgram(const QString &program, const QStringList &arguments) override;
    bool OpenUrl(const QUrl &url) override;
    void CloseProgram() override;
    void ShowPreview(QDialog *preview) override;

private:
    IDesktop *m_previous = nullptr;
};

// A navigation that records which windows were asked for and opens none. It is the
// installed one while it lives.
class RecordingNavigation final : public INavigation
{
public:
    RecordingNavigation();
    ~RecordingNavigation() override;
    RecordingNavigation(const RecordingNavigation &) = delete;
    RecordingNavigation &operator=(const RecordingNavigation &) = delete;

    // The answers: the scales an unattended window drives, the value "chosen".
    QList<int> scalesInUnattendedUse;
    QPair<int, QString> chosenValue{0, QString()};

    // What was asked.
    QList<int> openedWeighings;
    QList<int> previewedReceipts;
    QList<int> previewedSeriesReceipts;
    QList<std::pair<int, int>> openedElementWindows;  // (element type, element)
    QList<std::pair<int, int>> choiceRequests;        // (data type, kind)
    int templatesChanged = 0;
    QList<int> askedScales;

    void OpenWeighing(int weighingId) override;
    void PreviewReceipt(int weighingId) override;
    void PreviewSeriesReceipt(int weighingId) override;
    void OpenElementWindow(int idElementType, int idElement) override;
    QPair<int, QString> ChooseValue(QWidget *owner, int dataType, int kind) override;
    void TemplatesChanged() override;
    bool ScaleInUnattendedUse(int idScale) override;

private:
    INavigation *m_previous = nullptr;
};
