/*
 * Tests the terminal configuration window against an embedded database, with a panel simulator on
 * a pseudo-terminal pair. Each test gets fresh master data and a settings file. Windows are made
 * through newWindow and tracked by QPointer, and cleanup deletes whatever is left and releases the
 * manager singletons. Sending starts a progress window and the start timer. runUpload stops that
 * timer, then drives the panel's exchanges by hand through step until the progress window closes.
 * The simulator records every record it receives, and the tests compare these in hex with records
 * built by the helpers here.
 */
#include "core/cManagerSettings.h"
#include "core/uFrmResource.h"
#include "masterdata/cManagerWeightingTypes.h"
#include "platform/gridview.h"
#include "platform/messageboxsink.h"
#include "scales/cManagerScales.h"
#include "support/gridhelpers.h"
#include "support/linktimers.h"
#include "indicatorsim/panelsimulator.h"
#include "indicatorsim/ptypair.h"
#include "support/testmain.h"
#include "terminalwindowfixture.h"
#include "terminals/cDataSourceTerminalGroups.h"
#include "terminals/cItemCustomTerminal.h"
#include "terminals/cManagerCustomTerminal.h"
#include "terminals/cManagerPessLCD.h"
#include "terminals/cManagerTerminals.h"
#include "terminals/frmSendDataToLCD.h"
#include "terminals/frmTerminalConfig.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

using namespace GridHelpers;

namespace {
using Groups = TDataSourceTerminalGroups;
using Items = TDataSourceTerminalGroupItems;

// A product record as the panel stores it, laid out from the protocol: command, list
// index (low, high), 14 characters of name, a separator, reserved bytes, the number in
// BCD (low, high), the list mask, a reserved byte and the checksum.
QByteArray productRecord(int index, const QByteArray &name, int number, quint8 mask)
{
    // Builds 37 bytes, and the checksum makes 38. For example, index 2 gives 2 and 0 in bytes 3
    // and 4, and number 202 gives 0x02 and 0x02 in bytes 33 and 34. Callers pass names of at most
    // 14 characters, so the padded name fills exactly bytes 5 to 18.
    QByteArray r(37, '\0');
    r[0] = char(0x10);
    r[1] = char(0x26);
    r[2] = char(0x22);
    r[3] = char(index % 100);
    r[4] = char(index / 100);
    const QByteArray padded = name.leftJustified(14, ' ');
    r.replace(5, 14, padded);
    r[19] = char(0xFF);
    // Packs two decimal digits into the two halves of a byte, so 42 becomes 0x42. This holds only
    // for values 0 to 99, which is why the number is split by 100 first.
    auto bcd = [](int v) { return char(((v / 10) << 4) | (v % 10)); };
    r[33] = bcd(number % 100);
    r[34] = bcd(number / 100);
    r[35] = char(mask);
    // The checksum covers the 37 bytes before it.
    return r + char(PanelSimulator::checksum(r));
}

QByteArray terminatorRecord(int count)
{
    // Every byte starts as 0xFF except the header and the count, which takes the index slot. After
    // three products the count is 3.
    QByteArray r(37, char(0xFF));
    r[0] = char(0x10);
    r[1] = char(0x26);
    r[2] = char(0x22);
    r[3] = char(count % 100);
    r[4] = char(count / 100);
    return r + char(PanelSimulator::checksum(r));
}

QByteArray screenRecord(int line, const QByteArray &text)
{
    QByteArray r(37, '\0');
    r[0] = char(0x10);
    r[1] = char(0x26);
    r[2] = char(0x22);
    // The line goes in byte 3 and byte 4 is fixed. The text is padded to 20 characters, so an
    // empty line is sent as spaces.
    r[3] = char(line);
    r[4] = char(0x01);
    r.replace(5, 20, text.leftJustified(20, ' '));
    r[25] = char(0xFF);
    return r + char(PanelSimulator::checksum(r));
}

// The fixed lines that close a product upload: screen records of dashes.
QByteArray fixedRecord(int index)
{
    // The upload test expects these at indexes 4 and 8, after the terminator.
    return screenRecord(index, QByteArray(20, '-'));
}

QByteArray backlightRecord(int value)
{
    // A shorter frame of 7 bytes plus checksum, with the value in the last byte. The test sends
    // 30.
    QByteArray r(7, '\0');
    r[0] = char(0x10);
    r[1] = char(0x27);
    r[2] = char(0x04);
    r[5] = char(0xFF);
    r[6] = char(value);
    return r + char(PanelSimulator::checksum(r));
}

TPessLCD &panel()
{
    // Reached through the manager singleton. Cleanup releases it, so each test starts with the
    // panel closed.
    return TManagerPessLCD::GetInstance()->Panel();
}

QStringList hexList(const QList<QByteArray> &records)
{
    // One hex string per record, so a failing comparison prints readable bytes and shows which
    // record differs.
    QStringList out;
    for (const QByteArray &r : records)
        out << QString::fromLatin1(r.toHex(' '));
    return out;
}
} // namespace

