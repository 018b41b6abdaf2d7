/*
 * Tests the card-assignment window against an embedded database, with the desk reader simulated on
 * a pseudo-terminal pair. Each test gets fresh master data, a settings file and a saved terminal,
 * whose reader port is set to the station end of the pair while the simulator holds the other end.
 * The window is fetched through GetInstance and deleted in cleanup, so every test opens it anew.
 * readCard pushes the card bytes through the simulator and waits for the number label to fill, and
 * choose focuses a grid row by user id. Saving goes through actSave, and the sink collects message
 * boxes instead of showing them.
 */
#include "core/cDataSourceUsers.h"
#include "core/cManagerSettings.h"
#include "core/uFrmResource.h"
#include "platform/gridview.h"
#include "platform/messageboxsink.h"
#include "support/gridhelpers.h"
#include "indicatorsim/indicatorsimulator.h"
#include "support/linktimers.h"
#include "indicatorsim/ptypair.h"
#include "support/testmain.h"
#include "terminalwindowfixture.h"
#include "terminals/cItemCustomTerminal.h"
#include "terminals/cManagerCustomTerminal.h"
#include "terminals/frmTerminalCard.h"
#include "terminals/vqkCardReader.h"

#include <QAction>
#include <QLabel>
#include <QPointer>
#include <QLineEdit>
#include <QTest>

using namespace GridHelpers;
using Col = TDataSourceCardUsers;

namespace {
// What the desk reader sends for a card: five bytes, read as ten hexadecimal digits.
const QByteArray kCardBytes = QByteArray::fromHex("12AB34CD56");
// Must equal the number label after a read: the upper-case hex form of kCardBytes.
const QString kCard = QStringLiteral("12AB34CD56");
} // namespace

// The card window over an embedded database, with a desk reader played on a
// pseudo-terminal pair: reading a card, choosing a user, assigning, and the list that
// follows the assignment.
class TestFrmTerminalCard : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void enrolsACardReadAtTheDesk();
    void givesAHeldCardToAnotherUser();
    void listsEveryUserReadOnly();
    void refusals_data();
    void refusals();
    void readerThatDoesNotOpen_data();
    void readerThatDoesNotOpen();
    void oneWindowAtATime();

private:
    TFormTerminalCard *openWindow();
    bool readCard(TFormTerminalCard *window);
    void choose(TFormTerminalCard *window, int idUser);

    std::unique_ptr<DatabaseCase> m_case;
    std::unique_ptr<ManualLinkTimers> m_timers;
    std::unique_ptr<PtyPair> m_pty;
    std::unique_ptr<IndicatorSimulator> m_reader;
    std::unique_ptr<MessageBoxSink> m_boxes;
    // Path of the per-case settings file. Both the manager and writePort use it, so the window
    // finds the reader port there.
    QString m_settings;
    // Id that Save gives the terminal. writePort and GetInstance are keyed by it.
    int m_terminal = 0;
};

void TestFrmTerminalCard::init()
{
    m_case = std::make_unique<DatabaseCase>();
    QVERIFY2(m_case->isValid(), qPrintable(m_case->errorString()));
    QVERIFY(TerminalWindowFixture::insertMasterData(*m_case));
    m_settings = TerminalWindowFixture::settingsFile(*m_case);
    // Set before Save and before any window opens, so that every settings read and write in the
    // test goes to this case's file.
    TManagerCustomTerminal::GetInstance()->SetSettingsFileName(m_settings);
    TCustomTerminal terminal;
    terminal.SetName(QStringLiteral("Wjazd"));
    terminal.SetIdScale(401);
    TResultRec result;
    TManagerCustomTerminal::GetInstance()->Save(terminal, result);
    QVERIFY2(result.Success, qPrintable(result.Msg));
    // Read only after Save succeeded, because the id is assigned there.
    m_terminal = terminal.Id();
    m_timers = std::make_unique<ManualLinkTimers>();
    m_pty = std::make_unique<PtyPair>();
    QVERIFY2(m_pty->start(), qPrintable(m_pty->errorString()));
    m_reader = std::make_unique<IndicatorSimulator>();
    // The simulator takes the indicator end. The window is later pointed at the station end
    // through the stored port.
    QVERIFY2(m_reader->openSerial(m_pty->indicatorPath()), qPrintable(m_reader->errorString()));
    // Written after the pair is up and before any window opens, because the window takes its
    // reader port from this setting when it is created.
    QVERIFY(TerminalWindowFixture::writePort(m_settings, m_terminal, QStringLiteral("PORT_COM_READER"),
                                             m_pty->stationPath()));
    m_boxes = std::make_unique<MessageBoxSink>();
}

