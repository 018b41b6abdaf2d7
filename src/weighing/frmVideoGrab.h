#pragma once

#include <QDateTime>
#include <QList>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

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
    // Runs write(0) to write(count - 1) in threads of their own and waits for all of them
    // with the windows repainting and the operator's input held back.
    static void WriteSnapshots(std::size_t count, const std::function<void(std::size_t)> &write);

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
    // The size of the pictures and the place of the window (its frame of those margins)
    // beside a scale window, clear of its controls: the pictures at their set size where the
    // room beside the window allows (PlaceBeside's places), else as large as the room beside
    // it allows, keeping their aspect, down to a quarter of their size; where there is no
    // such room (a window as large as the screen), over a part of the window without
    // controls, as large as that part allows, down to an eighth; where none is, an eighth
    // where PlaceBeside puts it.
    struct Placement
    {
        QSize Picture;
        QPoint TopLeft;
    };
    static Placement PlaceClear(int mode, int count, const QSize &picture, const QMargins &frame,
                                const QRect &scaleWindow, const QList<QRect> &keepClear, const QRect &screen);
    // What the window keeps clear of beside a scale window, in screen coordinates: the
    // scale window (its frame) and its controls, the weight display first.
    struct Surroundings
    {
        QRect ScaleWindow;
        QList<QRect> KeepClear;
    };
    // Moves the window beside the scale window, clear of its controls as surroundings tells
    // them at the time, with its pictures as large as that allows, and shows it; placed
    // again once the window manager has framed it (its frame known, the scale window laid
    // out by then). The operator moves it by dragging a picture.
    void ShowBeside(std::function<Surroundings()> surroundings);
    // The size the pictures are shown at.
    QSize PictureSize() const { return m_picture; }
    static QString VideoErrorCaption() { return QStringLiteral("VIDEO ERROR"); }

    void actRefreshExecute();
    void TimerStartPreviewTimer();
    void TimerSaturationTimer();

signals:
    void videoFailed(const QString &message);

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void SetupCameras();
    void placeBeside(const QMargins &frame);
    // Placed again where the scale window's controls have come under it.
    void keepClear();
    void layOutPictures(const QSize &picture);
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
    QSize m_picture;
    // The scale window it goes beside and what it keeps clear of there (ShowBeside).
    std::function<Surroundings()> m_surroundings;
    bool m_placedWhenFramed = false;
    QTimer *m_watchClear = nullptr;
    // Where the pointer holds the window while it is dragged; once dragged it stays where
    // the operator put it.
    std::optional<QPoint> m_dragFrom;
    bool m_movedByOperator = false;
};
