#pragma once

#include <QByteArray>
#include <QString>

// Conversion between Unicode text and the single-byte code pages that printers and
// older programs expect (the OEM pages CP852 and CP437, the ANSI pages CP1250 and
// CP1252 ...), through iconv. Code page names are the ones iconv knows.
namespace CodePage {

// True when iconv can convert into and out of the code page.
bool isSupported(const QByteArray &codePage);

// The text in the code page. A character the page cannot hold becomes `replacement`
// (and *lossless, when given, turns false). An unsupported code page gives an empty
// array and *ok false.
QByteArray fromUnicode(const QString &text, const QByteArray &codePage, char replacement = '?',
                       bool *ok = nullptr, bool *lossless = nullptr);

// The bytes read in the code page; an unsupported page gives an empty text and *ok false.
QString toUnicode(const QByteArray &bytes, const QByteArray &codePage, bool *ok = nullptr);

// True when the code page holds the character.
bool canEncode(QChar c, const QByteArray &codePage);

} // namespace CodePage
