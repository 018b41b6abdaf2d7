#pragma once

#include <QByteArray>
#include <QString>

// Why the program starts without a database, told in words a station's user can act
// on (in the interface language), instead of a bare "Not connected".
class TStartDiagnosis
{
public:
    enum class Problem {
        None,
        DatabaseMissing,   // the database file is not there
        DatabaseLocked,    // another program holds the local database
        LoginRefused,      // the server refused the stored user or password
        ServerUnreachable, // no server answers at that address
        LockFolderRefused, // the embedded engine cannot use its lock folder
        NoReason,          // the engine failed without saying why
        Other
    };

    TStartDiagnosis() = delete;

    // The kind of a connection failure from the database client's error text.
    static Problem Classify(const QString &connectionError);

    // "server:path", or the local file, as the station names its database.
    static QString DatabaseName(bool isLocal, const QString &server, const QString &path);

    // The message for a failed connection: what happened, to which database, what to
    // do, and that the program goes on without data functions. A refused lock folder is
    // named with the system's reason: the engine's, else what the folder shows.
    static QString ConnectionMessage(Problem problem, const QString &database, const QString &user,
                                     const QString &connectionError);

    // The message for a settings file that cannot be read: the file and the reason
    // (with line and column where the reader gave them), the database the file names
    // as far as it can still be read, and that none is opened until it is repaired.
    static QString DamagedSettingsMessage(const QString &settingsFile, const QString &readError);

    // The database a damaged settings file names, read from what is left of its text;
    // empty when it cannot be made out.
    static QString DatabaseNamedIn(const QByteArray &content, const QString &localDatabase);
};
