// Prepares a station's data folder on its first run; scripts/run calls it before the
// program starts. Existing files are kept.
#include "core/cManagerSettings.h"
#include "core/uDatabaseBuilder.h"
#include "core/uStationSetup.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("TarvaloSetup"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Prepares the data folder of a Tarvalo station: folders, settings "
                                                    "file, language file and the local database. Nothing that exists "
                                                    "is overwritten."));
    parser.addHelpOption();
    QCommandLineOption sqlDir(QStringLiteral("sql-dir"), QStringLiteral("Folder of the database scripts."),
                              QStringLiteral("folder"), TDatabaseBuilder::ProgramSqlDir());
    QCommandLineOption language(QStringLiteral("language"),
                                QStringLiteral("Default language of a new station: PL, EN or DE (default: from the locale)."),
                                QStringLiteral("code"));
    parser.addOption(sqlDir);
    parser.addOption(language);
    parser.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);
    const TStationSetup::Result result = TStationSetup::Run(parser.value(sqlDir), parser.value(language));
    for (const QString &path : result.Created)
        out << "created: " << path << Qt::endl;
    TManagerSettings::ReleaseInstance();
    if (!result.Success) {
        err << "Station setup failed: " << result.Error << Qt::endl;
        return 1;
    }
    return 0;
}
