/*
 * Exercises the weighing list window and the stored-weighing window through Qt Test. For each test
 * function, init builds a fresh database case, and prepare fills it with two scales, a plate
 * attribute and five weighings. init also creates fresh doubles that record message boxes, save
 * dialogs, opened weighings and logged errors. Tests show the list window singleton, drive its
 * actions, tabs and edits, then check the query rows, the detail tree, the chart series, the photo
 * cards and the files the save actions write. cleanup deletes the window and releases the list,
 * chart and photo manager singletons before the case is dropped. A few tests install the real
 * desktop or navigation for one scope, and one reruns itself in a copy of the program.
 */
#include "app/uDesktopWiring.h"
#include "core/frmMainTarvalo.h"
#include "core/uIniXml.h"
#include "core/uFrmResource.h"
#include "core/uHelpFunctions.h"
#include "core/cManagerSettings.h"
#include "masterdata/frmAttributeTextEdit.h"
#include "platform/gridroles.h"
#include "platform/gridview.h"
#include "platform/messageboxsink.h"
#include "platform/nullabledatetimeedit.h"
#include "platform/ribbon/ribbon.h"
#include "support/accessfixture.h"
#include "support/desktopdoubles.h"
#include "support/ziparchive.h"
#include "support/exceptioncapture.h"
#include "support/programcopy.h"
#include "support/savedialoganswer.h"
#include "support/spreadsheetreader.h"
#include "support/testdatadir.h"
#include "support/stationstart.h"
#include "support/testmain.h"
#include "weighing/cManagerChartWeightingList.h"
#include "weighing/cManagerPhotoWeightingList.h"
#include "weighing/cManagerWeightingList.h"
#include "weighing/frmWeighting.h"
#include "weighing/frmWeightingList.h"
#include "weighing/uPhotoCards.h"
#include "weighinglistfixture.h"

#include <QAction>
#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QBuffer>
#include <QCheckBox>
#include <QFile>
#include <QTabBar>
#include <QImage>
#include <QLabel>
#include <QStandardPaths>
#include <QTabWidget>
#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>
#include <QTimer>
#include <QTreeWidget>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QValueAxis>
#include <QtCharts/QXYSeries>

using W = WeighingListCase::Weighing;

namespace {
// Reads a whole file as UTF-8 text. A file that cannot be opened gives an empty string, which the
// callers check to tell that nothing was written.
QString fileText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QByteArray bytes = file.readAll();
    // Drops a leading UTF-8 byte-order mark, so the CSV checks can compare the first header with
    // startsWith. The raw bytes, mark included, are checked through TestDataDir::readFile instead.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    return QString::fromUtf8(bytes);
}

// Quoted fields with doubled inner quotes, separators and line breaks inside quotes.
QList<QStringList> parseCsv(const QString &text, QChar separator)
{
    // Walks the text once as a small state machine: `quoted` says whether the current field is
    // inside quotes, `field` collects characters and `row` the finished fields. Take `"a""b";c`
    // and a line feed, with ';' as separator. The quote opens, a is kept, the doubled quote adds
    // one quote, b is kept and the next quote closes. The ';' ends the field a"b, c is kept, and
    // the line feed ends both field and row, giving ["a\"b", "c"].
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // Inside quotes, a doubled quote stands for one literal quote and consumes both
            // characters. Separators and line breaks fall to the last branch and stay in the
            // field.
            if (c == '"' && i + 1 < text.size() && text.at(i + 1) == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == separator) {
            row << field;
            field.clear();
        } else if (c == '\n' || c == '\r') {
            // A CR LF pair ends one row, not two; a lone CR or a lone LF also ends a row.
            if (c == '\r' && i + 1 < text.size() && text.at(i + 1) == '\n')
                ++i;
            row << field;
            field.clear();
            rows << row;
            row.clear();
        } else {
            field += c;
        }
    }
    // Keeps a last row that has no trailing line break. Text that ends in a break adds no empty
    // row, and empty text gives no rows at all.
    if (!field.isEmpty() || !row.isEmpty())
        rows << (row << field);
    return rows;
}

// A member of an xlsx workbook; one that cannot be read fails the test with the reason.
#define unzipped(archive, member) ZipArchive::textOrFail((archive), (member), __FILE__, __LINE__)
} // namespace

// Qt Test runs each private slot between init and cleanup, and a slot ending in `_data` supplies
// the rows for the slot of the same name, read there with QFETCH.
class TestFrmWeightingList : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void opensOnYesterdayAndToday();
    void tabRules_data();
    void tabRules();
    void periodChecks_data();
    void periodChecks();
    void searchWarnings_data();
    void searchWarnings();
    void searchByEnter();
    void detailTreeOfFocusedRow();
    void deletedRowIsRedAndCannotBeEdited();
    void deleteAsksAndMarks_data();
    void deleteAsksAndMarks();
    void editValueSaveShowsChangeAndHistory();
    void failedSaveShowsItsMessage();
    void historyShowsLineBreaks();
    void wheelScrollsTheAttributePanel();
    void chartOfAnOpenPeriod();
    void chartZoomButtons();
    void chartSavedAsPicture();
    void noChartNothingToZoomOrSave();
    void picturesFollowScaleAndType();
    void previewFilesAreUnique();
    void receiptActionCallsTheTicketLayer();
    void saveListText_data();
    void saveListText();
    void saveListSpreadsheet_data();
    void saveListSpreadsheet();
    void saveTypedWithoutExtension_data();
    void saveTypedWithoutExtension();
    void saveAsksAboutTheFileWritten_data();
    void saveAsksAboutTheFileWritten();
    void saveListTextKeepsEveryCellStartInert_data();
    void saveListTextKeepsEveryCellStartInert();
    void saveListFailedWriteSaysSo();
    void chartAndPicturesLoadWhenFirstShown();
    void chartInTheMainWindow();

private:
    // Scale 301 (three decimals), type 301 with a plate; weighings 301 (yesterday 10:00,
    // plate "KR 1"), 302 (today 08:00, deleted), 303 (today 23:59:59.999), 304 (a week
    // ago, scale 302) and 305 (today 09:00, written by user 501).
    void prepare();
    // Gets the list window singleton and shows it; the window is created by the first call and
    // deleted again in cleanup.
    TFormWeightingList *openWindow();
    // Row index of a weighing id in the list query's model, used for focusRow and for building
    // model indexes.
    int rowOf(int id);
    // The save action of the list, or of the chart with the chart tab shown.
    QAction *saveAction(TFormWeightingList *w, bool chart);

    // Collects the errors logged while a test function runs; tests check that it is empty or hold
    // exactly the expected entry.
    std::unique_ptr<ExceptionCapture> m_errors;
    // The test database with its data directory, settings file and login; every fixture row comes
    // from prepare through it.
    std::unique_ptr<WeighingListCase> m_case;
    // Records each message box shown, with kind and text, and answers the next box as told by
    // answerNext.
    std::unique_ptr<MessageBoxSink> m_boxes;
    // Taken once in init, so prepare and the checks build their dates and times from the same day.
    QDate m_today;
    // Answers the save dialog with saveFileName and selectedFilter, and keeps the filters it was
    // asked with in askedFilters.
    std::unique_ptr<RecordingDesktop> m_desktop;
    // Records the weighings the window asks to open and the receipts it asks to preview, in
    // openedWeighings and previewedReceipts.
    std::unique_ptr<RecordingNavigation> m_navigation;
};

void TestFrmWeightingList::init()
{
    // The capture and the doubles are made before the case and prepare run, so anything shown or
    // logged from then on is recorded.
    m_errors = std::make_unique<ExceptionCapture>();
    m_boxes = std::make_unique<MessageBoxSink>();
    m_desktop = std::make_unique<RecordingDesktop>();
    m_navigation = std::make_unique<RecordingNavigation>();
    m_case = std::make_unique<WeighingListCase>();
    // A case that failed to build stops init here with the case's own reason, before prepare runs.
    QVERIFY2(m_case->isValid(), qPrintable(m_case->errorString()));
    m_today = QDate::currentDate();
    prepare();
}

// Tears down from the window inward: first the window, then the doubles it was shown with, then
// the manager singletons that hold its queries and filters, then the database case. The message
// and error sinks go last, so they still exist while everything else is destroyed.
void TestFrmWeightingList::cleanup()
{
    // Deleting a null pointer does nothing, so test functions that never opened the list window
    // pass through here unharmed.
    delete TFormWeightingList::Instance();
    m_navigation.reset();
    m_desktop.reset();
    TManagerWeightingList::ReleaseInstance();
    TManagerChartWeightingList::ReleaseInstance();
    TManagerPhotoWeightingList::ReleaseInstance();
    m_case.reset();
    m_boxes.reset();
    m_errors.reset();
}

void TestFrmWeightingList::prepare()
{
    WeighingListCase &c = *m_case;
    // Attribute type 317, "Plate", with data type 17; its value for weighing 301 is stored as text
    // in VALUE_TEXT_100 below.
    QVERIFY(c.attributeType(317, "Plate", 17));
    QVERIFY(c.weightingType(301, "Intake", {317}));
    // The scale helper returns the new scale's id. Scale 301 keeps three decimals, which is why
    // its values read "1.500"; scale 302 keeps none.
    QCOMPARE(c.scale("Weighbridge", [](TScale &s) { s.SetAccuracy(3); }), 301);
    QCOMPARE(c.scale("Platform", [](TScale &s) { s.SetAccuracy(0); }), 302);
    QVERIFY(c.link(301, 301, 301, true));
    QVERIFY(AccessFixture::addUser(c.db(), 501, "Nowak", "Ewa", "ewa"));
    // As the checks read these rows, the fields are id, time, scale, type, gross and tare, then
    // the deleted flag and the author. Weighing 301 thus has gross 1.5 and tare 0.25, so net 1.25,
    // the numbers the exports and the chart look for.
    QVERIFY(c.weighing(W{301, QDateTime(m_today.addDays(-1), QTime(10, 0)), 301, 301, 1.5, 0.25}));
    // The only deleted weighing. It stays in the list drawn as deleted, and it is the single point
    // of the chart's deleted series.
    QVERIFY(c.weighing(W{302, QDateTime(m_today, QTime(8, 0)), 301, 301, 20, 5, true}));
    // The last millisecond of today, placed there to prove that the end of the period is
    // inclusive.
    QVERIFY(c.weighing(W{303, QDateTime(m_today, QTime(23, 59, 59, 999)), 301, 301, 30, 10}));
    // On the second scale and a week old, so it lies outside the default period. It shows only
    // with an open start or, on the chart and pictures tabs, with the scale 302 choice.
    QVERIFY(c.weighing(W{304, QDateTime(m_today.addDays(-7), QTime(9, 0)), 302, 301, 40, 10}));
    // Written by user 501, whom the delete tests log in as, so it is that user's own weighing.
    QVERIFY(c.weighing(W{305, QDateTime(m_today, QTime(9, 0)), 301, 301, 7, 1, false, 501}));
    QVERIFY(c.value(301, 301, 317, "VALUE_TEXT_100", "KR 1"));
}

