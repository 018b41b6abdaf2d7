/*
 * Saves report layouts as indented XML and reads them back, and keeps a layout's pages, variables
 * and object names. Writing walks layout, pages, bands and components, and turns each object's
 * stored, writable Qt properties into attributes, leaving out those equal to a freshly constructed
 * object of the same class. Image and text properties become child elements. Loading reads into a
 * separate layout and moves the result into this one only after the whole document and validate()
 * have passed, so a failed load leaves the current layout as it was. The writer and reader find
 * properties through the same helpers, so what is written can be read back.
 */
#include "report/reportlayout.h"

#include "platform/wholewrite.h"
#include "report/reporttexts.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QMetaEnum>
#include <QMetaProperty>
#include <QSet>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The reader refuses any other root name, and it is the parent name given in messages about
// unknown elements under the root.
const QLatin1String RootElement("ReportLayout");

// Properties that are written as child elements rather than attributes.
bool isChildProperty(const QMetaProperty &p)
{
    // These two kinds are skipped by the attribute code on both sides: images go into an Image
    // child as base64 PNG, and a QString property named "text" goes into a Text child.
    return p.metaType().id() == QMetaType::QImage
           || (p.metaType().id() == QMetaType::QString && qstrcmp(p.name(), "text") == 0);
}

// Stored properties of an object, past QObject's own.
QList<QMetaProperty> storedProperties(const QObject *object)
{
    QList<QMetaProperty> list;
    const QMetaObject *mo = object->metaObject();
    // Starting at QObject's own property count leaves out objectName. Requiring stored and
    // writable keeps to properties that the reader can write back.
    for (int i = QObject::staticMetaObject.propertyCount(); i < mo->propertyCount(); ++i) {
        const QMetaProperty p = mo->property(i);
        if (p.isStored() && p.isWritable())
            list << p;
    }
    return list;
}

// The page attributes that together give the sheet's size.
const char *const PaperProperties[] = {"paperSize", "paperWidth", "paperHeight"};

bool isPaperProperty(const char *name)
{
    // Plain C-string comparison against the three names, used to decide which attributes are
    // written together.
    for (const char *p : PaperProperties)
        if (qstrcmp(p, name) == 0)
            return true;
    return false;
}

// Joined with spaces, e.g. a bold italic font gives "bold italic" and a plain one gives an empty
// text; applyAttributes reads the same words back.
QString fontStyleText(const QFont &font)
{
    QStringList parts;
    if (font.bold())
        parts << QStringLiteral("bold");
    if (font.italic())
        parts << QStringLiteral("italic");
    if (font.underline())
        parts << QStringLiteral("underline");
    if (font.strikeOut())
        parts << QStringLiteral("strikeout");
    return parts.join(QLatin1Char(' '));
}

QString numberText(double v)
{
    // Twelve significant digits in 'g' form, e.g. 0.1 + 0.2 is written as "0.3" and 1e20 as
    // "1e+20".
    return QString::number(v, 'g', 12);
}

// Attribute texts of one property (a font gives three: family, size, style).
QList<QPair<QString, QString>> attributeTexts(const QMetaProperty &p, const QVariant &value)
{
    const QString name = QLatin1String(p.name());
    if (p.isEnumType()) {
        // Enums are written by key name so the reader can use keyToValue; a value with no key is
        // written as its number.
        const char *key = p.enumerator().valueToKey(value.toInt());
        return {{name, key ? QLatin1String(key) : QString::number(value.toInt())}};
    }
    switch (p.metaType().id()) {
    case QMetaType::Bool:
        return {{name, value.toBool() ? QStringLiteral("true") : QStringLiteral("false")}};
    case QMetaType::Int:
        return {{name, QString::number(value.toInt())}};
    case QMetaType::Double:
        return {{name, numberText(value.toDouble())}};
    case QMetaType::QColor: {
        const QColor c = value.value<QColor>();
        if (!c.isValid())
            return {{name, QStringLiteral("none")}};
        // Opaque colours are written as #rrggbb and others as #aarrggbb; an invalid colour is
        // written as "none", which convert() turns back into an invalid QColor.
        return {{name, c.alpha() == 255 ? c.name(QColor::HexRgb) : c.name(QColor::HexArgb)}};
    }
    case QMetaType::QFont: {
        const QFont f = value.value<QFont>();
        // A font becomes three attributes named from the property, e.g. "font", "fontSize",
        // "fontStyle"; applyAttributes splits them again by this prefix.
        return {{name, f.family()},
                {name + QLatin1String("Size"), numberText(f.pointSizeF())},
                {name + QLatin1String("Style"), fontStyleText(f)}};
    }
    default:
        return {{name, value.toString()}};
    }
}

