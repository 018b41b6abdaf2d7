#pragma once

#include "core/uDesktop.h"

// The program's desktop: the programs' save dialog, programs started detached, documents
// opened by the desktop's own programs, the main window's close.
class TTarvaloDesktop final : public IDesktop
{
public:
    QString AskSaveFileName(const QString &filter, const QString &title, QString *selectedFilter) override;
    bool StartProgram(const QString &program, const QStringList &arguments) override;
    bool OpenUrl(const QUrl &url) override;
    void CloseProgram() override;
    void ShowPreview(QDialog *preview) override;
};

// The program's navigation: the windows of every subsystem, opened on the main window.
class TTarvaloNavigation final : public INavigation
{
public:
    void OpenWeighing(int weighingId) override;
    void PreviewReceipt(int weighingId) override;
    void PreviewSeriesReceipt(int weighingId) override;
    void OpenElementWindow(int idElementType, int idElement) override;
    QPair<int, QString> ChooseValue(QWidget *owner, int dataType, int kind) override;
    void TemplatesChanged() override;
    bool ScaleInUnattendedUse(int idScale) override;
};

// Installs the one desktop and the one navigation of the program.
void InstallTarvaloDesktop();
