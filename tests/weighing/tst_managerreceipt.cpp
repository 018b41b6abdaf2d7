/*
 * Tests the receipt manager end to end on a fresh database case per test. prepare creates the
 * letterhead, the operator, a weighing type with text attributes, and scale 301. weighing stores
 * weighings, and TManagerReceipt then prepares or prints a ticket. Results are read back as PDF
 * text, as the prepared page list, as raw text bytes compared with golden files, or as a rendered
 * PNG. Printing tests send jobs to a CUPS scheduler that startCups starts once per run, then
 * inspect what its queues receive. A fake clock fixed at PrintedAt keeps the printing date stable.
 */
#include "core/cManagerSettings.h"
#include "core/uHelpFunctions.h"
#include "masterdata/cManagerLicence.h"
#include "platform/language.h"
#include "report/reporttesthelpers.h"
#include "support/cupsserver.h"
#include "support/exceptioncapture.h"
#include "support/fakeclock.h"
#include "support/machinerequirement.h"
#include "support/testdatadir.h"
#include "support/testmain.h"
#include "weighing/cItemCustomScale.h"
#include "weighing/cManagerCustomScale.h"
#include "weighing/cManagerReceipt.h"
#include "weighing/cManagerWeightingList.h"
#include "weighingfixture.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>

// Registers the setup callable so ScaleSetup values can travel through QTest data columns.
Q_DECLARE_METATYPE(std::function<void(TScale &)>)

namespace {

// WeighedAt is the default creation time of stored weighings; PrintedAt is what the fake clock
// returns, hence "Printing date: 7 Mar 2024 10:30:00".
const QDateTime WeighedAt(QDate(2024, 3, 7), QTime(9, 15, 30));
const QDateTime PrintedAt(QDate(2024, 3, 7), QTime(10, 30, 0));

using ScaleSetup = std::function<void(TScale &)>;

// A 64x48 JPEG of one colour, stored as a photo blob by the photo and series tests.
QByteArray jpeg(Qt::GlobalColor colour)
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

// Golden files are read from tests/weighing/data under the source directory.
QString goldenPath(const QString &name)
{
    return QDir(TestPaths::sourceDir()).filePath(QStringLiteral("tests/weighing/data/") + name);
}

} // namespace

// Tickets of stored weighings: the variables a layout reads, the bands it hides, the
// page by paper code, the layout chosen per scale, the text bytes a dot-matrix printer
// gets, and the jobs a printer queue receives.
class TestManagerReceipt : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void graphicTicketTexts_data();
    void graphicTicketTexts();
    void attributeBandsFollowTheValues_data();
    void attributeBandsFollowTheValues();
    void pageByPaperCode_data();
    void pageByPaperCode();
    void layoutChoice_data();
    void layoutChoice();
    void customLayoutIsPrinted();
    void textTicketBytes_data();
    void textTicketBytes();
    void seriesTicket_data();
    void seriesTicket();
    void photosOnGraphicTicketsOnly_data();
    void photosOnGraphicTicketsOnly();
    void defaultTicketsRenderToPng_data();
    void defaultTicketsRenderToPng();
    void unknownWeighingPrintsNothing();
    void printsSilentlyToTheScalesPrinter();
    void newWeighingPrintsItsTicket();
    void jobTitleInTheStationsLanguage_data();
    void jobTitleInTheStationsLanguage();

private:
    // Scale 301 with the given options over the defaults of a graphic ticket; weighing
    // type 301 with `attributes` text attributes; letterhead 301 active; user 302.
    int prepare(int attributes, const ScaleSetup &setup);
    // A stored weighing of scale 301; its id.
    int weighing(int nbr, double gross, double tare, int alibi, bool handTare, int series = 0,
                 const QDateTime &at = WeighedAt);
    // Exports the current report to ticket.pdf and returns its text with whitespace collapsed. On
    // failure it returns a marker in angle brackets, so a later contains check fails with the
    // reason in its message.
    QString pdfText();
    // The test's CUPS scheduler, started once; why it cannot run here, or empty.
    QString startCups();

    // Recreated by init and dropped by cleanup, so every test sees only its own captured errors.
    std::unique_ptr<ExceptionCapture> m_errors;
    std::unique_ptr<WeighingCase> m_case;
    std::unique_ptr<FakeClock> m_clock;
    // Shared by all tests; reset only in cleanupTestCase, so the scheduler starts at most once.
    std::unique_ptr<CupsServer> m_cups;
    std::unique_ptr<TestDataDir> m_dir;
    // Empty once CUPS is running; otherwise the reason it could not start, returned to every later
    // caller.
    QString m_cupsMissing;
    // Attribute count from the last prepare; weighing stores one value for each of these
    // attributes.
    int m_attributes = 0;
};

void TestManagerReceipt::initTestCase()
{
    // Makes the C locale QLocale's default for the whole run, so any formatting that uses the
    // default locale ignores the machine's settings.
    QLocale::setDefault(QLocale::c());
}

void TestManagerReceipt::cleanupTestCase()
{
    m_cups.reset();
}

void TestManagerReceipt::init()
{
    m_errors = std::make_unique<ExceptionCapture>();
    // Every ticket's printing time comes from this clock, fixed at PrintedAt.
    m_clock = std::make_unique<FakeClock>(PrintedAt);
    m_dir = std::make_unique<TestDataDir>();
    m_case = std::make_unique<WeighingCase>();
    QVERIFY2(m_case->isValid(), qPrintable(m_case->errorString()));
}

void TestManagerReceipt::cleanup()
{
    // Releases the singletons the tests use before the database they read from is dropped.
    TManagerReceipt::ReleaseInstance();
    TManagerWeightingList::ReleaseInstance();
    TManagerLicence::ReleaseInstance();
    m_case.reset();
    m_dir.reset();
    m_clock.reset();
    m_errors.reset();
}

