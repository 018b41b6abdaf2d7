#pragma once

#include <QByteArray>
#include <QList>

// The lines of an indicator's output, for every driver that reads lines. A line ends at
// CR LF, at CR or at LF, and a CR LF is one line end even when its CR and its LF arrive
// in separate reads. Empty lines carry nothing: line ends at the front of a buffer (the
// LF of a CR LF whose CR already ended a line, or blank lines) are skipped.
namespace LineSplit {

// What a CR that is the last byte received so far means.
enum class TrailingCr {
    EndsLine, // the line is complete at once; the LF that may follow belongs to its end
    AwaitsLf, // the line is complete with the next byte (its LF, or the next line)
};

struct Line
{
    QByteArray Text;          // without its line end
    qsizetype EndLength = 0;  // 1 (CR or LF) or 2 (CR LF)
};

// Drops the line ends at the front of buffer.
void SkipLineEnds(QByteArray &buffer);
// Offset of the first line end at or after from; -1 when there is none yet.
qsizetype FindLineEnd(const QByteArray &text, qsizetype from, TrailingCr cr, qsizetype *endLength = nullptr);
// Takes the oldest complete line off the front of buffer, after skipping the line ends
// there; false, with the partial line left in buffer, when none is complete yet.
bool TakeLine(QByteArray &buffer, Line &line, TrailingCr cr);
// Takes every complete line off buffer, oldest first; a partial line stays.
QList<Line> TakeLines(QByteArray &buffer, TrailingCr cr);
// Drops the lines before the first one that begins with prefix (and the line ends in
// front of it): a block is read from its first line on. False when no such line has
// begun yet; a partial last line stays, since it may still become one.
bool DropBeforeLine(QByteArray &buffer, const QByteArray &prefix);
// Drops the first count lines with their line ends (everything when fewer have ended).
void DropLines(QByteArray &buffer, int count);
// The lines of a whole text as a string list holds them: a final line end adds no empty
// line, a final line without its end counts.
QList<QByteArray> Lines(const QByteArray &text);

} // namespace LineSplit