// The terminal configuration window against an embedded database and the panel simulator
// on a pseudo-terminal pair. The panel's timers are elapsed by the test; the frames travel
// for real.
class TestFrmTerminalConfig : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void savesAndUploadsListsWithProgress();
    void uploadsStartScreen();
    void switchingAnItemOnNamesAndNumbersIt_data();
    void switchingAnItemOnNamesAndNumbersIt();
    void scaleChangeOffersItsWeighingTypes();
    void nothingOpensForListsThatCannotBeSent_data();
    void nothingOpensForListsThatCannotBeSent();
    void refusesWhileThePanelServesAnotherPort();
    void closesOnlyThePortItOpened();
    void silentPanelClosesTheProgressWithAnError();
    void saveFailureShowsTheServiceText();
    void pagesEnableTheirActions();

private:
    TFormTerminalConfig *newWindow(int idTerminal = 0);
    // Name, scale 401, weighing type 440 and the panel's port, as a user fills them in.
    void fillMainPage(TFormTerminalConfig *window, const QString &name);
    void tick(GridTableView *view, int row, int column, bool on);
    // Offers the products Piasek and Żwir (list 1) and the third direction (list 2).
    void offerLists(TFormTerminalConfig *window);
    // Sends the frame of the panel's state and waits for its reply.
    bool step();
    // Runs the send's start check and the panel until the progress window closed.
    bool runUpload(TFormTerminalConfig *window, QList<int> *progress = nullptr);

    std::unique_ptr<DatabaseCase> m_case;
    std::unique_ptr<ManualLinkTimers> m_timers;
    std::unique_ptr<PtyPair> m_pty;
    std::unique_ptr<PanelSimulator> m_sim;
    std::unique_ptr<MessageBoxSink> m_boxes;
    // Weak pointers, so a window that a test deletes itself becomes null, and cleanup's delete
    // does nothing for it.
    QList<QPointer<TFormTerminalConfig>> m_windows;
    QString m_settings;
};

void TestFrmTerminalConfig::init()
{
    m_case = std::make_unique<DatabaseCase>();
    QVERIFY2(m_case->isValid(), qPrintable(m_case->errorString()));
    QVERIFY(TerminalWindowFixture::insertMasterData(*m_case));
    m_settings = TerminalWindowFixture::settingsFile(*m_case);
    TManagerCustomTerminal::GetInstance()->SetSettingsFileName(m_settings);
    m_timers = std::make_unique<ManualLinkTimers>();
    m_pty = std::make_unique<PtyPair>();
    QVERIFY2(m_pty->start(), qPrintable(m_pty->errorString()));
    m_sim = std::make_unique<PanelSimulator>();
    QVERIFY2(m_sim->openSerial(m_pty->indicatorPath()), qPrintable(m_sim->errorString()));
    m_boxes = std::make_unique<MessageBoxSink>();
}

