/*
 * Builds and outputs the ticket of one weighing. PrepareReceipt clears all state and loads the
 * weighing, its scale, the photos or series rows, the attribute values and the active licence. It
 * then picks and loads the layout file, sets the text-printer options and prepares the report.
 * During prepare the report calls ReportBeforePrint once at the start of the document, to size the
 * page and show or hide bands, and ReportGetValue for each named field; both read only what
 * PrepareReceipt loaded before that call. PrintReceipt wraps PrepareReceipt, then prints or calls
 * ShowPreview, and every failure passes through fail, which logs it and returns a result carrying
 * the message.
 */
#include "weighing/cManagerReceipt.h"

#include "core/cManagerDictionaries.h"
#include "core/cManagerUsers.h"
#include "core/uFrmResource.h"
#include "core/uHelpFunctions.h"
#include "masterdata/cManagerLicence.h"
#include "platform/clock.h"
#include "platform/exceptionsink.h"
#include "platform/language.h"
#include "scales/cManagerScales.h"
#include "weighing/cManagerWeightingList.h"

#include <QApplication>
#include <QFileInfo>
#include <QImage>

namespace {

// Name the series data set is registered under; ReportBeforePrint binds the MasterDataSeries band
// to it by this name, so it must match the name the layout uses.
const QString SeriesDataSetName = QStringLiteral("dsSeries");

// Highest attribute band index the layout may hold, MasterDataAttr_1 to MasterDataAttr_10;
// ReportBeforePrint shows band i only when at least i attribute values are loaded.
constexpr int AttributeBands = 10;

// Why a ticket was not produced, in the station's language: logged, and returned for the
// window that asked for it.
QString noWeighing(int id)
{
    return Lang::text("Nie ma ważenia o identyfikatorze %1: nie wydrukowano kwitu.",
                      "There is no weighing with id %1: no ticket was printed.",
                      "Es gibt keine Wägung mit der ID %1: es wurde kein Wiegeschein gedruckt.",
                      "No existe ningún pesaje con el identificador %1: no se imprimió ningún ticket.")
        .arg(id);
}
// Used when the weighing was found but its scale id matches no scale the scale manager returns.
QString noScale(int id)
{
    return Lang::text("Waga ważenia %1 jest nieznana: nie wydrukowano kwitu.",
                      "The scale of weighing %1 is not known: no ticket was printed.",
                      "Die Waage der Wägung %1 ist unbekannt: es wurde kein Wiegeschein gedruckt.",
                      "La báscula del pesaje %1 es desconocida: no se imprimió ningún ticket.")
        .arg(id);
}
QString noLayout(const QString &fileName)
{
    return Lang::text("Brak szablonu kwitu %1: nie wydrukowano kwitu.",
                      "The ticket layout %1 is missing: no ticket was printed.",
                      "Die Wiegeschein-Vorlage %1 fehlt: es wurde kein Wiegeschein gedruckt.",
                      "Falta la plantilla del ticket %1: no se imprimió ningún ticket.")
        .arg(fileName);
}

// Every date on the ticket, including the printing date and the series rows' dates, goes through
// the custom scale service's default format rather than through the locale.
QString dateTimeText(const QDateTime &value)
{
    return TServiceCustomScale::DefaultDateTimeText(value);
}

} // namespace

// The series data set is registered once, for the manager's whole lifetime; reset only zeroes its
// row count and record number, so the layout always finds it.
TManagerReceipt::TManagerReceipt()
    : m_weighting(std::make_unique<TWeighting>()), m_seriesDataSet(SeriesDataSetName)
{
    m_report.registerDataSet(&m_seriesDataSet);
    // Both callbacks capture this and run inside m_report.prepare(), so they see whatever state
    // PrepareReceipt loaded before calling prepare.
    m_report.setBeginDocCallback([this] { ReportBeforePrint(); });
    m_report.setValueCallback([this](const ReportValueRequest &request, QVariant &value) {
        ReportGetValue(request.name, value);
    });
    ShowPreview = [](Report &report, QWidget *parent) { return report.showPreview(parent); };
}

TManagerReceipt::~TManagerReceipt() = default;

void TManagerReceipt::reset()
{
    // A fresh weighing every time: a weighing that is not found must never print the
    // previous ticket's values.
    m_weighting = std::make_unique<TWeighting>();
    // The lists, the series data set position, the scale and licence pointers and the report are
    // all cleared; a null m_scale also makes ReportBeforePrint return at once.
    m_values.Clear();
    m_pictures.Clear();
    m_seriesRows.Clear();
    m_seriesDataSet.setRowCount(0);
    m_seriesDataSet.setRecordNo(0);
    m_scale = nullptr;
    m_licence = nullptr;
    m_report.clear();
}

