/*
 * Turns a failed start into a message that a station's user can act on. Classify sorts the
 * database client's error text into a Problem by looking for fixed English phrases, and it checks
 * the engine's lock folder first. ConnectionMessage then builds one translated paragraph for each
 * Problem and adds a line saying the program runs without data; for None it returns an empty text.
 * For a refused lock folder, the message names the reason the engine gave or, failing that, what
 * stat and access report for the folder, together with the account that runs the process.
 * DamagedSettingsMessage reads what it can of a broken settings file through DatabaseNamedIn, to
 * say which database the station would have used.
 */
#include "core/uStartDiagnosis.h"

#include "core/uConnectionFb.h"
#include "platform/language.h"

#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Whether the engine failed on its lock folder: a system call on it that failed, as in
// "operating system directive access failed - Permission denied - /tmp/firebird/" (the
// system's reason captured), or a folder it could not make ("Can not access lock files
// directory /tmp/firebird.tmp.x", no reason given).
bool aboutLockFolder(const QString &connectionError, QString *reason)
{
    const QString folder = TConnectionFb::EngineLockFolder();
    // The folder is escaped so its dots and slashes match literally. It must be followed by a
    // slash, whitespace or the end of the text. So with folder F, the text "... - F.tmp.y" does
    // not match here and falls through to the plain phrase check below.
    const QRegularExpression call(QStringLiteral("operating system directive \\S+ failed - (.+?) - %1(/|\\s|$)")
                                      .arg(QRegularExpression::escape(folder)),
                                  QRegularExpression::CaseInsensitiveOption);
    // The lazy group takes the shortest text between " - " and " - F". For "... access failed -
    // Permission denied - F/" the reason is "Permission denied".
    const QRegularExpressionMatch m = call.match(connectionError);
    if (m.hasMatch()) {
        *reason = m.captured(1).trimmed();
        return true;
    }
    // This branch returns true without setting *reason, so refusedLockFolder then asks the file
    // system for the cause.
    return connectionError.contains(QLatin1String("Can not access lock files directory"), Qt::CaseInsensitive);
}

