// How long reports take. First, in the fresh process, a report of 10,000 weighings from
// the report procedure to a PDF, next to what its parts cost at least: isql-fb fetching
// the same rows and a bare QPdfWriter writing the same text. Then the report engine
// alone for a long weighing report and for tickets: preparing, PDF export, PNG export of
// one page and the dot-matrix text.
// Usage: bench_report [rows]   (default 5000 for the engine part)

#include "core/cManagerSettings.h"
#include "core/uConnectionFb.h"
#include "core/uDatabaseBuilder.h"
#include "report/report.h"
#include "scales/cItemScale.h"
#include "weighing/cManagerReports.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

namespace {

constexpr int kWeighings = 10000;
constexpr int kType = 301;

// Milliseconds of isql-fb on a script, its output read and dropped; negative on failure.
double runIsql(const QString &database, const QByteArray &script, const QString &dir)
{
    const QString file = QDir(dir).filePath(QStringLiteral("script.sql"));
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(script) != script.size())
        return -1;
    out.close();
    QProcess isql;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ISC_USER"), QStringLiteral("SYSDBA"));
    isql.setProcessEnvironment(env);
    isql.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    isql.start(TDatabaseBuilder::IsqlPath(), {QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("-ch"),
                                              QStringLiteral("UTF8"), QStringLiteral("-i"), file, database});
    if (!isql.waitForFinished(600000) || isql.exitCode() != 0) {
        std::fprintf(stderr, "isql-fb failed: %s\n", isql.readAllStandardError().constData());
        return -1;
    }
    return double(timer.nsecsElapsed()) / 1e6;
}

// A weighing type with a real and a text attribute, and 10,000 weighings with both values.
QByteArray fillScript()
{
    QByteArray s = "insert into ATTRIBUTE_TYPE (ID, NAME, ID_DICT_DATA_TYPE, ID_AUTHOR) values (301, 'Moisture', 12, 1);\n"
                   "insert into ATTRIBUTE_TYPE (ID, NAME, ID_DICT_DATA_TYPE, ID_AUTHOR) values (302, 'Vehicle', 17, 1);\n"
                   "insert into WEIGHTING_TYPE (ID, NAME, ID_AUTHOR) values (301, 'Delivery', 1);\n"
                   "insert into WEIGHT_ATTR_TYPE (ID, ID_WEIGHTING_TYPE, ID_ATTRIBUTE_TYPE, NUMBER_ON_LIST, ID_AUTHOR) "
                   "values (301, 301, 301, 1, 1);\n"
                   "insert into WEIGHT_ATTR_TYPE (ID, ID_WEIGHTING_TYPE, ID_ATTRIBUTE_TYPE, NUMBER_ON_LIST, ID_AUTHOR) "
                   "values (302, 301, 302, 2, 1);\ncommit;\nset term ^ ;\n"
                   "execute block as declare i integer = 0; begin\n"
                   "  while (i < " + QByteArray::number(kWeighings) + ") do begin\n"
                   "    insert into WEIGHTING (ID, WEIGHT_NBR, ID_SCALE, ID_WEIGHTING_TYPE, VALUE_GROSS, VALUE_TARE, "
                   "VALUE_NET, CREATION_DATE, ID_AUTHOR) values (:i + 1000, :i + 1, "
                   + QByteArray::number(TScale::TestScaleId) + ", 301, 1000 + mod(:i, 997) + 0.5, 250, "
                   "750 + mod(:i, 997) + 0.5, dateadd(:i second to timestamp '2026-03-01 06:00:00'), 1);\n"
                   "    insert into WEIGHT_ATTR_VALUE (ID, ID_WEIGHTING, ID_ATTRIBUTE_TYPE, VALUE_FLOAT, ID_AUTHOR) "
                   "values (:i * 2 + 100000, :i + 1000, 301, mod(:i, 30) + 0.25, 1);\n"
                   "    insert into WEIGHT_ATTR_VALUE (ID, ID_WEIGHTING, ID_ATTRIBUTE_TYPE, VALUE_TEXT_100, ID_AUTHOR) "
                   "values (:i * 2 + 100001, :i + 1000, 302, 'WX ' || :i, 1);\n"
                   "    i = i + 1;\n  end\nend^\nset term ; ^\ncommit;\n";
    return s;
}

// What the report reads: the same procedure, the same fields.
QByteArray fetchScript()
{
    return "set heading off;\nselect * from REPORT_WEIGHTINGS_LIST_3(null, null, 0, 301, 0) where (1 = 1) and "
           "(ID_ATTRIBUTE_TYPE = -7 or ID_ATTRIBUTE_TYPE = -6 or ID_ATTRIBUTE_TYPE = -2 or ID_ATTRIBUTE_TYPE = -5 or "
           "ID_ATTRIBUTE_TYPE = -4 or ID_ATTRIBUTE_TYPE = -3 or ID_ATTRIBUTE_TYPE = 301 or ID_ATTRIBUTE_TYPE = 302);\n";
}

