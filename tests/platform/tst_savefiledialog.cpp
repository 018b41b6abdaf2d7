/*
 * Drives SaveFileDialog through SaveDialogAnswer, a scripted reply that picks a filter row, types
 * a path and can answer the replace question. It then reads back the folder the dialog opened in,
 * the name it proposed, whether a name was typed and the question it asked. Each answer is made in
 * a block of its own around one ask call, so two answers in one test never live at the same time.
 * HomeScope points HOME at a temporary folder, so the default folder can be checked with and
 * without a Documents folder. The extension rule is checked both through the dialog and by calling
 * withFilterSuffix directly, as callers do again on a name the dialog already gave.
 */
#include "platform/savefiledialog.h"
#include "support/savedialoganswer.h"
#include "support/testmain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Filters joined by ;; give rows 0 to 2, and a test picks a row by index. The first extension of
// that row (txt, csv or xlsx here) is the one a bare typed name gets.
const QString kListFilters = QStringLiteral("Text file (*.txt);;Csv file (*.csv);;Excel file (*.xlsx *.xls)");
// Here row 0 holds two extensions: a bare name gets xlsx, while a typed .xls is kept.
const QString kReportFilters =
    QStringLiteral("Excel files (*.xlsx *.xls);;HTML files (*.html *.htm);;RTF files (*.rtf)");

// HOME (and where the documents folder is looked up) set for one test, and back after it.
class HomeScope
{
public:
    // Saves HOME, XDG_CONFIG_HOME and whether the latter was set at all, before replacing HOME.
    // XDG_CONFIG_HOME is unset so that no configuration folder set outside the test decides where
    // the documents folder is.
    explicit HomeScope(const QString &home)
        : m_home(qgetenv("HOME")), m_config(qgetenv("XDG_CONFIG_HOME")),
          m_hadConfig(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
    {
        qputenv("HOME", QFile::encodeName(home));
        qunsetenv("XDG_CONFIG_HOME");
    }
    // HOME goes back to the saved value. XDG_CONFIG_HOME is set again only if it was set before;
    // otherwise it stays unset, as the constructor left it.
    ~HomeScope()
    {
        qputenv("HOME", m_home);
        if (m_hadConfig)
            qputenv("XDG_CONFIG_HOME", m_config);
    }
    // A copy would write its saved values back a second time when destroyed, so copying is
    // deleted.
    HomeScope(const HomeScope &) = delete;
    HomeScope &operator=(const HomeScope &) = delete;

private:
    QByteArray m_home;
    QByteArray m_config;
    bool m_hadConfig;
};
} // namespace

// The save dialog every file of both programs is asked for in, driven as a user does: the
// name that is written ends with the chosen filter's extension, the replace question is
// about that name, and the dialog opens in a folder that exists.
class TestSaveFileDialog : public QObject
{
    Q_OBJECT
private slots:
    // First: it looks at the first dialog of the process.
    void firstDialogOpensInTheHomeFolder();
    void defaultFolder_data();
    void defaultFolder();
    void typedNameGetsTheFilterExtension_data();
    void typedNameGetsTheFilterExtension();
    void replaceQuestionNamesTheFileWritten_data();
    void replaceQuestionNamesTheFileWritten();
    void nameFromAnotherDialog_data();
    void nameFromAnotherDialog();
};

