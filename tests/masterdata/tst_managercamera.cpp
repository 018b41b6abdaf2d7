/*
 * Checks the camera settings manager and its camera items against a settings file that each test
 * creates fresh in a temporary folder. init points the settings manager at the file, and cleanup
 * releases both singletons. A test edits the list from GetEditCameras and writes it with
 * SaveCameras. It then sets ReloadNeeded so that GetCameras and ScaleHasEnabledCamera read the
 * file again. Other tests cover the capture link a camera builds from its URL, transport and frame
 * rate, the fixed pick lists, and how a missing or broken file is handled.
 */
#include "core/cManagerSettings.h"
#include "core/uEncryptStr.h"
#include "core/uIniXml.h"
#include "masterdata/cItemCamera.h"
#include "masterdata/cManagerCamera.h"
#include "scales/cItemScale.h"
#include "support/exceptioncapture.h"
#include "support/testdatadir.h"
#include "support/testmain.h"

#include <QTest>

// The station's camera slots: the URL handed to the capture layer, the pick lists, the
// CAMERAS group of the settings file and which scales have a camera to show.
class TestManagerCamera : public QObject
{
    Q_OBJECT
private slots:
    // Each test starts from a settings file holding only TIniXml::InitialContent, which has no
    // CAMERAS group, so the camera manager reads read-defaults unless a test saved slots first.
    void init();
    void cleanup();

    void generatedLink_data();
    void generatedLink();
    void pickListTexts();
    void sizeLookup_data();
    void sizeLookup();
    void settersMarkOnlyChanges();
    void camerasRoundTripThroughTheFile();
    void missingKeysGiveTheReadDefaults();
    void missingFileLoadsNothingAndSavesNothing();
    void brokenFileFailsAndKeepsTheEdits();
    void scaleHasEnabledCamera_data();
    void scaleHasEnabledCamera();

private:
    // The manager is a process-wide singleton. cleanup releases it, so the first call in the next
    // test works with a new instance bound to that test's file.
    TManagerCamera *manager() { return TManagerCamera::GetInstance(); }
    // Owns the temporary folder for one test; m_file is the settings file inside it that the
    // settings manager has been given.
    std::unique_ptr<TestDataDir> m_dir;
    QString m_file;
};

void TestManagerCamera::init()
{
    m_dir = std::make_unique<TestDataDir>();
    m_file = m_dir->writeFile(QStringLiteral("settings.vqk"), TIniXml::InitialContent());
    TManagerSettings::GetInstance()->SetFileName(m_file);
}

void TestManagerCamera::cleanup()
{
    // The singletons go before the folder is removed, so neither is left holding the name of a
    // deleted settings file.
    TManagerCamera::ReleaseInstance();
    TManagerSettings::ReleaseInstance();
    m_dir.reset();
}

// Transport ids 1 to 4 append ">rtsp_transport=" with udp, tcp, http or udp_multicast. Id 0 or an
// unknown id appends nothing. A nonzero fps appends ">maxframerate=N" after the transport. Only
// URLs with an rtsp scheme get options, and an empty URL stays empty.
void TestManagerCamera::generatedLink_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<int>("transport");
    QTest::addColumn<int>("fps");
    QTest::addColumn<QString>("link");
    const QString rtsp = QStringLiteral("rtsp://10.0.0.5:554/stream1");
    QTest::addRow("rtsp without options") << rtsp << 0 << 0 << rtsp;
    QTest::addRow("udp") << rtsp << 1 << 0 << rtsp + ">rtsp_transport=udp";
    QTest::addRow("tcp") << rtsp << 2 << 0 << rtsp + ">rtsp_transport=tcp";
    QTest::addRow("http") << rtsp << 3 << 0 << rtsp + ">rtsp_transport=http";
    QTest::addRow("udp multicast") << rtsp << 4 << 0 << rtsp + ">rtsp_transport=udp_multicast";
    // Id 7 is outside the transport list, so the URL comes back unchanged.
    QTest::addRow("unknown transport") << rtsp << 7 << 0 << rtsp;
    QTest::addRow("tcp and frame rate") << rtsp << 2 << 12 << rtsp + ">rtsp_transport=tcp>maxframerate=12";
    QTest::addRow("frame rate alone") << rtsp << 0 << 5 << rtsp + ">maxframerate=5";
    QTest::addRow("capital scheme") << QStringLiteral("RTSP://CAM/live") << 1 << 3
                                    << QStringLiteral("RTSP://CAM/live>rtsp_transport=udp>maxframerate=3");
    // An option already in the URL is found without regard to case: ">RTSP_TRANSPORT=tcp" stops
    // the udp option for id 1 from being added.
    QTest::addRow("own transport kept") << QStringLiteral("rtsp://cam/live>RTSP_TRANSPORT=tcp") << 1 << 0
                                        << QStringLiteral("rtsp://cam/live>RTSP_TRANSPORT=tcp");
    // With ">maxframerate=2" already present, fps 10 is dropped but transport 2 is still appended,
    // giving ">maxframerate=2>rtsp_transport=tcp".
    QTest::addRow("own frame rate kept") << QStringLiteral("rtsp://cam/live>maxframerate=2") << 2 << 10
                                         << QStringLiteral("rtsp://cam/live>maxframerate=2>rtsp_transport=tcp");
    // A non-rtsp URL is handed through untouched even though transport and fps are set.
    QTest::addRow("http url as it is") << QStringLiteral("http://cam/video.mjpg") << 2 << 10
                                       << QStringLiteral("http://cam/video.mjpg");
    QTest::addRow("empty") << QString() << 2 << 10 << QString();
}

