/*
 * Drives the weighing series window against a test database filled with three series. It checks
 * the grid that a refresh builds, the chart lines and axes, where the bar's captions sit, and how
 * the list and the chart are saved and read back. init gives each test fresh doubles: an exception
 * capture, a message box sink, a recording desktop that answers save dialogs with a preset name,
 * and a SeriesCase database. Tests open the window through open(), tick series by index, set
 * grouping, then trigger the refresh action before reading GridModel() or the chart. Save tests
 * point the desktop into the case's data folder and read the written file back, as split lines or
 * as members of the xlsx archive.
 */
#include "app/uDesktopWiring.h"
#include "core/cManagerSettings.h"
#include "platform/messageboxsink.h"
#include "platform/ribbon/ribbon.h"
#include "support/desktopdoubles.h"
#include "support/exceptioncapture.h"
#include "support/programcopy.h"
#include "support/savedialoganswer.h"
#include "support/spreadsheetreader.h"
#include "support/testdatadir.h"
#include "support/ziparchive.h"
#include "support/testmain.h"
#include "seriesfixture.h"
#include "weighing/frmWeightingSeries.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTabBar>
#include <QTest>
#include <QtCharts/QAbstractAxis>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

using namespace SeriesFixture;

namespace {
// A member of an xlsx workbook; one that cannot be read fails the test with the reason.
#define unzipped(archive, member) ZipArchive::textOrFail((archive), (member), __FILE__, __LINE__)

// One row of the grid as texts.
QStringList rowTexts(const QAbstractItemModel &model, int row)
{
    // Reads the display data of each column from left to right. A group row's blank cells come
    // back as empty strings, which is why the expected lists in the tests spell them out.
    QStringList cells;
    for (int c = 0; c < model.columnCount(); ++c)
        cells << model.index(row, c).data().toString();
    return cells;
}
} // namespace

// The weighing series window on real weighings: the grid grouped by series with the net
// sums, the chart per series, and the list saved as files and read back.
class TestFrmWeightingSeries : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs initTestCase once, then init and cleanup around each test function and around
    // each data row of a data-driven one.
    void initTestCase();
    void init();
    void cleanup();

    void refreshNeedsTypeAndSeries();
    void groupedRowsWithTheirNetSums();
    void withoutGroupingTheSeriesIsAColumn();
    void chartDrawsOneLinePerSeries();
    // Each _data slot declares columns and rows; the matching test runs once per row and takes its
    // values with QFETCH.
    void chartOfOneWeighingIsReadable_data();
    void chartOfOneWeighingIsReadable();
    void captionsStandBesideTheirChoices_data();
    void captionsStandBesideTheirChoices();
    void chartShowsWhenItsTabIsFirstOpened();
    void noChartNothingToZoomOrSave();
    void savedList_data();
    void savedList();
    void savedSpreadsheet();
    void savedListNotWrittenSaysWhy_data();
    void savedListNotWrittenSaysWhy();
    void savedListKeepsFormulaTextsInert_data();
    void savedListKeepsFormulaTextsInert();
    void savedTextListKeepsQuotedFormulasInert_data();
    void savedTextListKeepsQuotedFormulasInert();
    void saveTypedWithoutExtension_data();
    void saveTypedWithoutExtension();
    void saveAsksAboutTheFileWritten_data();
    void saveAsksAboutTheFileWritten();

private:
    // Replaces any window from an earlier call; the returned pointer stays owned by m_window, so
    // callers must not delete it.
    TFormWeightingSeries *open(const QList<int> &checkedRows, bool grouped);
    // The window with three series refreshed on the list, or on the chart, and the save
    // action of that tab.
    QAction *refreshedSaveAction(bool chart);

    // Collects exceptions that the code under test reports. cleanup requires it to be empty, so a
    // test that expects an exception must clear the entries itself, as noChartNothingToZoomOrSave
    // does.
    std::unique_ptr<ExceptionCapture> m_errors;
    // Catches message boxes instead of showing them, so tests can read their kinds and texts and
    // count them.
    std::unique_ptr<MessageBoxSink> m_boxes;
    // The test database with its series and weighings. It is rebuilt for each test, so renamed
    // series or changed plates don't carry over to the next one.
    std::unique_ptr<SeriesCase> m_case;
    std::unique_ptr<TFormWeightingSeries> m_window;
    // Stands in for the file dialogs. saveFileName is handed back as the chosen file, and
    // askedTitles and askedFilters record what each dialog asked.
    std::unique_ptr<RecordingDesktop> m_desktop;
};

void TestFrmWeightingSeries::initTestCase()
{
    // The default locale is fixed to C so that texts such as 600.0000 and the axis labels don't
    // depend on the machine's locale settings.
    QLocale::setDefault(QLocale::c());
}

void TestFrmWeightingSeries::init()
{
    // The capture is made first and reset last, so it exists for the whole lifetime of the other
    // objects built here.
    m_errors = std::make_unique<ExceptionCapture>();
    m_boxes = std::make_unique<MessageBoxSink>();
    m_desktop = std::make_unique<RecordingDesktop>();
    m_case = std::make_unique<SeriesCase>();
    // A database that could not be set up stops the test here with its error text, before fill()
    // would act on it.
    QVERIFY2(m_case->isValid(), qPrintable(m_case->errorString()));
    QVERIFY(m_case->ok);
    QVERIFY(m_case->fill());
}

void TestFrmWeightingSeries::cleanup()
{
    // The window is reset first, before the desktop double and the database that init created
    // ahead of it.
    m_window.reset();
    m_desktop.reset();
    m_case.reset();
    m_boxes.reset();
    // Any exception left in the capture fails the test, and every captured entry is listed in the
    // message.
    QVERIFY2(m_errors->entries.isEmpty(), qPrintable(m_errors->all()));
    m_errors.reset();
}

