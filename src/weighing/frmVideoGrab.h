#pragma once

#include <QDateTime>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStringList>
#include <QWidget>

#include <memory>

class QAction;
class QMenu;
class QTimer;
class TCustomScale;
class TScale;
class VideoGrabber;

// One camera of the preview window: its slot number and its grabber.
struct TCameraGrabber
{
    int CameraNbr = 0;
    VideoGrabber *Grabber = nullptr; // a child of the window
};

// The camera preview of one scale window: one picture per camera that the scale uses,
// laid out by the station's window mode, and the snapshots that go with a weighing.
class TFormVideoGrab : public QWidget
{
    Q_OBJECT
public:
    TFormVideoGrab(QWidget *owner, TCustomScale *scale);
    ~TFormVideoGrab() override;

    bool VideoFailed = false;
    QTimer *TimerStartPreview = nullptr;
    QTimer *TimerSaturation = nullptr;
    QAction *actRefresh = nullptr;
    QMenu *PopupMenu() const { return m_popup; }
    // The capture card's stream when the station multiplexes its inputs, else nullptr.
    VideoGrabber *Master() const { return m_master; }
    const QList<TCameraGrabber> &Cameras() const { return m_cameras; }

    // Appends a photo of every camera that is delivering (its last frame shows the scene
    // of now) to the scale's weighing; answers the numbers of the cameras that gave none.
    QList<int> TakeSnapshots(int photoType);

    // Where camera n of a scale writes its snapshot at a time.
    static QString SnapshotPath(const TScale &scale, int cameraNbr, const QDateTime &now);
    // Positions of count pictures of size w x h in a window mode, and the client size
    // they need (invalid: leave the window as it is). Mode 0 and unknown modes lay out
    // like the symmetric mode.
    static QSize Layout(int mode, int count, const QSize &frame, QList<QPoint> *positions = nullptr);
    // The preview size of the station: its settings when above 0, else 320 x 240.
    static QSize FrameSize();
    // Where a preview window of that (frame) size goes beside a scale window, so that
    // the operator keeps seeing the weight: a column of pictures (vertical mode) right or
    // left of the window, a row (horizontal mode) below or above it, the square
    // (symmetric mode) right, left, below or above; the first place wholly on the screen
    // wins, along the window's edge. Where none is, a place on the screen over none of
    // the window's controls (keepClear, the weight display first), the corners first and
    // the farthest from the display first; where there is none of those either, the
    // corner farthest from the display that leaves the display clear.
    static QPoint PlaceBeside(int mode, const QSize &preview, const QRect &scaleWindow, const QList<QRect> &keepClear,
                              const QRect &screen);
    static QPoint PlaceBeside(int mode, const QSize &preview, const QRect &scaleWindow, const QRect &display,
                              const QRect &screen)
    {
        return PlaceBeside(mode, preview, scaleWindow, QList<QRect>{display}, screen);
    }
    // Moves the window beside the scale window, clear of its controls (all in screen
    // coordinates, the weight display first), and shows it; placed again once the window
    // manager has framed it, when its frame is known.
    void ShowBeside(const QRect &scaleWindow, const QList<QRect> &keepClear);
    static QString VideoErrorCaption() { return QStringLiteral("VIDEO ERROR"); }

    void actRefreshExecute();
    void TimerStartPreviewTimer();
    void TimerSaturationTimer();

signals:
    void videoFailed(const QString &message);

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void SetupCameras();
    // Keeps the window with the pictures of a scale that saves them.
    bool keptWithScale() const;
    void stopAll();
    void markFailed(const QString &message);
    void cameraResumed();
    static QString NormalCaption();

    TCustomScale *m_scale = nullptr;
    QMenu *m_popup = nullptr;
    VideoGrabber *m_master = nullptr;
    QList<TCameraGrabber> m_cameras;
    bool m_setupFailed = false;
};
