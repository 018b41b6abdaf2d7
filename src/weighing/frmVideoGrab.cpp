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
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QShowEvent>
#include <QGuiApplication>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <optional>
#include <thread>
#include <vector>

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

    m_picture = FrameSize();
    SetupCameras();

    // Placed when its scale window is shown (ShowBeside); until then centred on the
    // main window.
    if (QWidget *main = owner ? owner->window() : nullptr) {
        QRect frame = geometry();
        frame.moveCenter(main->geometry().center());
        move(frame.topLeft());
    }
}

namespace {
// A place on the screen where the preview covers none of the controls to keep clear.
bool clearAt(const QRect &r, const QList<QRect> &keepClear, const QRect &screen)
{
    return screen.contains(r)
           && std::none_of(keepClear.cbegin(), keepClear.cend(), [&](const QRect &c) { return r.intersects(c); });
}

// The places beside the window for a preview of that size, in the mode's order: a column
// of pictures right or left, a row below or above; along the window's edge, kept on the
// screen where the edge allows.
QList<QPoint> besidePlaces(int mode, const QSize &preview, const QRect &scaleWindow, const QRect &screen)
{
    const int w = preview.width();
    const int h = preview.height();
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
    return mode == 3 ? QList<QPoint>{below, above, right, left} : QList<QPoint>{right, left, below, above};
}

// The screen's corners for a preview of that size, the farthest from the display first.
QList<QPoint> cornersFarthestFirst(const QSize &preview, const QPoint &display, const QRect &screen)
{
    const int w = preview.width();
    const int h = preview.height();
    QList<QPoint> corners{screen.topLeft(), QPoint(screen.right() - w + 1, screen.top()),
                          QPoint(screen.left(), screen.bottom() - h + 1),
                          QPoint(screen.right() - w + 1, screen.bottom() - h + 1)};
    std::stable_sort(corners.begin(), corners.end(), [&](const QPoint &a, const QPoint &b) {
        return (QRect(a, preview).center() - display).manhattanLength()
               > (QRect(b, preview).center() - display).manhattanLength();
    });
    return corners;
}

// A place anywhere on the screen (over the scale window) clear of its controls: the
// corners first, then the farthest from the display.
std::optional<QPoint> clearPlace(const QSize &preview, const QPoint &display, const QList<QRect> &keepClear,
                                 const QRect &screen)
{
    for (const QPoint &p : cornersFarthestFirst(preview, display, screen)) {
        if (clearAt(QRect(p, preview), keepClear, screen))
            return p;
    }
    constexpr int Step = 8;
    std::optional<QPoint> best;
    int farthest = -1;
    for (int y = screen.top(); y + preview.height() - 1 <= screen.bottom(); y += Step)
        for (int x = screen.left(); x + preview.width() - 1 <= screen.right(); x += Step) {
            const QRect r(QPoint(x, y), preview);
            const int distance = (r.center() - display).manhattanLength();
            if (distance > farthest && clearAt(r, keepClear, screen)) {
                best = r.topLeft();
                farthest = distance;
            }
        }
    return best;
}

QPoint displayCentre(const QList<QRect> &keepClear, const QRect &scaleWindow)
{
    const QRect display = keepClear.isEmpty() ? QRect() : keepClear.first();
    return display.isValid() ? display.center() : scaleWindow.center();
}
} // namespace

QPoint TFormVideoGrab::PlaceBeside(int mode, const QSize &preview, const QRect &scaleWindow,
                                   const QList<QRect> &keepClear, const QRect &screen)
{
    for (const QPoint &p : besidePlaces(mode, preview, scaleWindow, screen)) {
        if (clearAt(QRect(p, preview), keepClear, screen))
            return p;
    }
    // No room beside the window: over a part of it without controls, the farthest from
    // the display first; the corners of the screen before any other place.
    const QPoint centre = displayCentre(keepClear, scaleWindow);
    if (const std::optional<QPoint> clear = clearPlace(preview, centre, keepClear, screen))
        return *clear;
    const QRect display = keepClear.isEmpty() ? QRect() : keepClear.first();
    const QList<QPoint> corners = cornersFarthestFirst(preview, centre, screen);
    for (const QPoint &p : corners) {
        if (!QRect(p, preview).intersects(display))
            return p;
    }
    return corners.first();
}