void TestManagerCamera::generatedLink()
{
    QFETCH(QString, url);
    QFETCH(int, transport);
    QFETCH(int, fps);
    QFETCH(QString, link);
    TCamera camera;
    camera.SetUrl(url);
    camera.SetIdRtspTransport(transport);
    camera.SetFps(fps);
    QCOMPARE(camera.GeneratedLink(), link);
    // The same link must also be readable through the Qt property system under the name
    // GeneratedLink.
    QCOMPARE(camera.property("GeneratedLink").toString(), link);
}

// Ids follow list position, except for sizes: there "device size" has id -1 and the pixel sizes
// count from 0. Rotation ids 4 to 7 are the mirrored variants of 0 to 270 degrees.
void TestManagerCamera::pickListTexts()
{
    // Collects names and ids in list order, so both the texts and the order of the entries are
    // checked.
    auto texts = [](const TObjectList<TItemDBBase> &list) {
        QStringList names;
        QList<int> ids;
        for (const TItemDBBase *item : list) {
            names << item->Name();
            ids << item->Id();
        }
        return std::make_pair(names, ids);
    };
    const auto rotations = texts(manager()->Rotations());
    QCOMPARE(rotations.first, (QStringList{QStringLiteral("---"), QStringLiteral("90°"), QStringLiteral("180°"),
                                           QStringLiteral("270°"), QStringLiteral("0°   mirror"),
                                           QStringLiteral("90°  mirror"), QStringLiteral("180° mirror"),
                                           QStringLiteral("270° mirror")}));
    QCOMPARE(rotations.second, (QList<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    const auto sizes = texts(manager()->Sizes());
    QCOMPARE(sizes.first, (QStringList{QStringLiteral("device size"), QStringLiteral("320x240"),
                                       QStringLiteral("640x480"), QStringLiteral("752x480"),
                                       QStringLiteral("1280x720"), QStringLiteral("1280x1024"),
                                       QStringLiteral("1600x1200"), QStringLiteral("1920x1080"),
                                       QStringLiteral("2048x1536"), QStringLiteral("2560x2048")}));
    QCOMPARE(sizes.second, (QList<int>{-1, 0, 1, 2, 3, 4, 5, 6, 7, 8}));
    const auto transports = texts(manager()->RtspTransports());
    QCOMPARE(transports.first, (QStringList{QStringLiteral("---"), QStringLiteral("udp"), QStringLiteral("tcp"),
                                            QStringLiteral("http"), QStringLiteral("udp_multicast")}));
    QCOMPARE(transports.second, (QList<int>{0, 1, 2, 3, 4}));
}

// GetSize takes a position from 1 to 9 and gives that list entry, and the size is parsed from its
// name: 3 gives "752x480", which becomes 752 by 480. Position 0, the device-size entry, and
// anything outside 1 to 9 give no name and an empty 0 by 0 size.
void TestManagerCamera::sizeLookup_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::addRow("device size is none") << 0 << QString() << QSize(0, 0);
    QTest::addRow("first") << 1 << QStringLiteral("320x240") << QSize(320, 240);
    QTest::addRow("odd width") << 3 << QStringLiteral("752x480") << QSize(752, 480);
    QTest::addRow("last") << 9 << QStringLiteral("2560x2048") << QSize(2560, 2048);
    QTest::addRow("beyond the list") << 10 << QString() << QSize(0, 0);
    QTest::addRow("negative") << -1 << QString() << QSize(0, 0);
}

void TestManagerCamera::sizeLookup()
{
    QFETCH(int, position);
    QFETCH(QString, name);
    QFETCH(QSize, size);
    const TItemDBBase *item = manager()->GetSize(position);
    // A null item counts as an empty name, so "no item" and "item without name" pass alike.
    QCOMPARE(item ? item->Name() : QString(), name);
    QCOMPARE(manager()->GetSizeValue(position), size);
}

// A new camera starts with VideoSource and VideoSize at -1. Setting a value equal to the current
// one leaves the modified flag clear, and the boolean type setters change the type without setting
// it.
void TestManagerCamera::settersMarkOnlyChanges()
{
    TCamera camera;
    QCOMPARE(camera.VideoSource(), -1);
    QCOMPARE(camera.VideoSize(), -1);
    camera.SetIsModified(false);
    camera.SetFps(0);
    camera.SetUrl(QString());
    QVERIFY(!camera.IsModified());
    camera.SetCameraTypeIsIP(true);
    QVERIFY(camera.CameraTypeIsIP());
    QCOMPARE(camera.CameraType(), int(TCamera::TypeIP));
    QVERIFY(!camera.IsModified());
    camera.SetCameraTypeIsAnalog(true);
    QVERIFY(camera.CameraTypeIsAnalog());
    QVERIFY(!camera.IsModified());
    // The password is kept with its surrounding blanks, and this real change sets the modified
    // flag.
    camera.SetPassword(QStringLiteral(" secret "));
    QVERIFY(camera.IsModified());
    QCOMPARE(camera.Password(), QStringLiteral(" secret "));
}

// Four slots with ids 1 to 4 are expected. Slot 2 is made an IP camera and slot 4 an analog one.
// Each is written under CAMERAS/CAMERA_<id>/<KEY>, with booleans stored as "1" or "0". A
// successful save clears the modified flags.
void TestManagerCamera::camerasRoundTripThroughTheFile()
{
    TObjectList<TCamera> &edit = manager()->GetEditCameras();
    QCOMPARE(edit.Count(), 4);
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(edit.At(i)->Id(), i + 1);
        QVERIFY(!edit.At(i)->IsModified());
    }
    TCamera *ip = edit.At(1);
    ip->SetIsEnabled(true);
    ip->SetCameraType(TCamera::TypeIP);
    ip->SetUrl(QStringLiteral("rtsp://10.1.1.9/h264"));
    ip->SetLogin(QStringLiteral("operator"));
    ip->SetPassword(QStringLiteral("Kr@ków 7"));
    ip->SetIdRtspTransport(2);
    ip->SetConnectionTimeout(3000);
    ip->SetReceiveTimeout(4000);
    ip->SetVideoSize(4);
    ip->SetFps(15);
    ip->SetJpegQuality(85);
    ip->SetVideoRotation(5);
    TCamera *analog = edit.At(3);
    analog->SetIsEnabled(true);
    analog->SetCameraType(TCamera::TypeAnalog);
    analog->SetVideoSource(2);
    analog->SetVideoStandard(1);
    analog->SetVideoInput(3);
    analog->SetBrightness(10);
    analog->SetSaturation(-4);
    analog->SetContrast(7);
    analog->SetColorPalette(2);
    TResultRec result;
    manager()->SaveCameras(result);
    QVERIFY2(result.Success, qPrintable(result.Msg));
    QVERIFY(!ip->IsModified());

    // The password is only scrambled in the file.
    const QByteArray file = TestDataDir::readFile(m_file);
    // The raw file bytes must not hold any part of the plain password, only the scrambled text
    // read below.
    QVERIFY(!file.contains("Kr@"));
    TIniXml ini(m_file);
    const QString stored = ini.ReadString(QStringLiteral("CAMERAS/CAMERA_2/PASSW"));
    QVERIFY(!stored.isEmpty());
    QCOMPARE(TEncryptStr::Decrypt(stored), QStringLiteral("Kr@ków 7"));
    QCOMPARE(ini.ReadString(QStringLiteral("CAMERAS/CAMERA_2/IS_ENABLED")), QStringLiteral("1"));
    // Slot 1 was never edited, yet its IS_ENABLED key is written, so the save covers unmodified
    // slots as well.
    QCOMPARE(ini.ReadString(QStringLiteral("CAMERAS/CAMERA_1/IS_ENABLED")), QStringLiteral("0"));
    QCOMPARE(ini.ReadString(QStringLiteral("CAMERAS/CAMERA_4/VIDEO_INPUT")), QStringLiteral("3"));

    // Setting ReloadNeeded makes the next GetCameras read the file again instead of handing back
    // what is cached.
    manager()->ReloadNeeded = true;
    const TObjectList<TCamera> &loaded = manager()->GetCameras();
    QCOMPARE(loaded.Count(), 4);
    const TCamera *back = loaded.At(1);
    QVERIFY(!back->IsModified());
    QVERIFY(back->IsEnabled());
    QVERIFY(back->CameraTypeIsIP());
    QCOMPARE(back->Url(), ip->Url());
    QCOMPARE(back->Login(), QStringLiteral("operator"));
    QCOMPARE(back->Password(), QStringLiteral("Kr@ków 7"));
    QCOMPARE(back->IdRtspTransport(), 2);
    QCOMPARE(back->ConnectionTimeout(), 3000);
    QCOMPARE(back->ReceiveTimeout(), 4000);
    QCOMPARE(back->VideoSize(), 4);
    QCOMPARE(back->Fps(), 15);
    QCOMPARE(back->JpegQuality(), 85);
    QCOMPARE(back->VideoRotation(), 5);
    // The link is rebuilt from the loaded fields: transport 2 gives tcp and fps 15 gives
    // maxframerate=15.
    QCOMPARE(back->GeneratedLink(), QStringLiteral("rtsp://10.1.1.9/h264>rtsp_transport=tcp>maxframerate=15"));
    const TCamera *device = loaded.At(3);
    QVERIFY(device->CameraTypeIsAnalog());
    QCOMPARE(device->VideoSource(), 2);
    QCOMPARE(device->VideoStandard(), 1);
    QCOMPARE(device->VideoInput(), 3);
    QCOMPARE(device->Brightness(), 10);
    QCOMPARE(device->Saturation(), -4);
    QCOMPARE(device->Contrast(), 7);
    QCOMPARE(device->ColorPalette(), 2);
    QVERIFY(!loaded.At(0)->IsEnabled());
}