TFormWeightingSeries *TestFrmWeightingSeries::open(const QList<int> &checkedRows, bool grouped)
{
    // The window returned by GetInstance is taken into m_window's ownership, which deletes any
    // window from a previous call.
    m_window.reset(TFormWeightingSeries::GetInstance());
    // Without this, closing the window would delete it while m_window still holds it, and the
    // later reset would delete it a second time.
    m_window->setAttribute(Qt::WA_DeleteOnClose, false);
    m_window->show();
    // Rows index the chCmbSeries items: 0 is Quarry 1, 1 is Quarry 2 and 2 is Yard "B", as the
    // texts checked in the tests show.
    for (int row : checkedRows)
        m_window->chCmbSeries->SetChecked(row, true);
    // Nothing is refreshed here; each caller triggers actElemRefresh after it has made its
    // choices.
    m_window->chbGroupSeries->setChecked(grouped);
    return m_window.get();
}

void TestFrmWeightingSeries::refreshNeedsTypeAndSeries()
{
    // With nothing ticked the defaults show: Batch as the type, three series listed with "---"
    // shown, and Next number as the X axis.
    TFormWeightingSeries *w = open({}, false);
    QCOMPARE(w->cmbWeightingType->currentText(), QStringLiteral("Batch"));
    QCOMPARE(w->chCmbSeries->count(), 3);
    QCOMPARE(w->chCmbSeries->DisplayText(), QStringLiteral("---"));
    QCOMPARE(w->cmbAxisX->currentText(), QStringLiteral("Next number"));
    // The type is set but no series is ticked, so the refresh only gives the series warning.
    w->actElemRefresh->trigger();
    QCOMPARE(m_boxes->texts(), QStringList{"Select series!"});
    // Index -1 leaves the type combo empty. With a series now ticked, the empty type is what gets
    // reported, and the grid stays without rows.
    w->cmbWeightingType->setCurrentIndex(-1);
    w->chCmbSeries->SetChecked(0, true);
    w->actElemRefresh->trigger();
    QCOMPARE(m_boxes->last().text, QStringLiteral("Choose weighing type!"));
    QCOMPARE(w->GridModel()->rowCount(), 0);
}

void TestFrmWeightingSeries::groupedRowsWithTheirNetSums()
{
    TFormWeightingSeries *w = open({0, 1}, true);
    QCOMPARE(w->chCmbSeries->DisplayText(), QStringLiteral("Quarry 1, Quarry 2"));
    w->actElemRefresh->trigger();
    QCOMPARE(m_boxes->count(), 0);
    const TSeriesGridModel &model = *w->GridModel();
    // Seven rows: a group row and three weighings for Quarry 1, then a group row and two weighings
    // for Quarry 2.
    QCOMPARE(model.rowCount(), 7);
    QStringList headers;
    for (int c = 0; c < model.columnCount(); ++c)
        headers << model.headerData(c, Qt::Horizontal).toString();
    // The series is the group, not a column.
    QCOMPARE(headers, (QStringList{"Weighing number", "Scale name", "Weighing date", "Gross", "Tare", "Net", "Axles",
                                   "Moisture", "Plate"}));
    // Group row 0 has the series name in the first column and the sum text in the Net column:
    // 100+200+300 gives 600, and 600/3 gives 200.
    QVERIFY(model.IsGroupRow(0));
    QCOMPARE(rowTexts(model, 0), (QStringList{"Quarry 1", "", "", "", "", "Net sum 600.0000  Net average 200.0000",
                                              "", "", ""}));
    // Net is column 5; weighing rows hold numbers there, while group rows hold text.
    QCOMPARE(model.index(1, 5).data().toDouble(), 100.0);
    QCOMPARE(model.index(2, 5).data().toDouble(), 200.0);
    QCOMPARE(model.index(3, 5).data().toDouble(), 300.0);
    QCOMPARE(model.index(1, 6).data().toInt(), 2);
    QVERIFY(model.IsGroupRow(4));
    // The deleted weighing (999) is neither a row nor in the sum.
    QCOMPARE(rowTexts(model, 4).at(5), QStringLiteral("Net sum 120.0000  Net average 60.0000"));
    QCOMPARE(model.index(5, 5).data().toDouble(), 50.0);
    QCOMPARE(model.index(6, 5).data().toDouble(), 70.0);
}

void TestFrmWeightingSeries::withoutGroupingTheSeriesIsAColumn()
{
    TFormWeightingSeries *w = open({0, 1}, false);
    w->actElemRefresh->trigger();
    const TSeriesGridModel &model = *w->GridModel();
    // The same five weighings with no group rows between them.
    QCOMPARE(model.rowCount(), 5);
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Series"));
    QStringList series;
    for (int r = 0; r < model.rowCount(); ++r) {
        QVERIFY(!model.IsGroupRow(r));
        // Column 1 holds the series name in every row, in the order the series were ticked.
        series << model.index(r, 1).data().toString();
    }
    QCOMPARE(series, (QStringList{"Quarry 1", "Quarry 1", "Quarry 1", "Quarry 2", "Quarry 2"}));
}