class Writer
{
public:
    explicit Writer(QByteArray *out) : m_xml(out)
    {
        m_xml.setAutoFormatting(true);
        m_xml.setAutoFormattingIndent(2);
    }

    // Sections come in the order variables, data sets, then pages, and empty lists are left out.
    // The reader accepts the root's children in any order.
    void write(const ReportLayout &layout)
    {
        m_xml.writeStartDocument();
        m_xml.writeStartElement(RootElement);
        m_xml.writeAttribute(QStringLiteral("version"), QString::number(ReportLayout::FormatVersion));
        if (!layout.title().isEmpty())
            m_xml.writeAttribute(QStringLiteral("title"), layout.title());
        if (!layout.variables().isEmpty()) {
            m_xml.writeStartElement(QStringLiteral("Variables"));
            for (const ReportLayout::Variable &v : layout.variables()) {
                m_xml.writeStartElement(QStringLiteral("Variable"));
                m_xml.writeAttribute(QStringLiteral("name"), v.name);
                // Only the text form of a variable is stored, so a variable holding the number 5
                // reads back as the text "5".
                m_xml.writeCharacters(v.value.toString());
                m_xml.writeEndElement();
            }
            m_xml.writeEndElement();
        }
        if (!layout.dataSets().isEmpty()) {
            m_xml.writeStartElement(QStringLiteral("DataSets"));
            for (const ReportLayout::DataSetInfo &d : layout.dataSets()) {
                m_xml.writeStartElement(QStringLiteral("DataSet"));
                m_xml.writeAttribute(QStringLiteral("name"), d.name);
                for (const QString &field : d.fields) {
                    m_xml.writeEmptyElement(QStringLiteral("Field"));
                    m_xml.writeAttribute(QStringLiteral("name"), field);
                }
                m_xml.writeEndElement();
            }
            m_xml.writeEndElement();
        }
        // Each writeObjectStart leaves its element open so that the bands and components written
        // next are nested inside it; the matching writeEndElement closes it.
        for (const ReportPage *page : layout.pages()) {
            writeObjectStart(page);
            for (const ReportBand *band : page->bands()) {
                writeObjectStart(band);
                for (const ReportComponent *object : band->objects()) {
                    writeObjectStart(object);
                    m_xml.writeEndElement();
                }
                m_xml.writeEndElement();
            }
            m_xml.writeEndElement();
        }
        m_xml.writeEndElement();
        m_xml.writeEndDocument();
    }

private:
    void writeObjectStart(const ReportObject *object)
    {
        // The reader only knows the element names Page, Band, Memo, Picture, Line and Shape, so
        // typeName() must give one of these.
        m_xml.writeStartElement(object->typeName());
        m_xml.writeAttribute(QStringLiteral("name"), object->name());
        // A fresh object of the same class tells which values are defaults.
        std::unique_ptr<QObject> defaults(object->metaObject()->newInstance(Q_ARG(QObject *, nullptr)));
        const QList<QMetaProperty> props = storedProperties(object);
        // A paper code stands for its own width and height, so the three are written
        // together: "A5, 210 x 148" must not come back as A5's 148 x 210 with only the
        // height that differed from the default.
        bool paperWritten = false;
        // One of the three differing from the default is enough to write all three, even those
        // that equal it.
        if (defaults && qobject_cast<const ReportPage *>(object)) {
            for (const char *name : PaperProperties)
                if (object->property(name) != defaults->property(name))
                    paperWritten = true;
        }
        for (const QMetaProperty &p : props) {
            // The name is written above, always and even when empty, so it is not repeated here.
            if (qstrcmp(p.name(), "name") == 0 || isChildProperty(p))
                continue;
            const auto texts = attributeTexts(p, p.read(object));
            const auto defaultTexts = defaults ? attributeTexts(p, p.read(defaults.get()))
                                               : QList<QPair<QString, QString>>();
            const bool always = paperWritten && isPaperProperty(p.name());
            for (int i = 0; i < texts.size(); ++i) {
                // Texts are compared rather than values, so a font counts per part: with only the
                // size changed, only the size attribute is written. With no default object,
                // defaultTexts is empty and nothing is skipped.
                if (!always && i < defaultTexts.size() && defaultTexts.at(i).second == texts.at(i).second)
                    continue;
                m_xml.writeAttribute(texts.at(i).first, texts.at(i).second);
            }
        }
        // A second pass because QXmlStreamWriter takes attributes only before an element's first
        // child.
        for (const QMetaProperty &p : props) {
            if (!isChildProperty(p))
                continue;
            const QVariant value = p.read(object);
            if (p.metaType().id() == QMetaType::QImage) {
                const QImage image = value.value<QImage>();
                // A null image writes nothing, and the object keeps its default on reading.
                if (image.isNull())
                    continue;
                QByteArray png;
                QBuffer buffer(&png);
                buffer.open(QIODevice::WriteOnly);
                // The image is encoded to PNG in memory and then base64; readObjectChildren undoes
                // both steps.
                image.save(&buffer, "PNG");
                m_xml.writeTextElement(QStringLiteral("Image"), QString::fromLatin1(png.toBase64()));
            } else {
                const QString text = value.toString();
                if (!text.isEmpty())
                    m_xml.writeTextElement(QStringLiteral("Text"), text);
            }
        }
    }

