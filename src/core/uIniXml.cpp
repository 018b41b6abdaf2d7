#include "core/uIniXml.h"

#include "platform/exceptionsink.h"
#include "platform/language.h"
#include "platform/wholewrite.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>
#include <QTextStream>
#include <QXmlStreamReader>

#include <optional>

namespace {
constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

bool isValidElementName(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_.\\-]*$"));
    return re.match(name).hasMatch();
}

// The first character of the text XML does not allow anywhere (outside #x9, #xA, #xD,
// #x20-#xD7FF, #xE000-#xFFFD and the planes above), or -1 when there is none.
qsizetype forbiddenCharAt(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        if (QChar::isHighSurrogate(u) && i + 1 < text.size() && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            ++i;
            continue;
        }
        const bool allowed =
            u == 0x9 || u == 0xA || u == 0xD || (u >= 0x20 && u <= 0xD7FF) || (u >= 0xE000 && u <= 0xFFFD);
        if (!allowed)
            return i;
    }
    return -1;
}

// A character as a reader can name it, also one that shows nothing: "U+0000".
QString codePointText(uint u)
{
    return QStringLiteral("U+%1").arg(u, 4, 16, QLatin1Char('0')).toUpper();
}

// The encoding the file's declaration names; empty without one.
QString declaredEncoding(const QByteArray &content)
{
    QXmlStreamReader reader(content);
    return reader.readNext() == QXmlStreamReader::StartDocument ? reader.documentEncoding().toString() : QString();
}

// The text the file holds, read in the encoding it declares (UTF-8 without a declaration
// or a byte-order mark); empty when that encoding is unknown.
QString decodedContent(const QByteArray &content)
{
    const QString encoding = declaredEncoding(content);
    std::optional<QStringConverter::Encoding> known = QStringConverter::encodingForData(content);
    QStringDecoder decoder = !encoding.isEmpty() ? QStringDecoder(qPrintable(encoding))
                             : known             ? QStringDecoder(*known)
                                                 : QStringDecoder(QStringConverter::Utf8);
    return decoder.isValid() ? decoder.decode(content) : QString();
}

// The character at a line and column (both counted from 1) of the text, or -1.
int charAt(const QString &text, int line, int column)
{
    qsizetype start = 0;
    for (int l = 1; l < line; ++l) {
        start = text.indexOf(u'\n', start);
        if (start < 0)
            return -1;
        ++start;
    }
    const qsizetype at = start + column - 1;
    const qsizetype end = text.indexOf(u'\n', start);
    return column >= 1 && at < text.size() && (end < 0 || at < end) ? text.at(at).unicode() : -1;
}

// The first character XML forbids in a node's name or text (-1: none). The parser lets
// some through (in a processing instruction's name, say); a file that holds one would be
// written back as a file the next read refuses.
int forbiddenChar(const QDomNode &root)
{
    QList<QDomNode> pending{root};
    while (!pending.isEmpty()) {
        const QDomNode node = pending.takeLast();
        QStringList texts{node.nodeName(), node.nodeValue()};
        const QDomNamedNodeMap attributes = node.attributes();
        for (int i = 0; i < attributes.count(); ++i)
            texts << attributes.item(i).nodeName() << attributes.item(i).nodeValue();
        for (const QString &text : std::as_const(texts)) {
            const qsizetype at = forbiddenCharAt(text);
            if (at >= 0)
                return text.at(at).unicode();
        }
        for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling())
            pending.append(child);
    }
    return -1;
}
} // namespace

QByteArray TIniXml::InitialContent()
{
    return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<CONFIGURATION>\r\n</CONFIGURATION>\r\n");
}