int TestManagerReceipt::prepare(int attributes, const ScaleSetup &setup)
{
    WeighingCase &c = *m_case;
    m_attributes = attributes;
    QList<int> ids;
    // Attribute types get ids 401 upwards; weighing stores its values under the same ids.
    for (int i = 1; i <= attributes; ++i) {
        // Any failed insert returns 0, which the callers' QCOMPARE against 301 reports as a
        // failure.
        if (!c.attributeType(400 + i, QStringLiteral("Attribute %1").arg(i), 17))
            return 0;
        ids << 400 + i;
    }
    if (!c.weightingType(301, QStringLiteral("Delivery"), ids))
        return 0;
    if (!c.db().exec(QStringLiteral("insert into LICENCE (ID, NAME, ADDRESS, LOCATION, PHONE, FAX, ID_AUTHOR) values "
                                    "(301, 'Gravel Pit Nowak', 'Kamienna 7', 'Zielonka', '22 555 01 02', "
                                    "'22 555 09 09', 1)")))
        return 0;
    if (!c.db().exec(QStringLiteral("insert into USERS (ID, NAME, FIRST_NAME, SURNAME, LOGIN, IS_ENABLED, ID_AUTHOR) "
                                    "values (302, 'Lis Anna', 'Anna', 'Lis', 'alis', 1, 1)")))
        return 0;
    // Points the current settings at licence 301, whose name, address, location and phone form the
    // letterhead the tests look for.
    TManagerSettings::GetInstance()->Current()->SetIdLicence(301);
    const int scale = c.scale(QStringLiteral("Weighbridge"), [&](TScale &s) {
        s.SetIdMeasurer(4);
        s.SetIdMeasurerConnection(1);
        s.SetAccuracy(2);
        s.SetReceiptPrintGraphic(true);
        s.SetIdReceiptWeight(2);
        s.SetReceiptIsAlibiInfo(true);
        s.SetReceiptCopyNbr(1);
        s.SetReceiptFooter1(QStringLiteral("Thank you, drive safely"));
        s.SetReceiptFooter4(QStringLiteral("Open 6-22"));
        // The test's setup runs after the defaults, so it overrides them; for example
        // pageByPaperCode replaces IdReceiptWeight 2 with its own paper.
        if (setup)
            setup(s);
    });
    return scale;
}

int TestManagerReceipt::weighing(int nbr, double gross, double tare, int alibi, bool handTare, int series,
                                 const QDateTime &at)
{
    // The id is 300 plus the number, so weighing 17 gets id 317.
    const int id = 300 + nbr;
    // Net is stored as gross minus tare: 12345.6 - 2345.1 = 10000.5, which the graphic ticket
    // shows as "Net 10000.50 kg".
    TDbParams p{{"ID", id},           {"NBR", nbr},         {"G", gross},   {"T", tare},
                {"N", gross - tare},  {"A", alibi},         {"H", handTare}, {"AT", at}};
    // The series id is bound with addRef; the default 0 is used for weighings that belong to no
    // series.
    p.addRef(QStringLiteral("S"), series);
    // Scale 301, type 301, unit 25 and author 302 are fixed. Author 302 is the user from prepare,
    // printed as "Operator: Lis Anna".
    if (!m_case->db().exec(QStringLiteral("insert into WEIGHTING (ID, WEIGHT_NBR, ID_SCALE, ID_WEIGHTING_TYPE, "
                                          "ID_WEIGHTING_SERIES, VALUE_REAL, VALUE_TARE, VALUE_GROSS, VALUE_NET, "
                                          "ALIBI_NBR, IS_HAND_TARE, ID_UNIT, CREATION_DATE, ID_AUTHOR) values (:ID, "
                                          ":NBR, 301, 301, :S, :G, :T, :G, :N, :A, :H, 25, :AT, 302)"),
                           p))
        return 0;
    // Each value's id is id*100+i and its text is "Value i of nbr". For example, weighing 17,
    // attribute 3 gets "Value 3 of 17", printed as "Attribute 3: Value 3 of 17".
    for (int i = 1; i <= m_attributes; ++i)
        if (!m_case->db().exec(QStringLiteral("insert into WEIGHT_ATTR_VALUE (ID, ID_WEIGHTING, ID_ATTRIBUTE_TYPE, "
                                              "VALUE_TEXT_100, ID_AUTHOR) values (:ID, :W, :A, :V, 302)"),
                               TDbParams{{"ID", id * 100 + i}, {"W", id}, {"A", 400 + i},
                                         {"V", QStringLiteral("Value %1 of %2").arg(i).arg(nbr)}}))
            return 0;
    return id;
}

QString TestManagerReceipt::startCups()
{
    // Only the first call creates and starts the server; a failure reason is prefixed once and
    // then returned by every later call without a new start.
    if (!m_cups) {
        m_cups = std::make_unique<CupsServer>();
        if (!m_cups->start(&m_cupsMissing))
            m_cupsMissing = QStringLiteral("CUPS cannot run here: ") + m_cupsMissing;
    }
    return m_cupsMissing;
}

QString TestManagerReceipt::pdfText()
{
    const QString pdf = m_dir->filePath(QStringLiteral("ticket.pdf"));
    // The old file is removed first, so the text read back can only come from this export.
    QFile::remove(pdf);
    if (!TManagerReceipt::GetInstance()->GetReport().exportToPdf(pdf))
        return QStringLiteral("<no pdf: %1>").arg(TManagerReceipt::GetInstance()->GetReport().errorString());
    bool ok = false;
    const QString text = ReportTest::pdfText(pdf, &ok);
    return ok ? text.simplified() : QStringLiteral("<pdftotext failed>");
}

