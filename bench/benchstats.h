#pragma once

// What the benchmarks share: CPU clocks of this process and of waited-for children, the
// load of the machine, and min/median/max of a series of runs.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace BenchStats {

// CPU seconds (user, user + system) used so far by this process, or by its children
// that have ended and been waited for.
struct Cpu
{
    double user = 0;
    double total = 0;
};

inline Cpu cpuOf(int who)
{
    rusage u{};
    getrusage(who, &u);
    Cpu c;
    c.user = double(u.ru_utime.tv_sec) + double(u.ru_utime.tv_usec) / 1e6;
    c.total = c.user + double(u.ru_stime.tv_sec) + double(u.ru_stime.tv_usec) / 1e6;
    return c;
}
inline Cpu selfCpu() { return cpuOf(RUSAGE_SELF); }
inline Cpu childrenCpu() { return cpuOf(RUSAGE_CHILDREN); }

// The highest resident memory of this process so far, in MB.
inline double peakRssMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

// The machine's load averages as uptime shows them.
inline QByteArray load()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return "?";
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.value(0) + " " + parts.value(1) + " " + parts.value(2);
}

// A series of measurements of one side.
struct Series
{
    std::vector<double> values;
    void add(double v) { values.push_back(v); }
    double min() const { return values.empty() ? 0 : *std::min_element(values.begin(), values.end()); }
    double max() const { return values.empty() ? 0 : *std::max_element(values.begin(), values.end()); }
    double median() const
    {
        if (values.empty())
            return 0;
        std::vector<double> v = values;
        std::sort(v.begin(), v.end());
        const size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }
};

// One line: "label   min  median  max" with the unit.
inline void printRow(const char *label, const Series &s, const char *unit)
{
    std::printf("  %-44s min %9.2f  median %9.2f  max %9.2f %s\n", label, s.min(), s.median(), s.max(), unit);
}

} // namespace BenchStats