void TestManagerCamera::missingKeysGiveTheReadDefaults()
{
    // A file without the group: four slots with the read defaults, not the item's own.
    const TObjectList<TCamera> &cameras = manager()->GetCameras();
    QCOMPARE(cameras.Count(), 4);
    for (const TCamera *camera : cameras) {
        QVERIFY(!camera->IsEnabled());
        // These zeros come from reading absent keys; a new TCamera would report -1 for VideoSource
        // and VideoSize.
        QCOMPARE(camera->CameraType(), 0);
        QCOMPARE(camera->VideoSource(), 0);
        QCOMPARE(camera->VideoStandard(), 0);
        QCOMPARE(camera->VideoInput(), 0);
        QCOMPARE(camera->VideoSize(), 0);
        QVERIFY(camera->Password().isEmpty());
        QVERIFY(!camera->IsModified());
    }
}

// Without a settings file both lists are empty. SaveCameras fails, empties the message given to it
// and creates no file.
void TestManagerCamera::missingFileLoadsNothingAndSavesNothing()
{
    QFile::remove(m_file);
    QCOMPARE(manager()->GetCameras().Count(), 0);
    QCOMPARE(manager()->GetEditCameras().Count(), 0);
    TResultRec result;
    // The message is filled beforehand to show that SaveCameras overwrites it rather than leaving
    // old text behind.
    result.Msg = QStringLiteral("old");
    manager()->SaveCameras(result);
    QVERIFY(!result.Success);
    QVERIFY(result.Msg.isEmpty());
    QVERIFY(!QFile::exists(m_file));
}

