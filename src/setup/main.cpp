// Prepares a station's data folder on its first run; scripts/run calls it before the
// program starts. Existing files are kept.
#include "core/cManagerSettings.h"
#include "core/cServiceUser.h"
#include "core/uConnectionFb.h"
#include "core/uDatabaseBuilder.h"
#include "core/uHelpFunctions.h"
#include "core/uPasswordHash.h"
#include "core/uStationSetup.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace {
// Reads one line from the terminal without showing it.
QString readHidden(const QString &prompt)
{
    QTextStream out(stdout);
    out << prompt << Qt::flush;
    termios old{};
    const bool tty = tcgetattr(STDIN_FILENO, &old) == 0;
    if (tty) {
        termios quiet = old;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    char buffer[256] = {};
    const bool ok = std::fgets(buffer, sizeof buffer, stdin) != nullptr;
    if (tty)
        tcsetattr(STDIN_FILENO, TCSANOW, &old);
    out << Qt::endl;
    return ok ? QString::fromLocal8Bit(buffer).trimmed() : QString();
}

// A new database has no password for the built-in superuser: none is shipped. On a
// terminal the user chooses it; otherwise one is generated and shown this once.
bool setSuperuserPassword(QTextStream &out, QTextStream &err)
{
    TItemSettings *current = TManagerSettings::GetInstance()->Current();
    TConnectionFb *connection = TConnectionFb::GetInstance();
    if (!connection->Connect(current->DbServer(), current->DbPath(), current->DbUser(), current->DbPassword(),
                             current->DbIsLocal())) {
        err << "Cannot open the database: " << connection->LastError() << Qt::endl;
        return false;
    }
    bool ok = true;
    if (TServiceUser::SuperuserNeedsPassword()) {
        QString password;
        bool generated = false;
        if (isatty(STDIN_FILENO)) {
            out << "The built-in administrator (login \"admin\") needs a password." << Qt::endl;
            for (int attempt = 0; attempt < 3 && password.isEmpty(); ++attempt) {
                const QString first = readHidden(QStringLiteral("Password (empty: generate one): "));
                if (first.isEmpty())
                    break;
                if (readHidden(QStringLiteral("Repeat the password: ")) == first)
                    password = first;
                else
                    err << "The passwords differ." << Qt::endl;
            }
        }
        if (password.isEmpty()) {
            password = TPasswordHash::GeneratePassword();
            generated = true;
        }
        const TResultRec result = TServiceUser::SetSuperuserPassword(password);
        if (!result.Success) {
            err << "Cannot set the administrator's password: " << result.Msg << Qt::endl;
            ok = false;
        } else if (generated) {
            out << "Administrator login: admin" << Qt::endl
                << "Administrator password (shown only now, write it down): " << password << Qt::endl;
        }
    }
    connection->Disconnect();
    return ok;
}
// Points the station at a database on a Firebird server ("server:path"), with the
// server's user; the password is asked on the terminal (or read as one line from
// standard input) and stored scrambled in the settings file.
bool useRemoteDatabase(const QString &serverAndPath, const QString &user, const QString &sqlDir, QTextStream &out,
                       QTextStream &err)
{
    const int colon = serverAndPath.indexOf(QLatin1Char(':'));
    if (colon <= 0 || colon == serverAndPath.size() - 1) {
        err << "Give the remote database as server:path, for example dbhost:/var/lib/firebird/3.0/data/tarvalo.fdb"
            << Qt::endl;
        return false;
    }
    const QString server = serverAndPath.left(colon);
    const QString path = serverAndPath.mid(colon + 1);
    const QString password = isatty(STDIN_FILENO)
        ? readHidden(QStringLiteral("Password of %1 on %2: ").arg(user, server))
        : QTextStream(stdin).readLine().trimmed();

    TManagerSettings *settings = TManagerSettings::GetInstance();
    if (!TConnectionFb::GetInstance()->TestConnection(server, path, user, password)) {
        err << "No connection to " << server << ":" << path << " as " << user
            << "; check the server, the path, the user and the password." << Qt::endl;
        return false;
    }
    const QString schema = TStationSetup::CheckRemoteSchema(server, path, user, password, sqlDir);
    if (!schema.isEmpty()) {
        err << schema << Qt::endl;
        return false;
    }
    settings->CopyCurrentToEdit();
    TItemSettings *edit = settings->Edit();
    edit->SetDbIsLocal(false);
    edit->SetDbServer(server);
    edit->SetDbPath(path);
    edit->SetDbUser(user);
    edit->SetDbPassword(password);
    const TResultRec saved = settings->Save();
    if (!saved.Success) {
        err << "Cannot write the settings file: " << saved.Msg << Qt::endl;
        return false;
    }
    out << "The station uses the database " << server << ":" << path << Qt::endl;
    return true;
}
} // namespace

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
    QCommandLineOption remote(QStringLiteral("remote-database"),
                              QStringLiteral("Use the database on a Firebird server instead of the local one."),
                              QStringLiteral("server:path"));
    QCommandLineOption dbUser(QStringLiteral("database-user"),
                              QStringLiteral("The server's user for --remote-database (default SYSDBA)."),
                              QStringLiteral("user"), QStringLiteral("SYSDBA"));
    parser.addOption(sqlDir);
    parser.addOption(language);
    parser.addOption(remote);
    parser.addOption(dbUser);
    parser.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);
    const TStationSetup::Result result = TStationSetup::Run(parser.value(sqlDir), parser.value(language));
    for (const QString &path : result.Created)
        out << "created: " << path << Qt::endl;
    for (const QString &script : result.Upgraded)
        out << "database upgraded with: " << script << Qt::endl;
    if (!result.Success) {
        err << "Station setup failed: " << result.Error << Qt::endl;
        TManagerSettings::ReleaseInstance();
        return 1;
    }
    // Only a database made by this run, or a shared one just chosen, may lack the
    // administrator's password; an existing station is left exactly as it was.
    bool ok = true;
    const bool remoteChosen = parser.isSet(remote);
    if (remoteChosen || result.Created.contains(TConnectionFb::LocalDatabasePath())) {
        TManagerSettings::GetInstance()->SetFileName(THelpFunctions::GetDataDir() + QStringLiteral("settings.vqk"));
        TManagerSettings::GetInstance()->Load();
        if (remoteChosen)
            ok = useRemoteDatabase(parser.value(remote), parser.value(dbUser), parser.value(sqlDir), out, err);
        if (ok)
            ok = setSuperuserPassword(out, err);
    }
    TConnectionFb::ReleaseInstance();
    TManagerSettings::ReleaseInstance();
    return ok ? 0 : 1;
}
