/*
 * Renders reports to PDF and PNG and inspects the results with the poppler tools pdfinfo and
 * pdftotext, through the ReportTest helpers. Some tests load the sample report and feed it a data
 * set and variables. Others build a layout in code as pages, bands and objects, then check page
 * counts, page sizes in points, pixel colours and the extracted text. The helpers in the anonymous
 * namespace parse pdfinfo output and convert millimetres to points. initTestCase reports a missing
 * pdftotext through TARVALO_MISSING, and the last two tests check the errors of failed exports.
 */
#include "report/report.h"
#include "reporttesthelpers.h"
#include "support/testdatadir.h"
#include "support/machinerequirement.h"
#include "support/testmain.h"

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTest>

namespace {

// The weighing report's table as the report manager hands it over: columns named
// after the fields, read by the layout as COL1..COL3.
void fillWeighings(ReportTableDataSet &table, int rows)
{
    // The first field is a plain id, and the other three are aliased to COL1..COL3 further down.
    // Row i = 3 holds 3, "W/3", "Contractor 3" and "3.50".
    table.setFields({QStringLiteral("id_weighing"), QStringLiteral("field_3"), QStringLiteral("field_11"),
                     QStringLiteral("field_7")});
    for (int i = 1; i <= rows; ++i)
        table.appendRow({i, QStringLiteral("W/%1").arg(i), QStringLiteral("Contractor %1").arg(i),
                         QStringLiteral("%1.50").arg(i)});
    table.setFieldAlias(QStringLiteral("field_3"), QStringLiteral("COL1"));
    table.setFieldAlias(QStringLiteral("field_11"), QStringLiteral("COL2"));
    table.setFieldAlias(QStringLiteral("field_7"), QStringLiteral("COL3"));
}

// Width and height in points of one page of a PDF, from pdfinfo.
QSizeF pdfPageSize(const QString &pdf, int page = 1)
{
    bool ok = false;
    // Limiting pdfinfo to one page with -f and -l makes it print a "Page N size:" line. The regex
    // takes width and height in points from that line.
    const QString info = ReportTest::runTool(QStringLiteral("pdfinfo"),
                                             {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                              QString::number(page), pdf},
                                             &ok);
    const QRegularExpression re(QStringLiteral("Page\\s+%1 size:\\s+([0-9.]+) x ([0-9.]+) pts").arg(page));
    const auto match = re.match(info);
    // A default QSizeF is -1 by -1, so a failed tool run or a missing line makes the callers'
    // isValid or tolerance checks fail.
    if (!ok || !match.hasMatch())
        return QSizeF();
    return QSizeF(match.captured(1).toDouble(), match.captured(2).toDouble());
}

int pdfPageCount(const QString &pdf)
{
    // Returns -1 when there is no "Pages:" line, and -1 never equals a real page count.
    const QString info = ReportTest::runTool(QStringLiteral("pdfinfo"), {pdf});
    const auto match = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

double mmToPt(double mm)
{
    // 72 points per inch and 25.4 mm per inch, so 210 mm gives 595.3 pt.
    return mm * 72.0 / 25.4;
}

} // namespace

class TestReportRender : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void pdfHoldsResolvedValuesSumsAndPages();
    void pdfPageSizes_data();
    void pdfPageSizes();
    void pagesOfDifferentSizesInOnePdf();
    void pngShowsObjectsWhereTheyAre();
    void pngOfSeveralPagesNumbersTheFiles();
    void textPageDrawsItsCharacters();
    void exportToUnwritablePlaceFails();
    void nothingPreparedCannotExport();
};

void TestReportRender::initTestCase()
{
    bool ok = false;
    // -v only probes whether pdftotext runs; its output is ignored.
    ReportTest::runTool(QStringLiteral("pdftotext"), {QStringLiteral("-v")}, &ok);
    if (!ok)
        TARVALO_MISSING(QStringLiteral("pdftotext (poppler-utils) is missing; scripts/install-deps installs it"));
}

