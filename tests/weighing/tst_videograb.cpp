#include "core/cManagerSettings.h"
#include "core/uHelpFunctions.h"
#include "masterdata/cManagerCamera.h"
#include "platform/messageboxsink.h"
#include "platform/videograbber.h"
#include "platform/clock.h"
#include "support/exceptioncapture.h"
#include "support/fakeclock.h"
#include "support/httpcamera.h"
#include "support/numberedcamera.h"
#include "support/rtspserver.h"
#include "support/testdatadir.h"
#include "support/testmainonscreen.h"
#include "weighing/cItemCustomScale.h"
#include "weighing/frmScale.h"
#include "weighing/frmVideoGrab.h"
#include "weighingfixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QMdiArea>
#include <QMenu>
#include <QPointer>
#include <QTemporaryDir>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSlider>
#include <QTcpServer>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <functional>

// The mean colour of a picture below its time overlay.
static QColor meanColor(const QImage &image)
{
    qint64 r = 0, g = 0, b = 0, n = 0;
    for (int y = image.height() / 4; y < image.height(); y += 5)
        for (int x = 0; x < image.width(); x += 5, ++n) {
            const QRgb p = image.pixel(x, y);
            r += qRed(p);
            g += qGreen(p);
            b += qBlue(p);
        }
    return n ? QColor(int(r / n), int(g / n), int(b / n)) : QColor();
}

static bool isRed(const QColor &c)
{
    return c.red() > 150 && c.green() < 90 && c.blue() < 90;
}

static bool isGreen(const QColor &c)
{
    return c.green() > 90 && c.red() < 90 && c.blue() < 90;
}

// The mean colour of a picture's bottom quarter: grey where a picture cut short was
// decoded all the same.
static QColor bottomColor(const QImage &image)
{
    return meanColor(image.copy(0, image.height() * 3 / 4, image.width(), image.height() / 4));
}

// The time overlay's black text in the top left corner of a picture of one bright colour.
static bool hasTimeOverlay(const QImage &image)
{
    int dark = 0;
    for (int y = 0; y < qMin(24, image.height()); ++y)
        for (int x = 0; x < qMin(160, image.width()); ++x)
            dark += qGray(image.pixel(x, y)) < 50;
    return dark > 30;
}

// Instrumented code runs several times slower: the sanitized build's bounds on the age of a
// picture and on the GUI thread's stand-still are four times the plain build's, as its
// time-outs are.
#ifdef __SANITIZE_ADDRESS__
constexpr qint64 kSlowdown = 4;
#else
constexpr qint64 kSlowdown = 1;
#endif

// A line of /proc/self/status in kB ("VmHWM", "VmRSS").
static qint64 statusKb(const QByteArray &key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(key + ':'))
            return line.mid(key.size() + 1).trimmed().split(' ').first().toLongLong();
    return -1;
}

// The peak of the resident memory starts again from what the process holds now.
static bool resetMemoryPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

// The longest time the GUI thread went without running its timers, while it lives.
class GuiGapMeter
{
public:
    GuiGapMeter()
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { m_longest = qMax(m_longest, m_since.restart()); });
        m_since.start();
        m_timer.start();
    }
    qint64 longestMs() const { return qMax(m_longest, m_since.elapsed()); }

private:
    QTimer m_timer;
    QElapsedTimer m_since;
    qint64 m_longest = 0;
};

// The camera preview of a scale window: its layout, the snapshot files, live pictures
// from GStreamer's test source and from an RTSP server on loopback, and a weighing that
// stores a JPEG from each camera (or saves without one when a camera fails).
class TestVideoGrab : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void layout_data();
    void layout();
    void snapshotPaths_data();
    void snapshotPaths();
    void grabbersOnlyForCamerasOfBothSides();
    void refreshViewBuildsTheCamerasAgain();
    void testPatternSnapshotsBecomePhotos();
    void multiplexedInputsShowAsSeparateCameras();
    void weighingStoresAJpegFromEachCamera_data();
    void weighingStoresAJpegFromEachCamera();
    void unreachableCameraGivesVideoErrorAndTheWeighingStillSaves();
    void cameraThatStopsDeliveringGivesNoPhotoUntilItIsBack_data();
    void cameraThatStopsDeliveringGivesNoPhotoUntilItIsBack();
    void hostilePictureNeitherStopsTheStationNorBecomesAPhoto_data();
    void hostilePictureNeitherStopsTheStationNorBecomesAPhoto();
    void motionJpegPartsWithoutTheirEndAreDropped();
    void newestPictureFromACameraFasterThanTheStation();
    void weighingWithFourLargeCamerasKeepsTheWindowPainting();
    void photosAreWrittenWhileTheWindowGoesOn();
    void httpCameraKeepsItsFrameRate_data();
    void httpCameraKeepsItsFrameRate();
    void logsNeverShowCameraCredentials();
    void previewStandsClearOfTheDisplay_data();
    void previewStandsClearOfTheDisplay();
    void placesBesideByMode_data();
    void placesBesideByMode();
    void placesClearOfEveryControl_data();
    void placesClearOfEveryControl();
    void staysWhileTheScaleSavesPictures_data();
    void staysWhileTheScaleSavesPictures();
    void picturesShrinkRatherThanCover_data();
    void picturesShrinkRatherThanCover();

private:
    // Slot n of the settings: a test pattern (device) or a URL.
    void setCameras(const std::function<void(TObjectList<TCamera> &)> &edit);
    static int testPatternIndex(int n);
    // Slot 1 of the settings an IP camera at the URL, the others as they are.
    void setIpCamera(const QString &url, int connectionTimeout = 0, int fps = 0);
    // Camera 1 of scale 301 that saves its pictures, without a scale window.
    static void useCameraOne(TCustomScale &scale);
    // The test scale's window with camera 1 the IP camera at the URL (2 s to connect);
    // none when it has no camera window.
    TFormScale *openScaleWithIpCamera(const QString &url);
    int photoCount(int weighing);
    QImage photo(int weighing);
    bool configureTestScale(const std::function<void(TScale &)> &extra);
    TFormScale *openTestScale();
    static bool waitForPictures(TFormVideoGrab *window, int timeoutMs = 8000);

    std::unique_ptr<ExceptionCapture> m_errors;
    std::unique_ptr<MessageBoxSink> m_boxes;
    std::unique_ptr<WeighingCase> m_case;
    std::unique_ptr<QMdiArea> m_area;
    std::unique_ptr<QTemporaryDir> m_pictures;
};

void TestVideoGrab::initTestCase()
{
    QString error;
    QVERIFY2(VideoDevices::Available(&error), qPrintable(error));
    VideoDevices::SetTestPatternCount(2);
}

void TestVideoGrab::init()
{
    m_errors = std::make_unique<ExceptionCapture>();
    m_boxes = std::make_unique<MessageBoxSink>();
    m_case = std::make_unique<WeighingCase>();
    QVERIFY2(m_case->isValid(), qPrintable(m_case->errorString()));
    m_area = std::make_unique<QMdiArea>();
    m_area->resize(1200, 900);
    m_area->show();
    m_pictures = std::make_unique<QTemporaryDir>();
    QVERIFY(m_case->attributeType(317, "Plate", 17));
    QVERIFY(m_case->weightingType(301, "Intake", {317}));
}

void TestVideoGrab::cleanup()
{
    m_area.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TManagerCamera::ReleaseInstance();
    m_case.reset();
    m_boxes.reset();
    m_errors.reset();
    m_pictures.reset();
}

void TestVideoGrab::setCameras(const std::function<void(TObjectList<TCamera> &)> &edit)
{
    TManagerCamera *manager = TManagerCamera::GetInstance();
    manager->ReloadNeeded = true;
    TObjectList<TCamera> &cameras = manager->GetEditCameras();
    QCOMPARE(cameras.Count(), 4);
    edit(cameras);
    TResultRec result;
    manager->SaveCameras(result);
    QVERIFY2(result.Success, qPrintable(result.Msg));
    manager->ReloadNeeded = true;
}

