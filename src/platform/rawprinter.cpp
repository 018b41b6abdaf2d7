#include "platform/rawprinter.h"

#include <cups/cups.h>

namespace {

QString lastCupsError()
{
    return QString::fromUtf8(cupsLastErrorString());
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
    const char *name = cupsGetDefault2(CUPS_HTTP_DEFAULT);
    return name ? QString::fromUtf8(name) : QString();
}

QStringList printers()
{
    cups_dest_t *dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << QString::fromUtf8(dests[i].name);
    cupsFreeDests(count, dests);
    return names;
}

bool send(const QString &printerName, const QByteArray &data, const QString &title, QString *error,
          int *jobId)
{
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

    cups_dest_t *dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.constData(), nullptr);
    if (!dest) {
        setError(error, QStringLiteral("The printer \"%1\" does not exist (%2).").arg(printer, lastCupsError()));
        return false;
    }
    cupsFreeDests(1, dest);

    const int id = cupsCreateJob(CUPS_HTTP_DEFAULT, name.constData(), jobTitle.constData(), 0, nullptr);
    if (id <= 0) {
        setError(error, QStringLiteral("The printer \"%1\" refused the job: %2").arg(printer, lastCupsError()));
        return false;
    }
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, name.constData(), id, jobTitle.constData(), CUPS_FORMAT_RAW, 1)
        != HTTP_STATUS_CONTINUE) {
        setError(error, QStringLiteral("The printer \"%1\" refused the job: %2").arg(printer, lastCupsError()));
        cupsCancelJob2(CUPS_HTTP_DEFAULT, name.constData(), id, 0);
        return false;
    }
    if (!data.isEmpty()
        && cupsWriteRequestData(CUPS_HTTP_DEFAULT, data.constData(), size_t(data.size())) != HTTP_STATUS_CONTINUE) {
        setError(error, QStringLiteral("Sending the job to \"%1\" failed: %2").arg(printer, lastCupsError()));
        cupsFinishDocument(CUPS_HTTP_DEFAULT, name.constData());
        cupsCancelJob2(CUPS_HTTP_DEFAULT, name.constData(), id, 0);
        return false;
    }
    if (cupsFinishDocument(CUPS_HTTP_DEFAULT, name.constData()) > IPP_STATUS_OK_CONFLICTING) {
        setError(error, QStringLiteral("The printer \"%1\" did not accept the job: %2").arg(printer, lastCupsError()));
        return false;
    }
    if (jobId)
        *jobId = id;
    return true;
}

} // namespace RawPrinter
