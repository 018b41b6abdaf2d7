/*
 * Draws prepared report pages onto a painter, either as graphics (text cells, pictures, lines,
 * rectangles) or as a grid of monospaced characters, and measures how tall a text will print.
 * renderPage scales the painter so that drawing happens in device units, paints white paper
 * clipped to its size, and dispatches on the page mode. pageImage runs renderPage on an image of a
 * given dpi. In graphic mode one TextPainter keeps font, pen and pending frame lines from item to
 * item, and every non-text item flushes those frames first. textHeightMm measures on a fixed 300
 * dpi image and falls back to breaking inside words under the same test the drawing uses.
 */
#include "report/reportrenderer.h"

#include "report/reporttextgrid.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// Resolution of the reference image in textHeightMm, so measured heights do not depend on the
// screen.
constexpr double MeasureDpi = 300.0;

// An alignment value outside these cases adds no flag for its axis.
int textFlags(const PreparedItem &item)
{
    int flags = 0;
    switch (item.hAlign) {
    case ReportMemo::Left:
        flags |= Qt::AlignLeft;
        break;
    case ReportMemo::Center:
        flags |= Qt::AlignHCenter;
        break;
    case ReportMemo::Right:
        flags |= Qt::AlignRight;
        break;
    }
    switch (item.vAlign) {
    case ReportMemo::Top:
        flags |= Qt::AlignTop;
        break;
    case ReportMemo::Middle:
        flags |= Qt::AlignVCenter;
        break;
    case ReportMemo::Bottom:
        flags |= Qt::AlignBottom;
        break;
    }
    if (item.wordWrap)
        flags |= Qt::TextWordWrap;
    return flags;
}

// A wrapped text with a word wider than its line: wrapping at blanks alone would cut it.
bool hasOverlongWord(const QFontMetricsF &metrics, double width, int flags, const QString &text)
{
    // The 1e7 tall box keeps height from limiting the layout. Example: width 100 and a word
    // measuring 130 give a bound wider than 100.01, so true.
    return metrics.boundingRect(QRectF(0, 0, width, 1e7), flags, text).width() > width + 0.01;
}

// Wraps at blanks where it can and inside a word only where the word is wider than its line.
QTextOption breakingAnywhere(int flags)
{
    // Only the alignment bits are kept; wrapping comes from the wrap mode, not from
    // Qt::TextWordWrap.
    QTextOption option(Qt::Alignment(flags & (Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask)));
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

// The height of a text laid out as breakingAnywhere lays it, in the units of the metrics'
// device.
double heightBreakingAnywhere(const QFont &font, QPaintDevice *device, const QString &text, double width)
{
    QString lines = text;
    // QTextLayout breaks lines at QChar::LineSeparator, so each newline becomes one.
    lines.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(lines, font, device);
    layout.setTextOption(breakingAnywhere(Qt::AlignLeft | Qt::AlignTop));
    const double leading = QFontMetricsF(font, device).leading();
    // Starting at minus the leading makes the first line add none. Each later line adds the
    // leading and is rounded up to a whole unit. Example: leading 2, line height 40.3, two lines:
    // 0, 40.3, ceil(42.3)=43, 83.3.
    double height = -leading;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        height = std::ceil(height + leading);
        height += line.height();
    }
    layout.endLayout();
    // Keeps the result from going below zero when no line is created.
    return std::max(0.0, height);
}

