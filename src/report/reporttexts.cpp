/*
 * Keeps the engine's interface texts in one process-wide hash. The hash is filled from the
 * built-in English table on first use. text() looks keys up there with the key itself as fallback.
 * loadFile lays a language file over the current texts, resetToDefaults restores the built-in set,
 * and keys lists the built-in keys. Every function reaches the hash through table(), so a load or
 * reset changes what all later text() calls return.
 */
#include "report/reporttexts.h"

#include <QFile>
#include <QHash>

namespace {

// An ASCII key and its UTF-8 text.
struct DefaultText
{
    const char *key;
    const char *text;
};

// The built-in English texts; the language files carry the same keys.
const DefaultText Defaults[] = {
    // preview window
    {"previewCaption", "Preview"},
    {"previewPrint", "Print"},
    {"previewExportPdf", "Export to PDF"},
    {"previewExportPng", "Export to PNG"},
    {"previewFirstPage", "First page"},
    {"previewPriorPage", "Previous page"},
    {"previewNextPage", "Next page"},
    {"previewLastPage", "Last page"},
    {"previewZoomIn", "Zoom in"},
    {"previewZoomOut", "Zoom out"},
    {"previewWholePage", "Whole page"},
    {"previewPageWidth", "Page width"},
    {"previewClose", "Close"},
    {"previewPageOf", "of %1"},
    {"previewError", "Error"},
    {"filterPdf", "PDF files (*.pdf)"},
    {"filterPng", "PNG images (*.png)"},
    // layout files
    {"errFileOpen", "Cannot open the file %1: %2"},
    {"errFileWrite", "Cannot write the file %1: %2"},
    {"errNotXml", "The file %1 is not a report layout: XML error in line %2, column %3: %4"},
    {"errNotLayout", "The file %1 is not a report layout (its root element is <%2>)."},
    {"errNoVersion", "The report layout %1 gives no format version."},
    {"errVersion", "The report layout %1 has format version %2; this program reads versions 1 to %3."},
    {"errUnknownElement", "The report layout %1, line %2: unknown element <%3> in <%4>."},
    {"errUnknownAttribute", "The report layout %1, line %2: <%3> has no attribute \"%4\"."},
    {"errBadValue", "The report layout %1, line %2: \"%3\" is not a valid value of %4 in <%5>."},
    {"errNoPage", "The report layout %1 holds no page."},
    {"errNoName", "The report layout %1 holds a %2 without a name."},
    {"errDuplicateName", "The report layout %1 holds two objects named \"%2\"."},
    {"errFooterWithoutMaster", "The report layout %1: the footer band \"%2\" follows no master data band."},
    {"errSecondBand", "The report layout %1: the page \"%2\" holds more than one band of kind %3."},
    // preparing
    {"errInMemo", "Memo \"%1\" on band \"%2\": %3"},
    {"errSyntax", "error in [%1] at position %2: %3"},
    {"errUnexpected", "unexpected \"%1\""},
    {"errUnexpectedEnd", "the expression ends too early"},
    {"errUnclosedString", "a text in quotes is not closed"},
    {"errUnclosedBracket", "a [ is not closed"},
    {"errUnknownFunction", "unknown function %1"},
    {"errArgumentCount", "%1 takes %2 argument(s)"},
    {"errAggregateBand", "SUM refers to \"%1\", which is not a master data band of the layout"},
    {"errNestedAggregate", "SUM cannot hold another SUM"},
    {"errTooComplex", "the expression is nested too deeply or is too long"},
    {"errUnknownName", "unknown name \"%1\""},
    {"errUnknownDataSet", "unknown data set \"%1\""},
    {"errUnknownField", "the data set \"%1\" has no field \"%2\""},
    {"errNotNumber", "\"%1\" is not a number"},
    {"errDivisionByZero", "division by zero"},
    {"errDataSetMissing", "The band \"%1\" reads the data set \"%2\", which is not registered."},
    {"errNoPages", "The report has no pages."},
    // printing and export
    {"errNoPrinter", "The printer \"%1\" does not exist."},
    {"errNoDefaultPrinter", "No default printer is set."},
    {"errPrintFailed", "Printing to \"%1\" failed."},
    {"errRawPrint", "Printing to \"%1\" failed: %2"},
    {"errCodePage", "The code page %1 is not available."},
};

QHash<QString, QString> &table()
{
    // The function-local static is built once, on the first call, from Defaults.
    static QHash<QString, QString> texts = [] {
        QHash<QString, QString> t;
        for (const DefaultText &d : Defaults)
            t.insert(QLatin1String(d.key), QString::fromUtf8(d.text));
        return t;
    }();
    return texts;
}

} // namespace

namespace ReportTexts {

QString text(const char *key)
{
    const QString k = QLatin1String(key);
    // An unknown key comes back as itself, e.g. text("noSuchKey") returns "noSuchKey", so a
    // missing text shows its key rather than nothing.
    return table().value(k, k);
}

bool loadFile(const QString &fileName, QString *error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = text("errFileOpen").arg(fileName, file.errorString());
        return false;
    }
    const QString content = QString::fromUtf8(file.readAll());
    QHash<QString, QString> read;
    // Splitting on LF and chopping a trailing CR reads files with LF or CR LF line ends alike.
    const QStringList lines = content.split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString trimmed = line.trimmed();
        // The '#' test uses the trimmed line, so indented comments are skipped too.
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
            continue;
        const int eq = line.indexOf(QLatin1Char('='));
        // Lines without '=' or beginning with it carry no key and are skipped.
        if (eq <= 0)
            continue;
        // The value is not trimmed: blanks after '=' stay part of the text. The two characters
        // backslash and n become a line break, e.g. "errNoPages=No pages.\nRetry" gives two lines.
        QString value = line.mid(eq + 1);
        value.replace(QLatin1String("\\n"), QLatin1String("\n"));
        // A key repeated within one file keeps its last value.
        read.insert(line.left(eq).trimmed(), value);
    }
    // The merge overwrites only the keys the file names and also adds keys outside the built-in
    // set, which text() then returns as well.
    for (auto it = read.cbegin(); it != read.cend(); ++it)
        table().insert(it.key(), it.value());
    return true;
}

void resetToDefaults()
{
    QHash<QString, QString> &t = table();
    // Clearing first also drops keys that only a language file added.
    t.clear();
    for (const DefaultText &d : Defaults)
        t.insert(QLatin1String(d.key), QString::fromUtf8(d.text));
}

QStringList keys()
{
    QStringList k;
    // Taken from Defaults, not the live hash, so keys added by a language file are not listed.
    for (const DefaultText &d : Defaults)
        k << QLatin1String(d.key);
    return k;
}

QString fileNameForLanguage(int languageId)
{
    // Returns a bare file name without any directory.
    switch (languageId) {
    case 1:
        return QStringLiteral("Polish.frc");
    case 2:
        return QStringLiteral("English.frc");
    case 3:
        return QStringLiteral("German.frc");
    case 4:
        return QStringLiteral("Spanish.frc");
    default:
        return QString();
    }
}

} // namespace ReportTexts
