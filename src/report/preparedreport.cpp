#include "report/preparedreport.h"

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
