#include "designer/cReportsXml.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <algorithm>

namespace {

// The file as text for locating things in it, and how text positions map back to
// bytes: a UTF-8 file (or one that names no encoding) counts its UTF-8 bytes, any
// other encoding is taken byte for byte (the single-byte code pages keep markup
// and digits in ASCII, which is all that is ever replaced).
struct DecodedText
{
    QString text;
    qsizetype bomLength = 0;
    bool utf8 = true;

    qsizetype byteOffset(qsizetype charOffset) const
    {
        if (!utf8)
            return bomLength + charOffset;
        return bomLength + text.left(charOffset).toUtf8().size();
    }
};

QString declaredEncoding(const QByteArray &data)
{
    static const QRegularExpression re(QStringLiteral("^\\s*<\\?xml[^>]*encoding\\s*=\\s*[\"']([^\"']+)[\"']"));
    const QRegularExpressionMatch m = re.match(QString::fromLatin1(data.left(200)));
    return m.hasMatch() ? m.captured(1).trimmed().toLower() : QString();
}

DecodedText decode(const QByteArray &data)
{
    DecodedText d;
    QByteArray body = data;
    if (body.startsWith("\xEF\xBB\xBF")) {
        d.bomLength = 3;
        body = body.mid(3);
    }
    const QString encoding = declaredEncoding(body);
    d.utf8 = encoding.isEmpty() || encoding == QLatin1String("utf-8") || encoding == QLatin1String("utf8")
             || encoding == QLatin1String("us-ascii");
    d.text = d.utf8 ? QString::fromUtf8(body) : QString::fromLatin1(body);
    return d;
}

bool isInteger(const QString &text, int *value)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok, 10);
    if (ok && value)
        *value = v;
    return ok;
}

// A text element: exactly one child, and that child text.
bool holdsPlainText(const QDomElement &e)
{
    const QDomNodeList children = e.childNodes();
    return children.size() == 1 && (children.at(0).isText() || children.at(0).isCDATASection());
}

} // namespace

std::unique_ptr<TReportsXml> TReportsXml::Open(const QString &fileName, const QString &programDir, QString *error)
{
    std::unique_ptr<TReportsXml> catalogue(new TReportsXml);
    if (!catalogue->load(fileName, programDir, error))
        return nullptr;
    return catalogue;
}

TReportsXml::~TReportsXml()
{
    QString error;
    if (!WriteBack(&error))
        qWarning("%s", qPrintable(error));
}

bool TReportsXml::load(const QString &fileName, const QString &programDir, QString *error)
{
    m_fileName = fileName.trimmed();
    m_reportsDir = QDir(programDir).filePath(QStringLiteral("printer"));
    QFile file(m_fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(m_fileName, file.errorString());
        return false;
    }
    m_original = file.readAll();
    const DecodedText decoded = decode(m_original);
    QString message;
    int line = 0, column = 0;
    const bool parsed = decoded.utf8 ? m_document.setContent(m_original, &message, &line, &column)
                                     : m_document.setContent(decoded.text, &message, &line, &column);
    if (!parsed || m_document.documentElement().isNull()) {
        if (error)
            *error = QStringLiteral("%1 (%2:%3): %4").arg(m_fileName).arg(line).arg(column).arg(message);
        return false;
    }
    findLanguageSpan();
    ReadLanguage();
    return true;
}

