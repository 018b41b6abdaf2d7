#pragma once

#include "report/reportobjects.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPageLayout>
#include <QRectF>
#include <QString>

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
    QList<PreparedItem> items;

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
