/*
 * Runs the scale window against a simulated indicator on a pseudo-terminal, with the link's poll
 * and timeout timers fired by hand. Tests check what the operator sees and what lands in the
 * WEIGHTING tables. init builds the capture, sink, database, timers, pty, simulator and MDI area
 * in order, then defines Plate, Count and Intake; cleanup tears them down in reverse and fails on
 * captured exceptions. configure adds the serial scale on the pty's station end, and open shows a
 * TFormScale and fires one poll. Printing tests start a private CUPS server, and one test reruns
 * itself in a copy of the program.
 */
#include "app/uComposition.h"
#include "core/cManagerSettings.h"
#include "core/frmMainTarvalo.h"
#include "masterdata/frmAttributeSeriesID.h"
#include "masterdata/uAncestorForFormAttribute.h"
#include "platform/messageboxsink.h"
#include "report/reporttesthelpers.h"
#include "scales/TcpIpTransmission.h"
#include "scales/Transmission.h"
#include "scales/cManagerScaleTransmission.h"
#include "support/cupsserver.h"
#include "support/exceptioncapture.h"
#include "support/fakeclock.h"
#include "indicatorsim/indicatorsimulator.h"
#include "support/linktimers.h"
#include "support/machinerequirement.h"
#include "support/programcopy.h"
#include "support/testdatadir.h"
#include "indicatorsim/ptypair.h"
#include "support/testmain.h"
#include "weighing/cItemCustomScale.h"
#include "weighing/cItemPhotoDB.h"
#include "weighing/frmAttributeWeight.h"
#include "weighing/frmScale.h"
#include "weighing/frmVideoGrab.h"
#include "weighingfixture.h"
#include "platform/language.h"
#include "report/reporttexts.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QtTest/qtestspontaneevent.h>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QWheelEvent>

namespace {
// Where a ticket's printer stands: CUPS not answering, no such queue, or a queue that
// exists and refuses jobs.
enum Printer { CupsDown, QueueMissing, QueueRejects };
} // namespace

// The scale window on a live indicator: a scale on a pseudo-terminal, the simulator's
// frames on the display, the operator's weighing in the database.
class TestFrmScale : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void showsTheLiveWeightAndWeighsByHand();
    void automaticWeighingOncePerLoad();
    void lostConnectionShowsAndDisarms();
    void testScaleWeighsFromItsSlider();
    void photoThatCannotBeStoredIsReported_data();
    void photoThatCannotBeStoredIsReported();
    void typedTareGoesWithTheWeighing();
    void geometryIsKeptPerScale();
    void mainWindowOpensOneWindowPerScale();
    void newSeriesPrintsTheFinishedSeriesTicketOnce();
    void framesTouchOnlyWhatChanged();
    void displayGivesEveryValueItsRoom_data();
    void displayGivesEveryValueItsRoom();
    void printKeyPressedTwiceInOneReadWeighsOnce();
    void wheelScrollsThePanelAndLeavesTheValues();
    void ticketThatIsNotPrintedIsSaid_data();
    void ticketThatIsNotPrintedIsSaid();
    void tcpScaleWithoutItsModuleSaysWhy();

private:
    // Scale 301 on the pseudo-terminal with the Dovrel continuous protocol; weighing type
    // 301 (a plate text and a count) is its default.
    int configure(const std::function<void(TScale &)> &extra = nullptr);
    // Shows a scale window in the MDI area and starts its link reading.
    TFormScale *open(int scaleId, const QString &caption);
    // The inner line edit of the editor at that index, or null.
    QLineEdit *lineEditOf(TFormScale *window, int editorIndex);

    // Collects exceptions reported during a test. cleanup fails on any left, so tests expecting
    // one clear the entries themselves.
    std::unique_ptr<ExceptionCapture> m_errors;
    std::unique_ptr<MessageBoxSink> m_boxes;
    std::unique_ptr<WeighingCase> m_case;
    // Lets tests fire the link's PollTimer and TimeoutTimer by hand instead of waiting on them.
    std::unique_ptr<ManualLinkTimers> m_timers;
    // The simulator opens indicatorPath, and the scale's port is stationPath.
    std::unique_ptr<PtyPair> m_pty;
    std::unique_ptr<IndicatorSimulator> m_indicator;
    // Parent of the scale windows; destroyed first in cleanup so the windows go before the link
    // and database they use.
    std::unique_ptr<QMdiArea> m_area;
};

void TestFrmScale::init()
{
    m_errors = std::make_unique<ExceptionCapture>();
    m_boxes = std::make_unique<MessageBoxSink>();
    m_case = std::make_unique<WeighingCase>();
    QVERIFY2(m_case->isValid(), qPrintable(m_case->errorString()));
    m_timers = std::make_unique<ManualLinkTimers>();
    m_pty = std::make_unique<PtyPair>();
    QVERIFY2(m_pty->start(), qPrintable(m_pty->errorString()));
    m_indicator = std::make_unique<IndicatorSimulator>();
    QVERIFY(m_indicator->openSerial(m_pty->indicatorPath()));
    m_area = std::make_unique<QMdiArea>();
    m_area->resize(1200, 900);
    m_area->show();
    m_area->activateWindow();
    // The area must be the active window before key clicks reach the scale windows.
    QVERIFY(QTest::qWaitForWindowActive(m_area.get()));
    WeighingCase &c = *m_case;
    // These attribute types are listed by weighing type 301 in editor order, so the Plate editor
    // is editor 0.
    QVERIFY(c.attributeType(317, "Plate", 17));
    QVERIFY(c.attributeType(311, "Count", 11));
    QVERIFY(c.weightingType(301, "Intake", {317, 311}));
}

void TestFrmScale::cleanup()
{
    m_area.reset();
    // Subwindows carry WA_DeleteOnClose and are deleted later, so posted deletes are flushed here
    // before the indicator, pty and database go.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_indicator.reset();
    m_pty.reset();
    m_timers.reset();
    m_case.reset();
    m_boxes.reset();
    // Checked after everything is torn down, so exceptions raised while closing also fail the
    // test.
    QVERIFY2(m_errors->entries.isEmpty(), qPrintable(m_errors->all()));
    m_errors.reset();
}

