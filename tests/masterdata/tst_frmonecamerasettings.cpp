/*
 * Drives the settings page of one camera slot against cameras taken from the camera manager's edit
 * list, with a fresh settings file for each test. init gives every test a temporary data folder, a
 * message box sink, an exception capture and a recording desktop. The desktop's preview hook
 * stores the preview dialog in m_preview and shows it without a modal loop, so a test can inspect
 * it after Test() returns. cleanup deletes that preview and releases the camera and settings
 * singletons, so each test starts with new managers. The two test patterns set up once act as
 * video devices, and a local HTTP camera server acts as a camera that goes away and comes back.
 */
#include "core/cManagerSettings.h"
#include "core/uFrmResource.h"
#include "core/uHelpFunctions.h"
#include "core/uIniXml.h"
#include "masterdata/cItemCamera.h"
#include "masterdata/cManagerCamera.h"
#include "masterdata/frmOneCameraSettings.h"
#include "masterdata/frmVideoPreview.h"
#include "platform/language.h"
#include "platform/messageboxsink.h"
#include "platform/videograbber.h"
#include "support/desktopdoubles.h"
#include "support/exceptioncapture.h"
#include "support/httpcamera.h"
#include "support/testdatadir.h"
#include "support/testmain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

// The page of one camera slot: what it shows and enables per camera type, what it
// stores, the checks of "Test", the live preview and the help program's arguments.
class TestFrmOneCameraSettings : public QObject
{
    Q_OBJECT
private slots:
    // Runs once for the whole case. English is made active so that shown texts such as "180°
    // mirror" and the warning texts compare literally. Two test patterns are registered, so
    // testPatternIndex(1) and testPatternIndex(2) can both be found.
    void initTestCase();
    void init();
    void cleanup();

    void ipCameraPageShowsItsValues();
    void openingAPageChangesNothing();
    void switchingToIpClearsTheSizeAndDisablesTheDevice();
    void choosingADeviceFillsItsLists();
    void inputBeyondTheDeviceIsKeptButNotUsed();
    void testRefusesMissingChoices_data();
    void testRefusesMissingChoices();
    void previewShowsTheLivePictureAtTheEditedSize();
    void previewOfAnUnreachableCameraSaysVideoError();
    void previewOfACameraThatGoesAwaySaysVideoErrorUntilItIsBack();
    void helpStartsWithTokenAndLanguage_data();
    void helpStartsWithTokenAndLanguage();

private:
    // Turns the 1-based slot number used by the tests into the edit list's 0-based At(); the tests
    // use slots 1 to 4.
    TCamera *camera(int n) { return TManagerCamera::GetInstance()->GetEditCameras().At(n - 1); }
    // Position in VideoDevices::List() of the n-th device flagged as a test pattern, or -1 if
    // there are fewer than n.
    static int testPatternIndex(int n);

    // Built once in initTestCase and held for the whole run; never reset per test.
    std::unique_ptr<TFormResources> m_texts;
    std::unique_ptr<TestDataDir> m_dir;
    std::unique_ptr<MessageBoxSink> m_boxes;
    std::unique_ptr<ExceptionCapture> m_errors;
    QString m_file;
    // A QPointer, so it turns null by itself when the dialog is destroyed; the Escape check in
    // previewShowsTheLivePictureAtTheEditedSize relies on this.
    QPointer<TFormVideoPreview> m_preview;
    std::unique_ptr<RecordingDesktop> m_desktop;
};

void TestFrmOneCameraSettings::initTestCase()
{
    LanguageDispatcher::instance().setActiveLanguage(LanguageDispatcher::English);
    m_texts = std::make_unique<TFormResources>();
    VideoDevices::SetTestPatternCount(2);
}