void TestVideoGrab::setIpCamera(const QString &url, int connectionTimeout, int fps)
{
    setCameras([&](TObjectList<TCamera> &cameras) {
        cameras.At(0)->SetIsEnabled(true);
        cameras.At(0)->SetCameraType(TCamera::TypeIP);
        cameras.At(0)->SetUrl(url);
        cameras.At(0)->SetConnectionTimeout(connectionTimeout);
        cameras.At(0)->SetFps(fps);
    });
}

void TestVideoGrab::useCameraOne(TCustomScale &scale)
{
    scale.SetID(301);
    scale.SetCameraHandlingEnabled(true);
    scale.SetCameraSavePictures(true);
    scale.SetCamera1Enabled(true);
}

TFormScale *TestVideoGrab::openScaleWithIpCamera(const QString &url)
{
    setIpCamera(url, 2000);
    if (!configureTestScale([](TScale &s) { s.SetCamera1Enabled(true); }))
        return nullptr;
    TFormScale *window = openTestScale();
    return window->CameraWindow ? window : nullptr;
}

int TestVideoGrab::photoCount(int weighing)
{
    return m_case->db()
        .scalar("select count(*) from WEIGHTING_PHOTO where ID_WEIGHTING = :W", {{"W", weighing}})
        .toInt();
}

QImage TestVideoGrab::photo(int weighing)
{
    const QByteArray jpeg =
        m_case->db()
            .scalar("select FILE_PHOTO from WEIGHTING_PHOTO where ID_WEIGHTING = :W", {{"W", weighing}})
            .toByteArray();
    return QImage::fromData(jpeg, "JPG");
}

int TestVideoGrab::testPatternIndex(int n)
{
    const QList<VideoDeviceInfo> devices = VideoDevices::List();
    int seen = 0;
    for (int i = 0; i < devices.size(); ++i)
        if (devices.at(i).IsTestPattern && ++seen == n)
            return i;
    return -1;
}

bool TestVideoGrab::configureTestScale(const std::function<void(TScale &)> &extra)
{
    const bool ok = m_case->configureScale(TScale::TestScaleId, [&](TScale &s) {
        s.SetIdUnit(25);
        s.SetAccuracy(0);
        s.SetIsActive(true);
        s.SetCameraHandlingEnabled(true);
        s.SetCameraSavePictures(true);
        if (extra)
            extra(s);
    });
    return ok && m_case->link(302, TScale::TestScaleId, 301, true);
}

TFormScale *TestVideoGrab::openTestScale()
{
    auto *window = new TFormScale(nullptr, QStringLiteral("Test scale"), TScale::TestScaleId);
    QMdiSubWindow *frame = m_area->addSubWindow(window);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->show();
    return window;
}

bool TestVideoGrab::waitForPictures(TFormVideoGrab *window, int timeoutMs)
{
    window->TimerStartPreview->stop();
    window->TimerStartPreviewTimer();
    return QTest::qWaitFor(
        [window] {
            for (const TCameraGrabber &camera : window->Cameras())
                if (camera.Grabber->FramesReceived() == 0)
                    return false;
            return true;
        },
        timeoutMs);
}

void TestVideoGrab::layout_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("count");
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QList<QPoint>>("positions");
    const QPoint o(0, 0), r(320, 0), b(0, 240), rb(320, 240);
    QTest::addRow("symmetric 1") << 1 << 1 << QSize(320, 240) << QList<QPoint>{o};
    QTest::addRow("symmetric 2") << 1 << 2 << QSize(640, 240) << QList<QPoint>{o, r};
    QTest::addRow("symmetric 3 leaves a quarter") << 1 << 3 << QSize(640, 480) << QList<QPoint>{o, r, b};
    QTest::addRow("symmetric 4") << 1 << 4 << QSize(640, 480) << QList<QPoint>{o, r, b, rb};
    QTest::addRow("symmetric none keeps the size") << 1 << 0 << QSize() << QList<QPoint>{};
    QTest::addRow("vertical 3") << 2 << 3 << QSize(320, 720) << QList<QPoint>{o, b, QPoint(0, 480)};
    QTest::addRow("vertical 1") << 2 << 1 << QSize(320, 240) << QList<QPoint>{o};
    QTest::addRow("horizontal 4") << 3 << 4 << QSize(1280, 240)
                                  << QList<QPoint>{o, r, QPoint(640, 0), QPoint(960, 0)};
    // A new station stores mode 0: laid out like the symmetric mode, not piled up.
    QTest::addRow("mode 0 like symmetric 2") << 0 << 2 << QSize(640, 240) << QList<QPoint>{o, r};
    QTest::addRow("mode 0 like symmetric 4") << 0 << 4 << QSize(640, 480) << QList<QPoint>{o, r, b, rb};
    QTest::addRow("unknown mode like symmetric") << 9 << 3 << QSize(640, 480) << QList<QPoint>{o, r, b};
}

void TestVideoGrab::layout()
{
    QFETCH(int, mode);
    QFETCH(int, count);
    QFETCH(QSize, client);
    QFETCH(QList<QPoint>, positions);
    QList<QPoint> placed;
    QCOMPARE(TFormVideoGrab::Layout(mode, count, QSize(320, 240), &placed), client);
    QCOMPARE(placed, positions);
}

void TestVideoGrab::snapshotPaths_data()
{
    QTest::addColumn<int>("scaleId");
    QTest::addColumn<bool>("toDisk");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<int>("camera");
    QTest::addColumn<QString>("expected");
    const QString cache = THelpFunctions::GetInternetCacheDir();
    QTest::addRow("cache, scale 301") << 301 << false << QString() << 2 << cache + "morvex_cam_2_scale_301.jpg";
    QTest::addRow("cache, scale 302 same camera") << 302 << false << QString() << 2
                                                  << cache + "morvex_cam_2_scale_302.jpg";
    QTest::addRow("disk") << 301 << true << QStringLiteral("/srv/pictures") << 3
                          << QStringLiteral("/srv/pictures/2026_03_07_scale_301/09_05_04_012_cam_3.jpg");
    QTest::addRow("disk with slash") << 7 << true << QStringLiteral("/srv/pictures/") << 1
                                     << QStringLiteral("/srv/pictures/2026_03_07_scale_7/09_05_04_012_cam_1.jpg");
}

void TestVideoGrab::snapshotPaths()
{
    QFETCH(int, scaleId);
    QFETCH(bool, toDisk);
    QFETCH(QString, folder);
    QFETCH(int, camera);
    QFETCH(QString, expected);
    TScale scale;
    scale.SetID(scaleId);
    scale.SetCameraSavePictureToDisk(toDisk);
    scale.SetCameraPicturesPath(folder);
    const QDateTime when(QDate(2026, 3, 7), QTime(9, 5, 4, 12));
    QCOMPARE(TFormVideoGrab::SnapshotPath(scale, camera, when), expected);
}

void TestVideoGrab::grabbersOnlyForCamerasOfBothSides()
{
    setCameras([](TObjectList<TCamera> &cameras) {
        for (int i = 0; i < 4; ++i) {
            cameras.At(i)->SetIsEnabled(i != 2);
            cameras.At(i)->SetCameraType(TCamera::TypeAnalog);
            cameras.At(i)->SetVideoSource(testPatternIndex(1));
        }
    });
    TItemSettings *current = TManagerSettings::GetInstance()->Current();
    current->SetCameraWindowWidth(200);
    current->SetCameraWindowHeight(150);
    current->SetCameraWindowMode(3);
    TCustomScale scale;
    scale.SetID(301);
    scale.SetCameraHandlingEnabled(true);
    scale.SetCamera1Enabled(false);
    scale.SetCamera2Enabled(true);
    scale.SetCamera3Enabled(true); // off in the settings
    scale.SetCamera4Enabled(true);
    TFormVideoGrab window(nullptr, &scale);
    QCOMPARE(window.Cameras().size(), 2);
    QCOMPARE(window.Cameras().at(0).CameraNbr, 2);
    QCOMPARE(window.Cameras().at(1).CameraNbr, 4);
    QCOMPARE(window.Cameras().at(0).Grabber->objectName(), QStringLiteral("VideoGrabSlave2"));
    QCOMPARE(window.Cameras().at(1).Grabber->objectName(), QStringLiteral("VideoGrabSlave4"));
    QCOMPARE(window.Cameras().at(1).Grabber->geometry(), QRect(200, 0, 200, 150));
    QCOMPARE(window.size(), QSize(400, 150));
    QCOMPARE(window.Cameras().at(0).Grabber->PopupMenu(), window.PopupMenu());
    QVERIFY(window.TimerStartPreview->isActive());
    QCOMPARE(window.TimerStartPreview->interval(), 500);
    QVERIFY(!window.TimerSaturation->isActive());
    QCOMPARE(window.windowTitle(), QStringLiteral("The preview image from the cameras"));
}

