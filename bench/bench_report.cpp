// How long reports take, each in a fresh process as a user starts one, on databases kept
// between runs in a bench data folder (TARVALO_BENCH_DATA, or bench-data beside the build's
// bin folder; built once, inside the engine, the first time):
//   - 1,000,000 weighings over 100 days (10,000 a day), each with a real and a text value;
//   - 10,000 weighings, that same day only.
// A one-day report (10,000 weighings, eight columns) from the report procedure to a PDF,
// on each database, next to its floor: a process that fetches the same rows of the same
// procedure (values taken, nothing formatted) and writes the report's texts in the same
// grid with a bare QPdfWriter. The sides alternate for the rounds asked (at least three)
// after one unmeasured run of each, so both read from a warm file cache; min, median and
// max of wall and CPU time are printed. Then the peak memory of a ten-day report (100,000
// weighings), and the report engine alone for a long synthetic report and for tickets.
// Usage: bench_report [rounds] [engine rows]   (defaults 3 and 5000)
//        bench_report --database-names           (the cached databases' paths)

#include "benchstats.h"
#include "core/cManagerSettings.h"
#include "core/uConnectionFb.h"
#include "core/uDatabaseBuilder.h"
#include "report/report.h"
#include "scales/cItemScale.h"
#include "weighing/cManagerReports.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlError>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

using BenchStats::Series;

// The weighing type the fill script creates and that every report here selects.
constexpr int kType = 301;
// Weighings come 86,400,000 ms / 10,000 = 8640 ms apart, so each day holds exactly 10,000.
constexpr int kPerDay = 10000;
constexpr int kDays = 100;
// Weighings per execute block, each block followed by a commit. The million-weighing fill runs as
// 20 blocks.
constexpr int kFillChunk = 50000;
// The reported day, the second of the big database's hundred.
const QDate kDay(2026, 1, 2);

// Milliseconds of isql-fb on a script; negative on failure.
double runIsql(const QString &database, const QByteArray &script, const QString &dir)
{
    const QString file = QDir(dir).filePath(QStringLiteral("fill.sql"));
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(script) != script.size())
        return -1;
    out.close();
    QProcess isql;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ISC_USER"), QStringLiteral("SYSDBA"));
    isql.setProcessEnvironment(env);
    // stdout is thrown away. Only stderr is read, and only when isql-fb fails.
    isql.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    isql.start(TDatabaseBuilder::IsqlPath(), {QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("-ch"),
                                              QStringLiteral("UTF8"), QStringLiteral("-i"), file, database});
    // An hour's limit, enough for the million-weighing fill.
    if (!isql.waitForFinished(3600000) || isql.exitCode() != 0) {
        std::fprintf(stderr, "isql-fb failed: %s\n", isql.readAllStandardError().constData());
        return -1;
    }
    return double(timer.nsecsElapsed()) / 1e6;
}

