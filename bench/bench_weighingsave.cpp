// What saving a weighing costs next to the database's own cost: a weighing with 10
// attribute values saved through the weighing manager (one transaction per weighing),
// against isql-fb running the same procedure calls, one transaction per weighing, on a
// copy of the same database. Per weighing, both figures and their ratio are printed.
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
constexpr int kValues = 10;
constexpr int kWeighings = 200;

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

// Ten attribute types: integers, reals and texts.
QByteArray setupScript()
{
    QByteArray script;
    for (int i = 0; i < kValues; ++i) {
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
QByteArray isqlCalls(int weighings)
{
    QByteArray script = "set heading off;\nset term ^ ;\n";
    for (int w = 0; w < weighings; ++w) {
        script += "execute block as declare s integer; declare id integer; declare v integer; begin\n"
                  "execute procedure WEIGHTING_INSERT_UPDATE(0, 0, 0, 2, null, 1, '', 1250, 250, 1500, 1250, 0, 0, "
                  "25, null, null) returning_values :s, :id;\n";
        for (int i = 0; i < kValues; ++i) {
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

double managerSave(int weighings, QString *error)
{
    if (!TConnectionFb::GetInstance()->Connect(QString(), QString(), QString(), QString(), true)) {
        *error = TConnectionFb::GetInstance()->LastError();
        return -1;
    }
    TCustomScale scale;
    scale.SetID(TScale::TestScaleId);
    scale.SetIdUnit(25);
    scale.SetAccuracy(0);
    for (int i = 0; i < kValues; ++i) {
        auto *value = scale.ListAttributeValues().AddNew();
        value->SetIdAttributeType(301 + i);
        value->SetName(QStringLiteral("Bench %1").arg(i));
        value->SetIdDictDataType(i % 3 == 0 ? 11 : i % 3 == 1 ? 12 : 17);
    }
    TManagerCustomScale *manager = TManagerCustomScale::GetInstance();
    double total = 0;
    for (int w = 0; w < weighings; ++w) {
        TCustomWeighting *weighting = scale.WeightingItem();
        weighting->SetValueGross(1500);
        weighting->SetValueTare(250);
        weighting->SetValueNet(1250);
        weighting->SetValueReal(1250);
        for (int i = 0; i < kValues; ++i) {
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
        QElapsedTimer timer;
        timer.start();
        manager->SaveWeighing(0, 1, r, scale, QString());
        total += double(timer.nsecsElapsed()) / 1e6;
        if (!r.Success) {
            *error = r.Msg;
            return -1;
        }
    }
    TManagerCustomScale::ReleaseInstance();
    TConnectionFb::ReleaseInstance();
    return total;
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    qputenv("TARVALO_DATA_DIR", dir.path().toLocal8Bit());
    const QString sqlDir = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                    : QDir(QStringLiteral(TARVALO_SOURCE_DIR)).filePath(QStringLiteral("database"));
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
    const QString copy = dir.filePath(QStringLiteral("isql.fdb"));

    // isql-fb's start, attach and exit, without calls: the fastest of three runs.
    double isqlBase = -1;
    for (int i = 0; i < 3; ++i) {
        QFile::copy(schema, copy);
        const double ms = runIsql(copy, "set heading off;\ncommit;\n", dir.path());
        QFile::remove(copy);
        if (ms >= 0 && (isqlBase < 0 || ms < isqlBase))
            isqlBase = ms;
    }

    QFile::remove(station);
    QFile::copy(schema, station);
    const double manager = managerSave(kWeighings, &error);
    QFile::copy(schema, copy);
    const double isql = runIsql(copy, isqlCalls(kWeighings), dir.path());
    QFile::remove(copy);
    TManagerSettings::ReleaseInstance();
    if (manager < 0 || isql < 0) {
        std::fprintf(stderr, "failed: %s\n", qPrintable(error));
        return 1;
    }
    const double perManager = manager / kWeighings;
    const double perIsql = (isql - isqlBase) / kWeighings;
    std::printf("one weighing with %d attribute values, mean of %d weighings\n", kValues, kWeighings);
    std::printf("%22s %22s %8s\n", "program ms/weighing", "isql-fb ms/weighing", "ratio");
    if (perIsql > 0)
        std::printf("%22.3f %22.3f %8.2f\n", perManager, perIsql, perManager / perIsql);
    else
        std::printf("%22.3f %22s %8s\n", perManager, "n/a", "n/a");
    return 0;
}
