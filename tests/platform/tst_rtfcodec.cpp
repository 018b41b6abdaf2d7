/*
 * Tests RtfCodec by feeding it RTF and plain-text strings and checking the lines, formats and RTF
 * it produces. toPlainLines cases compare line lists directly. read cases rebuild a QTextDocument
 * and reduce formats to short tag strings through describe, formatOf and dump. Round-trip cases
 * build a sample document with buildSample, pass it through write and read, and compare dumps and
 * the written RTF. Each slot ending in _data supplies named rows that the slot of the same base
 * name reads with QFETCH.
 */
#include "platform/rtfcodec.h"
#include "support/testmain.h"

#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

// QtTest runs every private slot as a test, and runs a slot once per row added by its matching
// _data slot.
class TestRtfCodec : public QObject
{
    Q_OBJECT
private slots:
    void plainLines_data();
    void plainLines();
    void formatting_data();
    void formatting();
    void roundTripKeepsTextAndFormats();
    void writtenRtfIsSevenBitAndStable();
    void emptyDocumentRoundTrip();
    void plainTextBecomesParagraphs();
    void readReplacesContent();
    void damagedTextShowsWhatIsStoredAndPrinted_data();
    void damagedTextShowsWhatIsStoredAndPrinted();
};

namespace {

// Builds a space-separated tag string in a fixed order: weight, italic, underline, size, vertical
// position, alignment. An empty result means default formatting, so the "everything" row expects
// "b i u 10pt sup centre".
QString describe(const QTextCharFormat &f, Qt::Alignment alignment)
{
    QStringList parts;
    // Weight counts only when it is set explicitly and is heavier than Medium, so an unset default
    // weight adds no tag.
    if (f.hasProperty(QTextFormat::FontWeight) && f.fontWeight() > QFont::Medium)
        parts << QStringLiteral("b");
    if (f.fontItalic())
        parts << QStringLiteral("i");
    if (f.fontUnderline())
        parts << QStringLiteral("u");
    // Size appears only when set explicitly, and arg prints the double without padding: 10 becomes
    // "10pt", 9.5 becomes "9.5pt".
    if (f.hasProperty(QTextFormat::FontPointSize))
        parts << QStringLiteral("%1pt").arg(f.fontPointSize());
    if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        parts << QStringLiteral("sup");
    if (f.verticalAlignment() == QTextCharFormat::AlignSubScript)
        parts << QStringLiteral("sub");
    // Left alignment and unset alignment give no tag. Centre is tested before justify and right,
    // so only one horizontal tag is ever added.
    const Qt::Alignment h = alignment & Qt::AlignHorizontal_Mask;
    if (h & Qt::AlignHCenter)
        parts << QStringLiteral("centre");
    else if (h & Qt::AlignJustify)
        parts << QStringLiteral("justify");
    else if (h & Qt::AlignRight)
        parts << QStringLiteral("right");
    return parts.join(QLatin1Char(' '));
}

// Describes the first case-sensitive match of probe. The sentinel "<not found>" never equals an
// expected tag string, so a missing probe fails the comparison.
QString formatOf(QTextDocument &doc, const QString &probe)
{
    const QTextCursor found = doc.find(probe, 0, QTextDocument::FindCaseSensitively);
    if (found.isNull())
        return QStringLiteral("<not found>");
    QTextCursor at(&doc);
    // A cursor's charFormat is the format of the character before its position, so start + 1 reads
    // the probe's first character rather than whatever precedes it.
    at.setPosition(found.selectionStart() + 1);
    return describe(at.charFormat(), at.blockFormat().alignment());
}

// Every block with its alignment and its runs.
QStringList dump(const QTextDocument &doc)
{
    QStringList out;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        // The block prefix describes an empty character format, so it carries only the alignment
        // tag, such as "<centre>" or "<>".
        QString line = QStringLiteral("<%1>").arg(describe(QTextCharFormat(), block.blockFormat().alignment()));
        // Runs are described with AlignLeft so no alignment tag repeats inside a line, giving
        // entries like "[b]Bold".
        for (auto it = block.begin(); !it.atEnd(); ++it)
            line += QStringLiteral("[%1]%2").arg(describe(it.fragment().charFormat(), Qt::AlignLeft),
                                                 it.fragment().text());
        out << line;
    }
    return out;
}

} // namespace