    QXmlStreamWriter m_xml;
};

} // namespace

// Reads a layout file into a fresh layout, stopping at the first problem.
class ReportLayoutReader
{
public:
    // m_source is only the name shown in error messages.
    ReportLayoutReader(const QByteArray &data, const QString &source) : m_xml(data), m_source(source) {}

    bool read(ReportLayout &layout)
    {
        // The first start element must be the root; empty or non-XML input fails here with the
        // reader's position.
        if (!m_xml.readNextStartElement())
            return failXml();
        if (m_xml.name() != RootElement)
            return fail(ReportTexts::text("errNotLayout").arg(m_source, m_xml.name().toString()));
        const QXmlStreamAttributes attrs = m_xml.attributes();
        if (!attrs.hasAttribute(QStringLiteral("version")))
            return fail(ReportTexts::text("errNoVersion").arg(m_source));
        const QString versionText = attrs.value(QStringLiteral("version")).toString();
        bool ok = false;
        // The version is trimmed and must be an integer from 1 to FormatVersion, so "abc", "0" or
        // a version above FormatVersion fails.
        const int version = versionText.trimmed().toInt(&ok);
        if (!ok || version < 1 || version > ReportLayout::FormatVersion)
            return fail(ReportTexts::text("errVersion")
                            .arg(m_source, versionText, QString::number(ReportLayout::FormatVersion)));
        // Only title and version are allowed on the root; any other attribute fails.
        for (const QXmlStreamAttribute &a : attrs) {
            if (a.name() == QLatin1String("title"))
                layout.setTitle(a.value().toString());
            else if (a.name() != QLatin1String("version"))
                return unknownAttribute(a.name().toString());
        }
        // Each read function consumes its element up to the end tag, so the next
        // readNextStartElement lands on the following sibling and returns false at the root's end
        // tag.
        while (m_xml.readNextStartElement()) {
            const auto name = m_xml.name();
            bool good = false;
            if (name == QLatin1String("Variables"))
                good = readVariables(layout);
            else if (name == QLatin1String("DataSets"))
                good = readDataSets(layout);
            else if (name == QLatin1String("Page"))
                good = readPage(layout);
            else
                good = unknownElement(RootElement);
            if (!good)
                return false;
        }
        // Reading on to the end makes broken markup after the root show up as an XML error.
        while (!m_xml.atEnd())
            m_xml.readNext();
        if (m_xml.hasError())
            return failXml();
        // validate() writes its message straight into m_error, which is still empty here; fail()
        // then keeps it and returns false.
        return layout.validate(&m_error, m_source) || fail(m_error);
    }

