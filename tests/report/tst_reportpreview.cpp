/*
 * Drives the report preview window against reports built in code and prepared before the window
 * opens: page moves by actions, spin box and keys, zoom steps and fit modes, the drawn page, PDF
 * and PNG export both by direct call and through the save dialog, and captions read from language
 * files. Most tests build the same three A5 pages with the helpers below. Save dialogs are
 * answered by a SaveDialogAnswer made before the action is triggered and checked inside its block.
 * Message boxes are read and closed from timers so the modal loop of a failed export returns. The
 * folder test swaps HOME and XDG_CONFIG_HOME and restores them with a scope guard.
 */
#include "report/report.h"
#include "report/reportpreview.h"
#include "report/reporttexts.h"
#include "reporttesthelpers.h"
#include "support/savedialoganswer.h"
#include "support/testdatadir.h"
#include "support/testmain.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QScrollArea>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

namespace {

// A5 pages, each with a black square 20 mm from the paper's top-left corner.
void pagesOf(Report &report, int count)
{
    // A5 is 210 mm high, so with 10 mm margins 190 mm remain; a 150 mm band fits once, so each of
    // the count rows lands on its own page, which is how threePages yields three pages.
    ReportPage *page = report.layout().addPage(QStringLiteral("PageMain"));
    page->setPaperSize(ReportPage::PaperA5);
    page->setMargins(10, 10, 10, 10);
    ReportBand *band = page->addBand(ReportBand::MasterData, QStringLiteral("MasterData1"));
    band->setHeight(150);
    band->setRowCount(count);
    auto *box = band->addObject<ReportShape>(QStringLiteral("box"));
    // Geometry is relative to the band, which starts at the 10 mm top and left margins, so the
    // square spans 20 to 30 mm from the paper corner, the span drawsThePage samples.
    box->setGeometry(10, 10, 10, 10);
    box->setFillColor(Qt::black);
    auto *memo = band->addObject<ReportMemo>(QStringLiteral("memo"));
    memo->setGeometry(30, 10, 80, 10);
    // The page expressions are evaluated when the report is prepared; exportsFromTheWindow looks
    // for "Page 3 of 3" in the PDF text.
    memo->setText(QStringLiteral("Page [Page] of [PageCount]"));
}

void threePages(Report &report)
{
    pagesOf(report, 3);
}

// Finds the action by its object name; the tests compare enablement and trigger through it.
QAction *action(QWidget &dialog, const char *name)
{
    return dialog.findChild<QAction *>(QLatin1String(name));
}

} // namespace

class TestReportPreview : public QObject
{
    Q_OBJECT
private slots:
    void pagesThroughTheReport();
    void keysPageAndZoom();
    void zoomStepsAndFitting();
    void drawsThePage();
    void exportsFromTheWindow();
    void exportDialogsAddTheExtension_data();
    void exportDialogsAddTheExtension();
    void failedExportShowsTheReason();
    void exportSavesAtOnceInAnExistingFolder_data();
    void exportSavesAtOnceInAnExistingFolder();
    void captionsFollowTheLanguageFile();
};

void TestReportPreview::pagesThroughTheReport()
{
    Report report;
    threePages(report);
    QVERIFY2(report.prepare(), qPrintable(report.errorString()));
    ReportPreviewDialog dialog(report);
    dialog.show();
    auto *spin = dialog.findChild<QSpinBox *>(QStringLiteral("pageSpin"));
    auto *count = dialog.findChild<QLabel *>(QStringLiteral("pageCountLabel"));
    QVERIFY(spin && count);
    QCOMPARE(dialog.pageCount(), 3);
    QCOMPARE(dialog.currentPage(), 0);
    // The spin box counts from 1 while currentPage counts from 0.
    QCOMPARE(spin->value(), 1);
    QCOMPARE(count->text(), QStringLiteral("of 3"));
    QVERIFY(!action(dialog, "actFirstPage")->isEnabled());
    QVERIFY(!action(dialog, "actPriorPage")->isEnabled());
    QVERIFY(action(dialog, "actNextPage")->isEnabled());

    action(dialog, "actNextPage")->trigger();
    QCOMPARE(dialog.currentPage(), 1);
    QCOMPARE(spin->value(), 2);
    QVERIFY(action(dialog, "actPriorPage")->isEnabled());
    action(dialog, "actLastPage")->trigger();
    QCOMPARE(dialog.currentPage(), 2);
    QVERIFY(!action(dialog, "actNextPage")->isEnabled());
    QVERIFY(!action(dialog, "actLastPage")->isEnabled());
    // Next on the last page leaves the page where it is.
    action(dialog, "actNextPage")->trigger();
    QCOMPARE(dialog.currentPage(), 2);
    action(dialog, "actFirstPage")->trigger();
    QCOMPARE(dialog.currentPage(), 0);
    // Setting the spin box to 3 moves the window to page index 2.
    spin->setValue(3);
    QCOMPARE(dialog.currentPage(), 2);
    // Out-of-range pages are clamped: -4 gives 0, 99 gives the last index 2, and the spin box
    // follows.
    dialog.setCurrentPage(-4);
    QCOMPARE(dialog.currentPage(), 0);
    dialog.setCurrentPage(99);
    QCOMPARE(dialog.currentPage(), 2);
    QCOMPARE(spin->value(), 3);
}

