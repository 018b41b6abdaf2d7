/*
 * Drives TFormMainReportDesignerVQK, the designer program's main window, from start to finish. It
 * covers start-up from argument lists and a catalogue, the language menu and Qt's dialog
 * translations, editing and saving layouts in the ReportDesignerDialog the window opens, and saved
 * files checked as XML, as reloaded layouts and as printed PDF or PNG. Each test builds a
 * throwaway program folder, ProgramFolder from small fixtures or ShippedProgram from the build's
 * own files. Because the designer opens modally, whenDesignerOpens must be armed before the
 * triggering action. MessageBoxSink and the SaveFileChooser and OpenFileChooser members supply the
 * answers a user would otherwise give.
 */
#include "designer/frmMainReportDesignerVQK.h"
#include "platform/language.h"
#include "platform/messageboxsink.h"
#include "platform/qttranslations.h"
#include "report/report.h"
#include "report/reportdesigner.h"
#include "report/reportdesignercanvas.h"
#include "report/reportpropertypanel.h"
#include "report/reporttexts.h"
#include "support/machinerequirement.h"
#include "support/savedialoganswer.h"
#include "support/testdatadir.h"
#include "support/testmain.h"

#include <QAction>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QHeaderView>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QXmlStreamReader>

#include <functional>

namespace {

QString fixture(const QString &name)
{
    // Fixture layouts are read from the source tree, not from beside the built program.
    return TestPaths::sourceDir() + QStringLiteral("/tests/designer/data/") + name;
}

// A program folder with its catalogue, a "printer" folder (the catalogue's default
// reports folder), a second reports folder and the engine's language files.
struct ProgramFolder
{
    TestDataDir dir;
    // None writes no catalogue, Valid writes one with three entries, and Malformed writes a
    // truncated document that cannot be parsed.
    enum Catalogue { None, Valid, Malformed };

    // language is spliced verbatim into the catalogue, so a test can store any value, including
    // out-of-range ones such as 4.
    explicit ProgramFolder(Catalogue catalogue, const QByteArray &language = "<LANGUAGE>1</LANGUAGE>")
    {
        // The entries are written out of ID order, 2 before 1, and own.fr3 exists in neither
        // folder. The start test expects only IDs 1 and 2, in ascending order.
        if (catalogue == Valid)
            dir.writeFile(QStringLiteral("reports.vqk"),
                          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CATALOGUE>\n  " + language
                              + "\n  <REPORTS>\n"
                                "    <R><ID>2</ID><NAME>Ticket</NAME><FILE>receipt_graphic.fr3</FILE></R>\n"
                                "    <R><ID>1</ID><NAME>Text ticket</NAME><FILE>receipt_matrix.fr3</FILE></R>\n"
                                "    <R><ID>3</ID><NAME>Own</NAME><FILE>own.fr3</FILE></R>\n"
                                "  </REPORTS>\n</CATALOGUE>\n");
        else if (catalogue == Malformed)
            dir.writeFile(QStringLiteral("reports.vqk"), "<CATALOGUE><LANGUAGE>2</LANGUAGE>");
        // The default folder holds the text ticket only; the reports folder both tickets.
        dir.writeFile(QStringLiteral("printer/receipt_matrix.fr3"), TestDataDir::readFile(fixture(QStringLiteral("receipt_matrix.fr3"))));
        // The reports folder holds both tickets and printer holds only the text ticket, so the
        // listed IDs show which folder the window used: 1 and 2 for reports, 1 alone for printer.
        dir.writeFile(QStringLiteral("reports/receipt_matrix.fr3"), TestDataDir::readFile(fixture(QStringLiteral("receipt_matrix.fr3"))));
        dir.writeFile(QStringLiteral("reports/receipt_graphic.fr3"), TestDataDir::readFile(fixture(QStringLiteral("receipt_graphic.fr3"))));
        // Each file sets previewCaption to "<Language> preview", so
        // ReportTexts::text("previewCaption") shows which file, if any, was loaded. The tests
        // expect "Preview" when none was.
        for (const char *lang : {"Polish", "English", "German"})
            dir.writeFile(QStringLiteral("lang/%1.frc").arg(QLatin1String(lang)),
                          QByteArray("previewCaption=") + lang + " preview\n");
    }
    QString path() const { return dir.path(); }
    QString filePath(const QString &name) const { return dir.filePath(name); }
};

// Runs body once the designer opened by the window is on screen, then closes it.
void whenDesignerOpens(std::function<void(ReportDesignerDialog *)> body, bool *ran = nullptr)
{
    // A zero-time single shot fires on the next pass of the event loop, which is the modal loop of
    // the dialog that the caller's trigger opens. Callers therefore arm it before triggering;
    // armed afterwards, it would run only once the dialog had closed.
    QTimer::singleShot(0, [body, ran] {
        ReportDesignerDialog *dialog = nullptr;
        // Takes the last visible designer dialog among the top-level widgets. If none is shown
        // when the timer fires, body does not run and ran stays false, which tests use to show
        // that nothing opened.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<ReportDesignerDialog *>(w); d && d->isVisible())
                dialog = d;
        if (!dialog)
            return;
        if (ran)
            *ran = true;
        body(dialog);
        // The body may already have closed the dialog. Otherwise it is rejected here so that the
        // trigger call returns.
        if (dialog->isVisible())
            dialog->done(QDialog::Rejected);
    });
}

QTreeWidgetItem *paletteItem(QTreeWidget *palette, const QString &expression)
{
    QTreeWidgetItemIterator it(palette);
    while (*it) {
        // Walks the whole tree, nested items included, and returns the first item whose column 0
        // holds the expression in role UserRole + 2.
        if ((*it)->data(0, Qt::UserRole + 2).toString() == expression)
            return *it;
        ++it;
    }
    return nullptr;
}

QString pdfWords(const QString &pdf)
{
    QProcess p;
    // pdftotext -bbox writes an XHTML listing of each page size and each word's box in points to
    // standard output ("-"). If it fails to start or times out, the result is empty and the
    // callers' checks fail on it.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Left edge in points of the first word with that text in a PDF, or -1.
double wordLeft(const QString &bbox, const QString &word)
{
    // Captures the xMin of the first <word> element whose text is exactly the escaped word.
    const QRegularExpression re(QStringLiteral("<word xMin=\"([0-9.]+)\"[^>]*>%1</word>")
                                    .arg(QRegularExpression::escape(word)));
    const auto m = re.match(bbox);
    return m.hasMatch() ? m.captured(1).toDouble() : -1;
}

// The layouts the build lays beside the program.
QString shippedReportsDir()
{
    return TestPaths::binDir() + QStringLiteral("/reports");
}

// A program folder around the build's own catalogue and a copy of the build's
// layouts, so that nothing in the build is written.
struct ShippedProgram
{
    TestDataDir dir;
    ShippedProgram()
    {
        // Copies the delivered catalogue and every *.fr3 layout into the temporary folder, the
        // layouts under reports/.
        dir.writeFile(QStringLiteral("reports.vqk"), TestDataDir::readFile(TestPaths::binDir() + QStringLiteral("/repDesigner/reports.vqk")));
        for (const QString &name : QDir(shippedReportsDir()).entryList({QStringLiteral("*.fr3")}, QDir::Files))
            dir.writeFile(QStringLiteral("reports/") + name, TestDataDir::readFile(shippedReportsDir() + QLatin1Char('/') + name));
    }
    QStringList arguments() const
    {
        // English start arguments: the language switch, the build's engine language folder, then
        // the copied reports folder.
        return {QStringLiteral("-EN"), TestPaths::binDir() + QStringLiteral("/fr_localization"), dir.filePath(QStringLiteral("reports"))};
    }
};

// The attributes of every <Page> of a layout file, read as plain XML.
QList<QMap<QString, QString>> pageAttributes(const QByteArray &file)
{
    // Collects only Page start elements, in document order, so index i of two results is the i-th
    // page of each file.
    QList<QMap<QString, QString>> pages;
    QXmlStreamReader xml(file);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("Page")) {
            QMap<QString, QString> attributes;
            for (const QXmlStreamAttribute &a : xml.attributes())
                attributes.insert(a.name().toString(), a.value().toString());
            pages << attributes;
        }
        // On a parse error the pages read so far are returned, so a damaged file gives a shorter,
        // possibly empty list.
        if (xml.hasError())
            break;
    }
    return pages;
}