void TestFrmTerminalConfig::cleanup()
{
    // Deletes only windows still alive. Deleting a window also closes a panel port that the window
    // opened.
    for (const QPointer<TFormTerminalConfig> &window : std::as_const(m_windows))
        delete window.data();
    m_windows.clear();
    // The progress window can outlive a failed or unfinished upload.
    if (TFormSendDataToLCD *progress = TFormSendDataToLCD::Instance())
        delete progress;
    TManagerPessLCD::ReleaseInstance();
    TManagerTerminals::ReleaseInstance();
    TManagerCustomTerminal::ReleaseInstance();
    TManagerWeightingTypes::ReleaseInstance();
    TManagerScales::ReleaseInstance();
    TManagerSettings::ReleaseInstance();
    m_boxes.reset();
    m_sim.reset();
    m_pty.reset();
    m_timers.reset();
    m_case.reset();
}

TFormTerminalConfig *TestFrmTerminalConfig::newWindow(int idTerminal)
{
    // An id of 0 stands for a new terminal. The id given on save shows up later as Tag.
    auto *window = new TFormTerminalConfig(idTerminal);
    m_windows << window;
    window->show();
    return window;
}

void TestFrmTerminalConfig::fillMainPage(TFormTerminalConfig *window, const QString &name)
{
    QTest::keyClicks(window->edtTerminalName, name);
    // The scale and the weighing type are chosen by item data, not by position in the combo.
    window->cmbScales->setCurrentIndex(window->cmbScales->findData(401));
    window->cmbBoxWeightingType->setCurrentIndex(window->cmbBoxWeightingType->findData(440));
    // The pseudo-terminal is no port the system lists: it is typed into the port field.
    QLineEdit *port = window->cmbComPort->lineEdit();
    port->setFocus();
    port->selectAll();
    QTest::keyClicks(port, m_pty->stationPath());
    // Enter in the field goes nowhere.
    QTest::keyClick(port, Qt::Key_Return);
    // Typing into the field updates the terminal at once, without leaving the field.
    QCOMPARE(window->Terminal()->PortComTerminal(), m_pty->stationPath());
}

void TestFrmTerminalConfig::tick(GridTableView *view, int row, int column, bool on)
{
    // Checks that the cell is editable first, so a read-only column fails here instead of being
    // set through the model.
    QVERIFY(isEditable(view, row, column));
    // Sets the value through the filter model, the way a click in the view would reach the source.
    QVERIFY(view->filterModel()->setData(viewIndex(view, row, column), on ? Qt::Checked : Qt::Unchecked,
                                         Qt::CheckStateRole));
}

void TestFrmTerminalConfig::offerLists(TFormTerminalConfig *window)
{
    window->pageControl->setCurrentWidget(window->tsAttributes);
    GridTableView *master = window->gridMaster->master();
    GridTableView *detail = window->gridMaster->detail();
    // The weighing type chosen in fillMainPage has two lists. The first one is checked by its
    // name.
    QCOMPARE(master->filterModel()->rowCount(), 2);
    QCOMPARE(cell(master, 0, Groups::colName).toString(), QStringLiteral("Towar"));
    tick(master, 0, Groups::colTermIsActive, true);
    tick(master, 1, Groups::colTermIsActive, true);
    // The detail grid shows the items of the focused master row: two for the first list and three
    // for the second.
    window->gridMaster->focusMasterRow(0);
    QCOMPARE(detail->filterModel()->rowCount(), 2);
    tick(detail, 0, Items::colTermIsActive, true);
    tick(detail, 1, Items::colTermIsActive, true);
    window->gridMaster->focusMasterRow(1);
    QCOMPARE(detail->filterModel()->rowCount(), 3);
    tick(detail, 2, Items::colTermIsActive, true);
}

bool TestFrmTerminalConfig::step()
{
    TPessLCD &p = panel();
    // A running hold timer is fired first, so the next frame is not held back.
    if (p.HoldTimer().Enabled())
        p.HoldTimer().Fire();
    // Then the send timer is fired once. The step fails if Fire reports nothing sent.
    if (!p.SendTimer().Fire())
        return false;
    // Waits up to three seconds for the send timer to be enabled again, which is when the reply
    // has been handled.
    return QTest::qWaitFor([&p] { return p.SendTimer().Enabled(); }, 3000);
}