// A weighing type with a real and a text attribute; weighings 8.64 s apart (10,000 a day)
// from the first day on, each with both values.
QByteArray fillScript(const QDate &firstDay, int weighings)
{
    QByteArray s = "insert into ATTRIBUTE_TYPE (ID, NAME, ID_DICT_DATA_TYPE, ID_AUTHOR) values (301, 'Moisture', 12, 1);\n"
                   "insert into ATTRIBUTE_TYPE (ID, NAME, ID_DICT_DATA_TYPE, ID_AUTHOR) values (302, 'Vehicle', 17, 1);\n"
                   "insert into WEIGHTING_TYPE (ID, NAME, ID_AUTHOR) values (301, 'Delivery', 1);\n"
                   "insert into WEIGHT_ATTR_TYPE (ID, ID_WEIGHTING_TYPE, ID_ATTRIBUTE_TYPE, NUMBER_ON_LIST, ID_AUTHOR) "
                   "values (301, 301, 301, 1, 1);\n"
                   "insert into WEIGHT_ATTR_TYPE (ID, ID_WEIGHTING_TYPE, ID_ATTRIBUTE_TYPE, NUMBER_ON_LIST, ID_AUTHOR) "
                   "values (302, 301, 302, 2, 1);\ncommit;\nset term ^ ;\n";
    // Midnight of the first day. Weighing i is placed i × 8640 ms after it, so i = 10,000 falls on
    // the next midnight.
    const QByteArray first = "timestamp '" + firstDay.toString(Qt::ISODate).toLatin1() + " 00:00:00'";
    // Chunks run from, to: 0 to 50,000, then 50,000 to 100,000, and so on. The last one is cut to
    // the count asked, so 10,000 weighings make a single block.
    for (int from = 0; from < weighings; from += kFillChunk) {
        const int to = std::min(weighings, from + kFillChunk);
        // Weighing i gets ID i + 1000, number i + 1 and net = gross − 250. Its two values get IDs
        // 2i + 1000 and 2i + 1001, which differ from each other and from every other weighing's.
        // set term ^ keeps the semicolons inside the block from ending the statement.
        s += "execute block as declare i integer = " + QByteArray::number(from) + "; begin\n"
             "  while (i < " + QByteArray::number(to) + ") do begin\n"
             "    insert into WEIGHTING (ID, WEIGHT_NBR, ID_SCALE, ID_WEIGHTING_TYPE, VALUE_GROSS, VALUE_TARE, "
             "VALUE_NET, CREATION_DATE, ID_AUTHOR) values (:i + 1000, :i + 1, "
             + QByteArray::number(TScale::TestScaleId) + ", 301, 1000 + mod(:i, 997) + 0.5, 250, "
             "750 + mod(:i, 997) + 0.5, dateadd(:i * 8640 millisecond to " + first + "), 1);\n"
             "    insert into WEIGHT_ATTR_VALUE (ID, ID_WEIGHTING, ID_ATTRIBUTE_TYPE, VALUE_FLOAT, ID_AUTHOR) "
             "values (:i * 2 + 1000, :i + 1000, 301, mod(:i, 30) + 0.25, 1);\n"
             "    insert into WEIGHT_ATTR_VALUE (ID, ID_WEIGHTING, ID_ATTRIBUTE_TYPE, VALUE_TEXT_100, ID_AUTHOR) "
             "values (:i * 2 + 1001, :i + 1000, 302, 'WX ' || :i, 1);\n"
             "    i = i + 1;\n  end\nend^\ncommit^\n";
    }
    // The terminator is set back to ';'.
    s += "set term ; ^\n";
    return s;
}

QString benchDataDir()
{
    const QString env = qEnvironmentVariable("TARVALO_BENCH_DATA");
    if (!env.isEmpty())
        return env;
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../bench-data"));
}

// The cached database of that many weighings, built when missing; its name carries a
// digest of the schema scripts and the fill, so a changed schema builds anew.
QString cachedDatabase(const QDate &firstDay, int weighings, bool build = true)
{
    const QString sqlDir = QDir(QStringLiteral(TARVALO_SOURCE_DIR)).filePath(QStringLiteral("database"));
    // The name depends on the content of every schema script and of the fill. A script that cannot
    // be opened adds nothing to the digest.
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const QString &file : TDatabaseBuilder::ScriptFiles(sqlDir)) {
        QFile f(file);
        if (f.open(QIODevice::ReadOnly))
            hash.addData(f.readAll());
    }
    const QByteArray fill = fillScript(firstDay, weighings);
    hash.addData(fill);
    const QString dir = benchDataDir();
    QDir().mkpath(dir);
    const QString path = QDir(dir).filePath(QStringLiteral("report-%1-%2.fdb")
                                                .arg(weighings)
                                                .arg(QString::fromLatin1(hash.result().toHex().left(12))));
    // With build false the path is returned even when no file is there, as --database-names wants.
    if (QFileInfo::exists(path) || !build)
        return path;
    std::printf("building %s (%d weighings) ...\n", qPrintable(path), weighings);
    std::fflush(stdout);
    QElapsedTimer timer;
    timer.start();
    // Built under a .build name and renamed only once complete. An interrupted build never leaves
    // a file under the final name that later runs would take as finished.
    const QString partial = path + QStringLiteral(".build");
    QFile::remove(partial);
    QString error;
    QTemporaryDir tmp;
    if (!TDatabaseBuilder::Create(partial, sqlDir, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return QString();
    }
    if (runIsql(partial, fill, tmp.path()) < 0 || !QFile::rename(partial, path)) {
        QFile::remove(partial);
        return QString();
    }
    std::printf("  built in %.1f s\n", double(timer.elapsed()) / 1000);
    return path;
}

