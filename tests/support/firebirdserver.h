#pragma once

#include <QDir>
#include <QLockFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// Debian's Firebird server (firebird3.0-server) started for a test, by root as the
// firebird user and by anyone else as themselves, with a configuration of its own: it
// listens on 127.0.0.1 (never a name the hosts file may turn into ::1) on a free port of
// its own, keeps its locks in its own folder and checks logins against its own security
// database, whose SYSDBA password it sets itself. Neither the system server, its password
// file nor its state matter. Test runs of other worktrees and other users take other
// ports: a lock file per port keeps them apart.
//
//   FirebirdServer server;
//   QString why;
//   if (!server.start(&why))
//       TARVALO_MISSING(why);
//   TConnectionFb::GetInstance()->Connect(server.host(), server.database(), "SYSDBA", server.password(), false);
class FirebirdServer
{
public:
    FirebirdServer();
    ~FirebirdServer();
    FirebirdServer(const FirebirdServer &) = delete;
    FirebirdServer &operator=(const FirebirdServer &) = delete;

    // Starts the server and lays a fresh schema database; false with the reason when
    // this machine cannot (no server, no firebird user for root, no free port).
    bool start(QString *why);
    void stop();
    // The server again after stop(), on the same database and port.
    bool restart(QString *why) { return startProcess(why); }

    // The server as a station names it: "127.0.0.1/<port>" (Firebird's host/port form,
    // good for a station's server setting and for QSqlDatabase::setHostName alike).
    QString host() const { return QStringLiteral("127.0.0.1/%1").arg(m_port); }
    int port() const { return m_port; }
    QString password() const { return m_password; }
    // The shared database's path on the server.
    QString database() const { return m_database; }
    // The folder of that database, owned by the server's user.
    QString folder() const { return m_folder.path(); }

private:
    bool portOpen() const;
    bool takePort(QString *why);
    bool layRoot(QString *why);
    bool runAsServerUser(const QString &program, const QStringList &args, const QByteArray &input, QString *why);
    bool startProcess(QString *why);

    int m_port = 0;
    QString m_password;
    std::unique_ptr<QLockFile> m_portLock;
    std::unique_ptr<QProcess> m_server;
    QTemporaryDir m_folder{QDir::tempPath() + QStringLiteral("/tarvalo-fbserver-XXXXXX")};
    QString m_database;
};