int TestFrmScale::configure(const std::function<void(TScale &)> &extra)
{
    const QString port = m_pty->stationPath();
    // Settings every serial test relies on: the port on the pty's station end, accuracy 0 so
    // values show whole (such as 1240), and unit 25, which the first test sees shown as kg. Typed
    // tare is allowed. extra runs last and can override any of them.
    const int id = m_case->scale("Weighbridge", [&](TScale &s) {
        s.SetIdMeasurer(4);
        s.SetIdMeasurerConnection(1);
        s.SetPortCom(port);
        s.SetAccuracy(0);
        s.SetIdUnit(25);
        s.SetShowUnit(true);
        s.SetIsHandTareEnabled(true);
        if (extra)
            extra(s);
    });
    // Returns the new scale's id for open and for the database checks.
    m_case->link(301, id, 301, true);
    return id;
}

TFormScale *TestFrmScale::open(int scaleId, const QString &caption)
{
    // The window is deleted when its subwindow closes, so callers must not use it after a close.
    auto *window = new TFormScale(nullptr, caption, scaleId);
    QMdiSubWindow *frame = m_area->addSubWindow(window);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->show();
    // One poll is fired at once so reading starts without waiting for the timer. The test scale
    // has no transmission and skips this.
    if (TTransmission *link = window->TransmissionManager()->Transmission.get())
        link->PollTimer->Fire();
    return window;
}

QLineEdit *TestFrmScale::lineEditOf(TFormScale *window, int editorIndex)
{
    // Returns null for an index past the list, for a null editor, or for an editor without a line
    // edit, such as a dictionary combo.
    if (editorIndex >= window->Editors().size() || !window->Editors().at(editorIndex))
        return nullptr;
    return window->Editors().at(editorIndex)->findChild<QLineEdit *>();
}

void TestFrmScale::showsTheLiveWeightAndWeighsByHand()
{
    const int scaleId = configure();
    TFormScale *window = open(scaleId, "Weighbridge");
    QCOMPARE(window->windowTitle(), QString("Weighbridge"));
    // The default type is chosen and its editors are on the panel.
    QCOMPARE(window->Header()->cmbElemType->currentText(), QString("Intake"));
    QCOMPARE(window->Editors().size(), 2);
    QVERIFY(window->actDoWeighting->isEnabled());
    QCOMPARE(window->lblUnits->text(), QString("kg"));

    // Unstable frames show the value but keep the stable mark hidden; the stable frame that
    // follows shows it.
    m_indicator->send(IndicatorSimulator::dovrelLine("US", "GS", 1240));
    QTRY_COMPARE(window->lblDisplayValue->text(), QString("1240"));
    QVERIFY(window->lblStable->isHidden());
    QCOMPARE(window->lblGrossNet->text(), QString("GROSS"));
    m_indicator->send(IndicatorSimulator::dovrelLine("ST", "GS", 1250));
    QTRY_COMPARE(window->lblDisplayValue->text(), QString("1250"));
    QVERIFY(window->lblStable->isVisible());

    QLineEdit *plate = lineEditOf(window, 0);
    QVERIFY(plate);
    plate->setFocus();
    QTest::keyClicks(plate, "KR 12345");
    // Ctrl+Space arms a weighing, and nothing is stored until the next stable frame.
    QTest::keyClick(window, Qt::Key_Space, Qt::ControlModifier);
    QVERIFY(window->Armed());
    QCOMPARE(m_case->db().scalar("select count(*) from WEIGHTING").toInt(), 0);
    m_indicator->send(IndicatorSimulator::dovrelLine("ST", "GS", 1260));
    // The armed weighing takes the next stable frame, 1260, not the 1250 shown when it was armed.
    QTRY_COMPARE(m_case->db().scalar("select count(*) from WEIGHTING").toInt(), 1);
    QVERIFY(!window->Armed());
    // Concatenated in SQL so that one comparison covers number, gross, scale and type; the
    // decimals are the database's text form of the stored value.
    QCOMPARE(m_case->db().scalar("select WEIGHT_NBR || '/' || VALUE_GROSS || '/' || ID_SCALE || '/' || "
                                 "ID_WEIGHTING_TYPE from WEIGHTING").toString(),
             QString("1/1260.000000000000/301/301"));
    QCOMPARE(m_case->db().scalar("select VALUE_TEXT_100 from WEIGHT_ATTR_VALUE where ID_ATTRIBUTE_TYPE = 317").toString(),
             QString("KR 12345"));
    // One Saved box, with the same message ending the status line after its time prefix.
    QVERIFY(m_boxes->count(MessageBoxKind::Saved) == 1);
    QCOMPARE(m_boxes->last().text, QString("WEIGHING OK"));
    QVERIFY(window->lblStatusText->text().endsWith(": Weighing OK"));
    QCOMPARE(window->StatusDetail(), QString("WEIGHING OK"));

    // The next weighing is a new row with the next number.
    QTest::keyClick(window, Qt::Key_Space, Qt::ControlModifier);
    m_indicator->send(IndicatorSimulator::dovrelLine("ST", "GS", 900));
    QTRY_COMPARE(m_case->db().scalar("select count(*) from WEIGHTING").toInt(), 2);
    QCOMPARE(m_case->db().scalar("select max(WEIGHT_NBR) from WEIGHTING").toInt(), 2);
}

void TestFrmScale::automaticWeighingOncePerLoad()
{
    // Stable frames above the threshold of 100 are weighed without arming.
    const int scaleId = configure([](TScale &s) {
        s.SetIsAutoStableWeighing(true);
        s.SetIsThresholdWeighing(true);
        s.SetWeighingThresholdValue(100);
    });
    TFormScale *window = open(scaleId, "Weighbridge");
    // Automatic weighing offers no weighing button.
    QVERIFY(!window->actDoWeighting->isEnabled());
    QVERIFY(window->PnlMeasure->isHidden());
    // Two empty-scale frames precede the load.
    for (double gross : {0.0, 0.0}) {
        m_indicator->send(IndicatorSimulator::dovrelLine("ST", "GS", gross));
        QTRY_COMPARE(window->lblDisplayValue->text(), QString("0"));
    }
    // 180 is above the threshold but unstable, so it is not weighed; the stable 250 that follows
    // is.
    m_indicator->send(IndicatorSimulator::dovrelLine("US", "GS", 180));
    QTRY_COMPARE(window->lblDisplayValue->text(), QString("180"));
    m_indicator->send(IndicatorSimulator::dovrelLine("ST", "GS", 250));
    QTRY_COMPARE(m_case->db().scalar("select count(*) from WEIGHTING").toInt(), 1);
    // The load stays: frames keep coming, no second weighing.
    for (int i = 0; i < 5; ++i) {
        m_indicator->send(IndicatorSimulator::dovrelLine("ST", "GS", 250 + i));
        QTRY_COMPARE(window->lblDisplayValue->text(), QString::number(250 + i));
    }
    QCOMPARE(m_case->db().scalar("select count(*) from WEIGHTING").toInt(), 1);
    // The scale is emptied and loaded again: a second weighing.
    m_indicator->send(IndicatorSimulator::dovrelLine("ST", "GS", 20));
    QTRY_COMPARE(window->lblDisplayValue->text(), QString("20"));
    m_indicator->send(IndicatorSimulator::dovrelLine("ST", "GS", 300));
    QTRY_COMPARE(m_case->db().scalar("select count(*) from WEIGHTING").toInt(), 2);
}

