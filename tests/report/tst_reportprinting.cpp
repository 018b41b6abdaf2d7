/*
 * Runs print jobs through a CUPS scheduler that is started once in initTestCase and torn down in
 * cleanupTestCase. When startup fails, the reason is kept, and each test's REQUIRE_CUPS reports it
 * instead of running. Each test adds its own queue, sometimes as the default, and sends a job
 * either straight through RawPrinter or through Report::print. It then asks the server for the
 * jobs that queue captured and compares their bytes, title and copy count. loadTicket gives
 * several tests the same text layout, with a callback that fills every field, so no data set is
 * needed.
 */
#include "platform/rawprinter.h"
#include "report/report.h"
#include "reporttesthelpers.h"
#include "support/cupsserver.h"
#include "support/testdatadir.h"
#include "support/machinerequirement.h"
#include "support/testmain.h"

#include <QPrinterInfo>
#include <QTest>

#include <memory>

// Printing for real: a private CUPS scheduler whose queues write every job to a folder.
// Where cupsd cannot run, these tests skip; the bytes a dot-matrix job hands to CUPS
// are checked without a scheduler in tst_reporttextexport.
class TestReportPrinting : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void noDefaultPrinterIsReported();
    void rawJobReachesTheQueueUnchanged();
    void dotMatrixTicketPrintsAsRawText();
    void defaultPrinterTakesJobsWithoutAName();
    void unknownPrinterIsAnErrorNotAnotherPrinter();
    void graphicReportPrintsWithCopies();
    void cleanupTestCase();

private:
    bool loadTicket(Report &report);

    // Owned here and destroyed in cleanupTestCase, which stops the scheduler after the last test.
    std::unique_ptr<CupsServer> m_cups;
    // Empty when the scheduler started; otherwise it holds the message every test reports through
    // REQUIRE_CUPS.
    QString m_skipReason;
};

// The do/while(false) wrapper makes the macro a single statement, so it can follow an unbraced if.
// It reads m_skipReason, so it only works inside member functions.
#define REQUIRE_CUPS()                                                                                       \
    do {                                                                                                     \
        if (!m_skipReason.isEmpty())                                                                         \
            TARVALO_MISSING(m_skipReason);                                                                    \
    } while (false)

void TestReportPrinting::initTestCase()
{
    m_cups = std::make_unique<CupsServer>();
    QString reason;
    // A failed start does not fail initTestCase: the reason is stored so that each test can report
    // it on its own.
    if (!m_cups->start(&reason))
        m_skipReason = QStringLiteral("CUPS cannot run here: ") + reason;
}

void TestReportPrinting::cleanupTestCase()
{
    m_cups.reset();
}

bool TestReportPrinting::loadTicket(Report &report)
{
    if (!report.load(ReportTest::dataPath(QStringLiteral("sample_ticket_text.fr3"))))
        return false;
    // Every field becomes its name and record number, so field F_010_VALUE on record 0 prints as
    // "F_010_VALUE 0", which defaultPrinterTakesJobsWithoutAName looks for in the job.
    report.setValueCallback([](const ReportValueRequest &request, QVariant &value) {
        value = QStringLiteral("%1 %2").arg(request.name).arg(request.recordNo);
    });
    return true;
}

void TestReportPrinting::noDefaultPrinterIsReported()
{
    REQUIRE_CUPS();
    QString error;
    QVERIFY2(m_cups->addQueue(QStringLiteral("first"), false, &error), qPrintable(error));
    // The queue was added with false, so it is not the default. This slot is declared first, so it
    // runs before any later test makes a queue the default.
    QVERIFY(RawPrinter::defaultPrinter().isEmpty());
    Report report;
    QVERIFY(loadTicket(report));
    report.setDotMatrix(true);
    // Printing with no name and no default fails on the dot-matrix path and the graphic path
    // alike, with the same message.
    QVERIFY(!report.print());
    QCOMPARE(report.errorString(), QStringLiteral("No default printer is set."));
    report.setDotMatrix(false);
    QVERIFY(!report.print());
    QCOMPARE(report.errorString(), QStringLiteral("No default printer is set."));
    // A short wait that finds no job shows that neither path fell back to the only queue there is.
    QVERIFY(m_cups->waitForJobs(QStringLiteral("first"), 1, 300).isEmpty());
}

void TestReportPrinting::rawJobReachesTheQueueUnchanged()
{
    REQUIRE_CUPS();
    QString error;
    QVERIFY2(m_cups->addQueue(QStringLiteral("raw_queue"), false, &error), qPrintable(error));
    // The payload holds an escape prefix, every byte value from 0 to 255 and a form feed, so any
    // translation or filtering by the queue would change the captured bytes.
    QByteArray bytes("\x1b@Weighing\r\n");
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    bytes.append('\f');
    int jobId = 0;
    QVERIFY2(RawPrinter::send(QStringLiteral("raw_queue"), bytes, QStringLiteral("Ticket 12"), &error, &jobId),
             qPrintable(error));
    // send hands back the id CUPS gave the job, which must match the id the server recorded.
    QVERIFY(jobId > 0);
    const auto jobs = m_cups->waitForJobs(QStringLiteral("raw_queue"), 1);
    QCOMPARE(jobs.size(), 1);
    QCOMPARE(jobs.first().id, jobId);
    QCOMPARE(jobs.first().title, QStringLiteral("Ticket 12"));
    QCOMPARE(jobs.first().data, bytes);
    QVERIFY(RawPrinter::printers().contains(QStringLiteral("raw_queue")));
}

