/*
 * Tests the program's table of message texts and the generator that builds it, by checking the
 * table's keys and its four languages, the global text variables, and Qt's own dialog
 * translations. Each test starts with Polish active and a fresh TFormResources, and cleanup
 * destroys that form before restoring Polish. Changing the active language through
 * LanguageDispatcher refills the global text variables only while the form exists. The generator
 * tests write a tab-separated table to a temporary directory, run the generator program on it, and
 * read back the header, the source and the error output.
 */
#include "core/uFrmResource.h"
#include "platform/language.h"
#include "platform/qttranslations.h"
#include "support/machinerequirement.h"
#include "support/testdatadir.h"
#include "support/testmain.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

#include <memory>

namespace {

// The keys the program uses, by group, with their numbers.
QStringList expectedKeys()
{
    // One block of numbered keys: each number is appended to the prefix as three zero-padded
    // digits.
    struct Group
    {
        const char *prefix;
        QList<int> numbers;
    };
    // Inclusive on both ends, so range(1, 4) gives 1, 2, 3 and 4.
    auto range = [](int from, int to) {
        QList<int> n;
        for (int i = from; i <= to; ++i)
            n.append(i);
        return n;
    };
    // Reports skip 033 and 034, so this group has 32 + 28 = 60 numbers.
    QList<int> reports = range(1, 32);
    reports += range(35, 62);
    const QList<Group> groups = {
        {"strtxtDeactivationMessage", {1, 2}},
        {"strtxtFormAppMesssages", range(1, 4)},
        {"strtxtFormAutomat_", range(1, 24)},
        {"strtxtFormElement", range(1, 5)},
        {"strtxtFormElementTypes", range(1, 3)},
        {"strtxtFormLogin_", {1, 2}},
        {"strtxtFormMain", range(1, 11)},
        {"strtxtFormOneCameraSettings", range(1, 4)},
        {"strtxtFormOneScaleSettings", range(1, 24)},
        {"strtxtFormReportCreator", range(1, 11)},
        {"strtxtFormScale", range(1, 24)},
        {"strtxtFormSearcher", range(1, 5)},
        {"strtxtFormSettings", range(1, 24)},
        {"strtxtFormTerminalConfig_", range(1, 4)},
        {"strtxtFormWeighting", {1, 2}},
        {"strtxtFormWeightingList", range(1, 22)},
        {"strtxtFormWeightingSeries", range(1, 5)},
        {"strtxtFormWeightingTypes", range(1, 3)},
        {"strtxtManagerAccessGroup", range(1, 10)},
        {"strtxtManagerCustomElement", range(1, 12)},
        {"strtxtManagerCustomScale", range(1, 3)},
        {"strtxtManagerCustomTerminal_", range(1, 8)},
        {"strtxtManagerDictionaries", range(1, 7)},
        {"strtxtManagerElemAttribTypes", range(1, 9)},
        {"strtxtManagerLicence", range(1, 4)},
        {"strtxtManagerReports", reports},
        {"strtxtManagerUsers", range(1, 5)},
        {"strtxtManagerWeightVSTDetail", range(1, 3)},
        {"strtxtManagerWeightingSeries", range(1, 3)},
        {"strtxtManagerWeightingTypes", {1, 2, 4, 5}},
        {"strtxtServiceCustomElement", range(1, 5)},
        {"strtxtServiceCustomScale", range(1, 4)},
        {"strtxtServiceDb", range(1, 4)},
        {"strtxtServiceDictionary", {1, 2}},
        {"strtxtServiceElementType", range(1, 3)},
        {"strtxtServiceMeasurer_", range(1, 14)},
        {"strtxtServiceSetting", range(2, 5)}, // 001 is listed below
        {"strtxtServicePhotoWeightingList", range(2, 4)},
        {"strtxtServiceTerminal", {1, 2}},
        {"strtxtServiceUser", range(1, 4)},
        {"strtxtServiceWeightingType", range(1, 3)},
        {"strtxtTerminalCard_", range(1, 4)},
    };
    // For example, prefix "strtxtFormMain" with number 7 gives "strtxtFormMain007";
    // tableHoldsExactlyTheKeys requires 401 keys once the named keys below are added.
    QStringList keys;
    for (const Group &g : groups) {
        for (int n : g.numbers)
            keys.append(QString::fromLatin1(g.prefix) + QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')));
    }
    // Keys without a numbered block, or whose only numbered key is 001, are listed in full.
    keys += QStringList{
        QStringLiteral("strtxtAttrSeriesID"),        QStringLiteral("strtxtBeyondRangeInfo"),
        QStringLiteral("strtxtBoolAsTextFalse"),     QStringLiteral("strtxtBoolAsTextTrue"),
        QStringLiteral("strtxtCOM_Open_Error"),      QStringLiteral("strtxtComponentSizeBig"),
        QStringLiteral("strtxtComponentSizeMedium"), QStringLiteral("strtxtComponentSizeSmall"),
        QStringLiteral("strtxtDeleteMessage001"),    QStringLiteral("strtxtExportComma"),
        QStringLiteral("strtxtExportSemicolon"),     QStringLiteral("strtxtFiltering"),
        QStringLiteral("strtxtFormAccessRights001"), QStringLiteral("strtxtFormInputText001"),
        QStringLiteral("strtxtFormTerminalList_001"), QStringLiteral("strtxtFunctionNotAvailable"),
        QStringLiteral("strtxtFormUsers001"),        QStringLiteral("strtxtManagerScales001"),
        QStringLiteral("strtxtManagerWeightingList001"), QStringLiteral("strtxtModyficationQuestion"),
        QStringLiteral("strtxtNoData"),              QStringLiteral("strtxtNoHelpFileAvailableYet"),
        QStringLiteral("strtxtNoSettingsFile"),      QStringLiteral("strtxtNoTransmissionWithScale"),
        QStringLiteral("strtxtReceiptWeigthA4"),     QStringLiteral("strtxtReceiptWeigthA5"),
        QStringLiteral("strtxtReceiptWeigth10cm"),   QStringLiteral("strtxtReceiptWeigth8cm"),
        QStringLiteral("strtxtReceiptWeigthCustom"), QStringLiteral("strtxtRoundingDefault"),
        QStringLiteral("strtxtRoundingDown"),        QStringLiteral("strtxtRoundingUp"),
        QStringLiteral("strtxtSeriesFormatNum0"),    QStringLiteral("strtxtServiceAccessGroup001"),
        QStringLiteral("strtxtServiceReports001"),   QStringLiteral("strtxtServiceScale001"),
        QStringLiteral("strtxtServiceSerializeDb001"), QStringLiteral("strtxtServiceSeries001"),
        QStringLiteral("strtxtServiceSetting001"),   QStringLiteral("strtxtServiceWeightingList001"),
        QStringLiteral("strtxtTCPIP_Open_Error"),
    };
    // Why a stored TCP port is no port.
    keys.append(QStringLiteral("strtxtTCPIP_Port_Error"));
    return keys;
}

// The terminal texts carry no German (German shows Polish), except two.
bool isTerminalKeyWithoutGerman(const QString &key)
{
    // Any key that starts with one of these counts as a terminal key, provided it is not one of
    // the two exceptions checked first.
    static const QStringList prefixes = {
        QStringLiteral("strtxtFormAutomat_"),        QStringLiteral("strtxtFormTerminalConfig_"),
        QStringLiteral("strtxtFormTerminalList_"),   QStringLiteral("strtxtManagerCustomTerminal_"),
        QStringLiteral("strtxtServiceTerminal"),     QStringLiteral("strtxtTerminalCard_"),
    };
    // These two terminal keys do carry German, so they are taken out before the prefix test.
    // Without them, 24 + 4 + 1 + 8 + 2 + 4 keys have no German, minus these 2 gives 41, the count
    // that everyKeyHasFourTexts expects.
    if (key == QLatin1String("strtxtFormAutomat_003") || key == QLatin1String("strtxtFormAutomat_018"))
        return false;
    for (const QString &p : prefixes) {
        if (key.startsWith(p))
            return true;
    }
    return false;
}

// Returns the printf-style markers in order of appearance, for example ["%s", "%d"] for "User %s,
// %d rows". Order matters because the lists are compared with ==.
QStringList placeholders(const QString &text)
{
    // A single letter or a second percent sign after '%', so "%%" is also found and counts as a
    // marker.
    static const QRegularExpression re(QStringLiteral("%[a-zA-Z%]"));
    QStringList found;
    for (auto it = re.globalMatch(text); it.hasNext();)
        found.append(it.next().captured());
    return found;
}

// Sets a language for one scope. On leaving the scope it always goes back to Polish, not to the
// language that was active before, which matches what init and cleanup expect.
class ActiveLanguage
{
public:
    explicit ActiveLanguage(int id) { LanguageDispatcher::instance().setActiveLanguage(id); }
    ~ActiveLanguage() { LanguageDispatcher::instance().setActiveLanguage(LanguageDispatcher::Polish); }
};

// What one generator run left behind. The texts stay empty when the run or the file read did not
// happen.
struct GeneratorRun
{
    // Stays -1 when the directory or the file could not be made, when the process did not finish
    // within 20 seconds, or when it did not exit normally.
    int exitCode = -1;
    QString errors;
    QString header;
    QString source;
};

GeneratorRun runGenerator(const QByteArray &table)
{
    GeneratorRun run;
    // The directory and everything in it is removed when this function returns, so the outputs are
    // read into strings before that.
    QTemporaryDir dir;
    if (!dir.isValid())
        return run;
    QFile f(dir.filePath(QStringLiteral("messages.tsv")));
    if (!f.open(QIODevice::WriteOnly))
        return run;
    f.write(table);
    f.close();
    QProcess p;
    // The generator gets the table file and the output directory; TARVALO_TEXTGEN names the
    // program.
    p.start(QStringLiteral(TARVALO_TEXTGEN), {f.fileName(), dir.path()});
    if (!p.waitForFinished(20000))
        return run;
    // A crash gives -1 too, so the tests can tell it apart from a deliberate failure exit, which
    // is greater than 0.
    run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.errors = QString::fromUtf8(p.readAllStandardError());
    run.header = QString::fromUtf8(TestDataDir::readFile(dir.filePath(QStringLiteral("uFrmResourceTexts.h"))));
    run.source = QString::fromUtf8(TestDataDir::readFile(dir.filePath(QStringLiteral("uFrmResourceTexts.cpp"))));
    return run;
}

} // namespace

// Each slot is a test that QTest runs, with init before it and cleanup after it. The _data slots
// feed rows to the slot of the same name.
class TestTexts : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void tableHoldsExactlyTheKeys();
    void everyKeyHasEnglish();
    void everyKeyHasFourTexts();
    void placeholdersMatchAcrossLanguages();
    void boxCaptionsEndWithEllipsis();
    void updateStringsFollowsTheActiveLanguage_data();
    void updateStringsFollowsTheActiveLanguage();
    void emptyTextFallsBackToPolish();
    void variablesEmptiedWhenTheFormGoes();
    void textInGivenLanguage_data();
    void textInGivenLanguage();
    void standardCaptions_data();
    void standardCaptions();
    void qtButtonBoxFollowsTheLanguage();
    void qtDialogTextsFollowTheLanguage();

