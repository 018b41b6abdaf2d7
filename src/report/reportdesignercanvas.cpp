/*
 * Draws the current page of a ReportDesignerEditor and turns mouse, keyboard, wheel and drop input
 * into edits on it. Geometry is never cached: boxes() recomputes each band's caption strip and
 * body from the page, zoom and screen dpi on every call, and every other pixel conversion builds
 * on it. Layout units are millimetres on graphic pages and character cells on text pages, so pixel
 * math multiplies by unitMm() and by pixelsPerMm(). During a drag the press sets a drag mode,
 * moves change objects directly, and the release makes one commit() or one editor call for the
 * whole gesture.
 */
#include "report/reportdesignercanvas.h"

#include "platform/language.h"
#include "report/reportdesignereditor.h"
#include "report/reportrenderer.h"

#include <QApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSet>
#include <QWheelEvent>

#include <cmath>

namespace {

// Projects p onto segment ab and clamps the parameter to [0,1], so points beyond an end are
// measured to that end; a zero-length segment measures to a. Example: a=(0,0), b=(10,0), p=(15,3)
// gives t=1.5, clamped to 1, so q=(10,0) and the distance is hypot(5,3) ≈ 5.83.
double distanceToSegment(const QPointF &p, const QPointF &a, const QPointF &b)
{
    const QPointF ab = b - a;
    const double len2 = ab.x() * ab.x() + ab.y() * ab.y();
    double t = len2 > 0 ? ((p.x() - a.x()) * ab.x() + (p.y() - a.y()) * ab.y()) / len2 : 0;
    t = qBound(0.0, t, 1.0);
    const QPointF q = a + t * ab;
    return std::hypot(p.x() - q.x(), p.y() - q.y());
}

// The caption text for a band kind, as shown in its caption strip; a kind missing from the switch
// gives an empty string.
QString kindCaption(ReportBand::Kind kind)
{
    switch (kind) {
    case ReportBand::Title:
        return Lang::text("Tytuł raportu", "Report title", "Berichtstitel", "");
    case ReportBand::PageHeader:
        return Lang::text("Nagłówek strony", "Page header", "Seitenkopf", "");
    case ReportBand::MasterData:
        return Lang::text("Dane", "Master data", "Stammdaten", "");
    case ReportBand::Footer:
        return Lang::text("Stopka danych", "Footer", "Fußbereich", "");
    case ReportBand::Summary:
        return Lang::text("Podsumowanie", "Summary", "Zusammenfassung", "");
    case ReportBand::PageFooter:
        return Lang::text("Stopka strony", "Page footer", "Seitenfuß", "");
    }
    return QString();
}

// The fill for a band's caption strip; kinds that pair up (title and summary, page header and page
// footer) share a colour.
QColor kindColor(ReportBand::Kind kind)
{
    switch (kind) {
    case ReportBand::Title:
    case ReportBand::Summary:
        return QColor(0xd6, 0xe6, 0xf5);
    case ReportBand::PageHeader:
    case ReportBand::PageFooter:
        return QColor(0xe3, 0xe3, 0xe3);
    case ReportBand::MasterData:
        return QColor(0xf7, 0xe1, 0xb5);
    case ReportBand::Footer:
        return QColor(0xdd, 0xef, 0xd0);
    }
    return Qt::lightGray;
}

} // namespace

// Strong focus lets the canvas receive arrow, Delete and Escape keys. Mouse tracking delivers
// moves with no button held, which mouseMoveEvent uses to set cursor shapes. The gray window
// colour is what shows around the paper.
ReportDesignerCanvas::ReportDesignerCanvas(ReportDesignerEditor *designer, QWidget *parent)
    : QWidget(parent), m_designer(designer)
{
    setObjectName(QStringLiteral("designerCanvas"));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAcceptDrops(true);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0x9a, 0xa3, 0xad));
    setPalette(pal);
}

// Screen pixels per millimetre at the current zoom. Example: 96 dpi at zoom 1 gives 96/25.4 ≈
// 3.78; at zoom 2 it gives ≈ 7.56.
double ReportDesignerCanvas::pixelsPerMm() const
{
    return m_designer->zoom() * logicalDpiX() / 25.4;
}

// Millimetres per layout unit on the current page: one character cell on text pages, one
// millimetre otherwise. Every unit-to-pixel conversion multiplies by this and by pixelsPerMm().
QSizeF ReportDesignerCanvas::unitMm() const
{
    const ReportPage *page = m_designer->currentPage();
    if (page && page->mode() == ReportPage::Text)
        return QSizeF(ReportPage::CellWidthMm, ReportPage::CellHeightMm);
    return QSizeF(1, 1);
}

