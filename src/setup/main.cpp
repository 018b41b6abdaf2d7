// Prepares a station's data folder on its first run and completes what an earlier run
// left undone; scripts/run calls it before every start. Existing files are kept.
#include "core/cManagerSettings.h"
#include "core/cServiceUser.h"
#include "core/uConnectionFb.h"
#include "core/uDatabaseBuilder.h"
#include "core/uHelpFunctions.h"
#include "core/uPasswordHash.h"
#include "core/uStationSetup.h"
#include "platform/language.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QTextStream>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <termios.h>
#include <unistd.h>

namespace {
volatile std::sig_atomic_t g_interruptedBy = 0;
int g_wakePipe[2] = {-1, -1};

// Any thread may take the signal (the database engine runs threads of its own), so
// the waiting read is woken through a pipe rather than by EINTR.
void onPromptSignal(int signalNumber)
{
    g_interruptedBy = signalNumber;
    if (g_wakePipe[1] >= 0)
        (void)!::write(g_wakePipe[1], "x", 1);
}

// While a prompt waits, Ctrl-C and SIGTERM end the wait (the database client's own
// handlers would ignore them) and the terminal gets its echo back.
class PromptSignals
{
public:
    PromptSignals()
    {
        g_interruptedBy = 0;
        if (::pipe2(g_wakePipe, O_CLOEXEC | O_NONBLOCK) != 0)
            g_wakePipe[0] = g_wakePipe[1] = -1;
        struct sigaction action{};
        action.sa_handler = onPromptSignal;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &m_oldInt);
        sigaction(SIGTERM, &action, &m_oldTerm);
        // A parent may hand the signals down blocked; at the prompt they must arrive.
        sigset_t wanted;
        sigemptyset(&wanted);
        sigaddset(&wanted, SIGINT);
        sigaddset(&wanted, SIGTERM);
        pthread_sigmask(SIG_UNBLOCK, &wanted, &m_oldMask);
    }
    ~PromptSignals()
    {
        pthread_sigmask(SIG_SETMASK, &m_oldMask, nullptr);
        sigaction(SIGINT, &m_oldInt, nullptr);
        sigaction(SIGTERM, &m_oldTerm, nullptr);
        for (int &fd : g_wakePipe) {
            if (fd >= 0)
                ::close(fd);
            fd = -1;
        }
    }
    PromptSignals(const PromptSignals &) = delete;
    PromptSignals &operator=(const PromptSignals &) = delete;

private:
    struct sigaction m_oldInt{};
    struct sigaction m_oldTerm{};
    sigset_t m_oldMask{};
};

// One line from standard input; false at its end or when a signal interrupted it.
bool readLine(QByteArray &line)
{
    line.clear();
    for (;;) {
        if (g_interruptedBy)
            return false;
        pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {g_wakePipe[0], POLLIN, 0}};
        const int ready = ::poll(fds, g_wakePipe[0] >= 0 ? 2 : 1, -1);
        if (ready < 0 && errno != EINTR)
            return false;
        if (g_interruptedBy)
            return false;
        if (ready <= 0 || !(fds[0].revents & (POLLIN | POLLHUP | POLLERR)))
            continue;
        char c = 0;
        const ssize_t n = ::read(STDIN_FILENO, &c, 1);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0)
            return !line.isEmpty();
        if (c == '\n')
            return true;
        if (line.size() < 1024)
            line.append(c);
    }
}

// Reads one line from the terminal without showing it; empty when interrupted.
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
    QByteArray line;
    const bool ok = readLine(line);
    if (tty)
        tcsetattr(STDIN_FILENO, TCSANOW, &old);
    out << Qt::endl;
    return ok ? QString::fromLocal8Bit(line).trimmed() : QString();
}

bool interrupted()
{
    return g_interruptedBy != 0;
}

