#include "platform/savefiledialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

// The folder of the last file saved in this session; empty before the first.
QString &lastFolder()
{
    static QString folder;
    return folder;
}

// Qt's dialog adds its default extension only to a name without a dot, and then asks
// about replacing that name. The name gets the filter's extension here first, so the
// question is about the file that is written.
class ExtendingFileDialog final : public QFileDialog
{
public:
    explicit ExtendingFileDialog(const SaveFileDialog::Request &request)
        : QFileDialog(request.parent, request.title), m_defaultSuffix(request.defaultSuffix),
          m_filtered(!request.filters.isEmpty())
    {
    }

    // The extensions of a filter, or the default one when it names none.
    QStringList suffixesOf(const QString &filter) const
    {
        QStringList suffixes = m_filtered ? SaveFileDialog::suffixesOfFilter(filter) : QStringList();
        if (suffixes.isEmpty() && !m_defaultSuffix.isEmpty())
            suffixes << m_defaultSuffix;
        return suffixes;
    }
    QStringList chosenSuffixes() const { return suffixesOf(selectedNameFilter()); }

    void accept() override
    {
        auto *edit = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        const QString text = edit ? edit->text() : QString();
        // ".." and a folder's name move the dialog; they are no file names.
        if (edit && !text.trimmed().isEmpty() && text != QLatin1String("..")) {
            const QStringList files = selectedFiles();
            if (!files.isEmpty() && !QFileInfo(files.constFirst()).isDir()) {
                const QString extended = SaveFileDialog::withOneOfSuffixes(text, chosenSuffixes());
                if (extended != text)
                    edit->setText(extended);
            }
        }
        QFileDialog::accept();
    }

private:
    QString m_defaultSuffix;
    bool m_filtered;
};

} // namespace

QString SaveFileDialog::ask(const Request &request, QString *selectedFilter)
{
    ExtendingFileDialog dialog(request);
    dialog.setObjectName(request.objectName);
    // Qt's own dialog on every desktop: a desktop's dialog asks about the name as typed,
    // before the extension is added.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!request.filters.isEmpty())
        dialog.setNameFilters(request.filters.split(QStringLiteral(";;")));
    // Without a folder of its own the dialog would open in the working folder, the
    // program's.
    const QFileInfo proposed(request.fileName);
    if (request.fileName.isEmpty() || (proposed.isRelative() && !request.fileName.contains(QLatin1Char('/')))) {
        const QString &last = lastFolder();
        dialog.setDirectory(!last.isEmpty() && QFileInfo(last).isDir() ? last : defaultFolder());
    }
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    const auto followFilter = [&dialog](const QString &filter) {
        dialog.setDefaultSuffix(dialog.suffixesOf(filter).value(0));
    };
    followFilter(dialog.selectedNameFilter());
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, followFilter);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    const QString filter = dialog.selectedNameFilter();
    if (selectedFilter)
        *selectedFilter = request.filters.isEmpty() ? QString() : filter;
    const QString file = withOneOfSuffixes(dialog.selectedFiles().constFirst(), dialog.chosenSuffixes());
    lastFolder() = QFileInfo(file).absolutePath();
    return file;
}

QStringList SaveFileDialog::suffixesOfFilter(const QString &filter)
{
    static const QRegularExpression pattern(QStringLiteral("\\*\\.([A-Za-z0-9]+)"));
    QStringList suffixes;
    for (const QRegularExpressionMatch &match : pattern.globalMatch(filter))
        suffixes << match.captured(1);
    return suffixes;
}

QString SaveFileDialog::suffixOfFilter(const QString &filter)
{
    return suffixesOfFilter(filter).value(0);
}

QString SaveFileDialog::withFilterSuffix(const QString &fileName, const QString &filter, const QString &fallback)
{
    if (filter.isEmpty()) {
        if (fallback.isEmpty() || !QFileInfo(fileName).suffix().isEmpty())
            return fileName;
        return withOneOfSuffixes(fileName, {fallback});
    }
    QStringList suffixes = suffixesOfFilter(filter);
    if (suffixes.isEmpty() && !fallback.isEmpty())
        suffixes << fallback;
    return withOneOfSuffixes(fileName, suffixes);
}

QString SaveFileDialog::withOneOfSuffixes(const QString &fileName, const QStringList &suffixes)
{
    if (fileName.isEmpty() || suffixes.isEmpty())
        return fileName;
    const qsizetype slash = fileName.lastIndexOf(QLatin1Char('/'));
    const QString name = fileName.mid(slash + 1);
    for (const QString &suffix : suffixes) {
        if (name.size() > suffix.size() + 1 && name.endsWith(QLatin1Char('.') + suffix, Qt::CaseInsensitive))
            return fileName;
    }
    // "report." is "report" with the extension to come, not a name of its own.
    QString base = fileName;
    qsizetype dots = 0;
    while (dots < name.size() && name.at(name.size() - 1 - dots) == QLatin1Char('.'))
        ++dots;
    if (dots < name.size())
        base.chop(dots);
    return base + QLatin1Char('.') + suffixes.constFirst();
}

QString SaveFileDialog::defaultFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return QFileInfo(documents).absoluteFilePath();
    return QDir::homePath();
}
