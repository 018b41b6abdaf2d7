/*
 * Runs the report engine end to end: each test builds pages, bands and memos in code, registers
 * data sets, variables or callbacks on a Report, calls prepare() and reads back the text and
 * millimetre rectangles of the prepared pages. The helpers at the top make a single page with one
 * master data band and gather printed items by memo name, so most tests add only what they vary.
 * Several tests change the layout or data and call prepare() again on the same Report, showing
 * that each run starts from the current state. The last test works on prepared pages directly,
 * with no layout.
 */
#include "report/report.h"
#include "reporttesthelpers.h"
#include "support/testmain.h"

#include <QStandardItemModel>
#include <QTest>

namespace {

// The texts that the memo of that name printed, page by page in order.
QStringList printed(const Report &report, const QString &memo)
{
    // Pages are walked in order and items in page order, so the list follows reading order; a memo
    // that never printed gives an empty list, which the tests use to prove that something was
    // hidden.
    QStringList texts;
    for (const PreparedPage &page : report.preparedReport().pages)
        for (const PreparedItem &item : page.items)
            if (item.name == memo)
                texts << item.text;
    return texts;
}

// Like printed(), but keeps the whole item so that tests can check positions; matches stay in page
// order, so index 0 is the first row.
QList<std::shared_ptr<const PreparedItem>> items(const PreparedPage &page, const QString &name)
{
    QList<std::shared_ptr<const PreparedItem>> list;
    for (const PreparedItem &item : page.items)
        if (item.name == name)
            list << std::make_shared<const PreparedItem>(item);
    return list;
}

// A4 page, no margins to speak of, one master data band.
ReportBand *simplePage(Report &report, double pageHeight = 297)
{
    // Tests later reach this page by the name PageMain or as the first page of the layout.
    ReportPage *page = report.layout().addPage(QStringLiteral("PageMain"));
    page->setPaperSize(ReportPage::PaperCustom);
    page->setPaperWidth(210);
    // Only the height varies, so tests can shrink the page to force breaks: with 10 mm margins the
    // bands get pageHeight - 20 mm, e.g. 80 mm on a 100 mm page.
    page->setPaperHeight(pageHeight);
    // Orientation tells which side runs across.
    page->setOrientation(pageHeight < 210 ? ReportPage::Landscape : ReportPage::Portrait);
    // Every rect the tests read is in page coordinates, so these margins shift a memo placed at
    // 0,0 in the first band to 10,10.
    page->setMargins(10, 10, 10, 10);
    ReportBand *band = page->addBand(ReportBand::MasterData, QStringLiteral("MasterData1"));
    // The 10 mm band height is the step between rows in the position checks below.
    band->setHeight(10);
    return band;
}

ReportMemo *addMemo(ReportBand *band, const QString &name, const QString &text, double top = 0, double height = 10)
{
    auto *memo = band->addObject<ReportMemo>(name);
    // All memos start 100 mm wide at the band's left edge; tests that need other widths or left
    // edges set them afterwards.
    memo->setGeometry(0, top, 100, height);
    memo->setText(text);
    return memo;
}

} // namespace

// Qt Test class: the runner calls each private slot as one test case, and errors_data supplies the
// rows that errors runs once each.
class TestReportEngine : public QObject
{
    Q_OBJECT
private slots:
    void rowCountBandPrintsItsRows();
    void dataSetBandPrintsEveryRow();
    void fieldAliasesNameColumns();
    void modelDataSet();
    void userDataSetGivesTheRecordToTheCallback();
    void hiddenBandsAndObjectsPrintNothing();
    void footerFollowsItsMasterBand();
    void sumsOverTheirBand();
    void pagesBreakWithHeadersAndFooters();
    void pageCountNeedsASecondPass();
    void namesResolveInOrder();
    void beginDocMayChangeTheLayout();
    void errors_data();
    void errors();
    void bandTallerThanAPageStillEnds();
    void memosGrowWithTheirText();
    void textPageWithoutLengthIsOnePage();
    void textPageBreaksAtItsLineCount();
    void preparedItemsReadBackAsAppended();
};

void TestReportEngine::rowCountBandPrintsItsRows()
{
    Report report;
    ReportBand *band = simplePage(report);
    band->setRowCount(3);
    addMemo(band, QStringLiteral("memoRow"), QStringLiteral("row [ROW_TEXT]"));
    QList<int> records;
    QStringList bands;
    // The engine asks the callback for names it can't resolve itself; this one answers only
    // ROW_TEXT and records the record number and band name it was asked with, so both can be
    // checked.
    report.setValueCallback([&](const ReportValueRequest &request, QVariant &value) {
        // Case-insensitive, so the match doesn't depend on whether the request keeps the memo's
        // upper-case spelling.
        if (request.name.compare(QLatin1String("row_text"), Qt::CaseInsensitive) == 0) {
            records << request.recordNo;
            bands << request.bandName;
            value = QStringLiteral("#%1").arg(request.recordNo);
        }
    });
    // The engine's error text is shown only when prepare fails, so it appears in the test log.
    QVERIFY2(report.prepare(), qPrintable(report.errorString()));
    QCOMPARE(report.pageCount(), 1);
    QCOMPARE(printed(report, QStringLiteral("memoRow")), QStringList({"row #1", "row #2", "row #3"}));
    // Record numbers start at 1 and come once per row in order: three rows give 1, 2, 3.
    QCOMPARE(records, QList<int>({1, 2, 3}));
    QCOMPARE(bands, QStringList({"MasterData1", "MasterData1", "MasterData1"}));
    // The rows follow each other down the page.
    const auto rows = items(report.preparedReport().pages.first(), QStringLiteral("memoRow"));
    // Rows stack by the band height: 10 from the top margin, then 10 + 10 and 10 + 20, while the
    // left edge stays at the 10 mm margin.
    QCOMPARE(rows.at(0)->rect.top(), 10.0);
    QCOMPARE(rows.at(1)->rect.top(), 20.0);
    QCOMPARE(rows.at(2)->rect.top(), 30.0);
    QCOMPARE(rows.at(2)->rect.left(), 10.0);
}

