// How long one password check takes on this machine: the cost of a login and of a
// guess. The goal is a login check under 250 ms at the stored iteration count.
#include "core/uPasswordHash.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

int main()
{
    const int rounds = 10;
    const QString settings = TPasswordHash::SettingsOf(TPasswordHash::CreateRecord(QStringLiteral("warm up")));
    // Processor time too: on a busy machine the wall time mostly measures the others.
    const auto cpuMs = [] {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
    };
    std::vector<double> times, cpu;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        const double cpuStart = cpuMs();
        TPasswordHash::DeriveRecord(settings, QStringLiteral("correct horse battery"));
        cpu.push_back(cpuMs() - cpuStart);
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    std::sort(cpu.begin(), cpu.end());
    std::printf("PBKDF2-HMAC-SHA256 (OpenSSL), %d iterations per check: median %.1f ms wall (slowest %.1f), "
                "median %.1f ms processor time (goal: under 250 ms)\n",
                TPasswordHash::DefaultIterations, times[times.size() / 2], times.back(), cpu[cpu.size() / 2]);
    return 0;
}
