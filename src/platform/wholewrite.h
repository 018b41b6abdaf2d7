#pragma once

#include <QByteArray>
#include <QString>

class QFileDevice;

// Writes all the bytes into a file opened unbuffered for writing: an empty text when
// they are all written, else why not. A short write (a full disk, a size limit) leaves
// the file without a reason ("Unknown error"); the system's own reason is learned by
// trying the rest once more, and where it gives none the disk is named as the likely one.
QString writeWhole(QFileDevice &file, const QByteArray &bytes);
// A file with these bytes, whole or not at all (written beside it and put in its place, an
// older file kept otherwise): an empty text, else why not.
QString saveWhole(const QString &fileName, const QByteArray &bytes);
