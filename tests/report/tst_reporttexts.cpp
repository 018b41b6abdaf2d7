/*
 * Checks the report texts and the four language files against each other. Each .frc file must hold
 * exactly the English file's keys, a nonblank value for every engine key, and the same %digit
 * placeholders as the built-in text. The other tests load files with ReportTexts::loadFile and
 * read single texts back, which changes state that every test shares. cleanup restores the
 * defaults after each test, so no language carries over. A small local parser reads the files
 * apart from the loader, so the two can be compared.
 */
#include "report/reporttexts.h"
#include "support/testdatadir.h"
#include "support/testmain.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {

QString languageFolder()
{
    return TestPaths::sourceDir() + QStringLiteral("/resources/fr_localization/");
}

// key -> text of a language file, read without the engine's loader.
QHash<QString, QString> readFile(const QString &path)
{
    QHash<QString, QString> texts;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return texts;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // A line with no '=' gives -1 here, so left(-1) and mid(0) both return the whole line,
        // which becomes a key that is its own value. A CR left by CRLF endings stays at the end of
        // the value.
        const int eq = line.indexOf(QLatin1Char('='));
        texts.insert(line.left(eq), line.mid(eq + 1));
    }
    return texts;
}

QSet<QString> placeholders(const QString &text)
{
    QSet<QString> found;
    // Matches a percent sign and one digit, so "%12" counts as "%1". The set drops repeats and
    // order, so "%2 of %1" and "%1, %2, %1" compare equal.
    const QRegularExpression re(QStringLiteral("%\\d"));
    for (auto it = re.globalMatch(text); it.hasNext();)
        found.insert(it.next().captured());
    return found;
}

} // namespace

class TestReportTexts : public QObject
{
    Q_OBJECT
private slots:
    // Without this reset, a file loaded in one test would change what the next test reads.
    void cleanup() { ReportTexts::resetToDefaults(); }
    void languageFilesHoldEveryText_data();
    void languageFilesHoldEveryText();
    void languageFilesLieBesideThePrograms();
    void loadingReplacesTheTexts();
    void partialFileKeepsTheOtherTexts();
    void missingFileChangesNothing();
    void fileNamesByLanguage_data();
    void fileNamesByLanguage();
};

void TestReportTexts::languageFilesHoldEveryText_data()
{
    QTest::addColumn<QString>("file");
    for (const char *name : {"Polish.frc", "English.frc", "German.frc", "Spanish.frc"})
        QTest::addRow("%s", name) << QString::fromLatin1(name);
}

void TestReportTexts::languageFilesHoldEveryText()
{
    QFETCH(QString, file);
    const QHash<QString, QString> texts = readFile(languageFolder() + file);
    // An empty hash means the file could not be opened or held only blanks and comments; the
    // message shows the path.
    QVERIFY2(!texts.isEmpty(), qPrintable(languageFolder() + file));
    const QStringList keys = ReportTexts::keys();
    // Programs built on the engine may add their own texts, but every file has the same keys.
    const QHash<QString, QString> english = readFile(languageFolder() + QStringLiteral("English.frc"));
    QStringList fileKeys = texts.keys();
    QStringList englishKeys = english.keys();
    // Sorted because QHash key order is unspecified. Comparing with English catches a key that
    // only one file has, including keys the engine does not know.
    fileKeys.sort();
    englishKeys.sort();
    QCOMPARE(fileKeys, englishKeys);
    for (const QString &key : keys) {
        QVERIFY2(texts.contains(key), qPrintable(key));
        QVERIFY2(!texts.value(key).trimmed().isEmpty(), qPrintable(key));
        // Every %n of the English text is used, so no value gets lost.
        QCOMPARE(placeholders(texts.value(key)), placeholders(ReportTexts::text(key.toLatin1().constData())));
    }
    // Only English must equal the built-in texts word for word; this test loads nothing, so the
    // defaults are still in place.
    if (file == QLatin1String("English.frc")) {
        for (const QString &key : keys)
            QCOMPARE(texts.value(key), ReportTexts::text(key.toLatin1().constData()));
    }
}

