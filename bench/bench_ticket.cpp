// What a ticket costs from a stored weighing's id: the graphic ticket written as PDF,
// and the text ticket's printer bytes, each through the ticket manager (weighing,
// values, letterhead and scale read, layout loaded, prepared, output), next to a bare
// QPdfWriter page that draws the same lines of text.
//
// The first ticket of a process: each kind in fresh processes connected to the station
// (the connection is not timed), the kinds in turn, the order rotating every round. Then
// warm tickets in one process: after one unmeasured ticket of each kind, rounds of one
// of each, the order rotating. min/median/max in ms.
//
//   bench_ticket [database folder]   (the schema scripts; default the source's)
#include "benchstats.h"
#include "core/cManagerSettings.h"
#include "core/uConnectionFb.h"
#include "core/uDatabaseBuilder.h"
#include "core/uIniXml.h"
#include "core/uSingleton.h"
#include "scales/cManagerScales.h"
#include "weighing/cManagerReceipt.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {
constexpr int kRuns = 40;     // warm rounds
constexpr int kFirstRuns = 6; // fresh processes of each kind
constexpr int kValues = 6;
constexpr int kWeighingId = 301;

bool runIsql(const QString &database, const QByteArray &script, const QString &dir)
{
    const QString file = QDir(dir).filePath(QStringLiteral("rows.sql"));
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(script) != script.size())
        return false;
    out.close();
    QProcess isql;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ISC_USER"), QStringLiteral("SYSDBA"));
    isql.setProcessEnvironment(env);
    isql.setProcessChannelMode(QProcess::MergedChannels);
    isql.start(TDatabaseBuilder::IsqlPath(), {QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("-ch"),
                                              QStringLiteral("UTF8"), QStringLiteral("-i"), file, database});
    if (!isql.waitForFinished(120000) || isql.exitCode() != 0) {
        std::fprintf(stderr, "isql-fb failed: %s\n", isql.readAll().constData());
        return false;
    }
    return true;
}

// A letterhead, a weighing type with text attributes and one weighing on the test scale.
QByteArray rowsScript()
{
    QByteArray s = "insert into LICENCE (ID, NAME, ADDRESS, LOCATION, PHONE, ID_AUTHOR) values "
                   "(301, 'Gravel Pit Nowak', 'Kamienna 7', 'Zielonka', '22 555 01 02', 1);\n"
                   "insert into WEIGHTING_TYPE (ID, NAME, ID_AUTHOR) values (301, 'Delivery', 1);\n"
                   "insert into WEIGHTING (ID, WEIGHT_NBR, ID_SCALE, ID_WEIGHTING_TYPE, VALUE_REAL, VALUE_TARE, "
                   "VALUE_GROSS, VALUE_NET, ALIBI_NBR, IS_HAND_TARE, ID_UNIT, ID_AUTHOR) values "
                   "(301, 1, 2, 301, 12500, 2500, 15000, 12500, 4711, 1, 25, 1);\n";
    for (int i = 1; i <= kValues; ++i) {
        const QByteArray n = QByteArray::number(i);
        s += "insert into ATTRIBUTE_TYPE (ID, NAME, ID_DICT_DATA_TYPE, ID_AUTHOR) values (" + QByteArray::number(400 + i)
            + ", 'Attribute " + n + "', 17, 1);\n";
        s += "insert into WEIGHT_ATTR_TYPE (ID, ID_WEIGHTING_TYPE, ID_ATTRIBUTE_TYPE, NUMBER_ON_LIST, ID_AUTHOR) "
             "values (" + QByteArray::number(500 + i) + ", 301, " + QByteArray::number(400 + i) + ", " + n + ", 1);\n";
        s += "insert into WEIGHT_ATTR_VALUE (ID, ID_WEIGHTING, ID_ATTRIBUTE_TYPE, VALUE_TEXT_100, ID_AUTHOR) values ("
            + QByteArray::number(600 + i) + ", 301, " + QByteArray::number(400 + i) + ", 'Value " + n + "', 1);\n";
    }
    s += "commit;\n";
    return s;
}

