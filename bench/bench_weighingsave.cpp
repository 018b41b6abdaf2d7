// What saving a weighing costs next to the database's own cost: weighings with 0, 10 and
// 50 attribute values saved through the weighing manager (one transaction per weighing),
// beside isql-fb running the same procedure calls, one transaction per weighing, on a
// copy of the same database (less an isql-fb run without calls, measured in the same
// round: its start, attach and exit). The sides alternate for the rounds asked (at least
// three); per weighing, min, median and max of wall and CPU time and the ratio of the
// medians are printed.
//   bench_weighingsave [rounds] [weighings per round]   (defaults 5 and 100)
#include "benchstats.h"
#include "core/cManagerSettings.h"
#include "core/uConnectionFb.h"
#include "core/uDatabaseBuilder.h"
#include "weighing/cItemCustomScale.h"
#include "weighing/cManagerCustomScale.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {
constexpr int kMaxValues = 50;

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
    isql.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer timer;
    timer.start();
    isql.start(TDatabaseBuilder::IsqlPath(), {QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("-ch"),
                                              QStringLiteral("UTF8"), QStringLiteral("-i"), file, database});
    if (!isql.waitForFinished(600000) || isql.exitCode() != 0) {
        std::fprintf(stderr, "isql-fb failed: %s\n", isql.readAll().constData());
        return -1;
    }
    return double(timer.nsecsElapsed()) / 1e6;
}

// Attribute types enough for the most values: integers, reals and texts.
QByteArray setupScript()
{
    QByteArray script;
    for (int i = 0; i < kMaxValues; ++i) {
        const int type = i % 3 == 0 ? 11 : i % 3 == 1 ? 12 : 17;
        script += "insert into ATTRIBUTE_TYPE (ID, NAME, ID_DICT_DATA_TYPE, ID_AUTHOR) values ("
            + QByteArray::number(301 + i) + ", 'Bench " + QByteArray::number(i) + "', " + QByteArray::number(type)
            + ", 1);\n";
    }
    script += "commit;\n";
    return script;
}

// The calls the manager makes for one weighing, as isql runs them: the weighing, then its
// values with the new weighing's id, then the commit.
QByteArray isqlCalls(int values, int weighings)
{
    QByteArray script = "set heading off;\nset term ^ ;\n";
    for (int w = 0; w < weighings; ++w) {
        script += "execute block as declare s integer; declare id integer; declare v integer; begin\n"
                  "execute procedure WEIGHTING_INSERT_UPDATE(0, 0, 0, 2, null, 1, '', 1250, 250, 1500, 1250, 0, 0, "
                  "25, null, null) returning_values :s, :id;\n";
        for (int i = 0; i < values; ++i) {
            const QByteArray attr = QByteArray::number(301 + i);
            QByteArray value;
            if (i % 3 == 0)
                value = QByteArray::number(i) + ", null, null, null, null, null, null, null, null, null, null";
            else if (i % 3 == 1)
                value = "null, " + QByteArray::number(i) + ".5, null, null, null, null, null, null, null, null, null";
            else
                value = "null, null, null, null, null, null, 'KR " + QByteArray::number(i)
                    + "', null, null, null, null";
            script += "execute procedure WEIGHT_ATTR_VALUE_INSERT_UPDATE(0, :id, " + attr + ", 0, 1, " + value
                + ") returning_values :s, :v;\n";
        }
        script += "end^\ncommit^\n";
    }
    script += "set term ; ^\n";
    return script;
}

// The weighing manager saving weighings with that many values; milliseconds of wall and
// CPU time (this process, the embedded engine's threads included). False on failure.
bool managerSave(int values, int weighings, double *wallMs, double *cpuMs, QString *error)
{
    TCustomScale scale;
    scale.SetID(TScale::TestScaleId);
    scale.SetIdUnit(25);
    scale.SetAccuracy(0);
    for (int i = 0; i < values; ++i) {
        auto *value = scale.ListAttributeValues().AddNew();
        value->SetIdAttributeType(301 + i);
        value->SetName(QStringLiteral("Bench %1").arg(i));
        value->SetIdDictDataType(i % 3 == 0 ? 11 : i % 3 == 1 ? 12 : 17);
    }
    TManagerCustomScale *manager = TManagerCustomScale::GetInstance();
    *wallMs = 0;
    *cpuMs = 0;
    for (int w = 0; w < weighings; ++w) {
        TCustomWeighting *weighting = scale.WeightingItem();
        weighting->SetValueGross(1500);
        weighting->SetValueTare(250);
        weighting->SetValueNet(1250);
        weighting->SetValueReal(1250);
        for (int i = 0; i < values; ++i) {
            TWeightingAttribTypeValue *value = scale.ListAttributeValues().At(i);
            value->SetID(0);
            if (i % 3 == 0)
                value->SetAttrValue(i);
            else if (i % 3 == 1)
                value->SetAttrValue(i + 0.5);
            else
                value->SetAttrValue(QStringLiteral("KR %1").arg(i));
            value->SetIsModified(true);
        }
        TResultRec r;
        const BenchStats::Cpu before = BenchStats::selfCpu();
        QElapsedTimer timer;
        timer.start();
        manager->SaveWeighing(0, 1, r, scale, QString());
        *wallMs += double(timer.nsecsElapsed()) / 1e6;
        *cpuMs += (BenchStats::selfCpu().total - before.total) * 1000;
        if (!r.Success) {
            *error = r.Msg;
            return false;
        }
    }
    return true;
}