void TestReportRender::pdfHoldsResolvedValuesSumsAndPages()
{
    TestDataDir dir;
    Report report;
    QVERIFY2(report.load(ReportTest::dataPath(QStringLiteral("sample_report.fr3"))), qPrintable(report.errorString()));
    ReportTableDataSet table(QStringLiteral("dsReportWeightings1"));
    fillWeighings(table, 100);
    report.registerDataSet(&table);
    report.setVariable(QStringLiteral("licence_name"), QStringLiteral("Zakład Ważenia Północ"));
    report.setVariable(QStringLiteral("licence_address"), QStringLiteral("ul. Wagowa 7, 00-950 Łódź"));
    report.setVariable(QStringLiteral("report_period"), QStringLiteral("from 2024-01-01 to 2024-01-31"));
    // COL1..COL3 are the column aliases in the data set and, as report variables, supply the
    // header captions counted below.
    report.setVariable(QStringLiteral("COL1"), QStringLiteral("Weighing number"));
    report.setVariable(QStringLiteral("COL2"), QStringLiteral("Contractor"));
    report.setVariable(QStringLiteral("COL3"), QStringLiteral("Net"));
    report.setVariable(QStringLiteral("txt_page"), QStringLiteral("Page"));
    report.setVariable(QStringLiteral("txt_from_pages"), QStringLiteral("from"));
    QVERIFY2(report.prepare(), qPrintable(report.errorString()));
    const int pages = report.pageCount();
    QVERIFY2(pages >= 3, qPrintable(QString::number(pages)));

    const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    QVERIFY2(report.exportToPdf(pdf), qPrintable(report.errorString()));
    // pdfinfo must count exactly the pages the report prepared, so the export drops or adds none.
    QCOMPARE(pdfPageCount(pdf), pages);
    bool ok = false;
    const QString text = ReportTest::pdfText(pdf, &ok);
    QVERIFY(ok);
    QVERIFY2(text.contains(QStringLiteral("Zakład Ważenia Północ")), qPrintable(text.left(2000)));
    QVERIFY(text.contains(QStringLiteral("ul. Wagowa 7, 00-950 Łódź")));
    QVERIFY(text.contains(QStringLiteral("REPORT FOR PERIOD from 2024-01-01 to 2024-01-31")));
    QVERIFY(text.contains(QStringLiteral("Weighing number")));
    QVERIFY(text.contains(QStringLiteral("Contractor 100")));
    // The trailing space keeps "W/1" from matching W/10 to W/100.
    QVERIFY(text.contains(QStringLiteral("W/1 ")));
    QVERIFY(text.contains(QStringLiteral("100.50")));
    // 1.5 + 2.5 + ... + 100.5
    QVERIFY2(text.contains(QStringLiteral("Net: 5100")), qPrintable(text.right(1500)));
    for (int page = 1; page <= pages; ++page)
        QVERIFY2(text.contains(QStringLiteral("Page %1 from %2").arg(page).arg(pages)), qPrintable(text.right(500)));
    // The column header repeats on every page, the letterhead stays on the first.
    QCOMPARE(text.count(QStringLiteral("Weighing number")), pages);
    QCOMPARE(text.count(QStringLiteral("Zakład Ważenia Północ")), 1);
    // Pages break between rows: the last page ends with the summary after the last row.
    const QStringList pageTexts = text.split(QLatin1Char('\f'));
    QVERIFY(pageTexts.at(pages - 1).contains(QStringLiteral("W/100")));
    // Finding W/100 only on the last page shows that the rows really were split across pages.
    QVERIFY(!pageTexts.at(0).contains(QStringLiteral("W/100")));
}

void TestReportRender::pdfPageSizes_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QSizeF>("expectedMm");

    QTest::addRow("9 portrait") << 9 << 0.0 << 0.0 << int(ReportPage::Portrait) << QSizeF(210, 297);
    QTest::addRow("9 landscape") << 9 << 0.0 << 0.0 << int(ReportPage::Landscape) << QSizeF(297, 210);
    QTest::addRow("11 portrait") << 11 << 0.0 << 0.0 << int(ReportPage::Portrait) << QSizeF(148, 210);
    QTest::addRow("11 landscape") << 11 << 0.0 << 0.0 << int(ReportPage::Landscape) << QSizeF(210, 148);
    QTest::addRow("256 210x297 landscape") << 256 << 210.0 << 297.0 << int(ReportPage::Landscape) << QSizeF(297, 210);
    QTest::addRow("256 210x148 portrait") << 256 << 210.0 << 148.0 << int(ReportPage::Portrait) << QSizeF(148, 210);
    QTest::addRow("256 80x150 portrait") << 256 << 80.0 << 150.0 << int(ReportPage::Portrait) << QSizeF(80, 150);
}

