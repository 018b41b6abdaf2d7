// Whether the scale window keeps up with its indicator. An indicator on a pseudo-terminal
// sends Dovrel status lines byte by byte at the line's rate (9600 baud, 10 bits a byte),
// first back to back, then with 50 ms between frames. On the same line, in alternated
// rounds, either the scale window (a scale with the Dovrel continuous driver) or a bare
// reader (a QSerialPort and a QLabel, nothing else) shows the weight; which of the two
// reads first swaps every round. For both the program prints per round how many of the
// values sent were parsed and painted, and the time from the byte that completes the
// frame on the line (its CR) to the painted digits (median and 95th percentile); then,
// back to back, the worst round, the p95 of all rounds' frames pooled and the median of
// the rounds' ratios to the bare reader.
//
// Goal: every frame parsed; back to back at least 95 % of the values painted; the
// window's frame-to-paint p95 at most 2 ms and at most 1.5 times the bare reader's.
//
//   bench_scalewindow [rounds per reader, default 3] [frames back to back, default 300]
#include "benchstats.h"
#include "core/cManagerSettings.h"
#include "core/uIniXml.h"
#include "scales/Transmission.h"
#include "scales/cManagerScaleTransmission.h"
#include "scales/cManagerScales.h"
#include "support/databasecase.h"
#include "indicatorsim/indicatorsimulator.h"
#include "indicatorsim/ptypair.h"
#include "weighing/cManagerCustomScale.h"
#include "weighing/frmScale.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QSerialPort>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kBaud = 9600;
constexpr qint64 kByteNs = 10LL * 1000000000LL / kBaud;
constexpr int kGapMs = 50;
constexpr int kGapFrames = 40;

QByteArray frameOf(int value)
{
    return IndicatorSimulator::dovrelLine("ST", "GS", value);
}

// Writes frames byte by byte at the line's rate on its own thread, so that the reader's
// event loop never holds the indicator back. Notes when each frame's last byte went out.
class LineWriter
{
public:
    LineWriter(const QString &path, const QElapsedTimer &clock) : m_clock(clock)
    {
        m_fd = ::open(path.toLocal8Bit().constData(), O_WRONLY | O_NOCTTY);
    }
    ~LineWriter()
    {
        if (m_thread.joinable())
            m_thread.join();
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool isOpen() const { return m_fd >= 0; }

    void start(const std::vector<int> &values, int gapMs)
    {
        m_lastByteAt.assign(values.size(), -1);
        m_done = false;
        m_thread = std::thread([this, values, gapMs] {
            timespec next{};
            clock_gettime(CLOCK_MONOTONIC, &next);
            auto advance = [&next](qint64 ns) {
                next.tv_nsec += long(ns % 1000000000LL);
                next.tv_sec += time_t(ns / 1000000000LL);
                if (next.tv_nsec >= 1000000000L) {
                    next.tv_nsec -= 1000000000L;
                    ++next.tv_sec;
                }
            };
            for (size_t i = 0; i < values.size(); ++i) {
                const QByteArray frame = frameOf(values[i]);
                // The frame is complete for a reader with its CR (the driver does not wait
                // for the LF after it): the time is taken there.
                const qsizetype end = frame.contains('\r') ? frame.indexOf('\r') : frame.size() - 1;
                for (qsizetype b = 0; b < frame.size(); ++b) {
                    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
                    if (::write(m_fd, frame.constData() + b, 1) != 1)
                        break;
                    if (b == end)
                        m_lastByteAt[i] = m_clock.nsecsElapsed();
                    advance(kByteNs);
                }
                if (gapMs > 0)
                    advance(qint64(gapMs) * 1000000LL);
            }
            m_done = true;
        });
    }
    void join()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    bool done() const { return m_done; }
    qint64 lastByteAt(size_t i) const { return m_lastByteAt[i]; }

private:
    const QElapsedTimer &m_clock;
    int m_fd = -1;
    std::thread m_thread;
    std::vector<qint64> m_lastByteAt;
    std::atomic<bool> m_done{false};
};

// Notes the first paint of each value on a label.
class PaintWatch : public QObject
{
public:
    PaintWatch(QLabel *label, const QElapsedTimer &clock) : m_label(label), m_clock(clock)
    {
        label->installEventFilter(this);
    }
    void reset(int first, int count)
    {
        m_first = first;
        m_paintedAt.assign(size_t(count), -1);
    }
    qint64 paintedAt(size_t i) const { return m_paintedAt[i]; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_label && event->type() == QEvent::Paint) {
            bool ok = false;
            const int value = m_label->text().toInt(&ok);
            const qsizetype i = value - m_first;
            if (ok && i >= 0 && i < qsizetype(m_paintedAt.size()) && m_paintedAt[size_t(i)] < 0)
                m_paintedAt[size_t(i)] = m_clock.nsecsElapsed();
        }
        return false;
    }

private:
    QLabel *m_label;
    const QElapsedTimer &m_clock;
    int m_first = 0;
    std::vector<qint64> m_paintedAt;
};

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * double(values.size())))];
}