TFormWeightingList *TestFrmWeightingList::openWindow()
{
    TFormWeightingList *w = TFormWeightingList::GetInstance();
    w->show();
    return w;
}

int TestFrmWeightingList::rowOf(int id)
{
    return TManagerWeightingList::GetInstance()->Query()->RowOfId(id);
}

void TestFrmWeightingList::opensOnYesterdayAndToday()
{
    TFormWeightingList *w = openWindow();
    QCOMPARE(TFormWeightingList::GetInstance(), w);
    // The window opens on the period from yesterday 00:00 to the end of today.
    QCOMPARE(w->edtFrom->value(), QDateTime(m_today.addDays(-1), QTime(0, 0)));
    // PeriodEnd turns the shown end into its last millisecond, 23:59:59.999, which is how 303 gets
    // into the list.
    QCOMPARE(TFormWeightingList::PeriodEnd(w->edtTo->value()), QDateTime(m_today, QTime(23, 59, 59, 999)));
    // The loaded order by time is 303 at 23:59:59.999, 305 at 09:00, 302 at 08:00, then
    // yesterday's 301. 304 is a week old and outside the period.
    TDataSourceWeightingList *q = TManagerWeightingList::GetInstance()->Query();
    QList<int> ids;
    for (int i = 0; i < q->rowCount(); ++i)
        ids << q->RowAt(i)->Id;
    // Newest first; the weighing of the day's last millisecond is in.
    QCOMPARE(ids, (QList<int>{303, 305, 302, 301}));
    QCOMPARE(w->gridWeighings->table()->model()->rowCount(), 4);
    // The id and alibi number columns exist in the model but are not shown in the grid.
    QVERIFY(!w->gridWeighings->isColumnVisible(TDataSourceWeightingList::colId));
    QVERIFY(!w->gridWeighings->isColumnVisible(TDataSourceWeightingList::colAlibiNbr));
    // The scale choice holds one all-scales entry plus one entry per scale, so 302 is found past
    // index 0 and index 0 carries the all-scales text.
    QCOMPARE(w->cmbScale->count(), 1 + int(TManagerScales::GetInstance()->GetScales().size()));
    QVERIFY(w->cmbScale->findData(302) > 0);
    QCOMPARE(w->cmbScale->itemText(0), strtxtFormWeightingList003);
    QCOMPARE(w->cmbTypes->itemText(0), strtxtFormWeightingList004);
    QVERIFY(w->pnlSearch->isHidden());
    // Any error logged while opening fails the test, and every captured entry is printed.
    QVERIFY2(m_errors->entries.isEmpty(), qPrintable(m_errors->all()));
}

void TestFrmWeightingList::tabRules_data()
{
    // The access level given for right 43 to the user logged in; the row names call 10 full, 8
    // view and 9 own rows.
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("visibleEnabled");  // per action: "v", "ve" or "-"
    // Order: edit, delete, receipt, search panel, save list, zoom in, scale combo.
    QTest::newRow("full, weighings") << 10 << 0 << "ve ve ve ve ve - -";
    // The chart tab hides the list actions, offers zoom and shows the scale and type choices.
    QTest::newRow("full, chart") << 10 << 1 << "- - - - - ve v";
    QTest::newRow("full, pictures") << 10 << 2 << "ve - - - - - v";
    // View level still shows edit and delete but disables them; receipt, search panel and save
    // list stay usable.
    QTest::newRow("view, weighings") << 8 << 0 << "v v ve ve ve - -";
    QTest::newRow("view, pictures") << 8 << 2 << "v - - - - - v";
    // Own rows gives the same actions as full on this tab; which rows such a user may delete is
    // checked in deleteAsksAndMarks.
    QTest::newRow("own rows, weighings") << 9 << 0 << "ve ve ve ve ve - -";
}

void TestFrmWeightingList::tabRules()
{
    QFETCH(int, level);
    QFETCH(int, tab);
    QFETCH(QString, visibleEnabled);
    // A new user 502 gets right 43 at the row's level and is logged in before the window is
    // opened.
    QVERIFY(AccessFixture::addUserWithLevel(m_case->db(), 502, 43, level));
    m_case->logInAs(502);
    TFormWeightingList *w = openWindow();
    w->SetTab(TFormWeightingList::Tab(tab));
    // Maps an action to "-" when hidden, "v" when shown but disabled, and "ve" when shown and
    // enabled, matching the data column's tokens.
    const auto state = [](QAction *a) {
        if (!a->isVisible())
            return QStringLiteral("-");
        return a->isEnabled() ? QStringLiteral("ve") : QStringLiteral("v");
    };
    QStringList got{state(w->actEdit), state(w->actDelete), state(w->actWeightReceipt), state(w->actSearchPanel),
                    state(w->actSaveList), state(w->actZoomIn)};
    // The last token is "v" only when both the scale and the type actions are visible; either one
    // hidden gives "-".
    got << (w->ScaleAction()->isVisible() && w->TypesAction()->isVisible() ? "v" : "-");
    QCOMPARE(got.join(' '), visibleEnabled);
}

void TestFrmWeightingList::periodChecks_data()
{
    QTest::addColumn<QDateTime>("from");
    QTest::addColumn<QDateTime>("to");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<int>("rows");
    // The row counts are of the whole query after the refresh. A refused period leaves the default
    // four rows, yesterday's and today's, in place.
    const QDate d = QDate::currentDate();
    // An empty start opens the period backwards and takes in the week-old 304, so all five
    // weighings are listed.
    QTest::newRow("from empty: open start") << QDateTime() << QDateTime(d, QTime(23, 59, 59)) << false << 5;
    // With both ends empty every weighing is read, the deleted 302 included.
    QTest::newRow("both empty: everything") << QDateTime() << QDateTime() << false << 5;
    // A start after the end is refused with one message box, and the list keeps its four rows.
    QTest::newRow("from after to") << QDateTime(d, QTime(0, 0)) << QDateTime(d.addDays(-1), QTime(23, 59, 59)) << true
                                   << 4;
    // An empty end with a start set is refused the same way, with one box and the list kept at
    // four rows.
    QTest::newRow("from after an empty to") << QDateTime(d, QTime(0, 0)) << QDateTime() << true << 4;
    // An end typed as 23:59:59 is widened to 23:59:59.999, so today's three weighings 303, 305 and
    // 302 are listed. Without the widening, 303 would be lost.
    QTest::newRow("to at 23:59:59 takes the last millisecond") << QDateTime(d, QTime(0, 0))
                                                               << QDateTime(d, QTime(23, 59, 59)) << false << 3;
}

void TestFrmWeightingList::periodChecks()
{
    QFETCH(QDateTime, from);
    QFETCH(QDateTime, to);
    QFETCH(bool, refused);
    QFETCH(int, rows);
    TFormWeightingList *w = openWindow();
    // Cleared after opening, so only the boxes raised by this refresh are counted.
    m_boxes->clear();
    w->edtFrom->setValue(from);
    w->edtTo->setValue(to);
    w->actRefresh->trigger();
    QCOMPARE(m_boxes->count(), refused ? 1 : 0);
    if (refused)
        QCOMPARE(m_boxes->last().text, strtxtFormWeightingList002);
    TDataSourceWeightingList *q = TManagerWeightingList::GetInstance()->Query();
    // Loads every row before counting, so the count does not depend on how many rows the model has
    // fetched so far.
    q->FetchAll();
    QCOMPARE(q->rowCount(), rows);
}

void TestFrmWeightingList::searchWarnings_data()
{
    QTest::addColumn<bool>("byNumber");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<QList<int>>("ids");
    // Text of blanks only counts as no text: one warning, and the list stays as the period loaded
    // it.
    QTest::newRow("no text") << false << "" << "   " << QString("Type the text to search!") << QList<int>{303, 305, 302, 301};
    // With the number box ticked and no number, the search warns even though search text is given.
    QTest::newRow("number checked, empty") << true << "" << "KR" << QString("Insert weighing number!")
                                           << QList<int>{303, 305, 302, 301};
    // Matching ignores case: "kr 1" finds the plate "KR 1" of 301, the only plate value stored.
    QTest::newRow("text in the period") << false << "" << "kr 1" << "" << QList<int>{301};
    // Number 3 finds 303; the exports likewise show weighing numbers 1 and 5 for 301 and 305.
    QTest::newRow("number in the period") << true << "3" << "" << "" << QList<int>{303};
}

void TestFrmWeightingList::searchWarnings()
{
    QFETCH(bool, byNumber);
    QFETCH(QString, number);
    QFETCH(QString, text);
    QFETCH(QString, warning);
    QFETCH(QList<int>, ids);
    TFormWeightingList *w = openWindow();
    // The search panel is hidden when the window opens and is shown by its action.
    w->actSearchPanel->trigger();
    QVERIFY(w->pnlSearch->isVisible());
    w->chkWeighingNbr->setChecked(byNumber);
    // The number edit is enabled exactly while the number box is ticked.
    QCOMPARE(w->edtWeighingNbr->isEnabled(), byNumber);
    w->edtWeighingNbr->setText(number);
    w->edtSearchText->setText(text);
    // Cleared so that only the boxes raised by the search itself are counted.
    m_boxes->clear();
    w->actSearch->trigger();
    QCOMPARE(m_boxes->count(), warning.isEmpty() ? 0 : 1);
    if (!warning.isEmpty())
        QCOMPARE(m_boxes->last().text, warning);
    TDataSourceWeightingList *q = TManagerWeightingList::GetInstance()->Query();
    QList<int> got;
    for (int i = 0; i < q->rowCount(); ++i)
        got << q->RowAt(i)->Id;
    QCOMPARE(got, ids);
}

void TestFrmWeightingList::searchByEnter()
{
    TFormWeightingList *w = openWindow();
    w->actSearchPanel->trigger();
    // With dates unticked the search ignores the period, which the searcher's WithDates flag shows
    // afterwards.
    w->chkIncludeDates->setChecked(false);
    w->edtSearchText->setText("KR");
    // Return in the search text field runs the search, just as the search action does.
    QTest::keyClick(w->edtSearchText, Qt::Key_Return);
    TDataSourceWeightingList *q = TManagerWeightingList::GetInstance()->Query();
    // Only 301 has a plate value, so a search over all dates for "KR" finds that single row.
    QCOMPARE(q->rowCount(), 1);
    QCOMPARE(q->RowAt(0)->Id, 301);
    QVERIFY(!TManagerWeightingList::GetInstance()->Searcher()->WithDates);
}

