#include "report/reportoutput.h"

#include "platform/rawprinter.h"
#include "report/reportrenderer.h"
#include "report/reporttexts.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// Qt's PDF engine compresses every page through two buffers of ten megabytes. Once such
// a block has been freed, glibc serves the next from the top of the heap and gives the
// top back to the system whenever twice that lies free there, so every page grew the
// heap, faulted its pages in and trimmed them again: a fifth of a long report's export.
// Kept, the pages reuse the same blocks; only memory already used stays with the process.
void keepPageBuffers()
{
#if defined(__GLIBC__)
    static const bool kept = [] {
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 128 * 1024 * 1024);
        return true;
    }();
    Q_UNUSED(kept);
#endif
}

bool setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// Draws all pages on a paged device whose page layout is set before each page.
template <class Device> bool drawPages(const PreparedReport &report, Device &device, QString *error,
                                       const QString &target)
{
    if (report.isEmpty())
        return setError(error, ReportTexts::text("errNoPages"));
    keepPageBuffers();
    device.setPageLayout(report.pages.first().pageLayout());
    QPainter painter;
    if (!painter.begin(&device))
        return setError(error, ReportTexts::text("errPrintFailed").arg(target));
    for (int i = 0; i < report.pages.size(); ++i) {
        const PreparedPage &page = report.pages.at(i);
        if (i > 0) {
            device.setPageLayout(page.pageLayout());
            if (!device.newPage()) {
                painter.end();
                return setError(error, ReportTexts::text("errPrintFailed").arg(target));
            }
        }
        ReportRenderer::renderPage(painter, page, device.logicalDpiY() / 25.4);
    }
    return painter.end() || setError(error, ReportTexts::text("errPrintFailed").arg(target));
}

} // namespace

namespace ReportOutput {

bool exportPdf(const PreparedReport &report, const QString &fileName, QString *error)
{
    if (report.isEmpty())
        return setError(error, ReportTexts::text("errNoPages"));
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return setError(error, ReportTexts::text("errFileWrite").arg(fileName, file.errorString()));
    {
        QPdfWriter writer(&file);
        writer.setResolution(600);
        writer.setCreator(QStringLiteral("Tarvalo"));
        writer.setTitle(report.title);
        if (!drawPages(report, writer, error, fileName)) {
            file.cancelWriting();
            return false;
        }
    }
    if (!file.commit())
        return setError(error, ReportTexts::text("errFileWrite").arg(fileName, file.errorString()));
    return true;
}

bool exportPng(const PreparedReport &report, const QString &fileName, int dpi, QStringList *written,
               QString *error)
{
    if (written)
        written->clear();
    if (report.isEmpty())
        return setError(error, ReportTexts::text("errNoPages"));
    const QFileInfo info(fileName);
    for (int i = 0; i < report.pages.size(); ++i) {
        QString name = fileName;
        if (report.pages.size() > 1) {
            const QString suffix = info.suffix().isEmpty() ? QStringLiteral("png") : info.suffix();
            name = info.dir().filePath(info.completeBaseName() + QStringLiteral("_%1.").arg(i + 1) + suffix);
        }
        const QImage image = ReportRenderer::pageImage(report.pages.at(i), qBound(10, dpi, 1200));
        QSaveFile file(name);
        if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit())
            return setError(error, ReportTexts::text("errFileWrite").arg(name, file.errorString()));
        if (written)
            written->append(name);
    }
    return true;
}

bool dotMatrixBytes(const PreparedReport &report, const ReportPrintOptions &options, QByteArray &out,
                    QString *error)
{
    QByteArray one;
    if (!ReportTextExport::exportReport(report, options.text, one, error))
        return false;
    out.clear();
    for (int i = 0; i < qMax(1, options.copies); ++i)
        out += one;
    return true;
}

// No default printer: because CUPS is missing or does not answer, or because none is set.
static QString noDefaultPrinter()
{
    const QString reason = RawPrinter::unavailableReason();
    return reason.isEmpty() ? ReportTexts::text("errNoDefaultPrinter") : reason;
}

bool print(const PreparedReport &report, const ReportPrintOptions &options, QString *error)
{
    if (report.isEmpty())
        return setError(error, ReportTexts::text("errNoPages"));
    if (options.dotMatrix) {
        QByteArray bytes;
        if (!dotMatrixBytes(report, options, bytes, error))
            return false;
        QString printer = options.printerName.trimmed();
        if (printer.isEmpty()) {
            printer = RawPrinter::defaultPrinter();
            if (printer.isEmpty())
                return setError(error, noDefaultPrinter());
        }
        QString message;
        if (!RawPrinter::send(printer, bytes, report.title, &message))
            return setError(error, ReportTexts::text("errRawPrint").arg(printer, message));
        return true;
    }

    QPrinterInfo info;
    if (options.printerName.trimmed().isEmpty()) {
        info = QPrinterInfo::defaultPrinter();
        if (info.isNull())
            return setError(error, noDefaultPrinter());
    } else {
        info = QPrinterInfo::printerInfo(options.printerName.trimmed());
        if (info.isNull()) {
            // Qt lists no printer at all when CUPS is missing or does not answer: say that.
            const QString name = options.printerName.trimmed();
            const QString reason = RawPrinter::unavailableReason();
            return setError(error, reason.isEmpty() ? ReportTexts::text("errNoPrinter").arg(name)
                                                    : ReportTexts::text("errRawPrint").arg(name, reason));
        }
    }
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setCopyCount(qMax(1, options.copies));
    printer.setDocName(report.title.isEmpty() ? QStringLiteral("Report") : report.title);
    if (!drawPages(report, printer, error, info.printerName()))
        return false;
    // The job went to CUPS when the painting ended; Qt says nothing when CUPS refused it
    // (a queue that does not accept jobs), so CUPS's answer is read here.
    const QString refused = RawPrinter::lastJobRefusal(info.printerName());
    if (!refused.isEmpty())
        return setError(error, ReportTexts::text("errRawPrint").arg(info.printerName(), refused));
    return true;
}

} // namespace ReportOutput
