/*
 * Qt test cases for the series list window TFormSeries. seriesWindow builds a ListWindowCase
 * descriptor, which ListWindowContract uses for the shared access-level and close-question checks.
 * The other slots drive a TFormSeries directly. Each test gets a fresh exception capture, message
 * box sink and SeriesCase fixture from init. cleanup fails the test if any captured error is still
 * recorded, so a test that expects a reported error must clear it itself.
 */
#include "core/cItemAccessGroup.h"
#include "platform/gridview.h"
#include "platform/messageboxsink.h"
#include "support/desktopdoubles.h"
#include "support/exceptioncapture.h"
#include "support/gridhelpers.h"
#include "support/listwindowcontract.h"
#include "support/testmain.h"
#include "seriesfixture.h"
#include "weighing/frmSeries.h"

#include <QAction>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

using namespace GridHelpers;
using namespace SeriesFixture;

namespace {
// The seed inserts series 811 with the given author. Change adds a row and types into its name
// cell, returning that row, or -1 when typing failed. Stored counts rows saved under the name
// Gravel.
ListWindowCase seriesWindow()
{
    ListWindowCase w;
    w.Name = QStringLiteral("series");
    w.Right = Right::SeriesManagement;
    w.Id = 811;
    w.Seed = [](TestDatabase &db, int author) {
        return db.exec(QStringLiteral("insert into WEIGHTING_SERIES (ID, NAME, IS_ACTIVE, ID_AUTHOR) "
                                      "values (811, 'Quarry', 1, :A)"),
                       {{"A", author}});
    };
    w.Open = [] { return new TFormSeries; };
    w.DataActions = {"actSeriesAdd", "actSeriesDel", "actSeriesSave"};
    w.ViewActions = {"actClose", "actSeriesRefresh", "actSeriesPrint"};
    w.Grid = [](TFormAncestorForMDIChild *f) { return static_cast<TFormSeries *>(f)->gridSeriesTableView(); };
    w.EditColumns = {TDataSourceSeries::colName, TDataSourceSeries::colIsEnabled};
    w.IdColumn = TDataSourceSeries::colId;
    w.Change = [](TFormAncestorForMDIChild *f, bool valid) {
        auto *window = static_cast<TFormSeries *>(f);
        window->actSeriesAdd->trigger();
        GridTableView *view = window->gridSeriesTableView();
        const int row = view->focusedRow();
        // The invalid case types a name of two spaces, not an empty string. Refusal holds the text
        // paired with that case.
        return typeInto(view, row, TDataSourceSeries::colName, valid ? QStringLiteral("Gravel") : QStringLiteral("  "))
                   ? row
                   : -1;
    };
    w.Refusal = QStringLiteral("There is no name for series");
    w.SaveActions = {"actSeriesSave"};
    w.Stored = [](TestDatabase &db) {
        return db.scalar(QStringLiteral("select count(*) from WEIGHTING_SERIES where NAME = 'Gravel'")).toInt();
    };
    w.EditListCount = [] { return TManagerSeries::GetInstance()->Series().Count(); };
    return w;
}
} // namespace

// The series list window: its rights, the close question, a duplicate refused on its
// row, and the series ticket of the focused series.
class TestFrmSeries : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void duplicateIsRefusedOnItsRow();
    void nameTakesAtMost100Characters();
    void previewShowsTheFirstWeighingsSeriesTicket();
    void oneWindowThroughGetInstance();
    void accessLevels_data();
    void accessLevels();
    void closeQuestion_data();
    void closeQuestion();

private:
    // Created in init and released in cleanup, so no state passes from one test to the next.
    std::unique_ptr<ExceptionCapture> m_errors;
    std::unique_ptr<MessageBoxSink> m_boxes;
    std::unique_ptr<SeriesCase> m_case;
};

void TestFrmSeries::init()
{
    m_errors = std::make_unique<ExceptionCapture>();
    m_boxes = std::make_unique<MessageBoxSink>();
    m_case = std::make_unique<SeriesCase>();
    QVERIFY2(m_case->isValid(), qPrintable(m_case->errorString()));
    QVERIFY(m_case->ok);
}

void TestFrmSeries::cleanup()
{
    m_case.reset();
    m_boxes.reset();
    // The error check runs only after the fixture and sink have been released, so anything
    // recorded during their teardown also fails the test.
    QVERIFY2(m_errors->entries.isEmpty(), qPrintable(m_errors->all()));
    m_errors.reset();
}