void TestReportPrinting::dotMatrixTicketPrintsAsRawText()
{
    REQUIRE_CUPS();
    QString error;
    QVERIFY2(m_cups->addQueue(QStringLiteral("matrix"), false, &error), qPrintable(error));
    Report report;
    QVERIFY2(loadTicket(report), qPrintable(report.errorString()));
    report.setDotMatrix(true);
    report.textOptions().escModel = ReportTextOptions::EscEpson;
    report.textOptions().oemConvert = true;
    report.textOptions().graphicFrames = true;
    report.textOptions().pageBreaks = true;
    QVERIFY2(report.prepare(), qPrintable(report.errorString()));
    QByteArray expected;
    // exportToText with the same options yields the bytes of a single copy, which the job must
    // contain twice.
    QVERIFY2(report.exportToText(expected), qPrintable(report.errorString()));
    QVERIFY(expected.startsWith("\x1b@\xda\xc4"));

    QVERIFY2(report.print(QStringLiteral("matrix"), 2), qPrintable(report.errorString()));
    const auto jobs = m_cups->waitForJobs(QStringLiteral("matrix"), 1);
    QCOMPARE(jobs.size(), 1);
    QCOMPARE(jobs.first().data, expected + expected);
    QCOMPARE(jobs.first().title, QStringLiteral("Ticket"));
}

void TestReportPrinting::defaultPrinterTakesJobsWithoutAName()
{
    REQUIRE_CUPS();
    QString error;
    QVERIFY2(m_cups->addQueue(QStringLiteral("station_default"), true, &error), qPrintable(error));
    // Adding the queue with true made it the default, and RawPrinter sees that at once.
    QCOMPARE(RawPrinter::defaultPrinter(), QStringLiteral("station_default"));
    Report report;
    QVERIFY(loadTicket(report));
    report.setDotMatrix(true);
    QVERIFY2(report.print(), qPrintable(report.errorString()));
    const auto jobs = m_cups->waitForJobs(QStringLiteral("station_default"), 1);
    QCOMPARE(jobs.size(), 1);
    QVERIFY(jobs.first().data.contains("F_010_VALUE 0"));
}

void TestReportPrinting::unknownPrinterIsAnErrorNotAnotherPrinter()
{
    REQUIRE_CUPS();
    QString error;
    QVERIFY2(m_cups->addQueue(QStringLiteral("fallback"), true, &error), qPrintable(error));
    Report report;
    QVERIFY(loadTicket(report));
    report.setDotMatrix(true);
    // An unknown name must fail even though a default queue exists. The dot-matrix path reports
    // the failure with a prefix followed by the reason, while the graphic path refuses the name up
    // front.
    QVERIFY(!report.print(QStringLiteral("Epson LX-300 (gone)")));
    QVERIFY2(report.errorString().startsWith(QStringLiteral("Printing to \"Epson LX-300 (gone)\" failed: ")),
             qPrintable(report.errorString()));
    report.setDotMatrix(false);
    QVERIFY(!report.print(QStringLiteral("Epson LX-300 (gone)")));
    QCOMPARE(report.errorString(), QStringLiteral("The printer \"Epson LX-300 (gone)\" does not exist."));
    // The longer wait gives a misrouted job time to show up on the default queue.
    QVERIFY(m_cups->waitForJobs(QStringLiteral("fallback"), 1, 500).isEmpty());
}

void TestReportPrinting::graphicReportPrintsWithCopies()
{
    REQUIRE_CUPS();
    QString error;
    QVERIFY2(m_cups->addQueue(QStringLiteral("office"), false, &error), qPrintable(error));
    // Graphic printing goes through Qt, so Qt has to list the new queue. On failure, the message
    // shows the names Qt does see.
    QVERIFY2(QPrinterInfo::availablePrinterNames().contains(QStringLiteral("office")),
             qPrintable(QPrinterInfo::availablePrinterNames().join(QLatin1Char(','))));

    Report report;
    QVERIFY(report.load(ReportTest::dataPath(QStringLiteral("sample_report.fr3"))));
    ReportTableDataSet table(QStringLiteral("dsReportWeightings1"), {QStringLiteral("COL1"), QStringLiteral("COL2"),
                                                                     QStringLiteral("COL3")});
    table.appendRow({QStringLiteral("W/77"), QStringLiteral("Gravel"), QStringLiteral("12.50")});
    report.registerDataSet(&table);
    report.setVariable(QStringLiteral("licence_name"), QStringLiteral("Printed letterhead"));
    // The single table row fits on one page, so one PDF job is expected, carrying a copy count of
    // 2.
    QVERIFY2(report.print(QStringLiteral("office"), 2), qPrintable(report.errorString()));

    const auto jobs = m_cups->waitForJobs(QStringLiteral("office"), 1);
    QCOMPARE(jobs.size(), 1);
    // A raw queue passes Qt's PDF through; the copies travel with the job.
    QVERIFY(jobs.first().data.startsWith("%PDF"));
    QCOMPARE(jobs.first().copies, 2);
    QCOMPARE(jobs.first().title, QStringLiteral("Weighing report"));
    TestDataDir dir;
    // The job's bytes are written to a file so that the pdftotext helper can read them back as
    // text.
    const QString pdf = dir.writeFile(QStringLiteral("job.pdf"), jobs.first().data);
    const QString text = ReportTest::pdfText(pdf);
    QVERIFY2(text.contains(QStringLiteral("Printed letterhead")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Net: 12.5")));
    QVERIFY(text.contains(QStringLiteral("Page 1 from 1")));
}

TARVALO_TEST_MAIN(TestReportPrinting)
#include "tst_reportprinting.moc"