void TestFrmScale::lostConnectionShowsAndDisarms()
{
    const int scaleId = configure();
    TFormScale *window = open(scaleId, "Weighbridge");
    m_indicator->send(IndicatorSimulator::dovrelLine("US", "GS", 50));
    QTRY_COMPARE(window->lblDisplayValue->text(), QString("50"));
    // Armed by hand before the link goes quiet.
    window->actDoWeighting->trigger();
    QVERIFY(window->Armed());
    // Four silent periods: the link reports the loss.
    TTransmission *link = window->TransmissionManager()->Transmission.get();
    // Each pass fires the timeout timer if it is running, otherwise a poll to start the next wait.
    // It stops once the display shows ---, and 12 passes bound it.
    for (int i = 0; i < 12 && window->lblDisplayValue->text() != QLatin1String("---"); ++i) {
        if (!link->TimeoutTimer->Fire())
            link->PollTimer->Fire();
    }
    QCOMPARE(window->lblDisplayValue->text(), QString("---"));
    QCOMPARE(window->lblScaleInfo->text(), QString("LACK OF COMMUNICATION BETWEEN PC AND SCALE"));
    // The loss disarms, so the stable 50 afterwards weighs nothing.
    QVERIFY(!window->Armed());
    m_indicator->send(IndicatorSimulator::dovrelLine("ST", "GS", 50));
    QTRY_COMPARE(window->lblDisplayValue->text(), QString("50"));
    // The first frame after the loss clears the info line.
    QCOMPARE(window->lblScaleInfo->text(), QString());
    QCOMPARE(m_case->db().scalar("select count(*) from WEIGHTING").toInt(), 0);
}

void TestFrmScale::testScaleWeighsFromItsSlider()
{
    // The built-in test scale has no transmission; its weight comes from the trbNetValue slider.
    QVERIFY(m_case->configureScale(TScale::TestScaleId, [](TScale &s) {
        s.SetIdUnit(25);
        s.SetAccuracy(0);
        s.SetIsActive(true);
    }));
    QVERIFY(m_case->link(302, TScale::TestScaleId, 301, true));
    TFormScale *window = open(TScale::TestScaleId, "Test scale");
    QVERIFY(!window->TransmissionManager()->Transmission);
    QVERIFY(window->pnlWeightingTest->isVisible());
    // The info line shows the testing mode in place of a connection state, and the tare and zero
    // panel is hidden.
    QCOMPARE(window->lblScaleInfo->text(), QString("TESTING MODE - NOT CONNECTED TO SCALE"));
    QVERIFY(window->pnlTareZero->isHidden());
    window->trbNetValue->setValue(40);
    QCOMPARE(window->lblDisplayValue->text(), QString("40"));
    // A click weighs at once with no arming, so the count is checked without waiting.
    QTest::mouseClick(window->btnDoWeighting, Qt::LeftButton);
    QCOMPARE(m_case->db().scalar("select count(*) from WEIGHTING").toInt(), 1);
    // Net equals gross and IS_HAND_TARE is 0, since no tare was typed; the test scale is stored
    // with ID_SCALE 2.
    QCOMPARE(m_case->db().scalar("select VALUE_NET || '/' || VALUE_GROSS || '/' || ID_SCALE || '/' || IS_HAND_TARE "
                                 "from WEIGHTING").toString(),
             QString("40.00000000000000/40.00000000000000/2/0"));
}

void TestFrmScale::photoThatCannotBeStoredIsReported_data()
{
    QTest::addColumn<bool>("fileThere");
    QTest::addRow("snapshot stored") << true;
    QTest::addRow("snapshot file gone") << false;
}

void TestFrmScale::photoThatCannotBeStoredIsReported()
{
    QFETCH(bool, fileThere);
    QVERIFY(m_case->configureScale(TScale::TestScaleId, [](TScale &s) {
        s.SetIdUnit(25);
        s.SetAccuracy(0);
        s.SetIsActive(true);
        s.SetCameraHandlingEnabled(true);
        s.SetCameraSavePictures(true);
    }));
    QVERIFY(m_case->link(302, TScale::TestScaleId, 301, true));
    TFormScale *window = open(TScale::TestScaleId, "Test scale");
    // No camera window is opened even with camera handling on.
    QVERIFY(!window->CameraWindow);
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    // The snapshot goes in the fixture's data directory. The second row removes it before the
    // weighing so its photo cannot be stored.
    const QString file = m_case->db().dataDir().path() + QStringLiteral("/cam1.jpg");
    QVERIFY(picture.save(file, "JPG"));
    if (!fileThere)
        QVERIFY(QFile::remove(file));
    // One camera's snapshot of the weighing.
    window->TakeSnapshots = [file](TCustomScale &scale) {
        TPhotoDB *photo = scale.WeightingItem()->Photos().AddNew();
        photo->SetCameraNbr(1);
        photo->SetFilePath(file);
    };
    window->trbNetValue->setValue(40);
    QTest::mouseClick(window->btnDoWeighting, Qt::LeftButton);
    // The weighing is stored either way; a photo that could not be stored is said after it.
    QCOMPARE(m_case->db().scalar("select count(*) from WEIGHTING").toInt(), 1);
    QCOMPARE(m_case->db().scalar("select count(*) from WEIGHTING_PHOTO where FILE_PHOTO is not null").toInt(),
             fileThere ? 1 : 0);
    // The Saved box always comes first; a missing file adds a Warning naming the file after it.
    QVERIFY(m_boxes->count() > 0);
    QCOMPARE(m_boxes->boxes().first().kind, MessageBoxKind::Saved);
    if (fileThere) {
        QCOMPARE(m_boxes->count(), 1);
    } else {
        QCOMPARE(m_boxes->count(), 2);
        QCOMPARE(m_boxes->last().kind, MessageBoxKind::Warning);
        QVERIFY2(m_boxes->last().text.startsWith("No file on disk: ") && m_boxes->last().text.endsWith("cam1.jpg"),
                 qPrintable(m_boxes->last().text));
    }
}

