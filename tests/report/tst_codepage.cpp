/*
 * Checks CodePage conversion between Unicode text and named single-byte code pages. Each row must
 * encode to exactly its listed bytes and decode back to the same text. Characters a page lacks
 * become the replacement byte and clear lossless. An unknown page name gives empty output and
 * clears ok.
 */
#include "platform/codepage.h"
#include "support/testmain.h"

#include <QTest>

class TestCodePage : public QObject
{
    Q_OBJECT
private slots:
    void converts_data();
    void converts();
    void unknownCharactersAreReplaced();
    void unsupportedCodePage();
    void canEncode();
};

// Each row also drives decoding, so for these characters the bytes must map one-to-one back to the
// text.
void TestCodePage::converts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("codePage");
    QTest::addColumn<QByteArray>("bytes");

    QTest::addRow("ASCII stays") << "Net 12.5 kg" << QByteArray("CP852") << QByteArray("Net 12.5 kg");
    QTest::addRow("Polish in CP852") << "ąęłńóśźżĄĘŁŃÓŚŹŻ" << QByteArray("CP852")
                                     << QByteArray("\xa5\xa9\x88\xe4\xa2\x98\xab\xbe\xa4\xa8\x9d\xe3\xe0\x97\x8d\xbd");
    QTest::addRow("Polish in CP1250") << "ąęłńóśźżĄĘŁŃÓŚŹŻ" << QByteArray("CP1250")
                                      << QByteArray("\xb9\xea\xb3\xf1\xf3\x9c\x9f\xbf\xa5\xca\xa3\xd1\xd3\x8c\x8f\xaf");
    QTest::addRow("German in CP437") << "Größe Maß" << QByteArray("CP437") << QByteArray("Gr\x94\xe1" "e Ma\xe1");
    QTest::addRow("box drawing in CP852") << "┌─┐│└┘" << QByteArray("CP852") << QByteArray("\xda\xc4\xbf\xb3\xc0\xd9");
    // Empty text must give an empty byte array and still report success.
    QTest::addRow("empty") << "" << QByteArray("CP852") << QByteArray();
}

void TestCodePage::converts()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, codePage);
    QFETCH(QByteArray, bytes);
    // Both flags start false, so the checks below pass only if fromUnicode and toUnicode set them.
    bool ok = false;
    bool lossless = false;
    QCOMPARE(CodePage::fromUnicode(text, codePage, '?', &ok, &lossless), bytes);
    QVERIFY(ok);
    QVERIFY(lossless);
    QCOMPARE(CodePage::toUnicode(bytes, codePage, &ok), text);
    QVERIFY(ok);
}

void TestCodePage::unknownCharactersAreReplaced()
{
    bool ok = false;
    bool lossless = true;
    // No box drawing and no euro-less gaps in CP1250: each lost character becomes one '?'.
    QCOMPARE(CodePage::fromUnicode(QStringLiteral("a┌b€c漢d"), "CP1250", '?', &ok, &lossless),
             QByteArray("a?b\x80" "c?d"));
    QVERIFY(ok);
    QVERIFY(!lossless);
}

void TestCodePage::unsupportedCodePage()
{
    // ok starts true, so the checks below prove that each failing call clears it.
    bool ok = true;
    QVERIFY(!CodePage::isSupported("CP99999"));
    QVERIFY(CodePage::fromUnicode(QStringLiteral("x"), "CP99999", '?', &ok).isEmpty());
    QVERIFY(!ok);
    QVERIFY(CodePage::toUnicode("x", "CP99999", &ok).isEmpty());
    QVERIFY(!ok);
    QVERIFY(CodePage::isSupported("CP852"));
}

void TestCodePage::canEncode()
{
    // U+250C is the corner from the CP852 box-drawing row; U+017C is one of the Polish letters
    // from the CP1250 row.
    QVERIFY(CodePage::canEncode(QChar(0x250C), "CP852"));
    QVERIFY(!CodePage::canEncode(QChar(0x250C), "CP1250"));
    QVERIFY(CodePage::canEncode(QChar(0x017C), "CP1250"));
}

TARVALO_TEST_MAIN(TestCodePage)
#include "tst_codepage.moc"
