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
    if (!current->DbIsLocal())
        return true;
    TConnectionFb *connection = TConnectionFb::GetInstance();
    if (!connection->Connect(QString(), QString(), QString(), QString(), true)) {
        err << "Cannot open the local database: " << connection->LastError() << Qt::endl;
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
    parser.addOption(sqlDir);
    parser.addOption(language);
    parser.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);
    const TStationSetup::Result result = TStationSetup::Run(parser.value(sqlDir), parser.value(language));
    for (const QString &path : result.Created)
        out << "created: " << path << Qt::endl;
    if (!result.Success) {
        err << "Station setup failed: " << result.Error << Qt::endl;
        TManagerSettings::ReleaseInstance();
        return 1;
    }
    // Only a database made by this run lacks the administrator's password; an existing
    // station is left exactly as it was.
    bool passwordOk = true;
    if (result.Created.contains(TConnectionFb::LocalDatabasePath())) {
        TManagerSettings::GetInstance()->SetFileName(THelpFunctions::GetDataDir() + QStringLiteral("settings.vqk"));
        TManagerSettings::GetInstance()->Load();
        passwordOk = setSuperuserPassword(out, err);
    }
    TConnectionFb::ReleaseInstance();
    TManagerSettings::ReleaseInstance();
    return passwordOk ? 0 : 1;
}
