/*
 * Opens the weighing list on a 1366 x 768 screen in four languages and checks that every shown
 * column fits its caption and its values. init seeds a scale, a weighting type, a user and two
 * weighings into a fresh case. Each data row writes the language and the local database flag to
 * the settings file, starts a station, opens the list from its action, then measures the grid. It
 * checks the list frame, the horizontal scroll range, each column's place in the viewport and each
 * width against the caption hint and the drawn cell text. main provides a framed screen of that
 * size, or an offscreen one outside CI.
 */
#include "core/frmMainTarvalo.h"
#include "core/uIniXml.h"
#include "platform/gridview.h"
#include "platform/messageboxsink.h"
#include "support/accessfixture.h"
#include "support/exceptioncapture.h"
#include "support/framedscreen.h"
#include "support/machinerequirement.h"
#include "support/stationstart.h"
#include "support/testmainonscreen.h"
#include "weighing/cManagerChartWeightingList.h"
#include "weighing/cManagerPhotoWeightingList.h"
#include "weighing/cManagerWeightingList.h"
#include "weighing/frmWeightingList.h"
#include "weighinglistfixture.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTest>

#include <cstdio>

using W = WeighingListCase::Weighing;
using Col = TDataSourceWeightingList::ColumnId;

namespace {
// The room a cell's text takes in a grid: the text and the margins the style draws it in.
int textRoom(QAbstractItemView *view, const QString &text)
{
    // Margin on each side is the style's focus frame margin plus one pixel; e.g. a metric of 2 and
    // text 100 px wide give 100 + 2 * 3 = 106.
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    return view->fontMetrics().horizontalAdvance(text) + 2 * margin;
}
} // namespace

// The weighing list as a new station opens it on a screen of 1366 x 768 under a window
// manager, in each language: every column shows its caption and values whole.
class TestWeightingListScreen : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void opensWithItsColumnsWhole_data();
    void opensWithItsColumnsWhole();

private:
    // Created fresh in init and reset in cleanup in reverse order, so every data row gets its own
    // case, box sink and error capture.
    std::unique_ptr<ExceptionCapture> m_errors;
    std::unique_ptr<MessageBoxSink> m_boxes;
    std::unique_ptr<WeighingListCase> m_case;
};

void TestWeightingListScreen::init()
{
    m_errors = std::make_unique<ExceptionCapture>();
    m_boxes = std::make_unique<MessageBoxSink>();
    m_case = std::make_unique<WeighingListCase>();
    QVERIFY2(m_case->isValid(), qPrintable(m_case->errorString()));
    WeighingListCase &c = *m_case;
    const QDate today = QDate::currentDate();
    QVERIFY(c.weightingType(301, "Delivery of aggregates", {}));
    QCOMPARE(c.scale("Weighbridge at the north gate", [](TScale &s) { s.SetAccuracy(1); }), 301);
    QVERIFY(c.link(301, 301, 301, true));
    // The long accented surname gives the author column a wide value to fit.
    QVERIFY(AccessFixture::addUser(c.db(), 501, "Wiśniewska-Kowalczyk", "Małgorzata", "mwk"));
    // Today at 04:54:07 with half-kilogram gross and tare values, authored by user 501.
    QVERIFY(c.weighing(W{301, QDateTime(today, QTime(4, 54, 7)), 301, 301, 41250.5, 14980.5, false, 501}));
    // Yesterday at 23:58:59, with no author given.
    QVERIFY(c.weighing(W{302, QDateTime(today.addDays(-1), QTime(23, 58, 59)), 301, 301, 38790, 15020}));
}

void TestWeightingListScreen::cleanup()
{
    // The list window is deleted before the managers it uses are released.
    delete TFormWeightingList::Instance();
    TManagerWeightingList::ReleaseInstance();
    TManagerChartWeightingList::ReleaseInstance();
    TManagerPhotoWeightingList::ReleaseInstance();
    m_case.reset();
    m_boxes.reset();
    m_errors.reset();
}

void TestWeightingListScreen::opensWithItsColumnsWhole_data()
{
    QTest::addColumn<int>("language");
    QTest::addRow("PL") << 1;
    QTest::addRow("EN") << 2;
    QTest::addRow("DE") << 3;
    QTest::addRow("ES") << 4;
}

