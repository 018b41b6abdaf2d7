/*
 * Splits an indicator's byte stream into lines for the line-reading drivers. FindLineEnd alone
 * decides where a line ends. The taking and dropping functions build on it and remove what they
 * consume from the caller's buffer, leaving a partial line for the next read.
 */
#include "scales/drivers/uLineSplit.h"

#include <algorithm>

namespace LineSplit {

void SkipLineEnds(QByteArray &buffer)
{
    qsizetype skip = 0;
    while (skip < buffer.size() && (buffer.at(skip) == '\r' || buffer.at(skip) == '\n'))
        ++skip;
    buffer.remove(0, skip);
}

qsizetype FindLineEnd(const QByteArray &text, qsizetype from, TrailingCr cr, qsizetype *endLength)
{
    for (qsizetype i = std::max<qsizetype>(from, 0); i < text.size(); ++i) {
        const char c = text.at(i);
        if (c == '\n') {
            if (endLength)
                *endLength = 1;
            return i;
        }
        if (c != '\r')
            continue;
        // A CR with a byte after it is settled at once: CR LF counts as a two-byte end, a lone CR
        // as a one-byte end.
        if (i + 1 < text.size()) {
            if (endLength)
                *endLength = text.at(i + 1) == '\n' ? 2 : 1;
            return i;
        }
        // For a CR that is the last byte so far, AwaitsLf waits. EndsLine ends the line, and an LF
        // that arrives later is dropped by SkipLineEnds: "12\r" and then "\n34\r\n" give "12" and
        // "34".
        if (cr == TrailingCr::AwaitsLf)
            return -1;
        if (endLength)
            *endLength = 1;
        return i;
    }
    return -1;
}

bool TakeLine(QByteArray &buffer, Line &line, TrailingCr cr)
{
    SkipLineEnds(buffer);
    qsizetype endLength = 0;
    const qsizetype end = FindLineEnd(buffer, 0, cr, &endLength);
    if (end < 0)
        return false;
    line.Text = buffer.left(end);
    line.EndLength = endLength;
    buffer.remove(0, end + endLength);
    return true;
}

QList<Line> TakeLines(QByteArray &buffer, TrailingCr cr)
{
    QList<Line> lines;
    Line line;
    while (TakeLine(buffer, line, cr))
        lines.append(line);
    return lines;
}

bool DropBeforeLine(QByteArray &buffer, const QByteArray &prefix)
{
    for (;;) {
        SkipLineEnds(buffer);
        if (buffer.isEmpty())
            return false;
        if (buffer.startsWith(prefix))
            return true;
        qsizetype endLength = 0;
        const qsizetype end = FindLineEnd(buffer, 0, TrailingCr::EndsLine, &endLength);
        if (end < 0)
            return false;
        buffer.remove(0, end + endLength);
    }
}

void DropLines(QByteArray &buffer, int count)
{
    qsizetype end = 0;
    // end moves past each line end in turn, and the buffer is cut once, after count lines; a count
    // of 0 removes nothing.
    for (int i = 0; i < count; ++i) {
        qsizetype endLength = 0;
        const qsizetype at = FindLineEnd(buffer, end, TrailingCr::EndsLine, &endLength);
        if (at < 0) {
            buffer.clear();
            return;
        }
        end = at + endLength;
    }
    buffer.remove(0, end);
}

QList<QByteArray> Lines(const QByteArray &text)
{
    QList<QByteArray> lines;
    qsizetype from = 0;
    // The loop stops when from reaches the end, so a final line end adds no empty line; "a\nb"
    // gives "a" and "b".
    while (from < text.size()) {
        qsizetype endLength = 0;
        const qsizetype end = FindLineEnd(text, from, TrailingCr::EndsLine, &endLength);
        if (end < 0) {
            lines.append(text.mid(from));
            break;
        }
        lines.append(text.mid(from, end - from));
        from = end + endLength;
    }
    return lines;
}

} // namespace LineSplit
