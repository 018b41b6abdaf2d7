/*
 * Shows pictures as fixed-size cards in a wrapping icon view. Each card's raw bytes and weighing
 * id are kept in item data roles, so the focused card can be read back. The card width and the
 * picture height in text lines both feed relayout, which sets the icon and grid sizes, and an
 * empty view paints the no-data text instead.
 */
#include "weighing/uPhotoCards.h"

#include "core/uHelpFunctions.h"
#include "masterdata/cItemFile.h"

#include <QDir>
#include <QIcon>
#include <QPixmap>
#include <QImage>
#include <QPainter>
#include <QTemporaryFile>

namespace {
// Roles above Qt::UserRole cannot collide with the roles QListWidgetItem uses for its text and
// icon.
enum Role { DataRole = Qt::UserRole + 1, WeighingRole };
}

TPhotoCardView::TPhotoCardView(QWidget *parent) : QListWidget(parent)
{
    setViewMode(QListView::IconMode);
    setResizeMode(QListView::Adjust);
    setMovement(QListView::Static);
    setWrapping(true);
    setWordWrap(true);
    setSpacing(4);
    setSelectionMode(QAbstractItemView::SingleSelection);
    relayout();
}

void TPhotoCardView::SetPictures(const QList<const TFilePicture *> &pictures, const QList<int> &weighingIds)
{
    clear();
    for (int i = 0; i < pictures.size(); ++i) {
        const TFilePicture *picture = pictures.at(i);
        auto *item = new QListWidgetItem(picture->Description(), this);
        item->setData(DataRole, picture->Data());
        // A picture without a matching id, as when weighingIds is empty, gets 0, the same value
        // FocusedWeighingId reports when no card is focused.
        item->setData(WeighingRole, i < weighingIds.size() ? weighingIds.at(i) : 0);
        QImage image;
        // Bytes that do not decode leave the card without an icon; a decoded image is first scaled
        // to fit 500 by 500, and the view then draws it at the icon size.
        if (!picture->Data().isEmpty() && image.loadFromData(picture->Data()))
            item->setIcon(QIcon(QPixmap::fromImage(image.scaled(500, 500, Qt::KeepAspectRatio, Qt::SmoothTransformation))));
        item->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
    }
    // Focusing the first card lets FocusedData and FocusedWeighingId answer without a click.
    if (count() > 0)
        setCurrentRow(0);
    relayout();
}

void TPhotoCardView::SetNoDataText(const QString &text)
{
    m_noDataText = text;
    viewport()->update();
}

void TPhotoCardView::SetCardWidth(int width)
{
    m_cardWidth = width;
    relayout();
}

void TPhotoCardView::SetPictureLines(int lines)
{
    m_pictureLines = lines;
    relayout();
}

void TPhotoCardView::relayout()
{
    // With the default width of 140 pixels, 5 lines and a font 16 pixels high, the icon is 132 by
    // 80 and each grid cell is 140 by 136, which leaves three lines for the description.
    const int pictureHeight = m_pictureLines * fontMetrics().height();
    setIconSize(QSize(m_cardWidth - 8, pictureHeight));
    setGridSize(QSize(m_cardWidth, pictureHeight + 3 * fontMetrics().height() + 8));
}

int TPhotoCardView::FocusedWeighingId() const
{
    const QListWidgetItem *item = currentItem();
    return item ? item->data(WeighingRole).toInt() : 0;
}

QByteArray TPhotoCardView::FocusedData() const
{
    const QListWidgetItem *item = currentItem();
    return item ? item->data(DataRole).toByteArray() : QByteArray();
}

QString TPhotoCardView::WritePreviewFile(const QByteArray &picture)
{
    QImage image;
    if (picture.isEmpty() || !image.loadFromData(picture))
        return QString();
    const QString folder = THelpFunctions::GetInternetCacheDir();
    QDir().mkpath(folder);
    // The X placeholders are replaced with a unique suffix, so each preview gets its own file in
    // the cache folder.
    QTemporaryFile file(QDir(folder).filePath(QStringLiteral("morvex_preview_XXXXXX.jpg")));
    // The file must outlive this object so that it can be opened afterwards, so it is not removed
    // on destruction.
    file.setAutoRemove(false);
    if (!file.open())
        return QString();
    // Re-encoding as JPEG makes the content match the .jpg name whatever format the stored bytes
    // had; a failed write removes the partial file.
    if (!image.save(&file, "JPG")) {
        file.remove();
        return QString();
    }
    return file.fileName();
}

void TPhotoCardView::paintEvent(QPaintEvent *event)
{
    QListWidget::paintEvent(event);
    // The no-data text is drawn only over an empty view, and only when one was set.
    if (count() > 0 || m_noDataText.isEmpty())
        return;
    QPainter painter(viewport());
    painter.drawText(viewport()->rect(), Qt::AlignCenter, m_noDataText);
}
