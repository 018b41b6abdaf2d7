#pragma once

#include "core/uItemDbBase.h"
#include "core/uObjectList.h"
#include "core/uSingleton.h"
#include "masterdata/cItemFile.h"
#include "masterdata/cItemWeightingType.h"
#include "report/report.h"
#include "weighing/cItemWeighingSeries.h"
#include "weighing/cItemWeighting.h"
#include "weighing/cServiceCustomScale.h"
#include "weighing/cServiceReceipt.h"
#include "weighing/cServiceSeries.h"

#include <QDateTime>
#include <QObject>

#include <functional>
#include <memory>

class QWidget;
class TLicence;
class TScale;

// The ticket of one weighing, or of the weighings of its series: loads the weighing,
// chooses the scale's layout, fills it through the report's begin-document and
// get-value events and prints it silently or shows it in the preview.
class TManagerReceipt : public QObject, public TSingleton<TManagerReceipt>
{
    Q_OBJECT
    TSINGLETON_ACCESS(TManagerReceipt)
    static constexpr int ReleaseRank = 120;
public:
    ~TManagerReceipt() override;

    // Prints (print) or previews the ticket. A weighing that is not found, a weighing
    // without a known scale or a missing layout produces nothing; every failure is
    // logged and returned in Msg, and never shows a box (a ticket must not stop a
    // weighing).
    TResultRec PrintReceipt(int weighingId, bool seriesMode, bool print);
    // Everything PrintReceipt does before the output: on success GetReport() holds
    // the prepared ticket, ready for printing or export.
    TResultRec PrepareReceipt(int weighingId, bool seriesMode);

    void ReportBeforePrint();
    void ReportGetValue(const QString &name, QVariant &value);
    // Sum over the series rows of gross (1), tare (2) or net (3); 0 for other kinds.
    double SeriesSum(int kind) const;

    // "The ticket could not be printed: " and the reason, in the station's language.
    static QString NotPrintedText(const QString &reason);

    // The layout file the ticket of a weighing on this scale uses: series or standard,
    // graphic or text, or the scale's own copy while that file exists.
    static QString ReceiptFileName(const TScale &scale, bool seriesMode);

    bool SeriesMode = false;

    Report &GetReport() { return m_report; }
    const TWeighting &Weighting() const { return *m_weighting; }
    const TObjectList<TWeightingAttribTypeValue> &AttributeValues() const { return m_values; }
    const TObjectList<TItemWeighingSeries> &SeriesRows() const { return m_seriesRows; }
    const TObjectList<TFilePicture> &Pictures() const { return m_pictures; }

    // Shows the prepared ticket; the report's own preview window unless replaced.
    std::function<bool(Report &report, QWidget *parent)> ShowPreview;

private:
    TManagerReceipt();

    void reset();
    TResultRec fail(const QString &message);
    QString withDecimals(double value) const;
    QString unitName() const;
    // The ticket's heading in the station's language ("Weighing receipt No 12"); it names
    // the print job as well.
    QString heading() const;
    void loadPhoto(int index);

    std::unique_ptr<TWeighting> m_weighting;
    TObjectList<TWeightingAttribTypeValue> m_values;
    TObjectList<TFilePicture> m_pictures;
    TObjectList<TItemWeighingSeries> m_seriesRows;
    Report m_report;
    ReportUserDataSet m_seriesDataSet;
    TServiceReceipt m_service;
    TServiceCustomScale m_serviceCustomScale;
    TServiceSeries m_serviceSeries;
    const TScale *m_scale = nullptr;
    const TLicence *m_licence = nullptr;
    QDateTime m_printingDate;
};
