/*
 * Tests whole conversations between TPessLCD, on one end of a pseudo-terminal pair, and a
 * PanelSimulator on the other. The test fires the timers by hand and moves the fake clock, while
 * the bytes really cross the pty, so each step waits for the reply to arrive. step fires the send
 * timer and waits until it is armed again, which happens once a reply has been applied. runTo
 * repeats step until a state is reached, firing any pending hold first. The handlers set in init
 * log card reads and upload progress in m_calls, and each test adds the mode, product and weigh
 * handlers it needs before open.
 */
#include "support/fakeclock.h"
#include "support/linktimers.h"
#include "indicatorsim/panelsimulator.h"
#include "indicatorsim/ptypair.h"
#include "support/testmain.h"
#include "terminals/cManagerPessLCD.h"
#include "terminals/uPessFrames.h"

#include <QTest>

namespace {
// The one card number the init handler accepts; any other number is answered with 0.
QByteArray card()
{
    return QByteArray::fromHex("12AB34CD56");
}

// value() returns an empty string for a line that is not there, so a missing display line compares
// as "".
QString trimmed(const QStringList &lines, int line)
{
    return lines.value(line).trimmed();
}
} // namespace

// Conversations of the station with the panel simulator over a pseudo-terminal pair.
// The test elapses the timers and moves the clock; the frames travel for real.
class TestPessLCDConversation : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void openingStartsWithThePollOfIdle();
    void tareCycle();
    void weighingCycle();
    void cancel_data();
    void cancel();
    void unknownCardReturnsToIdle();
    void restartMidCycle();
    void productUploadWithProgress();
    void screenUploadWithProgress();
    void managerBuildsUploads();
    void portNamesCompareByDevice_data();
    void portNamesCompareByDevice();
    void uploadSurvivesAnExpiringMessage();
    void restartStopsTheMessageHold();
    void lostReplyIsSentAgain();
    void badChecksumRepeatsTheFrame();
    void splitRepliesAcrossReads();
    void closeSequence();
    void vanishedPortIsReopened();

private:
    // Sends the frame of the current state and waits until its reply has been applied.
    bool step();
    // Steps until the state is reached (at most limit frames).
    bool runTo(int state, int limit = 30);
    bool open();

    std::unique_ptr<FakeClock> m_clock;
    std::unique_ptr<ManualLinkTimers> m_timers;
    std::unique_ptr<PtyPair> m_pty;
    std::unique_ptr<PanelSimulator> m_sim;
    std::unique_ptr<TPessLCD> m_panel;
    QStringList m_calls;
};

// Setup order: the pty pair starts first, the simulator opens the indicator end, and the panel is
// given the station end. The card handler fills the user (id 501) and answers 1 only for card();
// any other number returns 0 and leads to the unknown-card path.
void TestPessLCDConversation::init()
{
    m_calls.clear();
    m_clock = std::make_unique<FakeClock>();
    m_timers = std::make_unique<ManualLinkTimers>();
    m_pty = std::make_unique<PtyPair>();
    QVERIFY2(m_pty->start(), qPrintable(m_pty->errorString()));
    m_sim = std::make_unique<PanelSimulator>();
    QVERIFY2(m_sim->openSerial(m_pty->indicatorPath()), qPrintable(m_sim->errorString()));
    m_panel = std::make_unique<TPessLCD>();
    m_panel->PortName = m_pty->stationPath();
    m_panel->ReconnectAllowed = true;
    m_panel->OnCardRead = [this](const QString &number, TCardUser &user) {
        m_calls << QStringLiteral("card ") + number;
        if (number != QLatin1String("12AB34CD56"))
            return 0;
        user.SetID(501);
        user.SetSurname(QStringLiteral("Wiśniewski"));
        user.SetFirstName(QStringLiteral("Jan"));
        return 1;
    };
    m_panel->OnUploadRecord = [this] { m_calls << QStringLiteral("record"); };
    m_panel->OnUploadDone = [this] { m_calls << QStringLiteral("done"); };
}

