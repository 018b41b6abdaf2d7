/*
 * Models how spreadsheet importers split separated text into cells, in order to find cells an
 * importer would run as formulas. readings lists the six ways a file may be read, cells splits
 * text under one reading with quote handling, runsAsFormula judges one cell, and formulaCells
 * checks every cell under every reading.
 */
#include "support/spreadsheetreader.h"

#include <QRegularExpression>

namespace SpreadsheetReader {

// Example for ';': "at ';'", "at tabs", "at ';' and tabs", then the same three with ", trimmed",
// six readings in all.
QList<Reading> readings(QChar separator)
{
    const QString tab(QLatin1Char('\t'));
    const QString own(separator);
    QList<Reading> all;
    for (const bool trim : {false, true}) {
        const QString how = trim ? QStringLiteral(", trimmed") : QString();
        all << Reading{QStringLiteral("at '%1'%2").arg(own, how), own, trim}
            << Reading{QStringLiteral("at tabs%1").arg(how), tab, trim}
            << Reading{QStringLiteral("at '%1' and tabs%2").arg(own, how), own + tab, trim};
    }
    return all;
}

QList<QStringList> cells(const QString &text, const Reading &reading)
{
    const auto isSeparator = [&](QChar c) { return reading.separators.contains(c); };
    const auto isLineEnd = [](QChar c) { return c == u'\r' || c == u'\n'; };
    QList<QStringList> rows;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        QStringList row;
        for (;;) {
            QString cell;
            // Blanks are skipped only when a quote follows them; otherwise i stays put and the
            // blanks remain part of the cell.
            qsizetype quote = i;
            while (quote < n && text.at(quote) == u' ')
                ++quote;
            if (quote < n && text.at(quote) == u'"') {
                i = quote + 1;
                while (i < n) {
                    const QChar c = text.at(i++);
                    if (c != u'"') {
                        cell += c;
                    } else if (i < n && text.at(i) == u'"') {
                        cell += c;
                        ++i;
                    } else {
                        break;
                    }
                }
            }
            // Unquoted text, or whatever follows a closing quote, runs up to the next separator or
            // line end.
            while (i < n && !isSeparator(text.at(i)) && !isLineEnd(text.at(i)))
                cell += text.at(i++);
            if (reading.trimBlanks) {
                while (cell.startsWith(u' '))
                    cell.remove(0, 1);
                while (cell.endsWith(u' '))
                    cell.chop(1);
            }
            row << cell;
            // A separator always starts another cell, so a separator at the end of a line or of
            // the text yields a final empty cell.
            if (i < n && isSeparator(text.at(i))) {
                ++i;
                continue;
            }
            break;
        }
        // CRLF counts as one line end; the ++i below then steps over a lone \r, a lone \n or the
        // \n of the pair.
        if (i + 1 < n && text.at(i) == u'\r' && text.at(i + 1) == u'\n')
            ++i;
        ++i;
        rows << row;
    }
    return rows;
}

bool runsAsFormula(const QString &cell)
{
    // Example: "-12", "+3.5e2" and "-,5" are plain numbers and are not formulas, while "=A1",
    // "@SUM(x)", "-A1" and "+1-2" are.
    static const QRegularExpression signedNumber(QStringLiteral("^[+-](\\d+([.,]\\d*)?|[.,]\\d+)([eE][+-]?\\d+)?$"));
    if (cell.isEmpty() || !QStringLiteral("=+-@").contains(cell.front()))
        return false;
    return !signedNumber.match(cell).hasMatch();
}

QStringList formulaCells(const QString &text, QChar separator)
{
    QStringList found;
    for (const Reading &reading : readings(separator)) {
        for (const QStringList &row : cells(text, reading))
            for (const QString &cell : row)
                if (runsAsFormula(cell))
                    found << reading.name + QStringLiteral(": ") + cell;
    }
    return found;
}

} // namespace SpreadsheetReader