void TestReportPreview::keysPageAndZoom()
{
    Report report;
    threePages(report);
    QVERIFY(report.prepare());
    ReportPreviewDialog dialog(report);
    dialog.show();
    QTest::keyClick(&dialog, Qt::Key_PageDown);
    QTest::keyClick(&dialog, Qt::Key_PageDown);
    QCOMPARE(dialog.currentPage(), 2);
    QTest::keyClick(&dialog, Qt::Key_PageUp);
    QCOMPARE(dialog.currentPage(), 1);
    QTest::keyClick(&dialog, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(dialog.currentPage(), 0);
    QTest::keyClick(&dialog, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(dialog.currentPage(), 2);
    // Zoom is set first so the key steps start from a known value: plus gives 1.25, two minus
    // steps give 1.0 then 0.75.
    dialog.setZoom(1.0);
    QTest::keyClick(&dialog, Qt::Key_Plus);
    QCOMPARE(dialog.zoom(), 1.25);
    QTest::keyClick(&dialog, Qt::Key_Minus);
    QTest::keyClick(&dialog, Qt::Key_Minus);
    QCOMPARE(dialog.zoom(), 0.75);
}

void TestReportPreview::zoomStepsAndFitting()
{
    Report report;
    threePages(report);
    QVERIFY(report.prepare());
    ReportPreviewDialog dialog(report);
    dialog.resize(800, 600);
    dialog.show();
    // Waits until the window is shown so the viewport sizes used by the fit checks are final.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *scroll = dialog.findChild<QScrollArea *>(QStringLiteral("pageScroll"));
    auto *combo = dialog.findChild<QComboBox *>(QStringLiteral("zoomCombo"));
    QVERIFY(scroll && combo);

    // Whole page is where the window starts: the page fits the view both ways.
    QCOMPARE(dialog.zoomMode(), ReportPreviewDialog::WholePage);
    QWidget *page = scroll->widget();
    QVERIFY(page->width() <= scroll->viewport()->width());
    QVERIFY(page->height() <= scroll->viewport()->height());
    // Whole page may leave at most 10 pixels of the viewport height unused.
    QVERIFY(page->height() >= scroll->viewport()->height() - 10);

    dialog.setZoomMode(ReportPreviewDialog::PageWidth);
    QVERIFY(page->width() <= scroll->viewport()->width());
    QVERIFY(page->width() >= scroll->viewport()->width() - 10);
    QCOMPARE(combo->currentIndex(), 1);

    dialog.setZoom(1.0);
    QCOMPARE(combo->currentText(), QStringLiteral("100%"));
    const int full = page->width();
    action(dialog, "actZoomIn")->trigger();
    QCOMPARE(dialog.zoom(), 1.25);
    // The page widget adds 12 pixels on each side that do not scale: for full = 624 the zoomed
    // width must be 24 + 600 × 1.25 = 774, within 2 pixels.
    QVERIFY(qAbs(page->width() - 24 - (full - 24) * 1.25) <= 2);
    // Twenty steps each way are more than enough to reach the limits, so the checks show zoom
    // stops at 4.0 and at 0.25.
    for (int i = 0; i < 20; ++i)
        action(dialog, "actZoomIn")->trigger();
    QCOMPARE(dialog.zoom(), 4.0);
    for (int i = 0; i < 20; ++i)
        action(dialog, "actZoomOut")->trigger();
    QCOMPARE(dialog.zoom(), 0.25);
    combo->setCurrentIndex(0);
    // setCurrentIndex does not emit activated, which only fires on a user choice, so it is emitted
    // here; index 0 is Whole page.
    emit combo->activated(0);
    QCOMPARE(dialog.zoomMode(), ReportPreviewDialog::WholePage);
}

void TestReportPreview::drawsThePage()
{
    Report report;
    threePages(report);
    QVERIFY(report.prepare());
    ReportPreviewDialog dialog(report);
    dialog.show();
    dialog.setZoom(1.0);
    auto *scroll = dialog.findChild<QScrollArea *>(QStringLiteral("pageScroll"));
    const QImage image = scroll->widget()->grab().toImage();
    // The square spans 20..30 mm; the page sits 12 pixels into the widget.
    const double k = scroll->widget()->logicalDpiX() / 25.4;
    QCOMPARE(image.pixelColor(12 + qRound(25 * k), 12 + qRound(25 * k)), QColor(Qt::black));
    QCOMPARE(image.pixelColor(12 + qRound(40 * k), 12 + qRound(45 * k)), QColor(Qt::white));
    // The 12-pixel frame around the page is drawn in a colour other than white.
    QVERIFY(image.pixelColor(4, 4) != QColor(Qt::white));
}

void TestReportPreview::exportsFromTheWindow()
{
    TestDataDir dir;
    Report report;
    threePages(report);
    QVERIFY(report.prepare());
    ReportPreviewDialog dialog(report);
    const QString pdf = dir.filePath(QStringLiteral("preview.pdf"));
    QVERIFY(dialog.exportPdf(pdf));
    const QString text = ReportTest::pdfText(pdf);
    QVERIFY2(text.contains(QStringLiteral("Page 3 of 3")), qPrintable(text));
    QVERIFY(dialog.exportPng(dir.filePath(QStringLiteral("preview.png"))));
    // With three pages the PNG of page 3 is written with the suffix _3.
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("preview_3.png"))));
}

