/*
 * Reads the designer's catalogue into a DOM tree, lists the entries whose layout file exists, and
 * writes a chosen language back by splicing bytes. The file is decoded first to check its encoding
 * and nesting depth before Qt's DOM parser sees it, and the raw bytes stay in m_original.
 * findLanguageSpan locates LANGUAGE's content both as text offsets and as byte offsets.
 * SetLanguage only flags a change, so CurrentData can rebuild the file from m_original with just
 * that span replaced. WriteBack decodes the result again and writes only when it equals the
 * expected text, then finds the span anew in the new bytes.
 */
#include "designer/cReportsXml.h"

#include "platform/codepage.h"
#include "platform/wholewrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <algorithm>

namespace {

// Deeper than any catalogue needs (root, REPORTS, entry, field), yet far below what
// would exhaust the stack when the document tree is built and freed.
constexpr int MaxDepth = 256;

// The file as text, in the encoding it declares, and how text positions map back to
// its bytes, so that LANGUAGE's text can be replaced in place.
struct DecodedText
{
    // The whole file after the byte-order mark, decoded; the offsets QXmlStreamReader reports
    // index into this string.
    QString text;
    // Bytes of the mark skipped before decoding, 0, 2, 3 or 4; byteOffset adds them back.
    qsizetype bomLength = 0;
    // Empty: UTF-8; otherwise the iconv name of the file's encoding.
    QByteArray encoding;
    // False when the encoding is unsupported or the bytes do not decode; error then says why and
    // text must not be used.
    bool ok = false;
    QString error;

    // Turns text back into bytes the same way the file was read, so lengths match the file's
    // bytes.
    QByteArray encode(const QString &part) const
    {
        if (encoding.isEmpty())
            return part.toUtf8();
        return CodePage::fromUnicode(part, encoding);
    }
    // Byte position of a text position: the mark plus the length of the encoded prefix. In a UTF-8
    // file with a mark, the prefix "<a>é" is 4 characters but 5 bytes, so offset 4 maps to 3 + 5 =
    // 8. Each call encodes the whole prefix again.
    qsizetype byteOffset(qsizetype charOffset) const { return bomLength + encode(text.left(charOffset)).size(); }
};

QString declaredEncoding(const QString &start)
{
    // Only a declaration at the very start counts, with optional leading whitespace; either quote
    // works, and the value between the quotes is captured, trimmed below.
    static const QRegularExpression re(QStringLiteral("^\\s*<\\?xml[^>]*encoding\\s*=\\s*[\"']([^\"']+)[\"']"));
    const QRegularExpressionMatch m = re.match(start);
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

bool isUtf8Name(const QString &name)
{
    const QString n = name.toLower();
    // ASCII names count as UTF-8, since ASCII text decodes the same; an empty name means no
    // declaration was found.
    return n.isEmpty() || n == QLatin1String("utf-8") || n == QLatin1String("utf8") || n == QLatin1String("us-ascii")
           || n == QLatin1String("ascii");
}

// The encoding comes from a byte-order mark, else from the declaration, else it is
// UTF-8 (XML's default). A file in an encoding that cannot be read is not read at all:
// guessing would garble names and drop entries whose file names hold such letters.
DecodedText decode(const QByteArray &data)
{
    DecodedText d;
    QByteArray body = data;
    QByteArray fixed;
    if (body.startsWith("\xEF\xBB\xBF")) {
        d.bomLength = 3;
    } else if (body.startsWith(QByteArray("\xFF\xFE\x00\x00", 4))) {
        d.bomLength = 4;
        fixed = "UTF-32LE";
    } else if (body.startsWith(QByteArray("\x00\x00\xFE\xFF", 4))) {
        d.bomLength = 4;
        fixed = "UTF-32BE";
    } else if (body.startsWith("\xFF\xFE")) {
        d.bomLength = 2;
        fixed = "UTF-16LE";
    } else if (body.startsWith("\xFE\xFF")) {
        d.bomLength = 2;
        fixed = "UTF-16BE";
    } else if (body.startsWith(QByteArray("<\x00?\x00", 4))) {
        fixed = "UTF-16LE";
    } else if (body.startsWith(QByteArray("\x00<\x00?", 4))) {
        fixed = "UTF-16BE";
    }
    body = body.mid(d.bomLength);
    // Only files with no mark, or with the three-byte mark, and no UTF-16 detection reach the
    // declaration.
    if (fixed.isEmpty()) {
        // The first 200 bytes are read as Latin-1 only to find the declaration, which any
        // ASCII-compatible encoding spells the same way.
        const QString name = declaredEncoding(QString::fromLatin1(body.left(200)));
        // With the three-byte mark the file is read as UTF-8 whatever it declares.
        if (!isUtf8Name(name) && !(d.bomLength == 3)) {
            fixed = name.toLatin1();
            if (!CodePage::isSupported(fixed)) {
                d.error = QStringLiteral("the encoding \"%1\" cannot be read").arg(name);
                return d;
            }
        }
    }
    d.encoding = fixed;
    if (fixed.isEmpty()) {
        // Stateless decoding of the whole body; hasError catches any invalid sequence, and the
        // file is refused rather than read with replacement characters.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        d.text = utf8.decode(body);
        if (utf8.hasError()) {
            d.error = QStringLiteral("the file is not valid UTF-8");
            return d;
        }
    } else {
        bool ok = false;
        // ok false means the bytes did not convert, and the file is refused.
        d.text = CodePage::toUnicode(body, fixed, &ok);
        if (!ok) {
            d.error = QStringLiteral("the encoding \"%1\" cannot be read").arg(QString::fromLatin1(fixed));
            return d;
        }
    }
    d.ok = true;
    return d;
}

// Nesting deeper than MaxDepth, or an XML error, found without building a tree.
bool tooDeep(const QString &text)
{
    // Counts depth only: each start tag adds one, each end tag removes one, and the scan stops at
    // the first element beyond MaxDepth, before QDomDocument builds any tree.
    QXmlStreamReader reader(text);
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement && ++depth > MaxDepth)
            return true;
        if (token == QXmlStreamReader::EndElement)
            --depth;
    }
    return false;
}

