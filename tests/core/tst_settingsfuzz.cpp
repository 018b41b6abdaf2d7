/*
 * Runs seeded and mutated XML documents through two readers of the station settings file, the
 * TIniXml key reader and a full TManagerSettings load, using DocumentFuzz::Run. Each reader writes
 * the document to one file in a temporary test directory, reads it, and reduces the outcome to a
 * view string: the values of a fixed key or field list, or the error text when the file is
 * refused. Each test also gives Run a writer that returns the bytes a save or load left in the
 * file, and a check that flags a refusal with an empty message. The singleton managers are
 * released after each test and before each load.
 */
#include "core/cManagerLanguages.h"
#include "core/cManagerSettings.h"
#include "core/uIniXml.h"
#include "platform/exceptionsink.h"
#include "support/documentfuzz.h"
#include "support/exceptioncapture.h"
#include "support/testdatadir.h"
#include "support/testmain.h"

#include <QFile>
#include <QTest>

namespace {
// Keys of every kind the station's file holds: the settings' own groups, another
// manager's numbered groups, and keys no file has yet.
const QStringList kKeys = {
    QStringLiteral("DATABASE/PATH"),        QStringLiteral("DATABASE/IS_LOCAL"),
    QStringLiteral("DATABASE/PASSWORD"),    QStringLiteral("GENERAL/LANGUAGE"),
    QStringLiteral("GENERAL/LAST_LOGIN"),   QStringLiteral("FORM_MAIN/POS_X"),
    QStringLiteral("IO_LOGIC/IP"),          QStringLiteral("SCALES/ID_3/ID_MEASURER"),
    QStringLiteral("CAMERAS/ID_1/ADDRESS"), QStringLiteral("NEW_GROUP/NEW_KEY")};

// Succeeds only if the file opened, was truncated and took every byte; a short write counts as
// failure, so no reader is handed a half-written document.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// The station file stored with the tests is one of the two seeds the mutations start from;
// initTestCase stops early if it reads empty.
QByteArray seedFile()
{
    return TestDataDir::readFile(QFINDTESTDATA("data/station-settings.xml"));
}

// Pieces of the file's XML that mutations put in.
const QList<QByteArray> kTokens = {
    "<", ">", "</", "/>", "<?xml version=\"1.0\"?>", "<CONFIGURATION>", "</CONFIGURATION>", "<DATABASE>",
    "</DATABASE>", "<PATH>", "</PATH>", "<GENERAL>", "<LANGUAGE>", "</LANGUAGE>", "&amp;", "&#13;", "&#0;",
    "&#xFFFF;", "&lt;", "&undefined;", "<![CDATA[", "]]>", "<!--", "-->", "<!DOCTYPE a [<!ENTITY e \"x\">]>",
    "=\"", "\xc3\xa9", "\xef\xbb\xbf", "\xff\xfe", "-2147483649", "1e999", " ", "\r\n"};
} // namespace

// The settings file is the station's own, but a person, an editor or a broken disk may
// have changed it: whatever it holds, reading it never crashes, gives the same values
// every time, and what a load writes back reads as the same values.
class TestSettingsFuzz : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void iniFile();
    void settingsLoad();

private:
    std::unique_ptr<TestDataDir> m_data;
    QString m_file;
};

void TestSettingsFuzz::initTestCase()
{
    m_data = std::make_unique<TestDataDir>();
    QVERIFY(m_data->isValid());
    // Every input of both tests overwrites this one path, so each read sees only the latest
    // document.
    m_file = m_data->filePath(QStringLiteral("Tarvalo.xml"));
    QVERIFY(!seedFile().isEmpty());
}

void TestSettingsFuzz::cleanup()
{
    TManagerSettings::ReleaseInstance();
    TManagerLanguages::ReleaseInstance();
}

