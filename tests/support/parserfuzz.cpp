/*
 * Fuzzes a parser with random and damaged input drawn from one random generator seeded by runSeed,
 * so a given seed always gives the same inputs in the same order. Run drives TTransmission links
 * through Feeder, which records the link's fields on each OnData report, and RunTarget drives
 * Target parsers through their State strings. Both make three passes: each seed fed whole and then
 * in random splits, random bytes, and mutated seeds fed both to a fresh parser and to one
 * long-lived parser whose buffer is checked. Faults are collected as text, with duplicates removed
 * and at most 20 kept.
 */
#include "support/parserfuzz.h"

#include "support/fuzzinputs.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <cmath>
#include <optional>

namespace ParserFuzz {
namespace {

// What the link shows after its input: the values a listener would read.
struct Snapshot
{
    int events = 0;
    bool dataValid = false;
    bool stable = false;
    bool overload = false;
    int valueKind = 0;
    double net = 0;
    double gross = 0;
    double tare = 0;
    int alibiNbr = 0;

    // events is left out of the comparison, so a split feed may report a different number of times
    // as long as it ends with the same values; two NaNs count as equal.
    bool operator==(const Snapshot &o) const
    {
        const auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
        return dataValid == o.dataValid && stable == o.stable && overload == o.overload
               && valueKind == o.valueKind && same(net, o.net) && same(gross, o.gross)
               && same(tare, o.tare) && alibiNbr == o.alibiNbr;
    }
};

QString describe(const Snapshot &s)
{
    return QStringLiteral("events %1 valid %2 stable %3 overload %4 kind %5 net %6 gross %7 tare %8 alibi %9")
        .arg(s.events).arg(s.dataValid).arg(s.stable).arg(s.overload).arg(s.valueKind)
        .arg(s.net).arg(s.gross).arg(s.tare).arg(s.alibiNbr);
}

// TARVALO_FUZZ_SEED runs other inputs by hand; the test's own seed stays fixed. Rows
// that set seeds of their own keep them apart: each adds its distance from the default.
quint32 runSeed(const Options &options)
{
    bool seedGiven = false;
    // Without the variable, or with one that is not an integer, the option's own seed is used.
    // With TARVALO_FUZZ_SEED=100, a row whose seed is the default + 3 runs with 103, and unsigned
    // arithmetic wraps past 2^32.
    const quint32 seed = quint32(qEnvironmentVariableIntValue("TARVALO_FUZZ_SEED", &seedGiven));
    return seedGiven ? seed + (options.seed - Options().seed) : options.seed;
}

// TARVALO_FUZZ_DUMP=folder keeps every input that showed a fault, whole, to read it again.
void keepInput(const QByteArray &input, qsizetype number)
{
    const QString dumpDir = qEnvironmentVariable("TARVALO_FUZZ_DUMP");
    if (dumpDir.isEmpty())
        return;
    QDir().mkpath(dumpDir);
    // Files are named after the fault count at the time: the third fault is written to
    // fault-3.bin, and a later run's file of the same number replaces it.
    QFile file(QDir(dumpDir).filePath(QStringLiteral("fault-%1.bin").arg(number)));
    if (file.open(QIODevice::WriteOnly))
        file.write(input);
}

using FuzzInputs::Hex;
using FuzzInputs::RandomSplit;

class Feeder
{
public:
    // The options and the fault list are held by reference, so a Feeder must not outlive them; in
    // Run all three are locals of the same call.
    Feeder(const Maker &make, const Options &options, QStringList &faults)
        : m_link(make()), m_options(options), m_faults(faults)
    {
        if (!m_link) {
            m_faults.append(QStringLiteral("the maker returned no driver"));
            return;
        }
        // Every report copies the link's fields, so the state holds the values of the last report.
        m_link->OnData = [this] { record(); };
    }

    bool valid() const { return m_link != nullptr; }
    const Snapshot &state() const { return m_state; }
    bool sawValid() const { return m_sawValid; }

