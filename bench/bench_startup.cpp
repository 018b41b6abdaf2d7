// Tarvalo's start to its login window, next to bench_startup_bare: a program linked with
// Qt alone that does the same steps before the login (splash shown and painted, the
// database opened with DB_CHARSET_SELECT, ribbon with the element-type and menu-template
// buttons, status bar, main window shown, login window) in a plain way.
//
// Both run on one station prepared as a new one is, to which its users have added element
// types (with attributes) and report templates. Each start is a fresh process; the start
// probe (tools/startprobe) is loaded into both alike: it leaves out the splash's designed
// three seconds (the main window shows as soon as the event loop runs) and, once the
// login window has painted, prints the CPU time the process has used and ends it. The
// wall time runs from the start of the process to that line. One unmeasured start of
// each comes first; then the rounds alternate which side starts first.
// Goal: Tarvalo within 1.3 times the bare program, wall and user CPU (medians).
//
//   bench_startup [rounds]   (at least 3; default 12)
#include "benchstats.h"
#include "app/uComposition.h"
#include "core/cItemUser.h"
#include "core/cManagerSettings.h"
#include "core/cManagerUsers.h"
#include "core/uConnectionFb.h"
#include "core/uDatabaseBuilder.h"
#include "core/uHelpFunctions.h"
#include "core/uMainComposition.h"
#include "core/uSingleton.h"
#include "core/uStationSetup.h"
#include "masterdata/cManagerElemAttribTypes.h"
#include "platform/language.h"
#include "platform/ribbon/colorscheme.h"
#include "weighing/cManagerReports.h"

#include <QApplication>
#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// The element types a station's users add, each with attributes, and its report
// templates, most of them on the menu.
const char *const kElementTypes[] = {"Vehicles", "Drivers", "Trailers", "Containers", "Carriers", "Places"};
const int kAttributeTypes[] = {1, 3, 13};
const struct
{
    const char *name;
    bool onMenu;
} kTemplates[] = {{"Daily trucks", true},     {"Weekly deliveries", true}, {"Contractors' month", true},
                  {"Scrap in and out", true}, {"Kept aside", false},       {"Old layout", false}};

bool addStationData(QString *error)
{
    if (!TConnectionFb::GetInstance()->Connect(QString(), QString(), QString(), QString(), true)) {
        *error = TConnectionFb::GetInstance()->LastError();
        return false;
    }
    TUser administrator;
    administrator.SetID(1);
    TManagerUsers::GetInstance()->SetCurrentUser(administrator);

    TManagerElemAttribTypes *types = TManagerElemAttribTypes::GetInstance();
    types->GetElementTypesDataSource();
    types->GetAttributeTypesDataSource();
    TResultRec r;
    for (const char *name : kElementTypes) {
        types->AddElementType(r);
        const int row = r.Code;
        types->EditElementTypes().At(row)->SetName(QString::fromUtf8(name));
        types->DataSourceElemAttribTypes()->SetMasterRowProvider([row] { return row; });
        for (int attribute : kAttributeTypes) {
            if (const TAttributeType *type = types->FindAttributeType(attribute))
                types->AddAttributeToElementType(*type, r);
        }
    }
    types->SaveAll(0, r);
    if (!r.Success) {
        *error = r.Msg;
        return false;
    }
    for (const auto &report : kTemplates) {
        TManagerReports::GetInstance()->SaveTemplate(QString::fromUtf8(report.name), report.onMenu, r, false);
        if (!r.Success) {
            *error = r.Msg;
            return false;
        }
    }
    // The programs open the local database on their own.
    TSingletons::ReleaseAll();
    return true;
}

