#include "report/preparedreport.h"

#include <QHash>
#include <QPageSize>

namespace {

bool sameSize(double shorter, double longer, double expectedShorter, double expectedLonger)
{
    return qAbs(shorter - expectedShorter) < 0.5 && qAbs(longer - expectedLonger) < 0.5;
}

} // namespace

QPageLayout PreparedPage::pageLayout() const
{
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

// The looks of the items of one report: an item with its place and text left empty.
// Looks are found by the name of their layout object first, so that finding one
// compares only with the few looks that object has had.
struct PreparedItems::Looks
{
    QList<PreparedItem> list;
    QHash<QString, QList<quint32>> byName;

    static bool same(const PreparedItem &a, const PreparedItem &b)
    {
        return a.type == b.type && a.name == b.name && a.hAlign == b.hAlign && a.vAlign == b.vAlign
               && a.wordWrap == b.wordWrap && a.frameSides == b.frameSides && a.frameWidth == b.frameWidth
               && a.sizeMode == b.sizeMode && a.lineWidth == b.lineWidth && a.textColor == b.textColor
               && a.frameColor == b.frameColor && a.fillColor == b.fillColor && a.lineColor == b.lineColor
               && a.image.cacheKey() == b.image.cacheKey() && a.font == b.font;
    }

    quint32 find(const PreparedItem &item)
    {
        QList<quint32> &candidates = byName[item.name];
        for (quint32 index : std::as_const(candidates))
            if (same(list.at(index), item))
                return index;
        PreparedItem look = item;
        look.rect = QRectF();
        look.text = QString();
        list.append(look);
        candidates.append(quint32(list.size() - 1));
        return quint32(list.size() - 1);
    }
};

std::shared_ptr<PreparedItems::Looks> PreparedItems::looks() const
{
    if (!m_looks)
        m_looks = std::make_shared<Looks>();
    return m_looks;
}

PreparedItem PreparedItems::at(int index) const
{
    const Entry &e = m_entries.at(index);
    PreparedItem item = m_looks->list.at(e.look);
    item.rect = e.rect;
    if (e.textLength > 0)
        item.text = m_text.mid(e.textStart, e.textLength);
    return item;
}

void PreparedItems::append(const PreparedItem &item)
{
    Entry e;
    e.rect = item.rect;
    e.look = looks()->find(item);
    e.textStart = quint32(m_text.size());
    e.textLength = quint32(item.text.size());
    m_text.append(item.text);
    m_entries.append(e);
}

void PreparedItems::clear()
{
    m_entries.clear();
    m_text.clear();
}

void PreparedItems::squeeze()
{
    m_entries.squeeze();
    m_text.squeeze();
}