void TestVideoGrab::refreshViewBuildsTheCamerasAgain()
{
    setCameras([](TObjectList<TCamera> &cameras) {
        cameras.At(0)->SetIsEnabled(true);
        cameras.At(0)->SetCameraType(TCamera::TypeAnalog);
        cameras.At(0)->SetVideoSource(testPatternIndex(1));
    });
    TCustomScale scale;
    scale.SetID(301);
    scale.SetCameraHandlingEnabled(true);
    scale.SetCamera1Enabled(true);
    TFormVideoGrab window(nullptr, &scale);
    QVERIFY(waitForPictures(&window));
    QVERIFY(window.TimerSaturation->isActive());
    QPointer<VideoGrabber> before = window.Cameras().at(0).Grabber;
    // A camera added meanwhile shows after "Refresh view".
    setCameras([](TObjectList<TCamera> &cameras) {
        cameras.At(1)->SetIsEnabled(true);
        cameras.At(1)->SetCameraType(TCamera::TypeAnalog);
        cameras.At(1)->SetVideoSource(testPatternIndex(2));
    });
    scale.SetCamera2Enabled(true);
    window.PopupMenu()->actions().first()->trigger();
    QVERIFY(before.isNull());
    QCOMPARE(window.Cameras().size(), 2);
    QCOMPARE(window.size(), QSize(640, 240));
    QVERIFY(waitForPictures(&window));
    QVERIFY(!window.VideoFailed);
}

void TestVideoGrab::testPatternSnapshotsBecomePhotos()
{
    setCameras([](TObjectList<TCamera> &cameras) {
        for (int i : {0, 2}) {
            cameras.At(i)->SetIsEnabled(true);
            cameras.At(i)->SetCameraType(TCamera::TypeAnalog);
            cameras.At(i)->SetVideoSource(testPatternIndex(1));
            cameras.At(i)->SetVideoSize(1); // 640x480 of the device
            cameras.At(i)->SetVideoRotation(i == 2 ? 1 : 0);
        }
    });
    TCustomScale scale;
    scale.SetID(305);
    scale.SetCameraHandlingEnabled(true);
    scale.SetCameraSavePictures(true);
    scale.SetCameraSavePictureToDisk(true);
    scale.SetCameraPicturesPath(m_pictures->path() + "/deep/er");
    scale.SetCamera1Enabled(true);
    scale.SetCamera3Enabled(true);
    TFormVideoGrab window(nullptr, &scale);
    QVERIFY(waitForPictures(&window));
    QCOMPARE(window.TakeSnapshots(1), QList<int>());
    TObjectList<TPhotoDB> &photos = scale.WeightingItem()->Photos();
    QCOMPARE(photos.Count(), 2);
    QCOMPARE(photos.At(0)->CameraNbr(), 1);
    QCOMPARE(photos.At(1)->CameraNbr(), 3);
    for (const TPhotoDB *photo : photos) {
        QCOMPARE(photo->PhotoType(), 1);
        QCOMPARE(photo->IdWeighting(), 0);
        QVERIFY2(photo->FilePath().startsWith(m_pictures->path() + "/deep/er/"), qPrintable(photo->FilePath()));
        QVERIFY(photo->FilePath().contains("_scale_305/"));
        QImage image(photo->FilePath(), "JPG");
        QVERIFY2(!image.isNull(), qPrintable(photo->FilePath()));
        QCOMPARE(TestDataDir::readFile(photo->FilePath()).left(2), QByteArray("\xFF\xD8"));
        // Camera 3 is turned by 90 degrees.
        QCOMPARE(image.size(), photo->CameraNbr() == 3 ? QSize(480, 640) : QSize(640, 480));
    }
    // Without saving pictures no snapshot is taken.
    scale.ClearPhotos();
    scale.SetCameraSavePictures(false);
    QCOMPARE(window.TakeSnapshots(0), QList<int>());
    QCOMPARE(scale.WeightingItem()->Photos().Count(), 0);
}

static double meanGray(const QImage &image)
{
    double sum = 0;
    int n = 0;
    for (int y = image.height() / 4; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 7, ++n)
            sum += qGray(image.pixel(x, y));
    return n ? sum / n : 0;
}

void TestVideoGrab::multiplexedInputsShowAsSeparateCameras()
{
    setCameras([](TObjectList<TCamera> &cameras) {
        for (int i : {0, 1}) {
            cameras.At(i)->SetIsEnabled(true);
            cameras.At(i)->SetCameraType(TCamera::TypeAnalog);
            cameras.At(i)->SetVideoSource(testPatternIndex(2));
        }
        cameras.At(1)->SetVideoRotation(2);
    });
    TManagerSettings::GetInstance()->Current()->SetCameraMultiplex(true);
    TCustomScale scale;
    scale.SetID(301);
    scale.SetCameraHandlingEnabled(true);
    scale.SetCameraSavePictures(true);
    scale.SetCamera1Enabled(true);
    scale.SetCamera2Enabled(true);
    TFormVideoGrab window(nullptr, &scale);
    QVERIFY(window.Master());
    QCOMPARE(window.Master()->objectName(), QStringLiteral("VideoGrabMaster1"));
    QCOMPARE(window.Cameras().size(), 2);
    QCOMPARE(window.Cameras().at(0).Grabber->MultiplexedInput(), 0);
    QCOMPARE(window.Cameras().at(1).Grabber->MultiplexedInput(), 1);
    QVERIFY2(waitForPictures(&window, 10000), qPrintable(m_errors->all()));
    QVERIFY(window.Master()->IsPreviewing());
    // Input 0 shows the colour bars, input 1 the ball on black.
    const QImage bars = window.Cameras().at(0).Grabber->CurrentFrame();
    const QImage ball = window.Cameras().at(1).Grabber->CurrentFrame();
    QVERIFY2(meanGray(bars) > 80, qPrintable(QString::number(meanGray(bars))));
    QVERIFY2(meanGray(ball) < 60, qPrintable(QString::number(meanGray(ball))));
    QCOMPARE(window.TakeSnapshots(0), QList<int>());
    QCOMPARE(scale.WeightingItem()->Photos().Count(), 2);
}

void TestVideoGrab::weighingStoresAJpegFromEachCamera_data()
{
    QTest::addColumn<bool>("toDisk");
    QTest::addRow("in the database") << false;
    QTest::addRow("on disk") << true;
}

