/*
 * Tests TIniXml, a settings store kept as an XML file under a CONFIGURATION root and addressed by
 * slash-separated element paths. Each case creates or writes a file in a test directory, opens a
 * TIniXml on it, reads or writes values, and then checks the file's bytes and permissions. Scoped
 * blocks end the object before the file is read, because the store writes its pending changes when
 * destroyed or on Save. The later cases check refusals: malformed, too large, too deep, forbidden
 * characters and wrongly encoded files throw a TException naming the file, in the station's
 * language, and leave the file byte for byte unchanged.
 */
#include "core/uIniXml.h"
#include "platform/exceptionsink.h"
#include "platform/language.h"
#include "support/filesizelimit.h"
#include "support/stationlanguage.h"
#include "support/testdatadir.h"
#include "support/testmain.h"

#include <QDomDocument>
#include <QFile>
#include <QLocale>
#include <QStringEncoder>
#include <QTest>

#include <cerrno>
#include <unistd.h>

class TestIniXml : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void createsExactFirstContent();
    void readOfMissingKeyAddsEmptyElements();
    void onlyReadingLeavesFileUntouched();
    void typedReads_data();
    void typedReads();
    void elementWithChildrenReadsEmpty();
    void blanksAroundPathNames();
    void writeAndReadBack();
    void floatUsesRegionalSeparator();
    void malformedFileThrowsAndStaysUntouched();
    void saveOnFullDiskKeepsOldFile();
    void uncreatableFileIsErrorState();
    void invalidElementNameGivesDefault();
    void everySaveLeavesOwnerOnly_data();
    void everySaveLeavesOwnerOnly();
    void oversizedFileIsRefused_data();
    void oversizedFileIsRefused();
    void forbiddenCharacterIsRefused_data();
    void forbiddenCharacterIsRefused();
    void encodingRefusalInTheStationsLanguage_data();
    void encodingRefusalInTheStationsLanguage();
};

void TestIniXml::initTestCase()
{
    // The refusals speak the station's language; they are read here in English.
    LanguageDispatcher::instance().setActiveLanguage(LanguageDispatcher::English);
}