void TestManagerReceipt::graphicTicketTexts_data()
{
    QTest::addColumn<int>("alibi");
    QTest::addColumn<bool>("handTare");
    QTest::addColumn<ScaleSetup>("setup");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("absent");

    // Lines every variant of the graphic ticket prints: the letterhead, number 17, the clock's
    // printing time, the weighing time, attributes 1 and 3, the weights at two decimals, the
    // operator, and footers 1 and 4.
    const QStringList always{"Gravel Pit Nowak", "Kamienna 7", "Zielonka", "22 555 01 02",
                             "Weighing receipt No 17", "Printing date: 7 Mar 2024 10:30:00",
                             "Weighing date: 7 Mar 2024 09:15:30", "Attribute 1: Value 1 of 17",
                             "Attribute 3: Value 3 of 17", "Gross 12345.60 kg", "Tare 2345.10 kg",
                             "Net 10000.50 kg", "Operator: Lis Anna", "Thank you, drive safely", "Open 6-22"};
    // Alibi 4711 with the alibi note on and hand tare set. The fax number must not print, and
    // "[F_" must not appear, which shows that no layout variable is left unreplaced.
    QTest::addRow("alibi shown, hand tare")
        << 4711 << true << ScaleSetup()
        << always + QStringList{"Manual tare", "Alibi nbr: 4711",
                                "Weight values are visible on weight indicator register"}
        << QStringList{"22 555 09 09", "[F_"};
    // Alibi 0 counts as no alibi, so the number and the note both vanish; hand tare false hides
    // "Manual tare".
    QTest::addRow("alibi 0 hides the alibi band")
        << 0 << false << ScaleSetup() << always
        << QStringList{"Alibi nbr", "Manual tare", "weight indicator register"};
    // With the scale's alibi info off, even a non-zero alibi prints neither its number nor the
    // note.
    QTest::addRow("alibi without the scale's alibi note")
        << 55 << false << ScaleSetup([](TScale &s) { s.SetReceiptIsAlibiInfo(false); }) << always
        << QStringList{"Alibi nbr", "weight indicator register"};
    // Accuracy 3 prints three decimals: 12345.6 becomes "12345.600".
    QTest::addRow("three decimals")
        << 0 << false << ScaleSetup([](TScale &s) { s.SetAccuracy(3); })
        << QStringList{"Gross 12345.600 kg", "Net 10000.500 kg"} << QStringList{"Gross 12345.60 kg"};
}

void TestManagerReceipt::graphicTicketTexts()
{
    QFETCH(int, alibi);
    QFETCH(bool, handTare);
    QFETCH(ScaleSetup, setup);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, absent);

    QCOMPARE(prepare(3, setup), 301);
    const int id = weighing(17, 12345.6, 2345.1, alibi, handTare);
    QVERIFY(id > 0);
    // The second argument is the series flag; here a single weighing on a graphic scale must use
    // the standard graphic layout from the reports folder.
    const TResultRec r = TManagerReceipt::GetInstance()->PrepareReceipt(id, false);
    QVERIFY2(r.Success, qPrintable(r.Msg + m_errors->all()));
    QCOMPARE(TManagerReceipt::GetInstance()->GetReport().fileName(),
             THelpFunctions::GetReportsDir() + QStringLiteral("receipt_graphic.fr3"));
    QVERIFY(!TManagerReceipt::GetInstance()->GetReport().isDotMatrix());
    const QString text = pdfText();
    // Each expected text must appear and each forbidden one must not; a failure message includes
    // the whole ticket text.
    for (const QString &s : shown)
        QVERIFY2(text.contains(s), qPrintable(s + QStringLiteral(" not in: ") + text));
    for (const QString &s : absent)
        QVERIFY2(!text.contains(s), qPrintable(s + QStringLiteral(" in: ") + text));
    QVERIFY2(m_errors->entries.isEmpty(), qPrintable(m_errors->all()));
}

void TestManagerReceipt::attributeBandsFollowTheValues_data()
{
    // The layout holds ten attribute bands, MasterDataAttr_1 to MasterDataAttr_10 and no eleventh,
    // so twelve values still print only the first ten.
    QTest::addColumn<int>("attributes");
    QTest::addColumn<int>("shownBands");
    QTest::addRow("none") << 0 << 0;
    QTest::addRow("two") << 2 << 2;
    QTest::addRow("ten") << 10 << 10;
    QTest::addRow("twelve print the first ten") << 12 << 10;
}

void TestManagerReceipt::attributeBandsFollowTheValues()
{
    QFETCH(int, attributes);
    QFETCH(int, shownBands);
    QCOMPARE(prepare(attributes, ScaleSetup()), 301);
    const int id = weighing(5, 100, 20, 0, false);
    TManagerReceipt *m = TManagerReceipt::GetInstance();
    const TResultRec r = m->PrepareReceipt(id, false);
    QVERIFY2(r.Success, qPrintable(r.Msg + m_errors->all()));
    // The manager keeps every value, all twelve in the last row, even though only ten bands exist.
    QCOMPARE(m->AttributeValues().Count(), attributes);
    // Band i must be visible, with one row, exactly when i is within the shown count; every other
    // band stays hidden and empty.
    for (int i = 1; i <= 10; ++i) {
        const ReportBand *band = m->GetReport().find<ReportBand>(QStringLiteral("MasterDataAttr_%1").arg(i));
        QVERIFY(band);
        QCOMPARE(band->isVisible(), i <= shownBands);
        QCOMPARE(band->rowCount(), i <= shownBands ? 1 : 0);
    }
    QVERIFY(!m->GetReport().findObject(QStringLiteral("MasterDataAttr_11")));
    const QString text = pdfText();
    // Attributes 11 and 12 must be missing from the printed text while 1 to 10 appear.
    for (int i = 1; i <= attributes; ++i) {
        const QString line = QStringLiteral("Attribute %1: Value %1 of 5").arg(i);
        QVERIFY2(text.contains(line) == (i <= 10), qPrintable(line + QStringLiteral(" / ") + text));
    }
}

