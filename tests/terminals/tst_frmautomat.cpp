/*
 * Runs the unattended weighing window (TFormAutomat) end to end against two simulators. The
 * indicator simulator feeds scale readings over one pseudo-terminal pair, and the panel simulator
 * answers the terminal link over a second pair. A fake clock and hand-fired link timers let each
 * test decide exactly when a frame goes out. prepare writes master data, a scale, a terminal with
 * numbered products and three card assignments into the test database, and open builds the window
 * inside an MDI area. step, runTo, startCycle and weigh then push the panel's state machine
 * forward one send tick at a time. cleanup checks that no message box or captured exception is
 * left, then tears the singletons and simulators down in a fixed order.
 */
#include "../weighing/weighingfixture.h"
#include "app/uComposition.h"
#include "core/frmMainTarvalo.h"
#include "core/uFrmResource.h"
#include "platform/messageboxsink.h"
#include "scales/Transmission.h"
#include "scales/cManagerScaleTransmission.h"
#include "support/cupsserver.h"
#include "support/exceptioncapture.h"
#include "support/fakeclock.h"
#include "indicatorsim/indicatorsimulator.h"
#include "support/linktimers.h"
#include "indicatorsim/panelsimulator.h"
#include "indicatorsim/ptypair.h"
#include "support/testmain.h"
#include "terminals/cItemCustomTerminal.h"
#include "terminals/cManagerCustomTerminal.h"
#include "terminals/cManagerPessLCD.h"
#include "terminals/frmAutomat.h"
#include "terminals/frmSendDataToLCD.h"
#include "terminals/frmTerminalConfig.h"
#include "terminals/uPessFrames.h"
#include "terminals/vqkPessLCD.h"
#include "weighing/cItemCustomScale.h"
#include "weighing/cItemPhotoDB.h"

#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {
// Three drivers with cards, one of them disabled; two products in the first list, one
// in the second (both lists are element attributes of weighing type 440).
const QStringList kMasterData{
    "insert into USERS (ID, LOGIN, FIRST_NAME, SURNAME, NAME) values (450, 'jkowal', 'Jan', 'Kowalski', 'Kowalski Jan')",
    "insert into USERS (ID, LOGIN, FIRST_NAME, SURNAME, NAME, IS_ENABLED) "
    "values (451, 'anowak', 'Anna', 'Nowak', 'Nowak Anna', 0)",
    "insert into USERS (ID, LOGIN, FIRST_NAME, SURNAME, NAME) values (452, 'pzaj', 'Piotr', 'Zając', 'Zając Piotr')",
    "insert into ELEMENT (ID, NAME, ID_ELEMENT_TYPE) values (430, 'Piasek', 2)",
    "insert into ELEMENT (ID, NAME, ID_ELEMENT_TYPE) values (431, 'Żwir', 2)",
    "insert into ELEMENT (ID, NAME, ID_ELEMENT_TYPE, IS_ACTIVE) values (432, 'Glina', 2, 0)",
    "insert into ELEMENT (ID, NAME, ID_ELEMENT_TYPE) values (433, 'Kopalnia Wschód', 2)",
};

// The card codes are written as hex text and kept as raw bytes. prepare turns the first three back
// into upper-case hex when it assigns them. kUnknownCard is never assigned, so the panel reports
// it as unknown.
const QByteArray kJanCard = QByteArray::fromHex("12AB34CD56");
const QByteArray kAnnaCard = QByteArray::fromHex("0000000A0B");
const QByteArray kPiotrCard = QByteArray::fromHex("7700000001");
const QByteArray kUnknownCard = QByteArray::fromHex("FFFFFFFFFF");
} // namespace

// The unattended weighing window between a scale on one pseudo-terminal (the indicator
// simulator) and its terminal's panel on another (the panel simulator), saving into a
// real database. The test steps the panel's frames and moves the clock.
class TestFrmAutomat : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void tareThenWeighingCompletesOneWeighing();
    void abortedCycleLeavesNothing_data();
    void abortedCycleLeavesNothing();
    void cardAnswers_data();
    void cardAnswers();
    void secondWindowGivesWayWithoutABox();
    void panelOnAnotherTerminalsPortIsLeftAlone();
    void oneLinkServesUploadsAndTheWindow();
    void uploadToAnotherPortLeavesTheWindowsLink();
    void photoThatCannotBeStoredIsLogged();
    void ticketThatIsNotPrintedIsLogged();
    void indicatorThatFailsToOpenLeavesThePanelRunning();
    void refusedScales_data();
    void refusedScales();
    void logIsTrimmedAbove500Lines_data();
    void logIsTrimmedAbove500Lines();
    void mainWindowShowsTheOpenWindowOfTheScale();

private:
    // extra runs last inside the scale's setup, so it can override any default set there, such as
    // the port or the measurer.
    bool prepare(const std::function<void(TScale &)> &extra = nullptr);
    TFormAutomat *open();
    bool step(TFormAutomat *window);
    bool stepPanel(TPessLCD *panel);
    // Sends the configuration window's upload through the panel link until its progress closed.
    bool upload(TFormTerminalConfig *config);
    // limit caps the number of panel steps before runTo gives up and reports whether the target
    // state was reached.
    bool runTo(TFormAutomat *window, int state, int limit = 40);
    // Card, question, confirmation: the panel stops at the question's answer or the list.
    bool startCycle(TFormAutomat *window, const QByteArray &card);
    // From waiting for a stable reading: the weighing request and the reading.
    bool weigh(TFormAutomat *window, double gross, int expectedWeighings);
    QVariant scalar(const QString &sql, const TDbParams &params = TDbParams());

    // The fixtures are owned here and destroyed in cleanup in the order written there, not in
    // reverse declaration order. m_errors is released last, so exceptions raised during teardown
    // are still recorded and checked.
    std::unique_ptr<ExceptionCapture> m_errors;
    std::unique_ptr<MessageBoxSink> m_boxes;
    std::unique_ptr<WeighingCase> m_case;
    std::unique_ptr<FakeClock> m_clock;
    std::unique_ptr<ManualLinkTimers> m_timers;
    // In each pair the indicator-side path goes to a simulator and the station-side path goes to
    // the application, as the scale port or the terminal port.
    std::unique_ptr<PtyPair> m_scalePty;
    std::unique_ptr<PtyPair> m_panelPty;
    std::unique_ptr<IndicatorSimulator> m_indicator;
    std::unique_ptr<PanelSimulator> m_sim;
    std::unique_ptr<QMdiArea> m_area;
    // prepare sets both ids. refusedScales may swap m_scaleId for TScale::TestScaleId before open.
    // The configuration windows load the terminal by m_terminalId.
    int m_scaleId = 0;
    int m_terminalId = 0;
};