void TestFrmOneCameraSettings::init()
{
    m_dir = std::make_unique<TestDataDir>();
    // The settings file is written with initial content and bound to the settings manager before
    // any page or camera is touched.
    m_file = m_dir->writeFile(QStringLiteral("settings.vqk"), TIniXml::InitialContent());
    TManagerSettings::GetInstance()->SetFileName(m_file);
    m_boxes = std::make_unique<MessageBoxSink>();
    m_errors = std::make_unique<ExceptionCapture>();
    m_desktop = std::make_unique<RecordingDesktop>();
    // The preview is looked at, not run modally.
    m_desktop->onPreview = [this](QDialog *preview) {
        // The cast relies on the page handing only TFormVideoPreview dialogs to the desktop's
        // preview hook.
        m_preview = static_cast<TFormVideoPreview *>(preview);
        m_preview->show();
    };
}

void TestFrmOneCameraSettings::cleanup()
{
    // Deleting through a null QPointer does nothing, so tests that never opened a preview pass
    // through here unchanged.
    delete m_preview;
    m_desktop.reset();
    // Releasing the singletons makes the next init build new managers, so camera edits from one
    // test do not leak into the next.
    TManagerCamera::ReleaseInstance();
    TManagerSettings::ReleaseInstance();
    m_errors.reset();
    m_boxes.reset();
    m_dir.reset();
}

// Only entries flagged IsTestPattern are counted; ++seen is reached only for those because &&
// short-circuits. Example: for a list [device, pattern, device, pattern] and n=2, the second
// pattern is at i=3 and 3 is returned.
int TestFrmOneCameraSettings::testPatternIndex(int n)
{
    const QList<VideoDeviceInfo> devices = VideoDevices::List();
    int seen = 0;
    for (int i = 0; i < devices.size(); ++i)
        if (devices.at(i).IsTestPattern && ++seen == n)
            return i;
    // Fewer than n patterns listed: -1, which callers then pass on as "no source".
    return -1;
}

void TestFrmOneCameraSettings::ipCameraPageShowsItsValues()
{
    // Every value is set before the page is built, so these checks read what the constructor
    // loaded.
    TCamera *c = camera(2);
    c->SetCameraType(TCamera::TypeIP);
    c->SetIsEnabled(true);
    c->SetUrl(QStringLiteral("rtsp://10.0.0.7/live"));
    c->SetLogin(QStringLiteral("op"));
    c->SetPassword(QStringLiteral("pw"));
    c->SetIdRtspTransport(4);
    c->SetVideoRotation(6);
    c->SetVideoSize(2);
    c->SetConnectionTimeout(2500);
    TFormOneCameraSettings page(nullptr, c);
    QVERIFY(page.rbIP->isChecked());
    QVERIFY(page.chkActive->isChecked());
    QCOMPARE(page.edtUrl->text(), QStringLiteral("rtsp://10.0.0.7/live"));
    QCOMPARE(page.edtPassword->echoMode(), QLineEdit::Password);
    // Transport id 4 is expected to show as "udp_multicast" and rotation 6 as "180° mirror".
    QCOMPARE(page.cmbRtspTransport->currentText(), QStringLiteral("udp_multicast"));
    QCOMPARE(page.cmbRotation->currentText(), QStringLiteral("180° mirror"));
    // An IP camera offers a fixed list of 10 sizes, in which index 2 is "640x480".
    QCOMPARE(page.cmbSize->count(), 10);
    QCOMPARE(page.cmbSize->currentText(), QStringLiteral("640x480"));
    QCOMPARE(page.spnConnectionTimeout->value(), 2500);
    // For an IP camera the network fields must be enabled and the device combos disabled; each
    // failure names the widget.
    for (QWidget *w : QList<QWidget *>{page.edtUrl, page.edtLogin, page.edtPassword, page.spnConnectionTimeout,
                                        page.spnReceiveTimeout, page.cmbRtspTransport})
        QVERIFY2(w->isEnabled(), qPrintable(w->objectName()));
    for (QWidget *w : QList<QWidget *>{page.cmbVideoSource, page.cmbVideoStandard, page.cmbVideoInput})
        QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
    // Edits reach the camera.
    page.cmbRtspTransport->setCurrentIndex(2);
    // A combo change is written to the camera at once; no save or accept step is involved.
    QCOMPARE(c->IdRtspTransport(), 2);
    page.edtUrl->setText(QStringLiteral("rtsp://10.0.0.8/live"));
    // The generated link is the URL followed by ">rtsp_transport=" and the chosen transport's
    // name; index 2 gives "tcp".
    QCOMPARE(c->GeneratedLink(), QStringLiteral("rtsp://10.0.0.8/live>rtsp_transport=tcp"));
    page.cmbSize->setCurrentIndex(4);
    QCOMPARE(c->VideoSize(), 4);
}

