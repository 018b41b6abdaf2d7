#pragma once

#include <QString>

class QIODevice;

struct TImageResizeInfo
{
    QString SourceFile;
    QString TargetFile;               // empty: no file
    bool Fit = false;                 // scale down to fit MaxWidth x MaxHeight
    int MaxWidth = 0;
    int MaxHeight = 0;
    QIODevice *TargetStream = nullptr; // none: no stream; written at its current position
};

struct TImageResizeResult
{
    int Width = 0;
    int Height = 0;
};

// Scales pictures down (never up) and stores them as JPEG: the thumbnails of weighing
// photos and element pictures.
class THelperImage
{
public:
    THelperImage() = delete;

    // Throws TException when the source cannot be read or the JPEG cannot be written.
    static TImageResizeResult ResizeImage(const TImageResizeInfo &info);
    // A JPEG of at most 100 x 75 written into the stream, which is then rewound; the
    // stream's size. 0 without touching the stream when the file does not exist.
    static qint64 MakeThumbnail(const QString &imageFile, QIODevice *stream);
};
