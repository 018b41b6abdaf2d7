/*
 * Tests TManagerLanguages, a singleton that lists four languages with ids 1 to 4 and reads the
 * default language id from db_lang.vqk in the database folder of the data directory. The file is
 * read once, when GetInstance creates the manager. ReleaseInstance drops the manager, so the next
 * GetInstance reads the file again. The data rows pin down the parsing: only the first line
 * counts, it is trimmed and compared without case, and a UTF-8 byte-order mark is skipped. PL
 * gives 1, EN gives 2 and DE gives 3, and anything else gives English, 2.
 */
#include "core/cManagerLanguages.h"
#include "core/uItemDbBase.h"
#include "support/testdatadir.h"
#include "support/testmain.h"

#include <QTest>

class TestLanguages : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();

    void listsTheFourLanguages();
    void defaultFromLanguageFile_data();
    void defaultFromLanguageFile();
    void noLanguageFileKeepsEnglish();
    void languageFileInTheDatabaseFolder();
    void releaseReadsTheFileAgain();
};

void TestLanguages::cleanup()
{
    // Without this, a manager built in one test, with the default it read then, would serve the
    // next test and its own TestDataDir.
    TManagerLanguages::ReleaseInstance();
}

void TestLanguages::listsTheFourLanguages()
{
    // The path the manager reads depends on this data folder, as languageFileInTheDatabaseFolder
    // shows, so the object is kept for the whole test.
    TestDataDir data;
    const auto &languages = TManagerLanguages::GetInstance()->Languages();
    QCOMPARE(languages.Count(), 4);
    const QStringList names = {QStringLiteral("Polski"), QStringLiteral("English"), QStringLiteral("Deutsch"),
                               QStringLiteral("Español")};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(languages.At(i)->Id(), i + 1);
        QCOMPARE(languages.At(i)->Name(), names.at(i));
        QVERIFY(!languages.At(i)->IsModified());
    }
    // Two calls give the same pointer, so the instance is shared until it is released.
    QCOMPARE(TManagerLanguages::GetInstance(), TManagerLanguages::GetInstance());
}

void TestLanguages::defaultFromLanguageFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("expected");
    QTest::addRow("EN") << QByteArray("EN") << 2;
    QTest::addRow("DE") << QByteArray("DE\n") << 3;
    QTest::addRow("PL") << QByteArray("PL\r\n") << 1;
    QTest::addRow("blanks around de") << QByteArray(" de ") << 3;
    // The first line "\tpl\t" is trimmed and matched without case to PL, giving 1. The "EN" line
    // after it is never read.
    QTest::addRow("tab and lower case pl") << QByteArray("\tpl\t\nEN\n") << 1;
    QTest::addRow("mixed case") << QByteArray("De") << 3;
    // Español is one of the four languages, yet ES in the file falls back to English.
    QTest::addRow("ES is not a file code") << QByteArray("ES") << 2;
    QTest::addRow("unknown code") << QByteArray("FR") << 2;
    QTest::addRow("empty file") << QByteArray() << 2;
    // An empty first line gives English; the reader does not move on to the DE line below it.
    QTest::addRow("empty first line") << QByteArray("\nDE\n") << 2;
    QTest::addRow("blank first line") << QByteArray("   \nPL") << 2;
    // The whole trimmed line must be a single code, so "DE PL" matches nothing.
    QTest::addRow("code with more") << QByteArray("DE PL") << 2;
    // The UTF-8 byte-order mark is skipped before the trimmed line is matched, and "\r\n" is
    // trimmed away.
    QTest::addRow("byte-order mark") << QByteArray("\xEF\xBB\xBF" "DE\r\n") << 3;
    QTest::addRow("second line ignored") << QByteArray("PL\nDE") << 1;
}

void TestLanguages::defaultFromLanguageFile()
{
    QFETCH(QByteArray, content);
    QFETCH(int, expected);
    TestDataDir data;
    data.writeFile(QStringLiteral("database/db_lang.vqk"), content);
    QCOMPARE(TManagerLanguages::GetInstance()->DefaultLanguageId(), expected);
}

void TestLanguages::noLanguageFileKeepsEnglish()
{
    TestDataDir data;
    QVERIFY(!QFile::exists(TManagerLanguages::LanguageFilePath()));
    QCOMPARE(TManagerLanguages::GetInstance()->DefaultLanguageId(), 2);
    // A file elsewhere in the data folder is not the language file.
    data.writeFile(QStringLiteral("db_lang.vqk"), "DE");
    TManagerLanguages::ReleaseInstance();
    QCOMPARE(TManagerLanguages::GetInstance()->DefaultLanguageId(), 2);
    // Nor is a folder of that name.
    QVERIFY(QDir().mkpath(data.filePath(QStringLiteral("database/db_lang.vqk"))));
    QCOMPARE(TManagerLanguages::DefaultLanguageFromFile(TManagerLanguages::LanguageFilePath()), 2);
}

void TestLanguages::languageFileInTheDatabaseFolder()
{
    TestDataDir data;
    QCOMPARE(TManagerLanguages::LanguageFilePath(), data.filePath(QStringLiteral("database/db_lang.vqk")));
}

void TestLanguages::releaseReadsTheFileAgain()
{
    TestDataDir data;
    data.writeFile(QStringLiteral("database/db_lang.vqk"), "PL");
    QCOMPARE(TManagerLanguages::GetInstance()->DefaultLanguageId(), 1);
    data.writeFile(QStringLiteral("database/db_lang.vqk"), "DE");
    // The default is read once, when the manager is created.
    QCOMPARE(TManagerLanguages::GetInstance()->DefaultLanguageId(), 1);
    TManagerLanguages::ReleaseInstance();
    // The manager built after the release reads the new "DE" and gives 3.
    QCOMPARE(TManagerLanguages::GetInstance()->DefaultLanguageId(), 3);
}

TARVALO_TEST_MAIN(TestLanguages)
#include "tst_languages.moc"