void TestFrmWeightingList::detailTreeOfFocusedRow()
{
    // Sets the hand-tare flag of 301 in the database before the window reads the weighing.
    QVERIFY(m_case->db().exec("update WEIGHTING set IS_HAND_TARE = 1 where ID = 301"));
    // Stores a plate value with a carriage return (character 13) between "KR 1" and "trailer".
    QVERIFY(m_case->db().exec("update WEIGHT_ATTR_VALUE set VALUE_TEXT_100 = 'KR 1' || ascii_char(13) || 'trailer' "
                              "where ID = 301"));
    TFormWeightingList *w = openWindow();
    // Focusing a row starts the detail timer with 300 ms; the tree is filled when the timer fires,
    // not at the moment of focus.
    QVERIFY(w->gridWeighings->focusRow(rowOf(301)));
    QCOMPARE(w->CurrentWeighing()->Id(), 301);
    QVERIFY(w->detailTimer->isActive());
    QCOMPARE(w->detailTimer->interval(), 300);
    // Waits until the timer has fired and the tree has been built.
    QTRY_VERIFY(!w->detailTimer->isActive());
    QTreeWidget *tree = w->vstDetails;
    // Two top nodes: the first, bold and expanded, holds the weighing's own values, and the second
    // holds its attributes.
    QCOMPARE(tree->topLevelItemCount(), 2);
    QCOMPARE(tree->topLevelItem(0)->text(0), strtxtManagerWeightVSTDetail001);
    QVERIFY(tree->topLevelItem(0)->font(0).bold());
    QVERIFY(tree->topLevelItem(0)->isExpanded());
    QStringList rows;
    for (int i = 0; i < tree->topLevelItem(0)->childCount(); ++i)
        rows << tree->topLevelItem(0)->child(i)->text(0) + ' ' + tree->topLevelItem(0)->child(i)->text(1);
    // Values carry the scale's three decimals and the unit: gross 1.5 reads "1.500 kg" and tare
    // 0.25 reads "0.250 kg".
    QVERIFY2(rows.contains(strtxtFormWeightingList012 + " 1.500 kg"), qPrintable(rows.join('|')));
    QVERIFY2(rows.contains(strtxtFormWeightingList022 + " 0.250 kg"), qPrintable(rows.join('|')));
    QVERIFY2(rows.contains(strtxtFormWeightingList008 + " Weighbridge"), qPrintable(rows.join('|')));
    QTreeWidgetItem *plate = tree->topLevelItem(1)->child(0);
    QCOMPARE(plate->text(0), QString("Plate:"));
    // The stored carriage return is shown as a line feed.
    QCOMPARE(plate->text(1), QString("KR 1\ntrailer"));
    // The grid shows the values with the scale's three decimals.
    const QModelIndex gross = w->gridWeighings->table()->model()->index(
        w->gridWeighings->table()->currentIndex().row(), TDataSourceWeightingList::colValueGross);
    QCOMPARE(gross.data().toString(), QString("1.500"));
}

void TestFrmWeightingList::deletedRowIsRedAndCannotBeEdited()
{
    TFormWeightingList *w = openWindow();
    TDataSourceWeightingList *q = TManagerWeightingList::GetInstance()->Query();
    // The RowState role of a cell tells how the row is drawn; 302 reports Deleted and 301 Normal.
    QCOMPARE(q->data(q->index(rowOf(302), 1), GridRole::RowState).toInt(), int(GridRole::Deleted));
    QCOMPARE(q->data(q->index(rowOf(301), 1), GridRole::RowState).toInt(), int(GridRole::Normal));
    QVERIFY(w->gridWeighings->focusRow(rowOf(302)));
    // Edit on a deleted row opens nothing and explains why with message 013.
    w->actEdit->trigger();
    QVERIFY(m_navigation->openedWeighings.isEmpty());
    QCOMPARE(m_boxes->last().text, strtxtFormWeightingList013);
    QVERIFY(w->gridWeighings->focusRow(rowOf(301)));
    w->actEdit->trigger();
    // Edit on a kept row asks the navigation to open exactly that weighing.
    QCOMPARE(m_navigation->openedWeighings, QList<int>{301});
}

void TestFrmWeightingList::deleteAsksAndMarks_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("weighing");
    QTest::addColumn<MessageBoxAnswer>("answer");
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("deleted");
    // At full level the question is asked, and Yes marks the weighing deleted.
    QTest::newRow("yes") << 10 << 301 << MessageBoxAnswer::Yes << QString("Do you want to delete selected weighing?") << true;
    // At full level, answering No leaves the weighing as it was.
    QTest::newRow("no") << 10 << 301 << MessageBoxAnswer::No << QString("Do you want to delete selected weighing?") << false;
    // At own-rows level 301 is not user 501's, so the only box is the refusal, with no question
    // and nothing marked.
    QTest::newRow("own rows, another's weighing") << 9 << 301 << MessageBoxAnswer::Yes << QString("You have no access to delete this weighing!")
                                                  << false;
    // 305 was written by user 501, so at own-rows level the question is asked and Yes marks it, as
    // at full level.
    QTest::newRow("own rows, own weighing") << 9 << 305 << MessageBoxAnswer::Yes << QString("Do you want to delete selected weighing?") << true;
}

void TestFrmWeightingList::deleteAsksAndMarks()
{
    QFETCH(int, level);
    QFETCH(int, weighing);
    QFETCH(MessageBoxAnswer, answer);
    QFETCH(QString, box);
    QFETCH(bool, deleted);
    // Group 1501 grants right 43 at the row's level and has 501 as its member; the test then logs
    // in as 501.
    QVERIFY(AccessFixture::addGroup(m_case->db(), 1501, "Weighers", {{43, level}}, {501}));
    m_case->logInAs(501);
    TFormWeightingList *w = openWindow();
    QVERIFY(w->gridWeighings->focusRow(rowOf(weighing)));
    m_boxes->clear();
    // Answers the next box, whichever it is; with a refusal the answer is never used.
    m_boxes->answerNext(answer);
    w->actDelete->trigger();
    // Exactly one box in every case: either the question or the refusal.
    QCOMPARE(m_boxes->count(), 1);
    QCOMPARE(m_boxes->last().text, box);
    // Deleting sets IS_DELETED in the database instead of removing the row.
    QCOMPARE(m_case->db().scalar("select IS_DELETED from WEIGHTING where ID = :ID", {{"ID", weighing}}).toInt(),
             deleted ? 1 : 0);
    // The list was read again: the row is still there, drawn as deleted.
    TDataSourceWeightingList *q = TManagerWeightingList::GetInstance()->Query();
    QCOMPARE(q->data(q->index(rowOf(weighing), 1), GridRole::RowState).toInt(),
             deleted ? int(GridRole::Deleted) : int(GridRole::Normal));
}

void TestFrmWeightingList::editValueSaveShowsChangeAndHistory()
{
    TFormWeightingList *w = openWindow();
    QVERIFY(w->gridWeighings->focusRow(rowOf(301)));
    bool edited = false;
    // The stored-weighing window runs modally, as the program opens it: it is driven from
    // inside its loop.
    TTarvaloNavigation real;
    // Installs the real navigation for this function's scope, so the edit action opens the real
    // stored-weighing window instead of recording the id.
    NavigationInstalled installed(&real);
    // The zero-delay timer fires once the modal loop started by the edit action is running. A
    // failed check inside returns from the lambda only, which leaves edited false, so the test
    // still stops after the trigger.
    QTimer::singleShot(0, this, [&] {
        TFormWeighting *form = TFormWeighting::FindOpen(301);
        QVERIFY(form);
        QVERIFY(form->isModal() || form->windowModality() == Qt::ApplicationModal);
        // The title template has "%s" replaced by weighing number 1, the number of weighing 301.
        QCOMPARE(form->windowTitle(), QString(strtxtFormWeighting002).replace("%s", "1"));
        QCOMPARE(form->lblValueGross->text(), QString("1.500 kg"));
        QVERIFY(!form->lblAlibiNbr->isVisibleTo(form));
        QCOMPARE(form->pageControl->count(), 2);  // never changed: no history tab
        // One editor for the one attribute of the type, the plate.
        QCOMPARE(form->Editors().size(), 1);
        auto *text = qobject_cast<TFormAttributeTextEdit *>(form->Editors().first());
        QVERIFY(text);
        QCOMPARE(text->edtValue->text(), QString("KR 1"));
        // Cleared, then typed key by key as a user would type.
        text->edtValue->clear();
        QTest::keyClicks(text->edtValue, "WX 900");
        // The save closes the form, as the FindOpen check after the trigger shows, and so ends the
        // modal loop that the edit action is waiting in.
        form->actSaveWeighting->trigger();
        edited = true;
    });
    w->actEdit->trigger();
    QVERIFY(edited);
    QVERIFY(!TFormWeighting::FindOpen(301));
    // A message box confirms the save.
    QCOMPARE(m_boxes->last().text, strtxtFormWeighting001);
    QCOMPARE(m_case->db().scalar("select VALUE_TEXT_100 from WEIGHT_ATTR_VALUE where ID = 301").toString(),
             QString("WX 900"));
    // The old value is kept as exactly one history row.
    QCOMPARE(m_case->db().scalar("select count(*) from WEIGHT_ATTR_VALUE_HIST where ID_WEIGHTING = 301").toInt(), 1);
    // The list shows the row as changed; the detail tree the new value.
    TDataSourceWeightingList *q = TManagerWeightingList::GetInstance()->Query();
    // Waited for rather than checked once: the row is drawn as Modified only after the list has
    // been read again.
    QTRY_COMPARE(q->data(q->index(rowOf(301), 1), GridRole::RowState).toInt(), int(GridRole::Modified));
    // ShowDetails rebuilds the detail tree at once, without waiting for the timer.
    w->ShowDetails();
    QCOMPARE(w->vstDetails->topLevelItem(1)->child(0)->text(1), QString("WX 900"));
    // Opened again, the weighing has its history.
    TFormWeighting again(nullptr, 301);
    // A third tab, for the history, appears once the weighing has history rows.
    QCOMPARE(again.pageControl->count(), 3);
    QCOMPARE(again.gridHistoryTableView->table()->model()->rowCount(), 1);
}

