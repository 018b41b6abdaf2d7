/*
 * Sends raw print jobs through libcups, which is loaded on first use into one lazily built Cups
 * object whose function pointers every public call goes through. Each public function first checks
 * isLoaded and gives an empty or failing result when the library or any of its functions is
 * missing. send resolves the printer name, falling back to the default destination, and checks
 * that the destination exists. It then creates the job, starts the document, writes the data and
 * finishes, cancelling the job when a step after its creation fails. Refusal texts quote CUPS's
 * error string for the failed request.
 */
#include "platform/rawprinter.h"

#include "platform/language.h"
#include "platform/lazylibrary.h"

#include <QLibrary>

#include <cups/cups.h>

namespace {

// libcups and the libraries it needs are loaded with the first raw job, not with the
// program: most starts print nothing raw. The calls below are the library's own,
// resolved by name.
struct Cups : LazyLibrary
{
    decltype(&::cupsLastErrorString) cupsLastErrorString = nullptr;
    decltype(&::cupsLastError) cupsLastError = nullptr;
    decltype(&::cupsGetDefault2) cupsGetDefault2 = nullptr;
    decltype(&::cupsGetDests2) cupsGetDests2 = nullptr;
    decltype(&::cupsFreeDests) cupsFreeDests = nullptr;
    decltype(&::cupsGetNamedDest) cupsGetNamedDest = nullptr;
    decltype(&::cupsCreateJob) cupsCreateJob = nullptr;
    decltype(&::cupsStartDocument) cupsStartDocument = nullptr;
    decltype(&::cupsCancelJob2) cupsCancelJob2 = nullptr;
    decltype(&::cupsWriteRequestData) cupsWriteRequestData = nullptr;
    decltype(&::cupsFinishDocument) cupsFinishDocument = nullptr;
    // Whether the scheduler answers at all.
    decltype(&::cupsServer) cupsServer = nullptr;
    decltype(&::ippPort) ippPort = nullptr;
    decltype(&::cupsEncryption) cupsEncryption = nullptr;
    decltype(&::httpConnect2) httpConnect2 = nullptr;
    decltype(&::httpClose) httpClose = nullptr;

    Cups()
    {
        QLibrary lib;
        // When the library does not load, every pointer keeps its nullptr, so isLoaded is false.
        if (!loadSystem(lib, "cups", 2, QStringLiteral("CUPS")))
            return;
        // All or none: a half-resolved library is not used.
        const bool all = resolve(lib, cupsLastErrorString, "cupsLastErrorString")
                         && resolve(lib, cupsLastError, "cupsLastError")
                         && resolve(lib, cupsGetDefault2, "cupsGetDefault2")
                         && resolve(lib, cupsGetDests2, "cupsGetDests2")
                         && resolve(lib, cupsFreeDests, "cupsFreeDests")
                         && resolve(lib, cupsGetNamedDest, "cupsGetNamedDest")
                         && resolve(lib, cupsCreateJob, "cupsCreateJob")
                         && resolve(lib, cupsStartDocument, "cupsStartDocument")
                         && resolve(lib, cupsCancelJob2, "cupsCancelJob2")
                         && resolve(lib, cupsWriteRequestData, "cupsWriteRequestData")
                         && resolve(lib, cupsFinishDocument, "cupsFinishDocument")
                         && resolve(lib, cupsServer, "cupsServer")
                         && resolve(lib, ippPort, "ippPort")
                         && resolve(lib, cupsEncryption, "cupsEncryption")
                         && resolve(lib, httpConnect2, "httpConnect2")
                         && resolve(lib, httpClose, "httpClose");
        // The && chain stops at the first name that does not resolve and leaves the later pointers
        // null; clearing cupsLastErrorString is enough because isLoaded tests that pointer alone.
        if (!all)
            cupsLastErrorString = nullptr;
    }
    bool isLoaded() const { return cupsLastErrorString != nullptr; }
};

const Cups &cups()
{
    // Built on the first call from any function here and kept for the rest of the program; C++
    // runs this first construction once even when several threads call at the same time.
    static const Cups loaded;
    return loaded;
}

QString lastCupsError()
{
    // Callers check isLoaded first, since on an unloaded library this pointer is null. The text
    // describes the last request libcups made on this thread, so it must be read before any
    // further CUPS call.
    return QString::fromUtf8(cups().cupsLastErrorString());
}

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

QString refusedText(const QString &printer)
{
    return Lang::text("Drukarka \"%1\" odrzuciła zadanie: %2", "The printer \"%1\" refused the job: %2",
                      "Der Drucker \"%1\" hat den Auftrag abgelehnt: %2", "La impresora \"%1\" rechazó el trabajo: %2")
        .arg(printer, lastCupsError());
}

} // namespace

