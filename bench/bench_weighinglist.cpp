// The weighing list on a long history: the time to the list's first screen for a period
// of many weighings, next to isql-fb reading the same page from the same procedure, and
// the memory the list holds for that screen. The database is filled inside the engine
// (EXECUTE BLOCK): TARVALO_BENCH_WEIGHINGS weighings (default 1,000,000) with 10 values
// each; the period holds the last TARVALO_BENCH_PERIOD of them (default 100,000).
#include "core/uConnectionFb.h"
#include "core/uDatabaseBuilder.h"
#include "weighing/cManagerWeightingList.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {
// Ten values per weighing keep the value ids apart: weighing i takes ids 1000 + i * 10 to 1000 + i
// * 10 + 9, so weighing 0 uses 1000 to 1009 and weighing 1 starts at 1010.
constexpr int kValues = 10;
// Each EXECUTE BLOCK fills at most this many weighings and is committed on its own, so 1,000,000
// weighings make 20 blocks.
constexpr int kFillChunk = 50000;
// Must match the timestamp literal in fillScript: the period bounds in main are computed from it
// at 30 seconds a weighing.
const QDateTime kFirst(QDate(2020, 1, 1), QTime(0, 0));

// Falls back when the variable is unset, is not an integer, or is zero or negative, so "abc" and
// "-5" both give the fallback.
int envCount(const char *name, int fallback)
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue(name, &ok);
    return ok && n > 0 ? n : fallback;
}

// Milliseconds of isql-fb on a script; negative when it failed.
double runIsql(const QString &database, const QByteArray &script, const QString &dir)
{
    const QString file = QDir(dir).filePath(QStringLiteral("calls.sql"));
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(script) != script.size())
        return -1;
    out.close();
    QProcess isql;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ISC_USER"), QStringLiteral("SYSDBA"));
    isql.setProcessEnvironment(env);
    // Rows of a page are discarded rather than buffered; the time still covers isql-fb's start,
    // attach and exit, which main subtracts with an empty script.
    isql.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    isql.start(TDatabaseBuilder::IsqlPath(), {QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("-ch"),
                                              QStringLiteral("UTF8"), QStringLiteral("-i"), file, database});
    // An hour, since the same helper runs the fill of a million weighings.
    if (!isql.waitForFinished(3600000) || isql.exitCode() != 0) {
        std::fprintf(stderr, "isql-fb failed: %s\n", isql.readAllStandardError().constData());
        return -1;
    }
    return double(timer.nsecsElapsed()) / 1e6;
}

// One weighing every 30 seconds from 2020-01-01, each with ten values (numbers, reals, texts).
QByteArray fillScript(int weighings)
{
    // The values cycle over these three types by mod(a, 3): 0 a text, 1 an integer, 2 a real. The
    // terminator is then switched to ^ so the semicolons inside the blocks do not end the
    // statement.
    QByteArray script = "insert into ATTRIBUTE_TYPE (ID, NAME, ID_DICT_DATA_TYPE, ID_AUTHOR) values (301, 'Plate', 17, 1);\n"
                        "insert into ATTRIBUTE_TYPE (ID, NAME, ID_DICT_DATA_TYPE, ID_AUTHOR) values (302, 'Count', 11, 1);\n"
                        "insert into ATTRIBUTE_TYPE (ID, NAME, ID_DICT_DATA_TYPE, ID_AUTHOR) values (303, 'Moisture', 12, 1);\n"
                        "commit;\nset term ^ ;\n";
    for (int from = 0; from < weighings; from += kFillChunk) {
        // The last chunk is clipped: 120,000 weighings give [0, 50000), [50000, 100000) and
        // [100000, 120000).
        const int to = std::min(weighings, from + kFillChunk);
        // Weighing i gets id 1000 + i and a creation and edit time of i * 30 seconds after kFirst,
        // which is what the period bounds rely on.
        script += "execute block as declare i integer = " + QByteArray::number(from)
            + "; declare a integer; begin while (i < " + QByteArray::number(to)
            + ") do begin\n"
              "insert into WEIGHTING (ID, WEIGHT_NBR, ID_SCALE, VALUE_GROSS, VALUE_TARE, VALUE_NET, VALUE_REAL, "
              "ID_UNIT, CREATION_DATE, ID_AUTHOR, EDIT_DATE, ID_EDITOR) values (1000 + :i, 1 + :i, 2, 1500 + mod(:i, 500), "
              "250, 1250 + mod(:i, 500), 1250, 25, dateadd(:i * 30 second to timestamp '2020-01-01 00:00:00'), 1, "
              "dateadd(:i * 30 second to timestamp '2020-01-01 00:00:00'), 1);\n"
              "a = 0; while (a < "
            + QByteArray::number(kValues)
            + ") do begin\n"
              "insert into WEIGHT_ATTR_VALUE (ID, ID_WEIGHTING, ID_ATTRIBUTE_TYPE, VALUE_INTEGER, VALUE_FLOAT, "
              "VALUE_TEXT_100, ID_AUTHOR) values (1000 + :i * 10 + :a, 1000 + :i, 301 + mod(:a, 3), "
              "iif(mod(:a, 3) = 1, :i, null), iif(mod(:a, 3) = 2, :a + 0.5, null), "
              "iif(mod(:a, 3) = 0, 'KR ' || :i, null), 1);\n"
              "a = a + 1; end\n"
              "i = i + 1; end end^\ncommit^\n";
    }
    // Restores the ; terminator.
    script += "set term ; ^\n";
    return script;
}

