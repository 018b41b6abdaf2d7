#include "weighing/frmVideoGrab.h"

#include "core/cManagerSettings.h"
#include "core/uHelpFunctions.h"
#include "masterdata/cManagerCamera.h"
#include "platform/clock.h"
#include "platform/exceptionsink.h"
#include "platform/language.h"
#include "platform/screenfit.h"
#include "platform/videograbber.h"
#include "platform/windowhints.h"
#include "weighing/cItemCustomScale.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QShowEvent>
#include <QGuiApplication>
#include <algorithm>
#include <QTimer>

namespace {
const QString kFormClass = QStringLiteral("TFormVideoGrab");
// The system time in the corner of every picture.
const QString kTimeOverlay = QStringLiteral("%d/%m/%y %H:%M:%S");

QString withSlash(const QString &path)
{
    return path.isEmpty() || path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}
} // namespace

TFormVideoGrab::TFormVideoGrab(QWidget *owner, TCustomScale *scale)
    : QWidget(owner, Qt::Tool), m_scale(scale)
{
    setObjectName(QStringLiteral("TFormVideoGrab"));
    setWindowTitle(Lang::text("Podgląd obrazu z kamer", "The preview image from the cameras",
                              "Vorschaubild der Kameras", "Vista previa de las cámaras"));
    // A scale that saves pictures keeps its preview open as long as the scale window.
    if (keptWithScale())
        setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    TimerStartPreview = new QTimer(this);
    TimerStartPreview->setObjectName(QStringLiteral("TimerStartPreview"));
    TimerStartPreview->setInterval(500);
    connect(TimerStartPreview, &QTimer::timeout, this, &TFormVideoGrab::TimerStartPreviewTimer);
    TimerSaturation = new QTimer(this);
    TimerSaturation->setObjectName(QStringLiteral("TimerSaturation"));
    TimerSaturation->setInterval(5000);
    connect(TimerSaturation, &QTimer::timeout, this, &TFormVideoGrab::TimerSaturationTimer);

    m_popup = new QMenu(this);
    actRefresh = new QAction(Lang::text("Odśwież widok", "Refresh view", "Ansicht aktualisieren", "Actualizar vista"),
                             this);
    actRefresh->setObjectName(QStringLiteral("actRefresh"));
    m_popup->addAction(actRefresh);
    connect(actRefresh, &QAction::triggered, this, &TFormVideoGrab::actRefreshExecute);

    SetupCameras();

    // Placed when its scale window is shown (ShowBeside); until then centred on the
    // main window.
    if (QWidget *main = owner ? owner->window() : nullptr) {
        QRect frame = geometry();
        frame.moveCenter(main->geometry().center());
        move(frame.topLeft());
    }
}

QPoint TFormVideoGrab::PlaceBeside(int mode, const QSize &preview, const QRect &scaleWindow,
                                   const QList<QRect> &keepClear, const QRect &screen)
{
    const int w = preview.width();
    const int h = preview.height();
    const auto clear = [&](const QPoint &p) {
        const QRect r(p, preview);
        return screen.contains(r)
               && std::none_of(keepClear.cbegin(), keepClear.cend(), [&](const QRect &c) { return r.intersects(c); });
    };
    // Along the window's edge, kept on the screen where the edge allows.
    const auto alongY = [&](int top) {
        return std::clamp(top, screen.top(), std::max(screen.top(), screen.bottom() - h + 1));
    };
    const auto alongX = [&](int left) {
        return std::clamp(left, screen.left(), std::max(screen.left(), screen.right() - w + 1));
    };
    const QPoint right(scaleWindow.right() + 1, alongY(scaleWindow.top()));
    const QPoint left(scaleWindow.left() - w, alongY(scaleWindow.top()));
    const QPoint below(alongX(scaleWindow.left()), scaleWindow.bottom() + 1);
    const QPoint above(alongX(scaleWindow.left()), scaleWindow.top() - h);
    const QList<QPoint> places =
        mode == 3 ? QList<QPoint>{below, above, right, left} : QList<QPoint>{right, left, below, above};
    for (const QPoint &p : places) {
        if (clear(p))
            return p;
    }
    // No room beside the window: over a part of it without controls, the farthest from
    // the display first; the corners of the screen before any other place.
    const QRect display = keepClear.isEmpty() ? QRect() : keepClear.first();
    const QPoint centre = display.isValid() ? display.center() : scaleWindow.center();
    const auto farthestFirst = [&](QList<QPoint> &points) {
        std::stable_sort(points.begin(), points.end(), [&](const QPoint &a, const QPoint &b) {
            return (QRect(a, preview).center() - centre).manhattanLength()
                   > (QRect(b, preview).center() - centre).manhattanLength();
        });
    };
    QList<QPoint> corners{screen.topLeft(), QPoint(screen.right() - w + 1, screen.top()),
                          QPoint(screen.left(), screen.bottom() - h + 1),
                          QPoint(screen.right() - w + 1, screen.bottom() - h + 1)};
    farthestFirst(corners);
    for (const QPoint &p : std::as_const(corners)) {
        if (clear(p))
            return p;
    }
    constexpr int Step = 8;
    QList<QPoint> clearPlaces;
    for (int y = screen.top(); y + h - 1 <= screen.bottom(); y += Step)
        for (int x = screen.left(); x + w - 1 <= screen.right(); x += Step)
            if (clear(QPoint(x, y)))
                clearPlaces << QPoint(x, y);
    if (!clearPlaces.isEmpty()) {
        farthestFirst(clearPlaces);
        return clearPlaces.first();
    }
    for (const QPoint &p : std::as_const(corners)) {
        if (!QRect(p, preview).intersects(display))
            return p;
    }
    return corners.first();
}

