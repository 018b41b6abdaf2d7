/*
 * Drives the settings dialog offscreen through Qt Test, against an embedded database case and a
 * settings file of its own, and checks what the dialog stores, refuses and shows. init builds a
 * fresh database case, writes a small settings file and loads the settings manager from it.
 * cleanup deletes any dialog, flushes deferred deletes and releases the manager singletons it
 * names before the database, so each test function and data row starts from scratch. The helpers
 * in the anonymous namespace write station files, read back the SCALES keys, reload a scale's
 * station options and lay out a ticket page, so a test can compare state before and after OK.
 * Weighings are saved through the database's own insert procedure, so the counter tests see the
 * numbers a station would get.
 */
#include "app/uComposition.h"
#include "core/cManagerDLL.h"
#include "core/cManagerSettings.h"
#include "core/cServiceSetting.h"
#include "core/frmMainTarvalo.h"
#include "core/frmSplashScreen.h"
#include "core/uConnectionFb.h"
#include "core/uEncryptStr.h"
#include "core/uIniXml.h"
#include "masterdata/cManagerCamera.h"
#include "masterdata/frmOneCameraSettings.h"
#include "masterdata/frmOneLicenceSettings.h"
#include "masterdata/frmOneScaleSettings.h"
#include "masterdata/frmSettings.h"
#include "masterdatafixture.h"
#include "platform/language.h"
#include "platform/messageboxsink.h"
#include "platform/ribbon/ribbon.h"
#include "report/preparedreport.h"
#include "scales/cManagerMeasurers.h"
#include "support/databasecase.h"
#include "support/desktopdoubles.h"
#include "support/exceptioncapture.h"
#include "support/savedialoganswer.h"
#include "support/testdatadir.h"
#include "support/testmain.h"
#include "weighing/cManagerReceipt.h"
#include "weighing/cManagerWeightingList.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QXmlStreamReader>

namespace {

using Keys = QList<std::pair<QString, QString>>;

// The options of a scale as a station's settings file holds them.
Keys stationScaleKeys()
{
    // One entry per key: okKeepsWhatStoredScalesHold removes a key and may append it again. A
    // second entry with the same key would shrink the QMap read back by scaleKeys below the list's
    // size, and that test's size comparison would fail.
    return {{"ID_MEASURER", "4"},
            {"ID_MEASURE_CONN", "1"},
            {"PORT_COM", "/dev/ttyS0"},
            {"PLOT_VALUE", "20"},
            {"ID_UNIT", "25"},
            {"LOAD_VALUE", "60000"},
            {"TCP_IP_PORT", "0"},
            {"IS_ACTIVE", "1"},
            {"AUTO_START", "0"},
            {"SHOW_UNIT", "1"},
            {"FONT_VALUE_HEIGHT", "50"},
            {"FONT_UNIT_HEIGHT", "30"},
            {"RECEIPT_AUTO_PRINT", "0"},
            {"RECEIPT_DEFAULT_PRINTER", "1"},
            {"RECEIPT_COPY_NBR", "1"},
            {"RECEIPT_FOOTER_1", "Thanks"},
            {"RECEIPT_PRINT_GRAPHIC_MODE", "1"},
            {"ID_RECEIPT_WEIGHT", "2"},
            {"ACCURACY", "0"},
            {"ID_RECEIPT_ESC", "0"},
            {"ID_COMPONENT_SIZE", "2"},
            {"NORMAL_WEIGHING", "1"},
            {"COUNTING_WEIGHING", "0"},
            {"ID_COUNTING_ROUND", "1"},
            {"MEASURER_BAUDRATE", "8"},
            {"MEASURER_FLOWCONTROL", "3"},
            {"MEASURER_PARITY", "1"},
            {"MEASURER_DATABITS", "4"},
            {"MEASURER_STOPBITS", "1"}};
}

// A settings file as a station holds it, with one scale's options.
QByteArray stationFile(int scaleId, const Keys &keys)
{
    // Built by hand with CRLF line ends, with the same IS_LOCAL and LANGUAGE values init writes.
    // Keys and values are pasted in without escaping, so they must not hold XML special
    // characters.
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<CONFIGURATION>\r\n"
                     "  <DATABASE>\r\n    <IS_LOCAL>1</IS_LOCAL>\r\n  </DATABASE>\r\n"
                     "  <GENERAL>\r\n    <LANGUAGE>2</LANGUAGE>\r\n  </GENERAL>\r\n"
                     "  <SCALES>\r\n    <ID_"
                     + QByteArray::number(scaleId) + ">\r\n";
    // Each pair becomes one child element of the scale element, so the order of the list is the
    // order in the file.
    for (const auto &[key, value] : keys)
        xml += "      <" + key.toUtf8() + ">" + value.toUtf8() + "</" + key.toUtf8() + ">\r\n";
    // The closing tag repeats the ID_ name, e.g. scaleId 301 opens <ID_301> and closes </ID_301>.
    xml += "    </ID_" + QByteArray::number(scaleId) + ">\r\n  </SCALES>\r\n</CONFIGURATION>\r\n";
    return xml;
}

// The keys of the file's SCALES group: "ID_301/ID_MEASURER" -> "25".
QMap<QString, QString> scaleKeys(const QString &file)
{
    // Walks the document keeping the names of the open elements as a stack. Text is kept only at
    // depth four under SCALES, i.e. CONFIGURATION/SCALES/ID_n/KEY, and is stored under "ID_n/KEY".
    QMap<QString, QString> keys;
    QXmlStreamReader xml(TestDataDir::readFile(file));
    QStringList path;
    while (!xml.atEnd()) {
        // Reads token by token instead of building a tree, so the path list is the only record of
        // where the reader stands.
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            // Pushed on every start tag and popped on the matching end tag, so path.size() is
            // always the current depth.
            path << xml.name().toString();
        } else if (token == QXmlStreamReader::EndElement) {
            path.removeLast();
        } else if (token == QXmlStreamReader::Characters && !xml.isWhitespace() && path.size() == 4
                   && path.at(1) == QLatin1String("SCALES")) {
            // Whitespace-only text, such as the indentation between elements, is skipped by the
            // condition above and never becomes a value.
            keys.insert(path.at(2) + QLatin1Char('/') + path.at(3), xml.text().toString());
        }
    }
    return keys;
}

// The scale's options as a fresh manager reads them from the database and the file.
QVariantMap loadedOptions(int scaleId)
{
    // Releasing first makes GetInstance build a new manager that reads the database and the file
    // again, instead of handing back scales cached before the dialog saved.
    TManagerScales::ReleaseInstance();
    QVariantMap options;
    const TScale *scale = TManagerScales::GetInstance()->GetScaleById(scaleId);
    // An unknown id gives an empty map; callers check for that with QVERIFY before comparing.
    if (!scale)
        return options;
    // Only fields of the station group are collected, keyed by their Qt property name, so the map
    // holds the options the settings file carries and skips fields of the other groups.
    for (const TSettingsField &field : TScale::StationFields()) {
        if (field.Group == TScale::GroupStation)
            options.insert(QString::fromLatin1(field.Property), scale->property(field.Property));
    }
    return options;
}

// The page a ticket of the weighing is laid out on: paper code, orientation, size.
QString ticketPage(int weighingId)
{
    // The weighing id is the WEIGHTING row's ID, not its weighing number.
    const TResultRec r = TManagerReceipt::GetInstance()->PrepareReceipt(weighingId, false);
    // A failure is returned as text starting with "no", so the caller's startsWith("paper") check
    // fails and prints the reason.
    if (!r.Success)
        return QStringLiteral("no ticket: ") + r.Msg;
    const PreparedReport &prepared = TManagerReceipt::GetInstance()->GetReport().preparedReport();
    if (prepared.pageCount() < 1)
        return QStringLiteral("no page");
    const PreparedPage &page = prepared.pages.first();
    // Turned into one string so the page before and after OK can be compared with a single
    // QCOMPARE.
    return QStringLiteral("paper %1, orientation %2, %3 x %4 mm")
        .arg(page.paperCode)
        .arg(int(page.orientation))
        .arg(page.paperSizeMm.width())
        .arg(page.paperSizeMm.height());
}

} // namespace

