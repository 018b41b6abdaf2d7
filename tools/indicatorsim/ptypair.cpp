/*
 * Runs socat to join two pseudo-terminals, each reached through a symbolic link in a temporary
 * folder. start launches socat and waits until both links exist. stop ends socat, first gently and
 * then by force, and deletes the links. The destructor calls stop, so socat never outlives the
 * object.
 */
#include "indicatorsim/ptypair.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <csignal>
#include <sys/prctl.h>

PtyPair::PtyPair()
{
    m_socat.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // socat ends with whoever started it, even when that process is killed: a pair
    // left behind would keep its pseudo-terminals and inherited descriptors.
    m_socat.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

PtyPair::~PtyPair()
{
    stop();
}

QString PtyPair::stationPath() const
{
    return m_dir.filePath(QStringLiteral("station"));
}

QString PtyPair::indicatorPath() const
{
    return m_dir.filePath(QStringLiteral("indicator"));
}

bool PtyPair::isRunning() const
{
    return m_socat.state() == QProcess::Running;
}

bool PtyPair::start()
{
    if (isRunning())
        return true;
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder for the pseudo-terminal links");
        return false;
    }
    // raw and echo=0 pass bytes through unchanged, and link= puts a symbolic link at the stable
    // path.
    const QString options = QStringLiteral("pty,raw,echo=0,link=");
    m_socat.start(QStringLiteral("socat"), {options + stationPath(), options + indicatorPath()});
    if (!m_socat.waitForStarted(5000)) {
        m_error = QStringLiteral("socat could not be started: ") + m_socat.errorString();
        return false;
    }
    QElapsedTimer waited;
    waited.start();
    // socat can be running before its links appear, so this checks every 5 ms for up to 5 s, and
    // stops early if socat exits.
    while (waited.elapsed() < 5000) {
        if (QFileInfo::exists(stationPath()) && QFileInfo::exists(indicatorPath()))
            return true;
        if (m_socat.state() != QProcess::Running)
            break;
        QThread::msleep(5);
    }
    m_error = QStringLiteral("socat made no pseudo-terminal pair");
    // Ends socat and removes any link it made before failing.
    stop();
    return false;
}

void PtyPair::stop()
{
    if (m_socat.state() != QProcess::NotRunning) {
        m_socat.terminate(); // socat removes its links on a normal end
        if (!m_socat.waitForFinished(3000)) {
            m_socat.kill();
            m_socat.waitForFinished(3000);
        }
    }
    // The links are removed even after a normal end, because a killed socat leaves them behind.
    QFile::remove(stationPath());
    QFile::remove(indicatorPath());
}
