#include "platform/rtfcodec.h"
#include "support/documentfuzz.h"
#include "support/testdatadir.h"
#include "support/testmain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

namespace {
// Control characters other than the tab show nothing (a plain-text value may carry some;
// RTF ignores them), so they are no part of what a field shows.
QString shown(const QString &text)
{
    QString out;
    for (const QChar c : text)
        if (c == QLatin1Char('\t') || (c.unicode() >= 0x20 && c.unicode() != 0x7f))
            out += c;
    return out;
}

// What the text field shows: every paragraph's alignment and its runs of text with their
// format (runs of one format side by side count as one).
QString describe(const QTextDocument &document)
{
    QStringList blocks;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QList<QPair<QString, QString>> runs; // format, text
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QString text = fragment.isValid() ? shown(fragment.text()) : QString();
            if (text.isEmpty())
                continue;
            const QTextCharFormat f = fragment.charFormat();
            const QString format = QStringLiteral("%1%2%3 %4 %5")
                                       .arg(f.hasProperty(QTextFormat::FontWeight) && f.fontWeight() > QFont::Medium ? "b" : "")
                                       .arg(f.fontItalic() ? "i" : "")
                                       .arg(f.fontUnderline() ? "u" : "")
                                       .arg(f.hasProperty(QTextFormat::FontPointSize) ? f.fontPointSize() : 0.0)
                                       .arg(int(f.verticalAlignment()));
            if (!runs.isEmpty() && runs.last().first == format)
                runs.last().second += text;
            else
                runs.append({format, text});
        }
        QString text = QStringLiteral("align %1:").arg(int(block.blockFormat().alignment()));
        for (const auto &[format, run] : std::as_const(runs))
            text += QStringLiteral(" [%1]'%2'").arg(format, run);
        blocks << text;
    }
    return blocks.join(QLatin1Char('\n'));
}

// The lines the document shows: one per paragraph, a line break starts a new one.
QStringList documentLines(const QTextDocument &document)
{
    QStringList lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        lines += block.text().split(QChar(QChar::LineSeparator));
    return lines;
}

// Pieces of RTF that mutations put in.
const QList<QByteArray> kTokens = {
    "{", "}", "\\", "{\\rtf1", "{\\rtf1\\ansi\\ansicpg1250 ", "\\par ", "\\pard", "\\line ", "\\tab ", "\\b ", "\\b0 ",
    "\\i ", "\\ul ", "\\ulnone ", "\\fs24 ", "\\fs-2 ", "\\fs99999999999 ", "\\super ", "\\sub ", "\\nosupersub ",
    "\\qc ", "\\qr ", "\\qj ", "\\ql ", "\\u8364?", "\\u-3913?", "\\u65536 ", "\\uc0 ", "\\uc9 ", "\\'e9", "\\'",
    "\\'zz", "{\\fonttbl{\\f0\\fcharset238 Arial;}}", "\\f0 ", "\\f9 ", "{\\*\\generator x;}", "{\\pict ", "\\bin5 ",
    "{\\colortbl;\\red255;}", "\\ansicpg", "\\ansicpg99999 ", "\\fcharset", "\\-", "\\~", "\\\\", "\\{", "\\}",
    "\r\n", "\n", "\t", "\xe9"};
// Counts at their limits, escapes cut short, line ends as characters.
const QList<QByteArray> kEdgeTokens = {"\\bin2147483647 ", "\\bin99999999999 ", "\\'d ", "\\' a", "\\'0d", "\\'0a",
                                       "\\u10 ",           "\\u8233 "};

// The oracle of the runs below, on one input at a time.
DocumentFuzz::Result readDocument(const QByteArray &bytes)
{
    QTextDocument document;
    RtfCodec::read(QString::fromLatin1(bytes), &document);
    return DocumentFuzz::Result{true, describe(document)};
}

std::optional<QByteArray> writeDocument(const QByteArray &bytes)
{
    QTextDocument document;
    RtfCodec::read(QString::fromLatin1(bytes), &document);
    const QString rtf = RtfCodec::write(&document);
    return rtf.toLatin1();
}

