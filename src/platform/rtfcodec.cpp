/*
 * Converts between RTF text and a QTextDocument, keeping only paragraphs, their alignment, and
 * bold, italic, underline, size and raised or lowered characters. Reading goes through parseAny,
 * which hands RTF to Reader and any other text to plainParagraphs. Both yield a list of Paragraph,
 * each a list of Runs of one CharFormat, and read then writes that list into the document block by
 * block. Reader walks the source once, keeping a stack of State for groups and gathering \' bytes
 * until a font change or new text flushes them through the code page decoder. Writing emits a
 * fixed header, then one \pard…\par per block, with each formatted fragment wrapped in its own
 * group.
 */
#include "platform/rtfcodec.h"

#include <QFont>
#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <optional>
#include <iconv.h>

namespace {

// Character formatting of a run; equality decides whether appended text joins the last run or
// starts a new one.
struct CharFormat
{
    bool bold = false;
    bool italic = false;
    bool underline = false;
    // Counted in half points as \fs gives them, so \fs21 means 10.5 pt.
    int halfPoints = 0; // 0: the document's default size
    int vertical = 0;   // 1 raised, -1 lowered
    bool operator==(const CharFormat &) const = default;
};

struct Run
{
    QString text;
    CharFormat format;
};

// One output paragraph; its alignment is copied from the state when the paragraph ends.
struct Paragraph
{
    Qt::Alignment alignment = Qt::AlignLeft;
    QList<Run> runs;

    QString text() const
    {
        QString t;
        for (const Run &r : runs)
            t += r.text;
        return t;
    }
};

// Where the current group's text goes: into paragraphs, nowhere, or into font table definitions,
// whose font names are dropped because character() keeps only Text.
enum class Destination { Text, Skip, FontTable };

// Everything a brace saves and restores: '{' pushes a copy and '}' pops it, so formatting set
// inside a group ends with that group.
struct State
{
    CharFormat format;
    Qt::Alignment alignment = Qt::AlignLeft;
    Destination destination = Destination::Text;
    // Font number the current text is in, used to pick its code page; -1 until \deff or \f sets
    // one.
    int font = -1;
    int unicodeSkip = 1;
};

// Code page of a font's \fcharset; 0 means "the document's code page".
int codePageOfCharset(int charset)
{
    // Charset numbers without an entry return 0, so that font falls back to the document's code
    // page.
    switch (charset) {
    case 0: return 1252;
    case 2: return 1252;
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 255: return 437;
    default: return 0;
    }
}

// Decodes raw bytes through iconv into UTF-8 and then into a QString; if iconv does not know the
// code page, the bytes are read as Latin-1.
QString decodeCodePage(const QByteArray &bytes, int codePage)
{
    // Code page 10000 is asked for by its iconv name; every other number is asked for as CP
    // followed by the number.
    const QByteArray name = codePage == 10000 ? QByteArray("MACINTOSH") : "CP" + QByteArray::number(codePage);
    iconv_t cd = iconv_open("UTF-8", name.constData());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return QString::fromLatin1(bytes);
    // Room for up to four output bytes per input byte plus a little more; the loop stops early
    // only if fewer than three bytes remain when a byte fails.
    QByteArray out(bytes.size() * 4 + 8, Qt::Uninitialized);
    // iconv takes a non-const input pointer, so the bytes are copied into a buffer of their own.
    QByteArray in = bytes;
    char *inPtr = in.data();
    size_t inLeft = size_t(in.size());
    char *outPtr = out.data();
    size_t outLeft = size_t(out.size());
    while (inLeft > 0) {
        if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == size_t(-1)) {
            // A byte the code page does not define: keep going with a replacement.
            if (outLeft < 3)
                break;
            *outPtr++ = char(0xEF);
            *outPtr++ = char(0xBF);
            *outPtr++ = char(0xBD);
            outLeft -= 3;
            // Exactly one input byte is stepped over, so each undefined byte costs one replacement
            // and decoding resumes at the next byte.
            ++inPtr;
            --inLeft;
        }
    }
    iconv_close(cd);
    // Only the bytes actually written are kept.
    out.truncate(int(outPtr - out.data()));
    return QString::fromUtf8(out);
}