void TestFrmScale::typedTareGoesWithTheWeighing()
{
    const int scaleId = configure();
    TFormScale *window = open(scaleId, "Weighbridge");
    // Typed tare 250 with gross 1250 gives net 1000, shown beside the gross with a leading space.
    window->Header()->seTare->setValue(250);
    m_indicator->send(IndicatorSimulator::dovrelLine("ST", "GS", 1250));
    // Gross frames show the gross, with the net beside it.
    QTRY_COMPARE(window->lblDisplayValue->text(), QString("1250"));
    QVERIFY(window->lblDisplayValueNG->isVisible());
    QCOMPARE(window->lblDisplayValueNG->text(), QString(" 1000"));
    window->actDoWeighting->trigger();
    m_indicator->send(IndicatorSimulator::dovrelLine("ST", "GS", 1250));
    QTRY_COMPARE(m_case->db().scalar("select count(*) from WEIGHTING").toInt(), 1);
    // Tare 250, net 1250 − 250 = 1000, and the hand-tare flag set.
    QCOMPARE(m_case->db().scalar("select VALUE_TARE || '/' || VALUE_NET || '/' || IS_HAND_TARE from WEIGHTING")
                 .toString(),
             QString("250.0000000000000/1000.000000000000/1"));
    // The typed tare back at 0, with no other tare: not a hand tare any more.
    window->Header()->seTare->setValue(0);
    window->actDoWeighting->trigger();
    m_indicator->send(IndicatorSimulator::dovrelLine("ST", "GS", 1300));
    QTRY_COMPARE(m_case->db().scalar("select count(*) from WEIGHTING").toInt(), 2);
    QCOMPARE(m_case->db().scalar("select VALUE_TARE || '/' || IS_HAND_TARE from WEIGHTING where WEIGHT_NBR = 2")
                 .toString(),
             QString("0.000000000000000/0"));
}

void TestFrmScale::geometryIsKeptPerScale()
{
    const int scaleId = configure();
    TFormScale *window = open(scaleId, "Weighbridge");
    QMdiSubWindow *frame = qobject_cast<QMdiSubWindow *>(window->parentWidget());
    QVERIFY(frame);
    // Position and size are set on the subwindow frame, which is what is kept.
    frame->setGeometry(33, 44, 700, 650);
    // The window is deleted and the scales manager released before reopening, so the geometry that
    // comes back has outlived both.
    QVERIFY(frame->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TManagerScales::ReleaseInstance();
    TFormScale *again = open(scaleId, "Weighbridge");
    QMdiSubWindow *frame2 = qobject_cast<QMdiSubWindow *>(again->parentWidget());
    QCOMPARE(frame2->pos(), QPoint(33, 44));
    QCOMPARE(frame2->size(), QSize(700, 650));
}

void TestFrmScale::mainWindowOpensOneWindowPerScale()
{
    const int scaleId = configure();
    // A real main window built from the application's composition.
    TFormMainTarvalo main(TarvaloComposition());
    main.OpenScaleWindow(scaleId, "Weighbridge");
    // The second call for the same scale opens no second window.
    main.OpenScaleWindow(scaleId, "Weighbridge");
    QCOMPARE(main.ChildWindows().size(), 1);
    auto *window = qobject_cast<TFormScale *>(main.ChildWindows().first());
    QVERIFY(window);
    QCOMPARE(window->GetScaleId(), scaleId);
    QCOMPARE(window->windowTitle(), QString("Weighbridge"));
    // The children are closed and deleted before main goes out of scope.
    for (QWidget *w : main.ChildWindows())
        w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestFrmScale::newSeriesPrintsTheFinishedSeriesTicketOnce()
{
    CupsServer cups;
    QString why;
    if (!cups.start(&why))
        TARVALO_MISSING(QStringLiteral("CUPS cannot run here: ") + why);
    QString error;
    QVERIFY2(cups.addQueue(QStringLiteral("series_printer"), true, &error), qPrintable(error));
    // The fake clock fixes the day that series names begin with; the final number counts series
    // within that day.
    FakeClock clock(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
    QVERIFY(m_case->configureScale(TScale::TestScaleId, [](TScale &s) {
        s.SetIdUnit(25);
        s.SetAccuracy(0);
        s.SetIsActive(true);
        s.SetReceiptDefaultPrinter(true);
        s.SetReceiptPrintGraphic(true);
    }));
    QVERIFY(m_case->link(302, TScale::TestScaleId, 301, true));
    // Marks link 302 as a series weighing, which gives the window its series editor.
    QVERIFY(m_case->db().exec(QStringLiteral("update SCALE_WEIGHT_TYPE set IS_SERIES = 1 where ID = 302")));
    TManagerSettings::GetInstance()->Current()->SetIdSeriesFormatNum(0);
    TManagerSettings::GetInstance()->Current()->SetIsSeriesAutoPrint(true);
    TFormScale *window = open(TScale::TestScaleId, "Test scale");
    TFormAttributeSeriesID *chooser = window->SeriesEditor();
    QVERIFY(chooser);
    // Series names accept up to 100 characters.
    QCOMPARE(chooser->comboBox->lineEdit()->maxLength(), 100);

    // Right after opening: no question, nothing printed, the day's first series.
    chooser->btnNew->click();
    QCOMPARE(m_boxes->count(), 0);
    QCOMPARE(chooser->SeriesText(), QStringLiteral("2026/03/10/1"));
    window->trbNetValue->setValue(40);
    QTest::mouseClick(window->btnDoWeighting, Qt::LeftButton);
    QCOMPARE(m_case->db().scalar("select count(*) from WEIGHTING w join WEIGHTING_SERIES s on s.ID = "
                                 "w.ID_WEIGHTING_SERIES where s.NAME = '2026/03/10/1'").toInt(), 1);

    // The operator keeps the series.
    m_boxes->answerNext(MessageBoxAnswer::No);
    chooser->btnNew->click();
    QCOMPARE(m_boxes->last().text, QStringLiteral("Do you want to end current session and start a new one?"));
    QCOMPARE(chooser->SeriesText(), QStringLiteral("2026/03/10/1"));
    // Waits 1500 ms for a job that must not come.
    QVERIFY(cups.waitForJobs(QStringLiteral("series_printer"), 1, 1500).isEmpty());

    // Ends it: its ticket is printed and the next series proposed.
    m_boxes->answerNext(MessageBoxAnswer::Yes);
    chooser->btnNew->click();
    QCOMPARE(m_boxes->count(MessageBoxKind::Question), 2);
    // The job's data is written out as a PDF, and its text is searched for the finished series'
    // name.
    const auto jobs = cups.waitForJobs(QStringLiteral("series_printer"), 1);
    QCOMPARE(jobs.size(), 1);
    const QString pdf = m_case->db().dataDir().writeFile(QStringLiteral("series.pdf"), jobs.first().data);
    const QString text = ReportTest::pdfText(pdf).simplified();
    QVERIFY2(text.contains(QStringLiteral("Series: 2026/03/10/1")),
             qPrintable(text));
    QCOMPARE(chooser->SeriesText(), QStringLiteral("2026/03/10/2"));

    // New again before a weighing: no question, no second ticket, the proposed name stays.
    chooser->btnNew->click();
    QCOMPARE(m_boxes->count(MessageBoxKind::Question), 2);
    // Still one job after waiting for a second.
    QCOMPARE(cups.waitForJobs(QStringLiteral("series_printer"), 2, 1500).size(), 1);
    QCOMPARE(chooser->SeriesText(), QStringLiteral("2026/03/10/2"));
    QCOMPARE(m_boxes->count(MessageBoxKind::Warning), 0);
}

namespace {
// Counts the events of some types that reach a widget.
class EventCount : public QObject
{
public:
    // Counts every event whose type is in the list. It returns false, so the widget still handles
    // every event.
    EventCount(QWidget *widget, std::initializer_list<QEvent::Type> types) : m_types(types)
    {
        widget->installEventFilter(this);
    }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (m_types.contains(event->type()))
            ++count;
        return false;
    }

private:
    QList<QEvent::Type> m_types;
};

// Notes the text a label shows each time it is painted.
class PaintedTexts : public QObject
{
public:
    // Records the label's text at each paint, so a test can tell a value was drawn and not only
    // set.
    explicit PaintedTexts(QLabel *label) : m_label(label) { label->installEventFilter(this); }
    QStringList texts;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            texts.append(m_label->text());
        return false;
    }

private:
    QLabel *m_label;
};

// One notch of the wheel over a widget, as the mouse gives it (delta: 120 up, -120 down):
// a spontaneous event, which goes to the parents when the widget does not take it.
void wheel(QWidget *widget, int delta)
{
    // Aimed at the widget's centre in local coordinates, with no pixel delta and a vertical angle
    // delta, so one notch is ±120.
    const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
    QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&event);
    // Delivered as the window system delivers it: sendEvent would make it a synthesized
    // event again, which never goes on to the parents.
    qApp->notify(widget, &event);
}
} // namespace

