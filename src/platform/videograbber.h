#pragma once

#include <QImage>
#include <QList>
#include <QMutex>
#include <QPair>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <atomic>

class QMenu;
class QTimer;

// A capture device as the system reports it: its analog standards, inputs and sizes.
struct VideoDeviceInfo
{
    QString Id;       // "/dev/video0", or "videotestsrc:n" for a test pattern
    QString Name;
    QStringList Standards;
    QStringList Inputs;
    QList<QSize> Sizes;
    bool IsTestPattern = false;
};

namespace VideoDevices {
// The capture devices (V4L2) followed by the test patterns, if any.
QList<VideoDeviceInfo> List();
// Test patterns shown as capture devices (tests, trying a station without cameras).
// The first offers no analog standards, the second and later ones do. The variable
// TARVALO_TEST_CAMERAS gives the count at start.
void SetTestPatternCount(int count);
int TestPatternCount();
// Hides user and password of a URL (and the given secret anywhere in the text), for
// every log line and error message.
QString Masked(const QString &text, const QString &secret = QString());
// A camera as its log lines name it: "Camera 2 (rtsp://***@host/cam)", by its number and
// its URL without user and password (without a URL: its number only).
QString CameraName(int number, const QString &url = QString(), const QString &password = QString());
// Whether the GStreamer library could be started.
bool Available(QString *error = nullptr);
} // namespace VideoDevices

// One camera: picture from a capture device or an IP camera, shown in the widget and
// kept as the current frame for snapshots. The stream runs in GStreamer's threads;
// frames reach the widget on the GUI thread.
class VideoGrabber : public QWidget
{
    Q_OBJECT
public:
    enum Source { SourceCaptureDevice, SourceIPCamera };
    // Rotation choices: 0 none, 1 90°, 2 180°, 3 270°, 4 mirror, 5 90° mirror,
    // 6 180° mirror, 7 270° mirror.
    enum { RotationCount = 8 };

    explicit VideoGrabber(QWidget *parent = nullptr);
    ~VideoGrabber() override;

    // Device side.
    int VideoDevicesCount() const { return m_devices.size(); }
    QStringList VideoDevices() const;
    void RefreshDevices();
    int VideoDevice() const { return m_device; }
    // Selects a device (-1: none); resets standard, input and size to the device's first.
    void SetVideoDevice(int index);
    const VideoDeviceInfo *Device() const;
    bool IsAnalogVideoStandardAvailable() const { return Device() && !Device()->Standards.isEmpty(); }
    QStringList AnalogVideoStandards() const { return Device() ? Device()->Standards : QStringList(); }
    QStringList VideoInputs() const { return Device() ? Device()->Inputs : QStringList(); }
    QStringList VideoSizes() const;
    int VideoInputsCount() const { return VideoInputs().size(); }
    int AnalogVideoStandard() const { return m_standard; }
    void SetAnalogVideoStandard(int index) { m_standard = index; }
    int VideoInput() const { return m_input; }
    void SetVideoInput(int index) { m_input = index; }
    int VideoSize() const { return m_size; }
    void SetVideoSize(int index) { m_size = index; }

    Source VideoSource() const { return m_source; }
    void SetVideoSource(Source source) { m_source = source; }

    // IP side: the URL may carry options after ">" (rtsp_transport=udp|tcp|http|
    // udp_multicast, maxframerate=n).
    void SetIPCameraURL(const QString &url) { m_url = url; }
    const QString &IPCameraURL() const { return m_url; }
    void SetIPCameraCredentials(const QString &login, const QString &password);
    void SetConnectionTimeout(int ms) { m_connectionTimeout = ms; }
    void SetReceiveTimeout(int ms) { m_receiveTimeout = ms; }
    void SetIPSize(const QSize &size) { m_ipSize = size; }
    QSize IPSize() const { return m_ipSize; }

    void SetFrameRate(int fps) { m_fps = fps; }
    int FrameRate() const { return m_fps; }
    void SetJpegQuality(int quality) { m_jpegQuality = quality; }
    int JpegQuality() const { return m_jpegQuality; }
    void SetRotation(int rotation) { m_rotation = rotation; }
    int Rotation() const { return m_rotation; }
    // A text overlay with the time the picture arrived, black on the picture where it is
    // shown and on its photos. The pattern's %d, %m, %y, %H, %M and %S stand for the day,
    // month, two-digit year, hour, minute and second.
    void SetTimeOverlay(const QString &pattern) { m_overlay = pattern; }
    const QString &TimeOverlay() const { return m_overlay; }
    // Saturation of a capture device (a device control); IP cameras have none.
    bool SetSaturation(int value);
    void SetPopupMenu(QMenu *menu) { m_popup = menu; }
    QMenu *PopupMenu() const { return m_popup; }
    // Several inputs of one capture card as separate cameras: the master streams the
    // device and switches its input in turn; each slave shows the pictures of its input.
    enum MultiplexRole { NotMultiplexed, MultiplexMaster, MultiplexSlave };
    void SetMultiplexedRole(MultiplexRole role) { m_role = role; }
    MultiplexRole MultiplexedRole() const { return m_role; }
    void AttachToMaster(VideoGrabber *master, int input);
    int MultiplexedInput() const { return m_slaveInput; }
    // How long the master stays at one input.
    static constexpr int MultiplexSwitchMs = 250;