    QString error() const { return m_error; }

private:
    bool fail(const QString &message)
    {
        // Only the first message is kept, so failures reported again while the read functions
        // return false do not replace the original cause.
        if (m_error.isEmpty())
            m_error = message;
        return false;
    }

    bool failXml()
    {
        QString message = m_xml.errorString();
        // Stopping without any start element can leave the reader with no error of its own, so a
        // fixed text is used.
        if (!m_xml.hasError())
            message = QStringLiteral("no element");
        return fail(ReportTexts::text("errNotXml")
                        .arg(m_source, QString::number(m_xml.lineNumber()), QString::number(m_xml.columnNumber()),
                             message));
    }

    bool unknownElement(const QString &parent)
    {
        // A pending XML error is reported in preference to the name of the element.
        if (m_xml.hasError())
            return failXml();
        return fail(ReportTexts::text("errUnknownElement")
                        .arg(m_source, QString::number(m_xml.lineNumber()), m_xml.name().toString(), parent));
    }

    bool unknownAttribute(const QString &attribute)
    {
        return fail(ReportTexts::text("errUnknownAttribute")
                        .arg(m_source, QString::number(m_xml.lineNumber()), m_xml.name().toString(), attribute));
    }

    bool badValue(const QString &value, const QString &attribute)
    {
        return fail(ReportTexts::text("errBadValue")
                        .arg(m_source, QString::number(m_xml.lineNumber()), value, attribute,
                             m_xml.name().toString()));
    }

    // Ends the current element; an XML error inside it fails.
    bool endElement()
    {
        // readNextStartElement returns false both at the parent's end tag and on an XML error;
        // this tells the two apart.
        if (m_xml.hasError())
            return failXml();
        return true;
    }