void TestReportPreview::exportDialogsAddTheExtension_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QByteArray>("starts"); // the first bytes of the file
    QTest::addColumn<QString>("filters");
    // The filters are compared joined by ";;", the separator Qt file dialogs use between filters.
    QTest::addRow("pdf") << "actExportPdf" << 3 << "report1.pdf" << QByteArray("%PDF") << "PDF files (*.pdf)";
    QTest::addRow("png, one page") << "actExportPng" << 1 << "report1.png" << QByteArray("\x89PNG")
                                   << "PNG images (*.png)";
    QTest::addRow("png, the last of three pages")
        << "actExportPng" << 3 << "report1_3.png" << QByteArray("\x89PNG") << "PNG images (*.png)";
}

// The real save dialog, a name typed without an extension: the file gets the filter's.
void TestReportPreview::exportDialogsAddTheExtension()
{
    QFETCH(QString, action);
    QFETCH(int, pages);
    QFETCH(QString, written);
    QFETCH(QByteArray, starts);
    QFETCH(QString, filters);
    TestDataDir dir;
    Report report;
    pagesOf(report, pages);
    QVERIFY(report.prepare());
    ReportPreviewDialog dialog(report);
    dialog.show();
    {
        // The name is typed without an extension; the written file must carry the filter's
        // extension.
        SaveDialogAnswer answer(0, dir.filePath(QStringLiteral("report1")));
        dialog.findChild<QAction *>(action)->trigger();
        QVERIFY(answer.typed);
        QCOMPARE(answer.filters.join(QStringLiteral(";;")), filters);
    }
    // Only the first bytes are compared: the PDF or PNG signature.
    QCOMPARE(TestDataDir::readFile(dir.filePath(written)).left(starts.size()), starts);
    // No file is left under the bare typed name.
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("report1"))));
}

void TestReportPreview::exportSavesAtOnceInAnExistingFolder_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("documents");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QByteArray>("starts");
    QTest::addRow("pdf, home without documents") << "actExportPdf" << false << "report.pdf" << QByteArray("%PDF");
    QTest::addRow("png, home without documents") << "actExportPng" << false << "report.png" << QByteArray("\x89PNG");
    QTest::addRow("pdf, documents") << "actExportPdf" << true << "Documents/report.pdf" << QByteArray("%PDF");
}