void TestFrmWeightingSeries::chartDrawsOneLinePerSeries()
{
    TFormWeightingSeries *w = open({0, 1, 2}, false);
    w->SetTab(TFormWeightingSeries::TabChart);
    // On the chart tab the list's save action is both hidden and disabled.
    QVERIFY(!w->actSaveList->isVisible() && !w->actSaveList->isEnabled());
    // QTRY_ polls because the bar changes after the tab switch has been processed: the grouping
    // box hides and the X axis choice shows.
    QTRY_VERIFY(!w->chbGroupSeries->isVisible());
    QTRY_VERIFY(w->cmbAxisX->isVisible());
    w->actElemRefresh->trigger();
    // chartWeightings is a plain widget; it is a QChartView here because the chart module is
    // loaded in this run.
    QChart *chart = qobject_cast<QChartView *>(w->chartWeightings)->chart();
    QCOMPARE(chart->series().size(), 3);
    auto *first = qobject_cast<QLineSeries *>(chart->series().at(0));
    QVERIFY(first);
    QCOMPARE(first->name(), QStringLiteral("Quarry 1"));
    // On the Next number axis, x counts 1, 2, 3 within each series and y is that weighing's net.
    QCOMPARE(first->points(), (QList<QPointF>{{1, 100}, {2, 200}, {3, 300}}));
    QVERIFY(first->pointsVisible());
    QCOMPARE(first->markerSize(), 3.0);
    auto *second = qobject_cast<QLineSeries *>(chart->series().at(1));
    QCOMPARE(second->points(), (QList<QPointF>{{1, 50}, {2, 70}}));
    QCOMPARE(chart->axes(Qt::Horizontal).value(0)->titleText(), QStringLiteral("Next number"));
    QCOMPARE(chart->axes(Qt::Vertical).value(0)->titleText(), QStringLiteral("Net value"));

    // The chart saved as a bitmap.
    const QString file = m_case->db().dataDir().filePath(QStringLiteral("chart"));
    // The name is given without an extension; the save writes chart.bmp, and the bitmap has the
    // view's size in pixels.
    m_desktop->saveFileName = file;
    w->actChartSave->trigger();
    QImage saved(file + QStringLiteral(".bmp"), "BMP");
    QVERIFY(!saved.isNull());
    QCOMPARE(saved.size(), w->chartWeightings->size());
}

void TestFrmWeightingSeries::chartOfOneWeighingIsReadable_data()
{
    QTest::addColumn<int>("axis");
    // cmbAxisX index 0 is next number and 1 is weighing date; with either axis a lone point must
    // read clearly.
    QTest::addRow("next number") << 0;
    QTest::addRow("weighing date") << 1;
}

// "Yard "B"" has one weighing (net 5): its point stands inside the plot and the value
// axis reads as numbers around it, whole.
void TestFrmWeightingSeries::chartOfOneWeighingIsReadable()
{
    QFETCH(int, axis);
    TFormWeightingSeries *w = open({2}, false);
    // A fixed size makes the plot area and label room the same on every machine.
    w->resize(900, 600);
    w->SetTab(TFormWeightingSeries::TabChart);
    w->cmbAxisX->setCurrentIndex(axis);
    w->actElemRefresh->trigger();
    // Lets the chart lay out its axes and plot area before positions are mapped.
    QCoreApplication::processEvents();
    QChart *chart = qobject_cast<QChartView *>(w->chartWeightings)->chart();
    QCOMPARE(chart->series().size(), 1);
    const QPointF point = qobject_cast<QLineSeries *>(chart->series().at(0))->points().value(0);
    QCOMPARE(point.y(), 5.0);
    auto *values = qobject_cast<QValueAxis *>(chart->axes(Qt::Vertical).value(0));
    QVERIFY(values);
    // Zero and the value inside, with room above it.
    QVERIFY2(values->min() <= 0 && values->max() > 5.25,
             qPrintable(QStringLiteral("%1..%2").arg(values->min()).arg(values->max())));
    // With a range of exactly 5 to 5 the point would sit on the edge. Shrinking the plot area by 1
    // pixel on each side requires the point to lie strictly inside.
    const QPointF at = chart->mapToPosition(point, chart->series().at(0));
    QVERIFY(chart->plotArea().adjusted(1, 1, -1, -1).contains(at));
    // The value axis's labels are numbers, none shortened.
    QStringList labels;
    // Value-axis labels are taken as the visible text items whose top-left corner lies left of the
    // plot area and above its bottom. Labels of the horizontal axis lie below the bottom and are
    // left out.
    for (QGraphicsItem *item : chart->scene()->items()) {
        auto *text = dynamic_cast<QGraphicsTextItem *>(item);
        if (!text || !text->isVisible() || text->boundingRect().isEmpty())
            continue;
        const QPointF left = text->mapToScene(text->boundingRect().topLeft());
        if (left.x() < chart->plotArea().left() && left.y() < chart->plotArea().bottom())
            labels << text->toPlainText();
    }
    // Empty items and the vertical axis title also fall in that region, so they are dropped before
    // the labels are counted.
    labels.removeAll(QString());
    labels.removeAll(chart->axes(Qt::Vertical).value(0)->titleText());
    // At least two numeric labels are needed, so the axis shows a scale and not a single tick.
    QVERIFY2(labels.size() >= 2, qPrintable(labels.join(QLatin1Char('|'))));
    for (const QString &label : std::as_const(labels)) {
        bool number = false;
        label.toDouble(&number);
        // 0x2026 is the horizontal ellipsis that marks a shortened label.
        QVERIFY2(number && !label.contains(QChar(0x2026)), qPrintable(labels.join(QLatin1Char('|'))));
    }
}

void TestFrmWeightingSeries::captionsStandBesideTheirChoices_data()
{
    QTest::addColumn<bool>("merged");
    QTest::addColumn<int>("tab");
    // Two bar placements times two tabs. The X axis choice is expected to be hidden only on the
    // weighings tab.
    QTest::addRow("own bar, weighings") << false << int(TFormWeightingSeries::TabWeighings);
    QTest::addRow("own bar, chart") << false << int(TFormWeightingSeries::TabChart);
    QTest::addRow("main window's ribbon, weighings") << true << int(TFormWeightingSeries::TabWeighings);
    QTest::addRow("main window's ribbon, chart") << true << int(TFormWeightingSeries::TabChart);
}

