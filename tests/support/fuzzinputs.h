#pragma once

#include <QByteArray>
#include <QList>
#include <QRandomGenerator>
#include <QString>

// The inputs of the seeded runs (parserfuzz, documentfuzz): the same generator state
// gives the same inputs, so a fault found once is found again.
namespace FuzzInputs {

// The first bytes in hex, for a fault's message.
QString Hex(const QByteArray &bytes);

// The input cut at random read boundaries: mostly short reads, as a serial port
// delivers them, now and then the rest at once.
QList<QByteArray> RandomSplit(const QByteArray &input, QRandomGenerator &rng);

// 1 to maxLength bytes drawn from the alphabet (empty: every byte value).
QByteArray RandomBytes(int maxLength, const QByteArray &alphabet, QRandomGenerator &rng);

// A seed damaged in one to four steps: a bit flipped, a byte added, lost or replaced by
// a boundary value, a piece repeated, the rest cut off, another seed spliced in, or
// (when tokens are given) one of the tokens put in.
QByteArray Mutate(const QByteArray &seed, const QList<QByteArray> &seeds, QRandomGenerator &rng,
                  const QList<QByteArray> &tokens = {});

} // namespace FuzzInputs
