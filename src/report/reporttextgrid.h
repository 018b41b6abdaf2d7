#pragma once

#include "report/preparedreport.h"

#include <QChar>
#include <QString>
#include <QStringList>
#include <QVector>

// A prepared page laid out as a grid of characters, the way a dot-matrix printer
// prints it. Texts keep their bold, italic and underline; frames, lines and shapes
// become line directions per cell, printed as box-drawing or plain ASCII characters.
// Graphic pages are projected onto the grid at 10 characters and 6 lines per inch.
class ReportTextGrid
{
public:
    enum Style { Bold = 1, Italic = 2, Underline = 4 };
    enum Direction { Left = 1, Right = 2, Up = 4, Down = 8 };

    struct Cell
    {
        QChar ch = QLatin1Char(' ');
        quint8 style = 0;
        quint8 lines = 0;
    };

    ReportTextGrid(int columns, int rows);
    static ReportTextGrid fromPage(const PreparedPage &page);

    // Splits a text into lines of at most width characters: at line breaks, and
    // with wordWrap also between words (a word longer than the width is cut).
    static QStringList wrap(const QString &text, int width, bool wordWrap);
    // The character for a set of line directions.
    static QChar frameChar(quint8 lines, bool graphic);

    int columns() const { return m_columns; }
    int rows() const { return m_rows; }
    const Cell &cell(int column, int row) const;
    // What prints in a cell: its text, or its frame character where it has no text.
    QChar printedChar(int column, int row, bool graphicFrames) const;
    // True when the cell prints something (a character, a frame, an underline).
    bool isInk(int column, int row) const;
    // The row as plain text, trailing blanks removed.
    QString rowText(int row, bool graphicFrames) const;

private:
    Cell *at(int column, int row);
    void putText(const PreparedItem &item, int c0, int r0, int w, int h);
    void addHorizontal(int row, int c0, int c1);
    void addVertical(int column, int r0, int r1);
    void addBox(int c0, int r0, int w, int h, int sides);

    int m_columns;
    int m_rows;
    QVector<Cell> m_cells;
};
