/*
 * Gathers stateless helpers used across the program: result reset and the built-in id test, data
 * and program folder paths, number and date text, series numbers, file and process helpers, and
 * widget focus and placement. Paths are built by appending to folders that end with a slash.
 * Number text is made in the C format first and only then given the locale's decimal point, and
 * RoundTo parses that same unlocalized text back. Process starts first mark inherited descriptors
 * close-on-exec.
 */
#include "core/uHelpFunctions.h"
#include "tarvaloversion.h"

#include "platform/clock.h"
#include "platform/language.h"
#include "platform/rtfcodec.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QImage>
#include <QImageReader>
#include <QIODevice>
#include <QProcess>
#include <QLocale>
#include <QSerialPortInfo>
#include <QTableView>
#include <QTreeView>
#include <QUrl>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <dirent.h>
#include <fcntl.h>

namespace {

QString withSlash(const QString &path)
{
    // Every folder helper ends in a slash, so callers can append a file name directly.
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

// The general number format: up to 15 significant digits, trailing zeros dropped, and a
// mantissa with "E" and exponent (1.5E20) only for more than 15 integer digits or
// magnitudes below 0.00001.
QString generalFormat(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (value == 0)
        return QStringLiteral("0");
    // Fourteen digits after the point give the 15 significant digits; the mantissa digits and the
    // exponent are then read back out of this text.
    const QString e = QString::number(value, 'e', 14); // -d.ddddddddddddddde+XX
    const bool negative = e.startsWith(QLatin1Char('-'));
    const int ePos = e.indexOf(QLatin1Char('e'));
    QString digits = e.mid(negative ? 1 : 0, ePos - (negative ? 1 : 0));
    digits.remove(QLatin1Char('.'));
    int exponent = e.mid(ePos + 1).toInt();
    while (digits.size() > 1 && digits.endsWith(QLatin1Char('0')))
        digits.chop(1);
    QString out = negative ? QStringLiteral("-") : QString();
    // Example: 1234.5 gives digits 12345 and exponent 3 and prints as 1234.5; 0.0000012 has
    // exponent -6 and prints as 1.2E-6; 1E15 is the first whole number printed in this form.
    if (exponent >= 15 || exponent < -5) {
        out += digits.left(1);
        if (digits.size() > 1)
            out += QLatin1Char('.') + digits.mid(1);
        out += QLatin1Char('E') + QString::number(exponent);
        return out;
    }
    if (exponent >= 0) {
        // When there are fewer digits than integer places, the integer part is padded with zeros:
        // 1.2e3 gives digits 12 and prints as 1200.
        QString integerPart = digits.left(exponent + 1);
        while (integerPart.size() < exponent + 1)
            integerPart += QLatin1Char('0');
        out += integerPart;
        const QString fraction = digits.mid(exponent + 1);
        if (!fraction.isEmpty())
            out += QLatin1Char('.') + fraction;
    } else {
        // With exponent -4, 1.2e-4 gets three zeros after the point: 0.00012.
        out += QStringLiteral("0.") + QString(-exponent - 1, QLatin1Char('0')) + digits;
    }
    return out;
}

QString fixedFormat(double value, int decimals)
{
    // For example, -0.001 with two decimals prints as -0.00 and loses the sign below, giving 0.00.
    QString text = QString::number(value, 'f', decimals);
    // A value that rounds to zero carries no sign.
    if (text.startsWith(QLatin1Char('-'))) {
        bool allZero = true;
        for (int i = 1; i < text.size() && allZero; ++i)
            allZero = text.at(i) == QLatin1Char('0') || text.at(i) == QLatin1Char('.');
        if (allZero)
            text.remove(0, 1);
    }
    return text;
}

QString localized(QString text)
{
    // Asking the locale costs more than the formatting itself (a scale window formats every frame).
    if (!text.contains(QLatin1Char('.')))
        return text;
    // Only the point is replaced; neither format writes group separators, so the only dot in the
    // text is the decimal point.
    const QString point = QLocale().decimalPoint();
    if (point != QLatin1String("."))
        text.replace(QLatin1Char('.'), point);
    return text;
}

bool isTextCell(const QModelIndex &index)
{
    // Only enabled, editable cells count; a cell holding a string, or no value in either role, is
    // taken as text.
    if (!(index.flags() & Qt::ItemIsEditable) || !(index.flags() & Qt::ItemIsEnabled))
        return false;
    QVariant value = index.data(Qt::EditRole);
    if (!value.isValid())
        value = index.data(Qt::DisplayRole);
    return !value.isValid() || value.metaType().id() == QMetaType::QString;
}

// Views other than tables and trees report every column as visible.
bool isColumnHidden(QAbstractItemView *view, int column)
{
    if (auto *table = qobject_cast<QTableView *>(view))
        return table->isColumnHidden(column);
    if (auto *tree = qobject_cast<QTreeView *>(view))
        return tree->isColumnHidden(column);
    return false;
}

} // namespace

void THelpFunctions::InitResult(TResultRec &result)
{
    // Resets all five fields, so a refusal that sets only Msg leaves no stale Code, Info or Value.
    result.Code = 0;
    result.Msg.clear();
    result.Success = false;
    result.Info.clear();
    result.Value = QVariant();
}

bool THelpFunctions::IsUserDefinedId(const QVariant &id)
{
    // Ids 1 to 300 are built-in; null, invalid and non-numeric ids count as user-defined. So 150
    // gives false, and 301 or an empty value gives true.
    if (!id.isValid() || id.isNull())
        return true;
    bool ok = false;
    const double value = id.toDouble(&ok);
    if (!ok)
        return true;
    return value < 1 || value > 300;
}

QString THelpFunctions::GetDataDir()
{
    // A non-empty environment variable replaces the standard data folder; either way the result
    // ends with a slash.
    const QString env = qEnvironmentVariable("TARVALO_DATA_DIR");
    if (!env.isEmpty())
        return withSlash(env);
    return withSlash(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        + QStringLiteral("Dovrel/Dovrel Tarvalo/");
}

QString THelpFunctions::GetDatabaseDir()
{
    return GetDataDir() + QStringLiteral("database/");
}

QString THelpFunctions::GetLogosDir()
{
    return GetDataDir() + QStringLiteral("logos/");
}

QString THelpFunctions::GetCustomReceiptDir()
{
    return GetDataDir() + QStringLiteral("custom_receipt/");
}

QString THelpFunctions::GetExceptionLogPath()
{
    return GetDataDir() + QStringLiteral("logs/tarvalo_exceptions.slog");
}

QString THelpFunctions::GetLanguageFilePath()
{
    return GetDatabaseDir() + QStringLiteral("db_lang.vqk");
}

QString THelpFunctions::GetProgramDir()
{
    return withSlash(QCoreApplication::applicationDirPath());
}

QString THelpFunctions::GetReportsDir()
{
    return GetProgramDir() + QStringLiteral("reports/");
}

QString THelpFunctions::GetFrLocalizationDir()
{
    return GetProgramDir() + QStringLiteral("fr_localization/");
}

QString THelpFunctions::GetCameraHelpPath()
{
    return GetProgramDir() + QStringLiteral("cameraHelp/CameraHelpFile.exe");
}

QString THelpFunctions::GetSpecialFolderPath(QStandardPaths::StandardLocation location)
{
    const QString path = QStandardPaths::writableLocation(location);
    return path.isEmpty() ? QString() : withSlash(path);
}

QString THelpFunctions::GetInternetCacheDir()
{
    return GetSpecialFolderPath(QStandardPaths::CacheLocation);
}

QString THelpFunctions::AppTitle()
{
    return QStringLiteral("Dovrel Tarvalo");
}

QString THelpFunctions::GetAppTitleWithVersion()
{
    const QString title = AppTitle();
    return GetAppTitleWithVersion(title, TARVALO_VERSION_MAJOR, TARVALO_VERSION_MINOR, TARVALO_VERSION_PATCH,
                                  TARVALO_VERSION_TWEAK);
}

QString THelpFunctions::GetAppTitleWithVersion(const QString &title, int major, int minor, int release, int build)
{
    // Example: a title with 2, 1, 0 and 15 gives the title, a dash and 2.1.0.15.
    return QStringLiteral("%1 - %2.%3.%4.%5").arg(title).arg(major).arg(minor).arg(release).arg(build);
}

int THelpFunctions::GetSerialPorts(QStringList &list)
{
    QStringList ports;
    const QList<QSerialPortInfo> infos = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &info : infos)
        ports << info.systemLocation();
    // Sorted without regard to case; the return value is the number of ports found.
    std::sort(ports.begin(), ports.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    list = ports;
    return int(list.size());
}

QString THelpFunctions::GetSeriesNumberPrefix(int format)
{
    // Only format 0 has a prefix: today's year, month and day, zero-padded, each followed by a
    // slash. Any other format gives none.
    if (format != 0)
        return QString();
    const QDate today = Clock::today();
    return QStringLiteral("%1/%2/%3/")
        .arg(today.year(), 4, 10, QLatin1Char('0'))
        .arg(today.month(), 2, 10, QLatin1Char('0'))
        .arg(today.day(), 2, 10, QLatin1Char('0'));
}

TFormatNumRec THelpFunctions::ParseSeriesNumber(const QString &seriesName, int format)
{
    TFormatNumRec result;
    const QString prefix = GetSeriesNumberPrefix(format).trimmed();
    // A format without a prefix never parses, so Success stays false.
    if (prefix.isEmpty())
        return result;
    QString rest = seriesName;
    // Today's prefix is removed once, wherever it stands and in any case. What remains must be a
    // whole number after trimming, so a name carrying another day's prefix does not parse.
    const int at = rest.indexOf(prefix, 0, Qt::CaseInsensitive);
    if (at >= 0)
        rest.remove(at, prefix.size());
    bool ok = false;
    const int number = rest.trimmed().toInt(&ok);
    if (!ok)
        return result;
    result.Number = number;
    result.Prefix = prefix;
    result.Success = true;
    return result;
}

TSearcherParams THelpFunctions::MakeSearcherParams(int dataType, int kind, bool onlyActive)
{
    TSearcherParams params;
    params.DataType = dataType;
    params.Kind = kind;
    params.OnlyActive = onlyActive;
    return params;
}

QString THelpFunctions::FloatToText(double value, int decimals)
{
    // Negative decimals select the general format and any other count the fixed one; both are then
    // localized.
    return localized(decimals < 0 ? generalFormat(value) : fixedFormat(value, decimals));
}

QString THelpFunctions::FloatToText2(double value)
{
    return FloatToText(value, 2);
}

double THelpFunctions::RoundTo(double value, int decimals)
{
    // Rounds through the same text that FloatToText builds before localizing, so 3.14159 with 2
    // decimals gives 3.14. Text that does not parse back returns the value unchanged.
    const QString text = decimals < 0 ? generalFormat(value) : fixedFormat(value, decimals);
    bool ok = false;
    const double rounded = text.toDouble(&ok);
    return ok ? rounded : value;
}

double THelpFunctions::RoundTo2(double value)
{
    return RoundTo(value, 2);
}

QString THelpFunctions::DateTimeToText(const QDateTime &value)
{
    // An invalid value is shown as the fixed base date at midnight rather than as an empty text.
    const QDate date = value.isValid() ? value.date() : QDate(1899, 12, 30);
    const QTime time = value.isValid() ? value.time() : QTime(0, 0);
    return Lang::dateText(date) + QLatin1Char(' ') + Lang::timeText(time);
}

QString THelpFunctions::RemovePolishChars(const QString &text)
{
    static const char16_t from[18] = {u'Ą', u'Ć', u'Ę', u'Ł', u'Ń', u'Ó', u'Ś', u'Ź', u'Ż',
                                      u'ą', u'ć', u'ę', u'ł', u'ń', u'ó', u'ś', u'ź', u'ż'};
    static const char to[18] = {'A', 'C', 'E', 'L', 'N', 'O', 'S', 'Z', 'Z',
                                'a', 'c', 'e', 'l', 'n', 'o', 's', 'z', 'z'};
    QString out = text;
    for (QChar &c : out) {
        // Each of the 18 Polish letters maps to the base letter at the same index in to, so Łódź
        // becomes Lodz; other characters are kept.
        for (int i = 0; i < 18; ++i) {
            if (c.unicode() == from[i]) {
                c = QLatin1Char(to[i]);
                break;
            }
        }
    }
    return out;
}

QString THelpFunctions::RtfToPlainText(const QString &richText, bool joinWithBlank)
{
    // The lines are joined as they are: quoting them would change what a user wrote.
    return RtfCodec::toPlainLines(richText).join(joinWithBlank ? QLatin1Char(' ') : QLatin1Char('\r'));
}

void THelpFunctions::SplitText(QChar delimiter, const QString &text, QStringList &list)
{
    list.clear();
    if (text.isEmpty())
        return;
    // Empty parts are kept, so a,,b gives three items; the empty-text check returns an empty list
    // instead of one with a single empty item.
    list = text.split(delimiter, Qt::KeepEmptyParts);
}

quint8 THelpFunctions::BitMask(int number)
{
    if (number < 1 || number > 8)
        return 0;
    // Bit numbers start at 1: 1 gives 0x01, 8 gives 0x80, and anything outside 1..8 gives 0.
    return quint8(1u << (number - 1));
}

bool THelpFunctions::LoadJpegFromStream(QImage &picture, QIODevice *stream)
{
    if (!stream || !stream->isOpen() || stream->size() == 0)
        return false;
    // Reading starts at the beginning whatever the stream's position; on any failure picture is
    // left as it was.
    if (!stream->seek(0))
        return false;
    QImageReader reader(stream, "jpeg");
    QImage image;
    if (!reader.read(&image))
        return false;
    picture = image;
    return true;
}

int THelpFunctions::GetFileSizeKB(const QString &fileName)
{
    const QFileInfo info(fileName);
    if (!info.isFile())
        return 0;
    const qint64 size = info.size();
    // Rounded to the nearest KB with ties to even: 1536 bytes give 2, 2560 bytes give 2, and 2561
    // give 3.
    qint64 kb = size / 1024;
    const qint64 rest = size % 1024;
    // Halves go to the even neighbour.
    if (rest > 512 || (rest == 512 && (kb % 2) == 1))
        ++kb;
    return int(kb);
}

bool THelpFunctions::CopyFileOverwrite(const QString &source, const QString &target)
{
    if (!QFileInfo(source).isFile())
        return false;
    // QFile::copy does not overwrite, so an existing target is removed first; if that fails,
    // nothing is copied.
    if (QFileInfo::exists(target) && !QFile::remove(target))
        return false;
    return QFile::copy(source, target);
}

bool THelpFunctions::CreateDirectoryTree(const QString &path)
{
    if (path.isEmpty())
        return false;
    if (QFileInfo(path).isDir())
        return true;
    QString folder = path;
    if (folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    const int slash = folder.lastIndexOf(QLatin1Char('/'));
    // A path with no slash has no parent to make, so a relative path whose first folder is missing
    // fails here.
    if (slash < 0)
        return false;
    // The root is kept as its own parent, so an absolute path stops recursing at /.
    const QString parent = slash == 0 ? QStringLiteral("/") : folder.left(slash);
    if (!CreateDirectoryTree(parent))
        return false;
    // A folder that exists after a failed mkdir, made meanwhile by another process, still counts
    // as success.
    return QDir().mkdir(folder) || QFileInfo(folder).isDir();
}

bool THelpFunctions::RunFile(const QString &fileName)
{
    if (!QFileInfo::exists(fileName))
        return false;
    // Descriptors are marked before the desktop starts a program, so that program does not inherit
    // this process's open files.
    KeepOpenFilesFromChildren();
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(fileName).absoluteFilePath()));
    return true;
}

bool THelpFunctions::StartDetached(const QString &program, const QStringList &arguments, qint64 *pid)
{
    KeepOpenFilesFromChildren();
    return QProcess::startDetached(program, arguments, QString(), pid);
}

void THelpFunctions::KeepOpenFilesFromChildren()
{
    // Walks this process's open descriptors under /proc; without that folder nothing is marked.
    DIR *dir = opendir("/proc/self/fd");
    if (!dir)
        return;
    const int own = dirfd(dir);
    while (const dirent *entry = readdir(dir)) {
        char *end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        // Skips names that are not whole numbers, the standard streams 0 to 2, and the descriptor
        // of the directory being read.
        if (end == entry->d_name || *end != '\0' || fd <= 2 || fd == own)
            continue;
        const int flags = fcntl(int(fd), F_GETFD);
        // Only descriptors that are not yet close-on-exec are changed, and their other flags are
        // kept.
        if (flags >= 0 && !(flags & FD_CLOEXEC))
            fcntl(int(fd), F_SETFD, flags | FD_CLOEXEC);
    }
    closedir(dir);
}

void THelpFunctions::CenterFormOverWindow(QWidget *form, QWidget *window)
{
    if (!form || !window)
        return;
    // A top-level window is centred on its frame, and a child widget on its area in screen
    // coordinates.
    const QRect target = window->isWindow() ? window->frameGeometry()
                                            : QRect(window->mapToGlobal(QPoint(0, 0)), window->size());
    const QSize size = form->isWindow() ? form->frameGeometry().size() : form->size();
    QPoint topLeft(target.left() + (target.width() - size.width()) / 2,
                   target.top() + (target.height() - size.height()) / 2);
    // A child form is moved in its parent's coordinates, so the screen point is mapped back.
    if (!form->isWindow() && form->parentWidget())
        topLeft = form->parentWidget()->mapFromGlobal(topLeft);
    form->move(topLeft);
}

void THelpFunctions::FocusGridRecord(QAbstractItemView *grid, int rowIndex, bool expand)
{
    if (!grid || !grid->model())
        return;
    QAbstractItemModel *model = grid->model();
    const QModelIndex root = grid->rootIndex();

    // In a tree, a collapsed top-level row with children is expanded, and its first enabled child
    // becomes current.
    if (expand) {
        if (auto *tree = qobject_cast<QTreeView *>(grid)) {
            const QModelIndex current = grid->currentIndex();
            if (current.isValid() && current.parent() == root) {
                const QModelIndex master = current.siblingAtColumn(0);
                if (model->hasChildren(master) && !tree->isExpanded(master)) {
                    tree->expand(master);
                    for (int r = 0; r < model->rowCount(master); ++r) {
                        const QModelIndex child = model->index(r, 0, master);
                        if (child.flags() & Qt::ItemIsEnabled) {
                            grid->setCurrentIndex(child);
                            break;
                        }
                    }
                }
            }
        }
    }

    // rowIndex counts rows under the root index and keeps the current column; an out-of-range
    // value leaves the current index as it is.
    if (rowIndex >= 0 && rowIndex < model->rowCount(root)) {
        const int column = grid->currentIndex().isValid() ? grid->currentIndex().column() : 0;
        grid->setCurrentIndex(model->index(rowIndex, column, root));
    }

    const QModelIndex current = grid->currentIndex();
    if (current.isValid()) {
        const QModelIndex parent = current.parent();
        // Within the current row, the first visible column holding a text cell becomes current, so
        // typing starts editing there.
        for (int c = 0; c < model->columnCount(parent); ++c) {
            if (isColumnHidden(grid, c))
                continue;
            const QModelIndex cell = model->index(current.row(), c, parent);
            if (isTextCell(cell)) {
                grid->setCurrentIndex(cell);
                break;
            }
        }
    }
    // Focus is set even when no row could be made current.
    grid->setFocus();
}

void THelpFunctions::SafeSetFocus(QWidget *control)
{
    // Skips controls that are hidden, disabled or take no focus.
    if (control && control->isVisible() && control->isEnabled() && control->focusPolicy() != Qt::NoFocus)
        control->setFocus();
}
