/*
 * Checks the designer's report catalogue reader against small catalogue files written into a
 * scratch folder. Each case builds REPORTS entries with makeCatalogue and entry, opens them
 * through TReportsXml::Open, and compares the listed items, the language read and the bytes
 * written back. Open takes the catalogue path and the program folder, and each entry's FILE must
 * name a layout in that folder's "printer" subfolder unless SetReportsDir points elsewhere. After
 * SetLanguage, the file is rewritten either by WriteBack or when the catalogue object is
 * destroyed, so several cases close a scope before reading the file again.
 */
#include "designer/cReportsXml.h"
#include "platform/codepage.h"
#include "support/testdatadir.h"
#include "support/testmain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTest>

// The designer's catalogue: which layouts it lists, in which order, and what it
// writes back when the language changes.
class TestReportsXml : public QObject
{
    Q_OBJECT

private:
    // A catalogue with the given REPORTS content in a fresh program folder whose
    // "printer" folder holds the given layout files.
    static QString makeCatalogue(const TestDataDir &dir, const QByteArray &reports, const QStringList &files,
                                 const QByteArray &language = "<LANGUAGE>1</LANGUAGE>")
    {
        // Every listed file gets the same minimal layout body, because only its existence matters
        // to the catalogue; names such as "tickets/t.fr3" land in subfolders of printer.
        for (const QString &f : files)
            dir.writeFile(QStringLiteral("printer/") + f, "<ReportLayout/>");
        // The returned path is the catalogue file itself, reports.vqk at the top of the folder.
        // language is spliced in before REPORTS, so passing an empty QByteArray gives a catalogue
        // with no LANGUAGE element at all, which the "missing" row of readsLanguage relies on.
        return dir.writeFile(QStringLiteral("reports.vqk"),
                             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ROOT>\n  " + language + "\n  <REPORTS>\n"
                                 + reports + "  </REPORTS>\n</ROOT>\n");
    }
    // Values go in unescaped and untrimmed, so blanks and backslashes reach the parser exactly as
    // given; for example, entry(" 4 ", ...) yields <ID> 4 </ID>.
    static QByteArray entry(const QByteArray &id, const QByteArray &name, const QByteArray &file)
    {
        return "    <R><ID>" + id + "</ID><NAME>" + name + "</NAME><FILE>" + file + "</FILE></R>\n";
    }

private slots:
    // Each row gives the raw REPORTS content, the layout files to create under printer, and the
    // IDs expected from GetReports, in order.
    void listsSortedExistingEntries_data()
    {
        QTest::addColumn<QByteArray>("reports");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("expectedIds");

        // These are the three layouts most rows create; an entry whose FILE is not among them is
        // expected to drop out of the list.
        const QStringList abc{QStringLiteral("a.fr3"), QStringLiteral("b.fr3"), QStringLiteral("c.fr3")};
        // IDs compare as numbers, not as text: "10" sorts after "9" although the string "10" is
        // the smaller one.
        QTest::addRow("10 after 9") << entry("10", "Ten", "a.fr3") + entry("9", "Nine", "b.fr3") << abc
                                    << QStringList{QStringLiteral("9"), QStringLiteral("10")};
        // gone.fr3 is never written, so entry 2 is dropped while the entries on either side of it
        // keep their order.
        QTest::addRow("missing file dropped")
            << entry("1", "One", "a.fr3") + entry("2", "Two", "gone.fr3") + entry("3", "Three", "c.fr3") << abc
            << QStringList{QStringLiteral("1"), QStringLiteral("3")};
        // Only IDs are compared here, so the row shows that both entries with ID 5 stay listed and
        // sort after 1.
        QTest::addRow("equal ids keep catalogue order")
            << entry("5", "First", "a.fr3") + entry("5", "Second", "b.fr3") + entry("1", "Third", "c.fr3") << abc
            << QStringList{QStringLiteral("1"), QStringLiteral("5"), QStringLiteral("5")};
        // Numeric IDs, including the negative -1, sort first by value, while "x" and the empty ID
        // fall after every number in catalogue order, giving -1, 2, x, empty. d.fr3 is added to
        // the usual three files so that the fourth entry has a layout.
        QTest::addRow("odd ids after numbers, in catalogue order")
            << entry("x", "X", "a.fr3") + entry("2", "Two", "b.fr3") + entry("", "Empty", "c.fr3")
                   + entry("-1", "Minus", "d.fr3")
            << abc + QStringList{QStringLiteral("d.fr3")}
            << QStringList{QStringLiteral("-1"), QStringLiteral("2"), QStringLiteral("x"), QString()};
        // ID, NAME and FILE are all trimmed: "  a.fr3  " still finds the file, and the ID compares
        // as "7".
        QTest::addRow("blanks trimmed") << entry("  7 ", " Seven ", "  a.fr3  ") << abc << QStringList{QStringLiteral("7")};
        // An R element that lacks NAME is skipped rather than making Open fail, and the following
        // entry still loads.
        QTest::addRow("entry without NAME skipped")
            << QByteArray("    <R><ID>1</ID><FILE>a.fr3</FILE></R>\n") + entry("2", "Two", "b.fr3") << abc
            << QStringList{QStringLiteral("2")};
        // A FILE that holds a child element and a FILE that is empty are both skipped, so only
        // entry 3 survives.
        QTest::addRow("FILE that is no plain text skipped")
            << QByteArray("    <R><ID>1</ID><NAME>N</NAME><FILE><X>a.fr3</X></FILE></R>\n")
                   + QByteArray("    <R><ID>2</ID><NAME>N</NAME><FILE></FILE></R>\n") + entry("3", "Three", "c.fr3")
            << abc << QStringList{QStringLiteral("3")};
        // A leading backslash in FILE is tolerated, and a.fr3 is still found under printer.
        QTest::addRow("leading backslash still found") << entry("1", "One", "\\a.fr3") << abc
                                                       << QStringList{QStringLiteral("1")};
        // Writing printer/sub/x.fr3 creates the folder sub; an entry naming that folder is left
        // out because only files count as layouts.
        QTest::addRow("a folder is not a layout") << entry("1", "Dir", "sub") + entry("2", "Two", "b.fr3")
                                                  << abc + QStringList{QStringLiteral("sub/x.fr3")}
                                                  << QStringList{QStringLiteral("2")};
    }
    void listsSortedExistingEntries()
    {
        QFETCH(QByteArray, reports);
        QFETCH(QStringList, files);
        QFETCH(QStringList, expectedIds);
        TestDataDir dir;
        const QString path = makeCatalogue(dir, reports, files);
        QString error;
        // When Open fails it returns a value that tests false and fills error, which QVERIFY2 then
        // prints.
        auto catalogue = TReportsXml::Open(path, dir.path(), &error);
        QVERIFY2(catalogue, qPrintable(error));
        QStringList ids;
        // GetReports yields the list already filtered to existing files and sorted; only the IDs
        // are collected for the comparison.
        for (TReportItem *item : catalogue->GetReports())
            ids << item->ID;
        QCOMPARE(ids, expectedIds);
    }