void TestFrmWeightingList::failedSaveShowsItsMessage()
{
    // A database exception with that message, and a trigger that raises it before any update of
    // attribute values, so every save of an attribute value fails in the database.
    QVERIFY(m_case->db().exec("create exception E_LOCKED 'The weighing is locked'"));
    QVERIFY(m_case->db().exec("create trigger TR_LOCK for WEIGHT_ATTR_VALUE before update as begin "
                              "exception E_LOCKED; end"));
    auto *form = new TFormWeighting(nullptr, 301);
    form->show();
    auto *text = qobject_cast<TFormAttributeTextEdit *>(form->Editors().value(0));
    QVERIFY(text);
    text->edtValue->setText("ZZ 1");
    m_boxes->clear();
    // The save runs into that exception and shows exactly one error box carrying the database's
    // text.
    form->actSaveWeighting->trigger();
    QCOMPARE(m_boxes->count(MessageBoxKind::Error), 1);
    QVERIFY2(m_boxes->last().text.contains("locked"), qPrintable(m_boxes->last().text));
    // After a failed save the form stays open and the stored value is unchanged.
    QVERIFY(TFormWeighting::FindOpen(301));
    QCOMPARE(m_case->db().scalar("select VALUE_TEXT_100 from WEIGHT_ATTR_VALUE where ID = 301").toString(),
             QString("KR 1"));
    // The question on close is switched off so the unsaved change does not hold the form open; its
    // closing is then waited for.
    form->AskSaveOnClose = false;
    form->close();
    QTRY_VERIFY(!TFormWeighting::FindOpen(301));
}

void TestFrmWeightingList::historyShowsLineBreaks()
{
    // Marks 301 as modified, with an edit time one hour after its creation.
    QVERIFY(m_case->db().exec("update WEIGHTING set EDIT_DATE = dateadd(1 hour to CREATION_DATE), IS_MODIFIED = 1 "
                              "where ID = 301"));
    // Adds one history row whose text has a carriage return between "KR 1" and "trailer".
    QVERIFY(m_case->db().exec("insert into WEIGHT_ATTR_VALUE_HIST (ID, ID_WEIGHTING, ID_ATTRIBUTE_TYPE, "
                              "ID_DICT_DATA_TYPE, VALUE_TEXT, EDIT_DATE, ID_EDITOR) values (301, 301, 317, 17, "
                              "'KR 1' || ascii_char(13) || 'trailer', current_timestamp, 1)"));
    TFormWeighting form(nullptr, 301);
    // Three tabs, because the weighing now has history.
    QCOMPARE(form.pageControl->count(), 3);
    QAbstractItemModel *model = form.gridHistoryTableView->table()->model();
    QCOMPARE(model->rowCount(), 1);
    // The history grid shows the carriage return as a line feed, the same way the detail tree
    // does.
    QCOMPARE(model->index(0, TDataSourceWeightingsHistory::colValue).data().toString(), QString("KR 1\ntrailer"));
}

