#pragma once

#include "report/reportobjects.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QWidget>

class QMimeData;
class ReportDesignerEditor;

// The page being designed, drawn to scale: paper, margins, each band under a caption
// strip, and the band's objects. Objects are selected, moved and resized with the
// mouse and the keys; new objects are drawn with the designer's insert tools; palette
// entries dropped here become [expressions].
class ReportDesignerCanvas : public QWidget
{
    Q_OBJECT
public:
    // Space around the paper and height of a band's caption strip, in pixels.
    static constexpr int Border = 24;
    static constexpr int CaptionHeight = 18;
    static constexpr int HandleSize = 7;
    static constexpr const char *ExpressionMime = "application/x-tarvalo-report-expression";

    explicit ReportDesignerCanvas(ReportDesignerEditor *designer, QWidget *parent = nullptr);

    // Screen pixels per millimetre at the designer's zoom.
    double pixelsPerMm() const;
    // One unit of the page (mm, or a cell of a text page) in millimetres.
    QSizeF unitMm() const;
    QRectF paperRect() const;
    QRectF bandRect(const ReportBand *band) const;
    QRectF captionRect(const ReportBand *band) const;
    QRectF objectRect(const ReportComponent *object) const;
    // A point of the canvas in the band's units (relative to its top-left corner).
    QPointF toBandUnits(const ReportBand *band, const QPointF &pos) const;
    QPointF fromBandUnits(const ReportBand *band, const QPointF &units) const;
    ReportBand *bandAt(const QPointF &pos) const;
    // The topmost object under the point (lines count within a few pixels).
    ReportComponent *objectAt(const QPointF &pos) const;

    void relayout();
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    enum DragMode { NoDrag, MoveDrag, ResizeDrag, BandResizeDrag, InsertDrag, RubberDrag };
    struct Start
    {
        ReportComponent *object;
        QRectF geometry;
    };

    struct BandBox
    {
        ReportBand *band;
        QRectF caption;
        QRectF body;
    };
    QList<BandBox> boxes() const;
    double pageHeightPx() const;
    int handleAt(const QPointF &pos) const;
    QList<QRectF> handleRects(const QRectF &r) const;
    void paintObject(QPainter &p, const ReportComponent *object, const QRectF &r, bool textPage) const;
    void paintGrid(QPainter &p, const QRectF &body) const;
    void finishMove();
    QString expressionFrom(const QMimeData *mime) const;

    ReportDesignerEditor *m_designer;
    DragMode m_drag = NoDrag;
    QPointF m_pressPos;
    QPointF m_lastPos;
    int m_handle = -1;
    bool m_moved = false;
    QList<Start> m_starts;
    ReportBand *m_dragBand = nullptr;
    double m_bandStartHeight = 0;
    QRectF m_rubber;
};
