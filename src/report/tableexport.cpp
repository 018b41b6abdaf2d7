#include "report/tableexport.h"

#include "platform/language.h"
#include "platform/lazylibrary.h"
#include "platform/wholewrite.h"

#include <QAbstractItemModel>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QRegularExpression>
#include <QStringConverter>
#include <QTemporaryFile>
#include <QTextStream>

#include <xlsxwriter.h>

#include <algorithm>

namespace {

// Which file was not written and, when known, why: the operator looks for it by name.
QString notWrittenText(const QString &fileName, const QString &reason)
{
    const QString text = Lang::text("Nie można zapisać pliku %1", "The file %1 cannot be written",
                                    "Die Datei %1 kann nicht geschrieben werden", "No se puede escribir el archivo %1")
                             .arg(fileName);
    return reason.isEmpty() ? text + QLatin1Char('.') : text + QStringLiteral(": ") + reason;
}

enum class CellKind { Empty, Number, Date, DateTime, Time, Text };

struct Cell
{
    CellKind kind = CellKind::Empty;
    double number = 0;
    QDateTime dateTime;
    QString text;
};

bool isNumberType(int typeId)
{
    switch (typeId) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

Cell readCell(const QVariant &value)
{
    Cell cell;
    if (!value.isValid() || value.isNull())
        return cell;
    const int type = value.metaType().id();
    if (isNumberType(type)) {
        cell.kind = CellKind::Number;
        cell.number = value.toDouble();
        cell.text = (type == QMetaType::Double || type == QMetaType::Float) ? QString::number(cell.number, 'g', 15)
                                                                           : value.toString();
    } else if (type == QMetaType::QDate) {
        cell.kind = CellKind::Date;
        cell.dateTime = QDateTime(value.toDate(), QTime(0, 0));
        cell.text = value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    } else if (type == QMetaType::QDateTime) {
        cell.kind = CellKind::DateTime;
        cell.dateTime = value.toDateTime();
        cell.text = cell.dateTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    } else if (type == QMetaType::QTime) {
        cell.kind = CellKind::Time;
        cell.dateTime = QDateTime(QDate(1899, 12, 31), value.toTime());
        cell.text = value.toTime().toString(QStringLiteral("HH:mm:ss"));
    } else {
        cell.text = value.toString();
        cell.kind = cell.text.isEmpty() ? CellKind::Empty : CellKind::Text;
    }
    return cell;
}

struct Table
{
    QStringList headers;
    QList<QList<Cell>> rows;
    QList<bool> numeric; // a column whose filled cells are all numbers
};

Table readTable(const QAbstractItemModel &model, const TableExporter::Options &options)
{
    QList<int> columns = options.columns;
    if (columns.isEmpty()) {
        for (int c = 0; c < model.columnCount(); ++c)
            columns << c;
    }
    const int role = options.role;
    Table table;
    for (int c : columns)
        table.headers << model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    table.numeric = QList<bool>(columns.size(), true);
    QList<bool> anyFilled(columns.size(), false);
    const int rowCount = model.rowCount();
    table.rows.reserve(rowCount);
    for (int r = 0; r < rowCount; ++r) {
        QList<Cell> row;
        row.reserve(columns.size());
        for (int i = 0; i < columns.size(); ++i) {
            Cell cell = readCell(model.data(model.index(r, columns.at(i)), role));
            if (cell.kind != CellKind::Empty) {
                anyFilled[i] = true;
                if (cell.kind != CellKind::Number)
                    table.numeric[i] = false;
            }
            row << cell;
        }
        table.rows << row;
    }
    for (int i = 0; i < columns.size(); ++i)
        table.numeric[i] = table.numeric.at(i) && anyFilled.at(i);
    return table;
}

QString withoutControls(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar ch : text) {
        if (ch.unicode() < 0x20 && ch != u'\n' && ch != u'\t')
            continue;
        out += ch;
    }
    return out;
}

// libxlsxwriter is loaded with the first spreadsheet export, not with the program; the
// calls are the library's own, resolved by name.
struct Xlsx : LazyLibrary
{
    decltype(&::workbook_new) workbook_new = nullptr;
    decltype(&::workbook_add_worksheet) workbook_add_worksheet = nullptr;
    decltype(&::workbook_add_format) workbook_add_format = nullptr;
    decltype(&::workbook_close) workbook_close = nullptr;
    decltype(&::lxw_workbook_free) lxw_workbook_free = nullptr;
    decltype(&::format_set_bold) format_set_bold = nullptr;
    decltype(&::format_set_num_format) format_set_num_format = nullptr;
    decltype(&::worksheet_write_string) worksheet_write_string = nullptr;
    decltype(&::worksheet_write_number) worksheet_write_number = nullptr;
    decltype(&::worksheet_write_datetime) worksheet_write_datetime = nullptr;
    decltype(&::worksheet_set_column) worksheet_set_column = nullptr;
    decltype(&::lxw_strerror) lxw_strerror = nullptr;