bool isInteger(const QString &text, int *value)
{
    bool ok = false;
    // Base 10 after trimming: " 3 " gives 3; "3a", an empty string and values beyond int's range
    // fail and leave *value untouched.
    const int v = text.trimmed().toInt(&ok, 10);
    if (ok && value)
        *value = v;
    return ok;
}

// A text element: exactly one child, and that child text.
bool holdsPlainText(const QDomElement &e)
{
    const QDomNodeList children = e.childNodes();
    // Refuses an empty element (no children) and text split by a comment, which gives three
    // children.
    return children.size() == 1 && (children.at(0).isText() || children.at(0).isCDATASection());
}

} // namespace

std::unique_ptr<TReportsXml> TReportsXml::Open(const QString &fileName, const QString &programDir, QString *error)
{
    // The constructor is private, so a catalogue object exists for callers only after a successful
    // load.
    std::unique_ptr<TReportsXml> catalogue(new TReportsXml);
    if (!catalogue->load(fileName, programDir, error))
        return nullptr;
    return catalogue;
}

TReportsXml::~TReportsXml()
{
    // Saving happens on destruction; a failure cannot be returned from here, so it is only logged.
    QString error;
    if (!WriteBack(&error))
        qWarning("%s", qPrintable(error));
}

bool TReportsXml::load(const QString &fileName, const QString &programDir, QString *error)
{
    // The path is trimmed once here; WriteBack later writes to this same path.
    m_fileName = fileName.trimmed();
    // Layouts are looked up in the folder "printer" beside the program until SetReportsDir changes
    // it.
    m_reportsDir = QDir(programDir).filePath(QStringLiteral("printer"));
    QFile file(m_fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(m_fileName, file.errorString());
        return false;
    }
    // The raw bytes are kept: every later write starts from them, never from the DOM.
    m_original = file.readAll();
    const DecodedText decoded = decode(m_original);
    // The depth check runs on the decoded text before setContent, so a deeply nested file is
    // refused without building its tree.
    if (!decoded.ok || tooDeep(decoded.text)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(m_fileName,
                                                  decoded.ok ? QStringLiteral("elements nested too deeply") : decoded.error);
        return false;
    }
    QString message;
    int line = 0, column = 0;
    // The DOM gets text that is already decoded, so its own encoding detection plays no part.
    const bool parsed = m_document.setContent(decoded.text, &message, &line, &column);
    // A file that parses but has no root element is refused too.
    if (!parsed || m_document.documentElement().isNull()) {
        if (error)
            *error = QStringLiteral("%1 (%2:%3): %4").arg(m_fileName).arg(line).arg(column).arg(message);
        return false;
    }
    // The span comes from the raw bytes, independently of the DOM that ReadLanguage reads.
    findLanguageSpan();
    ReadLanguage();
    return true;
}