// The width in millimetres becomes device units, at least 1 so thin lines stay visible; flat caps
// end lines exactly at their endpoints.
QPen penFor(const QColor &color, double widthMm, double pxPerMm)
{
    QPen pen(color);
    pen.setWidthF(qMax(1.0, widthMm * pxPerMm));
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

// Draws the text items of a page with as little painter state work as the text allows:
// a clip only for a text that does not fit its cell, font and pen set only when they
// change, and the frames of one row of cells gathered into one grid, each shared edge
// drawn once, drawn when the row ends.
class TextPainter
{
public:
    // k is device units per millimetre.
    TextPainter(QPainter &p, double k) : m_p(p), m_k(k) {}
    // Frames of the last row are still pending when the page ends; this draws them.
    ~TextPainter() { flushFrames(); }

    void draw(const PreparedItem &item)
    {
        const double k = m_k;
        const QRectF r(item.rect.left() * k, item.rect.top() * k, item.rect.width() * k, item.rect.height() * k);
        // A cell with a different top or bottom starts a new row. Frames are held back until then
        // so later fills in the same row cannot cover shared edges.
        if (!sameRow(r))
            flushFrames();
        if (item.fillColor.isValid())
            m_p.fillRect(r, item.fillColor);
        if (!item.text.isEmpty()) {
            const QRectF inner = r.adjusted(ReportRenderer::TextPaddingXMm * k, ReportRenderer::TextPaddingYMm * k,
                                            -ReportRenderer::TextPaddingXMm * k, -ReportRenderer::TextPaddingYMm * k);
            setFont(item.font);
            setTextPen(item.textColor);
            if (fits(item.text, inner)) {
                m_p.drawText(inner, textFlags(item), item.text);
            } else {
                // The clip is saved and restored so it does not reach later items; IntersectClip
                // keeps the paper clip set by renderPage.
                m_p.save();
                // The clip is the whole cell, not the padded inner rectangle, so text may run into
                // the padding.
                m_p.setClipRect(r, Qt::IntersectClip);
                const int flags = textFlags(item);
                // m_metrics is set by the setFont call above.
                if (item.wordWrap && hasOverlongWord(*m_metrics, inner.width(), flags, item.text))
                    m_p.drawText(inner, item.text, breakingAnywhere(flags));
                else
                    m_p.drawText(inner, flags, item.text);
                m_p.restore();
            }
        }
        if (item.frameSides)
            addFrame(item, r);
    }

    void flushFrames()
    {
        if (m_lines.isEmpty())
            return;
        m_p.setPen(m_framePen);
        m_p.drawLines(m_lines);
        m_lines.clear();
        // The painter now holds the frame pen, so the next setTextPen must set its colour again.
        m_currentPenKind = PenNone;
    }

private:
    enum PenKind { PenNone, PenText, PenFrame };

    bool sameRow(const QRectF &r) const
    {
        // With no pending lines any cell starts the row. One is added before qFuzzyCompare because
        // that comparison fails near zero, for example for a row at top 0.
        return m_lines.isEmpty() || (qFuzzyCompare(r.top() + 1, m_rowTop + 1) && qFuzzyCompare(r.bottom() + 1, m_rowBottom + 1));
    }

    void setFont(const QFont &font)
    {
        if (m_hasFont && font == m_font)
            return;
        m_font = font;
        m_hasFont = true;
        m_p.setFont(font);
        // Metrics come from the painter's own font and device, so measuring uses the same units as
        // drawing.
        m_metrics.emplace(m_p.font(), m_p.device());
        m_maxAdvance = m_metrics->maxWidth();
    }

    void setTextPen(const QColor &color)
    {
        // Skips only when the painter still holds the text pen in this colour.
        if (m_currentPenKind == PenText && color == m_textColor)
            return;
        m_textColor = color;
        m_p.setPen(color);
        m_currentPenKind = PenText;
    }

    // One line that is narrower and lower than the cell needs no clip.
    bool fits(const QString &text, const QRectF &inner) const
    {
        // Multi-line texts always take the clipped path.
        if (text.contains(u'\n') || text.contains(QChar::LineSeparator))
            return false;
        if (m_metrics->height() > inner.height() + 0.5)
            return false;
        // Most cells hold a short number or date: a text of letters the font has
        // (ASCII) no wider than its length times the font's widest letter fits without
        // shaping it to measure.
        if (m_maxAdvance > 0 && text.size() * m_maxAdvance <= inner.width() && isAscii(text))
            return true;
        return m_metrics->horizontalAdvance(text) <= inner.width();
    }

    static bool isAscii(const QString &text)
    {
        // Only printable ASCII (0x20 to 0x7e) qualifies; control characters do not.
        for (QChar c : text)
            if (c.unicode() < 0x20 || c.unicode() > 0x7e)
                return false;
        return true;
    }

    void addFrame(const PreparedItem &item, const QRectF &r)
    {
        const QPen pen = penFor(item.frameColor, item.frameWidth, m_k);
        // Lines gathered under one pen are drawn together, so a different pen closes the batch
        // first.
        if (!m_lines.isEmpty() && pen != m_framePen)
            flushFrames();
        // The row bounds come from the first framed cell of a batch.
        if (m_lines.isEmpty()) {
            m_rowTop = r.top();
            m_rowBottom = r.bottom();
        }
        m_framePen = pen;
        if (item.frameSides & PreparedItem::FrameLeft)
            addLine(QLineF(r.topLeft(), r.bottomLeft()));
        if (item.frameSides & PreparedItem::FrameTop)
            addLine(QLineF(r.topLeft(), r.topRight()));
        if (item.frameSides & PreparedItem::FrameRight)
            addLine(QLineF(r.topRight(), r.bottomRight()));
        if (item.frameSides & PreparedItem::FrameBottom)
            addLine(QLineF(r.bottomLeft(), r.bottomRight()));
    }

    // The right edge of a cell is the left edge of the next one: drawn once.
    void addLine(const QLineF &line)
    {
        // Linear search. A right edge runs top to bottom like the next cell's left edge, so their
        // endpoints match within 0.01 units.
        for (const QLineF &known : std::as_const(m_lines)) {
            if (near(known.p1(), line.p1()) && near(known.p2(), line.p2()))
                return;
        }
        m_lines.append(line);
    }
    static bool near(const QPointF &a, const QPointF &b)
    {
        return qAbs(a.x() - b.x()) < 0.01 && qAbs(a.y() - b.y()) < 0.01;
    }

    QPainter &m_p;
    double m_k;
    QFont m_font;
    bool m_hasFont = false;
    std::optional<QFontMetricsF> m_metrics;
    double m_maxAdvance = 0;
    QColor m_textColor;
    PenKind m_currentPenKind = PenNone;
    QPen m_framePen;
    QList<QLineF> m_lines;
    double m_rowTop = 0;
    double m_rowBottom = 0;
};

void drawPictureItem(QPainter &p, const PreparedItem &item, double k)
{
    // An item without an image draws nothing.
    if (item.image.isNull())
        return;
    const QRectF r(item.rect.left() * k, item.rect.top() * k, item.rect.width() * k, item.rect.height() * k);
    // Any size mode other than the two below stretches the picture to the whole cell.
    QRectF target = r;
    const QSizeF imageSize = item.image.size();
    if (item.sizeMode == ReportPicture::KeepAspect) {
        const QSizeF scaled = imageSize.scaled(r.size(), Qt::KeepAspectRatio);
        // Example: a 200 by 100 image in a 50 by 50 cell becomes 50 by 25, moved down by 12.5.
        target = QRectF(r.left() + (r.width() - scaled.width()) / 2, r.top() + (r.height() - scaled.height()) / 2,
                        scaled.width(), scaled.height());
    } else if (item.sizeMode == ReportPicture::Center) {
        // The picture's own size at 96 dots per inch, centred and clipped.
        const double mmPerPx = 25.4 / 96.0;
        // Example: 96 pixels become 25.4 mm, then k times that in device units.
        const QSizeF natural(imageSize.width() * mmPerPx * k, imageSize.height() * mmPerPx * k);
        target = QRectF(r.center().x() - natural.width() / 2, r.center().y() - natural.height() / 2,
                        natural.width(), natural.height());
    }
    p.save();
    // Clipping keeps a centred picture larger than its cell inside the cell.
    p.setClipRect(r);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, item.image);
    p.restore();
}