    Xlsx()
    {
        QLibrary lib;
        if (!loadSystem(lib, "xlsxwriter", 4, QStringLiteral("libxlsxwriter")))
            return;
        // All or none: a half-resolved library is not used.
        const bool all = resolve(lib, workbook_new, "workbook_new")
                         && resolve(lib, workbook_add_worksheet, "workbook_add_worksheet")
                         && resolve(lib, workbook_add_format, "workbook_add_format")
                         && resolve(lib, workbook_close, "workbook_close")
                         && resolve(lib, lxw_workbook_free, "lxw_workbook_free")
                         && resolve(lib, format_set_bold, "format_set_bold")
                         && resolve(lib, format_set_num_format, "format_set_num_format")
                         && resolve(lib, worksheet_write_string, "worksheet_write_string")
                         && resolve(lib, worksheet_write_number, "worksheet_write_number")
                         && resolve(lib, worksheet_write_datetime, "worksheet_write_datetime")
                         && resolve(lib, worksheet_set_column, "worksheet_set_column")
                         && resolve(lib, lxw_strerror, "lxw_strerror");
        if (!all)
            workbook_new = nullptr;
    }
    bool isLoaded() const { return workbook_new != nullptr; }
};

const Xlsx &xlsx()
{
    static const Xlsx loaded;
    return loaded;
}

// Why a spreadsheet refused a cell: a list larger than a sheet says so in the station's
// language, any other refusal in the writer's words.
QString refusedCellText(const Table &table, const Xlsx &x, lxw_error refused)
{
    if (refused != LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE)
        return QString::fromUtf8(x.lxw_strerror(refused));
    return Lang::text("lista ma %1 wierszy i %2 kolumn, a arkusz mieści najwyżej %3 wierszy (z nagłówkiem) i %4 "
                      "kolumn",
                      "the list has %1 rows and %2 columns, a sheet holds at most %3 rows (with the header) and %4 "
                      "columns",
                      "die Liste hat %1 Zeilen und %2 Spalten, ein Tabellenblatt fasst höchstens %3 Zeilen (mit der "
                      "Kopfzeile) und %4 Spalten",
                      "la lista tiene %1 filas y %2 columnas, una hoja admite como máximo %3 filas (con la cabecera) "
                      "y %4 columnas")
        .arg(table.rows.size())
        .arg(table.headers.size())
        .arg(LXW_ROW_MAX)
        .arg(LXW_COL_MAX);
}

// The most characters a spreadsheet cell holds.
constexpr qsizetype kCellTextMax = 32767;

// Which text a cell cannot hold, in the station's language: the list's row (counted from
// 1, below the header) and the column's header, its length and the limit.
QString cellTooLongText(const Table &table, qsizetype row, int column, qsizetype length)
{
    return Lang::text("tekst w wierszu %1, w kolumnie „%2”, ma %3 znaków, a komórka arkusza mieści najwyżej %4",
                      "the text in row %1, column \"%2\", has %3 characters, a sheet's cell holds at most %4",
                      "der Text in Zeile %1, Spalte „%2“, hat %3 Zeichen, eine Zelle des Tabellenblatts fasst "
                      "höchstens %4",
                      "el texto de la fila %1, columna «%2», tiene %3 caracteres, una celda de la hoja admite como "
                      "máximo %4")
        .arg(QString::number(row + 1), withoutControls(table.headers.value(column)), QString::number(length),
             QString::number(kCellTextMax));
}

// Puts the finished workbook in its place as the text exports are written: the file
// appears whole or not at all, a new file gets the mode the user's umask gives and a
// replaced one keeps its own.
bool placeWorkbook(const QString &workbookPath, const QString &fileName, QString *error)
{
    QFile source(workbookPath);
    if (!source.open(QIODevice::ReadOnly)) {
        if (error)
            *error = notWrittenText(fileName, source.errorString());
        return false;
    }
    const QString notWritten = saveWhole(fileName, source.readAll());
    if (!notWritten.isEmpty()) {
        if (error)
            *error = notWrittenText(fileName, notWritten);
        return false;
    }
    return true;
}

bool writeXlsx(const Table &table, const QString &fileName, const TableExporter::Options &options, QString *error)
{
    const Xlsx &x = xlsx();
    if (!x.isLoaded()) {
        if (error)
            *error = x.missingText();
        return false;
    }
    // The writer needs a path of its own; the workbook is built there and only a complete
    // one reaches the file chosen.
    const QFileInfo target(fileName);
    QTemporaryFile temp(target.absolutePath() + QStringLiteral("/.tarvalo_export_XXXXXX.xlsx"));
    if (!temp.open()) {
        if (error)
            *error = notWrittenText(fileName, temp.errorString());
        return false;
    }
    const QByteArray tempPath = QFile::encodeName(temp.fileName());
    temp.close();

    lxw_workbook *workbook = x.workbook_new(tempPath.constData());
    if (!workbook) {
        if (error)
            *error = QStringLiteral("The spreadsheet %1 cannot be created.").arg(fileName);
        return false;
    }
    const QByteArray sheet = TableExporter::sheetName(options.sheetName).toUtf8();
    lxw_worksheet *worksheet = x.workbook_add_worksheet(workbook, sheet.constData());
    lxw_format *bold = x.workbook_add_format(workbook);
    lxw_format *dateFormat = x.workbook_add_format(workbook);
    lxw_format *dateTimeFormat = x.workbook_add_format(workbook);
    lxw_format *timeFormat = x.workbook_add_format(workbook);
    if (!worksheet || !bold || !dateFormat || !dateTimeFormat || !timeFormat) {
        x.lxw_workbook_free(workbook);
        if (error)
            *error = QStringLiteral("The spreadsheet %1 cannot be created.").arg(fileName);
        return false;
    }
    x.format_set_bold(bold);
    x.format_set_num_format(dateFormat, "yyyy-mm-dd");
    x.format_set_num_format(dateTimeFormat, "yyyy-mm-dd hh:mm:ss");
    x.format_set_num_format(timeFormat, "hh:mm:ss");

    // A cell the writer refuses (past the sheet's last row or column) would be missing
    // from a file reported as saved: the first refusal ends the export.
    lxw_error refused = LXW_NO_ERROR;
    QString longText;
    QList<int> widths;
    for (int c = 0; c < table.headers.size() && refused == LXW_NO_ERROR; ++c) {
        const QByteArray header = withoutControls(table.headers.at(c)).toUtf8();
        refused = x.worksheet_write_string(worksheet, 0, lxw_col_t(c), header.constData(), bold);
        widths << int(table.headers.at(c).size());
    }
    for (qsizetype r = 0; r < table.rows.size() && refused == LXW_NO_ERROR; ++r) {
        const QList<Cell> &row = table.rows.at(r);
        const lxw_row_t xr = lxw_row_t(r + 1);
        for (int c = 0; c < row.size() && refused == LXW_NO_ERROR; ++c) {
            const Cell &cell = row.at(c);
            const lxw_col_t xc = lxw_col_t(c);
            switch (cell.kind) {
            case CellKind::Empty:
                break;
            case CellKind::Number:
                refused = x.worksheet_write_number(worksheet, xr, xc, cell.number, nullptr);
                break;
            case CellKind::Date:
            case CellKind::DateTime:
            case CellKind::Time: {
                const QDate d = cell.dateTime.date();
                const QTime t = cell.dateTime.time();
                lxw_datetime dt{};
                if (cell.kind != CellKind::Time) {
                    dt.year = d.year();
                    dt.month = d.month();
                    dt.day = d.day();
                }
                dt.hour = t.hour();
                dt.min = t.minute();
                dt.sec = t.second() + t.msec() / 1000.0;
                lxw_format *format = cell.kind == CellKind::Date       ? dateFormat
                                     : cell.kind == CellKind::DateTime ? dateTimeFormat
                                                                       : timeFormat;
                refused = x.worksheet_write_datetime(worksheet, xr, xc, &dt, format);
                break;
            }
            case CellKind::Text: {
                // A text longer than a cell holds is not cut to fit: the export says so.
                const QString text = withoutControls(cell.text);
                if (text.size() > kCellTextMax) {
                    longText = cellTooLongText(table, r, c, text.size());
                    refused = LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED;
                    break;
                }
                refused = x.worksheet_write_string(worksheet, xr, xc, text.toUtf8().constData(), nullptr);
                break;
            }
            }
            if (options.fitColumnWidths)
                widths[c] = std::max(widths.at(c), int(cell.text.size()));
        }
    }
    if (options.fitColumnWidths) {
        for (int c = 0; c < widths.size() && refused == LXW_NO_ERROR; ++c)
            refused = x.worksheet_set_column(worksheet, lxw_col_t(c), lxw_col_t(c), std::clamp(widths.at(c) + 2, 6, 80),
                                             nullptr);
    }
    if (refused != LXW_NO_ERROR) {
        x.lxw_workbook_free(workbook);
        if (error)
            *error = notWrittenText(fileName, longText.isEmpty() ? refusedCellText(table, x, refused) : longText);
        return false;
    }
    const lxw_error result = x.workbook_close(workbook);
    if (result != LXW_NO_ERROR) {
        if (error)
            *error = notWrittenText(fileName, QString::fromUtf8(x.lxw_strerror(result)));
        return false;
    }
    return placeWorkbook(temp.fileName(), fileName, error);
}

QString htmlDocument(const Table &table, const TableExporter::Options &options)
{
    QString out;
    QTextStream s(&out);
    const QString title = TableExporter::htmlEscaped(options.sheetName);
    s << "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>" << title
      << "</title>\n</head>\n<body>\n<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\n<thead>\n<tr>";
    for (const QString &header : table.headers)
        s << "<th>" << TableExporter::htmlEscaped(header) << "</th>";
    s << "</tr>\n</thead>\n<tbody>\n";
    for (const QList<Cell> &row : table.rows) {
        s << "<tr>";
        for (int c = 0; c < row.size(); ++c) {
            const Cell &cell = row.at(c);
            if (cell.kind == CellKind::Number)
                s << "<td align=\"right\">";
            else
                s << "<td>";
            s << TableExporter::htmlEscaped(cell.text) << "</td>";
        }
        s << "</tr>\n";
    }
    s << "</tbody>\n</table>\n</body>\n</html>\n";
    return out;
}

QString rtfDocument(const Table &table)
{
    const int columns = int(table.headers.size());
    QList<int> widths(columns, 0);
    for (int c = 0; c < columns; ++c)
        widths[c] = int(table.headers.at(c).size());
    for (const QList<Cell> &row : table.rows)
        for (int c = 0; c < columns; ++c)
            widths[c] = std::max(widths.at(c), int(row.at(c).text.size()));
    QString rowDef = QStringLiteral("\\trowd\\trgaph70");
    int edge = 0;
    for (int c = 0; c < columns; ++c) {
        edge += std::clamp(widths.at(c) + 2, 6, 60) * 110;
        rowDef += QStringLiteral("\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10"
                                 "\\clbrdrr\\brdrs\\brdrw10\\cellx%1")
                      .arg(edge);
    }
    QString out;
    QTextStream s(&out);
    s << "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\fs18\n";
    s << rowDef << "\n";
    for (const QString &header : table.headers)
        s << "\\pard\\intbl{\\b " << TableExporter::rtfEscaped(header) << "}\\cell\n";
    s << "\\row\n";
    for (const QList<Cell> &row : table.rows) {
        s << rowDef << "\n";
        for (const Cell &cell : row)
            s << (cell.kind == CellKind::Number ? "\\pard\\intbl\\qr " : "\\pard\\intbl ")
              << TableExporter::rtfEscaped(cell.text) << "\\cell\n";
        s << "\\row\n";
    }
    s << "\\pard\n}\n";
    return out;
}

QString separatedDocument(const Table &table, QChar separator, bool quoted)
{
    const QString lineEnd = quoted ? QStringLiteral("\r\n") : QStringLiteral("\n");
    // Numbers and dates are written as they are; every text is made inert.
    auto field = [quoted, separator](const QString &cellText, bool isText = true) {
        if (quoted)
            return TableExporter::csvField(isText ? TableExporter::inertText(cellText) : cellText);
        return isText ? TableExporter::inertPlainText(cellText, separator) : cellText;
    };
    QString out;
    QStringList line;
    for (const QString &header : table.headers)
        line << field(header);
    out += line.join(separator) + lineEnd;
    for (const QList<Cell> &row : table.rows) {
        line.clear();
        for (const Cell &cell : row)
            line << field(cell.text, cell.kind == CellKind::Text);
        out += line.join(separator) + lineEnd;
    }
    return out;
}

// A reader takes a cell that begins with a double quote as quoted, even over separators
// and line ends: "" inside is one quote, and what follows the closing quote is appended
// to what stood inside. True when the cell it reads would start a formula, or when the
// quote is not closed within the cell (it would take the rest of the row and the next
// lines into this cell). A signed number in quotes is no exception: a reader that divides
// only at tabs appends the rest of the row to it.
bool quotedCellStartsFormula(const QString &cell)
{
    const QString inside = cell.mid(1);
    if (!inside.contains(u'"'))
        return true;
    if (inside.startsWith(QLatin1String("\"\"")))
        return false; // the cell read begins with a quote
    // Empty quotes: the cell read is what follows them.
    QString read = inside.startsWith(u'"') ? inside.mid(1) : inside;
    while (read.startsWith(u' '))
        read.remove(0, 1);
    const QString first = read.left(1);
    return TableExporter::inertText(first) != first;
}

bool writeText(const QString &fileName, const QString &text, bool withBom, QString *error)
{
    QByteArray bytes = text.toUtf8();
    if (withBom)
        bytes.prepend("\xEF\xBB\xBF");
    const QString notWritten = saveWhole(fileName, bytes);
    if (!notWritten.isEmpty()) {
        if (error)
            *error = notWrittenText(fileName, notWritten);
        return false;
    }
    return true;
}

} // namespace