QString stamp(const QDateTime &t)
{
    // Milliseconds are kept so the times survive the trip through the child's arguments, which
    // main parses in this same format.
    return t.toString(Qt::ISODateWithMs);
}

// --- the child processes ------------------------------------------------------

// The report of every weighing of the type in the period, all its fields, prepared as the
// program prepares it. False with *error when it fails.
bool prepareReport(Report &report, const QDateTime &start, const QDateTime &stop, QString *error)
{
    if (!TConnectionFb::GetInstance()->Connect(QString(), QString(), QString(), QString(), true)) {
        *error = TConnectionFb::GetInstance()->LastError();
        return false;
    }
    TManagerReports *m = TManagerReports::GetInstance();
    m->ReportsDir = QDir(QStringLiteral(TARVALO_SOURCE_DIR)).filePath(QStringLiteral("resources/reports"));
    TInputForReport &c = m->Criteria();
    c.SetIdWeightingType(kType);
    c.SetDateType(TInputForReport::Range);
    c.SetDateStart(start);
    c.SetDateStop(stop);
    // Sorted by weighing number, and below every field is checked, as for "all its fields".
    c.SetIdSortField(ReportPseudoField::WeighingNumber);
    m->LoadReportFields();
    for (TReportField *f : m->Fields())
        f->SetChecked(true);
    TResultRec result;
    if (!m->PrepareReport(report, result)) {
        *error = result.Msg;
        return false;
    }
    return true;
}

int childReport(const QDateTime &start, const QDateTime &stop, const QString &pdf)
{
    Report report;
    QString error;
    if (!prepareReport(report, start, stop, &error) || !report.exportToPdf(pdf)) {
        std::fprintf(stderr, "report failed: %s%s\n", qPrintable(error), qPrintable(report.errorString()));
        return 1;
    }
    // The parent reads the figure after "peak " in this line.
    std::printf("pages %d rows %d peak %.1f\n", report.pageCount(),
                int(TManagerReports::GetInstance()->ReportTable().RecordCount()), BenchStats::peakRssMb());
    std::fflush(stdout);
    // _Exit skips destructors and atexit handlers and does not flush stdio. That is why stdout is
    // flushed just above.
    std::_Exit(0); // tearing down is not the report's time
}

// The report table's texts, one row a line, cells separated by tabs: what the bare writer writes.
int childTexts(const QDateTime &start, const QDateTime &stop, const QString &file)
{
    Report report;
    QString error;
    if (!prepareReport(report, start, stop, &error)) {
        std::fprintf(stderr, "report failed: %s\n", qPrintable(error));
        return 1;
    }
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return 1;
    const MemTable &table = TManagerReports::GetInstance()->ReportTable();
    const QList<int> columns = table.VisibleColumns();
    for (int r = 0; r < table.RecordCount(); ++r) {
        QStringList row;
        for (int c : columns)
            row << table.RecordValue(r, c).toString();
        out.write(row.join(QLatin1Char('\t')).toUtf8() + '\n');
    }
    // Closed before _Exit so the file is complete on disk.
    out.close();
    std::_Exit(0);
}