TIniXml::TIniXml(const QString &fileName) : m_fileName(fileName.trimmed())
{
    if (!QFile::exists(m_fileName)) {
        QFile file(m_fileName);
        // The settings file holds database credentials: its owner alone may read it.
        if (!file.open(QIODevice::WriteOnly, kOwnerOnly) || file.write(InitialContent()) != InitialContent().size()) {
            m_errorString = file.errorString();
            return;
        }
    }
    QFile file(m_fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        m_errorString = file.errorString();
        return;
    }
    if (file.size() > MaxFileSize) {
        throw TException(Lang::text("Plik ustawień %1 jest za duży (%2 bajtów; odczytywanych jest najwyżej %3).",
                                    "The settings file %1 is too large (%2 bytes; at most %3 are read).",
                                    "Die Einstellungsdatei %1 ist zu groß (%2 Bytes; höchstens %3 werden gelesen).",
                                    "El archivo de configuración %1 es demasiado grande (%2 bytes; se leen como "
                                    "máximo %3).")
                             .arg(m_fileName)
                             .arg(file.size())
                             .arg(MaxFileSize),
                         QStringLiteral("EDOMParseError"));
    }
    const QByteArray content = file.readAll();
    checkDepth(content);
    checkEncoding(content);
    QString error;
    int line = 0;
    int column = 0;
    if (!m_document.setContent(content, &error, &line, &column)) {
        // The parser quotes what it refused, control characters included; one that it
        // leaves out of its text (it reads "Unexpected ''.") is named from the file.
        QString shown;
        for (const QChar c : std::as_const(error))
            shown += c.unicode() < 0x20 ? codePointText(c.unicode()) : QString(c);
        const int refused = charAt(decodedContent(content), line, column);
        if (refused >= 0 && forbiddenCharAt(QString(QChar(refused))) == 0
            && !shown.contains(codePointText(uint(refused)))) {
            const QString name = codePointText(uint(refused));
            if (shown.contains(QLatin1String("''")))
                shown.replace(QLatin1String("''"), QLatin1Char('\'') + name + QLatin1Char('\''));
            else
                shown += QStringLiteral(" (%1)").arg(name);
        }
        throw TException(Lang::text("Plik ustawień %1 nie jest poprawnym plikiem XML (wiersz %2, kolumna %3: %4).",
                                    "The settings file %1 is not valid XML (line %2, column %3: %4).",
                                    "Die Einstellungsdatei %1 ist kein gültiges XML (Zeile %2, Spalte %3: %4).",
                                    "El archivo de configuración %1 no es un XML válido (línea %2, columna %3: %4).")
                             .arg(m_fileName)
                             .arg(line)
                             .arg(column)
                             .arg(shown),
                         QStringLiteral("EDOMParseError"));
    }
    const int forbidden = forbiddenChar(m_document);
    if (forbidden >= 0) {
        throw TException(Lang::text("Plik ustawień %1 nie jest poprawnym plikiem XML (zawiera znak U+%2, którego XML "
                                    "nie dopuszcza).",
                                    "The settings file %1 is not valid XML (it holds the character U+%2, which XML "
                                    "does not allow).",
                                    "Die Einstellungsdatei %1 ist kein gültiges XML (sie enthält das Zeichen U+%2, das "
                                    "XML nicht zulässt).",
                                    "El archivo de configuración %1 no es un XML válido (contiene el carácter U+%2, "
                                    "que XML no admite).")
                             .arg(m_fileName)
                             .arg(codePointText(uint(forbidden)).mid(2)),
                         QStringLiteral("EDOMParseError"));
    }
    if (m_document.documentElement().isNull()) {
        throw TException(Lang::text("Plik ustawień %1 nie ma elementu głównego.",
                                    "The settings file %1 has no root element.",
                                    "Die Einstellungsdatei %1 hat kein Wurzelelement.",
                                    "El archivo de configuración %1 no tiene elemento raíz.")
                             .arg(m_fileName),
                         QStringLiteral("EDOMParseError"));
    }
    m_hasDocument = true;
    m_isError = false;
}

void TIniXml::checkDepth(const QByteArray &content) const
{
    // Writing and freeing a document recurse once per level: a file nested deeper than
    // any settings file could be is refused before it is parsed.
    QXmlStreamReader reader(content);
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement && ++depth > MaxDepth) {
            throw TException(Lang::text("Plik ustawień %1 jest zagnieżdżony zbyt głęboko (wiersz %2, kolumna %3: "
                                        "więcej niż %4 poziomów).",
                                        "The settings file %1 is nested too deeply (line %2, column %3: more than %4 "
                                        "levels).",
                                        "Die Einstellungsdatei %1 ist zu tief verschachtelt (Zeile %2, Spalte %3: mehr "
                                        "als %4 Ebenen).",
                                        "El archivo de configuración %1 está anidado a demasiada profundidad (línea "
                                        "%2, columna %3: más de %4 niveles).")
                                 .arg(m_fileName)
                                 .arg(reader.lineNumber())
                                 .arg(reader.columnNumber())
                                 .arg(MaxDepth),
                             QStringLiteral("EDOMParseError"));
        }
        if (token == QXmlStreamReader::EndElement)
            --depth;
    }
}

void TIniXml::checkEncoding(const QByteArray &content) const
{
    // The parser reads a byte that the declared encoding has no character for as U+FFFD,
    // which XML allows: a NUL or a U+001E, refused in a UTF-8 file, would pass unseen and
    // the next save would write U+FFFD in its place. A file that is not wholly the text
    // it declares is refused as it is. Without a declaration the file is UTF-8, whose
    // wrong bytes the parser refuses itself; an encoding it does not know, too.
    const QString encoding = declaredEncoding(content);
    if (encoding.isEmpty())
        return;
    QStringDecoder decoder(qPrintable(encoding));
    if (!decoder.isValid())
        return;
    // Decoded only to learn whether the decoder met such a byte.
    const QString decoded = decoder.decode(content);
    Q_UNUSED(decoded)
    if (decoder.hasError()) {
        throw TException(Lang::text("Plik ustawień %1 nie jest poprawnym plikiem XML (deklaruje kodowanie %2, a część "
                                    "jego bajtów nie jest znakami %2).",
                                    "The settings file %1 is not valid XML (it declares the encoding %2, and some of "
                                    "its bytes are no %2 characters).",
                                    "Die Einstellungsdatei %1 ist kein gültiges XML (sie gibt die Kodierung %2 an, "
                                    "doch einige ihrer Bytes sind keine %2-Zeichen).",
                                    "El archivo de configuración %1 no es un XML válido (declara la codificación %2 y "
                                    "algunos de sus bytes no son caracteres %2).")
                             .arg(m_fileName, encoding),
                         QStringLiteral("EDOMParseError"));
    }
}