TableExporter::Format TableExporter::formatForFileName(const QString &fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == u"xlsx" || suffix == u"xls")
        return Xlsx;
    if (suffix == u"htm" || suffix == u"html")
        return Html;
    if (suffix == u"rtf")
        return Rtf;
    if (suffix == u"csv")
        return Csv;
    return Txt;
}

bool TableExporter::listFormatForFileName(const QString &fileName, Format *format)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == u"csv")
        *format = Csv;
    else if (suffix == u"txt")
        *format = Txt;
    else if (suffix == u"xlsx" || suffix == u"xls")
        *format = Xlsx;
    else
        return false;
    return true;
}

QString TableExporter::listNotWrittenText(const QString &fileName)
{
    return Lang::text("Plik %1 nie został zapisany: lista zapisuje się do pliku txt, csv lub xlsx.",
                      "The file %1 was not written: the list is saved as a txt, csv or xlsx file.",
                      "Die Datei %1 wurde nicht geschrieben: die Liste wird als txt-, csv- oder xlsx-Datei "
                      "gespeichert.",
                      "El archivo %1 no se ha escrito: la lista se guarda como archivo txt, csv o xlsx.")
        .arg(fileName);
}

bool TableExporter::exportModel(const QAbstractItemModel &model, const QString &fileName, Format format,
                                const Options &options, QString *error)
{
    Options effective = options;
    if (effective.role == 0)
        effective.role = Qt::DisplayRole;
    const Table table = readTable(model, effective);
    switch (format) {
    case Xlsx:
        return writeXlsx(table, fileName, effective, error);
    case Html:
        return writeText(fileName, htmlDocument(table, effective), false, error);
    case Rtf:
        return writeText(fileName, rtfDocument(table), false, error);
    case Csv:
        return writeText(fileName, separatedDocument(table, effective.separator, true), true, error);
    case Txt:
        return writeText(fileName, separatedDocument(table, effective.separator, false), false, error);
    }
    return false;
}

