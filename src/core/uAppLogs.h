#pragma once

#include "platform/exceptionsink.h"

#include <QDateTime>
#include <QString>

// The exception log and the crane log.
namespace TAppLogs {
// The lines of one exception log entry (an empty line first), as appended to the file.
QString FormatExceptionEntry(const ExceptionSink::Entry &entry, const QDateTime &now);
// Appends an entry when the exception log file exists: creating the file switches
// logging on; the program never creates it. Errors while writing are ignored.
void WriteExceptionLog(const ExceptionSink::Entry &entry);

// The crane log: one folder per day of the year below the year's folder, one file per hour.
QString CraneLogRoot();
QString CraneLogFolder(const QDateTime &now);
QString CraneLogFile(const QDateTime &now);
// Only kind 1 writes; every error is ignored.
void WriteCraneLog(int kind, const QString &text);
} // namespace TAppLogs