    void generatorWritesOneVariablePerKey();
    void generatorRejectsBadTables_data();
    void generatorRejectsBadTables();

private:
    // Fresh for each test. Its existence is what keeps the global text variables filled and in
    // step with the language.
    std::unique_ptr<TFormResources> m_form;
};

void TestTexts::init()
{
    // Polish is set before the form is built, so the form starts with Polish texts.
    LanguageDispatcher::instance().setActiveLanguage(LanguageDispatcher::Polish);
    m_form = std::make_unique<TFormResources>();
}

void TestTexts::cleanup()
{
    // The form goes first, so the language reset below no longer refills any variables.
    m_form.reset();
    LanguageDispatcher::instance().setActiveLanguage(LanguageDispatcher::Polish);
}

void TestTexts::tableHoldsExactlyTheKeys()
{
    const QStringList expected = expectedKeys();
    QCOMPARE(expected.size(), 401);
    // Keys and KeyCount are cross-checked first, then the set sizes show whether any key appears
    // twice.
    const QStringList keys = TFormResources::Keys();
    QCOMPARE(TFormResources::KeyCount(), keys.size());
    const QSet<QString> have(keys.cbegin(), keys.cend());
    QCOMPARE(have.size(), keys.size());
    const QSet<QString> want(expected.cbegin(), expected.cend());
    QStringList missing;
    // Set difference in both directions, so the failure message names every missing and every
    // extra key, not just the first one.
    for (const QString &k : want - have)
        missing.append(k);
    QStringList unexpected;
    for (const QString &k : have - want)
        unexpected.append(k);
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("missing: ") + missing.join(QLatin1Char(' '))));
    QVERIFY2(unexpected.isEmpty(), qPrintable(QStringLiteral("unexpected: ") + unexpected.join(QLatin1Char(' '))));
}

