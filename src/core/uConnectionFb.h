#pragma once

#include "core/uSingleton.h"

#include <QHash>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

class QSqlError;

// The one database connection of the program, on QtSql's QIBASE driver (fbclient).
//
// Local: the embedded engine opens the station's database file (data folder +
// "database/Tarvalo.fdb") directly, as SYSDBA with the setting DbLocalPassword; no server
// runs. The embedded engine gives the file to one process at a time, so isql-fb and
// gbak cannot open it while the program holds it.
// Remote: "server:path" over TCP to a Firebird server, with the stored user and password.
//
// What QIBASE in Qt 6.4 does (checked on Debian 12 with Firebird 3):
// - It always attaches with the UTF8 connection character set and ignores
//   ISC_DPB_LC_CTYPE; the server transliterates from the column's set (WIN1250 text
//   reads back right). The CharacterSet parameter below is kept for what the settings
//   dialog shows, not handed to the driver.
// - Named markers are bound by position in the text ("select * from P(:A, :B)");
//   "execute procedure P(:A)" returns the output parameters as one row.
// - A null QString and an invalid QDateTime are sent as Null, QString("") as an
//   empty text.
// - It does not reconnect. A killed attachment fails every later call with SQLCODE
//   -902 ("connection shutdown") while isOpen() stays true: the services' helpers
//   mark the connection lost and the next call reopens it with the kept values.
class TConnectionFb : public QObject, public TSingleton<TConnectionFb>
{
    Q_OBJECT
    TSINGLETON_ACCESS(TConnectionFb)
    static constexpr int ReleaseRank = 10;
public:
    static constexpr const char *ConnectionName = "TarvaloFb";

    // 0 gives the instance (or none), 1 creates it when missing, 2 forgets it; any
    // other request throws "Illegal request %d in AccessInstance".
    static TConnectionFb *AccessInstance(int request);
    ~TConnectionFb() override;

    // The station's local database file.
    static QString LocalDatabasePath();
    // The folder where the embedded engine keeps its lock files: FIREBIRD_LOCK when set,
    // else Firebird's own /tmp/firebird (writable by the group firebird).
    static QString EngineLockFolder();
    // A failed open's reason when the engine gave none of its own.
    static constexpr const char *NoEngineReason = "The database engine gave no reason.";

    // What the station settings give a local Connect: the password of the local database,
    // and where the character set the database names goes. The settings manager installs
    // both while it lives; without them the password is empty and the set is only kept here.
    static void SetStationSettings(std::function<QString()> localPassword,
                                   std::function<void(const QString &)> charSetRead);

    // True when connected afterwards. For a local database the server, user, password
    // and path arguments are replaced by the local values. Errors go to the exception
    // log; LastError() keeps the reason.
    bool Connect(const QString &server, const QString &databasePath, const QString &user,
                 const QString &password, bool isLocal);
    void Disconnect();
    // A separate remote connection with these values, opened and closed again; the
    // shared connection is not touched.
    bool TestConnection(const QString &server, const QString &databasePath, const QString &user,
                        const QString &password);
    // Writes the database structure (isql-fb -x) to the file. A local database is
    // closed meanwhile and reopened afterwards. True when the tool ended with exit code
    // 0 and the file is not empty.
    bool ExtractMetadata(const QString &outputFile);

    // Open and not known to be lost.
    bool IsConnected() const;
    // Reopens a lost connection with the kept values; true when connected afterwards.
    bool EnsureConnected();
    // Notes a failed call: a broken attachment marks the connection lost, so that the
    // next call reopens it. Returns true when the connection was lost.
    bool NoteError(const QSqlError &error);
    // Whether the error is the engine failing to write the database file because the
    // disk (or the file size the system allows) is exhausted. Firebird gives it the
    // code of a broken attachment, but the attachment is fine.
    static bool IsDiskFull(const QSqlError &error);
    bool IsLost() const { return m_lost; }

    // The connection every service uses.
    QSqlDatabase Connection() const;

    // The input parameter names of a procedure in declaration order (cached until the
    // connection is reopened); empty when the procedure does not exist.
    QStringList ProcedureInputs(const QString &procedure);

    const QString &User() const { return m_user; }
    const QString &Password() const { return m_password; }
    const QString &Server() const { return m_server; }
    const QString &DatabasePath() const { return m_databasePath; }
    bool IsLocal() const { return m_isLocal; }
    // The name=value pairs the last Connect used (Database, Server, User_Name, Password,
    // Protocol, DriverID, CharacterSet).
    const QStringList &Params() const { return m_params; }
    QString Param(const QString &name) const;
    QString LastError() const { return m_lastError; }
    // The character set the database named at the last Connect (empty: none).
    const QString &DbCharSet() const { return m_dbCharSet; }

private:
    TConnectionFb();
    bool openWithParams();
    void fail(const QString &message, const QString &className = QStringLiteral("EIBNativeException"));
    void setParam(const QString &name, const QString &value);

    QString m_user;
    QString m_password;
    QString m_server;
    QString m_databasePath;
    bool m_isLocal = false;
    bool m_lost = false;
    QStringList m_params;
    QString m_lastError;
    QString m_dbCharSet;
    QHash<QString, QStringList> m_procedureInputs;
};