void TestFrmOneCameraSettings::openingAPageChangesNothing()
{
    // The modified flag is cleared last, so any mark seen after the page is built comes from the
    // page.
    TCamera *c = camera(1);
    c->SetCameraType(TCamera::TypeAnalog);
    c->SetVideoSource(testPatternIndex(2));
    c->SetVideoStandard(1);
    c->SetVideoInput(2);
    c->SetVideoSize(1);
    c->SetIsModified(false);
    TFormOneCameraSettings page(nullptr, c);
    // Filling the combos from the camera must not count as an edit, and the stored standard, input
    // and size must come back unchanged.
    QVERIFY(!c->IsModified());
    QCOMPARE(c->VideoStandard(), 1);
    QCOMPARE(c->VideoInput(), 2);
    QCOMPARE(c->VideoSize(), 1);
    // On the second test pattern, standard 1 shows as "NTSC" and input 2 as "Snow".
    QCOMPARE(page.cmbVideoStandard->currentText(), QStringLiteral("NTSC"));
    QCOMPARE(page.cmbVideoInput->currentText(), QStringLiteral("Snow"));
    QCOMPARE(page.cmbSize->currentText(), QStringLiteral("640x480"));
    QVERIFY(page.cmbVideoStandard->isEnabled());
}

void TestFrmOneCameraSettings::switchingToIpClearsTheSizeAndDisablesTheDevice()
{
    TCamera *c = camera(1);
    c->SetCameraType(TCamera::TypeAnalog);
    c->SetVideoSource(testPatternIndex(2));
    c->SetVideoSize(2);
    TFormOneCameraSettings page(nullptr, c);
    QVERIFY(page.cmbVideoSource->isEnabled());
    QVERIFY(!page.edtUrl->isEnabled());
    // Checking the IP radio button is enough: the camera's type changes and it is marked modified.
    page.rbIP->setChecked(true);
    QVERIFY(c->CameraTypeIsIP());
    QVERIFY(c->IsModified());
    // The size is cleared to -1 on the camera and in the combo, whose first entry now reads
    // "device size".
    QCOMPARE(c->VideoSize(), -1);
    QCOMPARE(page.cmbSize->currentIndex(), -1);
    QCOMPARE(page.cmbSize->itemText(0), QStringLiteral("device size"));
    // The grabber is detached from any device (-1).
    QCOMPARE(page.Grabber()->VideoDevice(), -1);
    for (QWidget *w : QList<QWidget *>{page.cmbVideoSource, page.cmbVideoStandard, page.cmbVideoInput})
        QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
    QVERIFY(page.edtUrl->isEnabled());
    // And back: the device's sizes, none chosen.
    page.rbAnalog->setChecked(true);
    QVERIFY(c->CameraTypeIsAnalog());
    QCOMPARE(page.cmbSize->currentIndex(), -1);
    QVERIFY(page.cmbVideoSource->isEnabled());
}

