#pragma once

#include <QByteArray>
#include <QList>
#include <QRandomGenerator>
#include <QStringList>

#include <functional>

// Seeded mutation of inputs, shared by the frame parsers' runs (parserfuzz.h) and the
// runs over whole files: the same seed gives the same inputs, so a fault found once is
// found again.
namespace ParserFuzz {

// A damaged copy of seed: one to four of bit flips, inserted, lost, repeated or replaced
// bytes, a cut, or another seed spliced in.
QByteArray Mutate(const QByteArray &seed, const QList<QByteArray> &seeds, QRandomGenerator &rng);

struct FileOptions
{
    quint32 seed = 20261215;
    // Byte-level damage (Mutate) per run.
    int mutatedInputs = 300;
    // Files cut short at a random point.
    int truncatedInputs = 100;
    // Damage that keeps the XML readable: attribute values at their limits, lines
    // repeated, dropped or swapped, the encoding declaration changed, expressions
    // nested.
    int structuredInputs = 400;
    // Elements or expressions nested this deep at most (a few inputs go this far).
    int maxNesting = 200000;
};

// Hands every input to read(): each seed whole, then the damaged ones. read answers
// a fault in one line (empty when the input was handled soundly: refused, or read
// into something consistent). A crash ends the run (the sanitizer build reports it);
// a hang is caught by the test's time-out. Returns the faults found, at most 20.
using FileReader = std::function<QString(const QByteArray &input)>;
QStringList RunFiles(const FileReader &read, const QList<QByteArray> &seeds, const FileOptions &options = {});

} // namespace ParserFuzz