void TestFrmScale::framesTouchOnlyWhatChanged()
{
    const int scaleId = configure();
    TFormScale *window = open(scaleId, "Weighbridge");
    // Installed before the first frame so every paint of the value label is noted.
    PaintedTexts painted(window->lblDisplayValue);
    m_indicator->send(IndicatorSimulator::dovrelLine("ST", "GS", 100));
    QTRY_COMPARE(window->lblDisplayValue->text(), QString("100"));
    QTRY_VERIFY(painted.texts.contains("100"));
    // The info panel's style sheet without alarm, kept for comparison after the alarm clears.
    const QString normal = window->pnlScaleInfo->styleSheet();
    // A style sheet set again re-polishes the panel and its children: frames that change
    // only the weight must not set one.
    EventCount styles(window->pnlScaleInfo, {QEvent::StyleChange});
    EventCount styles2(window->pnlScaleInfo2, {QEvent::StyleChange});
    // A new weight repaints its digits, not the display panel under them.
    EventCount panelPaints(window->pnlDisplay, {QEvent::Paint});
    // Five stable frames that change only the weight; each value must be painted.
    for (int gross = 101; gross <= 105; ++gross) {
        m_indicator->send(IndicatorSimulator::dovrelLine("ST", "GS", gross));
        QTRY_COMPARE(window->lblDisplayValue->text(), QString::number(gross));
        QTRY_VERIFY(painted.texts.contains(QString::number(gross)));
    }
    QCOMPARE(styles.count, 0);
    QCOMPARE(styles2.count, 0);
    QCOMPARE(panelPaints.count, 0);
    QVERIFY(window->lblStable->isVisible());
    QCOMPARE(window->lblGrossNet->text(), QString("GROSS"));

    // Out of range: the alarm colours and text once; back in range: the plain panel again.
    m_indicator->send("OL,GS,-------kg\r\n");
    QTRY_COMPARE(window->lblScaleInfo->text(), QString("Weight value exceeds scale range"));
    QVERIFY(window->pnlScaleInfo->styleSheet() != normal);
    QCOMPARE(window->pnlScaleInfo2->styleSheet(), window->pnlScaleInfo->styleSheet());
    QCOMPARE(window->lblDisplayValue->text(), QString("---"));
    QVERIFY(window->lblStable->isHidden());
    // The style changes counted so far come from the alarm and must be more than zero.
    const int alarmed = styles.count;
    QVERIFY(alarmed > 0);
    m_indicator->send("OL,GS,-------kg\r\n");
    // A second out-of-range frame, then an unstable net frame of 90.
    m_indicator->send(IndicatorSimulator::dovrelLine("US", "NT", 90));
    QTRY_COMPARE(window->lblDisplayValue->text(), QString("90"));
    QCOMPARE(window->pnlScaleInfo->styleSheet(), normal);
    QCOMPARE(window->pnlScaleInfo2->styleSheet(), normal);
    QCOMPARE(window->lblScaleInfo->text(), QString());
    // A net frame shows NET, and being unstable it keeps the stable mark hidden.
    QCOMPARE(window->lblGrossNet->text(), QString("NET"));
    QVERIFY(window->lblGrossNet->isVisible());
    QVERIFY(window->lblStable->isHidden());
}

