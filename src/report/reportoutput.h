#pragma once

#include "report/preparedreport.h"
#include "report/reporttextexport.h"

#include <QString>
#include <QStringList>

// How a prepared report goes to paper.
struct ReportPrintOptions
{
    // Empty: the default printer.
    QString printerName;
    int copies = 1;
    // Send the pages as text with escape commands, raw through CUPS (dot-matrix
    // printers), instead of drawing them.
    bool dotMatrix = false;
    ReportTextOptions text;
};

// Output of prepared reports: PDF and PNG files, and printing without a dialog.
namespace ReportOutput {

// Writes every page into one PDF file (page sizes and orientations as prepared).
bool exportPdf(const PreparedReport &report, const QString &fileName, QString *error = nullptr);

// Writes the pages as PNG images at dpi: a single page to fileName, several pages to
// fileName with "_1", "_2" ... before the extension. *written lists the files.
bool exportPng(const PreparedReport &report, const QString &fileName, int dpi = 150,
               QStringList *written = nullptr, QString *error = nullptr);

// Prints without asking: drawn pages through the Qt printer of that name (each page
// with its own size and orientation), or, with dotMatrix, the text bytes as one raw
// CUPS job holding all copies. A printer that does not exist is an error, never a
// silent switch to another printer.
bool print(const PreparedReport &report, const ReportPrintOptions &options, QString *error = nullptr);

// The bytes a dot-matrix print would send, copies included.
bool dotMatrixBytes(const PreparedReport &report, const ReportPrintOptions &options, QByteArray &out,
                    QString *error = nullptr);

} // namespace ReportOutput