void TestReportEngine::dataSetBandPrintsEveryRow()
{
    Report report;
    ReportBand *band = simplePage(report);
    band->setDataSetName(QStringLiteral("dsRows"));
    band->setRowCount(1); // the data set decides
    // Three spellings must all resolve against dsRows: the built-in RecordNo, a quoted field, and
    // an angle-bracketed field written in another case.
    addMemo(band, QStringLiteral("memoRow"), QStringLiteral("[RecordNo]: [dsRows.\"Name\"] [<dsrows.VALUE>]"));
    ReportTableDataSet rows(QStringLiteral("dsRows"), {QStringLiteral("Name"), QStringLiteral("Value")});
    rows.appendRow({QStringLiteral("a"), 1});
    rows.appendRow({QStringLiteral("b"), 2.5});
    // The third row has no Value, which prints as nothing, hence "3: c " with its trailing space.
    rows.appendRow({QStringLiteral("c")});
    report.registerDataSet(&rows);
    QVERIFY2(report.prepare(), qPrintable(report.errorString()));
    QCOMPARE(printed(report, QStringLiteral("memoRow")), QStringList({"1: a 1", "2: b 2.5", "3: c "}));

    // With no rows the band prints nothing, yet prepare still succeeds and yields one empty page.
    rows.clearRows();
    QVERIFY2(report.prepare(), qPrintable(report.errorString()));
    QVERIFY(printed(report, QStringLiteral("memoRow")).isEmpty());
    QCOMPARE(report.pageCount(), 1);
}

void TestReportEngine::fieldAliasesNameColumns()
{
    Report report;
    ReportBand *band = simplePage(report);
    band->setDataSetName(QStringLiteral("dsReportWeightings1"));
    addMemo(band, QStringLiteral("memoRow"),
            QStringLiteral("[dsReportWeightings1.\"COL1\"]|[dsReportWeightings1.\"COL2\"]|[dsReportWeightings1.\"field_2\"]"));
    ReportTableDataSet table(QStringLiteral("dsReportWeightings1"),
                             {QStringLiteral("id_weighing"), QStringLiteral("field_3"), QStringLiteral("field_2")});
    table.appendRow({7, QStringLiteral("W/1"), QStringLiteral("Scale A")});
    // Aliases add names on top of the real ones: COL1 reads field_3 and COL2 reads field_2, while
    // field_2 still answers by its own name, giving "W/1|Scale A|Scale A".
    table.setFieldAlias(QStringLiteral("field_3"), QStringLiteral("COL1"));
    table.setFieldAlias(QStringLiteral("field_2"), QStringLiteral("COL2"));
    report.registerDataSet(&table);
    QVERIFY2(report.prepare(), qPrintable(report.errorString()));
    QCOMPARE(printed(report, QStringLiteral("memoRow")), QStringList({"W/1|Scale A|Scale A"}));

    // Once the aliases are gone COL1 no longer exists, so prepare fails and its message names the
    // missing field.
    table.clearFieldAliases();
    QVERIFY(!report.prepare());
    QVERIFY2(report.errorString().contains(QLatin1String("has no field \"COL1\"")), qPrintable(report.errorString()));
}

void TestReportEngine::modelDataSet()
{
    QStandardItemModel model(2, 2);
    // The model's horizontal header labels become the data set's field names, one per column, as
    // the fieldNames check shows.
    model.setHorizontalHeaderLabels({QStringLiteral("Nbr"), QStringLiteral("Net")});
    model.setItem(0, 0, new QStandardItem(QStringLiteral("W/1")));
    model.setItem(0, 1, new QStandardItem(QStringLiteral("10.5")));
    model.setItem(1, 0, new QStandardItem(QStringLiteral("W/2")));
    model.setItem(1, 1, new QStandardItem(QStringLiteral("4.25")));
    ReportModelDataSet ds(QStringLiteral("dsList"), &model);
    QCOMPARE(ds.fieldNames(), QStringList({"Nbr", "Net"}));

    Report report;
    ReportBand *band = simplePage(report);
    band->setDataSetName(QStringLiteral("dsList"));
    addMemo(band, QStringLiteral("memoRow"), QStringLiteral("[dsList.\"Nbr\"] [dsList.\"Net\"]"));
    ReportBand *summary = report.layout().pages().first()->addBand(ReportBand::Summary, QStringLiteral("Summary1"));
    // StrToFloat turns the model's strings into numbers, and the summary sums them over
    // MasterData1: 10.5 + 4.25 = 14.75.
    addMemo(summary, QStringLiteral("memoSum"), QStringLiteral("[SUM(StrToFloat(dsList.\"Net\"), MasterData1)]"));
    report.registerDataSet(&ds);
    QVERIFY2(report.prepare(), qPrintable(report.errorString()));
    QCOMPARE(printed(report, QStringLiteral("memoRow")), QStringList({"W/1 10.5", "W/2 4.25"}));
    QCOMPARE(printed(report, QStringLiteral("memoSum")), QStringList({"14.75"}));
}