// A failing QVERIFY leaves init at once, so later members stay null for that test function.
void TestFrmAutomat::init()
{
    m_errors = std::make_unique<ExceptionCapture>();
    m_boxes = std::make_unique<MessageBoxSink>();
    m_clock = std::make_unique<FakeClock>();
    m_timers = std::make_unique<ManualLinkTimers>();
    m_case = std::make_unique<WeighingCase>();
    QVERIFY2(m_case->isValid(), qPrintable(m_case->errorString()));
    m_scalePty = std::make_unique<PtyPair>();
    QVERIFY2(m_scalePty->start(), qPrintable(m_scalePty->errorString()));
    m_panelPty = std::make_unique<PtyPair>();
    QVERIFY2(m_panelPty->start(), qPrintable(m_panelPty->errorString()));
    m_indicator = std::make_unique<IndicatorSimulator>();
    QVERIFY(m_indicator->openSerial(m_scalePty->indicatorPath()));
    m_sim = std::make_unique<PanelSimulator>();
    QVERIFY2(m_sim->openSerial(m_panelPty->indicatorPath()), qPrintable(m_sim->errorString()));
    m_area = std::make_unique<QMdiArea>();
    // The area is shown so that subwindows added by open are really visible while the test drives
    // them.
    m_area->resize(1000, 800);
    m_area->show();
}

void TestFrmAutomat::cleanup()
{
    // The unattended window tells everything in its log and on the panel, never in a box.
    QVERIFY2(m_boxes->texts().isEmpty(), qPrintable(m_boxes->texts().join('|')));
    // The MDI area goes first and deferred deletes are flushed. This way every window closes and
    // lets go of the panel link before the singletons that hold that link are released.
    m_area.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Releasing both manager singletons here means the next test function's GetInstance does not
    // see this test's link, terminal or handlers.
    TManagerPessLCD::ReleaseInstance();
    TManagerCustomTerminal::ReleaseInstance();
    // The simulators are reset before their pty pairs because they hold the indicator-side ends
    // open.
    m_sim.reset();
    m_indicator.reset();
    m_panelPty.reset();
    m_scalePty.reset();
    m_case.reset();
    m_timers.reset();
    m_clock.reset();
    m_boxes.reset();
    // This check comes after every teardown step, so exceptions thrown while closing windows or
    // links also fail the test.
    QVERIFY2(m_errors->entries.isEmpty(), qPrintable(m_errors->all()));
    m_errors.reset();
}

QVariant TestFrmAutomat::scalar(const QString &sql, const TDbParams &params)
{
    // The tests use this for count(*) queries and for single-row concatenations compared as one
    // string.
    return m_case->db().scalar(sql, params);
}

bool TestFrmAutomat::prepare(const std::function<void(TScale &)> &extra)
{
    // Preparation stops at the first statement that fails and logs both the SQL and the database's
    // error.
    for (const QString &sql : kMasterData) {
        QString error;
        if (!m_case->db().exec(sql, TDbParams(), &error)) {
            qWarning() << sql << error;
            return false;
        }
    }
    WeighingCase &c = *m_case;
    // Attribute types 421 and 425 are the two lists of weighing type 440. The tests later answer
    // 101 for the first list and 201 for the second.
    if (!c.attributeType(421, "Towar", 21, 2) || !c.attributeType(425, "Pochodzenie", 21, 2)
        || !c.weightingType(440, "Przyjęcie", {421, 425}))
        return false;
    const QString port = m_scalePty->stationPath();
    // The scale reads from the station side of the scale pty. extra runs after these setters, so a
    // test can replace any of them.
    m_scaleId = c.scale("Waga wjazdowa", [&](TScale &s) {
        s.SetIdMeasurer(4);
        s.SetIdMeasurerConnection(1);
        s.SetPortCom(port);
        s.SetAccuracy(0);
        s.SetIdUnit(25);
        if (extra)
            extra(s);
    });
    // A non-positive id means the scale was not stored, and the link call ties it to weighing type
    // 440.
    if (m_scaleId <= 0 || !c.link(401, m_scaleId, 440, true))
        return false;

    // LoadGroups fills the terminal's groups and items from the database. Every group is
    // activated, but only items listed in offered get an active flag and a number. So Żwir has no
    // number, and 999 matches nothing later.
    TManagerCustomTerminal *manager = TManagerCustomTerminal::GetInstance();
    TCustomTerminal terminal;
    terminal.SetName(QStringLiteral("Terminal wjazd"));
    terminal.SetIdScale(m_scaleId);
    terminal.SetIdWeighingType(440);
    terminal.SetPortComTerminal(m_panelPty->stationPath());
    manager->LoadGroups(terminal);
    // Numbers: Piasek 101, Glina 102 (inactive element) in the product list; the mine
    // 201 in the origin list.
    const struct { int attribute; int element; int number; } offered[] = {
        {421, 430, 101}, {421, 432, 102}, {425, 433, 201}};
    for (TTerminalGroup *group : terminal.Groups()) {
        group->SetTermIsActive(true);
        for (TTerminalGroupItem *item : group->Items()) {
            for (const auto &o : offered) {
                // An item is switched on only when both its group's attribute type and its element
                // id match. The same element under another list would stay off.
                if (group->IdAttributeType() == o.attribute && item->IdItem() == o.element) {
                    item->SetTermIsActive(true);
                    item->SetNumber(o.number);
                    item->SetDefaultTermName();
                }
            }
        }
    }
    TResultRec result;
    // Save fills in the terminal id that is read right after a successful result.
    manager->Save(terminal, result);
    if (!result.Success) {
        qWarning() << result.Msg;
        return false;
    }
    m_terminalId = terminal.Id();
    const struct { int user; QByteArray card; } cards[] = {{450, kJanCard}, {451, kAnnaCard}, {452, kPiotrCard}};
    for (const auto &card : cards) {
        // Each card is stored as upper-case hex text, which is also the form the log shows for an
        // unassigned card. Anna's card is assigned even though her user is disabled, so the panel
        // answers "inactive" rather than "unknown".
        manager->AssignCard(0, card.user, result, terminal, QString::fromLatin1(card.card.toHex().toUpper()));
        if (!result.Success)
            return false;
    }
    return true;
}