// The ribbon as the program builds it before the login, in the bare program's rows.
QStringList bareRows()
{
    LanguageDispatcher::instance().setActiveLanguage(LanguageDispatcher::English);
    const TMainComposition composition = TarvaloComposition();
    QStringList rows;
    rows << QStringLiteral("title:") + THelpFunctions::GetAppTitleWithVersion();
    const ColorScheme::Scheme scheme = ColorScheme::Scheme::Blue; // a new station's
    rows << QStringLiteral("sheet:") + ColorScheme::styleSheet(scheme);
    QByteArray palette;
    {
        QDataStream out(&palette, QIODevice::WriteOnly);
        out << ColorScheme::palette(scheme);
    }
    rows << QStringLiteral("palette:") + QString::fromLatin1(palette.toBase64());
    const auto entryRow = [](const char *kind, const TMainEntry &entry) {
        return QLatin1String(entry.offered ? "" : "-") + QLatin1String(kind) + QLatin1Char(':')
               + QLatin1String(entry.icon) + QLatin1Char(':') + entry.caption.Text();
    };
    for (const TMainTab &tab : composition.tabs) {
        rows << QStringLiteral("tab:") + tab.caption.Text();
        for (const TMainGroup &group : composition.groups) {
            if (qstrcmp(group.tab, tab.name) != 0)
                continue;
            rows << QStringLiteral("group:") + group.caption.Text();
            for (const TMainEntry &entry : composition.entries) {
                if (qstrcmp(entry.group, group.name) != 0)
                    continue;
                if (entry.place == TMainPlace::LargeButton)
                    rows << entryRow("large", entry);
                else if (entry.place == TMainPlace::SmallButton)
                    rows << entryRow("small", entry);
                else if (entry.place == TMainPlace::MenuButton) {
                    rows << entryRow("menu", entry);
                    for (const TMainEntry &item : composition.entries) {
                        if (item.place == TMainPlace::MenuItem && qstrcmp(item.menu, entry.action) == 0)
                            rows << entryRow("item", item);
                    }
                }
            }
            if (group.role == TMainGroupRole::ElementTypes)
                rows << QStringLiteral("types:elements");
            else if (group.role == TMainGroupRole::ReportTemplates)
                rows << QStringLiteral("templates:report:") + TManagerReports::TemplateItemType();
        }
    }
    for (const TMainEntry &entry : composition.entries) {
        if (entry.place == TMainPlace::TemplateMenu)
            rows << entryRow("dropdown", entry);
        else if (entry.place == TMainPlace::ApplicationMenu)
            rows << entryRow("application", entry);
    }
    return rows;
}

struct Start
{
    double wallMs = -1;
    double userMs = 0;
    double systemMs = 0;
    QByteArray shown; // the class of the modal window the probe saw
};

// A fresh process: milliseconds from its start to the probe's line, and the CPU time the
// probe saw the process use up to then.
Start timeChild(const QString &program, const QStringList &args, const QProcessEnvironment &env)
{
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    child.start(program, args);
    QByteArray out;
    Start s;
    while (!out.contains("ready ") || !out.endsWith('\n')) {
        if (!child.waitForReadyRead(60000))
            break;
        out += child.readAllStandardOutput();
    }
    const qsizetype shown = out.indexOf("shown ");
    if (shown >= 0)
        s.shown = out.mid(shown + 6, out.indexOf('\n', shown) - shown - 6);
    const qsizetype at = out.indexOf("ready ");
    if (at >= 0) {
        s.wallMs = double(timer.nsecsElapsed()) / 1e6;
        const QList<QByteArray> figures = out.mid(at + 6).trimmed().split(' ');
        s.userMs = figures.value(0).toDouble();
        s.systemMs = figures.value(1).toDouble();
    }
    if (!child.waitForFinished(30000)) {
        child.kill();
        child.waitForFinished();
        s.wallMs = -1;
    }
    return s;
}

struct Side
{
    Side(QString program, QStringList args, QProcessEnvironment env, QByteArray loginWindow)
        : program(std::move(program)), args(std::move(args)), env(std::move(env)), loginWindow(std::move(loginWindow))
    {
    }

    QString program;
    QStringList args;
    QProcessEnvironment env;
    QByteArray loginWindow; // its class
    BenchStats::Series wall, user, system;

    bool run(bool measured)
    {
        const Start s = timeChild(program, args, env);
        if (s.wallMs < 0 || s.shown != loginWindow) {
            std::fprintf(stderr, "%s did not reach its login window (the first modal window: %s)\n",
                         qPrintable(QFileInfo(program).fileName()), s.shown.isEmpty() ? "none" : s.shown.constData());
            return false;
        }
        if (measured) {
            wall.add(s.wallMs);
            user.add(s.userMs);
            system.add(s.systemMs);
        }
        return true;
    }
    void print(const char *title) const
    {
        std::printf(" %s\n", title);
        BenchStats::printRow("wall", wall, "ms");
        BenchStats::printRow("user CPU", user, "ms");
        BenchStats::printRow("system CPU", system, "ms");
    }
};

