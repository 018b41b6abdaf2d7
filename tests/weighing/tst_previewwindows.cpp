/*
 * Opens each print preview (weighing ticket, series ticket and report) through the same windows
 * and actions an operator uses, in each of four languages, and checks where the preview lands.
 * previewsOpenedBy runs an opening routine while a polling timer waits for the modal preview,
 * records its geometry and title, and rejects it so the modal loop returns. init builds a filled
 * series case and installs navigation before each row. cleanup deletes the form singletons and
 * restores Polish and the default report texts, so no row inherits another's state.
 */
#include "app/uDesktopWiring.h"
#include "core/uHelpFunctions.h"
#include "platform/gridview.h"
#include "platform/language.h"
#include "platform/messageboxsink.h"
#include "platform/nullabledatetimeedit.h"
#include "report/reportpreview.h"
#include "report/reporttexts.h"
#include "seriesfixture.h"
#include "support/desktopdoubles.h"
#include "support/gridhelpers.h"
#include "support/testmainonscreen.h"
#include "weighing/cManagerReports.h"
#include "weighing/cManagerWeightingList.h"
#include "weighing/frmReportCreator.h"
#include "weighing/frmSeries.h"
#include "weighing/frmWeightingList.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>

#include <functional>

using namespace SeriesFixture;
using namespace GridHelpers;

// The print previews on the smallest screen a station has (1366 x 768), opened as the
// operator opens them, in each of the program's languages: a page preview is taller than
// that screen, and must still come wholly on it.

namespace {

// What a preview that came up showed of itself.
struct SeenPreview
{
    // Outer geometry including the window frame, so the check covers the decorations as well as
    // the client area.
    QRect frame;
    // The available area of the screen the preview is on, which leaves out space the system
    // reserves, such as a taskbar.
    QRect available;
    QString title;
};

// Runs open, which brings up a modal preview, and closes the preview once it shows.
QList<SeenPreview> previewsOpenedBy(const std::function<void()> &open)
{
    QList<SeenPreview> seen;
    // Started before open, because open blocks in the preview's modal loop and only that loop's
    // event processing lets the timer fire; every 20 ms it looks for a visible preview.
    QTimer catcher;
    catcher.setInterval(20);
    QObject::connect(&catcher, &QTimer::timeout, [&] {
        // Ticks that come before the preview is shown, or while another modal window is up, are
        // ignored until a visible ReportPreviewDialog is the active modal widget.
        auto *preview = qobject_cast<ReportPreviewDialog *>(QApplication::activeModalWidget());
        if (!preview || !preview->isVisible())
            return;
        seen << SeenPreview{preview->frameGeometry(), preview->screen()->availableGeometry(), preview->windowTitle()};
        // Rejecting ends the modal loop so open returns; if nothing modal ever appears, open
        // returns by itself and the list stays empty.
        preview->reject();
    });
    catcher.start();
    open();
    catcher.stop();
    return seen;
}

} // namespace

// Twelve data rows, each opening one preview under one language on a screen of fixed size.
class TestPreviewWindows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void previewInsideTheScreen_data();
    void previewInsideTheScreen();

private:
    // The weighing list on the series' day, its first weighing's ticket.
    void weighingTicket();
    // The series list, the ticket of series "Quarry 1".
    void seriesTicket();
    // The report wizard through its three steps to the report.
    void report();

    // Created fresh for every row, so the count checked after the preview holds only what that row
    // raised.
    std::unique_ptr<MessageBoxSink> m_boxes;
    std::unique_ptr<SeriesCase> m_case;
    // Lives for the whole test, while m_installed puts it in place for one row at a time.
    TTarvaloNavigation m_navigation;
    std::unique_ptr<NavigationInstalled> m_installed;
};

void TestPreviewWindows::initTestCase()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    QVERIFY(screen);
    // The test's main asks for a screen of this size; any other size would measure a different
    // case, so the run stops here.
    QCOMPARE(screen->geometry(), QRect(0, 0, 1366, 768));
}

void TestPreviewWindows::init()
{
    m_boxes = std::make_unique<MessageBoxSink>();
    m_case = std::make_unique<SeriesCase>();
    QVERIFY2(m_case->isValid(), qPrintable(m_case->errorString()));
    QVERIFY(m_case->ok);
    QVERIFY(m_case->fill());
    m_installed = std::make_unique<NavigationInstalled>(&m_navigation);
}

void TestPreviewWindows::cleanup()
{
    // The forms go before the navigation and the list manager are released; then the language and
    // report texts return to their defaults for the next row.
    delete TFormWeightingList::Instance();
    delete TFormSeries::Instance();
    m_installed.reset();
    TManagerWeightingList::ReleaseInstance();
    m_case.reset();
    m_boxes.reset();
    LanguageDispatcher::instance().setActiveLanguage(LanguageDispatcher::Polish);
    ReportTexts::resetToDefaults();
}