// Each row pairs an input string with the exact list toPlainLines must return.
void TestRtfCodec::plainLines_data()
{
    QTest::addColumn<QString>("rtf");
    QTest::addColumn<QStringList>("lines");
    QTest::addRow("one word") << "{\\rtf1 Hello}" << QStringList{"Hello"};
    // A final \par closes its paragraph without opening an empty one, while two \par in a row
    // leave one empty line, as in the next row.
    QTest::addRow("paragraphs") << "{\\rtf1 one\\par two\\par}" << QStringList{"one", "two"};
    QTest::addRow("empty last paragraph") << "{\\rtf1 one\\par\\par}" << QStringList{"one", ""};
    QTest::addRow("line break") << "{\\rtf1 a\\line b\\par}" << QStringList{"a", "b"};
    QTest::addRow("tab") << "{\\rtf1 a\\tab b}" << QStringList{"a\tb"};
    QTest::addRow("code page 1250") << "{\\rtf1\\ansi\\ansicpg1250 \\'b3\\'b9ka}" << QStringList{"łąka"};
    QTest::addRow("default code page 1252") << "{\\rtf1\\ansi caf\\'e9}" << QStringList{"café"};
    // \f1's font charset decides how its escapes are read, overriding \ansicpg, and switching back
    // to \f0 returns to the document code page.
    QTest::addRow("font charset wins")
        << "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fnil\\fcharset238 Arial CE;}}"
           "\\f1 \\'b3\\f0 \\'e9}"
        << QStringList{"łé"};
    QTest::addRow("unicode with fallback") << "{\\rtf1\\uc1 \\u321?\\u243?d\\u378?}" << QStringList{"Łódź"};
    QTest::addRow("unicode without fallback") << "{\\rtf1\\uc0\\u322 x}" << QStringList{"łx"};
    QTest::addRow("two-byte fallback") << "{\\rtf1\\uc2\\u321\\'a3\\'a3x}" << QStringList{"Łx"};
    QTest::addRow("surrogate pair") << "{\\rtf1 \\u-10179?\\u-8704?}" << QStringList{QString::fromUtf8("\xF0\x9F\x98\x80")};
    QTest::addRow("tables and info skipped")
        << "{\\rtf1{\\*\\generator Riched20 10.0;}{\\info{\\title Secret}}{\\colortbl;\\red0\\green0\\blue0;}"
           "{\\stylesheet{\\s0 Normal;}}Text}"
        << QStringList{"Text"};
    QTest::addRow("picture skipped") << "{\\rtf1 a{\\pict\\pngblip 89504e47}b}" << QStringList{"ab"};
    QTest::addRow("unknown ignorable group") << "{\\rtf1 a{\\*\\unknowndest hidden}b}" << QStringList{"ab"};
    // An unknown control word without \* only affects its own word, so the group's text stays,
    // unlike the ignorable group above.
    QTest::addRow("unknown word keeps text") << "{\\rtf1 {\\foobar kept}}" << QStringList{"kept"};
    QTest::addRow("field result kept") << "{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt link}}}"
                                       << QStringList{"link"};
    QTest::addRow("list number skipped") << "{\\rtf1 {\\pntext\\f0 \\'b7\\tab}item}" << QStringList{"item"};
    QTest::addRow("escaped symbols") << "{\\rtf1 \\{a\\}\\\\b}" << QStringList{"{a}\\b"};
    QTest::addRow("special characters") << "{\\rtf1 a\\~b\\emdash c\\ldblquote d\\rdblquote}"
                                        << QStringList{QString::fromUtf8("a\u00A0b—c“d”")};
    // After \bin4 and its delimiting blank, the four characters "}{x}" are raw data. The next "}"
    // then closes the picture group, leaving "ab".
    QTest::addRow("binary data skipped") << "{\\rtf1 a{\\pict\\bin4 }{x}}b}" << QStringList{"ab"};
    // Raw CR and LF in RTF source are not text and do not join or split lines.
    QTest::addRow("source line ends ignored") << "{\\rtf1 a\r\nb}" << QStringList{"ab"};
    QTest::addRow("text after the document") << "{\\rtf1 a}garbage" << QStringList{"a"};
    QTest::addRow("truncated") << "{\\rtf1 a\\par b" << QStringList{"a", "b"};
    // Input that is not RTF is split into lines as plain text. CR LF counts as one break, and a
    // trailing newline adds no empty line.
    QTest::addRow("plain text") << "first\r\nsecond\n" << QStringList{"first", "second"};
    QTest::addRow("plain text with quote") << "He said \"hi\"" << QStringList{"He said \"hi\""};
    // Empty input gives no lines, whereas an empty RTF document gives one empty line.
    QTest::addRow("empty text") << "" << QStringList{};
    QTest::addRow("empty document") << "{\\rtf1 }" << QStringList{""};
    QTest::addRow("word processor sample")
        << "{\\rtf1\\ansi\\ansicpg1250\\deff0\\nouicompat\\deflang1045{\\fonttbl{\\f0\\fnil\\fcharset238 Calibri;}}\r\n"
           "{\\*\\generator Riched20 10.0.19041}\\viewkind4\\uc1 \r\n"
           "\\pard\\sa200\\sl276\\slmult1\\qc\\b\\f0\\fs28\\lang21 Zam\\'f3wienie\\b0\\fs22\\par\r\n"
           "\\pard\\sa200\\sl276\\slmult1 Kierowca: Jan Kowalski\\par\r\n}\r\n"
        << QStringList{"Zamówienie", "Kierowca: Jan Kowalski"};
}

