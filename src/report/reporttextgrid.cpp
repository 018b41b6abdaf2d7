/*
 * Lays a prepared page out as a character grid. fromPage sizes the grid: from the paper in
 * millimetres on graphic pages, or from the page's own columns and rows on text pages. It rounds
 * each item's rectangle to cells and lets putText, addBox, addHorizontal and addVertical fill
 * them. Each cell keeps a character, style bits and line-direction bits; directions are OR-ed
 * together, so crossing frames meet in corners and tees. Writes outside the grid are dropped
 * through at(), and reads outside it return a blank cell. printedChar, isInk and rowText read the
 * result.
 */
#include "report/reporttextgrid.h"

#include <cmath>

namespace {

int toCells(double value, double unit)
{
    // std::lround rounds halves away from zero, so a value of 2.5 units becomes 3 cells and -0.5
    // becomes -1.
    return int(std::lround(value / unit));
}

} // namespace

// Negative sizes are clamped to 0, giving an empty grid on which every access falls out of range.
ReportTextGrid::ReportTextGrid(int columns, int rows)
    : m_columns(qMax(0, columns)), m_rows(qMax(0, rows)), m_cells(m_columns * m_rows)
{
}

const ReportTextGrid::Cell &ReportTextGrid::cell(int column, int row) const
{
    // Out-of-range reads return this shared blank cell, so callers can probe past the edges
    // without checks.
    static const Cell blank;
    if (column < 0 || row < 0 || column >= m_columns || row >= m_rows)
        return blank;
    return m_cells.at(row * m_columns + column);
}

// A null result makes every writer skip the cell, which clips items reaching past the page.
ReportTextGrid::Cell *ReportTextGrid::at(int column, int row)
{
    if (column < 0 || row < 0 || column >= m_columns || row >= m_rows)
        return nullptr;
    return &m_cells[row * m_columns + column];
}

// Example with width 5 and wordWrap: "ab cd ef" is cut at the blank found at index 5, giving "ab
// cd" and "ef". When no blank is found before the width, or only at index 0, the word is cut hard
// at width. An empty text yields one empty line, and each tab becomes one blank.
QStringList ReportTextGrid::wrap(const QString &text, int width, bool wordWrap)
{
    QStringList out;
    if (width <= 0)
        return out;
    QString normalized = text;
    normalized.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normalized.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    normalized.replace(QLatin1Char('\t'), QLatin1Char(' '));
    const QStringList paragraphs = normalized.split(QLatin1Char('\n'));
    for (const QString &paragraph : paragraphs) {
        // Without wordWrap each paragraph is kept whole; putText cuts it to the width later.
        if (!wordWrap || paragraph.size() <= width) {
            out << paragraph.left(wordWrap ? width : paragraph.size());
            continue;
        }
        QString rest = paragraph;
        while (rest.size() > width) {
            int cut = rest.lastIndexOf(QLatin1Char(' '), width);
            if (cut <= 0) {
                out << rest.left(width);
                rest = rest.mid(width);
            } else {
                out << rest.left(cut);
                rest = rest.mid(cut + 1);
            }
        }
        out << rest;
    }
    return out;
}

QChar ReportTextGrid::frameChar(quint8 lines, bool graphic)
{
    // In ASCII any mix of horizontal and vertical gives '+'. In graphic mode the exact set picks a
    // corner or tee, e.g. Right|Down (a box's top-left corner) gives 0x250C and Left|Up gives
    // 0x2518.
    const bool horizontal = lines & (Left | Right);
    const bool vertical = lines & (Up | Down);
    if (!graphic) {
        if (horizontal && vertical)
            return QLatin1Char('+');
        if (horizontal)
            return QLatin1Char('-');
        if (vertical)
            return QLatin1Char('|');
        return QLatin1Char(' ');
    }
    if (!vertical)
        return horizontal ? QChar(0x2500) : QLatin1Char(' ');
    if (!horizontal)
        return QChar(0x2502);
    const bool l = lines & Left, r = lines & Right, u = lines & Up, d = lines & Down;
    if (l && r && u && d)
        return QChar(0x253C);
    if (u && d)
        return r ? QChar(0x251C) : QChar(0x2524);
    if (l && r)
        return d ? QChar(0x252C) : QChar(0x2534);
    if (d)
        return r ? QChar(0x250C) : QChar(0x2510);
    return r ? QChar(0x2514) : QChar(0x2518);
}

QChar ReportTextGrid::printedChar(int column, int row, bool graphicFrames) const
{
    const Cell &c = cell(column, row);
    // A non-blank character hides the frame in its cell; only blank cells show their line
    // character.
    if (c.ch != QLatin1Char(' ') || c.lines == 0)
        return c.ch;
    return frameChar(c.lines, graphicFrames);
}

bool ReportTextGrid::isInk(int column, int row) const
{
    const Cell &c = cell(column, row);
    // An underlined blank counts as ink, so underlined spaces still reach the printer.
    return c.ch != QLatin1Char(' ') || c.lines != 0 || (c.style & Underline);
}