// Stacks the page's bands from the top margin downwards. Each band gets a caption strip
// CaptionHeight pixels tall followed by a body as tall as its height in units, so captions add
// screen height that the printed page does not have. A negative band height draws as zero. With no
// current page the list is empty.
QList<ReportDesignerCanvas::BandBox> ReportDesignerCanvas::boxes() const
{
    QList<BandBox> list;
    const ReportPage *page = m_designer->currentPage();
    if (!page)
        return list;
    const double k = pixelsPerMm();
    const QSizeF u = unitMm();
    // On text pages the left margin counts in cells, because it is scaled by the cell width.
    const double x0 = Border + page->marginLeft() * u.width() * k;
    double width;
    if (page->mode() == ReportPage::Text)
        width = page->columns() * u.width() * k;
    else
        width = (page->paperSizeMm().width() - page->marginLeft() - page->marginRight()) * k;
    double y = Border + page->marginTop() * u.height() * k;
    for (ReportBand *band : page->bands()) {
        BandBox box;
        box.band = band;
        box.caption = QRectF(x0, y, width, CaptionHeight);
        y += CaptionHeight;
        box.body = QRectF(x0, y, width, qMax(0.0, band->height()) * u.height() * k);
        y += box.body.height();
        list << box;
    }
    return list;
}

// The drawn page is the taller of the paper and the bands' content. The content includes an extra
// CaptionHeight, so bands that fill the paper still leave room below. A text page with no positive
// line count has no paper height and only grows with its bands. Example: paper 1000 px, content
// 1088 px and CaptionHeight 20 gives 1108.
double ReportDesignerCanvas::pageHeightPx() const
{
    const ReportPage *page = m_designer->currentPage();
    if (!page)
        return 0;
    const double k = pixelsPerMm();
    const QSizeF u = unitMm();
    double paper = 0;
    if (page->mode() == ReportPage::Text) {
        if (page->lines() > 0)
            paper = (page->lines() + page->marginTop() + page->marginBottom()) * u.height() * k;
    } else {
        paper = page->paperSizeMm().height() * k;
    }
    const QList<BandBox> list = boxes();
    double content = page->marginTop() * u.height() * k;
    if (!list.isEmpty())
        content = list.constLast().body.bottom() - Border;
    content += page->marginBottom() * u.height() * k;
    return qMax(paper, content + CaptionHeight);
}

// Sits at (Border, Border). A text page is as wide as its columns plus its left and right margins,
// all in cells.
QRectF ReportDesignerCanvas::paperRect() const
{
    const ReportPage *page = m_designer->currentPage();
    if (!page)
        return QRectF();
    const double k = pixelsPerMm();
    double width;
    if (page->mode() == ReportPage::Text)
        width = (page->columns() + page->marginLeft() + page->marginRight()) * ReportPage::CellWidthMm * k;
    else
        width = page->paperSizeMm().width() * k;
    return QRectF(Border, Border, width, pageHeightPx());
}

// Linear search over the current page's boxes; a band that is not on that page yields a null rect.
QRectF ReportDesignerCanvas::bandRect(const ReportBand *band) const
{
    for (const BandBox &box : boxes())
        if (box.band == band)
            return box.body;
    return QRectF();
}

QRectF ReportDesignerCanvas::captionRect(const ReportBand *band) const
{
    for (const BandBox &box : boxes())
        if (box.band == band)
            return box.caption;
    return QRectF();
}

// Not normalized: a line keeps its direction in the sign of its width and height. Callers
// normalize wherever they need an area. An object without a band gives a null rect.
QRectF ReportDesignerCanvas::objectRect(const ReportComponent *object) const
{
    const ReportBand *band = object ? object->band() : nullptr;
    if (!band)
        return QRectF();
    const QRectF body = bandRect(band);
    const double k = pixelsPerMm();
    const QSizeF u = unitMm();
    return QRectF(body.left() + object->left() * u.width() * k, body.top() + object->top() * u.height() * k,
                  object->width() * u.width() * k, object->height() * u.height() * k);
}

// Inverse of fromBandUnits. A point above the band body gives a negative y. Example: on a graphic
// page at 3.78 px/mm, a point 37.8 px right of the body's left edge maps to x = 10.
QPointF ReportDesignerCanvas::toBandUnits(const ReportBand *band, const QPointF &pos) const
{
    const QRectF body = bandRect(band);
    const double k = pixelsPerMm();
    const QSizeF u = unitMm();
    return QPointF((pos.x() - body.left()) / (u.width() * k), (pos.y() - body.top()) / (u.height() * k));
}

QPointF ReportDesignerCanvas::fromBandUnits(const ReportBand *band, const QPointF &units) const
{
    const QRectF body = bandRect(band);
    const double k = pixelsPerMm();
    const QSizeF u = unitMm();
    return QPointF(body.left() + units.x() * u.width() * k, body.top() + units.y() * u.height() * k);
}