void TestSettingsFuzz::iniFile()
{
    ExceptionCapture capture;
    const auto read = [this](const QByteArray &document) {
        DocumentFuzz::Result result;
        // A failed write is reported as a refusal with a message, so the check lambda does not
        // flag it as a silent refusal.
        if (!writeFile(m_file, document))
            return DocumentFuzz::Result{false, QStringLiteral("cannot write the test file")};
        try {
            TIniXml ini(m_file);
            // A parse error ends the read with the error text as the view; otherwise the view
            // lists every key of kKeys with its value, missing ones included, in a fixed order so
            // that views compare as plain strings.
            result.accepted = !ini.IsError();
            if (!result.accepted) {
                result.view = ini.ErrorString();
                return result;
            }
            QStringList values;
            for (const QString &key : kKeys)
                values << key + QLatin1Char('=') + ini.ReadString(key);
            result.view = values.join(QLatin1Char('|'));
        } catch (const TException &e) {
            result.view = e.Message();
        }
        return result;
    };
    const auto write = [this](const QByteArray &document) -> std::optional<QByteArray> {
        if (!writeFile(m_file, document))
            return std::nullopt;
        try {
            TIniXml ini(m_file);
            // Reads the same keys as the read lambda before saving, so the saved bytes come from
            // the state that reading leaves.
            for (const QString &key : kKeys)
                ini.ReadString(key);
            // A failed save or an exception yields no output, so Run has no written document to
            // check for this input.
            if (!ini.Save())
                return std::nullopt;
        } catch (const TException &) {
            return std::nullopt;
        }
        return TestDataDir::readFile(m_file);
    };
    // A file that is refused says why.
    const auto check = [](const QByteArray &, const DocumentFuzz::Result &result) {
        return !result.accepted && result.view.isEmpty() ? QStringLiteral("refused without a message") : QString();
    };
    DocumentFuzz::Options options;
    options.tokens = kTokens;
    options.mutatedInputs = 1500;
    const QStringList faults = DocumentFuzz::Run(read, {seedFile(), TIniXml::InitialContent()}, options, write, check);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void TestSettingsFuzz::settingsLoad()
{
    ExceptionCapture capture;
    // A fresh manager for every read: what one file left must not show in the next.
    const auto load = [this](const QByteArray &document, QString &view) {
        TManagerSettings::ReleaseInstance();
        TManagerLanguages::ReleaseInstance();
        if (!writeFile(m_file, document)) {
            view = QStringLiteral("cannot write the test file");
            return false;
        }
        TManagerSettings *settings = TManagerSettings::GetInstance();
        // Must come before Load, so that the freshly created manager reads the test file.
        settings->SetFileName(m_file);
        const bool loaded = settings->Load();
        if (!loaded) {
            view = settings->LastError();
            return false;
        }
        QStringList values;
        // Fields with no Property are skipped; the rest give name=value pairs from the current
        // settings object, in the order Fields() lists them.
        for (const TSettingsField &field : TItemSettings::Fields())
            if (field.Property)
                values << QString::fromLatin1(field.Property) + QLatin1Char('=')
                              + settings->Current()->property(field.Property).toString();
        view = values.join(QLatin1Char('|'));
        return true;
    };
    const auto read = [&load](const QByteArray &document) {
        DocumentFuzz::Result result;
        result.accepted = load(document, result.view);
        return result;
    };
    // A load writes the keys it missed back into the file.
    const auto written = [this, &load](const QByteArray &document) -> std::optional<QByteArray> {
        QString view;
        if (!load(document, view))
            return std::nullopt;
        return TestDataDir::readFile(m_file);
    };
    const auto check = [](const QByteArray &, const DocumentFuzz::Result &result) {
        return !result.accepted && result.view.isEmpty() ? QStringLiteral("load failed without a message") : QString();
    };
    DocumentFuzz::Options options;
    options.tokens = kTokens;
    // Besides mutating the seeds, this test also asks Run for inputs built at random.
    options.randomInputs = 300;
    options.mutatedInputs = 1000;
    const QStringList faults = DocumentFuzz::Run(read, {seedFile(), TIniXml::InitialContent()}, options, written, check);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

TARVALO_TEST_MAIN(TestSettingsFuzz)
#include "tst_settingsfuzz.moc"