void TestFrmOneCameraSettings::choosingADeviceFillsItsLists()
{
    // Camera 3 starts with no source; the combo shows no selection but still lists at least the
    // two registered patterns.
    TCamera *c = camera(3);
    c->SetCameraType(TCamera::TypeAnalog);
    c->SetVideoSource(-1);
    TFormOneCameraSettings page(nullptr, c);
    QCOMPARE(page.cmbVideoSource->currentIndex(), -1);
    QVERIFY(page.cmbVideoSource->count() >= 2);
    // Choosing a source writes its device index to the camera and refills the standard, input and
    // size lists for that device.
    page.cmbVideoSource->setCurrentIndex(testPatternIndex(1));
    QCOMPARE(c->VideoSource(), testPatternIndex(1));
    // The first pattern offers no standards: nothing to choose, the combo off.
    QCOMPARE(page.cmbVideoStandard->count(), 0);
    QVERIFY(!page.cmbVideoStandard->isEnabled());
    // The first pattern has 3 inputs and 3 sizes, and its first size is selected at once.
    QCOMPARE(page.cmbVideoInput->count(), 3);
    QCOMPARE(page.cmbSize->count(), 3);
    QCOMPARE(page.cmbSize->currentIndex(), 0);
    page.cmbVideoSource->setCurrentIndex(testPatternIndex(2));
    // The second pattern offers 2 standards, so the standard combo is enabled again.
    QCOMPARE(page.cmbVideoStandard->count(), 2);
    QVERIFY(page.cmbVideoStandard->isEnabled());
    page.cmbVideoStandard->setCurrentIndex(1);
    QCOMPARE(c->VideoStandard(), 1);
    page.cmbVideoInput->setCurrentIndex(2);
    QCOMPARE(c->VideoInput(), 2);
}

void TestFrmOneCameraSettings::inputBeyondTheDeviceIsKeptButNotUsed()
{
    TCamera *c = camera(1);
    c->SetCameraType(TCamera::TypeAnalog);
    c->SetVideoSource(testPatternIndex(1));
    // Input 7 is beyond the first pattern's 3 inputs.
    c->SetVideoInput(7);
    TFormOneCameraSettings page(nullptr, c);
    // The camera keeps the out-of-range input while the grabber is handed input 0.
    QCOMPARE(c->VideoInput(), 7);
    QCOMPARE(page.Grabber()->VideoInput(), 0);
}

void TestFrmOneCameraSettings::testRefusesMissingChoices_data()
{
    QTest::addColumn<int>("pattern");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("standard");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<QString>("focused");
    // A pattern of 0 means no source (-1); a size or standard of -1 means nothing chosen. An empty
    // warning means Test() must start the preview without showing any box.
    QTest::addRow("no source") << 0 << 1 << 0 << "Select video source!" << "cmbVideoSource";
    QTest::addRow("no size") << 2 << -1 << 0 << "Select video size!" << "cmbVideoSize";
    QTest::addRow("no standard where the device has them") << 2 << 1 << -1 << "Select video standard!"
                                                           << "cmbVideoStandard";
    QTest::addRow("device without standards needs none") << 1 << 1 << -1 << QString() << QString();
    QTest::addRow("everything chosen") << 2 << 0 << 1 << QString() << QString();
}

void TestFrmOneCameraSettings::testRefusesMissingChoices()
{
    QFETCH(int, pattern);
    QFETCH(int, size);
    QFETCH(int, standard);
    QFETCH(QString, warning);
    QFETCH(QString, focused);
    TCamera *c = camera(1);
    c->SetCameraType(TCamera::TypeAnalog);
    c->SetVideoSource(pattern > 0 ? testPatternIndex(pattern) : -1);
    c->SetVideoSize(size);
    c->SetVideoStandard(standard);
    TFormOneCameraSettings page(nullptr, c);
    // The page is shown and activated so that the focus the warning moves to the offending control
    // can be read from QApplication::focusWidget.
    page.show();
    page.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&page));
    const bool started = page.Test();
    if (warning.isEmpty()) {
        QVERIFY(started);
        QVERIFY(m_preview);
        QCOMPARE(m_boxes->count(), 0);
    } else {
        QVERIFY(!started);
        QVERIFY(!m_preview);
        QCOMPARE(m_boxes->count(), 1);
        QCOMPARE(m_boxes->last().text, warning);
        // The size row is checked by widget pointer; the other rows are checked by the object name
        // in the data.
        if (focused == QLatin1String("cmbVideoSize"))
            QCOMPARE(QApplication::focusWidget(), page.cmbSize);
        else
            QCOMPARE(QApplication::focusWidget()->objectName(), focused);
    }
}