    // Feeds the chunks; false (and a fault) when the buffer outgrew its bound.
    bool feed(const QList<QByteArray> &chunks, const QByteArray &input)
    {
        for (const QByteArray &chunk : chunks) {
            m_link->ParseData(chunk);
            // The buffer is checked after every chunk, and feeding stops at the first chunk after
            // which it is too large.
            if (m_link->Buffer.size() > m_options.bufferLimit) {
                m_faults.append(QStringLiteral("receive buffer grew to %1 bytes on input %2")
                                    .arg(m_link->Buffer.size()).arg(Hex(input)));
                return false;
            }
        }
        return true;
    }

private:
    void record()
    {
        ++m_state.events;
        m_state.dataValid = m_link->DataValid;
        m_state.stable = m_link->Stable;
        m_state.overload = m_link->Overload;
        m_state.valueKind = m_link->ValueKind;
        m_state.net = m_link->Net;
        m_state.gross = m_link->Gross;
        m_state.tare = m_link->Tare;
        m_state.alibiNbr = m_link->AlibiNbr;
        // Once any report is valid, sawValid stays true even if a later report clears DataValid,
        // so the random-bytes check catches a valid reading that a later reading overwrote.
        if (m_link->DataValid)
            m_sawValid = true;
    }

    std::unique_ptr<TTransmission> m_link;
    const Options &m_options;
    QStringList &m_faults;
    Snapshot m_state;
    bool m_sawValid = false;
};

} // namespace

QStringList Run(const Maker &make, const QList<QByteArray> &seeds, const Options &options, const WellFormed &wellFormed)
{
    QStringList faults;
    QRandomGenerator rng(runSeed(options));
    if (seeds.isEmpty())
        faults.append(QStringLiteral("no seed frames"));

    for (const QByteArray &seed : seeds) {
        Feeder whole(make, options, faults);
        // A maker that returns no driver ends the whole run, since every later pass needs a driver
        // too.
        if (!whole.valid())
            return faults;
        whole.feed({seed}, seed);
        // A seed that gives no report is not tried in splits: there is nothing to compare with.
        if (whole.state().events == 0) {
            faults.append(QStringLiteral("seed is not reported: %1").arg(Hex(seed)));
            continue;
        }
        for (int i = 0; i < options.splitsPerSeed; ++i) {
            const QList<QByteArray> chunks = RandomSplit(seed, rng);
            Feeder split(make, options, faults);
            split.feed(chunks, seed);
            if (!(split.state() == whole.state())) {
                QStringList parts;
                for (const QByteArray &c : chunks)
                    parts.append(QString::fromLatin1(c.toHex()));
                faults.append(QStringLiteral("seed %1 split as [%2] gives {%3}, whole gives {%4}")
                                  .arg(Hex(seed), parts.join(QLatin1Char('|')),
                                       describe(split.state()), describe(whole.state())));
                // Only the first split that disagrees is reported for each seed.
                break;
            }
        }
    }

    for (int i = 0; i < options.randomInputs; ++i) {
        const QByteArray input = FuzzInputs::RandomBytes(options.maxInputLength, options.alphabet, rng);
        Feeder feeder(make, options, faults);
        feeder.feed(RandomSplit(input, rng), input);
        // Without a wellFormed check, any valid reading from random bytes is a fault.
        if (feeder.sawValid() && !(wellFormed && wellFormed(input))) {
            faults.append(QStringLiteral("random bytes gave a valid reading: %1").arg(Hex(input)));
            keepInput(input, faults.size());
        }
    }

    if (!seeds.isEmpty()) {
        // One link over a long stream of damaged frames: its buffer must stay bounded.
        Feeder stream(make, options, faults);
        for (int i = 0; i < options.mutatedInputs; ++i) {
            const QByteArray input = FuzzInputs::Mutate(seeds.at(rng.bounded(int(seeds.size()))), seeds, rng);
            Feeder single(make, options, faults);
            // The fresh parser is checked only for its buffer size and for crashes; the long-lived
            // parser gets the same input under a second, independently drawn split.
            single.feed(RandomSplit(input, rng), input);
            // Once the long-lived buffer grows too large, the remaining mutated inputs are not
            // fed.
            if (!stream.feed(RandomSplit(input, rng), input))
                break;
        }
    }
    // One fault of a kind is enough to read; a flood hides the others.
    faults.removeDuplicates();
    if (faults.size() > 20)
        faults.erase(faults.begin() + 20, faults.end());
    return faults;
}

QStringList RunTarget(const TargetMaker &make, const QList<QByteArray> &seeds, const Options &options,
                      const WellFormed &wellFormed)
{
    QStringList faults;
    QRandomGenerator rng(runSeed(options));
    if (seeds.isEmpty())
        faults.append(QStringLiteral("no seed frames"));
    // Does the same as Feeder::feed for a Target: the buffer is checked after each chunk, and
    // feeding stops at the first overgrowth.
    const auto feed = [&](Target &target, const QList<QByteArray> &chunks, const QByteArray &input) {
        for (const QByteArray &chunk : chunks) {
            target.Feed(chunk);
            if (target.BufferSize() > options.bufferLimit) {
                faults.append(QStringLiteral("receive buffer grew to %1 bytes on input %2")
                                  .arg(target.BufferSize()).arg(Hex(input)));
                return false;
            }
        }
        return true;
    };

    for (const QByteArray &seed : seeds) {
        std::unique_ptr<Target> whole = make();
        if (!whole) {
            faults.append(QStringLiteral("the maker returned no parser"));
            return faults;
        }
        feed(*whole, {seed}, seed);
        if (whole->ValidReadings() == 0) {
            faults.append(QStringLiteral("seed is not reported: %1").arg(Hex(seed)));
            continue;
        }
        for (int i = 0; i < options.splitsPerSeed; ++i) {
            const QList<QByteArray> chunks = RandomSplit(seed, rng);
            std::unique_ptr<Target> split = make();
            feed(*split, chunks, seed);
            // The State strings must match exactly; unlike Run, no values are compared one by one.
            if (split->State() != whole->State()) {
                QStringList parts;
                for (const QByteArray &c : chunks)
                    parts.append(QString::fromLatin1(c.toHex()));
                faults.append(QStringLiteral("seed %1 split as [%2] gives {%3}, whole gives {%4}")
                                  .arg(Hex(seed), parts.join(QLatin1Char('|')), split->State(), whole->State()));
                break;
            }
        }
    }

    for (int i = 0; i < options.randomInputs; ++i) {
        const QByteArray input = FuzzInputs::RandomBytes(options.maxInputLength, options.alphabet, rng);
        std::unique_ptr<Target> target = make();
        feed(*target, RandomSplit(input, rng), input);
        // ValidReadings counts every valid reading so far, so like sawValid it catches a valid
        // reading that a later one replaced.
        if (target->ValidReadings() > 0 && !(wellFormed && wellFormed(input))) {
            faults.append(QStringLiteral("random bytes gave a valid reading: %1").arg(Hex(input)));
            keepInput(input, faults.size());
        }
    }

    if (!seeds.isEmpty()) {
        std::unique_ptr<Target> stream = make();
        for (int i = 0; i < options.mutatedInputs; ++i) {
            const QByteArray input = FuzzInputs::Mutate(seeds.at(rng.bounded(int(seeds.size()))), seeds, rng);
            std::unique_ptr<Target> single = make();
            feed(*single, RandomSplit(input, rng), input);
            if (!feed(*stream, RandomSplit(input, rng), input))
                break;
        }
    }
    faults.removeDuplicates();
    // As in Run, only the first 20 distinct faults are kept.
    if (faults.size() > 20)
        faults.erase(faults.begin() + 20, faults.end());
    return faults;
}

} // namespace ParserFuzz