// The report of every weighing of the type, eight columns, to a PDF; the rows' texts for
// the bare writer. Milliseconds, negative on failure.
double weighingReport(const QString &pdf, QList<QStringList> &texts, double *prepareMs, QString *error)
{
    QElapsedTimer timer;
    timer.start();
    if (!TConnectionFb::GetInstance()->Connect(QString(), QString(), QString(), QString(), true)) {
        *error = TConnectionFb::GetInstance()->LastError();
        return -1;
    }
    TManagerReports *m = TManagerReports::GetInstance();
    m->ReportsDir = QDir(QStringLiteral(TARVALO_SOURCE_DIR)).filePath(QStringLiteral("resources/reports"));
    TInputForReport &c = m->Criteria();
    c.SetIdWeightingType(kType);
    c.SetDateType(TInputForReport::Range);
    c.SetIdSortField(ReportPseudoField::WeighingNumber);
    m->LoadReportFields();
    for (TReportField *f : m->Fields())
        f->SetChecked(true);
    Report report;
    TResultRec result;
    if (!m->PrepareReport(report, result)) {
        *error = result.Msg;
        return -1;
    }
    *prepareMs = double(timer.nsecsElapsed()) / 1e6;
    if (!report.exportToPdf(pdf)) {
        *error = report.errorString();
        return -1;
    }
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    const MemTable &table = m->ReportTable();
    const QList<int> columns = table.VisibleColumns();
    for (int r = 0; r < table.RecordCount(); ++r) {
        QStringList row;
        for (int c : columns)
            row << table.RecordValue(r, c).toString();
        texts << row;
    }
    std::printf("report pages: %d\n", report.pageCount());
    TManagerReports::ReleaseInstance();
    TConnectionFb::ReleaseInstance();
    return ms;
}

// The same texts in the same grid of cells, without frames, bands or expressions.
double barePdf(const QString &pdf, const QList<QStringList> &rows)
{
    QElapsedTimer timer;
    timer.start();
    QPdfWriter writer(pdf);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageOrientation(QPageLayout::Landscape);
    writer.setResolution(300);
    QPainter p(&writer);
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(8);
    p.setFont(font);
    const double k = 300 / 25.4;
    const int perPage = 34;
    for (int r = 0; r < rows.size(); ++r) {
        if (r > 0 && r % perPage == 0)
            writer.newPage();
        const double top = (50 + (r % perPage) * 5) * k;
        const QStringList &row = rows.at(r);
        const double cell = 277.0 / row.size() * k;
        for (int c = 0; c < row.size(); ++c)
            p.drawText(QRectF(c * cell + 1.5 * k, top, cell - 3 * k, 5 * k), Qt::AlignLeft | Qt::AlignVCenter,
                       row.at(c));
    }
    p.end();
    return double(timer.nsecsElapsed()) / 1e6;
}

// The 10,000-weighing report and its parts' floor; false when it could not run.
bool benchWeighingReport(QTextStream &out)
{
    QTemporaryDir dir;
    qputenv("TARVALO_DATA_DIR", dir.path().toLocal8Bit());
    const QString schema = dir.filePath(QStringLiteral("schema.fdb"));
    QString error;
    if (!TDatabaseBuilder::Create(schema, QDir(QStringLiteral(TARVALO_SOURCE_DIR)).filePath(QStringLiteral("database")),
                                  &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    if (runIsql(schema, fillScript(), dir.path()) < 0)
        return false;
    const QString station = TConnectionFb::LocalDatabasePath();
    QDir().mkpath(QFileInfo(station).absolutePath());
    QFile::remove(station);
    QFile::copy(schema, station);

    QList<QStringList> texts;
    double prepareMs = 0;
    const double report = weighingReport(dir.filePath(QStringLiteral("report.pdf")), texts, &prepareMs, &error);
    TManagerSettings::ReleaseInstance();
    if (report < 0) {
        std::fprintf(stderr, "report failed: %s\n", qPrintable(error));
        return false;
    }
    const double isql = runIsql(station, fetchScript(), dir.path());
    const double bare = barePdf(dir.filePath(QStringLiteral("bare.pdf")), texts);
    out << "report of " << kWeighings << " weighings (" << texts.size() << " rows), procedure to PDF: " << report
        << " ms (rows read and prepared: " << prepareMs << " ms); goal 3000 ms\n";
    out << "isql-fb fetching the same rows: " << isql << " ms\n";
    out << "bare QPdfWriter writing the same text: " << bare << " ms\n";
    if (isql > 0)
        out << "report / (isql-fb + bare writer): " << report / (isql + bare) << " (goal <= 2)\n";
    out.flush();
    return true;
}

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
    if (!benchWeighingReport(out))
        return 1;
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