void TestReportEngine::userDataSetGivesTheRecordToTheCallback()
{
    Report report;
    ReportBand *band = simplePage(report);
    band->setName(QStringLiteral("MasterDataSeries"));
    band->setDataSetName(QStringLiteral("frxUserDataSet1"));
    addMemo(band, QStringLiteral("memoNo"), QStringLiteral("[S_001_VALUE]"));
    // This data set has a row count but no fields: it only steps the record number, and the
    // callback supplies the values.
    ReportUserDataSet series(QStringLiteral("frxUserDataSet1"), 4);
    report.registerDataSet(&series);
    // While the band prints, series.recordNo() is the current record, so the four rows print 1. to
    // 4.
    report.setValueCallback([&](const ReportValueRequest &request, QVariant &value) {
        if (request.name.compare(QLatin1String("S_001_VALUE"), Qt::CaseInsensitive) == 0)
            value = QStringLiteral("%1.").arg(series.recordNo());
    });
    QVERIFY2(report.prepare(), qPrintable(report.errorString()));
    QCOMPARE(printed(report, QStringLiteral("memoNo")), QStringList({"1.", "2.", "3.", "4."}));

    // A row count of 0 on the same registered data set makes the band print nothing on the next
    // prepare.
    series.setRowCount(0);
    QVERIFY2(report.prepare(), qPrintable(report.errorString()));
    QVERIFY(printed(report, QStringLiteral("memoNo")).isEmpty());
}

void TestReportEngine::hiddenBandsAndObjectsPrintNothing()
{
    Report report;
    ReportBand *first = simplePage(report);
    first->setName(QStringLiteral("MasterDataAttr_1"));
    first->setRowCount(1);
    addMemo(first, QStringLiteral("memoAttr1"), QStringLiteral("first"));
    ReportPage *page = report.layout().pages().first();
    ReportBand *second = page->addBand(ReportBand::MasterData, QStringLiteral("MasterDataAttr_2"));
    second->setHeight(10);
    // An unknown name makes prepare fail, as the "unknown name" row of errors shows; this one
    // passes because memos on a band that doesn't print are never evaluated.
    addMemo(second, QStringLiteral("memoAttr2"), QStringLiteral("[UNDEFINED_NAME]"));
    ReportBand *third = page->addBand(ReportBand::MasterData, QStringLiteral("MasterDataAttr_3"));
    third->setHeight(10);
    addMemo(third, QStringLiteral("memoAttr3"), QStringLiteral("third"));
    // Hiding one object leaves the rest of its band printing.
    addMemo(third, QStringLiteral("memoHidden"), QStringLiteral("hidden"))->setVisible(false);
    ReportBand *summary = page->addBand(ReportBand::Summary, QStringLiteral("Summary1"));
    // A SUM over a band that doesn't print adds nothing and shows 0.
    addMemo(summary, QStringLiteral("memoSum"), QStringLiteral("[SUM(1, MasterDataAttr_2)]"));

    // Set after the layout is built, and undone further down, so the same report checks both ways
    // a band can be kept from printing.
    second->setVisible(false);
    QVERIFY2(report.prepare(), qPrintable(report.errorString()));
    QCOMPARE(printed(report, QStringLiteral("memoAttr2")), QStringList());
    QCOMPARE(printed(report, QStringLiteral("memoHidden")), QStringList());
    QCOMPARE(printed(report, QStringLiteral("memoSum")), QStringList({"0"}));
    // The third band moves up into the hidden band's place.
    QCOMPARE(items(report.preparedReport().pages.first(), QStringLiteral("memoAttr3")).first()->rect.top(), 20.0);

    // A row count of 0 hides a band as well.
    second->setVisible(true);
    // The undefined name in memoAttr2 is again never evaluated, since prepare still succeeds.
    second->setRowCount(0);
    QVERIFY2(report.prepare(), qPrintable(report.errorString()));
    QCOMPARE(printed(report, QStringLiteral("memoAttr2")), QStringList());
}