// Logs the message with ExceptionSink under the class name EReceiptError and returns a default
// result with only Msg set; whatever was loaded before the failure stays loaded.
TResultRec TManagerReceipt::fail(const QString &message)
{
    ExceptionSink::report(message, QStringLiteral("EReceiptError"), QStringLiteral("TManagerReceipt"));
    TResultRec result;
    result.Msg = message;
    return result;
}

QString TManagerReceipt::NotPrintedText(const QString &reason)
{
    return Lang::text("Nie można wydrukować kwitu: %1", "The ticket could not be printed: %1",
                      "Der Wiegeschein konnte nicht gedruckt werden: %1", "No se pudo imprimir el ticket: %1")
        .arg(reason);
}

// Series mode always uses a bundled series layout and ignores the scale's custom path; otherwise a
// custom path that is empty or names no existing file falls back to receipt_graphic.fr3 or
// receipt_matrix.fr3 in the reports directory.
QString TManagerReceipt::ReceiptFileName(const TScale &scale, bool seriesMode)
{
    const QString dir = THelpFunctions::GetReportsDir();
    if (seriesMode)
        return dir + (scale.ReceiptPrintGraphic() ? QStringLiteral("receipt_series_graphic.fr3")
                                                  : QStringLiteral("receipt_series_matrix.fr3"));
    if (!scale.ReceiptCustomPath().isEmpty() && QFileInfo(scale.ReceiptCustomPath()).isFile())
        return scale.ReceiptCustomPath();
    return dir + (scale.ReceiptPrintGraphic() ? QStringLiteral("receipt_graphic.fr3")
                                              : QStringLiteral("receipt_matrix.fr3"));
}

TResultRec TManagerReceipt::PrepareReceipt(int weighingId, bool seriesMode)
{
    // Reset first, so a later failure still leaves nothing of the previous ticket behind.
    reset();
    SeriesMode = seriesMode;
    m_weighting->SetID(weighingId);
    // An id of 0 or below is never looked up; a failed load resets again, discarding the id that
    // was just set.
    if (weighingId <= 0 || !m_service.LoadWeighing(*m_weighting)) {
        reset();
        return fail(noWeighing(weighingId));
    }

    // A missing scale stops here, before any photo, series or layout work, because each of those
    // depends on the scale's settings.
    m_scale = TManagerScales::GetInstance()->GetScaleById(m_weighting->IdScale());
    if (!m_scale)
        return fail(noScale(weighingId));
    const bool graphic = m_scale->ReceiptPrintGraphic();

    // Photos load only for a standard graphic ticket with photo printing switched on; the load
    // result is discarded, so a missing photo only leaves m_pictures shorter and loadPhoto then
    // hides that photo band.
    if (!seriesMode && graphic && m_scale->PhotoPrint() && weighingId > 0) {
        TResultRec ignored;
        m_serviceCustomScale.LoadWeighingPhotos(weighingId, m_pictures, ignored);
    }
    if (seriesMode)
        m_serviceSeries.LoadSeriesWeighings(weighingId, 0, m_seriesRows, false);
    // Attribute values load in both modes; they feed the MasterDataAttr bands and the F_02n
    // fields.
    TManagerWeightingList::GetInstance()->LoadAttributeValues(weighingId, m_values);
    m_licence = TManagerLicence::GetInstance()->GetActiveLicence();

    // The existence check comes before load so a missing file is reported with its path through
    // noLayout rather than with the report's own error text.
    const QString fileName = ReceiptFileName(*m_scale, seriesMode);
    if (!QFileInfo(fileName).isFile())
        return fail(noLayout(fileName));
    if (!m_report.load(fileName))
        return fail(NotPrintedText(m_report.errorString()));
    // The layout's own title is the designer's name for it, in one language.
    m_report.layout().setTitle(heading());

    // Text-printer options are set only for matrix layouts; a graphic layout keeps the options it
    // was loaded with.
    ReportTextOptions &text = m_report.textOptions();
    if (!graphic) {
        text.escModel = m_scale->IdReceiptESC();
        text.graphicFrames = m_scale->ReceiptIsSymGraphic();
        text.oemConvert = m_scale->ReceiptIsOEM();
        text.pageBreaks = m_scale->ReceiptIsEndOfPage();
    }
    m_report.setDotMatrix(!graphic);

    // Captured before prepare because F_011_VALUE is read during prepare; the ticket shows this
    // one instant.
    m_printingDate = Clock::now();
    // prepare fires ReportBeforePrint and then ReportGetValue for each field, filling the report
    // from the state loaded above.
    if (!m_report.prepare())
        return fail(NotPrintedText(m_report.errorString()));
    TResultRec result;
    result.Success = true;
    // On success Code carries the weighing id.
    result.Code = weighingId;
    return result;
}