    // A single entry shows trimming and subfolder handling: FileName is the full path into
    // printer/tickets, while ShortFileName keeps only the last part.
    void entryFields()
    {
        TestDataDir dir;
        const QString path = makeCatalogue(dir, entry(" 4 ", "  Weighing ticket ", " tickets/t.fr3 "),
                                           {QStringLiteral("tickets/t.fr3")});
        auto catalogue = TReportsXml::Open(path, dir.path());
        QVERIFY(catalogue);
        // Without SetReportsDir, the layouts folder is "printer" under the program folder passed
        // to Open.
        QCOMPARE(catalogue->ReportsDir(), QDir(dir.path()).filePath(QStringLiteral("printer")));
        QCOMPARE(catalogue->GetReports().size(), 1);
        const TReportItem *item = catalogue->GetReports().first();
        QCOMPARE(item->ID, QStringLiteral("4"));
        QCOMPARE(item->Name, QStringLiteral("Weighing ticket"));
        QCOMPARE(item->ShortFileName(), QStringLiteral("t.fr3"));
        QVERIFY(QFile::exists(item->FileName));
    }

    // SetReportsDir filters the list again against the new folder. a.fr3 exists only in printer
    // and b.fr3 only in other, so after the switch only entry 2 remains.
    void reportsDirReplaced()
    {
        TestDataDir dir;
        const QString path = makeCatalogue(dir, entry("1", "One", "a.fr3") + entry("2", "Two", "b.fr3"),
                                           {QStringLiteral("a.fr3")});
        dir.writeFile(QStringLiteral("other/b.fr3"), "x");
        auto catalogue = TReportsXml::Open(path, dir.path());
        QVERIFY(catalogue);
        // The new folder is given with a trailing slash, and entries still resolve inside it.
        catalogue->SetReportsDir(dir.filePath(QStringLiteral("other/")));
        QCOMPARE(catalogue->GetReports().size(), 1);
        QCOMPARE(catalogue->GetReports().first()->ID, QStringLiteral("2"));
    }