// Value of one hexadecimal digit in either case, or -1 for any other character.
int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// Control characters other than the tab are no part of a field's text (the writer leaves
// them out too), nor are the characters a text document takes as the end of a paragraph:
// a paragraph ends only where the text says so, and the field shows, stores and prints
// the same lines.
QString textOnly(const QString &text)
{
    const auto dropped = [](QChar c) {
        const char16_t u = c.unicode();
        return (u < 0x20 && u != '\t') || u == QChar::ParagraphSeparator || u == 0xFDD0 || u == 0xFDD1;
    };
    // Most text has nothing to drop, so it is returned as is.
    if (std::none_of(text.cbegin(), text.cend(), dropped))
        return text;
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text)
        if (!dropped(c))
            kept += c;
    return kept;
}

// A group starting with one of these words holds no body text (tables, headers and footers,
// pictures, field instructions and the like), so the whole group is skipped; fldinst is listed but
// the field result is not, so a field keeps only the text it shows.
bool isSkippedDestination(const QString &word)
{
    static const QStringList skipped = {
        QStringLiteral("colortbl"), QStringLiteral("stylesheet"), QStringLiteral("info"),
        QStringLiteral("pict"), QStringLiteral("object"), QStringLiteral("header"),
        QStringLiteral("headerl"), QStringLiteral("headerr"), QStringLiteral("headerf"),
        QStringLiteral("footer"), QStringLiteral("footerl"), QStringLiteral("footerr"),
        QStringLiteral("footerf"), QStringLiteral("footnote"), QStringLiteral("fldinst"),
        QStringLiteral("listtable"), QStringLiteral("listoverridetable"), QStringLiteral("revtbl"),
        QStringLiteral("rsidtbl"), QStringLiteral("generator"), QStringLiteral("xmlnstbl"),
        QStringLiteral("themedata"), QStringLiteral("colorschememapping"), QStringLiteral("latentstyles"),
        QStringLiteral("datastore"), QStringLiteral("filetbl"), QStringLiteral("pgdsctbl"),
        QStringLiteral("pntext"), QStringLiteral("pn"), QStringLiteral("listtext"),
        QStringLiteral("shppict"), QStringLiteral("nonshppict"), QStringLiteral("bkmkstart"),
        QStringLiteral("bkmkend"), QStringLiteral("annotation"), QStringLiteral("atnid"),
        QStringLiteral("atnauthor"), QStringLiteral("template"), QStringLiteral("userprops"),
        QStringLiteral("docvar"), QStringLiteral("private"),
    };
    return skipped.contains(word);
}

// Single-pass RTF parser: call parse once; it advances m_pos to the end and returns the paragraphs
// it built.
class Reader
{
public:
    explicit Reader(const QString &source) : m_src(source) {}

    QList<Paragraph> parse()
    {
        const int n = m_src.size();
        // Braces, backslashes and line ends are structure; every other character is text for the
        // current destination.
        while (m_pos < n) {
            const QChar c = m_src.at(m_pos);
            if (c == QLatin1Char('{')) {
                flushBytes();
                m_pendingSkip = 0;
                m_stack.append(m_state);
                ++m_pos;
            } else if (c == QLatin1Char('}')) {
                flushBytes();
                m_pendingSkip = 0;
                // The paragraph the document ends in keeps the alignment it had.
                if (m_stack.size() == 1 && m_sawRtf)
                    m_finalAlignment = m_state.alignment;
                if (!m_stack.isEmpty())
                    m_state = m_stack.takeLast();
                ++m_pos;
                // Text after the outermost group belongs to no document.
                if (m_stack.isEmpty() && m_sawRtf)
                    break;
            } else if (c == QLatin1Char('\\')) {
                ++m_pos;
                controlSequence();
            } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
                ++m_pos;
            } else {
                ++m_pos;
                if (c == QLatin1Char('\t'))
                    character(QChar(u'\t'));
                else
                    character(c);
            }
        }
        // Bytes left at the end, and any paragraph after the last \par, still reach the result.
        flushBytes();
        finish();
        return m_paragraphs;
    }