void TestIniXml::createsExactFirstContent()
{
    TestDataDir dir;
    const QString file = dir.filePath(QStringLiteral("settings.vqk"));
    {
        // Construction alone creates the missing file with its initial content, CRLF line ends
        // included.
        TIniXml ini(file);
        QVERIFY(!ini.IsError());
    }
    QCOMPARE(TestDataDir::readFile(file),
             QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<CONFIGURATION>\r\n</CONFIGURATION>\r\n"));
    // The new file must not be readable by group or others.
    QCOMPARE(QFile::permissions(file) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
}

void TestIniXml::readOfMissingKeyAddsEmptyElements()
{
    TestDataDir dir;
    const QString file = dir.filePath(QStringLiteral("settings.vqk"));
    {
        TIniXml ini(file);
        // Reading a key that is absent returns the default and adds empty GENERAL and LANGUAGE
        // elements, which are written out when the object is destroyed.
        QCOMPARE(ini.ReadInteger(QStringLiteral("GENERAL/LANGUAGE"), 0), 0);
    }
    QDomDocument doc;
    QVERIFY(doc.setContent(TestDataDir::readFile(file)));
    QCOMPARE(doc.documentElement().tagName(), QStringLiteral("CONFIGURATION"));
    const QDomElement language = doc.documentElement().firstChildElement("GENERAL").firstChildElement("LANGUAGE");
    QVERIFY(!language.isNull());
    QVERIFY(language.text().isEmpty());
    QVERIFY(TestDataDir::readFile(file).startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
}

void TestIniXml::onlyReadingLeavesFileUntouched()
{
    TestDataDir dir;
    const QByteArray content = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CONFIGURATION><A><B>x</B></A></CONFIGURATION>\n";
    const QString file = dir.writeFile(QStringLiteral("s.vqk"), content);
    {
        TIniXml ini(file);
        QCOMPARE(ini.ReadString(QStringLiteral("A/B")), QStringLiteral("x"));
        // Finding an existing key does not mark the store changed, so the file keeps its original
        // bytes, including its LF line ends.
        QVERIFY(!ini.IsChanged());
    }
    QCOMPARE(TestDataDir::readFile(file), content);
}

void TestIniXml::typedReads_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("asString");
    QTest::addColumn<int>("asInteger");
    QTest::addColumn<bool>("asBool");
    // Reads trim blanks; the rows show ReadBool true for 1, 2 and 12 and false for 0, -1, words
    // and empty text, and the integer default 77 for anything that is not a number.
    QTest::addRow("12 with blanks") << " 12 " << "12" << 12 << true;
    QTest::addRow("two") << "2" << "2" << 2 << true;
    QTest::addRow("one") << "1" << "1" << 1 << true;
    QTest::addRow("zero") << "0" << "0" << 0 << false;
    QTest::addRow("minus one") << "-1" << "-1" << -1 << false;
    QTest::addRow("yes") << "yes" << "yes" << 77 << false;
    QTest::addRow("empty") << "" << "" << 77 << false;
}

void TestIniXml::typedReads()
{
    QFETCH(QString, text);
    QFETCH(QString, asString);
    QFETCH(int, asInteger);
    QFETCH(bool, asBool);
    TestDataDir dir;
    const QString file = dir.writeFile(QStringLiteral("s.vqk"),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CONFIGURATION><G><K>" + text.toUtf8() + "</K></G></CONFIGURATION>\n");
    TIniXml ini(file);
    QCOMPARE(ini.ReadString(QStringLiteral("G/K")), asString);
    QCOMPARE(ini.ReadInteger(QStringLiteral("G/K"), 77), asInteger);
    QCOMPARE(ini.ReadBool(QStringLiteral("G/K")), asBool);
}

void TestIniXml::elementWithChildrenReadsEmpty()
{
    TestDataDir dir;
    const QString file = dir.writeFile(QStringLiteral("s.vqk"),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CONFIGURATION><G><K>5<X>1</X></K></G></CONFIGURATION>\n");
    TIniXml ini(file);
    // An element holding child elements reads as empty, even though its text starts with the
    // number 5, so the integer default -3 is returned.
    QCOMPARE(ini.ReadString(QStringLiteral("G/K")), QString());
    QCOMPARE(ini.ReadInteger(QStringLiteral("G/K"), -3), -3);
}

void TestIniXml::blanksAroundPathNames()
{
    TestDataDir dir;
    const QString file = dir.writeFile(QStringLiteral("s.vqk"),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CONFIGURATION><G><K>v</K></G></CONFIGURATION>\n");
    TIniXml ini(file);
    // Blanks around path parts and empty parts between slashes are ignored; since both lookups
    // find the element, nothing is marked changed.
    QCOMPARE(ini.ReadString(QStringLiteral(" G / K ")), QStringLiteral("v"));
    QCOMPARE(ini.ReadString(QStringLiteral("G//K")), QStringLiteral("v"));
    QVERIFY(!ini.IsChanged());
}

void TestIniXml::writeAndReadBack()
{
    TestDataDir dir;
    const QString file = dir.filePath(QStringLiteral("s.vqk"));
    {
        TIniXml ini(file);
        // The blanks around the value are dropped when it is read back, because reads trim.
        QVERIFY(ini.WriteString(QStringLiteral("DATABASE/PATH"), QStringLiteral(" C:/db/Tarvalo.fdb ")));
        QVERIFY(ini.WriteInteger(QStringLiteral("SCALES/ID_3/PORT_COM"), -4));
        QVERIFY(ini.WriteBool(QStringLiteral("GENERAL/FULL"), true));
        // The characters < & > must come back unchanged, so they are escaped on writing and
        // unescaped on reading.
        QVERIFY(ini.WriteString(QStringLiteral("GENERAL/TEXT"), QStringLiteral("Łódź <&>")));
    }
    TIniXml ini(file);
    QCOMPARE(ini.ReadString(QStringLiteral("DATABASE/PATH")), QStringLiteral("C:/db/Tarvalo.fdb"));
    QCOMPARE(ini.ReadInteger(QStringLiteral("SCALES/ID_3/PORT_COM"), 0), -4);
    QVERIFY(ini.ReadBool(QStringLiteral("GENERAL/FULL")));
    QCOMPARE(ini.ReadString(QStringLiteral("GENERAL/TEXT")), QStringLiteral("Łódź <&>"));
    QVERIFY(TestDataDir::readFile(file).contains("<FULL>1</FULL>"));
}

void TestIniXml::floatUsesRegionalSeparator()
{
    TestDataDir dir;
    const QString file = dir.filePath(QStringLiteral("s.vqk"));
    // The previous default locale is restored only after the block, so the save on destruction
    // still writes with the Polish comma separator, and later tests see the old locale.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    {
        TIniXml ini(file);
        QVERIFY(ini.WriteFloat(QStringLiteral("G/F"), 12.5));
        QCOMPARE(ini.ReadFloat(QStringLiteral("G/F")), 12.5);
    }
    QLocale::setDefault(previous);
    QVERIFY(TestDataDir::readFile(file).contains("<F>12,5</F>"));
}

void TestIniXml::malformedFileThrowsAndStaysUntouched()
{
    TestDataDir dir;
    // The G element is never closed, so construction throws; the message names the file and the
    // line, and the file stays as written.
    const QByteArray broken = "<?xml version=\"1.0\"?>\n<CONFIGURATION><G></CONFIGURATION>";
    const QString file = dir.writeFile(QStringLiteral("s.vqk"), broken);
    bool thrown = false;
    try {
        TIniXml ini(file);
    } catch (const TException &e) {
        thrown = true;
        QVERIFY(e.Message().contains(file));
        QVERIFY(e.Message().contains(QStringLiteral("line")));
    }
    QVERIFY(thrown);
    QCOMPARE(TestDataDir::readFile(file), broken);
}

void TestIniXml::saveOnFullDiskKeepsOldFile()
{
    TestDataDir dir;
    const QString file = dir.filePath(QStringLiteral("s.vqk"));
    { TIniXml ini(file); ini.WriteString(QStringLiteral("A/B"), QStringLiteral("old")); }
    const QByteArray before = TestDataDir::readFile(file);
    QVERIFY(before.contains("<B>old</B>"));

    TIniXml ini(file);
    // A 4000-character value makes the new file far larger than the 200-byte limit below.
    ini.WriteString(QStringLiteral("A/B"), QString(4000, QLatin1Char('n')));
    {
        // A file-size limit makes every write past 200 bytes fail, as a full disk would.
        FileSizeLimit limit(200);
        // Saving inside the limit fails, and the error text names the file and the system's
        // reason.
        QVERIFY(!ini.Save());
    }
    // With the system's reason (EFBIG for the size limit).
    QVERIFY2(ini.ErrorString().contains(file) && ini.ErrorString().contains(qt_error_string(EFBIG)),
             qPrintable(ini.ErrorString()));
    // The failed save left the previous file intact.
    QCOMPARE(TestDataDir::readFile(file), before);
    // Once the limit is gone, the same pending change saves, so a failed save does not drop it.
    QVERIFY(ini.Save());
    QVERIFY(TestDataDir::readFile(file).contains(QByteArray(4000, 'n')));
}

void TestIniXml::uncreatableFileIsErrorState()
{
    // The folder does not exist, so the store is in an error state: reads give their defaults and
    // writes return false.
    TIniXml ini(QStringLiteral("/nonexistent-folder/x/settings.vqk"));
    QVERIFY(ini.IsError());
    QCOMPARE(ini.ReadInteger(QStringLiteral("A/B"), 9), 9);
    QCOMPARE(ini.ReadString(QStringLiteral("A/B")), QString());
    QVERIFY(!ini.WriteString(QStringLiteral("A/B"), QStringLiteral("x")));
}

void TestIniXml::invalidElementNameGivesDefault()
{
    TestDataDir dir;
    int reported = 0;
    // The handler counts every report; it is cleared before the final check so later tests do not
    // call into this lambda.
    ExceptionSink::setHandler([&](const ExceptionSink::Entry &) { ++reported; });
    TIniXml ini(dir.filePath(QStringLiteral("s.vqk")));
    // "1 bad" is no valid XML element name, because it starts with a digit and holds a blank, so
    // the default comes back and the store enters its error state.
    QCOMPARE(ini.ReadInteger(QStringLiteral("A/1 bad"), 4), 4);
    QVERIFY(ini.IsError());
    QVERIFY(!ini.WriteString(QStringLiteral("A/B"), QStringLiteral("x")));
    ExceptionSink::setHandler({});
    // The bad name is reported exactly once; the refused write afterwards adds no report.
    QCOMPARE(reported, 1);
}

void TestIniXml::everySaveLeavesOwnerOnly_data()
{
    QTest::addColumn<int>("mode");
    // Each row starts the file with a different mode; only 0400 denies the owner write access.
    QTest::addRow("0644") << 0644;
    QTest::addRow("0666") << 0666;
    QTest::addRow("0640") << 0640;
    QTest::addRow("0600") << 0600;
    QTest::addRow("0400") << 0400;
}

void TestIniXml::everySaveLeavesOwnerOnly()
{
    QFETCH(int, mode);
    TestDataDir dir;
    const QString file = dir.writeFile(QStringLiteral("s.vqk"), TIniXml::InitialContent());
    QVERIFY(QFile::setPermissions(file, QFileDevice::Permissions::fromInt(0)));
    // The QFile permission bits: owner 0x600, group 0x060, other 0x006 for read/write.
    const auto toQt = [](int unixMode) {
        QFileDevice::Permissions p;
        if (unixMode & 0400) p |= QFileDevice::ReadOwner | QFileDevice::ReadUser;
        if (unixMode & 0200) p |= QFileDevice::WriteOwner | QFileDevice::WriteUser;
        if (unixMode & 0040) p |= QFileDevice::ReadGroup;
        if (unixMode & 0020) p |= QFileDevice::WriteGroup;
        if (unixMode & 0004) p |= QFileDevice::ReadOther;
        if (unixMode & 0002) p |= QFileDevice::WriteOther;
        return p;
    };
    QVERIFY(QFile::setPermissions(file, toQt(mode)));
    // A file its owner may not write (0400) is still written by root, whose privilege
    // overrides the mode; anyone else's save is refused.
    const bool writable = ::access(QFile::encodeName(file).constData(), W_OK) == 0;
    {
        TIniXml ini(file);
        QVERIFY(ini.WriteString(QStringLiteral("DATABASE/PASSWORD"), QStringLiteral("scrambled")));
        if (!writable) {
            // Refused with its reason; the older file stays as it was.
            QVERIFY(!ini.Save());
            QVERIFY2(ini.ErrorString().startsWith(QStringLiteral("Cannot write %1: ").arg(file)),
                     qPrintable(ini.ErrorString()));
            QVERIFY2(ini.ErrorString().contains(QLatin1String("not writable")), qPrintable(ini.ErrorString()));
            // On refusal both the content and the chosen mode stay as they were.
            QCOMPARE(TestDataDir::readFile(file), TIniXml::InitialContent());
            QCOMPARE(QFile::permissions(file), toQt(mode));
            return;
        }
        QVERIFY2(ini.Save(), qPrintable(ini.ErrorString()));
    }
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // After any successful save, group and others hold no permission; for example, 0666 ends as
    // owner read and write only.
    QCOMPARE(QFile::permissions(file) & others, QFileDevice::Permissions());
    QVERIFY(QFile::permissions(file).testFlag(QFileDevice::ReadOwner));
    QVERIFY(QFile::permissions(file).testFlag(QFileDevice::WriteOwner));
    QVERIFY(TestDataDir::readFile(file).contains("scrambled"));
}

void TestIniXml::oversizedFileIsRefused_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("reason");
    // CONFIGURATION counts as one level and levels - 1 A elements nest inside it, so
    // nested(MaxDepth) is exactly MaxDepth levels deep.
    const auto nested = [](int levels) {
        QByteArray text = "<?xml version=\"1.0\"?>\n<CONFIGURATION>";
        for (int i = 1; i < levels; ++i)
            text += "<A>";
        for (int i = 1; i < levels; ++i)
            text += "</A>";
        return text + "</CONFIGURATION>\n";
    };
    QTest::addRow("deepest allowed") << nested(TIniXml::MaxDepth) << false << QString();
    QTest::addRow("one level deeper") << nested(TIniXml::MaxDepth + 1) << true << "nested too deeply";
    QTest::addRow("a hundred thousand levels") << nested(100000) << true << "nested too deeply";
    QByteArray huge = "<?xml version=\"1.0\"?>\n<CONFIGURATION><A>";
    // MaxFileSize bytes of text alone, plus the markup around them, put the file over the size
    // limit.
    huge += QByteArray(int(TIniXml::MaxFileSize), 'x');
    huge += "</A></CONFIGURATION>\n";
    QTest::addRow("larger than allowed") << huge << true << "too large";
}

void TestIniXml::oversizedFileIsRefused()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, refused);
    QFETCH(QString, reason);
    TestDataDir dir;
    const QString file = dir.writeFile(QStringLiteral("s.vqk"), content);
    QString message;
    try {
        TIniXml ini(file);
        // What was loaded can be written again.
        QVERIFY(ini.WriteString(QStringLiteral("GENERAL/LANGUAGE"), QStringLiteral("2")));
        QVERIFY(ini.Save());
    } catch (const TException &e) {
        message = e.Message();
    }
    QCOMPARE(!message.isEmpty(), refused);
    if (refused) {
        QVERIFY2(message.contains(reason) && message.contains(file), qPrintable(message));
        // A refused file keeps every byte it had.
        QCOMPARE(TestDataDir::readFile(file), content);
    }
}

// A character XML forbids is refused at the first read, with the file left as it is:
// taken in, it would be written back as a file the next start refuses.
void TestIniXml::forbiddenCharacterIsRefused_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("reason"); // empty: the file is read
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
    const QByteArray group = "<GENERAL><LANGUAGE>2</LANGUAGE></GENERAL>\r\n";
    const auto inside = [&](const QByteArray &piece) {
        return head + "<CONFIGURATION>\r\n" + piece + "\r\n" + group + "</CONFIGURATION>\r\n";
    };
    // Instruction names the XML parser lets through.
    QTest::addRow("instruction name with 0x1E") << inside(QByteArray("<?a\x1e" "b?>")) << "U+001E";
    QTest::addRow("instruction name ending in 0x1E") << inside(QByteArray("<?ab\x1e?>")) << "U+001E";
    // The explicit length 6 keeps the NUL, where the literal alone would end at it.
    QTest::addRow("instruction name with NUL") << inside(QByteArray("<?a\0?>", 6)) << "U+0000";
    QTest::addRow("instruction in a group") << inside(QByteArray("<SCALES><?ab\x1e?></SCALES>")) << "U+001E";
    QTest::addRow("instruction before the root")
        << head + "<?p\x1e?>\r\n<CONFIGURATION>\r\n" + group + "</CONFIGURATION>\r\n" << "U+001E";
    QTest::addRow("instruction after the root")
        << head + "<CONFIGURATION>\r\n" + group + "</CONFIGURATION>\r\n<?p\x1e?>\r\n" << "U+001E";
    // Refused by the parser: the message shows no control character either.
    QTest::addRow("instruction name and data with 0x1E") << inside(QByteArray("<?ab\x1e x?>")) << "line 3";
    QTest::addRow("text with 0x1E") << inside(QByteArray("<NOTE>a\x1e" "b</NOTE>")) << "line 3";
    // What XML allows is read and written back as it loads again.
    QTest::addRow("instruction with a name XML allows") << inside(QByteArray("<?ab x?>")) << QString();
    QTest::addRow("tab and line ends in a text") << inside(QByteArray("<NOTE>a\tb\r\nc</NOTE>")) << QString();
    // Declared in another encoding: a byte it has no character for would be read as
    // U+FFFD, unseen by the checks above, and written back so by the next save.
    const auto declared = [&](const QByteArray &encoding, const QByteArray &piece) {
        return "<?xml version=\"1.0\" encoding=\"" + encoding + "\"?>\r\n<CONFIGURATION>\r\n" + piece + "\r\n" + group
               + "</CONFIGURATION>\r\n";
    };
    // The explicit length 16 keeps the NUL inside the NOTE text.
    QTest::addRow("UTF-7, text with NUL") << declared("UTF-7", QByteArray("<NOTE>a\0b</NOTE>", 16)) << "encoding UTF-7";
    QTest::addRow("UTF-7, text with 0x1E") << declared("UTF-7", "<NOTE>a\036b</NOTE>") << "encoding UTF-7";
    QTest::addRow("UTF-7, instruction name with 0x1E") << declared("UTF-7", "<?a\036b?>") << "encoding UTF-7";
    // The message quotes the declared encoding as the file spells it, in lower case here.
    QTest::addRow("UTF-7, a folder's backslash") << declared("utf-7", "<PATH>C:\\data</PATH>") << "encoding utf-7";
    // These two bytes lie above 0x7F, so they are no US-ASCII characters.
    QTest::addRow("US-ASCII, a letter outside it")
        << declared("US-ASCII", "<NOTE>\xc5\x81</NOTE>") << "encoding US-ASCII";
    // The parser leaves such a character out of its own text ("Unexpected ''."): it is named.
    QTest::addRow("UTF-7, an encoded NUL") << declared("UTF-7", "<NOTE>a+AAA-b</NOTE>") << "'U+0000'";
    QTest::addRow("UTF-7, an encoded 0x1E") << declared("UTF-7", "<NOTE>a+AB4-b</NOTE>") << "'U+001E'";
    QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    // The Latin-1 text is encoded as UTF-16LE with a byte-order mark, so the file is truly in the
    // UTF-16 it declares and the NUL arrives as a decoded character.
    const QString withNul = QString::fromLatin1(declared("UTF-16", QByteArray("<NOTE>a\0b</NOTE>", 16)));
    QTest::addRow("UTF-16, text with NUL") << QByteArray(utf16.encode(withNul)) << "'U+0000'";
    QTest::addRow("UTF-7, what it holds") << declared("UTF-7", "<NOTE>a b</NOTE>") << QString();
    // Bytes that are characters of ISO-8859-2 are accepted and written back in a form that loads
    // again.
    QTest::addRow("ISO-8859-2, a letter of it") << declared("ISO-8859-2", "<NOTE>\243\363d\274</NOTE>") << QString();
}

