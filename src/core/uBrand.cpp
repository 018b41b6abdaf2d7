#include "core/uBrand.h"

#include <QApplication>
#include <QPainter>
#include <QSvgRenderer>

static void initCoreResources()
{
    Q_INIT_RESOURCE(core);
}

TBrandPicture::TBrandPicture(QWidget *parent) : QWidget(parent)
{
    initCoreResources();
    setAttribute(Qt::WA_TranslucentBackground);
}

void TBrandPicture::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QSvgRenderer renderer(QStringLiteral(":/core/images/brand.svg"));
    renderer.render(&painter, QRectF(rect()));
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