void TestReportRender::pdfPageSizes()
{
    QFETCH(int, code);
    QFETCH(double, width);
    QFETCH(double, height);
    QFETCH(int, orientation);
    QFETCH(QSizeF, expectedMm);

    TestDataDir dir;
    Report report;
    ReportPage *page = report.layout().addPage(QStringLiteral("PageMain"));
    ReportBand *band = page->addBand(ReportBand::Title, QStringLiteral("Title1"));
    auto *memo = band->addObject<ReportMemo>(QStringLiteral("memo"));
    memo->setGeometry(0, 0, 50, 10);
    memo->setText(QStringLiteral("size test"));
    page->setPaperSize(code);
    if (width > 0) {
        page->setPaperWidth(width);
        page->setPaperHeight(height);
    }
    page->setOrientation(ReportPage::Orientation(orientation));
    const QString pdf = dir.filePath(QStringLiteral("size.pdf"));
    QVERIFY2(report.exportToPdf(pdf), qPrintable(report.errorString()));
    const QSizeF pts = pdfPageSize(pdf);
    QVERIFY(pts.isValid());
    // The tolerance is 1 pt. For example, 148 mm must come out near 419.5 pt.
    QVERIFY2(qAbs(pts.width() - mmToPt(expectedMm.width())) < 1.0, qPrintable(QString::number(pts.width())));
    QVERIFY2(qAbs(pts.height() - mmToPt(expectedMm.height())) < 1.0, qPrintable(QString::number(pts.height())));
    QVERIFY(ReportTest::pdfText(pdf).contains(QStringLiteral("size test")));
}

void TestReportRender::pagesOfDifferentSizesInOnePdf()
{
    TestDataDir dir;
    Report report;
    ReportPage *a4 = report.layout().addPage(QStringLiteral("PageA4"));
    a4->addBand(ReportBand::Title, QStringLiteral("Title1"))->addObject<ReportMemo>(QStringLiteral("m1"))->setText(QStringLiteral("one"));
    ReportPage *a5 = report.layout().addPage(QStringLiteral("PageA5"));
    a5->setPaperSize(ReportPage::PaperA5);
    a5->setOrientation(ReportPage::Landscape);
    a5->addBand(ReportBand::Title, QStringLiteral("Title2"))->addObject<ReportMemo>(QStringLiteral("m2"))->setText(QStringLiteral("two"));
    const QString pdf = dir.filePath(QStringLiteral("mixed.pdf"));
    QVERIFY2(report.exportToPdf(pdf), qPrintable(report.errorString()));
    QCOMPARE(pdfPageCount(pdf), 2);
    // Page 2 in landscape is 210 by 148 mm, so both pages share a width but differ in height,
    // which shows each page keeps its own size.
    QVERIFY(qAbs(pdfPageSize(pdf, 1).width() - mmToPt(210)) < 1.0);
    QVERIFY(qAbs(pdfPageSize(pdf, 2).width() - mmToPt(210)) < 1.0);
    QVERIFY(qAbs(pdfPageSize(pdf, 2).height() - mmToPt(148)) < 1.0);
}

void TestReportRender::pngShowsObjectsWhereTheyAre()
{
    TestDataDir dir;
    Report report;
    ReportPage *page = report.layout().addPage(QStringLiteral("PageMain"));
    page->setPaperSize(ReportPage::PaperA5);
    page->setMargins(10, 10, 10, 10);
    ReportBand *band = page->addBand(ReportBand::Title, QStringLiteral("Title1"));
    band->setHeight(50);
    auto *box = band->addObject<ReportShape>(QStringLiteral("box"));
    box->setGeometry(20, 20, 10, 10); // 30..40 mm on the paper
    box->setFillColor(Qt::black);
    QImage logo(4, 4, QImage::Format_RGB32);
    logo.fill(QColor(255, 0, 0));
    auto *picture = band->addObject<ReportPicture>(QStringLiteral("LOGO_VALUE"));
    picture->setGeometry(60, 0, 20, 20); // 70..90 mm across, 10..30 down
    picture->setImage(logo);
    picture->setSizeMode(ReportPicture::Stretch);

    const QString png = dir.filePath(QStringLiteral("page.png"));
    QStringList written;
    // At 100 dpi, a one-page report is written to exactly the given name, with no number added.
    QVERIFY2(report.exportToPng(png, 100, &written), qPrintable(report.errorString()));
    QCOMPARE(written, QStringList({png}));
    const QImage image(png);
    QVERIFY(!image.isNull());
    // 148 mm at 100 dpi is 582.7 px, rounded to 583, and 210 mm gives 826.8, rounded to 827.
    QCOMPARE(image.size(), QSize(qRound(148 * 100 / 25.4), qRound(210 * 100 / 25.4)));
    // Converts millimetres on the paper to pixel coordinates at the same 100 dpi.
    auto at = [&](double xMm, double yMm) { return image.pixelColor(qRound(xMm * 100 / 25.4), qRound(yMm * 100 / 25.4)); };
    // The point (35, 35) lies inside the box at 30..40 mm, and (45, 35) lies just to its right.
    QCOMPARE(at(35, 35), QColor(Qt::black));
    QCOMPARE(at(45, 35), QColor(Qt::white));
    // The stretched 4x4 red image fills 70..90 by 10..30 mm, so (80, 20) is red and (80, 35),
    // below it, is white.
    QCOMPARE(at(80, 20), QColor(255, 0, 0));
    QCOMPARE(at(80, 35), QColor(Qt::white));
}