// Released in reverse of creation: the panel closes while the simulator and the pty still exist.
void TestPessLCDConversation::cleanup()
{
    m_panel.reset();
    m_sim.reset();
    m_pty.reset();
    m_timers.reset();
    m_clock.reset();
}

// Connect alone is not enough: the send timer must also be armed, or step would have nothing to
// fire.
bool TestPessLCDConversation::open()
{
    return m_panel->Connect() && m_panel->SendTimer().Enabled();
}

// Returns false if the send timer was not armed. Otherwise it waits up to 3 s for the timer to
// come back. A reply with a bad checksum brings it back too, but a lost reply does not, so step
// fails after the 3 s.
bool TestPessLCDConversation::step()
{
    if (!m_panel->SendTimer().Fire())
        return false;
    return QTest::qWaitFor([this] { return m_panel->SendTimer().Enabled(); }, 3000);
}

// Checks the state before each frame, so a state already reached costs no frame. A pending hold is
// fired first, because while a message is held a step leaves the state as it is. For example,
// tareCycle stays in stCardOk until its hold fires.
bool TestPessLCDConversation::runTo(int state, int limit)
{
    for (int i = 0; i < limit; ++i) {
        if (m_panel->State() == state)
            return true;
        if (m_panel->HoldTimer().Enabled())
            m_panel->HoldTimer().Fire();
        if (!step())
            return false;
    }
    return m_panel->State() == state;
}

// The first frame after opening is the poll of idle, and its reply moves the machine to prepare. A
// second Connect on an open port still returns true.
void TestPessLCDConversation::openingStartsWithThePollOfIdle()
{
    QVERIFY(open());
    QCOMPARE(int(m_panel->State()), int(TPessLCD::stIdle));
    QVERIFY(step());
    QCOMPARE(m_sim->frames().value(0).toHex(' '), PessFrames::Poll().toHex(' '));
    QVERIFY(m_panel->Answered);
    QCOMPARE(int(m_panel->State()), int(TPessLCD::stPrepare));
    // Opening again changes nothing.
    QVERIFY(m_panel->Connect());
}

