// How old the picture a camera shows is, and the photo a weighing stores, when the cameras
// send faster than a small station PC decodes: the program's grabbers beside a bare live
// reader (HTTP source → multipart demuxer → a one-picture leaky queue → JPEG decoder →
// appsink) on the same cameras, each in a process of its own pinned to the same two
// cores, taken in turn. The cameras are numbered motion-JPEG servers on 127.0.0.1 in this
// process, on the other cores.
//   bench_camera [seconds per side, default 10]
// Also: the time from a press to the photos of four 3840 × 2160 cameras written, and the
// longest the GUI thread stood still meanwhile.

#include "benchstats.h"
#include "platform/videograbber.h"
#include "support/numberedcamera.h"
#include "weighing/frmVideoGrab.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <sched.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Every 100 ms each side reads which picture is current and adds one age per camera, so a 10 s
// side gives about 100 samples a camera.
constexpr int SampleMs = 100;
// A press every 4000 ms. In a 10 s side that is two presses, at about 4 s and 8 s, each writing
// one photo per camera: eight photos with four cameras.
constexpr int PressEveryMs = 4000;

// Picture n of a camera is taken to be made at startMs + n × intervalMs. Both the parent and the
// children read the same machine clock. Example: start 1000, interval 40, picture 25 was made at
// 2000; read at 2150, its age is 150 ms.
struct Camera
{
    QString url;
    qint64 startMs = 0;
    int intervalMs = 40;
    // The age is counted up to the moment of this call. Callers pass only numbers that are 0 or
    // more.
    qint64 ageOf(qint64 number) const { return QDateTime::currentMSecsSinceEpoch() - (startMs + number * intervalMs); }
    // Used for the photos, which are judged against the time of their press and not against now,
    // since they are decoded only after the run.
    qint64 takenAt(qint64 number) const { return startMs + number * intervalMs; }
};

// "url@start@interval" for each camera on the command line.
std::vector<Camera> camerasOf(const QStringList &args)
{
    std::vector<Camera> cameras;
    for (const QString &arg : args) {
        // An argument with any other count of '@' is dropped without a word, for example a URL
        // that carries one itself. A number that does not parse becomes 0.
        const QStringList parts = arg.split(QLatin1Char('@'));
        if (parts.size() == 3)
            cameras.push_back({parts.at(0), parts.at(1).toLongLong(), parts.at(2).toInt()});
    }
    return cameras;
}

// One line a side: the worst camera's median age of the shown picture, the oldest photo.
void report(const char *side, const std::vector<BenchStats::Series> &ages, const BenchStats::Series &photos,
            const BenchStats::Series &pressMs, qint64 gapMs)
{
    double worst = 0;
    // The side's figure is the largest of the per-camera medians, so the one camera that lags most
    // decides it.
    for (const BenchStats::Series &s : ages)
        worst = std::max(worst, s.median());
    // Six fields separated by spaces: runChild reads exactly this shape. The first is the word
    // RESULT, then the side, the shown-age figure, the oldest photo, the slowest press and the
    // longest gap.
    std::printf("RESULT %s %.1f %.1f %.1f %lld\n", side, worst, photos.max(), pressMs.max(), gapMs);
    // stdout is a pipe that the parent reads only after this process ends.
    std::fflush(stdout);
}

