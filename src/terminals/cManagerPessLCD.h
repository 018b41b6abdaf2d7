#pragma once

#include "core/uObjectList.h"
#include "core/uSingleton.h"
#include "terminals/cItemTerminalGroup.h"
#include "terminals/vqkPessLCD.h"

#include <QObject>
#include <QStringList>

#include <memory>

// Owns the process's one operator panel and turns a terminal's lists and start screen
// into the records the panel stores.
class TManagerPessLCD : public QObject, public TSingleton<TManagerPessLCD>
{
    Q_OBJECT
    TSINGLETON_ACCESS(TManagerPessLCD)
    static constexpr int ReleaseRank = 230;
public:
    // The process's one panel link: the configuration window uploads through it, and the
    // unattended weighing window answers its events.
    TPessLCD &Panel() { return *m_panel; }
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

    std::unique_ptr<TPessLCD> m_panel;
};
