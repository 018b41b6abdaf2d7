/*
 * Feeds damaged copies of the designer's layout files and catalogues to
 * ReportDesigner::loadFromFile and TReportsXml::Open through DocumentFuzz::RunFiles, which calls a
 * checking lambda once per generated input. Each lambda writes the input to one fixed file in the
 * temporary folder, loads it, and returns an empty string when the outcome is acceptable or a
 * sentence naming what went wrong. The test expects no such sentence. initTestCase must run first:
 * it fills the temporary folder whose path the catalogue test passes to TReportsXml::Open.
 */
#include "designer/cReportsXml.h"
#include "platform/codepage.h"
#include "report/reportdesigner.h"
#include "report/reportdesignercanvas.h"
#include "support/documentfuzz.h"
#include "support/testdatadir.h"
#include "support/testmain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The designer program's two readers under damaged files: the layouts it opens and
// its catalogue. A file that cannot be read simply does not open (or lists nothing);
// nothing crashes (the sanitizer build reports it), and no file on disk is written by
// a load that failed.
class TestDesignerFileFuzz : public QObject
{
    Q_OBJECT

private:
    // Shared by every test slot. It holds the copied layouts under printer/ and the single input
    // file that each fuzz loop rewrites, and it is removed when the test object is destroyed.
    QTemporaryDir m_dir;

    static QString binDir() { return TestPaths::binDir(); }

    static QByteArray readFile(const QString &path)
    {
        QFile f(path);
        // A missing or unreadable file reads as an empty array, so a comparison with a non-empty
        // input then reports the file as changed.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static bool writeFile(const QString &path, const QByteArray &data)
    {
        // Creates the parent folders first so that paths such as printer/name.fr3 can be written
        // into the fresh temporary folder.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        // Truncate lets a shorter input replace a longer earlier one completely. Success needs
        // both the open and a write of the full length.
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
    }

    static QList<QByteArray> shippedLayouts()
    {
        const QDir dir(binDir() + QStringLiteral("/reports"));
        QList<QByteArray> list;
        // Sorted by name so that the seed list, and with it the fuzz run, comes in the same order
        // every time.
        for (const QString &name : dir.entryList({QStringLiteral("*.fr3")}, QDir::Files, QDir::Name))
            list << readFile(dir.filePath(name));
        return list;
    }

    // A catalogue with Polish names and a Polish file name, in the given encoding.
    static QByteArray polishCatalogue(const QByteArray &encoding)
    {
        // %1 is filled with the encoding name, so the XML declaration always names the encoding
        // that the bytes below are produced in.
        const QString text = QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"%1\"?>\n<KATALOG>\n  <LANGUAGE>1</LANGUAGE>\n  <REPORTS>\n"
            "    <R><ID>1</ID><NAME>Kwit wagowy – zażółć gęślą jaźń</NAME><FILE>kwit_żółty.fr3</FILE></R>\n"
            "    <R><ID>2</ID><NAME>Raport ŹŻĆŃĄŚŁĘÓ</NAME><FILE>receipt_graphic.fr3</FILE></R>\n"
            "  </REPORTS>\n</KATALOG>\n").arg(QString::fromLatin1(encoding));
        // Only the UTF-8 name takes the toUtf8 path. Every other name, UTF-16LE included, goes
        // through CodePage::fromUnicode with the same name the declaration carries.
        return encoding.startsWith("UTF-8") ? text.toUtf8() : CodePage::fromUnicode(text, encoding);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The program folder's "printer" folder holds the shipped layouts and one with
        // a Polish file name.
        for (const QString &name : QDir(binDir() + QStringLiteral("/reports")).entryList({QStringLiteral("*.fr3")}))
            QVERIFY(QFile::copy(binDir() + QStringLiteral("/reports/") + name, m_dir.filePath(QStringLiteral("printer/") + name))
                    || writeFile(m_dir.filePath(QStringLiteral("printer/") + name),
                                 readFile(binDir() + QStringLiteral("/reports/") + name)));
        // Gives the Polish file name used in the catalogue seeds a real file, reusing the text
        // ticket's content.
        QVERIFY(writeFile(m_dir.filePath(QStringLiteral("printer/kwit_żółty.fr3")),
                          readFile(binDir() + QStringLiteral("/reports/receipt_matrix.fr3"))));
    }