void TestTexts::everyKeyHasEnglish()
{
    QStringList empty;
    for (const QString &key : TFormResources::Keys()) {
        // A text of only whitespace counts as missing, as it does in the tests below.
        if (TFormResources::StoredText(key, LanguageDispatcher::English).trimmed().isEmpty())
            empty.append(key);
    }
    QVERIFY2(empty.isEmpty(), qPrintable(empty.join(QLatin1Char(' '))));
}

void TestTexts::everyKeyHasFourTexts()
{
    QStringList wrong;
    int withoutGerman = 0;
    for (const QString &key : TFormResources::Keys()) {
        // Language ids run from 1; the captions test shows 1 to 4 as Polish, English, German and
        // Spanish.
        for (int lang = 1; lang <= LanguageDispatcher::LanguageCount; ++lang) {
            const bool empty = TFormResources::StoredText(key, lang).trimmed().isEmpty();
            // The terminal texts have no German and show Polish; every other text is there.
            const bool gap = lang == LanguageDispatcher::German && isTerminalKeyWithoutGerman(key);
            // The flag is raised both when a text is missing where one is expected and when a
            // terminal key has German it should not have.
            if (empty != gap)
                wrong.append(key + QLatin1Char('/') + LanguageDispatcher::languageName(lang));
            if (gap && empty)
                ++withoutGerman;
        }
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char(' '))));
    QCOMPARE(withoutGerman, 41);
}