TResultRec TManagerReceipt::PrintReceipt(int weighingId, bool seriesMode, bool print)
{
    TResultRec result;
    // Any std::exception thrown while preparing, printing or previewing is logged and turned into
    // a result with only Msg set, so it never reaches the caller.
    try {
        result = PrepareReceipt(weighingId, seriesMode);
        if (!result.Success)
            return result;
        if (print) {
            // An empty printer name is passed when the scale uses the default printer; copies are
            // at least one, so a ReceiptCopyNbr of 0 or -2 prints one copy.
            const QString printer = m_scale->ReceiptDefaultPrinter() ? QString() : m_scale->ReceiptPrinterName();
            if (!m_report.print(printer, qMax(1, m_scale->ReceiptCopyNbr())))
                return fail(NotPrintedText(m_report.errorString()));
        } else if (ShowPreview) {
            ShowPreview(m_report, QApplication::activeWindow());
        }
    } catch (const std::exception &e) {
        ExceptionSink::report(e, QStringLiteral("TManagerReceipt"));
        result = TResultRec();
        result.Msg = QString::fromUtf8(e.what());
    }
    return result;
}

void TManagerReceipt::ReportBeforePrint()
{
    // Nothing is adjusted unless a weighing with a positive id and a scale are loaded.
    if (m_weighting->Id() <= 0 || !m_scale)
        return;
    const TScale &scale = *m_scale;

    if (auto *page = m_report.find<ReportPage>(QStringLiteral("PageMain"))) {
        const bool turned = scale.Receipt90Degree();
        // Receipt weight 1 gives A4 sheet sizes, portrait or custom-landscape when turned; 2 gives
        // 210×148, landscape or custom-portrait when turned; any other value leaves the page as
        // the layout defines it.
        if (scale.IdReceiptWeight() == 1) {
            page->setPaperSize(turned ? ReportPage::PaperCustom : ReportPage::PaperA4);
            page->setPaperWidth(210);
            page->setPaperHeight(297);
            page->setOrientation(turned ? ReportPage::Landscape : ReportPage::Portrait);
        } else if (scale.IdReceiptWeight() == 2) {
            page->setPaperSize(turned ? ReportPage::PaperCustom : ReportPage::PaperA5);
            page->setPaperWidth(210);
            page->setPaperHeight(148);
            page->setOrientation(turned ? ReportPage::Portrait : ReportPage::Landscape);
        }
    }

    // With 3 attribute values, for example, bands 1 to 3 are shown with one row each and bands 4
    // to 10 are hidden with zero rows.
    for (int i = 1; i <= AttributeBands; ++i) {
        if (auto *band = m_report.find<ReportBand>(QStringLiteral("MasterDataAttr_%1").arg(i))) {
            const bool shown = m_values.Count() >= i;
            band->setVisible(shown);
            band->setRowCount(shown ? 1 : 0);
        }
    }

    // Shown only when the scale asks for alibi information and the weighing has an alibi number
    // above 0; F_060_TEXT uses the same test.
    if (auto *band = m_report.find<ReportBand>(QStringLiteral("MasterDataAlibi"))) {
        const bool shown = scale.ReceiptIsAlibiInfo() && m_weighting->AlibiNbr() > 0;
        band->setVisible(shown);
        band->setRowCount(shown ? 1 : 0);
    }

    if (auto *logo = m_report.find<ReportPicture>(QStringLiteral("LOGO_VALUE"))) {
        // The logo is replaced only when the file exists; otherwise the layout's own picture
        // stays.
        if (scale.LogoPrint() && QFileInfo(scale.LogoPath()).isFile())
            logo->loadFromFile(scale.LogoPath());
    }

    loadPhoto(1);
    loadPhoto(2);

    // The series band and the data set both get one row per series row; in standard mode there are
    // none, so the band prints nothing.
    if (auto *band = m_report.find<ReportBand>(QStringLiteral("MasterDataSeries"))) {
        m_seriesDataSet.setRowCount(m_seriesRows.Count());
        band->setDataSetName(SeriesDataSetName);
        band->setRowCount(m_seriesRows.Count());
    }
}

