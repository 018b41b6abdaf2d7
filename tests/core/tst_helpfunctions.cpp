/*
 * Tests the static helpers of THelpFunctions: resetting a result record, id and bit-mask rules,
 * text conversion (Polish letters, splitting, numbers, dates, RTF), paths under the data and
 * program folders, file copying and folder creation, opening files through the desktop, JPEG
 * loading, serial port listing, and widget placement and focus. Most tests are data-driven: a
 * *_data slot builds a table, and the matching slot fetches one row and compares the result of a
 * single call. Tests that change the default locale, the active language, an environment variable
 * or the desktop URL handler save that state first and restore it before comparing, so a failed
 * comparison does not carry into later rows. Files live in a TestDataDir made per test, and widget
 * tests show a window and wait for it before checking focus.
 */
#include "core/uHelpFunctions.h"
#include "platform/language.h"
#include "support/fakeclock.h"
#include "support/testdatadir.h"
#include "support/testmain.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

// Records what the desktop was asked to open.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    // Every URL handed to open, in the order received.
    QList<QUrl> urls;
public slots:
    // runFile registers this slot by name as the handler for file URLs, so it must stay a slot.
    void open(const QUrl &url) { urls << url; }
};

class TestHelpFunctions : public QObject
{
    Q_OBJECT
private slots:
    void initResultResetsEveryField();
    void isUserDefinedId_data();
    void isUserDefinedId();
    void bitMask_data();
    void bitMask();
    void removePolishChars_data();
    void removePolishChars();
    void splitText_data();
    void splitText();
    void fileSizeKB_data();
    void fileSizeKB();
    void floatToText_data();
    void floatToText();
    void roundTo_data();
    void roundTo();
    void dateTimeToText_data();
    void dateTimeToText();
    void seriesNumberPrefix();
    void parseSeriesNumber_data();
    void parseSeriesNumber();
    void rtfToPlainText_data();
    void rtfToPlainText();
    void appTitleWithVersion();
    void dataFolders_data();
    void dataFolders();
    void dataFolderWithoutVariable();
    void programFolders_data();
    void programFolders();
    void copyFileOverwrite_data();
    void copyFileOverwrite();
    void createDirectoryTree_data();
    void createDirectoryTree();
    void runFile();
    void loadJpegFromStream_data();
    void loadJpegFromStream();
    void serialPortsAreSortedDevicePaths();
    void centerFormOverWindow_data();
    void centerFormOverWindow();
    void focusGridRecordInTable_data();
    void focusGridRecordInTable();
    void focusGridRecordExpandsMaster();
    void safeSetFocus_data();
    void safeSetFocus();
};

// Fills every field with a non-default value first, so each check shows that InitResult resets it.
void TestHelpFunctions::initResultResetsEveryField()
{
    TResultRec r;
    r.Code = 5;
    r.Msg = QStringLiteral("error");
    r.Success = true;
    r.Info = QStringLiteral("info");
    r.Value = 17;
    THelpFunctions::InitResult(r);
    QCOMPARE(r.Code, 0);
    QVERIFY(r.Msg.isEmpty());
    QVERIFY(!r.Success);
    QVERIFY(r.Info.isEmpty());
    QVERIFY(r.Value.isNull());
}

void TestHelpFunctions::isUserDefinedId_data()
{
    QTest::addColumn<QVariant>("id");
    QTest::addColumn<bool>("expected");
    // Null, typed null, zero and negative ids count as user-defined, and so does any id above 300.
    // Ids 1 to 300 do not. Text "300" is treated like the number 300, and a 64-bit 5000 is still
    // above 300.
    QTest::addRow("null") << QVariant() << true;
    QTest::addRow("typed null") << QVariant(QMetaType(QMetaType::Int)) << true;
    QTest::addRow("0") << QVariant(0) << true;
    QTest::addRow("negative") << QVariant(-4) << true;
    QTest::addRow("1") << QVariant(1) << false;
    QTest::addRow("150") << QVariant(150) << false;
    QTest::addRow("300") << QVariant(300) << false;
    QTest::addRow("301") << QVariant(301) << true;
    QTest::addRow("300 as text") << QVariant(QStringLiteral("300")) << false;
    QTest::addRow("64-bit 5000") << QVariant(qint64(5000)) << true;
}

void TestHelpFunctions::isUserDefinedId()
{
    QFETCH(QVariant, id);
    QFETCH(bool, expected);
    QCOMPARE(THelpFunctions::IsUserDefinedId(id), expected);
}