void TestPreviewWindows::weighingTicket()
{
    TFormWeightingList *list = TFormWeightingList::GetInstance();
    list->show();
    // The whole of kDay, from midnight to 23:59:59, so refresh lists the series' weighings and row
    // id 501 can be focused.
    list->edtFrom->setValue(QDateTime(kDay, QTime(0, 0)));
    list->edtTo->setValue(QDateTime(kDay, QTime(23, 59, 59)));
    list->actRefresh->trigger();
    // A failing QVERIFY here returns only from this helper; the preview never opens and the test
    // then fails on the count of previews.
    QVERIFY(list->gridWeighings->focusRow(TManagerWeightingList::GetInstance()->Query()->RowOfId(501)));
    list->actWeightReceipt->trigger();
}

void TestPreviewWindows::seriesTicket()
{
    TFormSeries *series = TFormSeries::GetInstance();
    series->show();
    GridTableView *view = series->gridSeriesTableView();
    QVERIFY(view->focusRow(rowOfId(view, 801, TDataSourceSeries::colId)));
    series->actSeriesPrint->trigger();
}

void TestPreviewWindows::report()
{
    TFormReportCreator wizard(nullptr, QDateTime(kDay, QTime(0, 0)), QDateTime(kDay, QTime(23, 59, 59)));
    wizard.show();
    wizard.rbSelectedDate->click();
    wizard.deDay->setValue(QDateTime(kDay, QTime(0, 0)));
    // Scale and weighing type are picked by their item data, not by their text, so the choice
    // holds in every language.
    wizard.cbScale->setCurrentIndex(wizard.cbScale->findData(m_case->scaleId));
    wizard.cbWeightingType->setCurrentIndex(wizard.cbWeightingType->findData(kType));
    QVERIFY(wizard.btnStep1Forward->isEnabled());
    wizard.btnStep1Forward->click();
    // Four fields: number, date, gross and net.
    TManagerReports *m = TManagerReports::GetInstance();
    QAbstractItemModel *fields = m->GetFieldsDataSource();
    for (int row = 0; row < m->Fields().Count(); ++row)
        fields->setData(fields->index(row, TDataSourceReportFields::ColChecked),
                        QList<int>{-7, -2, -5, -3}.contains(m->Fields().At(row)->IdField()), Qt::EditRole);
    wizard.btnStep2Forward->click();
    // Step 2 must lead to step 3, where the sort field and the report button are.
    QCOMPARE(wizard.CurrentStep(), 3);
    wizard.cbSortField->setCurrentIndex(0);
    QVERIFY(wizard.btnDoReport->isEnabled());
    wizard.btnDoReport->click();
}

void TestPreviewWindows::previewInsideTheScreen_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("opened");
    const QList<QPair<int, QString>> languages{{LanguageDispatcher::Polish, QStringLiteral("Polish")},
                                               {LanguageDispatcher::English, QStringLiteral("English")},
                                               {LanguageDispatcher::German, QStringLiteral("German")},
                                               {LanguageDispatcher::Spanish, QStringLiteral("Spanish")}};
    // Four languages by three openings make twelve rows, named like "German, series ticket".
    for (const auto &[language, name] : languages)
        for (const char *opened : {"weighing ticket", "series ticket", "report"})
            QTest::addRow("%s, %s", qPrintable(name), opened) << language << QString::fromLatin1(opened);
}

void TestPreviewWindows::previewInsideTheScreen()
{
    QFETCH(int, language);
    QFETCH(QString, opened);
    // The language of the station, and the engine's texts in it, as the main window sets them.
    LanguageDispatcher::instance().setActiveLanguage(language);
    // The texts come from the localization directory under this language's file name, and a failed
    // load names the path.
    const QString texts = THelpFunctions::GetFrLocalizationDir() + ReportTexts::fileNameForLanguage(language);
    QVERIFY2(ReportTexts::loadFile(texts), qPrintable(texts));

    const QList<SeenPreview> seen = previewsOpenedBy([&] {
        if (opened == QLatin1String("weighing ticket"))
            weighingTicket();
        else if (opened == QLatin1String("series ticket"))
            seriesTicket();
        else
            report();
    });
    // No message box may be raised during the opening, and exactly one preview must be caught.
    QCOMPARE(m_boxes->count(), 0);
    QCOMPARE(seen.size(), 1);
    const SeenPreview &preview = seen.first();
    // The caption starts with the engine's preview caption in the loaded language, which shows
    // that the texts file took effect.
    QVERIFY2(preview.title.startsWith(ReportTexts::text("previewCaption")), qPrintable(preview.title));
    QVERIFY2(preview.available.contains(preview.frame), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                       .arg(preview.frame.x())
                                                                       .arg(preview.frame.y())
                                                                       .arg(preview.frame.width())
                                                                       .arg(preview.frame.height())));
    // A page wants the height: the preview takes as much of it as the screen has.
    QCOMPARE(preview.frame.height(), preview.available.height());
}

TARVALO_TEST_MAIN_ON_SCREEN(TestPreviewWindows, 1366, 768)

#include "tst_previewwindows.moc"
