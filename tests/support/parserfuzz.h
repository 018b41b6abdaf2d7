#pragma once

#include "scales/Transmission.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <functional>
#include <memory>

// Seeded random-input runs of one driver's parser, fed through the link's own receive
// path (ParseData) as a port would feed it: in chunks split at random read boundaries.
// The same seed gives the same inputs, so a fault found once is found again.
//
// What a run checks:
// - every seed (a good frame) is reported, and split at random boundaries it leaves the
//   link with the same values as fed whole;
// - random bytes never leave the link with a valid reading, unless they hold what the
//   format reads as a frame (wellFormed);
// - mutated seeds and one long stream of them keep the receive buffer bounded;
// - nothing crashes (the sanitizer build reports it) and nothing loops (the test's
//   time-out catches it).
namespace ParserFuzz {

using Maker = std::function<std::unique_ptr<TTransmission>()>;

struct Options
{
    quint32 seed = 20261214;
    int splitsPerSeed = 40;
    int randomInputs = 600;
    int mutatedInputs = 1500;
    int maxInputLength = 300;
    // The receive buffer must never hold more than this after a read.
    int bufferLimit = 4096;
    // The bytes random inputs are drawn from; empty: every byte value.
    QByteArray alphabet;
};

// Whether an input may be reported valid: random bytes can form a frame by chance, and
// only such an input may give a valid reading. Empty: no random input may.
using WellFormed = std::function<bool(const QByteArray &)>;

// Runs the parser of the drivers make() returns (a fresh one per input, no port).
// Returns the faults found, one line each; empty when there are none.
// Both runs take another seed from TARVALO_FUZZ_SEED, to try other inputs by hand.
QStringList Run(const Maker &make, const QList<QByteArray> &seeds, const Options &options = {},
                const WellFormed &wellFormed = {});

// A parser that is no indicator link (the operator panel's replies, the desk card
// readers), fed through its own receive step.
struct Target
{
    virtual ~Target() = default;
    virtual void Feed(const QByteArray &chunk) = 0;
    // What a listener would see afterwards; whole and split feeds must agree on it.
    virtual QString State() const = 0;
    // How many readings (replies, cards) it reported as valid so far.
    virtual int ValidReadings() const = 0;
    virtual qsizetype BufferSize() const = 0;
};
using TargetMaker = std::function<std::unique_ptr<Target>()>;

// The same runs as Run for such a parser.
QStringList RunTarget(const TargetMaker &make, const QList<QByteArray> &seeds, const Options &options = {},
                      const WellFormed &wellFormed = {});

} // namespace ParserFuzz