    bool readVariables(ReportLayout &layout)
    {
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() != QLatin1String("Variable"))
                return unknownElement(QStringLiteral("Variables"));
            QString name;
            for (const QXmlStreamAttribute &a : m_xml.attributes()) {
                if (a.name() == QLatin1String("name"))
                    name = a.value().toString();
                else
                    return unknownAttribute(a.name().toString());
            }
            if (name.trimmed().isEmpty())
                return fail(ReportTexts::text("errNoName").arg(m_source, QStringLiteral("Variable")));
            // With ErrorOnUnexpectedElement, a child element inside Variable becomes an XML error;
            // afterwards the reader stands at Variable's end tag.
            const QString value = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
            if (m_xml.hasError())
                return failXml();
            // setVariable matches names without regard to case, so of two same-named variables the
            // later value wins and the first spelling stays.
            layout.setVariable(name, value);
        }
        return endElement();
    }

    bool readDataSets(ReportLayout &layout)
    {
        // Starts from the layout's current list and sets the whole list at the end, so several
        // DataSets elements append in file order.
        QList<ReportLayout::DataSetInfo> sets = layout.dataSets();
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() != QLatin1String("DataSet"))
                return unknownElement(QStringLiteral("DataSets"));
            ReportLayout::DataSetInfo info;
            for (const QXmlStreamAttribute &a : m_xml.attributes()) {
                if (a.name() == QLatin1String("name"))
                    info.name = a.value().toString();
                else
                    return unknownAttribute(a.name().toString());
            }
            if (info.name.trimmed().isEmpty())
                return fail(ReportTexts::text("errNoName").arg(m_source, QStringLiteral("DataSet")));
            while (m_xml.readNextStartElement()) {
                if (m_xml.name() != QLatin1String("Field"))
                    return unknownElement(QStringLiteral("DataSet"));
                // A Field needs a non-empty name. Its other attributes and any content are passed
                // over by skipCurrentElement, unlike Variable and DataSet, which fail on extra
                // attributes.
                const QString field = m_xml.attributes().value(QStringLiteral("name")).toString();
                if (field.isEmpty())
                    return fail(ReportTexts::text("errNoName").arg(m_source, QStringLiteral("Field")));
                info.fields << field;
                m_xml.skipCurrentElement();
            }
            if (!endElement())
                return false;
            sets << info;
        }
        layout.setDataSets(sets);
        return endElement();
    }

    bool readPage(ReportLayout &layout)
    {
        // The page is added before its attributes are checked; after a failure it stays in the
        // layout being read, which loadFromData then discards.
        auto *page = layout.addPage(QString());
        if (!applyAttributes(page))
            return false;
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() != QLatin1String("Band"))
                return unknownElement(QStringLiteral("Page"));
            // The band starts as MasterData with no name until applyAttributes sets the values
            // given in the file.
            auto *band = page->addBand(ReportBand::MasterData, QString());
            if (!applyAttributes(band) || !readBand(band))
                return false;
        }
        return endElement();
    }

    bool readBand(ReportBand *band)
    {
        while (m_xml.readNextStartElement()) {
            const auto name = m_xml.name();
            ReportComponent *object = nullptr;
            // Components are added in file order, which keeps their order within the band.
            if (name == QLatin1String("Memo"))
                object = band->addObject<ReportMemo>(QString());
            else if (name == QLatin1String("Picture"))
                object = band->addObject<ReportPicture>(QString());
            else if (name == QLatin1String("Line"))
                object = band->addObject<ReportLine>(QString());
            else if (name == QLatin1String("Shape"))
                object = band->addObject<ReportShape>(QString());
            else
                return unknownElement(QStringLiteral("Band"));
            if (!applyAttributes(object) || !readObjectChildren(object))
                return false;
        }
        return endElement();
    }

    bool readObjectChildren(ReportComponent *object)
    {
        const QString element = object->typeName();
        while (m_xml.readNextStartElement()) {
            const auto name = m_xml.name();
            // Text is accepted only inside a memo and Image only inside a picture; any other
            // pairing fails as an unknown element.
            if (name == QLatin1String("Text") && qobject_cast<ReportMemo *>(object)) {
                const QString text = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
                if (m_xml.hasError())
                    return failXml();
                static_cast<ReportMemo *>(object)->setText(text);
            } else if (name == QLatin1String("Image") && qobject_cast<ReportPicture *>(object)) {
                const QString data = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
                if (m_xml.hasError())
                    return failXml();
                QImage image;
                const QByteArray bytes = QByteArray::fromBase64(data.trimmed().toLatin1());
                // Empty or undecodable base64 gives no bytes and leaves a null image; bytes that
                // are not a loadable PNG fail, reported with "..." in place of the data.
                if (!bytes.isEmpty() && !image.loadFromData(bytes, "PNG"))
                    return badValue(QStringLiteral("..."), QStringLiteral("Image"));
                static_cast<ReportPicture *>(object)->setImage(image);
            } else {
                return unknownElement(element);
            }
        }
        return endElement();
    }

    bool applyAttributes(ReportObject *object)
    {
        const QList<QMetaProperty> props = storedProperties(object);
        // Starting from the object's current font lets a file that only gives fontSize change the
        // size and keep family and style.
        QFont font;
        bool hasFontProperty = false;
        const char *fontPropertyName = nullptr;
        for (const QMetaProperty &p : props) {
            if (p.metaType().id() == QMetaType::QFont) {
                hasFontProperty = true;
                fontPropertyName = p.name();
                font = p.read(object).value<QFont>();
            }
        }
        bool fontChanged = false;
        // The paper code goes first whatever the attribute order: it sets its own
        // width and height, which explicit ones then replace.
        QList<QXmlStreamAttribute> attributes = m_xml.attributes();
        // stable_partition moves paperSize to the front and keeps the rest in file order, e.g.
        // paperWidth="210" paperSize="A5" is applied as paperSize and then paperWidth, so the
        // explicit width remains.
        std::stable_partition(attributes.begin(), attributes.end(),
                              [](const QXmlStreamAttribute &a) { return a.name() == QLatin1String("paperSize"); });
        for (const QXmlStreamAttribute &a : std::as_const(attributes)) {
            const QString attr = a.name().toString();
            const QString value = a.value().toString();
            // The attribute named exactly as the font property sets the family, the Size and Style
            // suffixes set the rest; any other name with that prefix falls through to the ordinary
            // lookup below.
            if (hasFontProperty && attr.startsWith(QLatin1String(fontPropertyName))) {
                const QString rest = attr.mid(int(qstrlen(fontPropertyName)));
                if (rest.isEmpty()) {
                    font.setFamily(value);
                    fontChanged = true;
                    continue;
                }
                if (rest == QLatin1String("Size")) {
                    bool ok = false;
                    const double size = value.toDouble(&ok);
                    // The negated comparison also refuses NaN; accepted sizes run from just above
                    // 0 up to 1000 points.
                    if (!ok || !(size > 0) || size > 1000)
                        return badValue(value, attr);
                    font.setPointSizeF(size);
                    fontChanged = true;
                    continue;
                }
                if (rest == QLatin1String("Style")) {
                    // A style replaces all four flags, so an empty style gives a plain font, e.g.
                    // "italic" alone clears bold.
                    font.setBold(false);
                    font.setItalic(false);
                    font.setUnderline(false);
                    font.setStrikeOut(false);
                    for (const QString &part : value.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                        if (part == QLatin1String("bold"))
                            font.setBold(true);
                        else if (part == QLatin1String("italic"))
                            font.setItalic(true);
                        else if (part == QLatin1String("underline"))
                            font.setUnderline(true);
                        else if (part == QLatin1String("strikeout"))
                            font.setStrikeOut(true);
                        else
                            return badValue(value, attr);
                    }
                    fontChanged = true;
                    continue;
                }
            }
            const QMetaProperty *prop = nullptr;
            for (const QMetaProperty &p : props) {
                // Child properties and font properties cannot be set by an ordinary attribute, so
                // an attribute named "text" is refused.
                if (attr == QLatin1String(p.name()) && !isChildProperty(p) && p.metaType().id() != QMetaType::QFont) {
                    prop = &p;
                    break;
                }
            }
            if (!prop)
                return unknownAttribute(attr);
            QVariant converted;
            if (!convert(*prop, value, converted) || !inRange(*prop, converted))
                return badValue(value, attr);
            prop->write(object, converted);
        }
        if (fontChanged) {
            // Set once at the end, so family, size and style from separate attributes combine into
            // one font.
            object->setProperty(fontPropertyName, font);
        }
        return true;
    }

    static bool inRange(const QMetaProperty &p, const QVariant &value)
    {
        double min = 0, max = 0;
        // Enums and properties without bounds from reportPropertyRange pass; others must lie
        // within the inclusive bounds, compared as doubles.
        if (p.isEnumType() || !reportPropertyRange(p.name(), &min, &max))
            return true;
        const double v = value.toDouble();
        return v >= min && v <= max;
    }

    static bool convert(const QMetaProperty &p, const QString &text, QVariant &out)
    {
        if (p.isEnumType()) {
            bool ok = false;
            // The key must match as attributeTexts writes it, since QMetaEnum::keyToValue compares
            // exactly.
            const int v = p.enumerator().keyToValue(text.toLatin1().constData(), &ok);
            if (!ok)
                return false;
            out = v;
            return true;
        }
        switch (p.metaType().id()) {
        case QMetaType::Bool:
            // Only these four exact texts are accepted; "True" or "yes" fail.
            if (text == QLatin1String("true") || text == QLatin1String("1"))
                out = true;
            else if (text == QLatin1String("false") || text == QLatin1String("0"))
                out = false;
            else
                return false;
            return true;
        case QMetaType::Int: {
            bool ok = false;
            const int v = text.trimmed().toInt(&ok);
            out = v;
            return ok;
        }
        case QMetaType::Double: {
            bool ok = false;
            const double v = text.trimmed().toDouble(&ok);
            // Texts that parse to infinity or NaN are refused along with unparsable ones.
            if (!ok || !std::isfinite(v))
                return false;
            out = v;
            return true;
        }
        case QMetaType::QColor: {
            if (text == QLatin1String("none")) {
                out = QColor();
                return true;
            }
            // QColor::fromString reads the #rrggbb and #aarrggbb forms the writer produces, and
            // colour names as well.
            const QColor c = QColor::fromString(text);
            if (!c.isValid())
                return false;
            out = c;
            return true;
        }
        case QMetaType::QString:
            out = text;
            return true;
        // Any other type cannot be given as an attribute, so it is reported as a bad value.
        default:
            return false;
        }
    }

    QXmlStreamReader m_xml;
    QString m_source;
    QString m_error;
};