void TFormVideoGrab::ShowBeside(const QRect &scaleWindow, const QList<QRect> &keepClear)
{
    const QScreen *on = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!on) {
        show();
        return;
    }
    // Before the window manager has framed the window its frame is not known: taken to
    // be as the owner's window is framed, and placed again once it is known.
    const QMargins own(geometry().left() - frameGeometry().left(), geometry().top() - frameGeometry().top(),
                       frameGeometry().right() - geometry().right(), frameGeometry().bottom() - geometry().bottom());
    QMargins margins = own;
    if (margins.isNull() && parentWidget()) {
        const QWidget *main = parentWidget()->window();
        margins = QMargins(main->geometry().left() - main->frameGeometry().left(),
                           main->geometry().top() - main->frameGeometry().top(),
                           main->frameGeometry().right() - main->geometry().right(),
                           main->frameGeometry().bottom() - main->geometry().bottom());
    }
    const int mode = TManagerSettings::GetInstance()->Current()->CameraWindowMode();
    const QSize frameSize = size().grownBy(margins);
    move(PlaceBeside(mode, frameSize, scaleWindow, keepClear, on->availableGeometry()));
    show();
    if (own.isNull()) {
        QPointer<TFormVideoGrab> self(this);
        ScreenFit::whenFramed(this, [self, scaleWindow, keepClear, margins] {
            if (self && self->frameGeometry().size() != self->size().grownBy(margins))
                self->ShowBeside(scaleWindow, keepClear);
        });
    }
}

TFormVideoGrab::~TFormVideoGrab()
{
    stopAll();
}

QSize TFormVideoGrab::FrameSize()
{
    const TItemSettings *current = TManagerSettings::GetInstance()->Current();
    const int w = current->CameraWindowWidth();
    const int h = current->CameraWindowHeight();
    return w > 0 && h > 0 ? QSize(w, h) : QSize(320, 240);
}

QSize TFormVideoGrab::Layout(int mode, int count, const QSize &frame, QList<QPoint> *positions)
{
    const int w = frame.width();
    const int h = frame.height();
    if (positions)
        positions->clear();
    for (int i = 0; i < count; ++i) {
        QPoint p;
        if (mode == 2)
            p = QPoint(0, i * h);
        else if (mode == 3)
            p = QPoint(i * w, 0);
        else
            p = QPoint((i % 2) * w, (i / 2) * h);
        if (positions)
            positions->append(p);
    }
    if (mode == 2)
        return QSize(w, count * h);
    if (mode == 3)
        return QSize(count * w, h);
    if (count <= 0)
        return QSize();
    if (count == 1)
        return QSize(w, h);
    if (count == 2)
        return QSize(2 * w, h);
    return QSize(2 * w, 2 * h);
}

