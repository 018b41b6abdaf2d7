/*
 * Checks the bytes of text (dot-matrix) export without any printer. It covers golden files per
 * escape model, the style escapes, OEM versus ANSI code pages, box characters, form feeds and page
 * length, how a graphic page lands on the character grid, line wrapping, unknown code pages and
 * copies. ticketBytes loads the sample ticket, fills it through ticketValues, applies the given
 * options and exports. textReport builds a 20-column text page that prints "row N" once per
 * record. When a golden file is missing, this run's output is kept in a file, and mismatches are
 * dumped as hex.
 */
#include "platform/codepage.h"
#include "report/report.h"
#include "report/reporttextgrid.h"
#include "reporttesthelpers.h"
#include "support/testdatadir.h"
#include "support/testmain.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

// The values a ticket fills into the sample text layout.
void ticketValues(const ReportValueRequest &request, QVariant &value)
{
    // Records are counted from 1 here, so record 1 takes the first entry. QStringList::value
    // returns an empty string past the end, so records beyond 3 print blank.
    static const QStringList names = {QStringLiteral("Contractor"), QStringLiteral("Product"),
                                      QStringLiteral("Vehicle")};
    static const QStringList values = {QStringLiteral("Zakład Łódź"), QStringLiteral("Żwir płukany"),
                                       QStringLiteral("WX 1234A")};
    // Upper-casing the name lets the layout use any case. Names not listed below leave value
    // untouched.
    const QString name = request.name.toUpper();
    if (name == QLatin1String("F_010_VALUE"))
        value = QStringLiteral("Weighing receipt No 12/2024");
    else if (name == QLatin1String("ATTR_NAME"))
        value = names.value(request.recordNo - 1);
    else if (name == QLatin1String("ATTR_VALUE"))
        value = values.value(request.recordNo - 1);
    else if (name == QLatin1String("F_042_TEXT"))
        value = QStringLiteral("Net");
    else if (name == QLatin1String("F_042_VALUE"))
        value = QStringLiteral("12 340 kg");
    else if (name == QLatin1String("F_046_TEXT"))
        value = QStringLiteral("Operator");
    else if (name == QLatin1String("F_046_VALUE"))
        value = QStringLiteral("Jan Kowalski");
}

bool ticketBytes(const ReportTextOptions &options, QByteArray &out, QString *error)
{
    Report report;
    if (!report.load(ReportTest::dataPath(QStringLiteral("sample_ticket_text.fr3")))) {
        *error = report.errorString();
        return false;
    }
    report.setValueCallback(ticketValues);
    // Assigning the whole struct replaces every text option, so any field not set by the caller
    // keeps ReportTextOptions' default.
    report.textOptions() = options;
    // exportToText prepares the report itself; there is no separate prepare call.
    if (!report.exportToText(out)) {
        *error = report.errorString();
        return false;
    }
    return true;
}

QString goldenPath(const QString &name)
{
    return ReportTest::dataPath(QStringLiteral("golden/") + name + QStringLiteral(".prn"));
}

// A text page of one band with one memo per given text, one per line.
Report *textReport(QObject *parent, int lines, int rows)
{
    // The report is a child of parent, so callers pass a stack QObject that frees it on return.
    auto *report = new Report(parent);
    ReportPage *page = report->layout().addPage(QStringLiteral("PageMain"));
    page->setMode(ReportPage::Text);
    page->setColumns(20);
    // The test rows pass 0 here for an endless page and 5 for fixed pages.
    page->setLines(lines);
    page->setMargins(0, 0, 0, 0);
    ReportBand *band = page->addBand(ReportBand::MasterData, QStringLiteral("MasterData1"));
    band->setHeight(1);
    band->setRowCount(rows);
    auto *memo = band->addObject<ReportMemo>(QStringLiteral("memoRow"));
    memo->setGeometry(0, 0, 20, 1);
    // [RecordNo] counts from 1, so the output begins "row 1".
    memo->setText(QStringLiteral("row [RecordNo]"));
    return report;
}

} // namespace

class TestReportTextExport : public QObject
{
    Q_OBJECT
private slots:
    void goldenOutput_data();
    void goldenOutput();
    void escapeSets_data();
    void escapeSets();
    void oemAndAnsiCodePages();
    void boxCharactersNeedACodePageThatHasThem();
    void formFeedsAndPageLength_data();
    void formFeedsAndPageLength();
    void graphicPageProjectsOntoTheGrid();
    void wrapping_data();
    void wrapping();
    void unknownCodePageIsAnError();
    void copiesRepeatTheJob();
};