void TestFrmSeries::duplicateIsRefusedOnItsRow()
{
    QVERIFY(m_case->series(811, QStringLiteral("Quarry")));
    std::unique_ptr<TFormSeries> window(new TFormSeries);
    // With delete-on-close off, the unique_ptr stays the only owner of the window, and closing it
    // cannot delete it a second time.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->show();
    GridTableView *view = window->gridSeriesTableView();
    QCOMPARE(view->sourceModel()->rowCount(), 1);
    window->actSeriesAdd->trigger();
    QVERIFY(typeInto(view, 1, TDataSourceSeries::colName, QStringLiteral("Sand")));
    window->actSeriesAdd->trigger();
    QVERIFY(typeInto(view, 2, TDataSourceSeries::colName, QStringLiteral("QUARRY")));
    // Focus is moved back to row 0 before saving. The later check then shows that the refused save
    // moves the focus onto the offending row 2.
    view->focusRow(0);
    window->actSeriesSave->trigger();
    // QUARRY differs from the seeded Quarry only in letter case, and it is still refused.
    QCOMPARE(m_boxes->last().kind, MessageBoxKind::Warning);
    QCOMPARE(m_boxes->last().text, QStringLiteral("Series named QUARRY already exists in the database!"));
    QCOMPARE(view->focusedRow(), 2);
    QVERIFY(m_errors->contains(m_boxes->last().text));
    // The warning is also recorded by the exception capture. It is cleared here so cleanup does
    // not fail.
    m_errors->entries.clear();
    // Nothing is written by the refused save: only the seeded row exists.
    QCOMPARE(m_case->db().scalar("select count(*) from WEIGHTING_SERIES").toInt(), 1);
    // Corrected, the same rows are saved.
    QVERIFY(typeInto(view, 2, TDataSourceSeries::colName, QStringLiteral("Clay")));
    window->actSeriesSave->trigger();
    QCOMPARE(m_case->db().scalar("select list(NAME, ',') from (select NAME from WEIGHTING_SERIES order by NAME)")
                 .toString(),
             QStringLiteral("Clay,Quarry,Sand"));
    QCOMPARE(view->sourceModel()->rowCount(), 3);
    // After a successful save, the new row carries a positive database id.
    QVERIFY(cell(view, 1, TDataSourceSeries::colId).toInt() > 0);
}

void TestFrmSeries::nameTakesAtMost100Characters()
{
    std::unique_ptr<TFormSeries> window(new TFormSeries);
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->show();
    GridTableView *view = window->gridSeriesTableView();
    window->actSeriesAdd->trigger();
    auto *editor = qobject_cast<QLineEdit *>(openEditor(view, 0, TDataSourceSeries::colName));
    QVERIFY(editor);
    QCOMPARE(editor->maxLength(), 100);
}

void TestFrmSeries::previewShowsTheFirstWeighingsSeriesTicket()
{
    QVERIFY(m_case->fill());
    RecordingNavigation navigation;
    std::unique_ptr<TFormSeries> window(new TFormSeries);
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->show();
    GridTableView *view = window->gridSeriesTableView();
    // Series 802 comes from fill. Its first weighing's series ticket is 502.
    QVERIFY(view->focusRow(rowOfId(view, 802, TDataSourceSeries::colId)));
    window->actSeriesPrint->trigger();
    // A new row has no ticket.
    window->actSeriesAdd->trigger();
    // Printing the unsaved new row adds no entry, so the recorded list holds only 502.
    window->actSeriesPrint->trigger();
    QCOMPARE(navigation.previewedSeriesReceipts, QList<int>{502});
}

void TestFrmSeries::oneWindowThroughGetInstance()
{
    // QPointer becomes null once the window object is destroyed. That lets the test wait for the
    // deletion that follows close.
    QPointer<TFormSeries> first = TFormSeries::GetInstance();
    QCOMPARE(TFormSeries::GetInstance(), first.data());
    first->close();
    // QTRY_VERIFY is needed because destruction happens after close returns, not during the call.
    QTRY_VERIFY(first.isNull());
    QVERIFY(!TFormSeries::Instance());
    // Once the window is gone, the series manager holds no series.
    QCOMPARE(TManagerSeries::GetInstance()->Series().Count(), 0);
}

void TestFrmSeries::accessLevels_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("author");
    QTest::addColumn<bool>("actions");
    QTest::addColumn<bool>("editable");
    // The logged-in user is 500.
    QTest::addRow("view") << 8 << 500 << false << false;
    QTest::addRow("own rows, own row") << 9 << 500 << true << true;
    QTest::addRow("own rows, another's row") << 9 << 1 << true << false;
    QTest::addRow("full, another's row") << 10 << 1 << true << true;
}

void TestFrmSeries::accessLevels()
{
    QFETCH(int, level);
    QFETCH(int, author);
    QFETCH(bool, actions);
    QFETCH(bool, editable);
    // 500 is the logged-in user id, matching the author column above.
    ListWindowContract::checkAccess(*m_case, seriesWindow(), 500, level, author, actions, editable);
}

void TestFrmSeries::closeQuestion_data()
{
    QTest::addColumn<bool>("answerYes");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<bool>("savedFirst");
    QTest::addRow("no, closes and stores nothing") << false << true << false;
    QTest::addRow("yes, saved and closed") << true << true << false;
    QTest::addRow("yes, save refused, stays open") << true << false << false;
    // When the change was saved before closing, declining still closes the window and no question
    // is expected.
    QTest::addRow("saved first, then looked at: no question") << false << true << true;
}

void TestFrmSeries::closeQuestion()
{
    QFETCH(bool, answerYes);
    QFETCH(bool, valid);
    QFETCH(bool, savedFirst);
    ListWindowContract::checkCloseQuestion(*m_case, seriesWindow(), answerYes, valid, savedFirst);
}

TARVALO_TEST_MAIN(TestFrmSeries)
#include "tst_frmseries.moc"