void TestFrmOneCameraSettings::previewShowsTheLivePictureAtTheEditedSize()
{
    // The preview size is set only on the settings manager's edit copy, without saving; the
    // expected 400x300 shows that the preview reads that copy.
    TItemSettings *edit = TManagerSettings::GetInstance()->Edit();
    edit->SetCameraWindowWidth(400);
    edit->SetCameraWindowHeight(300);
    TCamera *c = camera(1);
    c->SetCameraType(TCamera::TypeAnalog);
    c->SetVideoSource(testPatternIndex(1));
    c->SetVideoSize(0);
    c->SetVideoRotation(2);
    TFormOneCameraSettings page(nullptr, c);
    QVERIFY(page.Test());
    QVERIFY(m_preview);
    // The title carries two spaces before the window size.
    QCOMPARE(m_preview->windowTitle(), QStringLiteral("Preview  400x300"));
    QCOMPARE(m_preview->size(), QSize(400, 300));
    QCOMPARE(m_preview->Grabber()->Rotation(), 2);
    // The start timer is already running with a 300 ms interval when Test() returns.
    QVERIFY(m_preview->StartTimer()->isActive());
    QCOMPARE(m_preview->StartTimer()->interval(), 300);
    // Up to 8 s is allowed for the first frame from the test pattern.
    QTRY_VERIFY_WITH_TIMEOUT(m_preview->Grabber()->FramesReceived() > 0, 8000);
    // Frames come at the device's size 0 (320x240) while the window is sized to the settings
    // (400x300).
    QCOMPARE(m_preview->Grabber()->CurrentFrame().size(), QSize(320, 240));
    QVERIFY(!m_preview->VideoError());
    // Escape closes it.
    QTest::keyClick(m_preview, Qt::Key_Escape);
    QTRY_VERIFY(!m_preview);
}

void TestFrmOneCameraSettings::previewOfAnUnreachableCameraSaysVideoError()
{
    // Port 1 on loopback gives a quick connection failure. With a 1.5 s connection timeout, the 6
    // s wait leaves room for the error caption.
    TCamera *c = camera(4);
    c->SetCameraType(TCamera::TypeIP);
    c->SetUrl(QStringLiteral("rtsp://127.0.0.1:1/none"));
    c->SetConnectionTimeout(1500);
    TFormOneCameraSettings page(nullptr, c);
    QVERIFY(page.Test());
    QVERIFY(m_preview);
    QTRY_COMPARE_WITH_TIMEOUT(m_preview->windowTitle(), QStringLiteral("VIDEO ERROR"), 6000);
    QVERIFY(m_preview->VideoError());
    // Logged, not shown, naming the camera.
    QCOMPARE(m_boxes->count(), 0);
    QVERIFY(!m_errors->entries.isEmpty());
    // The logged entry must begin with the slot number and the URL in the form "Camera 4 (url): ";
    // on failure all entries are printed.
    QVERIFY2(m_errors->contains(QStringLiteral("Camera 4 (rtsp://127.0.0.1:1/none): ")), qPrintable(m_errors->all()));
}

