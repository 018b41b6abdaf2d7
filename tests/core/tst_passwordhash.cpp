/*
 * Tests the password-hash module: PBKDF2-HMAC-SHA256 against published vectors, the text records
 * written as "pbkdf2-sha256$count$salt$key", and the rules that tell such a record from anything
 * else. A record is checked by taking its settings (everything before the last "$" and key) and
 * deriving again from those settings and a password with DeriveRecord. The test main lowers the
 * work factor, so records created without a count use TestIterations. The last test scans the
 * program's sources to make sure only this module names the switch that lowers it.
 */
#include "core/uPasswordHash.h"
#include "support/testdatadir.h"
#include "support/testmain.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTest>

class TestPasswordHash : public QObject
{
    Q_OBJECT
private slots:
    void pbkdf2Vectors_data();
    void pbkdf2Vectors();
    void recordRoundTrip();
    void recordsAreSalted();
    void settingsOf_data();
    void settingsOf();
    void deriveRefusesForeignSettings();
    void generatedPasswords();
    void needsRehash_data();
    void needsRehash();
    void onlyTestsLowerTheWorkFactor();
};

void TestPasswordHash::pbkdf2Vectors_data()
{
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<QByteArray>("salt");
    QTest::addColumn<int>("iterations");
    // Expected keys are hex; the test derives exactly as many bytes as the decoded hex holds.
    QTest::addColumn<QByteArray>("key");
    // RFC 6070's cases computed with SHA-256, and RFC 7914's first PBKDF2 vector.
    QTest::addRow("1 iteration") << QByteArray("password") << QByteArray("salt") << 1
                                 << QByteArray("120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b");
    QTest::addRow("2 iterations") << QByteArray("password") << QByteArray("salt") << 2
                                  << QByteArray("ae4d0c95af6b46d32d0adff928f06dd02a303f8ef3c251dfd6e2d85a95474c43");
    QTest::addRow("4096 iterations") << QByteArray("password") << QByteArray("salt") << 4096
                                     << QByteArray("c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a");
    QTest::addRow("long password and salt, 40 bytes")
        << QByteArray("passwordPASSWORDpassword") << QByteArray("saltSALTsaltSALTsaltSALTsaltSALTsalt") << 4096
        << QByteArray("348c89dbcbd32b2f32d814b8116e84cf2b17347ebc1800181c4e2a1fb8dd53e1c635518c7dac47e9");
    // Explicit lengths 9 and 5 keep the embedded zero bytes, which would otherwise end the
    // literals early.
    QTest::addRow("zero bytes, 16 bytes") << QByteArray("pass\0word", 9) << QByteArray("sa\0lt", 5) << 4096
                                          << QByteArray("89b69d0516f829893c696226650a8687");
    // 64 bytes of output span two SHA-256 blocks of 32 bytes, so the block counter must advance.
    QTest::addRow("two blocks") << QByteArray("passwd") << QByteArray("salt") << 1
                                << QByteArray("55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
                                              "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783");
    // A 100-byte password is longer than HMAC-SHA256's 64-byte block, so HMAC must hash the key
    // before using it.
    QTest::addRow("key longer than a block") << QByteArray(100, 'k') << QByteArray("salt") << 3
                                             << QByteArray("219c68bb88f1010f4a763b7c8fd58639c2280baf6820814c6d404891fcd85c3d");
}

void TestPasswordHash::pbkdf2Vectors()
{
    QFETCH(QByteArray, password);
    QFETCH(QByteArray, salt);
    QFETCH(int, iterations);
    QFETCH(QByteArray, key);
    const QByteArray expected = QByteArray::fromHex(key);
    // The comparison is made in hex so a mismatch prints readable text.
    QCOMPARE(TPasswordHash::Pbkdf2HmacSha256(password, salt, iterations, int(expected.size())).toHex(), key);
}