bool TestFrmTerminalConfig::runUpload(TFormTerminalConfig *window, QList<int> *progress)
{
    QPointer<TFormSendDataToLCD> shown = TFormSendDataToLCD::Instance();
    // No visible progress window means the send was refused, so there is nothing to run.
    if (!shown || !shown->isVisible())
        return false;
    if (progress)
        connect(shown->pbSend, &QProgressBar::valueChanged, shown, [progress](int value) { *progress << value; });
    // The start check runs once the panel has answered.
    window->TimerSendStart()->stop();
    if (!step())
        return false;
    window->TimerSendStartTimer();
    // At most 40 exchanges. The loop stops as soon as the progress window is hidden or deleted.
    for (int i = 0; i < 40 && shown && shown->isVisible(); ++i)
        if (!step())
            return false;
    return !shown || !shown->isVisible();
}

void TestFrmTerminalConfig::savesAndUploadsListsWithProgress()
{
    TFormTerminalConfig *window = newWindow();
    fillMainPage(window, QStringLiteral("Terminal wjazd"));
    offerLists(window);
    // Cleared first, so the check after the save shows that saving set the flag.
    TManagerTerminals::GetInstance()->ReloadNeeded = false;

    window->actSave->trigger();
    QCOMPARE(m_boxes->texts(), QStringList{strtxtFormTerminalConfig_002});
    QVERIFY(TManagerTerminals::GetInstance()->ReloadNeeded);
    // Saving gives the new terminal its id, stored in the window's Tag. The window can then be
    // found by that id.
    const int id = window->Tag();
    QVERIFY(id > 300);
    QCOMPARE(TFormTerminalConfig::FindWindow(id), window);
    TestDatabase &db = m_case->db();
    QCOMPARE(db.scalar("select NAME from TERMINAL where ID = :ID", {{"ID", id}}).toString(),
             QStringLiteral("Terminal wjazd"));
    QCOMPARE(db.scalar("select ID_SCALE || '/' || ID_WEIGHING_TYPE from TERM_CONFIG where ID_TERMINAL = :ID",
                       {{"ID", id}}).toString(),
             QStringLiteral("401/440"));
    // The active items are joined in number order. The names come out cut to 14 characters and
    // without diacritics.
    QCOMPARE(db.scalar("select list(ITEM_NAME || '=' || NUMBER, ';') from (select ITEM_NAME, NUMBER from TERM_ITEM "
                       "where IS_ACTIVE = 1 order by NUMBER)").toString(),
             QStringLiteral("Piasek=100;Zwir plukany f=101;Wschod i zacho=202"));
    {
        TIniXml ini(m_settings);
        QCOMPARE(ini.ReadString(QStringLiteral("TERMINALS/ID_%1/PORT_COM_TERMINAL").arg(id)), m_pty->stationPath());
    }

    // Cleared so that any box raised by the send shows up alone.
    m_boxes->clear();
    window->actSendTerminal->trigger();
    QVERIFY2(m_boxes->texts().isEmpty(), qPrintable(m_boxes->texts().join('|')));
    QVERIFY(panel().IsOpen());
    QCOMPARE(panel().PortName, m_pty->stationPath());
    QVERIFY(window->OpenedPort());
    QVERIFY(TFormSendDataToLCD::Instance());
    QCOMPARE(TFormSendDataToLCD::Instance()->lblInfo->text(), QStringLiteral("TRWA PRZESYŁANIE DANYCH DO TERMINALA ..."));
    // Three items and the closing record.
    QCOMPARE(TFormSendDataToLCD::Instance()->Steps(), 4);
    QList<int> progress;
    QVERIFY(runUpload(window, &progress));
    // The bar goes up by one for each counted record.
    QCOMPARE(progress, (QList<int>{1, 2, 3, 4}));
    // The mask byte is 0x01 for list 1's items and 0x02 for list 2's.
    const QList<QByteArray> expected{productRecord(0, "Piasek", 100, 0x01), productRecord(1, "Zwir plukany f", 101, 0x01),
                                     productRecord(2, "Wschod i zacho", 202, 0x02), terminatorRecord(3),
                                     fixedRecord(4), fixedRecord(8)};
    QCOMPARE(hexList(m_sim->records()), hexList(expected));
    QVERIFY(m_boxes->texts().isEmpty());
}