// The settings dialog, offscreen, against an embedded database and a settings file.
class TestFrmSettings : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs init before and cleanup after every test function and every data row, so each
    // row gets its own database and settings file.
    void init();
    void cleanup();

    void withoutConnectionOnlyTheDatabasePage();
    // Each _data slot fills the table its test function reads with QFETCH, one run per addRow.
    void accessLevelDecidesWhatCanBePressed_data();
    void accessLevelDecidesWhatCanBePressed();
    void setWeighingNumber_data();
    void setWeighingNumber();
    void setWeighingNumberOfAStoredWeighing();
    void setWeighingNumberNearTheEnd_data();
    void setWeighingNumberNearTheEnd();
    void warningOnlyWhenFewNumbersAreLeft_data();
    void warningOnlyWhenFewNumbersAreLeft();
    void counterPastTheLastWeighingNumber();
    void stationWithNumbersNearTheEndWeighsAgain_data();
    void stationWithNumbersNearTheEndWeighsAgain();
    void okStopsAtTheFailingScale_data();
    void okStopsAtTheFailingScale();
    void okKeepsWhatStoredScalesHold_data();
    void okKeepsWhatStoredScalesHold();
    void settingsFileFailureStopsAndNothingIsSavedTwice();
    void servicePasswords_data();
    void servicePasswords();
    void servicePasswordsAreStoredScrambled();
    void consolePasswordShowsTheConsoleOnTheConnection();
    void structureExportAddsTheExtension_data();
    void structureExportAddsTheExtension();
    void previewSizeFromTheList();
    void deletingScales();
    void addedScaleGetsItsButtonOnTheMainWindow();
    void cameraPagesAreBuiltAndOkSavesThem();
    void everyPageReadableInEveryLanguage_data();
    void everyPageReadableInEveryLanguage();

private:
    // Shows the dialog without a modal loop, so a test can click its buttons directly and watch
    // accepted with a QSignalSpy.
    TFormSettings *open();
    // Adds a scale through the dialog's own action and types its name; returns null when the
    // current tab is not a scale page.
    TFormOneScaleSettings *addScale(TFormSettings *dialog, const QString &name);
    // First column of the first row as an int; used for count(*) and id queries.
    int count(const QString &sql, const TDbParams &params = TDbParams());
    // A user scale stored before the dialog opens; its id.
    int storeScale(const QString &name);
    // Saves a new weighing through the database's own procedure; its number, 0 on failure.
    int weigh(int scaleId = 0);

    // Owns the embedded database; reset last in cleanup so it outlives the dialog and every
    // manager that uses it.
    std::unique_ptr<DatabaseCase> m_case;
    // Records the message boxes the dialog shows (kind and text) and supplies the answer queued
    // with answerNext.
    std::unique_ptr<MessageBoxSink> m_boxes;
    std::unique_ptr<RecordingDesktop> m_desktop;
    // Path of the settings file the manager reads; okKeepsWhatStoredScalesHold writes a station
    // file under the same name.
    QString m_file;
};

void TestFrmSettings::init()
{
    m_case = std::make_unique<DatabaseCase>();
    // QVERIFY2 ends init when the case cannot start, printing the case's own error text.
    QVERIFY2(m_case->isValid(), qPrintable(m_case->errorString()));
    // Starts from the initial content and then sets the two keys, so every test opens with a local
    // database and language 2.
    m_file = m_case->db().dataDir().writeFile("settings.vqk", TIniXml::InitialContent());
    {
        // Scoped so the writer is finished and gone before the settings manager opens the same
        // file.
        TIniXml ini(m_file);
        ini.WriteString(QStringLiteral("DATABASE/IS_LOCAL"), QStringLiteral("1"));
        ini.WriteString(QStringLiteral("GENERAL/LANGUAGE"), QStringLiteral("2"));
        QVERIFY(ini.Save());
    }
    TManagerSettings *settings = TManagerSettings::GetInstance();
    // The file name is set before Load, so the manager reads the file just written.
    settings->SetFileName(m_file);
    QVERIFY(settings->Load());
    settings->BuildOptionLists();
    m_boxes = std::make_unique<MessageBoxSink>();
    m_desktop = std::make_unique<RecordingDesktop>();
}

void TestFrmSettings::cleanup()
{
    // The dialog is deleted first, while the managers it uses still exist.
    if (TFormSettings::HasInstance())
        delete TFormSettings::GetInstance();
    // Runs pending deleteLater calls, e.g. the splash screen closed in
    // addedScaleGetsItsButtonOnTheMainWindow, before their managers are released.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_desktop.reset();
    m_boxes.reset();
    // Every singleton a test touched is released, so the next run builds new ones from the new
    // database and file.
    TManagerReceipt::ReleaseInstance();
    TManagerWeightingList::ReleaseInstance();
    TManagerLicence::ReleaseInstance();
    TManagerCamera::ReleaseInstance();
    TManagerScales::ReleaseInstance();
    TManagerMeasurers::ReleaseInstance();
    TManagerSettings::ReleaseInstance();
    // Destroys the database only after everything that could still hold a connection to it is
    // gone.
    m_case.reset();
}

TFormSettings *TestFrmSettings::open()
{
    TFormSettings *dialog = TFormSettings::GetInstance();
    dialog->show();
    return dialog;
}

TFormOneScaleSettings *TestFrmSettings::addScale(TFormSettings *dialog, const QString &name)
{
    // Triggering the add action makes the new scale's page the current tab, which is how the page
    // is found.
    dialog->actScaleAdd()->trigger();
    auto *page = qobject_cast<TFormOneScaleSettings *>(dialog->tcScales()->currentWidget());
    if (!page)
        return nullptr;
    auto *edit = page->findChild<QLineEdit *>(QStringLiteral("edtName"));
    // Clears the default name, then types key by key, so the edit sees the same signals as a
    // user's typing. An empty name types nothing and leaves the field empty, which the "no name"
    // row relies on.
    edit->clear();
    QTest::keyClicks(edit, name);
    return page;
}

int TestFrmSettings::count(const QString &sql, const TDbParams &params)
{
    return m_case->db().scalar(sql, params).toInt();
}

int TestFrmSettings::storeScale(const QString &name)
{
    // Stores a scale through the scales manager's edit list, the same path the dialog's OK takes,
    // instead of writing the row by SQL.
    TManagerScales *scales = TManagerScales::GetInstance();
    scales->ClearEditList();
    scales->GetScales();
    scales->GetEditList();
    auto *scale = new TScale;
    scale->SetName(name);
    scale->SetIsActive(true);
    // Appended as active so the dialog later shows a page for it.
    scales->EditScales.append(scale);
    const TResultRec saved = scales->Save();
    // A failed save is only logged; callers check the returned id with QVERIFY(id > 0).
    if (!saved.Success)
        qWarning() << saved.Msg;
    const int id = scale->Id();
    scales->ClearEditList();
    // Edit list cleared and a reload requested, so the next reader does not keep a stale list
    // without the new scale.
    scales->ReloadNeeded = true;
    return id;
}

int TestFrmSettings::weigh(int scaleId)
{
    TDbParams params;
    // The scale id is passed as the procedure's fourth argument; the default 0 is bound as it
    // stands.
    params.addRef(QStringLiteral("S"), scaleId);
    if (!m_case->db().exec(QStringLiteral("execute procedure WEIGHTING_INSERT_UPDATE(0, 0, 0, :S, null, 1, null, 0, 0, "
                                          "100, 100, 0, 0, null, null, null)"),
                           params))
        return 0;
    // The row with the largest ID is the one just inserted, so its WEIGHT_NBR is the number that
    // weighing received.
    return m_case->db()
        .scalar(QStringLiteral("select WEIGHT_NBR from WEIGHTING where ID = (select max(ID) from WEIGHTING)"))
        .toInt();
}

