#include "core/uEncryptStr.h"
#include "support/testmain.h"

#include <QTest>

class TestEncryptStr : public QObject
{
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void lengths_data();
    void lengths();
    void vectors_data();
    void vectors();
    void changeSpreadsToTheEnd();
    void foreignCharactersDecodeAsZero();
};

void TestEncryptStr::roundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addRow("empty") << QString();
    QTest::addRow("one") << QStringLiteral("a");
    QTest::addRow("two") << QStringLiteral("ab");
    QTest::addRow("three") << QStringLiteral("abc");
    QTest::addRow("four") << QStringLiteral("abcd");
    QTest::addRow("password") << QStringLiteral("quiblonde");
    QTest::addRow("polish") << QStringLiteral("Zażółć gęślą jaźń");
    QTest::addRow("blanks and quotes") << QStringLiteral(" \"x\" 'y' ");
}

void TestEncryptStr::roundTrip()
{
    QFETCH(QString, text);
    const QString scrambled = TEncryptStr::Encrypt(text);
    QCOMPARE(TEncryptStr::Decrypt(scrambled), text);
    if (!text.isEmpty())
        QVERIFY(scrambled != text);
    // Every byte value survives, whatever the key.
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(static_cast<char>(i));
    QCOMPARE(TEncryptStr::Decrypt(TEncryptStr::Encrypt(all, 1234), 1234), all);
}

void TestEncryptStr::lengths_data()
{
    QTest::addColumn<int>("bytes");
    QTest::addColumn<int>("chars");
    QTest::addRow("0") << 0 << 0;
    QTest::addRow("1") << 1 << 2;
    QTest::addRow("2") << 2 << 3;
    QTest::addRow("3") << 3 << 4;
    QTest::addRow("4") << 4 << 6;
    QTest::addRow("5") << 5 << 7;
    QTest::addRow("6") << 6 << 8;
}

void TestEncryptStr::lengths()
{
    QFETCH(int, bytes);
    QFETCH(int, chars);
    const QByteArray scrambled = TEncryptStr::Encrypt(QByteArray(bytes, 'x'));
    QCOMPARE(scrambled.size(), chars);
    for (const char ch : scrambled)
        QVERIFY(QByteArray("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/").contains(ch));
}

// Worked by hand from the algorithm, so that a change of constants or bit order shows.
void TestEncryptStr::vectors_data()
{
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<quint16>("key");
    QTest::addColumn<QByteArray>("scrambled");
    // key 0: hi(k) = 0, so the first byte passes unchanged: 'A' (0x41) -> bits 0-5 = 1 'B', 6-11 = 1 'B'.
    QTest::addRow("A key 0") << QByteArray("A") << quint16(0) << QByteArray("BB");
    // key 0x0100: hi(k) = 1, 'A' xor 1 = 0x40 -> 0 'A', 1 'B'.
    QTest::addRow("A key 256") << QByteArray("A") << quint16(0x0100) << QByteArray("AB");
    // Two bytes, key 0: c1 = 0x41; k = (0 + 0x41) * 52845 + 22719 mod 65536 = 0xC26C (hi 0xC2);
    // c2 = 0x42 xor 0xC2 = 0x80; v = 0x8041 -> 1 'B', 1 'B', 8 'I'.
    QTest::addRow("AB key 0") << QByteArray("AB") << quint16(0) << QByteArray("BBI");
}

void TestEncryptStr::vectors()
{
    QFETCH(QByteArray, plain);
    QFETCH(quint16, key);
    QFETCH(QByteArray, scrambled);
    QCOMPARE(TEncryptStr::Encrypt(plain, key), scrambled);
    QCOMPARE(TEncryptStr::Decrypt(scrambled, key), plain);
}

void TestEncryptStr::changeSpreadsToTheEnd()
{
    const QByteArray a = TEncryptStr::Encrypt(QByteArray("password-one-two"));
    const QByteArray b = TEncryptStr::Encrypt(QByteArray("passwore-one-two"));
    QCOMPARE(a.size(), b.size());
    // The first 6 bytes are equal (8 characters); from byte 7 on every group differs.
    QCOMPARE(a.left(8), b.left(8));
    for (int group = 2; group * 4 < a.size(); ++group)
        QVERIFY2(a.mid(group * 4, 4) != b.mid(group * 4, 4), qPrintable(QString::number(group)));
}

void TestEncryptStr::foreignCharactersDecodeAsZero()
{
    // Characters outside the alphabet count as 0; a lone last character gives nothing.
    QCOMPARE(TEncryptStr::Decrypt(QByteArray("**"), 0), QByteArray(1, '\0'));
    QCOMPARE(TEncryptStr::Decrypt(QByteArray("B"), 0), QByteArray());
}

TARVALO_TEST_MAIN(TestEncryptStr)
#include "tst_encryptstr.moc"