// The lines a graphic ticket prints, for the bare page.
QStringList ticketLines(const PreparedReport &report)
{
    QStringList lines;
    for (const PreparedPage &page : report.pages)
        for (const PreparedItem &item : page.items)
            if (item.type == PreparedItem::Text && !item.text.isEmpty())
                lines << item.text;
    return lines;
}

void barePage(const QStringList &lines, const QString &fileName)
{
    QPdfWriter writer(fileName);
    writer.setPageSize(QPageSize(QPageSize::A5));
    writer.setPageOrientation(QPageLayout::Landscape);
    writer.setResolution(300);
    QPainter painter(&writer);
    QFont font(QStringLiteral("DejaVu Sans"), 9);
    painter.setFont(font);
    const int step = painter.fontMetrics().height();
    int y = step;
    for (const QString &line : lines) {
        painter.drawText(0, y, line);
        y += step;
    }
}

enum Kind { Graphic, Text, Bare, KindCount };
const char *const kKindNames[] = {"graphic ticket as PDF", "text ticket bytes", "bare QPdfWriter page"};
const char *const kKindKeys[] = {"graphic", "text", "bare"};

// The station of the data folder, connected, with its test scale's ticket options; the
// scale, or none.
TScale *openStation(const QString &dir)
{
    qputenv("TARVALO_DATA_DIR", QFile::encodeName(dir + QLatin1Char('/')));
    TManagerSettings::GetInstance()->SetFileName(QDir(dir).filePath(QStringLiteral("settings.vqk")));
    TManagerSettings::GetInstance()->Load();
    TManagerSettings::GetInstance()->Current()->SetIdLicence(301);
    if (!TConnectionFb::GetInstance()->Connect(QString(), QString(), QString(), QString(), true)) {
        std::fprintf(stderr, "%s\n", qPrintable(TConnectionFb::GetInstance()->LastError()));
        return nullptr;
    }
    TScale *scale = TManagerScales::GetInstance()->GetScaleById(TScale::TestScaleId);
    if (!scale) {
        std::fprintf(stderr, "no test scale\n");
        return nullptr;
    }
    scale->SetAccuracy(1);
    scale->SetReceiptIsAlibiInfo(true);
    scale->SetIdReceiptESC(1);
    return scale;
}

// One ticket of the kind from the weighing's id; false when it failed.
bool ticket(Kind kind, TScale *scale, const QStringList &lines, const QString &dir)
{
    TManagerReceipt *receipt = TManagerReceipt::GetInstance();
    switch (kind) {
    case Graphic:
        scale->SetReceiptPrintGraphic(true);
        return receipt->PrepareReceipt(kWeighingId, false).Success
               && receipt->GetReport().exportToPdf(QDir(dir).filePath(QStringLiteral("ticket.pdf")));
    case Text: {
        scale->SetReceiptPrintGraphic(false);
        QByteArray bytes;
        return receipt->PrepareReceipt(kWeighingId, false).Success && receipt->GetReport().exportToText(bytes)
               && !bytes.isEmpty();
    }
    case Bare:
        barePage(lines, QDir(dir).filePath(QStringLiteral("bare.pdf")));
        return true;
    case KindCount:
        break;
    }
    return false;
}

QString linesFile(const QString &dir)
{
    return QDir(dir).filePath(QStringLiteral("ticket-lines.txt"));
}