void TestManagerReceipt::pageByPaperCode_data()
{
    QTest::addColumn<int>("paper");
    QTest::addColumn<bool>("turned");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QSizeF>("sheet");
    // Paper 1 gives code 9 upright at 210x297, and paper 2 gives code 11 across at 210x148.
    // Turning either one reports code 256, swaps the orientation, and swaps width and height.
    QTest::addRow("A4") << 1 << false << 9 << int(ReportPage::Portrait) << QSizeF(210, 297);
    QTest::addRow("A4 turned") << 1 << true << 256 << int(ReportPage::Landscape) << QSizeF(297, 210);
    QTest::addRow("A5") << 2 << false << 11 << int(ReportPage::Landscape) << QSizeF(210, 148);
    QTest::addRow("A5 turned") << 2 << true << 256 << int(ReportPage::Portrait) << QSizeF(148, 210);
    // Other codes keep the page as the layout has it (A5 across).
    QTest::addRow("as designed") << 0 << true << 11 << int(ReportPage::Landscape) << QSizeF(210, 148);
}

void TestManagerReceipt::pageByPaperCode()
{
    QFETCH(int, paper);
    QFETCH(bool, turned);
    QFETCH(int, code);
    QFETCH(int, orientation);
    QFETCH(QSizeF, sheet);
    // The paper and the turn flag come from the row and override prepare's default paper 2.
    QCOMPARE(prepare(1, [&](TScale &s) {
                 s.SetIdReceiptWeight(paper);
                 s.SetReceipt90Degree(turned);
             }),
             301);
    const int id = weighing(3, 10, 1, 0, false);
    const TResultRec r = TManagerReceipt::GetInstance()->PrepareReceipt(id, false);
    QVERIFY2(r.Success, qPrintable(r.Msg + m_errors->all()));
    const PreparedReport &prepared = TManagerReceipt::GetInstance()->GetReport().preparedReport();
    // Only the first prepared page is compared; one single-weighing ticket is expected to fit on
    // it.
    QVERIFY(prepared.pageCount() >= 1);
    QCOMPARE(prepared.pages.first().paperCode, code);
    QCOMPARE(int(prepared.pages.first().orientation), orientation);
    QCOMPARE(prepared.pages.first().paperSizeMm, sheet);
}

void TestManagerReceipt::layoutChoice_data()
{
    QTest::addColumn<bool>("graphic");
    QTest::addColumn<bool>("series");
    QTest::addColumn<QString>("custom"); // "exists", "missing" or empty
    QTest::addColumn<QString>("expected"); // a file of the reports folder, or "custom"
    QTest::addRow("graphic") << true << false << QString() << "receipt_graphic.fr3";
    QTest::addRow("text") << false << false << QString() << "receipt_matrix.fr3";
    QTest::addRow("series graphic") << true << true << QString() << "receipt_series_graphic.fr3";
    QTest::addRow("series text") << false << true << QString() << "receipt_series_matrix.fr3";
    // A custom copy wins for both graphic and text scales; when the file is gone, the standard
    // layout of the scale's kind is used; a series ticket always uses its series layout.
    QTest::addRow("custom copy") << true << false << "exists" << "custom";
    QTest::addRow("custom copy, text scale") << false << false << "exists" << "custom";
    QTest::addRow("custom copy deleted, graphic") << true << false << "missing" << "receipt_graphic.fr3";
    QTest::addRow("custom copy deleted, text") << false << false << "missing" << "receipt_matrix.fr3";
    QTest::addRow("series ignores the custom copy") << true << true << "exists" << "receipt_series_graphic.fr3";
}

void TestManagerReceipt::layoutChoice()
{
    QFETCH(bool, graphic);
    QFETCH(bool, series);
    QFETCH(QString, custom);
    QFETCH(QString, expected);
    // ReceiptFileName is static and works on a bare TScale that is never stored, so only the
    // graphic flag, the custom path and the series flag decide the result.
    TScale scale;
    scale.SetReceiptPrintGraphic(graphic);
    const QString customFile = m_dir->filePath(QStringLiteral("custom_receipt/own_ticket.fr3"));
    // The file is written only for "exists"; "missing" still sets the path, but no file is there.
    if (custom == QLatin1String("exists"))
        QVERIFY(!m_dir->writeFile(QStringLiteral("custom_receipt/own_ticket.fr3"), "<ReportLayout/>").isEmpty());
    // An empty custom value leaves the scale without any custom path.
    if (!custom.isEmpty())
        scale.SetReceiptCustomPath(customFile);
    const QString chosen = TManagerReceipt::ReceiptFileName(scale, series);
    QCOMPARE(chosen, expected == QLatin1String("custom") ? customFile : THelpFunctions::GetReportsDir() + expected);
    // Every standard layout chosen must really exist in the reports folder; the custom file is not
    // checked.
    QVERIFY2(expected == QLatin1String("custom") || QFile::exists(chosen), qPrintable(chosen));
}

void TestManagerReceipt::customLayoutIsPrinted()
{
    Report own;
    QVERIFY(own.load(THelpFunctions::GetReportsDir() + QStringLiteral("receipt_graphic.fr3")));
    // The title memo now starts with a fixed prefix and then the [F_010_VALUE] variable. The
    // printed "OWN LAYOUT Weighing receipt No 8" shows that the variable resolves to the ticket
    // heading.
    own.find<ReportMemo>(QStringLiteral("memoTitle"))->setText(QStringLiteral("OWN LAYOUT [F_010_VALUE]"));
    const QString ownFile = m_dir->filePath(QStringLiteral("own_ticket.fr3"));
    QVERIFY(own.save(ownFile));
    // Saving the scale copies the chosen file into the data folder's custom_receipt.
    QCOMPARE(prepare(1, [&](TScale &s) { s.SetReceiptCustomNewPath(ownFile); }), 301);
    // After the scale is saved, its custom path points at the copy under the custom receipt
    // folder, not at ownFile.
    const QString copy = TManagerScales::GetInstance()->GetScaleById(301)->ReceiptCustomPath();
    QVERIFY2(copy.startsWith(THelpFunctions::GetCustomReceiptDir()) && QFile::exists(copy), qPrintable(copy));
    const int id = weighing(8, 50, 10, 0, false);
    TResultRec r = TManagerReceipt::GetInstance()->PrepareReceipt(id, false);
    QVERIFY2(r.Success, qPrintable(r.Msg));
    QCOMPARE(TManagerReceipt::GetInstance()->GetReport().fileName(), copy);
    QVERIFY2(pdfText().contains(QStringLiteral("OWN LAYOUT Weighing receipt No 8")), qPrintable(pdfText()));

    // The copy deleted: the standard ticket again, not nothing.
    QVERIFY(QFile::remove(copy));
    // The same weighing prepared again after the copy was removed must still succeed.
    r = TManagerReceipt::GetInstance()->PrepareReceipt(id, false);
    QVERIFY2(r.Success, qPrintable(r.Msg));
    const QString text = pdfText();
    QVERIFY2(!text.contains(QStringLiteral("OWN LAYOUT")) && text.contains(QStringLiteral("Weighing receipt No 8")),
             qPrintable(text));
}

