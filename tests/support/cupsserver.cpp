/*
 * Runs a private cupsd for one test and talks to it through CUPS command-line tools, plus a guard
 * that points libcups at a socket nobody serves. start builds a folder tree, a configuration and a
 * capture backend, launches cupsd, polls until its socket accepts connections, and only then
 * points CUPS_SERVER at it. addQueue and rejectJobs drive lpadmin and cupsreject through
 * runClient, and waitForJobs reads back the files the backend writes under jobs/<queue>. Both
 * classes save CUPS_SERVER before changing it and put it back in their destructors.
 */
#include "support/cupsserver.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

#include <cups/cups.h>
#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

// CUPS keeps its scheduler and administration tools in /usr/sbin, which is not on the
// path of a user other than root.
QString cupsTool(const QString &name)
{
    // Example: a non-root user's PATH usually lacks /usr/sbin, so findExecutable("cupsd") comes
    // back empty and the second lookup finds /usr/sbin/cupsd.
    const QString onPath = QStandardPaths::findExecutable(name);
    return onPath.isEmpty() ? QStandardPaths::findExecutable(name, {QStringLiteral("/usr/sbin")}) : onPath;
}

// False if the file cannot be opened, is written only in part, or cannot get the permissions.
bool writeFile(const QString &path, const QByteArray &content, QFile::Permissions permissions)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
        return false;
    file.close();
    return QFile::setPermissions(path, permissions);
}

// The backend: without arguments it describes itself; with a job it copies the job's
// bytes (the file argument, else standard input) into the folder named by its device
// URI, then renames the file so that a reader never sees half a job.
const char BackendScript[] = R"(#!/bin/sh
if [ $# -eq 0 ]; then
  echo 'direct capture "Unknown" "Job capture"'
  exit 0
fi
dir="${DEVICE_URI#capture:}"
mkdir -p "$dir"
if [ -n "$6" ]; then cat "$6" > "$dir/job-$1.tmp"; else cat > "$dir/job-$1.tmp"; fi
printf '%s\n%s\n' "$4" "$3" > "$dir/job-$1.meta"
mv "$dir/job-$1.tmp" "$dir/job-$1.data"
exit 0
)";

} // namespace

CupsServer::CupsServer() = default;

CupsServer::~CupsServer()
{
    // A polite stop first; after 5 s without exit the scheduler is killed and given 2 s more.
    if (m_cupsd.state() != QProcess::NotRunning) {
        m_cupsd.terminate();
        if (!m_cupsd.waitForFinished(5000)) {
            m_cupsd.kill();
            m_cupsd.waitForFinished(2000);
        }
    }
    // Only a start that reached the end changed CUPS_SERVER, so only then is it put back.
    if (m_started) {
        // The flag tells an unset variable from one set to an empty value, so each comes back as
        // it was.
        if (m_hadPreviousServer)
            qputenv("CUPS_SERVER", m_previousServer);
        else
            qunsetenv("CUPS_SERVER");
        cupsSetServer(nullptr);
    }
}

