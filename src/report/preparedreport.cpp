/*
 * Turns a prepared page's paper size into a printer page layout, and stores page items compactly.
 * PreparedItems::append splits an item into its top, its text appended to one page buffer, and the
 * index of a look found or added in a Looks table that pages share through shared_ptr. at joins
 * the three back into a full PreparedItem.
 */
#include "report/preparedreport.h"

#include <QHash>
#include <QPageSize>

namespace {

// Sizes within half a millimetre match, so 210.3 by 296.8 still counts as A4.
bool sameSize(double shorter, double longer, double expectedShorter, double expectedLonger)
{
    return qAbs(shorter - expectedShorter) < 0.5 && qAbs(longer - expectedLonger) < 0.5;
}

} // namespace

QPageLayout PreparedPage::pageLayout() const
{
    // The custom size is given portrait, shorter side first; a width above the height selects
    // landscape. Text pages always get a custom size.
    const double shorter = qMin(paperSizeMm.width(), paperSizeMm.height());
    const double longer = qMax(paperSizeMm.width(), paperSizeMm.height());
    const QPageLayout::Orientation o =
        paperSizeMm.width() > paperSizeMm.height() ? QPageLayout::Landscape : QPageLayout::Portrait;
    QPageSize size;
    if (mode == ReportPage::Graphic && sameSize(shorter, longer, 210, 297))
        size = QPageSize(QPageSize::A4);
    else if (mode == ReportPage::Graphic && sameSize(shorter, longer, 148, 210))
        size = QPageSize(QPageSize::A5);
    else
        size = QPageSize(QSizeF(shorter, longer), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    return QPageLayout(size, o, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

double PreparedPage::unitWidthMm() const
{
    return mode == ReportPage::Text ? ReportPage::CellWidthMm : 1.0;
}

double PreparedPage::unitHeightMm() const
{
    return mode == ReportPage::Text ? ReportPage::CellHeightMm : 1.0;
}

// The looks of the items of one report: an item with its top and text left empty.
// Looks are found by the name of their layout object first, so that finding one
// compares only with the few looks that object has had.
struct PreparedItems::Looks
{
    QList<PreparedItem> list;
    QHash<QString, QList<quint32>> byName;

    static bool same(const PreparedItem &a, const PreparedItem &b)
    {
        return a.rect.left() == b.rect.left() && a.rect.width() == b.rect.width()
               && a.rect.height() == b.rect.height() && a.type == b.type && a.hAlign == b.hAlign
               && a.vAlign == b.vAlign && a.wordWrap == b.wordWrap && a.frameSides == b.frameSides
               && a.frameWidth == b.frameWidth && a.sizeMode == b.sizeMode && a.lineWidth == b.lineWidth
               && a.textColor == b.textColor && a.frameColor == b.frameColor && a.fillColor == b.fillColor
               && a.lineColor == b.lineColor && a.image.cacheKey() == b.image.cacheKey() && a.font == b.font
               && a.name == b.name;
    }

    quint32 find(const PreparedItem &item)
    {
        // Top and text are left out of the look; a miss adds a copy with top 0 and no text, so
        // equal items of later rows find it.
        QList<quint32> &candidates = byName[item.name];
        // The newest look of an object is the likeliest.
        for (auto it = candidates.crbegin(); it != candidates.crend(); ++it)
            if (same(list.at(*it), item))
                return *it;
        PreparedItem look = item;
        look.rect.moveTop(0);
        look.text = QString();
        list.append(look);
        candidates.append(quint32(list.size() - 1));
        return quint32(list.size() - 1);
    }
};

std::shared_ptr<PreparedItems::Looks> PreparedItems::looks() const
{
    // Made on first use, so shareLooks can hand a table to another page before either has appended
    // anything.
    if (!m_looks)
        m_looks = std::make_shared<Looks>();
    return m_looks;
}

// Texts "ab", "" and "cde" give text ends 2, 2 and 5: item 1 spans 2 to 2 and keeps the look's
// empty text, item 2 reads "cde".
PreparedItem PreparedItems::at(int index) const
{
    const Entry &e = m_entries.at(index);
    PreparedItem item = m_looks->list.at(e.look);
    item.rect.moveTop(e.top);
    const quint32 start = index > 0 ? m_entries.at(index - 1).textEnd : 0;
    if (e.textEnd > start)
        item.text = m_text.mid(start, e.textEnd - start);
    return item;
}

void PreparedItems::append(const PreparedItem &item)
{
    Entry e;
    e.top = item.rect.top();
    e.look = looks()->find(item);
    m_text.append(item.text);
    e.textEnd = quint32(m_text.size());
    m_entries.append(e);
}

void PreparedItems::clear()
{
    // The looks stay, since other pages sharing them still point into them.
    m_entries.clear();
    m_text.clear();
}

void PreparedItems::squeeze()
{
    m_entries.squeeze();
    m_text.squeeze();
}