void TestWeightingListScreen::opensWithItsColumnsWhole()
{
    QFETCH(int, language);
    {
        // Scoped so the settings file is saved and closed before the station reads it.
        TIniXml ini(m_case->settingsFile);
        ini.WriteString(QStringLiteral("DATABASE/IS_LOCAL"), QStringLiteral("1"));
        ini.WriteString(QStringLiteral("GENERAL/LANGUAGE"), QString::number(language));
        QVERIFY(ini.Save());
    }
    QString why;
    const std::unique_ptr<TFormMainTarvalo> station = startStation(QStringLiteral("Scale-hall-7"), &why);
    QVERIFY2(station, qPrintable(why));
    QAction *entry = station->Action(QStringLiteral("actWeightings"));
    // QTRY_VERIFY polls until the station has enabled the action.
    QTRY_VERIFY(entry->isEnabled());
    // The main window framed and fitted to the screen first, as a person would wait.
    QVERIFY(FramedScreen::waitFramed(station.get()));
    entry->trigger();
    auto *list = qobject_cast<TFormWeightingList *>(station->FindChildWindow(QStringLiteral("TFormWeightingList")));
    QVERIFY(list);
    QVERIFY(QTest::qWaitForWindowExposed(list));
    // Lets pending layout and resize events run before anything is measured.
    QCoreApplication::processEvents();

    // The list's frame lies inside the main window's area for its child windows.
    auto *frame = qobject_cast<QMdiSubWindow *>(list->parentWidget());
    QVERIFY(frame);
    QWidget *area = frame->parentWidget();
    // On failure the message gives the frame's geometry and the area's size.
    QVERIFY2(area->rect().contains(frame->geometry()),
             qPrintable(QStringLiteral("frame %1,%2 %3x%4 in %5x%6")
                            .arg(frame->x())
                            .arg(frame->y())
                            .arg(frame->width())
                            .arg(frame->height())
                            .arg(area->width())
                            .arg(area->height())));

    GridTableView *grid = list->gridWeighings;
    QTableView *table = grid->table();
    QHeaderView *header = table->horizontalHeader();
    QCOMPARE(table->model()->rowCount(), 2);
    // Nothing beyond the grid's right edge: no horizontal scrolling at all.
    QCOMPARE(table->horizontalScrollBar()->maximum(), 0);
    const QList<int> shown{Col::colWeightNbr,    Col::colCreationDate, Col::colIdAuthor,  Col::colIdScale,
                           Col::colIdWeightingType, Col::colValueGross,  Col::colValueTare, Col::colValueNet,
                           Col::colIdUnit};
    for (int column : shown) {
        QVERIFY(!table->isColumnHidden(column));
        const QString caption = header->model()->headerData(column, Qt::Horizontal).toString();
        // The section must start and end inside the viewport, not merely be unhidden.
        QVERIFY2(header->sectionViewportPosition(column) >= 0
                     && header->sectionViewportPosition(column) + header->sectionSize(column)
                            <= table->viewport()->width(),
                 qPrintable(caption + QStringLiteral(" lies outside the grid")));
        // A section at least as wide as its size hint shows its caption whole.
        QVERIFY2(header->sectionSize(column) >= header->sectionSizeHint(column),
                 qPrintable(caption + QStringLiteral(": caption cut")));
        for (int row = 0; row < table->model()->rowCount(); ++row) {
            const QModelIndex index = table->model()->index(row, column);
            auto *delegate = qobject_cast<QStyledItemDelegate *>(table->itemDelegateForIndex(index));
            QVERIFY(delegate);
            // Uses the delegate's display text under the table's locale, so dates and decimals are
            // measured as drawn.
            const QString text = delegate->displayText(index.data(Qt::DisplayRole), table->locale());
            QVERIFY2(textRoom(table, text) <= header->sectionSize(column),
                     qPrintable(QStringLiteral("%1: \"%2\" needs %3 of %4 px")
                                    .arg(caption, text)
                                    .arg(textRoom(table, text))
                                    .arg(header->sectionSize(column))));
        }
    }
    // The date shows the weighing's time.
    const QModelIndex early = table->model()->index(0, Col::colCreationDate);
    // Row 0 may hold either weighing, so either time is accepted below.
    const QString date = qobject_cast<QStyledItemDelegate *>(table->itemDelegateForIndex(early))
                             ->displayText(early.data(Qt::DisplayRole), table->locale());
    QVERIFY2(date.contains(QStringLiteral("04:54")) || date.contains(QStringLiteral("23:58")), qPrintable(date));
    // Any exception captured during startup or layout fails the row and lists every entry.
    QVERIFY2(m_errors->entries.isEmpty(), qPrintable(m_errors->all()));
}

int main(int argc, char *argv[])
{
    // Declared before the application so the offscreen screen's configuration outlives it.
    QTemporaryDir screenConfig;
    // start returns an empty string when the framed screen is up, otherwise the reason it is not.
    if (const QString why = FramedScreen::start(1366, 768); !why.isEmpty()) {
        // In CI a missing framed screen fails the run with exit code 1 instead of falling back.
        if (MachineRequirement::inCi()) {
            fprintf(stderr, "Missing in CI: %s\n", qPrintable(why));
            return 1;
        }
        // Without an X server: the offscreen screen of the same size, with frames.
        fprintf(stderr, "%s: on the offscreen screen\n", qPrintable(why));
        // Exit code 2 when even the offscreen screen cannot be set up.
        if (!TestMain::offscreenScreen(screenConfig, 1366, 768))
            return 2;
    }
    TestMain::setUpProcess();
    QApplication app(argc, argv);
    // A fixed 96 DPI keeps the pixel widths compared above independent of the host display.
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestWeightingListScreen test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_weightinglistscreen.moc"