void TestVideoGrab::weighingStoresAJpegFromEachCamera()
{
    QFETCH(bool, toDisk);
    RtspTestServer server;
    server.requireLogin(QStringLiteral("viewer"), QStringLiteral("s3cret"));
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    setCameras([&server](TObjectList<TCamera> &cameras) {
        cameras.At(0)->SetIsEnabled(true);
        cameras.At(0)->SetCameraType(TCamera::TypeIP);
        cameras.At(0)->SetUrl(server.url());
        cameras.At(0)->SetLogin(QStringLiteral("viewer"));
        cameras.At(0)->SetPassword(QStringLiteral("s3cret"));
        cameras.At(0)->SetIdRtspTransport(2);
        cameras.At(0)->SetConnectionTimeout(4000);
        cameras.At(1)->SetIsEnabled(true);
        cameras.At(1)->SetCameraType(TCamera::TypeAnalog);
        cameras.At(1)->SetVideoSource(testPatternIndex(1));
    });
    QVERIFY(configureTestScale([&](TScale &s) {
        s.SetCamera1Enabled(true);
        s.SetCamera2Enabled(true);
        s.SetCameraSavePictureToDisk(toDisk);
        s.SetCameraPicturesPath(m_pictures->path());
    }));
    TFormScale *window = openTestScale();
    QVERIFY(window->CameraWindow);
    QVERIFY(window->CameraWindow->isVisible());
    QCOMPARE(window->CameraWindow->Cameras().size(), 2);
    QVERIFY2(waitForPictures(window->CameraWindow, 10000), qPrintable(m_errors->all()));
    QVERIFY(!window->CameraWindow->VideoFailed);
    window->trbNetValue->setValue(40);
    QTest::mouseClick(window->btnDoWeighting, Qt::LeftButton);
    QCOMPARE(m_case->db().scalar("select count(*) from WEIGHTING").toInt(), 1);
    QCOMPARE(m_case->db().scalar("select count(*) from WEIGHTING_PHOTO p join WEIGHTING w on w.ID = p.ID_WEIGHTING")
                 .toInt(),
             2);
    for (int camera : {1, 2}) {
        const TDbParams nbr{{"N", camera}};
        if (toDisk) {
            const QString path =
                m_case->db().scalar("select FILE_PATH from WEIGHTING_PHOTO where CAMERA_NBR = :N", nbr).toString();
            QVERIFY2(path.startsWith(m_pictures->path()), qPrintable(path));
            QVERIFY(!QImage(path, "JPG").isNull());
        } else {
            const QByteArray jpeg =
                m_case->db().scalar("select FILE_PHOTO from WEIGHTING_PHOTO where CAMERA_NBR = :N", nbr).toByteArray();
            QCOMPARE(jpeg.left(2), QByteArray("\xFF\xD8"));
            QVERIFY(!QImage::fromData(jpeg, "JPG").isNull());
        }
    }
    // No warning: every camera gave its picture.
    QCOMPARE(m_boxes->count(MessageBoxKind::Warning), 0);
}

void TestVideoGrab::unreachableCameraGivesVideoErrorAndTheWeighingStillSaves()
{
    // A port that nobody listens on.
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();
    setCameras([port](TObjectList<TCamera> &cameras) {
        cameras.At(0)->SetIsEnabled(true);
        cameras.At(0)->SetCameraType(TCamera::TypeIP);
        cameras.At(0)->SetUrl(QStringLiteral("rtsp://127.0.0.1:%1/cam").arg(port));
        cameras.At(0)->SetConnectionTimeout(2000);
    });
    QVERIFY(configureTestScale([](TScale &s) { s.SetCamera1Enabled(true); }));
    TFormScale *window = openTestScale();
    QVERIFY(window->CameraWindow);
    window->CameraWindow->TimerStartPreview->stop();
    window->CameraWindow->TimerStartPreviewTimer();
    QTRY_COMPARE_WITH_TIMEOUT(window->CameraWindow->windowTitle(), QStringLiteral("VIDEO ERROR"), 6000);
    QVERIFY(window->CameraWindow->VideoFailed);
    QVERIFY(!m_errors->entries.isEmpty());

    window->trbNetValue->setValue(55);
    QTest::mouseClick(window->btnDoWeighting, Qt::LeftButton);
    QCOMPARE(m_case->db().scalar("select count(*) from WEIGHTING").toInt(), 1);
    QCOMPARE(m_case->db().scalar("select count(*) from WEIGHTING_PHOTO").toInt(), 0);
    // The missing picture asks nothing of the operator: the saved box, and no other.
    QCOMPARE(m_boxes->count(), 1);
    QCOMPARE(m_boxes->last().kind, MessageBoxKind::Saved);
    QCOMPARE(window->CameraWindow->windowTitle(), QStringLiteral("VIDEO ERROR"));
}

void TestVideoGrab::cameraThatStopsDeliveringGivesNoPhotoUntilItIsBack_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("hangs");
    // The scale window's pictures carry the time overlay; a motion-JPEG stream over HTTP
    // has no time stamps on its pictures.
    QTest::addRow("motion JPEG, server stopped") << int(HttpCameraServer::MotionJpeg) << false;
    QTest::addRow("motion JPEG, server hangs") << int(HttpCameraServer::MotionJpeg) << true;
    QTest::addRow("still JPEG, server stopped") << int(HttpCameraServer::StillJpeg) << false;
    QTest::addRow("still JPEG, server hangs") << int(HttpCameraServer::StillJpeg) << true;
}

void TestVideoGrab::cameraThatStopsDeliveringGivesNoPhotoUntilItIsBack()
{
    QFETCH(int, mode);
    QFETCH(bool, hangs);
    FakeClock clock(QDateTime(QDate(2026, 12, 16), QTime(4, 50)));
    HttpCameraServer server{HttpCameraServer::Mode(mode)};
    server.setColor(Qt::red);
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    TFormScale *window = openScaleWithIpCamera(server.url());
    QVERIFY(window);
    TFormVideoGrab *preview = window->CameraWindow;
    QVERIFY2(waitForPictures(preview, 10000), qPrintable(m_errors->all()));
    VideoGrabber *camera = preview->Cameras().at(0).Grabber;
    const QString caption = preview->windowTitle();
    QCOMPARE(caption, QStringLiteral("The preview image from the cameras"));

    auto weigh = [&](int net) {
        window->trbNetValue->setValue(net);
        QTest::mouseClick(window->btnDoWeighting, Qt::LeftButton);
        return m_case->db().scalar("select max(ID) from WEIGHTING").toInt();
    };

    const int first = weigh(40);
    QCOMPARE(photoCount(first), 1);
    QVERIFY2(isRed(meanColor(photo(first))), qPrintable(meanColor(photo(first)).name()));
    QVERIFY2(hasTimeOverlay(photo(first)), "the photo shows the time");
    QVERIFY2(hasTimeOverlay(camera->grab().toImage()), "the preview shows the time");

    // The camera goes away; what it sent before is all taken in, then time passes.
    if (hangs)
        server.setFrozen(true);
    else
        server.stop();
    int frames = camera->FramesReceived();
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            QTest::qWait(300);
            const bool still = camera->FramesReceived() == frames;
            frames = camera->FramesReceived();
            return still;
        }(),
        5000);
    clock.advance(VideoGrabber::StaleFrameMs + 1000);

    // Its last frame shows an earlier scene: the weighing is saved without it.
    const int second = weigh(55);
    QVERIFY(second > first);
    QCOMPARE(photoCount(second), 0);
    QCOMPARE(m_boxes->count(MessageBoxKind::Warning), 0);
    QCOMPARE(m_boxes->last().kind, MessageBoxKind::Saved);

    // The preview says so in place of the old picture.
    QTRY_COMPARE_WITH_TIMEOUT(preview->windowTitle(), TFormVideoGrab::VideoErrorCaption(), 5000);
    QVERIFY(preview->VideoFailed);
    QVERIFY(!camera->IsDelivering());
    const QImage shown = camera->grab().toImage();
    QVERIFY2(!isRed(meanColor(shown)), qPrintable(meanColor(shown).name()));
    int bright = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            bright += qGray(shown.pixel(x, y)) > 128;
    QVERIFY2(bright > 20, "the failure text is drawn");
    QCOMPARE(m_errors->entries.size(), 1);
    const int attempts = server.requests();
    // It keeps trying, quietly: one entry in the log for the outage.
    QTest::qWait(VideoGrabber::RestartDelayMs + 2500);
    if (hangs)
        QVERIFY2(server.requests() > attempts, "the camera is asked again");
    QCOMPARE(m_errors->entries.size(), 1);
    QCOMPARE(photoCount(weigh(60)), 0);

    // Back again with other pictures: preview and photos resume by themselves.
    server.setColor(Qt::green);
    if (hangs)
        server.setFrozen(false);
    else
        QVERIFY2(server.start(), qPrintable(server.errorString()));
    QTRY_COMPARE_WITH_TIMEOUT(preview->windowTitle(), caption, 15000);
    QVERIFY(!preview->VideoFailed);
    QTRY_VERIFY_WITH_TIMEOUT(isGreen(meanColor(camera->CurrentFrame())), 5000);
    QVERIFY(camera->IsDelivering());
    const QImage back = camera->grab().toImage();
    QVERIFY2(isGreen(meanColor(back)), qPrintable(meanColor(back).name()));
    const int last = weigh(70);
    QCOMPARE(photoCount(last), 1);
    QVERIFY2(isGreen(meanColor(photo(last))), qPrintable(meanColor(photo(last)).name()));
    QCOMPARE(m_errors->entries.size(), 1);
}