// The bare side: GStreamer alone, each picture's number read where it is decoded.
int runBare(const std::vector<Camera> &cameras, int seconds)
{
    gst_init(nullptr, nullptr);
    // latest is written by the streaming thread inside the appsink callback and read by the
    // sampling loop, hence atomic. -1 means no picture has been decoded yet.
    struct Reader
    {
        GstElement *pipeline = nullptr;
        std::atomic<qint64> latest{-1};
    };
    // Each Reader is held through unique_ptr so its address stays fixed while the vector grows.
    // That address is handed to the callback as its user data.
    std::vector<std::unique_ptr<Reader>> readers;
    for (const Camera &camera : cameras) {
        auto reader = std::make_unique<Reader>();
        // The leaky one-buffer queue throws away older pictures before jpegdec, so the decoder
        // only works on the newest. The appsink keeps one buffer, drops the rest and does not wait
        // on the clock (sync=false). BGRx bytes are what QImage::Format_RGB32 reads on a
        // little-endian machine.
        const QByteArray description =
            "souphttpsrc location=" + camera.url.toUtf8()
            + " ! multipartdemux single-stream=true ! queue leaky=downstream max-size-buffers=1 max-size-bytes=0 "
              "max-size-time=0 ! jpegdec ! videoconvert ! video/x-raw,format=BGRx ! appsink name=sink "
              "max-buffers=1 drop=true sync=false";
        GError *error = nullptr;
        reader->pipeline = gst_parse_launch(description.constData(), &error);
        if (!reader->pipeline) {
            std::fprintf(stderr, "bare reader: %s\n", error ? error->message : "?");
            // A nonzero exit makes runChild report this side as failed.
            return 1;
        }
        // gst_bin_get_by_name returns a new reference. It is released once the callbacks are set.
        GstElement *sink = gst_bin_get_by_name(GST_BIN(reader->pipeline), "sink");
        GstAppSinkCallbacks callbacks{};
        // A lambda with no capture turns into the plain function pointer GstAppSinkCallbacks
        // needs. The Reader reaches it through the data pointer.
        callbacks.new_sample = [](GstAppSink *appsink, gpointer data) -> GstFlowReturn {
            GstSample *sample = gst_app_sink_pull_sample(appsink);
            if (!sample)
                return GST_FLOW_OK;
            GstStructure *s = gst_caps_get_structure(gst_sample_get_caps(sample), 0);
            int w = 0, h = 0;
            gst_structure_get_int(s, "width", &w);
            gst_structure_get_int(s, "height", &h);
            GstMapInfo map;
            GstBuffer *buffer = gst_sample_get_buffer(sample);
            if (gst_buffer_map(buffer, &map, GST_MAP_READ)) {
                // The QImage wraps the mapped memory without copying it, so it must be read before
                // the unmap below. A BGRx row is w × 4 bytes.
                const QImage image(map.data, w, h, w * 4, QImage::Format_RGB32);
                static_cast<Reader *>(data)->latest = NumberedCameraServer::NumberOf(image);
                gst_buffer_unmap(buffer, &map);
            }
            gst_sample_unref(sample);
            return GST_FLOW_OK;
        };
        // The vector owns the readers, so no destroy function is given.
        gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, reader.get(), nullptr);
        gst_object_unref(sink);
        gst_element_set_state(reader->pipeline, GST_STATE_PLAYING);
        readers.push_back(std::move(reader));
    }
    std::vector<BenchStats::Series> ages(cameras.size());
    QElapsedTimer run;
    run.start();
    // Until every camera shows a picture, then the measured time.
    while (run.elapsed() < 15000) {
        bool all = true;
        for (const auto &reader : readers)
            all = all && reader->latest >= 0;
        if (all)
            break;
        usleep(20000);
    }
    // Restarted so that the warm-up is not part of the measured time.
    run.restart();
    while (run.elapsed() < seconds * 1000) {
        usleep(SampleMs * 1000);
        for (std::size_t i = 0; i < readers.size(); ++i)
            if (readers[i]->latest >= 0)
                ages[i].add(double(cameras[i].ageOf(readers[i]->latest)));
    }
    for (const auto &reader : readers) {
        // Going to NULL stops the streaming threads before the pipeline is unreferenced. After
        // that no callback can touch a Reader, and the readers are freed when this function
        // returns.
        gst_element_set_state(reader->pipeline, GST_STATE_NULL);
        gst_object_unref(reader->pipeline);
    }
    // The bare side takes no photos, so its photo, press and gap fields are empty. runChild reads
    // only the shown age for "bare".
    report("bare", ages, BenchStats::Series(), BenchStats::Series(), 0);
    return 0;
}