// isql-fb on a script; wall and CPU milliseconds of the process.
bool isqlRun(const QString &database, const QByteArray &script, const QString &dir, double *wallMs, double *cpuMs)
{
    const BenchStats::Cpu before = BenchStats::childrenCpu();
    *wallMs = runIsql(database, script, dir);
    *cpuMs = (BenchStats::childrenCpu().total - before.total) * 1000;
    return *wallMs >= 0;
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(3, QByteArray(argv[1]).toInt()) : 5;
    const int weighings = argc > 2 ? std::max(1, QByteArray(argv[2]).toInt()) : 100;
    QTemporaryDir dir;
    qputenv("TARVALO_DATA_DIR", dir.path().toLocal8Bit());
    const QString sqlDir = QDir(QStringLiteral(TARVALO_SOURCE_DIR)).filePath(QStringLiteral("database"));
    const QString schema = dir.filePath(QStringLiteral("schema.fdb"));
    QString error;
    if (!TDatabaseBuilder::Create(schema, sqlDir, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    if (runIsql(schema, setupScript(), dir.path()) < 0)
        return 1;
    const QString station = TConnectionFb::LocalDatabasePath();
    QDir().mkpath(QFileInfo(station).absolutePath());
    QFile::remove(station);
    QFile::copy(schema, station);
    const QString copy = dir.filePath(QStringLiteral("isql.fdb"));
    QFile::copy(schema, copy);
    if (!TConnectionFb::GetInstance()->Connect(QString(), QString(), QString(), QString(), true)) {
        std::fprintf(stderr, "%s\n", qPrintable(TConnectionFb::GetInstance()->LastError()));
        return 1;
    }

    std::printf("saving a weighing, %d weighings a round, %d alternated rounds, per weighing:\n", weighings, rounds);
    bool ok = true;
    for (const int values : {0, 10, 50}) {
        // One unmeasured run of each side first.
        double wall = 0, cpu = 0, emptyWall = 0, emptyCpu = 0;
        ok = managerSave(values, 5, &wall, &cpu, &error) && isqlRun(copy, isqlCalls(values, 5), dir.path(), &wall, &cpu);
        BenchStats::Series pWall, pCpu, iWall, iCpu;
        QByteArray loads;
        for (int round = 0; ok && round < rounds; ++round) {
            loads += (round ? ", " : "") + BenchStats::load();
            double mWall = 0, mCpu = 0, sWall = 0, sCpu = 0;
            const auto program = [&] { return managerSave(values, weighings, &mWall, &mCpu, &error); };
            const auto isql = [&] {
                return isqlRun(copy, "set heading off;\ncommit;\n", dir.path(), &emptyWall, &emptyCpu)
                       && isqlRun(copy, isqlCalls(values, weighings), dir.path(), &sWall, &sCpu);
            };
            ok = round % 2 ? (isql() && program()) : (program() && isql());
            if (!ok)
                break;
            pWall.add(mWall / weighings);
            pCpu.add(mCpu / weighings);
            iWall.add((sWall - emptyWall) / weighings);
            iCpu.add((sCpu - emptyCpu) / weighings);
        }
        if (!ok)
            break;
        std::printf(" %d values (load %s)\n", values, loads.constData());
        BenchStats::printRow("program, wall", pWall, "ms");
        BenchStats::printRow("isql-fb, the same calls, wall", iWall, "ms");
        BenchStats::printRow("program, CPU", pCpu, "ms");
        BenchStats::printRow("isql-fb, the same calls, CPU", iCpu, "ms");
        std::printf("  ratio of medians: wall %.2f, CPU %.2f (goal: at most 1.30)\n", pWall.median() / iWall.median(),
                    pCpu.median() / iCpu.median());
        std::fflush(stdout);
    }
    TManagerCustomScale::ReleaseInstance();
    TConnectionFb::ReleaseInstance();
    TManagerSettings::ReleaseInstance();
    if (!ok) {
        std::fprintf(stderr, "failed: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