// Each caption of the bar stands just before its own choice, on its line, whether the bar
// is the window's own or merged into the main window's ribbon (which stacks its items).
void TestFrmWeightingSeries::captionsStandBesideTheirChoices()
{
    QFETCH(bool, merged);
    QFETCH(int, tab);
    TFormWeightingSeries *w = open({}, false);
    // Waits until the window is shown, so geometry is laid out before positions are compared.
    QVERIFY(QTest::qWaitForWindowExposed(w));
    // A ribbon of its own stands in for the main window's. It exists in every row so that the
    // Unmerge guard can always call unmergeChild.
    Ribbon ribbon;
    // The window's widgets go back to it whatever this test ends with.
    struct Unmerge
    {
        Ribbon &ribbon;
        // Runs on every exit, including the early return of a failed QVERIFY, so the window's
        // widgets are not left inside a ribbon that dies with this function.
        ~Unmerge() { ribbon.unmergeChild(); }
    } unmerge{ribbon};
    if (merged) {
        ribbon.resize(1366, 160);
        ribbon.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ribbon));
        // After merging, the choice widgets sit under the ribbon, so their window() is the ribbon
        // and captions are searched there.
        ribbon.mergeChild(w);
    }
    w->SetTab(TFormWeightingSeries::Tab(tab));
    QCoreApplication::processEvents();
    const bool chart = tab == TFormWeightingSeries::TabChart;
    const QList<std::pair<QString, QWidget *>> choices{{QStringLiteral("Types"), w->cmbWeightingType},
                                                       {QStringLiteral("Series"), w->chCmbSeries},
                                                       {QStringLiteral("X Axis"), w->cmbAxisX}};
    for (const auto &[caption, control] : choices) {
        QWidget *top = control->window();
        QCOMPARE(top, merged ? static_cast<QWidget *>(&ribbon) : static_cast<QWidget *>(w));
        // Only the X axis choice hides, and only when the chart tab is not the current one.
        const bool shown = control != w->cmbAxisX || chart;
        QCOMPARE(control->isVisibleTo(top), shown);
        QLabel *label = nullptr;
        // The last label with the caption text is kept; the buddy check then ties it to its own
        // control.
        for (QLabel *candidate : top->findChildren<QLabel *>())
            if (candidate->text() == caption)
                label = candidate;
        QVERIFY2(label, qPrintable(caption));
        QCOMPARE(label->buddy(), control);
        QCOMPARE(label->isVisibleTo(top), shown);
        if (!shown)
            continue;
        // Both rectangles are mapped into the top window, so positions compare even when the label
        // and the control have different parents.
        const QRect labelRect(label->mapTo(top, QPoint(0, 0)), label->size());
        const QRect controlRect(control->mapTo(top, QPoint(0, 0)), control->size());
        // The geometry goes into every failure message, so a failing row shows where both widgets
        // stood.
        const QString where = QStringLiteral("%1 at %2,%3 %4x%5; its choice at %6,%7 %8x%9")
                                  .arg(caption)
                                  .arg(labelRect.x())
                                  .arg(labelRect.y())
                                  .arg(labelRect.width())
                                  .arg(labelRect.height())
                                  .arg(controlRect.x())
                                  .arg(controlRect.y())
                                  .arg(controlRect.width())
                                  .arg(controlRect.height());
        // Just before it, and on its line.
        QVERIFY2(labelRect.right() < controlRect.left() && controlRect.left() - labelRect.right() <= 16,
                 qPrintable(where));
        // The caption's vertical centre must fall within the control's height, so a caption
        // stacked above its control fails.
        QVERIFY2(labelRect.center().y() >= controlRect.top() && labelRect.center().y() <= controlRect.bottom(),
                 qPrintable(where));
        // No other choice of the bar stands between the caption and its own.
        for (const auto &[otherCaption, other] : choices) {
            // Hidden choices are skipped; on the weighings tab the hidden X axis choice can't
            // stand between a caption and its control.
            if (other == control || !other->isVisibleTo(top))
                continue;
            const QRect otherRect(other->mapTo(top, QPoint(0, 0)), other->size());
            // Another choice counts as between when it lies wholly in the horizontal gap and
            // crosses the caption's centre line.
            QVERIFY2(!(otherRect.left() > labelRect.right() && otherRect.right() < controlRect.left()
                       && otherRect.top() <= labelRect.center().y() && otherRect.bottom() >= labelRect.center().y()),
                     qPrintable(where + QStringLiteral("; ") + otherCaption + QStringLiteral(" between")));
        }
    }
}

void TestFrmWeightingSeries::chartShowsWhenItsTabIsFirstOpened()
{
    // Nothing chosen yet: the tab shows the empty chart with its axes, and no warning.
    TFormWeightingSeries *w = open({}, false);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QTabBar *tabs = w->pcMainWeightings->tabBar();
    // A real click on the tab bar rather than SetTab, so the tab opens the way a user opens it.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(TFormWeightingSeries::TabChart).center());
    QCOMPARE(w->pcMainWeightings->currentIndex(), int(TFormWeightingSeries::TabChart));
    QChart *chart = qobject_cast<QChartView *>(w->chartWeightings)->chart();
    // No series is ticked yet, so the chart is empty but has its axis title, and no message box
    // appears.
    QCOMPARE(chart->series().size(), 0);
    QCOMPARE(chart->axes(Qt::Vertical).value(0)->titleText(), QStringLiteral("Net value"));
    QVERIFY(m_boxes->texts().isEmpty());

    // Series chosen on the list (as a user does before looking at their chart): the lines
    // are there as soon as the tab opens, without a refresh.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(TFormWeightingSeries::TabWeighings).center());
    w->chCmbSeries->SetChecked(0, true);
    w->chCmbSeries->SetChecked(1, true);
    // The refresh happens on the list tab. The later click on the chart tab alone must then
    // produce the lines.
    w->actElemRefresh->trigger();
    QVERIFY(w->GridModel()->rowCount() > 0);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(TFormWeightingSeries::TabChart).center());
    // Two lines for the two ticked series, with Quarry 1 first and its three nets.
    QCOMPARE(chart->series().size(), 2);
    auto *first = qobject_cast<QLineSeries *>(chart->series().at(0));
    QCOMPARE(first->points(), (QList<QPointF>{{1, 100}, {2, 200}, {3, 300}}));
    QCOMPARE(chart->axes(Qt::Horizontal).value(0)->titleText(), QStringLiteral("Next number"));
    QVERIFY(m_boxes->texts().isEmpty());
}

