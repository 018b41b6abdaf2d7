#include "app/uComposition.h"
#include "core/cManagerSettings.h"
#include "core/frmMainTarvalo.h"
#include "masterdata/frmAttributeSeriesID.h"
#include "masterdata/uAncestorForFormAttribute.h"
#include "platform/messageboxsink.h"
#include "report/reporttesthelpers.h"
#include "scales/Transmission.h"
#include "scales/cManagerScaleTransmission.h"
#include "support/cupsserver.h"
#include "support/exceptioncapture.h"
#include "support/fakeclock.h"
#include "support/indicatorsimulator.h"
#include "support/linktimers.h"
#include "support/machinerequirement.h"
#include "support/ptypair.h"
#include "support/testmain.h"
#include "weighing/cItemCustomScale.h"
#include "weighing/cItemPhotoDB.h"
#include "weighing/frmAttributeWeight.h"
#include "weighing/frmScale.h"
#include "weighing/frmVideoGrab.h"
#include "weighingfixture.h"

#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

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

private:
    // Scale 301 on the pseudo-terminal with the Dovrel continuous protocol; weighing type
    // 301 (a plate text and a count) is its default.
    int configure(const std::function<void(TScale &)> &extra = nullptr);
    TFormScale *open(int scaleId, const QString &caption);
    QLineEdit *lineEditOf(TFormScale *window, int editorIndex);

    std::unique_ptr<ExceptionCapture> m_errors;
    std::unique_ptr<MessageBoxSink> m_boxes;
    std::unique_ptr<WeighingCase> m_case;
    std::unique_ptr<ManualLinkTimers> m_timers;
    std::unique_ptr<PtyPair> m_pty;
    std::unique_ptr<IndicatorSimulator> m_indicator;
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
    QVERIFY(QTest::qWaitForWindowActive(m_area.get()));
    WeighingCase &c = *m_case;
    QVERIFY(c.attributeType(317, "Plate", 17));
    QVERIFY(c.attributeType(311, "Count", 11));
    QVERIFY(c.weightingType(301, "Intake", {317, 311}));
}

void TestFrmScale::cleanup()
{
    m_area.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_indicator.reset();
    m_pty.reset();
    m_timers.reset();
    m_case.reset();
    m_boxes.reset();
    QVERIFY2(m_errors->entries.isEmpty(), qPrintable(m_errors->all()));
    m_errors.reset();
}

int TestFrmScale::configure(const std::function<void(TScale &)> &extra)
{
    const QString port = m_pty->stationPath();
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
    m_case->link(301, id, 301, true);
    return id;
}

TFormScale *TestFrmScale::open(int scaleId, const QString &caption)
{
    auto *window = new TFormScale(nullptr, caption, scaleId);
    QMdiSubWindow *frame = m_area->addSubWindow(window);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->show();
    if (TTransmission *link = window->TransmissionManager()->Transmission.get())
        link->PollTimer->Fire();
    return window;
}

QLineEdit *TestFrmScale::lineEditOf(TFormScale *window, int editorIndex)
{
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
    QTest::keyClick(window, Qt::Key_Space, Qt::ControlModifier);
    QVERIFY(window->Armed());
    QCOMPARE(m_case->db().scalar("select count(*) from WEIGHTING").toInt(), 0);
    m_indicator->send(IndicatorSimulator::dovrelLine("ST", "GS", 1260));
    QTRY_COMPARE(m_case->db().scalar("select count(*) from WEIGHTING").toInt(), 1);
    QVERIFY(!window->Armed());
    QCOMPARE(m_case->db().scalar("select WEIGHT_NBR || '/' || VALUE_GROSS || '/' || ID_SCALE || '/' || "
                                 "ID_WEIGHTING_TYPE from WEIGHTING").toString(),
             QString("1/1260.000000000000/301/301"));
    QCOMPARE(m_case->db().scalar("select VALUE_TEXT_100 from WEIGHT_ATTR_VALUE where ID_ATTRIBUTE_TYPE = 317").toString(),
             QString("KR 12345"));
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
    const int scaleId = configure([](TScale &s) {
        s.SetIsAutoStableWeighing(true);
        s.SetIsThresholdWeighing(true);
        s.SetWeighingThresholdValue(100);
    });
    TFormScale *window = open(scaleId, "Weighbridge");
    // Automatic weighing offers no weighing button.
    QVERIFY(!window->actDoWeighting->isEnabled());
    QVERIFY(window->PnlMeasure->isHidden());
    for (double gross : {0.0, 0.0}) {
        m_indicator->send(IndicatorSimulator::dovrelLine("ST", "GS", gross));
        QTRY_COMPARE(window->lblDisplayValue->text(), QString("0"));
    }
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
    window->actDoWeighting->trigger();
    QVERIFY(window->Armed());
    // Four silent periods: the link reports the loss.
    TTransmission *link = window->TransmissionManager()->Transmission.get();
    for (int i = 0; i < 12 && window->lblDisplayValue->text() != QLatin1String("---"); ++i) {
        if (!link->TimeoutTimer->Fire())
            link->PollTimer->Fire();
    }
    QCOMPARE(window->lblDisplayValue->text(), QString("---"));
    QCOMPARE(window->lblScaleInfo->text(), QString("LACK OF COMMUNICATION BETWEEN PC AND SCALE"));
    QVERIFY(!window->Armed());
    m_indicator->send(IndicatorSimulator::dovrelLine("ST", "GS", 50));
    QTRY_COMPARE(window->lblDisplayValue->text(), QString("50"));
    QCOMPARE(window->lblScaleInfo->text(), QString());
    QCOMPARE(m_case->db().scalar("select count(*) from WEIGHTING").toInt(), 0);
}