// A whole tare cycle in mode 1. The card read sets the user id 501 that the mode handler logs. The
// card message is held for 3000 ms, and the confirm key leads to the weighing states. The weigh
// handler runs only after the clock has moved past 2000 ms. The tare result is shown with a 5000
// ms hold, and the cycle ends back in prepare.
void TestPessLCDConversation::tareCycle()
{
    m_panel->OnModeQuery = [this](int, TCardUser &user) {
        m_calls << QStringLiteral("mode %1").arg(user.Id());
        return 1;
    };
    m_panel->OnWeigh = [this] {
        m_calls << QStringLiteral("weigh");
        return 1;
    };
    QVERIFY(open());
    QVERIFY(runTo(TPessLCD::stPrompt));
    QVERIFY(step());
    QCOMPARE(trimmed(m_sim->display(), 2), QStringLiteral("zbliz karte"));
    QCOMPARE(int(m_panel->State()), int(TPessLCD::stPrompt)); // no card yet
    m_sim->presentCard(card());
    QVERIFY(step());
    QCOMPARE(int(m_panel->State()), int(TPessLCD::stReadCard));
    QVERIFY(step());
    QCOMPARE(int(m_panel->State()), int(TPessLCD::stCardOk));
    QVERIFY(step());
    QCOMPARE(m_sim->display(), (QStringList{"      Karta OK      ", "Uzytkownik          ", "Wisniewski          ",
                                            "Jan                 "}));
    QVERIFY(m_panel->HoldTimer().Enabled());
    QCOMPARE(m_panel->HoldTimer().Interval(), 3000);
    QVERIFY(step()); // the message stays until its hold expires
    QCOMPARE(int(m_panel->State()), int(TPessLCD::stCardOk));
    QVERIFY(m_panel->HoldTimer().Fire());
    QVERIFY(step());
    QCOMPARE(int(m_panel->State()), int(TPessLCD::stQuestion));
    QCOMPARE(m_panel->Mode(), 1);
    QVERIFY(step());
    QCOMPARE(trimmed(m_sim->display(), 2), QStringLiteral("wykonac tarowanie?"));
    m_sim->pressKey(PanelSimulator::KeyConfirm);
    QVERIFY(step());
    QCOMPARE(int(m_panel->State()), int(TPessLCD::stBeforeWeigh));
    QVERIFY(step());
    QCOMPARE(int(m_panel->State()), int(TPessLCD::stWaitStable));
    QVERIFY(step());
    QVERIFY(!m_calls.contains(QStringLiteral("weigh")));
    // 2001 ms is the first time past the 2000 ms wait before weighing starts.
    m_clock->advance(2001);
    QVERIFY(step());
    QCOMPARE(trimmed(m_sim->display(), 1), QStringLiteral("Trwa oczekiwanie"));
    TWeighingLCD result;
    result.IdWeighing = 311;
    result.ValueTare = 8420.5;
    m_panel->ShowWeighingResult(result);
    QVERIFY(step());
    QCOMPARE(m_sim->display(), (QStringList{"    Tarowanie OK    ", QString(20, ' '), "Tara:   8420.5      ",
                                            QString(20, ' ')}));
    QCOMPARE(m_panel->HoldTimer().Interval(), 5000);
    QVERIFY(m_panel->HoldTimer().Fire());
    QVERIFY(step());
    QCOMPARE(int(m_panel->State()), int(TPessLCD::stPrepare));
    QCOMPARE(m_calls, (QStringList{"card 12AB34CD56", "mode 501", "weigh"}));
    // What the panel was sent, command by command.
    QCOMPARE(m_sim->commands().toHex(' '),
             QByteArray("20 22 29 29 25 29 29 20 29 21 20 29 29 29 20"));
}

// A weighing cycle: mode answer 2 with the confirm key leads to the first list and mode 3. Number
// 423 is accepted, which moves to the second list and mode 4. Number 150 then leads to weighing.
// The 2500 ms advance passes the 2000 ms wait, and the result shows gross, tare and net.
void TestPessLCDConversation::weighingCycle()
{
    QList<int> numbers;
    m_panel->OnModeQuery = [](int, TCardUser &) { return 2; };
    m_panel->OnProductNumber = [&numbers](int number, TItemLCD &item) {
        numbers << number;
        item.SetName(QStringLiteral("Piasek"));
        return 1;
    };
    m_panel->OnWeigh = [] { return 1; };
    QVERIFY(open());
    m_sim->presentCard(card());
    QVERIFY(runTo(TPessLCD::stWaitKey));
    m_sim->pressKey(PanelSimulator::KeyConfirm);
    QVERIFY(step());
    QCOMPARE(int(m_panel->State()), int(TPessLCD::stFirstList));
    QCOMPARE(m_panel->Mode(), 3);
    QVERIFY(step());
    QVERIFY(step());
    QCOMPARE(int(m_panel->State()), int(TPessLCD::stReadNumber));
    QVERIFY(step()); // nothing typed yet
    QCOMPARE(int(m_panel->State()), int(TPessLCD::stReadNumber));
    m_sim->typeNumber(423);
    QVERIFY(step());
    QCOMPARE(int(m_panel->State()), int(TPessLCD::stNumberOk));
    QVERIFY(step());
    QCOMPARE(int(m_panel->State()), int(TPessLCD::stSecondList));
    QCOMPARE(m_panel->Mode(), 4);
    QVERIFY(runTo(TPessLCD::stReadNumber));
    m_sim->typeNumber(150);
    QVERIFY(runTo(TPessLCD::stWaitStable));
    m_clock->advance(2500);
    QVERIFY(step());
    TWeighingLCD result;
    result.IdWeighing = 311;
    result.ValueGross = 31250;
    result.ValueTare = 8420.5;
    result.ValueNet = 22829.5;
    m_panel->ShowWeighingResult(result);
    QVERIFY(step());
    QCOMPARE(m_sim->display(), (QStringList{"     Wazenie OK     ", "Brutto: 31250       ", "Tara:   8420.5      ",
                                            "Netto:  22829.5     "}));
    QCOMPARE(numbers, (QList<int>{423, 150}));
    // Both lists were selected, first then second.
    int first = -1, second = -1;
    const QList<QByteArray> frames = m_sim->frames();
    for (int i = 0; i < frames.size(); ++i) {
        if (frames.at(i) == PessFrames::FirstNumberList())
            first = i;
        if (frames.at(i) == PessFrames::SecondNumberList())
            second = i;
    }
    QVERIFY(first >= 0 && second > first);
}