void TestFrmTerminalConfig::uploadsStartScreen()
{
    TFormTerminalConfig *window = newWindow();
    fillMainPage(window, QStringLiteral("Terminal wyjazd"));
    window->pageControl->setCurrentWidget(window->tsAddParams);
    // The first start-screen line has focus when the page opens. Return moves focus to the next
    // line.
    QCOMPARE(window->focusWidget(), window->teStartScreen[0]);
    QTest::keyClicks(window->teStartScreen[0], QStringLiteral("Witamy"));
    QTest::keyClick(window->teStartScreen[0], Qt::Key_Return);
    QCOMPARE(window->focusWidget(), window->teStartScreen[1]);
    window->teStartScreen[1]->setText(QStringLiteral("na wadze żwirowni w Łodzi"));
    window->teStartScreen[3]->setText(QStringLiteral("Zapraszamy"));
    window->seBackLight->setValue(30);
    // The 20-character limit cuts the typed line down to exactly 20 characters.
    QCOMPARE(window->teStartScreen[1]->text(), QStringLiteral("na wadze żwirowni w "));

    window->actSendTerminal->trigger();
    QVERIFY2(m_boxes->texts().isEmpty(), qPrintable(m_boxes->texts().join('|')));
    // Four screen lines plus the backlight make five steps.
    QCOMPARE(TFormSendDataToLCD::Instance()->Steps(), 5);
    QList<int> progress;
    QVERIFY(runUpload(window, &progress));
    QCOMPARE(progress, (QList<int>{1, 2, 3, 4, 5}));
    // The lowercase z with a dot above travels as the single byte written here, not in UTF-8. The
    // empty third line is still sent.
    const QList<QByteArray> expected{screenRecord(0, "Witamy"), screenRecord(1, QByteArray("na wadze \xbfwirowni w ")),
                                     screenRecord(2, ""), screenRecord(3, "Zapraszamy"), backlightRecord(30)};
    QCOMPARE(hexList(m_sim->records()), hexList(expected));

    window->actSave->trigger();
    QCOMPARE(m_boxes->last().text, strtxtFormTerminalConfig_002);
    // The lines are saved joined by newlines, and the backlight value follows after "|".
    QCOMPARE(m_case->db().scalar("select START_TEXT || '|' || BACKLIGHT from TERM_CONFIG").toString(),
             QStringLiteral("Witamy\nna wadze żwirowni w \n\nZapraszamy|30"));
}

void TestFrmTerminalConfig::switchingAnItemOnNamesAndNumbersIt_data()
{
    // list and row locate the item. storedNumber is set before the tick, and on is the new state.
    // number and termName are what the grid must show afterwards.
    QTest::addColumn<int>("list");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("storedNumber");
    QTest::addColumn<bool>("on");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("termName");
    QTest::addRow("first of the first list") << 0 << 0 << 0 << true << 100 << "Piasek";
    QTest::addRow("long name is cut without Polish letters") << 0 << 1 << 100 << true << 101 << "Zwir plukany f";
    QTest::addRow("third of the second list") << 1 << 2 << 0 << true << 202 << "Wschod i zacho";
    QTest::addRow("switched off, still named and numbered") << 1 << 1 << 0 << false << 201 << "Poludnie";
    // An item that already has a number keeps it when switched on.
    QTest::addRow("a number of its own stays") << 1 << 0 << 423 << true << 423 << "Polnoc";
}

void TestFrmTerminalConfig::switchingAnItemOnNamesAndNumbersIt()
{
    QFETCH(int, list);
    QFETCH(int, row);
    QFETCH(int, storedNumber);
    QFETCH(bool, on);
    QFETCH(int, number);
    QFETCH(QString, termName);
    TFormTerminalConfig *window = newWindow();
    fillMainPage(window, QStringLiteral("Terminal"));
    window->pageControl->setCurrentWidget(window->tsAttributes);
    window->gridMaster->focusMasterRow(list);
    GridTableView *detail = window->gridMaster->detail();
    TTerminalGroupItem *item = window->Terminal()->Groups().At(list)->Items().At(row);
    QVERIFY(item);
    item->SetNumber(storedNumber);
    // Switching off needs the item on beforehand, so the tick is a real change.
    if (!on)
        item->SetTermIsActive(true);
    tick(detail, row, Items::colTermIsActive, on);
    QCOMPARE(item->TermIsActive(), on);
    // Numbering and naming happen when the tick is set and show in the grid at once.
    QCOMPARE(cell(detail, row, Items::colNumber).toInt(), number);
    QCOMPARE(cell(detail, row, Items::colTermName).toString(), termName);
    // The attribute's own name and state are shown, not edited.
    QVERIFY(!isEditable(detail, row, Items::colName));
    // Only the terminal-side columns can be edited. The attribute's own name and state cannot.
    QVERIFY(!isEditable(detail, row, Items::colIsActive));
    QVERIFY(!isEditable(window->gridMaster->master(), list, Groups::colName));
}