    // An empty list is not kept for good: a layout written after Open shows up on the next
    // GetReports call.
    void emptyListIsRebuilt()
    {
        TestDataDir dir;
        const QString path = makeCatalogue(dir, entry("1", "One", "late.fr3"), {});
        auto catalogue = TReportsXml::Open(path, dir.path());
        QVERIFY(catalogue);
        // late.fr3 does not exist yet, so the only entry is filtered out.
        QVERIFY(catalogue->GetReports().isEmpty());
        dir.writeFile(QStringLiteral("printer/late.fr3"), "x");
        QCOMPARE(catalogue->GetReports().size(), 1);
    }

    // CompareReportIds is the ordering used for the list, so it has to behave as a strict weak
    // order for items built directly, without a catalogue file.
    void compareIsStrictWeakOrder()
    {
        // Irreflexive, and consistent across numbers and odd ids alike.
        const TReportItem one(QStringLiteral("1"), QString(), QString());
        const TReportItem two(QStringLiteral("2"), QString(), QString());
        const TReportItem odd(QStringLiteral("abc"), QString(), QString());
        QVERIFY(!TReportsXml::CompareReportIds(&one, &one));
        QVERIFY(!TReportsXml::CompareReportIds(&odd, &odd));
        QVERIFY(TReportsXml::CompareReportIds(&one, &two));
        QVERIFY(!TReportsXml::CompareReportIds(&two, &one));
        // A number, 2 here, sorts before a non-numeric ID, and the reverse comparison with 1 below
        // is false.
        QVERIFY(TReportsXml::CompareReportIds(&two, &odd));
        QVERIFY(!TReportsXml::CompareReportIds(&odd, &one));
        // A null left operand does not sort before 1.
        QVERIFY(!TReportsXml::CompareReportIds(nullptr, &one));
    }

    // Language falls back to 1 when LANGUAGE is absent, empty or not a whole number; blanks around
    // a number are ignored.
    void readsLanguage_data()
    {
        QTest::addColumn<QByteArray>("language");
        QTest::addColumn<int>("expected");
        QTest::addRow("english") << QByteArray("<LANGUAGE>2</LANGUAGE>") << 2;
        QTest::addRow("german with blanks") << QByteArray("<LANGUAGE> 3 </LANGUAGE>") << 3;
        QTest::addRow("missing") << QByteArray() << 1;
        QTest::addRow("not a number") << QByteArray("<LANGUAGE>EN</LANGUAGE>") << 1;
        QTest::addRow("empty") << QByteArray("<LANGUAGE/>") << 1;
    }
    void readsLanguage()
    {
        QFETCH(QByteArray, language);
        QFETCH(int, expected);
        TestDataDir dir;
        // The catalogue has no entries, so only the LANGUAGE element varies between rows.
        auto catalogue = TReportsXml::Open(makeCatalogue(dir, QByteArray(), {}, language), dir.path());
        QVERIFY(catalogue);
        QCOMPARE(catalogue->Language(), expected);
    }

