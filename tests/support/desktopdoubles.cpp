/*
 * Two recording doubles: each constructor installs the object and keeps the one it replaced, and
 * the destructor installs that one again, so nested doubles must end in reverse order. Each
 * override only records its arguments in a public list or counter and returns the answer preset in
 * a public field.
 */
#include "support/desktopdoubles.h"

RecordingDesktop::RecordingDesktop()
{
    m_previous = InstallDesktop(this);
}

RecordingDesktop::~RecordingDesktop()
{
    // The one before comes back, also over the program's own that a composition built
    // meanwhile installed.
    InstallDesktop(m_previous);
}

QString RecordingDesktop::AskSaveFileName(const QString &filter, const QString &title, QString *selected)
{
    askedFilters << filter;
    askedTitles << title;
    // The caller's filter is written only when it passed a pointer and the test set
    // selectedFilter.
    if (selected && !selectedFilter.isEmpty())
        *selected = selectedFilter;
    return saveFileName;
}

bool RecordingDesktop::StartProgram(const QString &program, const QStringList &arguments)
{
    started.append({program, arguments});
    return startAnswer;
}

bool RecordingDesktop::OpenUrl(const QUrl &url)
{
    opened << url;
    return openAnswer;
}

void RecordingDesktop::CloseProgram()
{
    ++closeRequests;
}

void RecordingDesktop::ShowPreview(QDialog *preview)
{
    // QPointer becomes null once the dialog is deleted, so a test can see whether the window
    // destroyed its preview.
    previews << QPointer<QDialog>(preview);
    if (onPreview)
        onPreview(preview);
}

RecordingNavigation::RecordingNavigation()
{
    m_previous = InstallNavigation(this);
}

RecordingNavigation::~RecordingNavigation()
{
    InstallNavigation(m_previous);
}

void RecordingNavigation::OpenWeighing(int weighingId)
{
    openedWeighings << weighingId;
}

void RecordingNavigation::PreviewReceipt(int weighingId)
{
    previewedReceipts << weighingId;
}

void RecordingNavigation::PreviewSeriesReceipt(int weighingId)
{
    previewedSeriesReceipts << weighingId;
}

void RecordingNavigation::OpenElementWindow(int idElementType, int idElement)
{
    openedElementWindows.append({idElementType, idElement});
}

QPair<int, QString> RecordingNavigation::ChooseValue(QWidget *, int dataType, int kind)
{
    choiceRequests.append({dataType, kind});
    return chosenValue;
}

void RecordingNavigation::TemplatesChanged()
{
    ++templatesChanged;
}

bool RecordingNavigation::ScaleInUnattendedUse(int idScale)
{
    askedScales << idScale;
    // Recorded before answering, so askedScales holds every scale asked about, whether listed or
    // not.
    return scalesInUnattendedUse.contains(idScale);
}