TFormAutomat *TestFrmAutomat::open()
{
    // The test never deletes these windows itself. WA_DeleteOnClose on the subwindow frame
    // destroys them on close, and cleanup's reset of the area takes care of any still open.
    auto *window = new TFormAutomat(nullptr, QStringLiteral("Waga wjazdowa"), m_scaleId);
    QMdiSubWindow *frame = m_area->addSubWindow(window);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->show();
    // The status lines come when the test asks for them.
    window->TimerPessStatus->stop();
    // The link's poll timer is fired once by hand, because here these timers run only when the
    // test fires them. A refused window has no panel and gets no poll.
    TTransmission *link = window->TransmissionManager()->Transmission.get();
    if (link && window->Panel())
        link->PollTimer->Fire();
    return window;
}

bool TestFrmAutomat::step(TFormAutomat *window)
{
    return stepPanel(window->Panel());
}

bool TestFrmAutomat::stepPanel(TPessLCD *panel)
{
    // Fire returns false when the send timer was not armed, which fails the step. The wait then
    // gives the exchange up to 3 s of real time and treats the timer being re-armed as the point
    // where the panel's answer has been handled.
    if (!panel || !panel->SendTimer().Fire())
        return false;
    return QTest::qWaitFor([panel] { return panel->SendTimer().Enabled(); }, 3000);
}

bool TestFrmAutomat::upload(TFormTerminalConfig *config)
{
    // A QPointer is used because the progress window may be destroyed when the upload ends. Both
    // the loop and the final check treat null as finished.
    QPointer<TFormSendDataToLCD> progress = TFormSendDataToLCD::Instance();
    if (!progress || !progress->isVisible())
        return false;
    TPessLCD *panel = &TManagerPessLCD::GetInstance()->Panel();
    // The start check runs once the panel has answered.
    config->TimerSendStart()->stop();
    if (!stepPanel(panel))
        return false;
    // The start check runs by hand after the first exchange. Then up to 40 steps follow, and any
    // armed hold timer is fired first so a panel waiting on a hold moves on.
    config->TimerSendStartTimer();
    for (int i = 0; i < 40 && progress && progress->isVisible(); ++i) {
        if (panel->HoldTimer().Enabled())
            panel->HoldTimer().Fire();
        if (!stepPanel(panel))
            return false;
    }
    return !progress || !progress->isVisible();
}

bool TestFrmAutomat::runTo(TFormAutomat *window, int state, int limit)
{
    TPessLCD *panel = window->Panel();
    // The state is checked before each step, so a panel already in the target state costs no step.
    // The hold timer is fired whenever it is armed, because nothing else would fire it here.
    for (int i = 0; i < limit; ++i) {
        if (panel->State() == state)
            return true;
        if (panel->HoldTimer().Enabled())
            panel->HoldTimer().Fire();
        if (!step(window))
            return false;
    }
    return panel->State() == state;
}

bool TestFrmAutomat::startCycle(TFormAutomat *window, const QByteArray &card)
{
    m_sim->presentCard(card);
    if (!runTo(window, TPessLCD::stWaitKey))
        return false;
    m_sim->pressKey(PanelSimulator::KeyConfirm);
    // One more step sends the confirmation. The panel's Mode afterwards is 1 when no weighing is
    // open for the driver and 3 when one is, as the tests check.
    return step(window);
}

bool TestFrmAutomat::weigh(TFormAutomat *window, double gross, int expectedWeighings)
{
    // The panel reaches stWaitStable and is stepped once. The clock then moves past WeighDelay,
    // the window arms the weighing, and one stable gross line is fed in. Success means the count
    // of ACTION_TYPE 2 rows equals expectedWeighings and the window has disarmed, both within 3 s.
    // For example, a tare on an empty table expects 1, and completing that same row also expects 1
    // because the row is updated, not added.
    if (!runTo(window, TPessLCD::stWaitStable) || !step(window))
        return false;
    // Adding 1 makes the delay strictly past, not merely equal.
    m_clock->advance(TPessLCD::WeighDelay + 1);
    if (!step(window) || !window->WeighArmed)
        return false;
    m_indicator->send(IndicatorSimulator::dovrelLine("ST", "GS", gross));
    return QTest::qWaitFor(
        [&] { return scalar("select count(*) from WEIGHTING where ACTION_TYPE = 2").toInt() == expectedWeighings
                  && !window->WeighArmed; },
        3000);
}

