#include "platform/savefiledialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>

QString SaveFileDialog::ask(const Request &request, QString *selectedFilter)
{
    QFileDialog dialog(request.parent, request.title);
    dialog.setObjectName(request.objectName);
    // Qt's own dialog on every desktop: it adds the default extension before it asks
    // whether to replace a file, so its question names the file written. A desktop's
    // dialog asks about the name as typed.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!request.filters.isEmpty())
        dialog.setNameFilters(request.filters.split(QStringLiteral(";;")));
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    const auto followFilter = [&dialog, &request](const QString &filter) {
        const QString suffix = suffixOfFilter(filter);
        dialog.setDefaultSuffix(suffix.isEmpty() ? request.defaultSuffix : suffix);
    };
    followFilter(dialog.selectedNameFilter());
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, followFilter);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    const QString filter = dialog.selectedNameFilter();
    if (selectedFilter)
        *selectedFilter = filter;
    return withFilterSuffix(dialog.selectedFiles().constFirst(), filter, request.defaultSuffix);
}

QString SaveFileDialog::suffixOfFilter(const QString &filter)
{
    static const QRegularExpression pattern(QStringLiteral("\\*\\.([A-Za-z0-9]+)"));
    const QRegularExpressionMatch match = pattern.match(filter);
    return match.hasMatch() ? match.captured(1) : QString();
}

QString SaveFileDialog::withFilterSuffix(const QString &fileName, const QString &filter, const QString &fallback)
{
    if (fileName.isEmpty() || QFileInfo(fileName).fileName().contains(QLatin1Char('.')))
        return fileName;
    QString suffix = suffixOfFilter(filter);
    if (suffix.isEmpty())
        suffix = fallback;
    return suffix.isEmpty() ? fileName : fileName + QLatin1Char('.') + suffix;
}