void TestFrmSettings::withoutConnectionOnlyTheDatabasePage()
{
    // Disconnected before the dialog opens, so the dialog is built in its state without a
    // connection.
    TConnectionFb::GetInstance()->Disconnect();
    TFormSettings *dialog = open();
    // Every page except the database page needs the connection, so its navigation node must be
    // disabled.
    for (TFormSettings::Page page : {TFormSettings::PageGeneral, TFormSettings::PageScales, TFormSettings::PageLicence,
                                     TFormSettings::PageCameras, TFormSettings::PageSeries})
        QVERIFY(dialog->Node(page)->isDisabled());
    QVERIFY(!dialog->Node(TFormSettings::PageDatabase)->isDisabled());
    // The database node and its page are the ones shown when the dialog opens without a
    // connection.
    QCOMPARE(dialog->tvNavigation()->currentItem(), dialog->Node(TFormSettings::PageDatabase));
    QCOMPARE(dialog->pcPages()->currentWidget()->objectName(), QStringLiteral("tsDatabase"));
    // Choosing a disabled node changes nothing.
    dialog->tvNavigation()->setCurrentItem(dialog->Node(TFormSettings::PageScales));
    QCOMPARE(dialog->pcPages()->currentWidget()->objectName(), QStringLiteral("tsDatabase"));
    // Nothing is loaded from the database: no scale tabs and no licence pages.
    QCOMPARE(dialog->tcScales()->count(), 0);
    QVERIFY(dialog->LicencePages().isEmpty());
    QVERIFY(!dialog->btnSqlConsole()->isEnabled());
    QVERIFY(!dialog->btnRefresh()->isEnabled());
    QVERIFY(!dialog->btnSet()->isEnabled());
    QVERIFY(!dialog->actScaleAdd()->isEnabled());
    QVERIFY(dialog->lblCharSet()->text().isEmpty());

    // The connection fields can still be edited and saved.
    dialog->findChild<QRadioButton *>(QStringLiteral("rbRemote"))->click();
    auto *server = dialog->findChild<QLineEdit *>(QStringLiteral("edtServer"));
    QVERIFY(server->isEnabled());
    QVERIFY(dialog->btnTestConnection()->isEnabled());
    QTest::keyClicks(server, QStringLiteral("scales-srv"));
    QSignalSpy accepted(dialog, &QDialog::accepted);
    dialog->btnOk()->click();
    // OK is accepted exactly once with no error box, and the file then holds the server and
    // IS_LOCAL false.
    QCOMPARE(accepted.count(), 1);
    QCOMPARE(m_boxes->count(MessageBoxKind::Error), 0);
    TIniXml ini(m_file);
    QCOMPARE(ini.ReadString(QStringLiteral("DATABASE/SERVER")), QStringLiteral("scales-srv"));
    QCOMPARE(ini.ReadBool(QStringLiteral("DATABASE/IS_LOCAL")), false);
}

void TestFrmSettings::accessLevelDecidesWhatCanBePressed_data()
{
    // The level numbers are passed to the fixture as they stand; only the row with 10 expects
    // editing rights.
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("canEdit");
    QTest::addRow("view") << 8 << false;
    QTest::addRow("own records") << 9 << false;
    QTest::addRow("full") << 10 << true;
}

void TestFrmSettings::accessLevelDecidesWhatCanBePressed()
{
    QFETCH(int, level);
    QFETCH(bool, canEdit);
    // User 501 is created with the row's level, the managers are released so rights are read
    // again, and the user is logged in before the dialog opens.
    QVERIFY(AccessFixture::addUserWithLevel(m_case->db(), 501, 3, level));
    AccessFixture::releaseManagers();
    m_case->logInAs(501);
    TFormSettings *dialog = open();
    QCOMPARE(dialog->btnOk()->isEnabled(), canEdit);
    QCOMPARE(dialog->btnSet()->isEnabled(), canEdit);
    QCOMPARE(dialog->btnSqlConsole()->isEnabled(), canEdit);
    QCOMPARE(dialog->btnBackup()->isEnabled(), canEdit);
    QCOMPARE(dialog->btnAddLicence()->isEnabled(), canEdit);
    QCOMPARE(dialog->actScaleAdd()->isEnabled(), canEdit);
    QCOMPARE(dialog->actScaleDelete()->isEnabled(), canEdit);
    // Every page can still be seen.
    QVERIFY(!dialog->Node(TFormSettings::PageScales)->isDisabled());
    QVERIFY(dialog->btnRefresh()->isEnabled());
    // A user who cannot edit gets one warning when the dialog opens; a user who can edit gets
    // none.
    QCOMPARE(m_boxes->count(MessageBoxKind::Warning), canEdit ? 0 : 1);
    if (!canEdit)
        QCOMPARE(m_boxes->last().text, strtxtFormSettings007);
    // The counter cannot be restarted by code either.
    TResultRec before;
    // SetWeighingNbr is called directly, past the disabled Set button, with Yes queued for any
    // question. Only a user with full rights may move the counter to 777; otherwise it keeps its
    // value.
    TManagerSettings::GetInstance()->GetNextWeighingNbr(before);
    dialog->spnNextNbr()->setValue(777);
    m_boxes->answerNext(MessageBoxAnswer::Yes);
    dialog->SetWeighingNbr();
    TResultRec after;
    TManagerSettings::GetInstance()->GetNextWeighingNbr(after);
    QCOMPARE(after.Code, canEdit ? 777 : before.Code);
    // The console password opens the console only for a user who can edit.
    QCOMPARE(dialog->EnterServicePassword(TManagerSettings::DefaultConsolePassword) ==
                 TFormSettings::ServiceAccess::Console,
             canEdit);
}

void TestFrmSettings::setWeighingNumber_data()
{
    // One row per path through Set: refused outright, asked and confirmed, asked and declined.
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("asked"); // else refused with a warning
    QTest::addColumn<bool>("changed");
    // Zero gives the warning strtxtFormSettings022 without a question; 1500 gives the question
    // strtxtFormSettings021, and only Yes moves the counter.
    QTest::addRow("zero is refused") << 0 << true << false << false;
    QTest::addRow("1500 confirmed") << 1500 << true << true << true;
    QTest::addRow("1500 not confirmed") << 1500 << false << true << false;
}

void TestFrmSettings::setWeighingNumber()
{
    QFETCH(int, value);
    QFETCH(bool, yes);
    QFETCH(bool, asked);
    QFETCH(bool, changed);
    TResultRec before;
    TManagerSettings::GetInstance()->GetNextWeighingNbr(before);
    QVERIFY(before.Success);
    TFormSettings *dialog = open();
    // The box opens on the number the next weighing would receive.
    QCOMPARE(dialog->spnNextNbr()->value(), before.Code);
    dialog->spnNextNbr()->setValue(value);
    m_boxes->answerNext(yes ? MessageBoxAnswer::Yes : MessageBoxAnswer::No);
    // The queued answer is consumed only when a question is shown; on a refusal the warning comes
    // instead.
    dialog->btnSet()->click();
    QCOMPARE(m_boxes->last().kind, asked ? MessageBoxKind::Question : MessageBoxKind::Warning);
    QCOMPARE(m_boxes->last().text, asked ? strtxtFormSettings021 : strtxtFormSettings022);
    // Refresh rereads the counter from the database, so the box shows what was really stored, not
    // what was typed.
    dialog->btnRefresh()->click();
    QCOMPARE(dialog->spnNextNbr()->value(), changed ? value : before.Code);
}

// A weighing numbered 117 is stored: Set with 10 is refused with a warning that names 117 and
// a number that is taken, the counter stays, and the next weighing is stored with 118.
void TestFrmSettings::setWeighingNumberOfAStoredWeighing()
{
    TResultRec r;
    // With the next number at 117, the insert below stores a weighing numbered 117 and the box
    // then offers 118.
    TManagerSettings::GetInstance()->SetNextWeighingNbr(117, r);
    QVERIFY(r.Success);
    const QString weigh = QStringLiteral("execute procedure WEIGHTING_INSERT_UPDATE(0, 0, 0, null, null, 1, null, "
                                         "0, 0, 100, 100, 0, 0, null, null, null)");
    QVERIFY(m_case->db().exec(weigh));
    TFormSettings *dialog = open();
    QCOMPARE(dialog->spnNextNbr()->value(), 118);
    // 10 lies below the stored 117 with too little room before it, so Set refuses it and suggests
    // 118, one above the highest stored number.
    dialog->spnNextNbr()->setValue(10);
    m_boxes->answerNext(MessageBoxAnswer::Yes);
    dialog->btnSet()->click();
    QCOMPARE(m_boxes->last().kind, MessageBoxKind::Warning);
    QCOMPARE(m_boxes->last().text, QStringLiteral("A weighing with number 117 is stored already. Enter a number "
                                                  "that leaves room for 47483647 weighings before it, for example "
                                                  "118!"));
    QCOMPARE(m_boxes->count(MessageBoxKind::Error), 0);
    dialog->btnRefresh()->click();
    QCOMPARE(dialog->spnNextNbr()->value(), 118);
    // The counter did not move: the next weighing is stored as 118, exactly once.
    QVERIFY(m_case->db().exec(weigh));
    QCOMPARE(count(QStringLiteral("select count(*) from WEIGHTING where WEIGHT_NBR = 118")), 1);

    // A number above every stored one is taken.
    dialog->spnNextNbr()->setValue(119);
    m_boxes->answerNext(MessageBoxAnswer::Yes);
    dialog->btnSet()->click();
    QCOMPARE(m_boxes->last().kind, MessageBoxKind::Question);
    dialog->btnRefresh()->click();
    QCOMPARE(dialog->spnNextNbr()->value(), 119);
}

