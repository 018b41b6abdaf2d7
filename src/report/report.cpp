/*
 * Holds one report layout and its prepared pages, and routes calls to the engine, the renderer and
 * the output code. prepare builds pages from the layout, the registered data sets and the value
 * callback. Loading drops prepared pages; exports and print prepare first only when nothing is
 * prepared. Failures store their message through fail and answer false.
 */
#include "report/report.h"

#include "report/reportrenderer.h"
#include "report/reporttexts.h"

#include <QPainter>

Report::Report(QObject *parent) : QObject(parent) {}

Report::~Report() = default;

// Gives false so each caller can return its own result through it.
bool Report::fail(const QString &error)
{
    m_error = error;
    return false;
}

// A failed load leaves the file name and the prepared pages as they were.
bool Report::load(const QString &fileName)
{
    QString error;
    if (!m_layout.loadFromFile(fileName, &error))
        return fail(error);
    m_fileName = fileName;
    m_prepared.clear();
    m_error.clear();
    return true;
}

bool Report::loadFromData(const QByteArray &data, const QString &sourceName)
{
    QString error;
    if (!m_layout.loadFromData(data, &error, sourceName))
        return fail(error);
    m_fileName.clear();
    m_prepared.clear();
    m_error.clear();
    return true;
}

void Report::clear()
{
    m_layout.clear();
    m_fileName.clear();
    m_prepared.clear();
    m_error.clear();
}

// The prepared pages stay: saving changes only the layout file.
bool Report::save(const QString &fileName)
{
    QString error;
    if (!m_layout.saveToFile(fileName, &error))
        return fail(error);
    m_fileName = fileName;
    return true;
}

// Keyed by lower-case name, so a set whose name differs only in case replaces the earlier one; a
// null set is ignored.
void Report::registerDataSet(ReportDataSet *dataSet)
{
    if (dataSet)
        m_dataSets.insert(dataSet->name().toLower(), dataSet);
}

void Report::unregisterDataSet(const QString &name)
{
    m_dataSets.remove(name.toLower());
}

bool Report::prepare()
{
    m_prepared.clear();
    m_error.clear();
    // The begin-document callback runs before every preparation, including those an export starts.
    if (m_beginDoc)
        m_beginDoc();
    ReportEngine::Input input;
    input.layout = &m_layout;
    input.dataSets = m_dataSets;
    input.valueCallback = m_valueCallback;
    QString error;
    if (!ReportEngine::prepare(input, m_prepared, &error))
        return fail(error);
    return true;
}

bool Report::ensurePrepared()
{
    // When isPrepared() answers true, the pages already made are reused and the data sets are not
    // read again.
    return isPrepared() || prepare();
}

void Report::renderPage(int index, QPainter &painter, double pixelsPerMm) const
{
    // An index outside the prepared pages draws nothing, and nothing is prepared here.
    if (index >= 0 && index < m_prepared.pageCount())
        ReportRenderer::renderPage(painter, m_prepared.pages.at(index), pixelsPerMm);
}

QImage Report::pageImage(int index, double dpi) const
{
    if (index < 0 || index >= m_prepared.pageCount())
        return QImage();
    return ReportRenderer::pageImage(m_prepared.pages.at(index), dpi);
}

bool Report::exportToPdf(const QString &fileName)
{
    QString error;
    // A failed preparation has already stored its message, so this only passes false on.
    if (!ensurePrepared())
        return false;
    if (!ReportOutput::exportPdf(m_prepared, fileName, &error))
        return fail(error);
    return true;
}

bool Report::exportToPng(const QString &fileName, int dpi, QStringList *written)
{
    QString error;
    if (!ensurePrepared())
        return false;
    if (!ReportOutput::exportPng(m_prepared, fileName, dpi, written, &error))
        return fail(error);
    return true;
}

bool Report::exportToText(QByteArray &out)
{
    QString error;
    if (!ensurePrepared())
        return false;
    if (!ReportTextExport::exportReport(m_prepared, m_textOptions, out, &error))
        return fail(error);
    return true;
}

bool Report::print(const QString &printerName, int copies)
{
    if (!ensurePrepared())
        return false;
    ReportPrintOptions options;
    options.printerName = printerName;
    options.copies = copies;
    options.dotMatrix = m_dotMatrix;
    options.text = m_textOptions;
    QString error;
    if (!ReportOutput::print(m_prepared, options, &error))
        return fail(error);
    return true;
}