void TestReportEngine::footerFollowsItsMasterBand()
{
    Report report;
    ReportBand *master = simplePage(report);
    master->setName(QStringLiteral("MasterDataSeries"));
    master->setRowCount(2);
    addMemo(master, QStringLiteral("memoRow"), QStringLiteral("row"));
    ReportPage *page = report.layout().pages().first();
    // A Footer added after a master band belongs to it and prints once after that band's last row.
    addMemo(page->addBand(ReportBand::Footer, QStringLiteral("FooterSeries")), QStringLiteral("memoTotal"),
            QStringLiteral("total"));
    ReportBand *other = page->addBand(ReportBand::MasterData, QStringLiteral("MasterDataAlibi"));
    addMemo(other, QStringLiteral("memoAlibi"), QStringLiteral("alibi"));

    QVERIFY2(report.prepare(), qPrintable(report.errorString()));
    const PreparedPage &shown = report.preparedReport().pages.first();
    // Two master rows at 10 and 20 put the footer at 30 and the next master band right under it at
    // 40.
    QCOMPARE(items(shown, QStringLiteral("memoTotal")).first()->rect.top(), 30.0);
    QCOMPARE(items(shown, QStringLiteral("memoAlibi")).first()->rect.top(), 40.0);

    // A master band with no rows still closes with its footer; a hidden one takes it along.
    master->setRowCount(0);
    QVERIFY2(report.prepare(), qPrintable(report.errorString()));
    QCOMPARE(printed(report, QStringLiteral("memoTotal")), QStringList({"total"}));
    // Hiding the master drops its footer too, while the other master band still prints.
    master->setVisible(false);
    QVERIFY2(report.prepare(), qPrintable(report.errorString()));
    QVERIFY(printed(report, QStringLiteral("memoTotal")).isEmpty());
    QCOMPARE(printed(report, QStringLiteral("memoAlibi")), QStringList({"alibi"}));
}

void TestReportEngine::sumsOverTheirBand()
{
    Report report;
    ReportBand *band = simplePage(report);
    band->setName(QStringLiteral("MasterDataWeightings"));
    band->setDataSetName(QStringLiteral("dsReportWeightings1"));
    // This SUM sits inside the band it sums, unlike the footer's two below.
    addMemo(band, QStringLiteral("memoRunning"),
            QStringLiteral("[SUM(StrToFloat(<dsReportWeightings1.\"COL3\">), MasterDataWeightings)]"));
    ReportPage *page = report.layout().pages().first();
    ReportBand *footer = page->addBand(ReportBand::Footer, QStringLiteral("Footer1"));
    auto *gross = addMemo(footer, QStringLiteral("memoSumGross"),
                          QStringLiteral("Gross: [SUM(StrToFloat(<dsReportWeightings1.\"COL3\">), MasterDataWeightings)]"));
    gross->setDecimals(2);
    addMemo(footer, QStringLiteral("memoSumNet"),
            QStringLiteral("Net: [SUM(StrToFloat(<dsReportWeightings1.\"COL4\">), MasterDataWeightings)]"));
    ReportTableDataSet table(QStringLiteral("dsReportWeightings1"), {QStringLiteral("COL3"), QStringLiteral("COL4")});
    // The net of 11.25 = 1.25 + 0 + 10 shows that StrToFloat reads "1,25" with its comma as 1.25
    // and the empty text as zero.
    table.appendRow({QStringLiteral("1.50"), QStringLiteral("1,25")});
    table.appendRow({QStringLiteral("2.25"), QString()});
    table.appendRow({QStringLiteral("3"), QStringLiteral("10")});
    report.registerDataSet(&table);
    QVERIFY2(report.prepare(), qPrintable(report.errorString()));
    // Gross sums COL3: 1.50 + 2.25 + 3 = 6.75, shown with the two decimals set on the memo.
    QCOMPARE(printed(report, QStringLiteral("memoSumGross")), QStringList({"Gross: 6.75"}));
    QCOMPARE(printed(report, QStringLiteral("memoSumNet")), QStringList({"Net: 11.25"}));
    // Inside the band the sum runs up to the row before.
    QCOMPARE(printed(report, QStringLiteral("memoRunning")), QStringList({"0", "1.5", "3.75"}));

    // Preparing again starts from zero.
    QVERIFY2(report.prepare(), qPrintable(report.errorString()));
    // A second run gives 6.75 again, not 13.5, so sums don't carry over between runs.
    QCOMPARE(printed(report, QStringLiteral("memoSumGross")), QStringList({"Gross: 6.75"}));
}