QString TableExporter::sheetName(const QString &wanted)
{
    QString name;
    for (QChar ch : wanted) {
        if (ch == u'[' || ch == u']' || ch == u':' || ch == u'*' || ch == u'?' || ch == u'/' || ch == u'\\'
            || ch.unicode() < 0x20)
            continue;
        name += ch;
    }
    name = name.trimmed();
    while (name.startsWith(u'\''))
        name.remove(0, 1);
    if (name.size() > 31)
        name.truncate(31);
    if (name.size() && name.back().isHighSurrogate())
        name.chop(1);
    while (name.endsWith(u'\''))
        name.chop(1);
    name = name.trimmed();
    return name.isEmpty() ? QStringLiteral("Sheet1") : name;
}

QString TableExporter::fileNamePart(const QString &wanted)
{
    QString name;
    for (QChar ch : wanted) {
        if (ch == u'/' || ch == u'\\' || ch == u':' || ch == u'*' || ch == u'?' || ch == u'"' || ch == u'<'
            || ch == u'>' || ch == u'|')
            name += u'-';
        else if (ch.unicode() >= 0x20)
            name += ch;
    }
    return name.trimmed();
}

QString TableExporter::inertText(const QString &text)
{
    if (text.isEmpty())
        return text;
    const QChar first = text.front();
    if (first != u'=' && first != u'+' && first != u'-' && first != u'@' && first != u'\t' && first != u'\r')
        return text;
    // A signed number is only a number to a spreadsheet, and stays one.
    static const QRegularExpression number(QStringLiteral("^[+-](\\d+([.,]\\d*)?|[.,]\\d+)([eE][+-]?\\d+)?$"));
    if (number.match(text).hasMatch())
        return text;
    return u'\'' + text;
}

