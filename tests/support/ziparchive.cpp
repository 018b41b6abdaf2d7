/*
 * Reads the whole archive into memory, finds the end record by scanning backwards, then walks the
 * central directory comparing each entry's stored name, as UTF-8 bytes, with the name asked for.
 * The first match's local header gives where its data starts; stored data is returned as it is and
 * deflated data is inflated to the size the entry declares. text decodes the bytes, and textOrFail
 * turns an error into a failure of the running test.
 */
#include "support/ziparchive.h"

#include <QFile>
#include <QTest>
#include <QtEndian>

#include <zlib.h>

namespace {
// Reads a little-endian value at byte offset at; the bytes it reads must lie inside data.
quint16 u16(const QByteArray &data, qsizetype at)
{
    return qFromLittleEndian<quint16>(data.constData() + at);
}
quint32 u32(const QByteArray &data, qsizetype at)
{
    return qFromLittleEndian<quint32>(data.constData() + at);
}

// The negative window bits select raw deflate with no zlib header, as zip members hold it. Success
// needs both the stream end and exactly size bytes: an entry declaring 100 bytes whose stream
// yields 90 gives false.
bool inflateRaw(const QByteArray &packed, qsizetype size, QByteArray *out)
{
    out->resize(size);
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
        return false;
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(packed.constData()));
    z.avail_in = uInt(packed.size());
    z.next_out = reinterpret_cast<Bytef *>(out->data());
    z.avail_out = uInt(size);
    const int rc = inflate(&z, Z_FINISH);
    inflateEnd(&z);
    return rc == Z_STREAM_END && z.total_out == uLong(size);
}
} // namespace

QByteArray ZipArchive::member(const QString &archive, const QString &name, QString *error)
{
    QFile file(archive);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(archive, file.errorString());
        return QByteArray();
    }
    const QByteArray data = file.readAll();
    // The end-of-central-directory record: 22 bytes plus a comment of up to 64 KB.
    qsizetype end = -1;
    // Starts at the last offset where the 22-byte record fits and looks back at most 0xFFFF
    // further, the longest comment room.
    for (qsizetype at = data.size() - 22; at >= 0 && at >= data.size() - 22 - 0xFFFF; --at) {
        if (u32(data, at) == 0x06054b50) {
            end = at;
            break;
        }
    }
    if (end < 0) {
        *error = archive + QStringLiteral(" is no zip archive");
        return QByteArray();
    }
    // The record holds the entry count at offset 10 and the central directory's offset at 16.
    const int entries = u16(data, end + 10);
    qsizetype at = u32(data, end + 16);
    for (int i = 0; i < entries; ++i) {
        // Running past the data or finding no entry signature ends the walk, which then reports
        // the member as missing.
        if (at + 46 > data.size() || u32(data, at) != 0x02014b50)
            break;
        const int method = u16(data, at + 10);
        const quint32 packedSize = u32(data, at + 20);
        const quint32 size = u32(data, at + 24);
        const int nameLength = u16(data, at + 28);
        const int extraLength = u16(data, at + 30);
        const int commentLength = u16(data, at + 32);
        const qsizetype local = u32(data, at + 42);
        const QByteArray entryName = data.mid(at + 46, nameLength);
        // The cursor moves past this entry before the name check, so a skipped entry leads to the
        // next one; a 12-byte name with no extra field or comment moves it 58 bytes.
        at += 46 + nameLength + extraLength + commentLength;
        if (entryName != name.toUtf8())
            continue;
        if (local + 30 > data.size() || u32(data, local) != 0x04034b50) {
            *error = QStringLiteral("%1: damaged local header of %2").arg(archive, name);
            return QByteArray();
        }
        // The local header has its own name and extra lengths, which can differ from the central
        // entry's, so the data offset is taken from it.
        const qsizetype start = local + 30 + u16(data, local + 26) + u16(data, local + 28);
        if (start + qsizetype(packedSize) > data.size()) {
            *error = QStringLiteral("%1: %2 runs past the end of the archive").arg(archive, name);
            return QByteArray();
        }
        const QByteArray packed = data.mid(start, packedSize);
        // Method 0 means stored and 8 means deflated; any other method is reported as an error.
        if (method == 0)
            return packed;
        QByteArray out;
        if (method != 8 || !inflateRaw(packed, qsizetype(size), &out)) {
            *error = QStringLiteral("%1: %2 cannot be unpacked (method %3)").arg(archive, name).arg(method);
            return QByteArray();
        }
        return out;
    }
    *error = QStringLiteral("%1 has no member %2").arg(archive, name);
    return QByteArray();
}

QString ZipArchive::text(const QString &archive, const QString &name, QString *error)
{
    return QString::fromUtf8(member(archive, name, error));
}

QString ZipArchive::textOrFail(const QString &archive, const QString &name, const char *file, int line)
{
    QString error;
    const QString result = text(archive, name, &error);
    // The failure is recorded at the caller's file and line, but the text, empty in this case, is
    // still returned.
    if (!error.isEmpty())
        QTest::qFail(qPrintable(error), file, line);
    return result;
}