void TestFrmWeightingList::wheelScrollsTheAttributePanel()
{
    TFormWeighting form(nullptr, 301);
    // A 30-pixel panel height leaves the attribute panel something to scroll.
    form.scrollBoxData->setFixedHeight(30);
    form.show();
    QScrollBar *bar = form.scrollBoxData->verticalScrollBar();
    // Waits until the layout gives a scroll range of at least 24 pixels, the move of one notch.
    QTRY_VERIFY(bar->maximum() >= 24);
    QCOMPARE(bar->value(), 0);
    auto *text = qobject_cast<TFormAttributeTextEdit *>(form.Editors().value(0));
    QVERIFY(text);
    // A notch down over the text editor (as the mouse gives it, passed on to the panel):
    // the panel moves by a fifth of the delta, the text stays.
    const QPointF at(text->edtValue->width() / 2.0, text->edtValue->height() / 2.0);
    // One notch down is a delta of -120; the panel moves by a fifth of it, 120 / 5 = 24 pixels.
    QWheelEvent down(at, text->edtValue->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    // Marked spontaneous so that Qt passes the event on to the parents when the editor does not
    // accept it.
    QSpontaneKeyEvent::setSpontaneous(&down);
    // Delivered as the window system delivers it: sendEvent would make it a synthesized
    // event again, which never goes on to the parents.
    qApp->notify(text->edtValue, &down);
    // The bar stands at 24 while the text is unchanged, so the editor itself did nothing with the
    // wheel.
    QCOMPARE(bar->value(), 24);
    QCOMPARE(text->edtValue->text(), QString("KR 1"));
    // One notch up over the panel's viewport brings the bar back to 0.
    QWheelEvent up(QPointF(1, 1), form.scrollBoxData->viewport()->mapToGlobal(QPointF(1, 1)), QPoint(), QPoint(0, 120),
                   Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&up);
    qApp->notify(form.scrollBoxData->viewport(), &up);
    QCOMPARE(bar->value(), 0);
    // Switched off before the form goes out of scope, as failedSaveShowsItsMessage does before
    // closing.
    form.AskSaveOnClose = false;
}

void TestFrmWeightingList::chartOfAnOpenPeriod()
{
    TFormWeightingList *w = openWindow();
    w->SetTab(TFormWeightingList::TabChart);
    // An empty start gives an open period, so the week-old 304 is drawn.
    w->edtFrom->setEmpty();
    w->actRefresh->trigger();
    // chartView is a QChartView when the chart module is loaded; without it the window shows a
    // QLabel there.
    QChart *chart = qobject_cast<QChartView *>(w->chartView)->chart();
    QList<QXYSeries *> series;
    for (QAbstractSeries *s : chart->series())
        series << qobject_cast<QXYSeries *>(s);
    // Five series in a fixed order, indexed by the window's Series constants.
    QCOMPARE(series.size(), 5);
    // Net and gross of the kept weighings, the week-old one included, as points and as
    // lines; the deleted one apart.
    QCOMPARE(series.at(TFormWeightingList::SeriesNetPoints)->count(), 4);
    QCOMPARE(series.at(TFormWeightingList::SeriesNetLine)->count(), 4);
    QCOMPARE(series.at(TFormWeightingList::SeriesGrossPoints)->count(), 4);
    QCOMPARE(series.at(TFormWeightingList::SeriesGrossLine)->count(), 4);
    QCOMPARE(series.at(TFormWeightingList::SeriesDeleted)->count(), 1);
    // The first gross point is 304's 40, so the chart runs oldest first; its net line starts at 40
    // − 10 = 30.
    QCOMPARE(series.at(TFormWeightingList::SeriesGrossPoints)->at(0).y(), 40.0);
    QCOMPARE(series.at(TFormWeightingList::SeriesNetLine)->at(0).y(), 30.0);
    // The chart filter keeps a null PeriodStart for an open start.
    QCOMPARE(TManagerChartWeightingList::GetInstance()->Filter()->PeriodStart, QDateTime());
    // The scale choice narrows the chart.
    w->cmbScale->setCurrentIndex(w->cmbScale->findData(302));
    w->actRefresh->trigger();
    // On scale 302 only weighing 304 remains.
    QCOMPARE(qobject_cast<QXYSeries *>(chart->series().at(0))->count(), 1);
}

void TestFrmWeightingList::chartZoomButtons()
{
    TFormWeightingList *w = openWindow();
    // Sized first, and processEvents lets the chart lay out, so its plot area is not empty and the
    // axes carry their range.
    w->resize(900, 600);
    w->SetTab(TFormWeightingList::TabChart);
    w->edtFrom->setEmpty();
    w->actRefresh->trigger();
    QCoreApplication::processEvents();
    QChart *chart = qobject_cast<QChartView *>(w->chartView)->chart();
    QVERIFY(!chart->plotArea().isEmpty());
    // The first vertical axis holds the weights.
    auto *values = qobject_cast<QValueAxis *>(chart->axes(Qt::Vertical).value(0));
    QVERIFY(values);
    const auto span = [values] { return values->max() - values->min(); };
    // A refresh fits the chart with a margin: the largest gross (40) and zero lie inside.
    const double fittedMin = values->min();
    const double fittedMax = values->max();
    // The fitted range reaches below zero and above 44, more than a tenth above the largest gross
    // value of 40.
    QVERIFY2(fittedMin < 0 && fittedMax > 44, qPrintable(QStringLiteral("%1..%2").arg(fittedMin).arg(fittedMax)));
    const double fitted = span();
    w->actZoomIn->trigger();
    // Zoom in divides the span by 1.25: a fitted span of 50 becomes 40. The tolerance is 1% of the
    // fitted span.
    QVERIFY2(qAbs(span() - fitted / 1.25) < fitted * 0.01, qPrintable(QString::number(span())));
    w->actZoomOut->trigger();
    // Zoom out divides the current span by 0.75, so that 40 becomes about 53.3.
    QVERIFY2(qAbs(span() - fitted / 1.25 / 0.75) < fitted * 0.01, qPrintable(QString::number(span())));
    // Fit brings back the range of the refresh, both ends within the same tolerance.
    w->actZoomFit->trigger();
    QVERIFY(qAbs(values->min() - fittedMin) < fitted * 0.01);
    QVERIFY(qAbs(values->max() - fittedMax) < fitted * 0.01);
}

void TestFrmWeightingList::chartSavedAsPicture()
{
    TFormWeightingList *w = openWindow();
    w->resize(800, 600);
    w->SetTab(TFormWeightingList::TabChart);
    w->actRefresh->trigger();
    // The first two bytes of a file, empty when it cannot be opened. Every BMP file begins with
    // "BM".
    const auto head = [](const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.read(2) : QByteArray();
    };
    // The dialog offers bitmaps only.
    const QString bmp = m_case->db().dataDir().path() + "chart";
    m_desktop->saveFileName = bmp;
    w->actSaveChart->trigger();
    // The dialog was asked with the bitmap filter alone.
    QCOMPARE(m_desktop->askedFilters, QStringList{QStringLiteral("Bitmap (*.bmp)")});
    QImage image;
    QVERIFY(image.load(bmp + ".bmp", "BMP"));
    QVERIFY(image.width() > 100);
    QCOMPARE(head(bmp + ".bmp"), QByteArray("BM"));
    // A name of another kind still gets a bitmap.
    const QString typed = m_case->db().dataDir().path() + "chart.png";
    m_desktop->saveFileName = typed;
    w->actSaveChart->trigger();
    // The ".png" name is kept as typed, but the content is still a bitmap.
    QCOMPARE(head(typed), QByteArray("BM"));
    QVERIFY(image.load(typed, "BMP"));
    // Saving shows no message box.
    QVERIFY(m_boxes->texts().isEmpty());
}

// Without the chart module the Chart tab shows why there is no chart; its zoom and "Save
// chart as picture" stay disabled, so that no picture of that text is saved as the chart.
// The log names the module's file. The window runs in a copy of this program that has no
// module beside it.
void TestFrmWeightingList::noChartNothingToZoomOrSave()
{
    // The name handed to ProgramCopy; a process started with it is the copy that runs the checks
    // below.
    static const char withoutModule[] = "TARVALO_TEST_WITHOUT_CHART_MODULE";
    // The first run starts a copy of the program for this one test function and waits up to 180000
    // ms, three minutes. If the copy fails, this run fails with the output the copy showed. Inside
    // the copy the branch is skipped.
    if (!ProgramCopy::isCopy(withoutModule)) {
        ProgramCopy copy(withoutModule);
        QVERIFY2(copy.runTestFunction(QTest::currentTestFunction(), 180000), copy.shown().constData());
        return;
    }

    TFormWeightingList *w = openWindow();
    w->SetTab(TFormWeightingList::TabChart);
    // The text shown in place of the chart.
    const QString reason = QStringLiteral("The library libtarvalo_charts.so (Tarvalo) is missing or cannot be loaded.");
    // Here chartView is a QLabel, not a QChartView.
    auto *label = qobject_cast<QLabel *>(w->chartView);
    QVERIFY(label);
    QCOMPARE(label->text(), reason);
    const QList<QAction *> actions{w->actZoomIn, w->actZoomOut, w->actZoomFit, w->actSaveChart};
    // Two rounds: once as opened, and once after leaving the tab and coming back, so that
    // returning to the chart tab enables neither zoom nor save.
    for (int round = 0; round < 2; ++round) {
        for (QAction *a : actions) {
            QVERIFY2(a->isVisible(), qPrintable(a->text()));
            QVERIFY2(!a->isEnabled(), qPrintable(a->text()));
        }
        // Away and back: still nothing to zoom or save.
        w->SetTab(TFormWeightingList::TabWeighings);
        QVERIFY(w->actSaveList->isEnabled());
        w->SetTab(TFormWeightingList::TabChart);
    }
    // A refresh, then a forced trigger of save, still asks no dialog, writes no bitmap and shows
    // no box.
    w->actRefresh->trigger();
    m_desktop->saveFileName = m_case->db().dataDir().path() + "chart";
    w->actSaveChart->trigger();
    QVERIFY(m_desktop->askedFilters.isEmpty());
    QVERIFY(!QFile::exists(m_desktop->saveFileName + ".bmp"));
    QVERIFY(m_boxes->texts().isEmpty());
    // Logged once, naming the file that is missing beside the program.
    QCOMPARE(m_errors->entries.size(), 1);
    const QString logged = m_errors->entries.first().message;
    // The entry starts with the shown reason and a blank, and ends with the loader's message for
    // the library path next to the program.
    QVERIFY2(logged.startsWith(reason + QLatin1Char(' ')), qPrintable(logged));
    QVERIFY2(logged.endsWith(
                 QCoreApplication::applicationDirPath()
                 + QStringLiteral("/libtarvalo_charts.so: cannot open shared object file: No such file or directory")),
             qPrintable(logged));
    m_errors->entries.clear();
}

void TestFrmWeightingList::picturesFollowScaleAndType()
{
    // A small green picture, encoded as JPEG in memory and stored as a photo of 301 and of 304,
    // camera 1, type 2.
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(Qt::green);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    for (const int weighing : {301, 304})
        QVERIFY(m_case->db().exec("insert into WEIGHTING_PHOTO (ID, ID_WEIGHTING, CAMERA_NBR, PHOTO_TYPE, FILE_PHOTO, "
                                  "ID_AUTHOR) values (:ID, :W, 1, 2, :B, 1)",
                                  {{"ID", weighing}, {"W", weighing}, {"B", bytes}}));
    TFormWeightingList *w = openWindow();
    w->SetTab(TFormWeightingList::TabPictures);
    // An open start, so that the week-old 304 is read too.
    w->edtFrom->setEmpty();
    w->actRefresh->trigger();
    // One card for each photo.
    QCOMPARE(w->cardPhotos->count(), 2);
    // Scale 302 leaves only 304's card, and that card holds the focus.
    w->cmbScale->setCurrentIndex(w->cmbScale->findData(302));
    w->actRefresh->trigger();
    QCOMPARE(w->cardPhotos->count(), 1);
    QCOMPARE(w->cardPhotos->FocusedWeighingId(), 304);
    // On the pictures tab, edit opens the weighing of the focused card.
    w->actEdit->trigger();
    QCOMPARE(m_navigation->openedWeighings, QList<int>{304});
    // The width slider sets the card width directly.
    w->trackWidth->setValue(300);
    QCOMPARE(w->cardPhotos->CardWidth(), 300);
}

void TestFrmWeightingList::previewFilesAreUnique()
{
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The input is PNG, while the preview is read back below as JPEG.
    image.save(&buffer, "PNG");
    // Two writes of the same bytes must give two different paths.
    const QString first = TPhotoCardView::WritePreviewFile(bytes);
    const QString second = TPhotoCardView::WritePreviewFile(bytes);
    QVERIFY(!first.isEmpty());
    QVERIFY(first != second);
    const QString cache = THelpFunctions::GetInternetCacheDir();
    // The preview files lie under the program's internet cache directory.
    QVERIFY2(first.startsWith(cache), qPrintable(first));
    QImage back;
    // Read back as JPEG at the original 20 by 20 size, so the preview is written as JPEG whatever
    // the input format.
    QVERIFY(back.load(first, "JPG"));
    QCOMPARE(back.size(), QSize(20, 20));
    // Bytes that are no picture give an empty path.
    QVERIFY(TPhotoCardView::WritePreviewFile(QByteArray("no picture")).isEmpty());
    QFile::remove(first);
    QFile::remove(second);
}

void TestFrmWeightingList::receiptActionCallsTheTicketLayer()
{
    TFormWeightingList *w = openWindow();
    QVERIFY(w->gridWeighings->focusRow(rowOf(305)));
    // The receipt action asks the navigation to preview the receipt of the focused weighing.
    w->actWeightReceipt->trigger();
    QCOMPARE(m_navigation->previewedReceipts, QList<int>{305});
}

void TestFrmWeightingList::saveListText_data()
{
    QTest::addColumn<QString>("name");
    // The export separator setting: 1 gives ';' and 2 gives ','.
    QTest::addColumn<int>("separatorId");
    QTest::addColumn<bool>("quoted");
    QTest::addColumn<QChar>("separator");
    // A csv file is quoted and uses the separator from the settings.
    QTest::newRow("csv, semicolon") << "list.csv" << 1 << true << QChar(';');
    // The extension is recognised whatever its case.
    QTest::newRow("csv, comma from the settings") << "list.CSV" << 2 << true << QChar(',');
    // A txt file is written without quotes, here with ';'.
    QTest::newRow("txt, upper case extension") << "list.TXT" << 1 << false << QChar(';');
}

void TestFrmWeightingList::saveListText()
{
    QFETCH(QString, name);
    QFETCH(int, separatorId);
    QFETCH(bool, quoted);
    QFETCH(QChar, separator);
    // A type name with a quote, both separators and a line break.
    QVERIFY(m_case->db().exec("insert into WEIGHTING_TYPE (ID, NAME, ID_AUTHOR) values (302, :N, 1)",
                              {{"N", QString("Dry; \"fine\", mix\nB")}}));
    // Gives 305 that type, so 305's row carries the awkward name.
    QVERIFY(m_case->db().exec("update WEIGHTING set ID_WEIGHTING_TYPE = 302 where ID = 305"));
    // The setting is changed before the window is opened and the list saved.
    TManagerSettings::GetInstance()->Current()->SetIdExportSeparator(separatorId);
    const QString file = m_case->db().dataDir().path() + name;
    m_desktop->saveFileName = file;
    TFormWeightingList *w = openWindow();
    w->actSaveList->trigger();
    // fileText strips the byte-order mark; an empty result means no file was written.
    const QString text = fileText(file);
    QVERIFY2(!text.isEmpty(), qPrintable(file));
    if (quoted) {
        const QList<QStringList> rows = parseCsv(text, separator);
        QCOMPARE(rows.size(), 5);  // the headers and the four weighings of the period
        QCOMPARE(rows.at(0).first(), QString("Weighing number"));
        // The hidden Id column is not exported.
        QVERIFY(!rows.at(0).contains("ID"));
        // The first data row has as many fields as the header row.
        QCOMPARE(rows.at(1).size(), rows.at(0).size());
        // 305 is the second newest; its type name comes back as it was.
        QCOMPARE(rows.at(2).at(0), QString("5"));
        QVERIFY2(rows.at(2).contains(QString("Dry; \"fine\", mix\nB")), qPrintable(rows.at(2).join('|')));
        // The last row is 301, with its gross in three decimals.
        QVERIFY2(rows.at(4).contains("1.500"), qPrintable(rows.at(4).join('|')));
        QVERIFY(text.startsWith("\"Weighing number\"" + QString(separator)));
        // In the file the inner quotes are doubled and the whole field is quoted; the separators
        // and the line break stay inside the quotes.
        QVERIFY(text.contains("\"Dry; \"\"fine\"\", mix\nB\""));
    } else {
        // The headers of a txt file carry no quotes.
        QVERIFY(!text.contains('"' + QString("Weighing number")));
        QVERIFY(text.startsWith("Weighing number;Date;"));
        // 301's gross, tare and net, 1.5, 0.25 and 1.25, in three decimals, followed by the unit.
        QVERIFY(text.contains(";1.500;0.250;1.250;kg"));
    }
}

void TestFrmWeightingList::saveListSpreadsheet_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("written");  // empty: nothing
    QTest::newRow("xlsx") << "list.xlsx" << "list.xlsx";
    // A name ending in .xls is kept as given; saveAsksAboutTheFileWritten shows its content begins
    // with "PK" as the xlsx content does.
    QTest::newRow("xls written under its name") << "list.xls"
                                                << "list.xls";
    // An extension of no offered kind writes nothing.
    QTest::newRow("other extension writes nothing") << "list.pdf" << "";
}