private:
    // Reads what follows a backslash: a symbol is one character; a word is ASCII letters, then an
    // optional signed number, then one optional space that belongs to the word.
    void controlSequence()
    {
        const int n = m_src.size();
        if (m_pos >= n)
            return;
        const QChar c = m_src.at(m_pos);
        // A non-letter, or a letter beyond ASCII, is a control symbol of that one character.
        if (!c.isLetter() || c.unicode() > 127) {
            ++m_pos;
            controlSymbol(c);
            return;
        }
        const int start = m_pos;
        while (m_pos < n && m_src.at(m_pos).unicode() < 128 && m_src.at(m_pos).isLetter())
            ++m_pos;
        const QString word = m_src.mid(start, m_pos - start);
        bool hasParam = false;
        int param = 0;
        if (m_pos < n && (m_src.at(m_pos) == QLatin1Char('-') || m_src.at(m_pos).isDigit())) {
            const int numStart = m_pos;
            ++m_pos;
            while (m_pos < n && m_src.at(m_pos).isDigit())
                ++m_pos;
            const QStringView number = QStringView(m_src).mid(numStart, m_pos - numStart);
            bool ok = false;
            // Example: \fs24 gives 24; a value that fits in 64 bits but not in an int is clamped
            // to the int range.
            const qlonglong value = number.toLongLong(&ok);
            if (ok) {
                hasParam = true;
                param = int(qBound(qlonglong(INT_MIN), value, qlonglong(INT_MAX)));
            } else if (number.size() > 1) {
                // Too many digits for any count: the largest one of its sign.
                hasParam = true;
                param = number.startsWith(QLatin1Char('-')) ? INT_MIN : INT_MAX;
            }
        }
        // The single space after a word is its delimiter, not text: "\b bold" yields "bold" with
        // no leading space.
        if (m_pos < n && m_src.at(m_pos) == QLatin1Char(' '))
            ++m_pos;
        controlWord(word, hasParam, param);
    }

    void controlSymbol(QChar c)
    {
        switch (c.unicode()) {
        case '\'': {
            // Exactly two hexadecimal digits; an escape cut short is dropped with the
            // digit it has (a number parse would take blanks and signs as well).
            int value = 0;
            int digits = 0;
            for (; digits < 2 && m_pos < m_src.size(); ++digits, ++m_pos) {
                const int digit = hexDigit(m_src.at(m_pos));
                if (digit < 0)
                    break;
                value = value * 16 + digit;
            }
            if (digits < 2 || m_state.destination != Destination::Text)
                return;
            if (m_pendingSkip > 0) {
                --m_pendingSkip;
                return;
            }
            // The byte waits in m_bytes so that consecutive bytes of a multi-byte code page are
            // decoded together.
            m_bytes.append(char(value));
            return;
        }
        case '*':
            // An ignorable destination: none of them is text for us.
            m_state.destination = Destination::Skip;
            return;
        // Escaped braces and backslashes are literal text.
        case '\\': case '{': case '}':
            character(c);
            return;
        // \~ is a non-breaking space and \_ a non-breaking hyphen.
        case '~':
            character(QChar(0x00A0));
            return;
        case '_':
            character(QChar(0x2011));
            return;
        // \- marks an optional hyphen: nothing is shown, but it counts as a fallback character.
        case '-':
            consumeSkip();
            return;
        // A backslash before a line end ends the paragraph just as \par does.
        case '\r': case '\n':
            endParagraph();
            return;
        default:
            consumeSkip();
            return;
        }
    }

    void controlWord(const QString &word, bool hasParam, int param)
    {
        // A toggle word with no number, or a nonzero one, turns its format on; \b0 turns it off.
        const bool on = !hasParam || param != 0;
        if (word == QLatin1String("bin")) {
            // Binary data is never text; step over it.
            flushBytes();
            // Steps over param characters of the decoded source, clamped to its end; a negative or
            // missing count steps over nothing.
            m_pos = int(qMin(qint64(m_src.size()), qint64(m_pos) + qMax(0, param)));
            return;
        }
        // Noted in any destination; from then on parse stops at the close of the outermost group.
        if (word == QLatin1String("rtf")) {
            m_sawRtf = true;
            return;
        }
        if (m_state.destination == Destination::Skip)
            return;
        // Inside the font table only font numbers and their code pages matter: \f picks the font
        // being defined, and \fcharset or \cpg gives its code page.
        if (m_state.destination == Destination::FontTable) {
            if (word == QLatin1String("f"))
                m_fontBeingDefined = param;
            else if (word == QLatin1String("fcharset") && m_fontBeingDefined >= 0)
                m_fontCodePage[m_fontBeingDefined] = codePageOfCharset(param);
            else if (word == QLatin1String("cpg") && m_fontBeingDefined >= 0)
                m_fontCodePage[m_fontBeingDefined] = param;
            return;
        }
        // Set in the current state, so the destination lasts until the group holding \fonttbl
        // closes.
        if (word == QLatin1String("fonttbl")) {
            m_state.destination = Destination::FontTable;
            return;
        }
        if (isSkippedDestination(word)) {
            m_state.destination = Destination::Skip;
            return;
        }
        if (word == QLatin1String("u")) {
            // Pending bytes are decoded first so the text keeps its order.
            flushBytes();
            int code = param;
            if (code < 0)
                code += 65536;
            appendText(QString(QChar(char16_t(code))));
            // The next unicodeSkip characters are the fallback for readers without Unicode, and
            // they are dropped.
            m_pendingSkip = m_state.unicodeSkip;
            return;
        }
        if (word == QLatin1String("uc")) {
            // A negative count is taken as 0, meaning no fallback follows.
            m_state.unicodeSkip = qMax(0, param);
            return;
        }
        // A control word in the fallback of \uN counts as one of its characters.
        if (m_pendingSkip > 0 && isTextWord(word)) {
            --m_pendingSkip;
            return;
        }
        // \sect and \row end the paragraph as \par does, and \cell becomes a tab, so each table
        // row becomes one paragraph of tab-separated cells.
        if (word == QLatin1String("par") || word == QLatin1String("sect") || word == QLatin1String("row")) {
            endParagraph();
        } else if (word == QLatin1String("line")) {
            // A line break inside the paragraph; toPlainLines later splits at it.
            appendText(QString(QChar(QChar::LineSeparator)));
        } else if (word == QLatin1String("tab") || word == QLatin1String("cell")) {
            appendText(QStringLiteral("\t"));
        } else if (word == QLatin1String("pard")) {
            // \pard resets only the alignment here, because alignment is the one paragraph
            // property kept.
            m_state.alignment = Qt::AlignLeft;
        } else if (word == QLatin1String("plain")) {
            // \plain clears character formatting and returns to the default font.
            m_state.format = CharFormat();
            m_state.font = m_defaultFont;
        } else if (word == QLatin1String("b")) {
            m_state.format.bold = on;
        } else if (word == QLatin1String("i")) {
            m_state.format.italic = on;
        } else if (word == QLatin1String("ul") || word == QLatin1String("uld") || word == QLatin1String("uldb")
                   || word == QLatin1String("ulw") || word == QLatin1String("uldash")
                   || word == QLatin1String("ulth") || word == QLatin1String("ulwave")) {
            m_state.format.underline = on;
        } else if (word == QLatin1String("ulnone")) {
            m_state.format.underline = false;
        } else if (word == QLatin1String("fs")) {
            // \fs without a positive number means the default size.
            m_state.format.halfPoints = hasParam && param > 0 ? param : 0;
        } else if (word == QLatin1String("super")) {
            m_state.format.vertical = 1;
        } else if (word == QLatin1String("sub")) {
            m_state.format.vertical = -1;
        } else if (word == QLatin1String("nosupersub")) {
            m_state.format.vertical = 0;
        } else if (word == QLatin1String("up")) {
            m_state.format.vertical = on ? 1 : 0;
        } else if (word == QLatin1String("dn")) {
            m_state.format.vertical = on ? -1 : 0;
        } else if (word == QLatin1String("ql")) {
            m_state.alignment = Qt::AlignLeft;
        } else if (word == QLatin1String("qc")) {
            m_state.alignment = Qt::AlignHCenter;
        } else if (word == QLatin1String("qr")) {
            m_state.alignment = Qt::AlignRight;
        } else if (word == QLatin1String("qj")) {
            m_state.alignment = Qt::AlignJustify;
        } else if (word == QLatin1String("ansicpg")) {
            if (param > 0)
                m_codePage = param;
        } else if (word == QLatin1String("ansi")) {
            m_codePage = 1252;
        } else if (word == QLatin1String("mac")) {
            m_codePage = 10000;
        } else if (word == QLatin1String("pc")) {
            m_codePage = 437;
        } else if (word == QLatin1String("pca")) {
            m_codePage = 850;
        } else if (word == QLatin1String("deff")) {
            // \deff sets both the font \plain returns to and the font in use.
            m_defaultFont = param;
            m_state.font = param;
        } else if (word == QLatin1String("f")) {
            // Bytes gathered so far were in the old font's code page.
            flushBytes();
            m_state.font = param;
        } else if (word == QLatin1String("emdash")) {
            appendText(QString(QChar(0x2014)));
        } else if (word == QLatin1String("endash")) {
            appendText(QString(QChar(0x2013)));
        } else if (word == QLatin1String("bullet")) {
            appendText(QString(QChar(0x2022)));
        } else if (word == QLatin1String("lquote")) {
            appendText(QString(QChar(0x2018)));
        } else if (word == QLatin1String("rquote")) {
            appendText(QString(QChar(0x2019)));
        } else if (word == QLatin1String("ldblquote")) {
            appendText(QString(QChar(0x201C)));
        } else if (word == QLatin1String("rdblquote")) {
            appendText(QString(QChar(0x201D)));
        } else if (word == QLatin1String("emspace")) {
            appendText(QString(QChar(0x2003)));
        } else if (word == QLatin1String("enspace")) {
            appendText(QString(QChar(0x2002)));
        }
        // Every other control word changes nothing that these fields keep.
    }

    static bool isTextWord(const QString &word)
    {
        static const QStringList words = {
            QStringLiteral("par"), QStringLiteral("line"), QStringLiteral("tab"), QStringLiteral("emdash"),
            QStringLiteral("endash"), QStringLiteral("bullet"), QStringLiteral("lquote"), QStringLiteral("rquote"),
            QStringLiteral("ldblquote"), QStringLiteral("rdblquote"), QStringLiteral("emspace"),
            QStringLiteral("enspace"),
        };
        return words.contains(word);
    }

    void consumeSkip()
    {
        if (m_pendingSkip > 0)
            --m_pendingSkip;
    }

    void character(QChar c)
    {
        if (m_state.destination != Destination::Text)
            return;
        if (m_pendingSkip > 0) {
            --m_pendingSkip;
            return;
        }
        appendText(QString(c));
    }

    // A font's own code page wins; a font with none, or with a charset mapped to 0, uses the
    // document's. Example: after \ansicpg1251, a font with \fcharset0 decodes with 1252, while a
    // font with no charset uses 1251.
    int currentCodePage() const
    {
        const int cp = m_fontCodePage.value(m_state.font, 0);
        return cp > 0 ? cp : m_codePage;
    }

    // Decodes the gathered \' bytes in one piece with the code page in force now, which is why
    // callers flush before anything that changes the font or adds text.
    void flushBytes()
    {
        if (m_bytes.isEmpty())
            return;
        const QByteArray bytes = m_bytes;
        m_bytes.clear();
        appendRaw(decodeCodePage(bytes, currentCodePage()));
    }

    void appendText(const QString &text)
    {
        if (m_state.destination != Destination::Text)
            return;
        flushBytes();
        appendRaw(text);
    }

    // Appends already decoded text without checking the destination; flushBytes calls it only for
    // bytes gathered in a text destination.
    void appendRaw(const QString &raw)
    {
        const QString text = textOnly(raw);
        if (text.isEmpty())
            return;
        QList<Run> &runs = m_current.runs;
        // Text in the same format joins the last run, so a run ends only where the format changes.
        if (!runs.isEmpty() && runs.last().format == m_state.format)
            runs.last().text += text;
        else
            runs.append(Run{text, m_state.format});
    }

    // Closes the current paragraph with the alignment in force at the \par; a \par inside a
    // skipped or font-table group does nothing.
    void endParagraph()
    {
        if (m_state.destination != Destination::Text)
            return;
        flushBytes();
        m_current.alignment = m_state.alignment;
        m_paragraphs.append(m_current);
        m_current = Paragraph();
    }

    void finish()
    {
        // The fragment after the last \par is a paragraph only when it holds text.
        if (!m_current.runs.isEmpty() || m_paragraphs.isEmpty()) {
            // A trailing fragment takes the alignment the outermost group ended with, or the
            // current state's alignment if that group never closed.
            m_current.alignment = m_finalAlignment.value_or(m_state.alignment);
            m_paragraphs.append(m_current);
        }
    }

    QString m_src;
    int m_pos = 0;
    State m_state;
    QList<State> m_stack;
    QList<Paragraph> m_paragraphs;
    Paragraph m_current;
    QByteArray m_bytes;
    int m_pendingSkip = 0;
    // Document code page for \' bytes, until \ansicpg, \ansi, \mac, \pc or \pca changes it.
    int m_codePage = 1252;
    int m_defaultFont = -1;
    // Font whose table entry is being read; later \fcharset and \cpg words belong to it.
    int m_fontBeingDefined = -1;
    // Maps a font number to its code page, filled from the font table.
    QHash<int, int> m_fontCodePage;
    bool m_sawRtf = false;
    // Unset until the outermost group closes after \rtf.
    std::optional<Qt::Alignment> m_finalAlignment;
};