void TestHelpFunctions::bitMask_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("expected");
    // BitMask(n) is 1 << (n - 1) for n from 1 to 8, so 3 gives 4 and 8 gives 128. Any value
    // outside 1 to 8, such as -1, 0, 9 or 256, gives 0.
    QTest::addRow("-1") << -1 << 0;
    QTest::addRow("0") << 0 << 0;
    const int masks[] = {1, 2, 4, 8, 16, 32, 64, 128};
    for (int n = 1; n <= 8; ++n)
        QTest::addRow("%d", n) << n << masks[n - 1];
    QTest::addRow("9") << 9 << 0;
    QTest::addRow("256") << 256 << 0;
}

void TestHelpFunctions::bitMask()
{
    QFETCH(int, number);
    QFETCH(int, expected);
    QCOMPARE(int(THelpFunctions::BitMask(number)), expected);
}

void TestHelpFunctions::removePolishChars_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // Only the eighteen Polish diacritic letters map to plain Latin letters. Other accented
    // letters, symbols and digits pass through unchanged, and empty text stays empty.
    QTest::addRow("Lodz") << QStringLiteral("Łódź") << QStringLiteral("Lodz");
    QTest::addRow("all eighteen") << QStringLiteral("ĄĆĘŁŃÓŚŹŻąćęłńóśźż") << QStringLiteral("ACELNOSZZacelnoszz");
    QTest::addRow("sentence") << QStringLiteral("Zażółć gęślą jaźń!") << QStringLiteral("Zazolc gesla jazn!");
    QTest::addRow("other letters stay") << QStringLiteral("Müller ß é € 12") << QStringLiteral("Müller ß é € 12");
    QTest::addRow("empty") << QString() << QString();
}

void TestHelpFunctions::removePolishChars()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(THelpFunctions::RemovePolishChars(text), expected);
}

void TestHelpFunctions::splitText_data()
{
    QTest::addColumn<QString>("delimiter");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    // Items between delimiters are kept exactly as they are, empty ones included, so a;;b; gives
    // four items. There is no trimming and no quote handling, and empty text gives no items at all
    // rather than one empty item.
    QTest::addRow("empty items kept") << ";" << "a;;b;" << QStringList{"a", "", "b", ""};
    QTest::addRow("empty text") << ";" << "" << QStringList{};
    QTest::addRow("only delimiter") << ";" << ";" << QStringList{"", ""};
    QTest::addRow("no delimiter") << ";" << "abc" << QStringList{"abc"};
    QTest::addRow("no trimming") << "," << " a , b " << QStringList{" a ", " b "};
    QTest::addRow("no quote handling") << ";" << "\"a;b\"" << QStringList{"\"a", "b\""};
    QTest::addRow("leading delimiter") << "|" << "|x" << QStringList{"", "x"};
}

void TestHelpFunctions::splitText()
{
    QFETCH(QString, delimiter);
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    // The list starts non-empty, so each row also shows that SplitText replaces the old content.
    QStringList list{QStringLiteral("left over")};
    // Only the first character of the delimiter column is passed.
    THelpFunctions::SplitText(delimiter.at(0), text, list);
    QCOMPARE(list, expected);
}

void TestHelpFunctions::fileSizeKB_data()
{
    QTest::addColumn<int>("bytes"); // -1: no file
    QTest::addColumn<int>("expected");
    // The size is bytes / 1024 rounded half to even, and a missing file gives 0. So 512 is 0.5 and
    // gives 0, 1536 is 1.5 and gives 2, 2560 is 2.5 and gives 2, and 2600 is about 2.54 and gives
    // 3.
    QTest::addRow("missing") << -1 << 0;
    QTest::addRow("empty") << 0 << 0;
    QTest::addRow("511") << 511 << 0;
    QTest::addRow("512 half to even 0") << 512 << 0;
    QTest::addRow("513") << 513 << 1;
    QTest::addRow("1024") << 1024 << 1;
    QTest::addRow("1536 half to even 2") << 1536 << 2;
    QTest::addRow("2560 half to even 2") << 2560 << 2;
    QTest::addRow("3584 half to even 4") << 3584 << 4;
    QTest::addRow("2600") << 2600 << 3;
}

void TestHelpFunctions::fileSizeKB()
{
    QFETCH(int, bytes);
    QFETCH(int, expected);
    TestDataDir dir;
    // Unless a size is given, the path names a file that is never written, which is the
    // missing-file case.
    QString path = dir.filePath(QStringLiteral("missing.bin"));
    if (bytes >= 0)
        path = dir.writeFile(QStringLiteral("f.bin"), QByteArray(bytes, 'x'));
    QCOMPARE(THelpFunctions::GetFileSizeKB(path), expected);
}