void TestFrmSettings::setWeighingNumberNearTheEnd_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("leave"); // the box loses the focus before Set is pressed
    QTest::addColumn<bool>("taken"); // else refused: nothing is asked and the counter stays
    // The columns as text, so the box receives the keystrokes a user would type, including numbers
    // beyond int.
    const QString largest = QString::number(TServiceSetting::LastSettableNbr);
    // The largest accepted number is tried both after leaving the box with Tab and with Set
    // pressed at once. This checks that Set reads the typed text either way.
    QTest::addRow("the largest number taken") << largest << true << true;
    QTest::addRow("the largest number taken, Set at once") << largest << false << true;
    // Every row from here on is refused with the same warning, which names 2100000000 as the
    // largest number Set takes.
    QTest::addRow("one above it") << QString::number(TServiceSetting::LastSettableNbr + 1) << true << false;
    QTest::addRow("two below the last weighing number") << QStringLiteral("2147483646") << true << false;
    QTest::addRow("the last weighing number") << QStringLiteral("2147483647") << false << false;
    QTest::addRow("the last weighing number, box left") << QStringLiteral("2147483647") << true << false;
    // 2147483648 and the eleven-digit row do not fit an int; the box must still show every key
    // typed.
    QTest::addRow("past the weighing numbers") << QStringLiteral("2147483648") << false << false;
    QTest::addRow("eleven digits, box left") << QStringLiteral("99999999999") << true << false;
}

// Set takes the number as typed, key by key, or refuses it in the service's words: no
// keystroke is dropped and no other number is set. After the largest number Set takes
// and one weighing, every opening shows the real next number and, with some 47 million
// numbers left, no warning.
void TestFrmSettings::setWeighingNumberNearTheEnd()
{
    QFETCH(QString, typed);
    QFETCH(bool, leave);
    QFETCH(bool, taken);
    TResultRec before;
    TManagerSettings::GetInstance()->GetNextWeighingNbr(before);
    QVERIFY(before.Success);
    TFormSettings *dialog = open();
    QCOMPARE(dialog->spnNextNbr()->maximum(), TServiceSetting::LastWeighingNbr);
    QCOMPARE(dialog->spnNextNbr()->value(), before.Code);
    // Focus and a full selection make the typed text replace the current value instead of being
    // added to it.
    dialog->spnNextNbr()->setFocus();
    dialog->spnNextNbr()->selectAll();
    QTest::keyClicks(dialog->spnNextNbr(), typed);
    // Checks that no keystroke was dropped or corrected before Set is pressed.
    QCOMPARE(dialog->spnNextNbr()->text(), typed);
    if (leave)
        QTest::keyClick(dialog->spnNextNbr(), Qt::Key_Tab);
    m_boxes->answerNext(MessageBoxAnswer::Yes);
    dialog->btnSet()->click();
    QCOMPARE(m_boxes->count(MessageBoxKind::Error), 0);
    // A refused number asks nothing, shows the warning, and leaves the counter as it was, so the
    // next weighing still gets before.Code.
    if (!taken) {
        QCOMPARE(m_boxes->count(MessageBoxKind::Question), 0);
        QCOMPARE(m_boxes->last().kind, MessageBoxKind::Warning);
        QCOMPARE(m_boxes->last().text, QStringLiteral("Enter a number not larger than 2100000000, so that numbers are "
                                                      "left for the weighings after it!"));
        QCOMPARE(weigh(), before.Code);
        return;
    }
    QCOMPARE(m_boxes->last().kind, MessageBoxKind::Question);
    // Only rows with an accepted number reach this point, so typed fits an int. E.g. if 2100000000
    // is taken, the weighing gets 2100000000 and the box then shows 2100000001.
    const int first = typed.toInt();
    QCOMPARE(weigh(), first);
    // Deleting and reopening fills the box on opening, which is a different path from Refresh.
    delete dialog;
    dialog = open();
    QCOMPARE(dialog->spnNextNbr()->value(), first + 1);
    dialog->btnRefresh()->click();
    QCOMPARE(dialog->spnNextNbr()->value(), first + 1);
    // 2147483647 − 2100000000 leaves 47483647 numbers, enough that reopening gives no warning.
    QCOMPARE(m_boxes->count(MessageBoxKind::Warning), 0);
    QCOMPARE(m_boxes->count(MessageBoxKind::Error), 0);
    QCOMPARE(weigh(), first + 1);
}

void TestFrmSettings::warningOnlyWhenFewNumbersAreLeft_data()
{
    QTest::addColumn<qint64>("next");
    QTest::addColumn<bool>("warned");
    // qint64 keeps the boundary sums free of int overflow.
    const qint64 last = TServiceSetting::LastWeighingNbr;
    QTest::addRow("after the largest number Set takes") << qint64(TServiceSetting::LastSettableNbr) + 1 << false;
    // The boundary: when exactly NbrWarnRoom numbers remain after next there is no warning, and
    // with one fewer there is.
    QTest::addRow("as many numbers left after it as the warning waits for")
        << last - TServiceSetting::NbrWarnRoom << false;
    QTest::addRow("one fewer") << last - TServiceSetting::NbrWarnRoom + 1 << true;
    QTest::addRow("the last weighing number") << last << true;
}

// The box shows the number the next weighing receives; the warning to set a smaller one
// (with a number Set takes) comes once fewer numbers than the warning waits for are left.
void TestFrmSettings::warningOnlyWhenFewNumbersAreLeft()
{
    QFETCH(qint64, next);
    QFETCH(bool, warned);
    // Restarting with next − 1 makes the next weighing get next, as the last check of this test
    // confirms.
    QVERIFY(m_case->db().exec(QStringLiteral("alter sequence GEN_WEIGHT_NBR restart with %1").arg(next - 1)));
    TFormSettings *dialog = open();
    // Every row's next fits an int, so the cast does not change the value.
    QCOMPARE(dialog->spnNextNbr()->value(), int(next));
    QCOMPARE(m_boxes->count(MessageBoxKind::Warning), warned ? 1 : 0);
    if (warned)
        QCOMPARE(m_boxes->last().text, QStringLiteral("The next weighing receives number %1, close to the largest "
                                                      "weighing number 2147483647. Set a smaller next number while "
                                                      "weighings can still be saved, for example 1!")
                                           .arg(next));
    QCOMPARE(m_boxes->count(MessageBoxKind::Error), 0);
    QCOMPARE(weigh(), int(next));
}

// A counter restarted past the last weighing number by hand: the dialog says why the
// station cannot weigh, and a number set there lets it weigh again.
void TestFrmSettings::counterPastTheLastWeighingNumber()
{
    // After this restart the next number would be past 2147483647, so the insert fails and weigh
    // returns 0.
    QVERIFY(m_case->db().exec(QStringLiteral("alter sequence GEN_WEIGHT_NBR restart with 2147483647")));
    QCOMPARE(weigh(), 0);
    TFormSettings *dialog = open();
    // The box offers the lowest number Set takes.
    QCOMPARE(dialog->spnNextNbr()->value(), 1);
    QCOMPARE(m_boxes->count(MessageBoxKind::Error), 0);
    QCOMPARE(m_boxes->last().kind, MessageBoxKind::Warning);
    QCOMPARE(m_boxes->last().text, QStringLiteral("The weighing number counter has passed the largest weighing number "
                                                  "2147483647: no weighing can be saved until a smaller next number "
                                                  "is set!"));
    // Any number Set takes lets weighing resume: 1500 is asked, stored, used by the next weighing,
    // and Refresh then shows 1501.
    dialog->spnNextNbr()->setValue(1500);
    m_boxes->answerNext(MessageBoxAnswer::Yes);
    dialog->btnSet()->click();
    QCOMPARE(m_boxes->last().kind, MessageBoxKind::Question);
    QCOMPARE(weigh(), 1500);
    dialog->btnRefresh()->click();
    QCOMPARE(dialog->spnNextNbr()->value(), 1501);
    QCOMPARE(m_boxes->count(MessageBoxKind::Error), 0);
}