void TestVideoGrab::hostilePictureNeitherStopsTheStationNorBecomesAPhoto_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("picture");
    QTest::addColumn<QString>("reason"); // in the log
    const int huge = HttpCameraServer::HugePicture;
    const int cut = HttpCameraServer::CutPicture;
    QTest::addRow("still, 30000 x 30000") << int(HttpCameraServer::StillJpeg) << huge << "30000 x 30000";
    QTest::addRow("motion JPEG, 30000 x 30000 parts") << int(HttpCameraServer::MotionJpeg) << huge << "30000 x 30000";
    QTest::addRow("still, cut without length") << int(HttpCameraServer::StillJpeg) << cut << "did not arrive whole";
    QTest::addRow("motion JPEG, cut parts") << int(HttpCameraServer::MotionJpeg) << cut << "No picture";
}

// A device at the camera's address that sends a picture claiming 30000 x 30000 pixels or
// a picture cut short: the scale window weighs and saves at once meanwhile, memory stays
// bounded, the camera says "VIDEO ERROR" and gives no photo; whole pictures bring it back.
void TestVideoGrab::hostilePictureNeitherStopsTheStationNorBecomesAPhoto()
{
    QFETCH(int, mode);
    QFETCH(int, picture);
    QFETCH(QString, reason);
    HttpCameraServer server{HttpCameraServer::Mode(mode)};
    server.setColor(Qt::red);
    server.setPictures({HttpCameraServer::Picture(picture)});
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    TFormScale *window = openScaleWithIpCamera(server.url());
    QVERIFY(window);
    TFormVideoGrab *preview = window->CameraWindow;
    VideoGrabber *camera = preview->Cameras().at(0).Grabber;
    const QString caption = preview->windowTitle();

    // A weighing pressed now is saved now.
    int net = 10;
    auto weigh = [&] {
        const int before = m_case->db().scalar("select count(*) from WEIGHTING").toInt();
        window->trbNetValue->setValue(++net);
        QElapsedTimer took;
        took.start();
        QTest::mouseClick(window->btnDoWeighting, Qt::LeftButton);
        const qint64 ms = took.elapsed();
        const int after = m_case->db().scalar("select count(*) from WEIGHTING").toInt();
        return after == before + 1 && ms < 2500 ? m_case->db().scalar("select max(ID) from WEIGHTING").toInt() : -1;
    };

    QVERIFY(resetMemoryPeak());
    const qint64 rssBefore = statusKb("VmRSS");
    QVERIFY(rssBefore > 0);
    {
        GuiGapMeter gaps;
        preview->TimerStartPreview->stop();
        preview->TimerStartPreviewTimer();
        // The camera is opened, fails and is opened again, twice, while the operator weighs.
        QElapsedTimer phase;
        phase.start();
        int weighings = 0;
        const auto stoodStill = [&gaps] {
            return QStringLiteral("the GUI thread stood still for %1 ms").arg(gaps.longestMs()).toUtf8();
        };
        while (server.requests() < 3 && phase.elapsed() < 30000) {
            QTest::qWait(700);
            QVERIFY2(gaps.longestMs() < 2000, stoodStill().constData());
            const int id = weigh();
            QVERIFY2(id > 0, "the weighing is saved at once");
            QCOMPARE(photoCount(id), 0);
            ++weighings;
        }
        QVERIFY2(server.requests() >= 3, qPrintable(QString::number(server.requests())));
        QVERIFY(weighings >= 2);
        QTRY_COMPARE_WITH_TIMEOUT(preview->windowTitle(), TFormVideoGrab::VideoErrorCaption(), 5000);
        QVERIFY(preview->VideoFailed);
        const int id = weigh();
        QVERIFY2(id > 0, "the weighing is saved at once");
        QCOMPARE(photoCount(id), 0);
        // Nothing of those pictures was shown or kept.
        QCOMPARE(camera->FramesReceived(), 0);
        QVERIFY(camera->CurrentFrame().isNull());
        QVERIFY2(gaps.longestMs() < 2000, stoodStill().constData());
    }
    const qint64 peak = statusKb("VmHWM");
    QVERIFY2(peak - rssBefore < 300 * 1024,
             qPrintable(QStringLiteral("memory grew by %1 MB").arg((peak - rssBefore) / 1024)));
    QVERIFY2(m_errors->contains(reason), qPrintable(m_errors->all()));
    QVERIFY2(m_errors->contains(QStringLiteral("Camera 1 (%1)").arg(server.url())), qPrintable(m_errors->all()));
    QCOMPARE(m_case->db().scalar("select count(*) from WEIGHTING_PHOTO").toInt(), 0);

    // Whole pictures again: live pictures and photos.
    server.setColor(Qt::green);
    server.setPictures({HttpCameraServer::WholePicture});
    QTRY_COMPARE_WITH_TIMEOUT(preview->windowTitle(), caption, 15000);
    QTRY_VERIFY_WITH_TIMEOUT(camera->IsDelivering(), 5000);
    const int last = weigh();
    QVERIFY(last > 0);
    QCOMPARE(photoCount(last), 1);
    QVERIFY2(isGreen(bottomColor(photo(last))), qPrintable(bottomColor(photo(last)).name()));
}

// A motion-JPEG stream whose every second part ends in the middle of its picture: the
// whole pictures are shown, the cut ones never (they would show grey below the cut).
void TestVideoGrab::motionJpegPartsWithoutTheirEndAreDropped()
{
    HttpCameraServer server(HttpCameraServer::MotionJpeg);
    server.setColor(Qt::red);
    server.setPictures({HttpCameraServer::WholePicture, HttpCameraServer::CutPicture});
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    setIpCamera(server.url());
    TCustomScale scale;
    useCameraOne(scale);
    TFormVideoGrab window(nullptr, &scale);
    VideoGrabber *camera = window.Cameras().at(0).Grabber;
    QStringList shown;
    int cut = 0;
    connect(camera, &VideoGrabber::frameReady, this, [&] {
        const QColor bottom = bottomColor(camera->CurrentFrame());
        shown << bottom.name();
        cut += !isRed(bottom);
    });
    const int sentBefore = server.framesSent();
    QVERIFY2(waitForPictures(&window, 10000), qPrintable(m_errors->all()));
    QTRY_VERIFY_WITH_TIMEOUT(shown.size() >= 8, 10000);
    QVERIFY2(cut == 0, qPrintable(shown.join(' ')));
    // The cut parts were sent among them.
    QVERIFY(server.framesSent() - sentBefore >= 2 * 8 - 1);
    QVERIFY(camera->IsDelivering());
    QVERIFY(!window.VideoFailed);
    QCOMPARE(window.TakeSnapshots(0), QList<int>());
    const TObjectList<TPhotoDB> &photos = scale.WeightingItem()->Photos();
    QCOMPARE(photos.Count(), 1);
    const QImage photo(photos.At(0)->FilePath(), "JPG");
    QVERIFY2(isRed(bottomColor(photo)), qPrintable(bottomColor(photo).name()));
    QVERIFY(hasTimeOverlay(photo));
}