void TestManagerReceipt::textTicketBytes_data()
{
    QTest::addColumn<ScaleSetup>("setup");
    QTest::addColumn<QString>("golden");
    // Epson printing with box characters, the OEM code page and a form feed at the end; the IBM
    // row turns all three off.
    QTest::addRow("Epson, box characters in CP852, form feed")
        << ScaleSetup([](TScale &s) {
               s.SetIdReceiptESC(ReportTextOptions::EscEpson);
               s.SetReceiptIsSymGraphic(true);
               s.SetReceiptIsOEM(true);
               s.SetReceiptIsEndOfPage(true);
           })
        << "receipt_matrix_epson.prn";
    QTest::addRow("IBM, ASCII frames in CP1250, no form feed")
        << ScaleSetup([](TScale &s) {
               s.SetIdReceiptESC(ReportTextOptions::EscIBM);
               s.SetReceiptIsSymGraphic(false);
               s.SetReceiptIsOEM(false);
               s.SetReceiptIsEndOfPage(false);
           })
        << "receipt_matrix_ibm.prn";
}

void TestManagerReceipt::textTicketBytes()
{
    QFETCH(ScaleSetup, setup);
    QFETCH(QString, golden);
    // A text scale with photo printing on: text tickets must still carry no pictures, as checked
    // below.
    QCOMPARE(prepare(2, [&](TScale &s) {
                 s.SetReceiptPrintGraphic(false);
                 s.SetPhotoPrint(true);
                 setup(s);
             }),
             301);
    // A letterhead name with non-ASCII letters, so the chosen code page changes the output bytes.
    QVERIFY(m_case->db().exec(QStringLiteral("update LICENCE set NAME = 'Żwirownia Łąka' where ID = 301")));
    // Hand tare and alibi 812 put the manual-tare and alibi lines into the bytes as well.
    const int id = weighing(21, 15000, 5000.5, 812, true);
    TManagerReceipt *m = TManagerReceipt::GetInstance();
    const TResultRec r = m->PrepareReceipt(id, false);
    QVERIFY2(r.Success, qPrintable(r.Msg + m_errors->all()));
    QVERIFY(m->GetReport().isDotMatrix());
    QVERIFY(m->Pictures().IsEmpty());
    QByteArray bytes;
    QVERIFY2(m->GetReport().exportToText(bytes), qPrintable(m->GetReport().errorString()));

    QFile file(goldenPath(golden));
    // With no golden file, the output is kept under the tickets folder and the test fails, so the
    // new bytes can be inspected.
    if (!file.open(QIODevice::ReadOnly)) {
        const QString out = TestPaths::keptFile(QStringLiteral("tickets"), golden);
        QFile written(out);
        QVERIFY(written.open(QIODevice::WriteOnly));
        written.write(bytes);
        QFAIL(qPrintable(QStringLiteral("No golden file; the output is in ") + out));
    }
    const QByteArray expected = file.readAll();
    // The comparison is byte for byte; on any difference the actual output is kept next to the
    // other kept tickets.
    if (bytes != expected) {
        const QString out = TestPaths::keptFile(QStringLiteral("tickets"), golden);
        QFile written(out);
        if (written.open(QIODevice::WriteOnly))
            written.write(bytes);
        QFAIL(qPrintable(QStringLiteral("Bytes differ from the golden file; the output is in ") + out));
    }
}

void TestManagerReceipt::seriesTicket_data()
{
    QTest::addColumn<bool>("graphic");
    QTest::addRow("graphic") << true;
    QTest::addRow("text") << false;
}