// What a page attribute means when a file leaves it out.
const QMap<QString, QString> &pageDefaults()
{
    // Used on both sides of a comparison, so a file that writes a default value and one that
    // leaves it out count as the same page.
    static const QMap<QString, QString> defaults{
        {QStringLiteral("visible"), QStringLiteral("true")},     {QStringLiteral("mode"), QStringLiteral("Graphic")},
        {QStringLiteral("paperSize"), QStringLiteral("9")},      {QStringLiteral("paperWidth"), QStringLiteral("210")},
        {QStringLiteral("paperHeight"), QStringLiteral("297")},  {QStringLiteral("orientation"), QStringLiteral("Portrait")},
        {QStringLiteral("marginLeft"), QStringLiteral("10")},    {QStringLiteral("marginTop"), QStringLiteral("10")},
        {QStringLiteral("marginRight"), QStringLiteral("10")},   {QStringLiteral("marginBottom"), QStringLiteral("10")},
        {QStringLiteral("columns"), QStringLiteral("80")},       {QStringLiteral("lines"), QStringLiteral("0")}};
    return defaults;
}

// Width and height in mm that a page element gives: its own, else its paper code's.
QSizeF filePaperSize(const QMap<QString, QString> &page)
{
    // A missing paperSize counts as code 9, as in pageDefaults.
    const QString code = page.value(QStringLiteral("paperSize"), QStringLiteral("9"));
    // Only code 11 maps to 148 x 210; any other code gives 210 x 297. An explicit paperWidth or
    // paperHeight overrides either side: code 11 with width 210 and height 148 gives 210 x 148.
    QSizeF size = code == QLatin1String("11") ? QSizeF(148, 210) : QSizeF(210, 297);
    if (page.contains(QStringLiteral("paperWidth")))
        size.setWidth(page.value(QStringLiteral("paperWidth")).toDouble());
    if (page.contains(QStringLiteral("paperHeight")))
        size.setHeight(page.value(QStringLiteral("paperHeight")).toDouble());
    return size;
}

} // namespace