void TestHelpFunctions::floatToText_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("expected");
    // A decimals value of 0 or more gives fixed notation without grouping and with the locale's
    // decimal separator. A value of -1 gives general form with up to 15 significant digits,
    // switching to E notation for 16 digits, for 1e20 and for -1.5e-7. The double 2.675 lies just
    // below the half and rounds down to 2.67, and -0.001 at two places prints without a sign.
    QTest::addRow("fixed 2") << "C" << 1.5 << 2 << "1.50";
    QTest::addRow("fixed 0") << "C" << 12.4 << 0 << "12";
    QTest::addRow("fixed 3 zero") << "C" << 0.0 << 3 << "0.000";
    QTest::addRow("fixed binary below half") << "C" << 2.675 << 2 << "2.67";
    QTest::addRow("fixed no grouping") << "C" << 1234567.891 << 2 << "1234567.89";
    QTest::addRow("fixed negative") << "C" << -20.125 << 1 << "-20.1";
    QTest::addRow("fixed tiny negative has no sign") << "C" << -0.001 << 2 << "0.00";
    QTest::addRow("general zero") << "C" << 0.0 << -1 << "0";
    QTest::addRow("general fraction") << "C" << 0.1 << -1 << "0.1";
    QTest::addRow("general integer") << "C" << 1500.0 << -1 << "1500";
    QTest::addRow("general third") << "C" << 1.0 / 3.0 << -1 << "0.333333333333333";
    QTest::addRow("general 15 digits") << "C" << 123456789012345.0 << -1 << "123456789012345";
    QTest::addRow("general 16 digits") << "C" << 1234567890123456.0 << -1 << "1.23456789012346E15";
    QTest::addRow("general large") << "C" << 1e20 << -1 << "1E20";
    QTest::addRow("general 0.00001") << "C" << 0.00001 << -1 << "0.00001";
    QTest::addRow("general small") << "C" << -1.5e-7 << -1 << "-1.5E-7";
    QTest::addRow("polish fixed") << "pl_PL" << 1234.5 << 2 << "1234,50";
    QTest::addRow("polish general") << "pl_PL" << -2.25 << -1 << "-2,25";
    QTest::addRow("german two decimals") << "de_DE" << 0.5 << 2 << "0,50";
}

void TestHelpFunctions::floatToText()
{
    QFETCH(QString, locale);
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QString, expected);
    // A default-constructed QLocale copies the current default, so it can be put back after each
    // call.
    const QLocale previous;
    QLocale::setDefault(QLocale(locale));
    const QString text = THelpFunctions::FloatToText(value, decimals);
    QLocale::setDefault(previous);
    QCOMPARE(text, expected);
    // FloatToText2 must match the same expected text on every two-decimal row.
    if (decimals == 2) {
        QLocale::setDefault(QLocale(locale));
        const QString text2 = THelpFunctions::FloatToText2(value);
        QLocale::setDefault(previous);
        QCOMPARE(text2, expected);
    }
}

void TestHelpFunctions::roundTo_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("expected");
    // 0.125 is exact in binary and rounds up to 0.13, while 2.675 is stored just below the half
    // and gives 2.67. With -1, 0.1 + 0.2 must come back as exactly the double 0.3.
    QTest::addRow("2 decimals") << 12.3456 << 2 << 12.35;
    QTest::addRow("binary below half") << 2.675 << 2 << 2.67;
    QTest::addRow("exact half") << 0.125 << 2 << 0.13;
    QTest::addRow("0 decimals") << 7.49 << 0 << 7.0;
    QTest::addRow("negative") << -1.2345 << 3 << -1.234;
    QTest::addRow("general") << 0.1 + 0.2 << -1 << 0.3;
}

void TestHelpFunctions::roundTo()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(double, expected);
    const QLocale previous;
    // The regional separator must not break the way back.
    QLocale::setDefault(QLocale(QLocale::Polish));
    const double rounded = THelpFunctions::RoundTo(value, decimals);
    QLocale::setDefault(previous);
    QCOMPARE(rounded, expected);
    if (decimals == 2)
        QCOMPARE(THelpFunctions::RoundTo2(value), expected);
}