void TestReportEngine::pagesBreakWithHeadersAndFooters()
{
    // 100 mm paper, 10 mm margins: 80 mm between them. Title 10, header 10, footer 10,
    // rows 10: page 1 holds 5 rows, the next pages 6 each.
    Report report;
    // 100 is less than 210, so simplePage makes the page landscape; its paper size reads back as
    // 210 by 100.
    ReportBand *master = simplePage(report, 100);
    master->setRowCount(13);
    addMemo(master, QStringLiteral("memoRow"), QStringLiteral("[RecordNo]"));
    ReportPage *page = report.layout().pages().first();
    // Title, header, footer and summary are added after the master band yet print in their own
    // places, so placement follows band type, not the order of adding.
    ReportBand *title = page->addBand(ReportBand::Title, QStringLiteral("Title1"));
    addMemo(title, QStringLiteral("memoTitle"), QStringLiteral("title"));
    ReportBand *header = page->addBand(ReportBand::PageHeader, QStringLiteral("Header1"));
    addMemo(header, QStringLiteral("memoHeader"), QStringLiteral("header [Page]"));
    ReportBand *footer = page->addBand(ReportBand::PageFooter, QStringLiteral("Footer1"));
    addMemo(footer, QStringLiteral("memoFooter"), QStringLiteral("[Page]"));
    ReportBand *summary = page->addBand(ReportBand::Summary, QStringLiteral("Summary1"));
    addMemo(summary, QStringLiteral("memoSummary"), QStringLiteral("end"));

    QVERIFY2(report.prepare(), qPrintable(report.errorString()));
    QCOMPARE(report.pageCount(), 3);
    const auto &pages = report.preparedReport().pages;
    QCOMPARE(items(pages[0], QStringLiteral("memoTitle")).size(), 1);
    QCOMPARE(items(pages[1], QStringLiteral("memoTitle")).size(), 0);
    QCOMPARE(items(pages[0], QStringLiteral("memoTitle")).first()->rect.top(), 10.0);
    // On page 1 the header follows the title at 20 and rows start at 30; on later pages the header
    // takes the top margin at 10.
    QCOMPARE(items(pages[0], QStringLiteral("memoHeader")).first()->rect.top(), 20.0);
    QCOMPARE(items(pages[1], QStringLiteral("memoHeader")).first()->rect.top(), 10.0);
    QCOMPARE(items(pages[0], QStringLiteral("memoRow")).size(), 5);
    QCOMPARE(items(pages[1], QStringLiteral("memoRow")).size(), 6);
    QCOMPARE(items(pages[2], QStringLiteral("memoRow")).size(), 2);
    // Page 2 carries on the count: five rows on page 1 make its first record 6.
    QCOMPARE(items(pages[1], QStringLiteral("memoRow")).first()->text, QStringLiteral("6"));
    QCOMPARE(printed(report, QStringLiteral("memoHeader")), QStringList({"header 1", "header 2", "header 3"}));
    QCOMPARE(printed(report, QStringLiteral("memoFooter")), QStringList({"1", "2", "3"}));
    // The page footer sits at the bottom margin; the summary follows the last row.
    for (const PreparedPage &p : pages)
        QCOMPARE(items(p, QStringLiteral("memoFooter")).first()->rect.bottom(), 90.0);
    // Page 3 holds records 12 and 13 at 20 and 30, so the summary starts at 40.
    QCOMPARE(items(pages[2], QStringLiteral("memoSummary")).first()->rect.top(), 40.0);
    QCOMPARE(pages[0].paperSizeMm, QSizeF(210, 100));
}

void TestReportEngine::pageCountNeedsASecondPass()
{
    Report report;
    // 60 mm less 20 mm of margins and the 10 mm page footer leaves 30 mm, three rows a page, so
    // nine rows make three pages.
    ReportBand *master = simplePage(report, 60);
    master->setRowCount(9);
    addMemo(master, QStringLiteral("memoRow"), QStringLiteral("[ROW]"));
    ReportBand *footer =
        report.layout().pages().first()->addBand(ReportBand::PageFooter, QStringLiteral("PageFooter1"));
    addMemo(footer, QStringLiteral("memoPages"), QStringLiteral("[txt_page] [Page] [txt_from_pages] [PageCount]"));
    // Program variables supply the words around the page numbers in the footer memo.
    report.setVariable(QStringLiteral("txt_page"), QStringLiteral("Page"));
    report.setVariable(QStringLiteral("txt_from_pages"), QStringLiteral("from"));
    int calls = 0;
    report.setValueCallback([&](const ReportValueRequest &request, QVariant &value) {
        if (request.name == QLatin1String("ROW")) {
            ++calls;
            value = request.recordNo;
        }
    });
    QVERIFY2(report.prepare(), qPrintable(report.errorString()));
    QCOMPARE(report.pageCount(), 3);
    QCOMPARE(printed(report, QStringLiteral("memoPages")), QStringList({"Page 1 from 3", "Page 2 from 3", "Page 3 from 3"}));
    // 18 calls are the 9 rows twice: PageCount is known only after a first pass, so the engine
    // prepares the whole report a second time.
    QCOMPARE(calls, 18);

    // Without PageCount one pass is enough.
    report.find<ReportMemo>(QStringLiteral("memoPages"))->setText(QStringLiteral("[Page]"));
    calls = 0;
    QVERIFY2(report.prepare(), qPrintable(report.errorString()));
    // With only [Page] left in the footer, each of the 9 rows is asked for once.
    QCOMPARE(calls, 9);
}