class TestFrmMainReportDesigner : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // The engine texts are global, so a language file loaded by one test would otherwise carry
        // into the next.
        ReportTexts::resetToDefaults();
    }

    void start_data()
    {
        // catalogue holds a ProgramFolder::Catalogue as an int. expectedLanguage uses 1 for
        // Polish, 2 for English and 3 for German, which indexes the header texts and the three
        // language actions checked in start().
        QTest::addColumn<int>("catalogue");
        QTest::addColumn<QByteArray>("language");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("terminates");
        QTest::addColumn<int>("expectedLanguage");
        QTest::addColumn<QString>("engineText");
        QTest::addColumn<QStringList>("listed");

        const QByteArray pl = "<LANGUAGE>1</LANGUAGE>";
        const QStringList both{QStringLiteral("1"), QStringLiteral("2")};
        const QStringList textOnly{QStringLiteral("1")};
        // "lang" and "reports" stand for the folders of the program folder.
        QTest::addRow("no arguments") << int(ProgramFolder::Valid) << pl << QStringList() << true << 0 << QString()
                                      << QStringList();
        // With no arguments the window asks to terminate whether or not the catalogue can be read.
        QTest::addRow("no arguments, malformed catalogue")
            << int(ProgramFolder::Malformed) << pl << QStringList() << true << 0 << QString() << QStringList();
        // Arguments without a catalogue file also end the program.
        QTest::addRow("no catalogue") << int(ProgramFolder::None) << pl
                                      << QStringList{QStringLiteral("-EN"), QStringLiteral("lang"), QStringLiteral("reports")}
                                      << true << 0 << QString() << QStringList();
        // The window is made in Polish: a Polish start changes no language and so loads
        // no engine language file, though the folder has one.
        QTest::addRow("-PL keeps the engine texts")
            << int(ProgramFolder::Valid) << pl
            << QStringList{QStringLiteral("-PL"), QStringLiteral("lang"), QStringLiteral("reports")} << false << 1
            << QStringLiteral("Preview") << both;
        QTest::addRow("-en") << int(ProgramFolder::Valid) << pl
                             << QStringList{QStringLiteral("-en"), QStringLiteral("lang"), QStringLiteral("reports")}
                             << false << 2 << QStringLiteral("English preview") << both;
        // The switch is matched regardless of case, and trailing slashes on the folder arguments
        // are accepted.
        QTest::addRow("-De") << int(ProgramFolder::Valid) << pl
                             << QStringList{QStringLiteral("-De"), QStringLiteral("lang/"), QStringLiteral("reports/")}
                             << false << 3 << QStringLiteral("German preview") << both;
        QTest::addRow("-de") << int(ProgramFolder::Valid) << pl
                             << QStringList{QStringLiteral("-de"), QStringLiteral("lang"), QStringLiteral("reports")}
                             << false << 3 << QStringLiteral("German preview") << both;
        // An unknown switch falls back to the language stored in the catalogue, here 3, so German.
        QTest::addRow("other switch: catalogue language")
            << int(ProgramFolder::Valid) << QByteArray("<LANGUAGE>3</LANGUAGE>")
            << QStringList{QStringLiteral("-XX"), QStringLiteral("lang"), QStringLiteral("reports")} << false << 3
            << QStringLiteral("German preview") << both;
        QTest::addRow("other switch: catalogue language Polish")
            << int(ProgramFolder::Valid) << pl
            << QStringList{QStringLiteral("-XX"), QStringLiteral("lang"), QStringLiteral("reports")} << false << 1
            << QStringLiteral("Preview") << both;
        // A blank switch with a stored 4, outside 1 to 3, starts in Polish.
        QTest::addRow("catalogue language out of range: Polish")
            << int(ProgramFolder::Valid) << QByteArray("<LANGUAGE>4</LANGUAGE>")
            << QStringList{QStringLiteral(""), QStringLiteral("lang"), QStringLiteral("reports")} << false << 1
            << QStringLiteral("Preview") << both;
        // A reports folder that does not exist makes the window use the printer folder, where only
        // the text ticket lies, so only ID 1 is listed.
        QTest::addRow("bad reports folder: the printer folder")
            << int(ProgramFolder::Valid) << pl
            << QStringList{QStringLiteral("-EN"), QStringLiteral("lang"), QStringLiteral("nowhere")} << false << 2
            << QStringLiteral("English preview") << textOnly;
        // A blank argument is left unresolved by start() and also falls back to the printer
        // folder.
        QTest::addRow("empty reports folder argument")
            << int(ProgramFolder::Valid) << pl
            << QStringList{QStringLiteral("-EN"), QStringLiteral("lang"), QStringLiteral(" ")} << false << 2
            << QStringLiteral("English preview") << textOnly;
        // The reports folder used as the language folder holds no .frc file, so the language is
        // German while previewCaption keeps the engine's own text.
        QTest::addRow("language folder without files: engine keeps its texts")
            << int(ProgramFolder::Valid) << pl
            << QStringList{QStringLiteral("-DE"), QStringLiteral("reports"), QStringLiteral("reports")} << false << 3
            << QStringLiteral("Preview") << both;
        // A malformed catalogue with arguments still opens the window, with an empty list and the
        // language taken from the switch.
        QTest::addRow("malformed catalogue with arguments: empty list")
            << int(ProgramFolder::Malformed) << pl
            << QStringList{QStringLiteral("-en"), QStringLiteral("lang"), QStringLiteral("reports")} << false << 2
            << QStringLiteral("English preview") << QStringList();
    }
    void start()
    {
        QFETCH(int, catalogue);
        QFETCH(QByteArray, language);
        QFETCH(QStringList, arguments);
        QFETCH(bool, terminates);
        QFETCH(int, expectedLanguage);
        QFETCH(QString, engineText);
        QFETCH(QStringList, listed);
        ProgramFolder program(ProgramFolder::Catalogue(catalogue), language);
        // Argument 0, the switch, stays as given. Later arguments that are not blank become paths
        // inside the program folder, and blank ones stay blank to test that case.
        for (int i = 1; i < arguments.size(); ++i)
            if (!arguments[i].trimmed().isEmpty())
                arguments[i] = program.filePath(arguments[i]);

        TFormMainReportDesignerVQK form(arguments, program.path());
        // The constructor decides on termination itself. A window that terminates is never shown;
        // one that runs is visible as soon as it is built.
        QCOMPARE(form.TerminateRequested(), terminates);
        QCOMPARE(form.isVisible(), !terminates);
        if (terminates)
            return;
        QCOMPARE(form.ActiveLanguage(), expectedLanguage);
        // The global LanguageDispatcher must follow the window's language.
        QCOMPARE(LanguageDispatcher::instance().activeLanguage(), expectedLanguage);
        QCOMPARE(ReportTexts::text("previewCaption"), engineText);
        const QStringList headers{QStringLiteral("Raport"), QStringLiteral("Report"), QStringLiteral("Bericht")};
        // Column 1's header is in the active language: expectedLanguage 2 picks "Report".
        QCOMPARE(form.vstReports->headerItem()->text(1), headers.at(expectedLanguage - 1));
        QVERIFY(form.actLangPL->isChecked() == (expectedLanguage == 1));
        QVERIFY(form.actLangEN->isChecked() == (expectedLanguage == 2));
        QVERIFY(form.actLangDE->isChecked() == (expectedLanguage == 3));
        QStringList ids;
        // Column 0 holds the IDs.
        for (int i = 0; i < form.vstReports->topLevelItemCount(); ++i)
            ids << form.vstReports->topLevelItem(i)->text(0);
        QCOMPARE(ids, listed);
        QCOMPARE(form.windowTitle(), QStringLiteral("Quenvik ReportDesigner"));
    }

    // The real program: with nothing to do it ends at once and shows nothing; with
    // work it stays up.
    void programProcess_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("ends");
        QTest::addRow("no arguments, catalogue beside it") << QStringLiteral("catalogue") << QStringList() << true;
        QTest::addRow("no arguments, malformed catalogue") << QStringLiteral("malformed") << QStringList() << true;
        // "." resolves against the working directory, the temporary folder, so both folders exist
        // and only the catalogue is missing.
        QTest::addRow("no catalogue") << QStringLiteral("none")
                                      << QStringList{QStringLiteral("-PL"), QStringLiteral("."), QStringLiteral(".")}
                                      << true;
        QTest::addRow("arguments and catalogue: stays up")
            << QStringLiteral("catalogue") << QStringList{QStringLiteral("-EN"), QStringLiteral("."), QStringLiteral(".")}
            << false;
    }
    void programProcess()
    {
        QFETCH(QString, setup);
        QFETCH(QStringList, arguments);
        QFETCH(bool, ends);
        TestDataDir dir;
        // The executable is copied into the temporary folder and run with that folder as its
        // working directory, beside the catalogue written below.
        const QString binary = dir.filePath(QStringLiteral("QuenvikReportDesigner"));
        QVERIFY(QFile::copy(TestPaths::binDir() + QStringLiteral("/repDesigner/QuenvikReportDesigner"), binary));
        QFile::setPermissions(binary, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (setup == QLatin1String("catalogue"))
            QVERIFY(QFile::copy(TestPaths::binDir() + QStringLiteral("/repDesigner/reports.vqk"), dir.filePath(QStringLiteral("reports.vqk"))));
        else if (setup == QLatin1String("malformed"))
            dir.writeFile(QStringLiteral("reports.vqk"), "<REPORTS_VQK><LANGUAGE>1");
        QProcess process;
        process.setWorkingDirectory(dir.path());
        process.start(binary, arguments);
        QVERIFY(process.waitForStarted(10000));
        // A process expected to end gets 20 s. One expected to stay up is watched for 2.5 s,
        // counted as staying up if it is still running, and then killed.
        const bool finished = process.waitForFinished(ends ? 20000 : 2500);
        if (!finished) {
            process.kill();
            process.waitForFinished(5000);
        }
        QCOMPARE(finished, ends);
        // Ending with nothing to do must be a normal exit with code 0.
        if (ends) {
            QCOMPARE(process.exitStatus(), QProcess::NormalExit);
            QCOMPARE(process.exitCode(), 0);
        }
    }

    void languageMenuWritesCatalogue_data()
    {
        // stored is the LANGUAGE value written into the catalogue before the start. written is the
        // value expected there once the window is destroyed.
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("written");
        QTest::addColumn<QString>("engineText");
        QTest::addRow("English") << 0 << QStringLiteral("-PL") << QStringLiteral("actLangEN") << 2
                                 << QStringLiteral("English preview");
        QTest::addRow("German") << 0 << QStringLiteral("-EN") << QStringLiteral("actLangDE") << 3
                                << QStringLiteral("German preview");
        QTest::addRow("Polish") << 0 << QStringLiteral("-DE") << QStringLiteral("actLangPL") << 1
                                << QStringLiteral("Polish preview");
        // The active language chosen is stored as any other choice.
        QTest::addRow("the active one") << 0 << QStringLiteral("-DE") << QStringLiteral("actLangDE") << 3
                                        << QStringLiteral("German preview");
        // Choosing English is written back even after an English start, replacing the stored 1
        // with 2.
        QTest::addRow("English after an English start on a Polish catalogue")
            << 1 << QStringLiteral("-EN") << QStringLiteral("actLangEN") << 2 << QStringLiteral("English preview");
        // A Polish start loads no language file, and choosing Polish again keeps the engine's
        // "Preview". The "Polish" row, started in German, does load the Polish file.
        QTest::addRow("Polish after a Polish start: nothing loaded")
            << 0 << QStringLiteral("-PL") << QStringLiteral("actLangPL") << 1 << QStringLiteral("Preview");
    }
    void languageMenuWritesCatalogue()
    {
        QFETCH(int, stored);
        QFETCH(QString, start);
        QFETCH(QString, action);
        QFETCH(int, written);
        QFETCH(QString, engineText);
        const QByteArray storedElement = "<LANGUAGE>" + QByteArray::number(stored) + "</LANGUAGE>";
        ProgramFolder program(ProgramFolder::Valid, storedElement);
        const QString catalogue = program.filePath(QStringLiteral("reports.vqk"));
        const QByteArray before = TestDataDir::readFile(catalogue);
        // The exact element must be present, or the replace below would change nothing.
        QVERIFY(before.contains(storedElement));
        {
            // The form is scoped so that its destruction, which writes the catalogue, happens
            // before the final comparison.
            TFormMainReportDesignerVQK form({start, program.filePath(QStringLiteral("lang")), program.filePath(QStringLiteral("reports"))},
                                            program.path());
            QVERIFY(form.isVisible());
            auto *a = form.findChild<QAction *>(action);
            QVERIFY(a);
            a->trigger();
            QCOMPARE(ReportTexts::text("previewCaption"), engineText);
            QVERIFY(a->isChecked());
            // Written when the window goes.
            QCOMPARE(TestDataDir::readFile(catalogue), before);
        }
        QByteArray expected = before;
        // Only the LANGUAGE element may change, and every other byte must stay as it was: stored 0
        // and written 2 turn <LANGUAGE>0</LANGUAGE> into <LANGUAGE>2</LANGUAGE>.
        expected.replace(storedElement, "<LANGUAGE>" + QByteArray::number(written) + "</LANGUAGE>");
        QCOMPARE(TestDataDir::readFile(catalogue), expected);
    }

    // Qt's own dialogs (save, open, print) speak the designer's language from the start
    // and follow the language menu; English needs no translation.
    void qtDialogsFollowTheLanguage()
    {
        // Both Qt translation files must be installed in QtDialogTranslations::directory() for the
        // German and Polish checks below to mean anything.
        for (const char *file : {"qtbase_de.qm", "qtbase_pl.qm"}) {
            if (!QFile::exists(QDir(QtDialogTranslations::directory()).filePath(QLatin1String(file))))
                TARVALO_MISSING(QStringLiteral("Qt's translation %1 is not installed").arg(QLatin1String(file)));
        }
        ProgramFolder program(ProgramFolder::Valid);
        // QCoreApplication::translate returns the source text when no installed translator has the
        // string, so English results equal the source strings.
        const auto qt = [](const char *context, const char *text) { return QCoreApplication::translate(context, text); };
        {
            TFormMainReportDesignerVQK form({QStringLiteral("-DE"), program.filePath(QStringLiteral("lang")),
                                             program.filePath(QStringLiteral("reports"))},
                                            program.path());
            QVERIFY(form.isVisible());
            // A -DE start has already installed Qt's German translation during construction.
            QCOMPARE(qt("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));
            QCOMPARE(qt("QFileDialog", "File &name:"), QStringLiteral("Datei&name:"));
            // Switching to English must remove the German translation, and switching to Polish
            // must install Qt's Polish one.
            form.findChild<QAction *>(QStringLiteral("actLangEN"))->trigger();
            QCOMPARE(qt("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
            QCOMPARE(qt("QFileDialog", "File &name:"), QStringLiteral("File &name:"));
            form.findChild<QAction *>(QStringLiteral("actLangPL"))->trigger();
            QCOMPARE(qt("QPlatformTheme", "Cancel"), QStringLiteral("Anuluj"));
            QCOMPARE(qt("QPrintDialog", "Print"), QStringLiteral("Drukowanie"));
        }
        // Gone with the window.
        QCOMPARE(qt("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    }

    // A default ticket edited in the designer: a memo moved, a variable inserted from
    // the palette, a font changed; saved through the program; the saved layout prints
    // the change.
    void editTicketAndRenderIt()
    {
        ProgramFolder program(ProgramFolder::Valid);
        TFormMainReportDesignerVQK form({QStringLiteral("-EN"), program.filePath(QStringLiteral("lang")),
                                         program.filePath(QStringLiteral("reports"))},
                                        program.path());
        QVERIFY(form.isVisible());
        const QString saved = program.filePath(QStringLiteral("edited.fr3"));
        int asked = 0;
        // Only the graphic ticket's path gets a new name, and any other request gets an empty
        // answer. asked counts the prompts, which must total one.
        form.SaveFileChooser = [&](const QString &current) {
            ++asked;
            return current.endsWith(QStringLiteral("receipt_graphic.fr3")) ? saved : QString();
        };
        // The graphic ticket is the second entry (ids 1, 2).
        QTreeWidgetItem *item = form.vstReports->topLevelItem(1);
        QCOMPARE(item->text(2), QStringLiteral("receipt_graphic.fr3"));
        form.vstReports->setCurrentItem(item);

        bool ran = false;
        // Collects the message boxes shown so they can be counted. This edit must raise none.
        MessageBoxSink boxes;
        whenDesignerOpens(
            [&](ReportDesignerDialog *dialog) {
                ReportDesigner *designer = dialog->designer();
                // Screenshots are taken only when TARVALO_SCREENSHOT_DIR is set. The memo is
                // selected for the picture and deselected again, so the edit starts with nothing
                // selected.
                if (!qEnvironmentVariableIsEmpty("TARVALO_SCREENSHOT_DIR")) {
                    designer->select(designer->layout().findObject(QStringLiteral("memoNetValue")));
                    dialog->grab().save(qEnvironmentVariable("TARVALO_SCREENSHOT_DIR") + QStringLiteral("/designer_dialog.png"));
                    form.grab().save(qEnvironmentVariable("TARVALO_SCREENSHOT_DIR") + QStringLiteral("/main_window.png"));
                    designer->clearSelection();
                }
                // With snapping on a grid of 2, the drag ends on the exact values checked below,
                // left 60 and top 4.
                designer->setZoom(0.5);
                designer->setSnapToGrid(true);
                designer->setGridSize(2);
                ReportDesignerCanvas *canvas = designer->canvas();
                auto *memo = designer->layout().find<ReportMemo>(QStringLiteral("memoNetValue"));
                QVERIFY(memo);
                // Move: press on the memo, drag 20 mm right and 4 mm down.
                const QPointF from = canvas->objectRect(memo).center();
                // Distances are converted from millimetres to canvas pixels at the current zoom,
                // so the 20 x 4 offset holds at any screen resolution.
                const double k = canvas->pixelsPerMm();
                const QPointF to = from + QPointF(20 * k, 4 * k);
                QTest::mousePress(canvas, Qt::LeftButton, {}, from.toPoint());
                // A small first move comes before the jump to the target, as in a real drag.
                QTest::mouseMove(canvas, (from + QPointF(5, 2)).toPoint());
                QTest::mouseMove(canvas, to.toPoint());
                QTest::mouseRelease(canvas, Qt::LeftButton, {}, to.toPoint());
                QCOMPARE(memo->left(), 60.0);
                QCOMPARE(memo->top(), 4.0);
                // The dragged memo must be the only object selected, because the palette insertion
                // below goes into the selection.
                QCOMPARE(designer->selection(), QList<ReportObject *>{memo});
                // Insert a variable from the palette into the selected memo.
                QTreeWidgetItem *entry = paletteItem(designer->palette(), QStringLiteral("F_045_VALUE"));
                QVERIFY(entry);
                designer->palette()->scrollToItem(entry);
                const QRect itemRect = designer->palette()->visualItemRect(entry);
                QTest::mouseClick(designer->palette()->viewport(), Qt::LeftButton, {}, itemRect.center());
                // The click selects the palette item and the double click inserts its expression,
                // appended to the memo's existing [F_042_VALUE].
                QTest::mouseDClick(designer->palette()->viewport(), Qt::LeftButton, {}, itemRect.center());
                QCOMPARE(memo->text(), QStringLiteral("[F_042_VALUE][F_045_VALUE]"));
                // Font: 16 pt bold through the property panel.
                auto *size = designer->propertyPanel()->findChild<QDoubleSpinBox *>(QStringLiteral("prop_font_size"));
                QVERIFY(size);
                size->setValue(16);
                // QTRY_ polls until the panel's change reaches the memo or the wait runs out.
                QTRY_COMPARE(memo->font().pointSizeF(), 16.0);
                auto *bold = designer->propertyPanel()->findChild<QToolButton *>(QStringLiteral("prop_font_bold"));
                QVERIFY(bold);
                QTest::mouseClick(bold, Qt::LeftButton);
                QTRY_VERIFY(designer->layout().find<ReportMemo>(QStringLiteral("memoNetValue"))->font().bold());
                QVERIFY(designer->isModified());
                // The save asks SaveFileChooser, which answers with saved, and clears the modified
                // flag.
                designer->action(QStringLiteral("actSave"))->trigger();
                QVERIFY(!designer->isModified());
                QCOMPARE(designer->fileName(), saved);
                dialog->reject();
                QVERIFY(!dialog->isVisible());
            },
            &ran);
        // whenDesignerOpens was armed before this trigger, so the body runs while the designer is
        // modal and trigger returns once it has closed.
        form.actReportEdit->trigger();
        QVERIFY(ran);
        QCOMPARE(asked, 1);
        QCOMPARE(boxes.count(), 0);
        QVERIFY(QFile::exists(saved));
        // The list's layout itself is untouched: saving always asks for a name.
        QCOMPARE(TestDataDir::readFile(program.filePath(QStringLiteral("reports/receipt_graphic.fr3"))),
                 TestDataDir::readFile(fixture(QStringLiteral("receipt_graphic.fr3"))));

        Report report;
        QVERIFY2(report.load(saved), qPrintable(report.errorString()));
        auto *memo = report.find<ReportMemo>(QStringLiteral("memoNetValue"));
        QVERIFY(memo);
        QCOMPARE(memo->left(), 60.0);
        QCOMPARE(memo->font().pointSizeF(), 16.0);
        QVERIFY(memo->font().bold());
        // Each other variable the ticket uses is set empty, so only the two values set below
        // print.
        for (const char *name : {"F_001_VALUE", "F_010_VALUE", "F_020_TEXT", "F_020_VALUE", "F_042_TEXT",
                                 "F_046_TEXT", "F_046_VALUE"})
            report.setVariable(QLatin1String(name), QString());
        report.setVariable(QStringLiteral("F_042_VALUE"), QStringLiteral("1234.5kg"));
        report.setVariable(QStringLiteral("F_045_VALUE"), QStringLiteral("/A77"));
        const QString pdf = program.filePath(QStringLiteral("edited.pdf"));
        QVERIFY2(report.exportToPdf(pdf), qPrintable(report.errorString()));
        const QString words = pdfWords(pdf);
        // The two values print as one word because the memo text holds the two expressions side by
        // side.
        QVERIFY2(words.contains(QStringLiteral("1234.5kg/A77")), qPrintable(words));
        // Page margin 10 mm + memo 60 mm + padding 0.5 mm, in points.
        const double expectedLeft = (10 + 60 + 0.5) * 72 / 25.4;
        // 70.5 mm is 199.8 pt. A 3 pt tolerance, about 1 mm, allows for the positions pdftotext
        // reports.
        QVERIFY2(qAbs(wordLeft(words, QStringLiteral("1234.5kg/A77")) - expectedLeft) < 3,
                 qPrintable(QString::number(wordLeft(words, QStringLiteral("1234.5kg/A77")))));
    }

    void cancelledSaveWritesNothing()
    {
        ProgramFolder program(ProgramFolder::Valid);
        TFormMainReportDesignerVQK form({QStringLiteral("-EN"), program.filePath(QStringLiteral("lang")),
                                         program.filePath(QStringLiteral("reports"))},
                                        program.path());
        // Every save prompt is cancelled by returning an empty name.
        form.SaveFileChooser = [](const QString &) { return QString(); };
        // Row 0 is the text ticket, receipt_matrix.fr3, because the list is ordered by ID.
        form.vstReports->setCurrentItem(form.vstReports->topLevelItem(0));
        MessageBoxSink boxes;
        // Closing asks; "Yes" runs the cancelled save, so the designer stays open;
        // then "No" closes it without saving.
        boxes.answerNext({MessageBoxAnswer::Yes, MessageBoxAnswer::No});
        bool ran = false;
        whenDesignerOpens(
            [&](ReportDesignerDialog *dialog) {
                ReportDesigner *designer = dialog->designer();
                designer->select(designer->layout().findObject(QStringLiteral("memoNetText")));
                // Moving the memo marks the layout modified, which gives the close question a
                // reason to appear.
                designer->moveSelection(2, 0);
                QVERIFY(designer->isModified());
                // The cancelled prompt makes the save fail and leaves the layout modified.
                QVERIFY(!designer->save(false));
                QVERIFY(designer->isModified());
                // The first reject is answered Yes, which runs the cancelled save, so the dialog
                // stays open. The second is answered No and closes it unsaved.
                dialog->reject();
                QVERIFY(dialog->isVisible());
                dialog->reject();
                QVERIFY(!dialog->isVisible());
            },
            &ran);
        form.actReportEdit->trigger();
        QVERIFY(ran);
        // Exactly the two close questions appear, and the cancelled save shows no error.
        QCOMPARE(boxes.count(MessageBoxKind::Question), 2);
        QCOMPARE(boxes.count(MessageBoxKind::Error), 0);
        // The listed layout must still be byte for byte the fixture.
        QCOMPARE(TestDataDir::readFile(program.filePath(QStringLiteral("reports/receipt_matrix.fr3"))),
                 TestDataDir::readFile(fixture(QStringLiteral("receipt_matrix.fr3"))));
    }

    // The real save dialog, a name typed without an extension: the layout is written as
    // a layout file.
    void saveDialogAddsTheExtension()
    {
        ProgramFolder program(ProgramFolder::Valid);
        TFormMainReportDesignerVQK form({QStringLiteral("-EN"), program.filePath(QStringLiteral("lang")),
                                         program.filePath(QStringLiteral("reports"))},
                                        program.path());
        form.vstReports->setCurrentItem(form.vstReports->topLevelItem(0));
        MessageBoxSink boxes;
        // Answers the real save dialog by typing the path without an extension, and records its
        // title, filters and proposed name for the checks below.
        SaveDialogAnswer answer(0, program.filePath(QStringLiteral("edited")));
        bool ran = false;
        bool saved = false;
        // The result is kept so it can be checked after the dialog has closed.
        whenDesignerOpens([&](ReportDesignerDialog *dialog) { saved = dialog->designer()->save(true); }, &ran);
        form.actReportEdit->trigger();
        QVERIFY(ran);
        QVERIFY(saved);
        QVERIFY(answer.typed);
        QCOMPARE(answer.title, QStringLiteral("Save report..."));
        QCOMPARE(answer.filters, QStringList{QStringLiteral("*.fr3")});
        // The proposed name is the open layout's file name alone, without its folder.
        QCOMPARE(answer.proposed, QStringLiteral("receipt_matrix.fr3"));
        // The name typed without an extension is written with .fr3 appended, and no file with the
        // bare name appears.
        QVERIFY(!QFile::exists(program.filePath(QStringLiteral("edited"))));
        ReportLayout written, original;
        QString error;
        QVERIFY2(written.loadFromData(TestDataDir::readFile(program.filePath(QStringLiteral("edited.fr3"))), &error),
                 qPrintable(error));
        QVERIFY2(original.loadFromData(TestDataDir::readFile(fixture(QStringLiteral("receipt_matrix.fr3"))), &error),
                 qPrintable(error));
        // Both are loaded and saved again, so formatting differences do not count and only the
        // layout's content is compared.
        QCOMPARE(written.saveToData(), original.saveToData());
        QCOMPARE(boxes.count(), 0);
    }

    void failedSaveIsShown()
    {
        ProgramFolder program(ProgramFolder::Valid);
        TFormMainReportDesignerVQK form({QStringLiteral("-EN"), program.filePath(QStringLiteral("lang")),
                                         program.filePath(QStringLiteral("reports"))},
                                        program.path());
        // A folder where a file should be: the write fails.
        QDir().mkpath(program.filePath(QStringLiteral("taken.fr3")));
        // Every prompt answers with the folder's path, so opening it for writing fails.
        form.SaveFileChooser = [&](const QString &) { return program.filePath(QStringLiteral("taken.fr3")); };
        form.vstReports->setCurrentItem(form.vstReports->topLevelItem(0));
        MessageBoxSink boxes;
        bool ran = false;
        whenDesignerOpens(
            [&](ReportDesignerDialog *dialog) {
                ReportDesigner *designer = dialog->designer();
                designer->select(designer->layout().findObject(QStringLiteral("memoNetText")));
                designer->moveSelection(1, 0);
                // The failed save returns false and keeps the layout modified.
                QVERIFY(!designer->save(true));
                QVERIFY(designer->isModified());
            },
            &ran);
        form.actReportEdit->trigger();
        QVERIFY(ran);
        // The failure shows as exactly one error box, and it names the file.
        QCOMPARE(boxes.count(MessageBoxKind::Error), 1);
        QVERIFY(boxes.last().text.contains(QStringLiteral("taken.fr3")));
    }

    void customReportEdit_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("opens");
        QTest::addRow("a layout") << QStringLiteral("reports/receipt_graphic.fr3") << true;
        // An empty chosen path makes the chooser return nothing. A language file is not a layout
        // and must not open.
        QTest::addRow("cancelled") << QString() << false;
        QTest::addRow("not a layout") << QStringLiteral("lang/German.frc") << false;
    }
    void customReportEdit()
    {
        QFETCH(QString, chosen);
        QFETCH(bool, opens);
        ProgramFolder program(ProgramFolder::Valid);
        TFormMainReportDesignerVQK form({QStringLiteral("-PL"), program.filePath(QStringLiteral("lang")),
                                         program.filePath(QStringLiteral("reports"))},
                                        program.path());
        // Chosen paths resolve inside the program folder. An empty one stays empty for the
        // cancelled row.
        form.OpenFileChooser = [&] { return chosen.isEmpty() ? QString() : program.filePath(chosen); };
        bool ran = false;
        QString opened;
        whenDesignerOpens([&](ReportDesignerDialog *dialog) { opened = dialog->designer()->fileName(); }, &ran);
        form.acCustomtReportEdit->trigger();
        QCOMPARE(ran, opens);
        // When nothing opens, the short wait lets the queued check run while ran still exists; it
        // finds no dialog and does nothing.
        if (opens)
            QCOMPARE(opened, program.filePath(chosen));
        else
            QTest::qWait(10);
    }

    // Every layout the build ships, opened from the list and saved by the designer
    // without a change, keeps every page attribute; the designer shows the page as the
    // file has it.
    void shippedLayoutKeepsItsPages_data()
    {
        QTest::addColumn<QString>("file");
        const QStringList files = QDir(shippedReportsDir()).entryList({QStringLiteral("*.fr3")}, QDir::Files, QDir::Name);
        // At least 16 layouts must be found, so a build without its reports folder fails instead
        // of producing no rows.
        QVERIFY(files.size() >= 16);
        for (const QString &file : files)
            QTest::addRow("%s", qPrintable(file)) << file;
    }
    void shippedLayoutKeepsItsPages()
    {
        QFETCH(QString, file);
        ShippedProgram program;
        TFormMainReportDesignerVQK form(program.arguments(), program.dir.path());
        QVERIFY(form.isVisible());
        QTreeWidgetItem *item = nullptr;
        // The last row whose column 2 names the file is used.
        for (int i = 0; i < form.vstReports->topLevelItemCount(); ++i)
            if (form.vstReports->topLevelItem(i)->text(2) == file)
                item = form.vstReports->topLevelItem(i);
        QVERIFY2(item, "the delivered catalogue lists every shipped layout");
        form.vstReports->setCurrentItem(item);
        const QString saved = program.dir.filePath(QStringLiteral("saved.fr3"));
        // Every save prompt writes saved.fr3, so the listed file must stay untouched.
        form.SaveFileChooser = [&](const QString &) { return saved; };
        const QByteArray original = TestDataDir::readFile(program.dir.filePath(QStringLiteral("reports/") + file));
        const QList<QMap<QString, QString>> originalPages = pageAttributes(original);
        // A file with no readable Page would leave nothing to compare.
        QVERIFY(!originalPages.isEmpty());

        MessageBoxSink boxes;
        bool ran = false;
        whenDesignerOpens(
            [&](ReportDesignerDialog *dialog) {
                ReportDesigner *designer = dialog->designer();
                // The property panel shows the first page's sheet as the file gives it.
                designer->clearSelection();
                // With nothing selected the panel shows the current page, expected to be the
                // file's first. The expected size comes from filePaperSize, so a file that gives
                // only a paper code is compared with that code's size.
                const QSizeF paper = filePaperSize(originalPages.first());
                auto *width = designer->propertyPanel()->findChild<QDoubleSpinBox *>(QStringLiteral("prop_paperWidth"));
                auto *height = designer->propertyPanel()->findChild<QDoubleSpinBox *>(QStringLiteral("prop_paperHeight"));
                auto *orientation = designer->propertyPanel()->findChild<QComboBox *>(QStringLiteral("prop_orientation"));
                auto *code = designer->propertyPanel()->findChild<QComboBox *>(QStringLiteral("prop_paperSize"));
                QVERIFY(width && height && orientation && code);
                QCOMPARE(width->value(), paper.width());
                QCOMPARE(height->value(), paper.height());
                // A missing paperSize counts as code 9, as in filePaperSize.
                QCOMPARE(code->currentData().toString(),
                         originalPages.first().value(QStringLiteral("paperSize"), QStringLiteral("9")));
                // Any orientation other than Landscape, a missing one included, is expected as
                // Portrait.
                const bool landscape = originalPages.first().value(QStringLiteral("orientation")) == QLatin1String("Landscape");
                QCOMPARE(orientation->currentData().toInt(), int(landscape ? ReportPage::Landscape : ReportPage::Portrait));
                QVERIFY(!designer->isModified());
                // The unmodified layout still saves, through SaveFileChooser, to saved.fr3.
                QVERIFY(designer->save(false));
            },
            &ran);
        form.actReportEdit->trigger();
        QVERIFY(ran);
        QCOMPARE(boxes.count(), 0);
        // The layout in the list is untouched; the saved one has the same pages.
        QCOMPARE(TestDataDir::readFile(program.dir.filePath(QStringLiteral("reports/") + file)), original);
        const QByteArray written = TestDataDir::readFile(saved);
        const QList<QMap<QString, QString>> savedPages = pageAttributes(written);
        // The pages must match in number and are compared in order.
        QCOMPARE(savedPages.size(), originalPages.size());
        for (int i = 0; i < originalPages.size(); ++i) {
            const QMap<QString, QString> &before = originalPages.at(i);
            const QMap<QString, QString> &after = savedPages.at(i);
            // Sizes are compared after resolving codes, so a code 11 alone equals explicit 148 and
            // 210.
            QCOMPARE(filePaperSize(after), filePaperSize(before));
            for (auto it = pageDefaults().cbegin(); it != pageDefaults().cend(); ++it) {
                // A missing attribute takes its default on either side. Values pass when they are
                // equal as numbers, such as 10 and 10.0, or as text.
                const QString was = before.value(it.key(), it.value());
                const QString is = after.value(it.key(), it.value());
                QVERIFY2(QVariant(was).toDouble() == QVariant(is).toDouble() || was == is,
                         qPrintable(QStringLiteral("%1: %2 became %3").arg(it.key(), was, is)));
            }
            // The page name has no default and must come through unchanged.
            QCOMPARE(after.value(QStringLiteral("name")), before.value(QStringLiteral("name")));
        }
        // And everything else: the two read as one and the same layout.
        ReportLayout a, b;
        QString error;
        QVERIFY2(a.loadFromData(original, &error), qPrintable(error));
        QVERIFY2(b.loadFromData(written, &error), qPrintable(error));
        // Comparing the re-saved forms of both files covers everything beyond the page attributes.
        QCOMPARE(b.saveToData(), a.saveToData());
    }

    // The graphic ticket with one margin changed by typing into the property panel:
    // it stays an A5 sheet 210 x 148 mm across and its weight table prints inside it.
    void ticketMarginEditKeepsItsSheet()
    {
        ShippedProgram program;
        TFormMainReportDesignerVQK form(program.arguments(), program.dir.path());
        QTreeWidgetItem *item = nullptr;
        for (int i = 0; i < form.vstReports->topLevelItemCount(); ++i)
            if (form.vstReports->topLevelItem(i)->text(2) == QLatin1String("receipt_graphic.fr3"))
                item = form.vstReports->topLevelItem(i);
        QVERIFY(item);
        form.vstReports->setCurrentItem(item);
        const QString saved = program.dir.filePath(QStringLiteral("ticket.fr3"));
        form.SaveFileChooser = [&](const QString &) { return saved; };
        bool ran = false;
        whenDesignerOpens(
            [&](ReportDesignerDialog *dialog) {
                ReportDesigner *designer = dialog->designer();
                designer->clearSelection();
                // With nothing selected, the margin box edits the current page.
                auto *margin = designer->propertyPanel()->findChild<QDoubleSpinBox *>(QStringLiteral("prop_marginLeft"));
                QVERIFY(margin);
                QCOMPARE(margin->value(), 10.0);
                margin->setFocus();
                // Ctrl+A selects the box's text so that typing 15 replaces 10 instead of adding to
                // it, and Return commits the value.
                QTest::keyClick(margin, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(margin, QStringLiteral("15"));
                QTest::keyClick(margin, Qt::Key_Return);
                // Polls until the page takes the new margin.
                QTRY_COMPARE(designer->currentPage()->marginLeft(), 15.0);
                // The panel, rebuilt after the edit, still shows the sheet as it was.
                auto *width = designer->propertyPanel()->findChild<QDoubleSpinBox *>(QStringLiteral("prop_paperWidth"));
                auto *height = designer->propertyPanel()->findChild<QDoubleSpinBox *>(QStringLiteral("prop_paperHeight"));
                QVERIFY(width && height);
                // 210 across and 148 high, the A5 sheet on its side, unchanged by the margin edit.
                QCOMPARE(width->value(), 210.0);
                QCOMPARE(height->value(), 148.0);
                QVERIFY(designer->isModified());
                designer->action(QStringLiteral("actSave"))->trigger();
                QVERIFY(!designer->isModified());
            },
            &ran);
        form.actReportEdit->trigger();
        QVERIFY(ran);

        const QList<QMap<QString, QString>> pages = pageAttributes(TestDataDir::readFile(saved));
        QCOMPARE(pages.size(), 1);
        // The saved page keeps code 11 with explicit 210 x 148 and Landscape, which filePaperSize
        // resolves to 210 x 148.
        QCOMPARE(pages.first().value(QStringLiteral("paperSize")), QStringLiteral("11"));
        QCOMPARE(pages.first().value(QStringLiteral("paperWidth")), QStringLiteral("210"));
        QCOMPARE(pages.first().value(QStringLiteral("paperHeight")), QStringLiteral("148"));
        QCOMPARE(pages.first().value(QStringLiteral("orientation")), QStringLiteral("Landscape"));
        QCOMPARE(pages.first().value(QStringLiteral("marginLeft")), QStringLiteral("15"));
        // Left out where it is the default, as the shipped file leaves nothing out.
        for (const char *other : {"marginRight", "marginTop", "marginBottom"})
            QCOMPARE(pages.first().value(QLatin1String(other), pageDefaults().value(QLatin1String(other))),
                     pageAttributes(TestDataDir::readFile(shippedReportsDir() + QStringLiteral("/receipt_graphic.fr3")))
                         .first()
                         .value(QLatin1String(other)));

        // Printed as a ticket without photos: one landscape A5 sheet with every weight
        // inside it.
        Report report;
        QVERIFY2(report.load(saved), qPrintable(report.errorString()));
        // Every declared variable is cleared first so that unset fields print empty. The three
        // weights and their labels are set after that.
        for (const ReportLayout::Variable &v : report.layout().variables())
            report.setVariable(v.name, QString());
        report.setVariable(QStringLiteral("F_040_TEXT"), QStringLiteral("Gross"));
        report.setVariable(QStringLiteral("F_040_VALUE"), QStringLiteral("43210kg"));
        report.setVariable(QStringLiteral("F_041_TEXT"), QStringLiteral("Tare"));
        report.setVariable(QStringLiteral("F_041_VALUE"), QStringLiteral("12345kg"));
        report.setVariable(QStringLiteral("F_042_TEXT"), QStringLiteral("Net"));
        report.setVariable(QStringLiteral("F_042_VALUE"), QStringLiteral("30865kg"));
        // A weighing with four attribute values, no alibi number and no photos, as the
        // ticket's begin-document step leaves the bands.
        for (const char *band : {"MasterDataPhoto1", "MasterDataPhoto2", "MasterDataAlibi"})
            report.findObject(QLatin1String(band))->setVisible(false);
        // Hides MasterDataAttr_5 to MasterDataAttr_10, six bands, so attributes 1 to 4 remain.
        for (int i = 5; i <= 10; ++i)
            report.findObject(QStringLiteral("MasterDataAttr_%1").arg(i))->setVisible(false);
        const QString pdf = program.dir.filePath(QStringLiteral("ticket.pdf"));
        QVERIFY2(report.exportToPdf(pdf), qPrintable(report.errorString()));
        // Everything must fit on a single sheet.
        QCOMPARE(report.pageCount(), 1);
        const QString words = pdfWords(pdf);
        const QRegularExpression pageBox(QStringLiteral("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\""));
        const auto box = pageBox.match(words);
        QVERIFY2(box.hasMatch(), qPrintable(words));
        const double pageWidth = box.captured(1).toDouble();
        const double pageHeight = box.captured(2).toDouble();
        // 210 x 148 mm is 595.3 x 419.5 pt. A 1 pt tolerance allows for rounding in the PDF.
        QVERIFY2(qAbs(pageWidth - 210 * 72 / 25.4) < 1 && qAbs(pageHeight - 148 * 72 / 25.4) < 1,
                 qPrintable(QStringLiteral("%1 x %2 pt").arg(pageWidth).arg(pageHeight)));
        for (const QString &value : {QStringLiteral("43210kg"), QStringLiteral("12345kg"), QStringLiteral("30865kg")}) {
            // Captures each weight's whole box. The right edge may reach at most the page width
            // less the 10 mm margin, 595.3 - 28.3 = 566.9 pt plus 1 pt, and the bottom edge may
            // reach at most the page height.
            const QRegularExpression word(QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">%1</word>")
                                              .arg(value));
            const auto m = word.match(words);
            QVERIFY2(m.hasMatch(), qPrintable(value + QLatin1Char('\n') + words));
            // Inside the printable area: right margin 10 mm.
            QVERIFY2(m.captured(3).toDouble() <= pageWidth - 10 * 72 / 25.4 + 1, qPrintable(m.captured(0)));
            QVERIFY2(m.captured(4).toDouble() <= pageHeight, qPrintable(m.captured(0)));
        }
        // The picture of the sheet is as wide as an A5 sheet lying on its side.
        const QString png = program.dir.filePath(QStringLiteral("ticket.png"));
        QStringList pngs;
        // At 100 dots per inch there is one image, expected at 827 x 583 pixels: 210 / 25.4 * 100
        // = 826.8 and 148 / 25.4 * 100 = 582.7, rounded.
        QVERIFY2(report.exportToPng(png, 100, &pngs), qPrintable(report.errorString()));
        QCOMPARE(pngs.size(), 1);
        const QImage image(pngs.first());
        QCOMPARE(image.size(), QSize(qRound(210 / 25.4 * 100), qRound(148 / 25.4 * 100)));
    }

    // A layout that cannot be read does not open: no designer, no box, and the file
    // stays as it was.
    void damagedLayoutDoesNotOpen_data()
    {
        QTest::addColumn<QByteArray>("content");
        const QByteArray ticket = TestDataDir::readFile(shippedReportsDir() + QStringLiteral("/receipt_graphic.fr3"));
        // Half the bytes leave elements unclosed.
        QTest::addRow("cut in half") << ticket.left(ticket.size() / 2);
        // Inserts 50000 nested Band elements before the first Band.
        QTest::addRow("nested 50000 bands deep")
            << QByteArray(ticket).insert(ticket.indexOf("<Band "), QByteArray("<Band name=\"X\">").repeated(50000));
        // Replaces the width of 210 with 1e308, close to the largest double.
        QTest::addRow("a page 1e308 mm wide") << QByteArray(ticket).replace("paperWidth=\"210\"", "paperWidth=\"1e308\"");
        QTest::addRow("empty") << QByteArray();
        QTest::addRow("not XML") << QByteArray("\x00\x01\x02garbage");
    }
    void damagedLayoutDoesNotOpen()
    {
        QFETCH(QByteArray, content);
        ShippedProgram program;
        // The damaged content replaces the listed graphic ticket, so the list still offers it.
        const QString path = program.dir.writeFile(QStringLiteral("reports/receipt_graphic.fr3"), content);
        TFormMainReportDesignerVQK form(program.arguments(), program.dir.path());
        QTreeWidgetItem *item = nullptr;
        for (int i = 0; i < form.vstReports->topLevelItemCount(); ++i)
            if (form.vstReports->topLevelItem(i)->text(2) == QLatin1String("receipt_graphic.fr3"))
                item = form.vstReports->topLevelItem(i);
        QVERIFY(item);
        form.vstReports->setCurrentItem(item);
        MessageBoxSink boxes;
        bool ran = false;
        // The body is empty because only whether a designer appears matters.
        whenDesignerOpens([](ReportDesignerDialog *) {}, &ran);
        form.actReportEdit->trigger();
        // A short wait lets the queued check fire, since no modal dialog blocked the trigger.
        QTest::qWait(20);
        // No designer, no message box, an unchanged file and a main window still shown.
        QVERIFY(!ran);
        QCOMPARE(boxes.count(), 0);
        QCOMPARE(TestDataDir::readFile(path), content);
        QVERIFY(form.isVisible());
    }

    void listDoubleClickOpensDesigner()
    {
        ProgramFolder program(ProgramFolder::Valid);
        TFormMainReportDesignerVQK form({QStringLiteral("-EN"), program.filePath(QStringLiteral("lang")),
                                         program.filePath(QStringLiteral("reports"))},
                                        program.path());
        // Row 0 is the text ticket, ID 1.
        QTreeWidgetItem *item = form.vstReports->topLevelItem(0);
        QCOMPARE(item->text(1), QStringLiteral("Text ticket"));
        bool ran = false;
        bool textPage = false;
        whenDesignerOpens(
            [&](ReportDesignerDialog *dialog) {
                textPage = dialog->designer()->currentPage()->mode() == ReportPage::Text;
            },
            &ran);
        const QRect rect = form.vstReports->visualItemRect(item);
        QTest::mouseClick(form.vstReports->viewport(), Qt::LeftButton, {}, rect.center());
        // The click selects the row and the double click opens it in the designer while the armed
        // check is waiting.
        QTest::mouseDClick(form.vstReports->viewport(), Qt::LeftButton, {}, rect.center());
        QVERIFY(ran);
        // The text ticket's page is in Text mode, which shows that the clicked row's file was the
        // one opened.
        QVERIFY(textPage);
    }
};

TARVALO_TEST_MAIN(TestFrmMainReportDesigner)
#include "tst_frmmainreportdesigner.moc"