bool connectStation(QTextStream &err)
{
    TItemSettings *current = TManagerSettings::GetInstance()->Current();
    TConnectionFb *connection = TConnectionFb::GetInstance();
    if (connection->Connect(current->DbServer(), current->DbPath(), current->DbUser(), current->DbPassword(),
                            current->DbIsLocal()))
        return true;
    err << "Cannot open the database: " << connection->LastError() << Qt::endl;
    return false;
}

// Asks for a new password twice. On a terminal the input is hidden and three tries are
// given; otherwise two lines are read from standard input. Empty when none was given,
// the two differ, or a signal ended the prompt.
QString askNewPassword(QTextStream &err, bool allowEmpty)
{
    const bool tty = isatty(STDIN_FILENO);
    const QString firstPrompt = allowEmpty ? QStringLiteral("Password (empty: generate one): ")
                                           : QStringLiteral("New password: ");
    for (int attempt = 0; attempt < (tty ? 3 : 1); ++attempt) {
        const QString first = readHidden(firstPrompt);
        if (first.isEmpty() || interrupted())
            return QString();
        const QString second = readHidden(QStringLiteral("Repeat the password: "));
        if (interrupted())
            return QString();
        if (second == first)
            return first;
        err << "The passwords differ." << Qt::endl;
    }
    return QString();
}

constexpr int kExitInterrupted = 130;

// Nothing was written yet; the database engine's detach after an interrupt can spin
// for a long time, and the user asked to stop, so the process ends here.
[[noreturn]] void endInterrupted(QTextStream &out, QTextStream &err)
{
    out.flush();
    err.flush();
    std::fflush(nullptr);
    std::_Exit(kExitInterrupted);
}

// What the station's user does next, once the administrator can log in.
void tellNextStep(QTextStream &out, const QString &withPassword)
{
    out << "Next: start Tarvalo and log in as \"admin\" " << withPassword
        << ", then create the station's users and their access rights (Managing: Users, Access rights)." << Qt::endl;
}

// A database whose administrator has no password cannot be logged into: whichever run
// finds it so (a new database, an earlier run stopped at the prompt) sets one. On a
// terminal the user chooses it; otherwise one is generated and shown this once.
// Returns the exit code.
int completeSuperuserPassword(QTextStream &out, QTextStream &err, bool mustConnect)
{
    if (!connectStation(err)) {
        if (mustConnect)
            return 1;
        err << "The administrator's password was not checked; run TarvaloSetup again once the database can be opened."
            << Qt::endl;
        return 0;
    }
    int code = 0;
    if (TServiceUser::SuperuserNeedsPassword()) {
        QString password;
        bool generated = false;
        if (isatty(STDIN_FILENO)) {
            out << "The built-in administrator (login \"admin\") needs a password." << Qt::endl;
            PromptSignals signalsAtPrompt;
            password = askNewPassword(err, true);
        }
        if (interrupted()) {
            err << "Setup interrupted: the administrator still has no password. Run TarvaloSetup again to set it."
                << Qt::endl;
            endInterrupted(out, err);
        } else {
            if (password.isEmpty()) {
                password = TPasswordHash::GeneratePassword();
                generated = true;
            }
            const TResultRec result = TServiceUser::SetSuperuserPassword(password);
            if (!result.Success) {
                err << "Cannot set the administrator's password: " << result.Msg << Qt::endl;
                code = 1;
            } else if (generated) {
                out << "Administrator login: admin" << Qt::endl
                    << "Administrator password (shown only now, write it down): " << password << Qt::endl;
                tellNextStep(out, QStringLiteral("with this password"));
            } else {
                out << "The administrator's password is set." << Qt::endl;
                tellNextStep(out, QStringLiteral("with the password you chose"));
            }
        }
    } else {
        out << "The station is ready: start Tarvalo and log in (the built-in administrator's login is \"admin\")."
            << Qt::endl;
    }
    TConnectionFb::GetInstance()->Disconnect();
    return code;
}