void TestFrmSettings::stationWithNumbersNearTheEndWeighsAgain_data()
{
    // Each row lists weighing numbers to store in order, the warning expected on opening, and the
    // number the box should show.
    QTest::addColumn<QList<qint64>>("stored");
    QTest::addColumn<QString>("warning"); // empty: none
    QTest::addColumn<int>("shown");
    // With 2147483646 and 2147483647 stored, the counter is past the end; the box offers 4, one
    // above the highest stored number below them.
    QTest::addRow("2147483646 and 2147483647 stored, the counter past the end")
        << QList<qint64>{1, 2, 3, 2147483646, 2147483647}
        << QStringLiteral("The weighing number counter has passed the largest weighing number 2147483647: no "
                          "weighing can be saved until a smaller next number is set!")
        << 4;
    // Some 47 million numbers are left: the next one is shown, and nothing is urgent.
    QTest::addRow("2100000001 the highest stored") << QList<qint64>{1, 2, 3, 2100000001} << QString() << 2100000002;
}

// Weighings stored with numbers near the end (what an earlier fault left): a station
// that cannot weigh is told so and offered a number below them, one that still has
// numbers left sees its next one; Set takes a number below them without a warning, and
// the next weighing is saved with it. A number too close below a stored one is refused
// with a warning that offers a number Set takes.
void TestFrmSettings::stationWithNumbersNearTheEndWeighsAgain()
{
    QFETCH(QList<qint64>, stored);
    QFETCH(QString, warning);
    QFETCH(int, shown);
    // Each number is forced with a restart at n − 1 and saved with weigh, which must return
    // exactly n.
    for (const qint64 n : stored) {
        QVERIFY(m_case->db().exec(QStringLiteral("alter sequence GEN_WEIGHT_NBR restart with %1").arg(n - 1)));
        QCOMPARE(weigh(), int(n));
    }
    TFormSettings *dialog = open();
    QCOMPARE(m_boxes->count(MessageBoxKind::Warning), warning.isEmpty() ? 0 : 1);
    if (!warning.isEmpty())
        QCOMPARE(m_boxes->last().text, warning);
    QCOMPARE(dialog->spnNextNbr()->value(), shown);

    // A number whose room reaches the stored one above it.
    dialog->spnNextNbr()->setValue(int(stored.at(3) - TServiceSetting::NbrRoom));
    m_boxes->answerNext(MessageBoxAnswer::Yes);
    dialog->btnSet()->click();
    QCOMPARE(m_boxes->last().kind, MessageBoxKind::Warning);
    QCOMPARE(m_boxes->last().text, QStringLiteral("A weighing with number %1 is stored already. Enter a number that "
                                                  "leaves room for 47483647 weighings before it, for example 4!")
                                       .arg(stored.at(3)));

    // 4 lies far enough below the high stored numbers: it is asked, not warned, and the next two
    // weighings receive 4 and 5.
    dialog->spnNextNbr()->setValue(4);
    const int boxes = m_boxes->count(MessageBoxKind::Warning);
    m_boxes->answerNext(MessageBoxAnswer::Yes);
    dialog->btnSet()->click();
    QCOMPARE(m_boxes->last().kind, MessageBoxKind::Question);
    // No new warning is raised by the accepted Set or by the Refresh after it.
    QCOMPARE(m_boxes->count(MessageBoxKind::Warning), boxes);
    QCOMPARE(weigh(), 4);
    QCOMPARE(weigh(), 5);
    dialog->btnRefresh()->click();
    QCOMPARE(dialog->spnNextNbr()->value(), 6);
    QCOMPARE(m_boxes->count(MessageBoxKind::Warning), boxes);
    QCOMPARE(m_boxes->count(MessageBoxKind::Error), 0);
}

void TestFrmSettings::okStopsAtTheFailingScale_data()
{
    // The failing scale gets either no name or the name of a stored scale ("Test scale").
    QTest::addColumn<QString>("failingName");
    QTest::addRow("no name") << QString();
    QTest::addRow("name of another scale") << QStringLiteral("Test scale");
}

void TestFrmSettings::okStopsAtTheFailingScale()
{
    QFETCH(QString, failingName);
    // Collects the exceptions the failing OK raises; they are cleared at the end once the outcome
    // has been checked.
    ExceptionCapture errors;
    const int licences = count(QStringLiteral("select count(*) from LICENCE"));
    TFormSettings *dialog = open();
    // The failing scale sits between two good ones, so it is visible that Alpha, added before it,
    // is not stored either.
    QVERIFY(addScale(dialog, QStringLiteral("Alpha")));
    TFormOneScaleSettings *failing = addScale(dialog, failingName);
    QVERIFY(failing);
    QVERIFY(addScale(dialog, QStringLiteral("Omega")));
    // A licence and a general option are changed too, so the check covers every part of what OK
    // saves.
    dialog->btnAddLicence()->click();
    QVERIFY(!dialog->LicencePages().isEmpty());
    QTest::keyClicks(dialog->LicencePages().last()->edtName(), QStringLiteral("Quarry Ltd"));
    dialog->findChild<QCheckBox *>(QStringLiteral("chkFullScreen"))->click();
    // Another page is shown when OK is pressed.
    dialog->tvNavigation()->setCurrentItem(dialog->Node(TFormSettings::PageGeneral));
    dialog->tcScales()->setCurrentIndex(0);

    QSignalSpy accepted(dialog, &QDialog::accepted);
    dialog->btnOk()->click();
    // The dialog stays open with a single error box, and it shows the scales page with the failing
    // scale's tab.
    QCOMPARE(accepted.count(), 0);
    QVERIFY(dialog->isVisible());
    QCOMPARE(m_boxes->count(MessageBoxKind::Error), 1);
    QCOMPARE(dialog->tcScales()->currentWidget(), failing);
    QCOMPARE(dialog->pcPages()->currentWidget()->objectName(), QStringLiteral("tsScales"));
    // Nothing of this OK is stored: no scale, no letterhead, no station option.
    QCOMPARE(count(QStringLiteral("select count(*) from SCALE where NAME in ('Alpha', 'Omega')")), 0);
    QCOMPARE(count(QStringLiteral("select count(*) from LICENCE")), licences);
    QVERIFY(!TManagerSettings::GetInstance()->Current()->IsFullScreen());
    QVERIFY(TIniXml(m_file).ReadString(QStringLiteral("GENERAL/FULL_SCREEN")).isEmpty());

    // Corrected, the same OK stores everything once.
    auto *edit = failing->findChild<QLineEdit *>(QStringLiteral("edtName"));
    edit->clear();
    QTest::keyClicks(edit, QStringLiteral("Beta"));
    dialog->btnOk()->click();
    QCOMPARE(accepted.count(), 1);
    QCOMPARE(count(QStringLiteral("select count(*) from SCALE where NAME in ('Alpha', 'Beta', 'Omega')")), 3);
    QCOMPARE(count(QStringLiteral("select count(*) from LICENCE")), licences + 1);
    QVERIFY(TManagerSettings::GetInstance()->Current()->IsFullScreen());
    errors.entries.clear();
}

void TestFrmSettings::okKeepsWhatStoredScalesHold_data()
{
    QTest::addColumn<QString>("key");
    // An empty value means the key is left out of the station file altogether.
    QTest::addColumn<QString>("value"); // empty: the key is missing
    QTest::addColumn<bool>("touched");  // another option of the scale is changed on its page
    // Each case is a stored value that none of the dialog's lists shows: indicators without a
    // catalogue row, unit 0, connection 0, or a missing receipt size key.
    const QList<std::tuple<const char *, const char *, const char *>> stored = {
        {"indicator 23 without a catalogue row", "ID_MEASURER", "23"},
        {"indicator 24 without a catalogue row", "ID_MEASURER", "24"},
        {"indicator 25 without a catalogue row", "ID_MEASURER", "25"},
        {"indicator 26 without a catalogue row", "ID_MEASURER", "26"},
        {"unknown indicator", "ID_MEASURER", "9999"},
        {"unit 0", "ID_UNIT", "0"},
        {"connection 0", "ID_MEASURE_CONN", "0"},
        {"without a receipt size", "ID_RECEIPT_WEIGHT", ""},
    };
    // Every case runs twice: once untouched and once with another option of the same scale
    // changed.
    for (const auto &[name, key, value] : stored) {
        QTest::addRow("%s, nothing touched", name) << QString::fromLatin1(key) << QString::fromLatin1(value) << false;
        QTest::addRow("%s, another option changed", name)
            << QString::fromLatin1(key) << QString::fromLatin1(value) << true;
    }
}

