#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// How a spreadsheet program divides a separated text file into cells when it takes '"'
// as its quote, written from the reader's side and not from the exporter's: a field
// whose first character is the quote (after blanks, which a reader skips before a quote)
// is quoted, "" inside it is one quote, a lone quote ends it, and what follows up to the
// next separator is appended; a quoted field runs over separators and line ends.
namespace SpreadsheetReader {

struct Reading
{
    QString name;
    QString separators;
    bool trimBlanks = false; // the reader's "trim spaces": blanks around a cell are dropped
};

// Every way a reader may take a file written with this separator: at the separator, at
// tabs, at both; each with and without trimming blanks.
QList<Reading> readings(QChar separator);

// The rows of cells a reader finds in the text.
QList<QStringList> cells(const QString &text, const Reading &reading);

// A cell a spreadsheet would run as a formula: it starts with =, +, - or @ and is no
// plain signed number.
bool runsAsFormula(const QString &cell);

// Every cell of the text that any reading runs as a formula, as "reading: cell".
QStringList formulaCells(const QString &text, QChar separator);

} // namespace SpreadsheetReader