    // Only LANGUAGE's text changes; comments, layout, attributes and encoding of the
    // rest stay byte for byte.
    void languageWriteBack_data()
    {
        QTest::addColumn<QByteArray>("original");
        QTest::addColumn<int>("language");
        QTest::addColumn<QByteArray>("expected");

        // head carries CRLF line ends, a non-ASCII comment and a single-quoted attribute, so any
        // re-serialising of the document would show in the byte comparison.
        const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!-- zażółć -->\r\n<CAT a='1'>\r\n";
        // tail holds tabs, non-ASCII text in NAME and an element with irregular spacing inside its
        // tag, all of which must come back unchanged.
        const QByteArray tail = "\r\n\t<REPORTS>\r\n\t\t<R><ID>1</ID><NAME>Kwit ważenia</NAME><FILE>a.fr3</FILE></R>"
                                "\r\n\t</REPORTS>\r\n  <EXTRA  x=\"y\" >keep</EXTRA>\r\n</CAT>";
        QTest::addRow("plain") << head + "\t<LANGUAGE>1</LANGUAGE>" + tail << 2
                               << head + "\t<LANGUAGE>2</LANGUAGE>" + tail;
        // Blanks around the number are dropped when it is rewritten: "  1 " becomes "3".
        QTest::addRow("blanks around the number") << head + "\t<LANGUAGE>  1 </LANGUAGE>" + tail << 3
                                                  << head + "\t<LANGUAGE>3</LANGUAGE>" + tail;
        QTest::addRow("empty element") << head + "\t<LANGUAGE></LANGUAGE>" + tail << 2
                                       << head + "\t<LANGUAGE>2</LANGUAGE>" + tail;
        // A self-closing LANGUAGE is expanded into an opening and a closing tag around the new
        // number.
        QTest::addRow("self-closing element") << head + "\t<LANGUAGE/>" + tail << 3
                                              << head + "\t<LANGUAGE>3</LANGUAGE>" + tail;
        // The byte order mark stays in front of the rewritten document.
        QTest::addRow("with a byte order mark") << "\xEF\xBB\xBF" + head + "<LANGUAGE>1</LANGUAGE>" + tail << 2
                                                << "\xEF\xBB\xBF" + head + "<LANGUAGE>2</LANGUAGE>" + tail;
        // A LANGUAGE nested inside another element is neither read nor replaced; only the
        // top-level one changes from 1 to 2.
        QTest::addRow("nested LANGUAGE is not the one") << head + "<X><LANGUAGE>9</LANGUAGE></X><LANGUAGE>1</LANGUAGE>" + tail
                                                        << 2
                                                        << head + "<X><LANGUAGE>9</LANGUAGE></X><LANGUAGE>2</LANGUAGE>" + tail;
        // Without a LANGUAGE element nothing is inserted, and the file stays byte for byte as it
        // was.
        QTest::addRow("no LANGUAGE: nothing written") << head + tail << 2 << head + tail;
        // Setting the language the file already has leaves the file untouched.
        QTest::addRow("same language: nothing changes") << head + "<LANGUAGE>1</LANGUAGE>" + tail << 1
                                                        << head + "<LANGUAGE>1</LANGUAGE>" + tail;
        // This windows-1250 document has a comment with bytes outside ASCII, and the rewrite must
        // keep it in the declared code page.
        const QByteArray latin = "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\n<C><!-- \xb9\xea -->"
                                 "<LANGUAGE>1</LANGUAGE><REPORTS/></C>\n";
        QByteArray latinExpected = latin;
        // The expected file differs from the original only in the digit inside LANGUAGE.
        latinExpected.replace("<LANGUAGE>1<", "<LANGUAGE>3<");
        QTest::addRow("single-byte code page") << latin << 3 << latinExpected;
    }
    void languageWriteBack()
    {
        QFETCH(QByteArray, original);
        QFETCH(int, language);
        QFETCH(QByteArray, expected);
        TestDataDir dir;
        const QString path = dir.writeFile(QStringLiteral("reports.vqk"), original);
        {
            auto catalogue = TReportsXml::Open(path, dir.path());
            QVERIFY(catalogue);
            catalogue->SetLanguage(language);
            // Language reports the new value at once, before anything has been written.
            QCOMPARE(catalogue->Language(), language);
        } // destroyed: written back
        QCOMPARE(TestDataDir::readFile(path), expected);
        // Reopening shows that the written file is still a readable catalogue.
        auto again = TReportsXml::Open(path, dir.path());
        QVERIFY(again);
        // When the file was meant to stay as it was, the reopened language need not match the one
        // set: the "no LANGUAGE" row reads back 1 although 2 was set.
        if (expected != original)
            QCOMPARE(again->Language(), language);
    }