// The vertical range covers caption and body, with the bottom exclusive so a boundary pixel
// belongs to the next band. The horizontal range is widened by Border on each side, so presses
// just beside the band still hit it.
ReportBand *ReportDesignerCanvas::bandAt(const QPointF &pos) const
{
    for (const BandBox &box : boxes()) {
        if (pos.y() >= box.caption.top() && pos.y() < box.body.bottom() && pos.x() >= box.caption.left() - Border
            && pos.x() <= box.caption.right() + Border)
            return box.band;
    }
    return nullptr;
}

// Walks bands and their objects in reverse, so the object painted last (drawn on top) wins. Lines
// are hit within 4 px of their segment; other objects within 1 px around their normalized rect.
ReportComponent *ReportDesignerCanvas::objectAt(const QPointF &pos) const
{
    const QList<BandBox> list = boxes();
    for (auto b = list.crbegin(); b != list.crend(); ++b) {
        const QList<ReportComponent *> &objects = b->band->objects();
        for (auto it = objects.crbegin(); it != objects.crend(); ++it) {
            const QRectF r = objectRect(*it);
            if (qobject_cast<ReportLine *>(*it)) {
                if (distanceToSegment(pos, r.topLeft(), r.bottomRight()) <= 4)
                    return *it;
            } else if (r.normalized().adjusted(-1, -1, 1, 1).contains(pos)) {
                return *it;
            }
        }
    }
    return nullptr;
}

// Fixes the minimum size to the paper plus Border on the right and bottom, then resizes to it, so
// an enclosing layout or scroll area picks up the new extent after zoom or band height changes.
void ReportDesignerCanvas::relayout()
{
    const QRectF paper = paperRect();
    setMinimumSize(QSize(int(paper.right()) + Border, int(paper.bottom()) + Border));
    resize(minimumSize());
    updateGeometry();
    update();
}

QSize ReportDesignerCanvas::sizeHint() const
{
    const QRectF paper = paperRect();
    return QSize(int(paper.right()) + Border, int(paper.bottom()) + Border);
}

// Eight handles clockwise from the top-left: 0 top-left, 1 top-middle, 2 top-right, 3
// right-middle, 4 bottom-right, 5 bottom-middle, 6 bottom-left, 7 left-middle. handleAt, the
// cursor choice and the resize code all depend on this order.
QList<QRectF> ReportDesignerCanvas::handleRects(const QRectF &r) const
{
    const double h = HandleSize;
    auto at = [h](double x, double y) { return QRectF(x - h / 2, y - h / 2, h, h); };
    return {at(r.left(), r.top()),     at(r.center().x(), r.top()),    at(r.right(), r.top()),
            at(r.right(), r.center().y()), at(r.right(), r.bottom()),  at(r.center().x(), r.bottom()),
            at(r.left(), r.bottom()),  at(r.left(), r.center().y())};
}

// Handles exist only when exactly one component is selected. A line offers only 0 and 4, its start
// and end points. Each handle's hit area is grown by 2 px per side.
int ReportDesignerCanvas::handleAt(const QPointF &pos) const
{
    const QList<ReportObject *> selected = m_designer->selection();
    if (selected.size() != 1)
        return -1;
    auto *component = qobject_cast<ReportComponent *>(selected.first());
    if (!component)
        return -1;
    const QList<QRectF> handles = handleRects(objectRect(component));
    const bool line = qobject_cast<ReportLine *>(component);
    for (int i = 0; i < handles.size(); ++i) {
        if (line && i != 0 && i != 4)
            continue;
        if (handles.at(i).adjusted(-2, -2, 2, 2).contains(pos))
            return i;
    }
    return -1;
}

// Expects a current page; paintEvent checks for one. Text pages always show the cell grid; graphic
// pages show dots only while snapping is on.
void ReportDesignerCanvas::paintGrid(QPainter &p, const QRectF &body) const
{
    const ReportPage *page = m_designer->currentPage();
    const double k = pixelsPerMm();
    const QSizeF u = unitMm();
    if (page->mode() == ReportPage::Text) {
        p.setPen(QPen(QColor(0xe6, 0xe6, 0xee), 0));
        for (double x = body.left(); x <= body.right() + 0.5; x += u.width() * k)
            p.drawLine(QPointF(x, body.top()), QPointF(x, body.bottom()));
        for (double y = body.top(); y <= body.bottom() + 0.5; y += u.height() * k)
            p.drawLine(QPointF(body.left(), y), QPointF(body.right(), y));
        return;
    }
    if (!m_designer->snapToGrid())
        return;
    // The step doubles until it reaches 6 px, so dots do not crowd at low zoom. Example: a 2 mm
    // grid at 1.89 px/mm is 3.78 px, doubled to 7.56. A zero or negative grid draws nothing.
    double step = m_designer->gridSize() * k;
    while (step > 0 && step < 6)
        step *= 2;
    if (step <= 0)
        return;
    p.setPen(QPen(QColor(0xb8, 0xb8, 0xc8), 1));
    for (double y = body.top(); y <= body.bottom(); y += step)
        for (double x = body.left(); x <= body.right(); x += step)
            p.drawPoint(QPointF(x, y));
}

