#include "core/cManagerSettings.h"
#include "core/frmMainTarvalo.h"
#include "core/uIniXml.h"
#include "masterdata/cManagerCamera.h"
#include "platform/gridview.h"
#include "platform/language.h"
#include "platform/messageboxsink.h"
#include "platform/nullabledatetimeedit.h"
#include "platform/ribbon/ribbon.h"
#include "platform/videograbber.h"
#include "seriesfixture.h"
#include "support/framedscreen.h"
#include "support/gridhelpers.h"
#include "support/stationstart.h"
#include "weighing/cDataSourceSeries.h"
#include "weighing/cManagerReports.h"
#include "weighing/cManagerWeightingList.h"
#include "weighing/frmReportCreator.h"
#include "weighing/frmScale.h"
#include "weighing/frmSeries.h"
#include "weighing/frmVideoGrab.h"
#include "weighing/frmWeightingList.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSet>

using namespace SeriesFixture;

// Tarvalo's windows as a person sees them on a station's smallest screen (1366 x 768)
// under a real window manager, in each of its languages: the main window, every window
// its ribbon opens (the settings dialog, the types windows, the report wizard, the lists
// and series windows, the scale window and the camera window of a scale that saves
// pictures), the previews of a weighing's ticket, a series' ticket and a report, the
// stored weighing and the save dialog. Each lies wholly on the screen once the window
// manager has framed it, shows every command of its bars and every button whole.

namespace {
const QString kPassword = QStringLiteral("Sekret-123");

QRect globalRect(const QWidget *w)
{
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

// What the operator works with in a scale window: the preview must cover none of it.
QList<QPair<QString, QRect>> controlsOf(QWidget *scaleWindow)
{
    QList<QPair<QString, QRect>> controls;
    for (QWidget *w : scaleWindow->findChildren<QWidget *>()) {
        if (!w->isVisible() || w->window() != scaleWindow->window())
            continue;
        if (qobject_cast<QAbstractButton *>(w) || qobject_cast<QAbstractSpinBox *>(w) || qobject_cast<QComboBox *>(w)
            || qobject_cast<QLineEdit *>(w) || qobject_cast<QAbstractSlider *>(w))
            controls << qMakePair(w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                                            : w->objectName(),
                                  globalRect(w));
    }
    return controls;
}
} // namespace

class TestStationFramed : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void everyWindowWholeOnTheScreen_data();
    void everyWindowWholeOnTheScreen();

private:
    // Looks at every top-level window shown that was not seen yet.
    void lookAtNewWindows(QStringList &problems);
    void checkCameraWindow(TFormVideoGrab *camera, QStringList &problems);
    void previews(QStringList &problems);

    std::unique_ptr<MessageBoxSink> m_boxes;
    std::unique_ptr<SeriesCase> m_case;
    QSet<QWidget *> m_seen;
    bool m_cameraSeen = false;
};

void TestStationFramed::initTestCase()
{
    TARVALO_REQUIRE_FRAMED_SCREEN();
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QCOMPARE(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1366, 768));
    QString error;
    QVERIFY2(VideoDevices::Available(&error), qPrintable(error));
    VideoDevices::SetTestPatternCount(1);
}

void TestStationFramed::init()
{
    m_boxes = std::make_unique<MessageBoxSink>();
    m_case = std::make_unique<SeriesCase>();
    QVERIFY2(m_case->isValid(), qPrintable(m_case->errorString()));
    QVERIFY(m_case->ok);
    QVERIFY(m_case->fill());
    m_seen.clear();
    m_cameraSeen = false;
}

void TestStationFramed::cleanup()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_case.reset();
    m_boxes.reset();
    LanguageDispatcher::instance().setActiveLanguage(LanguageDispatcher::Polish);
}

void TestStationFramed::everyWindowWholeOnTheScreen_data()
{
    QTest::addColumn<int>("language");
    QTest::addRow("Polish") << int(LanguageDispatcher::Polish);
    QTest::addRow("English") << int(LanguageDispatcher::English);
    QTest::addRow("German") << int(LanguageDispatcher::German);
    QTest::addRow("Spanish") << int(LanguageDispatcher::Spanish);
}