// What stops this process using the folder, in the system's words; empty when nothing does.
QString folderRefusal(const QString &folder)
{
    // encodeName gives the path in the local 8-bit file name encoding that stat and access take.
    const QByteArray path = QFile::encodeName(folder);
    struct stat info = {};
    // errno is read straight after the failing call, before anything else can change it. A folder
    // that is not there gives the system's "No such file or directory".
    if (::stat(path.constData(), &info) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    // A plain file in the folder's place passes stat, so the refusal is reported with the text for
    // ENOTDIR.
    if (!S_ISDIR(info.st_mode))
        return QString::fromLocal8Bit(std::strerror(ENOTDIR));
    // Read, write and search rights are all needed; if any one of them is missing, access fails
    // and errno says why, as with EACCES.
    if (::access(path.constData(), R_OK | W_OK | X_OK) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    return QString();
}

// The lock folder with the reason it is refused, where one is known.
QString refusedLockFolder(const QString &connectionError)
{
    const QString folder = TConnectionFb::EngineLockFolder();
    QString reason;
    // The boolean result is ignored. Only a reason captured from the engine's text counts; a plain
    // "Can not access" message or no match leaves reason empty.
    aboutLockFolder(connectionError, &reason);
    if (reason.isEmpty())
        reason = folderRefusal(folder);
    // With a reason this gives "F (Permission denied)"; when neither the engine nor the folder
    // shows a problem, it gives just F.
    return reason.isEmpty() ? folder : QStringLiteral("%1 (%2)").arg(folder, reason);
}

// The account of this computer that runs the program (not the database's user).
QString systemUser()
{
    // The effective user id is the one whose rights the process uses on files. Without a passwd
    // entry for it, the number itself is shown, such as 1001.
    const passwd *pw = ::getpwuid(::geteuid());
    return pw && pw->pw_name ? QString::fromLocal8Bit(pw->pw_name) : QString::number(::geteuid());
}
} // namespace

TStartDiagnosis::Problem TStartDiagnosis::Classify(const QString &connectionError)
{
    // The client's texts are English whatever the locale.
    const QString e = connectionError.toLower();
    // An empty text is read as no failure, and ConnectionMessage returns an empty message for it.
    if (e.isEmpty())
        return Problem::None;
    // Before the missing file: a lock folder whose parent is missing is no missing database.
    QString reason;
    if (aboutLockFolder(connectionError, &reason))
        return Problem::LockFolderRefused;
    // The first match wins, so a text holding both "does not exist" and "already opened" counts as
    // a missing database.
    if (e.contains(QLatin1String("does not exist")) || e.contains(QLatin1String("no such file or directory")))
        return Problem::DatabaseMissing;
    // The engine's own no-reason text is lowercased for the comparison, as e already is.
    if (e.contains(QString::fromLatin1(TConnectionFb::NoEngineReason).toLower()))
        return Problem::NoReason;
    // Any of these three phrases marks a local database held by another process.
    if (e.contains(QLatin1String("\"lock\" operation")) || e.contains(QLatin1String("already opened"))
        || e.contains(QLatin1String("resource temporarily unavailable")))
        return Problem::DatabaseLocked;
    if (e.contains(QLatin1String("user name and password are not defined")))
        return Problem::LoginRefused;
    if (e.contains(QLatin1String("unable to complete network request"))
        || e.contains(QLatin1String("no database server is set")))
        return Problem::ServerUnreachable;
    // An unknown phrase ends as Other, whose message shows the client's raw text.
    return Problem::Other;
}

QString TStartDiagnosis::DatabaseName(bool isLocal, const QString &server, const QString &path)
{
    // A local station always gets the fixed local path; server and path are ignored then.
    if (isLocal)
        return TConnectionFb::LocalDatabasePath();
    // The server is trimmed but the path is not. "host " with "/d/a.fdb" gives "host:/d/a.fdb",
    // and a blank server gives the path alone.
    return server.trimmed().isEmpty() ? path : server.trimmed() + QLatin1Char(':') + path;
}

QString TStartDiagnosis::ConnectionMessage(Problem problem, const QString &database, const QString &user,
                                           const QString &connectionError)
{
    QString what;
    // Each case fills what and breaks out of the switch. Only None returns early, so it is the
    // only problem without the closing line about running without a database.
    switch (problem) {
    case Problem::None:
        return QString();
    case Problem::DatabaseMissing:
        // Every Lang::text call here gives the same sentence in Polish, English, German and
        // Spanish, in that order.
        what = Lang::text("Baza danych %1 nie istnieje. Utwórz ją programem TarvaloSetup albo popraw bazę danych w "
                          "ustawieniach.",
                          "The database %1 does not exist. Create it with TarvaloSetup, or correct the database in "
                          "the settings.",
                          "Die Datenbank %1 existiert nicht. Legen Sie sie mit TarvaloSetup an oder korrigieren Sie "
                          "die Datenbank in den Einstellungen.",
                          "La base de datos %1 no existe. Créela con TarvaloSetup o corrija la base de datos en la "
                          "configuración.")
                   .arg(database);
        break;
    case Problem::DatabaseLocked:
        what = Lang::text("Baza danych %1 jest otwarta przez inny program; bazę lokalną może otworzyć tylko jeden "
                          "program naraz. Zamknij tamten program i uruchom Tarvalo ponownie.",
                          "The database %1 is open in another program; a local database can be open in only one "
                          "program at a time. Close that program and start Tarvalo again.",
                          "Die Datenbank %1 ist in einem anderen Programm geöffnet; eine lokale Datenbank kann nur "
                          "ein Programm gleichzeitig öffnen. Schließen Sie jenes Programm und starten Sie Tarvalo "
                          "erneut.",
                          "La base de datos %1 está abierta en otro programa; una base de datos local solo puede "
                          "abrirla un programa a la vez. Cierre ese programa e inicie Tarvalo de nuevo.")
                   .arg(database);
        break;
    case Problem::LoginRefused:
        // With several arguments, arg fills %1 and %2 in a single pass, so a "%1" inside the
        // database name is not replaced again.
        what = Lang::text("Serwer bazy danych %1 odrzucił użytkownika %2 albo jego hasło zapisane dla tego "
                          "stanowiska. Ustaw właściwe dane logowania (TarvaloSetup --remote-database).",
                          "The database server of %1 refused the user %2 or the password stored for this station. "
                          "Set the right credentials (TarvaloSetup --remote-database).",
                          "Der Datenbankserver von %1 hat den Benutzer %2 oder das für diesen Arbeitsplatz "
                          "gespeicherte Kennwort abgelehnt. Hinterlegen Sie die richtigen Zugangsdaten "
                          "(TarvaloSetup --remote-database).",
                          "El servidor de la base de datos %1 rechazó el usuario %2 o la contraseña guardada para "
                          "este puesto. Configure las credenciales correctas (TarvaloSetup --remote-database).")
                   .arg(database, user);
        break;
    case Problem::ServerUnreachable:
        what = Lang::text("Serwer bazy danych %1 nie odpowiada: może być wyłączony albo sieć lub zapora go blokuje.",
                          "The database server of %1 does not answer: it may be stopped, or the network or a "
                          "firewall blocks it.",
                          "Der Datenbankserver von %1 antwortet nicht: Er ist vielleicht gestoppt, oder das Netz "
                          "oder eine Firewall blockiert ihn.",
                          "El servidor de la base de datos %1 no responde: puede estar detenido, o la red o un "
                          "cortafuegos lo bloquea.")
                   .arg(database);
        break;
    case Problem::LockFolderRefused:
        // %3 occurs twice and both take the system user. %1 is the folder with whatever reason
        // refusedLockFolder finds for it.
        what = Lang::text("Silnik bazy danych nie może używać swojego folderu blokad %1, więc nie można otworzyć "
                          "bazy danych %2. Użytkownik %3 tego komputera musi mieć prawo zapisu w tym folderze: dla "
                          "własnego folderu Firebirda, /tmp/firebird, dodaj tego użytkownika do grupy firebird (sudo "
                          "adduser %3 firebird) i zaloguj się ponownie.",
                          "The database engine cannot use its lock folder %1, so the database %2 cannot be "
                          "opened. This computer's user %3 must be allowed to write to that folder: for Firebird's own "
                          "folder, /tmp/firebird, add the user to the group firebird (sudo adduser %3 firebird) and "
                          "log in again.",
                          "Das Datenbanksystem kann seinen Sperrordner %1 nicht verwenden, daher kann die "
                          "Datenbank %2 nicht geöffnet werden. Der Benutzer %3 dieses Computers muss in diesen Ordner "
                          "schreiben dürfen: Für Firebirds eigenen Ordner /tmp/firebird nehmen Sie den Benutzer in die "
                          "Gruppe firebird auf (sudo adduser %3 firebird) und melden sich erneut an.",
                          "El motor de la base de datos no puede usar su carpeta de bloqueos %1, por lo que no se "
                          "puede abrir la base de datos %2. El usuario %3 de este equipo debe poder escribir en esa "
                          "carpeta: para la carpeta propia de Firebird, /tmp/firebird, añada el usuario al grupo "
                          "firebird (sudo adduser %3 firebird) y vuelva a iniciar sesión.")
                   .arg(refusedLockFolder(connectionError), database, systemUser());
        break;
    case Problem::NoReason:
        // Here the lock folder is named without a reason, because the engine gave none that could
        // be captured.
        what = Lang::text("Nie można otworzyć bazy danych %1, a silnik bazy danych nie podał przyczyny. Dla bazy "
                          "lokalnej sprawdź, czy użytkownik %2 tego komputera może zapisywać plik bazy i folder "
                          "blokad silnika %3; dla bazy na serwerze, czy serwer działa. Szczegóły są w dzienniku "
                          "wyjątków.",
                          "The database %1 cannot be opened, and the database engine gave no reason. For a local "
                          "database, check that this computer's user %2 may write the database file and the engine's "
                          "lock folder %3; for a database on a server, that the server runs. The exception log has "
                          "the details.",
                          "Die Datenbank %1 kann nicht geöffnet werden, und das Datenbanksystem nennt keinen Grund. "
                          "Prüfen Sie bei einer lokalen Datenbank, ob der Benutzer %2 dieses Computers die "
                          "Datenbankdatei und den Sperrordner %3 des Datenbanksystems beschreiben darf, bei einer "
                          "Datenbank auf einem Server, ob der Server läuft. Einzelheiten stehen im Ausnahmeprotokoll.",
                          "No se puede abrir la base de datos %1 y el motor de la base de datos no ha dado ningún "
                          "motivo. Para una base de datos local, compruebe que el usuario %2 de este equipo puede "
                          "escribir el archivo de la base de datos y la carpeta de bloqueos %3 del motor; para una "
                          "base de datos en un servidor, que el servidor funciona. El registro de excepciones tiene "
                          "los detalles.")
                   .arg(database, systemUser(), TConnectionFb::EngineLockFolder());
        break;
    case Problem::Other:
        // The client's error text follows the database name unchanged.
        what = Lang::text("Nie można otworzyć bazy danych %1: %2",
                          "The database %1 cannot be opened: %2",
                          "Die Datenbank %1 kann nicht geöffnet werden: %2",
                          "No se puede abrir la base de datos %1: %2")
                   .arg(database, connectionError);
        break;
    }
    // The same second line closes every message except that for None.
    return what + QLatin1Char('\n')
        + Lang::text("Program działa bez bazy danych: dostępne są tylko ustawienia, wygląd, okna i pomoc.",
                     "The program runs without a database: only the settings, appearance, windows and help can be "
                     "used.",
                     "Das Programm läuft ohne Datenbank: Nur Einstellungen, Darstellung, Fenster und Hilfe sind "
                     "verfügbar.",
                     "El programa funciona sin base de datos: solo se pueden usar la configuración, la apariencia, "
                     "las ventanas y la ayuda.");
}

QString TStartDiagnosis::DatabaseNamedIn(const QByteArray &content, const QString &localDatabase)
{
    // Invalid UTF-8 sequences are replaced rather than rejected, so a partly damaged file still
    // yields text to search.
    const QString text = QString::fromUtf8(content);
    const auto element = [&text](const QString &name) -> QString {
        // The pattern finds the first <NAME>value</NAME> anywhere after an opening DATABASE tag;
        // dot also matches newlines here. The value may hold no "<", the tag names match only in
        // upper case, and a missing or broken element gives an empty text.
        const QRegularExpression re(QStringLiteral("<DATABASE\\b[^>]*>.*?<%1>([^<]*)</%1>").arg(name),
                                    QRegularExpression::DotMatchesEverythingOption);
        const QRegularExpressionMatch m = re.match(text);
        return m.hasMatch() ? m.captured(1).trimmed() : QString();
    };
    const QString isLocal = element(QStringLiteral("IS_LOCAL"));
    const QString server = element(QStringLiteral("SERVER"));
    const QString path = element(QStringLiteral("PATH"));
    // No element found at all means the database cannot be made out.
    if (isLocal.isEmpty() && server.isEmpty() && path.isEmpty())
        return QString();
    // IS_LOCAL wins over server and path. "1" gives the local database, while "0", other text or
    // an empty value go on to the remote case.
    if (isLocal.toInt() > 0)
        return localDatabase;
    if (path.isEmpty())
        return server.isEmpty() ? QString() : server + QStringLiteral(":?");
    // Without a server the path alone is given, as DatabaseName does.
    return server.isEmpty() ? path : server + QLatin1Char(':') + path;
}

QString TStartDiagnosis::DamagedSettingsMessage(const QString &settingsFile, const QString &readError)
{
    QFile file(settingsFile);
    QByteArray content;
    // A file that cannot be opened leaves content empty, and then the message says the database
    // cannot be read from it. At most 16 MiB are read.
    if (file.open(QIODevice::ReadOnly))
        content = file.read(16 * 1024 * 1024);
    // In the text below, a read error that already names the file is used as it is; otherwise the
    // file is put in front, as "path: error".
    const QString database = DatabaseNamedIn(content, TConnectionFb::LocalDatabasePath());
    // The reader's error names the file, and the line and column where it gave up.
    QString text = Lang::text("Plik ustawień jest uszkodzony. %1",
                              "The settings file is damaged. %1",
                              "Die Einstellungsdatei ist beschädigt. %1",
                              "El archivo de configuración está dañado. %1")
                       .arg(readError.contains(settingsFile) ? readError : settingsFile + QStringLiteral(": ") + readError);
    text += QLatin1Char('\n');
    // An empty name covers both an unreadable file and a text in which no element survived.
    if (database.isEmpty()) {
        text += Lang::text("Nie da się z niego odczytać, której bazy danych używa stanowisko.",
                           "Which database the station uses cannot be read from it.",
                           "Welche Datenbank der Arbeitsplatz verwendet, ist daraus nicht lesbar.",
                           "No se puede leer en él qué base de datos usa el puesto.");
    } else {
        text += Lang::text("Stanowisko używałoby bazy danych %1.",
                           "The station would use the database %1.",
                           "Der Arbeitsplatz würde die Datenbank %1 verwenden.",
                           "El puesto usaría la base de datos %1.")
                    .arg(database);
    }
    text += QLatin1Char('\n');
    text += Lang::text("Żadna baza danych nie zostanie otwarta, dopóki plik nie zostanie naprawiony; plik pozostawiono "
                       "bez zmian.",
                       "No database is opened until the file is repaired; the file was left as it is.",
                       "Bis die Datei repariert ist, wird keine Datenbank geöffnet; die Datei bleibt unverändert.",
                       "No se abrirá ninguna base de datos hasta que se repare el archivo; el archivo se ha dejado "
                       "como estaba.");
    return text;
}
