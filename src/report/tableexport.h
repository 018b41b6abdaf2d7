#pragma once

#include <QList>
#include <QString>

class QAbstractItemModel;

// Writes the rows of an item model, with its horizontal headers as the first row, to a
// spreadsheet (.xlsx), HTML, RTF, CSV or plain text file. Cells are read with
// Options::role; a number or date value stays a number or date in the spreadsheet, every
// other value is written as its text.
class TableExporter
{
public:
    enum Format { Xlsx, Html, Rtf, Csv, Txt };

    struct Options
    {
        QList<int> columns;        // model columns in output order; empty: all of them
        QString sheetName;         // spreadsheet sheet, HTML/RTF title
        QChar separator = u';';    // CSV and TXT
        int role = 0;              // Qt::DisplayRole
        bool fitColumnWidths = true;
    };

    // The format a file name asks for by its extension (any letter case): .xlsx/.xls
    // spreadsheet, .htm/.html HTML, .rtf RTF, .csv CSV, anything else text.
    static Format formatForFileName(const QString &fileName);
    // The lists the windows save: text, CSV or a spreadsheet by the extension (any letter
    // case), ".xls" written in today's format under ".xlsx". False for another extension.
    static bool listFormatForFileName(QString &fileName, Format *format);

    // False with a message in *error when the file cannot be written; an existing file
    // is replaced only by a complete export.
    static bool exportModel(const QAbstractItemModel &model, const QString &fileName, Format format,
                            const Options &options, QString *error = nullptr);
    static bool exportModel(const QAbstractItemModel &model, const QString &fileName, const Options &options,
                            QString *error = nullptr)
    {
        return exportModel(model, fileName, formatForFileName(fileName), options, error);
    }

    // A sheet name a spreadsheet accepts: without []:*?/\, no apostrophe at either end,
    // at most 31 characters, never empty.
    static QString sheetName(const QString &wanted);
    // A proposed file name (no folder) without the characters a path cannot hold.
    static QString fileNamePart(const QString &wanted);

    static QString csvField(const QString &text);
    static QString htmlEscaped(const QString &text);
    static QString rtfEscaped(const QString &text);
};