void TestTexts::placeholdersMatchAcrossLanguages()
{
    QStringList wrong;
    for (const QString &key : TFormResources::Keys()) {
        const QStringList english = placeholders(TFormResources::StoredText(key, LanguageDispatcher::English));
        for (const QString &p : english) {
            // Only %s and %d are allowed, and English sets the pattern that every other language
            // must copy in the same order.
            if (p != QLatin1String("%s") && p != QLatin1String("%d"))
                wrong.append(key + QStringLiteral(" uses ") + p);
        }
        for (int lang = 1; lang <= LanguageDispatcher::LanguageCount; ++lang) {
            const QString text = TFormResources::StoredText(key, lang);
            // An empty text is skipped, since it falls back to another language instead of being
            // shown with its own markers.
            if (!text.isEmpty() && placeholders(text) != english)
                wrong.append(key + QStringLiteral(" in ") + LanguageDispatcher::languageName(lang));
        }
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
}

void TestTexts::boxCaptionsEndWithEllipsis()
{
    const QStringList keys = {QStringLiteral("strtxtFormAppMesssages001"), QStringLiteral("strtxtFormAppMesssages002"),
                              QStringLiteral("strtxtFormAppMesssages003"), QStringLiteral("strtxtFormAppMesssages004")};
    for (const QString &key : keys) {
        for (int lang = 1; lang <= LanguageDispatcher::LanguageCount; ++lang) {
            const QString text = TFormResources::TextIn(QStringView(key), lang);
            if (text.isEmpty())
                continue;
            // U+2026 is the single ellipsis character, and three separate dots are rejected
            // outright.
            QVERIFY2(text.endsWith(QChar(0x2026)), qPrintable(key + QLatin1Char(' ') + text));
            QVERIFY2(!text.contains(QLatin1String("...")), qPrintable(text));
        }
    }
    // The generated variable strtxtFormAppMesssages001 here serves as the key passed to TextIn.
    QCOMPARE(TFormResources::TextIn(strtxtFormAppMesssages001, LanguageDispatcher::English), QStringLiteral("Error…"));
}

void TestTexts::updateStringsFollowsTheActiveLanguage_data()
{
    QTest::addColumn<int>("language");
    QTest::addRow("English") << int(LanguageDispatcher::English);
    QTest::addRow("German") << int(LanguageDispatcher::German);
    QTest::addRow("Spanish") << int(LanguageDispatcher::Spanish);
    QTest::addRow("Polish") << int(LanguageDispatcher::Polish);
}

void TestTexts::updateStringsFollowsTheActiveLanguage()
{
    QFETCH(int, language);
    {
        // The inner block ends the ActiveLanguage before the English check below, which then sets
        // English itself. Cleanup later restores Polish.
        ActiveLanguage active(language);
        // The variables were filled by the language change, not by a call here.
        for (const auto &row : MessageTextTable::rows) {
            const QString key = QString::fromLatin1(row.key);
            // Each generated row ties a key to its global variable, so the whole table is compared
            // with TextIn for the language.
            QCOMPARE(*row.variable, TFormResources::TextIn(QStringView(key), language));
        }
    }
    if (language == LanguageDispatcher::English) {
        LanguageDispatcher::instance().setActiveLanguage(language);
        // Fixed English strings catch a table whose variables and TextIn agree with each other but
        // are both wrong; the double space in the user text is part of the stored string.
        QCOMPARE(strtxtNoData, QStringLiteral("No data"));
        QCOMPARE(strtxtNoSettingsFile, QStringLiteral("No settings file. Error while loading application!"));
        QCOMPARE(strtxtServiceUser004, QStringLiteral("User's login %s already  exist in database!"));
        QCOMPARE(strtxtManagerReports043, QStringLiteral("Gross: "));
    }
}

void TestTexts::emptyTextFallsBackToPolish()
{
    // With German active the terminal messages show their Polish text.
    ActiveLanguage german(LanguageDispatcher::German);
    // Confirms the stored German is really empty, so the next check can only pass through the
    // Polish fallback.
    QVERIFY(TFormResources::StoredText(u"strtxtFormTerminalList_001", LanguageDispatcher::German).isEmpty());
    QCOMPARE(strtxtFormTerminalList_001, TFormResources::StoredText(u"strtxtFormTerminalList_001", LanguageDispatcher::Polish));
    QCOMPARE(strtxtFormAutomat_005, TFormResources::StoredText(u"strtxtFormAutomat_005", LanguageDispatcher::Polish));
    // ... while the two terminal keys that have German show it.
    QCOMPARE(strtxtFormAutomat_003, TFormResources::StoredText(u"strtxtFormAutomat_003", LanguageDispatcher::German));
}

void TestTexts::variablesEmptiedWhenTheFormGoes()
{
    LanguageDispatcher::instance().setActiveLanguage(LanguageDispatcher::English);
    QVERIFY(!strtxtNoData.isEmpty());
    // Destroying the form must empty every variable in the table.
    m_form.reset();
    for (const auto &row : MessageTextTable::rows)
        QVERIFY2(row.variable->isEmpty(), row.key);
    // Without the form nothing follows the language any more.
    LanguageDispatcher::instance().setActiveLanguage(LanguageDispatcher::Spanish);
    // A language change without a form leaves the variables empty, so nothing refills them any
    // more.
    QVERIFY(strtxtNoData.isEmpty());
}

void TestTexts::textInGivenLanguage_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("expected");
    QTest::addRow("no settings file, English") << QStringLiteral("strtxtNoSettingsFile") << 2
                                               << QStringLiteral("No settings file. Error while loading application!");
    // An unknown key and out-of-range ids 0 and 5 all give an empty string instead of failing.
    QTest::addRow("unknown key") << QStringLiteral("strtxtNoSuchKey") << 2 << QString();
    QTest::addRow("language 0") << QStringLiteral("strtxtNoData") << 0 << QString();
    QTest::addRow("language 5") << QStringLiteral("strtxtNoData") << 5 << QString();
    // The expected value is read at data time from the stored Polish text, so the row follows the
    // table instead of a copied string.
    QTest::addRow("German terminal text is Polish")
        << QStringLiteral("strtxtTerminalCard_001") << 3
        << TFormResources::StoredText(u"strtxtTerminalCard_001", LanguageDispatcher::Polish);
}