void TestFrmScale::displayGivesEveryValueItsRoom_data()
{
    QTest::addColumn<bool>("proportional"); // the digits in a font whose minus is narrower than a digit
    // from and to are the two weights shown in turn. The first two rows change the digit count (7
    // to 1234567 and back), and the proportional rows keep two characters but change their width.
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::newRow("longer") << false << 7 << 1234567;
    QTest::newRow("shorter") << false << 1234567 << 7;
    QTest::newRow("as long, narrower") << true << 10 << -1;
    QTest::newRow("as long, wider") << true << -1 << 10;
}

// The display is laid out for the value it shows: its least width is the value's and a
// constant rest (margins and the unit), whatever the value was before.
void TestFrmScale::displayGivesEveryValueItsRoom()
{
    QFETCH(bool, proportional);
    QFETCH(int, from);
    QFETCH(int, to);
    const int scaleId = configure();
    TFormScale *window = open(scaleId, "Weighbridge");
    QLabel *value = window->lblDisplayValue;
    QLayout *display = window->pnlDisplay->layout();
    // The layout's least width minus the value label's: the room for margins and the unit, which
    // must not change as values change.
    const auto rest = [&] { return display->minimumSize().width() - value->minimumSizeHint().width(); };
    QTRY_VERIFY(value->isVisible());
    // Taken before any frame, from the display as first laid out.
    const int expected = rest();
    // Switches the label to the application's font, so "-1" and "10" must differ in width, as
    // checked below.
    if (proportional) {
        QFont font = value->font();
        font.setFamilies({QApplication::font().family()});
        font.setStyleHint(QFont::AnyStyle);
        value->setFont(font);
        const QFontMetrics metrics(value->font());
        QVERIFY(metrics.horizontalAdvance("-1") != metrics.horizontalAdvance("10"));
    }
    for (int gross : {from, to}) {
        m_indicator->send(IndicatorSimulator::dovrelLine("ST", "GS", gross));
        QTRY_COMPARE(value->text(), QString::number(gross));
        // Waits for the layout to settle after each frame.
        QTRY_COMPARE(rest(), expected);
    }
}

void TestFrmScale::printKeyPressedTwiceInOneReadWeighsOnce()
{
    // With measurer 5 the window asks for the PRINT key, and each line the indicator sends is one
    // press.
    const int scaleId = configure([](TScale &s) { s.SetIdMeasurer(5); });
    TFormScale *window = open(scaleId, "Weighbridge");
    QCOMPARE(window->lblScaleInfo->text(), QString("Press PRINT button"));
    // A quick double press: both printed lines come in one read.
    m_indicator->send(IndicatorSimulator::dovrelLine("ST", "GS", 1250) + IndicatorSimulator::dovrelLine("ST", "GS", 1260));
    QTRY_COMPARE(m_case->db().scalar("select count(*) from WEIGHTING").toInt(), 1);
    // Waits 300 ms to show that the second line of the same read adds no weighing.
    QTest::qWait(300);
    QCOMPARE(m_case->db().scalar("select count(*) from WEIGHTING").toInt(), 1);
    // The first line of the read is the one weighed and displayed.
    QCOMPARE(m_case->db().scalar("select VALUE_GROSS from WEIGHTING").toDouble(), 1250.0);
    QCOMPARE(window->lblDisplayValue->text(), QString("1250"));
    // The next press is the next weighing.
    m_indicator->send(IndicatorSimulator::dovrelLine("ST", "GS", 900));
    QTRY_COMPARE(m_case->db().scalar("select count(*) from WEIGHTING").toInt(), 2);
}

void TestFrmScale::wheelScrollsThePanelAndLeavesTheValues()
{
    WeighingCase &c = *m_case;
    // A dictionary with two items backs the Colour attribute, whose editor is a combo.
    QVERIFY(c.db().exec("insert into DICTIONARY (ID, NAME, ID_AUTHOR) values (301, 'Colours', 1)"));
    QVERIFY(c.db().exec("insert into DICTIONARY_ITEM (ID, ID_DICTIONARY, NAME, IS_ACTIVE, ID_AUTHOR) values (325, 301, 'Amber', 1, 1)"));
    QVERIFY(c.db().exec("insert into DICTIONARY_ITEM (ID, ID_DICTIONARY, NAME, IS_ACTIVE, ID_AUTHOR) values (326, 301, 'Blue', 1, 1)"));
    QVERIFY(c.attributeType(316, "Colour", 16, 301));
    QList<int> attributes{316};
    // Ten text notes make the panel taller than the window, so it scrolls.
    for (int i = 0; i < 10; ++i) {
        QVERIFY(c.attributeType(330 + i, QString("Note %1").arg(i), 17));
        attributes << 330 + i;
    }
    QVERIFY(c.weightingType(302, "Sorted", attributes));
    const int scaleId = configure();
    // Linked without the default flag, so the type is chosen by hand below.
    QVERIFY(c.link(302, scaleId, 302, false));
    TFormScale *window = open(scaleId, "Weighbridge");
    // Shrunk so the editors overflow the scroll area.
    m_area->subWindowList().last()->resize(700, 420);
    QComboBox *type = window->Header()->cmbElemType;
    type->setCurrentIndex(type->findText("Sorted"));
    QCOMPARE(window->Editors().size(), 11);
    QComboBox *colour = window->Editors().first()->findChild<QComboBox *>();
    QVERIFY(colour);
    colour->setCurrentIndex(colour->findText("Amber"));
    QCOMPARE(colour->currentText(), QString("Amber"));
    QScrollBar *bar = window->scrollBoxData->verticalScrollBar();
    // At least two notches of room, 2 × 24.
    QTRY_VERIFY(bar->maximum() >= 48);
    QCOMPARE(bar->value(), 0);

    // A notch down over the closed combo: the panel moves by 120 / 5, the colour stays.
    wheel(colour, -120);
    QCOMPARE(bar->value(), 24);
    QCOMPARE(colour->currentText(), QString("Amber"));
    // Over the type combo the notch scrolls too, to 48, and the type stays Sorted.
    wheel(type, -120);
    QCOMPARE(bar->value(), 48);
    QCOMPARE(type->currentText(), QString("Sorted"));
    // Over the panel itself and over a text editor likewise.
    wheel(window->scrollBoxData->viewport(), 120);
    QCOMPARE(bar->value(), 24);
    // Editor 5 is one of the note line edits.
    QLineEdit *note = lineEditOf(window, 5);
    QVERIFY(note);
    wheel(note, 120);
    QCOMPARE(bar->value(), 0);
    QCOMPARE(colour->currentText(), QString("Amber"));
    // Over the open list of a combo the notch is the list's.
    colour->showPopup();
    QTRY_VERIFY(colour->view()->isVisible());
    // The open list takes the notch, so the panel stays at 0.
    wheel(colour->view()->viewport(), -120);
    QCOMPARE(bar->value(), 0);
    colour->hidePopup();
    // The item still has weighing type 302 after every wheel event.
    QCOMPARE(window->CustomScale()->WeightingItem()->IdWeightingType(), 302);
}