// A camera that sends large pictures faster than the station decodes them: the picture shown
// and the photo stored are the newest it could decode, never one that waited behind others,
// and memory stays within a few pictures.
void TestVideoGrab::newestPictureFromACameraFasterThanTheStation()
{
    NumberedCameraServer server(3840, 2160, 50);
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    TFormScale *window = openScaleWithIpCamera(server.url());
    QVERIFY(window);
    TFormVideoGrab *preview = window->CameraWindow;
    VideoGrabber *camera = preview->Cameras().at(0).Grabber;
    QVERIFY2(waitForPictures(preview, 15000), qPrintable(m_errors->all()));
    QVERIFY(resetMemoryPeak());
    const qint64 rssBefore = statusKb("VmRSS");

    // Long enough for a backlog to build up: half a minute of pictures behind, before.
    QList<qint64> ages;
    QList<qint64> photoAges;
    QList<qint64> arrivalDelays;
    QElapsedTimer phase;
    phase.start();
    int net = 10;
    while (phase.elapsed() < 8000) {
        QTest::qWait(100);
        const qint64 number = NumberedCameraServer::NumberOf(camera->CurrentFrame());
        QVERIFY2(number >= 0, "the picture shown is the camera's");
        ages << server.ageOf(number);
        // The time a picture carries is when it arrived, not when it came to be shown: never
        // before the camera took it, and no later than the picture's age bound allows.
        const VideoGrabber::Snapshot taken = camera->TakeSnapshot();
        const qint64 takenNumber = NumberedCameraServer::NumberOf(taken.Frame);
        QVERIFY(takenNumber >= 0);
        arrivalDelays << taken.Arrival - server.takenAt(takenNumber);
        if (ages.size() % 25 == 0) {
            window->trbNetValue->setValue(++net);
            const qint64 pressed = QDateTime::currentMSecsSinceEpoch();
            QTest::mouseClick(window->btnDoWeighting, Qt::LeftButton);
            const int id = m_case->db().scalar("select max(ID) from WEIGHTING").toInt();
            QCOMPARE(photoCount(id), 1);
            const qint64 shown = NumberedCameraServer::NumberOf(photo(id));
            QVERIFY2(shown >= 0, "the photo is the camera's");
            photoAges << pressed - server.takenAt(shown);
        }
    }
    const qint64 peak = statusKb("VmHWM");
    std::sort(ages.begin(), ages.end());
    const qint64 median = ages.at(ages.size() / 2);
    const qint64 oldestPhoto = *std::max_element(photoAges.cbegin(), photoAges.cend());
    const int decoded = camera->FramesReceived();
    qInfo("sent %d pictures, showed %d; shown picture median age %lld ms (worst %lld), oldest photo %lld ms, "
          "memory +%lld MB",
          server.picturesSent(), decoded, median, ages.last(), oldestPhoto, (peak - rssBefore) / 1024);
    // Bounds from this test with 24 busy processes on eight cores: a median of 140 to 160 ms
    // and photos up to 150 ms old (80 and 130 ms on a quiet machine); a station that decodes
    // every picture falls seconds behind within the run (a median of 2 to 4 s).
    QVERIFY2(median <= 1000 * kSlowdown, qPrintable(QStringLiteral("the picture shown was %1 ms old").arg(median)));
    std::sort(arrivalDelays.begin(), arrivalDelays.end());
    QVERIFY2(arrivalDelays.first() >= 0, qPrintable(QString::number(arrivalDelays.first())));
    QVERIFY2(arrivalDelays.at(arrivalDelays.size() / 2) <= 1000 * kSlowdown,
             qPrintable(QStringLiteral("a picture's time was %1 ms after it was taken")
                            .arg(arrivalDelays.at(arrivalDelays.size() / 2))));
    QVERIFY2(oldestPhoto <= 1500 * kSlowdown, qPrintable(QStringLiteral("a photo was %1 ms old").arg(oldestPhoto)));
    // A 3840 x 2160 picture is 32 MB decoded: the grabber holds a few of them at most.
    QVERIFY2(peak - rssBefore < 400 * 1024,
             qPrintable(QStringLiteral("memory grew by %1 MB").arg((peak - rssBefore) / 1024)));
}

// Four cameras of 3840 x 2160: the weighing stores a photo of each, of the moment of the press,
// and the window goes on painting while the photos are written.
void TestVideoGrab::weighingWithFourLargeCamerasKeepsTheWindowPainting()
{
    std::vector<std::unique_ptr<NumberedCameraServer>> servers;
    for (int i = 0; i < 4; ++i) {
        servers.push_back(std::make_unique<NumberedCameraServer>(3840, 2160, 15));
        QVERIFY2(servers.back()->start(), qPrintable(servers.back()->errorString()));
    }
    setCameras([&servers](TObjectList<TCamera> &cameras) {
        for (int i = 0; i < 4; ++i) {
            cameras.At(i)->SetIsEnabled(true);
            cameras.At(i)->SetCameraType(TCamera::TypeIP);
            cameras.At(i)->SetUrl(servers[std::size_t(i)]->url());
            cameras.At(i)->SetConnectionTimeout(4000);
        }
    });
    QVERIFY(configureTestScale([](TScale &s) {
        s.SetCamera1Enabled(true);
        s.SetCamera2Enabled(true);
        s.SetCamera3Enabled(true);
        s.SetCamera4Enabled(true);
    }));
    TFormScale *window = openTestScale();
    QVERIFY(window->CameraWindow);
    QCOMPARE(window->CameraWindow->Cameras().size(), 4);
    QVERIFY2(waitForPictures(window->CameraWindow, 20000), qPrintable(m_errors->all()));
    QTest::qWait(1000);

    window->trbNetValue->setValue(40);
    GuiGapMeter gaps;
    QTest::qWait(100);
    const qint64 pressed = QDateTime::currentMSecsSinceEpoch();
    QElapsedTimer took;
    took.start();
    QTest::mouseClick(window->btnDoWeighting, Qt::LeftButton);
    const qint64 savedMs = took.elapsed();
    const qint64 longestGap = gaps.longestMs();
    const int id = m_case->db().scalar("select max(ID) from WEIGHTING").toInt();
    QVERIFY(id > 0);
    QCOMPARE(photoCount(id), 4);
    for (int camera = 1; camera <= 4; ++camera) {
        const QByteArray jpeg = m_case->db()
                                    .scalar("select FILE_PHOTO from WEIGHTING_PHOTO where ID_WEIGHTING = :W and "
                                            "CAMERA_NBR = :N",
                                            {{"W", id}, {"N", camera}})
                                    .toByteArray();
        const QImage picture = QImage::fromData(jpeg, "JPG");
        QCOMPARE(picture.size(), QSize(3840, 2160));
        QVERIFY2(hasTimeOverlay(picture), "the photo shows the time");
        const qint64 number = NumberedCameraServer::NumberOf(picture);
        QVERIFY2(number >= 0, "the photo is its camera's");
        const qint64 age = pressed - servers[std::size_t(camera - 1)]->takenAt(number);
        QVERIFY2(age <= 1500 * kSlowdown,
                 qPrintable(QStringLiteral("camera %1's photo was %2 ms old").arg(camera).arg(age)));
    }
    qInfo("saved in %lld ms; the GUI thread stood still at most %lld ms", savedMs, longestGap);
    // Writing four such photos takes seconds on a loaded machine; the window paints meanwhile.
    QVERIFY2(longestGap < 1500 * kSlowdown,
             qPrintable(QStringLiteral("the GUI thread stood still for %1 ms").arg(longestGap)));
    QCOMPARE(m_boxes->count(MessageBoxKind::Warning), 0);
}

// The photos of a weighing are written each in a thread of its own, all at once, while the
// GUI thread goes on with its timers: every writer here waits until it has seen the GUI
// thread's timer run, which it never would if the writing held the GUI thread.
void TestVideoGrab::photosAreWrittenWhileTheWindowGoesOn()
{
    std::atomic<int> ticks{0};
    QTimer tick;
    connect(&tick, &QTimer::timeout, [&ticks] { ++ticks; });
    tick.start(5);
    constexpr std::size_t writers = 4;
    std::atomic<int> running{0};
    std::atomic<int> sawTheGuiRun{0};
    std::atomic<int> sawOthersRunning{0};
    std::atomic<bool> onGuiThread{false};
    QThread *gui = QThread::currentThread();
    TFormVideoGrab::WriteSnapshots(writers, [&](std::size_t) {
        onGuiThread = onGuiThread || QThread::currentThread() == gui;
        ++running;
        const int from = ticks;
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 10000 && (ticks < from + 2 || running < int(writers)))
            QThread::msleep(2);
        sawTheGuiRun += ticks >= from + 2;
        sawOthersRunning += running == int(writers);
    });
    QVERIFY(!onGuiThread);
    QCOMPARE(sawTheGuiRun.load(), int(writers));
    QCOMPARE(sawOthersRunning.load(), int(writers));
}

void TestVideoGrab::httpCameraKeepsItsFrameRate_data()
{
    QTest::addColumn<int>("mode");
    QTest::addRow("motion JPEG") << int(HttpCameraServer::MotionJpeg);
    QTest::addRow("still JPEG") << int(HttpCameraServer::StillJpeg);
}

