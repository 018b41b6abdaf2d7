#include "core/cManagerSettings.h"
#include "core/frmMainTarvalo.h"
#include "core/uIniXml.h"
#include "masterdata/cManagerCamera.h"
#include "platform/messageboxsink.h"
#include "platform/ribbon/ribbon.h"
#include "platform/videograbber.h"
#include "support/framedscreen.h"
#include "support/stationstart.h"
#include "weighing/frmScale.h"
#include "weighing/frmVideoGrab.h"
#include "weighingfixture.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QStatusBar>

// The camera window of a scale window as the operator meets it on a station's smallest
// screen (1366 x 768) under a real window manager, the main window maximised: with two and
// with four cameras in each layout it lies wholly on the screen and over none of the scale
// window's controls, its weight or its status line, nor over the main window's ribbon (its
// pictures smaller where the room beside the scale window is short), and the operator moves
// it by dragging a picture.

namespace {
const QString kPassword = QStringLiteral("Kamera-2024");

QRect globalRect(const QWidget *w)
{
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

// What the operator works with and reads in a scale window.
QList<QPair<QString, QRect>> keptInSight(TFormScale *scale)
{
    QList<QPair<QString, QRect>> parts{{QStringLiteral("weight"), globalRect(scale->pnlScaleInfo)},
                                       {QStringLiteral("display"), globalRect(scale->pnlDisplay)}};
    if (auto *status = scale->findChild<QStatusBar *>(QStringLiteral("statusBarInfo")); status && status->isVisible())
        parts << qMakePair(QStringLiteral("status line"), globalRect(status));
    for (QWidget *w : scale->findChildren<QWidget *>()) {
        if (!w->isVisible() || w->window() != scale->window())
            continue;
        if (qobject_cast<QAbstractButton *>(w) || qobject_cast<QAbstractSpinBox *>(w) || qobject_cast<QComboBox *>(w)
            || qobject_cast<QLineEdit *>(w) || qobject_cast<QAbstractSlider *>(w)) {
            const QString name =
                w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
            const auto *button = qobject_cast<QAbstractButton *>(w);
            parts << qMakePair(button && !button->text().isEmpty()
                                   ? name + QStringLiteral(" \"") + button->text() + QLatin1Char('"')
                                   : name,
                               globalRect(w));
        }
    }
    return parts;
}
} // namespace

class TestCameraFramed : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void clearOfTheScaleWindowAndMovable_data();
    void clearOfTheScaleWindowAndMovable();

private:
    std::unique_ptr<MessageBoxSink> m_boxes;
    std::unique_ptr<WeighingCase> m_case;
};

void TestCameraFramed::initTestCase()
{
    TARVALO_REQUIRE_FRAMED_SCREEN();
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QCOMPARE(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1366, 768));
    QString error;
    QVERIFY2(VideoDevices::Available(&error), qPrintable(error));
    VideoDevices::SetTestPatternCount(4);
}

void TestCameraFramed::init()
{
    m_boxes = std::make_unique<MessageBoxSink>();
    m_case = std::make_unique<WeighingCase>();
    QVERIFY2(m_case->isValid(), qPrintable(m_case->errorString()));
    QVERIFY(m_case->attributeType(317, "Plate", 17));
    QVERIFY(m_case->weightingType(301, "Intake", {317}));
}

void TestCameraFramed::cleanup()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TManagerCamera::ReleaseInstance();
    m_case.reset();
    m_boxes.reset();
}

void TestCameraFramed::clearOfTheScaleWindowAndMovable_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("cameras");
    QTest::addColumn<bool>("wholeArea"); // the scale window as large as the main window's area for it
    for (const auto &[mode, name] : {std::pair{1, "symmetric"}, std::pair{2, "vertical"}, std::pair{3, "horizontal"}}) {
        for (int cameras : {2, 4})
            QTest::addRow("%s, %d cameras", name, cameras) << mode << cameras << false;
        // No room beside it: over the scale window where it has no controls.
        QTest::addRow("%s, 4 cameras, scale window filling the main window", name) << mode << 4 << true;
    }
}