// The median of the rounds' own ratios (each round ran both sides back to back).
double pairedRatio(const BenchStats::Series &of, const BenchStats::Series &to)
{
    BenchStats::Series ratios;
    for (size_t i = 0; i < of.values.size() && i < to.values.size(); ++i)
        ratios.add(to.values[i] > 0 ? of.values[i] / to.values[i] : 0);
    return ratios.median();
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(3, QByteArray(argv[1]).toInt()) : 12;
    QTemporaryDir data;
    qputenv("TARVALO_DATA_DIR", QFile::encodeName(data.path() + QLatin1Char('/')));
    const TStationSetup::Result station = TStationSetup::Run(TDatabaseBuilder::ProgramSqlDir(), QStringLiteral("EN"));
    if (!station.Success) {
        std::fprintf(stderr, "cannot prepare a station: %s\n", qPrintable(station.Error));
        return 1;
    }
    QString error;
    if (!addStationData(&error)) {
        std::fprintf(stderr, "cannot add the station's element types and templates: %s\n", qPrintable(error));
        return 1;
    }
    // A session's runtime folder is in memory (/run/user/<uid>); one on disk would make
    // the lock file's sync a disk write no station pays.
    auto runtime = std::make_unique<QTemporaryDir>(QStringLiteral("/dev/shm/tarvalo-bench-XXXXXX"));
    if (!runtime->isValid())
        runtime = std::make_unique<QTemporaryDir>();
    QFile::setPermissions(runtime->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QDir bin(QCoreApplication::applicationDirPath());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime->path());
    env.insert(QStringLiteral("QT_PLUGIN_PATH"), bin.filePath(QStringLiteral("probes")));
    env.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("startprobe:skipsplash"));

    // The bare program signs in to the database as the program does: the station's user
    // and local password, in the variables the client library reads.
    QProcessEnvironment bareEnv = env;
    {
        TManagerSettings *settings = TManagerSettings::GetInstance();
        settings->SetFileName(THelpFunctions::GetDataDir() + QStringLiteral("settings.vqk"));
        settings->Load();
        bareEnv.insert(QStringLiteral("ISC_USER"), QStringLiteral("sysdba"));
        bareEnv.insert(QStringLiteral("ISC_PASSWORD"), settings->Current()->DbLocalPassword());
        TManagerSettings::ReleaseInstance();
    }
    Side bare(bin.filePath(QStringLiteral("bench_startup_bare")),
              QStringList{TConnectionFb::LocalDatabasePath()} + bareRows(), bareEnv, "QDialog");
    Side tarvalo(bin.filePath(QStringLiteral("Tarvalo")), {}, env, "TFormLogin");

    const QByteArray loadBefore = BenchStats::load();
    // One unmeasured start of each: both load from a warm file cache.
    if (!bare.run(false) || !tarvalo.run(false))
        return 1;
    for (int i = 0; i < rounds; ++i) {
        Side &first = i % 2 == 0 ? bare : tarvalo;
        Side &second = i % 2 == 0 ? tarvalo : bare;
        if (!first.run(true) || !second.run(true))
            return 1;
    }
    std::printf(
        "start to the painted login window, %d alternated starts of each (%s), load %s before and %s "
        "after;\nthe station has %d element types of its own and %d report templates (%d on the menu)\n",
        rounds, qPrintable(env.value(QStringLiteral("QT_QPA_PLATFORM"))), loadBefore.constData(),
        BenchStats::load().constData(), int(std::size(kElementTypes)), int(std::size(kTemplates)),
        int(std::count_if(std::begin(kTemplates), std::end(kTemplates), [](const auto &t) { return t.onMenu; })));
    bare.print("bare program (Qt alone, the same steps before the login)");
    tarvalo.print("Tarvalo (the splash's designed delay left out)");
    std::printf("Tarvalo / bare, ratio of medians: wall %.2f, user CPU %.2f; median of the rounds' ratios: wall %.2f, "
                "user CPU %.2f (goal: at most 1.30)\n",
                tarvalo.wall.median() / bare.wall.median(), tarvalo.user.median() / bare.user.median(),
                pairedRatio(tarvalo.wall, bare.wall), pairedRatio(tarvalo.user, bare.user));
    return 0;
}