// A frame rate set for an HTTP camera, whose pictures carry no time stamps: its pictures
// come, at that rate (the camera sends ten a second).
void TestVideoGrab::httpCameraKeepsItsFrameRate()
{
    QFETCH(int, mode);
    HttpCameraServer server{HttpCameraServer::Mode(mode)};
    server.setColor(Qt::red);
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    setIpCamera(server.url(), 0, 2);
    TCustomScale scale;
    useCameraOne(scale);
    TFormVideoGrab window(nullptr, &scale);
    QVERIFY2(waitForPictures(&window, 10000), qPrintable(m_errors->all()));
    VideoGrabber *camera = window.Cameras().at(0).Grabber;
    QVERIFY(isRed(meanColor(camera->CurrentFrame())));
    QElapsedTimer watch;
    watch.start();
    const int before = camera->FramesReceived();
    QTest::qWait(4000);
    const int frames = camera->FramesReceived() - before;
    const double seconds = watch.elapsed() / 1000.0;
    QVERIFY2(frames >= 2 && frames <= 2 * seconds + 1,
             qPrintable(QStringLiteral("%1 pictures in %2 s").arg(frames).arg(seconds)));
    QVERIFY(camera->IsDelivering());
    QVERIFY(!window.VideoFailed);
}

void TestVideoGrab::logsNeverShowCameraCredentials()
{
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();
    // Credentials inside the URL and as login: neither reaches the log.
    setCameras([port](TObjectList<TCamera> &cameras) {
        cameras.At(0)->SetIsEnabled(true);
        cameras.At(0)->SetCameraType(TCamera::TypeIP);
        cameras.At(0)->SetUrl(QStringLiteral("rtsp://admin:Ur1Secret@127.0.0.1:%1/cam").arg(port));
        cameras.At(0)->SetLogin(QStringLiteral("admin"));
        cameras.At(0)->SetPassword(QStringLiteral("Pw4Secret"));
        cameras.At(0)->SetConnectionTimeout(1500);
        cameras.At(1)->SetIsEnabled(true);
        cameras.At(1)->SetCameraType(TCamera::TypeIP);
        cameras.At(1)->SetUrl(QStringLiteral("rtsp://bob:Ur2Secret@127.0.0.1:%1/other").arg(port));
        cameras.At(1)->SetConnectionTimeout(1500);
    });
    TCustomScale scale;
    scale.SetID(301);
    scale.SetCameraHandlingEnabled(true);
    scale.SetCamera1Enabled(true);
    scale.SetCamera2Enabled(true);
    TFormVideoGrab window(nullptr, &scale);
    window.TimerStartPreview->stop();
    window.TimerStartPreviewTimer();
    QTRY_VERIFY_WITH_TIMEOUT(m_errors->entries.size() >= 2, 6000);
    const QString log = m_errors->all();
    QVERIFY2(!log.contains("Ur1Secret"), qPrintable(log));
    QVERIFY2(!log.contains("Pw4Secret"), qPrintable(log));
    QVERIFY2(!log.contains("Ur2Secret"), qPrintable(log));
    QCOMPARE(window.windowTitle(), QStringLiteral("VIDEO ERROR"));
    // Each line names its camera: its number and its URL without user and password.
    QVERIFY2(m_errors->contains(QStringLiteral("Camera 1 (rtsp://***@127.0.0.1:%1/cam): ").arg(port)), qPrintable(log));
    QVERIFY2(m_errors->contains(QStringLiteral("Camera 2 (rtsp://***@127.0.0.1:%1/other): ").arg(port)),
             qPrintable(log));
    QCOMPARE(VideoDevices::Masked(QStringLiteral("open rtsp://u:p@host/x failed")),
             QStringLiteral("open rtsp://***@host/x failed"));
}


void TestVideoGrab::previewStandsClearOfTheDisplay_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QSize>("window");   // the scale window's stored size
    QTest::addColumn<QString>("where");  // right, below or corner
    // On a 1366 x 768 screen, the smallest a station has.
    QTest::addRow("vertical, room to the right") << 2 << QSize(640, 560) << "right";
    QTest::addRow("symmetric, room to the right") << 1 << QSize(640, 560) << "right";
    QTest::addRow("horizontal, room below") << 3 << QSize(760, 440) << "below";
    QTest::addRow("window as large as the screen") << 1 << QSize(1366, 768) << "corner";
}

void TestVideoGrab::previewStandsClearOfTheDisplay()
{
    QFETCH(int, mode);
    QFETCH(QSize, window);
    QFETCH(QString, where);
    setCameras([](TObjectList<TCamera> &cameras) {
        cameras.At(0)->SetIsEnabled(true);
        cameras.At(0)->SetCameraType(TCamera::TypeAnalog);
        cameras.At(0)->SetVideoSource(testPatternIndex(1));
    });
    TManagerSettings::GetInstance()->Current()->SetCameraWindowMode(mode);
    QVERIFY(configureTestScale([](TScale &s) { s.SetCamera1Enabled(true); }));
    // Where the window was when it last closed.
    TManagerScales *scales = TManagerScales::GetInstance();
    TScale *stored = scales->GetScaleById(TScale::TestScaleId);
    QVERIFY(stored);
    stored->SetFormPos(QPoint(0, 0));
    stored->SetFormSize(QPoint(window.width(), window.height()));
    QVERIFY(scales->SaveFormGeometry(*stored).Success);
    m_area->move(0, 0);
    TFormScale *scale = openTestScale();
    QVERIFY(QTest::qWaitForWindowExposed(m_area.get()));
    QCoreApplication::processEvents();
    TFormVideoGrab *preview = scale->CameraWindow;
    QVERIFY(preview);
    QVERIFY(preview->isVisible());
    const auto global = [](const QWidget *w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); };
    const QRect display = global(scale->pnlScaleInfo).united(global(scale->pnlDisplay));
    const QRect frame = global(scale->parentWidget());
    const QRect placed = preview->frameGeometry();
    const QRect screen = preview->screen()->availableGeometry();
    QCOMPARE(screen, QRect(0, 0, 1366, 768));
    QCOMPARE(frame.size(), window);
    const auto text = [&] {
        return QStringLiteral("preview %1,%2 %3x%4, display %5,%6 %7x%8")
            .arg(placed.x()).arg(placed.y()).arg(placed.width()).arg(placed.height())
            .arg(display.x()).arg(display.y()).arg(display.width()).arg(display.height());
    };
    QVERIFY2(!placed.intersects(display), qPrintable(text()));
    QVERIFY2(screen.contains(placed), qPrintable(text()));
    if (where == QLatin1String("right"))
        QCOMPARE(placed.topLeft(), QPoint(frame.right() + 1, frame.top()));
    else if (where == QLatin1String("below"))
        QCOMPARE(placed.topLeft(), QPoint(frame.left(), frame.bottom() + 1));
    else
        QVERIFY2(placed.intersects(frame), qPrintable(text())); // no room beside: over the window, not its display
}

void TestVideoGrab::placesBesideByMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QRect>("window");
    QTest::addColumn<QPoint>("expected");
    // A 320 x 240 preview beside a window of 600 x 500 at 100, 50 on a 1366 x 768 screen.
    QTest::addRow("vertical goes right") << 2 << QRect(100, 50, 600, 500) << QPoint(700, 50);
    QTest::addRow("horizontal goes below") << 3 << QRect(100, 50, 600, 400) << QPoint(100, 450);
    QTest::addRow("horizontal, no room below or above: right")
        << 3 << QRect(100, 50, 600, 500) << QPoint(700, 50);
    QTest::addRow("symmetric goes right") << 1 << QRect(100, 50, 600, 500) << QPoint(700, 50);
    QTest::addRow("no room right: left") << 2 << QRect(500, 50, 866, 500) << QPoint(180, 50);
    QTest::addRow("no room below: above") << 3 << QRect(100, 300, 1200, 468) << QPoint(100, 60);
    QTest::addRow("low window: kept on the screen") << 2 << QRect(100, 600, 600, 168) << QPoint(700, 528);
}