TFormVideoGrab::Placement TFormVideoGrab::PlaceClear(int mode, int count, const QSize &picture, const QMargins &frame,
                                                     const QRect &scaleWindow, const QList<QRect> &keepClear,
                                                     const QRect &screen)
{
    const auto preview = [&](const QSize &p) { return Layout(mode, count, p).grownBy(frame); };
    if (count <= 0 || picture.isEmpty())
        return {picture, PlaceBeside(mode, preview(picture), scaleWindow, keepClear, screen)};
    // Smaller pictures keep the aspect of the set size.
    const auto scaled = [&](int width) {
        return QSize(width, std::max(1, int(std::lround(double(width) * picture.height() / picture.width()))));
    };
    // Beside the window, as large as the room there allows, down to a quarter of the size.
    const int smallest = std::max(1, (picture.width() + 3) / 4);
    for (int width = picture.width(); width >= smallest; --width) {
        const QSize size = preview(scaled(width));
        for (const QPoint &p : besidePlaces(mode, size, scaleWindow, screen)) {
            if (clearAt(QRect(p, size), keepClear, screen))
                return {scaled(width), p};
        }
    }
    // No room beside it (a window as large as the screen): over a part of it without
    // controls, as large as that part allows (down to an eighth of the set size; a place
    // that holds a picture holds any smaller one too).
    const QPoint centre = displayCentre(keepClear, scaleWindow);
    const int tiniest = std::max(1, picture.width() / 8);
    if (clearPlace(preview(scaled(tiniest)), centre, keepClear, screen)) {
        int fits = tiniest;
        int tooLarge = picture.width() + 1;
        while (tooLarge - fits > 1) {
            const int width = fits + (tooLarge - fits) / 2;
            (clearPlace(preview(scaled(width)), centre, keepClear, screen) ? fits : tooLarge) = width;
        }
        return {scaled(fits), *clearPlace(preview(scaled(fits)), centre, keepClear, screen)};
    }
    return {scaled(tiniest), PlaceBeside(mode, preview(scaled(tiniest)), scaleWindow, keepClear, screen)};
}

void TFormVideoGrab::ShowBeside(std::function<Surroundings()> surroundings)
{
    m_surroundings = std::move(surroundings);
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
    placeBeside(margins);
    show();
    if (!m_watchClear) {
        // The scale window lays itself out again (its editors, its weight) after the preview
        // was placed: the preview keeps clear of its controls until the operator moves it.
        m_watchClear = new QTimer(this);
        m_watchClear->setObjectName(QStringLiteral("TimerKeepClear"));
        m_watchClear->setInterval(250);
        connect(m_watchClear, &QTimer::timeout, this, &TFormVideoGrab::keepClear);
        m_watchClear->start();
    }
    if (own.isNull() && !m_placedWhenFramed) {
        m_placedWhenFramed = true;
        QPointer<TFormVideoGrab> self(this);
        ScreenFit::whenFramed(this, [self](const QMargins &framed) {
            if (self && !self->m_movedByOperator)
                self->placeBeside(framed);
        });
    }
}

void TFormVideoGrab::placeBeside(const QMargins &frame)
{
    const QScreen *on = screen() ? screen() : QGuiApplication::primaryScreen();
    const Surroundings around = m_surroundings ? m_surroundings() : Surroundings();
    if (!on || !around.ScaleWindow.isValid())
        return;
    const int mode = TManagerSettings::GetInstance()->Current()->CameraWindowMode();
    const Placement placed = PlaceClear(mode, int(m_cameras.size()), FrameSize(), frame, around.ScaleWindow,
                                        around.KeepClear, on->availableGeometry());
    if (!m_cameras.isEmpty())
        layOutPictures(placed.Picture);
    move(placed.TopLeft);
}