void TestReportTextExport::goldenOutput_data()
{
    QTest::addColumn<QString>("golden");
    QTest::addColumn<int>("escModel");
    QTest::addColumn<bool>("graphicFrames");
    QTest::addColumn<bool>("oemConvert");
    QTest::addColumn<bool>("pageBreaks");

    // Each row names the golden file and the escape model and flags that must reproduce it byte
    // for byte.
    QTest::addRow("None") << "ticket_none" << int(ReportTextOptions::EscNone) << false << false << false;
    QTest::addRow("Epson") << "ticket_epson" << int(ReportTextOptions::EscEpson) << true << true << true;
    QTest::addRow("HP") << "ticket_hp" << int(ReportTextOptions::EscHP) << false << false << true;
    QTest::addRow("IBM") << "ticket_ibm" << int(ReportTextOptions::EscIBM) << true << true << false;
}

void TestReportTextExport::goldenOutput()
{
    QFETCH(QString, golden);
    QFETCH(int, escModel);
    QFETCH(bool, graphicFrames);
    QFETCH(bool, oemConvert);
    QFETCH(bool, pageBreaks);
    ReportTextOptions options;
    options.escModel = escModel;
    options.graphicFrames = graphicFrames;
    options.oemConvert = oemConvert;
    options.pageBreaks = pageBreaks;
    QByteArray actual;
    QString error;
    QVERIFY2(ticketBytes(options, actual, &error), qPrintable(error));

    QFile file(goldenPath(golden));
    if (!file.open(QIODevice::ReadOnly)) {
        // The output is kept so it can be inspected and placed as the golden file before the test
        // fails.
        const QString out = TestPaths::keptFile(QStringLiteral("text-export"), golden + QStringLiteral(".prn"));
        QFile o(out);
        if (o.open(QIODevice::WriteOnly))
            o.write(actual);
        QFAIL(qPrintable(QStringLiteral("no golden file %1; this run's output is in %2").arg(file.fileName(), out)));
    }
    const QByteArray expected = file.readAll();
    // The hex dumps are printed before QCOMPARE so that the exact differing bytes can be read.
    if (actual != expected) {
        qWarning().noquote() << "expected:" << expected.toHex(' ');
        qWarning().noquote() << "actual:  " << actual.toHex(' ');
    }
    QCOMPARE(actual, expected);
}

void TestReportTextExport::escapeSets_data()
{
    QTest::addColumn<int>("escModel");
    QTest::addColumn<QByteArray>("init");
    QTest::addColumn<QByteArray>("bold");
    QTest::addColumn<QByteArray>("boldOff");
    QTest::addColumn<QByteArray>("underline");
    QTest::addColumn<QByteArray>("underlineOff");

    // With every sequence empty, startsWith always holds and the contains checks reduce to the
    // plain text.
    QTest::addRow("None") << 0 << QByteArray() << QByteArray() << QByteArray() << QByteArray() << QByteArray();
    QTest::addRow("Epson") << 1 << QByteArray("\x1b@") << QByteArray("\x1b" "E") << QByteArray("\x1b" "F")
                           << QByteArray("\x1b-1") << QByteArray("\x1b-0");
    QTest::addRow("HP") << 2 << QByteArray("\x1b" "E") << QByteArray("\x1b(s3B") << QByteArray("\x1b(s0B")
                        << QByteArray("\x1b&d0D") << QByteArray("\x1b&d@");
    QTest::addRow("IBM") << 3 << QByteArray("\x1b" "6") << QByteArray("\x1b" "E") << QByteArray("\x1b" "F")
                         << QByteArray("\x1b-1") << QByteArray("\x1b-0");
}

void TestReportTextExport::escapeSets()
{
    QFETCH(int, escModel);
    QFETCH(QByteArray, init);
    QFETCH(QByteArray, bold);
    QFETCH(QByteArray, boldOff);
    QFETCH(QByteArray, underline);
    QFETCH(QByteArray, underlineOff);
    ReportTextOptions options;
    options.escModel = escModel;
    QByteArray out;
    QString error;
    QVERIFY2(ticketBytes(options, out, &error), qPrintable(error));
    QVERIFY(out.startsWith(init));
    // The bold title, the underlined "Net" and the bold net value.
    QVERIFY(out.contains(bold + "Weighing receipt No 12/2024" + boldOff + "      "));
    QVERIFY(out.contains(underline + "Net" + underlineOff));
    QVERIFY(out.contains(bold + "12 340 kg" + boldOff + "\r\n"));
    // With no escape model, not a single ESC byte may appear anywhere in the output.
    if (escModel == 0)
        QVERIFY(!out.contains('\x1b'));
}