void TestFrmAutomat::tareThenWeighingCompletesOneWeighing()
{
    QVERIFY(prepare());
    TFormAutomat *window = open();
    QCOMPARE(window->PageCtrl->tabText(0), QStringLiteral("Waga wjazdowa"));
    // The window answers the process's one panel link.
    QCOMPARE(window->Panel(), &TManagerPessLCD::GetInstance()->Panel());
    QCOMPARE(TFormAutomat::PanelDriver(), window);
    // The US reading updates the label to 3400 but leaves the stable marker hidden. The stable
    // lines used elsewhere are sent as ST.
    m_indicator->send(IndicatorSimulator::dovrelLine("US", "GS", 3400));
    QTRY_COMPARE(window->LblMeasure->text(), QStringLiteral("3400"));
    QVERIFY(window->LblStable->isHidden());
    QCOMPARE(window->lblGrossNet->text(), QStringLiteral("GROSS"));
    // One step and a status tick add the two "Connected" lines above the two port lines written on
    // open. LogLines lists the newest first.
    QVERIFY(step(window));
    window->TimerPessStatusTimer();
    QCOMPARE(window->LogLines(),
             (QStringList{"Connected with the terminal", "Connected with the indicator",
                          "Transmission with terminal was opened on port " + m_panelPty->stationPath(),
                          "Transmission with indicator was opened on port " + m_scalePty->stationPath()}));

    // The empty truck: the tare step.
    QVERIFY(startCycle(window, kJanCard));
    QCOMPARE(window->Panel()->Mode(), 1);
    QCOMPARE(window->CardUser().Id(), 450);
    // With no open weighing, the reading becomes the tare: VALUE_TARE is 3420 and gross and net
    // stay 0 on the single row.
    QVERIFY(weigh(window, 3420, 1));
    QCOMPARE(scalar("select cast(VALUE_TARE as integer) || '/' || cast(VALUE_GROSS as integer) || '/' || "
                    "cast(VALUE_NET as integer) || '/' || ID_AUTHOR || '/' || ID_SCALE || '/' || ID_WEIGHTING_TYPE "
                    "from WEIGHTING").toString(),
             QStringLiteral("3420/0/0/450/%1/440").arg(m_scaleId));
    const int weighingId = scalar("select ID from WEIGHTING").toInt();
    QVERIFY(step(window));
    QCOMPARE(m_sim->display().value(0).trimmed(), QStringLiteral("Tarowanie OK"));
    QCOMPARE(m_sim->display().value(2).trimmed(), QStringLiteral("Tara:   3420"));
    QCOMPARE(window->LogLines().mid(0, 2), (QStringList{"Tarring OK (T: 3420)", "User: Kowalski Jan"}));
    QCOMPARE(window->LogKind(0), int(TFormAutomat::LogSuccess));
    // After the tare, the window's current weighing item goes back to id 0. The next card brings
    // the open row back, as the check on weighingId below shows.
    QCOMPARE(window->CustomScale()->WeightingItem()->Id(), 0);

    // The loaded truck: the same weighing, completed, with the two products of their lists.
    QVERIFY(startCycle(window, kJanCard));
    QCOMPARE(window->Panel()->Mode(), 3);
    QCOMPARE(window->CustomScale()->WeightingItem()->Id(), weighingId);
    // The first list is answered with 101 (Piasek), then the panel moves to the second list and
    // gets 201 (Kopalnia Wschód).
    QVERIFY(runTo(window, TPessLCD::stReadNumber));
    m_sim->typeNumber(101);
    QVERIFY(runTo(window, TPessLCD::stSecondList));
    QVERIFY(runTo(window, TPessLCD::stReadNumber));
    m_sim->typeNumber(201);
    QVERIFY(weigh(window, 9850, 1));
    // Worked check: the net is 9850 − 3420 = 6430, stored on the same row id as the tare, which is
    // now ACTION_TYPE 2.
    QCOMPARE(scalar("select ID || '/' || cast(VALUE_TARE as integer) || '/' || cast(VALUE_GROSS as integer) || '/' || "
                    "cast(VALUE_NET as integer) || '/' || ACTION_TYPE from WEIGHTING").toString(),
             QStringLiteral("%1/3420/9850/6430/2").arg(weighingId));
    // The attribute values are ordered by attribute type so that the concatenated string is
    // stable: 421 to Piasek (430), 425 to the mine (433).
    QCOMPARE(scalar("select list(ID_ATTRIBUTE_TYPE || '=' || VALUE_ID_ELEMENT, ',') from "
                    "(select ID_ATTRIBUTE_TYPE, VALUE_ID_ELEMENT from WEIGHT_ATTR_VALUE where ID_WEIGHTING = :ID "
                    "order by ID_ATTRIBUTE_TYPE)", {{"ID", weighingId}}).toString(),
             QStringLiteral("421=430,425=433"));
    QVERIFY(step(window));
    // The panel shows four rows of 20 characters each, padded with spaces.
    QCOMPARE(m_sim->display(), (QStringList{"     Wazenie OK     ", "Brutto: 9850        ", "Tara:   3420        ",
                                            "Netto:  6430        "}));
    // Newest first, so the second list's choice appears above the first's.
    QCOMPARE(window->LogLines().mid(0, 4), (QStringList{"Weighing OK (B: 9850, T: 3420, N: 6430)",
                                                       "Selected Kopalnia Wschód", "Selected Piasek",
                                                       "User: Kowalski Jan"}));
    // A third visit starts the next weighing with a tare step.
    QVERIFY(startCycle(window, kJanCard));
    QCOMPARE(window->Panel()->Mode(), 1);
}

void TestFrmAutomat::abortedCycleLeavesNothing_data()
{
    // how picks the abort path in the test body, and lastLog is the newest log line expected once
    // the cycle has ended.
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("lastLog");
    QTest::addRow("cancelled at the question") << "cancel" << "User: Kowalski Jan";
    QTest::addRow("unknown second product") << "unknown" << "There is no item with number 999";
    QTest::addRow("inactive first product") << "inactive" << "The selected item Glina is inactive";
    QTest::addRow("weighing never stable") << "unstable" << "Selected Kopalnia Wschód";
}