// Without the chart module the Chart tab shows why there is no chart; its zoom and its
// save stay disabled, so that no picture of that text is saved as the chart. The window
// runs in a copy of this program that has no module beside it.
void TestFrmWeightingSeries::noChartNothingToZoomOrSave()
{
    static const char withoutModule[] = "TARVALO_TEST_WITHOUT_CHART_MODULE";
    // In the normal run only the copy is started. It runs this same test function with a limit of
    // 180000 ms, and its output becomes the failure message.
    if (!ProgramCopy::isCopy(withoutModule)) {
        ProgramCopy copy(withoutModule);
        QVERIFY2(copy.runTestFunction(QTest::currentTestFunction(), 180000), copy.shown().constData());
        // The outer run ends here; the checks below run only inside the copy.
        return;
    }

    TFormWeightingSeries *w = open({0, 1}, false);
    w->SetTab(TFormWeightingSeries::TabChart);
    // Without the module, chartWeightings is a QLabel that holds the reason instead of a
    // QChartView.
    auto *label = qobject_cast<QLabel *>(w->chartWeightings);
    QVERIFY(label);
    QCOMPARE(label->text(),
             QStringLiteral("The library libtarvalo_charts.so (Tarvalo) is missing or cannot be loaded."));
    // Even after a refresh, the zoom and save actions stay visible but disabled.
    w->actElemRefresh->trigger();
    for (QAction *a : {w->actChartZoomIn, w->actChartZoomOut, w->actChartDefSize, w->actChartSave}) {
        QVERIFY2(a->isVisible(), qPrintable(a->text()));
        QVERIFY2(!a->isEnabled(), qPrintable(a->text()));
    }
    m_desktop->saveFileName = m_case->db().dataDir().filePath(QStringLiteral("chart"));
    // Triggering a disabled QAction does nothing, so no dialog is asked, no bitmap is written and
    // no message is shown.
    w->actChartSave->trigger();
    QVERIFY(m_desktop->askedFilters.isEmpty());
    QVERIFY(!QFile::exists(m_desktop->saveFileName + QStringLiteral(".bmp")));
    QVERIFY(m_boxes->texts().isEmpty());
    // The list's own save is not touched.
    w->SetTab(TFormWeightingSeries::TabWeighings);
    QVERIFY(w->actSaveList->isEnabled());
    // The failed load was captured once as ELibraryNotLoaded. It is cleared so that cleanup's
    // check for an empty capture passes.
    QCOMPARE(m_errors->entries.size(), 1);
    QCOMPARE(m_errors->entries.first().className, QStringLiteral("ELibraryNotLoaded"));
    m_errors->entries.clear();
}

void TestFrmWeightingSeries::savedList_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("quoted");
    QTest::addColumn<bool>("written");
    QTest::addColumn<int>("separatorId"); // the station's export separator: 1 ";", 2 ","
    QTest::newRow("csv") << "list.csv" << true << true << 1;
    QTest::newRow("csv in mixed case") << "list.Csv" << true << true << 1;
    QTest::newRow("text") << "list.txt" << false << true << 1;
    QTest::newRow("text, comma from the settings") << "list.txt" << false << true << 2;
    QTest::newRow("csv, comma from the settings") << "list.csv" << true << true << 2;
    // An unknown extension writes nothing; savedListNotWrittenSaysWhy checks the warning that is
    // shown for it.
    QTest::newRow("other extension writes nothing") << "list.pdf" << false << false << 1;
}

void TestFrmWeightingSeries::savedList()
{
    QFETCH(QString, name);
    QFETCH(bool, quoted);
    QFETCH(bool, written);
    QFETCH(int, separatorId);
    // The separator is set on the current settings before the window opens, so the save uses it.
    TManagerSettings::GetInstance()->Current()->SetIdExportSeparator(separatorId);
    TFormWeightingSeries *w = open({0, 1, 2}, true);
    w->actElemRefresh->trigger();
    const QString file = m_case->db().dataDir().filePath(name);
    m_desktop->saveFileName = file;
    w->actSaveList->trigger();
    QCOMPARE(QFile::exists(file), written);
    if (!written)
        return;
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Splits on LF or CRLF so the check holds for either line ending, and drops the empty tail.
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QRegularExpression(QStringLiteral("\r?\n")),
                                                                    Qt::SkipEmptyParts);
    const QString separator = separatorId == 2 ? QStringLiteral(",") : QStringLiteral(";");
    // Builds the expected line. For csv each cell is quoted with inner quotes doubled, so Yard "B"
    // becomes "Yard ""B"""; text cells stay bare.
    const auto line = [&](QStringList cells) {
        if (quoted)
            for (QString &c : cells)
                c = QLatin1Char('"') + c.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
        return cells.join(separator);
    };
    // A header, three groups and six weighings.
    QCOMPARE(lines.size(), 10);
    QCOMPARE(lines.at(0), line({"Weighing number", "Scale name", "Weighing date", "Gross", "Tare", "Net", "Axles",
                                "Moisture", "Plate"}));
    QCOMPARE(lines.at(1), line({"Quarry 1", "", "", "", "", "Net sum 600.0000  Net average 200.0000", "", "", ""}));
    QVERIFY2(lines.at(2).startsWith(line({"1", "Batch scale"})), qPrintable(lines.at(2)));
    QCOMPARE(lines.at(5), line({"Quarry 2", "", "", "", "", "Net sum 120.0000  Net average 60.0000", "", "", ""}));
    // Quotes in a name are doubled inside the quotes.
    QCOMPARE(lines.at(8), line({"Yard \"B\"", "", "", "", "", "Net sum 5.0000  Net average 5.0000", "", "", ""}));
}