// The program's side: its grabbers in a window as the scale window's camera window has
// them, with the time drawn, and a press every four seconds that writes every camera's photo
// as a weighing does.
int runProgram(int argc, char *argv[], const std::vector<Camera> &cameras, int seconds)
{
    QApplication app(argc, argv);
    QWidget window;
    auto *grid = new QGridLayout(&window);
    std::vector<VideoGrabber *> grabbers;
    for (std::size_t i = 0; i < cameras.size(); ++i) {
        auto *grabber = new VideoGrabber(&window);
        grabber->setFixedSize(320, 240);
        grabber->SetTimeOverlay(QStringLiteral("%d/%m/%y %H:%M:%S"));
        grabber->SetVideoSource(VideoGrabber::SourceIPCamera);
        grabber->SetIPCameraURL(cameras[i].url);
        // Two grabbers a row: cameras 0 to 3 go to cells (0,0), (0,1), (1,0) and (1,1).
        grid->addWidget(grabber, int(i / 2), int(i % 2));
        grabbers.push_back(grabber);
    }
    window.show();
    for (VideoGrabber *grabber : grabbers)
        grabber->StartPreview();
    QElapsedTimer wait;
    wait.start();
    const auto allShow = [&] {
        for (VideoGrabber *grabber : grabbers)
            if (grabber->FramesReceived() == 0)
                return false;
        return true;
    };
    // The GUI thread goes on serving events in 20 ms slices while it waits, up to 15 s, for every
    // grabber to receive a frame.
    while (!allShow() && wait.elapsed() < 15000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);

    // The photos live in a temporary folder that is removed when this function returns.
    QTemporaryDir photos;
    std::vector<BenchStats::Series> ages(cameras.size());
    BenchStats::Series photoAges;
    BenchStats::Series pressMs;
    qint64 longestGap = 0;
    QElapsedTimer sinceTick;
    sinceTick.start();
    QTimer gapMeter;
    // The timer should tick every 20 ms. When the GUI thread is blocked, the gap between ticks
    // grows. An idle thread gives about 20 ms; a press that blocks for 180 ms shows up as roughly
    // 200 ms.
    QObject::connect(&gapMeter, &QTimer::timeout, [&] { longestGap = std::max(longestGap, sinceTick.restart()); });
    gapMeter.start(20);
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        for (std::size_t i = 0; i < grabbers.size(); ++i) {
            // The picture the grabber shows at the moment. A negative number, meaning none could
            // be read, is skipped.
            const qint64 number = NumberedCameraServer::NumberOf(grabbers[i]->CurrentFrame());
            if (number >= 0)
                ages[i].add(double(cameras[i].ageOf(number)));
        }
    });
    sampler.start(SampleMs);
    QTimer presser;
    int presses = 0;
    // The photos are read after the run: decoding them here would take the cores measured.
    struct Written
    {
        QString path;
        qint64 pressed;
        std::size_t camera;
    };
    std::vector<Written> written;
    QObject::connect(&presser, &QTimer::timeout, [&] {
        // The weighing time each photo is judged against, taken on the wall clock before any
        // snapshot.
        const qint64 pressed = QDateTime::currentMSecsSinceEpoch();
        QElapsedTimer took;
        took.start();
        std::vector<VideoGrabber::Snapshot> pictures;
        std::vector<QString> paths;
        for (std::size_t i = 0; i < grabbers.size(); ++i) {
            // A snapshot of every camera is taken first, then they are written together. took
            // covers both steps.
            pictures.push_back(grabbers[i]->TakeSnapshot());
            // Names by press and by camera counted from 1, for example press1_cam3.jpg.
            paths.push_back(photos.filePath(QStringLiteral("press%1_cam%2.jpg").arg(presses).arg(i + 1)));
        }
        TFormVideoGrab::WriteSnapshots(pictures.size(), [&](std::size_t i) {
            VideoGrabber::WriteSnapshot(pictures[i], paths[i]);
        });
        pressMs.add(double(took.elapsed()));
        for (std::size_t i = 0; i < paths.size(); ++i)
            written.push_back({paths[i], pressed, i});
        ++presses;
    });
    presser.start(PressEveryMs);
    QTimer::singleShot(seconds * 1000, &app, &QCoreApplication::quit);
    // Reset just before the event loop starts, so the set-up time is not counted as a stand-still.
    sinceTick.restart();
    longestGap = 0;
    app.exec();
    for (VideoGrabber *grabber : grabbers)
        grabber->StopPreview();
    for (const Written &photo : written) {
        // A photo that cannot be read, or whose number cannot be found, counts as 1e9 ms. That
        // makes it the maximum and puts it far beyond the 1000 ms goal.
        const qint64 number = NumberedCameraServer::NumberOf(QImage(photo.path, "JPG"));
        photoAges.add(number >= 0 ? double(photo.pressed - cameras[photo.camera].takenAt(number)) : 1e9);
    }
    report("program", ages, photoAges, pressMs, longestGap);
    return 0;
}

// Each field gathers one value per round. shown is filled by both sides; photo, press and gap only
// by the program's side.
struct SideFigures
{
    BenchStats::Series shown;
    BenchStats::Series photo;
    BenchStats::Series press;
    BenchStats::Series gap;
};

bool runChild(const QString &side, const std::vector<std::unique_ptr<NumberedCameraServer>> &servers, int seconds,
              SideFigures &figures)
{
    // The interval is worked out from two picture times: takenAt(0) = 5000 and takenAt(1) = 5040
    // give 40 ms.
    QStringList args{QStringLiteral("--") + side, QString::number(seconds)};
    for (const auto &server : servers)
        args << QStringLiteral("%1@%2@%3")
                    .arg(server->url())
                    .arg(server->takenAt(0))
                    .arg(server->takenAt(1) - server->takenAt(0));
    QProcess child;
    // The child's errors go straight to this process's stderr, while its stdout is captured for
    // the RESULT line.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // As on a small station PC: two cores, the same two for either side.
    child.setChildProcessModifier([] {
        cpu_set_t two;
        CPU_ZERO(&two);
        CPU_SET(0, &two);
        CPU_SET(1, &two);
        sched_setaffinity(0, sizeof two, &two);
    });
    child.start(QCoreApplication::applicationFilePath(), args);
    // The side's own time plus 60 s of slack for start-up and warm-up. A timeout or a nonzero exit
    // fails the whole setting.
    if (!child.waitForFinished(seconds * 1000 + 60000) || child.exitCode() != 0) {
        std::fprintf(stderr, "the %s side failed\n", qPrintable(side));
        return false;
    }
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        if (f.size() == 6 && f.at(0) == "RESULT") {
            figures.shown.add(f.at(2).toDouble());
            if (side == QLatin1String("program")) {
                figures.photo.add(f.at(3).toDouble());
                figures.press.add(f.at(4).toDouble());
                figures.gap.add(f.at(5).toDouble());
            }
            // The first RESULT line counts. Output without one is a failure.
            return true;
        }
    }
    return false;
}