void TReportsXml::findLanguageSpan()
{
    m_langStart = m_langEnd = -1;
    m_langSelfClosing = false;
    const DecodedText decoded = decode(m_original);
    QXmlStreamReader reader(decoded.text);
    int depth = 0;
    bool inside = false;
    qint64 contentStart = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            if (depth == 2 && m_langStart < 0 && !inside && reader.qualifiedName() == QLatin1String("LANGUAGE")) {
                inside = true;
                contentStart = reader.characterOffset();
                m_langTag = reader.qualifiedName().toString();
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (inside && depth == 2) {
                inside = false;
                // The reader stands after the end tag; the content ends where that tag begins.
                const qint64 after = reader.characterOffset();
                if (after == contentStart && decoded.text.mid(contentStart - 2, 2) == QLatin1String("/>")) {
                    m_langSelfClosing = true;
                    m_langStart = decoded.byteOffset(contentStart - 2);
                    m_langEnd = decoded.byteOffset(contentStart);
                } else {
                    const qsizetype contentEnd = decoded.text.lastIndexOf(QLatin1String("</"), after - 1);
                    if (contentEnd >= contentStart) {
                        m_langStart = decoded.byteOffset(contentStart);
                        m_langEnd = decoded.byteOffset(contentEnd);
                    }
                }
            }
            --depth;
        }
    }
    if (reader.hasError())
        m_langStart = m_langEnd = -1;
}

void TReportsXml::ReadLanguage()
{
    m_language = 1;
    const QDomElement language = m_document.documentElement().firstChildElement(QStringLiteral("LANGUAGE"));
    int value = 0;
    if (!language.isNull() && isInteger(language.text(), &value))
        m_language = value;
}

const QList<TReportItem *> &TReportsXml::GetReports()
{
    if (m_list.isEmpty())
        GetReportList();
    return m_list;
}

void TReportsXml::GetReportList()
{
    m_list.clear();
    m_items.clear();
    const QDomElement reports = m_document.documentElement().firstChildElement(QStringLiteral("REPORTS"));
    if (reports.isNull())
        return;
    for (QDomElement entry = reports.firstChildElement(); !entry.isNull(); entry = entry.nextSiblingElement()) {
        const QDomElement id = entry.firstChildElement(QStringLiteral("ID"));
        const QDomElement name = entry.firstChildElement(QStringLiteral("NAME"));
        const QDomElement file = entry.firstChildElement(QStringLiteral("FILE"));
        if (id.isNull() || name.isNull() || file.isNull() || !holdsPlainText(file))
            continue;
        // Catalogues written on Windows separate folders with backslashes.
        QString relative = file.text().trimmed();
        relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
        const QString path = m_reportsDir + QLatin1Char('/') + relative;
        if (!QFileInfo(path).isFile())
            continue;
        m_items.push_back(std::make_unique<TReportItem>(id.text().trimmed(), path, name.text().trimmed()));
        m_list.append(m_items.back().get());
    }
    std::stable_sort(m_list.begin(), m_list.end(), &TReportsXml::CompareReportIds);
}

bool TReportsXml::CompareReportIds(const TReportItem *a, const TReportItem *b)
{
    if (!a || !b)
        return false;
    int va = 0, vb = 0;
    const bool na = isInteger(a->ID, &va);
    const bool nb = isInteger(b->ID, &vb);
    if (na && nb)
        return va < vb;
    return na && !nb;
}

void TReportsXml::SetLanguage(int language)
{
    m_language = language;
    if (m_langStart < 0)
        return;
    m_languageSet = true;
    QDomElement element = m_document.documentElement().firstChildElement(QStringLiteral("LANGUAGE"));
    while (element.hasChildNodes())
        element.removeChild(element.firstChild());
    element.appendChild(m_document.createTextNode(QString::number(language)));
}

QByteArray TReportsXml::CurrentData() const
{
    if (!m_languageSet || m_langStart < 0)
        return m_original;
    const QByteArray number = QByteArray::number(m_language);
    QByteArray replacement = number;
    if (m_langSelfClosing)
        replacement = ">" + number + "</" + m_langTag.toUtf8() + ">";
    QByteArray data = m_original;
    data.replace(m_langStart, m_langEnd - m_langStart, replacement);
    return data;
}

bool TReportsXml::WriteBack(QString *error)
{
    const QByteArray data = CurrentData();
    if (data == m_original)
        return true;
    QSaveFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(m_fileName, file.errorString());
        return false;
    }
    m_original = data;
    m_languageSet = false;
    findLanguageSpan();
    return true;
}