    // A catalogue is read in the encoding it declares (or its byte-order mark gives):
    // Polish names come out right, entries whose file names hold Polish letters are
    // listed, and a changed language is written in the same encoding.
    void readsDeclaredEncoding_data()
    {
        // encoding names the code page the test uses to produce the bytes, declared is what goes
        // into the XML declaration (empty for none), and bom holds the bytes placed in front of
        // everything.
        QTest::addColumn<QByteArray>("encoding");
        QTest::addColumn<QByteArray>("declared");
        QTest::addColumn<QByteArray>("bom");
        QTest::addRow("windows-1250") << QByteArray("CP1250") << QByteArray("windows-1250") << QByteArray();
        // The declared name is matched without regard to case.
        QTest::addRow("Windows-1250, capitals") << QByteArray("CP1250") << QByteArray("Windows-1250") << QByteArray();
        QTest::addRow("UTF-8") << QByteArray("UTF-8") << QByteArray("UTF-8") << QByteArray();
        // With no encoding attribute and no byte-order mark, the text is read as UTF-8.
        QTest::addRow("UTF-8, none declared") << QByteArray("UTF-8") << QByteArray() << QByteArray();
        QTest::addRow("UTF-8 with a byte-order mark") << QByteArray("UTF-8") << QByteArray("utf-8") << QByteArray("\xEF\xBB\xBF");
        QTest::addRow("ISO-8859-2") << QByteArray("ISO-8859-2") << QByteArray("ISO-8859-2") << QByteArray();
        // "UTF-16" names no byte order, so the byte-order mark decides between little-endian and
        // big-endian.
        QTest::addRow("UTF-16 little-endian") << QByteArray("UTF-16LE") << QByteArray("UTF-16") << QByteArray("\xFF\xFE");
        QTest::addRow("UTF-16 big-endian") << QByteArray("UTF-16BE") << QByteArray("UTF-16") << QByteArray("\xFE\xFF");
    }
    void readsDeclaredEncoding()
    {
        QFETCH(QByteArray, encoding);
        QFETCH(QByteArray, declared);
        QFETCH(QByteArray, bom);
        // The dash is one of the letters where windows-1250 and Latin-1 differ; ISO-8859-2 has none.
        const QString dash = CodePage::canEncode(QChar(0x2013), encoding) ? QString(QChar(0x2013)) : QStringLiteral("-");
        // The names mix lowercase and capital Polish letters, so reading them in the wrong code
        // page would change them.
        const QStringList names{QStringLiteral("Kwit wagowy %1 zażółć gęślą jaźń").arg(dash), QStringLiteral("ŹRÓDŁO ŻÓŁTE, ĄĆĘŁŃÓŚŹŻ"),
                                QStringLiteral("Raport dzienny")};
        // Polish letters also appear in file and folder names, so resolving FILE depends on the
        // decoded text.
        const QStringList files{QStringLiteral("kwit_żółty.fr3"), QStringLiteral("Źródło/łąka.fr3"),
                                QStringLiteral("raport.fr3")};
        TestDataDir dir;
        for (const QString &f : files)
            dir.writeFile(QStringLiteral("printer/") + f, "<ReportLayout/>");
        // The encoding attribute is left out entirely when declared is empty.
        QString text = QStringLiteral("<?xml version=\"1.0\"%1?>\n<KATALOG>\n  <LANGUAGE>1</LANGUAGE>\n  <REPORTS>\n")
                           .arg(declared.isEmpty() ? QString() : QStringLiteral(" encoding=\"%1\"").arg(QString::fromLatin1(declared)));
        for (int i = 0; i < names.size(); ++i)
            text += QStringLiteral("    <R><ID>%1</ID><NAME>%2</NAME><FILE>%3</FILE></R>\n").arg(i + 1).arg(names.at(i), files.at(i));
        text += QStringLiteral("  </REPORTS>\n</KATALOG>\n");
        // encode turns the whole text into the row's code page and puts the mark in front. It
        // returns an empty array when conversion fails or loses any character, which the QVERIFY
        // below turns into a failure.
        const auto encode = [&](const QString &t) {
            bool ok = false, lossless = false;
            const QByteArray bytes = CodePage::fromUnicode(t, encoding, '?', &ok, &lossless);
            return ok && lossless ? bom + bytes : QByteArray();
        };
        const QByteArray original = encode(text);
        QVERIFY(!original.isEmpty());
        const QString path = dir.writeFile(QStringLiteral("reports.vqk"), original);
        {
            QString error;
            auto catalogue = TReportsXml::Open(path, dir.path(), &error);
            QVERIFY2(catalogue, qPrintable(error));
            QStringList listedNames, listedFiles;
            for (TReportItem *item : catalogue->GetReports()) {
                listedNames << item->Name;
                listedFiles << item->ShortFileName();
                // Every FileName must resolve to an existing file, including the one inside the
                // Źródło subfolder.
                QVERIFY2(QFileInfo(item->FileName).isFile(), qPrintable(item->FileName));
            }
            QCOMPARE(listedNames, names);
            // ShortFileName drops the folder, so Źródło/łąka.fr3 is listed as łąka.fr3.
            QCOMPARE(listedFiles, (QStringList{QStringLiteral("kwit_żółty.fr3"), QStringLiteral("łąka.fr3"),
                                               QStringLiteral("raport.fr3")}));
            // Changing the language inside the scope makes the catalogue write when it is
            // destroyed at the closing brace.
            catalogue->SetLanguage(3);
        }
        // Written back in its own encoding, with nothing else changed.
        QCOMPARE(TestDataDir::readFile(path),
                 encode(QString(text).replace(QStringLiteral("<LANGUAGE>1<"), QStringLiteral("<LANGUAGE>3<"))));
        // Reopening the rewritten file shows that it still decodes in its own encoding and keeps
        // all three entries.
        auto again = TReportsXml::Open(path, dir.path());
        QVERIFY(again);
        QCOMPARE(again->Language(), 3);
        QCOMPARE(again->GetReports().size(), names.size());
        QCOMPARE(again->GetReports().first()->Name, names.first());
    }