void TestTexts::textInGivenLanguage()
{
    QFETCH(QString, key);
    QFETCH(int, language);
    QFETCH(QString, expected);
    // Checked once under Polish and once under Spanish, to show that TextIn takes its language
    // only from its argument.
    QCOMPARE(TFormResources::TextIn(QStringView(key), language), expected);
    // The active language does not matter.
    ActiveLanguage spanish(LanguageDispatcher::Spanish);
    QCOMPARE(TFormResources::TextIn(QStringView(key), language), expected);
}

void TestTexts::standardCaptions_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("yes");
    QTest::addColumn<QString>("no");
    QTest::addColumn<QString>("cancel");
    QTest::addRow("Polish") << 1 << QStringLiteral("Tak") << QStringLiteral("Nie") << QStringLiteral("Anuluj");
    QTest::addRow("English") << 2 << QStringLiteral("Yes") << QStringLiteral("No") << QStringLiteral("Cancel");
    QTest::addRow("German") << 3 << QStringLiteral("Ja") << QStringLiteral("Nein") << QStringLiteral("Abbrechen");
    QTest::addRow("Spanish") << 4 << QStringLiteral("Sí") << QStringLiteral("No") << QStringLiteral("Cancelar");
}

void TestTexts::standardCaptions()
{
    QFETCH(int, language);
    QFETCH(QString, yes);
    QFETCH(QString, no);
    QFETCH(QString, cancel);
    using D = TFormResources::DialogText;
    QCOMPARE(TFormResources::StandardText(D::Yes, language), yes);
    QCOMPARE(TFormResources::StandardText(D::No, language), no);
    QCOMPARE(TFormResources::StandardText(D::Cancel, language), cancel);
    // Relies on DialogText values running without gaps from 0 to YesToAll, so each standard
    // caption has text in each language.
    for (int i = 0; i <= int(D::YesToAll); ++i)
        QVERIFY(!TFormResources::StandardText(D(i), language).isEmpty());
    ActiveLanguage active(language);
    // The overload without a language uses the active one.
    QCOMPARE(TFormResources::StandardText(D::Yes), yes);
}