    // How long a start may wait for the first picture before it counts as failed.
    static constexpr int DefaultStartTimeoutMs = 5000;
    // A camera sends a picture a second at the least (the lowest frame rate, and the
    // pace at which a still-image camera is fetched): a last picture older than three of
    // those intervals is not the scene of now, and the camera counts as not delivering.
    static constexpr int StaleFrameMs = 3000;
    // How long a camera that stopped delivering waits before it opens its stream again.
    static constexpr int RestartDelayMs = 2000;
    // The largest picture a camera sends: 16 megapixels and 8192 pixels a side hold every
    // camera a weighing station has (4K is 8.3 megapixels) with room to spare. A JPEG
    // picture whose frame header claims more fails the stream before it is decoded: the
    // decoder would fill the whole claimed size, however few bytes came with it.
    static constexpr qint64 MaxPicturePixels = 16 * 1024 * 1024;
    static constexpr int MaxPictureSide = 8192;

    // Builds and starts the stream; false with ErrorString when it cannot be built.
    // A stream that fails later (refused, ended, no picture in time, a picture too large
    // or cut short) emits failed(). A stream let go stops in a thread of its own: neither
    // this nor StopPreview waits for it.
    // A camera that fails or stops delivering opens its stream again every
    // RestartDelayMs until pictures come (resumed()), as long as the preview is on.
    bool StartPreview();
    void StopPreview();
    bool IsPreviewing() const { return m_pipeline != nullptr || m_slaveRunning; }
    bool HasFailed() const { return m_failed; }
    // The preview is on and its last picture is recent (GUI thread).
    bool IsDelivering() const;
    QString ErrorString() const { return m_error; }
    int FramesReceived() const;
    QImage CurrentFrame() const;
    // Writes the current frame as JPEG (JpegQuality 1 to 100, else the default); false
    // when there is no frame yet, the camera is not delivering (its last frame shows an
    // earlier scene) or the file cannot be written.
    bool SaveFrameToJpeg(const QString &fileName) const;
    // The two halves of SaveFrameToJpeg, so that the writing may run in another thread:
    // what a snapshot takes now (no frame while the camera is not delivering), and
    // writing it, with its time drawn in, at the camera's JPEG quality (any thread).
    struct Snapshot
    {
        QImage Frame;
        qint64 Arrival = 0; // when the picture arrived, ms since the epoch
        QByteArray TimeFormat;
        int Quality = -1;
    };
    Snapshot TakeSnapshot() const;
    static bool WriteSnapshot(const Snapshot &snapshot, const QString &fileName);
    // Shown in place of the picture while the camera is not delivering.
    void SetFailureText(const QString &text) { m_failureText = text; }
    const QString &FailureText() const { return m_failureText; }

signals:
    void frameReady();
    // Once per outage: the camera could not start, or stopped delivering.
    void failed(const QString &message);
    // Pictures come again after failed().
    void resumed();
    void deviceChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    friend struct VideoGrabberPrivate;
    bool buildPipeline();
    bool startStream();
    bool openStream();
    void reloadStill();
    void stopStream();
    void releaseStream();
    void pollBus();
    void fail(const QString &message);
    void watchFrames();
    // The newest decoded picture, from the streaming thread.
    void offerFrame(QImage image, qint64 arrivalMsecs);
    void takeIncoming();
    void takeFrame(const QImage &image, qint64 arrivalMsecs);
    void noteFrame();
    void routeFrame(const QImage &image, int input, qint64 arrivalMsecs);
    void switchInput();
    void selectInput(int input);
    QImage localEffects(const QImage &image) const;
    QString masked(const QString &text) const;

    QList<VideoDeviceInfo> m_devices;
    int m_device = -1;
    int m_standard = -1;
    int m_input = -1;
    int m_size = -1;
    Source m_source = SourceCaptureDevice;
    QString m_url;
    QString m_login;
    QString m_password;
    int m_connectionTimeout = 0;
    int m_receiveTimeout = 0;
    QSize m_ipSize;
    int m_fps = 0;
    int m_jpegQuality = 0;
    int m_rotation = 0;
    QString m_overlay;
    QMenu *m_popup = nullptr;

    void *m_pipeline = nullptr; // GstElement *
    void *m_balance = nullptr;  // GstElement * of the device source, for its controls
    void *m_sourceElement = nullptr; // GstElement * of the source, for input switching
    MultiplexRole m_role = NotMultiplexed;
    QList<QPair<QPointer<VideoGrabber>, int>> m_slaves;
    int m_slaveInput = -1;
    bool m_slaveRunning = false;
    QTimer *m_switchTimer = nullptr;
    std::atomic<int> m_routeInput{-1};
    std::atomic<int> m_skipFrames{0};
    QTimer *m_busTimer = nullptr;
    QTimer *m_startTimer = nullptr;
    QTimer *m_reloadTimer = nullptr;
    QTimer *m_watchTimer = nullptr;
    QTimer *m_restartTimer = nullptr;
    // Frames of a stream already stopped are not noted: each stream has its generation.
    std::atomic<int> m_generation{0};
    bool m_wanted = false;
    bool m_streamHadFrame = false;
    qint64 m_lastFrameTicks = 0;
    QString m_failureText;
    bool m_failed = false;
    bool m_stillImages = false;
    QString m_error;
    mutable QMutex m_lock;
    // The picture shown, as decoded (its time is drawn where it is shown or written), and
    // when it arrived.
    QImage m_frame;
    qint64 m_frameArrival = 0;
    // The newest decoded picture not yet taken by the GUI thread, with when it arrived and
    // its stream's generation; whether a call to take it is on its way.
    QImage m_incoming;
    qint64 m_incomingArrival = 0;
    int m_incomingGeneration = 0;
    bool m_incomingPosted = false;
    int m_frames = 0;
    // The running stream's own part, owned by its pipeline.
    struct VideoGrabberPrivate *d = nullptr;
};