void TestReportTexts::languageFilesLieBesideThePrograms()
{
    // Languages are numbered 1 to 4, the same four files that fileNamesByLanguage maps.
    for (int language = 1; language <= 4; ++language) {
        const QString path =
            TestPaths::binDir() + QStringLiteral("/fr_localization/") + ReportTexts::fileNameForLanguage(language);
        QVERIFY2(QFileInfo::exists(path), qPrintable(path));
    }
}

void TestReportTexts::loadingReplacesTheTexts()
{
    QVERIFY(ReportTexts::loadFile(languageFolder() + QStringLiteral("Spanish.frc")));
    QCOMPARE(ReportTexts::text("previewPrint"), QStringLiteral("Imprimir"));
    // %1 in the Spanish text takes the printer name, so "LX" lands inside the quotes.
    QCOMPARE(ReportTexts::text("errNoPrinter").arg(QStringLiteral("LX")), QStringLiteral("La impresora \"LX\" no existe."));
    // Loading a second file replaces the first file's texts, and resetToDefaults brings back the
    // English built-ins.
    QVERIFY(ReportTexts::loadFile(languageFolder() + QStringLiteral("Polish.frc")));
    QCOMPARE(ReportTexts::text("previewNextPage"), QStringLiteral("Następna strona"));
    ReportTexts::resetToDefaults();
    QCOMPARE(ReportTexts::text("previewNextPage"), QStringLiteral("Next page"));
}

void TestReportTexts::partialFileKeepsTheOtherTexts()
{
    TestDataDir dir;
    // The loader is expected to skip CRLF endings, the comment, the blank line and the line
    // without '='. Around '=' the key is trimmed but the value keeps its leading blank, and the
    // two characters \n become a line break.
    const QString file = dir.writeFile(QStringLiteral("Custom.frc"),
                                       "# only one text\r\n\r\npreviewPrint = Print now\r\npreviewError=Two\\nlines\r\n"
                                       "no equals sign here\r\n");
    QVERIFY(ReportTexts::loadFile(file));
    QCOMPARE(ReportTexts::text("previewPrint"), QStringLiteral(" Print now"));
    QCOMPARE(ReportTexts::text("previewError"), QStringLiteral("Two\nlines"));
    // A key the file lacks keeps its default; an unknown key reads back as the key itself.
    QCOMPARE(ReportTexts::text("previewClose"), QStringLiteral("Close"));
    QCOMPARE(ReportTexts::text("noSuchKey"), QStringLiteral("noSuchKey"));
}

void TestReportTexts::missingFileChangesNothing()
{
    TestDataDir dir;
    QVERIFY(ReportTexts::loadFile(languageFolder() + QStringLiteral("German.frc")));
    QString error;
    const QString missing = dir.filePath(QStringLiteral("Czech.frc"));
    // A failed load returns false, names the path in the error, and leaves the German texts loaded
    // before it in place.
    QVERIFY(!ReportTexts::loadFile(missing, &error));
    QVERIFY2(error.contains(missing), qPrintable(error));
    QCOMPARE(ReportTexts::text("previewPrint"), QStringLiteral("Drucken"));
}

void TestReportTexts::fileNamesByLanguage_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("file");
    QTest::addRow("1") << 1 << "Polish.frc";
    QTest::addRow("2") << 2 << "English.frc";
    QTest::addRow("3") << 3 << "German.frc";
    QTest::addRow("4") << 4 << "Spanish.frc";
    // Numbers outside 1 to 4 give an empty file name.
    QTest::addRow("0") << 0 << "";
    QTest::addRow("5") << 5 << "";
}

void TestReportTexts::fileNamesByLanguage()
{
    QFETCH(int, language);
    QFETCH(QString, file);
    QCOMPARE(ReportTexts::fileNameForLanguage(language), file);
}

TARVALO_TEST_MAIN(TestReportTexts)
#include "tst_reporttexts.moc"