void TestReportTextExport::oemAndAnsiCodePages()
{
    ReportTextOptions options;
    options.oemConvert = true;
    QByteArray oem;
    QString error;
    QVERIFY2(ticketBytes(options, oem, &error), qPrintable(error));
    options.oemConvert = false;
    QByteArray ansi;
    QVERIFY2(ticketBytes(options, ansi, &error), qPrintable(error));
    // "Żwir płukany": Ż is 0xBD in CP852 and 0xAF in CP1250, ł 0x88 and 0xB3.
    QVERIFY(oem.contains("\xbdwir p\x88ukany"));
    QVERIFY(ansi.contains("\xafwir p\xb3ukany"));
    // Decoding the OEM bytes back as CP852 must yield the contractor name exactly once, so the
    // conversion round-trips.
    QCOMPARE(CodePage::toUnicode(oem, "CP852").count(QStringLiteral("Zakład Łódź")), 1);
}

void TestReportTextExport::boxCharactersNeedACodePageThatHasThem()
{
    ReportTextOptions options;
    options.graphicFrames = true;
    options.oemConvert = true;
    QByteArray oem;
    QString error;
    QVERIFY2(ticketBytes(options, oem, &error), qPrintable(error));
    // CP852: corner 0xDA, line 0xC4, corner 0xBF.
    QVERIFY(oem.startsWith("\xda\xc4\xc4"));
    // The closing corner is the last character before the line's CR LF.
    QVERIFY(oem.contains("\xc4\xbf\r\n"));

    options.oemConvert = false; // CP1250 has no box characters
    QByteArray ansi;
    QVERIFY2(ticketBytes(options, ansi, &error), qPrintable(error));
    // Without OEM conversion, frames fall back to the ASCII characters +, - and |.
    QVERIFY(ansi.startsWith("+---"));
    QVERIFY(ansi.contains("|     "));

    options.graphicFrames = false;
    options.oemConvert = true;
    QVERIFY2(ticketBytes(options, oem, &error), qPrintable(error));
    // With graphicFrames off, frames stay ASCII even when OEM conversion is on.
    QVERIFY(oem.startsWith("+---"));
}

void TestReportTextExport::formFeedsAndPageLength_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("pageBreaks");
    QTest::addColumn<int>("formFeeds");
    QTest::addColumn<int>("lineEnds");

    // Fixed pages of 5 lines hold 5 rows each; without form feeds they are padded.
    QTest::addRow("fixed length, page breaks") << 5 << 7 << true << 2 << 7;
    // Seven rows on 5-line pages fill pages of 5 and 2 rows. With breaks, each page ends in a form
    // feed (2), and 7 lines end. Without breaks, the second page is padded with 3 blank lines,
    // making 10 line ends.
    QTest::addRow("fixed length, padded") << 5 << 7 << false << 0 << 10;
    // An endless page holds all seven rows, and with breaks on, a single form feed ends it.
    QTest::addRow("endless, page break") << 0 << 7 << true << 1 << 7;
    QTest::addRow("endless, plain") << 0 << 7 << false << 0 << 7;
}

void TestReportTextExport::formFeedsAndPageLength()
{
    QFETCH(int, lines);
    QFETCH(int, rows);
    QFETCH(bool, pageBreaks);
    QFETCH(int, formFeeds);
    QFETCH(int, lineEnds);
    QObject owner;
    Report *report = textReport(&owner, lines, rows);
    report->textOptions().pageBreaks = pageBreaks;
    QByteArray out;
    QVERIFY2(report->exportToText(out), qPrintable(report->errorString()));
    QCOMPARE(int(out.count('\f')), formFeeds);
    QCOMPARE(int(out.count("\r\n")), lineEnds);
    QVERIFY(out.startsWith("row 1\r\nrow 2\r\n"));
    if (pageBreaks && lines > 0)
        QVERIFY(out.contains("row 5\r\n\frow 6\r\n"));
}