void TestFrmWeightingList::saveListSpreadsheet()
{
    QFETCH(QString, name);
    QFETCH(QString, written);
    const QString folder = m_case->db().dataDir().path();
    m_desktop->saveFileName = folder + name;
    TFormWeightingList *w = openWindow();
    w->actSaveList->trigger();
    // Instead of writing, one warning box names the full path.
    if (written.isEmpty()) {
        QVERIFY(!QFile::exists(folder + name));
        // Not silently: the user learns that nothing was written.
        QCOMPARE(m_boxes->count(MessageBoxKind::Warning), 1);
        QVERIFY(m_boxes->last().text.contains(folder + name));
        return;
    }
    const QString path = folder + written;
    QVERIFY(QFile::exists(path));
    QStringList shared;
    // Collects each t element's text in order, so that index n is the n-th shared string.
    QXmlStreamReader strings(unzipped(path, "xl/sharedStrings.xml"));
    while (!strings.atEnd())
        if (strings.readNext() == QXmlStreamReader::StartElement && strings.name() == u"t")
            shared << strings.readElementText();
    QMap<QString, QString> cells;
    QSet<QString> numbers;
    // A c element sets the current cell's reference and type. Its v element gives either an index
    // into the shared strings, for type "s", or the value itself, in which case the cell is
    // counted as a number.
    QXmlStreamReader sheet(unzipped(path, "xl/worksheets/sheet1.xml"));
    QString ref, type;
    while (!sheet.atEnd()) {
        sheet.readNext();
        if (!sheet.isStartElement())
            continue;
        if (sheet.name() == u"c") {
            ref = sheet.attributes().value("r").toString();
            type = sheet.attributes().value("t").toString();
        } else if (sheet.name() == u"v") {
            const QString v = sheet.readElementText();
            cells[ref] = type == u"s" ? shared.value(v.toInt()) : v;
            if (type != u"s")
                numbers.insert(ref);
        }
    }
    // Headers in the first row; the oldest weighing (301) last, its gross a number.
    QCOMPARE(cells.value("A1"), QString("Weighing number"));
    QCOMPARE(cells.value("F1"), QString("Gross"));
    QCOMPARE(cells.value("A5"), QString("1"));
    QCOMPARE(cells.value("D5"), QString("Weighbridge"));
    QCOMPARE(cells.value("F5").toDouble(), 1.5);
    // Gross and net are stored as numbers, not as shared strings.
    QVERIFY(numbers.contains("F5"));
    QVERIFY(numbers.contains("H5"));
    QCOMPARE(cells.value("H5").toDouble(), 1.25);
    QCOMPARE(cells.value("I5"), QString("kg"));
}

namespace {
// The filters the list's save dialog must offer, in this order; filter rows 0, 1 and 2 pick text,
// csv and spreadsheet.
const QString kListFilters = QStringLiteral("Text file (*.txt);;Csv file (*.csv);;Excel file (*.xlsx *.xls)");
// The chart's save dialog offers this filter alone.
const QString kChartFilters = QStringLiteral("Bitmap (*.bmp)");
} // namespace

// For the chart the window is sized, switched to the chart tab and refreshed, so there is a chart
// to save; saving the list needs nothing beforehand.
QAction *TestFrmWeightingList::saveAction(TFormWeightingList *w, bool chart)
{
    if (!chart)
        return w->actSaveList;
    w->resize(800, 600);
    w->SetTab(TFormWeightingList::TabChart);
    w->actRefresh->trigger();
    return w->actSaveChart;
}

void TestFrmWeightingList::saveTypedWithoutExtension_data()
{
    QTest::addColumn<bool>("chart");
    QTest::addColumn<int>("filterRow");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QByteArray>("starts");  // the first bytes of the file
    QTest::addColumn<QString>("plain");      // written for a bare name without a filter
    // The text filter gives a plain header with ';', without quotes or byte-order mark.
    QTest::newRow("list, text filter as shown")
        << false << 0 << "list.txt" << QByteArray("Weighing number;") << "plain.txt";
    // The csv filter gives the byte-order mark followed by the quoted header.
    QTest::newRow("list, csv filter") << false << 1 << "list.csv" << QByteArray("\xEF\xBB\xBF\"Weighing number\";")
                                      << "plain.txt";
    // The spreadsheet filter gives .xlsx, a zip archive that begins with "PK".
    QTest::newRow("list, spreadsheet filter") << false << 2 << "list.xlsx" << QByteArray("PK") << "plain.txt";
    // The chart gives .bmp, which begins with "BM".
    QTest::newRow("chart") << true << 0 << "list.bmp" << QByteArray("BM") << "plain.bmp";
}

void TestFrmWeightingList::saveTypedWithoutExtension()
{
    QFETCH(bool, chart);
    QFETCH(int, filterRow);
    QFETCH(QString, written);
    QFETCH(QByteArray, starts);
    QFETCH(QString, plain);
    // The real save dialog, a name typed without an extension.
    TManagerSettings::GetInstance()->Current()->SetIdExportSeparator(1);
    const QString folder = m_case->db().dataDir().path();
    TFormWeightingList *w = openWindow();
    QAction *save = saveAction(w, chart);
    const QString offered = chart ? kChartFilters : kListFilters;
    {
        // Answers the next real save dialog: it picks filter row filterRow, types folder plus
        // "list", and records whether it typed, the filters offered and any question asked.
        SaveDialogAnswer answer(filterRow, folder + QStringLiteral("list"));
        TTarvaloDesktop real;
        // The real desktop is installed only for this block, so the real save dialog opens here
        // and the recording desktop is back afterwards.
        DesktopInstalled installed(&real);
        save->trigger();
        QVERIFY(answer.typed);
        QCOMPARE(answer.filters.join(QStringLiteral(";;")), offered);
        // The file is new, so no question about replacing it is asked.
        QVERIFY2(answer.question.isEmpty(), qPrintable(answer.question));
    }
    // The file is written under the filter's extension, with content of that kind.
    QCOMPARE(TestDataDir::readFile(folder + written).left(starts.size()), starts);
    // Nothing is written under the bare name.
    QVERIFY(!QFile::exists(folder + QStringLiteral("list")));
    QCOMPARE(m_boxes->count(), 0);

    // A dialog that hands back the bare name with the chosen filter (a desktop's own
    // dialog) is treated alike.
    QFile::remove(folder + written);
    // The recording desktop hands back the bare name together with the chosen filter's text, such
    // as "Csv file (*.csv)" for row 1.
    m_desktop->saveFileName = folder + QStringLiteral("list");
    m_desktop->selectedFilter = offered.split(QStringLiteral(";;")).value(filterRow);
    save->trigger();
    QVERIFY(QFile::exists(folder + written));
    // No filter at all: a text file, a bitmap.
    m_desktop->saveFileName = folder + QStringLiteral("plain");
    m_desktop->selectedFilter.clear();
    save->trigger();
    // Without a filter the list is saved as text and the chart as a bitmap.
    const QByteArray plainStarts = chart ? QByteArray("BM") : QByteArray("Weighing number;");
    QCOMPARE(TestDataDir::readFile(folder + plain).left(plainStarts.size()), plainStarts);
}

void TestFrmWeightingList::saveAsksAboutTheFileWritten_data()
{
    QTest::addColumn<bool>("chart");
    QTest::addColumn<int>("filterRow");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::addColumn<bool>("replace");
    QTest::addColumn<QByteArray>("starts"); // the first bytes of a replaced file
    // Spreadsheet filter with the bare name "list": the question names list.xlsx, and No keeps the
    // old file.
    QTest::newRow("spreadsheet typed bare, kept") << false << 2 << "list"
                                                  << "list.xlsx" << false << QByteArray();
    QTest::newRow("spreadsheet typed bare, replaced") << false << 2 << "list"
                                                      << "list.xlsx" << true << QByteArray("PK");
    // A typed .xls name keeps its extension under the spreadsheet filter.
    QTest::newRow("xls typed, replaced under that name") << false << 2 << "list.xls"
                                                         << "list.xls" << true << QByteArray("PK");
    QTest::newRow("text, kept") << false << 0 << "list"
                                << "list.txt" << false << QByteArray();
    QTest::newRow("chart, kept") << true << 0 << "chart"
                                 << "chart.bmp" << false << QByteArray();
    QTest::newRow("chart, replaced") << true << 0 << "chart"
                                     << "chart.bmp" << true << QByteArray("BM");
    // Dots inside a name are not taken as an extension; the filter's extension is appended.
    QTest::newRow("dated name, spreadsheet, replaced") << false << 2 << "Raport 15.12.2026"
                                                       << "Raport 15.12.2026.xlsx" << true << QByteArray("PK");
    // A trailing dot gets the extension after it: "report." becomes "report.txt".
    QTest::newRow("trailing dot, text, replaced") << false << 0 << "report."
                                                  << "report.txt" << true << QByteArray("Weighing number");
    // "a.b" with the csv filter becomes "a.b.csv".
    QTest::newRow("a.b, csv, replaced") << false << 1 << "a.b"
                                        << "a.b.csv" << true << QByteArray("\xEF\xBB\xBF\"Weighing number\"");
    // A typed ".CSV" matches the csv filter whatever its case and is kept.
    QTest::newRow("CSV typed, replaced under that name") << false << 1 << "x.CSV"
                                                         << "x.CSV" << true << QByteArray("\xEF\xBB\xBF\"");
    QTest::newRow("chart, dated name, replaced") << true << 0 << "Chart 15.12"
                                                 << "Chart 15.12.bmp" << true << QByteArray("BM");
}

// The question before replacing a file names the file that is then written, and No
// leaves it as it was.
void TestFrmWeightingList::saveAsksAboutTheFileWritten()
{
    QFETCH(bool, chart);
    QFETCH(int, filterRow);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QFETCH(bool, replace);
    QFETCH(QByteArray, starts);
    const QString folder = m_case->db().dataDir().path();
    // Written under the final name first, so the save meets an existing file and has to ask.
    const QByteArray old("an older file");
    {
        QFile file(folder + written);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(old);
    }
    TFormWeightingList *w = openWindow();
    QAction *save = saveAction(w, chart);
    {
        // replace is the answer given to the question.
        SaveDialogAnswer answer(filterRow, folder + typed, replace);
        TTarvaloDesktop real;
        DesktopInstalled installed(&real);
        save->trigger();
        QVERIFY(answer.typed);
        // The written name must stand whole in the question, bounded by a non-word character or an
        // end. For "list.xls", a question naming "list.xlsx" fails, because the following x is a
        // word character.
        const QRegularExpression named(QStringLiteral("(^|\\W)%1(\\W|$)").arg(QRegularExpression::escape(written)));
        QVERIFY2(answer.question.contains(named), qPrintable(answer.question));
    }
    // Replaced files begin with the new kind's bytes; kept files are byte for byte the old
    // content.
    if (replace)
        QCOMPARE(TestDataDir::readFile(folder + written).left(starts.size()), starts);
    else
        QCOMPARE(TestDataDir::readFile(folder + written), old);
    // When the typed name differs from the written one, nothing exists under the typed name.
    if (typed != written)
        QVERIFY(!QFile::exists(folder + typed));
    // Nothing beside it under another name.
    QVERIFY(!QFile::exists(folder + written + QLatin1Char('x')));
    QCOMPARE(m_boxes->count(), 0);
}

