#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Raw print jobs through CUPS: the bytes reach the printer unchanged (dot-matrix
// tickets with their escape commands). The CUPS server is the one libcups finds
// (CUPS_SERVER, client.conf, the local scheduler).
namespace RawPrinter {

// The default destination, empty when none is set.
QString defaultPrinter();

// The names of all destinations.
QStringList printers();

// Sends data as one raw job named title to printerName (empty: the default
// destination). False with *error filled, in the station's language, when CUPS cannot be
// loaded or reached, there is no such printer or no default printer, or CUPS refuses the
// job; *jobId gets the job's id on success.
bool send(const QString &printerName, const QByteArray &data, const QString &title,
          QString *error = nullptr, int *jobId = nullptr);

// Why CUPS refused a job just sent to printerName, in the station's language with CUPS's
// own words; empty when CUPS took it. It reads CUPS's answer to the last request this
// thread made through libcups, so it is asked right after the job was sent, nothing
// between: Qt's printing sends its jobs through libcups too and tells nobody when one is
// refused. What happens to a job after CUPS took it is not known here.
QString lastJobRefusal(const QString &printerName);

// Why no job can reach CUPS now, in the station's language: its library is missing, or
// its scheduler does not answer. Empty when CUPS answers.
QString unavailableReason();

} // namespace RawPrinter