void TestFrmAutomat::abortedCycleLeavesNothing()
{
    QFETCH(QString, how);
    QFETCH(QString, lastLog);
    QVERIFY(prepare());
    // Jan's truck was tared earlier: his weighing is open.
    QVERIFY(m_case->db().exec("insert into WEIGHTING (ID, WEIGHT_NBR, ID_SCALE, ID_WEIGHTING_TYPE, ACTION_TYPE, "
                              "VALUE_TARE, ID_AUTHOR) values (501, 1000, :S, 440, 2, 3420, 450)",
                              {{"S", m_scaleId}}));
    TFormAutomat *window = open();
    // The stable 9850 line is there before the card, so the window already has a reading when Jan
    // arrives.
    m_indicator->send(IndicatorSimulator::dovrelLine("ST", "GS", 9850));
    QTRY_COMPARE(window->LblMeasure->text(), QStringLiteral("9850"));

    m_sim->presentCard(kJanCard);
    QVERIFY(runTo(window, TPessLCD::stWaitKey));
    // The card alone already loads Jan's open row 501 into the window before he answers the
    // question.
    QCOMPARE(window->CustomScale()->WeightingItem()->Id(), 501);
    if (how == QLatin1String("cancel")) {
        m_sim->pressKey(PanelSimulator::KeyCancel);
        QVERIFY(step(window));
    } else {
        m_sim->pressKey(PanelSimulator::KeyConfirm);
        QVERIFY(runTo(window, TPessLCD::stReadNumber));
        if (how == QLatin1String("inactive")) {
            m_sim->typeNumber(102);
            // 102 is numbered but its element, Glina, is inactive, so the panel stops on the
            // inactive-product state.
            QVERIFY(runTo(window, TPessLCD::stProductInactive));
        } else {
            m_sim->typeNumber(101);
            QVERIFY(runTo(window, TPessLCD::stSecondList));
            QVERIFY(runTo(window, TPessLCD::stReadNumber));
            if (how == QLatin1String("unknown")) {
                m_sim->typeNumber(999);
                // 999 matches no numbered item, and the panel stops on the no-product state.
                QVERIFY(runTo(window, TPessLCD::stNoProduct));
            } else {
                m_sim->typeNumber(201);
                // Armed, but the reading moves until the panel gives up.
                QVERIFY(runTo(window, TPessLCD::stWaitStable));
                QVERIFY(step(window));
                m_clock->advance(TPessLCD::WeighDelay + 1);
                QVERIFY(step(window));
                QVERIFY(window->WeighArmed);
                // An unstable 9800 line replaces the reading. Moving the clock past
                // WeighResultTimeout then makes the panel give up and show its error result.
                m_indicator->send(IndicatorSimulator::dovrelLine("US", "GS", 9800));
                QTRY_COMPARE(window->LblMeasure->text(), QStringLiteral("9800"));
                m_clock->advance(TPessLCD::WeighResultTimeout + 1);
                QVERIFY(runTo(window, TPessLCD::stResult));
                QVERIFY(step(window));
                QCOMPARE(m_sim->display().value(2).trimmed(), QStringLiteral("wystapil blad!"));
                // A stable reading after the driver was told: no late save.
                m_indicator->send(IndicatorSimulator::dovrelLine("ST", "GS", 9810));
                QTRY_COMPARE(window->LblMeasure->text(), QStringLiteral("9810"));
                QVERIFY(!window->WeighArmed);
            }
        }
    }
    // In every branch, row 501 keeps gross 0 and no attribute row is written, whatever step the
    // cycle reached.
    QCOMPARE(window->LogLines().value(0), lastLog);
    QCOMPARE(scalar("select VALUE_GROSS from WEIGHTING where ID = 501").toDouble(), 0.0);
    QCOMPARE(scalar("select count(*) from WEIGHT_ATTR_VALUE").toInt(), 0);

    // The next driver tares his own truck: a new weighing, no value of Jan's cycle.
    QVERIFY(runTo(window, TPessLCD::stPrompt));
    QVERIFY(startCycle(window, kPiotrCard));
    QCOMPARE(window->Panel()->Mode(), 1);
    QCOMPARE(window->CustomScale()->WeightingItem()->Id(), 0);
    QCOMPARE(window->CustomScale()->WeightingItem()->ValueTare(), 0.0);
    // Two is expected because Piotr's new tare row joins row 501, and both count as ACTION_TYPE 2.
    QVERIFY(weigh(window, 4100, 2));
    QCOMPARE(scalar("select cast(VALUE_TARE as integer) || '/' || cast(VALUE_GROSS as integer) || '/' || ID_AUTHOR "
                    "from WEIGHTING where ID <> 501").toString(),
             QStringLiteral("4100/0/452"));
    QCOMPARE(scalar("select count(*) from WEIGHTING where ID = 501 and VALUE_TARE = 3420 and ID_AUTHOR = 450 "
                    "and coalesce(VALUE_GROSS, 0) = 0 and coalesce(VALUE_NET, 0) = 0").toInt(), 1);
    QCOMPARE(scalar("select count(*) from WEIGHT_ATTR_VALUE").toInt(), 0);
    QCOMPARE(window->LogLines().value(0), QStringLiteral("Tarring OK (T: 4100)"));
}

void TestFrmAutomat::cardAnswers_data()
{
    QTest::addColumn<QByteArray>("card");
    QTest::addColumn<bool>("indicatorOnline");
    QTest::addColumn<int>("panelState");
    QTest::addColumn<QString>("log");
    QTest::addColumn<int>("userId");
    // A userId of 0 means no card user is set. The expected log kind follows from it: success only
    // for an accepted card.
    QTest::addRow("accepted") << kJanCard << true << int(TPessLCD::stCardOk) << "User: Kowalski Jan" << 450;
    QTest::addRow("disabled user") << kAnnaCard << true << int(TPessLCD::stUserInactive) << "User: Nowak Anna inactive"
                                   << 0;
    QTest::addRow("unknown card") << kUnknownCard << true << int(TPessLCD::stCardUnknown)
                                  << "Card FFFFFFFFFF was not assigned" << 0;
    // The offline row sends no reading at all, so the window has never heard from the indicator
    // when the card arrives.
    QTest::addRow("indicator offline") << kJanCard << false << int(TPessLCD::stNoIndicator)
                                       << "Lack oc communication between PC and scale!" << 0;
}

void TestFrmAutomat::cardAnswers()
{
    QFETCH(QByteArray, card);
    QFETCH(bool, indicatorOnline);
    QFETCH(int, panelState);
    QFETCH(QString, log);
    QFETCH(int, userId);
    QVERIFY(prepare());
    TFormAutomat *window = open();
    if (indicatorOnline) {
        // The online rows feed one stable zero reading first, so the window knows the indicator
        // answers.
        m_indicator->send(IndicatorSimulator::dovrelLine("ST", "GS", 0));
        QTRY_COMPARE(window->LblMeasure->text(), QStringLiteral("0"));
    }
    m_sim->presentCard(card);
    // The panel reaches the card-reading state, and one more step produces the answer to that
    // card.
    QVERIFY(runTo(window, TPessLCD::stReadCard));
    QVERIFY(step(window));
    QCOMPARE(int(window->Panel()->State()), panelState);
    QCOMPARE(window->LogLines().value(0), log);
    QCOMPARE(window->LogKind(0), int(userId > 0 ? TFormAutomat::LogSuccess : TFormAutomat::LogError));
    QCOMPARE(window->CardUser().Id(), userId);
}

