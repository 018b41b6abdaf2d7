// What a list save costs next to the database's own cost: a new dictionary with n items
// saved through the dictionary service in one transaction, against isql-fb running the
// same procedure calls in one transaction on a copy of the same database. Both figures
// and their ratio are printed for every size; the save should stay linear and close to
// the database's own cost.
#include "core/cItemDictionary.h"
#include "core/cManagerSettings.h"
#include "core/cServiceDictionary.h"
#include "core/uConnectionFb.h"
#include "core/uDatabaseBuilder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {
QString itemName(int i)
{
    return QStringLiteral("Item %1").arg(i, 5, 10, QLatin1Char('0'));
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

// The calls the service makes, as isql runs them: the dictionary, then n items.
QByteArray isqlCalls(int n)
{
    QByteArray script = "set heading off;\nexecute procedure DICTIONARY_INSERT_UPDATE(0, 'Bench', 1, 0, 1);\n";
    for (int i = 0; i < n; ++i)
        script += "execute procedure DICTIONARY_ITEM_INSERT_UPDATE(0, '" + itemName(i).toLatin1() + "', 301, 1, 0, 1);\n";
    script += "commit;\n";
    return script;
}

double serviceSave(int n, QString *error)
{
    if (!TConnectionFb::GetInstance()->Connect(QString(), QString(), QString(), QString(), true)) {
        *error = TConnectionFb::GetInstance()->LastError();
        return -1;
    }
    TObjectList<TDictionary> list;
    auto dictionary = std::make_unique<TDictionary>();
    dictionary->SetName(QStringLiteral("Bench"));
    for (int i = 0; i < n; ++i) {
        auto item = std::make_unique<TDictionaryItem>();
        item->SetName(itemName(i));
        dictionary->Items().Add(std::move(item));
    }
    list.Add(std::move(dictionary));
    TServiceDictionary service;
    QElapsedTimer timer;
    timer.start();
    const TResultRec r = service.SaveList(list);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    TConnectionFb::ReleaseInstance();
    if (!r.Success) {
        *error = r.Msg;
        return -1;
    }
    return ms;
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
    const QString station = TConnectionFb::LocalDatabasePath();
    QDir().mkpath(QFileInfo(station).absolutePath());
    const QString copy = dir.filePath(QStringLiteral("isql.fdb"));

    // What isql-fb needs beyond the calls: start, attach, the dictionary, commit.
    // The fastest of a few runs, so that a busy machine disturbs it least.
    double isqlBase = -1;
    for (int i = 0; i < 3; ++i) {
        QFile::copy(schema, copy);
        const double ms = runIsql(copy, isqlCalls(0), dir.path());
        QFile::remove(copy);
        if (ms >= 0 && (isqlBase < 0 || ms < isqlBase))
            isqlBase = ms;
    }

    std::printf("%8s %14s %14s %18s %8s\n", "items", "service ms", "isql-fb ms", "isql-fb net ms", "ratio");
    int status = 0;
    for (int n : {100, 1000, 10000}) {
        QFile::remove(station);
        QFile::copy(schema, station);
        const double service = serviceSave(n, &error);
        QFile::copy(schema, copy);
        const double isql = runIsql(copy, isqlCalls(n), dir.path());
        QFile::remove(copy);
        if (service < 0 || isql < 0) {
            std::fprintf(stderr, "%d items failed: %s\n", n, qPrintable(error));
            status = 1;
            continue;
        }
        // The service's connection is open before its timer starts; isql's start and
        // attach are taken off its figure for the ratio.
        const double net = isql - isqlBase;
        if (net > 0)
            std::printf("%8d %14.1f %14.1f %18.1f %8.2f\n", n, service, isql, net, service / net);
        else // the calls took less than the noise of starting isql-fb
            std::printf("%8d %14.1f %14.1f %18s %8s\n", n, service, isql, "n/a", "n/a");
    }
    TManagerSettings::ReleaseInstance();
    return status;
}