void TestFrmTerminalConfig::scaleChangeOffersItsWeighingTypes()
{
    TFormTerminalConfig *window = newWindow();
    fillMainPage(window, QStringLiteral("Terminal"));
    QCOMPARE(window->Terminal()->IdWeighingType(), 440);
    QCOMPARE(window->cmbBoxWeightingType->count(), 1);
    window->pageControl->setCurrentWidget(window->tsAttributes);
    QCOMPARE(window->Terminal()->Groups().Count(), 2);
    // Opening the lists page loaded the two lists, and no reload is pending.
    QVERIFY(!window->ListsReloadNeeded);
    window->pageControl->setCurrentWidget(window->tsMainParams);

    window->cmbScales->setCurrentIndex(window->cmbScales->findData(402));
    QCOMPARE(window->Terminal()->IdScale(), 402);
    // Changing the scale clears the weighing type. The combo is reloaded with scale 402's only
    // type, with nothing selected.
    QCOMPARE(window->Terminal()->IdWeighingType(), 0);
    QCOMPARE(window->cmbBoxWeightingType->count(), 1);
    QCOMPARE(window->cmbBoxWeightingType->itemText(0), QStringLiteral("Wydanie"));
    QCOMPARE(window->cmbBoxWeightingType->currentIndex(), -1);
    // The lists are marked to be reloaded on the next visit to their page.
    QVERIFY(window->ListsReloadNeeded);
    window->cmbBoxWeightingType->setCurrentIndex(0);
    QCOMPARE(window->Terminal()->IdWeighingType(), 445);
    // The lists are those of the new weighing type: it has none.
    window->pageControl->setCurrentWidget(window->tsAttributes);
    // That visit loads the new type's lists, and it has none.
    QCOMPARE(window->Terminal()->Groups().Count(), 0);
    QCOMPARE(window->gridMaster->master()->filterModel()->rowCount(), 0);
}

void TestFrmTerminalConfig::nothingOpensForListsThatCannotBeSent_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addRow("no port") << "port";
    QTest::addRow("nothing offered") << "none";
    QTest::addRow("a number twice") << "twice";
    QTest::addRow("a number beyond the keypad") << "big";
}

void TestFrmTerminalConfig::nothingOpensForListsThatCannotBeSent()
{
    QFETCH(QString, fault);
    // The texts are read when the case's language is set.
    const QHash<QString, QString> messages{{"port", strtxtManagerCustomTerminal_002},
                                           {"none", strtxtManagerCustomTerminal_008},
                                           {"twice", strtxtManagerCustomTerminal_005},
                                           {"big", strtxtManagerCustomTerminal_004}};
    // Each fault maps to the warning that the send must give.
    const QString message = messages.value(fault);
    TFormTerminalConfig *window = newWindow();
    fillMainPage(window, QStringLiteral("Terminal"));
    if (fault == QLatin1String("port"))
        window->Terminal()->SetPortComTerminal(QString());
    if (fault == QLatin1String("none")) {
        window->pageControl->setCurrentWidget(window->tsAttributes);
    } else {
        offerLists(window);
        // offerLists gave the first product number 100. "twice" gives the second product the same
        // number, and "big" gives it 1000.
        TObjectList<TTerminalGroupItem> &products = window->Terminal()->Groups().At(0)->Items();
        if (fault == QLatin1String("twice"))
            products.At(1)->SetNumber(100);
        if (fault == QLatin1String("big"))
            products.At(1)->SetNumber(1000);
    }
    window->actSendTerminal->trigger();
    QCOMPARE(m_boxes->texts(), QStringList{message});
    QCOMPARE(m_boxes->last().kind, MessageBoxKind::Warning);
    // The panel stays closed, no progress window appears and the simulator gets no frame.
    QVERIFY(!panel().IsOpen());
    QVERIFY(!TFormSendDataToLCD::Instance());
    QVERIFY(m_sim->frames().isEmpty());
}