void renderGraphic(QPainter &p, const PreparedPage &page, double k)
{
    // Its destructor draws the frames still pending when the loop ends.
    TextPainter text(p, k);
    for (const PreparedItem &item : page.items) {
        if (item.type == PreparedItem::Text) {
            text.draw(item);
            continue;
        }
        // Pending frames are painted before this item so it stays above them in paint order.
        text.flushFrames();
        switch (item.type) {
        case PreparedItem::Text:
            break;
        case PreparedItem::Picture:
            drawPictureItem(p, item, k);
            break;
        case PreparedItem::Line:
            p.save();
            p.setPen(penFor(item.lineColor, item.lineWidth, k));
            // The line runs from the rectangle's top-left corner to its bottom-right corner.
            p.drawLine(item.rect.topLeft() * k, item.rect.bottomRight() * k);
            p.restore();
            break;
        case PreparedItem::Rect: {
            const QRectF r(item.rect.left() * k, item.rect.top() * k, item.rect.width() * k, item.rect.height() * k);
            p.save();
            p.setPen(penFor(item.lineColor, item.lineWidth, k));
            // An invalid fill colour leaves the rectangle unfilled.
            p.setBrush(item.fillColor.isValid() ? QBrush(item.fillColor) : QBrush(Qt::NoBrush));
            p.drawRect(r);
            p.restore();
            break;
        }
        }
    }
}