void TestHelpFunctions::dateTimeToText_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("language");
    QTest::addColumn<QDateTime>("value");
    QTest::addColumn<QString>("expected");
    // Under the C locale the pattern is day, short month name, year and time with seconds, and the
    // month name follows the active station language. Real locales use their own short format
    // without seconds.
    const QDateTime t(QDate(2024, 3, 7), QTime(9, 5, 3));
    const int en = LanguageDispatcher::English;
    QTest::addRow("C") << "C" << en << t << "7 Mar 2024 09:05:03";
    // The regional pattern stays; its names are the station's.
    QTest::addRow("C, Polish station") << "C" << int(LanguageDispatcher::Polish) << t << "7 mar 2024 09:05:03";
    QTest::addRow("C, German station") << "C" << int(LanguageDispatcher::German) << t << "7 März 2024 09:05:03";
    QTest::addRow("C, Spanish station") << "C" << int(LanguageDispatcher::Spanish) << t << "7 mar 2024 09:05:03";
    QTest::addRow("Polish") << "pl_PL" << en << t << "7.03.2024 09:05";
    QTest::addRow("German") << "de_DE" << en << t << "07.03.24 09:05";
    QTest::addRow("US, Spanish station") << "en_US" << int(LanguageDispatcher::Spanish) << t
                                         << QString::fromUtf8("3/7/24 9:05 A.\u00a0M.");
    // A null value prints as day zero of the date serial count, not as empty text.
    QTest::addRow("null is day 0") << "pl_PL" << en << QDateTime() << "30.12.1899 00:00";
}

void TestHelpFunctions::dateTimeToText()
{
    QFETCH(QString, locale);
    QFETCH(int, language);
    QFETCH(QDateTime, value);
    QFETCH(QString, expected);
    const QLocale previous;
    // The locale and the active language are both global, so both are restored before the
    // comparison.
    const int previousLanguage = LanguageDispatcher::instance().activeLanguage();
    QLocale::setDefault(QLocale(locale));
    LanguageDispatcher::instance().setActiveLanguage(language);
    const QString text = THelpFunctions::DateTimeToText(value);
    QLocale::setDefault(previous);
    LanguageDispatcher::instance().setActiveLanguage(previousLanguage);
    QCOMPARE(text, expected);
}

void TestHelpFunctions::seriesNumberPrefix()
{
    // Format 0 gives the clock's date as year/month/day/ with a four-digit year. Any other format
    // gives an empty prefix.
    FakeClock clock(QDateTime(QDate(2024, 3, 7), QTime(23, 59, 0)));
    QCOMPARE(THelpFunctions::GetSeriesNumberPrefix(0), QStringLiteral("2024/03/07/"));
    QCOMPARE(THelpFunctions::GetSeriesNumberPrefix(1), QString());
    // A year below 1000 checks that the year is zero-padded to four digits.
    clock.set(QDateTime(QDate(987, 11, 25), QTime(0, 0)));
    QCOMPARE(THelpFunctions::GetSeriesNumberPrefix(0), QStringLiteral("0987/11/25/"));
}

void TestHelpFunctions::parseSeriesNumber_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("success");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("prefix");
    // Today is 2024-03-07 (the fake clock).
    QTest::addRow("today with blank") << "2024/03/07/ 15" << 0 << true << 15 << "2024/03/07/";
    QTest::addRow("today without blank") << "2024/03/07/7" << 0 << true << 7 << "2024/03/07/";
    QTest::addRow("blanks around") << "  2024/03/07/ 42 " << 0 << true << 42 << "2024/03/07/";
    // A failed parse reports number 0 and an empty prefix. That happens for another day's prefix,
    // for format 1, and when no number follows the prefix.
    QTest::addRow("another day") << "2024/03/06/ 15" << 0 << false << 0 << "";
    QTest::addRow("other format") << "2024/03/07/ 15" << 1 << false << 0 << "";
    QTest::addRow("no number") << "2024/03/07/ abc" << 0 << false << 0 << "";
    QTest::addRow("empty") << "" << 0 << false << 0 << "";
    // A number without a prefix is accepted and gets today's prefix. Blanks around the whole name
    // and after the prefix are ignored.
    QTest::addRow("a bare number") << "15" << 0 << true << 15 << "2024/03/07/";
}

void TestHelpFunctions::parseSeriesNumber()
{
    QFETCH(QString, name);
    QFETCH(int, format);
    QFETCH(bool, success);
    QFETCH(int, number);
    QFETCH(QString, prefix);
    // A default-constructed FakeClock supplies the today that the rows' prefixes are compared
    // with.
    FakeClock clock;
    const TFormatNumRec r = THelpFunctions::ParseSeriesNumber(name, format);
    QCOMPARE(r.Success, success);
    QCOMPARE(r.Number, number);
    QCOMPARE(r.Prefix, prefix);
}