void TReportsXml::findLanguageSpan()
{
    // Reset first: on any failure below the span stays -1 and SetLanguage leaves the file alone.
    m_langStart = m_langEnd = -1;
    m_langSelfClosing = false;
    const DecodedText decoded = decode(m_original);
    if (!decoded.ok)
        return;
    QXmlStreamReader reader(decoded.text);
    int depth = 0;
    bool inside = false;
    qint64 contentStart = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            // Depth 2 is a direct child of the root; only the first LANGUAGE whose span is found
            // is taken.
            if (depth == 2 && m_langStart < 0 && !inside && reader.qualifiedName() == QLatin1String("LANGUAGE")) {
                inside = true;
                // After a start tag the reader stands just past its ">", which is where the
                // content begins.
                contentStart = reader.characterOffset();
                m_langTag = reader.qualifiedName().toString();
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (inside && depth == 2) {
                inside = false;
                // The reader stands after the end tag; the content ends where that tag begins.
                const qint64 after = reader.characterOffset();
                // A self-closing element reports its end at the same offset as its start, right
                // after "/>". The span is then those two characters, later replaced by ">N</" plus
                // the tag and ">", so <LANGUAGE/> becomes <LANGUAGE>2</LANGUAGE>.
                if (after == contentStart && decoded.text.mid(contentStart - 2, 2) == QLatin1String("/>")) {
                    m_langSelfClosing = true;
                    m_langCharStart = contentStart - 2;
                    m_langCharEnd = contentStart;
                    m_langStart = decoded.byteOffset(contentStart - 2);
                    m_langEnd = decoded.byteOffset(contentStart);
                } else {
                    // The last "</" before the reader's position begins the end tag. In
                    // <LANGUAGE>1</LANGUAGE> the span is just "1"; in <LANGUAGE></LANGUAGE> it is
                    // empty and the number is inserted there.
                    const qsizetype contentEnd = decoded.text.lastIndexOf(QLatin1String("</"), after - 1);
                    if (contentEnd >= contentStart) {
                        m_langCharStart = contentStart;
                        m_langCharEnd = contentEnd;
                        m_langStart = decoded.byteOffset(contentStart);
                        m_langEnd = decoded.byteOffset(contentEnd);
                    }
                }
            }
            --depth;
        }
    }
    // Any XML error anywhere in the file drops the span, so the language is then never written to
    // the file.
    if (reader.hasError())
        m_langStart = m_langEnd = -1;
}

void TReportsXml::ReadLanguage()
{
    // Polish (1) unless the first LANGUAGE child of the root holds an integer; text() joins all
    // the text inside the element.
    m_language = 1;
    const QDomElement language = m_document.documentElement().firstChildElement(QStringLiteral("LANGUAGE"));
    int value = 0;
    if (!language.isNull() && isInteger(language.text(), &value))
        m_language = value;
}

const QList<TReportItem *> &TReportsXml::GetReports()
{
    // Built on first use; a catalogue with no usable entries is scanned again on every call.
    if (m_list.isEmpty())
        GetReportList();
    return m_list;
}

void TReportsXml::GetReportList()
{
    m_list.clear();
    // Clearing m_items frees every item, so pointers handed out before, including those stored in
    // the window's list rows, no longer point to live items.
    m_items.clear();
    const QDomElement reports = m_document.documentElement().firstChildElement(QStringLiteral("REPORTS"));
    if (reports.isNull())
        return;
    // Every element child of REPORTS counts as an entry, whatever its tag.
    for (QDomElement entry = reports.firstChildElement(); !entry.isNull(); entry = entry.nextSiblingElement()) {
        const QDomElement id = entry.firstChildElement(QStringLiteral("ID"));
        const QDomElement name = entry.firstChildElement(QStringLiteral("NAME"));
        const QDomElement file = entry.firstChildElement(QStringLiteral("FILE"));
        // An entry is skipped when ID, NAME or FILE is missing, or when FILE holds anything but a
        // single text node.
        if (id.isNull() || name.isNull() || file.isNull() || !holdsPlainText(file))
            continue;
        // Catalogues written on Windows separate folders with backslashes.
        QString relative = file.text().trimmed();
        relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
        // A reports folder /opt/q/printer and FILE "sub\a.fr3" give /opt/q/printer/sub/a.fr3,
        // which is kept only if that file exists.
        const QString path = m_reportsDir + QLatin1Char('/') + relative;
        if (!QFileInfo(path).isFile())
            continue;
        // m_items owns each item; m_list holds the same pointers and is the one that gets sorted.
        m_items.push_back(std::make_unique<TReportItem>(id.text().trimmed(), path, name.text().trimmed()));
        m_list.append(m_items.back().get());
    }
    // Stable, so the comparator's equal cases keep catalogue order: IDs "10", "x", "2" sort to
    // "2", "10", "x", by number and not as text.
    std::stable_sort(m_list.begin(), m_list.end(), &TReportsXml::CompareReportIds);
}