void TestPessLCDConversation::cancel_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("tare step") << 1;
    QTest::newRow("weighing step") << 2;
}

// In both modes, a step with no key keeps the key wait. The cancel key returns to idle without
// weighing, and the next prompt shows its first line again.
void TestPessLCDConversation::cancel()
{
    QFETCH(int, mode);
    bool weighed = false;
    m_panel->OnModeQuery = [mode](int, TCardUser &) { return mode; };
    m_panel->OnWeigh = [&weighed] {
        weighed = true;
        return 1;
    };
    QVERIFY(open());
    m_sim->presentCard(card());
    QVERIFY(runTo(TPessLCD::stWaitKey));
    QVERIFY(step()); // no key yet
    QCOMPARE(int(m_panel->State()), int(TPessLCD::stWaitKey));
    m_sim->pressKey(PanelSimulator::KeyCancel);
    QVERIFY(step());
    QCOMPARE(int(m_panel->State()), int(TPessLCD::stIdle));
    QVERIFY(runTo(TPessLCD::stPrompt));
    QVERIFY(step());
    QCOMPARE(trimmed(m_sim->display(), 0), QStringLiteral("Aby wykonac"));
    QVERIFY(!weighed);
}

// The handler answers 0 for this number, so the machine shows the unknown-card message. Once the
// hold fires it goes back to prepare, and the card is read only once.
void TestPessLCDConversation::unknownCardReturnsToIdle()
{
    QVERIFY(open());
    m_sim->presentCard(QByteArray::fromHex("0000000001"));
    QVERIFY(runTo(TPessLCD::stCardUnknown));
    QVERIFY(step());
    QCOMPARE(trimmed(m_sim->display(), 1), QStringLiteral("Karta nie zostala"));
    QVERIFY(m_panel->HoldTimer().Fire());
    QVERIFY(step());
    QCOMPARE(int(m_panel->State()), int(TPessLCD::stPrepare));
    QCOMPARE(m_calls, QStringList{"card 0000000001"});
}

// A restart reported mid-cycle moves to stInitialise. Clearing the log makes the next frame, the
// Initialise frame, index 0. Its reply leads to idle, whose poll comes next.
void TestPessLCDConversation::restartMidCycle()
{
    m_panel->OnModeQuery = [](int, TCardUser &) { return 2; };
    QVERIFY(open());
    m_sim->presentCard(card());
    QVERIFY(runTo(TPessLCD::stWaitKey));
    m_sim->restart();
    QVERIFY(step());
    QCOMPARE(int(m_panel->State()), int(TPessLCD::stInitialise));
    m_sim->clearFrames();
    QVERIFY(step());
    QCOMPARE(m_sim->frames().value(0).toHex(' '), PessFrames::Initialise().toHex(' '));
    QCOMPARE(int(m_panel->State()), int(TPessLCD::stIdle));
    QVERIFY(step());
    QCOMPARE(m_sim->frames().value(1).toHex(' '), PessFrames::Poll().toHex(' '));
}