// Not the program's folder, the working folder: a home without a documents folder; then
// the folder the last file was saved in.
void TestSaveFileDialog::firstDialogOpensInTheHomeFolder()
{
    // Both folders start empty. The first save goes to elsewhere, so the second dialog must open
    // there and not in home.
    QTemporaryDir home;
    QTemporaryDir elsewhere;
    HomeScope scope(home.path());
    SaveFileDialog::Request request;
    request.filters = kListFilters;
    request.fileName = QStringLiteral("list.txt");
    {
        // Filter row 0 is the text filter, so the typed name first becomes first.txt. The home has
        // no Documents folder, so the dialog must open in the home itself. The proposed name is
        // the request's file name.
        SaveDialogAnswer answer(0, elsewhere.filePath(QStringLiteral("first")));
        QCOMPARE(SaveFileDialog::ask(request), elsewhere.filePath(QStringLiteral("first.txt")));
        // Canonical paths are compared because a temporary folder's path may pass through a
        // symbolic link.
        QCOMPARE(answer.folder, QFileInfo(home.path()).canonicalFilePath());
        QCOMPARE(answer.proposed, QStringLiteral("list.txt"));
    }
    {
        // An empty typed name keeps the proposed list.txt, and it lands in the folder of the last
        // save, elsewhere.
        SaveDialogAnswer answer(0, QString());
        QCOMPARE(SaveFileDialog::ask(request), elsewhere.filePath(QStringLiteral("list.txt")));
        QCOMPARE(answer.folder, QFileInfo(elsewhere.path()).canonicalFilePath());
    }
}

void TestSaveFileDialog::defaultFolder_data()
{
    QTest::addColumn<bool>("documents");
    QTest::addRow("home with a documents folder") << true;
    QTest::addRow("home without one") << false;
}

void TestSaveFileDialog::defaultFolder()
{
    QFETCH(bool, documents);
    QTemporaryDir home;
    if (documents)
        QVERIFY(QDir(home.path()).mkdir(QStringLiteral("Documents")));
    HomeScope scope(home.path());
    // The expected result is home/Documents when that folder exists and the home itself otherwise;
    // either way it must be an existing absolute folder.
    const QString folder = SaveFileDialog::defaultFolder();
    QVERIFY2(QFileInfo(folder).isAbsolute() && QFileInfo(folder).isDir(), qPrintable(folder));
    QCOMPARE(QFileInfo(folder).canonicalFilePath(),
             QFileInfo(documents ? home.filePath(QStringLiteral("Documents")) : home.path()).canonicalFilePath());
}

void TestSaveFileDialog::typedNameGetsTheFilterExtension_data()
{
    QTest::addColumn<QString>("filters");
    QTest::addColumn<int>("filterRow");
    QTest::addColumn<QString>("defaultSuffix");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    const QStringList listSuffixes = {QStringLiteral("txt"), QStringLiteral("csv"), QStringLiteral("xlsx")};
    const QStringList reportSuffixes = {QStringLiteral("xlsx"), QStringLiteral("html"), QStringLiteral("rtf")};
    // Each name is one the rule must not misread. In dates and a.b, the dots mark no extension; in
    // report., the final dot is dropped; list has no dot at all. Example: report. with report row
    // 1 gives bare report, so the written name is report.html.
    for (const char *typed : {"Raport 15.12.2026", "report.", "a.b", "Ticket 15.12", "list"}) {
        const QString name = QString::fromUtf8(typed);
        const QString bare = name.endsWith(QLatin1Char('.')) ? name.chopped(1) : name;
        for (int row = 0; row < 3; ++row) {
            QTest::addRow("list: %s, %s", typed, qPrintable(listSuffixes.at(row)))
                << kListFilters << row << QString() << name << bare + QLatin1Char('.') + listSuffixes.at(row);
            QTest::addRow("report: %s, %s", typed, qPrintable(reportSuffixes.at(row)))
                << kReportFilters << row << QString() << name << bare + QLatin1Char('.') + reportSuffixes.at(row);
        }
        // A lone pattern with no description, and an empty filter list, still give an extension:
        // from the pattern in the first case, from defaultSuffix in the second.
        QTest::addRow("pdf: %s", typed) << QStringLiteral("PDF files (*.pdf)") << 0 << QStringLiteral("pdf") << name
                                        << bare + QStringLiteral(".pdf");
        QTest::addRow("layout: %s", typed)
            << QStringLiteral("*.fr3") << 0 << QString() << name << bare + QStringLiteral(".fr3");
        QTest::addRow("no filter, stored extension: %s", typed)
            << QString() << 0 << QStringLiteral("jpg") << name << bare + QStringLiteral(".jpg");
    }
    // A name ending with one of the chosen filter's extensions, in any letter case, is kept.
    QTest::addRow("list: xls with the spreadsheet filter") << kListFilters << 2 << QString() << "list.xls"
                                                           << "list.xls";
    QTest::addRow("list: XLSX with the spreadsheet filter") << kListFilters << 2 << QString() << "list.XLSX"
                                                            << "list.XLSX";
    QTest::addRow("list: CSV with the csv filter") << kListFilters << 1 << QString() << "x.CSV"
                                                   << "x.CSV";
    QTest::addRow("list: Txt with the text filter") << kListFilters << 0 << QString() << "x.Txt"
                                                    << "x.Txt";
    QTest::addRow("report: xls with the spreadsheet filter") << kReportFilters << 0 << QString() << "list.xls"
                                                             << "list.xls";
    QTest::addRow("report: htm with the HTML filter") << kReportFilters << 1 << QString() << "page.HTM"
                                                      << "page.HTM";
    QTest::addRow("no filter: the stored extension") << QString() << 0 << QStringLiteral("jpg") << "front.JPG"
                                                     << "front.JPG";
    // Another filter's extension is not the chosen one's.
    QTest::addRow("list: CSV with the text filter") << kListFilters << 0 << QString() << "x.CSV"
                                                    << "x.CSV.txt";
    // The .xls stays as part of the name and .csv is added, because xls belongs to another row.
    QTest::addRow("list: xls with the csv filter") << kListFilters << 1 << QString() << "list.xls"
                                                   << "list.xls.csv";
    QTest::addRow("report: rtf with the spreadsheet filter") << kReportFilters << 0 << QString() << "r.rtf"
                                                             << "r.rtf.xlsx";
    // The letters txt at the end of mytxt, with no dot before them, are no extension.
    QTest::addRow("list: only the extension's letters") << kListFilters << 0 << QString() << "mytxt"
                                                        << "mytxt.txt";
}