QString TableExporter::inertPlainText(const QString &text, QChar separator)
{
    // A line ends at CR as well as LF for many readers: a break of any kind is one blank,
    // so that each row stays on its own line. The blanks join what stood around the
    // breaks into one cell, so cells are made inert only after this.
    QString flat = text;
    flat.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    flat.replace(u'\r', u' ');
    flat.replace(u'\n', u' ');
    // A reader starts a cell at the text's start, after the separator and after a tab.
    // The cell that starts there runs to the next separator (the text's first one to its
    // end, as a reader that takes the line whole sees it); one that would start a formula
    // as a whole, even after blanks a reader may trim, gets the apostrophe; one that begins
    // with a quote is judged by what a reader takes from inside the quotes.
    QString out;
    out.reserve(flat.size() + 4);
    qsizetype start = 0;
    while (start <= flat.size()) {
        qsizetype next = start;
        while (next < flat.size() && flat.at(next) != separator && flat.at(next) != u'\t')
            ++next;
        const qsizetype nextSeparator = start == 0 ? -1 : flat.indexOf(separator, start);
        const QString cell = flat.mid(start, (nextSeparator < 0 ? flat.size() : nextSeparator) - start);
        qsizetype blanks = 0;
        while (blanks < cell.size() && cell.at(blanks) == u' ')
            ++blanks;
        const QString core = cell.mid(blanks);
        if (core.startsWith(u'"') ? quotedCellStartsFormula(core) : inertText(core) != core)
            out += u'\'';
        out += QStringView(flat).mid(start, next - start);
        if (next < flat.size())
            out += flat.at(next);
        start = next + 1;
    }
    return out;
}

QString TableExporter::csvField(const QString &text)
{
    QString quoted = text;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QString TableExporter::htmlEscaped(const QString &text)
{
    QString escaped = withoutControls(text).toHtmlEscaped();
    escaped.replace(u'\n', QStringLiteral("<br>"));
    return escaped;
}

QString TableExporter::rtfEscaped(const QString &text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (QChar ch : text) {
        const ushort u = ch.unicode();
        if (ch == u'\\' || ch == u'{' || ch == u'}') {
            out += u'\\';
            out += ch;
        } else if (ch == u'\n') {
            out += QStringLiteral("\\line ");
        } else if (ch == u'\t') {
            out += QStringLiteral("\\tab ");
        } else if (u < 0x20) {
            continue;
        } else if (u > 127) {
            // RTF takes Unicode as a signed 16-bit number followed by a fallback character.
            out += QStringLiteral("\\u%1?").arg(int(short(u)));
        } else {
            out += ch;
        }
    }
    return out;
}
