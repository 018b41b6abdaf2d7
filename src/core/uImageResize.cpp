/*
 * Reads a picture and, when asked, shrinks it to fit a box with its proportions kept. It encodes
 * the result as JPEG in memory and writes those bytes to a target file, a stream, both or neither.
 * MakeThumbnail calls ResizeImage with a fixed 100 x 75 box and a stream. The fitted size is
 * worked out twice: first so the reader can decode smaller, then on the decoded picture.
 */
#include "core/uImageResize.h"

#include "platform/exceptionsink.h"
#include "platform/wholewrite.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>
#include <cmath>

TImageResizeResult THelperImage::ResizeImage(const TImageResizeInfo &info)
{
    // Single precision factor, sizes rounded half to even, as thumbnails always were.
    const auto fitted = [&info](const QSize &size) {
        // A picture that already fits, or Fit off, keeps its size, so nothing is enlarged. For
        // example, 3840 x 2160 into 100 x 75 takes the smaller factor, 100/3840 ≈ 0.026, which
        // gives 100 x 56.25, rounded to 100 x 56.
        if (!info.Fit || (size.width() <= info.MaxWidth && size.height() <= info.MaxHeight))
            return size;
        const float factor = std::min(float(info.MaxWidth) / float(size.width()),
                                      float(info.MaxHeight) / float(size.height()));
        // A very thin picture still keeps one pixel in each direction.
        return QSize(std::max(1, int(std::nearbyint(double(size.width()) * double(factor)))),
                     std::max(1, int(std::nearbyint(double(size.height()) * double(factor)))));
    };
    QImageReader reader(info.SourceFile);
    // A picture read smaller at once where its size is known: a JPEG decodes at an eighth
    // of its size in a fraction of the time (a camera photo of 3840 x 2160 for a thumbnail).
    const QSize stored = reader.size();
    if (stored.isValid() && fitted(stored) != stored)
        reader.setScaledSize(fitted(stored));
    QImage image;
    if (!reader.read(&image))
        throw TException(QStringLiteral("Cannot load the picture %1: %2").arg(info.SourceFile, reader.errorString()),
                         QStringLiteral("EInvalidGraphic"));
    image = image.convertToFormat(QImage::Format_RGB32);
    // This scales only when the reader could not decode at the fitted size, for example because
    // the stored size was unknown.
    const QSize size = fitted(image.size());
    if (size != image.size())
        image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    QByteArray jpeg;
    {
        // The inner block ends the writer and buffer before the bytes are used.
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        if (!writer.write(image))
            throw TException(QStringLiteral("Cannot make a JPEG picture: %1").arg(writer.errorString()),
                             QStringLiteral("EInvalidGraphic"));
    }

    if (!info.TargetFile.isEmpty()) {
        const QString notWritten = saveWhole(info.TargetFile, jpeg);
        if (!notWritten.isEmpty())
            throw TException(QStringLiteral("Cannot write the picture %1: %2").arg(info.TargetFile, notWritten),
                             QStringLiteral("EWriteError"));
    }
    if (info.TargetStream) {
        if (info.TargetStream->write(jpeg) != jpeg.size())
            throw TException(QStringLiteral("Cannot write the picture: %1").arg(info.TargetStream->errorString()),
                             QStringLiteral("EWriteError"));
    }

    TImageResizeResult result;
    result.Width = image.width();
    result.Height = image.height();
    return result;
}

qint64 THelperImage::MakeThumbnail(const QString &imageFile, QIODevice *stream)
{
    if (!QFileInfo::exists(imageFile))
        return 0;
    TImageResizeInfo info;
    info.SourceFile = imageFile;
    info.Fit = true;
    info.MaxWidth = 100;
    info.MaxHeight = 75;
    info.TargetStream = stream;
    ResizeImage(info);
    // The picture is still read and encoded without a stream. The stream's size counts any bytes
    // that were already before the write position.
    if (!stream)
        return 0;
    stream->seek(0);
    return stream->size();
}