void TestFrmAutomat::secondWindowGivesWayWithoutABox()
{
    QVERIFY(prepare());
    TFormAutomat *first = open();
    TPessLCD *panel = first->Panel();
    QVERIFY(panel && panel->IsOpen());
    // A QPointer is used because closing deletes the window through WA_DeleteOnClose, and the test
    // checks that it is gone.
    QPointer<TFormAutomat> second = open();
    // The link answers one window: the second says so in its log and touches nothing.
    QCOMPARE(second->LogLines(), QStringList{"The terminal link is used by another unattended weighing window."});
    QCOMPARE(second->LogKind(0), int(TFormAutomat::LogError));
    QVERIFY(!second->Panel());
    // The refused window does not read the scale either: its transmission has no data handler.
    QVERIFY(!second->TransmissionManager()->Transmission->OnData);
    QCOMPARE(TFormAutomat::PanelDriver(), first);
    QVERIFY(m_boxes->texts().isEmpty());
    // It stays open for its log; closed, it leaves the first window's link alone.
    QTest::qWait(20);
    QVERIFY(second);
    // Frames are cleared first, so any frame sent while the second window closes would show up in
    // the check below.
    m_sim->clearFrames();
    second->AkcClose->trigger();
    QTRY_VERIFY(!second);
    QVERIFY(panel->IsOpen());
    QVERIFY(panel->OnCardRead);
    QVERIFY(m_sim->frames().isEmpty());
    m_indicator->send(IndicatorSimulator::dovrelLine("ST", "GS", 0));
    QTRY_COMPARE(first->LblMeasure->text(), QStringLiteral("0"));
    m_sim->presentCard(kJanCard);
    QVERIFY(runTo(first, TPessLCD::stCardOk));
    QCOMPARE(first->LogLines().value(0), QStringLiteral("User: Kowalski Jan"));

    // Closed, the first window clears its handlers and says goodbye on the line.
    m_sim->clearFrames();
    QPointer<TFormAutomat> gone = first;
    first->AkcClose->trigger();
    QTRY_VERIFY(!gone);
    // Closing the first window sends three frames, the last of them the restore-screen frame.
    QTRY_COMPARE(m_sim->frames().size(), 3);
    QCOMPARE(m_sim->frames().last(), PessFrames::RestoreScreen());
    QVERIFY(!panel->IsOpen());
    QVERIFY(!panel->OnCardRead && !panel->OnModeQuery && !panel->OnProductNumber && !panel->OnWeigh);
    QVERIFY(!TFormAutomat::PanelDriver());
    // The next window takes the same link.
    TFormAutomat *third = open();
    QCOMPARE(third->Panel(), panel);
    QVERIFY(panel->IsOpen());
}

void TestFrmAutomat::panelOnAnotherTerminalsPortIsLeftAlone()
{
    PtyPair other;
    QVERIFY2(other.start(), qPrintable(other.errorString()));
    PanelSimulator otherSim;
    QVERIFY(otherSim.openSerial(other.indicatorPath()));
    // Another terminal's upload holds the link on its port.
    TPessLCD &link = TManagerPessLCD::GetInstance()->Panel();
    // Pointing the shared link at the other pty and connecting it makes the link busy before
    // prepare and open run.
    link.PortName = other.stationPath();
    link.ReconnectAllowed = true;
    QVERIFY(link.Connect());

    QVERIFY(prepare());
    QPointer<TFormAutomat> window = open();
    // The indicator opened first, and then the panel port was refused. The refusal sits on top
    // because the newest line comes first.
    QCOMPARE(window->LogLines(),
             (QStringList{"An error has occured while attempt to open Port " + m_panelPty->stationPath()
                              + ".Check if Port is not used for another program",
                          "Transmission with indicator was opened on port " + m_scalePty->stationPath()}));
    QCOMPARE(window->LogKind(0), int(TFormAutomat::LogError));
    // That terminal's cards are not this window's to answer.
    QVERIFY(!window->Panel());
    QVERIFY(!link.OnCardRead && !link.OnWeigh);
    QVERIFY(!TFormAutomat::PanelDriver());
    // The window did not repoint the link to its own terminal's port.
    QCOMPARE(link.PortName, other.stationPath());
    window->AkcClose->trigger();
    QTRY_VERIFY(!window);
    QVERIFY(link.IsOpen());
    QCOMPARE(link.PortName, other.stationPath());
    QVERIFY(m_sim->frames().isEmpty());
    // The link is closed by hand because the test opened it, not a window.
    link.Close();
}

void TestFrmAutomat::oneLinkServesUploadsAndTheWindow()
{
    QVERIFY(prepare());
    TPessLCD &link = TManagerPessLCD::GetInstance()->Panel();
    // The lambda opens a configuration window for the saved terminal, types the first start-screen
    // line, and triggers the send.
    const auto sendStartScreen = [&](const QString &firstLine) -> TFormTerminalConfig * {
        auto *config = new TFormTerminalConfig(m_terminalId);
        config->show();
        config->pageControl->setCurrentWidget(config->tsAddParams);
        config->teStartScreen[0]->setText(firstLine);
        config->actSendTerminal->trigger();
        return config;
    };

    // The configuration window opens the link for its upload.
    QPointer<TFormTerminalConfig> config = sendStartScreen(QStringLiteral("Witamy"));
    QVERIFY(link.IsOpen());
    QCOMPARE(link.PortName, m_panelPty->stationPath());
    // OpenedPort is true because this configuration window opened the link itself.
    QVERIFY(config->OpenedPort());
    QVERIFY(upload(config));
    // One upload leaves five records on the panel, the first holding the start-screen text. The
    // second upload brings the total to 10.
    QCOMPARE(m_sim->records().size(), 5);
    QVERIFY(m_sim->records().first().contains("Witamy"));

    // The unattended window answers the same link, and keeps it when the configuration
    // window that opened it goes.
    m_sim->restart();
    TFormAutomat *window = open();
    QCOMPARE(window->Panel(), &link);
    QCOMPARE(window->LogLines().value(0), "Transmission with terminal was opened on port " + m_panelPty->stationPath());
    m_sim->clearFrames();
    // Deleting the configuration window that opened the port must not close it now that the window
    // answers it.
    delete config.data();
    QVERIFY(link.IsOpen());
    QVERIFY(link.OnCardRead);
    m_indicator->send(IndicatorSimulator::dovrelLine("ST", "GS", 0));
    QTRY_COMPARE(window->LblMeasure->text(), QStringLiteral("0"));
    m_sim->presentCard(kJanCard);
    QVERIFY(runTo(window, TPessLCD::stCardOk));
    QCOMPARE(window->LogLines().value(0), QStringLiteral("User: Kowalski Jan"));

    // The driver turns back at the question; then a second upload goes through the link
    // the window answers, and the link stays the window's when that configuration window
    // goes too.
    QVERIFY(runTo(window, TPessLCD::stWaitKey));
    m_sim->pressKey(PanelSimulator::KeyCancel);
    // The second upload starts only after the panel is back at its prompt.
    QVERIFY(runTo(window, TPessLCD::stPrompt));
    QPointer<TFormTerminalConfig> again = sendStartScreen(QStringLiteral("Do widzenia"));
    // The link is already open, so this configuration window did not open it, and deleting it
    // leaves the link alone.
    QVERIFY(!again->OpenedPort());
    QVERIFY(upload(again));
    QCOMPARE(m_sim->records().size(), 10);
    QVERIFY(m_sim->records().at(5).contains("Do widzenia"));
    delete again.data();
    QVERIFY(link.IsOpen());
    QCOMPARE(window->Panel(), &link);
    // Once the panel has restarted, the drivers weigh again.
    m_sim->restart();
    m_sim->presentCard(kPiotrCard);
    QVERIFY(runTo(window, TPessLCD::stCardOk));
    QCOMPARE(window->LogLines().value(0), QStringLiteral("User: Zając Piotr"));
}

