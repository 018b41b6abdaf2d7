/*
 * Asks for a target file and maps its name to a supported list format. It then fills the export
 * options from the caller's sheet name and the station's separator, lets the caller's Prepare
 * adjust them, and writes the model through TableExporter.
 */
#include "weighing/uListExport.h"

#include "core/cManagerSettings.h"
#include "core/frmAppMessages.h"
#include "core/uDesktop.h"
#include "platform/savefiledialog.h"

namespace ListExport {

void SaveList(const QString &dialogTitle, const QString &sheetName, const QAbstractItemModel &model,
              const Prepare &prepare)
{
    QString chosen;
    QString file = Desktop().AskSaveFileName(
        QStringLiteral("Text file (*.txt);;Csv file (*.csv);;Excel file (*.xlsx *.xls)"), dialogTitle, &chosen);
    // An empty name means the dialog was cancelled, so nothing is written or shown.
    if (file.isEmpty())
        return;
    // A name typed without an extension is saved as the chosen kind of file (text by default).
    file = SaveFileDialog::withFilterSuffix(file, chosen, QStringLiteral("txt"));
    TableExporter::Format format;
    if (!TableExporter::listFormatForFileName(file, &format)) {
        ShowWarning(TableExporter::listNotWrittenText(file));
        return;
    }
    TableExporter::Options options;
    options.sheetName = sheetName;
    const QString separator = TManagerSettings::GetInstance()->GetExportSeparator();
    // Only the first character of the configured separator is used; an empty setting falls back to
    // a semicolon.
    options.separator = separator.isEmpty() ? QChar(u';') : separator.at(0);
    options.role = Qt::DisplayRole;
    // Prepare runs last, so it can override the separator and role set above.
    if (prepare)
        prepare(format, options);
    QString error;
    if (!TableExporter::exportModel(model, file, format, options, &error))
        ShowError(error);
}

} // namespace ListExport