struct Figures
{
    int sent = 0;
    int parsed = 0;
    int painted = 0;
    double p50 = 0;
    double p95 = 0;
    // Frame to paint of every painted value, ms.
    std::vector<double> latency;
};

// The p95 of every round's frames taken together.
double pooledP95(const std::vector<Figures> &rounds)
{
    std::vector<double> all;
    for (const Figures &f : rounds)
        all.insert(all.end(), f.latency.begin(), f.latency.end());
    return percentile(std::move(all), 0.95);
}

// The bare reader: a port and a label, the value from characters 8 to 14 of each line.
class BareReader : public QObject
{
public:
    BareReader(const QString &path, const QFont &font)
    {
        label.setFont(font);
        label.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label.resize(900, 160);
        label.show();
        port.setPortName(path);
        port.setBaudRate(kBaud);
        connect(&port, &QSerialPort::readyRead, this, [this] {
            buffer += port.readAll();
            // A line ends at its CR, as the driver reads it; the LF after it is dropped.
            for (qsizetype end = buffer.indexOf('\r'); end >= 0; end = buffer.indexOf('\r')) {
                const QByteArray line = buffer.left(end + 1);
                buffer.remove(0, end + 1);
                while (buffer.startsWith('\n'))
                    buffer.remove(0, 1);
                bool ok = false;
                const double value = line.mid(7, 7).trimmed().toDouble(&ok);
                if (ok) {
                    ++parsed;
                    label.setText(QString::number(qRound(value)));
                }
            }
        });
    }
    bool open() { return port.open(QIODevice::ReadOnly); }

    QSerialPort port;
    QLabel label;
    QByteArray buffer;
    int parsed = 0;
};

// Runs the event loop as a program does (no busy polling) until the condition holds.
void runUntil(const std::function<bool()> &done)
{
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    check.start(5);
    loop.exec();
}