bool CupsServer::start(QString *reason)
{
    auto fail = [reason](const QString &text) {
        if (reason)
            *reason = text;
        return false;
    };
    const QString cupsd = cupsTool(QStringLiteral("cupsd"));
    // The bin/daemon link made below points into /usr/lib/cups, so that helper must exist too.
    if (cupsd.isEmpty() || !QFileInfo::exists(QStringLiteral("/usr/lib/cups/daemon/cups-exec")))
        return fail(QStringLiteral("cupsd is not installed (package cups)"));
    if (!m_dir.isValid())
        return fail(QStringLiteral("no temporary folder"));

    const QString root = m_dir.path();
    // cupsd runs helpers as an unprivileged user; they must reach the folders.
    QFile::setPermissions(root, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                    | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    QDir dir(root);
    // Failures of mkpath, the permission calls and the links are not checked; a missing folder
    // shows up later as cupsd failing to come up.
    for (const char *sub : {"conf", "conf/ppd", "bin", "bin/backend", "spool", "cache", "state", "log", "jobs"})
        dir.mkpath(QLatin1String(sub));
    QFile::setPermissions(dir.filePath(QStringLiteral("bin")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                                   | QFile::ReadGroup | QFile::ExeGroup
                                                                   | QFile::ReadOther | QFile::ExeOther);
    // The server's own helpers, and our backend instead of the real ones.
    for (const char *sub : {"cgi-bin", "daemon", "driver", "filter", "monitor", "notifier"})
        QFile::link(QStringLiteral("/usr/lib/cups/") + QLatin1String(sub), dir.filePath(QStringLiteral("bin/") + QLatin1String(sub)));
    // Mode 0700: a scheduler started by root runs such a backend as root, so it may write
    // to our folder; one started by another user runs everything as that user.
    if (!writeFile(dir.filePath(QStringLiteral("bin/backend/capture")), BackendScript,
                   QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return fail(QStringLiteral("cannot write the capture backend"));

    m_socket = dir.filePath(QStringLiteral("cups.sock"));
    // cupsd listens only on the socket in the test's folder, and every location and operation is
    // let through without authentication.
    const QByteArray cupsdConf = "Listen " + m_socket.toUtf8() + "\n"
                                 "LogLevel warn\n"
                                 "Browsing Off\n"
                                 "WebInterface No\n"
                                 "DefaultAuthType None\n"
                                 "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                 "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n"
                                 "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n";
    const QByteArray r = root.toUtf8();
    // Every path cupsd writes (spool, cache, state, logs) lies under the temporary folder; only
    // DataDir is the system's shared read-only data.
    const QByteArray filesConf = "ServerRoot " + r + "/conf\n"
                                 "ServerBin " + r + "/bin\n"
                                 "DataDir /usr/share/cups\n"
                                 "RequestRoot " + r + "/spool\n"
                                 "CacheDir " + r + "/cache\n"
                                 "StateDir " + r + "/state\n"
                                 "TempDir " + r + "/spool\n"
                                 "ErrorLog " + r + "/log/error_log\n"
                                 "AccessLog " + r + "/log/access_log\n"
                                 "PageLog " + r + "/log/page_log\n"
                                 "SystemGroup root\n"
                                 "Sandboxing Relaxed\n";
    const QFile::Permissions readable = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    if (!writeFile(dir.filePath(QStringLiteral("conf/cupsd.conf")), cupsdConf, readable)
        || !writeFile(dir.filePath(QStringLiteral("conf/cups-files.conf")), filesConf, readable))
        return fail(QStringLiteral("cannot write the scheduler configuration"));

    m_cupsd.setProgram(cupsd);
    // -f keeps cupsd in the foreground so that QProcess owns it and can stop it; -c and -s name
    // the two files written above.
    m_cupsd.setArguments({QStringLiteral("-f"), QStringLiteral("-c"), dir.filePath(QStringLiteral("conf/cupsd.conf")),
                          QStringLiteral("-s"), dir.filePath(QStringLiteral("conf/cups-files.conf"))});
    // Merged channels let the failure message below carry everything cupsd printed.
    m_cupsd.setProcessChannelMode(QProcess::MergedChannels);
    // The scheduler must not outlive the test, and must not keep files of whoever
    // started the test open (a lock held by a leftover process blocks others forever).
    m_cupsd.setChildProcessModifier([] {
        // The kernel sends SIGTERM to cupsd when the process that started it dies, even if the
        // destructor never runs.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // Only descriptors without close-on-exec are closed here; the others close by themselves
        // at exec.
        for (int fd = 3; fd < 1024; ++fd) {
            const int flags = fcntl(fd, F_GETFD);
            if (flags >= 0 && !(flags & FD_CLOEXEC))
                close(fd);
        }
    });
    m_cupsd.start();
    if (!m_cupsd.waitForStarted(5000))
        return fail(QStringLiteral("cupsd did not start: ") + m_cupsd.errorString());

    // Ready once its socket takes connections.
    const QDeadlineTimer deadline(10000);
    bool ready = false;
    // The loop also ends when cupsd exits, so a crashing scheduler fails at once rather than after
    // 10 s. Each try waits up to 200 ms for a connection, then sleeps 50 ms.
    while (!deadline.hasExpired() && m_cupsd.state() == QProcess::Running) {
        QLocalSocket probe;
        probe.connectToServer(m_socket);
        if (probe.waitForConnected(200)) {
            ready = true;
            break;
        }
        QThread::msleep(50);
    }
    // If the error log cannot be opened, its readAll is empty and the message holds only cupsd's
    // own output.
    if (!ready) {
        QFile log(dir.filePath(QStringLiteral("log/error_log")));
        log.open(QIODevice::ReadOnly);
        return fail(QStringLiteral("cupsd did not come up: ") + QString::fromLocal8Bit(m_cupsd.readAll())
                    + QString::fromLocal8Bit(log.readAll()));
    }

    // Saved only once cupsd is ready: a failed start leaves the environment untouched and
    // m_started false.
    m_hadPreviousServer = qEnvironmentVariableIsSet("CUPS_SERVER");
    m_previousServer = qgetenv("CUPS_SERVER");
    qputenv("CUPS_SERVER", m_socket.toUtf8());
    // Without these, a default destination named in the environment could outrank the private
    // server's default.
    qunsetenv("LPDEST");
    qunsetenv("PRINTER");
    // libcups keeps the server it found first; make it read the variable again.
    cupsSetServer(nullptr);
    m_started = true;
    return true;
}

// CUPS_SERVER is set on the child explicitly. ok is true only when the tool finished within 15 s
// with a normal exit and code 0; the merged output is returned either way.
QString CupsServer::runClient(const QString &program, const QStringList &arguments, bool *ok) const
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CUPS_SERVER"), m_socket);
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    const QString tool = cupsTool(program);
    // A tool found neither on PATH nor in /usr/sbin is handed to QProcess by its bare name.
    process.start(tool.isEmpty() ? program : tool, arguments);
    const bool finished = process.waitForFinished(15000);
    if (ok)
        *ok = finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return QString::fromLocal8Bit(process.readAll());
}

QString CupsServer::capturePath(const QString &queue) const
{
    // Example: queue "office" gives <temporary folder>/jobs/office; the backend creates it with
    // mkdir -p on the first job.
    return QDir(m_dir.path()).filePath(QStringLiteral("jobs/") + queue);
}

bool CupsServer::addQueue(const QString &name, bool makeDefault, QString *error)
{
    bool ok = false;
    // -E enables the queue and lets it accept jobs; the device URI "capture:<path>" is split by
    // the backend, which strips "capture:" to get its folder.
    QString out = runClient(QStringLiteral("lpadmin"),
                            {QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
                             QStringLiteral("capture:") + capturePath(name)},
                            &ok);
    // The second call's ok replaces the first, and its output is appended so an error shows both
    // runs.
    if (ok && makeDefault)
        out += runClient(QStringLiteral("lpadmin"), {QStringLiteral("-d"), name}, &ok);
    if (!ok && error)
        *error = QStringLiteral("lpadmin failed: ") + out;
    return ok;
}

bool CupsServer::rejectJobs(const QString &name, QString *error)
{
    bool ok = false;
    const QString out = runClient(QStringLiteral("cupsreject"), {name}, &ok);
    if (!ok && error)
        *error = QStringLiteral("cupsreject failed: ") + out;
    return ok;
}

// Returns whatever finished jobs exist at the deadline, possibly fewer than count or more if more
// are there.
QList<CupsServer::Job> CupsServer::waitForJobs(const QString &queue, int count, int timeoutMs) const
{
    const QDir dir(capturePath(queue));
    const QDeadlineTimer deadline(timeoutMs);
    QStringList files;
    // Polls for the backend's files; each job ends up in the folder within moments.
    do {
        // Only .data files count: the backend writes .tmp and renames it last, and the .meta file
        // is already written before that rename.
        files = dir.entryList({QStringLiteral("job-*.data")}, QDir::Files);
        if (files.size() >= count)
            break;
        // The do-while looks at least once, even with timeoutMs 0; each pass lets events run for
        // up to 50 ms and then sleeps 50 ms.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(50);
    } while (!deadline.hasExpired());
    QList<Job> jobs;
    for (const QString &file : files) {
        Job job;
        // The name is "job-" plus the id plus ".data"; example: "job-12.data" has 11 characters,
        // so mid(4, 2) gives "12".
        job.id = file.mid(4, file.size() - 9).toInt();
        QFile data(dir.filePath(file));
        if (data.open(QIODevice::ReadOnly))
            job.data = data.readAll();
        QFile meta(dir.filePath(QStringLiteral("job-%1.meta").arg(job.id)));
        if (meta.open(QIODevice::ReadOnly)) {
            const QStringList lines = QString::fromUtf8(meta.readAll()).split(QLatin1Char('\n'));
            // The backend writes argument 4 (copies) on the first line and argument 3 (title) on
            // the second; a missing line gives an empty string and copies 0.
            job.copies = lines.value(0).toInt();
            job.title = lines.value(1);
        }
        jobs << job;
    }
    // Name order is not numeric order ("job-10" comes before "job-9" as text), so jobs are sorted
    // by their parsed id.
    std::sort(jobs.begin(), jobs.end(), [](const Job &a, const Job &b) { return a.id < b.id; });
    return jobs;
}

// m_dir is declared first, so it exists before m_socket takes its path, and nothing ever listens
// on that fresh path.
CupsUnreachable::CupsUnreachable()
    : m_socket(QDir(m_dir.path()).filePath(QStringLiteral("cups.sock"))), m_previousServer(qgetenv("CUPS_SERVER")),
      m_hadPreviousServer(qEnvironmentVariableIsSet("CUPS_SERVER"))
{
    qputenv("CUPS_SERVER", QFile::encodeName(m_socket));
    cupsSetServer(nullptr);
}

CupsUnreachable::~CupsUnreachable()
{
    if (m_hadPreviousServer)
        qputenv("CUPS_SERVER", m_previousServer);
    else
        qunsetenv("CUPS_SERVER");
    // Makes libcups read the restored variable again instead of keeping the unreachable socket.
    cupsSetServer(nullptr);
}