// The name proposed lies in a folder that exists, the documents folder or else the home
// folder: Enter on it saves the file there.
void TestReportPreview::exportSavesAtOnceInAnExistingFolder()
{
    QFETCH(QString, action);
    QFETCH(bool, documents);
    QFETCH(QString, written);
    QFETCH(QByteArray, starts);
    TestDataDir home;
    if (documents)
        QVERIFY(QDir(home.path()).mkdir(QStringLiteral("Documents")));
    // The old values are kept so the scope guard can put them back even if a check fails.
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    const bool hadConfig = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    // Unset so the documents folder is looked up under the temporary home instead of a
    // configuration folder elsewhere.
    qunsetenv("XDG_CONFIG_HOME");
    const auto restore = qScopeGuard([&] {
        qputenv("HOME", oldHome);
        if (hadConfig)
            qputenv("XDG_CONFIG_HOME", oldConfig);
    });
    Report report;
    pagesOf(report, 1);
    QVERIFY(report.prepare());
    ReportPreviewDialog dialog(report);
    dialog.show();
    // A failed export's message is taken and closed, so that the test goes on to fail.
    QStringList shown;
    QTimer boxes;
    // Every 50 ms the active modal widget is checked; a message box that does not say "already
    // exists" is recorded and closed, and the test fails on it below.
    connect(&boxes, &QTimer::timeout, this, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            box && !box->text().contains(QStringLiteral("already exists"))) {
            shown << box->text();
            box->accept();
        }
    });
    boxes.start(50);
    {
        SaveDialogAnswer answer(0, QString());
        dialog.findChild<QAction *>(action)->trigger();
        QVERIFY(answer.typed);
        // Both sides are canonical paths, so links in the temporary folder path do not make equal
        // folders differ.
        QCOMPARE(answer.folder,
                 QFileInfo(documents ? home.filePath(QStringLiteral("Documents")) : home.path()).canonicalFilePath());
        // Only the proposed file name is compared; the folder was checked above.
        QCOMPARE(answer.proposed, QFileInfo(written).fileName());
    }
    QVERIFY2(shown.isEmpty(), qPrintable(shown.join(QLatin1Char('\n'))));
    QCOMPARE(TestDataDir::readFile(home.filePath(written)).left(starts.size()), starts);
}

void TestReportPreview::failedExportShowsTheReason()
{
    TestDataDir dir;
    Report report;
    threePages(report);
    QVERIFY(report.prepare());
    ReportPreviewDialog dialog(report);
    dialog.show();
    QString shown;
    // A zero-delay timer runs inside the modal loop the failed export opens, reads the box text
    // and accepts it so exportPdf can return.
    QTimer::singleShot(0, this, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            shown = box->text();
            box->accept();
        }
    });
    // The folders in this path do not exist, so writing fails and the export returns false.
    QVERIFY(!dialog.exportPdf(dir.filePath(QStringLiteral("missing/folder/x.pdf"))));
    QVERIFY2(shown.startsWith(QStringLiteral("Cannot write the file")), qPrintable(shown));
}

void TestReportPreview::captionsFollowTheLanguageFile()
{
    Report report;
    threePages(report);
    QVERIFY(report.prepare());
    const QString folder = TestPaths::sourceDir() + QStringLiteral("/resources/fr_localization/");
    // Captions are taken when a dialog is built, so each dialog below is made after its language
    // file is loaded.
    QVERIFY(ReportTexts::loadFile(folder + QStringLiteral("Polish.frc")));
    {
        ReportPreviewDialog dialog(report);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Podgląd"));
        QCOMPARE(action(dialog, "actPrint")->text(), QStringLiteral("Drukuj"));
        // "z 3" is the Polish caption for the page count of three pages.
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("pageCountLabel"))->text(), QStringLiteral("z 3"));
    }
    QVERIFY(ReportTexts::loadFile(folder + QStringLiteral("German.frc")));
    {
        ReportPreviewDialog dialog(report);
        QCOMPARE(action(dialog, "actPrint")->text(), QStringLiteral("Drucken"));
        QCOMPARE(dialog.findChild<QComboBox *>(QStringLiteral("zoomCombo"))->itemText(0), QStringLiteral("Ganze Seite"));
    }
    // Reset to the defaults so the last dialog, and anything after it, shows the English captions.
    ReportTexts::resetToDefaults();
    ReportPreviewDialog dialog(report);
    QCOMPARE(action(dialog, "actPrint")->text(), QStringLiteral("Print"));
}

TARVALO_TEST_MAIN(TestReportPreview)
#include "tst_reportpreview.moc"