void TestStationFramed::lookAtNewWindows(QStringList &problems)
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || m_seen.contains(w) || w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip)
            continue;
        m_seen.insert(w);
        const QString name = QString::fromLatin1(w->metaObject()->className());
        QPointer<QWidget> guarded(w);
        const bool framed = FramedScreen::waitFramed(w);
        // A window that went meanwhile has nothing to show.
        if (!guarded || !guarded->isVisible())
            continue;
        if (!framed) {
            problems << QStringLiteral("%1: not framed by the window manager").arg(name);
            continue;
        }
        problems << FramedScreen::problemsOf(w, name);
        if (auto *camera = qobject_cast<TFormVideoGrab *>(w))
            checkCameraWindow(camera, problems);
    }
}

// The camera window of a scale that saves pictures: no border icons asked for, a close
// refused, over none of the scale window's controls.
void TestStationFramed::checkCameraWindow(TFormVideoGrab *camera, QStringList &problems)
{
    m_cameraSeen = true;
    // openbox keeps a close in every title bar whatever a window asks: the window has a
    // border without a title bar, asks for moving only, and refuses a close by key.
    const QStringList allowed = FramedScreen::allowedActions(camera);
    if (allowed.isEmpty() || allowed.contains(QStringLiteral("MAXIMIZE_HORZ")) || allowed.contains(QStringLiteral("RESIZE")))
        problems << QStringLiteral("camera window: the window manager offers %1").arg(allowed.join(QLatin1Char(' ')));
    const int titleBar = camera->geometry().top() - camera->frameGeometry().top();
    if (titleBar != camera->frameGeometry().bottom() - camera->geometry().bottom())
        problems << QStringLiteral("camera window: a title bar of %1 px with the window manager's buttons").arg(titleBar);
    if (camera->close() || !camera->isVisible())
        problems << QStringLiteral("camera window: closed while its scale window is open");
    auto *scale = qobject_cast<TFormScale *>(camera->parentWidget());
    if (!scale) {
        problems << QStringLiteral("camera window: no scale window owns it");
        return;
    }
    const QRect frame = camera->frameGeometry();
    for (const auto &[name, rect] : controlsOf(scale)) {
        if (frame.intersects(rect))
            problems << QStringLiteral("camera window: %1 covers the scale window's %2 at %3")
                            .arg(FramedScreen::rectText(frame), name, FramedScreen::rectText(rect));
    }
}

void TestStationFramed::previews(QStringList &problems)
{
    const auto look = [&](QWidget *window) {
        problems << FramedScreen::problemsOf(window, QString::fromLatin1(window->metaObject()->className()) + QLatin1Char(' ')
                                                         + window->windowTitle());
    };
    // A weighing's ticket, its stored weighing and the list's save dialog.
    TFormWeightingList *list = TFormWeightingList::Instance();
    QVERIFY(list);
    list->edtFrom->setValue(QDateTime(kDay, QTime(0, 0)));
    list->edtTo->setValue(QDateTime(kDay, QTime(23, 59, 59)));
    list->actRefresh->trigger();
    QVERIFY(list->gridWeighings->focusRow(TManagerWeightingList::GetInstance()->Query()->RowOfId(501)));
    QVERIFY(FramedScreen::inspectModal([&] { list->actWeightReceipt->trigger(); }, look));
    QVERIFY(FramedScreen::inspectModal([&] { list->actSaveList->trigger(); }, look));
    // The stored weighing opens modally over the list.
    QVERIFY(FramedScreen::inspectModal([&] { list->actEdit->trigger(); }, look));

    // A series' ticket.
    TFormSeries *series = TFormSeries::Instance();
    QVERIFY(series);
    GridTableView *view = series->gridSeriesTableView();
    QVERIFY(view->focusRow(GridHelpers::rowOfId(view, 801, TDataSourceSeries::colId)));
    QVERIFY(FramedScreen::inspectModal([&] { series->actSeriesPrint->trigger(); }, look));

    // A report from the wizard (its preview has no parent window).
    TFormReportCreator wizard(nullptr, QDateTime(kDay, QTime(0, 0)), QDateTime(kDay, QTime(23, 59, 59)));
    wizard.show();
    wizard.rbSelectedDate->click();
    wizard.deDay->setValue(QDateTime(kDay, QTime(0, 0)));
    wizard.cbScale->setCurrentIndex(wizard.cbScale->findData(m_case->scaleId));
    wizard.cbWeightingType->setCurrentIndex(wizard.cbWeightingType->findData(kType));
    wizard.btnStep1Forward->click();
    // Four fields: number, date, gross and net.
    TManagerReports *reports = TManagerReports::GetInstance();
    QAbstractItemModel *fields = reports->GetFieldsDataSource();
    for (int row = 0; row < reports->Fields().Count(); ++row)
        fields->setData(fields->index(row, TDataSourceReportFields::ColChecked),
                        QList<int>{-7, -2, -5, -3}.contains(reports->Fields().At(row)->IdField()), Qt::EditRole);
    wizard.btnStep2Forward->click();
    wizard.cbSortField->setCurrentIndex(0);
    QVERIFY(wizard.btnDoReport->isEnabled());
    QVERIFY(FramedScreen::inspectModal([&] { wizard.btnDoReport->click(); }, look));
}