void TestRtfCodec::plainLines()
{
    QFETCH(QString, rtf);
    QFETCH(QStringList, lines);
    QCOMPARE(RtfCodec::toPlainLines(rtf), lines);
}

// The expected value is describe's output for the probe's first character, and "" means default
// formatting.
void TestRtfCodec::formatting_data()
{
    QTest::addColumn<QString>("rtf");
    QTest::addColumn<QString>("probe");
    QTest::addColumn<QString>("expected");
    QTest::addRow("bold group") << "{\\rtf1 a{\\b B}c}" << "B" << "b";
    // Closing a group restores the character formatting from before it, so c loses both bold and
    // the size.
    QTest::addRow("group restores") << "{\\rtf1 a{\\b\\fs40 B}c}" << "c" << "";
    QTest::addRow("italic") << "{\\rtf1 \\i I\\i0 n}" << "I" << "i";
    QTest::addRow("italic off") << "{\\rtf1 \\i I\\i0 n}" << "n" << "";
    QTest::addRow("underline") << "{\\rtf1 \\ul U\\ulnone n}" << "U" << "u";
    QTest::addRow("underline off") << "{\\rtf1 \\ul U\\ulnone n}" << "n" << "";
    // \fs counts half-points, so \fs36 gives 18pt.
    QTest::addRow("font size") << "{\\rtf1 \\fs36 S}" << "S" << "18pt";
    QTest::addRow("raised") << "{\\rtf1 x\\super 2\\nosupersub y}" << "2" << "sup";
    QTest::addRow("raised ends") << "{\\rtf1 x\\super 2\\nosupersub y}" << "y" << "";
    QTest::addRow("lowered") << "{\\rtf1 H\\sub 2\\nosupersub O}" << "2" << "sub";
    QTest::addRow("up offset") << "{\\rtf1 \\up6 u}" << "u" << "sup";
    QTest::addRow("down offset") << "{\\rtf1 \\dn6 d}" << "d" << "sub";
    QTest::addRow("plain resets") << "{\\rtf1 \\b\\i\\fs30\\plain P}" << "P" << "";
    QTest::addRow("centre") << "{\\rtf1 \\pard\\qc C\\par}" << "C" << "centre";
    // \qc carries across \par into following paragraphs until a \pard resets paragraph formatting.
    QTest::addRow("alignment carries on") << "{\\rtf1 \\qc C\\par L\\par\\pard R\\par}" << "L" << "centre";
    QTest::addRow("pard resets alignment") << "{\\rtf1 \\qc C\\par L\\par\\pard R\\par}" << "R" << "";
    QTest::addRow("right") << "{\\rtf1 \\qr R}" << "R" << "right";
    QTest::addRow("justified") << "{\\rtf1 \\qj J}" << "J" << "justify";
    QTest::addRow("everything") << "{\\rtf1 \\qc\\b\\i\\ul\\fs20\\super A}" << "A" << "b i u 10pt sup centre";
}

// A fresh document per row keeps formats from one row from leaking into the next.
void TestRtfCodec::formatting()
{
    QFETCH(QString, rtf);
    QFETCH(QString, probe);
    QFETCH(QString, expected);
    QTextDocument doc;
    RtfCodec::read(rtf, &doc);
    QCOMPARE(formatOf(doc, probe), expected);
}