// Defined with the layout, which owns its pages.
ReportLayout *ReportPage::layout() const
{
    // A page belongs to a layout through its QObject parent; with any other parent this gives
    // null.
    return qobject_cast<ReportLayout *>(parent());
}

ReportLayout::ReportLayout(QObject *parent) : QObject(parent) {}

ReportLayout::~ReportLayout() = default;

void ReportLayout::clear()
{
    // The pages are children of this object and are deleted here; the list only holds pointers to
    // them.
    qDeleteAll(m_pages);
    m_pages.clear();
    m_variables.clear();
    m_dataSets.clear();
    m_title.clear();
}

// Pages are moved, not copied: reparenting keeps them alive when other is destroyed, and clearing
// other's list keeps other's clear() from deleting them.
void ReportLayout::adopt(ReportLayout &other)
{
    clear();
    m_title = other.m_title;
    m_variables = other.m_variables;
    m_dataSets = other.m_dataSets;
    for (ReportPage *page : std::as_const(other.m_pages)) {
        page->setParent(this);
        m_pages.append(page);
    }
    other.m_pages.clear();
}

bool ReportLayout::loadFromFile(const QString &fileName, QString *error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = ReportTexts::text("errFileOpen").arg(fileName, file.errorString());
        return false;
    }
    return loadFromData(file.readAll(), error, fileName);
}