// r is the object's rect in canvas pixels, as objectRect returns it. Invisible objects are drawn
// at 45% opacity instead of being hidden.
void ReportDesignerCanvas::paintObject(QPainter &p, const ReportComponent *object, const QRectF &r, bool textPage) const
{
    const double zoom = m_designer->zoom();
    const double k = pixelsPerMm();
    p.save();
    if (!object->isVisible())
        p.setOpacity(0.45);
    if (auto *memo = qobject_cast<const ReportMemo *>(object)) {
        if (memo->fillColor().isValid())
            p.fillRect(r, memo->fillColor());
        // Text drawn at the device's own scale, so point sizes come out as printed.
        p.save();
        p.setClipRect(r);
        // Coordinates are divided by zoom after scaling by it, so font sizes resolve at the
        // device's unscaled dpi and the scale alone magnifies them.
        p.scale(zoom, zoom);
        QFont font = memo->font();
        // Text pages replace the memo font with a 10 pt monospace font, keeping only its bold,
        // italic and underline.
        if (textPage) {
            const bool bold = font.bold(), italic = font.italic(), underline = font.underline();
            font = QFont(QStringLiteral("DejaVu Sans Mono"));
            font.setStyleHint(QFont::TypeWriter);
            font.setPointSizeF(10);
            font.setBold(bold);
            font.setItalic(italic);
            font.setUnderline(underline);
        }
        p.setFont(font);
        p.setPen(memo->textColor());
        const double padX = textPage ? 0 : ReportRenderer::TextPaddingXMm * k;
        const double padY = textPage ? 0 : ReportRenderer::TextPaddingYMm * k;
        const QRectF inner(r.left() / zoom + padX / zoom, r.top() / zoom + padY / zoom,
                           (r.width() - 2 * padX) / zoom, (r.height() - 2 * padY) / zoom);
        int flags = memo->wordWrap() ? Qt::TextWordWrap : 0;
        flags |= memo->hAlign() == ReportMemo::Center ? Qt::AlignHCenter
                 : memo->hAlign() == ReportMemo::Right ? Qt::AlignRight
                                                       : Qt::AlignLeft;
        flags |= memo->vAlign() == ReportMemo::Middle ? Qt::AlignVCenter
                 : memo->vAlign() == ReportMemo::Bottom ? Qt::AlignBottom
                                                        : Qt::AlignTop;
        p.drawText(inner, flags, memo->text());
        p.restore();
        const bool anyFrame = memo->frameLeft() || memo->frameTop() || memo->frameRight() || memo->frameBottom();
        if (anyFrame) {
            // Frame pens are at least 1 px wide, so thin frames stay visible at low zoom.
            p.setPen(QPen(memo->frameColor(), qMax(1.0, memo->frameWidth() * k)));
            if (memo->frameLeft())
                p.drawLine(r.topLeft(), r.bottomLeft());
            if (memo->frameTop())
                p.drawLine(r.topLeft(), r.topRight());
            if (memo->frameRight())
                p.drawLine(r.topRight(), r.bottomRight());
            if (memo->frameBottom())
                p.drawLine(r.bottomLeft(), r.bottomRight());
        } else {
            // An unframed memo still shows where it is.
            p.setPen(QPen(QColor(0x90, 0x90, 0xa0), 1, Qt::DotLine));
            p.drawRect(r);
        }
    } else if (auto *picture = qobject_cast<const ReportPicture *>(object)) {
        // A picture without an image draws as a crossed placeholder labelled with its name.
        if (picture->image().isNull()) {
            p.fillRect(r, QColor(0xf0, 0xf0, 0xf4));
            p.setPen(QPen(QColor(0x80, 0x80, 0x90), 1, Qt::DashLine));
            p.drawRect(r);
            p.drawLine(r.topLeft(), r.bottomRight());
            p.drawLine(r.topRight(), r.bottomLeft());
            p.setPen(Qt::black);
            p.drawText(r, Qt::AlignCenter, object->name());
        } else {
            QRectF target = r;
            const QSizeF size = picture->image().size();
            // KeepAspect fits the image inside r and centres it. Center draws it at pixel size
            // times zoom, clipped to r. Any other mode stretches it to r.
            if (picture->sizeMode() == ReportPicture::KeepAspect) {
                const QSizeF s = size.scaled(r.size(), Qt::KeepAspectRatio);
                target = QRectF(r.center().x() - s.width() / 2, r.center().y() - s.height() / 2, s.width(), s.height());
            } else if (picture->sizeMode() == ReportPicture::Center) {
                const QSizeF s = size * zoom;
                target = QRectF(r.center().x() - s.width() / 2, r.center().y() - s.height() / 2, s.width(), s.height());
                p.setClipRect(r);
            }
            p.drawImage(target, picture->image());
        }
    } else if (auto *line = qobject_cast<const ReportLine *>(object)) {
        p.setPen(QPen(line->color(), qMax(1.0, line->lineWidth() * k)));
        // Drawn from topLeft to bottomRight of the unnormalized rect, so a negative width or
        // height reverses the diagonal.
        p.drawLine(r.topLeft(), r.bottomRight());
    } else if (auto *shape = qobject_cast<const ReportShape *>(object)) {
        if (shape->fillColor().isValid())
            p.fillRect(r, shape->fillColor());
        p.setPen(QPen(shape->lineColor(), qMax(1.0, shape->lineWidth() * k)));
        p.drawRect(r);
    }
    p.restore();
}