void TestReportEngine::namesResolveInOrder()
{
    Report report;
    ReportBand *band = simplePage(report);
    addMemo(band, QStringLiteral("memoA"), QStringLiteral("[F_001_VALUE]|[licence_name]|[page]|[Declared]"));
    // Layout variables give defaults that the callback or the program may override.
    report.layout().setVariable(QStringLiteral("F_001_VALUE"), QStringLiteral("layout default"));
    report.layout().setVariable(QStringLiteral("Declared"), QStringLiteral("declared"));
    report.setVariable(QStringLiteral("LICENCE_NAME"), QStringLiteral("from program"));
    report.setValueCallback([](const ReportValueRequest &request, QVariant &value) {
        // Answers the ticket's names, leaves the rest alone.
        if (request.name.compare(QLatin1String("f_001_value"), Qt::CaseInsensitive) == 0)
            value = QStringLiteral("callback");
        if (request.name == QLatin1String("page"))
            value = QStringLiteral("never asked");
    });
    QVERIFY2(report.prepare(), qPrintable(report.errorString()));
    // Each slot shows a rule: the callback beats the layout variable F_001_VALUE; LICENCE_NAME set
    // in upper case answers [licence_name], so names match whatever their case; the built-in page
    // number wins, since the callback would have answered "page" yet 1 printed; and Declared, left
    // alone by the callback, falls back to the layout variable.
    QCOMPARE(printed(report, QStringLiteral("memoA")), QStringList({"callback|from program|1|declared"}));
}

void TestReportEngine::beginDocMayChangeTheLayout()
{
    Report report;
    ReportBand *band = simplePage(report);
    band->setName(QStringLiteral("MasterDataAlibi"));
    addMemo(band, QStringLiteral("memoAlibi"), QStringLiteral("alibi"));
    int runs = 0;
    // The begin-doc callback runs once per prepare before anything prints, so changes to
    // visibility and paper made here take effect in the same run.
    report.setBeginDocCallback([&] {
        ++runs;
        report.find<ReportBand>(QStringLiteral("MasterDataAlibi"))->setVisible(false);
        ReportPage *page = report.find<ReportPage>(QStringLiteral("PageMain"));
        page->setPaperSize(ReportPage::PaperA5);
        page->setOrientation(ReportPage::Landscape);
    });
    QVERIFY2(report.prepare(), qPrintable(report.errorString()));
    QCOMPARE(runs, 1);
    QVERIFY(printed(report, QStringLiteral("memoAlibi")).isEmpty());
    // A5 in landscape gives the prepared page 210 by 148 mm.
    QCOMPARE(report.preparedReport().pages.first().paperSizeMm, QSizeF(210, 148));
    QCOMPARE(report.preparedReport().pages.first().paperCode, 11);
}

void TestReportEngine::errors_data()
{
    // Each row gives memo text, the data set name for the band, and a part the error message must
    // contain.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("dataSet");
    QTest::addColumn<QString>("expected");

    QTest::addRow("unknown name") << "[F_999_VALUE]" << ""
                                  << "Memo \"memoX\" on band \"MasterData1\": unknown name \"F_999_VALUE\"";
    QTest::addRow("broken expression") << "[F_040_VALUE +]" << ""
                                       << "Memo \"memoX\" on band \"MasterData1\": error in [F_040_VALUE +]";
    QTest::addRow("unclosed bracket") << "Net: [F_042_VALUE" << "" << "a [ is not closed";
    QTest::addRow("sum over a missing band") << "[SUM(1, MasterDataWeightings)]" << ""
                                             << "SUM refers to \"MasterDataWeightings\", which is not a master data band";
    // Footer1 exists, since errors adds it, so this row checks SUM over a band of the wrong type
    // rather than a missing one.
    QTest::addRow("sum over a footer") << "[SUM(1, Footer1)]" << "" << "SUM refers to \"Footer1\"";
    QTest::addRow("data set not registered") << "x" << "dsReportWeightings1"
                                             << "The band \"MasterData1\" reads the data set \"dsReportWeightings1\", "
                                                "which is not registered.";
    QTest::addRow("field of an unknown data set") << "[dsOther.\"COL1\"]" << "" << "unknown data set \"dsOther\"";
}

void TestReportEngine::errors()
{
    QFETCH(QString, text);
    QFETCH(QString, dataSet);
    QFETCH(QString, expected);
    Report report;
    ReportBand *band = simplePage(report);
    band->setDataSetName(dataSet);
    addMemo(band, QStringLiteral("memoX"), text);
    // Added in every row so that the footer row has a real band to name.
    report.layout().pages().first()->addBand(ReportBand::Footer, QStringLiteral("Footer1"));
    QVERIFY(!report.prepare());
    // contains() rather than equality, so a row pins only the part of the message that matters to
    // it.
    QVERIFY2(report.errorString().contains(expected), qPrintable(report.errorString()));
    // A failed prepare leaves no pages and isPrepared false, not a half-built report.
    QCOMPARE(report.pageCount(), 0);
    QVERIFY(!report.isPrepared());
}

void TestReportEngine::bandTallerThanAPageStillEnds()
{
    Report report;
    ReportBand *band = simplePage(report, 100);
    // A 500 mm band can never fit in the 80 mm between margins; each row still takes its own page
    // and preparation ends, so three rows give three pages.
    band->setHeight(500);
    band->setRowCount(3);
    addMemo(band, QStringLiteral("memoRow"), QStringLiteral("[RecordNo]"));
    QVERIFY2(report.prepare(), qPrintable(report.errorString()));
    QCOMPARE(report.pageCount(), 3);
    QCOMPARE(printed(report, QStringLiteral("memoRow")), QStringList({"1", "2", "3"}));
}