// Each line of plain text becomes one unformatted, left-aligned paragraph. Example: "a\r\nb\n"
// gives two paragraphs, because the empty piece after a final line break is dropped; empty text
// gives none.
QList<Paragraph> plainParagraphs(const QString &text)
{
    QList<Paragraph> result;
    if (text.isEmpty())
        return result;
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(lineBreak);
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    for (const QString &line : std::as_const(lines)) {
        Paragraph p;
        const QString text = textOnly(line);
        // An empty line stays as a paragraph without runs.
        if (!text.isEmpty())
            p.runs.append(Run{text, CharFormat()});
        result.append(p);
    }
    return result;
}

QList<Paragraph> parseAny(const QString &text)
{
    if (RtfCodec::isRtf(text))
        return Reader(text).parse();
    return plainParagraphs(text);
}

QString escapeText(const QString &text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += QLatin1Char('\\');
            out += c;
        } else if (u == '\t') {
            out += QLatin1String("\\tab ");
        } else if (u == QChar::LineSeparator) {
            out += QLatin1String("\\line ");
        } else if (u == 0x00A0) {
            out += QLatin1String("\\~");
        } else if (u < 0x20) {
            // Control characters are not part of the text.
        } else if (u < 0x80) {
            out += c;
        } else {
            // Written as a signed 16-bit value, so code units above 0x7FFF come out negative;
            // Reader adds 65536 back to negative values.
            out += QStringLiteral("\\u%1?").arg(int(qint16(u)));
        }
    }
    return out;
}