bool ReportLayout::loadFromData(const QByteArray &data, QString *error, const QString &sourceName)
{
    // Reading into a local layout leaves this one unchanged unless reading and validation both
    // succeed.
    ReportLayout fresh;
    // "(data)" names the source in messages when the caller gives none.
    ReportLayoutReader reader(data, sourceName.isEmpty() ? QStringLiteral("(data)") : sourceName);
    if (!reader.read(fresh)) {
        if (error)
            *error = reader.error();
        return false;
    }
    adopt(fresh);
    return true;
}

QByteArray ReportLayout::saveToData() const
{
    QByteArray out;
    Writer writer(&out);
    writer.write(*this);
    return out;
}

bool ReportLayout::saveToFile(const QString &fileName, QString *error) const
{
    // An empty text from saveWhole means the file was written; otherwise that text is the reason
    // placed in the message.
    const QString notWritten = saveWhole(fileName, saveToData());
    if (!notWritten.isEmpty()) {
        if (error)
            *error = ReportTexts::text("errFileWrite").arg(fileName, notWritten);
        return false;
    }
    return true;
}

bool ReportLayout::validate(QString *error, const QString &sourceName) const
{
    // Messages name the file when there is one, else the title, else a pair of quotes.
    const QString source = !sourceName.isEmpty() ? sourceName
                           : !m_title.isEmpty()  ? m_title
                                                 : QStringLiteral("\"\"");
    auto fail = [error](const QString &message) {
        if (error)
            *error = message;
        return false;
    };
    if (m_pages.isEmpty())
        return fail(ReportTexts::text("errNoPage").arg(source));
    QSet<QString> names;
    // Names are compared in lower case across pages, bands and components together, so "Memo1" and
    // "memo1" clash even on different pages.
    for (const ReportObject *object : allObjects()) {
        if (object->name().trimmed().isEmpty())
            return fail(ReportTexts::text("errNoName").arg(source, object->typeName()));
        const QString key = object->name().toLower();
        if (names.contains(key))
            return fail(ReportTexts::text("errDuplicateName").arg(source, object->name()));
        names.insert(key);
    }
    // On each page a Footer must come after some MasterData band, MasterData and Footer may
    // repeat, and every other kind may appear once. E.g. Header, MasterData, Footer, Footer
    // passes; Footer before any MasterData fails.
    for (const ReportPage *page : m_pages) {
        bool masterSeen = false;
        QSet<int> singles;
        for (const ReportBand *band : page->bands()) {
            switch (band->kind()) {
            case ReportBand::MasterData:
                masterSeen = true;
                break;
            case ReportBand::Footer:
                if (!masterSeen)
                    return fail(ReportTexts::text("errFooterWithoutMaster").arg(source, band->name()));
                break;
            default:
                if (singles.contains(band->kind())) {
                    const char *kind = QMetaEnum::fromType<ReportBand::Kind>().valueToKey(band->kind());
                    return fail(ReportTexts::text("errSecondBand")
                                    .arg(source, page->name(), QLatin1String(kind)));
                }
                singles.insert(band->kind());
                break;
            }
        }
    }
    return true;
}