void TestFrmWeightingSeries::savedSpreadsheet()
{
    TFormWeightingSeries *w = open({0, 1}, true);
    w->actElemRefresh->trigger();
    // The .xls name still gets an xlsx zip archive, which unzipped reads members from.
    const QString file = m_case->db().dataDir().filePath(QStringLiteral("list.xls"));
    m_desktop->saveFileName = file;
    w->actSaveList->trigger();
    // Written under the name chosen.
    QVERIFY(!QFile::exists(file + QLatin1Char('x')));
    // xlsx keeps cell texts in the shared strings member, so the group's sum text and the series
    // name are looked for there.
    const QString strings = unzipped(file, QStringLiteral("xl/sharedStrings.xml"));
    QVERIFY2(strings.contains(QStringLiteral("Net sum 600.0000  Net average 200.0000")), qPrintable(strings));
    QVERIFY(strings.contains(QStringLiteral("Quarry 2")));
}

void TestFrmWeightingSeries::savedListNotWrittenSaysWhy_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("kind"); // the message box shown
    QTest::newRow("another kind of file") << "list.pdf" << int(MessageBoxKind::Warning);
    // A folder that does not exist fails at writing and gives an error, while an unknown extension
    // is turned down with a warning.
    QTest::newRow("a folder that is not there") << "no-such-folder/list.csv" << int(MessageBoxKind::Error);
}

// A list that is not saved is not passed over in silence: the user is told which file
// was not written, under the dialog's title of this window.
void TestFrmWeightingSeries::savedListNotWrittenSaysWhy()
{
    QFETCH(QString, name);
    QFETCH(int, kind);
    TFormWeightingSeries *w = open({0, 1, 2}, true);
    w->actElemRefresh->trigger();
    const QString file = m_case->db().dataDir().filePath(name);
    m_desktop->saveFileName = file;
    w->actSaveList->trigger();
    // The dialog was asked exactly once, under this window's title for saving the list.
    QCOMPARE(m_desktop->askedTitles, QStringList{QStringLiteral("Save list of weighings...")});
    QVERIFY(!QFile::exists(file));
    QCOMPARE(m_boxes->texts().size(), 1);
    QCOMPARE(int(m_boxes->last().kind), kind);
    // The message names the file, so the user sees which save did not happen.
    QVERIFY2(m_boxes->last().text.contains(QFileInfo(file).fileName()), qPrintable(m_boxes->last().text));
}

void TestFrmWeightingSeries::savedListKeepsFormulaTextsInert_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("csv") << "list.csv";
    QTest::newRow("text") << "list.txt";
    QTest::newRow("spreadsheet") << "list.xls";
}

// Plates typed at a scale or a terminal that a spreadsheet program would run as formulas
// reach the files as plain texts; a negative number stays a number.
void TestFrmWeightingSeries::savedListKeepsFormulaTextsInert()
{
    QFETCH(QString, name);
    const QString command = QStringLiteral("=cmd|' /C calc'!A0");
    const QString sum = QStringLiteral("@SUM(1+1)");
    // Sets the plates of weighings 501 and 503 and the moisture of 503 in the database before the
    // window reads them.
    QVERIFY(m_case->value(501, kPlate, "VALUE_TEXT_100", command));
    QVERIFY(m_case->value(503, kPlate, "VALUE_TEXT_100", sum));
    // -2.5 checks that a leading minus is not treated as the start of a formula.
    QVERIFY(m_case->value(503, kMoisture, "VALUE_FLOAT", -2.5));
    TFormWeightingSeries *w = open({0}, true);
    w->actElemRefresh->trigger();
    const TSeriesGridModel &model = *w->GridModel();
    // The group of "Quarry 1", then its weighings 501, 503 and 504.
    QCOMPARE(model.rowCount(), 4);
    // The grid shows the texts as typed; only the saved files change them.
    QCOMPARE(model.index(1, 8).data().toString(), command);
    QCOMPARE(model.index(2, 8).data().toString(), sum);
    const QString moisture = model.index(2, 7).data().toString();
    QVERIFY2(moisture.startsWith(QLatin1Char('-')), qPrintable(moisture));

    const QString file = m_case->db().dataDir().filePath(name);
    m_desktop->saveFileName = file;
    w->actSaveList->trigger();
    // In a spreadsheet there must be no <f> formula element, and both texts must be shared
    // strings, with the apostrophes either escaped or literal.
    if (name.endsWith(QLatin1String(".xls"))) {
        const QString sheet = unzipped(file, QStringLiteral("xl/worksheets/sheet1.xml"));
        QVERIFY(!sheet.isEmpty());
        QVERIFY2(!sheet.contains(QStringLiteral("<f>")), qPrintable(sheet));
        const QString strings = unzipped(file, QStringLiteral("xl/sharedStrings.xml"));
        QVERIFY2(strings.contains(QStringLiteral("<t>=cmd|&apos; /C calc&apos;!A0</t>"))
                     || strings.contains(QStringLiteral("<t>=cmd|' /C calc'!A0</t>")),
                 qPrintable(strings));
        QVERIFY(strings.contains(QStringLiteral("<t>@SUM(1+1)</t>")));
        return;
    }
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QRegularExpression(QStringLiteral("\r?\n")),
                                                                    Qt::SkipEmptyParts);
    // A header, one group row and three weighings.
    QCOMPARE(lines.size(), 5);
    // This test sets no separator, so it reads the one currently in the settings.
    const QString separator = TManagerSettings::GetInstance()->GetExportSeparator();
    // Strips one pair of surrounding quotes so csv and text lines compare alike; splitting on the
    // separator is enough because these cells contain none.
    const auto fields = [&](const QString &line) {
        QStringList cells = line.split(separator);
        for (QString &c : cells)
            if (c.size() >= 2 && c.startsWith(QLatin1Char('"')) && c.endsWith(QLatin1Char('"')))
                c = c.mid(1, c.size() - 2);
        return cells;
    };
    QCOMPARE(fields(lines.at(2)).value(8), QLatin1Char('\'') + command);
    QCOMPARE(fields(lines.at(3)).value(8), QLatin1Char('\'') + sum);
    // The negative moisture is written as the grid shows it, without an apostrophe.
    QCOMPARE(fields(lines.at(3)).value(7), moisture);
}

