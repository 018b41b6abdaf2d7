#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;

// One running instance per user: the first start holds a lock file and a local
// server named after the guard's key and the user; a later start finds the lock,
// tells the running instance to come to the front, and ends without any window.
class SingleInstanceGuard : public QObject
{
    Q_OBJECT
public:
    explicit SingleInstanceGuard(const QString &key, QObject *parent = nullptr);
    ~SingleInstanceGuard() override;

    // True when this process is the running instance (it then listens for later
    // starts). False when another instance runs; that one has been asked to come
    // forward, and this process should end.
    bool tryToRun();

    QString serverName() const { return m_serverName; }

signals:
    // A later start asked this instance to come to the front.
    void activationRequested();

private:
    bool notifyRunningInstance();

    QString m_serverName;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
};
