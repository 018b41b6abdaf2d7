#pragma once

#include <QString>
#include <QStringList>

class QTextDocument;

// A small RTF reader and writer for the formatted-text fields: paragraphs, left,
// centre, right and justified alignment, bold, italic, underline, font size, raised
// and lowered text, tabs and line breaks, Unicode characters (\uN) and code-page
// characters (\'hh by the document's \ansicpg or the font's \fcharset). Groups the
// reader does not know as text (font and colour tables, pictures, ignorable
// destinations ...) are skipped.
//
// Paragraphs: every paragraph the writer emits ends with \par; the reader drops the
// empty fragment after a document's last \par, so that a round trip keeps the
// paragraph count. Text that does not begin with "{\rtf" is taken as plain text,
// one paragraph per line.
namespace RtfCodec {

bool isRtf(const QString &text);

// Replaces the document's content. Unbalanced or truncated input is read as far as
// it goes; the reader never fails.
void read(const QString &rtf, QTextDocument *document);

// The whole document as RTF (7-bit text: other characters as \uN).
QString write(const QTextDocument *document);

// The text lines of an RTF text: one per paragraph, line breaks (\line) start a new
// line. An empty text gives no line.
QStringList toPlainLines(const QString &rtf);

// Plain text (lines separated by \n) as RTF, one paragraph per line.
QString fromPlainText(const QString &text);

} // namespace RtfCodec