// Paint order sets what ends up on top: shadow, paper, margin guides, band captions and grids,
// objects, selection outlines and handles, then the rubber band.
void ReportDesignerCanvas::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const ReportPage *page = m_designer->currentPage();
    if (!page)
        return;
    p.setRenderHint(QPainter::Antialiasing, false);
    const QRectF paper = paperRect();
    p.fillRect(paper.translated(4, 4), QColor(0x60, 0x66, 0x70));
    p.fillRect(paper, Qt::white);
    const bool textPage = page->mode() == ReportPage::Text;
    const QList<BandBox> list = boxes();
    // Margins as a thin frame around the printable area.
    if (!list.isEmpty()) {
        const QRectF first = list.first().caption;
        p.setPen(QPen(QColor(0xc8, 0xc8, 0xd8), 1, Qt::DashLine));
        p.drawLine(QPointF(first.left(), paper.top()), QPointF(first.left(), paper.bottom()));
        p.drawLine(QPointF(first.right(), paper.top()), QPointF(first.right(), paper.bottom()));
    }
    const QList<ReportObject *> selectedList = m_designer->selection();
    const QSet<ReportObject *> selected(selectedList.cbegin(), selectedList.cend());
    for (const BandBox &box : list) {
        QColor color = kindColor(box.band->kind());
        // A selected band shows as a darker caption.
        if (selected.contains(box.band))
            color = color.darker(125);
        p.fillRect(box.caption, color);
        if (!box.band->isVisible()) {
            p.fillRect(box.caption, QBrush(QColor(0, 0, 0, 40), Qt::BDiagPattern));
        }
        p.setPen(Qt::black);
        QFont captionFont = font();
        captionFont.setPointSizeF(8);
        p.setFont(captionFont);
        QString caption = box.band->name() + QStringLiteral(": ") + kindCaption(box.band->kind());
        if (box.band->kind() == ReportBand::MasterData && !box.band->dataSetName().isEmpty())
            caption += QStringLiteral(" (") + box.band->dataSetName() + QLatin1Char(')');
        p.drawText(box.caption.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, caption);
        paintGrid(p, box.body);
        p.setPen(QPen(QColor(0xa0, 0xa0, 0xb0), 1, Qt::DotLine));
        p.drawLine(box.body.bottomLeft(), box.body.bottomRight());
    }
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    for (const BandBox &box : list)
        for (const ReportComponent *object : box.band->objects())
            paintObject(p, object, objectRect(object), textPage);
    // Selection on top of everything.
    p.setRenderHint(QPainter::Antialiasing, false);
    const QList<ReportObject *> sel = m_designer->selection();
    for (ReportObject *o : sel) {
        auto *component = qobject_cast<ReportComponent *>(o);
        if (!component)
            continue;
        const QRectF r = objectRect(component);
        p.setPen(QPen(QColor(0x1e, 0x64, 0xc8), 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        if (qobject_cast<ReportLine *>(component))
            p.drawLine(r.topLeft(), r.bottomRight());
        else
            p.drawRect(r.normalized());
        // Handles appear only with a single selected object; a single selected band has none,
        // because it fails the component cast above.
        if (sel.size() == 1) {
            const QList<QRectF> handles = handleRects(r);
            const bool line = qobject_cast<ReportLine *>(component);
            p.setPen(QColor(0x1e, 0x64, 0xc8));
            p.setBrush(Qt::white);
            for (int i = 0; i < handles.size(); ++i)
                if (!line || i == 0 || i == 4)
                    p.drawRect(handles.at(i));
        }
    }
    // The rubber rect shows both for rubber-band selection and while dragging out a new object.
    if ((m_drag == InsertDrag || m_drag == RubberDrag) && !m_rubber.isNull()) {
        p.setPen(QPen(QColor(0x1e, 0x64, 0xc8), 1, Qt::DashLine));
        p.setBrush(QColor(0x1e, 0x64, 0xc8, 30));
        p.drawRect(m_rubber.normalized());
    }
}

// Chooses the drag mode by priority: insert tool, resize handle, band bottom edge, object, band,
// empty space. Per-press state is reset first, so a leftover from the last gesture never leaks in.
void ReportDesignerCanvas::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton)
        return;
    const QPointF pos = event->position();
    m_pressPos = m_lastPos = pos;
    m_moved = false;
    m_starts.clear();
    m_rubber = QRectF();
    // With an insert tool active, a press outside every band starts nothing.
    if (m_designer->tool() != ReportDesignerEditor::SelectTool) {
        m_dragBand = bandAt(pos);
        if (m_dragBand) {
            m_drag = InsertDrag;
            m_rubber = QRectF(pos, pos);
        }
        return;
    }
    m_handle = handleAt(pos);
    if (m_handle >= 0) {
        auto *component = qobject_cast<ReportComponent *>(m_designer->selection().first());
        // The start geometry is kept so each move applies the total offset from the press to it,
        // instead of adding up per-move rounding.
        m_starts << Start{component, QRectF(component->left(), component->top(), component->width(), component->height())};
        m_drag = ResizeDrag;
        return;
    }
    // A press within 3 px of a band's bottom edge, and not over an object, drags that band's
    // height and selects the band.
    for (const BandBox &box : boxes()) {
        if (qAbs(pos.y() - box.body.bottom()) <= 3 && pos.x() >= box.body.left() && pos.x() <= box.body.right()
            && !objectAt(pos)) {
            m_drag = BandResizeDrag;
            m_dragBand = box.band;
            m_bandStartHeight = box.band->height();
            m_designer->select(box.band);
            return;
        }
    }
    const bool add = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
    if (ReportComponent *object = objectAt(pos)) {
        const bool isSelected = m_designer->selection().contains(object);
        if (add)
            m_designer->select(object, true);
        else if (!isSelected)
            m_designer->select(object);
        // select(object, true) may leave the object unselected; then there is nothing to drag.
        if (!m_designer->selection().contains(object)) {
            m_drag = NoDrag;
            return;
        }
        // Every selected component moves together, even those in other bands; bands in the
        // selection are skipped by the cast.
        for (ReportObject *o : m_designer->selection())
            if (auto *c = qobject_cast<ReportComponent *>(o))
                m_starts << Start{c, QRectF(c->left(), c->top(), c->width(), c->height())};
        m_drag = MoveDrag;
        return;
    }
    if (ReportBand *band = bandAt(pos)) {
        // A caption press only selects the band. A body press also starts rubber-band selection,
        // keeping the current selection when Shift or Ctrl is held.
        if (captionRect(band).contains(pos)) {
            m_designer->select(band);
            m_drag = NoDrag;
            return;
        }
        if (!add)
            m_designer->select(band);
        m_drag = RubberDrag;
        m_rubber = QRectF(pos, pos);
        return;
    }
    m_designer->clearSelection();
    m_drag = NoDrag;
}