void TestFrmAutomat::uploadToAnotherPortLeavesTheWindowsLink()
{
    PtyPair other;
    QVERIFY2(other.start(), qPrintable(other.errorString()));
    PanelSimulator otherSim;
    QVERIFY(otherSim.openSerial(other.indicatorPath()));
    // The window answers the link for its terminal, whose line has gone for now.
    QVERIFY(prepare());
    TFormAutomat *window = open();
    TPessLCD &link = TManagerPessLCD::GetInstance()->Panel();
    QCOMPARE(window->Panel(), &link);
    // Closing the link stands for the terminal's line going away while the window still answers
    // it.
    link.Close();
    QVERIFY(!link.IsOpen());

    // Another terminal's upload may not take the link meanwhile.
    auto *config = new TFormTerminalConfig(m_terminalId);
    config->show();
    // The configuration window's terminal is pointed at the other pty, a different port from the
    // one the window answers.
    config->Terminal()->SetPortComTerminal(other.stationPath());
    config->pageControl->setCurrentWidget(config->tsAddParams);
    config->actSendTerminal->trigger();
    // The refusal comes as a message box whose text is the format string with %s replaced by the
    // port. It is cleared so cleanup's box check passes.
    QCOMPARE(m_boxes->texts(), QStringList{QString(strtxtFormTerminalConfig_003).replace("%s", other.stationPath())});
    m_boxes->clear();
    QVERIFY(!TFormSendDataToLCD::Instance());
    QCOMPARE(link.PortName, m_panelPty->stationPath());
    QVERIFY(link.OnCardRead);
    delete config;
    QCOMPARE(window->Panel(), &link);
    QVERIFY(!link.IsOpen());
    QTest::qWait(50);
    // After 50 ms the other panel simulator has sent no reply, so nothing was sent to it.
    QCOMPARE(otherSim.repliesSent(), 0);
}

void TestFrmAutomat::photoThatCannotBeStoredIsLogged()
{
    // With camera handling and picture saving on, the save also tries to store the weighing's
    // photos.
    QVERIFY(prepare([](TScale &s) {
        s.SetCameraHandlingEnabled(true);
        s.SetCameraSavePictures(true);
    }));
    TFormAutomat *window = open();
    m_indicator->send(IndicatorSimulator::dovrelLine("ST", "GS", 0));
    QTRY_COMPARE(window->LblMeasure->text(), QStringLiteral("0"));
    QVERIFY(startCycle(window, kJanCard));
    QCOMPARE(window->Panel()->Mode(), 1);
    // A snapshot whose file went before the save.
    const QString gone = m_case->db().dataDir().path() + QStringLiteral("/gone.jpg");
    // The photo is added to the in-memory weighing item and points at a file in the data directory
    // that does not exist.
    TPhotoDB *photo = window->CustomScale()->WeightingItem()->Photos().AddNew();
    photo->SetCameraNbr(1);
    photo->SetPhotoType(1);
    photo->SetFilePath(gone);
    QVERIFY(weigh(window, 3420, 1));
    // The tare is stored and the driver told so; the log says which photo is missing.
    QCOMPARE(scalar("select cast(VALUE_TARE as integer) from WEIGHTING").toInt(), 3420);
    const QStringList log = window->LogLines();
    // The missing-file error is the newest line, above the tare success, so the tare is still
    // saved.
    QVERIFY2(log.value(0).startsWith("No file on disk: ") && log.value(0).endsWith("gone.jpg"), qPrintable(log.value(0)));
    QCOMPARE(window->LogKind(0), int(TFormAutomat::LogError));
    QCOMPARE(log.value(1), QStringLiteral("Tarring OK (T: 3420)"));
    QVERIFY(step(window));
    QCOMPARE(m_sim->display().value(0).trimmed(), QStringLiteral("Tarowanie OK"));
}

// A scale that prints its ticket after each step while CUPS does not answer: the step is
// stored and the driver told so, and the log says, as for a photo, that the ticket was not
// printed and why.
void TestFrmAutomat::ticketThatIsNotPrintedIsLogged()
{
    // This object is kept alive for the whole test. Its socket() appears in the expected failure
    // message.
    CupsUnreachable nowhere;
    QVERIFY(prepare([](TScale &s) {
        s.SetReceiptAutoPrint(true);
        s.SetReceiptPrintGraphic(true);
        // A named printer is used instead of the default one, and its name appears in the message.
        s.SetReceiptDefaultPrinter(false);
        s.SetReceiptPrinterName(QStringLiteral("gate_printer"));
    }));
    TFormAutomat *window = open();
    m_indicator->send(IndicatorSimulator::dovrelLine("ST", "GS", 0));
    QTRY_COMPARE(window->LblMeasure->text(), QStringLiteral("0"));
    QVERIFY(startCycle(window, kJanCard));
    QVERIFY(weigh(window, 3420, 1));
    QCOMPARE(scalar("select cast(VALUE_TARE as integer) from WEIGHTING").toInt(), 3420);
    const QString reason = QStringLiteral("The ticket could not be printed: Printing to \"gate_printer\" failed: "
                                          "The print server CUPS (%1) cannot be reached.")
                               .arg(nowhere.socket());
    const QStringList log = window->LogLines();
    QCOMPARE(log.value(0), reason);
    QCOMPARE(window->LogKind(0), int(TFormAutomat::LogError));
    QCOMPARE(log.value(1), QStringLiteral("Tarring OK (T: 3420)"));
    QCOMPARE(window->LogKind(1), int(TFormAutomat::LogSuccess));
    QVERIFY(step(window));
    QCOMPARE(m_sim->display().value(0).trimmed(), QStringLiteral("Tarowanie OK"));
    // The exception log has it as well.
    QVERIFY2(m_errors->contains(reason), qPrintable(m_errors->all()));
    // The expected exception is removed so that cleanup's empty-log check passes.
    m_errors->entries.clear();
}