void TFormVideoGrab::SetupCameras()
{
    try {
        const QSize frame = FrameSize();
        TManagerCamera *manager = TManagerCamera::GetInstance();
        const TObjectList<TCamera> &cameras = manager->GetCameras();
        const bool multiplex = TManagerSettings::GetInstance()->Current()->CameraMultiplex() && cameras.Count() > 0;
        if (multiplex) {
            // Slot 1 names the capture card whose inputs the capture-device cameras share.
            const TCamera *first = cameras.At(0);
            m_master = new VideoGrabber(this);
            m_master->setObjectName(QStringLiteral("VideoGrabMaster1"));
            m_master->SetPopupMenu(m_popup);
            m_master->SetVideoDevice(first->VideoSource());
            m_master->SetAnalogVideoStandard(first->VideoStandard());
            m_master->SetVideoSize(first->VideoSize());
            if (first->VideoInput() >= 0 && first->VideoInput() < m_master->VideoInputsCount())
                m_master->SetVideoInput(first->VideoInput());
            m_master->SetMultiplexedRole(VideoGrabber::MultiplexMaster);
            m_master->SetFrameRate(first->Fps());
            m_master->SetVideoSource(VideoGrabber::SourceCaptureDevice);
            // No picture of its own: the slaves show it.
            m_master->hide();
            connect(m_master, &VideoGrabber::failed, this, [this](const QString &message) {
                markFailed(QStringLiteral("Capture card of %1: %2").arg(VideoDevices::CameraName(1), message));
            });
            connect(m_master, &VideoGrabber::resumed, this, &TFormVideoGrab::cameraResumed);
        }
        for (int k = 1; k <= cameras.Count() && k <= TCamera::SlotCount; ++k) {
            const TCamera *camera = cameras.At(k - 1);
            if (!camera->IsEnabled() || !TManagerCamera::ScaleUsesCamera(*m_scale, k))
                continue;
            auto *grabber = new VideoGrabber(this);
            grabber->setObjectName(QStringLiteral("VideoGrabSlave%1").arg(k));
            grabber->SetPopupMenu(m_popup);
            grabber->resize(frame);
            grabber->SetTimeOverlay(kTimeOverlay);
            grabber->SetFailureText(VideoErrorCaption());
            if (camera->CameraType() == TCamera::TypeAnalog && m_master) {
                grabber->AttachToMaster(m_master, k - 1);
            } else if (camera->CameraType() == TCamera::TypeAnalog) {
                grabber->SetVideoDevice(camera->VideoSource());
                grabber->SetAnalogVideoStandard(camera->VideoStandard());
                grabber->SetVideoSize(camera->VideoSize());
                // A stored input the device does not have leaves the device's own.
                if (camera->VideoInput() >= 0 && camera->VideoInput() < grabber->VideoInputsCount())
                    grabber->SetVideoInput(camera->VideoInput());
                grabber->SetVideoSource(VideoGrabber::SourceCaptureDevice);
            } else {
                grabber->SetVideoSource(VideoGrabber::SourceIPCamera);
                grabber->SetIPCameraURL(camera->GeneratedLink());
                if (!camera->Login().isEmpty() || !camera->Password().isEmpty())
                    grabber->SetIPCameraCredentials(camera->Login(), camera->Password());
                grabber->SetConnectionTimeout(camera->ConnectionTimeout());
                grabber->SetReceiveTimeout(camera->ReceiveTimeout());
                grabber->SetIPSize(manager->GetSizeValue(camera->VideoSize()));
            }
            if (camera->Fps() > 0)
                grabber->SetFrameRate(camera->Fps());
            if (camera->JpegQuality() >= 1 && camera->JpegQuality() <= 100)
                grabber->SetJpegQuality(camera->JpegQuality());
            if (camera->VideoRotation() > 0)
                grabber->SetRotation(camera->VideoRotation());
            // With four cameras the log says which one failed.
            const QString name = VideoDevices::CameraName(k, camera->CameraTypeIsAnalog() ? QString() : camera->Url(),
                                                          camera->Password());
            connect(grabber, &VideoGrabber::failed, this,
                    [this, name](const QString &message) { markFailed(name + QStringLiteral(": ") + message); });
            connect(grabber, &VideoGrabber::resumed, this, &TFormVideoGrab::cameraResumed);
            m_cameras.append({k, grabber});
        }

        QList<QPoint> positions;
        const int mode = TManagerSettings::GetInstance()->Current()->CameraWindowMode();
        const QSize client = Layout(mode, m_cameras.size(), frame, &positions);
        for (int i = 0; i < m_cameras.size(); ++i) {
            m_cameras.at(i).Grabber->move(positions.at(i));
            m_cameras.at(i).Grabber->show();
        }
        if (client.isValid())
            setFixedSize(client);
        TimerStartPreview->start();
    } catch (const std::exception &e) {
        m_setupFailed = true;
        markFailed(QString::fromUtf8(e.what()));
    }
}

QString TFormVideoGrab::NormalCaption()
{
    return Lang::text("Podgląd obrazu z kamer", "The preview image from the cameras", "Vorschaubild der Kameras",
                      "Vista previa de las cámaras");
}