// Builds three lists with masks 1, 2 and 4 and 2, 0 and 3 items, numbered from 101. That gives
// five product records with indexes 0 to 4 and a terminator record with index 5. Each record
// reports "record" when sent, and the end reports "done". On the line, after the poll and the
// notice text, come the records, the end-of-records frame, fixed records 4 and 8, and the restore
// frame.
void TestPessLCDConversation::productUploadWithProgress()
{
    QVERIFY(open());
    QVERIFY(step());
    TObjectList<TTerminalGroup> lists;
    const int counts[] = {2, 0, 3};
    int number = 101;
    for (int l = 0; l < 3; ++l) {
        TTerminalGroup *list = lists.AddNew();
        list->SetTermMask(quint8(1 << l));
        for (int i = 0; i < counts[l]; ++i) {
            TTerminalGroupItem *item = list->Items().AddNew();
            item->SetTermName(QStringLiteral("Towar %1").arg(number));
            item->SetNumber(number++);
        }
    }
    // The records as the manager builds them (its builder is tested on its own panel).
    QList<QByteArray> expected;
    int index = 0;
    for (const TTerminalGroup *list : lists)
        for (const TTerminalGroupItem *item : list->Items())
            expected << TManagerPessLCD::ProductRecord(index++, item->TermName(), item->Number(), list->TermMask());
    expected << TManagerPessLCD::TerminatorRecord(index);
    // The expected frames carry checksums, because the simulator logs the records as they crossed
    // the line.
    for (QByteArray &r : expected)
        PessFrames::SetChecksum(r);
    m_panel->ProductRecords = expected;
    m_panel->StartProductUpload();
    m_sim->clearFrames();
    m_calls.clear();
    QVERIFY(runTo(TPessLCD::stRestoreScreen, 20));
    QVERIFY(step());
    QCOMPARE(m_calls, (QStringList{"record", "record", "record", "record", "record", "record", "done"}));
    QList<QByteArray> sent = m_sim->frames();
    // The reply to the frame before the upload is skipped: the poll of state 2 or 3 came first.
    while (!sent.isEmpty() && sent.first() != PessFrames::Poll())
        sent.removeFirst();
    QList<QByteArray> expectedLine{PessFrames::Poll(), PessFrames::TextFrame(m_panel->DisplayLines(TPessLCD::stProductNotice))};
    expectedLine << expected;
    expectedLine << PessFrames::EndOfProductRecords() << PessFrames::FixedRecord(4) << PessFrames::FixedRecord(8)
                 << PessFrames::RestoreScreen();
    QCOMPARE(sent.mid(sent.size() - expectedLine.size()), expectedLine);
    // The six uploaded records sit just before the last two records the simulator logged.
    QCOMPARE(m_sim->records().mid(m_sim->records().size() - 8, 6), expected);
    // The terminator record carries its index 5 in byte 3.
    QCOMPARE(quint8(expected.at(5).at(3)), quint8(5));
    // The restore frame repeats until the panel restarts.
    QVERIFY(step());
    QCOMPARE(m_sim->frames().last(), PessFrames::RestoreScreen());
    QCOMPARE(m_calls.count(QStringLiteral("done")), 2);
    m_sim->restart();
    QVERIFY(step());
    QCOMPARE(int(m_panel->State()), int(TPessLCD::stInitialise));
    QVERIFY(step());
    QCOMPARE(m_sim->frames().last(), PessFrames::Initialise());
    QCOMPARE(int(m_panel->State()), int(TPessLCD::stIdle));
}