void TestReportEngine::memosGrowWithTheirText()
{
    Report report;
    ReportBand *band = simplePage(report);
    band->setCanGrow(true);
    band->setRowCount(2);
    // A 6 mm memo, 30 mm wide, in a 10 mm band; with canGrow on both the memo and the band, long
    // text makes both taller.
    auto *memo = addMemo(band, QStringLiteral("memoLong"), QStringLiteral("[TEXT]"), 0, 6);
    memo->setWidth(30);
    memo->setCanGrow(true);
    auto *cell = addMemo(band, QStringLiteral("memoCell"), QStringLiteral("cell"), 0, 6);
    cell->setLeft(30);
    cell->setWidth(20);
    // From 30 to 50 mm, stretched to the band's height whatever that becomes.
    cell->setStretchToBand(true);
    // From 50 to 70 mm with no grow or stretch, so it keeps its 6 mm.
    auto *fixed = addMemo(band, QStringLiteral("memoFixed"), QStringLiteral("fixed"), 0, 6);
    fixed->setLeft(50);
    fixed->setWidth(20);
    report.setValueCallback([](const ReportValueRequest &request, QVariant &value) {
        if (request.name == QLatin1String("TEXT"))
            value = request.recordNo == 1 ? QStringLiteral("short")
                                          : QStringLiteral("a much longer text that needs several lines in a "
                                                           "narrow column of thirty millimetres");
    });
    QVERIFY2(report.prepare(), qPrintable(report.errorString()));
    const PreparedPage &page = report.preparedReport().pages.first();
    const auto longs = items(page, QStringLiteral("memoLong"));
    const auto cells = items(page, QStringLiteral("memoCell"));
    const auto fixeds = items(page, QStringLiteral("memoFixed"));
    // The short text keeps the designed height; the long one grows, and its band with it.
    QCOMPARE(longs[0]->rect.height(), 6.0);
    // Stretch to band gives the cell the band's 10 mm even when nothing in the row grows.
    QCOMPARE(cells[0]->rect.height(), 10.0);
    QVERIFY2(longs[1]->rect.height() > 12, qPrintable(QString::number(longs[1]->rect.height())));
    // The second row starts at 20, so the first row kept its 10 mm band.
    QCOMPARE(longs[1]->rect.top(), 20.0);
    // In the grown row the stretched cell ends where the long memo ends, since the band grew to
    // fit it.
    QCOMPARE(cells[1]->rect.bottom(), longs[1]->rect.bottom());
    QCOMPARE(fixeds[1]->rect.height(), 6.0);
}

void TestReportEngine::textPageWithoutLengthIsOnePage()
{
    Report report;
    ReportPage *page = report.layout().addPage(QStringLiteral("PageMain"));
    // In text mode sizes count characters and lines: 32 columns across, and 0 lines means the page
    // has no fixed length.
    page->setMode(ReportPage::Text);
    page->setColumns(32);
    page->setLines(0);
    page->setMargins(0, 1, 0, 2);
    ReportBand *band = page->addBand(ReportBand::MasterData, QStringLiteral("MasterData1"));
    band->setHeight(1);
    band->setRowCount(100);
    auto *memo = addMemo(band, QStringLiteral("memoRow"), QStringLiteral("[RecordNo]"), 0, 1);
    memo->setWidth(10);
    QVERIFY2(report.prepare(), qPrintable(report.errorString()));
    QCOMPARE(report.pageCount(), 1);
    const PreparedPage &prepared = report.preparedReport().pages.first();
    QCOMPARE(prepared.mode, ReportPage::Text);
    QCOMPARE(prepared.columns, 32);
    // 100 one-line rows plus margins of 1 and 2 lines make 103 rows on one page.
    QCOMPARE(prepared.rows, 103);
    QVERIFY(!prepared.fixedLength);
    // The top margin of 1 line puts record n on line n, so the hundredth sits at 100.
    QCOMPARE(items(prepared, QStringLiteral("memoRow")).last()->rect.top(), 100.0);
}

void TestReportEngine::textPageBreaksAtItsLineCount()
{
    Report report;
    ReportPage *page = report.layout().addPage(QStringLiteral("PageMain"));
    page->setMode(ReportPage::Text);
    page->setColumns(40);
    page->setLines(12);
    page->setMargins(0, 0, 0, 0);
    ReportBand *band = page->addBand(ReportBand::MasterData, QStringLiteral("MasterData1"));
    band->setHeight(1);
    band->setRowCount(30);
    auto *memo = addMemo(band, QStringLiteral("memoRow"), QStringLiteral("line [RecordNo]"), 0, 1);
    memo->setWidth(20);
    ReportBand *footer = page->addBand(ReportBand::PageFooter, QStringLiteral("PageFooter1"));
    footer->setHeight(2);
    // One line down in the 2-line footer, 10 columns wide.
    addMemo(footer, QStringLiteral("memoFooter"), QStringLiteral("[Page]/[PageCount]"), 1, 1)->setWidth(10);
    QVERIFY2(report.prepare(), qPrintable(report.errorString()));
    // 12 lines less a 2-line footer: 10 rows a page.
    QCOMPARE(report.pageCount(), 3);
    QCOMPARE(printed(report, QStringLiteral("memoFooter")), QStringList({"1/3", "2/3", "3/3"}));
    QCOMPARE(items(report.preparedReport().pages[1], QStringLiteral("memoFooter")).first()->rect.top(), 11.0);
    // A line count above 0 makes pages of fixed length, each with the 12 rows set.
    QVERIFY(report.preparedReport().pages[1].fixedLength);
    QCOMPARE(report.preparedReport().pages[1].rows, 12);
}

