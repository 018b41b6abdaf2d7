#pragma once

#include <QList>
#include <QString>

class QAbstractItemModel;

// Writes the rows of an item model, with its horizontal headers as the first row, to a
// spreadsheet (.xlsx), HTML, RTF, CSV or plain text file. Cells are read with
// Options::role; a number or date value stays a number or date in the spreadsheet, every
// other value is written as its text (in CSV and text files made inert, inertText).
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
    // case); false for another extension. The file is written under its own name: a
    // spreadsheet in today's format also under ".xls".
    static bool listFormatForFileName(const QString &fileName, Format *format);
    // The warning for a list file of a kind the lists are not saved as.
    static QString listNotWrittenText(const QString &fileName);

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

    // A text cell of a CSV or text file as a spreadsheet program must read it: one that
    // begins with =, +, -, @, a tab or a carriage return would run as a formula, so it
    // gets a leading apostrophe; a signed number stays as it is.
    static QString inertText(const QString &text);
    // The same for a text file, whose cells have no quotes: its line breaks become blanks
    // (a reader would start a line there), and then every cell a reader may find in it,
    // from the start, after the separator or after a tab, is made inert as a whole, and
    // so is every such cell that begins with a double quote (after blanks, too).
    static QString inertPlainText(const QString &text, QChar separator);
    static QString csvField(const QString &text);
    static QString htmlEscaped(const QString &text);
    static QString rtfEscaped(const QString &text);
};