void TestVideoGrab::placesBesideByMode()
{
    QFETCH(int, mode);
    QFETCH(QRect, window);
    QFETCH(QPoint, expected);
    const QRect screen(0, 0, 1366, 768);
    const QRect display(window.left(), window.top() + 30, window.width(), 150);
    const QPoint placed = TFormVideoGrab::PlaceBeside(mode, QSize(320, 240), window, display, screen);
    QCOMPARE(placed, expected);
    QVERIFY(!QRect(placed, QSize(320, 240)).intersects(display));
    // A window that fills the screen: a corner clear of the display at its top.
    const QRect full(0, 0, 1366, 768);
    const QRect top(0, 30, 1366, 200);
    const QPoint corner = TFormVideoGrab::PlaceBeside(mode, QSize(320, 240), full, top, screen);
    QVERIFY(!QRect(corner, QSize(320, 240)).intersects(top));
    QVERIFY(screen.contains(QRect(corner, QSize(320, 240))));
}

void TestVideoGrab::placesClearOfEveryControl_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QSize>("preview");
    QTest::addColumn<QList<QRect>>("controls");
    // A scale window filling a 1366 x 768 screen: the display at its top, the weighing
    // button at the right end of a row below it, the attribute editors on its left.
    const QRect display(0, 30, 1366, 200);
    const QRect weigh(1100, 240, 260, 60);
    const QRect editors(0, 240, 700, 400);
    QTest::addRow("symmetric, one camera") << 1 << QSize(322, 265) << QList<QRect>{display, weigh, editors};
    QTest::addRow("vertical, two cameras") << 2 << QSize(322, 505) << QList<QRect>{display, weigh, editors};
    QTest::addRow("horizontal, two cameras") << 3 << QSize(642, 265) << QList<QRect>{display, weigh, editors};
    // Buttons along the bottom too: only the room between them is left.
    QTest::addRow("buttons in every corner")
        << 1 << QSize(322, 265)
        << QList<QRect>{display, weigh, editors, QRect(0, 700, 200, 60), QRect(1166, 700, 200, 60)};
}

// No room beside a scale window that fills the screen: the preview goes over a part of
// it where none of its controls is.
void TestVideoGrab::placesClearOfEveryControl()
{
    QFETCH(int, mode);
    QFETCH(QSize, preview);
    QFETCH(QList<QRect>, controls);
    const QRect screen(0, 0, 1366, 768);
    const QRect placed(TFormVideoGrab::PlaceBeside(mode, preview, screen, controls, screen), preview);
    QVERIFY2(screen.contains(placed), qPrintable(QStringLiteral("%1,%2").arg(placed.x()).arg(placed.y())));
    for (const QRect &control : std::as_const(controls))
        QVERIFY2(!placed.intersects(control),
                 qPrintable(QStringLiteral("%1,%2 covers %3,%4 %5x%6")
                                .arg(placed.x()).arg(placed.y()).arg(control.x()).arg(control.y())
                                .arg(control.width()).arg(control.height())));
}

void TestVideoGrab::staysWhileTheScaleSavesPictures_data()
{
    QTest::addColumn<bool>("savesPictures");
    QTest::addRow("saves pictures: stays") << true;
    QTest::addRow("opens its window only: closes") << false;
}

// A scale that saves pictures keeps its camera window as long as its own window: a
// close asked for (the window manager's, Alt+F4) is refused; the window goes with the
// scale window.
void TestVideoGrab::staysWhileTheScaleSavesPictures()
{
    QFETCH(bool, savesPictures);
    setCameras([](TObjectList<TCamera> &cameras) {
        cameras.At(0)->SetIsEnabled(true);
        cameras.At(0)->SetCameraType(TCamera::TypeAnalog);
        cameras.At(0)->SetVideoSource(testPatternIndex(1));
    });
    QVERIFY(configureTestScale([&](TScale &s) {
        s.SetCamera1Enabled(true);
        s.SetCameraSavePictures(savesPictures);
        s.SetCameraAutoOpenWindow(true);
    }));
    TFormScale *window = openTestScale();
    QPointer<TFormVideoGrab> camera = window->CameraWindow;
    QVERIFY(camera);
    QVERIFY(QTest::qWaitForWindowExposed(camera));
    QCOMPARE(camera->close(), !savesPictures);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(!camera.isNull() && camera->isVisible(), savesPictures);
    QVERIFY(window->parentWidget()->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(camera.isNull());
}

void TestVideoGrab::picturesShrinkRatherThanCover_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("count");
    QTest::addColumn<QRect>("window");
    QTest::addColumn<bool>("setSize");
    // A scale window of its opening size below the main window's bars on a 1366 x 768
    // screen leaves 600 px on its right: one camera or a column of two keep their size.
    const QRect station(0, 120, 766, 648);
    QTest::addRow("symmetric, one camera") << 1 << 1 << station << true;
    QTest::addRow("vertical, two cameras") << 2 << 2 << station << true;
    QTest::addRow("symmetric, two cameras") << 1 << 2 << station << false;
    QTest::addRow("horizontal, two cameras") << 3 << 2 << station << false;
    QTest::addRow("symmetric, four cameras") << 1 << 4 << station << false;
    QTest::addRow("vertical, four cameras") << 2 << 4 << station << false;
    QTest::addRow("horizontal, four cameras") << 3 << 4 << station << false;
    // Over a part of the window without controls, as large as the pictures fit there.
    QTest::addRow("window as large as the screen, four cameras") << 1 << 4 << QRect(0, 0, 1366, 768) << true;
    QTest::addRow("window as large as the screen, vertical") << 2 << 4 << QRect(0, 0, 1366, 768) << false;
}

// Where the room beside the scale window is short, the pictures are shown smaller (with
// their aspect) rather than over the window's controls.
void TestVideoGrab::picturesShrinkRatherThanCover()
{
    QFETCH(int, mode);
    QFETCH(int, count);
    QFETCH(QRect, window);
    QFETCH(bool, setSize);
    const QRect screen(0, 0, 1366, 768);
    const QMargins frame(1, 1, 1, 1);
    // The weight at the top, the weighing button and the status line at the bottom, an
    // attribute editor between them.
    const QList<QRect> controls{QRect(window.left(), window.top() + 30, window.width(), 150),
                                QRect(window.left() + 4, window.bottom() - 80, window.width() - 8, 50),
                                QRect(window.left(), window.bottom() - 20, window.width(), 21),
                                QRect(window.left() + 4, window.top() + 190, 400, 30)};
    const TFormVideoGrab::Placement placed =
        TFormVideoGrab::PlaceClear(mode, count, QSize(320, 240), frame, window, controls, screen);
    const QRect rect(placed.TopLeft, TFormVideoGrab::Layout(mode, count, placed.Picture).grownBy(frame));
    const QString text = QStringLiteral("%1,%2 %3x%4, pictures %5x%6")
                             .arg(rect.x())
                             .arg(rect.y())
                             .arg(rect.width())
                             .arg(rect.height())
                             .arg(placed.Picture.width())
                             .arg(placed.Picture.height());
    QVERIFY2(screen.contains(rect), qPrintable(text));
    for (const QRect &control : controls)
        QVERIFY2(!rect.intersects(control), qPrintable(text));
    if (setSize) {
        QCOMPARE(placed.Picture, QSize(320, 240));
    } else {
        QVERIFY2(placed.Picture.width() < 320 && placed.Picture.width() >= 80, qPrintable(text));
        QVERIFY2(std::abs(placed.Picture.width() * 3 - placed.Picture.height() * 4) <= 4, qPrintable(text));
    }
    if (window != screen) {
        // Beside the window, as large as the room there allows: one size larger leaves it.
        QVERIFY2(!rect.intersects(window), qPrintable(text));
        if (!setSize) {
            const QSize larger(placed.Picture.width() + 4, placed.Picture.height() + 3);
            QVERIFY2(TFormVideoGrab::PlaceClear(mode, count, larger, frame, window, controls, screen).Picture != larger,
                     qPrintable(text));
        }
    }
}

TARVALO_TEST_MAIN_ON_SCREEN(TestVideoGrab, 1366, 768)
#include "tst_videograb.moc"