// index is 1-based into m_pictures, matching the MasterDataPhotoN, PHOTO_VALUE_N and
// PHOTO_CAPTION_N names.
void TManagerReceipt::loadPhoto(int index)
{
    auto *band = m_report.find<ReportBand>(QStringLiteral("MasterDataPhoto%1").arg(index));
    auto *picture = m_report.find<ReportPicture>(QStringLiteral("PHOTO_VALUE_%1").arg(index));
    bool loaded = false;
    // A picture is used only when the picture object exists, the scale prints graphic photos and
    // at least index pictures were loaded.
    if (picture && m_scale->ReceiptPrintGraphic() && m_scale->PhotoPrint() && m_pictures.Count() >= index) {
        TFilePicture *source = m_pictures.At(index - 1);
        QImage image;
        // The stream is rewound before decoding so an earlier read of the same picture does not
        // leave it at its end.
        source->Stream().seek(0);
        if (THelpFunctions::LoadJpegFromStream(image, &source->Stream()) && !image.isNull()) {
            picture->setImage(image);
            loaded = true;
            if (auto *caption = m_report.find<ReportMemo>(QStringLiteral("PHOTO_CAPTION_%1").arg(index))) {
                // Expressions are switched off so the caption is printed exactly as given; it
                // falls back to the file name when the caption is empty.
                caption->setExpressions(false);
                caption->setText(source->Caption().isEmpty() ? source->Name() : source->Caption());
            }
        }
    }
    // The band hides whenever no image was set, e.g. with one loaded photo band 2 is hidden with
    // zero rows.
    if (band) {
        band->setVisible(loaded);
        band->setRowCount(loaded ? 1 : 0);
    }
}

QString TManagerReceipt::withDecimals(double value) const
{
    // Decimals follow the scale's accuracy, or 0 when no scale is loaded.
    return THelpFunctions::FloatToText(value, m_scale ? m_scale->Accuracy() : 0);
}

QString TManagerReceipt::unitName() const
{
    return TManagerDictionaries::GetInstance()->GetUnitName(m_weighting->IdUnit());
}

QString TManagerReceipt::heading() const
{
    // Series mode uses a fixed text; otherwise every "%s" in the text is replaced by the
    // weighing's number.
    return SeriesMode ? QString(strtxtManagerReports062)
                      : QString(strtxtManagerReports001).replace(QLatin1String("%s"), m_weighting->Nbr());
}

double TManagerReceipt::SeriesSum(int kind) const
{
    // Example: gross values 100.5 and 200 with kind 1 give 300.5; an unknown kind returns 0 at the
    // first row, and an empty series returns 0 for any kind.
    double sum = 0;
    for (const TItemWeighingSeries *row : m_seriesRows) {
        switch (kind) {
        case 1: sum += row->ValueGross(); break;
        case 2: sum += row->ValueTare(); break;
        case 3: sum += row->ValueNet(); break;
        default: return 0;
        }
    }
    return sum;
}