void TestFrmWeightingSeries::savedTextListKeepsQuotedFormulasInert_data()
{
    QTest::addColumn<QString>("seriesName");
    QTest::addColumn<QString>("plate");
    QTest::addColumn<QString>("groupLineStart"); // the series' group row as the file holds it
    // Each row's expected group line shows the quoted part prefixed with an apostrophe and ending
    // in ';'. In x;"=4+4" the part before the inner ';' stays bare.
    QTest::newRow("formula in quotes") << "\"=7+7\"" << "\"+2+2\"" << "'\"=7+7\";";
    QTest::newRow("formula in quotes after the separator") << "x;\"=4+4\"" << "\"@SUM(1;2)\"" << "x;'\"=4+4\";";
    QTest::newRow("a link in quotes") << "\"=HYPERLINK(\"\"http://evil.example/\"\";\"\"open\"\")\""
                                      << " \"=7+7\""
                                      << "'\"=HYPERLINK(\"\"http://evil.example/\"\";\"\"open\"\")\";";
    QTest::newRow("signed number in quotes") << "\"-12.50\"" << "x;\"-1\"" << "'\"-12.50\";";
}

// Series names and plates that begin with a quote: a spreadsheet that takes the quote as
// its own must find no formula inside, however it divides the lines.
void TestFrmWeightingSeries::savedTextListKeepsQuotedFormulasInert()
{
    QFETCH(QString, seriesName);
    QFETCH(QString, plate);
    QFETCH(QString, groupLineStart);
    // Renames series 801 to the row's name through a bound parameter, so the quotes reach the
    // database as typed.
    QVERIFY(m_case->exec(QStringLiteral("update WEIGHTING_SERIES set NAME = :N where ID = 801"),
                         TDbParams{{"N", seriesName}}));
    QVERIFY(m_case->value(501, kPlate, "VALUE_TEXT_100", plate));
    // Separator 1, ';', the same separator that formulaCells divides the text on below.
    TManagerSettings::GetInstance()->Current()->SetIdExportSeparator(1);
    TFormWeightingSeries *w = open({0, 1, 2}, true);
    w->actElemRefresh->trigger();
    const QString file = m_case->db().dataDir().filePath(QStringLiteral("list.txt"));
    m_desktop->saveFileName = file;
    w->actSaveList->trigger();
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    // The group row has to begin a line, right after a line break.
    QVERIFY2(text.contains(QLatin1Char('\n') + groupLineStart), qPrintable(text));
    // The text is divided on ';' as a spreadsheet would divide it, and no cell may come out as a
    // formula.
    QCOMPARE(SpreadsheetReader::formulaCells(text, u';'), QStringList());
}

QAction *TestFrmWeightingSeries::refreshedSaveAction(bool chart)
{
    TFormWeightingSeries *w = open({0, 1, 2}, true);
    // Chart rows switch tab before refreshing, so the chart save has lines to write.
    if (chart)
        w->SetTab(TFormWeightingSeries::TabChart);
    w->actElemRefresh->trigger();
    return chart ? w->actChartSave : w->actSaveList;
}

void TestFrmWeightingSeries::saveTypedWithoutExtension_data()
{
    QTest::addColumn<bool>("chart");
    QTest::addColumn<int>("filterRow");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QByteArray>("starts"); // the first bytes of the file
    // filterRow picks from the dialog's filters: 0 text, 1 csv, 2 spreadsheet for the list. The
    // chart offers only the bitmap filter, row 0.
    QTest::newRow("list, text filter as shown") << false << 0 << "list.txt" << QByteArray("Weighing number;");
    // The csv begins with the UTF-8 byte order mark and a quoted header. An xlsx is a zip archive
    // and starts with PK, and a bitmap starts with BM.
    QTest::newRow("list, csv filter") << false << 1 << "list.csv" << QByteArray("\xEF\xBB\xBF\"Weighing number\";");
    QTest::newRow("list, spreadsheet filter") << false << 2 << "list.xlsx" << QByteArray("PK");
    QTest::newRow("chart") << true << 0 << "list.bmp" << QByteArray("BM");
}