// A forgotten (or missed) administrator's password is set anew by whoever may change
// the station's files. Returns the exit code.
int resetSuperuserPassword(const QString &settingsFile, QTextStream &out, QTextStream &err)
{
    const QFileInfo data(THelpFunctions::GetDataDir());
    if (!data.isWritable() || !QFileInfo(settingsFile).isWritable()) {
        err << "Only the station's owner may reset the administrator's password: " << data.absoluteFilePath()
            << " and its settings file must be writable by you." << Qt::endl;
        return 1;
    }
    if (!connectStation(err))
        return 1;
    out << "New password of the built-in administrator (login \"admin\")." << Qt::endl;
    QString password;
    {
        PromptSignals signalsAtPrompt;
        password = askNewPassword(err, false);
    }
    int code = 0;
    if (interrupted()) {
        err << "Setup interrupted: the administrator's password was not changed." << Qt::endl;
        endInterrupted(out, err);
    } else if (password.isEmpty()) {
        err << "The administrator's password was not changed." << Qt::endl;
        code = 1;
    } else {
        const TResultRec result = TServiceUser::SetSuperuserPassword(password);
        if (result.Success) {
            out << "The administrator's password was changed." << Qt::endl;
        } else {
            err << "Cannot set the administrator's password: " << result.Msg << Qt::endl;
            code = 1;
        }
    }
    TConnectionFb::GetInstance()->Disconnect();
    return code;
}