void TestHelpFunctions::rtfToPlainText_data()
{
    QTest::addColumn<QString>("rtf");
    QTest::addColumn<bool>("joinWithBlank");
    QTest::addColumn<QString>("expected");
    // Only the text of the RTF is kept, without the font table or formatting, one line per
    // paragraph. Lines are joined with a blank when the flag is set and with a carriage return
    // otherwise. Input without an RTF header is split into plain lines, and a code-page header
    // decides which letters escaped bytes become.
    const QString twoLines = QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard Line one\\par\\pard\\qc {\\b Line two}\\par\n}");
    QTest::addRow("two lines, blank") << twoLines << true << "Line one Line two";
    QTest::addRow("two lines, CR") << twoLines << false << "Line one\rLine two";
    QTest::addRow("double quote stays") << QStringLiteral("{\\rtf1 He said \"hi\"\\par}") << false << "He said \"hi\"";
    QTest::addRow("blank in a line not quoted") << QStringLiteral("{\\rtf1 a b\\par c\\par}") << true << "a b c";
    QTest::addRow("one empty line") << QStringLiteral("{\\rtf1 \\par}") << false << "";
    QTest::addRow("empty document") << QStringLiteral("{\\rtf1 }") << true << "";
    QTest::addRow("empty text") << QString() << true << "";
    QTest::addRow("plain text") << QStringLiteral("first\r\nsecond") << true << "first second";
    QTest::addRow("Polish letters") << QStringLiteral("{\\rtf1\\ansi\\ansicpg1250 \\'a3\\'f3d\\'9f\\par}") << true << "Łódź";
}

void TestHelpFunctions::rtfToPlainText()
{
    QFETCH(QString, rtf);
    QFETCH(bool, joinWithBlank);
    QFETCH(QString, expected);
    QCOMPARE(THelpFunctions::RtfToPlainText(rtf, joinWithBlank), expected);
}

void TestHelpFunctions::appTitleWithVersion()
{
    // The name, a dash and the four numbers joined by dots. The form without arguments uses the
    // application's own version, so only its shape is checked.
    QCOMPARE(THelpFunctions::GetAppTitleWithVersion(QStringLiteral("Dovrel Tarvalo"), 1, 2, 3, 4),
             QStringLiteral("Dovrel Tarvalo - 1.2.3.4"));
    const QString title = THelpFunctions::GetAppTitleWithVersion();
    QVERIFY2(QRegularExpression(QStringLiteral("^Dovrel Tarvalo - \\d+\\.\\d+\\.\\d+\\.\\d+$")).match(title).hasMatch(),
             qPrintable(title));
}

void TestHelpFunctions::dataFolders_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("relative");
    // Folder paths end with a slash and file paths do not, and all of them are relative to the
    // test's data folder.
    QTest::addRow("data") << "data" << "";
    QTest::addRow("database") << "database" << "database/";
    QTest::addRow("logos") << "logos" << "logos/";
    QTest::addRow("custom receipt") << "receipt" << "custom_receipt/";
    QTest::addRow("exception log") << "log" << "logs/tarvalo_exceptions.slog";
    QTest::addRow("language file") << "lang" << "database/db_lang.vqk";
}

static QString dataPath(const QString &which)
{
    // Maps a row's key to the getter under test. An unknown key yields an empty string, which no
    // row expects.
    if (which == "data") return THelpFunctions::GetDataDir();
    if (which == "database") return THelpFunctions::GetDatabaseDir();
    if (which == "logos") return THelpFunctions::GetLogosDir();
    if (which == "receipt") return THelpFunctions::GetCustomReceiptDir();
    if (which == "log") return THelpFunctions::GetExceptionLogPath();
    if (which == "lang") return THelpFunctions::GetLanguageFilePath();
    return QString();
}

void TestHelpFunctions::dataFolders()
{
    QFETCH(QString, which);
    QFETCH(QString, relative);
    TestDataDir dir;
    // The expected path is the TestDataDir folder plus the row's relative part, so every getter
    // must resolve inside the folder the fixture sets up.
    QCOMPARE(dataPath(which), dir.path() + relative);
    // Asking for a path creates nothing.
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

void TestHelpFunctions::dataFolderWithoutVariable()
{
    // Saves the variable, unsets it for one call and sets it back before comparing. Without it,
    // the data folder falls back to the generic writable data location plus a fixed two-level
    // subfolder.
    const QByteArray saved = qgetenv("TARVALO_DATA_DIR");
    qunsetenv("TARVALO_DATA_DIR");
    const QString dir = THelpFunctions::GetDataDir();
    qputenv("TARVALO_DATA_DIR", saved);
    QCOMPARE(dir, QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                      + QStringLiteral("/Dovrel/Dovrel Tarvalo/"));
}

void TestHelpFunctions::programFolders_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("relative");
    // These paths hang off the executable's folder, while the internet cache checked below uses
    // the platform cache location.
    QTest::addRow("program") << "program" << "";
    QTest::addRow("reports") << "reports" << "reports/";
    QTest::addRow("report engine languages") << "fr" << "fr_localization/";
    QTest::addRow("camera help") << "camera" << "cameraHelp/CameraHelpFile.exe";
}

