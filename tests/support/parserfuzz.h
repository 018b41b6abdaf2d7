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
// - random bytes never leave the link with a valid reading;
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

// Runs the parser of the drivers make() returns (a fresh one per input, no port).
// Returns the faults found, one line each; empty when there are none.
QStringList Run(const Maker &make, const QList<QByteArray> &seeds, const Options &options = {});

} // namespace ParserFuzz