QString sqlTimestamp(const QDateTime &t)
{
    // Milliseconds are kept so that the end of the period, 23:59:59.999, reaches the procedure
    // whole.
    return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

long rssKb()
{
    // Linux only; -1 when the file cannot be opened or has no VmRSS line.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

struct ScreenFigures
{
    double ms = -1;
    long rssGrowthKb = -1;
    int rowsRead = 0;
};

// The list's first screen: the period opened and the texts of the rows a screen shows.
ScreenFigures firstScreen(const QDateTime &start, const QDateTime &end)
{
    // Of three runs the fastest is kept, and its memory growth and fetched row count are taken
    // from that same run.
    ScreenFigures best;
    TManagerWeightingList *m = TManagerWeightingList::GetInstance();
    for (int run = 0; run < 3; ++run) {
        // Closing first makes each run open the period from scratch.
        m->CloseList();
        const long before = rssKb();
        QElapsedTimer timer;
        timer.start();
        m->LoadList(start, end);
        TDataSourceWeightingList *q = m->Query();
        QString sink;
        // A screen is taken as 40 rows, fewer when the period holds fewer. Asking for the text of
        // every cell makes the list produce what a screen would show.
        for (int row = 0; row < std::min(40, q->rowCount()); ++row)
            for (int column = 0; column < q->columnCount(); ++column)
                sink += q->data(q->index(row, column)).toString();
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        if (best.ms < 0 || ms < best.ms) {
            best.ms = ms;
            best.rssGrowthKb = rssKb() - before;
            // How many rows the list actually fetched to show that screen, as against the period's
            // size.
            best.rowsRead = q->FetchedCount();
        }
        Q_UNUSED(sink);
    }
    return best;
}
} // namespace

int main(int argc, char *argv[])
{
    // Always offscreen: no display is needed for the list.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int weighings = envCount("TARVALO_BENCH_WEIGHINGS", 1000000);
    // The period is clipped to the number of weighings filled.
    const int period = std::min(weighings, envCount("TARVALO_BENCH_PERIOD", 100000));
    QTemporaryDir dir;
    qputenv("TARVALO_DATA_DIR", dir.path().toLocal8Bit());
    const QString sqlDir = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                    : QDir(QStringLiteral(TARVALO_SOURCE_DIR)).filePath(QStringLiteral("database"));
    const QString station = TConnectionFb::LocalDatabasePath();
    QDir().mkpath(QFileInfo(station).absolutePath());
    QString error;
    if (!TDatabaseBuilder::Create(station, sqlDir, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    QElapsedTimer fill;
    fill.start();
    if (runIsql(station, fillScript(weighings), dir.path()) < 0)
        return 1;
    std::printf("filled %d weighings with %d values each in %.1f s\n", weighings, kValues,
                double(fill.elapsed()) / 1000.0);

    // The period: the newest `period` weighings; a tenth of it for the memory comparison.
    const QDateTime last = kFirst.addSecs(qint64(weighings - 1) * 30);
    // Weighing index weighings - period opens the period. With the defaults, that is index
    // 900,000, so the newest 100,000 weighings are in the period.
    const QDateTime start = kFirst.addSecs(qint64(weighings - period) * 30);
    // A tenth of the period, and at least one weighing.
    const QDateTime smallStart = kFirst.addSecs(qint64(weighings - std::max(1, period / 10)) * 30);
    // The end stretches to the last weighing's day end. No weighing is later, so no extra rows
    // come in.
    const QDateTime end(last.date(), QTime(23, 59, 59, 999));

    // isql-fb: start, attach and exit alone, then the same page of the same procedure.
    double isqlBase = -1, isqlPage = -1;
    // The same procedure and bounds the list uses, limited to one page of its size.
    const QByteArray page = "set heading off;\nselect first " + QByteArray::number(TDataSourceWeightingList::PageSize)
        + " * from WEIGHTING_SELECT_LIST('" + sqlTimestamp(start).toLatin1() + "', '" + sqlTimestamp(end).toLatin1()
        + "');\n";
    // Three tries of each script. The minimum of the runs that succeeded is kept, and -1 stays
    // when all failed.
    for (int i = 0; i < 3; ++i) {
        const double base = runIsql(station, "set heading off;\ncommit;\n", dir.path());
        const double ms = runIsql(station, page, dir.path());
        if (base >= 0 && (isqlBase < 0 || base < isqlBase))
            isqlBase = base;
        if (ms >= 0 && (isqlPage < 0 || ms < isqlPage))
            isqlPage = ms;
    }

    // The program connects only after the isql-fb runs have ended.
    if (!TConnectionFb::GetInstance()->Connect(QString(), QString(), QString(), QString(), true)) {
        std::fprintf(stderr, "%s\n", qPrintable(TConnectionFb::GetInstance()->LastError()));
        return 1;
    }
    // The small period is measured before the big one in the same process, with the list closed
    // between runs.
    const ScreenFigures small = firstScreen(smallStart, end);
    const ScreenFigures big = firstScreen(start, end);
    TManagerWeightingList::ReleaseInstance();
    TConnectionFb::ReleaseInstance();

    // The page's cost without process start and attach. A net that is not positive is printed as
    // n/a rather than as a ratio.
    const double isqlNet = isqlPage - isqlBase;
    std::printf("first screen of a period of %d weighings (page of %d rows)\n", period,
                TDataSourceWeightingList::PageSize);
    std::printf("%18s %18s %8s\n", "program ms", "isql-fb ms", "ratio");
    if (isqlNet > 0)
        std::printf("%18.1f %18.1f %8.2f\n", big.ms, isqlNet, big.ms / isqlNet);
    else
        std::printf("%18.1f %18s %8s\n", big.ms, "n/a", "n/a");
    std::printf("memory the list took for its first screen: %ld kB for %d weighings (%d rows read), "
                "%ld kB for %d weighings (%d rows read)\n",
                big.rssGrowthKb, period, big.rowsRead, small.rssGrowthKb, std::max(1, period / 10), small.rowsRead);
    return 0;
}