// Left, or any alignment not named here, writes no word, because the \pard before it already means
// left. Center is tested first when several bits are set.
QString alignmentWord(Qt::Alignment alignment)
{
    const Qt::Alignment h = alignment & Qt::AlignHorizontal_Mask;
    if (h & Qt::AlignHCenter)
        return QStringLiteral("\\qc");
    if (h & Qt::AlignJustify)
        return QStringLiteral("\\qj");
    if (h & (Qt::AlignRight | Qt::AlignTrailing))
        return QStringLiteral("\\qr");
    return QString();
}

QString header(const QString &fontFamily)
{
    return QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fnil %1;}}\n")
        .arg(escapeText(fontFamily));
}

} // namespace

namespace RtfCodec {

// Leading whitespace is allowed; after it the text must start with "{\rtf".
bool isRtf(const QString &text)
{
    int i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    return text.mid(i, 5) == QLatin1String("{\\rtf");
}

// Replaces the document's content with the parsed paragraphs inside one edit block, so the whole
// change is one undo step; a null document is ignored.
void read(const QString &rtf, QTextDocument *document)
{
    if (!document)
        return;
    const QList<Paragraph> paragraphs = parseAny(rtf);
    document->clear();
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    for (int i = 0; i < paragraphs.size(); ++i) {
        const Paragraph &p = paragraphs.at(i);
        QTextBlockFormat blockFormat;
        blockFormat.setAlignment(p.alignment);
        // clear() leaves one empty block, so the first paragraph reuses it and only later
        // paragraphs insert a block.
        if (i == 0)
            cursor.setBlockFormat(blockFormat);
        else
            cursor.insertBlock(blockFormat, QTextCharFormat());
        for (const Run &run : p.runs) {
            // Only the properties a run sets are put on the format, so everything else follows the
            // document's defaults.
            QTextCharFormat f;
            if (run.format.bold)
                f.setFontWeight(QFont::Bold);
            if (run.format.italic)
                f.setFontItalic(true);
            if (run.format.underline)
                f.setFontUnderline(true);
            if (run.format.halfPoints > 0)
                f.setFontPointSize(run.format.halfPoints / 2.0);
            if (run.format.vertical > 0)
                f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
            else if (run.format.vertical < 0)
                f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
            cursor.insertText(run.text, f);
        }
    }
    cursor.endEditBlock();
}

// Each block becomes "\pard" plus an alignment word and ends in "\par"; because that final \par
// leaves no trailing fragment, reading the result back gives the same number of paragraphs.
QString write(const QTextDocument *document)
{
    QString out = header(document ? document->defaultFont().family() : QString());
    // A null document writes one empty paragraph.
    if (!document)
        return out + QStringLiteral("\\pard\\par\n}");
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        out += QStringLiteral("\\pard") + alignmentWord(block.blockFormat().alignment()) + QLatin1Char(' ');
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const QTextCharFormat f = fragment.charFormat();
            // An embedded object (a pasted picture) is no text; a U+FFFC read as a character
            // is shown as one and goes out as one.
            if (f.objectType() != QTextFormat::NoObject)
                continue;
            QString words;
            // Only an explicit weight heavier than Medium counts as bold, so text with no weight
            // set writes no \b.
            if (f.hasProperty(QTextFormat::FontWeight) && f.fontWeight() > QFont::Medium)
                words += QLatin1String("\\b");
            if (f.fontItalic())
                words += QLatin1String("\\i");
            if (f.fontUnderline())
                words += QLatin1String("\\ul");
            if (f.hasProperty(QTextFormat::FontPointSize) && f.fontPointSize() > 0)
                words += QStringLiteral("\\fs%1").arg(qRound(f.fontPointSize() * 2));
            if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript)
                words += QLatin1String("\\super");
            else if (f.verticalAlignment() == QTextCharFormat::AlignSubScript)
                words += QLatin1String("\\sub");
            const QString text = escapeText(fragment.text());
            if (words.isEmpty())
                out += text;
            else
                out += QLatin1Char('{') + words + QLatin1Char(' ') + text + QLatin1Char('}');
        }
        out += QLatin1String("\\par\n");
    }
    return out + QLatin1Char('}');
}

// Gives one entry per paragraph of RTF or plain text, with a \line inside a paragraph starting a
// new entry; empty input gives an empty list.
QStringList toPlainLines(const QString &rtf)
{
    QStringList lines;
    if (rtf.isEmpty())
        return lines;
    for (const Paragraph &p : parseAny(rtf))
        lines += p.text().split(QChar(QChar::LineSeparator));
    return lines;
}

// Each line of the text becomes a left-aligned paragraph under the same header write() uses, with
// no font family named.
QString fromPlainText(const QString &text)
{
    QString out = header(QString());
    for (const Paragraph &p : plainParagraphs(text))
        out += QStringLiteral("\\pard ") + escapeText(p.text()) + QLatin1String("\\par\n");
    return out + QLatin1Char('}');
}

} // namespace RtfCodec