void TestHelpFunctions::programFolders()
{
    QFETCH(QString, which);
    QFETCH(QString, relative);
    QString path;
    if (which == "program") path = THelpFunctions::GetProgramDir();
    if (which == "reports") path = THelpFunctions::GetReportsDir();
    if (which == "fr") path = THelpFunctions::GetFrLocalizationDir();
    if (which == "camera") path = THelpFunctions::GetCameraHelpPath();
    QCOMPARE(path, QCoreApplication::applicationDirPath() + QLatin1Char('/') + relative);
    QCOMPARE(THelpFunctions::GetInternetCacheDir(),
             QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QLatin1Char('/'));
}

void TestHelpFunctions::copyFileOverwrite_data()
{
    QTest::addColumn<bool>("sourceExists");
    QTest::addColumn<QString>("targetState"); // none, file, nofolder
    QTest::addColumn<bool>("expected");
    // A copy succeeds only when the source exists and the target's folder exists, and it replaces
    // an existing target. When it fails, an existing target keeps its old content.
    QTest::addRow("missing source") << false << "file" << false;
    QTest::addRow("new target") << true << "none" << true;
    QTest::addRow("target replaced") << true << "file" << true;
    QTest::addRow("target folder missing") << true << "nofolder" << false;
}

void TestHelpFunctions::copyFileOverwrite()
{
    QFETCH(bool, sourceExists);
    QFETCH(QString, targetState);
    QFETCH(bool, expected);
    TestDataDir dir;
    QString source = dir.filePath(QStringLiteral("source.txt"));
    // Without the flag, the source path names a file that is never written.
    if (sourceExists)
        source = dir.writeFile(QStringLiteral("source.txt"), "new content");
    QString target = dir.filePath(QStringLiteral("target.txt"));
    if (targetState == "file")
        dir.writeFile(QStringLiteral("target.txt"), "old");
    if (targetState == "nofolder")
        target = dir.filePath(QStringLiteral("no/such/target.txt"));
    QCOMPARE(THelpFunctions::CopyFileOverwrite(source, target), expected);
    if (expected)
        QCOMPARE(TestDataDir::readFile(target), QByteArray("new content"));
    else if (targetState == "file")
        QCOMPARE(TestDataDir::readFile(target), QByteArray("old"));
}

void TestHelpFunctions::createDirectoryTree_data()
{
    QTest::addColumn<QString>("relative");
    QTest::addColumn<bool>("expected");
    // A path under a regular file cannot be made into folders. An empty relative part names the
    // test folder itself, which already exists and counts as success.
    QTest::addRow("nested new") << "a/b/c" << true;
    QTest::addRow("trailing slash") << "x/y/" << true;
    QTest::addRow("existing") << "" << true;
    QTest::addRow("below a file") << "file.txt/sub" << false;
}

void TestHelpFunctions::createDirectoryTree()
{
    QFETCH(QString, relative);
    QFETCH(bool, expected);
    TestDataDir dir;
    // The file under which the last row tries to create a folder.
    dir.writeFile(QStringLiteral("file.txt"), "x");
    const QString path = dir.path() + relative;
    QCOMPARE(THelpFunctions::CreateDirectoryTree(path), expected);
    QCOMPARE(QFileInfo(path).isDir(), expected);
}

void TestHelpFunctions::runFile()
{
    TestDataDir dir;
    UrlRecorder recorder;
    // Routes file URLs to the recorder's open slot, so RunFile's request is captured instead of
    // opening a viewer.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "open");
    const QString missing = dir.filePath(QStringLiteral("help/Manual_EN.pdf"));
    // A missing file is refused without asking the desktop, so nothing is recorded.
    QVERIFY(!THelpFunctions::RunFile(missing));
    QVERIFY(recorder.urls.isEmpty());
    const QString manual = dir.writeFile(QStringLiteral("help/Manual_EN.pdf"), "%PDF-1.4");
    QVERIFY(THelpFunctions::RunFile(manual));
    // The handler is removed before comparing, so a failure leaves no handler pointing at the
    // local recorder.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QCOMPARE(recorder.urls, QList<QUrl>{QUrl::fromLocalFile(manual)});
}

void TestHelpFunctions::loadJpegFromStream_data()
{
    QTest::addColumn<QString>("content"); // jpeg, empty, garbage, png
    QTest::addColumn<bool>("expected");
    QTest::addRow("jpeg") << "jpeg" << true;
    QTest::addRow("empty stream") << "empty" << false;
    QTest::addRow("garbage") << "garbage" << false;
    QTest::addRow("png is not read as jpeg") << "png" << false;
}