void ReportDesignerCanvas::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF pos = event->position();
    const ReportPage *page = m_designer->currentPage();
    // With no drag in progress, moves only set the cursor: diagonal, vertical or horizontal by
    // handle index, a cross while inserting, a move cursor over objects.
    if (m_drag == NoDrag || !page) {
        const int handle = handleAt(pos);
        if (handle == 0 || handle == 4)
            setCursor(Qt::SizeFDiagCursor);
        else if (handle == 2 || handle == 6)
            setCursor(Qt::SizeBDiagCursor);
        else if (handle == 1 || handle == 5)
            setCursor(Qt::SizeVerCursor);
        else if (handle == 3 || handle == 7)
            setCursor(Qt::SizeHorCursor);
        else if (m_designer->tool() != ReportDesignerEditor::SelectTool)
            setCursor(Qt::CrossCursor);
        else if (objectAt(pos))
            setCursor(Qt::SizeAllCursor);
        else
            unsetCursor();
        return;
    }
    // Motion counts only after more than 2 px (Manhattan), so a click with a small tremor neither
    // moves objects nor inserts a dragged rect.
    if ((pos - m_pressPos).manhattanLength() > 2)
        m_moved = true;
    m_lastPos = pos;
    const double k = pixelsPerMm();
    const QSizeF u = unitMm();
    // Offsets are in layout units from the press position. Example: 19 px right at 3.78 px/mm is
    // about 5.03 mm on a graphic page.
    const double dx = (pos.x() - m_pressPos.x()) / (u.width() * k);
    const double dy = (pos.y() - m_pressPos.y()) / (u.height() * k);
    switch (m_drag) {
    case MoveDrag:
        if (!m_moved)
            return;
        for (const Start &s : m_starts) {
            // Objects are changed directly during the drag; the commit on release records the
            // whole gesture as one step.
            s.object->setLeft(m_designer->snap(s.geometry.left() + dx, page));
            s.object->setTop(m_designer->snap(s.geometry.top() + dy, page));
        }
        break;
    case ResizeDrag: {
        const Start &s = m_starts.first();
        QRectF g = s.geometry;
        if (qobject_cast<ReportLine *>(s.object)) {
            // Handle 0 moves a line's start and keeps its end fixed; width and height may turn
            // negative, which lines keep as their direction. Any other handle moves the end point.
            if (m_handle == 0) {
                const double right = g.left() + g.width(), bottom = g.top() + g.height();
                g.setX(m_designer->snap(g.left() + dx, page));
                g.setY(m_designer->snap(g.top() + dy, page));
                g.setWidth(right - g.x());
                g.setHeight(bottom - g.y());
            } else {
                g.setWidth(m_designer->snap(g.left() + g.width() + dx, page) - g.left());
                g.setHeight(m_designer->snap(g.top() + g.height() + dy, page) - g.top());
            }
            s.object->setGeometry(g.x(), g.y(), g.width(), g.height());
            break;
        }
        double left = g.left(), top = g.top(), right = g.right(), bottom = g.bottom();
        // Each handle moves only its own edges; for example handle 4 moves right and bottom. qMin
        // and qMax stop an edge from crossing the opposite one, so width and height never go
        // negative.
        if (m_handle == 0 || m_handle == 6 || m_handle == 7)
            left = qMin(m_designer->snap(left + dx, page), right);
        if (m_handle == 2 || m_handle == 3 || m_handle == 4)
            right = qMax(m_designer->snap(right + dx, page), left);
        if (m_handle == 0 || m_handle == 1 || m_handle == 2)
            top = qMin(m_designer->snap(top + dy, page), bottom);
        if (m_handle == 4 || m_handle == 5 || m_handle == 6)
            bottom = qMax(m_designer->snap(bottom + dy, page), top);
        s.object->setGeometry(left, top, right - left, bottom - top);
        break;
    }
    case BandResizeDrag:
        // A band height never goes below zero. relayout is needed because the canvas size follows
        // the band heights.
        m_dragBand->setHeight(qMax(0.0, m_designer->snap(m_bandStartHeight + dy, page)));
        relayout();
        break;
    case InsertDrag:
    case RubberDrag:
        m_rubber = QRectF(m_pressPos, pos);
        break;
    case NoDrag:
        break;
    }
    update();
}

