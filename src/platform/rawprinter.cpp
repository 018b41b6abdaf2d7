#include "platform/rawprinter.h"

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
    decltype(&::cupsGetDefault2) cupsGetDefault2 = nullptr;
    decltype(&::cupsGetDests2) cupsGetDests2 = nullptr;
    decltype(&::cupsFreeDests) cupsFreeDests = nullptr;
    decltype(&::cupsGetNamedDest) cupsGetNamedDest = nullptr;
    decltype(&::cupsCreateJob) cupsCreateJob = nullptr;
    decltype(&::cupsStartDocument) cupsStartDocument = nullptr;
    decltype(&::cupsCancelJob2) cupsCancelJob2 = nullptr;
    decltype(&::cupsWriteRequestData) cupsWriteRequestData = nullptr;
    decltype(&::cupsFinishDocument) cupsFinishDocument = nullptr;

    Cups()
    {
        QLibrary lib(QStringLiteral("cups"), 2);
        if (!load(lib))
            return;
        // All or none: a half-resolved library is not used.
        const bool all = resolve(lib, cupsLastErrorString, "cupsLastErrorString")
                         && resolve(lib, cupsGetDefault2, "cupsGetDefault2")
                         && resolve(lib, cupsGetDests2, "cupsGetDests2")
                         && resolve(lib, cupsFreeDests, "cupsFreeDests")
                         && resolve(lib, cupsGetNamedDest, "cupsGetNamedDest")
                         && resolve(lib, cupsCreateJob, "cupsCreateJob")
                         && resolve(lib, cupsStartDocument, "cupsStartDocument")
                         && resolve(lib, cupsCancelJob2, "cupsCancelJob2")
                         && resolve(lib, cupsWriteRequestData, "cupsWriteRequestData")
                         && resolve(lib, cupsFinishDocument, "cupsFinishDocument");
        if (!all)
            cupsLastErrorString = nullptr;
    }
    bool isLoaded() const { return cupsLastErrorString != nullptr; }
};

const Cups &cups()
{
    static const Cups loaded;
    return loaded;
}

QString lastCupsError()
{
    return QString::fromUtf8(cups().cupsLastErrorString());
}

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

} // namespace

namespace RawPrinter {

QString defaultPrinter()
{
    const Cups &c = cups();
    if (!c.isLoaded())
        return QString();
    const char *name = c.cupsGetDefault2(CUPS_HTTP_DEFAULT);
    return name ? QString::fromUtf8(name) : QString();
}

QStringList printers()
{
    const Cups &c = cups();
    if (!c.isLoaded())
        return QStringList();
    cups_dest_t *dests = nullptr;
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
        setError(error, QStringLiteral("Raw printing needs CUPS, which could not be loaded: %1").arg(c.loadError));
        return false;
    }
    QString printer = printerName.trimmed();
    if (printer.isEmpty()) {
        printer = defaultPrinter();
        if (printer.isEmpty()) {
            setError(error, QStringLiteral("No default printer is set."));
            return false;
        }
    }
    const QByteArray name = printer.toUtf8();
    const QByteArray jobTitle = (title.isEmpty() ? QStringLiteral("Raw job") : title).toUtf8();

    cups_dest_t *dest = c.cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.constData(), nullptr);
    if (!dest) {
        setError(error, QStringLiteral("The printer \"%1\" does not exist (%2).").arg(printer, lastCupsError()));
        return false;
    }
    c.cupsFreeDests(1, dest);

    const int id = c.cupsCreateJob(CUPS_HTTP_DEFAULT, name.constData(), jobTitle.constData(), 0, nullptr);
    if (id <= 0) {
        setError(error, QStringLiteral("The printer \"%1\" refused the job: %2").arg(printer, lastCupsError()));
        return false;
    }
    if (c.cupsStartDocument(CUPS_HTTP_DEFAULT, name.constData(), id, jobTitle.constData(), CUPS_FORMAT_RAW, 1)
        != HTTP_STATUS_CONTINUE) {
        setError(error, QStringLiteral("The printer \"%1\" refused the job: %2").arg(printer, lastCupsError()));
        c.cupsCancelJob2(CUPS_HTTP_DEFAULT, name.constData(), id, 0);
        return false;
    }
    if (!data.isEmpty()
        && c.cupsWriteRequestData(CUPS_HTTP_DEFAULT, data.constData(), size_t(data.size())) != HTTP_STATUS_CONTINUE) {
        setError(error, QStringLiteral("Sending the job to \"%1\" failed: %2").arg(printer, lastCupsError()));
        c.cupsFinishDocument(CUPS_HTTP_DEFAULT, name.constData());
        c.cupsCancelJob2(CUPS_HTTP_DEFAULT, name.constData(), id, 0);
        return false;
    }
    if (c.cupsFinishDocument(CUPS_HTTP_DEFAULT, name.constData()) > IPP_STATUS_OK_CONFLICTING) {
        setError(error, QStringLiteral("The printer \"%1\" did not accept the job: %2").arg(printer, lastCupsError()));
        return false;
    }
    if (jobId)
        *jobId = id;
    return true;
}

} // namespace RawPrinter
