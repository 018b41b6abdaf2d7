#pragma once

#include "core/uObjectList.h"
#include "core/uSingleton.h"
#include "terminals/cItemTerminalGroup.h"
#include "terminals/vqkPessLCD.h"

#include <QHash>
#include <QObject>
#include <QStringList>

// Owns the process's one operator panel and turns a terminal's lists and start screen
// into the records the panel stores.
class TManagerPessLCD : public QObject, public TSingleton<TManagerPessLCD>
{
    Q_OBJECT
    TSINGLETON_ACCESS(TManagerPessLCD)
public:
    TPessLCD &Panel() { return *m_panel; }

    // A panel port serves one window at a time: the unattended window that drives it, or
    // the configuration window that uploads to it.
    bool ClaimPort(const QString &port, const QObject *owner);   // false when another owner holds it
    void ReleasePort(const QString &port, const QObject *owner);
    bool PortClaimed(const QString &port) const;

    // One product record per item of every list, then the terminator; starts the upload.
    // Nothing happens while the panel's port is closed or without a list.
    void BuildProductUpload(const TObjectList<TTerminalGroup> &lists);
    // The four start-screen lines and, for a backlight of 0 to 255, the backlight record;
    // starts the upload. Nothing happens while the port is closed or without four lines.
    void BuildStartScreenUpload(const QStringList &lines, int backlight);

    // The record layouts (checksum byte left 0; the panel's send step fills it).
    static QByteArray ProductRecord(int index, const QString &termName, int number, quint8 mask);
    static QByteArray TerminatorRecord(int count);
    static QByteArray StartScreenRecord(int line, const QString &text);
    static QByteArray BacklightRecord(int seconds);

private:
    TManagerPessLCD();
    ~TManagerPessLCD() override;

    std::unique_ptr<TPessLCD> m_panel;
    QHash<QString, const QObject *> m_claims;
};