// One phase of a round: frames from first on, with the gap between them; the reader's
// label is watched; parsed() counts the frames the reader took.
Figures runPhase(LineWriter &writer, PaintWatch &watch, int first, int count, int gapMs,
                 const std::function<int()> &parsed)
{
    std::vector<int> values(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        values[size_t(i)] = first + i;
    watch.reset(first, count);
    const int parsedBefore = parsed();
    writer.start(values, gapMs);
    runUntil([&] { return writer.done(); });
    writer.join();
    QElapsedTimer settle;
    settle.start();
    runUntil([&] { return settle.elapsed() >= 300; });
    Figures f;
    f.sent = count;
    f.parsed = parsed() - parsedBefore;
    for (size_t i = 0; i < values.size(); ++i) {
        if (watch.paintedAt(i) < 0)
            continue;
        ++f.painted;
        f.latency.push_back(double(watch.paintedAt(i) - writer.lastByteAt(i)) / 1e6);
    }
    f.p50 = percentile(f.latency, 0.5);
    f.p95 = percentile(f.latency, 0.95);
    return f;
}

void print(const char *reader, int round, const char *phase, const Figures &f)
{
    std::printf("%-12s %5d  %-13s %6d %7d %8d %8.1f %9.3f %9.3f\n", reader, round, phase, f.sent, f.parsed, f.painted,
                f.sent ? 100.0 * f.painted / f.sent : 0.0, f.p50, f.p95);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    const int frames = argc > 2 ? std::max(20, atoi(argv[2])) : 300;
    int status = 0;
    {
        DatabaseCase db;
        if (!db.isValid()) {
            std::fprintf(stderr, "%s\n", qPrintable(db.errorString()));
            return 1;
        }
        const QString settings = db.db().dataDir().writeFile("settings.vqk", TIniXml::InitialContent());
        TManagerSettings::GetInstance()->SetFileName(settings);
        TManagerSettings::GetInstance()->Load();
        PtyPair pty;
        if (!pty.start()) {
            std::fprintf(stderr, "%s\n", qPrintable(pty.errorString()));
            return 1;
        }
        QElapsedTimer clock;
        clock.start();
        LineWriter writer(pty.indicatorPath(), clock);
        if (!writer.isOpen()) {
            std::fprintf(stderr, "the indicator's end of the line cannot be opened\n");
            return 1;
        }

        TManagerScales *scales = TManagerScales::GetInstance();
        scales->GetScales();
        scales->GetEditList();
        auto *scale = new TScale();
        scale->SetName(QStringLiteral("Bench"));
        scale->SetIsActive(true);
        scale->SetIdMeasurer(4);
        scale->SetIdMeasurerConnection(1);
        scale->SetPortCom(pty.stationPath());
        scale->SetIdUnit(25);
        scale->SetAccuracy(0);
        scales->EditScales.append(scale);
        if (!scales->Save().Success)
            return 1;
        scales->ReloadNeeded = true;
        scales->ClearEditList();

        std::printf("Dovrel lines of %lld bytes at %d baud (%.2f ms a frame on the line), %d frames back to back "
                    "and %d with %d ms gaps per round\n",
                    static_cast<long long>(frameOf(1000).size()), kBaud, double(frameOf(1000).size()) * kByteNs / 1e6,
                    frames, kGapFrames, kGapMs);
        std::printf("%-12s %5s  %-13s %6s %7s %8s %8s %9s %9s\n", "reader", "round", "frames", "sent", "parsed",
                    "painted", "painted%", "p50 ms", "p95 ms");
        QFont font;
        std::vector<Figures> windowBack, bareBack;
        int value = 1000;
        auto next = [&value](int count) {
            // Distinct values in every phase, always as wide as the frame's field allows.
            const int first = value + count + 100 > 9000 ? 1000 : value;
            value = first + count + 100;
            return first;
        };
        // One round of a reader on the line; false when it cannot read the line at all.
        const auto runWindow = [&](int round) {
            TFormScale window(nullptr, QStringLiteral("Bench"), 301);
            window.resize(900, 700);
            window.show();
            TTransmission *link = window.TransmissionManager()->Transmission.get();
            if (!link || !link->IsConnected()) {
                std::fprintf(stderr, "the link did not open\n");
                return false;
            }
            font = window.lblDisplayValue->font();
            int parsed = 0;
            const std::function<void()> show = link->OnData;
            link->OnData = [&] {
                if (link->Online && link->DataValid)
                    ++parsed;
                show();
            };
            PaintWatch watch(window.lblDisplayValue, clock);
            QElapsedTimer warm; // the window settles first
            warm.start();
            runUntil([&] { return warm.elapsed() >= 200; });
            const Figures back = runPhase(writer, watch, next(frames), frames, 0, [&] { return parsed; });
            const Figures gaps = runPhase(writer, watch, next(kGapFrames), kGapFrames, kGapMs, [&] { return parsed; });
            print("scale window", round, "back to back", back);
            print("scale window", round, "50 ms gaps", gaps);
            windowBack.push_back(back);
            if (back.parsed != back.sent || gaps.parsed != gaps.sent)
                status = 1;
            link->OnData = show;
            return true;
        };
        const auto runBare = [&](int round) {
            BareReader bare(pty.stationPath(), font);
            if (!bare.open()) {
                std::fprintf(stderr, "the bare reader cannot open the line\n");
                return false;
            }
            PaintWatch watch(&bare.label, clock);
            QElapsedTimer warm;
            warm.start();
            runUntil([&] { return warm.elapsed() >= 200; });
            const Figures back = runPhase(writer, watch, next(frames), frames, 0, [&] { return bare.parsed; });
            const Figures gaps =
                runPhase(writer, watch, next(kGapFrames), kGapFrames, kGapMs, [&] { return bare.parsed; });
            print("bare reader", round, "back to back", back);
            print("bare reader", round, "50 ms gaps", gaps);
            bareBack.push_back(back);
            return true;
        };
        // The bare reader shows in the window's font: the window's first round comes first.
        for (int round = 1; round <= rounds; ++round) {
            const bool windowFirst = round % 2 == 1;
            if (!(windowFirst ? runWindow(round) && runBare(round) : runBare(round) && runWindow(round)))
                return 1;
        }
        double worstShare = 100, worstP95 = 0, worstRatio = 0;
        BenchStats::Series ratios;
        for (size_t i = 0; i < windowBack.size(); ++i) {
            const Figures &w = windowBack[i];
            worstShare = std::min(worstShare, 100.0 * w.painted / w.sent);
            worstP95 = std::max(worstP95, w.p95);
            if (bareBack[i].p95 > 0) {
                worstRatio = std::max(worstRatio, w.p95 / bareBack[i].p95);
                ratios.add(w.p95 / bareBack[i].p95);
            }
        }
        const double windowPooled = pooledP95(windowBack);
        const double barePooled = pooledP95(bareBack);
        std::printf("scale window back to back, %d rounds: worst round %.1f %% painted (goal >= 95), p95 %.3f ms "
                    "(goal <= 2), %.2f x the bare reader's p95 (goal <= 1.5)\n",
                    rounds, worstShare, worstP95, worstRatio);
        std::printf("  all rounds' frames pooled: p95 %.3f ms, the bare reader's %.3f ms, %.2f x; median of the "
                    "rounds' ratios %.2f x%s\n",
                    windowPooled, barePooled, barePooled > 0 ? windowPooled / barePooled : 0.0, ratios.median(),
                    status ? "; NOT every frame was parsed" : "");
        TManagerCustomScale::ReleaseInstance();
        TManagerScales::ReleaseInstance();
        TManagerSettings::ReleaseInstance();
    }
    return status;
}