// Pages keep their items compactly; every item reads back as it was appended, whatever
// it shares with others of its name, and a copied page stays as it was.
void TestReportEngine::preparedItemsReadBackAsAppended()
{
    // Two 4x4 images in different colours, so the two picture items differ only in image and size
    // mode.
    QImage red(4, 4, QImage::Format_RGB32);
    red.fill(Qt::red);
    QImage blue(4, 4, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    QList<PreparedItem> appended;
    PreparedItem a;
    a.name = QStringLiteral("memoCell");
    a.rect = QRectF(10.25, 20.5, 30.125, 5.3);
    a.text = QStringLiteral("Żwir 0-16");
    a.font = QFont(QStringLiteral("Arial"), 9);
    appended << a;
    // b shares a's look but has an empty text, which must read back as empty too.
    PreparedItem b = a; // same look, other place and text
    b.rect = QRectF(40.25, 20.5, 30.125, 5.3);
    b.text = QString();
    appended << b;
    // c keeps a's name while changing every look field, so items of one name can't be assumed to
    // share a look.
    PreparedItem c = a; // same name, other look
    c.text = QStringLiteral("bold");
    c.font.setBold(true);
    c.fillColor = QColor(200, 200, 0);
    c.frameSides = PreparedItem::FrameLeft | PreparedItem::FrameBottom;
    c.frameWidth = 0.5;
    c.hAlign = ReportMemo::Right;
    c.vAlign = ReportMemo::Middle;
    c.wordWrap = false;
    appended << c;
    PreparedItem d;
    d.type = PreparedItem::Picture;
    d.name = QStringLiteral("picLogo");
    d.rect = QRectF(0, 0, 20, 20);
    d.image = red;
    appended << d;
    PreparedItem e = d;
    e.image = blue;
    e.sizeMode = ReportPicture::Stretch;
    appended << e;
    PreparedItem f;
    f.type = PreparedItem::Line;
    f.name = QStringLiteral("lineUnder");
    f.rect = QRectF(0, 30, 100, 0);
    f.lineWidth = 0.7;
    f.lineColor = Qt::darkGreen;
    appended << f;
    // A repeat of a at the end, so an exact duplicate must read back as its own item too.
    appended << a;

    PreparedPage page;
    for (const PreparedItem &item : appended)
        page.items.append(item);
    // Copied before the later appends, so the copy must keep its seven items unchanged.
    const PreparedPage copy = page;
    PreparedPage second;
    // second shares looks with page but starts with no items: only c lands in it, and it still
    // reads back bold.
    second.items.shareLooks(page.items);
    second.items.append(c);
    page.items.append(f);
    // Squeezed after the extra append, and every earlier item must still read back the same.
    page.items.squeeze();

    QCOMPARE(copy.items.size(), appended.size());
    QCOMPARE(page.items.size(), appended.size() + 1);
    for (int i = 0; i < appended.size(); ++i) {
        const PreparedItem &want = appended.at(i);
        // Each item of the copy and of the page is compared field by field with what was appended
        // at that index.
        for (const PreparedItem &got : {copy.items.at(i), page.items.at(i)}) {
            QCOMPARE(got.type, want.type);
            QCOMPARE(got.name, want.name);
            QCOMPARE(got.rect, want.rect);
            QCOMPARE(got.text, want.text);
            QCOMPARE(got.font, want.font);
            QCOMPARE(got.textColor, want.textColor);
            QCOMPARE(got.fillColor, want.fillColor);
            QCOMPARE(got.hAlign, want.hAlign);
            QCOMPARE(got.vAlign, want.vAlign);
            QCOMPARE(got.wordWrap, want.wordWrap);
            QCOMPARE(got.frameSides, want.frameSides);
            QCOMPARE(got.frameWidth, want.frameWidth);
            QCOMPARE(got.image, want.image);
            QCOMPARE(got.sizeMode, want.sizeMode);
            QCOMPARE(got.lineWidth, want.lineWidth);
            QCOMPARE(got.lineColor, want.lineColor);
        }
    }
    // The extra line item appended after the copy sits last on the page only.
    QCOMPARE(page.items.last().name, QStringLiteral("lineUnder"));
    QCOMPARE(second.items.size(), 1);
    QCOMPARE(second.items.first().text, QStringLiteral("bold"));
    QVERIFY(second.items.first().font.bold());
    int seen = 0;
    for (const PreparedItem &item : copy.items)
        seen += item.name == QStringLiteral("memoCell") ? 1 : 0;
    // memoCell counts a, b, c and the repeated a: four.
    QCOMPARE(seen, 4);
}

TARVALO_TEST_MAIN(TestReportEngine)
#include "tst_reportengine.moc"