// A text page: each character in its cell, frames as lines through the cells.
void renderText(QPainter &p, const PreparedPage &page, double k)
{
    const ReportTextGrid grid = ReportTextGrid::fromPage(page);
    const double cw = ReportPage::CellWidthMm * k;
    const double ch = ReportPage::CellHeightMm * k;
    QFont base(QStringLiteral("DejaVu Sans Mono"));
    // The TypeWriter hint asks for a fixed-pitch font if this family is not present.
    base.setStyleHint(QFont::TypeWriter);
    base.setPointSizeF(10);
    QPen linePen(Qt::black);
    // 0.2 mm wide, at least one unit.
    linePen.setWidthF(qMax(1.0, 0.2 * k));
    // Square caps close the seams between the pieces of a line in neighbouring cells.
    linePen.setCapStyle(Qt::SquareCap);
    for (int row = 0; row < grid.rows(); ++row) {
        for (int col = 0; col < grid.columns(); ++col) {
            const ReportTextGrid::Cell &cell = grid.cell(col, row);
            const QRectF r(col * cw, row * ch, cw, ch);
            // A non-blank character, or an underlined blank, is drawn as text; box lines only in
            // blank cells without underline.
            if (cell.ch != QLatin1Char(' ') || (cell.style & ReportTextGrid::Underline)) {
                QFont f = base;
                f.setBold(cell.style & ReportTextGrid::Bold);
                f.setItalic(cell.style & ReportTextGrid::Italic);
                f.setUnderline(cell.style & ReportTextGrid::Underline);
                p.setFont(f);
                p.setPen(Qt::black);
                p.drawText(r, Qt::AlignCenter, QString(cell.ch));
            } else if (cell.lines) {
                p.save();
                p.setPen(linePen);
                // Each piece runs from the cell centre to a marked side, so pieces in neighbouring
                // cells meet at their shared border.
                const QPointF c = r.center();
                if (cell.lines & ReportTextGrid::Left)
                    p.drawLine(c, QPointF(r.left(), c.y()));
                if (cell.lines & ReportTextGrid::Right)
                    p.drawLine(c, QPointF(r.right(), c.y()));
                if (cell.lines & ReportTextGrid::Up)
                    p.drawLine(c, QPointF(c.x(), r.top()));
                if (cell.lines & ReportTextGrid::Down)
                    p.drawLine(c, QPointF(c.x(), r.bottom()));
                p.restore();
            }
        }
    }
}

} // namespace

namespace ReportRenderer {

void renderPage(QPainter &painter, const PreparedPage &page, double pixelsPerMm)
{
    painter.save();
    // Work in the device's own units so that point-sized fonts come out right, and
    // scale to the asked size.
    const QPaintDevice *device = painter.device();
    // Without a device, 96 dpi is assumed.
    const double deviceDpi = device ? device->logicalDpiY() : 96.0;
    const double k = deviceDpi / 25.4;
    // Example: a 300 dpi device gives k = 11.81; asked for 5 pixels per millimetre, zoom = 5 /
    // 11.81 = 0.42.
    const double zoom = pixelsPerMm / k;
    painter.scale(zoom, zoom);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRectF paper(0, 0, page.paperSizeMm.width() * k, page.paperSizeMm.height() * k);
    painter.fillRect(paper, Qt::white);
    // Items reaching past the paper are cut off at its edge.
    painter.setClipRect(paper);
    if (page.mode == ReportPage::Text)
        renderText(painter, page, k);
    else
        renderGraphic(painter, page, k);
    painter.restore();
}

QImage pageImage(const PreparedPage &page, double dpi)
{
    const double pxPerMm = dpi / 25.4;
    // Example: 210 mm at 96 dpi is 793.7, so 794 pixels; a size is never below 1.
    const QSize size(qMax(1, qRound(page.paperSizeMm.width() * pxPerMm)),
                     qMax(1, qRound(page.paperSizeMm.height() * pxPerMm)));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // With the image's dpi set, renderPage reads nearly the same dpi back, so zoom is close to 1
    // and point-sized fonts come out at the asked resolution.
    const int dotsPerMeter = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    QPainter painter(&image);
    renderPage(painter, page, pxPerMm);
    painter.end();
    return image;
}

double textHeightMm(const QFont &font, const QString &text, double widthMm, bool wordWrap)
{
    // Built once and never painted on; it only gives QFontMetricsF a 300 dpi device.
    static QImage reference = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        const int dotsPerMeter = qRound(MeasureDpi / 0.0254);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    const double pxPerMm = MeasureDpi / 25.4;
    // The width left after both side paddings, in 300 dpi pixels, at least one.
    const double width = qMax(1.0, (widthMm - 2 * TextPaddingXMm) * pxPerMm);
    // An empty text is only as tall as its top and bottom padding.
    if (text.isEmpty())
        return 2 * TextPaddingYMm;
    QFontMetricsF metrics(font, &reference);
    const int flags = Qt::AlignLeft | Qt::AlignTop | (wordWrap ? Qt::TextWordWrap : 0);
    const QRectF bounds = metrics.boundingRect(QRectF(0, 0, width, 1e7), flags, text);
    // Same test as hasOverlongWord: a word too wide for the line switches to breaking inside
    // words, measured in pixels and turned back into millimetres.
    if (wordWrap && bounds.width() > width + 0.01)
        return heightBreakingAnywhere(font, &reference, text, width) / pxPerMm + 2 * TextPaddingYMm;
    return bounds.height() / pxPerMm + 2 * TextPaddingYMm;
}

} // namespace ReportRenderer