void TestFrmTerminalCard::cleanup()
{
    // Deletes the single window, if there is one, before the managers it was opened through are
    // released. Then the next test's GetInstance builds a new window.
    delete TFormTerminalCard::Instance();
    TManagerCustomTerminal::ReleaseInstance();
    TManagerSettings::ReleaseInstance();
    m_boxes.reset();
    // Torn down in reverse order of creation: the simulator closes its end before the pair goes,
    // and the database goes last.
    m_reader.reset();
    m_pty.reset();
    m_timers.reset();
    m_case.reset();
}

TFormTerminalCard *TestFrmTerminalCard::openWindow()
{
    TFormTerminalCard *window = TFormTerminalCard::GetInstance(m_terminal);
    window->show();
    return window;
}

bool TestFrmTerminalCard::readCard(TFormTerminalCard *window)
{
    // The old text is kept so a read that times out can put it back.
    const QString before = window->lblCardNumber->text();
    // Cleared first, so the wait below sees only a new read. This matters when the same card is
    // read twice in a row.
    window->lblCardNumber->clear();
    if (!m_reader->send(kCardBytes))
        return false;
    // Waits up to three seconds for the window to decode the bytes and fill the label.
    const bool read = QTest::qWaitFor([window] { return !window->lblCardNumber->text().isEmpty(); }, 3000);
    if (!read)
        window->lblCardNumber->setText(before);
    return read;
}

void TestFrmTerminalCard::choose(TFormTerminalCard *window, int idUser)
{
    GridTableView *grid = window->gridUsersTableView();
    // rowOfId gives -1 when the user is not listed, and the check below then fails.
    const int row = rowOfId(grid, idUser);
    QVERIFY(row >= 0);
    // Focusing the row is what makes the user the chosen one, as lblChosenUser and IdChosenUser
    // show.
    QVERIFY(grid->focusRow(row));
}

void TestFrmTerminalCard::enrolsACardReadAtTheDesk()
{
    TFormTerminalCard *window = openWindow();
    QCOMPARE(window->lblTerminalName->text(), QStringLiteral("Wjazd"));
    // With the port from init, the reader is open on arrival and the no-reader notice stays
    // hidden.
    QVERIFY(window->Reader()->IsOpen());
    QVERIFY(window->lblNoReader->isHidden());
    QCOMPARE(window->Reader()->ReaderType(), quint8(2));
    QVERIFY(readCard(window));
    QCOMPARE(window->lblCardNumber->text(), kCard);
    // The card has no assignment yet: the holder label is empty and IdCardUser is 0.
    QCOMPARE(window->lblCardUser->text(), QString());
    QCOMPARE(window->IdCardUser(), 0);

    choose(window, 450);
    QCOMPARE(window->lblChosenUser->text(), QStringLiteral("Kowalski Jan"));
    window->actSave->trigger();
    QCOMPARE(m_boxes->texts(), QStringList{strtxtTerminalCard_002});
    QCOMPARE(m_boxes->last().kind, MessageBoxKind::Information);
    // Concatenating user, card number and author into one string checks all three columns of the
    // single live row at once, giving "450/12AB34CD56/1".
    QCOMPARE(m_case->db().scalar("select ID_CARD_USER || '/' || CARD_NBR || '/' || ID_AUTHOR from TERMINAL_CARD "
                                 "where ID_TERMINAL = :T and IS_DELETED = 0", {{"T", m_terminal}}).toString(),
             QStringLiteral("450/12AB34CD56/1"));
    // The card shows its holder now, and the list its number.
    QCOMPARE(window->lblCardUser->text(), QStringLiteral("Kowalski Jan"));
    // IdCardUser holds the id of the assignment row, not the user's id. The other test compares it
    // with TERMINAL_CARD.ID.
    QVERIFY(window->IdCardUser() > 300);
    GridTableView *grid = window->gridUsersTableView();
    // After the save the grid shows the card number in the new holder's row without any refresh.
    QCOMPARE(cell(grid, rowOfId(grid, 450), Col::colCardNbr).toString(), kCard);
    QCOMPARE(window->IdChosenUser(), 450);
}