void TestSaveFileDialog::typedNameGetsTheFilterExtension()
{
    QFETCH(QString, filters);
    QFETCH(int, filterRow);
    QFETCH(QString, defaultSuffix);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    // The folder is empty, so no replace question may come.
    QTemporaryDir dir;
    SaveFileDialog::Request request;
    request.title = QStringLiteral("Save");
    request.filters = filters;
    request.defaultSuffix = defaultSuffix;
    // The proposed name is only where the dialog starts; the typed path replaces it.
    request.fileName = dir.filePath(QStringLiteral("proposed"));
    QString chosen;
    QString file;
    {
        SaveDialogAnswer answer(filterRow, dir.filePath(typed));
        file = SaveFileDialog::ask(request, &chosen);
        QVERIFY(answer.typed);
        QVERIFY2(answer.question.isEmpty(), qPrintable(answer.question));
    }
    QCOMPARE(file, dir.filePath(written));
    // With no filters, the split gives one empty string, so chosen must be empty. With *.fr3 as
    // the only filter, chosen is that pattern itself.
    QCOMPARE(chosen, filters.split(QStringLiteral(";;")).value(filterRow));
    // The rule holds again for what the dialog gave: the callers apply it once more.
    QCOMPARE(SaveFileDialog::withFilterSuffix(file, chosen, defaultSuffix), file);
}

void TestSaveFileDialog::replaceQuestionNamesTheFileWritten_data()
{
    QTest::addColumn<int>("filterRow");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::addColumn<bool>("replace");
    // Row 2 of kListFilters is the spreadsheet filter, so the dated name gets .xlsx.
    QTest::addRow("dated name, spreadsheet, kept") << 2 << "Raport 15.12.2026"
                                                   << "Raport 15.12.2026.xlsx" << false;
    QTest::addRow("dated name, spreadsheet, replaced") << 2 << "Raport 15.12.2026"
                                                       << "Raport 15.12.2026.xlsx" << true;
    QTest::addRow("trailing dot, text, kept") << 0 << "report."
                                              << "report.txt" << false;
    QTest::addRow("a.b, csv, replaced") << 1 << "a.b"
                                        << "a.b.csv" << true;
    // Typed and written are the same name here, so only one file is created and the question still
    // comes.
    QTest::addRow("own extension, csv, replaced") << 1 << "x.CSV"
                                                  << "x.CSV" << true;
}

