// How long the report engine takes for a long weighing report and for tickets:
// preparing, PDF export, PNG export of one page and the dot-matrix text.
// Usage: bench_report [rows]   (default 5000)

#include "report/report.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

void buildWeighingReport(Report &report, ReportTableDataSet &table, int rows)
{
    ReportPage *page = report.layout().addPage(QStringLiteral("Page1"));
    ReportBand *header = page->addBand(ReportBand::PageHeader, QStringLiteral("PageHeader1"));
    header->setHeight(8);
    ReportBand *master = page->addBand(ReportBand::MasterData, QStringLiteral("MasterDataWeightings"));
    master->setHeight(6);
    master->setDataSetName(table.name());
    QStringList fields;
    for (int c = 1; c <= 8; ++c) {
        fields << QStringLiteral("COL%1").arg(c);
        auto *caption = header->addObject<ReportMemo>(QStringLiteral("memoHeader%1").arg(c));
        caption->setGeometry((c - 1) * 23.75, 0, 23.75, 8);
        caption->setText(QStringLiteral("[COL%1]").arg(c));
        caption->setFrame(true);
        report.setVariable(QStringLiteral("COL%1").arg(c), QStringLiteral("Column %1").arg(c));
        auto *cell = master->addObject<ReportMemo>(QStringLiteral("memoCol%1").arg(c));
        cell->setGeometry((c - 1) * 23.75, 0, 23.75, 6);
        cell->setText(QStringLiteral("[%1.\"COL%2\"]").arg(table.name()).arg(c));
        cell->setFrame(true);
    }
    table.setFields(fields);
    for (int r = 0; r < rows; ++r) {
        QVariantList values;
        for (int c = 1; c <= 8; ++c)
            values << QStringLiteral("%1.%2").arg(r).arg(c);
        table.appendRow(values);
    }
    ReportBand *summary = page->addBand(ReportBand::Summary, QStringLiteral("Summary1"));
    auto *sum = summary->addObject<ReportMemo>(QStringLiteral("memoSumNet"));
    sum->setGeometry(0, 0, 190, 6);
    sum->setText(QStringLiteral("Net: [SUM(StrToFloat(<%1.\"COL8\">), MasterDataWeightings)]").arg(table.name()));
    ReportBand *footer = page->addBand(ReportBand::PageFooter, QStringLiteral("PageFooter1"));
    auto *pages = footer->addObject<ReportMemo>(QStringLiteral("memoPages"));
    pages->setGeometry(100, 0, 90, 6);
    pages->setText(QStringLiteral("Page [Page] from [PageCount]"));
    report.registerDataSet(&table);
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 5000;
    QTextStream out(stdout);
    QTemporaryDir dir;
    QElapsedTimer timer;

    Report report;
    ReportTableDataSet table(QStringLiteral("dsReportWeightings1"));
    buildWeighingReport(report, table, rows);

    timer.start();
    if (!report.prepare()) {
        out << "prepare failed: " << report.errorString() << "\n";
        return 1;
    }
    out << "prepare " << rows << " rows (two passes): " << report.pageCount() << " pages in " << timer.elapsed()
        << " ms\n";
    timer.restart();
    report.exportToPdf(dir.filePath(QStringLiteral("report.pdf")));
    out << "PDF export: " << timer.elapsed() << " ms\n";
    timer.restart();
    report.pageImage(0, 150).save(dir.filePath(QStringLiteral("page.png")));
    out << "PNG of one page at 150 dpi: " << timer.elapsed() << " ms\n";

    Report ticket;
    ReportPage *page = ticket.layout().addPage(QStringLiteral("PageMain"));
    page->setMode(ReportPage::Text);
    page->setColumns(40);
    ReportBand *band = page->addBand(ReportBand::MasterData, QStringLiteral("MasterDataAttr"));
    band->setHeight(1);
    band->setRowCount(20);
    auto *memo = band->addObject<ReportMemo>(QStringLiteral("memoAttr"));
    memo->setGeometry(0, 0, 40, 1);
    memo->setText(QStringLiteral("Attribute [RecordNo]: [F_020_VALUE]"));
    ticket.setVariable(QStringLiteral("F_020_VALUE"), QStringLiteral("Żwir płukany 0-16 mm"));
    ticket.textOptions().escModel = ReportTextOptions::EscEpson;
    ticket.textOptions().oemConvert = true;
    timer.restart();
    const int tickets = 200;
    QByteArray bytes;
    for (int i = 0; i < tickets; ++i) {
        ticket.prepare();
        ticket.exportToText(bytes);
    }
    out << "text ticket, prepare and dot-matrix bytes: " << double(timer.elapsed()) / tickets << " ms each\n";
    return 0;
}
