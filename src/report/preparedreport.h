#pragma once

#include "report/reportobjects.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPageLayout>
#include <QRectF>
#include <QString>

#include <iterator>
#include <memory>

// One thing to draw on a prepared page, with its text already resolved. Positions are
// absolute on the page, in the page's units (mm, or cells of a text page).
struct PreparedItem
{
    enum Type { Text, Picture, Line, Rect };

    Type type = Text;
    QString name; // the layout object it came from
    QRectF rect;

    // Text
    QString text;
    QFont font;
    QColor textColor = Qt::black;
    ReportMemo::HAlign hAlign = ReportMemo::Left;
    ReportMemo::VAlign vAlign = ReportMemo::Top;
    bool wordWrap = true;
    // Frame sides of a text (see FrameSide), its width in mm and colour.
    int frameSides = 0;
    double frameWidth = 0.2;
    QColor frameColor = Qt::black;
    // Text and Rect
    QColor fillColor;

    // Picture
    QImage image;
    ReportPicture::SizeMode sizeMode = ReportPicture::KeepAspect;

    // Line and Rect
    double lineWidth = 0.2;
    QColor lineColor = Qt::black;

    enum FrameSide { FrameLeft = 1, FrameTop = 2, FrameRight = 4, FrameBottom = 8 };
};

// The items of a prepared page, kept compact: a report of many rows holds its pages
// until the last output, so an item keeps only its top, its text (in one buffer per
// page) and the index of its look (font, colours, frame, picture, left, width and
// height ...), which the items of one layout object share across all pages of a
// report. Reading an item gives a full PreparedItem by value.
class PreparedItems
{
public:
    int size() const { return int(m_entries.size()); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    PreparedItem at(int index) const;
    PreparedItem operator[](int index) const { return at(index); }
    PreparedItem first() const { return at(0); }
    PreparedItem last() const { return at(size() - 1); }
    void append(const PreparedItem &item);
    void clear();
    // Gives back the room kept for more items (a finished page).
    void squeeze();
    // Shares one table of looks with other pages (the pages of one report).
    void shareLooks(const PreparedItems &other) { m_looks = other.looks(); }

    class const_iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = PreparedItem;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = PreparedItem;
        const_iterator(const PreparedItems *items, int index) : m_items(items), m_index(index) {}
        PreparedItem operator*() const { return m_items->at(m_index); }
        const_iterator &operator++()
        {
            ++m_index;
            return *this;
        }
        bool operator==(const const_iterator &o) const { return m_index == o.m_index; }
        bool operator!=(const const_iterator &o) const { return m_index != o.m_index; }

    private:
        const PreparedItems *m_items;
        int m_index;
    };
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, size()); }

    struct Looks;

private:
    // Sixteen bytes an item: the items of a layout object differ, row after row, mostly
    // in their top and text, so the rest of the place (left, width, height) is part of
    // the look; an item's text runs from the end of the one before to its own end.
    struct Entry
    {
        double top = 0;
        quint32 look = 0;
        quint32 textEnd = 0;
    };
    std::shared_ptr<Looks> looks() const;

    mutable std::shared_ptr<Looks> m_looks;
    QList<Entry> m_entries;
    QString m_text;
};

// A finished page: what each object printed, where.
struct PreparedPage
{
    ReportPage::Mode mode = ReportPage::Graphic;
    int paperCode = ReportPage::PaperA4;
    ReportPage::Orientation orientation = ReportPage::Portrait;
    // The sheet in mm (a text page: its cells at 10 characters per inch and 6 lines per inch).
    QSizeF paperSizeMm;
    // A text page's grid; rows is the page length in lines (content length for
    // a page without a line count).
    int columns = 0;
    int rows = 0;
    // Text pages with a line count keep it on paper without form feeds.
    bool fixedLength = false;
    PreparedItems items;

    // The printer's page layout: A4 and A5 by name, other sizes as custom sizes; no margins.
    QPageLayout pageLayout() const;
    // Millimetres per page unit across and down (1 on graphic pages).
    double unitWidthMm() const;
    double unitHeightMm() const;
};

// The result of preparing a report: its pages and whether they go to a dot-matrix
// printer as text.
struct PreparedReport
{
    QString title;
    QList<PreparedPage> pages;

    int pageCount() const { return int(pages.size()); }
    bool isEmpty() const { return pages.isEmpty(); }
    void clear() { pages.clear(); }
};