// Builds five blocks: a centred block of differently formatted runs, a mixed-text block with a
// line separator, an empty block, a right-aligned "right" block and a trailing empty block. Each
// insertBlock with a default format ends the centring.
static void buildSample(QTextDocument &doc)
{
    QTextCursor c(&doc);
    QTextBlockFormat centre;
    centre.setAlignment(Qt::AlignHCenter);
    c.setBlockFormat(centre);
    QTextCharFormat plain;
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    QTextCharFormat italic;
    italic.setFontItalic(true);
    QTextCharFormat underline;
    underline.setFontUnderline(true);
    QTextCharFormat big;
    big.setFontPointSize(20);
    QTextCharFormat raised;
    raised.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    QTextCharFormat lowered;
    lowered.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    QTextCharFormat mixed = bold;
    mixed.setFontItalic(true);
    mixed.setFontPointSize(9.5);
    c.insertText(QStringLiteral("Plain "), plain);
    c.insertText(QStringLiteral("Bold"), bold);
    c.insertText(QStringLiteral(" "), plain);
    c.insertText(QStringLiteral("Italic"), italic);
    c.insertText(QStringLiteral("Under"), underline);
    c.insertText(QStringLiteral("Big"), big);
    c.insertText(QStringLiteral("m2"), raised);
    c.insertText(QStringLiteral("x"), lowered);
    c.insertText(QStringLiteral("mixed"), mixed);
    c.insertBlock(QTextBlockFormat(), plain);
    // This text needs RTF escaping for braces, backslash and tab, plus non-ASCII and a character
    // outside the 16-bit range. The LineSeparator makes toPlainLines split it into two lines.
    c.insertText(QString::fromUtf8("Zażółć gęślą jaźń € \xF0\x9F\x98\x80 {braces} back\\slash\ttab")
                     + QChar(QChar::LineSeparator) + QStringLiteral("after break"),
                 plain);
    c.insertBlock(QTextBlockFormat(), plain);
    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    c.insertBlock(right, plain);
    c.insertText(QStringLiteral("right"), plain);
    c.insertBlock(QTextBlockFormat(), plain);
}

void TestRtfCodec::roundTripKeepsTextAndFormats()
{
    QTextDocument original;
    buildSample(original);
    QTextDocument copy;
    RtfCodec::read(RtfCodec::write(&original), &copy);
    QCOMPARE(copy.blockCount(), 5);
    QCOMPARE(dump(copy), dump(original));
    // Five blocks yield six plain lines because the second block's line separator splits it.
    QCOMPARE(RtfCodec::toPlainLines(RtfCodec::write(&original)),
             (QStringList{"Plain Bold ItalicUnderBigm2xmixed",
                          QString::fromUtf8("Zażółć gęślą jaźń € \xF0\x9F\x98\x80 {braces} back\\slash\ttab"),
                          "after break", "", "right", ""}));
}

// Every written character must be below 128, so all non-ASCII text has to be escaped. Writing the
// read-back copy must reproduce the same string, so one read and write cycle is stable.
void TestRtfCodec::writtenRtfIsSevenBitAndStable()
{
    QTextDocument original;
    buildSample(original);
    const QString rtf = RtfCodec::write(&original);
    QVERIFY(rtf.startsWith(QStringLiteral("{\\rtf1")));
    for (const QChar c : rtf)
        QVERIFY2(c.unicode() < 128, qPrintable(QStringLiteral("U+%1").arg(c.unicode(), 4, 16)));
    QTextDocument copy;
    RtfCodec::read(rtf, &copy);
    QCOMPARE(RtfCodec::write(&copy), rtf);
}

void TestRtfCodec::emptyDocumentRoundTrip()
{
    QTextDocument empty;
    const QString rtf = RtfCodec::write(&empty);
    QTextDocument copy;
    // Pre-existing text checks that reading an empty document clears it down to a single empty
    // block.
    copy.setPlainText(QStringLiteral("old"));
    RtfCodec::read(rtf, &copy);
    QCOMPARE(copy.blockCount(), 1);
    QVERIFY(copy.isEmpty());
    QCOMPARE(RtfCodec::toPlainLines(rtf), QStringList{""});
}

void TestRtfCodec::plainTextBecomesParagraphs()
{
    // fromPlainText must escape braces and backslashes and produce output that isRtf accepts, or
    // the lines would not come back unchanged.
    const QString rtf = RtfCodec::fromPlainText(QString::fromUtf8("a\n{b}\nłx\\"));
    QVERIFY(RtfCodec::isRtf(rtf));
    QCOMPARE(RtfCodec::toPlainLines(rtf), (QStringList{"a", "{b}", QString::fromUtf8("łx\\")}));
    QTextDocument doc;
    // read also accepts plain text, turning each newline into a new block.
    RtfCodec::read(QStringLiteral("line 1\nline 2"), &doc);
    QCOMPARE(doc.blockCount(), 2);
    QCOMPARE(doc.toPlainText(), QStringLiteral("line 1\nline 2"));
}