void TestIniXml::forbiddenCharacterIsRefused()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    TestDataDir dir;
    const QString file = dir.writeFile(QStringLiteral("settings.vqk"), content);
    QString message;
    try {
        TIniXml ini(file);
        QCOMPARE(ini.ReadString(QStringLiteral("GENERAL/LANGUAGE")), QStringLiteral("2"));
        QVERIFY(ini.WriteString(QStringLiteral("GENERAL/LAST_LOGIN"), QStringLiteral("anna")));
        QVERIFY(ini.Save());
    } catch (const TException &e) {
        message = e.Message();
    }
    if (!reason.isEmpty()) {
        QVERIFY2(message.contains(file) && message.contains(reason), qPrintable(message));
        // Every character of the message must be at least U+0020, so no control character from the
        // file leaks into it; a failure shows the message in hex.
        for (const QChar c : std::as_const(message))
            QVERIFY2(c.unicode() >= 0x20, qPrintable(message.toUtf8().toHex()));
        // A refused file is left exactly as written.
        QVERIFY(TestDataDir::readFile(file) == content);
        return;
    }
    QVERIFY2(message.isEmpty(), qPrintable(message));
    // What the program wrote is read again, with the same values.
    TIniXml again(file);
    QVERIFY(!again.IsError());
    QCOMPARE(again.ReadString(QStringLiteral("GENERAL/LANGUAGE")), QStringLiteral("2"));
    QCOMPARE(again.ReadString(QStringLiteral("GENERAL/LAST_LOGIN")), QStringLiteral("anna"));
}