void TFormVideoGrab::keepClear()
{
    if (m_movedByOperator || !isVisible() || !m_surroundings)
        return;
    const QRect frame = frameGeometry();
    const QRect inner = geometry();
    if (frame == inner)
        return; // not framed yet: placed once it is
    const Surroundings around = m_surroundings();
    const QScreen *on = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!on || clearAt(frame, around.KeepClear, on->availableGeometry()))
        return;
    placeBeside(QMargins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                         frame.bottom() - inner.bottom()));
}

void TFormVideoGrab::layOutPictures(const QSize &picture)
{
    m_picture = picture;
    QList<QPoint> positions;
    const int mode = TManagerSettings::GetInstance()->Current()->CameraWindowMode();
    const QSize client = Layout(mode, int(m_cameras.size()), picture, &positions);
    for (int i = 0; i < m_cameras.size(); ++i) {
        m_cameras.at(i).Grabber->setGeometry(QRect(positions.at(i), picture));
        m_cameras.at(i).Grabber->show();
    }
    if (client.isValid())
        setFixedSize(client);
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
        // The size the pictures were last shown at (smaller where the room is short).
        const QSize frame = m_picture;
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

        layOutPictures(frame);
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
    // Each camera's picture of this moment is taken at once; writing the JPEG files takes
    // long for large pictures and runs in threads of its own, all cameras at once, while
    // the windows go on repainting.
    struct Snapshot
    {
        int CameraNbr = 0;
        QString Path;
        VideoGrabber::Snapshot Picture;
        bool Written = false;
    };
    std::vector<Snapshot> snapshots;
    for (const TCameraGrabber &camera : std::as_const(m_cameras)) {
        Snapshot snapshot;
        snapshot.CameraNbr = camera.CameraNbr;
        snapshot.Path = SnapshotPath(*m_scale, camera.CameraNbr, Clock::now());
        if (QFileInfo::exists(snapshot.Path))
            QFile::remove(snapshot.Path);
        QDir().mkpath(QFileInfo(snapshot.Path).absolutePath());
        snapshot.Picture = camera.Grabber->TakeSnapshot();
        snapshots.push_back(std::move(snapshot));
    }
    const QPointer<TFormVideoGrab> self(this);
    WriteSnapshots(snapshots.size(), [&snapshots](std::size_t i) {
        Snapshot &snapshot = snapshots[i];
        snapshot.Written = VideoGrabber::WriteSnapshot(snapshot.Picture, snapshot.Path);
    });
    if (!self)
        return missing;
    for (const Snapshot &snapshot : snapshots) {
        if (!snapshot.Written) {
            missing << snapshot.CameraNbr;
            continue;
        }
        auto photo = std::make_unique<TPhotoDB>();
        photo->SetCameraNbr(snapshot.CameraNbr);
        photo->SetFilePath(snapshot.Path);
        photo->SetPhotoType(photoType);
        m_scale->WeightingItem()->Photos().Add(std::move(photo));
    }
    return missing;
}

void TFormVideoGrab::WriteSnapshots(std::size_t count, const std::function<void(std::size_t)> &write)
{
    if (count == 0)
        return;
    QEventLoop loop;
    std::atomic<std::size_t> left{count};
    std::vector<std::thread> writers;
    writers.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        writers.emplace_back([&, i] {
            write(i);
            if (--left == 0)
                QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
    // Paint events, timers and the scale's frames go on; what the operator does waits,
    // so that nothing closes this window or starts another weighing meanwhile.
    if (left > 0)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    for (std::thread &writer : writers)
        writer.join();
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

void TFormVideoGrab::mousePressEvent(QMouseEvent *event)
{
    // Without a title bar the window is moved by its pictures.
    if (event->button() == Qt::LeftButton) {
        m_dragFrom = event->globalPosition().toPoint() - pos();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void TFormVideoGrab::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragFrom && (event->buttons() & Qt::LeftButton)) {
        move(event->globalPosition().toPoint() - *m_dragFrom);
        m_movedByOperator = true;
        event->accept();
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void TFormVideoGrab::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_dragFrom.reset();
    QWidget::mouseReleaseEvent(event);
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