void TestManagerCamera::brokenFileFailsAndKeepsTheEdits()
{
    // Collects the errors reported while the broken file is handled; it has to exist before the
    // save is attempted.
    ExceptionCapture errors;
    TObjectList<TCamera> &edit = manager()->GetEditCameras();
    edit.At(0)->SetUrl(QStringLiteral("rtsp://a/b"));
    // A file that is no settings file any more: nothing is written, the edits stay.
    m_dir->writeFile(QStringLiteral("settings.vqk"), QByteArray("<CONFIGURATION><CAMERAS>"));
    TResultRec result;
    manager()->SaveCameras(result);
    QVERIFY(!result.Success);
    QVERIFY(!result.Msg.isEmpty());
    QVERIFY(edit.At(0)->IsModified());
    QVERIFY(!errors.entries.isEmpty());
    QCOMPARE(TestDataDir::readFile(m_file), QByteArray("<CONFIGURATION><CAMERAS>"));
    // Repaired, the same edits are saved.
    m_dir->writeFile(QStringLiteral("settings.vqk"), TIniXml::InitialContent());
    // The same edits, still marked as modified, are saved once the file is valid again, which
    // clears their flags.
    manager()->SaveCameras(result);
    QVERIFY2(result.Success, qPrintable(result.Msg));
    QVERIFY(!edit.At(0)->IsModified());
    TIniXml ini(m_file);
    QCOMPARE(ini.ReadString(QStringLiteral("CAMERAS/CAMERA_1/URL")), QStringLiteral("rtsp://a/b"));
}