void TFormVideoGrab::markFailed(const QString &message)
{
    VideoFailed = true;
    setWindowTitle(VideoErrorCaption());
    ExceptionSink::report(message, QStringLiteral("EVideoError"), kFormClass);
    emit videoFailed(message);
}

void TFormVideoGrab::cameraResumed()
{
    // The caption tells of the window's cameras: it clears when none of them fails.
    if (m_setupFailed || (m_master && m_master->HasFailed()))
        return;
    for (const TCameraGrabber &camera : std::as_const(m_cameras))
        if (camera.Grabber->HasFailed())
            return;
    VideoFailed = false;
    setWindowTitle(NormalCaption());
}

void TFormVideoGrab::TimerStartPreviewTimer()
{
    TimerStartPreview->stop();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (m_master)
        m_master->StartPreview();
    for (const TCameraGrabber &camera : std::as_const(m_cameras)) {
        // A camera that cannot start reports through failed(); the others still run.
        camera.Grabber->StartPreview();
    }
    TimerSaturation->start();
    QApplication::restoreOverrideCursor();
}

void TFormVideoGrab::TimerSaturationTimer()
{
    TimerSaturation->stop();
    if (m_master) {
        m_master->SetSaturation(0);
        return;
    }
    for (const TCameraGrabber &camera : std::as_const(m_cameras))
        camera.Grabber->SetSaturation(0);
}

void TFormVideoGrab::actRefreshExecute()
{
    stopAll();
    for (const TCameraGrabber &camera : std::as_const(m_cameras))
        delete camera.Grabber;
    m_cameras.clear();
    delete m_master;
    m_master = nullptr;
    VideoFailed = false;
    m_setupFailed = false;
    setWindowTitle(NormalCaption());
    SetupCameras();
}

void TFormVideoGrab::stopAll()
{
    TimerStartPreview->stop();
    TimerSaturation->stop();
    for (const TCameraGrabber &camera : std::as_const(m_cameras))
        camera.Grabber->StopPreview();
    if (m_master)
        m_master->StopPreview();
}

QString TFormVideoGrab::SnapshotPath(const TScale &scale, int cameraNbr, const QDateTime &now)
{
    const QString id = QString::number(scale.Id());
    const QString n = QString::number(cameraNbr);
    if (scale.CameraSavePictureToDisk())
        return withSlash(QDir::fromNativeSeparators(scale.CameraPicturesPath())) + now.toString(QStringLiteral("yyyy_MM_dd"))
               + QStringLiteral("_scale_") + id + QLatin1Char('/') + now.toString(QStringLiteral("hh_mm_ss_zzz"))
               + QStringLiteral("_cam_") + n + QStringLiteral(".jpg");
    // Two scale windows may share a camera: the scale id keeps their pictures apart
    // until each weighing has read its own.
    return THelpFunctions::GetInternetCacheDir() + QStringLiteral("morvex_cam_") + n + QStringLiteral("_scale_") + id
           + QStringLiteral(".jpg");
}

QList<int> TFormVideoGrab::TakeSnapshots(int photoType)
{
    QList<int> missing;
    if (!m_scale->CameraHandlingEnabled() || !m_scale->CameraSavePictures())
        return missing;
    for (const TCameraGrabber &camera : std::as_const(m_cameras)) {
        const QString path = SnapshotPath(*m_scale, camera.CameraNbr, Clock::now());
        if (QFileInfo::exists(path))
            QFile::remove(path);
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (!camera.Grabber->SaveFrameToJpeg(path)) {
            missing << camera.CameraNbr;
            continue;
        }
        auto photo = std::make_unique<TPhotoDB>();
        photo->SetCameraNbr(camera.CameraNbr);
        photo->SetFilePath(path);
        photo->SetPhotoType(photoType);
        m_scale->WeightingItem()->Photos().Add(std::move(photo));
    }
    return missing;
}

bool TFormVideoGrab::keptWithScale() const
{
    return m_scale && m_scale->CameraSavePictures();
}

void TFormVideoGrab::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Qt's flags give a window without border icons a close function all the same.
    if (keptWithScale())
        WindowHints::withoutBorderIcons(this);
}

void TFormVideoGrab::closeEvent(QCloseEvent *event)
{
    // Its weighings would go without photos: it stays while its scale window is open,
    // minimised too (it goes with that window, which deletes it).
    if (keptWithScale() && parentWidget()) {
        event->ignore();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (!VideoFailed)
        stopAll();
    QApplication::restoreOverrideCursor();
    event->accept();
    deleteLater();
}