// The question comes only for the file written, and names it; No writes nothing.
void TestSaveFileDialog::replaceQuestionNamesTheFileWritten()
{
    QFETCH(int, filterRow);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QFETCH(bool, replace);
    QTemporaryDir dir;
    {
        // An empty file under the written name is what makes the replace question come.
        QFile file(dir.filePath(written));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // A file under the name as typed asks nothing: it is not the one written.
    if (typed != written) {
        QFile file(dir.filePath(typed));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    SaveFileDialog::Request request;
    request.filters = kListFilters;
    QString file;
    {
        // The third argument is the answer given to the replace question.
        SaveDialogAnswer answer(filterRow, dir.filePath(typed), replace);
        file = SaveFileDialog::ask(request);
        QVERIFY(answer.typed);
        // The question names the file by its bare name, including the added extension, not by its
        // full path.
        QVERIFY2(answer.question.startsWith(written + QStringLiteral(" already exists")), qPrintable(answer.question));
    }
    // Answering no returns an empty path; answering yes returns the full path of the written file.
    QCOMPARE(file, replace ? dir.filePath(written) : QString());
}

void TestSaveFileDialog::nameFromAnotherDialog_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("fallback");
    QTest::addColumn<QString>("expected");
    // With no filter, the fallback is added only to a name that has no extension of its own.
    QTest::addRow("no filter, bare") << "/d/list" << QString() << "txt"
                                     << "/d/list.txt";
    QTest::addRow("no filter, own extension stands") << "/d/list.xls" << QString() << "txt"
                                                     << "/d/list.xls";
    QTest::addRow("no filter, trailing dot") << "/d/report." << QString() << "txt"
                                             << "/d/report.txt";
    QTest::addRow("dated") << "/d/Raport 15.12.2026"
                           << "Csv file (*.csv)"
                           << "txt"
                           << "/d/Raport 15.12.2026.csv";
    // Only the last part of the path is checked for a dot, so the dot in d.x counts for nothing.
    QTest::addRow("a dot in the folder only") << "/d.x/list"
                                              << "Csv file (*.csv)"
                                              << "txt"
                                              << "/d.x/list.csv";
    // Both trailing dots are dropped before txt is added.
    QTest::addRow("trailing dots") << "/d/report.."
                                   << "Text file (*.txt)"
                                   << "txt"
                                   << "/d/report.txt";
    // A filter whose only pattern is * gives no extension, so the fallback bin is used.
    QTest::addRow("filter without an extension") << "/d/x"
                                                 << "All files (*)"
                                                 << "bin"
                                                 << "/d/x.bin";
    // The name ends with the filter's second extension in another letter case, so it is kept as it
    // is.
    QTest::addRow("second extension of a filter") << "/d/a.Htm"
                                                  << "HTML files (*.html *.htm)"
                                                  << "html"
                                                  << "/d/a.Htm";
    // A name that is only .csv counts as having no name, so a second .csv is added after it.
    QTest::addRow("the extension alone is no name") << "/d/.csv"
                                                    << "Csv file (*.csv)"
                                                    << "txt"
                                                    << "/d/.csv.csv";
}

// The rule as the windows apply it to a name a desktop's own dialog gave.
void TestSaveFileDialog::nameFromAnotherDialog()
{
    QFETCH(QString, name);
    QFETCH(QString, filter);
    QFETCH(QString, fallback);
    QFETCH(QString, expected);
    QCOMPARE(SaveFileDialog::withFilterSuffix(name, filter, fallback), expected);
}

TARVALO_TEST_MAIN(TestSaveFileDialog)
#include "tst_savefiledialog.moc"