ReportPage *ReportLayout::addPage(const QString &name)
{
    // The new page is owned by this layout and may have an empty name until validate() is run.
    auto *page = new ReportPage(this);
    page->setName(name);
    m_pages.append(page);
    return page;
}

void ReportLayout::insertPage(int index, ReportPage *page)
{
    // Null or already present pages are ignored; a page from another layout is taken out of that
    // layout's list so it is never listed twice.
    if (!page || m_pages.contains(page))
        return;
    if (auto *old = page->layout())
        old->m_pages.removeAll(page);
    page->setParent(this);
    // The index is clamped, e.g. -1 inserts at the front and 99 with two pages appends.
    m_pages.insert(qBound(0, index, int(m_pages.size())), page);
}

void ReportLayout::removePage(ReportPage *page)
{
    // Only a page listed in this layout is deleted.
    if (m_pages.removeAll(page) > 0)
        delete page;
}

// Depth first: each page, then each of its bands followed by that band's components.
QList<ReportObject *> ReportLayout::allObjects() const
{
    QList<ReportObject *> list;
    for (ReportPage *page : m_pages) {
        list << page;
        for (ReportBand *band : page->bands()) {
            list << band;
            for (ReportComponent *object : band->objects())
                list << object;
        }
    }
    return list;
}

ReportObject *ReportLayout::findObject(const QString &name) const
{
    // Case-insensitive; the first match in allObjects order is returned.
    for (ReportObject *object : allObjects())
        if (object->name().compare(name, Qt::CaseInsensitive) == 0)
            return object;
    return nullptr;
}

QString ReportLayout::uniqueName(const QString &prefix) const
{
    // The first free number from 1 is used, e.g. with Memo1 and Memo2 taken the result is Memo3,
    // and with only Memo2 taken it is Memo1.
    for (int i = 1;; ++i) {
        const QString candidate = prefix + QString::number(i);
        if (!findObject(candidate))
            return candidate;
    }
}

bool ReportLayout::hasVariable(const QString &name) const
{
    // Variables stay in insertion order and are searched linearly without regard to case.
    for (const Variable &v : m_variables)
        if (v.name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QVariant ReportLayout::variable(const QString &name) const
{
    for (const Variable &v : m_variables)
        if (v.name.compare(name, Qt::CaseInsensitive) == 0)
            return v.value;
    // An unknown name gives an invalid QVariant; hasVariable tells this apart from a variable
    // whose value is invalid.
    return QVariant();
}

void ReportLayout::setVariable(const QString &name, const QVariant &value)
{
    for (Variable &v : m_variables) {
        // An existing variable keeps its original spelling and only its value changes.
        if (v.name.compare(name, Qt::CaseInsensitive) == 0) {
            v.value = value;
            return;
        }
    }
    m_variables.append({name, value});
}

void ReportLayout::removeVariable(const QString &name)
{
    // Every variable whose name matches without regard to case is removed.
    m_variables.removeIf([&](const Variable &v) { return v.name.compare(name, Qt::CaseInsensitive) == 0; });
}
