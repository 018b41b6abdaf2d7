// What a ticket costs from a stored weighing's id: the graphic ticket written as PDF,
// and the text ticket's printer bytes, each through the ticket manager (weighing,
// values, letterhead and scale read, layout loaded, prepared, output), next to a bare
// QPdfWriter page that draws the same lines of text. Means over a run, in ms.
#include "core/cManagerSettings.h"
#include "core/uConnectionFb.h"
#include "core/uDatabaseBuilder.h"
#include "core/uIniXml.h"
#include "masterdata/cManagerLicence.h"
#include "scales/cManagerScales.h"
#include "weighing/cManagerReceipt.h"
#include "weighing/cManagerWeightingList.h"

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
constexpr int kRuns = 40;
constexpr int kValues = 6;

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

template<typename F>
double meanMs(F &&run)
{
    run(); // warm-up: fonts, first reads
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kRuns; ++i)
        run();
    return double(timer.nsecsElapsed()) / 1e6 / kRuns;
}
} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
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
    if (!runIsql(station, rowsScript(), dir.path()))
        return 1;

    const QString settings = dir.filePath(QStringLiteral("settings.vqk"));
    QFile file(settings);
    if (!file.open(QIODevice::WriteOnly) || file.write(TIniXml::InitialContent()) < 0)
        return 1;
    file.close();
    TManagerSettings::GetInstance()->SetFileName(settings);
    TManagerSettings::GetInstance()->Load();
    TManagerSettings::GetInstance()->Current()->SetIdLicence(301);
    if (!TConnectionFb::GetInstance()->Connect(QString(), QString(), QString(), QString(), true)) {
        std::fprintf(stderr, "%s\n", qPrintable(TConnectionFb::GetInstance()->LastError()));
        return 1;
    }
    TScale *scale = TManagerScales::GetInstance()->GetScaleById(TScale::TestScaleId);
    if (!scale) {
        std::fprintf(stderr, "no test scale\n");
        return 1;
    }
    scale->SetAccuracy(1);
    scale->SetReceiptIsAlibiInfo(true);
    scale->SetIdReceiptESC(1);

    TManagerReceipt *receipt = TManagerReceipt::GetInstance();
    const QString pdf = dir.filePath(QStringLiteral("ticket.pdf"));
    bool ok = true;

    scale->SetReceiptPrintGraphic(true);
    const double graphicMs = meanMs([&] {
        ok = ok && receipt->PrepareReceipt(301, false).Success && receipt->GetReport().exportToPdf(pdf);
    });
    const QStringList lines = ticketLines(receipt->GetReport().preparedReport());

    scale->SetReceiptPrintGraphic(false);
    QByteArray bytes;
    const double textMs = meanMs([&] {
        ok = ok && receipt->PrepareReceipt(301, false).Success && receipt->GetReport().exportToText(bytes);
    });

    const QString bare = dir.filePath(QStringLiteral("bare.pdf"));
    const double bareMs = meanMs([&] { barePage(lines, bare); });

    TManagerReceipt::ReleaseInstance();
    TManagerWeightingList::ReleaseInstance();
    TManagerLicence::ReleaseInstance();
    TManagerScales::ReleaseInstance();
    TConnectionFb::ReleaseInstance();
    TManagerSettings::ReleaseInstance();
    if (!ok || lines.isEmpty() || bytes.isEmpty()) {
        std::fprintf(stderr, "a ticket failed\n");
        return 1;
    }
    std::printf("weighing id -> ticket, mean of %d runs (%d attribute values, %lld text bytes)\n", kRuns, kValues,
                static_cast<long long>(bytes.size()));
    std::printf("%28s %10.2f ms\n", "graphic ticket as PDF", graphicMs);
    std::printf("%28s %10.2f ms\n", "text ticket bytes", textMs);
    std::printf("%28s %10.2f ms  (%lld lines)\n", "bare QPdfWriter page", bareMs,
                static_cast<long long>(lines.size()));
    return 0;
}