// Four start-screen lines and a backlight of 30 give five records, each reported as "record", then
// "done". Each record received must equal the built one once its checksum is set. The last two
// frames are the poll of state 34 and the restore frame.
void TestPessLCDConversation::screenUploadWithProgress()
{
    QVERIFY(open());
    QVERIFY(step());
    QList<QByteArray> records;
    const QStringList lines{"Witamy", "na wadze", "Żwirownia Nowak", ""};
    for (int i = 0; i < 4; ++i)
        records << TManagerPessLCD::StartScreenRecord(i, lines.at(i));
    records << TManagerPessLCD::BacklightRecord(30);
    m_panel->ScreenRecords = records;
    m_panel->StartScreenUpload();
    m_calls.clear();
    QVERIFY(runTo(TPessLCD::stRestoreScreen, 20));
    QVERIFY(step());
    QCOMPARE(m_calls, (QStringList{"record", "record", "record", "record", "record", "done"}));
    const QList<QByteArray> received = m_sim->records();
    QCOMPARE(received.size(), 5);
    for (int i = 0; i < 5; ++i) {
        QByteArray r = records.at(i);
        PessFrames::SetChecksum(r);
        QCOMPARE(received.at(i).toHex(' '), r.toHex(' '));
    }
    // After the records: a poll (state 34), then the restore frame.
    const QList<QByteArray> frames = m_sim->frames();
    QCOMPARE(frames.at(frames.size() - 2), PessFrames::Poll());
    QCOMPARE(frames.last(), PessFrames::RestoreScreen());
}

// The manager's single panel builds nothing while its port is closed, and nothing for empty lists,
// which leave it idle. One item gives a product record and a terminator at index 1, and starts the
// product upload. A start screen needs four lines: with three, nothing is built. A backlight of
// 256 or -1 is left out and one of 0 is kept. Releasing the manager sends three closing frames,
// the last being the restore frame.
void TestPessLCDConversation::managerBuildsUploads()
{
    TManagerPessLCD *manager = TManagerPessLCD::GetInstance();
    TPessLCD &panel = manager->Panel();
    TObjectList<TTerminalGroup> lists;
    TTerminalGroup *list = lists.AddNew();
    list->SetTermMask(2);
    TTerminalGroupItem *item = list->Items().AddNew();
    item->SetTermName(QStringLiteral("Piasek"));
    item->SetNumber(423);
    // A closed port builds nothing.
    manager->BuildProductUpload(lists);
    QVERIFY(panel.ProductRecords.isEmpty());
    panel.PortName = m_pty->stationPath();
    panel.ReconnectAllowed = true;
    QVERIFY(panel.Connect());
    TObjectList<TTerminalGroup> none;
    manager->BuildProductUpload(none);
    QVERIFY(panel.ProductRecords.isEmpty());
    QCOMPARE(int(panel.State()), int(TPessLCD::stIdle));
    manager->BuildProductUpload(lists);
    QCOMPARE(panel.ProductRecords.size(), 2);
    QCOMPARE(panel.ProductRecords.at(0), TManagerPessLCD::ProductRecord(0, QStringLiteral("Piasek"), 423, 2));
    QCOMPARE(panel.ProductRecords.at(1), TManagerPessLCD::TerminatorRecord(1));
    QCOMPARE(int(panel.State()), int(TPessLCD::stProductBegin));

    manager->BuildStartScreenUpload({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, 10);
    QVERIFY(panel.ScreenRecords.isEmpty());
    manager->BuildStartScreenUpload({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QString()}, 256);
    QCOMPARE(panel.ScreenRecords.size(), 4); // a backlight out of range is left out
    QCOMPARE(int(panel.State()), int(TPessLCD::stScreenBegin));
    manager->BuildStartScreenUpload({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QString()}, 0);
    QCOMPARE(panel.ScreenRecords.size(), 5);
    QCOMPARE(panel.ScreenRecords.at(4), TManagerPessLCD::BacklightRecord(0));
    manager->BuildStartScreenUpload({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QString()}, -1);
    QCOMPARE(panel.ScreenRecords.size(), 4);
    // Released, the panel says goodbye on its line.
    m_sim->clearFrames();
    TManagerPessLCD::ReleaseInstance();
    QTRY_COMPARE(m_sim->frames().size(), 3);
    QCOMPARE(m_sim->frames().last(), PessFrames::RestoreScreen());
}

// Port names compare by device: a bare name matches its /dev path and surrounding blanks are
// ignored. A relative path or an empty name does not match a device.
void TestPessLCDConversation::portNamesCompareByDevice_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("same");
    QTest::addRow("bare name and its device") << "ttyS0" << "/dev/ttyS0" << true;
    QTest::addRow("blanks around") << " ttyUSB1 " << "/dev/ttyUSB1" << true;
    QTest::addRow("two devices") << "ttyS0" << "ttyS1" << false;
    QTest::addRow("relative path is no device name") << "./ttyS0" << "/dev/ttyS0" << false;
    QTest::addRow("no port and a port") << "" << "/dev/ttyS0" << false;
}