// The real save dialog, a name typed without an extension: the file gets the chosen
// filter's.
void TestFrmWeightingSeries::saveTypedWithoutExtension()
{
    QFETCH(bool, chart);
    QFETCH(int, filterRow);
    QFETCH(QString, written);
    QFETCH(QByteArray, starts);
    // Separator ';', so the expected first bytes of the text and csv rows hold.
    TManagerSettings::GetInstance()->Current()->SetIdExportSeparator(1);
    const QString folder = m_case->db().dataDir().path();
    QAction *save = refreshedSaveAction(chart);
    {
        // Answers the real dialog by picking filterRow and typing the bare name. typed tells
        // whether the dialog was reached; filters and question record what it showed.
        SaveDialogAnswer answer(filterRow, folder + QStringLiteral("list"));
        // Puts the real desktop in place for this block, so the actual save dialog runs instead of
        // the recording double.
        TTarvaloDesktop real;
        DesktopInstalled installed(&real);
        save->trigger();
        QVERIFY(answer.typed);
        QCOMPARE(answer.filters.join(QStringLiteral(";;")),
                 chart ? QStringLiteral("Bitmap (*.bmp)")
                       : QStringLiteral("Text file (*.txt);;Csv file (*.csv);;Excel file (*.xlsx *.xls)"));
        // No question about replacing is asked, because no file of that name exists yet.
        QVERIFY2(answer.question.isEmpty(), qPrintable(answer.question));
    }
    // The file is written under the filter's extension, and nothing is left under the bare name.
    QCOMPARE(TestDataDir::readFile(folder + written).left(starts.size()), starts);
    QVERIFY(!QFile::exists(folder + QStringLiteral("list")));
    QVERIFY2(m_boxes->texts().isEmpty(), qPrintable(m_boxes->texts().join('\n')));
}

void TestFrmWeightingSeries::saveAsksAboutTheFileWritten_data()
{
    QTest::addColumn<bool>("chart");
    QTest::addColumn<int>("filterRow");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::addColumn<bool>("replace");
    QTest::addColumn<QByteArray>("starts"); // the first bytes of a replaced file
    // In every row the written name already exists beforehand, so the dialog must ask, and replace
    // is the answer given.
    QTest::newRow("spreadsheet typed bare, kept") << false << 2 << "list"
                                                  << "list.xlsx" << false << QByteArray();
    QTest::newRow("spreadsheet typed bare, replaced") << false << 2 << "list"
                                                      << "list.xlsx" << true << QByteArray("PK");
    // An extension the filter accepts is kept as typed: list.xls is replaced, and no list.xls.xlsx
    // is made.
    QTest::newRow("xls typed, replaced under that name") << false << 2 << "list.xls"
                                                         << "list.xls" << true << QByteArray("PK");
    QTest::newRow("csv typed bare, kept") << false << 1 << "list"
                                          << "list.csv" << false << QByteArray();
    QTest::newRow("chart, kept") << true << 0 << "chart"
                                 << "chart.bmp" << false << QByteArray();
    QTest::newRow("dated name, spreadsheet, replaced") << false << 2 << "Raport 15.12.2026"
                                                       << "Raport 15.12.2026.xlsx" << true << QByteArray("PK");
    // A trailing dot takes the extension without doubling the dot: report. becomes report.txt.
    QTest::newRow("trailing dot, text, replaced") << false << 0 << "report."
                                                  << "report.txt" << true << QByteArray("Weighing number");
    // .b is not an extension of the csv filter, so .csv is appended, giving a.b.csv.
    QTest::newRow("a.b, csv, replaced") << false << 1 << "a.b"
                                        << "a.b.csv" << true << QByteArray("\xEF\xBB\xBF\"Weighing number\"");
    QTest::newRow("CSV typed, replaced under that name") << false << 1 << "x.CSV"
                                                         << "x.CSV" << true << QByteArray("\xEF\xBB\xBF\"");
    QTest::newRow("chart, dated name, replaced") << true << 0 << "Chart 15.12"
                                                 << "Chart 15.12.bmp" << true << QByteArray("BM");
}

// The question before replacing a file names the file that is then written, and No
// leaves it as it was.
void TestFrmWeightingSeries::saveAsksAboutTheFileWritten()
{
    QFETCH(bool, chart);
    QFETCH(int, filterRow);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QFETCH(bool, replace);
    QFETCH(QByteArray, starts);
    const QString folder = m_case->db().dataDir().path();
    // The written name is filled with this text first, so the save has to ask before replacing it.
    const QByteArray old("an older file");
    {
        QFile file(folder + written);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(old);
    }
    QAction *save = refreshedSaveAction(chart);
    {
        SaveDialogAnswer answer(filterRow, folder + typed, replace);
        TTarvaloDesktop real;
        DesktopInstalled installed(&real);
        save->trigger();
        QVERIFY(answer.typed);
        // The question must contain the full written name bounded by non-word characters, for
        // example list.xlsx when only list was typed.
        const QRegularExpression named(QStringLiteral("(^|\\W)%1(\\W|$)").arg(QRegularExpression::escape(written)));
        QVERIFY2(answer.question.contains(named), qPrintable(answer.question));
    }
    // A replaced file starts with its format's bytes; a kept file still holds exactly the old
    // text.
    if (replace)
        QCOMPARE(TestDataDir::readFile(folder + written).left(starts.size()), starts);
    else
        QCOMPARE(TestDataDir::readFile(folder + written), old);
    // When an extension was added, nothing may appear under the typed name.
    if (typed != written)
        QVERIFY(!QFile::exists(folder + typed));
    // Nothing beside it under another name.
    QVERIFY(!QFile::exists(folder + written + QLatin1Char('x')));
    QVERIFY2(m_boxes->texts().isEmpty(), qPrintable(m_boxes->texts().join('\n')));
}

TARVALO_TEST_MAIN(TestFrmWeightingSeries)
#include "tst_frmweightingseries.moc"
