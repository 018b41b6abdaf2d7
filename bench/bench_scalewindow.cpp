// How long a weight takes from the indicator's wire to the scale window's digits: a
// scale on a pseudo-terminal with the Dovrel continuous protocol, the simulator writing
// one frame at a time, and the time until the display label has painted the new value.
// Printed beside the frame's own time on the wire at 9600 baud (10 bits a byte). The
// pseudo-terminal relay (socat) is part of the first figure; the second starts when the
// link has parsed the frame.
#include "core/cManagerSettings.h"
#include "core/uIniXml.h"
#include "scales/Transmission.h"
#include "scales/cManagerScaleTransmission.h"
#include "scales/cManagerScales.h"
#include "support/databasecase.h"
#include "support/indicatorsimulator.h"
#include "support/ptypair.h"
#include "weighing/cManagerCustomScale.h"
#include "weighing/frmScale.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {
class PaintWatch : public QObject
{
public:
    QLabel *label = nullptr;
    QString expected;
    qint64 paintedAt = -1;
    QElapsedTimer *clock = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == label && event->type() == QEvent::Paint && paintedAt < 0 && label->text() == expected)
            paintedAt = clock->nsecsElapsed();
        return false;
    }
};

double percentile(QList<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(qMin(values.size() - 1, int(p * values.size())));
}
} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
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
        IndicatorSimulator indicator;
        if (!indicator.openSerial(pty.indicatorPath()))
            return 1;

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
        scales->EditScales.append(scale);
        if (!scales->Save().Success)
            return 1;
        scales->ReloadNeeded = true;
        scales->ClearEditList();

        QElapsedTimer clock;
        clock.start();
        PaintWatch watch;
        watch.clock = &clock;
        qint64 parsedAt = -1;
        {
            TFormScale window(nullptr, QStringLiteral("Bench"), 301);
            window.resize(900, 700);
            window.show();
            TTransmission *link = window.TransmissionManager()->Transmission.get();
            if (!link || !link->IsConnected()) {
                std::fprintf(stderr, "the link did not open\n");
                return 1;
            }
            const std::function<void()> show = link->OnData;
            link->OnData = [&] {
                if (parsedAt < 0)
                    parsedAt = clock.nsecsElapsed();
                show();
            };
            watch.label = window.lblDisplayValue;
            window.lblDisplayValue->installEventFilter(&watch);
            QList<double> total;
            QList<double> processing;
            int frameBytes = 0;
            constexpr int kFrames = 300;
            for (int i = 0; i < kFrames; ++i) {
                const int value = 1000 + i;
                const QByteArray frame = IndicatorSimulator::dovrelLine("ST", "GS", value);
                frameBytes = int(frame.size());
                watch.expected = QString::number(value);
                watch.paintedAt = -1;
                parsedAt = -1;
                const qint64 sent = clock.nsecsElapsed();
                indicator.send(frame);
                QElapsedTimer wait;
                wait.start();
                while (watch.paintedAt < 0 && wait.elapsed() < 2000)
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                if (watch.paintedAt < 0) {
                    std::fprintf(stderr, "frame %d was not painted\n", i);
                    status = 1;
                    break;
                }
                if (i < 10)
                    continue; // warming up
                total << double(watch.paintedAt - sent) / 1e6;
                processing << double(watch.paintedAt - parsedAt) / 1e6;
            }
            const double wire = frameBytes * 10.0 * 1000.0 / 9600.0;
            std::printf("frame to painted digits, %lld frames of %d bytes\n", static_cast<long long>(total.size()),
                        frameBytes);
            std::printf("%-34s %10s %10s %10s\n", "", "median ms", "p95 ms", "max ms");
            std::printf("%-34s %10.3f %10.3f %10.3f\n", "last byte written to painted", percentile(total, 0.5),
                        percentile(total, 0.95), percentile(total, 1.0));
            std::printf("%-34s %10.3f %10.3f %10.3f\n", "frame parsed to painted", percentile(processing, 0.5),
                        percentile(processing, 0.95), percentile(processing, 1.0));
            std::printf("%-34s %10.3f\n", "the frame on the wire at 9600 baud", wire);
        }
        TManagerCustomScale::ReleaseInstance();
        TManagerScales::ReleaseInstance();
        TManagerSettings::ReleaseInstance();
    }
    return status;
}