void TestPessLCDConversation::portNamesCompareByDevice()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, same);
    QCOMPARE(TManagerPessLCD::PortKey(first) == TManagerPessLCD::PortKey(second), same);
    // However often it is asked for, the process has one panel link.
    TManagerPessLCD *manager = TManagerPessLCD::GetInstance();
    QCOMPARE(&manager->Panel(), &TManagerPessLCD::GetInstance()->Panel());
    TManagerPessLCD::ReleaseInstance();
}

// Starting an upload stops a held message: the hold timer no longer fires, so it cannot send the
// machine back to idle. The first step's reply is the skipped stale one, and the second reaches
// stProductNotice.
void TestPessLCDConversation::uploadSurvivesAnExpiringMessage()
{
    QVERIFY(open());
    m_sim->presentCard(QByteArray::fromHex("0000000001"));
    QVERIFY(runTo(TPessLCD::stCardUnknown));
    QVERIFY(step()); // the message is shown and held
    QVERIFY(m_panel->HoldTimer().Enabled());
    m_panel->ProductRecords = {TManagerPessLCD::TerminatorRecord(0)};
    m_panel->StartProductUpload();
    // The message's hold would have ended now: the upload must not be thrown away.
    QVERIFY(!m_panel->HoldTimer().Fire());
    QVERIFY(step());
    QVERIFY(step());
    QCOMPARE(int(m_panel->State()), int(TPessLCD::stProductNotice));
    QVERIFY(runTo(TPessLCD::stRestoreScreen, 10));
}

// A restart during the unknown-card message stops its hold. Two more steps then go from initialise
// through idle to prepare.
void TestPessLCDConversation::restartStopsTheMessageHold()
{
    QVERIFY(open());
    m_sim->presentCard(QByteArray::fromHex("0000000001"));
    QVERIFY(runTo(TPessLCD::stCardUnknown));
    m_sim->restart();
    QVERIFY(step());
    QCOMPARE(int(m_panel->State()), int(TPessLCD::stInitialise));
    QVERIFY(!m_panel->HoldTimer().Enabled());
    QVERIFY(step());
    QVERIFY(step());
    QCOMPARE(int(m_panel->State()), int(TPessLCD::stPrepare));
}

// With the simulator silent, each firing of the reply timer sends PrepareDisplay again and leaves
// Answered false. The frame log grows 3, 4, 5. Once the simulator answers again, the next resend
// is answered and moves on to stPrompt.
void TestPessLCDConversation::lostReplyIsSentAgain()
{
    QVERIFY(open());
    QVERIFY(step());
    m_sim->setSilent(true);
    QVERIFY(m_panel->SendTimer().Fire());
    QTRY_COMPARE(m_sim->frames().size(), 2);
    QVERIFY(m_panel->ReplyTimer().Enabled());
    for (int i = 0; i < 3; ++i) {
        QVERIFY(m_panel->ReplyTimer().Fire());
        QVERIFY(!m_panel->Answered);
        QTRY_COMPARE(m_sim->frames().size(), 3 + i);
        QCOMPARE(m_sim->frames().last(), PessFrames::PrepareDisplay());
    }
    m_sim->setSilent(false);
    QVERIFY(m_panel->ReplyTimer().Fire());
    QTRY_VERIFY(m_panel->SendTimer().Enabled());
    QVERIFY(m_panel->Answered);
    QCOMPARE(int(m_panel->State()), int(TPessLCD::stPrompt));
}

