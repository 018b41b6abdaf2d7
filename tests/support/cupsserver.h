#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A private CUPS scheduler for one test: cupsd runs in the foreground, as whoever runs
// the test (root or not), with its own folders and a local socket, and its queues hand every job to a small backend
// script that writes the job's bytes into a folder. While it runs, CUPS_SERVER points
// libcups (and Qt's printing) at it; the destructor stops it and restores the variable.
class CupsServer
{
public:
    struct Job
    {
        int id = 0;
        QString title;
        int copies = 0;
        QByteArray data;
    };

    CupsServer();
    ~CupsServer();
    CupsServer(const CupsServer &) = delete;
    CupsServer &operator=(const CupsServer &) = delete;

    // False with *reason when cupsd cannot run here (not installed, did not start).
    bool start(QString *reason);
    // A raw queue whose jobs are captured; optionally the default destination.
    bool addQueue(const QString &name, bool makeDefault, QString *error);
    // The queue stays and refuses every new job (cupsreject).
    bool rejectJobs(const QString &name, QString *error);
    // The jobs the queue has printed, in job order, once there are `count` of them
    // (or fewer after timeoutMs).
    QList<Job> waitForJobs(const QString &queue, int count, int timeoutMs = 15000) const;
    // Runs a CUPS command-line tool against this server; its output, or empty.
    QString runClient(const QString &program, const QStringList &arguments, bool *ok = nullptr) const;

private:
    QString capturePath(const QString &queue) const;

    QTemporaryDir m_dir;
    QProcess m_cupsd;
    QString m_socket;
    QByteArray m_previousServer;
    bool m_hadPreviousServer = false;
    bool m_started = false;
};

// CUPS that cannot be reached: while it lives, CUPS_SERVER names a socket in a folder of
// its own that nobody listens on; the destructor restores the variable.
class CupsUnreachable
{
public:
    CupsUnreachable();
    ~CupsUnreachable();
    CupsUnreachable(const CupsUnreachable &) = delete;
    CupsUnreachable &operator=(const CupsUnreachable &) = delete;

    // The socket libcups is pointed at.
    QString socket() const { return m_socket; }

private:
    QTemporaryDir m_dir;
    QString m_socket;
    QByteArray m_previousServer;
    bool m_hadPreviousServer = false;
};