void TestFrmWeightingList::saveListTextKeepsEveryCellStartInert_data()
{
    QTest::addColumn<QString>("typeName");
    QTest::addColumn<QString>("cell"); // as the file holds it
    // A formula at the start of the cell gets an apostrophe in front.
    QTest::newRow("formula at the start") << "=1+1"
                                          << "'=1+1";
    // A reader splits this name at ';' into two cells. The second begins a formula, so the
    // apostrophe goes right after the separator, and "Dry" is left alone.
    QTest::newRow("formula after the separator") << "Dry;=cmd|' /C calc'!A0"
                                                 << "Dry;'=cmd|' /C calc'!A0";
    // A tab starts a cell too, so the apostrophe goes after it.
    QTest::newRow("formula after a tab") << "Dry\t+SUM(1+1)"
                                         << "Dry\t'+SUM(1+1)";
    // A break is a blank, within the cell: no reader starts a cell or a line there.
    QTest::newRow("formula after a carriage return") << "Dry\r=1+1"
                                                     << "Dry =1+1";
    QTest::newRow("formula after a line feed") << "Dry\n@SUM(1+1)"
                                               << "Dry @SUM(1+1)";
    // The line feed becomes a blank, so the cell after ';' reads "+1 &HYPERLINK(...)". That is no
    // longer a plain signed number, so it gets the apostrophe.
    QTest::newRow("signed number, a line feed and a formula's rest") << "Dry;+1\n&HYPERLINK(\"x\")"
                                                                     << "Dry;'+1 &HYPERLINK(\"x\")";
    // A leading tab: the cell at the start gets an apostrophe, and so does the cell after the tab.
    QTest::newRow("tab at the start") << "\t=1+1"
                                      << "'\t'=1+1";
    // A plain signed number stays as it is.
    QTest::newRow("signed number after the separator") << "Dry;-12.5"
                                                       << "Dry;-12.5";
    // A minus alone is no number and gets the apostrophe.
    QTest::newRow("minus alone after a tab") << "Dry\t-"
                                             << "Dry\t'-";
    // An equals sign that does not stand at a cell start is left alone.
    QTest::newRow("equals sign inside") << "Gross = 12 t"
                                        << "Gross = 12 t";
    // A reader takes a cell that begins with a quote as quoted: what stands inside counts.
    QTest::newRow("formula in quotes") << "\"=2+2\""
                                       << "'\"=2+2\"";
    QTest::newRow("plus in quotes") << "\"+2+2\""
                                    << "'\"+2+2\"";
    // The separator inside the quotes does not change the result: the apostrophe goes before the
    // opening quote.
    QTest::newRow("at in quotes, a separator inside") << "\"@SUM(1;2)\""
                                                      << "'\"@SUM(1;2)\"";
    QTest::newRow("formula in quotes after the separator") << "x;\"=4+4\""
                                                           << "x;'\"=4+4\"";
    // A blank before the quote still counts as the cell start, so the apostrophe goes first.
    QTest::newRow("formula in quotes after a blank") << " \"=7+7\""
                                                     << "' \"=7+7\"";
    // A reader that divides only at tabs would append the rest of the row to it.
    QTest::newRow("signed number in quotes") << "\"-12.50\""
                                             << "'\"-12.50\"";
}

// A text file has no quotes: a reader starts a cell after the separator or a tab, so no
// such start may begin a formula; a line break is a blank; numbers stay numbers.
void TestFrmWeightingList::saveListTextKeepsEveryCellStartInert()
{
    QFETCH(QString, typeName);
    QFETCH(QString, cell);
    // A type 302 named by the data row; it is given to weighing 305 below.
    QVERIFY(
        m_case->db().exec("insert into WEIGHTING_TYPE (ID, NAME, ID_AUTHOR) values (302, :N, 1)", {{"N", typeName}}));
    QVERIFY(m_case->db().exec("update WEIGHTING set ID_WEIGHTING_TYPE = 302 where ID = 305"));
    // Separator 1, ';', which the expected row below is built with.
    TManagerSettings::GetInstance()->Current()->SetIdExportSeparator(1);
    const QString file = m_case->db().dataDir().path() + QStringLiteral("list.txt");
    m_desktop->saveFileName = file;
    TFormWeightingList *w = openWindow();
    w->actSaveList->trigger();
    // The raw bytes, read without any stripping.
    const QByteArray bytes = TestDataDir::readFile(file);
    // Weighing 305 (number 5, scale "Weighbridge"): its type, then gross, tare, net, unit.
    const QByteArray row = ";Weighbridge;" + cell.toUtf8() + ";7.000;1.000;6.000;kg\n";
    // 305's row must hold the cell exactly as the data row gives it.
    QVERIFY2(bytes.contains(row), bytes.constData());
    // The split points are separator, tab, CR and LF, every place where a reader may start a cell.
    static const QRegularExpression starts(QStringLiteral("[;\t\r\n]"));
    // A plain signed number: a sign, then digits with an optional decimal part, or a point or
    // comma followed by digits. "-12.5" and "+.5" match; "-" and "+1 &..." do not.
    static const QRegularExpression number(QStringLiteral("^[+-](\\d+([.,]\\d*)?|[.,]\\d+)$"));
    // Every piece that begins with =, +, - or @ must be such a number; a piece beginning with the
    // apostrophe is not looked at.
    for (const QString &piece : QString::fromUtf8(bytes).split(starts)) {
        if (piece.startsWith(u'=') || piece.startsWith(u'+') || piece.startsWith(u'-') || piece.startsWith(u'@'))
            QVERIFY2(number.match(piece).hasMatch(), qPrintable(piece));
    }
    // Nor does a spreadsheet that reads quotes find one, however it divides the lines.
    QCOMPARE(SpreadsheetReader::formulaCells(QString::fromUtf8(bytes), u';'), QStringList());
}

void TestFrmWeightingList::saveListFailedWriteSaysSo()
{
    // A path inside a folder that does not exist, so the write fails.
    const QString missing = m_case->db().dataDir().path() + QStringLiteral("no-such-folder/list.csv");
    m_desktop->saveFileName = missing;
    TFormWeightingList *w = openWindow();
    w->actSaveList->trigger();
    QVERIFY(!QFile::exists(missing));
    // Exactly one error box, and it names the file.
    QCOMPARE(m_boxes->count(MessageBoxKind::Error), 1);
    QVERIFY2(m_boxes->last().text.contains(QLatin1String("list.csv")), qPrintable(m_boxes->last().text));
}

void TestFrmWeightingList::chartAndPicturesLoadWhenFirstShown()
{
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    // A photo for weighing 305, camera 1, type 0.
    QVERIFY(m_case->db().exec("insert into WEIGHTING_PHOTO (ID, ID_WEIGHTING, CAMERA_NBR, PHOTO_TYPE, FILE_PHOTO, "
                              "ID_AUTHOR) values (1301, 305, 1, 0, :B, 1)",
                              {{"B", bytes}}));
    TFormWeightingList *w = openWindow();
    // Waits until the window is shown, so the tab rectangles are laid out and the click lands on
    // the tab.
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QTabBar *tabs = w->pageControl->tabBar();
    // The user clicks the Chart tab: its series are there without a refresh.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(TFormWeightingList::TabChart).center());
    QCOMPARE(w->pageControl->currentIndex(), int(TFormWeightingList::TabChart));
    QChart *chart = qobject_cast<QChartView *>(w->chartView)->chart();
    QCOMPARE(chart->series().size(), 5);
    const int shown = qobject_cast<QXYSeries *>(chart->series().at(0))->count();
    QVERIFY(shown > 0);
    // A refresh after the first showing draws the same number of points.
    w->actRefresh->trigger();
    QCOMPARE(qobject_cast<QXYSeries *>(chart->series().at(0))->count(), shown);
    // The Pictures tab shows the photo of the weighing that has one.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(TFormWeightingList::TabPictures).center());
    QCOMPARE(w->pageControl->currentIndex(), int(TFormWeightingList::TabPictures));
    // The pictures tab shows one card, and it has the focus.
    QCOMPARE(w->cardPhotos->count(), 1);
    QCOMPARE(w->cardPhotos->FocusedWeighingId(), 305);
    // Switching tabs raises no message box.
    QCOMPARE(m_boxes->count(), 0);
}