// The expected result is true only when one slot number is enabled both in the settings and by the
// scale's matching Camera flag. In "slot 4 matches", settings {F,T,F,T} and scale {T,F,F,T} share
// slot 4. In "different slots", settings {T,F,F,F} and scale {F,T,F,T} share none.
void TestManagerCamera::scaleHasEnabledCamera_data()
{
    QTest::addColumn<QList<bool>>("settingsEnabled");
    QTest::addColumn<QList<bool>>("scaleEnabled");
    QTest::addColumn<bool>("expected");
    QTest::addRow("none anywhere") << QList<bool>{false, false, false, false} << QList<bool>{false, false, false, false}
                                   << false;
    QTest::addRow("both on slot 3") << QList<bool>{false, false, true, false} << QList<bool>{false, false, true, false}
                                    << true;
    QTest::addRow("settings only") << QList<bool>{true, true, true, true} << QList<bool>{false, false, false, false}
                                   << false;
    QTest::addRow("scale only") << QList<bool>{false, false, false, false} << QList<bool>{true, true, true, true}
                                << false;
    QTest::addRow("different slots") << QList<bool>{true, false, false, false} << QList<bool>{false, true, false, true}
                                     << false;
    QTest::addRow("slot 4 matches") << QList<bool>{false, true, false, true} << QList<bool>{true, false, false, true}
                                    << true;
}

void TestManagerCamera::scaleHasEnabledCamera()
{
    QFETCH(QList<bool>, settingsEnabled);
    QFETCH(QList<bool>, scaleEnabled);
    QFETCH(bool, expected);
    TObjectList<TCamera> &edit = manager()->GetEditCameras();
    for (int i = 0; i < 4; ++i)
        edit.At(i)->SetIsEnabled(settingsEnabled.at(i));
    TResultRec result;
    manager()->SaveCameras(result);
    QVERIFY(result.Success);
    // ScaleHasEnabledCamera works from the loaded slots, so a reload is requested for it to see
    // what was just saved.
    manager()->ReloadNeeded = true;
    TScale scale;
    scale.SetCamera1Enabled(scaleEnabled.at(0));
    scale.SetCamera2Enabled(scaleEnabled.at(1));
    scale.SetCamera3Enabled(scaleEnabled.at(2));
    scale.SetCamera4Enabled(scaleEnabled.at(3));
    QCOMPARE(manager()->ScaleHasEnabledCamera(scale), expected);

    // Without the settings file's slots no scale has a camera.
    QFile::remove(m_file);
    manager()->ReloadNeeded = true;
    QVERIFY(!manager()->ScaleHasEnabledCamera(scale));
}

TARVALO_TEST_MAIN(TestManagerCamera)
#include "tst_managercamera.moc"