void TestFrmTerminalCard::givesAHeldCardToAnotherUser()
{
    TFormTerminalCard *window = openWindow();
    QVERIFY(readCard(window));
    choose(window, 451);
    window->actSave->trigger();
    QCOMPARE(m_boxes->last().text, strtxtTerminalCard_002);
    // Id of the assignment row. The second save must update this same row.
    const int assignment = window->IdCardUser();

    // Read again: it is Nowak's card; given to Kowalski, the same assignment moves.
    QVERIFY(readCard(window));
    // Reading the card again now looks up its holder.
    QCOMPARE(window->lblCardUser->text(), QStringLiteral("Nowak Anna"));
    QCOMPARE(window->IdCardUser(), assignment);
    choose(window, 450);
    window->actSave->trigger();
    QCOMPARE(m_boxes->last().text, strtxtTerminalCard_002);
    QCOMPARE(window->lblCardUser->text(), QStringLiteral("Kowalski Jan"));
    // Still one live row: reassigning moves the card rather than adding a second assignment.
    QCOMPARE(m_case->db().scalar("select count(*) from TERMINAL_CARD where IS_DELETED = 0").toInt(), 1);
    // The row that now points at user 450 is the original one.
    QCOMPARE(m_case->db().scalar("select ID from TERMINAL_CARD where ID_CARD_USER = 450").toInt(), assignment);
    GridTableView *grid = window->gridUsersTableView();
    QCOMPARE(cell(grid, rowOfId(grid, 450), Col::colCardNbr).toString(), kCard);
    // The former holder's card cell is emptied in the grid.
    QCOMPARE(cell(grid, rowOfId(grid, 451), Col::colCardNbr).toString(), QString());
}

void TestFrmTerminalCard::listsEveryUserReadOnly()
{
    // Inserted before the window opens, so the first load of the grid includes it.
    QVERIFY(m_case->db().exec("insert into TERMINAL_CARD (ID, ID_TERMINAL, ID_CARD_USER, CARD_NBR) "
                              "values (901, :T, 451, 'AAAA000001')", {{"T", m_terminal}}));
    TFormTerminalCard *window = openWindow();
    GridTableView *grid = window->gridUsersTableView();
    // Users with and without a card; a deleted user is not offered.
    QVERIFY(rowOfId(grid, 450) >= 0);
    QCOMPARE(cell(grid, rowOfId(grid, 451), Col::colCardNbr).toString(), QStringLiteral("AAAA000001"));
    QCOMPARE(cell(grid, rowOfId(grid, 450), Col::colCardNbr).toString(), QString());
    // The deleted user 452 has no row, so rowOfId returns -1.
    QCOMPARE(rowOfId(grid, 452), -1);
    // The id column is loaded but hidden.
    QVERIFY(!grid->isColumnVisible(Col::colId));
    for (int column : {Col::colSurname, Col::colFirstName, Col::colCardNbr, Col::colIsEnabled})
        QVERIFY(!isEditable(grid, rowOfId(grid, 451), column));
    // The filter widens: "owa" finds Nowak.
    grid->setFilterText(Col::colSurname, QStringLiteral("owa"));
    // The surname filter matches inside words, so it keeps two rows.
    QCOMPARE(grid->filterModel()->rowCount(), 2); // Kowalski and Nowak
    window->actRefresh->trigger();
    // Refresh also resets the filter text.
    QCOMPARE(grid->filterText(Col::colSurname), QString());
}

void TestFrmTerminalCard::refusals_data()
{
    QTest::addColumn<bool>("cardRead");
    QTest::addColumn<bool>("userChosen");
    // Each row leaves out exactly one of the two things a save needs.
    QTest::addRow("no user chosen") << true << false;
    QTest::addRow("no card read") << false << true;
}

