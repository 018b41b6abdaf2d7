/*
 * Builds fuzz inputs from a QRandomGenerator that the caller owns. Every choice is drawn from rng,
 * so the same generator state gives the same split, bytes or mutation. RandomSplit cuts an input
 * into read-sized chunks, RandomBytes makes fresh input and Mutate damages a seed step by step.
 * Hex only formats an input for a fault's message.
 */
#include "support/fuzzinputs.h"

#include <algorithm>

namespace FuzzInputs {

QString Hex(const QByteArray &bytes)
{
    // Shows at most 80 bytes, separated by spaces, and adds an ellipsis when the input was longer.
    return QString::fromLatin1(bytes.left(80).toHex(' ')) + (bytes.size() > 80 ? QStringLiteral(" …") : QString());
}

QList<QByteArray> RandomSplit(const QByteArray &input, QRandomGenerator &rng)
{
    QList<QByteArray> chunks;
    qsizetype pos = 0;
    while (pos < input.size()) {
        const qsizetype rest = input.size() - pos;
        // One draw in eight takes all the rest; otherwise it takes 1 to 6 bytes, capped by what is
        // left. For example, 10 bytes may come out as 3, 6, 1. Empty input gives an empty list.
        const qsizetype len = rng.bounded(8) == 0 ? rest : std::min<qsizetype>(rest, 1 + rng.bounded(6));
        chunks.append(input.mid(pos, len));
        pos += len;
    }
    return chunks;
}

QByteArray RandomBytes(int maxLength, const QByteArray &alphabet, QRandomGenerator &rng)
{
    // bounded(maxLength) yields 0 to maxLength-1, so the length runs from 1 to maxLength.
    const int length = 1 + rng.bounded(maxLength);
    QByteArray input(length, '\0');
    for (char &c : input)
        c = alphabet.isEmpty() ? char(rng.bounded(256)) : alphabet.at(rng.bounded(int(alphabet.size())));
    return input;
}

QByteArray Mutate(const QByteArray &seed, const QList<QByteArray> &seeds, QRandomGenerator &rng,
                  const QList<QByteArray> &tokens)
{
    QByteArray out = seed;
    const int steps = 1 + rng.bounded(4);
    for (int i = 0; i < steps; ++i) {
        // The position is below the size, so an insertion never lands at the very end and a cut
        // always shortens; it is 0 on empty input.
        const qsizetype at = out.isEmpty() ? 0 : rng.bounded(int(out.size()));
        // There are seven cases without tokens; with tokens, draws 7 and 8 both reach the token
        // case, which gives it two chances in nine.
        switch (rng.bounded(tokens.isEmpty() ? 7 : 9)) {
        case 0: // flip a bit
            if (!out.isEmpty())
                out[at] = char(out[at] ^ (1 << rng.bounded(8)));
            break;
        case 1: // a random byte in between
            out.insert(at, char(rng.bounded(256)));
            break;
        case 2: // a byte lost
            if (!out.isEmpty())
                out.remove(at, 1);
            break;
        case 3: // a piece repeated
            out.insert(at, out.mid(at, 1 + rng.bounded(8)));
            break;
        case 4: // cut short
            out.truncate(at);
            break;
        case 5: // another frame spliced in
            out.insert(at, seeds.at(rng.bounded(int(seeds.size()))));
            break;
        case 6: // a byte replaced by a boundary value
            if (!out.isEmpty()) {
                static const char edges[] = {'\0', '\r', '\n', '\x7f', '\xff', '-', '.', ',', '9', ' '};
                out[at] = edges[rng.bounded(int(sizeof edges))];
            }
            break;
        default: // a token of the format put in
            out.insert(at, tokens.at(rng.bounded(int(tokens.size()))));
            break;
        }
    }
    return out;
}

} // namespace FuzzInputs