void TestFrmAutomat::indicatorThatFailsToOpenLeavesThePanelRunning()
{
    // A path next to the real station path that does not exist, so opening the indicator port
    // fails.
    const QString missing = m_scalePty->stationPath() + QStringLiteral("-gone");
    QVERIFY(prepare([&](TScale &s) { s.SetPortCom(missing); }));
    TFormAutomat *window = open();
    // The indicator attempt came first and failed, and the terminal opened after it. The newest
    // line is listed first.
    QCOMPARE(window->LogLines(),
             (QStringList{"Transmission with terminal was opened on port " + m_panelPty->stationPath(),
                          "An error has occured while attempt to open Port " + missing
                              + ".Check if Port is not used for another program"}));
    QCOMPARE(window->LogKind(1), int(TFormAutomat::LogError));
    QVERIFY(step(window));
    // A status tick reports the terminal as connected but the scale as unreachable.
    window->TimerPessStatusTimer();
    QCOMPARE(window->LogLines().mid(0, 2),
             (QStringList{"Connected with the terminal", "Unable to establish connection with the scale!"}));
    // A driver's card: the panel tells him the scale is not there.
    m_sim->presentCard(kJanCard);
    QVERIFY(runTo(window, TPessLCD::stNoIndicator));
    QCOMPARE(window->LogLines().value(0), QStringLiteral("Lack oc communication between PC and scale!"));
}

void TestFrmAutomat::refusedScales_data()
{
    QTest::addColumn<bool>("testScale");
    QTest::addColumn<QString>("log");
    QTest::addRow("test scale") << true << "In automatic mode, you cannot use testing scale!";
    QTest::addRow("print-mode indicator") << false << "Unsupported type of indicator";
}

void TestFrmAutomat::refusedScales()
{
    QFETCH(bool, testScale);
    QFETCH(QString, log);
    // Dovrel in print mode (type 5) for the second row.
    QVERIFY(prepare([](TScale &s) { s.SetIdMeasurer(5); }));
    // The id is swapped after prepare, so the first row opens the window for the test scale and
    // not for the stored one. Measurer 5 then only matters for the second row.
    if (testScale)
        m_scaleId = TScale::TestScaleId;
    TFormAutomat *window = open();
    QCOMPARE(window->LogLines(), QStringList{log});
    QCOMPARE(window->LogKind(0), int(TFormAutomat::LogError));
    QVERIFY(!window->Panel());
    // A refused scale leaves the shared link closed with no card handler. After 50 ms the panel
    // simulator has sent no reply.
    QVERIFY(!TManagerPessLCD::GetInstance()->Panel().IsOpen());
    QVERIFY(!TManagerPessLCD::GetInstance()->Panel().OnCardRead);
    QTest::qWait(50);
    QCOMPARE(m_sim->repliesSent(), 0);
}

void TestFrmAutomat::logIsTrimmedAbove500Lines_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    // With 500 lines the newest is simply added, giving 501. Above MaxLogLines the list is emptied
    // before the addition, leaving the newest line over a dotted separator, which gives 2. An
    // empty log gives 1.
    QTest::addRow("500 lines: kept") << 500 << 501;
    QTest::addRow("501 lines: emptied first") << 501 << 2;
    QTest::addRow("empty") << 0 << 1;
}

void TestFrmAutomat::logIsTrimmedAbove500Lines()
{
    QFETCH(int, before);
    QFETCH(int, after);
    // A standalone window for scale 999, which prepare never stored. It is used only to exercise
    // AddLog.
    TFormAutomat window(nullptr, QStringLiteral("Waga"), 999);
    for (int i = 0; i < before; ++i)
        window.AddLog(QStringLiteral("line %1").arg(i), TFormAutomat::LogSuccess);
    window.AddLog(QStringLiteral("newest"), TFormAutomat::LogError);
    QCOMPARE(window.ListView->topLevelItemCount(), after);
    QCOMPARE(window.LogLines().value(0), QStringLiteral("newest"));
    QCOMPARE(window.LogKind(0), int(TFormAutomat::LogError));
    // The third column holds the fake clock's time in the locale's short format.
    QCOMPARE(window.ListView->topLevelItem(0)->text(2), QLocale().toString(m_clock->now(), QLocale::ShortFormat));
    if (before > TFormAutomat::MaxLogLines) {
        // The separator row is 26 dots, has no kind and carries no icon.
        QCOMPARE(window.LogLines().value(1), QString(26, QLatin1Char('.')));
        QCOMPARE(window.LogKind(1), int(TFormAutomat::LogNone));
        QVERIFY(window.ListView->topLevelItem(1)->icon(0).isNull());
    } else if (before > 0) {
        QCOMPARE(window.LogLines().value(1), QStringLiteral("line %1").arg(before - 1));
    }
}

void TestFrmAutomat::mainWindowShowsTheOpenWindowOfTheScale()
{
    QVERIFY(prepare());
    // The main window is built from the application's composition and owns the child windows added
    // to it.
    TFormMainTarvalo main(TarvaloComposition());
    main.AddChildWindow(new TFormAutomat(nullptr, QStringLiteral("Waga wjazdowa"), m_scaleId));
    // An unattended window made for the scale counts as its open window: no second link.
    main.OpenScaleWindow(m_scaleId, QStringLiteral("Waga wjazdowa"));
    QCOMPARE(main.ChildWindows().size(), 1);
    auto *window = qobject_cast<TFormAutomat *>(main.ChildWindows().first());
    QVERIFY(window);
    QCOMPARE(window->GetScaleId(), m_scaleId);
    // The children are closed and deferred deletes flushed before main goes out of scope.
    for (QWidget *w : main.ChildWindows())
        w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TARVALO_TEST_MAIN(TestFrmAutomat)
#include "tst_frmautomat.moc"