void TestFrmTerminalConfig::refusesWhileThePanelServesAnotherPort()
{
    PtyPair other;
    QVERIFY2(other.start(), qPrintable(other.errorString()));
    PanelSimulator otherSim;
    QVERIFY(otherSim.openSerial(other.indicatorPath()));
    // Another configuration window's upload link, open on its terminal's port.
    panel().PortName = other.stationPath();
    panel().ReconnectAllowed = true;
    QVERIFY(panel().Connect());

    TFormTerminalConfig *window = newWindow();
    fillMainPage(window, QStringLiteral("Terminal"));
    window->pageControl->setCurrentWidget(window->tsAddParams);
    window->actSendTerminal->trigger();
    // The refusal names this window's port in place of %s.
    QCOMPARE(m_boxes->texts(), QStringList{QString(strtxtFormTerminalConfig_003).replace("%s", m_pty->stationPath())});
    QVERIFY(!TFormSendDataToLCD::Instance());
    // The other terminal's link stays as it was, also when this window goes.
    delete window;
    QVERIFY(panel().IsOpen());
    QCOMPARE(panel().PortName, other.stationPath());
    QVERIFY(otherSim.records().isEmpty());
    QVERIFY(m_sim->frames().isEmpty());
    // Closed here, because this window neither opened the link nor may close it.
    panel().Close();
}

void TestFrmTerminalConfig::closesOnlyThePortItOpened()
{
    // Opened by the window: closed with it, and the port is free again.
    TFormTerminalConfig *first = newWindow();
    fillMainPage(first, QStringLiteral("Terminal"));
    first->pageControl->setCurrentWidget(first->tsAddParams);
    first->actSendTerminal->trigger();
    QVERIFY(runUpload(first));
    // The panel was closed before the send, so this window opened it and counts it as its own.
    QVERIFY(first->OpenedPort());
    delete first;
    QVERIFY(!panel().IsOpen());
    // The panel's goodbye: the restore-screen frame last.
    QTRY_VERIFY(!m_sim->frames().isEmpty());

    // Found open: used, and left open. (The pair ends when the station closes its end: a
    // new one comes up under the same names, as an adapter plugged in again.)
    m_sim->close();
    // Restarting the pair brings up the same paths, and the simulator reopens on the new indicator
    // end.
    m_pty->stop();
    QVERIFY2(m_pty->start(), qPrintable(m_pty->errorString()));
    QVERIFY(m_sim->openSerial(m_pty->indicatorPath()));
    panel().PortName = m_pty->stationPath();
    panel().ReconnectAllowed = true;
    QVERIFY(panel().Connect());
    TFormTerminalConfig *second = newWindow();
    fillMainPage(second, QStringLiteral("Terminal"));
    second->pageControl->setCurrentWidget(second->tsAddParams);
    m_sim->clearFrames();
    second->actSendTerminal->trigger();
    QVERIFY(runUpload(second));
    // The panel was already open, so the window did not open it and leaves it open when deleted.
    QVERIFY(!second->OpenedPort());
    delete second;
    QVERIFY(panel().IsOpen());
}