void TestFrmScale::testScaleWeighsFromItsSlider()
{
    QVERIFY(m_case->configureScale(TScale::TestScaleId, [](TScale &s) {
        s.SetIdUnit(25);
        s.SetAccuracy(0);
        s.SetIsActive(true);
    }));
    QVERIFY(m_case->link(302, TScale::TestScaleId, 301, true));
    TFormScale *window = open(TScale::TestScaleId, "Test scale");
    QVERIFY(!window->TransmissionManager()->Transmission);
    QVERIFY(window->pnlWeightingTest->isVisible());
    QCOMPARE(window->lblScaleInfo->text(), QString("TESTING MODE - NOT CONNECTED TO SCALE"));
    QVERIFY(window->pnlTareZero->isHidden());
    window->trbNetValue->setValue(40);
    QCOMPARE(window->lblDisplayValue->text(), QString("40"));
    QTest::mouseClick(window->btnDoWeighting, Qt::LeftButton);
    QCOMPARE(m_case->db().scalar("select count(*) from WEIGHTING").toInt(), 1);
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
    QVERIFY(!window->CameraWindow);
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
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
    window->Header()->seTare->setValue(250);
    m_indicator->send(IndicatorSimulator::dovrelLine("ST", "GS", 1250));
    // Gross frames show the gross, with the net beside it.
    QTRY_COMPARE(window->lblDisplayValue->text(), QString("1250"));
    QVERIFY(window->lblDisplayValueNG->isVisible());
    QCOMPARE(window->lblDisplayValueNG->text(), QString(" 1000"));
    window->actDoWeighting->trigger();
    m_indicator->send(IndicatorSimulator::dovrelLine("ST", "GS", 1250));
    QTRY_COMPARE(m_case->db().scalar("select count(*) from WEIGHTING").toInt(), 1);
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
    frame->setGeometry(33, 44, 700, 650);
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
    TFormMainTarvalo main(TarvaloComposition());
    main.OpenScaleWindow(scaleId, "Weighbridge");
    main.OpenScaleWindow(scaleId, "Weighbridge");
    QCOMPARE(main.ChildWindows().size(), 1);
    auto *window = qobject_cast<TFormScale *>(main.ChildWindows().first());
    QVERIFY(window);
    QCOMPARE(window->GetScaleId(), scaleId);
    QCOMPARE(window->windowTitle(), QString("Weighbridge"));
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
    FakeClock clock(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
    QVERIFY(m_case->configureScale(TScale::TestScaleId, [](TScale &s) {
        s.SetIdUnit(25);
        s.SetAccuracy(0);
        s.SetIsActive(true);
        s.SetReceiptDefaultPrinter(true);
        s.SetReceiptPrintGraphic(true);
    }));
    QVERIFY(m_case->link(302, TScale::TestScaleId, 301, true));
    QVERIFY(m_case->db().exec(QStringLiteral("update SCALE_WEIGHT_TYPE set IS_SERIES = 1 where ID = 302")));
    TManagerSettings::GetInstance()->Current()->SetIdSeriesFormatNum(0);
    TManagerSettings::GetInstance()->Current()->SetIsSeriesAutoPrint(true);
    TFormScale *window = open(TScale::TestScaleId, "Test scale");
    TFormAttributeSeriesID *chooser = window->SeriesEditor();
    QVERIFY(chooser);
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
    QVERIFY(cups.waitForJobs(QStringLiteral("series_printer"), 1, 1500).isEmpty());

    // Ends it: its ticket is printed and the next series proposed.
    m_boxes->answerNext(MessageBoxAnswer::Yes);
    chooser->btnNew->click();
    QCOMPARE(m_boxes->count(MessageBoxKind::Question), 2);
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
    QCOMPARE(cups.waitForJobs(QStringLiteral("series_printer"), 2, 1500).size(), 1);
    QCOMPARE(chooser->SeriesText(), QStringLiteral("2026/03/10/2"));
    QCOMPARE(m_boxes->count(MessageBoxKind::Warning), 0);
}

TARVALO_TEST_MAIN(TestFrmScale)
#include "tst_frmscale.moc"