void TestStationFramed::everyWindowWholeOnTheScreen()
{
    QFETCH(int, language);
    // The test scale saves a camera's pictures; the station speaks the language.
    TManagerCamera *cameras = TManagerCamera::GetInstance();
    cameras->ReloadNeeded = true;
    TObjectList<TCamera> &edit = cameras->GetEditCameras();
    QCOMPARE(edit.Count(), 4);
    edit.At(0)->SetIsEnabled(true);
    edit.At(0)->SetCameraType(TCamera::TypeAnalog);
    int pattern = -1;
    const QList<VideoDeviceInfo> devices = VideoDevices::List();
    for (int i = 0; i < devices.size() && pattern < 0; ++i)
        if (devices.at(i).IsTestPattern)
            pattern = i;
    edit.At(0)->SetVideoSource(pattern);
    TResultRec saved;
    cameras->SaveCameras(saved);
    QVERIFY2(saved.Success, qPrintable(saved.Msg));
    cameras->ReloadNeeded = true;
    QVERIFY(m_case->configureScale(TScale::TestScaleId, [](TScale &s) {
        s.SetIsActive(true);
        s.SetIdUnit(25);
        s.SetNormalWeighing(true);
        s.SetCameraHandlingEnabled(true);
        s.SetCameraSavePictures(true);
        s.SetCamera1Enabled(true);
    }));
    QVERIFY(m_case->link(371, TScale::TestScaleId, kType, true));
    {
        TIniXml ini(m_case->settingsFile);
        ini.WriteString(QStringLiteral("DATABASE/IS_LOCAL"), QStringLiteral("1"));
        ini.WriteString(QStringLiteral("GENERAL/LANGUAGE"), QString::number(language));
    }
    QString why;
    std::unique_ptr<TFormMainTarvalo> main = startStation(kPassword, &why);
    QVERIFY2(main, qPrintable(why));
    QCOMPARE(LanguageDispatcher::instance().activeLanguage(), language);
    QStringList problems;
    lookAtNewWindows(problems);

    // Every window the ribbon opens, the settings dialog first (with child windows open
    // it would ask to close them); the frame's own entries aside.
    QList<QAction *> entries;
    for (RibbonTab *tab : main->ribbon->tabs()) {
        if (tab == main->Tab(QStringLiteral("rtWindows")))
            continue;
        for (RibbonGroup *group : tab->groups())
            for (QAction *a : group->actions())
                if (a->isVisible() && a->isEnabled() && !entries.contains(a)
                    && !QStringList{QStringLiteral("rgiViewStyle"), QStringLiteral("actAppHelp"),
                                    QStringLiteral("actSupportOnline"), QStringLiteral("actAppClose"),
                                    QStringLiteral("actTerminalList")}
                            .contains(a->objectName()))
                    entries << a;
    }
    entries.removeAll(main->Action(QStringLiteral("actSettings")));
    entries.prepend(main->Action(QStringLiteral("actSettings")));
    QVERIFY(entries.size() >= 12);
    for (QAction *entry : std::as_const(entries)) {
        const QString name = entry->objectName() + QLatin1Char(' ') + entry->text();
        FramedScreen::inspectModal([&] { entry->trigger(); },
                                   [&](QWidget *modal) { problems << FramedScreen::problemsOf(modal, name); });
        QCoreApplication::processEvents();
        // A child window comes inside the main window, whose bars show its commands.
        problems << FramedScreen::problemsOf(main.get(), QStringLiteral("main window after ") + name);
        lookAtNewWindows(problems);
        QVERIFY2(!QApplication::activeModalWidget(), qPrintable(name));
    }
    QVERIFY2(m_cameraSeen, "no camera window came with the test scale's window");
    previews(problems);
    problems.removeDuplicates();
    // Every problem in the log: a failure's own message is cut after a few lines.
    for (const QString &problem : std::as_const(problems))
        qWarning().noquote() << problem;
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    QVERIFY(main->close());
}

TARVALO_TEST_MAIN_FRAMED(TestStationFramed, 1366, 768)

#include "tst_stationframed.moc"
