/*
 * Shows a live preview of one camera in a small tool window that frees itself when closed. The
 * constructor builds a single-shot timer, then setupCamera configures a VideoGrabber from the
 * camera record and from the window size being edited in the settings, and starts the timer, which
 * in turn starts the preview. Grabber failures set an error flag, replace the caption with "VIDEO
 * ERROR" and are reported to the exception sink; a resume clears the flag and restores the saved
 * caption. Closing, finishing the dialog and destruction all go through stopPreview.
 */
#include "masterdata/frmVideoPreview.h"

#include "core/cManagerSettings.h"
#include "masterdata/cItemCamera.h"
#include "masterdata/cManagerCamera.h"
#include "platform/exceptionsink.h"
#include "platform/language.h"
#include "platform/videograbber.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>

// The timer must exist before setupCamera runs, because setupCamera starts it as its last step.
TFormVideoPreview::TFormVideoPreview(QWidget *owner, TCamera *camera)
    : QDialog(owner, Qt::Tool), m_camera(camera)
{
    setObjectName(QStringLiteral("TFormVideoPreview"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Lang::text("Podgląd", "Preview", "Vorschau", "Vista previa"));
    m_startTimer = new QTimer(this);
    m_startTimer->setSingleShot(true);
    // StartPreview is not called from the constructor; it runs only when the event loop fires this
    // timer, 300 ms after setup.
    m_startTimer->setInterval(300);
    connect(m_startTimer, &QTimer::timeout, this, &TFormVideoPreview::startPreview);
    setupCamera();
}

TFormVideoPreview::~TFormVideoPreview()
{
    stopPreview();
}

void TFormVideoPreview::setupCamera()
{
    try {
        m_grabber = new VideoGrabber(this);
        m_grabber->setObjectName(QStringLiteral("VideoGrabber"));
        connect(m_grabber, &VideoGrabber::failed, this, &TFormVideoPreview::markError);
        connect(m_grabber, &VideoGrabber::resumed, this, &TFormVideoPreview::resumed);
        m_grabber->SetFailureText(QStringLiteral("VIDEO ERROR"));
        // Zero or negative frame rate and rotation, and a JPEG quality outside 1..100, leave the
        // grabber's own defaults in place.
        if (m_camera->Fps() > 0)
            m_grabber->SetFrameRate(m_camera->Fps());
        if (m_camera->VideoRotation() > 0)
            m_grabber->SetRotation(m_camera->VideoRotation());
        if (m_camera->JpegQuality() >= 1 && m_camera->JpegQuality() <= 100)
            m_grabber->SetJpegQuality(m_camera->JpegQuality());
        // The size being edited in the dialog, before it is saved.
        const TItemSettings *edit = TManagerSettings::GetInstance()->Edit();
        // Each side falls back on its own default, so an edited width of 0 with a height of 480
        // gives 320x480.
        const QSize size(edit->CameraWindowWidth() > 0 ? edit->CameraWindowWidth() : 320,
                         edit->CameraWindowHeight() > 0 ? edit->CameraWindowHeight() : 240);
        m_grabber->move(0, 0);
        m_grabber->resize(size);
        if (m_camera->CameraType() == TCamera::TypeAnalog) {
            m_grabber->SetVideoDevice(m_camera->VideoSource());
            m_grabber->SetAnalogVideoStandard(m_camera->VideoStandard());
            m_grabber->SetVideoSource(VideoGrabber::SourceCaptureDevice);
            // An input index outside the grabber's range is not applied, so the grabber keeps its
            // current input.
            if (m_camera->VideoInput() >= 0 && m_camera->VideoInput() < m_grabber->VideoInputsCount())
                m_grabber->SetVideoInput(m_camera->VideoInput());
            m_grabber->SetVideoSize(m_camera->VideoSize());
            // The device's own settings: what the capture layer knows of it.
            m_popup = new QMenu(this);
            QAction *device = m_popup->addAction(Lang::text("Urządzenie", "Device", "Gerät", "Dispositivo"));
            device->setObjectName(QStringLiteral("actDevice"));
            connect(device, &QAction::triggered, this, [this] {
                const VideoDeviceInfo *info = m_grabber->Device();
                // With no device info the menu action does nothing.
                if (!info)
                    return;
                QMessageBox::information(this, info->Name,
                                         QStringLiteral("%1\n%2\n%3").arg(info->Id, info->Standards.join(QStringLiteral(", ")),
                                                                          info->Inputs.join(QStringLiteral(", "))));
            });
            m_grabber->SetPopupMenu(m_popup);
        } else {
            m_grabber->SetVideoSource(VideoGrabber::SourceIPCamera);
            m_grabber->SetIPCameraURL(m_camera->GeneratedLink());
            // Credentials are passed only when a login or a password is set.
            if (!m_camera->Login().isEmpty() || !m_camera->Password().isEmpty())
                m_grabber->SetIPCameraCredentials(m_camera->Login(), m_camera->Password());
            m_grabber->SetConnectionTimeout(m_camera->ConnectionTimeout());
            m_grabber->SetReceiveTimeout(m_camera->ReceiveTimeout());
            m_grabber->SetIPSize(TManagerCamera::GetInstance()->GetSizeValue(m_camera->VideoSize()));
        }
        setFixedSize(m_grabber->size());
        // The size is appended to the translated title, for example "Preview  320x240", and kept
        // in m_caption so resumed can restore it after an error.
        m_caption = windowTitle() + QStringLiteral("  %1x%2").arg(size.width()).arg(size.height());
        setWindowTitle(m_caption);
        m_startTimer->start();
    } catch (const std::exception &e) {
        // Any std::exception thrown during setup ends here; if it comes before the timer is
        // started, the preview never starts.
        markError(QString::fromUtf8(e.what()));
    }
}

void TFormVideoPreview::markError(const QString &message)
{
    m_error = true;
    setWindowTitle(QStringLiteral("VIDEO ERROR"));
    // Logged, not shown: the caption says it.
    const QString name = VideoDevices::CameraName(
        m_camera->Id(), m_camera->CameraTypeIsAnalog() ? QString() : m_camera->Url(), m_camera->Password());
    ExceptionSink::report(name + QStringLiteral(": ") + message, QStringLiteral("EVideoError"),
                          QStringLiteral("TFormVideoPreview"));
}

void TFormVideoPreview::resumed()
{
    m_error = false;
    setWindowTitle(m_caption);
}

void TFormVideoPreview::startPreview()
{
    QApplication::processEvents();
    m_grabber->StartPreview();
}

void TFormVideoPreview::stopPreview()
{
    m_startTimer->stop();
    // While the error flag is set, StopPreview is not called on the grabber; the timer is always
    // stopped, so a pending start cannot fire after closing.
    if (m_grabber && !m_error)
        m_grabber->StopPreview();
}

void TFormVideoPreview::done(int result)
{
    // done, closeEvent and the destructor all call stopPreview, so it can run more than once for
    // one dialog.
    stopPreview();
    QDialog::done(result);
}

void TFormVideoPreview::closeEvent(QCloseEvent *event)
{
    stopPreview();
    event->accept();
}
