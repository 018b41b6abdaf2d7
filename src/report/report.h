#pragma once

#include "report/preparedreport.h"
#include "report/reportdataset.h"
#include "report/reportengine.h"
#include "report/reportlayout.h"
#include "report/reportoutput.h"
#include "report/reporttextexport.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>

class QPainter;
class QWidget;

// A report: a layout, the data and values it reads, and its prepared pages.
//
//   Report report;
//   if (!report.load(dir + "receipt_graphic.fr3")) ...report.errorString()...
//   report.find<ReportBand>("MasterDataAlibi")->setVisible(false);
//   report.setValueCallback([&](const ReportValueRequest &r, QVariant &v) { ... });
//   report.registerDataSet(&series);                 // a ReportUserDataSet, not owned
//   if (report.prepare()) report.print(options);     // or report.showPreview(parent)
//
// Nothing here shows a message: every failure returns false and leaves its text in
// errorString() (in the engine's language, see ReportTexts).
class Report : public QObject
{
    Q_OBJECT
public:
    explicit Report(QObject *parent = nullptr);
    ~Report() override;

    // --- layout ---------------------------------------------------------------
    ReportLayout &layout() { return m_layout; }
    const ReportLayout &layout() const { return m_layout; }
    // Replaces the layout by the file's; prepared pages are dropped, and so are
    // variables set before (set them after loading). Data sets and callbacks stay.
    bool load(const QString &fileName);
    bool loadFromData(const QByteArray &data, const QString &sourceName = QString());
    bool save(const QString &fileName);
    QString fileName() const { return m_fileName; }
    // Drops the layout, its file name and the prepared pages, so that no output can
    // repeat an earlier report. Data sets and callbacks stay.
    void clear();

    ReportObject *findObject(const QString &name) const { return m_layout.findObject(name); }
    template <class T> T *find(const QString &name) const { return m_layout.find<T>(name); }

    // --- values and data ------------------------------------------------------
    // Sets a report variable (added when the layout does not declare it).
    void setVariable(const QString &name, const QVariant &value) { m_layout.setVariable(name, value); }
    QVariant variable(const QString &name) const { return m_layout.variable(name); }
    // Asked for every name before the variables (see ReportEngine).
    void setValueCallback(ReportValueCallback callback) { m_valueCallback = std::move(callback); }
    // Runs at the start of every prepare(), before any band is laid out, so that it
    // may still change the layout (page size, band visibility, pictures ...).
    void setBeginDocCallback(std::function<void()> callback) { m_beginDoc = std::move(callback); }

    // Makes a data set readable under its name. Not owned: it must live until
    // prepare() returns (the prepared pages no longer need it).
    void registerDataSet(ReportDataSet *dataSet);
    void unregisterDataSet(const QString &name);
    void clearDataSets() { m_dataSets.clear(); }
    ReportDataSet *dataSet(const QString &name) const { return m_dataSets.value(name.toLower()); }

    // --- preparing ------------------------------------------------------------
    bool prepare();
    bool isPrepared() const { return !m_prepared.isEmpty(); }
    int pageCount() const { return m_prepared.pageCount(); }
    const PreparedReport &preparedReport() const { return m_prepared; }

    // --- output (prepare() first; each prepares when nothing is prepared) ------
    // Draws a prepared page with the paper's top-left corner at the painter's origin.
    void renderPage(int index, QPainter &painter, double pixelsPerMm) const;
    QImage pageImage(int index, double dpi = 96) const;
    bool exportToPdf(const QString &fileName);
    bool exportToPng(const QString &fileName, int dpi = 150, QStringList *written = nullptr);

    // A dot-matrix report prints as text through CUPS, with these options.
    void setDotMatrix(bool on) { m_dotMatrix = on; }
    bool isDotMatrix() const { return m_dotMatrix; }
    ReportTextOptions &textOptions() { return m_textOptions; }
    const ReportTextOptions &textOptions() const { return m_textOptions; }
    // The text a dot-matrix print sends (one copy).
    bool exportToText(QByteArray &out);

    // Prints without any dialog to printerName (empty: the default printer).
    bool print(const QString &printerName = QString(), int copies = 1);

    // The preview window (zoom, paging, print, export), modal over parent. Prepares
    // when needed; false when preparing fails.
    bool showPreview(QWidget *parent = nullptr);

    QString errorString() const { return m_error; }

private:
    bool ensurePrepared();
    bool fail(const QString &error);

    ReportLayout m_layout;
    QString m_fileName;
    QHash<QString, ReportDataSet *> m_dataSets;
    ReportValueCallback m_valueCallback;
    std::function<void()> m_beginDoc;
    PreparedReport m_prepared;
    bool m_dotMatrix = false;
    ReportTextOptions m_textOptions;
    QString m_error;
};