void TestHelpFunctions::loadJpegFromStream()
{
    QFETCH(QString, content);
    QFETCH(bool, expected);
    // A 40x30 source picture, whose size a successful load must give the target.
    QImage source(40, 30, QImage::Format_RGB32);
    source.fill(Qt::red);
    QByteArray bytes;
    if (content == "jpeg" || content == "png") {
        QBuffer out(&bytes);
        out.open(QIODevice::WriteOnly);
        source.save(&out, content == "jpeg" ? "JPEG" : "PNG");
    } else if (content == "garbage") {
        bytes = "this is not a picture at all";
    }
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    stream.seek(stream.size()); // read from position 0 whatever the stream's position
    // The target starts at 5x5, so a failed load can be seen to leave it unchanged. PNG data is
    // refused even though it is a valid picture.
    QImage picture(5, 5, QImage::Format_RGB32);
    QCOMPARE(THelpFunctions::LoadJpegFromStream(picture, &stream), expected);
    QCOMPARE(picture.size(), expected ? QSize(40, 30) : QSize(5, 5));
}

void TestHelpFunctions::serialPortsAreSortedDevicePaths()
{
    // The list is seeded with a stale entry to show it is replaced. The returned count must equal
    // the list size, and ports must be /dev/ paths sorted without regard to case.
    QStringList list{QStringLiteral("stale")};
    const int count = THelpFunctions::GetSerialPorts(list);
    QCOMPARE(count, int(list.size()));
    QVERIFY(!list.contains(QStringLiteral("stale")));
    for (const QString &port : std::as_const(list))
        QVERIFY2(port.startsWith(QStringLiteral("/dev/")), qPrintable(port));
    QStringList sorted = list;
    std::sort(sorted.begin(), sorted.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    QCOMPARE(list, sorted);
}

void TestHelpFunctions::centerFormOverWindow_data()
{
    QTest::addColumn<QRect>("window");
    QTest::addColumn<QSize>("form");
    QTest::addColumn<QPoint>("expected"); // from the window's outer top left
    // The offset is half the size difference, truncated toward zero. So (800 - 300) / 2 = 250 and
    // (600 - 200) / 2 = 200, an odd width of 801 still gives 250, and a larger form goes negative,
    // (100 - 301) / 2 = -100.
    QTest::addRow("smaller form") << QRect(100, 100, 800, 600) << QSize(300, 200) << QPoint(250, 200);
    QTest::addRow("odd difference truncated") << QRect(50, 60, 801, 601) << QSize(300, 200) << QPoint(250, 200);
    QTest::addRow("larger form toward zero") << QRect(200, 200, 100, 100) << QSize(301, 301) << QPoint(-100, -100);
}

void TestHelpFunctions::centerFormOverWindow()
{
    QFETCH(QRect, window);
    QFETCH(QSize, form);
    QFETCH(QPoint, expected);
    QWidget main;
    main.setGeometry(window);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QWidget dialog;
    dialog.resize(form);
    THelpFunctions::CenterFormOverWindow(&dialog, &main);
    const QRect outer = main.frameGeometry();
    // Frames differ by platform; the centre rule works on the outer rectangles.
    const QPoint frameShift((outer.width() - window.width()) / 2, (outer.height() - window.height()) / 2);
    QCOMPARE(dialog.pos() - outer.topLeft(), expected + frameShift);
    QCOMPARE(dialog.size(), form);
}

// Columns: 0 number (editable), 1 text (read-only), 2 text (editable), 3 text (editable).
static QStandardItemModel *gridModel(QObject *parent, int rows)
{
    auto *model = new QStandardItemModel(0, 4, parent);
    for (int r = 0; r < rows; ++r) {
        QList<QStandardItem *> row;
        auto *number = new QStandardItem;
        // The number column holds r * 10 as its edit value, so it is not a text column.
        number->setData(r * 10, Qt::EditRole);
        row << number;
        auto *readOnly = new QStandardItem(QStringLiteral("ro %1").arg(r));
        // Column 1 is read-only, so it is never chosen as the first text column to focus.
        readOnly->setEditable(false);
        row << readOnly << new QStandardItem(QStringLiteral("name %1").arg(r))
            << new QStandardItem(QStringLiteral("note %1").arg(r));
        model->appendRow(row);
    }
    return model;
}

void TestHelpFunctions::focusGridRecordInTable_data()
{
    QTest::addColumn<int>("rowIndex");
    QTest::addColumn<bool>("hideColumn2");
    QTest::addColumn<int>("expectedRow");
    QTest::addColumn<int>("expectedColumn");
    // FocusGridRecord selects the row in the first editable text column: column 2, or column 3
    // when column 2 is hidden. A row outside 0 to 4 keeps the current row 0 but still moves to the
    // text column.
    QTest::addRow("row in range") << 3 << false << 3 << 2;
    QTest::addRow("first text column hidden") << 1 << true << 1 << 3;
    QTest::addRow("row past the end keeps row") << 5 << false << 0 << 2;
    QTest::addRow("negative keeps row") << -1 << false << 0 << 2;
}

void TestHelpFunctions::focusGridRecordInTable()
{
    QFETCH(int, rowIndex);
    QFETCH(bool, hideColumn2);
    QFETCH(int, expectedRow);
    QFETCH(int, expectedColumn);
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *other = new QLineEdit;
    auto *table = new QTableView;
    layout->addWidget(other);
    layout->addWidget(table);
    table->setModel(gridModel(table, 5));
    table->setColumnHidden(2, hideColumn2);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Starts on cell 0,0 with focus in the other widget, so the test shows the call pulls focus
    // into the table.
    table->setCurrentIndex(table->model()->index(0, 0));
    other->setFocus();
    THelpFunctions::FocusGridRecord(table, rowIndex, false);
    QCOMPARE(table->currentIndex().row(), expectedRow);
    QCOMPARE(table->currentIndex().column(), expectedColumn);
    QVERIFY(table->hasFocus());
}

void TestHelpFunctions::focusGridRecordExpandsMaster()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *tree = new QTreeView;
    layout->addWidget(tree);
    QStandardItemModel *model = gridModel(tree, 3);
    // Master row 1 gets two children: a disabled first child and an enabled second child whose
    // first text column is 2.
    QStandardItem *master = model->item(1, 0);
    auto *disabled = new QStandardItem(QStringLiteral("disabled child"));
    disabled->setEnabled(false);
    master->appendRow({disabled, new QStandardItem, new QStandardItem, new QStandardItem});
    auto *number = new QStandardItem;
    number->setData(7, Qt::EditRole);
    auto *readOnly = new QStandardItem(QStringLiteral("ro"));
    readOnly->setEditable(false);
    master->appendRow({number, readOnly, new QStandardItem(QStringLiteral("child name")), new QStandardItem});
    tree->setModel(model);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    tree->setCurrentIndex(model->index(1, 0));
    QVERIFY(!tree->isExpanded(model->index(1, 0)));

    // With -1 and the expand flag, the current collapsed master is expanded and focus moves into
    // its children.
    THelpFunctions::FocusGridRecord(tree, -1, true);
    QVERIFY(tree->isExpanded(model->index(1, 0)));
    // The first enabled child, in its first text column.
    QCOMPARE(tree->currentIndex().parent(), model->index(1, 0));
    QCOMPARE(tree->currentIndex().row(), 1);
    QCOMPARE(tree->currentIndex().column(), 2);
    QVERIFY(tree->hasFocus());

    // Without the flag a collapsed master stays collapsed.
    tree->collapse(model->index(1, 0));
    tree->setCurrentIndex(model->index(1, 0));
    // An explicit top-level row 2 moves the current index to row 2, column 2, and does not expand
    // anything.
    THelpFunctions::FocusGridRecord(tree, 2, false);
    QVERIFY(!tree->isExpanded(model->index(1, 0)));
    QCOMPARE(tree->currentIndex(), model->index(2, 2));
}