// OK writes what the user changed and nothing else: a stored value that no entry of its
// list shows stays as it was, in the file, in the database and on the ticket.
void TestFrmSettings::okKeepsWhatStoredScalesHold()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(bool, touched);
    // The scale is stored first so its id can name its element in the station file.
    const int id = storeScale(QStringLiteral("Weighbridge"));
    QVERIFY(id > 0);
    // The case's key is removed and, unless its value is empty, appended again with that value.
    Keys keys = stationScaleKeys();
    keys.removeIf([&key](const auto &k) { return k.first == key; });
    if (!value.isEmpty())
        keys.append({key, value});
    // Overwrites the settings file under the name the manager reads, now holding this scale's
    // station options.
    m_file = m_case->db().dataDir().writeFile("settings.vqk", stationFile(id, keys));
    // A weighing on this scale gives a ticket whose layout depends on the scale's options.
    QVERIFY(weigh(id) > 0);
    const int weighing = m_case->db().scalar(QStringLiteral("select max(ID) from WEIGHTING")).toInt();

    // Snapshots before OK: the file's keys, the SCALE rows, the options a fresh manager loads, and
    // the ticket page.
    const QMap<QString, QString> fileBefore = scaleKeys(m_file);
    QCOMPARE(fileBefore.size(), keys.size());
    // All SCALE rows, ordered by ID, joined into one string with '|' between fields and '/'
    // between rows. Any write that changes a row, even only its edit date or editor, changes the
    // string.
    const QString rows = QStringLiteral("select list(ID || '|' || NAME || '|' || coalesce(DESCRIPTION, '') || '|' || "
                                        "IS_DELETED || '|' || coalesce(cast(EDIT_DATE as varchar(30)), '') || '|' || "
                                        "coalesce(ID_EDITOR, 0), "
                                        "'/') from (select * from SCALE order by ID) s");
    const QString rowsBefore = m_case->db().scalar(rows).toString();
    QVariantMap options = loadedOptions(id);
    QVERIFY(!options.isEmpty());
    const QString page = ticketPage(weighing);
    QVERIFY2(page.startsWith(QStringLiteral("paper")), qPrintable(page));

    TFormSettings *dialog = open();
    TFormOneScaleSettings *scalePage = nullptr;
    // Finds the page of the stored scale; it must open unmodified, so an untouched OK has nothing
    // to write.
    for (TFormOneScaleSettings *p : dialog->ScalePages()) {
        if (p->Scale()->Id() == id)
            scalePage = p;
    }
    QVERIFY(scalePage);
    QVERIFY(!scalePage->Scale()->IsModified());
    if (touched) {
        // Changing auto print marks the scale modified; the expected options are updated to match.
        scalePage->findChild<QCheckBox *>(QStringLiteral("chkReceiptAutoPrint"))->click();
        options.insert(QStringLiteral("ReceiptAutoPrint"), true);
    }
    QSignalSpy accepted(dialog, &QDialog::accepted);
    dialog->btnOk()->click();
    QCOMPARE(accepted.count(), 1);
    QCOMPARE(m_boxes->count(MessageBoxKind::Error), 0);
    // Runs deferred deletes before the files and managers are read again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    const QMap<QString, QString> fileAfter = scaleKeys(m_file);
    if (!touched) {
        // Untouched, the file's SCALES keys must come back exactly as they were.
        QCOMPARE(fileAfter, fileBefore);
    } else {
        const QString prefix = QStringLiteral("ID_%1/").arg(id);
        QCOMPARE(fileAfter.value(prefix + QStringLiteral("RECEIPT_AUTO_PRINT")), QStringLiteral("1"));
        // Touched, auto print becomes 1 and the case's key keeps its value. A missing key may also
        // be written as "0", because the default of value() makes absent and "0" compare the same.
        QCOMPARE(fileAfter.value(prefix + key, QStringLiteral("0")), value.isEmpty() ? QStringLiteral("0") : value);
    }
    // Options, scale rows and ticket page must all equal the snapshots taken before OK.
    QCOMPARE(loadedOptions(id), options);
    QCOMPARE(m_case->db().scalar(rows).toString(), rowsBefore);
    QCOMPARE(ticketPage(weighing), page);
}

void TestFrmSettings::settingsFileFailureStopsAndNothingIsSavedTwice()
{
    ExceptionCapture errors;
    TFormSettings *dialog = open();
    QVERIFY(addScale(dialog, QStringLiteral("Gamma")));
    dialog->findChild<QCheckBox *>(QStringLiteral("chkFullScreen"))->click();
    // Removing the file makes the file write fail after the database part of OK has run.
    QVERIFY(QFile::remove(m_file));
    QSignalSpy accepted(dialog, &QDialog::accepted);
    dialog->btnOk()->click();
    QCOMPARE(accepted.count(), 0);
    QCOMPARE(m_boxes->last().kind, MessageBoxKind::Error);
    QCOMPARE(m_boxes->last().text, strtxtFormSettings004);
    QVERIFY(!errors.entries.isEmpty());
    // The failed OK already stored the Gamma row in the database.
    QCOMPARE(count(QStringLiteral("select count(*) from SCALE where NAME = 'Gamma'")), 1);

    // The file is back: the second OK writes it, and the scale row is not stored again.
    m_case->db().dataDir().writeFile("settings.vqk", TIniXml::InitialContent());
    // Once the file is back, the second OK succeeds and writes the file, while Gamma stays a
    // single row.
    dialog->btnOk()->click();
    QCOMPARE(accepted.count(), 1);
    QCOMPARE(count(QStringLiteral("select count(*) from SCALE where NAME = 'Gamma'")), 1);
    const int id = m_case->db().scalar(QStringLiteral("select ID from SCALE where NAME = 'Gamma'")).toInt();
    TIniXml ini(m_file);
    QVERIFY(ini.ReadBool(QStringLiteral("GENERAL/FULL_SCREEN")));
    // The new scale's station options went into the file as well.
    QVERIFY(!ini.ReadString(QStringLiteral("SCALES/ID_%1/FONT_VALUE_HEIGHT").arg(id)).isEmpty());
}

void TestFrmSettings::servicePasswords_data()
{
    // An empty stored value keeps the default passwords; otherwise the row's console password is
    // written scrambled with TEncryptStr.
    QTest::addColumn<QString>("stored"); // empty: the default passwords
    QTest::addColumn<QString>("entered");
    QTest::addColumn<int>("access");
    using A = TFormSettings::ServiceAccess;
    // Matching ignores surrounding blanks and letter case, as the second row shows, while any
    // other text gives no access.
    QTest::addRow("console") << QString() << "wq3vbrzl" << int(A::Console);
    QTest::addRow("console with blanks, upper case") << QString() << "  WQ3VBRZL " << int(A::Console);
    QTest::addRow("structure") << QString() << "Wq3vbrzl_S" << int(A::Structure);
    QTest::addRow("wrong") << QString() << "wq3vbrzl_x" << int(A::None);
    QTest::addRow("empty") << QString() << "" << int(A::None);
    QTest::addRow("station's own console password") << "Hall-7" << "hall-7" << int(A::Console);
    // A station's own console password replaces the default, so the default then gives no access.
    QTest::addRow("default no longer valid") << "Hall-7" << "wq3vbrzl" << int(A::None);
}

void TestFrmSettings::servicePasswords()
{
    QFETCH(QString, stored);
    QFETCH(QString, entered);
    QFETCH(int, access);
    if (!stored.isEmpty()) {
        // Written and reloaded before the dialog opens, so the dialog reads the station's own
        // password.
        TIniXml ini(m_file);
        ini.WriteString(QStringLiteral("GENERAL/SERVICE_PASSWORD"), TEncryptStr::Encrypt(stored));
        QVERIFY(ini.Save());
        QVERIFY(TManagerSettings::GetInstance()->Load());
    }
    TFormSettings *dialog = open();
    QCOMPARE(int(dialog->EnterServicePassword(entered)), access);
    // A refused password shows exactly one box, strtxtFormSettings014; an accepted one shows none.
    const bool refused = access == int(TFormSettings::ServiceAccess::None);
    QCOMPARE(m_boxes->count(), refused ? 1 : 0);
    if (refused)
        QCOMPARE(m_boxes->last().text, strtxtFormSettings014);
}