QStringList readLines(const QString &dir)
{
    QFile file(linesFile(dir));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// A fresh process's first ticket of the kind: prints "first <ms>".
int firstTicket(const QString &key, const QString &dir)
{
    Kind kind = KindCount;
    for (int k = 0; k < KindCount; ++k) {
        if (key == QLatin1String(kKindKeys[k]))
            kind = Kind(k);
    }
    TScale *scale = kind == KindCount ? nullptr : openStation(dir);
    if (!scale)
        return 1;
    const QStringList lines = readLines(dir);
    QElapsedTimer timer;
    timer.start();
    const bool ok = ticket(kind, scale, lines, dir);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    TSingletons::ReleaseAll();
    if (!ok)
        return 1;
    std::printf("first %.3f\n", ms);
    return 0;
}

// The first ticket of a fresh process, in ms; negative when it failed.
double timeFirstTicket(Kind kind, const QString &dir)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--first"), QLatin1String(kKindKeys[kind]), dir});
    if (!child.waitForFinished(120000) || child.exitCode() != 0)
        return -1;
    const QByteArray out = child.readAllStandardOutput();
    const qsizetype at = out.indexOf("first ");
    return at < 0 ? -1 : out.mid(at + 6).trimmed().toDouble();
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 4 && qstrcmp(argv[1], "--first") == 0)
        return firstTicket(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));

    QTemporaryDir dir;
    qputenv("TARVALO_DATA_DIR", QFile::encodeName(dir.path() + QLatin1Char('/')));
    const QString sqlDir = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                    : QDir(QStringLiteral(TARVALO_SOURCE_DIR)).filePath(QStringLiteral("database"));
    const QString station = TConnectionFb::LocalDatabasePath();
    QDir().mkpath(QFileInfo(station).absolutePath());
    QString error;
    if (!TDatabaseBuilder::Create(station, sqlDir, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    if (!runIsql(station, rowsScript(), dir.path()))
        return 1;
    {
        QFile file(dir.filePath(QStringLiteral("settings.vqk")));
        if (!file.open(QIODevice::WriteOnly) || file.write(TIniXml::InitialContent()) < 0)
            return 1;
    }

    // The lines of the graphic ticket, which the bare page draws.
    TScale *scale = openStation(dir.path());
    if (!scale || !ticket(Graphic, scale, {}, dir.path()))
        return 1;
    const QStringList lines = ticketLines(TManagerReceipt::GetInstance()->GetReport().preparedReport());
    {
        QFile file(linesFile(dir.path()));
        if (lines.isEmpty() || !file.open(QIODevice::WriteOnly)
            || file.write(lines.join(QLatin1Char('\n')).toUtf8()) < 0)
            return 1;
    }
    // The local database opens for one process at a time.
    TSingletons::ReleaseAll();

    const QByteArray loadBefore = BenchStats::load();
    BenchStats::Series first[KindCount];
    for (int round = 0; round < kFirstRuns; ++round) {
        for (int i = 0; i < KindCount; ++i) {
            const Kind kind = Kind((round + i) % KindCount);
            const double ms = timeFirstTicket(kind, dir.path());
            if (ms < 0) {
                std::fprintf(stderr, "a first %s failed\n", kKindNames[kind]);
                return 1;
            }
            first[kind].add(ms);
        }
    }

    scale = openStation(dir.path());
    if (!scale)
        return 1;
    BenchStats::Series warm[KindCount];
    bool ok = true;
    for (int k = 0; k < KindCount; ++k)
        ok = ok && ticket(Kind(k), scale, lines, dir.path()); // fonts, first reads
    for (int round = 0; round < kRuns && ok; ++round) {
        for (int i = 0; i < KindCount; ++i) {
            const Kind kind = Kind((round + i) % KindCount);
            QElapsedTimer timer;
            timer.start();
            ok = ok && ticket(kind, scale, lines, dir.path());
            warm[kind].add(double(timer.nsecsElapsed()) / 1e6);
        }
    }
    TSingletons::ReleaseAll();
    if (!ok) {
        std::fprintf(stderr, "a ticket failed\n");
        return 1;
    }
    std::printf("weighing id -> ticket (%d attribute values, %lld lines), load %s before and %s after\n", kValues,
                static_cast<long long>(lines.size()), loadBefore.constData(), BenchStats::load().constData());
    std::printf(" the first ticket of a process, %d fresh processes of each kind in turn\n", kFirstRuns);
    for (int k = 0; k < KindCount; ++k)
        BenchStats::printRow(kKindNames[k], first[k], "ms");
    std::printf(" warm tickets, %d rounds of one of each in turn\n", kRuns);
    for (int k = 0; k < KindCount; ++k)
        BenchStats::printRow(kKindNames[k], warm[k], "ms");
    return 0;
}