void TestPasswordHash::recordRoundTrip()
{
    // The program's own count must stay at or above 600000, whatever the tests lower.
    QVERIFY(TPasswordHash::DefaultIterations >= 600000);
    // The test main lowered the work factor; new records follow it.
    QCOMPARE(TPasswordHash::WorkFactor(), TPasswordHash::TestIterations);
    QVERIFY(TPasswordHash::CreateRecord(QStringLiteral("x"))
                .startsWith(QStringLiteral("pbkdf2-sha256$%1$").arg(TPasswordHash::TestIterations)));
    // An explicit count overrides the work factor and appears in the record unchanged.
    const QString record = TPasswordHash::CreateRecord(QStringLiteral("Żółć 42"), 1000);
    QVERIFY(record.startsWith(QLatin1String("pbkdf2-sha256$1000$")));
    // The password itself is never in the record (its salt and hash may hold any digits).
    QVERIFY(!record.contains(QStringLiteral("Żółć")));
    const QString settings = TPasswordHash::SettingsOf(record);
    QVERIFY(!settings.isEmpty());
    // Settings are a strict prefix of the record, ending just before the "$" that leads into the
    // key.
    QVERIFY(record.startsWith(settings + QLatin1Char('$')));
    QCOMPARE(TPasswordHash::DeriveRecord(settings, QStringLiteral("Żółć 42")), record);
    // Derivation is case-sensitive: a different first letter must give another record.
    QVERIFY(TPasswordHash::DeriveRecord(settings, QStringLiteral("żółć 42")) != record);
    // An empty password still derives something, and it must not match.
    QVERIFY(TPasswordHash::DeriveRecord(settings, QString()) != record);
    QVERIFY(TPasswordHash::IsRecord(record));
}

void TestPasswordHash::recordsAreSalted()
{
    const QString a = TPasswordHash::CreateRecord(QStringLiteral("secret"), 10);
    const QString b = TPasswordHash::CreateRecord(QStringLiteral("secret"), 10);
    // The same password and count give different records, and the settings differ too, so the
    // random salt is part of the settings.
    QVERIFY(a != b);
    QVERIFY(TPasswordHash::SettingsOf(a) != TPasswordHash::SettingsOf(b));
    // DummySettings draws a new salt on each call and still yields settings that derive a
    // normal-looking record.
    QVERIFY(TPasswordHash::DummySettings() != TPasswordHash::DummySettings());
    QVERIFY(TPasswordHash::DeriveRecord(TPasswordHash::DummySettings(), QStringLiteral("x")).startsWith(
        QLatin1String("pbkdf2-sha256$")));
}

void TestPasswordHash::settingsOf_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isRecord");
    // A key of 32 bytes, the full SHA-256 length, in base64.
    const QString key = QString::fromLatin1(QByteArray(32, 'k').toBase64());
    QTest::addRow("record") << QStringLiteral("pbkdf2-sha256$5$c2FsdA==$") + key << true;
    QTest::addRow("plain text") << "secret" << false;
    QTest::addRow("empty") << "" << false;
    QTest::addRow("other scheme") << QStringLiteral("md5$5$c2FsdA==$") + key << false;
    QTest::addRow("no iterations") << QStringLiteral("pbkdf2-sha256$$c2FsdA==$") + key << false;
    // A count of zero is refused, like a missing count.
    QTest::addRow("zero iterations") << QStringLiteral("pbkdf2-sha256$0$c2FsdA==$") + key << false;
    QTest::addRow("bad salt") << QStringLiteral("pbkdf2-sha256$5$!!$") + key << false;
    // A four-character base64 key holds at most three bytes, far short of 32, so it is no record.
    QTest::addRow("short key") << "pbkdf2-sha256$5$c2FsdA==$a2V5" << false;
    // Settings alone, without a key, are not a record.
    QTest::addRow("settings only") << "pbkdf2-sha256$5$c2FsdA==" << false;
}

void TestPasswordHash::settingsOf()
{
    QFETCH(QString, text);
    QFETCH(bool, isRecord);
    QCOMPARE(TPasswordHash::IsRecord(text), isRecord);
    // Only valid records are split; SettingsOf drops the key part and keeps scheme, count and
    // salt.
    if (isRecord)
        QCOMPARE(TPasswordHash::SettingsOf(text), QStringLiteral("pbkdf2-sha256$5$c2FsdA=="));
}

