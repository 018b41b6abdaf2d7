/*
 * Writes two text logs: an exception log that is appended only when its file already exists, and a
 * crane log split into year and day-of-year folders with one file per hour. Both writers take the
 * time from Clock::now, format it in the user's locale, and append UTF-8 text through one helper
 * that drops the text when the file cannot be opened. The crane paths build on each other (root,
 * folder, file), so the file always lies in the folder WriteCraneLog creates.
 */
#include "core/uAppLogs.h"

#include "core/uHelpFunctions.h"
#include "platform/clock.h"

#include <QDir>
#include <QFile>
#include <QLocale>

namespace TAppLogs {
namespace {
// Short format of the current locale, so the dates in both logs follow the user's regional
// settings.
QString regionalDateTime(const QDateTime &value)
{
    return QLocale().toString(value, QLocale::ShortFormat);
}

void appendText(const QString &path, const QString &text)
{
    QFile file(path);
    // Append mode creates a missing file; when opening fails the text is dropped without any
    // report.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return;
    file.write(text.toUtf8());
    file.flush();
}
} // namespace

QString FormatExceptionEntry(const ExceptionSink::Entry &entry, const QDateTime &now)
{
    // Entry layout: empty line, 30 dashes, Date, E.Message, E.ClassName, an optional 6-dash line
    // with the sender, and 30 dashes to close.
    const QString dashes30(30, QLatin1Char('-'));
    QString text;
    text += QLatin1Char('\n');
    text += dashes30 + QLatin1Char('\n');
    text += QStringLiteral("Date: ") + regionalDateTime(now) + QLatin1Char('\n');
    text += QStringLiteral("E.Message: ") + entry.message + QLatin1Char('\n');
    text += QStringLiteral("E.ClassName: ") + entry.className + QLatin1Char('\n');
    if (!entry.senderClassName.isEmpty()) {
        text += QString(6, QLatin1Char('-')) + QLatin1Char('\n');
        text += QStringLiteral("Sender.ClassName: ") + entry.senderClassName + QLatin1Char('\n');
    }
    text += dashes30 + QLatin1Char('\n');
    return text;
}

void WriteExceptionLog(const ExceptionSink::Entry &entry)
{
    const QString path = THelpFunctions::GetExceptionLogPath();
    // Needed because appendText would create the file, and creating it is what switches this log
    // on.
    if (!QFile::exists(path))
        return;
    appendText(path, FormatExceptionEntry(entry, Clock::now()));
}

QString CraneLogRoot()
{
    // With an explicit data folder (tests, machine-wide installs) the crane logs live
    // below it; otherwise below the common data location, beside the station's folder.
    const QString base = qEnvironmentVariableIsEmpty("TARVALO_DATA_DIR")
        ? THelpFunctions::GetSpecialFolderPath(QStandardPaths::GenericDataLocation)
        : THelpFunctions::GetDataDir();
    return base + QStringLiteral("Quenvik/Morvex/LogsCrane/");
}

QString CraneLogFolder(const QDateTime &now)
{
    // No zero padding on the day: the 45th day of the year gives the folder "<year>/45/".
    return CraneLogRoot() + QString::number(now.date().year()) + QLatin1Char('/')
        + QString::number(now.date().dayOfYear()) + QLatin1Char('/');
}

QString CraneLogFile(const QDateTime &now)
{
    // One file per hour: every entry written within the same hour lands in the file named
    // "yyyy-MM-dd HH.log". Folder and file come from the same now, so they always agree.
    return CraneLogFolder(now) + now.toString(QStringLiteral("yyyy-MM-dd HH")) + QStringLiteral(".log");
}

void WriteCraneLog(int kind, const QString &text)
{
    if (kind != 1)
        return;
    const QDateTime now = Clock::now();
    // Creates the year and day folders as needed; when that fails nothing is written.
    if (!QDir().mkpath(CraneLogFolder(now)))
        return;
    appendText(CraneLogFile(now), regionalDateTime(now) + QLatin1Char(' ') + text + QLatin1Char('\n'));
}
} // namespace TAppLogs