void TestFrmOneCameraSettings::previewOfACameraThatGoesAwaySaysVideoErrorUntilItIsBack()
{
    // A local HTTP camera serving solid red frames; if it cannot start, its error string is
    // printed.
    HttpCameraServer server;
    server.setColor(Qt::red);
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    TCamera *c = camera(2);
    c->SetCameraType(TCamera::TypeIP);
    c->SetUrl(server.url());
    c->SetConnectionTimeout(2000);
    TFormOneCameraSettings page(nullptr, c);
    QVERIFY(page.Test());
    QVERIFY(m_preview);
    // The working caption is kept so that recovery can be shown by the title returning to exactly
    // this text.
    const QString caption = m_preview->windowTitle();
    QTRY_VERIFY_WITH_TIMEOUT(m_preview->Grabber()->IsDelivering(), 8000);

    // Stopping the server cuts the live stream. Within 8 s the title must turn into the error
    // caption.
    server.stop();
    QTRY_COMPARE_WITH_TIMEOUT(m_preview->windowTitle(), QStringLiteral("VIDEO ERROR"), 8000);
    QVERIFY(m_preview->VideoError());
    // The picture gives way to the same words.
    QCOMPARE(m_preview->Grabber()->FailureText(), QStringLiteral("VIDEO ERROR"));
    const QImage shown = m_preview->Grabber()->grab().toImage();
    // A pixel at a quarter of the width and three quarters of the height must no longer be red
    // (red below 60), which shows the last red frame has been replaced.
    const QRgb middle = shown.pixel(shown.width() / 4, shown.height() * 3 / 4);
    QVERIFY2(qRed(middle) < 60, qPrintable(QColor(middle).name()));

    // Restarted with green frames, the preview must reconnect by itself within 15 s and restore
    // its caption.
    server.setColor(Qt::green);
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    QTRY_COMPARE_WITH_TIMEOUT(m_preview->windowTitle(), caption, 15000);
    QVERIFY(!m_preview->VideoError());
    // The pixel at (160, 200) of the current frame must turn green (green above 150).
    QTRY_VERIFY_WITH_TIMEOUT(qGreen(m_preview->Grabber()->CurrentFrame().pixel(160, 200)) > 150, 5000);
    // Exactly one error entry over the whole outage and recovery, and no message box at all.
    QCOMPARE(m_errors->entries.size(), 1);
    QCOMPARE(m_boxes->count(), 0);
}

void TestFrmOneCameraSettings::helpStartsWithTokenAndLanguage_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("storedToken");
    QTest::addColumn<QString>("argument");
    // Language ids 1 to 3 map to "pl", "en" and "de"; 4 and the unknown 7 fall back to "en".
    // Without a stored token the default token is passed; a stored HELP_TOKEN replaces it.
    QTest::addRow("Polish, default token") << 1 << QString() << "pomelda pl";
    QTest::addRow("English") << 2 << QString() << "pomelda en";
    QTest::addRow("German") << 3 << QString() << "pomelda de";
    QTest::addRow("Spanish") << 4 << QString() << "pomelda en";
    QTest::addRow("unknown") << 7 << QString() << "pomelda en";
    QTest::addRow("station's own token") << 3 << "station-key" << "station-key de";
}

void TestFrmOneCameraSettings::helpStartsWithTokenAndLanguage()
{
    QFETCH(int, language);
    QFETCH(QString, storedToken);
    QFETCH(QString, argument);
    // The token is written straight into the settings file through TIniXml before the page is
    // built.
    if (!storedToken.isEmpty()) {
        TIniXml ini(m_file);
        QVERIFY(ini.WriteString(QStringLiteral("CAMERA/HELP_TOKEN"), storedToken));
        QVERIFY(ini.Save());
    }
    // The language is set on the current settings, not on the edit copy.
    TManagerSettings::GetInstance()->Current()->SetIdLanguage(language);
    const QString program = THelpFunctions::GetCameraHelpPath();
    // Whether the help program was already on disk decides whether this test must create it and
    // remove it afterwards.
    const bool existed = QFileInfo::exists(program);
    TFormOneCameraSettings page(nullptr, camera(1));
    if (!existed) {
        // Not installed: nothing happens.
        QVERIFY(!page.Help());
        QVERIFY(m_desktop->started.isEmpty());
        // A minimal shell script is created at the expected path so that the second call finds a
        // program.
        QVERIFY(QDir().mkpath(QFileInfo(program).path()));
        QFile file(program);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n");
    }
    // The result is kept in a variable so that the temporary program and its folder are removed
    // before any check can end the test early.
    const bool ok = page.Help();
    if (!existed) {
        QFile::remove(program);
        // rmdir removes only an empty folder, so a folder that already held other files stays.
        QDir().rmdir(QFileInfo(program).path());
    }
    QVERIFY(ok);
    // Exactly one start, with the help program's path and a single argument of the form "<token>
    // <language>".
    QCOMPARE(m_desktop->started.size(), 1);
    QCOMPARE(m_desktop->started[0].first, program);
    QCOMPARE(m_desktop->started[0].second, QStringList{argument});
}

TARVALO_TEST_MAIN(TestFrmOneCameraSettings)
#include "tst_frmonecamerasettings.moc"