void TestPasswordHash::deriveRefusesForeignSettings()
{
    // Empty or foreign settings give an empty string rather than a record, and so does a count
    // this large, so it is never run.
    QCOMPARE(TPasswordHash::DeriveRecord(QString(), QStringLiteral("x")), QString());
    QCOMPARE(TPasswordHash::DeriveRecord(QStringLiteral("plain"), QStringLiteral("x")), QString());
    QCOMPARE(TPasswordHash::DeriveRecord(QStringLiteral("pbkdf2-sha256$99999999$c2FsdA=="), QStringLiteral("x")),
             QString());
}

void TestPasswordHash::generatedPasswords()
{
    const QString a = TPasswordHash::GeneratePassword();
    // The default length is 16, and look-alike characters (0, O, 1, l, I) are never used.
    QCOMPARE(a.size(), 16);
    QVERIFY(a != TPasswordHash::GeneratePassword());
    for (const QChar c : a)
        QVERIFY2(c.isLetterOrNumber() && !QStringLiteral("0O1lI").contains(c), qPrintable(a));
    // An argument of 4 gives 8 characters.
    QCOMPARE(TPasswordHash::GeneratePassword(4).size(), 8);
}

void TestPasswordHash::needsRehash_data()
{
    QTest::addColumn<QString>("settings");
    QTest::addColumn<bool>("rehash");
    // A 16-byte salt passes, while an 8-byte salt forces a rehash even at the current count.
    const QString salt16 = QString::fromLatin1(QByteArray(16, 's').toBase64());
    const QString salt8 = QString::fromLatin1(QByteArray(8, 's').toBase64());
    // Measured against the work factor in force (here the tests' own).
    const int factor = TPasswordHash::WorkFactor();
    const QString current = QString::number(factor);
    QTest::addRow("current settings") << QStringLiteral("pbkdf2-sha256$%1$%2").arg(current, salt16) << false;
    // Counts at or above the work factor in force never ask for a rehash, and neither does the
    // program's own larger count.
    QTest::addRow("more iterations") << QStringLiteral("pbkdf2-sha256$%1$%2").arg(factor + 1).arg(salt16) << false;
    QTest::addRow("the program's count")
        << QStringLiteral("pbkdf2-sha256$%1$%2").arg(TPasswordHash::DefaultIterations).arg(salt16) << false;
    QTest::addRow("older count") << QStringLiteral("pbkdf2-sha256$%1$%2").arg(factor / 40).arg(salt16) << true;
    // Boundary: one iteration below the work factor is already too few.
    QTest::addRow("one short") << QStringLiteral("pbkdf2-sha256$%1$%2").arg(factor - 1).arg(salt16) << true;
    QTest::addRow("short salt") << QStringLiteral("pbkdf2-sha256$%1$%2").arg(current, salt8) << true;
    // Text that is not settings of this scheme gives nothing to upgrade, so false.
    QTest::addRow("not ours") << "plain" << false;
    QTest::addRow("empty") << "" << false;
}

void TestPasswordHash::needsRehash()
{
    QFETCH(QString, settings);
    QFETCH(bool, rehash);
    QCOMPARE(TPasswordHash::NeedsRehash(settings), rehash);
}

void TestPasswordHash::onlyTestsLowerTheWorkFactor()
{
    // The program's records carry the full count (the setup program's test checks one
    // it made): nothing of the program may lower it.
    const QDir src(QDir(TestPaths::sourceDir()).filePath(QStringLiteral("src")));
    QVERIFY(src.exists());
    int files = 0;
    QDirIterator it(src.path(), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        ++files;
        // Both uPasswordHash.h and uPasswordHash.cpp are skipped, since that module is where the
        // switch is declared.
        if (QFileInfo(path).baseName() == QLatin1String("uPasswordHash"))
            continue;
        // Any other source naming UseTestWorkFactor fails, and its path relative to src is
        // reported.
        QVERIFY2(!TestDataDir::readFile(path).contains("UseTestWorkFactor"), qPrintable(src.relativeFilePath(path)));
    }
    // Requiring more than 100 files keeps a wrong or empty source folder from passing with nothing
    // scanned.
    QVERIFY(files > 100);
}

TARVALO_TEST_MAIN(TestPasswordHash)
#include "tst_passwordhash.moc"