// Ends a move that changed something. A single object is reassigned to the band under a point 1 px
// in from its left edge and at most 4 px below its top. Its position is converted into the new
// band's units, with the top clamped to zero. The commit then runs whether or not the band
// changed.
void ReportDesignerCanvas::finishMove()
{
    // A single object dragged into another band moves to that band.
    if (m_starts.size() == 1) {
        ReportComponent *object = m_starts.first().object;
        const QRectF r = objectRect(object).normalized();
        ReportBand *target = bandAt(QPointF(r.left() + 1, r.top() + qMin(r.height() / 2, 4.0)));
        if (target && target != object->band()) {
            const QPointF units = toBandUnits(target, r.topLeft());
            target->insertObject(target->objects().size(), object);
            object->setLeft(m_designer->snap(units.x(), m_designer->currentPage()));
            object->setTop(qMax(0.0, m_designer->snap(units.y(), m_designer->currentPage())));
        }
    }
    m_designer->commit();
}

void ReportDesignerCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The mode is cleared before handling, so everything called from here already sees no drag.
    const DragMode drag = m_drag;
    m_drag = NoDrag;
    const ReportPage *page = m_designer->currentPage();
    switch (drag) {
    case MoveDrag:
        if (m_moved)
            finishMove();
        break;
    case ResizeDrag:
    case BandResizeDrag:
        if (m_moved)
            m_designer->commit();
        break;
    case InsertDrag: {
        ReportBand *band = m_dragBand;
        if (!band || !page)
            break;
        const QPointF a = toBandUnits(band, m_pressPos);
        // A click without motion gives an empty-size rect at the press point; the top is clamped
        // so it does not start above the band.
        QRectF rect(QPointF(m_designer->snap(a.x(), page), m_designer->snap(qMax(0.0, a.y()), page)), QSizeF());
        if (m_moved) {
            const QPointF b = toBandUnits(band, event->position());
            rect.setBottomRight(QPointF(m_designer->snap(b.x(), page), m_designer->snap(b.y(), page)));
            rect = rect.normalized();
            // A line keeps press-to-release order instead of the normalized rect, so it can run
            // along either diagonal; its start y is not clamped here.
            if (m_designer->tool() == ReportDesignerEditor::LineTool) {
                rect = QRectF(QPointF(m_designer->snap(a.x(), page), m_designer->snap(a.y(), page)),
                              QPointF(m_designer->snap(b.x(), page), m_designer->snap(b.y(), page)));
            }
        }
        // After one insertion the tool returns to selection.
        m_designer->insertObject(m_designer->tool(), band, rect);
        m_designer->setTool(ReportDesignerEditor::SelectTool);
        break;
    }
    case RubberDrag: {
        if (!m_moved)
            break;
        // A click without motion keeps whatever the press selected. With Shift or Ctrl the hits
        // add to the current selection, skipping duplicates. Only objects are collected, from
        // every band, each grown by 1 px for the test.
        const QRectF area = m_rubber.normalized();
        QList<ReportObject *> hit;
        if (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier))
            hit = m_designer->selection();
        for (const BandBox &box : boxes())
            for (ReportComponent *object : box.band->objects())
                if (area.intersects(objectRect(object).normalized().adjusted(-1, -1, 1, 1)) && !hit.contains(object))
                    hit << object;
        m_designer->setSelection(hit);
        break;
    }
    case NoDrag:
        break;
    }
    m_rubber = QRectF();
    m_starts.clear();
    update();
}