bool runSetting(int count, int width, int height, int fps, int seconds, int rounds)
{
    std::vector<std::unique_ptr<NumberedCameraServer>> servers;
    for (int i = 0; i < count; ++i) {
        // All servers share one size and rate. They stay up through every round of both sides and
        // stop when this function returns.
        servers.push_back(std::make_unique<NumberedCameraServer>(width, height, fps));
        if (!servers.back()->start()) {
            std::fprintf(stderr, "camera: %s\n", qPrintable(servers.back()->errorString()));
            return false;
        }
    }
    std::printf("%d cameras %d x %d at %d/s (%.2f MB a picture), load %s\n", count, width, height, fps,
                double(servers.front()->bytesPerPicture()) / 1e6, BenchStats::load().constData());
    SideFigures bare, program;
    // Bare then program in each round. Any failure ends this setting.
    for (int round = 0; round < rounds; ++round) {
        if (!runChild(QStringLiteral("bare"), servers, seconds, bare)
            || !runChild(QStringLiteral("program"), servers, seconds, program))
            return false;
    }
    BenchStats::printRow("bare reader: worst camera's median age", bare.shown, "ms");
    BenchStats::printRow("program: worst camera's median age", program.shown, "ms");
    BenchStats::printRow("program: oldest photo at its press", program.photo, "ms");
    BenchStats::printRow("program: press to photos written", program.press, "ms");
    BenchStats::printRow("program: longest GUI stand-still", program.gap, "ms");
    // Example: if the worst bare run is 60 ms, 3 × 60 = 180 and the bound is 250. At 120 ms it
    // becomes 360.
    const double bound = std::max(250.0, 3 * bare.shown.max());
    std::printf("  ratio program / bare (medians of the runs): %.2f; goal: worst median <= %.0f ms (max of 250 and "
                "3 x bare), photo <= 1000 ms\n",
                program.shown.median() / std::max(1.0, bare.shown.median()), bound);
    std::printf("  load after: %s\n", BenchStats::load().constData());
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    // Child mode: argv[1] is the side, argv[2] the seconds, and the rest are the cameras.
    if (argc >= 3 && (qstrcmp(argv[1], "--bare") == 0 || qstrcmp(argv[1], "--program") == 0)) {
        QStringList args;
        for (int i = 3; i < argc; ++i)
            args << QString::fromLocal8Bit(argv[i]);
        const std::vector<Camera> cameras = camerasOf(args);
        const int seconds = QByteArray(argv[2]).toInt();
        if (qstrcmp(argv[1], "--bare") == 0)
            return runBare(cameras, seconds);
        // Set before QApplication exists, so the program's side needs no display.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return runProgram(argc, argv, cameras, seconds);
    }
    QCoreApplication app(argc, argv);
    // A missing or unreadable number gives 0, which is raised to 3.
    const int seconds = argc > 1 ? qMax(3, QByteArray(argv[1]).toInt()) : 10;
    // The cameras on the cores that the two sides do not use, where there are such.
    const long cores = sysconf(_SC_NPROCESSORS_ONLN);
    // Pinned before any camera server exists, so the servers' threads, created later from this
    // thread, inherit cores 2 and up. With two cores or fewer nothing is pinned and the cameras
    // share the children's cores.
    if (cores > 2) {
        cpu_set_t others;
        CPU_ZERO(&others);
        for (long c = 2; c < cores; ++c)
            CPU_SET(int(c), &others);
        sched_setaffinity(0, sizeof others, &others);
    }
    std::printf("Camera picture age: the program against a bare live reader, each pinned to cores 0-1, "
                "%d s a side, taken in turn\n",
                seconds);
    bool ok = runSetting(4, 1920, 1080, 25, seconds, 2);
    // runSetting is called before && ok is checked, so a failed setting does not stop the later
    // ones.
    ok = runSetting(2, 3840, 2160, 15, seconds, 2) && ok;
    ok = runSetting(4, 3840, 2160, 15, seconds, 1) && ok;
    return ok ? 0 : 1;
}
