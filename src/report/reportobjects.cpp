/*
 * Implements the layout object model: the range table for stored numbers, the memo and picture
 * defaults, and the band and page lists that own their children. Each band and page keeps its
 * children twice: once as QObject children, which handle deletion, and once in an ordered list
 * that fixes drawing or print order. The insert, move and remove methods keep those two records in
 * step. A page derives its printed sheet size from its paper code, dimensions and orientation.
 */
#include "report/reportobjects.h"

#include <QFile>
#include <QImageReader>
#include <QBuffer>

// Looks the name up by exact, case-sensitive match in the table below; either output pointer may
// be null. For example, "decimals" yields -1 to 30, and an unlisted name such as "text" returns
// false and leaves both outputs untouched.
bool reportPropertyRange(const char *property, double *min, double *max)
{
    struct Range
    {
        const char *property;
        double min;
        double max;
    };
    // Geometry may lie off the paper (an object parked beside the page), but not far.
    static const Range ranges[] = {
        {"left", -10000, 10000},       {"top", -10000, 10000},        {"width", -10000, 10000},
        {"height", -10000, 10000},     {"marginLeft", -10000, 10000}, {"marginTop", -10000, 10000},
        {"marginRight", -10000, 10000}, {"marginBottom", -10000, 10000},
        {"paperWidth", 1, 10000},      {"paperHeight", 1, 10000},     {"paperSize", 0, 100000},
        {"frameWidth", 0, 100},        {"lineWidth", 0, 100},         {"decimals", -1, 30},
        {"rowCount", 0, 100000},       {"columns", 0, 1000},          {"lines", 0, 10000},
    };
    for (const Range &r : ranges) {
        if (qstrcmp(r.property, property) == 0) {
            if (min)
                *min = r.min;
            if (max)
                *max = r.max;
            return true;
        }
    }
    return false;
}

void ReportComponent::setGeometry(double left, double top, double width, double height)
{
    m_left = left;
    m_top = top;
    m_width = width;
    m_height = height;
}

ReportBand *ReportComponent::band() const
{
    return qobject_cast<ReportBand *>(parent());
}

ReportMemo::ReportMemo(QObject *parent) : ReportComponent(parent)
{
    // A default-constructed QFont would follow the platform's default, so every new memo starts at
    // a fixed Arial 10 pt.
    m_font = QFont(QStringLiteral("Arial"));
    m_font.setPointSizeF(10);
}

ReportPicture::ReportPicture(QObject *parent) : ReportComponent(parent) {}

bool ReportPicture::loadFromFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return loadFromData(file.readAll());
}

bool ReportPicture::loadFromData(const QByteArray &data)
{
    // Empty data is refused before decoding, and m_image is only assigned after a successful
    // decode, so a failure leaves the old image in place.
    if (data.isEmpty())
        return false;
    QImage image;
    if (!image.loadFromData(data))
        return false;
    m_image = image;
    return true;
}

ReportLine::ReportLine(QObject *parent) : ReportComponent(parent) {}

ReportShape::ReportShape(QObject *parent) : ReportComponent(parent) {}

ReportBand::ReportBand(QObject *parent) : ReportObject(parent) {}

void ReportBand::insertObject(int index, ReportComponent *object)
{
    // Null and objects already in this band are ignored. Otherwise the object is taken out of its
    // previous band's list first, so no two lists ever hold it.
    if (!object || m_objects.contains(object))
        return;
    if (auto *old = object->band())
        old->m_objects.removeAll(object);
    object->setParent(this);
    // The index is clamped, so with 3 objects an index of 99 appends at position 3 and -5 inserts
    // at position 0.
    m_objects.insert(qBound(0, index, int(m_objects.size())), object);
}

void ReportBand::moveObject(int from, int to)
{
    // Either index out of range makes this a no-op.
    if (from < 0 || from >= m_objects.size() || to < 0 || to >= m_objects.size())
        return;
    m_objects.move(from, to);
}

void ReportBand::removeObject(ReportComponent *object)
{
    // Deletes only an object this band actually held; a foreign or null pointer is left alone.
    if (m_objects.removeAll(object) > 0)
        delete object;
}

ReportPage *ReportBand::page() const
{
    return qobject_cast<ReportPage *>(parent());
}

ReportPage::ReportPage(QObject *parent) : ReportObject(parent) {}

void ReportPage::setPaperSize(int code)
{
    m_paperSize = code;
    // Only the A4 and A5 codes carry a size. PaperCustom and any other code keep the current width
    // and height.
    if (code == PaperA4) {
        m_paperWidth = 210;
        m_paperHeight = 297;
    } else if (code == PaperA5) {
        m_paperWidth = 148;
        m_paperHeight = 210;
    }
}

void ReportPage::setMargins(double left, double top, double right, double bottom)
{
    m_marginLeft = left;
    m_marginTop = top;
    m_marginRight = right;
    m_marginBottom = bottom;
}

QSizeF ReportPage::paperSizeMm() const
{
    // The stored order of width and height does not matter: width 297 and height 210 in Portrait
    // still give 210 × 297.
    const double shorter = qMin(m_paperWidth, m_paperHeight);
    const double longer = qMax(m_paperWidth, m_paperHeight);
    return m_orientation == Portrait ? QSizeF(shorter, longer) : QSizeF(longer, shorter);
}

QSizeF ReportPage::pageSize() const
{
    // A text page reports cells, not mm. The defaults give 80 × 0, where height 0 means the page
    // runs as long as its content.
    if (m_mode == Text)
        return QSizeF(m_columns, m_lines);
    return paperSizeMm();
}

ReportBand *ReportPage::addBand(ReportBand::Kind kind, const QString &name)
{
    auto *band = new ReportBand(this);
    band->setKind(kind);
    band->setName(name);
    m_bands.append(band);
    return band;
}

void ReportPage::insertBand(int index, ReportBand *band)
{
    // Same rules as ReportBand::insertObject: null and duplicates are ignored, the band leaves its
    // old page's list, and the index is clamped.
    if (!band || m_bands.contains(band))
        return;
    if (auto *old = band->page())
        old->m_bands.removeAll(band);
    band->setParent(this);
    m_bands.insert(qBound(0, index, int(m_bands.size())), band);
}

void ReportPage::moveBand(int from, int to)
{
    if (from < 0 || from >= m_bands.size() || to < 0 || to >= m_bands.size())
        return;
    m_bands.move(from, to);
}

void ReportPage::removeBand(ReportBand *band)
{
    if (m_bands.removeAll(band) > 0)
        delete band;
}

ReportBand *ReportPage::band(ReportBand::Kind kind) const
{
    // Returns the earliest band of that kind in print order; later duplicates are never seen here.
    for (ReportBand *b : m_bands)
        if (b->kind() == kind)
            return b;
    return nullptr;
}