void TestTexts::qtButtonBoxFollowsTheLanguage()
{
    // Removes the '&' mnemonic marks, so "&Ja" and "Ja" compare equal whatever letter a
    // translation marks.
    auto plain = [](QAbstractButton *b) { return b->text().remove(QLatin1Char('&')); };
    ActiveLanguage german(LanguageDispatcher::German);
    QDialogButtonBox box(QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel);
    QCOMPARE(plain(box.button(QDialogButtonBox::Yes)), QStringLiteral("Ja"));
    QCOMPARE(plain(box.button(QDialogButtonBox::No)), QStringLiteral("Nein"));
    QCOMPARE(plain(box.button(QDialogButtonBox::Cancel)), QStringLiteral("Abbrechen"));
    // An open box takes the captions of a new language.
    LanguageDispatcher::instance().setActiveLanguage(LanguageDispatcher::Spanish);
    // Lets pending events run, and QTRY_COMPARE keeps retrying, since an open box may get its new
    // captions only through events.
    QCoreApplication::processEvents();
    QTRY_COMPARE(plain(box.button(QDialogButtonBox::Yes)), QStringLiteral("Sí"));
    QCOMPARE(plain(box.button(QDialogButtonBox::Cancel)), QStringLiteral("Cancelar"));
}

// Qt's own dialog texts come in the station's language with the resource form, and the
// station's captions of the standard buttons stay above Qt's own.
void TestTexts::qtDialogTextsFollowTheLanguage()
{
    // Each test below needs all three Qt translation files, so a missing one is reported through
    // TARVALO_MISSING.
    for (const char *file : {"qtbase_pl.qm", "qtbase_de.qm", "qtbase_es.qm"}) {
        if (!QFile::exists(QDir(QtDialogTranslations::directory()).filePath(QLatin1String(file))))
            TARVALO_MISSING(QStringLiteral("Qt's translation %1 is not installed").arg(QLatin1String(file)));
    }
    // The resource form owns the object that loads Qt's translations, so without the form none of
    // this would happen.
    QVERIFY(m_form->findChild<QtDialogTranslations *>());
    const auto qt = [](const char *context, const char *text) { return QCoreApplication::translate(context, text); };
    // A button caption as Qt's translation alone gives it.
    const auto qtAlone = [](const char *file, const char *text) {
        // A local translator that is never installed, so it shows Qt's own caption without the
        // station's captions on top.
        QTranslator translator;
        return translator.load(QDir(QtDialogTranslations::directory()).filePath(QLatin1String(file)))
                   ? translator.translate("QPlatformTheme", text)
                   : QString();
    };
    // Polish from the start.
    QCOMPARE(QFileInfo(m_form->findChild<QtDialogTranslations *>()->loadedFile()).fileName(), QStringLiteral("qtbase_pl.qm"));
    // "Nazwa &pliku:" shows that Qt's Polish file is already installed before any language change.
    QCOMPARE(qt("QFileDialog", "File &name:"), QStringLiteral("Nazwa &pliku:"));
    ActiveLanguage german(LanguageDispatcher::German);
    QCOMPARE(qt("QFileDialog", "File &name:"), QStringLiteral("Datei&name:"));
    QCOMPARE(qt("QPrintDialog", "Print"), QStringLiteral("Drucken"));
    // Qt's German gives "Ja, &alle", while the application gives the station's "&Ja für alle", so
    // the station's captions are ahead of Qt's.
    QCOMPARE(qtAlone("qtbase_de.qm", "Yes to &All"), QStringLiteral("Ja, &alle"));
    QCOMPARE(qt("QPlatformTheme", "Yes to &All"), QStringLiteral("&Ja für alle"));
    LanguageDispatcher::instance().setActiveLanguage(LanguageDispatcher::Spanish);
    QCOMPARE(qt("QFileDialog", "File &name:"), QStringLiteral("&Nombre de fichero:"));
    // After a change the station's captions of the standard buttons stay above Qt's
    // own; seen where the two differ.
    QCOMPARE(qtAlone("qtbase_es.qm", "Abort"), QStringLiteral("Interrumpir"));
    QCOMPARE(qt("QPlatformTheme", "Abort"), QStringLiteral("Anular"));
    LanguageDispatcher::instance().setActiveLanguage(LanguageDispatcher::Polish);
    QCOMPARE(qtAlone("qtbase_pl.qm", "Ignore"), QStringLiteral("Zignoruj"));
    QCOMPARE(qt("QPlatformTheme", "Ignore"), QStringLiteral("Ignoruj"));
    // English has no Qt file loaded, so the source texts come back unchanged.
    LanguageDispatcher::instance().setActiveLanguage(LanguageDispatcher::English);
    QVERIFY(m_form->findChild<QtDialogTranslations *>()->loadedFile().isEmpty());
    QCOMPARE(qt("QFileDialog", "File &name:"), QStringLiteral("File &name:"));
}