void TestFrmSettings::consolePasswordShowsTheConsoleOnTheConnection()
{
    // The library that records its calls stands loaded where the console library would be.
    QTemporaryDir dir;
    // The recording library writes its calls to the file named by this environment variable.
    const QString log = dir.filePath(QStringLiteral("calls.log"));
    qputenv("TARVALO_CONSOLE_LOG", log.toLocal8Bit());
    // The library path comes from a build definition; loading must succeed before the dialog can
    // call it.
    TManagerDLL::GetInstance()->LoadConsole(QStringLiteral(TARVALO_RECORDER_LIBRARY));
    QVERIFY(TManagerDLL::GetInstance()->IsLoaded());
    TFormSettings *dialog = open();
    // A leading blank and mixed case still match the console password.
    dialog->RunServiceFunction(QStringLiteral(" WQ3vbrzl"));
    const quintptr handle = TManagerDLL::ConnectionHandle(TConnectionFb::GetInstance()->Connection());
    QVERIFY(handle != 0);
    QFile file(log);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList calls = QString::fromLatin1(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The log must hold init and then show, with the connection handle in unpadded hex followed by
    // 0 and 2.
    QCOMPARE(calls, (QStringList{QStringLiteral("init"), QStringLiteral("show %1 0 2").arg(handle, 0, 16)}));
    // A wrong password shows nothing.
    dialog->RunServiceFunction(QStringLiteral("wq3vbrzl_x"));
    file.seek(0);
    QCOMPARE(QString::fromLatin1(file.readAll()).count(QStringLiteral("show")), 1);
    // The library is released and the environment variable removed so later tests do not call the
    // recorder.
    TManagerDLL::ReleaseInstance();
    qunsetenv("TARVALO_CONSOLE_LOG");
}

void TestFrmSettings::structureExportAddsTheExtension_data()
{
    // The filter row picks the extension that is added to a name typed without one.
    QTest::addColumn<int>("filterRow");
    QTest::addColumn<QString>("written");
    QTest::addRow("sql as shown") << 0 << "structure.sql";
    QTest::addRow("text") << 1 << "structure.txt";
}

// The structure password, the real save dialog and a name typed without an extension:
// the structure is written under the chosen filter's.
void TestFrmSettings::structureExportAddsTheExtension()
{
    QFETCH(int, filterRow);
    QFETCH(QString, written);
    TFormSettings *dialog = open();
    const QString folder = m_case->db().dataDir().path();
    {
        // While in scope, answers the real save dialog with the chosen filter and a bare name, and
        // records the title, the filters and any question.
        SaveDialogAnswer answer(filterRow, folder + QStringLiteral("structure"));
        dialog->RunServiceFunction(TManagerSettings::DefaultStructurePassword);
        QVERIFY(answer.typed);
        QCOMPARE(answer.title, QStringLiteral("Save database structure..."));
        QCOMPARE(answer.filters.join(QStringLiteral(";;")), QStringLiteral("SQL (*.sql);;TEXT (*.txt)"));
        // No question is expected, e.g. no overwrite prompt for a name that has no file yet.
        QVERIFY2(answer.question.isEmpty(), qPrintable(answer.question));
    }
    // The only message box is the success message strtxtFormSettings018.
    QCOMPARE(m_boxes->texts(), QStringList{strtxtFormSettings018});
    // The structure is written under the extended name and holds a procedure of the database;
    // nothing is written under the bare name.
    QVERIFY(TestDataDir::readFile(folder + written).contains("PROCEDURE WEIGHT_NBR_SELECT_NEW"));
    QVERIFY(!QFile::exists(folder + QStringLiteral("structure")));
}

void TestFrmSettings::servicePasswordsAreStoredScrambled()
{
    TFormSettings *dialog = open();
    // One change so that OK writes the file, including the password keys.
    dialog->findChild<QCheckBox *>(QStringLiteral("chkFullScreen"))->click();
    dialog->btnOk()->click();
    const QByteArray content = TestDataDir::readFile(m_file);
    QVERIFY(content.contains("SERVICE_PASSWORD"));
    // Neither default password may appear in plain text in the file.
    QVERIFY(!content.contains(TManagerSettings::DefaultConsolePassword.toUtf8()));
    QVERIFY(!content.contains(TManagerSettings::DefaultStructurePassword.toUtf8()));
    // A new manager reads the file again and must decode both passwords back to the defaults.
    TManagerSettings::ReleaseInstance();
    TManagerSettings::GetInstance()->SetFileName(m_file);
    QVERIFY(TManagerSettings::GetInstance()->Load());
    QCOMPARE(TManagerSettings::GetInstance()->Current()->ConsolePassword(), TManagerSettings::DefaultConsolePassword);
    QCOMPARE(TManagerSettings::GetInstance()->Current()->StructurePassword(),
             TManagerSettings::DefaultStructurePassword);
}

void TestFrmSettings::previewSizeFromTheList()
{
    TFormSettings *dialog = open();
    int index = -1;
    int i = 0;
    // Finds the list index of 640x480 by name, since the list's order is not fixed here.
    for (const TItemDBBase *item : TManagerSettings::GetInstance()->CameraResolutions()) {
        if (item->Name() == QStringLiteral("640x480"))
            index = i;
        ++i;
    }
    QVERIFY(index >= 0);
    // Choosing an entry sets both spin boxes and the edited settings.
    dialog->ChooseCameraResolution(index);
    QCOMPARE(dialog->spnCameraWidth()->value(), 640);
    QCOMPARE(dialog->spnCameraHeight()->value(), 480);
    QCOMPARE(TManagerSettings::GetInstance()->Edit()->CameraWindowWidth(), 640);
    QCOMPARE(TManagerSettings::GetInstance()->Edit()->CameraWindowHeight(), 480);
    // Outside the list nothing changes.
    dialog->ChooseCameraResolution(1000);
    QCOMPARE(dialog->spnCameraWidth()->value(), 640);
}

void TestFrmSettings::deletingScales()
{
    // Three user scales are stored before the dialog opens, so each gets its own page.
    const int first = storeScale(QStringLiteral("North"));
    const int second = storeScale(QStringLiteral("South"));
    const int kept = storeScale(QStringLiteral("West"));
    QVERIFY(first > 0 && second > 0 && kept > 0);
    TFormSettings *dialog = open();
    // Looks a page up by its scale's id; null once no page shows that scale.
    auto pageOf = [dialog](int id) -> TFormOneScaleSettings * {
        for (TFormOneScaleSettings *page : dialog->ScalePages())
            if (page->Scale()->Id() == id)
                return page;
        return nullptr;
    };
    // The built-in test scale is refused.
    TFormOneScaleSettings *builtIn = pageOf(TScale::TestScaleId);
    QVERIFY(builtIn);
    dialog->tcScales()->setCurrentWidget(builtIn);
    dialog->actScaleDelete()->trigger();
    QCOMPARE(m_boxes->last().text, strtxtFormSettings005);
    QVERIFY(!builtIn->Scale()->IsDeleted());

    // The scale objects are taken before their tabs are removed, since pageOf cannot find them
    // afterwards.
    TScale *north = pageOf(first)->Scale();
    TScale *south = pageOf(second)->Scale();
    TScale *west = pageOf(kept)->Scale();
    const int tabs = dialog->tcScales()->count();
    dialog->tcScales()->setCurrentWidget(pageOf(first));
    dialog->actScaleDelete()->trigger();
    dialog->tcScales()->setCurrentWidget(pageOf(second));
    dialog->actScaleDelete()->trigger();
    // Deleting removes the tabs but only marks the scales as deleted, so OK writes IS_DELETED 1
    // instead of removing rows.
    QCOMPARE(dialog->tcScales()->count(), tabs - 2);
    QVERIFY(north->IsDeleted());
    QVERIFY(south->IsDeleted());
    QVERIFY(!west->IsDeleted());
    dialog->btnOk()->click();
    // The two deleted ids are saved with IS_DELETED 1 and the kept one with 0.
    QCOMPARE(count(QStringLiteral("select count(*) from SCALE where IS_DELETED = 1 and ID in (:A, :B)"),
                   TDbParams{{"A", first}, {"B", second}}),
             2);
    QCOMPARE(count(QStringLiteral("select count(*) from SCALE where IS_DELETED = 0 and ID = :C"), TDbParams{{"C", kept}}),
             1);
}

void TestFrmSettings::addedScaleGetsItsButtonOnTheMainWindow()
{
    // No pause when the main window closes, so the test does not wait for it.
    TFormMainTarvalo::ClosingPauseMs = 0;
    // Released so the main window builds its own connection and settings from the composition.
    TConnectionFb::ReleaseInstance();
    TManagerSettings::ReleaseInstance();
    TFormMainTarvalo main(TarvaloComposition());
    QVERIFY(main.FormCreate());
    // The splash timer is stopped and the splash hidden and scheduled for deletion, which
    // cleanup's deferred-delete flush completes.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *splash = qobject_cast<TFormSplashScreen *>(w)) {
            splash->TimerSplash()->stop();
            splash->hide();
            splash->deleteLater();
        }
    }
    QVERIFY(TConnectionFb::GetInstance()->IsConnected());
    // Logged in as user 1, then rights applied and scale buttons built, as the main window would
    // at start.
    m_case->logInAs(1);
    main.ApplyAccessRights();
    main.BuildScaleButtons();
    // Captions of the actions in the scales group, read fresh at each call.
    auto captions = [&main] {
        QStringList list;
        for (QAction *a : main.Group(QStringLiteral("bmbScales"))->actions())
            list << a->text();
        return list;
    };
    QVERIFY(!captions().contains(QStringLiteral("Weighbridge 3")));
    QVERIFY(main.Action(QStringLiteral("actSettings"))->isEnabled());

    bool driven = false;
    // trigger does not return until the dialog closes, so the queued call runs inside its event
    // loop and drives it. If no page appears, reject closes the dialog so the test fails on driven
    // instead of hanging.
    QTimer::singleShot(0, this, [this, &driven] {
        TFormSettings *dialog = TFormSettings::GetInstance();
        TFormOneScaleSettings *page = addScale(dialog, QStringLiteral("Weighbridge 3"));
        if (!page)
            return dialog->reject();
        // The new scale is made active so it gets a button.
        page->findChild<QCheckBox *>(QStringLiteral("chkActive"))->click();
        driven = true;
        dialog->btnOk()->click();
    });
    main.Action(QStringLiteral("actSettings"))->trigger();
    QVERIFY(driven);
    QVERIFY(!TFormSettings::HasInstance() || !TFormSettings::GetInstance()->isVisible());
    // After OK, the main window shows a button for the new scale without being restarted.
    QVERIFY2(captions().contains(QStringLiteral("Weighbridge 3")), qPrintable(captions().join(", ")));
}