void TestFrmWeightingList::chartInTheMainWindow()
{
    // A second weighing type, used on both scales.
    QVERIFY(m_case->weightingType(302, "Dispatch", {}));
    // With these links scale 301 offers Intake and Dispatch and scale 302 offers only Dispatch, as
    // checked further down.
    QVERIFY(m_case->link(302, 301, 302));
    QVERIFY(m_case->link(303, 302, 302));
    {
        // The settings are written and saved before the station is started.
        TIniXml ini(m_case->settingsFile);
        ini.WriteString(QStringLiteral("DATABASE/IS_LOCAL"), QStringLiteral("1"));
        ini.WriteString(QStringLiteral("GENERAL/LANGUAGE"), QStringLiteral("2"));
        QVERIFY(ini.Save());
    }
    // The station's main window, its administrator logged in through the login window.
    QString why;
    // startStation puts the reason into why when the station cannot start.
    const std::unique_ptr<TFormMainTarvalo> station = startStation(QStringLiteral("Scale-hall-7"), &why);
    QVERIFY2(station, qPrintable(why));
    TFormMainTarvalo &main = *station;
    QAction *entry = main.Action(QStringLiteral("actWeightings"));
    // Waited for rather than checked once.
    QTRY_VERIFY(entry->isEnabled());

    // "Weighings list" on the ribbon's Tables tab.
    main.ribbon->setCurrentTab(main.Tab(QStringLiteral("rtElements")));
    RibbonButton *open = main.Group(QStringLiteral("bmbWeightings"))->buttonFor(entry);
    QVERIFY(open);
    QTest::mouseClick(open, Qt::LeftButton, {}, open->rect().center());
    // Found among the main window's child windows by its class name.
    auto *w = qobject_cast<TFormWeightingList *>(main.FindChildWindow(QStringLiteral("TFormWeightingList")));
    QVERIFY(w);
    // The ribbon merges the window's own bar into a tab; the test waits until the merged child is
    // this window.
    QTRY_COMPARE(main.ribbon->mergedChild(), static_cast<QWidget *>(w));
    RibbonTab *merged = main.ribbon->mergedTab();
    QVERIFY(merged);
    // The merged tab's button for an action, or null when no group holds one.
    const auto ribbonButton = [merged](QAction *action) -> RibbonButton * {
        for (RibbonGroup *group : merged->groups())
            if (RibbonButton *b = group->buttonFor(action))
                return b;
        return nullptr;
    };
    // The weighings tab offers no scale or type choice.
    QVERIFY(merged->isAncestorOf(w->cmbScale));
    QVERIFY(merged->isAncestorOf(w->cmbTypes));
    // The choices live in the merged tab but are hidden while the weighings tab is shown.
    QVERIFY(!w->cmbScale->isVisibleTo(&main));
    QVERIFY(!w->cmbTypes->isVisibleTo(&main));

    // The Chart tab: both choices show in the ribbon, the series of the period drawn.
    QTabBar *tabs = w->pageControl->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(TFormWeightingList::TabChart).center());
    QCOMPARE(w->pageControl->currentIndex(), int(TFormWeightingList::TabChart));
    // Switching tabs keeps the same merged ribbon tab.
    QCOMPARE(main.ribbon->mergedTab(), merged);
    QVERIFY(w->cmbScale->isVisibleTo(&main));
    QVERIFY(w->cmbTypes->isVisibleTo(&main));
    QVERIFY(w->cmbScale->isEnabled() && w->cmbTypes->isEnabled());
    QVERIFY(merged->isAncestorOf(w->cmbScale));
    auto *view = qobject_cast<QChartView *>(w->chartView);
    QVERIFY(view);
    QChart *chart = view->chart();
    // Each series' name, whether it is drawn as points (scatter) or as a line, and whether it is
    // visible at the start; both lines start hidden.
    struct Expected
    {
        QString name;
        bool points;
        bool visible;
    };
    const QList<Expected> expected{{"Net - points", true, true},
                                   {"Net - line", false, false},
                                   {"Gross - points", true, true},
                                   {"Gross - line", false, false},
                                   {"Deleted weighings", true, true}};
    // value() gives null past the end, and qobject_cast of null stays null.
    const auto series = [chart](int index) { return qobject_cast<QXYSeries *>(chart->series().value(index)); };
    const auto counts = [&] {
        QList<int> list;
        for (int i = 0; i < chart->series().size(); ++i)
            list << series(i)->count();
        return list;
    };
    QCOMPARE(chart->series().size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        QXYSeries *s = series(i);
        QCOMPARE(s->name(), expected.at(i).name);
        QCOMPARE(s->isVisible(), expected.at(i).visible);
        if (expected.at(i).points)
            QVERIFY2(qobject_cast<QScatterSeries *>(s), qPrintable(s->name()));
        else
            QVERIFY2(qobject_cast<QLineSeries *>(s) && !qobject_cast<QScatterSeries *>(s), qPrintable(s->name()));
    }
    // Yesterday's and today's kept weighings; the deleted one of today apart.
    QCOMPARE(counts(), (QList<int>{3, 3, 3, 3, 1}));

    // One weighing in the period (yesterday's): a point, drawn where its values are.
    w->edtFrom->setValue(QDateTime(m_today.addDays(-1), QTime(0, 0)));
    w->edtTo->setValue(QDateTime(m_today.addDays(-1), QTime(23, 59, 59)));
    // Refresh is clicked on its ribbon button, as a user would click it.
    RibbonButton *refresh = ribbonButton(w->actRefresh);
    QVERIFY(refresh && refresh->isVisibleTo(&main));
    QTest::mouseClick(refresh, Qt::LeftButton, {}, refresh->rect().center());
    // One point in each series, and no deleted weighing.
    QCOMPARE(counts(), (QList<int>{1, 1, 1, 1, 0}));
    // x is the weighing's time in milliseconds since the epoch; y is the net, 1.5 − 0.25 = 1.25.
    QCOMPARE(series(TFormWeightingList::SeriesNetPoints)->at(0),
             QPointF(qreal(QDateTime(m_today.addDays(-1), QTime(10, 0)).toMSecsSinceEpoch()), 1.25));
    // Waits until the view is laid out before any pixels are read.
    QTRY_VERIFY(view->isVisible() && view->width() > 100);
    // The colour shown where a series' first point lies, once the chart is laid out; none
    // when its marker is not drawn whole inside the plot area.
    const auto shownAtPoint = [&](QXYSeries *s) {
        // Maps the point into the chart. With r half the marker size, the plot area shrunk by r on
        // each side must contain it.
        const QPointF scene = chart->mapToPosition(s->at(0), s);
        const qreal r = qobject_cast<QScatterSeries *>(s)->markerSize() / 2;
        // Returns 0 so that the QTRY below keeps polling until the marker lies whole inside.
        if (!chart->plotArea().adjusted(r, r, -r, -r).contains(scene))
            return QRgb(0);
        const QPoint at = view->viewport()->mapTo(view, view->mapFromScene(scene));
        // The colour of a grab of the view at that spot.
        return view->grab().toImage().pixelColor(at).rgb();
    };
    // Both point series are drawn in their own colour; waited for.
    for (int i : {int(TFormWeightingList::SeriesNetPoints), int(TFormWeightingList::SeriesGrossPoints)})
        QTRY_COMPARE(shownAtPoint(series(i)), series(i)->color().rgb());

    // The legend's check boxes switch the lines on, and they stay on through a refresh.
    const auto legendBox = [view](const QString &name) {
        // The legend box whose text equals the series name, or null.
        for (QCheckBox *box : view->findChildren<QCheckBox *>())
            if (box->text() == name)
                return box;
        return static_cast<QCheckBox *>(nullptr);
    };
    // Each series has a visible box, ticked exactly when the series is visible.
    for (const Expected &e : expected) {
        QCheckBox *box = legendBox(e.name);
        QVERIFY2(box && box->isVisibleTo(&main), qPrintable(e.name));
        QCOMPARE(box->isChecked(), e.visible);
    }
    QCheckBox *netLine = legendBox(QStringLiteral("Net - line"));
    // Ticking the net line shows it, while the gross line stays hidden.
    QTest::mouseClick(netLine, Qt::LeftButton, {}, netLine->rect().center());
    QVERIFY(series(TFormWeightingList::SeriesNetLine)->isVisible());
    QVERIFY(!series(TFormWeightingList::SeriesGrossLine)->isVisible());
    QCheckBox *grossLine = legendBox(QStringLiteral("Gross - line"));
    QTest::mouseClick(grossLine, Qt::LeftButton, {}, grossLine->rect().center());
    QVERIFY(series(TFormWeightingList::SeriesGrossLine)->isVisible());
    // The period goes back to yesterday through today.
    w->edtFrom->setValue(QDateTime(m_today.addDays(-1), QTime(0, 0)));
    w->edtTo->setValue(QDateTime(m_today, QTime(23, 59, 59)));
    QTest::mouseClick(refresh, Qt::LeftButton, {}, refresh->rect().center());
    // The refresh keeps the user's ticks.
    QCOMPARE(counts(), (QList<int>{3, 3, 3, 3, 1}));
    QVERIFY(series(TFormWeightingList::SeriesNetLine)->isVisible());
    QVERIFY(series(TFormWeightingList::SeriesGrossLine)->isVisible());
    // Ticked off again, a line is gone.
    QTest::mouseClick(netLine, Qt::LeftButton, {}, netLine->rect().center());
    QVERIFY(!series(TFormWeightingList::SeriesNetLine)->isVisible());
    QVERIFY(series(TFormWeightingList::SeriesNetPoints)->isVisible());

    // A scale offers the types linked to it; "All scales" none but all.
    const auto items = [](QComboBox *box) {
        // The texts of a combo box, in order.
        QStringList list;
        for (int i = 0; i < box->count(); ++i)
            list << box->itemText(i);
        return list;
    };
    // The chart manager's filter follows the combo boxes at once, before any refresh.
    TInputForRefreshList *filter = TManagerChartWeightingList::GetInstance()->Filter();
    // With all scales chosen, the type choice holds only the all-types entry.
    QCOMPARE(items(w->cmbTypes), QStringList{strtxtFormWeightingList004});
    w->cmbScale->setCurrentIndex(w->cmbScale->findData(301));
    QCOMPARE(items(w->cmbTypes), (QStringList{strtxtFormWeightingList004, "Intake", "Dispatch"}));
    // A change of scale resets the type to the all-types entry.
    QCOMPARE(w->cmbTypes->currentIndex(), 0);
    QCOMPARE(filter->IdScale, 301);
    w->cmbTypes->setCurrentIndex(w->cmbTypes->findText(QStringLiteral("Dispatch")));
    QCOMPARE(filter->IdWeightingType, 302);
    // The choices count from the next refresh: no weighing of that type.
    QCOMPARE(counts(), (QList<int>{3, 3, 3, 3, 1}));
    QTest::mouseClick(refresh, Qt::LeftButton, {}, refresh->rect().center());
    // No weighing of type Dispatch exists, so every series is empty.
    QCOMPARE(counts(), (QList<int>{0, 0, 0, 0, 0}));
    w->cmbScale->setCurrentIndex(w->cmbScale->findData(302));
    QCOMPARE(items(w->cmbTypes), (QStringList{strtxtFormWeightingList004, "Dispatch"}));
    QCOMPARE(w->cmbTypes->currentIndex(), 0);
    QCOMPARE(filter->IdScale, 302);
    // The type reset also clears the type filter to 0.
    QCOMPARE(filter->IdWeightingType, 0);
    w->cmbScale->setCurrentIndex(0);
    QCOMPARE(items(w->cmbTypes), QStringList{strtxtFormWeightingList004});
    // Index 0 is all scales, so the scale filter becomes 0.
    QCOMPARE(filter->IdScale, 0);
    QTest::mouseClick(refresh, Qt::LeftButton, {}, refresh->rect().center());
    QCOMPARE(counts(), (QList<int>{3, 3, 3, 3, 1}));

    // The Pictures tab keeps the choices; the Weighings tab puts them away again.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(TFormWeightingList::TabPictures).center());
    // The pictures tab keeps the choices visible.
    QVERIFY(w->cmbScale->isVisibleTo(&main));
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(TFormWeightingList::TabWeighings).center());
    QVERIFY(!w->cmbScale->isVisibleTo(&main));
    QVERIFY(!w->cmbTypes->isVisibleTo(&main));

    // Closed, the window takes its bar back and the ribbon its tab.
    RibbonButton *close = ribbonButton(w->actClose);
    QVERIFY(close);
    // QPointer turns null once the window is deleted.
    QPointer<TFormWeightingList> closing = w;
    QTest::mouseClick(close, Qt::LeftButton, {}, close->rect().center());
    // The close button on the ribbon destroys the window, and the merged tab goes away with it.
    QTRY_VERIFY(closing.isNull());
    QVERIFY(!main.ribbon->mergedTab());
    QVERIFY(m_boxes->texts().isEmpty());
    // The whole run shows no box and logs no error.
    QVERIFY2(m_errors->entries.isEmpty(), qPrintable(m_errors->all()));
}

TARVALO_TEST_MAIN(TestFrmWeightingList)
#include "tst_frmweightinglist.moc"