// What a report cannot do without: the same rows of the same procedure fetched (values
// taken as they come), and the same texts in the same grid of cells through a bare
// QPdfWriter, without frames, bands or expressions.
int childBare(const QString &database, const QDateTime &start, const QDateTime &stop, const QString &textFile,
              const QString &pdf)
{
#if defined(__GLIBC__)
    // The same heap limits the report output sets for its page buffers: the floor must
    // not pay for a trim the report no longer does.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    // With glibc, free space at the top of the heap goes back to the system only above this trim
    // threshold.
    mallopt(M_TRIM_THRESHOLD, 128 * 1024 * 1024);
#endif
    // The texts childTexts wrote from the same day's report. Empty lines are dropped.
    QFile in(textFile);
    if (!in.open(QIODevice::ReadOnly))
        return 1;
    QList<QStringList> rows;
    for (const QByteArray &line : in.readAll().split('\n'))
        if (!line.isEmpty())
            rows << QString::fromUtf8(line).split(QLatin1Char('\t'));

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"));
    db.setDatabaseName(database);
    db.setUserName(QStringLiteral("SYSDBA"));
    // The connection uses UTF8, as isql-fb does in this bench.
    db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    if (!db.open()) {
        std::fprintf(stderr, "bare: %s\n", qPrintable(db.lastError().text()));
        return 1;
    }
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // The eight attribute IDs listed here include 301 and 302 from the fill script.
    q.prepare(QStringLiteral("select * from REPORT_WEIGHTINGS_LIST_3(:DS, :DE, 0, :T, 0) where (1 = 1) and "
                             "(ID_ATTRIBUTE_TYPE = -7 or ID_ATTRIBUTE_TYPE = -6 or ID_ATTRIBUTE_TYPE = -2 or "
                             "ID_ATTRIBUTE_TYPE = -5 or ID_ATTRIBUTE_TYPE = -4 or ID_ATTRIBUTE_TYPE = -3 or "
                             "ID_ATTRIBUTE_TYPE = 301 or ID_ATTRIBUTE_TYPE = 302)"));
    q.bindValue(QStringLiteral(":DS"), start);
    q.bindValue(QStringLiteral(":DE"), stop);
    q.bindValue(QStringLiteral(":T"), kType);
    if (!q.exec()) {
        std::fprintf(stderr, "bare: %s\n", qPrintable(q.lastError().text()));
        return 1;
    }
    // fetched counts rows. sink counts the non-null values of the first nine columns, so every
    // value is really taken. Both are printed, so the loop's work is used.
    qint64 fetched = 0;
    qint64 sink = 0;
    while (q.next()) {
        ++fetched;
        for (int c = 0; c < 9; ++c)
            sink += q.value(c).isNull() ? 0 : 1;
    }

    QPdfWriter writer(pdf);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageOrientation(QPageLayout::Landscape);
    writer.setResolution(300);
    QPainter p(&writer);
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(8);
    p.setFont(font);
    // Dots per millimetre at 300 dpi: about 11.81.
    const double k = 300 / 25.4;
    const int perPage = 34;
    for (int r = 0; r < rows.size(); ++r) {
        // Every 34 rows begin a new page: row 34 is the first on page 2, at 50 mm from the top.
        if (r > 0 && r % perPage == 0)
            writer.newPage();
        const double top = (50 + (r % perPage) * 5) * k;
        const QStringList &row = rows.at(r);
        // 277 mm shared equally among the row's cells, for example 34.625 mm each with eight
        // cells. The text is inset 1.5 mm on each side.
        const double cell = 277.0 / row.size() * k;
        for (int c = 0; c < row.size(); ++c)
            p.drawText(QRectF(c * cell + 1.5 * k, top, cell - 3 * k, 5 * k), Qt::AlignLeft | Qt::AlignVCenter,
                       row.at(c));
    }
    // Ends the painter, which finishes the PDF before _Exit.
    p.end();
    std::printf("fetched %lld values %lld\n", fetched, sink);
    std::fflush(stdout);
    std::_Exit(0);
}

// --- the parent -----------------------------------------------------------------

struct Run
{
    // -1 marks a failed run.
    double wallMs = -1;
    double cpuMs = 0;
    QByteArray out;
};

