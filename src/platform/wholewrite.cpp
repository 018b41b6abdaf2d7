#include "platform/wholewrite.h"

#include <QFileDevice>
#include <QSaveFile>

QString writeWhole(QFileDevice &file, const QByteArray &bytes)
{
    const qint64 written = file.write(bytes);
    if (written == bytes.size())
        return QString();
    if (written >= 0 && file.error() == QFileDevice::NoError) {
        // Nothing more is written on a full disk: the device then keeps the reason.
        const qint64 rest = file.write(bytes.constData() + written, bytes.size() - written);
        if (rest == bytes.size() - written)
            return QString();
    }
    if (file.error() != QFileDevice::NoError)
        return file.errorString();
    return QStringLiteral("the disk may be full");
}

QString saveWhole(const QString &fileName, const QByteArray &bytes)
{
    // Unbuffered, so that a short write shows in write()'s count.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return file.errorString();
    const QString notWritten = writeWhole(file, bytes);
    if (!notWritten.isEmpty()) {
        file.cancelWriting();
        return notWritten;
    }
    return file.commit() ? QString() : file.errorString();
}