TIniXml::~TIniXml()
{
    if (m_changed && !Save())
        ExceptionSink::report(m_errorString, QStringLiteral("EFCreateError"));
}

bool TIniXml::Save()
{
    if (!m_hasDocument || !m_changed)
        return true;
    QSaveFile file(m_fileName);
    // Unbuffered, so that a short write on a full disk shows in write()'s count
    // instead of being lost in a flush that reports success.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        m_errorString = QStringLiteral("Cannot write %1: %2").arg(m_fileName, file.errorString());
        return false;
    }
    // The declaration is written by hand so that it keeps the form of a new file.
    QByteArray bytes = QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    for (QDomNode node = m_document.firstChild(); !node.isNull(); node = node.nextSibling()) {
        if (node.isProcessingInstruction())
            continue;
        QString text;
        QTextStream stream(&text);
        node.save(stream, 2);
        bytes += text.toUtf8();
    }
    const QString notWritten = writeWhole(file, bytes);
    if (!notWritten.isEmpty()) {
        m_errorString = QStringLiteral("Cannot write %1: %2.").arg(m_fileName, notWritten);
        file.cancelWriting();
        return false;
    }
    // The new file would take over the mode of the old one; it holds credentials, so
    // whatever mode the old one had, only its owner may read the new one.
    file.setPermissions(kOwnerOnly);
    if (!file.commit()) {
        m_errorString = QStringLiteral("Cannot write %1: %2").arg(m_fileName, file.errorString());
        return false;
    }
    const QFileDevice::Permissions shared = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    if ((QFile::permissions(m_fileName) & shared) && !QFile::setPermissions(m_fileName, kOwnerOnly))
        ExceptionSink::report(QStringLiteral("Cannot make %1 readable by its owner only.").arg(m_fileName),
                              QStringLiteral("EFCreateError"));
    m_changed = false;
    return true;
}

void TIniXml::SplitPath(const QString &path, QStringList &list) const
{
    list = path.split(Delimiter(), Qt::SkipEmptyParts);
}

QDomElement TIniXml::FindNode(const QString &path)
{
    m_isError = true;
    if (!m_hasDocument)
        return QDomElement();
    QDomElement current = m_document.documentElement();
    if (path.trimmed().isEmpty()) {
        m_isError = false;
        return current;
    }
    QStringList names;
    SplitPath(path, names);
    for (const QString &rawName : std::as_const(names)) {
        const QString name = rawName.trimmed();
        if (name.isEmpty())
            continue;
        QDomElement child = current.firstChildElement(name);
        if (child.isNull()) {
            if (!isValidElementName(name)) {
                ExceptionSink::report(QStringLiteral("'%1' is not a valid settings element name").arg(name),
                                      QStringLiteral("EDOMError"));
                return QDomElement();
            }
            child = m_document.createElement(name);
            current.appendChild(child);
            m_changed = true;
        }
        current = child;
    }
    m_isError = false;
    return current;
}

bool TIniXml::readText(const QString &path, QString &text)
{
    if (!m_hasDocument || m_isError)
        return false;
    const QDomElement element = FindNode(path);
    if (element.isNull() || !element.firstChildElement().isNull())
        return false;
    text = element.text().trimmed();
    return true;
}

QString TIniXml::ReadString(const QString &path)
{
    QString text;
    return readText(path, text) ? text : QString();
}

int TIniXml::ReadInteger(const QString &path, int defaultValue)
{
    QString text;
    if (!readText(path, text))
        return defaultValue;
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : defaultValue;
}

bool TIniXml::ReadBool(const QString &path)
{
    return ReadInteger(path, 0) > 0;
}

double TIniXml::ReadFloat(const QString &path)
{
    QString text;
    if (!readText(path, text))
        return 0.0;
    bool ok = false;
    const double value = QLocale().toDouble(text, &ok);
    return ok ? value : 0.0;
}

bool TIniXml::WriteString(const QString &path, const QString &value)
{
    if (!m_hasDocument || m_isError)
        return false;
    QDomElement element = FindNode(path);
    if (element.isNull())
        return false;
    if (element.firstChildElement().isNull() && element.text() == value)
        return true;
    while (!element.firstChild().isNull())
        element.removeChild(element.firstChild());
    if (!value.isEmpty())
        element.appendChild(m_document.createTextNode(value));
    m_changed = true;
    return true;
}

bool TIniXml::WriteInteger(const QString &path, int value)
{
    return WriteString(path, QString::number(value));
}

bool TIniXml::WriteBool(const QString &path, bool value)
{
    return WriteString(path, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TIniXml::WriteFloat(const QString &path, double value)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return WriteString(path, locale.toString(value, 'g', 15));
}