void TestFrmTerminalCard::refusals()
{
    QFETCH(bool, cardRead);
    QFETCH(bool, userChosen);
    // The texts are read when the case's language is set.
    const QString message = cardRead ? strtxtTerminalCard_001 : strtxtTerminalCard_004;
    TFormTerminalCard *window = openWindow();
    GridTableView *grid = window->gridUsersTableView();
    if (cardRead)
        QVERIFY(readCard(window));
    if (userChosen) {
        choose(window, 450);
    } else {
        // A filter that leaves no row leaves no user chosen.
        grid->setFilterText(Col::colSurname, QStringLiteral("Nikt"));
        QCOMPARE(grid->filterModel()->rowCount(), 0);
        QCOMPARE(window->IdChosenUser(), 0);
    }
    window->actSave->trigger();
    QCOMPARE(m_boxes->texts(), QStringList{message});
    QCOMPARE(m_boxes->last().kind, MessageBoxKind::Error);
    // No IS_DELETED condition here: a refused save writes no row at all, not even a deleted one.
    QCOMPARE(m_case->db().scalar("select count(*) from TERMINAL_CARD").toInt(), 0);
}

void TestFrmTerminalCard::readerThatDoesNotOpen_data()
{
    QTest::addColumn<QString>("port");
    // An empty setting and a path that does not exist. In both cases the reader must stay closed.
    QTest::addRow("no port stored") << QString();
    QTest::addRow("port gone") << QStringLiteral("/nonexistent/ttyUSB9");
}

void TestFrmTerminalCard::readerThatDoesNotOpen()
{
    QFETCH(QString, port);
    // Overwrites the working port that init stored, before the window reads it.
    QVERIFY(TerminalWindowFixture::writePort(m_settings, m_terminal, QStringLiteral("PORT_COM_READER"), port));
    TFormTerminalCard *window = openWindow();
    QVERIFY(!window->Reader()->IsOpen());
    // The notice is shown while the reader is closed.
    QVERIFY(!window->lblNoReader->isHidden());
    QCOMPARE(window->lblNoReader->text(), QStringLiteral("Brak połączenia z czytnikiem kart!"));
    // The stored port is shown as it is, even when the system does not list it.
    QCOMPARE(window->cmbComPortReader->currentText(), port);
    QCOMPARE(window->Terminal()->PortComReader(), port);
    // Connecting again once the port is there: its path typed into the port field.
    QLineEdit *field = window->cmbComPortReader->lineEdit();
    field->setFocus();
    field->selectAll();
    // After selectAll the typed path replaces the field. The terminal's PortComReader follows the
    // typing right away.
    QTest::keyClicks(field, m_pty->stationPath());
    QCOMPARE(window->Terminal()->PortComReader(), m_pty->stationPath());
    // Reconnecting uses the edited port. A card read then proves that the link works.
    window->actConnectReader->trigger();
    QVERIFY(window->Reader()->IsOpen());
    QVERIFY(window->lblNoReader->isHidden());
    QVERIFY(readCard(window));
    // The port chosen is kept for the terminal when the window closes.
    QPointer<TFormTerminalCard> guard(window);
    window->actClose->trigger();
    // Closing deletes the window, possibly later from the event loop, so the check is retried
    // until the pointer is null.
    QTRY_VERIFY(!guard);
    TIniXml ini(m_settings);
    // The port that was edited in the window is what the settings file keeps for the terminal.
    QCOMPARE(ini.ReadString(QStringLiteral("TERMINALS/ID_%1/PORT_COM_READER").arg(m_terminal)), m_pty->stationPath());
}

void TestFrmTerminalCard::oneWindowAtATime()
{
    TFormTerminalCard *window = openWindow();
    // Asking for another terminal returns the open window, still bound to the first terminal.
    QCOMPARE(TFormTerminalCard::GetInstance(m_terminal + 1), window);
    QCOMPARE(window->Terminal()->Id(), m_terminal);
    QCOMPARE(window->windowTitle(), QStringLiteral("Assign user to card"));
}

// The project's test main runs every private slot, with init and cleanup around each.
TARVALO_TEST_MAIN(TestFrmTerminalCard)
#include "tst_frmterminalcard.moc"