void TestFrmScale::ticketThatIsNotPrintedIsSaid_data()
{
    QTest::addColumn<int>("printer");     // the printer's state (Printer)
    QTest::addColumn<bool>("graphic");    // the graphic ticket (Qt's printing) or the text one (raw)
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("title");   // what the status line says after its time
    QTest::addColumn<QString>("reason");  // the part that says why

    const int en = LanguageDispatcher::English;
    const QString notPrinted = QStringLiteral("Weighing OK. The ticket could not be printed: ");
    // CUPS's own words for the refusal follow the station's.
    const QString refused =
        QStringLiteral("Printing to \"closed_queue\" failed: The printer \"closed_queue\" refused the job: "
                       "Destination \"closed_queue\" is not accepting jobs.");
    // A missing queue reads differently for the two ticket kinds: the graphic row gives only the
    // server's reason. The other printer states give the same reason for both kinds.
    QTest::addRow("missing queue, graphic ticket") << int(QueueMissing) << true << en << notPrinted
                                                   << QStringLiteral("The printer \"gone_queue\" does not exist.");
    QTest::addRow("missing queue, text ticket")
        << int(QueueMissing) << false << en << notPrinted
        << QStringLiteral("Printing to \"gone_queue\" failed: The printer \"gone_queue\" does not exist.");
    QTest::addRow("queue rejecting jobs, graphic ticket") << int(QueueRejects) << true << en << notPrinted << refused;
    QTest::addRow("queue rejecting jobs, text ticket") << int(QueueRejects) << false << en << notPrinted << refused;
    // %1 is filled by the test with the unreachable server's socket.
    QTest::addRow("CUPS unavailable, graphic ticket")
        << int(CupsDown) << true << en << notPrinted
        << QStringLiteral("Printing to \"gone_queue\" failed: The print server CUPS (%1) cannot be reached.");
    QTest::addRow("CUPS unavailable, text ticket")
        << int(CupsDown) << false << en << notPrinted
        << QStringLiteral("Printing to \"gone_queue\" failed: The print server CUPS (%1) cannot be reached.");
    QTest::addRow("missing queue, German station")
        << int(QueueMissing) << false << int(LanguageDispatcher::German)
        << QStringLiteral("Wägung OK. Der Wiegeschein konnte nicht gedruckt werden: ")
        << QStringLiteral("Drucken auf \"gone_queue\" ist fehlgeschlagen: Der Drucker \"gone_queue\" existiert nicht.");
    QTest::addRow("queue rejecting jobs, Polish station, graphic ticket")
        << int(QueueRejects) << true << int(LanguageDispatcher::Polish)
        << QStringLiteral("Ważenie OK. Nie można wydrukować kwitu: ")
        << QStringLiteral(
               "Drukowanie na \"closed_queue\" nie powiodło się: Drukarka \"closed_queue\" odrzuciła zadanie: "
               "Destination \"closed_queue\" is not accepting jobs.");
    QTest::addRow("CUPS unavailable, Spanish station")
        << int(CupsDown) << true << int(LanguageDispatcher::Spanish)
        << QStringLiteral("Pesaje correcto. No se pudo imprimir el ticket: ")
        << QStringLiteral("La impresión en \"gone_queue\" ha fallado: "
                          "No se puede contactar con el servidor de impresión CUPS (%1).");
    QTest::addRow("CUPS unavailable, Polish station")
        << int(CupsDown) << false << int(LanguageDispatcher::Polish)
        << QStringLiteral("Ważenie OK. Nie można wydrukować kwitu: ")
        << QStringLiteral("Drukowanie na \"gone_queue\" nie powiodło się: Serwer wydruku CUPS (%1) nie odpowiada.");
}