QString ReportTextGrid::rowText(int row, bool graphicFrames) const
{
    QString text;
    for (int c = 0; c < m_columns; ++c)
        text += printedChar(c, row, graphicFrames);
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

// Each cell gets the directions toward its neighbours within the span: for c0=2, c1=4, column 2
// gets Right, 3 gets Left|Right and 4 gets Left. The open ends let a vertical line joining there
// form a corner; a single-cell span gets both directions so that it prints as a dash.
void ReportTextGrid::addHorizontal(int row, int c0, int c1)
{
    for (int c = c0; c <= c1; ++c) {
        if (Cell *cell = at(c, row)) {
            if (c > c0)
                cell->lines |= Left;
            if (c < c1)
                cell->lines |= Right;
            if (c0 == c1)
                cell->lines |= Left | Right;
        }
    }
}

void ReportTextGrid::addVertical(int column, int r0, int r1)
{
    for (int r = r0; r <= r1; ++r) {
        if (Cell *cell = at(column, r)) {
            if (r > r0)
                cell->lines |= Up;
            if (r < r1)
                cell->lines |= Down;
            if (r0 == r1)
                cell->lines |= Up | Down;
        }
    }
}

// With c0=0 and w=10 the far column is c1=9; the sides share their end cells, which turns them
// into corners.
void ReportTextGrid::addBox(int c0, int r0, int w, int h, int sides)
{
    if (w <= 0 || h <= 0)
        return;
    const int c1 = c0 + w - 1;
    const int r1 = r0 + h - 1;
    if (sides & PreparedItem::FrameTop)
        addHorizontal(r0, c0, c1);
    if (sides & PreparedItem::FrameBottom)
        addHorizontal(r1, c0, c1);
    if (sides & PreparedItem::FrameLeft)
        addVertical(c0, r0, r1);
    if (sides & PreparedItem::FrameRight)
        addVertical(c1, r0, r1);
}

void ReportTextGrid::putText(const PreparedItem &item, int c0, int r0, int w, int h)
{
    // Text sits inside the frame cells.
    int left = c0, top = r0, width = w, height = h;
    if (item.frameSides & PreparedItem::FrameLeft) {
        ++left;
        --width;
    }
    if (item.frameSides & PreparedItem::FrameRight)
        --width;
    if (item.frameSides & PreparedItem::FrameTop) {
        ++top;
        --height;
    }
    if (item.frameSides & PreparedItem::FrameBottom)
        --height;
    if (width <= 0 || height <= 0)
        return;
    QStringList lines = wrap(item.text, width, item.wordWrap);
    // Lines that do not fit are dropped from the bottom.
    if (lines.size() > height)
        lines = lines.mid(0, height);
    int firstRow = top;
    // Since lines never exceed height the offset is never negative; Middle with height 5 and 2
    // lines starts one row down (integer division).
    if (item.vAlign == ReportMemo::Bottom)
        firstRow = top + height - int(lines.size());
    else if (item.vAlign == ReportMemo::Middle)
        firstRow = top + (height - int(lines.size())) / 2;
    quint8 style = 0;
    if (item.font.bold())
        style |= Bold;
    if (item.font.italic())
        style |= Italic;
    if (item.font.underline())
        style |= Underline;
    for (int i = 0; i < lines.size(); ++i) {
        // Cut again here because wrap without wordWrap returns whole paragraphs.
        const QString line = lines.at(i).left(width);
        int start = left;
        // Centring 3 characters in width 8 starts at left+2; an odd remainder leaves the extra
        // blank on the right.
        if (item.hAlign == ReportMemo::Right)
            start = left + width - int(line.size());
        else if (item.hAlign == ReportMemo::Center)
            start = left + (width - int(line.size())) / 2;
        for (int k = 0; k < line.size(); ++k) {
            if (Cell *cell = at(start + k, firstRow + i)) {
                QChar ch = line.at(k);
                // Control characters become blanks so no stray control bytes reach the printer.
                if (ch.category() == QChar::Other_Control)
                    ch = QLatin1Char(' ');
                cell->ch = ch;
                // The item's style replaces the cell's; its line bits are kept, so a blank over a
                // frame still shows the frame.
                cell->style = style;
            }
        }
    }
}

ReportTextGrid ReportTextGrid::fromPage(const PreparedPage &page)
{
    // Graphic pages are in mm; text pages are already in cells.
    const bool graphic = page.mode == ReportPage::Graphic;
    const double uw = graphic ? ReportPage::CellWidthMm : 1.0;
    const double uh = graphic ? ReportPage::CellHeightMm : 1.0;
    int columns = page.columns;
    int rows = page.rows;
    if (graphic) {
        // Subtracting 0.01 before ceil keeps a paper size a hair over a whole number of cells from
        // adding a column, e.g. 80.004 cells gives 80, 80.5 gives 81.
        columns = int(std::ceil(page.paperSizeMm.width() / ReportPage::CellWidthMm - 0.01));
        rows = int(std::ceil(page.paperSizeMm.height() / ReportPage::CellHeightMm - 0.01));
    }
    ReportTextGrid grid(columns, rows);
    for (const PreparedItem &item : page.items) {
        const int c0 = toCells(item.rect.left(), uw);
        const int r0 = toCells(item.rect.top(), uh);
        const int w = toCells(item.rect.width(), uw);
        const int h = toCells(item.rect.height(), uh);
        switch (item.type) {
        case PreparedItem::Text:
            // A text shorter than half a cell still gets one row.
            grid.putText(item, c0, r0, w, qMax(h, 1));
            grid.addBox(c0, r0, w, qMax(h, 1), item.frameSides);
            break;
        case PreparedItem::Line:
            // Only purely horizontal or vertical lines are drawn; slanted and zero-length ones are
            // dropped. min/max allow negative lengths: c0=5, w=-3 spans columns 2 to 4.
            if (h == 0 && w != 0)
                grid.addHorizontal(r0, qMin(c0, c0 + w), qMax(c0, c0 + w) - 1);
            else if (w == 0 && h != 0)
                grid.addVertical(c0, qMin(r0, r0 + h), qMax(r0, r0 + h) - 1);
            break;
        case PreparedItem::Rect:
            grid.addBox(c0, r0, w, h,
                        PreparedItem::FrameLeft | PreparedItem::FrameTop | PreparedItem::FrameRight
                            | PreparedItem::FrameBottom);
            break;
        case PreparedItem::Picture:
            break;
        }
    }
    return grid;
}