void TestRtfCodec::readReplacesContent()
{
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    c.insertText(QStringLiteral("old bold text"), bold);
    RtfCodec::read(QStringLiteral("{\\rtf1 new}"), &doc);
    QCOMPARE(doc.toPlainText(), QStringLiteral("new"));
    // An empty description means the old bold formatting did not survive the replacement.
    QCOMPARE(formatOf(doc, QStringLiteral("new")), QString());
}

void TestRtfCodec::damagedTextShowsWhatIsStoredAndPrinted_data()
{
    QTest::addColumn<QString>("rtf");
    QTest::addColumn<QStringList>("lines");
    // Binary data runs to the end of the text however large its count.
    QTest::addRow("binary count of INT_MAX") << "{\\rtf1 \\bin2147483647 x}" << QStringList{""};
    QTest::addRow("binary count of INT_MAX after text") << "{\\rtf1 abc\\bin2147483647 x}" << QStringList{"abc"};
    QTest::addRow("binary count of ten digits") << "{\\rtf1 a\\bin9999999999 x}" << QStringList{"a"};
    QTest::addRow("binary count of 25 digits") << "{\\rtf1 a\\bin9999999999999999999999999 x}" << QStringList{"a"};
    // The three raw characters are "x", "}" and "b", so the closing brace is data and nothing
    // follows "a".
    QTest::addRow("binary count just past the text") << "{\\rtf1 a\\bin3 x}b" << QStringList{"a"};
    // A negative count is not treated as binary data, so the x after the delimiting blank stays
    // text.
    QTest::addRow("negative binary count") << "{\\rtf1 a\\bin-5 x}" << QStringList{"ax"};
    // A code-page escape is two hexadecimal digits, nothing else.
    QTest::addRow("escape of one digit and a blank") << "{\\rtf1 a\\'d b}" << QStringList{"a b"};
    QTest::addRow("escape of a blank and a digit") << "{\\rtf1 a\\' ab}" << QStringList{"a ab"};
    QTest::addRow("escape of a sign") << "{\\rtf1 a\\'+a b}" << QStringList{"a+a b"};
    QTest::addRow("escape cut off") << "{\\rtf1 a\\'d" << QStringList{"a"};
    // A "}" right after \' still closes the group, so b is read normally.
    QTest::addRow("escape before the group's end") << "{\\rtf1 {a\\'}b}" << QStringList{"ab"};
    // Line ends as characters are no paragraph of their own.
    QTest::addRow("escaped carriage return") << "{\\rtf1 a\\'0d b}" << QStringList{"a b"};
    QTest::addRow("escaped line feed") << "{\\rtf1 a\\'0a b}" << QStringList{"a b"};
    QTest::addRow("escaped CR LF") << "{\\rtf1 a\\'0d\\'0ab\\par c}" << QStringList{"ab", "c"};
    QTest::addRow("line feed as unicode") << "{\\rtf1\\uc0 a\\u10 b}" << QStringList{"ab"};
    QTest::addRow("paragraph separator as unicode") << "{\\rtf1\\uc0 a\\u8233 b}" << QStringList{"ab"};
    // In plain text only \n splits lines, while the paragraph separator is dropped.
    QTest::addRow("plain text with a paragraph separator")
        << QStringLiteral("a") + QChar(QChar::ParagraphSeparator) + QStringLiteral("b\nc") << QStringList{"ab", "c"};
}

// Whatever a formatted-text value holds, the field shows the lines that are stored for
// it and printed, and shows them again after a save.
void TestRtfCodec::damagedTextShowsWhatIsStoredAndPrinted()
{
    // Lines are gathered per block and split at line separators, so a \line inside a paragraph
    // counts as its own line, as in toPlainLines. The same lines must come from the input and from
    // the document written back out.
    QFETCH(QString, rtf);
    QFETCH(QStringList, lines);
    QTextDocument doc;
    RtfCodec::read(rtf, &doc);
    QStringList shown;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        shown += block.text().split(QChar(QChar::LineSeparator));
    QCOMPARE(shown, lines);
    QCOMPARE(RtfCodec::toPlainLines(rtf), lines);
    const QString saved = RtfCodec::write(&doc);
    QCOMPARE(RtfCodec::toPlainLines(saved), lines);
}

TARVALO_TEST_MAIN(TestRtfCodec)
#include "tst_rtfcodec.moc"