void TManagerReceipt::ReportGetValue(const QString &name, QVariant &value)
{
    // Field names are compared upper-cased, so the layout's case does not matter; a name matched
    // nowhere leaves value as it was.
    const QString key = name.toUpper();
    const TWeighting &w = *m_weighting;
    const bool alibi = w.AlibiNbr() >= 1;
    auto set = [&value](const QString &text) { value = text; };

    // F_020_TEXT ... F_029_VALUE: name and value of attribute 1 ... 10.
    if (key.startsWith(QLatin1String("F_02")) && key.size() >= 6 && key.at(4).isDigit()) {
        // The digit itself is the index, so F_023_VALUE reads m_values.At(3), the fourth value; a
        // null entry gives an empty text.
        const bool isText = key.mid(5) == QLatin1String("_TEXT");
        if (isText || key.mid(5) == QLatin1String("_VALUE")) {
            const TWeightingAttribTypeValue *attr = m_values.At(key.at(4).digitValue());
            set(!attr ? QString() : isText ? attr->Name() : attr->AttrValueAsString());
            return;
        }
    }

    // The licence fields print empty when no licence is active.
    if (key == QLatin1String("F_001_VALUE")) set(m_licence ? m_licence->Name() : QString());
    else if (key == QLatin1String("F_002_VALUE")) set(m_licence ? m_licence->Address() : QString());
    else if (key == QLatin1String("F_003_VALUE")) set(m_licence ? m_licence->Phone() : QString());
    else if (key == QLatin1String("F_004_VALUE")) set(m_licence ? m_licence->Location() : QString());
    else if (key == QLatin1String("F_010_VALUE")) set(heading());
    else if (key == QLatin1String("F_011_TEXT")) set(strtxtManagerReports007);
    else if (key == QLatin1String("F_011_VALUE")) set(dateTimeText(m_printingDate));
    else if (key == QLatin1String("F_040_TEXT")) set(strtxtManagerReports005);
    else if (key == QLatin1String("F_040_VALUE")) set(withDecimals(w.ValueGross()) + QLatin1Char(' ') + unitName());
    else if (key == QLatin1String("F_041_TEXT")) set(strtxtManagerReports004);
    else if (key == QLatin1String("F_041_VALUE")) set(withDecimals(w.ValueTare()) + QLatin1Char(' ') + unitName());
    else if (key == QLatin1String("F_042_TEXT")) set(strtxtManagerReports003);
    else if (key == QLatin1String("F_042_VALUE")) set(withDecimals(w.ValueNet()) + QLatin1Char(' ') + unitName());
    else if (key == QLatin1String("F_043_TEXT")) set(strtxtManagerReports002);
    else if (key == QLatin1String("F_043_VALUE")) set(dateTimeText(w.CreationDate()));
    else if (key == QLatin1String("F_044_TEXT")) set(w.IsHandTare() ? QString(strtxtManagerReports052) : QString());
    else if (key == QLatin1String("F_045_TEXT")) set(alibi ? QString(strtxtManagerReports050) : QString());
    else if (key == QLatin1String("F_045_VALUE")) set(alibi ? QString::number(w.AlibiNbr()) : QString());
    else if (key == QLatin1String("F_046_TEXT")) set(strtxtManagerReports006);
    else if (key == QLatin1String("F_046_VALUE")) set(TManagerUsers::GetInstance()->GetUserName(w.IdAuthor()));
    else if (key == QLatin1String("F_060_TEXT"))
        set(m_scale && m_scale->ReceiptIsAlibiInfo() && w.AlibiNbr() > 0 ? QString(strtxtManagerReports051) : QString());
    else if (key == QLatin1String("F_070_VALUE")) set(m_scale ? m_scale->ReceiptFooter1() : QString());
    else if (key == QLatin1String("F_071_VALUE")) set(m_scale ? m_scale->ReceiptFooter2() : QString());
    else if (key == QLatin1String("F_072_VALUE")) set(m_scale ? m_scale->ReceiptFooter3() : QString());
    else if (key == QLatin1String("F_073_VALUE")) set(m_scale ? m_scale->ReceiptFooter4() : QString());
    else if (key == QLatin1String("S_000_TEXT")) set(strtxtManagerReports061);
    else if (key == QLatin1String("S_000_VALUE")) set(w.SeriesName());
    else if (key == QLatin1String("S_001_TEXT")) set(strtxtManagerReports054);
    else if (key == QLatin1String("S_002_TEXT")) set(strtxtManagerReports055);
    else if (key == QLatin1String("S_003_TEXT")) set(strtxtManagerReports056 + QStringLiteral(" [%1]").arg(unitName()));
    else if (key == QLatin1String("S_004_TEXT")) set(strtxtManagerReports057 + QStringLiteral(" [%1]").arg(unitName()));
    else if (key == QLatin1String("S_005_TEXT")) set(strtxtManagerReports058 + QStringLiteral(" [%1]").arg(unitName()));
    else if (key == QLatin1String("S_006_TEXT")) set(strtxtManagerReports060);
    else if (key == QLatin1String("S_010_TEXT")) set(strtxtManagerReports059);
    else if (key == QLatin1String("S_011_VALUE")) set(withDecimals(SeriesSum(1)));
    else if (key == QLatin1String("S_012_VALUE")) set(withDecimals(SeriesSum(2)));
    else if (key == QLatin1String("S_013_VALUE")) set(withDecimals(SeriesSum(3)));
    else if (key.startsWith(QLatin1String("S_00")) && key.endsWith(QLatin1String("_VALUE"))) {
        // Characters 2 to 4 give the field number, e.g. "S_003_VALUE" gives 3, the row's gross; a
        // number outside 1 to 6 leaves value as it was.
        const int field = key.mid(2, 3).toInt();
        if (field < 1 || field > 6)
            return;
        // The data set's record number counts from 1 here, so record 1 reads the first series row;
        // a missing row prints empty.
        const TItemWeighingSeries *row = m_seriesRows.At(m_seriesDataSet.recordNo() - 1);
        if (!row) {
            set(QString());
            return;
        }
        switch (field) {
        case 1: set(QString::number(row->Ordinal()) + QLatin1Char('.')); break;
        case 2: set(dateTimeText(row->CreationDate())); break;
        case 3: set(withDecimals(row->ValueGross())); break;
        case 4: set(withDecimals(row->ValueTare())); break;
        case 5: set(withDecimals(row->ValueNet())); break;
        case 6: set(row->WeighingNbr()); break;
        }
    }
}