// A fresh process of this program in the child mode given; its wall and CPU time.
Run runChild(const QStringList &args, const QString &dataDir)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TARVALO_DATA_DIR"), dataDir);
    env.insert(QStringLiteral("ISC_USER"), QStringLiteral("SYSDBA"));
    // Offscreen unless the caller has already chosen a platform.
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    Run run;
    // The CPU time of children reaped between the two readings. waitForFinished reaps this child,
    // so the difference is its own time, scaled by 1000 into cpuMs.
    const BenchStats::Cpu before = BenchStats::childrenCpu();
    QElapsedTimer timer;
    timer.start();
    child.start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--child")} + args);
    // A timeout, a crash or a nonzero exit leaves wallMs at -1.
    if (!child.waitForFinished(600000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return run;
    run.wallMs = double(timer.nsecsElapsed()) / 1e6;
    run.cpuMs = (BenchStats::childrenCpu().total - before.total) * 1000;
    run.out = child.readAllStandardOutput().trimmed();
    return run;
}

// A station's data folder whose local database is the cached file.
QString stationFor(const QString &database, const QString &root, const QString &name)
{
    const QString dir = QDir(root).filePath(name);
    QDir().mkpath(QDir(dir).filePath(QStringLiteral("database")));
    // A link, not a copy: the station reads the cached database in place.
    QFile::link(database, QDir(dir).filePath(QStringLiteral("database/Tarvalo.fdb")));
    return dir + QLatin1Char('/');
}

double peakOf(const QByteArray &out)
{
    // "pages 300 rows 10000 peak 85.3" gives 85.3. Output without "peak ", such as the bare
    // side's, gives -1.
    const int at = out.indexOf("peak ");
    return at < 0 ? -1 : out.mid(at + 5).trimmed().toDouble();
}

bool benchWeighingReports(int rounds)
{
    // The big database starts the day before kDay, so kDay is its second day. The small one holds
    // kDay only.
    const QString big = cachedDatabase(kDay.addDays(-1), kPerDay * kDays);
    const QString small = cachedDatabase(kDay, kPerDay);
    if (big.isEmpty() || small.isEmpty())
        return false;
    QTemporaryDir tmp;
    const QString bigStation = stationFor(big, tmp.path(), QStringLiteral("big"));
    const QString smallStation = stationFor(small, tmp.path(), QStringLiteral("small"));
    const QString start = stamp(QDateTime(kDay, QTime(0, 0)));
    const QString stop = stamp(QDateTime(kDay, QTime(23, 59, 59, 999)));
    const QString texts = tmp.filePath(QStringLiteral("texts.txt"));
    const QString pdf = tmp.filePath(QStringLiteral("out.pdf"));

    // The texts are taken once from the big station. Both bare sides write that one file, since
    // both databases hold the same day.
    if (runChild({QStringLiteral("texts"), start, stop, texts}, bigStation).wallMs < 0) {
        std::fprintf(stderr, "the report's texts could not be taken\n");
        return false;
    }
    struct Side
    {
        const char *label;
        QStringList args;
        QString station;
        Series wall, cpu;
        double peak = -1;
    };
    Side sides[] = {
        {"report, 1,000,000-weighing database", {QStringLiteral("report"), start, stop, pdf}, bigStation, {}, {}, -1},
        {"fetch + bare QPdfWriter, 1,000,000", {QStringLiteral("bare"), big, start, stop, texts, pdf}, bigStation, {},
         {}, -1},
        {"report, 10,000-weighing database", {QStringLiteral("report"), start, stop, pdf}, smallStation, {}, {}, -1},
        {"fetch + bare QPdfWriter, 10,000", {QStringLiteral("bare"), small, start, stop, texts, pdf}, smallStation,
         {}, {}, -1},
    };
    constexpr int kSides = 4;
    // One unmeasured run of each side: every side reads from a warm file cache.
    for (Side &side : sides)
        if (runChild(side.args, side.station).wallMs < 0) {
            std::fprintf(stderr, "%s failed\n", side.label);
            return false;
        }
    for (int round = 0; round < rounds; ++round) {
        std::printf("round %d, load %s\n", round + 1, BenchStats::load().constData());
        std::fflush(stdout);
        for (int i = 0; i < kSides; ++i) {
            // Alternate: odd rounds run the sides in the opposite order.
            Side &side = sides[round % 2 ? kSides - 1 - i : i];
            const Run run = runChild(side.args, side.station);
            if (run.wallMs < 0) {
                std::fprintf(stderr, "%s failed\n", side.label);
                return false;
            }
            side.wall.add(run.wallMs);
            side.cpu.add(run.cpuMs);
            // The highest peak over the rounds. The bare sides print no peak and stay at -1.
            if (peakOf(run.out) > side.peak)
                side.peak = peakOf(run.out);
        }
    }
    std::printf("one-day report of %d weighings to PDF, fresh processes, %d rounds:\n", kPerDay, rounds);
    for (const Side &side : sides) {
        std::printf(" %s\n", side.label);
        BenchStats::printRow("wall", side.wall, "ms");
        BenchStats::printRow("CPU (user + system)", side.cpu, "ms");
    }
    const double bigRatio = sides[0].wall.median() / sides[1].wall.median();
    const double smallRatio = sides[2].wall.median() / sides[3].wall.median();
    std::printf("report / floor (wall medians): %.2f on 1,000,000, %.2f on 10,000 (goal <= 2)\n", bigRatio, smallRatio);
    std::printf("report / floor (CPU medians): %.2f on 1,000,000, %.2f on 10,000\n",
                sides[0].cpu.median() / sides[1].cpu.median(), sides[2].cpu.median() / sides[3].cpu.median());
    std::printf("report on 1,000,000: %.0f ms wall median (goal <= 3000 ms)\n", sides[0].wall.median());
    std::printf("report on 1,000,000 / on 10,000 (wall medians): %.2f (goal <= 1.10)\n",
                sides[0].wall.median() / sides[2].wall.median());
    // sides[0] is the one-day report on the big database: 10,000 weighings.
    std::printf("peak memory of the 10,000-weighing report: %.1f MB\n", sides[0].peak);

    // Ten days of the big database: 100,000 weighings.
    const Run tenDays = runChild({QStringLiteral("report"), start,
                                  stamp(QDateTime(kDay.addDays(9), QTime(23, 59, 59, 999))), pdf},
                                 bigStation);
    if (tenDays.wallMs < 0) {
        std::fprintf(stderr, "the ten-day report failed\n");
        return false;
    }
    const double peak = peakOf(tenDays.out);
    std::printf("report of %d weighings (%s): %.0f ms wall, %.0f ms CPU, peak memory %.1f MB (goal < 200 MB)\n",
                kPerDay * 10, tenDays.out.constData(), tenDays.wallMs, tenDays.cpuMs, peak);
    if (sides[0].peak > 0)
        std::printf("memory per weighing beyond the first 10,000: %.0f bytes (goal well under 1 kB)\n",
                    (peak - sides[0].peak) * 1024 * 1024 / (kPerDay * 9));
    std::fflush(stdout);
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
        // Eight columns of 23.75 mm make 190 mm, the width the summary memo also uses.
        caption->setGeometry((c - 1) * 23.75, 0, 23.75, 8);
        caption->setText(QStringLiteral("[COL%1]").arg(c));
        caption->setFrame(true);
        // The header captions read COL1 to COL8 as report variables. The cells read the same names
        // as fields of the data set.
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
    // The footer's page count needs the total number of pages, hence the "two passes" in the
    // printed figure.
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
    const QStringList args = app.arguments();
    // report and texts need six arguments (program, --child, mode, start, stop, file) and bare
    // needs eight. Anything else exits with 2, which runChild treats as a failure.
    if (args.size() >= 3 && args.at(1) == QStringLiteral("--child")) {
        const QString mode = args.at(2);
        const auto at = [&](int i) { return QDateTime::fromString(args.value(i), Qt::ISODateWithMs); };
        if (mode == QStringLiteral("report") && args.size() == 6)
            return childReport(at(3), at(4), args.at(5));
        if (mode == QStringLiteral("texts") && args.size() == 6)
            return childTexts(at(3), at(4), args.at(5));
        if (mode == QStringLiteral("bare") && args.size() == 8)
            return childBare(args.at(3), at(4), at(5), args.at(6), args.at(7));
        return 2;
    }
    if (args.value(1) == QStringLiteral("--database-names")) {
        // Where the cached databases are looked for, without building them.
        std::printf("%s\n%s\n", qPrintable(cachedDatabase(kDay.addDays(-1), kPerDay * kDays, false)),
                    qPrintable(cachedDatabase(kDay, kPerDay, false)));
        return 0;
    }
    // At least three rounds, whatever is asked. A missing or unreadable count gives 3.
    const int rounds = std::max(3, args.value(1, QStringLiteral("3")).toInt());
    const int rows = args.size() > 2 ? args.at(2).toInt() : 5000;
    if (!benchWeighingReports(rounds))
        return 1;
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
    // A text page 40 columns wide, with one 20-row band filled by a single variable. It is
    // prepared and turned into printer bytes 200 times, and the figure is the mean time per
    // ticket.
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
