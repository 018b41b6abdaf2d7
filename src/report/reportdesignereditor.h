#pragma once

#include "report/reportlayout.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QVariant>

// What the designer's canvas and property panel ask of the designer they belong to: the
// layout, the selection, the view and the edits (each edit one undo step). The designer
// implements it, so that these parts need nothing else of it.
class ReportDesignerEditor
{
public:
    enum Tool { SelectTool, MemoTool, PictureTool, LineTool };

    virtual ReportLayout &layout() = 0;

    // A new object in the band; rect in the page's units (mm, or cells of a text page).
    virtual ReportComponent *insertObject(Tool tool, ReportBand *band, const QRectF &rect) = 0;
    virtual void removeSelection() = 0;
    // "[expression]" into the selected memo (at the end of its text), or a new memo
    // holding it in the selected band (else the first band of the page).
    virtual ReportMemo *insertExpression(const QString &expression, ReportBand *band = nullptr,
                                         const QPointF &at = QPointF()) = 0;
    // Sets one property; names must stay unique and not empty. False leaves it as it was.
    virtual bool setObjectProperty(ReportObject *object, const char *property, const QVariant &value) = 0;
    virtual void moveSelection(double dx, double dy) = 0;
    virtual void resizeSelection(double dw, double dh) = 0;
    // Records the edits made directly on the layout's objects as one undo step.
    virtual void commit() = 0;

    virtual QList<ReportObject *> selection() const = 0;
    virtual void select(ReportObject *object, bool add = false) = 0;
    virtual void setSelection(const QList<ReportObject *> &objects) = 0;
    virtual void clearSelection() = 0;
    virtual ReportPage *currentPage() const = 0;

    virtual Tool tool() const = 0;
    virtual void setTool(Tool tool) = 0;
    virtual double zoom() const = 0;
    virtual void setZoom(double zoom) = 0;
    virtual bool snapToGrid() const = 0;
    // Grid of graphic pages in mm; text pages always snap to whole cells.
    virtual double gridSize() const = 0;
    // A position or size in the page's units brought onto the grid.
    virtual double snap(double value, const ReportPage *page) const = 0;
    virtual double gridStep(const ReportPage *page) const = 0;

protected:
    ~ReportDesignerEditor() = default;
};