void TestTexts::generatorWritesOneVariablePerKey()
{
    // A comment line, a blank line, an empty German cell and a CRLF line ending, all in one table.
    const QByteArray table = "# comment\n"
                             "key\ten\tpl\tde\tes\n"
                             "strtxtOne\tOne \"%s\"\tJeden\t\tUno\n"
                             "\n"
                             "strtxtTwo\tTwo\\n\tDwa\tZwei\tDos\r\n";
    const GeneratorRun run = runGenerator(table);
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.header.contains(QLatin1String("extern QString strtxtOne;")));
    QVERIFY(run.header.contains(QLatin1String("extern QString strtxtTwo;")));
    // A count of 2 shows that the comment, the header and the blank line did not become rows.
    QVERIFY(run.header.contains(QLatin1String("rowCount = 2;")));
    // Columns become language-id order (Polish first); quotes and backslashes escaped.
    QVERIFY2(run.source.contains(QLatin1String("{\"Jeden\", \"One \\\"%s\\\"\", \"\", \"Uno\"}")), qPrintable(run.source));
    // The table holds a literal backslash followed by n, and the output must double the backslash.
    // "Dos" right before the brace shows the '\r' was stripped.
    QVERIFY2(run.source.contains(QLatin1String("{\"Dwa\", \"Two\\\\n\", \"Zwei\", \"Dos\"}")), qPrintable(run.source));
}

