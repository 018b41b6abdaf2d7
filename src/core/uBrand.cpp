/*
 * Paints the brand SVG into a cached pixmap that is redrawn only when the pixel size or device
 * pixel ratio changes, and gives the program icon from the same resource bundle.
 */
#include "core/uBrand.h"

#include <QApplication>
#include <QPainter>
#include <QSvgRenderer>

static void initCoreResources()
{
    // Registers the core resources so that the ":/core/images" paths resolve; called before each
    // use of them.
    Q_INIT_RESOURCE(core);
}

TBrandPicture::TBrandPicture(QWidget *parent) : QWidget(parent)
{
    initCoreResources();
    setAttribute(Qt::WA_TranslucentBackground);
}

void TBrandPicture::paintEvent(QPaintEvent *)
{
    const qreal ratio = devicePixelRatioF();
    // Logical size times ratio, rounded: 510x345 at a ratio of 1.5 gives 765x518.
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (m_rendered.size() != pixels || m_rendered.devicePixelRatio() != ratio) {
        m_rendered = QPixmap(pixels);
        m_rendered.setDevicePixelRatio(ratio);
        m_rendered.fill(Qt::transparent);
        QPainter render(&m_rendered);
        render.setRenderHint(QPainter::Antialiasing);
        QSvgRenderer renderer(QStringLiteral(":/core/images/brand.svg"));
        renderer.render(&render, QRectF(rect()));
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_rendered);
}

QIcon ProgramIcon()
{
    initCoreResources();
    return QIcon(QStringLiteral(":/core/images/icon.svg"));
}

void ApplyProgramIcon()
{
    QApplication::setWindowIcon(ProgramIcon());
}