    // A catalogue that cannot be read as it stands is not read at all (an empty
    // list, no guessing) and is never written.
    void unreadableEncodingIsRefused_data()
    {
        QTest::addColumn<QByteArray>("content");
        // An encoding the code-page layer does not know is refused rather than read with some
        // default.
        QTest::addRow("an encoding nobody knows")
            << QByteArray("<?xml version=\"1.0\" encoding=\"x-no-such-page\"?><C><LANGUAGE>1</LANGUAGE></C>");
        // Bytes that are not valid UTF-8 under a UTF-8 declaration are refused instead of being
        // decoded loosely.
        QTest::addRow("windows-1250 bytes declared as UTF-8")
            << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><C><LANGUAGE>1</LANGUAGE><REPORTS><R><ID>1</ID>"
                          "<NAME>Kwit wa\xbf" "enia</NAME><FILE>a.fr3</FILE></R></REPORTS></C>");
        // A document nested 100000 levels deep is refused with an error message instead of being
        // read.
        QTest::addRow("nested 100000 deep")
            << QByteArray("<C><LANGUAGE>1</LANGUAGE>") + QByteArray("<X>").repeated(100000) + QByteArray("</X>").repeated(100000)
                   + "</C>";
    }
    void unreadableEncodingIsRefused()
    {
        QFETCH(QByteArray, content);
        TestDataDir dir;
        const QString path = dir.writeFile(QStringLiteral("reports.vqk"), content);
        QString error;
        QVERIFY(!TReportsXml::Open(path, dir.path(), &error));
        QVERIFY(!error.isEmpty());
        // A refused Open leaves the file exactly as it was.
        QCOMPARE(TestDataDir::readFile(path), content);
    }

    // WriteBack can be called more than once on the same catalogue, and each call writes the
    // language current at that moment.
    void secondChangeAfterWriteBack()
    {
        TestDataDir dir;
        const QString path = makeCatalogue(dir, QByteArray(), {});
        auto catalogue = TReportsXml::Open(path, dir.path());
        QVERIFY(catalogue);
        catalogue->SetLanguage(2);
        QVERIFY(catalogue->WriteBack());
        QVERIFY(TestDataDir::readFile(path).contains("<LANGUAGE>2</LANGUAGE>"));
        catalogue->SetLanguage(3);
        QVERIFY(catalogue->WriteBack());
        QVERIFY(TestDataDir::readFile(path).contains("<LANGUAGE>3</LANGUAGE>"));
    }

    // A failed write returns false and names the catalogue file in error instead of writing
    // somewhere else.
    void failedWriteIsReported()
    {
        TestDataDir dir;
        const QString path = dir.writeFile(QStringLiteral("prog/reports.vqk"), "<C><LANGUAGE>1</LANGUAGE></C>");
        auto catalogue = TReportsXml::Open(path, dir.filePath(QStringLiteral("prog")));
        QVERIFY(catalogue);
        catalogue->SetLanguage(2);
        // The program folder is gone and a file has its name: nothing can be written there.
        QVERIFY(QDir(dir.filePath(QStringLiteral("prog"))).removeRecursively());
        dir.writeFile(QStringLiteral("prog"), "not a folder");
        QString error;
        QVERIFY(!catalogue->WriteBack(&error));
        QVERIFY(error.contains(QStringLiteral("reports.vqk")));
        // The failed write leaves the file named prog untouched.
        QCOMPARE(TestDataDir::readFile(dir.filePath(QStringLiteral("prog"))), QByteArray("not a folder"));
    }

    // A missing file, text that is not XML, XML that is not well formed and an empty file each
    // make Open fail with a message.
    void refusesBadFiles_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("exists");
        QTest::addRow("missing") << QByteArray() << false;
        QTest::addRow("not XML") << QByteArray("LANGUAGE=1") << true;
        QTest::addRow("broken XML") << QByteArray("<ROOT><LANGUAGE>1</ROOT>") << true;
        QTest::addRow("empty") << QByteArray() << true;
    }
    void refusesBadFiles()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, exists);
        TestDataDir dir;
        // For the "missing" row nothing is written; only the path is built.
        const QString path = exists ? dir.writeFile(QStringLiteral("reports.vqk"), content)
                                    : dir.filePath(QStringLiteral("reports.vqk"));
        QString error;
        QVERIFY(!TReportsXml::Open(path, dir.path(), &error));
        QVERIFY(!error.isEmpty());
        // Existing bad files must not be rewritten by the failed Open.
        if (exists)
            QCOMPARE(TestDataDir::readFile(path), content);
    }

    // The delivered catalogue names every default layout of the resources folder, so
    // that a new one cannot be forgotten.
    void deliveredCatalogueListsDefaultLayouts()
    {
        // The real catalogue from the source tree is opened with the source folder as the program
        // folder, then pointed at resources/reports, where the default layouts are.
        const QString source = TestPaths::sourceDir();
        const QString catalogue = source + QStringLiteral("/resources/designer/reports.vqk");
        auto xml = TReportsXml::Open(catalogue, source);
        QVERIFY(xml);
        xml->SetReportsDir(source + QStringLiteral("/resources/reports"));
        QSet<QString> listed;
        for (TReportItem *item : xml->GetReports())
            listed << item->ShortFileName();
        const QStringList layouts = QDir(source + QStringLiteral("/resources/reports"))
                                        .entryList({QStringLiteral("*.fr3")}, QDir::Files);
        // Every layout in the folder must be listed. Because listed is a set, equal sizes also
        // rule out listed names that have no layout file.
        for (const QString &layout : layouts)
            QVERIFY2(listed.contains(layout), qPrintable(layout + QStringLiteral(" is not in the catalogue")));
        QCOMPARE(listed.size(), layouts.size());
        // The copy beside the program is the delivered one.
        QCOMPARE(TestDataDir::readFile(TestPaths::binDir() + QStringLiteral("/reports.vqk")),
                 TestDataDir::readFile(catalogue));
    }
};

TARVALO_TEST_MAIN(TestReportsXml)
#include "tst_reportsxml.moc"