// A corrupted reply keeps prepare and sends the same PrepareDisplay frame again, as index 2; the
// good reply to it then moves on to stPrompt.
void TestPessLCDConversation::badChecksumRepeatsTheFrame()
{
    QVERIFY(open());
    QVERIFY(step());
    m_sim->corruptNextReply();
    QVERIFY(step());
    QCOMPARE(int(m_panel->State()), int(TPessLCD::stPrepare));
    QVERIFY(step());
    QCOMPARE(int(m_panel->State()), int(TPessLCD::stPrompt));
    const QList<QByteArray> frames = m_sim->frames();
    QCOMPARE(frames.at(1), PessFrames::PrepareDisplay());
    QCOMPARE(frames.at(2), PessFrames::PrepareDisplay());
}

// Replies arrive two bytes per read, and the card is still read once and accepted.
void TestPessLCDConversation::splitRepliesAcrossReads()
{
    m_sim->setChunkSize(2);
    QVERIFY(open());
    m_sim->presentCard(card());
    QVERIFY(runTo(TPessLCD::stCardOk));
    QCOMPARE(m_calls, QStringList{"card 12AB34CD56"});
}

// Close goes on even with no answers: the poll, PrepareDisplay and the restore frame go out,
// "done" is reported, and both timers stop. The 50 ms wait shows that nothing else is sent, and a
// new open starts again with the poll.
void TestPessLCDConversation::closeSequence()
{
    QVERIFY(open());
    QVERIFY(runTo(TPessLCD::stPrompt));
    m_sim->clearFrames();
    m_calls.clear();
    // The panel is switched off with the station: no late answers wait on the line.
    m_sim->setSilent(true);
    m_panel->Close();
    QVERIFY(!m_panel->IsOpen());
    QVERIFY(!m_panel->Answered);
    QTRY_COMPARE(m_sim->frames().size(), 3);
    QCOMPARE(m_sim->frames(), (QList<QByteArray>{PessFrames::Poll(), PessFrames::PrepareDisplay(),
                                                 PessFrames::RestoreScreen()}));
    QCOMPARE(m_calls, QStringList{"done"});
    QVERIFY(!m_panel->SendTimer().Enabled());
    QVERIFY(!m_panel->ReplyTimer().Enabled());
    // Nothing more goes out until the next Connect.
    QVERIFY(!m_panel->ReplyTimer().Fire());
    QTest::qWait(50);
    QCOMPARE(m_sim->frames().size(), 3);
    m_sim->setSilent(false);
    QVERIFY(open());
    QVERIFY(step());
    QCOMPARE(m_sim->frames().last(), PessFrames::Poll());
}

// Closing the simulator and stopping the pty while a reply is awaited closes the panel's port, and
// the reply timer stays armed. Once the pty is back, firing that timer reopens the port in idle,
// and the next frame is the poll.
void TestPessLCDConversation::vanishedPortIsReopened()
{
    QVERIFY(open());
    QVERIFY(step());
    QVERIFY(m_panel->SendTimer().Fire());
    m_sim->close();
    m_pty->stop();
    QTRY_VERIFY(!m_panel->IsOpen());
    QVERIFY(!m_panel->Answered);
    QVERIFY(m_panel->ReplyTimer().Enabled());
    QVERIFY2(m_pty->start(), qPrintable(m_pty->errorString()));
    QVERIFY(m_sim->openSerial(m_pty->indicatorPath()));
    QVERIFY(m_panel->ReplyTimer().Fire());
    QVERIFY(m_panel->IsOpen());
    QCOMPARE(int(m_panel->State()), int(TPessLCD::stIdle));
    QVERIFY(step());
    QCOMPARE(m_sim->frames().value(0), PessFrames::Poll());
}

TARVALO_TEST_MAIN(TestPessLCDConversation)
#include "tst_pesslcdconversation.moc"