// Double-clicking a memo edits its text in a dialog. Cancelling changes nothing; accepting makes
// one property edit.
void ReportDesignerCanvas::mouseDoubleClickEvent(QMouseEvent *event)
{
    auto *memo = qobject_cast<ReportMemo *>(objectAt(event->position()));
    if (!memo)
        return;
    m_designer->select(memo);
    bool ok = false;
    const QString text = QInputDialog::getMultiLineText(this, Lang::text("Tekst", "Text", "Text", ""),
                                                        memo->name(), memo->text(), &ok);
    if (ok)
        m_designer->setObjectProperty(memo, "text", text);
}

void ReportDesignerCanvas::keyPressEvent(QKeyEvent *event)
{
    const ReportPage *page = m_designer->currentPage();
    if (!page) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Arrows step by the editor's grid step in layout units. Ctrl uses 0.1 mm, but only on graphic
    // pages, where units are millimetres.
    double step = m_designer->gridStep(page);
    // Ctrl moves in small steps where the page allows it.
    if ((event->modifiers() & Qt::ControlModifier) && page->mode() == ReportPage::Graphic)
        step = 0.1;
    double dx = 0, dy = 0;
    switch (event->key()) {
    case Qt::Key_Left:
        dx = -step;
        break;
    case Qt::Key_Right:
        dx = step;
        break;
    case Qt::Key_Up:
        dy = -step;
        break;
    case Qt::Key_Down:
        dy = step;
        break;
    case Qt::Key_Delete:
        m_designer->removeSelection();
        return;
    // Escape first leaves an insert tool; a second Escape clears the selection.
    case Qt::Key_Escape:
        if (m_designer->tool() != ReportDesignerEditor::SelectTool)
            m_designer->setTool(ReportDesignerEditor::SelectTool);
        else
            m_designer->clearSelection();
        return;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // Shift turns arrow keys into resizing instead of moving.
    if (event->modifiers() & Qt::ShiftModifier)
        m_designer->resizeSelection(dx, dy);
    else
        m_designer->moveSelection(dx, dy);
}

void ReportDesignerCanvas::wheelEvent(QWheelEvent *event)
{
    // Without Ctrl the event is ignored, so it propagates to the parent, such as a scroll area.
    if (!(event->modifiers() & Qt::ControlModifier)) {
        event->ignore();
        return;
    }
    // 1.25 and 0.8 are inverses, so one notch in and one notch out return to the same zoom. A zero
    // vertical delta counts as zooming out.
    const double factor = event->angleDelta().y() > 0 ? 1.25 : 0.8;
    m_designer->setZoom(m_designer->zoom() * factor);
    event->accept();
}

// Only the ExpressionMime format is read, as UTF-8. A null mime or any other format gives an empty
// string, which the drag handlers treat as not acceptable.
QString ReportDesignerCanvas::expressionFrom(const QMimeData *mime) const
{
    if (!mime)
        return QString();
    if (mime->hasFormat(QLatin1String(ExpressionMime)))
        return QString::fromUtf8(mime->data(QLatin1String(ExpressionMime)));
    return QString();
}

// Entry is accepted anywhere on the canvas; dragMoveEvent then narrows acceptance to positions
// over a band.
void ReportDesignerCanvas::dragEnterEvent(QDragEnterEvent *event)
{
    if (!expressionFrom(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void ReportDesignerCanvas::dragMoveEvent(QDragMoveEvent *event)
{
    if (!expressionFrom(event->mimeData()).isEmpty() && bandAt(event->position()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void ReportDesignerCanvas::dropEvent(QDropEvent *event)
{
    const QString expression = expressionFrom(event->mimeData());
    if (expression.isEmpty())
        return;
    const QPointF pos = event->position();
    // Dropped on a memo, the expression goes to that memo through the editor with no band given.
    // Dropped elsewhere in a band, a new memo is placed at the drop point in band units. Outside
    // any band the drop is not accepted.
    if (auto *memo = qobject_cast<ReportMemo *>(objectAt(pos))) {
        m_designer->select(memo);
        m_designer->insertExpression(expression);
    } else if (ReportBand *band = bandAt(pos)) {
        m_designer->clearSelection();
        m_designer->insertExpression(expression, band, toBandUnits(band, pos));
    } else {
        return;
    }
    event->acceptProposedAction();
}
