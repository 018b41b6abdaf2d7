#pragma once

#include "core/uObjectList.h"
#include "core/uSingleton.h"
#include "terminals/cItemTerminalGroup.h"
#include "terminals/vqkPessLCD.h"

#include <QObject>
#include <QStringList>

#include <map>

// Owns the process's one operator panel and turns a terminal's lists and start screen
// into the records the panel stores.
class TManagerPessLCD : public QObject, public TSingleton<TManagerPessLCD>
{
    Q_OBJECT
    TSINGLETON_ACCESS(TManagerPessLCD)
public:
    // The panel used for uploads by the configuration window.
    TPessLCD &Panel() { return *m_panel; }

    // A panel port is held by at most one owner (an unattended window) at a time. Every
    // held port has a panel object of its own, so windows on different ports run side by
    // side. A port cannot be claimed while the upload panel has it open, and a claim ends
    // when its owner is destroyed. An empty port name cannot be claimed.
    bool ClaimPort(const QString &port, const QObject *owner);
    // Closes and frees the port's panel object; only its owner can let it go.
    void ReleasePort(const QString &port, const QObject *owner);
    bool PortClaimed(const QString &port) const;
    // The panel object of a claimed port; nullptr unless the port is claimed by this owner.
    TPessLCD *PortPanel(const QString &port, const QObject *owner);
    // How a port name is compared: a bare name means the device of that name.
    static QString PortKey(const QString &port);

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

    struct TPortClaim
    {
        const QObject *Owner = nullptr;
        std::unique_ptr<TPessLCD> Panel;
        QMetaObject::Connection OwnerGone;
    };

    std::unique_ptr<TPessLCD> m_panel;
    std::map<QString, TPortClaim> m_claims;
};
