#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Seeded random-input runs of a reader of whole documents from outside: a settings file,
// a formatted text, an expression of a report layout, a layout or catalogue file. Where
// parserfuzz feeds a stream in chunks, these readers take the document at once.
//
// What a run checks:
// - every seed (a good document) is accepted;
// - random and mutated documents never crash (the sanitizer build reports it) nor loop
//   (the test's time-out catches it), and reading one twice gives the same result;
// - where the format has a writer: what was read, written and read again is what was
//   read the first time, so that a save loses nothing the reader took in.
namespace DocumentFuzz {

struct Options
{
    quint32 seed = 20261215;
    int randomInputs = 400;
    int mutatedInputs = 2000;
    int maxInputLength = 400;
    // The bytes random inputs are drawn from; empty: every byte value.
    QByteArray alphabet;
    // Pieces of the format (keywords, brackets, escapes) mutations put in.
    QList<QByteArray> tokens;
    // For the runs over XML files (RunFiles), besides mutatedInputs: files cut short,
    // damage that keeps the XML readable (attribute values at their limits, lines
    // repeated, dropped or swapped, the encoding declaration changed, expressions
    // nested), and how deep elements or expressions are nested at most.
    int truncatedInputs = 100;
    int structuredInputs = 400;
    int maxNesting = 200000;
};

struct Result
{
    // Whether the reader took the document (false: it refused it with a message).
    bool accepted = false;
    // What a user of the reader sees afterwards: the values, the text, the message.
    QString view;
};

using Reader = std::function<Result(const QByteArray &document)>;
// The document as the program writes it back after reading it; nothing when the
// reader refused it or the format has no writer.
using Writer = std::function<std::optional<QByteArray>(const QByteArray &document)>;
// A fault the result shows by itself ("" when there is none): a refusal without a
// message, a value outside its range.
using Check = std::function<QString(const QByteArray &document, const Result &result)>;

// Returns the faults found, one line each (at most 20); empty when there are none.
// Both runs take another seed from TARVALO_FUZZ_SEED, to try other inputs by hand.
QStringList Run(const Reader &read, const QList<QByteArray> &seeds, const Options &options = {},
                const Writer &write = {}, const Check &check = {});

// The run over XML files (layouts, catalogues): hands every input to read(), each seed
// whole, then the damaged ones (randomInputs is not used here). read answers a fault in
// one line (empty when the input was handled soundly: refused, or read into something
// consistent). A crash ends the run (the sanitizer build reports it); a hang is caught
// by the test's time-out. Returns the faults found, at most 20.
using FileReader = std::function<QString(const QByteArray &input)>;
QStringList RunFiles(const FileReader &read, const QList<QByteArray> &seeds, const Options &options);

} // namespace DocumentFuzz