void TestFrmTerminalConfig::silentPanelClosesTheProgressWithAnError()
{
    // The simulator stops answering any frame.
    m_sim->setSilent(true);
    TFormTerminalConfig *window = newWindow();
    fillMainPage(window, QStringLiteral("Terminal"));
    window->pageControl->setCurrentWidget(window->tsAddParams);
    window->actSendTerminal->trigger();
    QPointer<TFormSendDataToLCD> progress = TFormSendDataToLCD::Instance();
    QVERIFY(progress && progress->isVisible());
    QVERIFY(window->TimerSendStart()->isActive());
    // The start check is due 500 ms after the send starts. This time it is left to fire by itself.
    QCOMPARE(window->TimerSendStart()->interval(), 500);
    // The check comes by itself, half a second on.
    QTRY_VERIFY(!progress || !progress->isVisible());
    QCOMPARE(m_boxes->texts(), QStringList{strtxtFormAutomat_020});
    QCOMPARE(m_boxes->last().kind, MessageBoxKind::Error);
    // With no answer, no screen record was kept.
    QVERIFY(panel().ScreenRecords.isEmpty());
}

void TestFrmTerminalConfig::saveFailureShowsTheServiceText()
{
    TFormTerminalConfig *first = newWindow();
    fillMainPage(first, QStringLiteral("Terminal A"));
    first->actSave->trigger();
    QCOMPARE(m_boxes->last().text, strtxtFormTerminalConfig_002);
    m_boxes->clear();
    // Cleared so the refused save below can be shown to leave the flag alone.
    TManagerTerminals::GetInstance()->ReloadNeeded = false;

    TFormTerminalConfig *second = newWindow();
    fillMainPage(second, QStringLiteral("Terminal A"));
    second->actSave->trigger();
    // A second terminal with the same name is refused with the service text, and no row is added.
    QCOMPARE(m_boxes->texts(), QStringList{QString(strtxtServiceTerminal001).replace("%s", "Terminal A")});
    QCOMPARE(m_boxes->last().kind, MessageBoxKind::Error);
    QVERIFY(!TManagerTerminals::GetInstance()->ReloadNeeded);
    QCOMPARE(m_case->db().scalar("select count(*) from TERMINAL").toInt(), 1);

    // Corrected, the same window saves (the scale belongs to the first terminal).
    second->edtTerminalName->setText(QStringLiteral("Terminal B"));
    second->actSave->trigger();
    // After the name is changed, scale 401 is refused because the first terminal uses it.
    QCOMPARE(m_boxes->last().text, QString(strtxtServiceTerminal002));
    second->cmbScales->setCurrentIndex(second->cmbScales->findData(402));
    // The scale change reloads the weighing types with none selected, so the only one is picked
    // again.
    second->cmbBoxWeightingType->setCurrentIndex(0);
    second->actSave->trigger();
    QCOMPARE(m_boxes->last().text, strtxtFormTerminalConfig_002);
    QCOMPARE(m_case->db().scalar("select count(*) from TERMINAL").toInt(), 2);
}

void TestFrmTerminalConfig::pagesEnableTheirActions()
{
    TFormTerminalConfig *window = newWindow();
    QCOMPARE(window->pageControl->currentWidget(), window->tsMainParams);
    QVERIFY(window->actSave->isEnabled());
    QVERIFY(!window->actSendTerminal->isEnabled());
    QVERIFY(!window->actRefreshAttributes->isEnabled());
    // The action switches to the lists page, where both send and refresh are enabled.
    window->actAttrListTab->trigger();
    QCOMPARE(window->pageControl->currentWidget(), window->tsAttributes);
    QVERIFY(window->actSendTerminal->isEnabled());
    QVERIFY(window->actRefreshAttributes->isEnabled());
    window->pageControl->setCurrentWidget(window->tsAddParams);
    QVERIFY(window->actSendTerminal->isEnabled());
    // On the start-screen page sending stays enabled but refreshing the lists does not.
    QVERIFY(!window->actRefreshAttributes->isEnabled());
    // The port list offers what the system finds and takes a typed path; a station
    // without serial ports says so beside it.
    QVERIFY(window->cmbComPort->isEditable());
    // The no-port notice is hidden exactly when the system lists at least one port.
    QCOMPARE(window->lblNoComPortTerminal->isHidden(), window->cmbComPort->count() > 0);
    QCOMPARE(window->edtTerminalName->maxLength(), 255);
    QCOMPARE(window->teStartScreen[3]->maxLength(), 20);
}

// Runs every private slot with init and cleanup around each.
TARVALO_TEST_MAIN(TestFrmTerminalConfig)
#include "tst_frmterminalconfig.moc"