void TestManagerReceipt::seriesTicket()
{
    QFETCH(bool, graphic);
    QCOMPARE(prepare(1, [&](TScale &s) {
                 s.SetReceiptPrintGraphic(graphic);
                 s.SetPhotoPrint(true);
             }),
             301);
    // Weighings 31 to 33 form series 301, ten minutes apart. Weighing 34, outside the series,
    // falls between them in time and must not be listed.
    QVERIFY(m_case->db().exec(QStringLiteral("insert into WEIGHTING_SERIES (ID, NAME, ID_AUTHOR) "
                                             "values (301, '2024/03/07/4', 1)")));
    weighing(31, 1000, 200, 0, false, 301, WeighedAt);
    const int second = weighing(32, 1500.25, 300, 0, false, 301, WeighedAt.addSecs(600));
    weighing(33, 900, 100, 0, false, 301, WeighedAt.addSecs(1200));
    weighing(34, 5000, 100, 0, false, 0, WeighedAt.addSecs(60)); // not in the series
    // A photo on the middle weighing: series tickets must print no pictures, even with photo
    // printing on.
    QVERIFY(m_case->db().exec(QStringLiteral("insert into WEIGHTING_PHOTO (ID, ID_WEIGHTING, CAMERA_NBR, PHOTO_TYPE, "
                                             "FILE_PHOTO, ID_AUTHOR) values (301, :W, 1, 2, :P, 1)"),
                              TDbParams{{"W", second}, {"P", jpeg(Qt::red)}}));

    TManagerReceipt *m = TManagerReceipt::GetInstance();
    // Preparing from the second weighing with the series flag loads the whole series, three rows.
    const TResultRec r = m->PrepareReceipt(second, true);
    QVERIFY2(r.Success, qPrintable(r.Msg + m_errors->all()));
    QCOMPARE(m->SeriesRows().Count(), 3);
    // Series sums 1 to 3 add the rows' gross, tare and net: 1000+1500.25+900 = 3400.25,
    // 200+300+100 = 600, and 800+1200.25+800 = 2800.25.
    QCOMPARE(m->SeriesSum(1), 3400.25);
    QCOMPARE(m->SeriesSum(2), 600.0);
    QCOMPARE(m->SeriesSum(3), 2800.25);
    QCOMPARE(m->SeriesSum(4), 0.0);
    QVERIFY(m->Pictures().IsEmpty());
    QCOMPARE(m->GetReport().find<ReportBand>(QStringLiteral("MasterDataSeries"))->rowCount(), 3);

    QString text;
    // The graphic ticket is read as PDF text; the text ticket's bytes are read as Latin-1 and
    // whitespace is collapsed, so both are checked for the same lines.
    if (graphic) {
        text = pdfText();
    } else {
        QByteArray bytes;
        QVERIFY(m->GetReport().exportToText(bytes));
        text = QString::fromLatin1(bytes).simplified();
    }
    for (const QString &s :
         {QStringLiteral("Weight ticket"), QStringLiteral("Series: 2024/03/07/4"), QStringLiteral("No."),
          QStringLiteral("Gross [kg]"), QStringLiteral("Tare weight [kg]"), QStringLiteral("Net [kg]"),
          QStringLiteral("Weighing no."), QStringLiteral("1. 31 7 Mar 2024 09:15:30 1000.00 200.00 800.00"),
          QStringLiteral("2. 32 7 Mar 2024 09:25:30 1500.25 300.00 1200.25"),
          QStringLiteral("3. 33 7 Mar 2024 09:35:30 900.00 100.00 800.00"),
          QStringLiteral("Total amount 3400.25 600.00 2800.25")})
        QVERIFY2(text.contains(s), qPrintable(s + QStringLiteral(" not in: ") + text));
    // "5000.00" would be weighing 34's gross, and "Camera" would be a photo caption.
    QVERIFY2(!text.contains(QStringLiteral("5000.00")) && !text.contains(QStringLiteral("Camera")), qPrintable(text));
}

void TestManagerReceipt::photosOnGraphicTicketsOnly_data()
{
    QTest::addColumn<bool>("graphic");
    QTest::addColumn<bool>("photoPrint");
    QTest::addColumn<int>("photos");
    QTest::addColumn<int>("shown");
    QTest::addRow("graphic, two photos") << true << true << 2 << 2;
    QTest::addRow("graphic, one photo") << true << true << 1 << 1;
    QTest::addRow("graphic without photo printing") << true << false << 2 << 0;
    QTest::addRow("text ticket") << false << true << 2 << 0;
}

void TestManagerReceipt::photosOnGraphicTicketsOnly()
{
    QFETCH(bool, graphic);
    QFETCH(bool, photoPrint);
    QFETCH(int, photos);
    QFETCH(int, shown);
    QCOMPARE(prepare(1, [&](TScale &s) {
                 s.SetReceiptPrintGraphic(graphic);
                 s.SetPhotoPrint(photoPrint);
             }),
             301);
    const int id = weighing(40, 800, 100, 0, false);
    // One photo per camera with ids 301 upwards; camera 1 is blue and the others green.
    for (int camera = 1; camera <= photos; ++camera)
        QVERIFY(m_case->db().exec(QStringLiteral("insert into WEIGHTING_PHOTO (ID, ID_WEIGHTING, CAMERA_NBR, "
                                                 "PHOTO_TYPE, FILE_PHOTO, ID_AUTHOR) values (:ID, :W, :C, 2, :P, 1)"),
                                  TDbParams{{"ID", 300 + camera}, {"W", id}, {"C", camera},
                                            {"P", jpeg(camera == 1 ? Qt::blue : Qt::green)}}));
    TManagerReceipt *m = TManagerReceipt::GetInstance();
    const TResultRec r = m->PrepareReceipt(id, false);
    QVERIFY2(r.Success, qPrintable(r.Msg + m_errors->all()));
    // Pictures are loaded only when the ticket is graphic and photo printing is on.
    QCOMPARE(m->Pictures().Count(), graphic && photoPrint ? photos : 0);
    const PreparedReport &prepared = m->GetReport().preparedReport();
    int printedPhotos = 0;
    QStringList captions;
    // Walks every prepared item, counting PHOTO_VALUE_ pictures that hold an image and collecting
    // the PHOTO_CAPTION_ texts in print order.
    for (const PreparedPage &page : prepared.pages)
        for (const PreparedItem &item : page.items) {
            if (item.type == PreparedItem::Picture && item.name.startsWith(QLatin1String("PHOTO_VALUE_"))
                && !item.image.isNull())
                ++printedPhotos;
            if (item.name.startsWith(QLatin1String("PHOTO_CAPTION_")))
                captions << item.text;
        }
    QCOMPARE(printedPhotos, shown);
    QStringList expectedCaptions;
    // Captions must read "Camera 1", "Camera 2" and so on, one for each shown photo.
    for (int i = 1; i <= shown; ++i)
        expectedCaptions << QStringLiteral("Camera %1").arg(i);
    QCOMPARE(captions, expectedCaptions);
    // If the layout has a second photo band, it is visible only when two photos are shown.
    if (auto *band = m->GetReport().find<ReportBand>(QStringLiteral("MasterDataPhoto2")))
        QCOMPARE(band->isVisible(), shown >= 2);
}

void TestManagerReceipt::defaultTicketsRenderToPng_data()
{
    QTest::addColumn<bool>("graphic");
    QTest::addColumn<bool>("series");
    QTest::addColumn<QString>("png");
    QTest::addRow("graphic") << true << false << "receipt_graphic.png";
    QTest::addRow("text") << false << false << "receipt_matrix.png";
    QTest::addRow("series graphic") << true << true << "receipt_series_graphic.png";
    QTest::addRow("series text") << false << true << "receipt_series_matrix.png";
}

