#include "designer/frmMainReportDesignerVQK.h"
#include "platform/language.h"
#include "platform/messageboxsink.h"
#include "report/report.h"
#include "report/reportdesigner.h"
#include "report/reportdesignercanvas.h"
#include "report/reportpropertypanel.h"
#include "report/reporttexts.h"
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

#include <functional>

namespace {

QString fixture(const QString &name)
{
    return TestPaths::sourceDir() + QStringLiteral("/tests/designer/data/") + name;
}

// A program folder with its catalogue, a "printer" folder (the catalogue's default
// reports folder), a second reports folder and the engine's language files.
struct ProgramFolder
{
    TestDataDir dir;
    enum Catalogue { None, Valid, Malformed };

    explicit ProgramFolder(Catalogue catalogue, const QByteArray &language = "<LANGUAGE>1</LANGUAGE>")
    {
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
        dir.writeFile(QStringLiteral("reports/receipt_matrix.fr3"), TestDataDir::readFile(fixture(QStringLiteral("receipt_matrix.fr3"))));
        dir.writeFile(QStringLiteral("reports/receipt_graphic.fr3"), TestDataDir::readFile(fixture(QStringLiteral("receipt_graphic.fr3"))));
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
    QTimer::singleShot(0, [body, ran] {
        ReportDesignerDialog *dialog = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<ReportDesignerDialog *>(w); d && d->isVisible())
                dialog = d;
        if (!dialog)
            return;
        if (ran)
            *ran = true;
        body(dialog);
        if (dialog->isVisible())
            dialog->done(QDialog::Rejected);
    });
}

QTreeWidgetItem *paletteItem(QTreeWidget *palette, const QString &expression)
{
    QTreeWidgetItemIterator it(palette);
    while (*it) {
        if ((*it)->data(0, Qt::UserRole + 2).toString() == expression)
            return *it;
        ++it;
    }
    return nullptr;
}

QString pdfWords(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Left edge in points of the first word with that text in a PDF, or -1.
double wordLeft(const QString &bbox, const QString &word)
{
    const QRegularExpression re(QStringLiteral("<word xMin=\"([0-9.]+)\"[^>]*>%1</word>")
                                    .arg(QRegularExpression::escape(word)));
    const auto m = re.match(bbox);
    return m.hasMatch() ? m.captured(1).toDouble() : -1;
}

} // namespace

class TestFrmMainReportDesigner : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        ReportTexts::resetToDefaults();
    }

    void start_data()
    {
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
        QTest::addRow("no arguments, malformed catalogue")
            << int(ProgramFolder::Malformed) << pl << QStringList() << true << 0 << QString() << QStringList();
        QTest::addRow("no catalogue") << int(ProgramFolder::None) << pl
                                      << QStringList{QStringLiteral("-EN"), QStringLiteral("lang"), QStringLiteral("reports")}
                                      << true << 0 << QString() << QStringList();
        QTest::addRow("-PL loads the Polish engine texts")
            << int(ProgramFolder::Valid) << pl
            << QStringList{QStringLiteral("-PL"), QStringLiteral("lang"), QStringLiteral("reports")} << false << 1
            << QStringLiteral("Polish preview") << both;
        QTest::addRow("-en") << int(ProgramFolder::Valid) << pl
                             << QStringList{QStringLiteral("-en"), QStringLiteral("lang"), QStringLiteral("reports")}
                             << false << 2 << QStringLiteral("English preview") << both;
        QTest::addRow("-De") << int(ProgramFolder::Valid) << pl
                             << QStringList{QStringLiteral("-De"), QStringLiteral("lang/"), QStringLiteral("reports/")}
                             << false << 3 << QStringLiteral("German preview") << both;
        QTest::addRow("-de") << int(ProgramFolder::Valid) << pl
                             << QStringList{QStringLiteral("-de"), QStringLiteral("lang"), QStringLiteral("reports")}
                             << false << 3 << QStringLiteral("German preview") << both;
        QTest::addRow("other switch: catalogue language")
            << int(ProgramFolder::Valid) << QByteArray("<LANGUAGE>3</LANGUAGE>")
            << QStringList{QStringLiteral("-XX"), QStringLiteral("lang"), QStringLiteral("reports")} << false << 3
            << QStringLiteral("German preview") << both;
        QTest::addRow("catalogue language out of range")
            << int(ProgramFolder::Valid) << QByteArray("<LANGUAGE>4</LANGUAGE>")
            << QStringList{QStringLiteral(""), QStringLiteral("lang"), QStringLiteral("reports")} << false << 1
            << QStringLiteral("Polish preview") << both;
        QTest::addRow("bad reports folder: the printer folder")
            << int(ProgramFolder::Valid) << pl
            << QStringList{QStringLiteral("-EN"), QStringLiteral("lang"), QStringLiteral("nowhere")} << false << 2
            << QStringLiteral("English preview") << textOnly;
        QTest::addRow("empty reports folder argument")
            << int(ProgramFolder::Valid) << pl
            << QStringList{QStringLiteral("-EN"), QStringLiteral("lang"), QStringLiteral(" ")} << false << 2
            << QStringLiteral("English preview") << textOnly;
        QTest::addRow("language folder without files: engine keeps its texts")
            << int(ProgramFolder::Valid) << pl
            << QStringList{QStringLiteral("-DE"), QStringLiteral("reports"), QStringLiteral("reports")} << false << 3
            << QStringLiteral("Preview") << both;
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
        for (int i = 1; i < arguments.size(); ++i)
            if (!arguments[i].trimmed().isEmpty())
                arguments[i] = program.filePath(arguments[i]);

        TFormMainReportDesignerVQK form(arguments, program.path());
        QCOMPARE(form.TerminateRequested(), terminates);
        QCOMPARE(form.isVisible(), !terminates);
        if (terminates)
            return;
        QCOMPARE(form.ActiveLanguage(), expectedLanguage);
        QCOMPARE(LanguageDispatcher::instance().activeLanguage(), expectedLanguage);
        QCOMPARE(ReportTexts::text("previewCaption"), engineText);
        const QStringList headers{QStringLiteral("Raport"), QStringLiteral("Report"), QStringLiteral("Bericht")};
        QCOMPARE(form.vstReports->headerItem()->text(1), headers.at(expectedLanguage - 1));
        QVERIFY(form.actLangPL->isChecked() == (expectedLanguage == 1));
        QVERIFY(form.actLangEN->isChecked() == (expectedLanguage == 2));
        QVERIFY(form.actLangDE->isChecked() == (expectedLanguage == 3));
        QStringList ids;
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
        const QString binary = dir.filePath(QStringLiteral("QuenvikReportDesigner"));
        QVERIFY(QFile::copy(TestPaths::binDir() + QStringLiteral("/QuenvikReportDesigner"), binary));
        QFile::setPermissions(binary, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (setup == QLatin1String("catalogue"))
            QVERIFY(QFile::copy(TestPaths::binDir() + QStringLiteral("/reports.vqk"), dir.filePath(QStringLiteral("reports.vqk"))));
        else if (setup == QLatin1String("malformed"))
            dir.writeFile(QStringLiteral("reports.vqk"), "<REPORTS_VQK><LANGUAGE>1");
        QProcess process;
        process.setWorkingDirectory(dir.path());
        process.start(binary, arguments);
        QVERIFY(process.waitForStarted(10000));
        const bool finished = process.waitForFinished(ends ? 20000 : 2500);
        if (!finished) {
            process.kill();
            process.waitForFinished(5000);
        }
        QCOMPARE(finished, ends);
        if (ends) {
            QCOMPARE(process.exitStatus(), QProcess::NormalExit);
            QCOMPARE(process.exitCode(), 0);
        }
    }

    void languageMenuWritesCatalogue_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("written");
        QTest::addColumn<QString>("engineText");
        QTest::addRow("English") << QStringLiteral("-PL") << QStringLiteral("actLangEN") << 2 << QStringLiteral("English preview");
        QTest::addRow("German") << QStringLiteral("-EN") << QStringLiteral("actLangDE") << 3 << QStringLiteral("German preview");
        QTest::addRow("Polish") << QStringLiteral("-DE") << QStringLiteral("actLangPL") << 1 << QStringLiteral("Polish preview");
        QTest::addRow("the active one: nothing written") << QStringLiteral("-DE") << QStringLiteral("actLangDE") << 0
                                                         << QStringLiteral("German preview");
    }
    void languageMenuWritesCatalogue()
    {
        QFETCH(QString, start);
        QFETCH(QString, action);
        QFETCH(int, written);
        QFETCH(QString, engineText);
        ProgramFolder program(ProgramFolder::Valid, "<LANGUAGE>0</LANGUAGE>");
        const QString catalogue = program.filePath(QStringLiteral("reports.vqk"));
        const QByteArray before = TestDataDir::readFile(catalogue);
        {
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
        if (written)
            expected.replace("<LANGUAGE>0</LANGUAGE>", "<LANGUAGE>" + QByteArray::number(written) + "</LANGUAGE>");
        QCOMPARE(TestDataDir::readFile(catalogue), expected);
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
        form.SaveFileChooser = [&](const QString &current) {
            ++asked;
            return current.endsWith(QStringLiteral("receipt_graphic.fr3")) ? saved : QString();
        };
        // The graphic ticket is the second entry (ids 1, 2).
        QTreeWidgetItem *item = form.vstReports->topLevelItem(1);
        QCOMPARE(item->text(2), QStringLiteral("receipt_graphic.fr3"));
        form.vstReports->setCurrentItem(item);

        bool ran = false;
        MessageBoxSink boxes;
        whenDesignerOpens(
            [&](ReportDesignerDialog *dialog) {
                ReportDesigner *designer = dialog->designer();
                if (!qEnvironmentVariableIsEmpty("TARVALO_SCREENSHOT_DIR")) {
                    designer->select(designer->layout().findObject(QStringLiteral("memoNetValue")));
                    dialog->grab().save(qEnvironmentVariable("TARVALO_SCREENSHOT_DIR") + QStringLiteral("/designer_dialog.png"));
                    form.grab().save(qEnvironmentVariable("TARVALO_SCREENSHOT_DIR") + QStringLiteral("/main_window.png"));
                    designer->clearSelection();
                }
                designer->setZoom(0.5);
                designer->setSnapToGrid(true);
                designer->setGridSize(2);
                ReportDesignerCanvas *canvas = designer->canvas();
                auto *memo = designer->layout().find<ReportMemo>(QStringLiteral("memoNetValue"));
                QVERIFY(memo);
                // Move: press on the memo, drag 20 mm right and 4 mm down.
                const QPointF from = canvas->objectRect(memo).center();
                const double k = canvas->pixelsPerMm();
                const QPointF to = from + QPointF(20 * k, 4 * k);
                QTest::mousePress(canvas, Qt::LeftButton, {}, from.toPoint());
                QTest::mouseMove(canvas, (from + QPointF(5, 2)).toPoint());
                QTest::mouseMove(canvas, to.toPoint());
                QTest::mouseRelease(canvas, Qt::LeftButton, {}, to.toPoint());
                QCOMPARE(memo->left(), 60.0);
                QCOMPARE(memo->top(), 4.0);
                QCOMPARE(designer->selection(), QList<ReportObject *>{memo});
                // Insert a variable from the palette into the selected memo.
                QTreeWidgetItem *entry = paletteItem(designer->palette(), QStringLiteral("F_045_VALUE"));
                QVERIFY(entry);
                designer->palette()->scrollToItem(entry);
                const QRect itemRect = designer->palette()->visualItemRect(entry);
                QTest::mouseClick(designer->palette()->viewport(), Qt::LeftButton, {}, itemRect.center());
                QTest::mouseDClick(designer->palette()->viewport(), Qt::LeftButton, {}, itemRect.center());
                QCOMPARE(memo->text(), QStringLiteral("[F_042_VALUE][F_045_VALUE]"));
                // Font: 16 pt bold through the property panel.
                auto *size = designer->propertyPanel()->findChild<QDoubleSpinBox *>(QStringLiteral("prop_font_size"));
                QVERIFY(size);
                size->setValue(16);
                QTRY_COMPARE(memo->font().pointSizeF(), 16.0);
                auto *bold = designer->propertyPanel()->findChild<QToolButton *>(QStringLiteral("prop_font_bold"));
                QVERIFY(bold);
                QTest::mouseClick(bold, Qt::LeftButton);
                QTRY_VERIFY(designer->layout().find<ReportMemo>(QStringLiteral("memoNetValue"))->font().bold());
                QVERIFY(designer->isModified());
                designer->action(QStringLiteral("actSave"))->trigger();
                QVERIFY(!designer->isModified());
                QCOMPARE(designer->fileName(), saved);
                dialog->reject();
                QVERIFY(!dialog->isVisible());
            },
            &ran);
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
        for (const char *name : {"F_001_VALUE", "F_010_VALUE", "F_020_TEXT", "F_020_VALUE", "F_042_TEXT",
                                 "F_046_TEXT", "F_046_VALUE"})
            report.setVariable(QLatin1String(name), QString());
        report.setVariable(QStringLiteral("F_042_VALUE"), QStringLiteral("1234.5kg"));
        report.setVariable(QStringLiteral("F_045_VALUE"), QStringLiteral("/A77"));
        const QString pdf = program.filePath(QStringLiteral("edited.pdf"));
        QVERIFY2(report.exportToPdf(pdf), qPrintable(report.errorString()));
        const QString words = pdfWords(pdf);
        QVERIFY2(words.contains(QStringLiteral("1234.5kg/A77")), qPrintable(words));
        // Page margin 10 mm + memo 60 mm + padding 0.5 mm, in points.
        const double expectedLeft = (10 + 60 + 0.5) * 72 / 25.4;
        QVERIFY2(qAbs(wordLeft(words, QStringLiteral("1234.5kg/A77")) - expectedLeft) < 3,
                 qPrintable(QString::number(wordLeft(words, QStringLiteral("1234.5kg/A77")))));
    }

    void cancelledSaveWritesNothing()
    {
        ProgramFolder program(ProgramFolder::Valid);
        TFormMainReportDesignerVQK form({QStringLiteral("-EN"), program.filePath(QStringLiteral("lang")),
                                         program.filePath(QStringLiteral("reports"))},
                                        program.path());
        form.SaveFileChooser = [](const QString &) { return QString(); };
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
                designer->moveSelection(2, 0);
                QVERIFY(designer->isModified());
                QVERIFY(!designer->save(false));
                QVERIFY(designer->isModified());
                dialog->reject();
                QVERIFY(dialog->isVisible());
                dialog->reject();
                QVERIFY(!dialog->isVisible());
            },
            &ran);
        form.actReportEdit->trigger();
        QVERIFY(ran);
        QCOMPARE(boxes.count(MessageBoxKind::Question), 2);
        QCOMPARE(boxes.count(MessageBoxKind::Error), 0);
        QCOMPARE(TestDataDir::readFile(program.filePath(QStringLiteral("reports/receipt_matrix.fr3"))),
                 TestDataDir::readFile(fixture(QStringLiteral("receipt_matrix.fr3"))));
    }

    void failedSaveIsShown()
    {
        ProgramFolder program(ProgramFolder::Valid);
        TFormMainReportDesignerVQK form({QStringLiteral("-EN"), program.filePath(QStringLiteral("lang")),
                                         program.filePath(QStringLiteral("reports"))},
                                        program.path());
        // A folder where a file should be: the write fails.
        QDir().mkpath(program.filePath(QStringLiteral("taken.fr3")));
        form.SaveFileChooser = [&](const QString &) { return program.filePath(QStringLiteral("taken.fr3")); };
        form.vstReports->setCurrentItem(form.vstReports->topLevelItem(0));
        MessageBoxSink boxes;
        bool ran = false;
        whenDesignerOpens(
            [&](ReportDesignerDialog *dialog) {
                ReportDesigner *designer = dialog->designer();
                designer->select(designer->layout().findObject(QStringLiteral("memoNetText")));
                designer->moveSelection(1, 0);
                QVERIFY(!designer->save(true));
                QVERIFY(designer->isModified());
            },
            &ran);
        form.actReportEdit->trigger();
        QVERIFY(ran);
        QCOMPARE(boxes.count(MessageBoxKind::Error), 1);
        QVERIFY(boxes.last().text.contains(QStringLiteral("taken.fr3")));
    }

    void customReportEdit_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("opens");
        QTest::addRow("a layout") << QStringLiteral("reports/receipt_graphic.fr3") << true;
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
        form.OpenFileChooser = [&] { return chosen.isEmpty() ? QString() : program.filePath(chosen); };
        bool ran = false;
        QString opened;
        whenDesignerOpens([&](ReportDesignerDialog *dialog) { opened = dialog->designer()->fileName(); }, &ran);
        form.acCustomtReportEdit->trigger();
        QCOMPARE(ran, opens);
        if (opens)
            QCOMPARE(opened, program.filePath(chosen));
        else
            QTest::qWait(10);
    }

    void listDoubleClickOpensDesigner()
    {
        ProgramFolder program(ProgramFolder::Valid);
        TFormMainReportDesignerVQK form({QStringLiteral("-EN"), program.filePath(QStringLiteral("lang")),
                                         program.filePath(QStringLiteral("reports"))},
                                        program.path());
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
        QTest::mouseDClick(form.vstReports->viewport(), Qt::LeftButton, {}, rect.center());
        QVERIFY(ran);
        QVERIFY(textPage);
    }
};

TARVALO_TEST_MAIN(TestFrmMainReportDesigner)
#include "tst_frmmainreportdesigner.moc"