// The writer keeps to 7-bit text: every other character goes out as \uN.
QString writtenNotSevenBit(const QByteArray &bytes, const DocumentFuzz::Result &)
{
    QTextDocument document;
    RtfCodec::read(QString::fromLatin1(bytes), &document);
    const QString rtf = RtfCodec::write(&document);
    for (const QChar c : rtf)
        if (c.unicode() > 0x7f)
            return QStringLiteral("the writer put out the character %1").arg(c.unicode());
    return QString();
}

DocumentFuzz::Result readLines(const QByteArray &bytes)
{
    return DocumentFuzz::Result{true, RtfCodec::toPlainLines(QString::fromLatin1(bytes)).join(QLatin1Char('|'))};
}

QString linesDiffer(const QByteArray &bytes, const DocumentFuzz::Result &)
{
    if (bytes.isEmpty())
        return QString();
    const QString text = QString::fromLatin1(bytes);
    QTextDocument document;
    RtfCodec::read(text, &document);
    const QStringList shown = documentLines(document);
    const QStringList printed = RtfCodec::toPlainLines(text);
    return shown == printed ? QString()
                            : QStringLiteral("printed lines {%1} differ from the shown {%2}")
                                  .arg(printed.join(QLatin1Char('|')), shown.join(QLatin1Char('|')));
}

// Inputs that once showed a fault, kept whole (their names give the run's seed).
QString foundInputsDir()
{
    return TestPaths::sourceDir() + QStringLiteral("/tests/platform/data/rtffuzz");
}
} // namespace

// The formatted-text fields come from the database and from files others write: whatever
// they hold, the reader never crashes and reads the same way twice, and what it read,
// written and read again, is what it read (a save loses nothing the field showed).
class TestRtfFuzz : public QObject
{
    Q_OBJECT
private slots:
    void readWrite();
    void plainLines();
    void foundInputs_data();
    void foundInputs();
};

void TestRtfFuzz::readWrite()
{
    const QList<QByteArray> seeds = {
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil Arial;}}\\pard\\qc {\\b Bold} plain\\par\n"
        "\\pard\\qr {\\i\\fs28 big}{\\super 2}\\line next\\tab end\\par\n}",
        "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset238 Arial;}}\\f0 \\'b9\\'e6\\u8364?\\par\\pard\\qj {\\ul under}\\par}",
        "Plain text\nsecond line\r\nthird",
        "{\\rtf1{\\*\\ignored {nested}}{\\colortbl;\\red0\\green0\\blue0;}\\pard\\ql {\\sub low}\\par}",
    };
    DocumentFuzz::Options options;
    options.tokens = kTokens + kEdgeTokens;
    const QStringList faults = DocumentFuzz::Run(readDocument, seeds, options, writeDocument, writtenNotSevenBit);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

// The lines a report prints from a text field are the lines the field shows.
void TestRtfFuzz::plainLines()
{
    DocumentFuzz::Options options;
    options.tokens = kTokens + kEdgeTokens;
    options.mutatedInputs = 1000;
    const QStringList faults = DocumentFuzz::Run(
        readLines, {"{\\rtf1\\pard one\\line two\\par\\pard three\\par}", "a\nb\r\nc", "{\\rtf1 x\\par\\par}"}, options,
        {}, linesDiffer);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void TestRtfFuzz::foundInputs_data()
{
    QTest::addColumn<QByteArray>("input");
    const QFileInfoList files =
        QDir(foundInputsDir()).entryInfoList({QStringLiteral("*.rtf")}, QDir::Files, QDir::Name);
    for (const QFileInfo &file : files) {
        QFile f(file.filePath());
        QTest::addRow("%s", qPrintable(file.fileName())) << (f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray());
    }
    if (files.isEmpty())
        QTest::addRow("no input in %s", qPrintable(foundInputsDir())) << QByteArray();
}

// Every input a run of the oracles above ever found a fault with, under both oracles.
void TestRtfFuzz::foundInputs()
{
    QFETCH(QByteArray, input);
    QVERIFY(!input.isEmpty());
    DocumentFuzz::Options once;
    once.randomInputs = 0;
    once.mutatedInputs = 0;
    const QStringList faults = DocumentFuzz::Run(readDocument, {input}, once, writeDocument, writtenNotSevenBit)
                               + DocumentFuzz::Run(readLines, {input}, once, {}, linesDiffer);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

TARVALO_TEST_MAIN(TestRtfFuzz)
#include "tst_rtffuzz.moc"