bool TReportsXml::CompareReportIds(const TReportItem *a, const TReportItem *b)
{
    // A null never sorts before anything, which keeps the ordering strict.
    if (!a || !b)
        return false;
    int va = 0, vb = 0;
    const bool na = isInteger(a->ID, &va);
    const bool nb = isInteger(b->ID, &vb);
    if (na && nb)
        return va < vb;
    // Numeric IDs come before non-numeric ones, and two non-numeric IDs are equivalent.
    return na && !nb;
}

void TReportsXml::SetLanguage(int language)
{
    // The in-memory language changes in every case; without a found span the file stays as it is.
    m_language = language;
    if (m_langStart < 0)
        return;
    // This flag is what makes CurrentData splice the new number into the bytes.
    m_languageSet = true;
    QDomElement element = m_document.documentElement().firstChildElement(QStringLiteral("LANGUAGE"));
    // The DOM element is emptied and given only the number, so a later ReadLanguage returns it.
    while (element.hasChildNodes())
        element.removeChild(element.firstChild());
    element.appendChild(m_document.createTextNode(QString::number(language)));
}

QByteArray TReportsXml::CurrentData() const
{
    // With no language set, or no span, the file's bytes are returned unchanged.
    if (!m_languageSet || m_langStart < 0)
        return m_original;
    // The new text in the file's own encoding (two bytes a digit in UTF-16).
    const DecodedText decoded = decode(m_original);
    if (!decoded.ok)
        return m_original;
    const QString number = QString::number(m_language);
    const QByteArray replacement = decoded.encode(
        m_langSelfClosing ? QLatin1Char('>') + number + QStringLiteral("</") + m_langTag + QLatin1Char('>') : number);
    QByteArray data = m_original;
    // The replacement works on byte positions, so every byte outside the span is kept exactly,
    // e.g. a span "1" replaced by "3".
    data.replace(m_langStart, m_langEnd - m_langStart, replacement);
    return data;
}

bool TReportsXml::WriteBack(QString *error)
{
    const QByteArray data = CurrentData();
    // Nothing to write when no change was made or the same number was stored again.
    if (data == m_original)
        return true;
    // The bytes are changed in place: write them only when they read back as exactly
    // the old text with the new language, never as a file garbled by a wrong offset.
    const DecodedText before = decode(m_original);
    const DecodedText after = decode(data);
    const QString number = QString::number(m_language);
    // The expected text is built from the character offsets, independently of the byte offsets
    // CurrentData used, so a wrong byte offset shows up as a mismatch.
    const QString expected = before.text.left(m_langCharStart)
                             + (m_langSelfClosing ? QLatin1Char('>') + number + QStringLiteral("</") + m_langTag + QLatin1Char('>')
                                                  : number)
                             + before.text.mid(m_langCharEnd);
    if (!after.ok || after.text != expected) {
        if (error)
            *error = QStringLiteral("%1: the language could not be stored in this file's encoding").arg(m_fileName);
        return false;
    }
    // An empty string from saveWhole means the write succeeded.
    const QString notWritten = saveWhole(m_fileName, data);
    if (!notWritten.isEmpty()) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(m_fileName, notWritten);
        return false;
    }
    // The written bytes become the new original and the flag is cleared, so a later call, such as
    // the destructor's, writes nothing more.
    m_original = data;
    m_languageSet = false;
    // The span moves when the byte count changes, e.g. a self-closing element gained an end tag,
    // so it is found again in the new bytes.
    findLanguageSpan();
    return true;
}