// Every default layout prints a whole ticket on one page: ink from the letterhead at
// the top down to the footer, nothing cut at the right edge.
void TestManagerReceipt::defaultTicketsRenderToPng()
{
    QFETCH(bool, graphic);
    QFETCH(bool, series);
    QFETCH(QString, png);
    // Four attributes, A4 paper, photo printing and an extra footer line, so the largest ticket
    // content must still fit on one page.
    QCOMPARE(prepare(4, [&](TScale &s) {
                 s.SetReceiptPrintGraphic(graphic);
                 s.SetPhotoPrint(true);
                 s.SetIdReceiptWeight(1); // A4: room for the photo
                 s.SetReceiptFooter2(QStringLiteral("Complaints within 7 days at the office"));
             }),
             301);
    QVERIFY(m_case->db().exec(QStringLiteral("insert into WEIGHTING_SERIES (ID, NAME, ID_AUTHOR) "
                                             "values (301, '2024/03/07/1', 1)")));
    // A two-weighing series with a photo on the first, so both the single and the series layouts
    // have every part filled.
    const int first = weighing(51, 24780, 9120, 1207, true, 301);
    weighing(52, 23460, 9080, 1208, false, 301, WeighedAt.addSecs(900));
    QVERIFY(m_case->db().exec(QStringLiteral("insert into WEIGHTING_PHOTO (ID, ID_WEIGHTING, CAMERA_NBR, PHOTO_TYPE, "
                                             "FILE_PHOTO, ID_AUTHOR) values (301, :W, 1, 2, :P, 1)"),
                              TDbParams{{"W", first}, {"P", jpeg(Qt::darkCyan)}}));
    TManagerReceipt *m = TManagerReceipt::GetInstance();
    const TResultRec r = m->PrepareReceipt(first, series);
    QVERIFY2(r.Success, qPrintable(r.Msg + m_errors->all()));
    QCOMPARE(m->GetReport().pageCount(), 1);
    // Kept, so that a person can look at them after the run.
    const QString out = TestPaths::keptFile(QStringLiteral("tickets"), png);
    QVERIFY2(m->GetReport().exportToPng(out, 100), qPrintable(m->GetReport().errorString()));
    QImage image(out);
    QVERIFY(!image.isNull());
    // A pixel with gray below 160 counts as ink. top, bottom and right start outside the image, so
    // a blank page leaves bottom below top.
    int top = image.height(), bottom = -1, right = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 160) {
                top = qMin(top, y);
                bottom = qMax(bottom, y);
                right = qMax(right, x);
            }
    QVERIFY2(bottom > top, "the ticket is blank");
    // Ink must start in the top sixth and reach past the first third, and the rightmost ink column
    // must be at least three pixels from the edge.
    QVERIFY2(top < image.height() / 6, qPrintable(QStringLiteral("first ink at %1").arg(top)));
    QVERIFY2(bottom > image.height() / 3, qPrintable(QStringLiteral("last ink at %1").arg(bottom)));
    QVERIFY2(right < image.width() - 2, "ink touches the right edge");
}

void TestManagerReceipt::unknownWeighingPrintsNothing()
{
    QCOMPARE(prepare(2, ScaleSetup()), 301);
    const int id = weighing(11, 700, 70, 0, false);
    TManagerReceipt *m = TManagerReceipt::GetInstance();
    bool previewed = false;
    // Replacing the preview hook keeps any dialog from opening and records that a preview was
    // requested; returning true reports the preview as shown.
    m->ShowPreview = [&](Report &, QWidget *) {
        previewed = true;
        return true;
    };
    // A ticket first, so that there is a previous ticket that must not come back.
    TResultRec r = m->PrintReceipt(id, false, false);
    QVERIFY2(r.Success && previewed, qPrintable(r.Msg + m_errors->all()));
    previewed = false;
    // Earlier errors are cleared, so the check below sees only the error for the unknown id.
    m_errors->entries.clear();

    // The third argument false asks for the preview path; an unknown id must fail before any
    // preview.
    r = m->PrintReceipt(99999, false, false);
    QVERIFY(!r.Success);
    QCOMPARE(r.Msg, QStringLiteral("There is no weighing with id 99999: no ticket was printed."));
    QVERIFY(!previewed);
    QVERIFY2(m_errors->contains(QStringLiteral("99999")), qPrintable(m_errors->all()));
    // The earlier ticket is cleared: no pages, no weighing number, no attribute values.
    QCOMPARE(m->GetReport().pageCount(), 0);
    QCOMPARE(m->Weighting().Nbr(), QString());
    QCOMPARE(m->AttributeValues().Count(), 0);
    // Id 0 and below are no weighings either.
    QVERIFY(!m->PrintReceipt(0, false, false).Success);
    QVERIFY(!previewed);
}

void TestManagerReceipt::printsSilentlyToTheScalesPrinter()
{
    // Skips with CUPS's reason when no scheduler can run here.
    if (const QString missing = startCups(); !missing.isEmpty())
        TARVALO_MISSING(missing);
    QString error;
    // gate_printer is not the default queue and office_default is; the scale names gate_printer
    // with the default printer off, so only gate_printer may receive jobs.
    QVERIFY2(m_cups->addQueue(QStringLiteral("gate_printer"), false, &error), qPrintable(error));
    QVERIFY2(m_cups->addQueue(QStringLiteral("office_default"), true, &error), qPrintable(error));
    QCOMPARE(prepare(1, [](TScale &s) {
                 s.SetReceiptPrinterName(QStringLiteral("gate_printer"));
                 s.SetReceiptDefaultPrinter(false);
                 s.SetReceiptCopyNbr(2);
             }),
             301);
    const int id = weighing(12, 640.5, 40.5, 0, false);
    TResultRec r = TManagerReceipt::GetInstance()->PrintReceipt(id, false, true);
    QVERIFY2(r.Success, qPrintable(r.Msg + m_errors->all()));
    auto jobs = m_cups->waitForJobs(QStringLiteral("gate_printer"), 1);
    QCOMPARE(jobs.size(), 1);
    // Two copies arrive as one job with a copy count of 2, not as two jobs.
    QCOMPARE(jobs.first().copies, 2);
    const QString pdf = m_dir->writeFile(QStringLiteral("job.pdf"), jobs.first().data);
    // The job's data is read as PDF; net 640.5 - 40.5 prints as "Net 600.00 kg".
    QVERIFY2(ReportTest::pdfText(pdf).simplified().contains(QStringLiteral("Net 600.00 kg")),
             qPrintable(ReportTest::pdfText(pdf)));

    // An unknown id after a printed ticket sends no second job anywhere.
    r = TManagerReceipt::GetInstance()->PrintReceipt(id + 1000, false, true);
    QVERIFY(!r.Success);
    // Waiting a while for a second job must still find only one on gate_printer and none on
    // office_default.
    QCOMPARE(m_cups->waitForJobs(QStringLiteral("gate_printer"), 2, 1500).size(), 1);
    QVERIFY(m_cups->waitForJobs(QStringLiteral("office_default"), 1, 300).isEmpty());
}