void TestTexts::generatorRejectsBadTables_data()
{
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<QString>("message");
    // Columns in English-first order; the "wrong header" row swaps en and pl and must be refused.
    const QByteArray header = "key\ten\tpl\tde\tes\n";
    QTest::addRow("duplicate key") << header + "strtxtA\tA\tA\tA\tA\nstrtxtA\tB\tB\tB\tB\n" << QStringLiteral("duplicate");
    QTest::addRow("missing column") << header + "strtxtA\tA\tA\tA\n" << QStringLiteral("expected 5");
    QTest::addRow("extra column") << header + "strtxtA\tA\tA\tA\tA\tA\n" << QStringLiteral("expected 5");
    QTest::addRow("bad key") << header + "noPrefix\tA\tA\tA\tA\n" << QStringLiteral("invalid key");
    QTest::addRow("key with blank") << header + "strtxt A\tA\tA\tA\tA\n" << QStringLiteral("invalid key");
    QTest::addRow("no English") << header + "strtxtA\t\tA\tA\tA\n" << QStringLiteral("no English");
    // The Polish cell holds raw bytes that the generator must refuse as not UTF-8.
    QTest::addRow("not UTF-8") << header + "strtxtA\tA\tZa\xbf\xf3\xb3\xe6\tA\tA\n" << QStringLiteral("not UTF-8");
    QTest::addRow("wrong header") << QByteArray("key\tpl\ten\tde\tes\nstrtxtA\tA\tA\tA\tA\n") << QStringLiteral("header");
    // Only a comment, so the generator never finds the header line.
    QTest::addRow("empty") << QByteArray("# nothing\n") << QStringLiteral("no header");
}

void TestTexts::generatorRejectsBadTables()
{
    QFETCH(QByteArray, table);
    QFETCH(QString, message);
    const GeneratorRun run = runGenerator(table);
    // A refusal is a normal exit with a positive code. A timeout or crash gives -1 and fails here.
    QVERIFY(run.exitCode > 0);
    // Each bad table has its own message, matched as a substring of the error output.
    QVERIFY2(run.errors.contains(message), qPrintable(run.errors));
    // An empty header shows that no output was written for a refused table.
    QVERIFY(run.header.isEmpty());
}

TARVALO_TEST_MAIN(TestTexts)
#include "tst_texts.moc"
