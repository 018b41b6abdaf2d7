#pragma once

#include <QHash>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

class QSocketNotifier;

// One running instance per user: the first start holds a lock file and a local
// server named after the guard's key and the user; a later start finds the lock,
// tells the running instance to come to the front, and ends without any window.
//
// Lock and socket live in a folder only the user can write (the private runtime
// folder, or a folder of its own below the user's cache), so that another local user
// can neither plant a lock that keeps the program from starting nor listen in its place.
class SingleInstanceGuard : public QObject
{
    Q_OBJECT
public:
    enum class Outcome {
        Running,        // this process is the running instance
        Notified,       // another instance runs and was asked to come forward
        Unreachable,    // another instance holds the lock but does not answer
        NoPrivateFolder // no folder only this user can write was found or made
    };

    explicit SingleInstanceGuard(const QString &key, QObject *parent = nullptr);
    ~SingleInstanceGuard() override;

    // True when this process is the running instance (it then listens for later
    // starts). False otherwise; outcome() says why, and this process should end.
    bool tryToRun();
    Outcome outcome() const { return m_outcome; }

    QString serverName() const { return m_serverName; }
    // The folder of the lock and the socket (empty before tryToRun, or when none was found).
    QString folder() const { return m_folder; }
    QString lockFilePath() const;
    QString socketPath() const;

    // How long a later start tries to reach the running instance (ms).
    void setNotifyTimeout(int ms) { m_notifyTimeoutMs = ms; }

    // A folder that exists, belongs to the user running this process and that no
    // one else may write to.
    static bool isPrivateFolder(const QString &path);
    // The runtime folder when it is private; else a private folder made below the
    // user's cache folder; empty when neither can be had.
    static QString privateFolder();

signals:
    // A later start asked this instance to come to the front.
    void activationRequested();

private:
    bool notifyRunningInstance();
    void listen();
    void readClient(QSocketNotifier *reader);
    void closeServer();

    QString m_serverName;
    QString m_folder;
    std::unique_ptr<QLockFile> m_lock;
    int m_serverFd = -1;
    QString m_socketFile;
    QSocketNotifier *m_listener = nullptr;
    // A connected caller's reader (it holds the socket) and what it sent so far.
    QHash<QSocketNotifier *, QByteArray> m_clients;
    Outcome m_outcome = Outcome::Running;
    int m_notifyTimeoutMs = 3000;
};
