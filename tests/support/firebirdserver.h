#pragma once

#include <QDir>
#include <QLockFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// Debian's Firebird server (firebird3.0-server) started for a test as the firebird user
// on 127.0.0.1:3050, with a copy of the schema database that stations reach over TCP.
// Test runs of other worktrees on the machine want the same port: a lock file keeps
// them apart.
//
//   FirebirdServer server;
//   QString why;
//   if (!server.start(&why))
//       TARVALO_MISSING(why);
//   TConnectionFb::GetInstance()->Connect("localhost", server.database(), "SYSDBA", server.password(), false);
class FirebirdServer
{
public:
    FirebirdServer();
    ~FirebirdServer();
    FirebirdServer(const FirebirdServer &) = delete;
    FirebirdServer &operator=(const FirebirdServer &) = delete;

    // Starts the server and lays a fresh schema database; false with the reason when
    // this machine cannot (no server, no firebird user, not root, port busy).
    bool start(QString *why);
    void stop();
    // The server again after stop(), on the same database.
    bool restart(QString *why) { return startProcess(why); }

    QString password() const { return m_password; }
    // The shared database's path on the server.
    QString database() const { return m_database; }
    // The folder of that database, owned by the server's user.
    QString folder() const { return m_folder.path(); }

private:
    static bool portOpen();
    bool startProcess(QString *why);

    QString m_password;
    QLockFile m_portLock{QDir::tempPath() + QStringLiteral("/tarvalo-fbserver-3050.lock")};
    bool m_locked = false;
    std::unique_ptr<QProcess> m_server;
    QTemporaryDir m_folder{QDir::tempPath() + QStringLiteral("/tarvalo-fbserver-XXXXXX")};
    QString m_database;
};