void TestHelpFunctions::safeSetFocus_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("focused");
    // Only a visible, enabled widget that accepts focus receives it. A disabled parent blocks it
    // too, and null is ignored. In every other case focus stays on the first edit.
    QTest::addRow("usable") << "usable" << true;
    QTest::addRow("hidden") << "hidden" << false;
    QTest::addRow("disabled") << "disabled" << false;
    QTest::addRow("parent disabled") << "parentDisabled" << false;
    QTest::addRow("takes no focus") << "nofocus" << false;
    QTest::addRow("null") << "null" << false;
}

void TestHelpFunctions::safeSetFocus()
{
    QFETCH(QString, state);
    QFETCH(bool, focused);
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *first = new QLineEdit;
    auto *box = new QWidget;
    auto *boxLayout = new QVBoxLayout(box);
    auto *target = new QLineEdit;
    boxLayout->addWidget(target);
    layout->addWidget(first);
    layout->addWidget(box);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Focus starts on the first edit, so a refused call shows as focus staying there.
    first->setFocus();
    if (state == "hidden") target->hide();
    if (state == "disabled") target->setEnabled(false);
    if (state == "parentDisabled") box->setEnabled(false);
    if (state == "nofocus") target->setFocusPolicy(Qt::NoFocus);
    THelpFunctions::SafeSetFocus(state == "null" ? nullptr : target);
    QCOMPARE(target->hasFocus(), focused);
    QCOMPARE(first->hasFocus(), !focused);
}

TARVALO_TEST_MAIN(TestHelpFunctions)
#include "tst_helpfunctions.moc"
