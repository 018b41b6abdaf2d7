#pragma once

#include <QString>
#include <QStringList>

class QComboBox;

// The serial port choice of the scale page and the terminal windows: the ports the
// system enumerates, the stable names of USB adapters (/dev/serial/by-id/...) and any
// device path typed in. A device that is absent now is kept as typed; the link that
// opens it reports it then.
namespace PortCombo {
// The enumerated ports and the entries of byIdFolder as full paths, each group sorted.
QStringList Choices(const QString &byIdFolder = QStringLiteral("/dev/serial/by-id"));
// Makes the combo editable, lists the choices and shows current (listed or not).
void Fill(QComboBox *combo, const QString &current, const QStringList &choices = Choices());
// The device the combo names now: its trimmed text, empty when nothing is chosen.
QString Value(const QComboBox *combo);
} // namespace PortCombo