void TestCameraFramed::clearOfTheScaleWindowAndMovable()
{
    QFETCH(int, mode);
    QFETCH(int, cameras);
    QFETCH(bool, wholeArea);
    // The station's cameras: test patterns, 320 x 240 each (the default size).
    TManagerCamera *manager = TManagerCamera::GetInstance();
    manager->ReloadNeeded = true;
    TObjectList<TCamera> &edit = manager->GetEditCameras();
    QCOMPARE(edit.Count(), 4);
    const QList<VideoDeviceInfo> devices = VideoDevices::List();
    QList<int> patterns;
    for (int i = 0; i < devices.size(); ++i)
        if (devices.at(i).IsTestPattern)
            patterns << i;
    QVERIFY(patterns.size() >= cameras);
    for (int n = 0; n < cameras; ++n) {
        edit.At(n)->SetIsEnabled(true);
        edit.At(n)->SetCameraType(TCamera::TypeAnalog);
        edit.At(n)->SetVideoSource(patterns.at(n));
    }
    TResultRec saved;
    manager->SaveCameras(saved);
    QVERIFY2(saved.Success, qPrintable(saved.Msg));
    manager->ReloadNeeded = true;
    QVERIFY(m_case->configureScale(TScale::TestScaleId, [cameras](TScale &s) {
        s.SetIsActive(true);
        s.SetIdUnit(25);
        s.SetNormalWeighing(true);
        s.SetCameraHandlingEnabled(true);
        s.SetCameraSavePictures(true);
        s.SetCamera1Enabled(cameras >= 1);
        s.SetCamera2Enabled(cameras >= 2);
        s.SetCamera3Enabled(cameras >= 3);
        s.SetCamera4Enabled(cameras >= 4);
    }));
    QVERIFY(m_case->link(302, TScale::TestScaleId, 301, true));
    if (wholeArea) {
        // Where the window was when it last closed: larger than the area, fitted into it.
        TManagerScales *scales = TManagerScales::GetInstance();
        TScale *stored = scales->GetScaleById(TScale::TestScaleId);
        QVERIFY(stored);
        stored->SetFormPos(QPoint(0, 0));
        stored->SetFormSize(QPoint(1366, 768));
        QVERIFY(scales->SaveFormGeometry(*stored).Success);
    }
    {
        TIniXml ini(m_case->settingsFile);
        ini.WriteString(QStringLiteral("DATABASE/IS_LOCAL"), QStringLiteral("1"));
        ini.WriteString(QStringLiteral("CAMERA/WINDOW_MODE"), QString::number(mode));
        QVERIFY(ini.Save());
    }
    QString why;
    const std::unique_ptr<TFormMainTarvalo> main = startStation(kPassword, &why);
    QVERIFY2(main, qPrintable(why));
    QCOMPARE(TManagerSettings::GetInstance()->Current()->CameraWindowMode(), mode);
    if (!main->isMaximized())
        main->showMaximized();
    QVERIFY(FramedScreen::waitFramed(main.get()));
    QVERIFY(main->isMaximized());

    main->OpenScaleWindow(TScale::TestScaleId, QString());
    TFormScale *scale = nullptr;
    QVERIFY(QTest::qWaitFor(
        [&] {
            for (QWidget *w : main->ChildWindows())
                if ((scale = qobject_cast<TFormScale *>(w)))
                    return true;
            return false;
        },
        10000));
    if (wholeArea) {
        const QRect area = globalRect(scale->parentWidget()->parentWidget());
        QVERIFY2(globalRect(scale->parentWidget()).contains(area.adjusted(4, 4, -4, -4)),
                 qPrintable(FramedScreen::rectText(globalRect(scale->parentWidget()))));
    }
    QPointer<TFormVideoGrab> camera = scale->CameraWindow;
    QVERIFY(camera);
    QVERIFY(FramedScreen::waitFramed(camera));
    QCOMPARE(camera->Cameras().size(), cameras);

    // Wholly on the screen, over none of what the operator works with or reads (the scale
    // window may lay itself out once more meanwhile: the preview follows that).
    const QRect screen = camera->screen()->availableGeometry();
    const auto problemsNow = [&] {
        const QRect frame = camera->frameGeometry();
        QStringList problems;
        if (!screen.contains(frame))
            problems << QStringLiteral("camera window %1 leaves the screen's %2")
                            .arg(FramedScreen::rectText(frame), FramedScreen::rectText(screen));
        // Nor the main window's ribbon, through which the operator reaches every other window.
        if (frame.intersects(globalRect(main->ribbon)))
            problems << QStringLiteral("camera window %1 covers the main window's ribbon at %2")
                            .arg(FramedScreen::rectText(frame), FramedScreen::rectText(globalRect(main->ribbon)));
        for (const auto &[name, rect] : keptInSight(scale)) {
            if (frame.intersects(rect))
                problems << QStringLiteral("camera window %1 covers the scale window's %2 at %3")
                                .arg(FramedScreen::rectText(frame), name, FramedScreen::rectText(rect));
        }
        return problems;
    };
    QStringList problems;
    const bool clear = QTest::qWaitFor([&] { return (problems = problemsNow()).isEmpty(); }, 5000);
    QVERIFY2(clear, qPrintable(problems.join(QLatin1Char('\n'))));
    // Every picture whole in the window, at the set size or smaller with its aspect.
    const QSize picture = camera->PictureSize();
    QVERIFY2(picture.width() <= 320 && picture.height() <= 240 && picture.width() >= 40,
             qPrintable(QStringLiteral("%1x%2").arg(picture.width()).arg(picture.height())));
    QVERIFY2(std::abs(picture.width() * 3 - picture.height() * 4) <= 4,
             qPrintable(QStringLiteral("%1x%2").arg(picture.width()).arg(picture.height())));
    for (const TCameraGrabber &grabber : camera->Cameras()) {
        QCOMPARE(grabber.Grabber->size(), picture);
        QVERIFY(camera->rect().contains(grabber.Grabber->geometry()));
    }

    // Dragged by a picture towards the middle of the screen, it follows the pointer.
    const QRect frame = camera->frameGeometry();
    VideoGrabber *held = camera->Cameras().first().Grabber;
    const QPoint from = held->rect().center();
    const QPoint towards = screen.center() - frame.center();
    const QPoint step(towards.x() > 0 ? 40 : -40, towards.y() > 0 ? 30 : -30);
    QTest::mousePress(held, Qt::LeftButton, {}, from);
    QTest::mouseMove(held, from + step);
    QTest::mouseRelease(held, Qt::LeftButton, {}, from + step);
    QVERIFY2(
        QTest::qWaitFor([&] { return camera && camera->frameGeometry().topLeft() == frame.topLeft() + step; }, 10000),
        qPrintable(QStringLiteral("%1 after a drag by %2,%3 from %4")
                       .arg(FramedScreen::rectText(camera->frameGeometry()))
                       .arg(step.x())
                       .arg(step.y())
                       .arg(FramedScreen::rectText(frame))));
    QVERIFY(camera->isVisible());
    QVERIFY(main->close());
}

TARVALO_TEST_MAIN_FRAMED(TestCameraFramed, 1366, 768)

#include "tst_cameraframed.moc"