// Sets the station's two service passwords, which the settings dialog asks before the
// SQL console and the database structure export; each is asked twice and stored
// scrambled in the settings file. Returns the exit code.
int setServicePasswords(const QString &settingsFile, QTextStream &out, QTextStream &err)
{
    if (!QFileInfo(settingsFile).isWritable()) {
        err << "Only the station's owner may change the service passwords: " << settingsFile
            << " must be writable by you." << Qt::endl;
        return 1;
    }
    QString console;
    QString structure;
    {
        PromptSignals signalsAtPrompt;
        out << "New password of the SQL console." << Qt::endl;
        console = askNewPassword(err, false);
        if (!console.isEmpty() && !interrupted()) {
            out << "New password of the database structure export." << Qt::endl;
            structure = askNewPassword(err, false);
        }
    }
    if (interrupted()) {
        err << "Setup interrupted: the service passwords were not changed." << Qt::endl;
        endInterrupted(out, err);
    }
    if (console.trimmed().isEmpty() || structure.trimmed().isEmpty()) {
        err << "The service passwords were not changed." << Qt::endl;
        return 1;
    }
    // The dialog compares them without case and blanks, the console's first.
    if (console.trimmed().compare(structure.trimmed(), Qt::CaseInsensitive) == 0) {
        err << "The two service passwords must differ; they were not changed." << Qt::endl;
        return 1;
    }
    TManagerSettings *settings = TManagerSettings::GetInstance();
    settings->CopyCurrentToEdit();
    settings->Edit()->SetConsolePassword(console);
    settings->Edit()->SetStructurePassword(structure);
    const TResultRec saved = settings->Save();
    if (!saved.Success) {
        err << "Cannot write the settings file: " << saved.Msg << Qt::endl;
        return 1;
    }
    out << "The service passwords were changed." << Qt::endl;
    return 0;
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
        : [] {
              QByteArray line;
              readLine(line);
              return QString::fromLocal8Bit(line).trimmed();
          }();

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
    // The tool speaks English, also where it passes on a text of the station's own code
    // (a settings file it cannot read).
    LanguageDispatcher::instance().setActiveLanguage(LanguageDispatcher::English);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Prepares the data folder of a Tarvalo station: folders, settings "
                                                    "file, language file and the local database. Nothing that exists "
                                                    "is overwritten."));
    parser.addHelpOption();
    QCommandLineOption sqlDir(QStringLiteral("sql-dir"), QStringLiteral("Folder of the database scripts."),
                              QStringLiteral("folder"), TDatabaseBuilder::ProgramSqlDir());
    QCommandLineOption language(QStringLiteral("language"),
                                QStringLiteral("Language of the station: PL, EN, DE or ES (a new station: default "
                                               "from the locale; an existing one: changed to it)."),
                                QStringLiteral("code"));
    QCommandLineOption remote(QStringLiteral("remote-database"),
                              QStringLiteral("Use the database on a Firebird server instead of the local one."),
                              QStringLiteral("server:path"));
    QCommandLineOption dbUser(QStringLiteral("database-user"),
                              QStringLiteral("The server's user for --remote-database (default SYSDBA)."),
                              QStringLiteral("user"), QStringLiteral("SYSDBA"));
    QCommandLineOption resetPassword(QStringLiteral("reset-admin-password"),
                                     QStringLiteral("Set a new password for the built-in administrator (asked twice)."));
    parser.addOption(sqlDir);
    parser.addOption(language);
    parser.addOption(remote);
    parser.addOption(dbUser);
    QCommandLineOption servicePasswords(QStringLiteral("service-passwords"),
                                        QStringLiteral("Set the station's passwords of the SQL console and of the "
                                                       "database structure export (each asked twice)."));
    parser.addOption(resetPassword);
    parser.addOption(servicePasswords);
    parser.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);
    int languageId = 0;
    if (parser.isSet(language)) {
        languageId = TStationSetup::LanguageIdForCode(parser.value(language));
        if (languageId == 0) {
            err << "Unknown language \"" << parser.value(language).trimmed()
                << "\": use PL (Polish), EN (English), DE (German) or ES (Spanish)." << Qt::endl;
            return 2;
        }
    }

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

    int code = 0;
    const QString settingsFile = THelpFunctions::GetDataDir() + QStringLiteral("settings.vqk");
    if (languageId > 0) {
        QString error;
        bool languageFileChanged = false;
        if (!TStationSetup::ApplyLanguage(settingsFile, languageId, &error, &languageFileChanged)) {
            err << "Cannot set the language: " << error << Qt::endl;
            if (!languageFileChanged)
                err << "The language was not changed." << Qt::endl;
            code = 1;
        } else if (result.Kept.contains(settingsFile)) {
            out << "The station's language is now " << parser.value(language).trimmed().toUpper() << "." << Qt::endl;
        }
    }
    // Loading fills in missing keys; the setup reads a private copy, so that a station's
    // file is only written when something is asked of it (a remote database).
    TManagerSettings *settings = TManagerSettings::GetInstance();
    if (code == 0) {
        QTemporaryFile copy;
        QFile original(settingsFile);
        if (!copy.open() || !original.open(QIODevice::ReadOnly) || copy.write(original.readAll()) < 0 || !copy.flush()) {
            err << "Cannot read the settings file " << settingsFile << Qt::endl;
            code = 1;
        } else {
            settings->SetFileName(copy.fileName());
            if (!settings->Load()) {
                err << settings->LastError().replace(copy.fileName(), settingsFile) << Qt::endl
                    << "Repair or remove the settings file; it was left as it is." << Qt::endl;
                code = 1;
            }
        }
        settings->SetFileName(settingsFile);
    }
    const bool remoteChosen = parser.isSet(remote);
    if (code == 0 && remoteChosen && !useRemoteDatabase(parser.value(remote), parser.value(dbUser), parser.value(sqlDir), out, err))
        code = 1;
    if (code == 0) {
        if (parser.isSet(servicePasswords))
            code = setServicePasswords(settingsFile, out, err);
        else if (parser.isSet(resetPassword))
            code = resetSuperuserPassword(settingsFile, out, err);
        else
            code = completeSuperuserPassword(out, err,
                                             remoteChosen || result.Created.contains(TConnectionFb::LocalDatabasePath()));
    }
    TConnectionFb::ReleaseInstance();
    TManagerSettings::ReleaseInstance();
    return code;
}
