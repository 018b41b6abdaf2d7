/*
 * Lays widgets out left to right at their size hints, wrapping to a new row when the next one
 * would cross the right edge; BarRows uses it to hold fixed tool bars. One arrange routine both
 * measures for heightForWidth and places items for setGeometry, so the height reported always
 * matches the rows placed. BarRows feeds that height back as its minimum height on each resize.
 */
#include "platform/ribbon/barflowlayout.h"

#include <QResizeEvent>
#include <QToolBar>
#include <QWidget>

#include <algorithm>

BarFlowLayout::BarFlowLayout(QWidget *parent) : QLayout(parent) {}

BarFlowLayout::~BarFlowLayout()
{
    // The layout owns its items; takeAt gives nullptr once the list is empty, which ends the loop.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void BarFlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

int BarFlowLayout::count() const
{
    return int(m_items.size());
}

QLayoutItem *BarFlowLayout::itemAt(int index) const
{
    // QList::value gives nullptr for an index out of range, as QLayout expects of itemAt.
    return m_items.value(index);
}

QLayoutItem *BarFlowLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

Qt::Orientations BarFlowLayout::expandingDirections() const
{
    // No direction: items never grow past their hints, and spare space stays empty.
    return {};
}

bool BarFlowLayout::hasHeightForWidth() const
{
    return true;
}

int BarFlowLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

QSize BarFlowLayout::sizeHint() const
{
    int width = 0;
    int height = 0;
    int shown = 0;
    for (const QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        width += hint.width();
        height = std::max(height, hint.height());
        ++shown;
    }
    const QMargins margins = contentsMargins();
    // spacing() can be -1 when none is set, so it is clamped to 0; gaps fall only between shown
    // items. Bars 100, 80 and 60 wide with spacing 4 give 100+80+60+2*4 = 248.
    return QSize(width + std::max(0, shown - 1) * std::max(0, spacing()) + margins.left() + margins.right(),
                 height + margins.top() + margins.bottom());
}

QSize BarFlowLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem *item : m_items) {
        if (!item->isEmpty())
            size = size.expandedTo(item->minimumSize());
    }
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

void BarFlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int BarFlowLayout::arrange(const QRect &rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    const int gap = std::max(0, spacing());
    int x = area.x();
    int y = area.y();
    int rowHeight = 0;
    for (QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        // The x > area.x() test keeps an item wider than the area on a row of its own instead of
        // starting an empty row; area.right() + 1 is the first pixel past the area. With width 200
        // and bars 120 and 100 wide, the second would end at 220 and wraps.
        if (x > area.x() && x + hint.width() > area.right() + 1) {
            x = area.x();
            y += rowHeight + gap;
            rowHeight = 0;
        }
        if (apply)
            item->setGeometry(QRect(QPoint(x, y), hint));
        x += hint.width() + gap;
        rowHeight = std::max(rowHeight, hint.height());
    }
    const QMargins margins = contentsMargins();
    // y already includes the top margin, so subtracting rect.y() leaves the top margin, the rows
    // and their gaps, and the bottom margin is added.
    return y + rowHeight - rect.y() + margins.bottom();
}

BarRows::BarRows(QWidget *parent) : QWidget(parent)
{
    m_rows = new BarFlowLayout(this);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
}

QToolBar *BarRows::addBar(const QString &objectName)
{
    auto *bar = new QToolBar(this);
    bar->setObjectName(objectName);
    bar->setMovable(false);
    // Without a shrink flag a layout gives the bar at least its size hint: all its buttons.
    bar->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_rows->addWidget(bar);
    m_bars.append(bar);
    return bar;
}

void BarRows::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int needed = m_rows->heightForWidth(event->size().width());
    // With no shown bars the height is 0 and the old minimum stays; comparing first avoids setting
    // the same minimum on every resize.
    if (needed > 0 && minimumHeight() != needed)
        setMinimumHeight(needed);
}