// A ticket printed automatically after a weighing that does not reach a printer: the
// weighing stays saved and "Weighing OK", and the status line (no box: an unattended
// station must not wait for a click) says that the ticket was not printed and why, in the
// station's language; the reason also reaches the log.
void TestFrmScale::ticketThatIsNotPrintedIsSaid()
{
    QFETCH(int, printer);
    QFETCH(bool, graphic);
    QFETCH(int, language);
    QFETCH(QString, title);
    QFETCH(QString, reason);

    // Only the rejecting case uses a queue that exists; the others point at gone_queue, which is
    // never added.
    const QString queue = printer == QueueRejects ? QStringLiteral("closed_queue") : QStringLiteral("gone_queue");
    std::unique_ptr<CupsServer> cups;
    std::unique_ptr<CupsUnreachable> nowhere;
    if (printer == CupsDown) {
        // With no server, CupsUnreachable provides a socket nothing answers on, and the expected
        // reason names it.
        nowhere = std::make_unique<CupsUnreachable>();
        reason = reason.arg(nowhere->socket());
    } else {
        cups = std::make_unique<CupsServer>();
        QString why;
        if (!cups->start(&why))
            TARVALO_MISSING(QStringLiteral("CUPS cannot run here: ") + why);
        QString error;
        // A station_default queue exists so that the end can check the ticket did not go there
        // instead.
        QVERIFY2(cups->addQueue(QStringLiteral("station_default"), true, &error), qPrintable(error));
        if (printer == QueueRejects) {
            QVERIFY2(cups->addQueue(queue, false, &error), qPrintable(error));
            // The rejecting queue exists but refuses jobs.
            QVERIFY2(cups->rejectJobs(queue, &error), qPrintable(error));
        }
    }

    // Restores English and the default report texts when the function leaves, even after a failed
    // check.
    const auto restoreLanguage = qScopeGuard([] {
        LanguageDispatcher::instance().setActiveLanguage(LanguageDispatcher::English);
        ReportTexts::resetToDefaults();
    });
    LanguageDispatcher::instance().setActiveLanguage(language);
    // The station's report engine texts, as the main window loads them.
    const QString engineTexts = TestPaths::sourceDir() + QStringLiteral("/resources/fr_localization/")
        + ReportTexts::fileNameForLanguage(language);
    QVERIFY2(ReportTexts::loadFile(engineTexts), qPrintable(engineTexts));

    // Automatic printing to the named queue only, with the default printer turned off.
    QVERIFY(m_case->configureScale(TScale::TestScaleId, [graphic, queue](TScale &s) {
        s.SetIdUnit(25);
        s.SetAccuracy(0);
        s.SetIsActive(true);
        s.SetReceiptAutoPrint(true);
        s.SetReceiptPrintGraphic(graphic);
        s.SetReceiptDefaultPrinter(false);
        s.SetReceiptPrinterName(queue);
    }));
    QVERIFY(m_case->link(302, TScale::TestScaleId, 301, true));
    TFormScale *window = open(TScale::TestScaleId, "Test scale");
    window->trbNetValue->setValue(40);
    QTest::mouseClick(window->btnDoWeighting, Qt::LeftButton);

    // Saved, and said to be saved by the box that closes itself; no other box.
    QCOMPARE(m_case->db().scalar("select count(*) from WEIGHTING").toInt(), 1);
    QCOMPARE(m_boxes->count(), 1);
    QCOMPARE(m_boxes->last().kind, MessageBoxKind::Saved);
    QCOMPARE(m_boxes->last().text, QString(strtxtFormScale001));

    const QString status = window->lblStatusText->text();
    // The status begins with a time and ": ", and only the text after it is compared.
    const int afterTime = status.indexOf(QStringLiteral(": ")) + 2;
    QCOMPARE(status.mid(afterTime), title + reason);
    QCOMPARE(window->lblStatusIcon->property("statusKind").toInt(), int(TScaleWeighingLogic::Error));
    // The detail is the saved message, a newline, then the title from after its first ". " plus
    // the reason. For example, "Weighing OK. The ticket could not be printed: " contributes "The
    // ticket could not be printed: ".
    QCOMPARE(window->StatusDetail(), QString(strtxtFormScale001) + QLatin1Char('\n') + title.mid(title.indexOf(QStringLiteral(". ")) + 2) + reason);

    // The log has it too.
    QVERIFY2(m_errors->contains(reason), qPrintable(m_errors->all()));
    // Cleared so cleanup does not fail on this expected entry.
    m_errors->entries.clear();
    if (cups) {
        // Half-second waits show that no job reached either queue.
        QVERIFY(cups->waitForJobs(QStringLiteral("station_default"), 1, 500).isEmpty());
        QVERIFY(cups->waitForJobs(queue, 1, 500).isEmpty());
    }
}

// A station whose TCP module cannot be loaded: its TCP scale's window says so where the
// connection is shown (no "LACK OF COMMUNICATION" as for a pulled cable), its status line
// names the address and the reason, and the log has the loader's own words. The window
// runs in a copy of this program that has no module beside it.
void TestFrmScale::tcpScaleWithoutItsModuleSaysWhy()
{
    static const char withoutModule[] = "TARVALO_TEST_WITHOUT_TCP_MODULE";
    // The test reruns itself in a copy of the program with this marker. The first run only checks
    // that the copy lacks the module and takes the copy's verdict, allowing 180 s.
    if (!ProgramCopy::isCopy(withoutModule)) {
        ProgramCopy copy(withoutModule);
        QVERIFY(!QFile::exists(copy.filePath(QStringLiteral("libtarvalo_tcplink.so"))));
        QVERIFY2(copy.runTestFunction(QTest::currentTestFunction(), 180000), copy.shown().constData());
        return;
    }

    // Connection type 2 with a TCP address and port in place of the serial port.
    const int scaleId = configure([](TScale &s) {
        s.SetIdMeasurerConnection(2);
        s.SetTcpIp(QStringLiteral("127.0.0.1"));
        s.SetTcpIpPort(4001);
    });
    TFormScale *window = open(scaleId, "Weighbridge");
    auto *link = qobject_cast<TTcpIpTransmission *>(window->TransmissionManager()->Transmission.get());
    QVERIFY(link);
    // No socket is created when the module cannot be loaded.
    QVERIFY(!link->Socket);
    const QString reason = QStringLiteral("The library libtarvalo_tcplink.so (Tarvalo) is missing or cannot be loaded.");
    QCOMPARE(link->LastError, reason);
    // Lets the window take in the link's error before it is read.
    QTest::qWait(100);
    QCOMPARE(window->lblScaleInfo->text(), reason);
    QVERIFY2(window->lblStatusText->text().endsWith(QStringLiteral(": TCP/IP connection error")),
             qPrintable(window->lblStatusText->text()));
    QCOMPARE(window->StatusDetail(),
             QStringLiteral("An error has occurred while connecting to the 127.0.0.1:4001!\n") + reason);
    // Exactly one logged exception, of the library-loading class, whose message starts with the
    // same reason.
    QCOMPARE(m_errors->entries.size(), 1);
    const ExceptionSink::Entry logged = m_errors->entries.first();
    QCOMPARE(logged.className, QStringLiteral("ELibraryNotLoaded"));
    QVERIFY2(logged.message.startsWith(reason + QLatin1Char(' ')), qPrintable(logged.message));
    // The loader's own reason names the path it tried.
    QVERIFY2(logged.message.contains(QCoreApplication::applicationDirPath()), qPrintable(logged.message));
    // Cleared so cleanup does not fail on the expected entry.
    m_errors->entries.clear();
    // Nothing weighs, and no frame ever came.
    QCOMPARE(m_case->db().scalar("select count(*) from WEIGHTING").toInt(), 0);
}

TARVALO_TEST_MAIN(TestFrmScale)
#include "tst_frmscale.moc"