namespace RawPrinter {

QString defaultPrinter()
{
    const Cups &c = cups();
    if (!c.isLoaded())
        return QString();
    // CUPS_HTTP_DEFAULT lets libcups use its own connection to the configured server; a null name
    // means no default destination is set.
    const char *name = c.cupsGetDefault2(CUPS_HTTP_DEFAULT);
    return name ? QString::fromUtf8(name) : QString();
}

QStringList printers()
{
    const Cups &c = cups();
    if (!c.isLoaded())
        return QStringList();
    cups_dest_t *dests = nullptr;
    // The array is freed with the same count it came with, including 0 when there are no
    // destinations, in which case the loop does nothing.
    const int count = c.cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << QString::fromUtf8(dests[i].name);
    c.cupsFreeDests(count, dests);
    return names;
}

bool send(const QString &printerName, const QByteArray &data, const QString &title, QString *error,
          int *jobId)
{
    const Cups &c = cups();
    if (!c.isLoaded()) {
        setError(error, c.missingText());
        return false;
    }
    // Surrounding blanks are dropped, so a name made only of spaces selects the default
    // destination.
    QString printer = printerName.trimmed();
    if (printer.isEmpty()) {
        printer = defaultPrinter();
        if (printer.isEmpty()) {
            // An empty default can also mean the scheduler cannot be reached, so that reason is
            // reported first when there is one.
            const QString reason = unavailableReason();
            setError(error, reason.isEmpty() ? Lang::text("Nie ustawiono drukarki domyślnej.", "No default printer is set.",
                                                          "Es ist kein Standarddrucker eingestellt.",
                                                          "No hay ninguna impresora predeterminada.")
                                             : reason);
            return false;
        }
    }
    const QByteArray name = printer.toUtf8();
    const QByteArray jobTitle = (title.isEmpty() ? QStringLiteral("Raw job") : title).toUtf8();

    cups_dest_t *dest = c.cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.constData(), nullptr);
    if (!dest) {
        // CUPS says "does not exist" for a scheduler it cannot reach as well.
        const QString reason = unavailableReason();
        setError(error, !reason.isEmpty() ? reason
                                          : Lang::text("Drukarka \"%1\" nie istnieje.", "The printer \"%1\" does not exist.",
                                                       "Der Drucker \"%1\" existiert nicht.",
                                                       "La impresora \"%1\" no existe.")
                                                .arg(printer));
        return false;
    }
    // The destination is looked up only to prove it exists; the job calls below take the name, so
    // the record is freed at once.
    c.cupsFreeDests(1, dest);

    const auto refused = [&] { return refusedText(printer); };
    const int id = c.cupsCreateJob(CUPS_HTTP_DEFAULT, name.constData(), jobTitle.constData(), 0, nullptr);
    // CUPS numbers jobs from 1; 0 means no job was created.
    if (id <= 0) {
        setError(error, refused());
        return false;
    }
    // CUPS_FORMAT_RAW has the scheduler pass the bytes unfiltered, and the final 1 marks this as
    // the job's last document, so finishing it closes the job. HTTP_STATUS_CONTINUE is the only
    // answer meaning the scheduler waits for data.
    if (c.cupsStartDocument(CUPS_HTTP_DEFAULT, name.constData(), id, jobTitle.constData(), CUPS_FORMAT_RAW, 1)
        != HTTP_STATUS_CONTINUE) {
        // The refusal text is taken before the cancel, because cancelling is itself a request and
        // replaces the last CUPS error.
        setError(error, refused());
        c.cupsCancelJob2(CUPS_HTTP_DEFAULT, name.constData(), id, 0);
        return false;
    }
    // Empty data skips the write, and the job gets an empty document.
    if (!data.isEmpty()
        && c.cupsWriteRequestData(CUPS_HTTP_DEFAULT, data.constData(), size_t(data.size())) != HTTP_STATUS_CONTINUE) {
        // As above, the error text is read before the finish and cancel requests overwrite it.
        setError(error, refused());
        c.cupsFinishDocument(CUPS_HTTP_DEFAULT, name.constData());
        c.cupsCancelJob2(CUPS_HTTP_DEFAULT, name.constData(), id, 0);
        return false;
    }
    // ipp_status_t values up to IPP_STATUS_OK_CONFLICTING are the successful ones; any greater
    // status means the scheduler rejected the finished job.
    if (c.cupsFinishDocument(CUPS_HTTP_DEFAULT, name.constData()) > IPP_STATUS_OK_CONFLICTING) {
        setError(error, refused());
        return false;
    }
    if (jobId)
        *jobId = id;
    return true;
}

QString lastJobRefusal(const QString &printerName)
{
    const Cups &c = cups();
    // Same threshold as in send: a status up to IPP_STATUS_OK_CONFLICTING means the last request
    // on this thread succeeded, so there is nothing to report.
    if (!c.isLoaded() || c.cupsLastError() <= IPP_STATUS_OK_CONFLICTING)
        return QString();
    return refusedText(printerName);
}

QString unavailableReason()
{
    const Cups &c = cups();
    if (!c.isLoaded())
        return c.missingText();
    const char *server = c.cupsServer();
    const int port = c.ippPort();
    // A probe connection: AF_UNSPEC allows either address family, 1 makes it blocking and 5000 is
    // the timeout in milliseconds. Any connection that opens counts as reachable and is closed at
    // once.
    http_t *http = c.httpConnect2(server, port, nullptr, AF_UNSPEC, c.cupsEncryption(), 1, 5000, nullptr);
    if (http) {
        c.httpClose(http);
        return QString();
    }
    // A null server gives an empty place in the message. A host name "printhost" with port 631
    // becomes "printhost:631", while a path beginning with '/' is shown as it is.
    QString where = QString::fromUtf8(server ? server : "");
    // A local socket has no port.
    if (!where.startsWith(QLatin1Char('/')))
        where += QLatin1Char(':') + QString::number(port);
    return Lang::text("Serwer wydruku CUPS (%1) nie odpowiada.", "The print server CUPS (%1) cannot be reached.",
                      "Der Druckserver CUPS (%1) ist nicht erreichbar.",
                      "No se puede contactar con el servidor de impresión CUPS (%1).")
        .arg(where);
}

} // namespace RawPrinter