void TestManagerReceipt::newWeighingPrintsItsTicket()
{
    if (const QString missing = startCups(); !missing.isEmpty())
        TARVALO_MISSING(missing);
    QString error;
    // The only queue is the default one, since this scale prints text tickets automatically to the
    // default printer.
    QVERIFY2(m_cups->addQueue(QStringLiteral("dot_matrix"), true, &error), qPrintable(error));
    QCOMPARE(prepare(1, [](TScale &s) {
                 s.SetReceiptAutoPrint(true);
                 s.SetReceiptPrintGraphic(false);
                 s.SetReceiptDefaultPrinter(true);
                 s.SetIdUnit(25);
             }),
             301);
    // The fixture's link call ties scale 301 and type 301 together, which LoadScale below needs to
    // succeed.
    QVERIFY(m_case->link(301, 301, 301, true));
    TCustomScale scale;
    scale.SetID(301);
    scale.WeightingItem()->SetIdWeightingType(301);
    TResultRec r;
    // LoadScale fills the TCustomScale from scale 301. Saving a weighing with these values must
    // print its ticket with no further call, as the waited job shows.
    TManagerCustomScale::GetInstance()->LoadScale(scale, r);
    QVERIFY2(r.Success, qPrintable(r.Msg));
    scale.WeightingItem()->SetValueGross(420);
    scale.WeightingItem()->SetValueTare(20);
    scale.WeightingItem()->SetValueNet(400);
    TManagerCustomScale::GetInstance()->SaveWeighing(0, 302, r, scale, QString());
    QVERIFY2(r.Success, qPrintable(r.Msg));

    const auto jobs = m_cups->waitForJobs(QStringLiteral("dot_matrix"), 1);
    QCOMPARE(jobs.size(), 1);
    // The text ticket goes to the queue as raw bytes, so the job data is read as Latin-1. It is
    // the first weighing stored, hence number 1.
    const QString text = QString::fromLatin1(jobs.first().data);
    QVERIFY2(text.contains(QStringLiteral("400.00 kg")) && text.contains(QStringLiteral("Weighing receipt No 1")),
             qPrintable(text));
}

void TestManagerReceipt::jobTitleInTheStationsLanguage_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<bool>("graphic"); // the graphic ticket (Qt's printing) or the text one (raw)
    QTest::addColumn<QString>("title");
    QTest::addRow("Polish, graphic") << int(LanguageDispatcher::Polish) << true << QStringLiteral("Kwit wagowy nr 12");
    QTest::addRow("English, text") << int(LanguageDispatcher::English) << false
                                   << QStringLiteral("Weighing receipt No 12");
    QTest::addRow("German, graphic") << int(LanguageDispatcher::German) << true << QStringLiteral("Wiegeschein Nr. 12");
    QTest::addRow("Spanish, text") << int(LanguageDispatcher::Spanish) << false
                                   << QStringLiteral("Ticket de pesaje n.º 12");
    QTest::addRow("Polish, text") << int(LanguageDispatcher::Polish) << false << QStringLiteral("Kwit wagowy nr 12");
}

// The print job of a ticket, as CUPS records it, is named by the ticket's heading in the
// station's language, not by the layout's English name.
void TestManagerReceipt::jobTitleInTheStationsLanguage()
{
    QFETCH(int, language);
    QFETCH(bool, graphic);
    QFETCH(QString, title);
    if (const QString missing = startCups(); !missing.isEmpty())
        TARVALO_MISSING(missing);
    // One queue per row, named from the data tag with non-word characters turned to underscores;
    // for example "Polish, graphic" becomes "titles_Polish__graphic".
    const QString queue =
        QStringLiteral("titles_%1").arg(QTest::currentDataTag()).replace(QRegularExpression("\\W"), "_");
    QString error;
    QVERIFY2(m_cups->addQueue(queue, false, &error), qPrintable(error));
    // The guard restores English even when a failed check returns early, so later tests are not
    // run in another language.
    const auto restoreLanguage =
        qScopeGuard([] { LanguageDispatcher::instance().setActiveLanguage(LanguageDispatcher::English); });
    LanguageDispatcher::instance().setActiveLanguage(language);
    QCOMPARE(prepare(1,
                     [&](TScale &s) {
                         s.SetReceiptPrinterName(queue);
                         s.SetReceiptDefaultPrinter(false);
                         s.SetReceiptPrintGraphic(graphic);
                     }),
             301);
    // Weighing number 12 is what the expected titles end with.
    const int id = weighing(12, 640.5, 40.5, 0, false);
    const TResultRec r = TManagerReceipt::GetInstance()->PrintReceipt(id, false, true);
    QVERIFY2(r.Success, qPrintable(r.Msg + m_errors->all()));
    const auto jobs = m_cups->waitForJobs(queue, 1);
    QCOMPARE(jobs.size(), 1);
    QCOMPARE(jobs.first().title, title);
}

TARVALO_TEST_MAIN(TestManagerReceipt)
#include "tst_managerreceipt.moc"