void TestIniXml::encodingRefusalInTheStationsLanguage_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("expected"); // %1 the file
    QTest::addRow("Polish") << int(LanguageDispatcher::Polish)
                            << "Plik ustawień %1 nie jest poprawnym plikiem XML (deklaruje kodowanie US-ASCII, a część "
                               "jego bajtów nie jest znakami US-ASCII).";
    QTest::addRow("English") << int(LanguageDispatcher::English)
                             << "The settings file %1 is not valid XML (it declares the encoding US-ASCII, and some of "
                                "its bytes are no US-ASCII characters).";
    QTest::addRow("German") << int(LanguageDispatcher::German)
                            << "Die Einstellungsdatei %1 ist kein gültiges XML (sie gibt die Kodierung US-ASCII an, "
                               "doch einige ihrer Bytes sind keine US-ASCII-Zeichen).";
    QTest::addRow("Spanish") << int(LanguageDispatcher::Spanish)
                             << "El archivo de configuración %1 no es un XML válido (declara la codificación US-ASCII "
                                "y algunos de sus bytes no son caracteres US-ASCII).";
}

// A file whose bytes are no characters of the encoding it declares is refused in the
// station's language, as every other refusal of the file is.
void TestIniXml::encodingRefusalInTheStationsLanguage()
{
    QFETCH(int, language);
    QFETCH(QString, expected);
    StationLanguage station(language);
    TestDataDir dir;
    // The NOTE text holds two bytes above 0x7F, which US-ASCII does not cover.
    const QByteArray content = "<?xml version=\"1.0\" encoding=\"US-ASCII\"?>\r\n<CONFIGURATION>\r\n<NOTE>\xc5\x81</NOTE>"
                               "\r\n</CONFIGURATION>\r\n";
    const QString file = dir.writeFile(QStringLiteral("settings.vqk"), content);
    QString message;
    try {
        TIniXml ini(file);
    } catch (const TException &e) {
        message = e.Message();
    }
    // The whole message is compared after %1 is replaced by the file path, so each language's
    // wording must match exactly.
    QCOMPARE(message, expected.arg(file));
    QCOMPARE(TestDataDir::readFile(file), content);
}

TARVALO_TEST_MAIN(TestIniXml)
#include "tst_inixml.moc"