void TestReportTextExport::graphicPageProjectsOntoTheGrid()
{
    Report report;
    ReportPage *page = report.layout().addPage(QStringLiteral("PageMain"));
    page->setPaperSize(ReportPage::PaperCustom);
    page->setPaperWidth(76.2);  // 30 columns
    page->setPaperHeight(42.3); // 10 lines
    // The width already exceeds the height, so landscape keeps 76.2 by 42.3 mm, which gives 30
    // columns and 10 lines.
    page->setOrientation(ReportPage::Landscape);
    page->setMargins(0, 0, 0, 0);
    ReportBand *band = page->addBand(ReportBand::Title, QStringLiteral("Title1"));
    band->setHeight(20);
    auto *memo = band->addObject<ReportMemo>(QStringLiteral("memo"));
    // At 10 columns per inch, 5.08 mm is 0.2 in, or column 2, and 25.4 mm is 10 columns. At 6
    // lines per inch, 4.2333 mm is one line.
    memo->setGeometry(5.08, 4.2333, 25.4, 4.2333); // column 2, line 1, 10 wide
    memo->setText(QStringLiteral("graphic"));
    auto *line = band->addObject<ReportLine>(QStringLiteral("line"));
    line->setGeometry(0, 12.7, 76.2, 0); // line 3
    QVERIFY2(report.prepare(), qPrintable(report.errorString()));
    const ReportTextGrid grid = ReportTextGrid::fromPage(report.preparedReport().pages.first());
    QCOMPARE(grid.columns(), 30);
    QCOMPARE(grid.rows(), 10);
    // Rows count from 0, so row 1 is the second line, and columns 0 and 1 stay blank before
    // "graphic".
    QCOMPARE(grid.rowText(1, false), QStringLiteral("  graphic"));
    // A line at 12.7 mm (half an inch, or 3 lines at 6 per inch) spanning the full width becomes
    // 30 dashes.
    QCOMPARE(grid.rowText(3, false), QString(30, QLatin1Char('-')));
}

void TestReportTextExport::wrapping_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("wordWrap");
    QTest::addColumn<QStringList>("expected");

    QTest::addRow("fits") << "Net 12 kg" << 10 << true << QStringList({"Net 12 kg"});
    // "Weight values" is 13 characters, over 12, so it breaks after "Weight". "values are" is 10
    // and fits, but adding " visible" would not.
    QTest::addRow("between words") << "Weight values are visible" << 12 << true
                                   << QStringList({"Weight", "values are", "visible"});
    // A word longer than the width is cut at exactly the width: 16 letters at 6 give 6, 6 and 4.
    QTest::addRow("long word cut") << "ABCDEFGHIJKLMNOP" << 6 << true << QStringList({"ABCDEF", "GHIJKL", "MNOP"});
    // CR LF and a bare LF both end a line, and neither is kept in the result.
    QTest::addRow("line breaks kept") << "one\r\ntwo\nthree" << 10 << true << QStringList({"one", "two", "three"});
    // With wordWrap off, the line is returned whole even though it is wider than 6.
    QTest::addRow("no wrap keeps the line") << "Weight values" << 6 << false << QStringList({"Weight values"});
}

void TestReportTextExport::wrapping()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(bool, wordWrap);
    QFETCH(QStringList, expected);
    QCOMPARE(ReportTextGrid::wrap(text, width, wordWrap), expected);
}

void TestReportTextExport::unknownCodePageIsAnError()
{
    ReportTextOptions options;
    options.oemConvert = true;
    // The code page is used only when oemConvert is on, and an unavailable name must give this
    // exact message.
    options.oemCodePage = "CP99999";
    QByteArray out;
    QString error;
    QVERIFY(!ticketBytes(options, out, &error));
    QCOMPARE(error, QStringLiteral("The code page CP99999 is not available."));
}

void TestReportTextExport::copiesRepeatTheJob()
{
    QObject owner;
    // An endless page with two rows. The expected bytes show one copy as the init sequence plus
    // both rows with no form feed, and three copies repeat it whole, init included.
    Report *report = textReport(&owner, 0, 2);
    QVERIFY(report->prepare());
    ReportPrintOptions options;
    options.dotMatrix = true;
    options.copies = 3;
    options.text.escModel = ReportTextOptions::EscEpson;
    QByteArray bytes;
    QString error;
    // dotMatrixBytes works from the prepared report, so prepare has to run first, as it does
    // above.
    QVERIFY2(ReportOutput::dotMatrixBytes(report->preparedReport(), options, bytes, &error), qPrintable(error));
    const QByteArray one = QByteArray("\x1b@row 1\r\nrow 2\r\n");
    QCOMPARE(bytes, one + one + one);
}

TARVALO_TEST_MAIN(TestReportTextExport)
#include "tst_reporttextexport.moc"
