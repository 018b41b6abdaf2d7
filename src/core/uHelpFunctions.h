#pragma once

#include "core/uItemDbBase.h"

#include <QDateTime>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QVariant>

class QAbstractItemView;
class QIODevice;
class QImage;
class QWidget;

// What the searcher window looks for.
struct TSearcherParams
{
    int DataType = 0;     // 16 dictionary item, 21 element
    int Kind = 0;         // dictionary id or element type id
    bool OnlyActive = false;
};

// Class operations used everywhere: the program's folders and files, result reset,
// number and date texts, the built-in id test, serial ports, series numbers, letter
// folding, rich text to plain text, text splitting, bit masks, file helpers and the
// focus helpers of windows and grids.
//
// Folder paths end with '/'. The data folder is $TARVALO_DATA_DIR when set, else the
// generic data location + "Dovrel/Dovrel Tarvalo/"; the program folder is the
// executable's folder.
class THelpFunctions
{
public:
    THelpFunctions() = delete;

    static void InitResult(TResultRec &result);
    // True for Null, ids below 1 and above 300: rows a user may edit and delete.
    static bool IsUserDefinedId(const QVariant &id);

    static QString GetDataDir();
    static QString GetDatabaseDir();
    static QString GetLogosDir();
    static QString GetCustomReceiptDir();
    static QString GetExceptionLogPath();
    static QString GetLanguageFilePath();
    static QString GetProgramDir();
    static QString GetReportsDir();
    static QString GetFrLocalizationDir();
    static QString GetCameraHelpPath();
    // The writable folder of that kind, not created when missing.
    static QString GetSpecialFolderPath(QStandardPaths::StandardLocation location);
    static QString GetInternetCacheDir();

    // "<title> - major.minor.release.build" from the build's version numbers.
    // The program's title, "Dovrel Tarvalo".
    static QString AppTitle();
    static QString GetAppTitleWithVersion();
    static QString GetAppTitleWithVersion(const QString &title, int major, int minor, int release, int build);

    // Fills the list with the serial devices' paths (/dev/ttyS0 ...), sorted; the count.
    static int GetSerialPorts(QStringList &list);

    static QString GetSeriesNumberPrefix(int format);
    static TFormatNumRec ParseSeriesNumber(const QString &seriesName, int format);
    static TSearcherParams MakeSearcherParams(int dataType, int kind, bool onlyActive);

    // decimals < 0: general format with up to 15 significant digits; else fixed point.
    // Both in the locale's number format (QLocale()), without digit grouping.
    static QString FloatToText(double value, int decimals);
    static QString FloatToText2(double value);
    static double RoundTo(double value, int decimals);
    static double RoundTo2(double value);
    // The locale's short date, a blank, its short time, with the names of the station's
    // language. A null value is day 0 (1899-12-30).
    static QString DateTimeToText(const QDateTime &value);

    static QString RemovePolishChars(const QString &text);
    // The plain lines of a rich text joined by a blank (joinWithBlank) or a carriage return.
    static QString RtfToPlainText(const QString &richText, bool joinWithBlank);
    // Splits at every delimiter, keeping empty items; an empty text gives no item.
    static void SplitText(QChar delimiter, const QString &text, QStringList &list);
    static quint8 BitMask(int number);

    static bool LoadJpegFromStream(QImage &picture, QIODevice *stream);
    static int GetFileSizeKB(const QString &fileName);
    static bool CopyFileOverwrite(const QString &source, const QString &target);
    static bool CreateDirectoryTree(const QString &path);
    // Opens an existing file with the desktop's program for it, without waiting.
    static bool RunFile(const QString &fileName);
    // Starts a program that lives on by itself (a tool, the designer, a viewer).
    static bool StartDetached(const QString &program, const QStringList &arguments, qint64 *pid = nullptr);
    // Marks every file this process holds open, but standard input, output and error,
    // to be closed in a program it starts. Otherwise a program started while the local
    // database is open inherits the engine's hold on the file and keeps it locked after
    // this program closed it: the station could not open its database again while the
    // tool, the designer or a help viewer stays open.
    static void KeepOpenFilesFromChildren();

    static void CenterFormOverWindow(QWidget *form, QWidget *window);
    // Shows a row of a grid: optionally expands the focused collapsed master row and
    // focuses its first child; focuses the row when the index is within the rows; then
    // the first column that edits text, and the grid itself.
    static void FocusGridRecord(QAbstractItemView *grid, int rowIndex, bool expand);
    static void SafeSetFocus(QWidget *control);
};