void TestFrmSettings::cameraPagesAreBuiltAndOkSavesThem()
{
    TFormSettings *dialog = open();
    // Four camera tabs, each titled and tooltipped with its number counted from 1, none modified
    // on opening.
    QCOMPARE(dialog->tcCameras()->count(), 4);
    QCOMPARE(dialog->CameraPages().size(), 4);
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(dialog->tcCameras()->tabText(i), QStringLiteral("Camera nbr %1").arg(i + 1));
        QCOMPARE(dialog->tcCameras()->tabToolTip(i), QStringLiteral("Camera nbr %1").arg(i + 1));
        QVERIFY(!dialog->CameraPages().at(i)->Camera()->IsModified());
    }
    QCOMPARE(dialog->tcCameras()->currentIndex(), 0);
    // The second camera, saved as CAMERA_2 in the file.
    TFormOneCameraSettings *page = dialog->CameraPages().at(1);
    page->rbIP->setChecked(true);
    page->chkActive->setChecked(true);
    page->edtUrl->setText(QStringLiteral("rtsp://10.0.0.9/main"));
    page->edtPassword->setText(QStringLiteral("gate-7"));
    QSignalSpy accepted(dialog, &QDialog::accepted);
    dialog->btnOk()->click();
    QCOMPARE(accepted.count(), 1);
    QCOMPARE(m_boxes->count(MessageBoxKind::Error), 0);
    // OK asks the camera manager to reload, so its GetCameras returns the saved URL.
    QVERIFY(TManagerCamera::GetInstance()->ReloadNeeded);
    TIniXml ini(m_file);
    QCOMPARE(ini.ReadString(QStringLiteral("CAMERAS/CAMERA_2/URL")), QStringLiteral("rtsp://10.0.0.9/main"));
    // Choosing IP is stored as camera type 2 and active as 1.
    QCOMPARE(ini.ReadString(QStringLiteral("CAMERAS/CAMERA_2/CAMERA_TYPE")), QStringLiteral("2"));
    QCOMPARE(ini.ReadString(QStringLiteral("CAMERAS/CAMERA_2/IS_ENABLED")), QStringLiteral("1"));
    // The password is stored scrambled: it decrypts to the typed value and does not appear in the
    // file as plain text.
    QCOMPARE(TEncryptStr::Decrypt(ini.ReadString(QStringLiteral("CAMERAS/CAMERA_2/PASSW"))), QStringLiteral("gate-7"));
    QVERIFY(!TestDataDir::readFile(m_file).contains("gate-7"));
    const TCamera *saved = TManagerCamera::GetInstance()->GetCameras().At(1);
    QCOMPARE(saved->Url(), QStringLiteral("rtsp://10.0.0.9/main"));
}

void TestFrmSettings::everyPageReadableInEveryLanguage_data()
{
    QTest::addColumn<int>("language");
    QTest::addRow("Polish") << int(LanguageDispatcher::Polish);
    QTest::addRow("English") << int(LanguageDispatcher::English);
    QTest::addRow("German") << int(LanguageDispatcher::German);
    QTest::addRow("Spanish") << int(LanguageDispatcher::Spanish);
}

// Every caption of every page gets at least the room it asks for: nothing is cut.
void TestFrmSettings::everyPageReadableInEveryLanguage()
{
    QFETCH(int, language);
    // The active language is kept so it can be restored for the tests that run later.
    const int before = LanguageDispatcher::instance().activeLanguage();
    LanguageDispatcher::instance().setActiveLanguage(language);
    // A stored user scale gives the scales page a tab with content of its own.
    storeScale(QStringLiteral("Waga wjazdowa"));
    TFormSettings *dialog = open();
    QStringList clipped;
    int looked = 0;
    for (int page = 0; page < dialog->pcPages()->count(); ++page) {
        // Each page is made current and events processed, so layouts are settled before sizes are
        // read.
        dialog->pcPages()->setCurrentIndex(page);
        QWidget *current = dialog->pcPages()->currentWidget();
        QCoreApplication::processEvents();
        QList<QWidget *> shown{current};
        // Tabbed pages (scales, cameras) show one tab at a time: look at each.
        for (QTabWidget *tabs : current->findChildren<QTabWidget *>()) {
            for (int t = 0; t < tabs->count(); ++t) {
                tabs->setCurrentIndex(t);
                QCoreApplication::processEvents();
                shown << tabs->widget(t);
            }
        }
        for (QWidget *root : shown) {
            const QList<QWidget *> widgets = root->findChildren<QWidget *>();
            for (QWidget *w : widgets) {
                // Hidden widgets are skipped; their size says nothing about what the user sees.
                if (!w->isVisibleTo(dialog))
                    continue;
                QString text;
                if (auto *label = qobject_cast<QLabel *>(w)) {
                    // Word-wrapped labels and labels with a pixmap are skipped, because their size
                    // hint does not match one line of text.
                    if (label->wordWrap() || !label->pixmap().isNull())
                        continue;
                    text = label->text();
                } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
                    text = button->text();
                } else {
                    continue;
                }
                if (text.isEmpty())
                    continue;
                ++looked;
                // The need is the larger of the minimum size hint and the size hint, e.g. a 60x20
                // button that asks for 75x23 is reported as "text (60x20 of 75x23)".
                const QSize need = w->minimumSizeHint().expandedTo(w->sizeHint());
                if (w->width() < need.width() || w->height() < need.height())
                    clipped << QStringLiteral("%1 (%2x%3 of %4x%5)")
                                   .arg(text)
                                   .arg(w->width())
                                   .arg(w->height())
                                   .arg(need.width())
                                   .arg(need.height());
            }
        }
    }
    // Restored before the checks, because a failing QVERIFY returns at once and would leave the
    // language changed.
    LanguageDispatcher::instance().setActiveLanguage(before);
    // A lower bound that fails if the walk found almost nothing to look at.
    QVERIFY(looked > 80); // the scale, camera and general pages were really looked at
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QStringLiteral("; "))));
}

TARVALO_TEST_MAIN(TestFrmSettings)
#include "tst_frmsettings.moc"
