#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A pseudo-terminal pair made by socat: the station's end (what a scale's port name
// points at) and the indicator's end (where the simulator plays). Both are stable paths
// (symbolic links), so a stopped pair can be started again under the same names, as an
// unplugged adapter comes back.
class PtyPair
{
public:
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair &) = delete;
    PtyPair &operator=(const PtyPair &) = delete;

    // Starts socat and waits until both ends exist. False, with errorString(), when not.
    bool start();
    // Ends socat: both ends vanish, as when the cable or adapter is pulled.
    void stop();
    bool isRunning() const;

    QString stationPath() const;
    QString indicatorPath() const;
    QString errorString() const { return m_error; }

private:
    QTemporaryDir m_dir;
    QProcess m_socat;
    QString m_error;
};