void TestReportRender::pngOfSeveralPagesNumbersTheFiles()
{
    TestDataDir dir;
    Report report;
    ReportPage *page = report.layout().addPage(QStringLiteral("PageMain"));
    page->setPaperSize(ReportPage::PaperA5);
    ReportBand *band = page->addBand(ReportBand::MasterData, QStringLiteral("MasterData1"));
    band->setHeight(100);
    band->setRowCount(3);
    QStringList written;
    // exportToPng prepares the report itself; pageCount is read afterwards and shows three pages.
    QVERIFY2(report.exportToPng(dir.filePath(QStringLiteral("ticket.png")), 30, &written), qPrintable(report.errorString()));
    QCOMPARE(report.pageCount(), 3);
    // With more than one page, each file gets _N before the extension, counted from 1.
    QCOMPARE(written, QStringList({dir.filePath(QStringLiteral("ticket_1.png")), dir.filePath(QStringLiteral("ticket_2.png")),
                                   dir.filePath(QStringLiteral("ticket_3.png"))}));
    for (const QString &file : written)
        QVERIFY(!QImage(file).isNull());
}

void TestReportRender::textPageDrawsItsCharacters()
{
    TestDataDir dir;
    Report report;
    QVERIFY2(report.load(ReportTest::dataPath(QStringLiteral("sample_ticket_text.fr3"))), qPrintable(report.errorString()));
    report.setValueCallback([](const ReportValueRequest &request, QVariant &value) {
        // Each field prints as its lower-cased name followed by its record number, such as
        // "f_010_value0".
        value = request.name.toLower() + QString::number(request.recordNo);
    });
    const QString pdf = dir.filePath(QStringLiteral("ticket.pdf"));
    QVERIFY2(report.exportToPdf(pdf), qPrintable(report.errorString()));
    // 40 columns at 10 per inch, 16 lines at 6 per inch.
    const QSizeF pts = pdfPageSize(pdf);
    // One column at 10 per inch is 7.2 pt, so 40 columns make 288 pt. One line at 6 per inch is 12
    // pt, so 16 lines make 192 pt.
    QVERIFY2(qAbs(pts.width() - 40 * 7.2) < 1.0, qPrintable(QString::number(pts.width())));
    QVERIFY2(qAbs(pts.height() - 16 * 12.0) < 1.0, qPrintable(QString::number(pts.height())));
    // Characters are placed one by one; the text comes back without its spacing.
    QString text = ReportTest::pdfText(pdf);
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    QVERIFY2(text.contains(QStringLiteral("f_010_value0")), qPrintable(text));
    // "attr_name3:" comes from the detail band's third record.
    QVERIFY2(text.contains(QStringLiteral("attr_name3:")), qPrintable(text));
}

void TestReportRender::exportToUnwritablePlaceFails()
{
    TestDataDir dir;
    Report report;
    report.layout().addPage(QStringLiteral("PageMain"));
    // The folders in the path do not exist, and the export must fail rather than create them.
    const QString pdf = dir.filePath(QStringLiteral("missing/folder/report.pdf"));
    QVERIFY(!report.exportToPdf(pdf));
    QVERIFY2(report.errorString().startsWith(QStringLiteral("Cannot write the file %1").arg(pdf)),
             qPrintable(report.errorString()));
    QVERIFY(!report.exportToPng(dir.filePath(QStringLiteral("missing/folder/report.png"))));
    QVERIFY(report.errorString().startsWith(QStringLiteral("Cannot write the file")));
}

void TestReportRender::nothingPreparedCannotExport()
{
    TestDataDir dir;
    Report report;
    ReportPage *page = report.layout().addPage(QStringLiteral("PageMain"));
    page->addBand(ReportBand::Title, QStringLiteral("Title1"))->addObject<ReportMemo>(QStringLiteral("m"))->setText(QStringLiteral("[nope]"));
    const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    QVERIFY(!report.exportToPdf(pdf));
    QVERIFY(report.errorString().contains(QStringLiteral("unknown name \"nope\"")));
    QVERIFY(!QFile::exists(pdf));
}

TARVALO_TEST_MAIN(TestReportRender)
#include "tst_reportrender.moc"
