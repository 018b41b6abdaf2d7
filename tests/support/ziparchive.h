#pragma once

#include <QByteArray>
#include <QString>

// Reads one member of a zip archive (an xlsx workbook) in the test's own process, so
// that no unzip tool is needed. On failure the result is empty and error says why:
// the archive cannot be read, is no zip archive, lacks the member or is damaged.
namespace ZipArchive {
QByteArray member(const QString &archive, const QString &name, QString *error);
// The member as UTF-8 text.
QString text(const QString &archive, const QString &name, QString *error);
// The member as text; a member that cannot be read fails the running test with the reason.
QString textOrFail(const QString &archive, const QString &name, const char *file, int line);
} // namespace ZipArchive