    void damagedLayoutsDoNotOpen()
    {
        const QList<QByteArray> seeds = shippedLayouts();
        // At least 16 shipped layouts must be found, so a build without its reports folder fails
        // here instead of fuzzing nothing.
        QVERIFY(seeds.size() >= 16);
        // One designer is reused for every input, so each check compares against the file name it
        // held just before that call.
        ReportDesigner designer;
        const QString path = m_dir.filePath(QStringLiteral("layout.fr3"));
        int loaded = 0;
        const auto open = [&](const QByteArray &input) -> QString {
            if (!writeFile(path, input))
                return QStringLiteral("cannot write the input");
            // Kept so a refused load can be shown to leave the designer's current file in place.
            const QString before = designer.fileName();
            QString error;
            const bool ok = designer.loadFromFile(path, &error);
            // The file is read back after every load, refused or accepted, to catch any write that
            // loading caused.
            if (readFile(path) != input)
                return QStringLiteral("loading changed the file on disk");
            if (!ok) {
                if (error.isEmpty())
                    return QStringLiteral("refused without a reason");
                if (designer.fileName() != before)
                    return QStringLiteral("a refused file became the designer's file");
                return QString();
            }
            if (designer.isModified())
                return QStringLiteral("a freshly opened layout counts as modified");
            // Every few layouts drawn as the user would see them.
            if (++loaded % 8 == 0)
                designer.canvas()->grab();
            return QString();
        };
        DocumentFuzz::Options options;
        options.mutatedInputs = 200;
        options.structuredInputs = 250;
        // The options request 200 mutated and 250 structured inputs. faults must come back empty,
        // and its lines are joined into the failure message.
        const QStringList faults = DocumentFuzz::RunFiles(open, seeds, options);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        // At least one input must load, so the checks on the success path really ran.
        QVERIFY(loaded > 0);
    }

    void damagedCataloguesListNothingAndWriteNothing()
    {
        // The seeds are the shipped catalogue and the same Polish catalogue in four encodings. The
        // UTF-16LE one gets a byte-order mark prepended.
        const QList<QByteArray> seeds{readFile(binDir() + QStringLiteral("/repDesigner/reports.vqk")), polishCatalogue("windows-1250"),
                                      polishCatalogue("UTF-8"), polishCatalogue("ISO-8859-2"),
                                      "\xFF\xFE" + polishCatalogue("UTF-16LE")};
        // An empty seed would mean a missing shipped catalogue or an encoding that CodePage
        // produced nothing for.
        for (const QByteArray &seed : seeds)
            QVERIFY(!seed.isEmpty());
        const QString path = m_dir.filePath(QStringLiteral("reports.vqk"));
        // Flattens the entries to ID|Name|FileName strings, so two catalogues compare as plain
        // string lists.
        const auto entriesOf = [](TReportsXml &catalogue) {
            QStringList list;
            for (TReportItem *item : catalogue.GetReports())
                list << item->ID + QLatin1Char('|') + item->Name + QLatin1Char('|') + item->FileName;
            return list;
        };
        const auto open = [&](const QByteArray &input) -> QString {
            if (!writeFile(path, input))
                return QStringLiteral("cannot write the input");
            QString error;
            QStringList entries;
            int language = 0;
            {
                // The catalogue lives in its own scope, so it is destroyed before the file is read
                // back and anything it writes is already on disk.
                std::unique_ptr<TReportsXml> catalogue = TReportsXml::Open(path, m_dir.path(), &error);
                if (!catalogue) {
                    if (readFile(path) != input)
                        return QStringLiteral("a catalogue that failed to load was written");
                    // A refusal passes only if it leaves the file unchanged and comes with a
                    // message.
                    return error.isEmpty() ? QStringLiteral("refused without a reason") : QString();
                }
                entries = entriesOf(*catalogue);
                // Always picks a different language: 2 becomes 3 and any other value becomes 2, so
                // a write-back can be told from the input.
                language = catalogue->Language() == 2 ? 3 : 2;
                catalogue->SetLanguage(language);
            }
            const QByteArray after = readFile(path);
            // An unchanged file is accepted, because the new language did not have to be written.
            if (after == input)
                return QString();
            // Written back: the same catalogue with the new language.
            std::unique_ptr<TReportsXml> again = TReportsXml::Open(path, m_dir.path(), &error);
            if (!again)
                return QStringLiteral("the language write made the catalogue unreadable: ") + error;
            // A written catalogue must read back with the new language and exactly the entries it
            // had before.
            if (again->Language() != language)
                return QStringLiteral("the language read back is %1, not %2").arg(again->Language()).arg(language);
            if (entriesOf(*again) != entries)
                return QStringLiteral("the entries changed with the language");
            return QString();
        };
        DocumentFuzz::Options options;
        // Only the mutated count is set, so the structured count keeps the default of
        // DocumentFuzz::Options.
        options.mutatedInputs = 300;
        const QStringList faults = DocumentFuzz::RunFiles(open, seeds, options);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

TARVALO_TEST_MAIN(TestDesignerFileFuzz)
#include "tst_designerfilefuzz.moc"
