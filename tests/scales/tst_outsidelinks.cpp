/*
 * Runs the station-side drivers of several indicator types end to end. Each test opens a
 * factory-made serial driver on the station end of a pseudo-terminal pair, while the indicator
 * simulator plays that type's protocol on the other end. The link's poll and time-out timers are
 * fired by hand, so the test decides when a request goes out and when a silence counts. Every
 * OnData report is kept in m_events as an Event snapshot. init builds a fresh data directory,
 * timers, terminal pair and simulator for each test, and cleanup tears them down, so no link, port
 * or event carries over.
 */
#include "core/uAppLogs.h"
#include "platform/clock.h"
#include "scales/SerialTransmission.h"
#include "scales/cManagerScaleTransmission.h"
#include "indicatorsim/indicatorprotocols.h"
#include "indicatorsim/indicatorsimulator.h"
#include "support/linktimers.h"
#include "indicatorsim/outsideprotocols.h"
#include "indicatorsim/ptypair.h"
#include "support/testdatadir.h"
#include "support/testmain.h"

#include <QTest>

namespace {
// Snapshot taken inside OnData, so it keeps what the listener saw at the moment of the report even
// when the link clears its values right afterwards, as silentIndicator relies on.
struct Event
{
    // PUMP_UNTIL counts only an online event as an answer; a time-out's offline report does not
    // end its wait early.
    bool online;
    bool dataValid;
    double gross;
};

// One step of the link's own rhythm: the due poll, or else the due time-out.
void pump(TTransmission &link)
{
    // When the poll timer does not fire, the step goes to the time-out instead, so a pending
    // request is never followed by a second request in the same step.
    if (!link.PollTimer->Fire())
        link.TimeoutTimer->Fire();
}
} // namespace

// Polls the way the station does, one request per answer (or per half second without one; a
// time-out's report is no answer) until the condition holds. Polling faster than the indicator answers would pair the replies
// of a net/tare driver with the wrong request, which the station's 300 ms cycle never does.
#define PUMP_UNTIL(link, events, condition)                                                        \
    do {                                                                                           \
        for (int cycle_ = 0; cycle_ < 40 && !(condition); ++cycle_) {                              \
            const qsizetype seen_ = (events).size();                                               \
            pump(*(link));                                                                         \
            (void)QTest::qWaitFor(                                                                 \
                [&] { return ((events).size() > seen_ && (events).last().online) || (condition); }, \
                500);                                                                              \
        }                                                                                          \
        QVERIFY(condition);                                                                        \
    } while (false)

// The drivers of the outside makers' indicators live over a pseudo-terminal pair against
// the simulator playing each indicator: the requests of whole cycles, the values, the
// response time-out. Timers are fired by the test.
class TestOutsideLinks : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void requestCycle_data();
    void requestCycle();
    void netAndTareInTurn();
    void decimalsThenWeight();
    void modbusRegistersAndZero();
    void outOfRangeLive_data();
    void outOfRangeLive();
    void silentIndicator_data();
    void silentIndicator();
    void pollOnClosedPort_data();
    void pollOnClosedPort();
    void satisCountSurvivesTheTimeout();
    void printKey();
    void craneLinkLogs();

private:
    std::unique_ptr<TTransmission> openLink(int type, IndicatorDisplay *display = nullptr);

    // Created fresh for each test; craneLinkLogs reads the day's crane log from it.
    std::unique_ptr<TestDataDir> m_data;
    std::unique_ptr<ManualLinkTimers> m_manual;
    std::unique_ptr<PtyPair> m_pty;
    std::unique_ptr<IndicatorSimulator> m_indicator;
    // Every OnData report of the link made by openLink, in arrival order; tests wait on its size
    // to know that an answer was applied.
    QList<Event> m_events;
};

void TestOutsideLinks::init()
{
    // Cleared first so the event counts each test waits for start from zero.
    m_events.clear();
    m_data = std::make_unique<TestDataDir>();
    m_manual = std::make_unique<ManualLinkTimers>();
    m_pty = std::make_unique<PtyPair>();
    // A failed start stops init here, and the test body does not run against a half-built fixture.
    QVERIFY2(m_pty->start(), qPrintable(m_pty->errorString()));
    m_indicator = std::make_unique<IndicatorSimulator>();
    // The simulator takes the indicator end; openLink gives the station end to the driver.
    QVERIFY2(m_indicator->openSerial(m_pty->indicatorPath()), qPrintable(m_indicator->errorString()));
}

void TestOutsideLinks::cleanup()
{
    // Torn down in reverse order of creation, so the simulator lets go of its end before the
    // terminal pair is destroyed.
    m_indicator.reset();
    m_pty.reset();
    m_manual.reset();
    m_data.reset();
}

// The type's driver on the station's end, opened, with the simulator playing the display
// (which the test may change between cycles).
std::unique_ptr<TTransmission> TestOutsideLinks::openLink(int type, IndicatorDisplay *display)
{
    // Connection kind 1; only a driver that casts to TSerialTransmission is usable here, and
    // anything else yields nullptr, which each test's QVERIFY(link) turns into a failure.
    auto link = TManagerScaleTransmission::CreateDriver(type, 1);
    auto *serial = qobject_cast<TSerialTransmission *>(link.get());
    if (!serial)
        return nullptr;
    serial->PortName = m_pty->stationPath();
    TTransmission *raw = link.get();
    // Captures the raw pointer rather than the unique_ptr, because the unique_ptr is moved out to
    // the caller on return; the callback lives on the link and so never outlives it.
    link->OnData = [this, raw] { m_events.append({raw->Online, raw->DataValid, raw->Gross}); };
    if (display) {
        link->Precision = display->decimals; // as the factory sets it from the scale's accuracy
        const IndicatorProtocol *protocol = findIndicatorProtocol(type);
        if (!protocol)
            return nullptr;
        // The simulator reads *display through this lambda when it answers, so values the test
        // changes between cycles show in later answers; display must outlive the link. Without a
        // display nothing is played, and the test sends the indicator's bytes itself.
        protocol->play(*m_indicator, [display] { return *display; }, false, 20);
    }
    // A port that fails to open yields nullptr as well, so the caller checks one pointer for every
    // failure.
    if (!link->Open())
        return nullptr;
    return link;
}

void TestOutsideLinks::requestCycle_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("asks"); // per cycle: r read, z zero, t tare
    QTest::addColumn<QList<QByteArray>>("requests");
    using namespace OutsideProtocols;
    // Each row gives the type, one ask letter per cycle, and the exact bytes the indicator must
    // receive in that cycle; for this type a zero or tare request replaces that cycle's read.
    QTest::addRow("IHG TMI") << 24 << QByteArray("rztr") << QList<QByteArray>{"R\n\r", "Z\n\r", "T\n\r", "R\n\r"};
    // Plain reads alternate between two requests, and a zero or tare takes a cycle without
    // resetting the alternation: the read before ZER is RDN and the one after it is RDT.
    QTest::addRow("Caisun") << 25 << QByteArray("rrrzrtr")
                            << QList<QByteArray>{caisunRequest("RDN", 0), caisunRequest("RDT", 0),
                                                 caisunRequest("RDN", 0), caisunRequest("ZER", 0),
                                                 caisunRequest("RDT", 0), caisunRequest("TAR", 0),
                                                 caisunRequest("RDT", 0)};
    // Here the command and the read go out together in one request, as "ZR" and "TR".
    QTest::addRow("TScale BWS-M") << 27 << QByteArray("rztr") << QList<QByteArray>{"R", "ZR", "TR", "R"};
    const QByteArray read = modbusRequest(QByteArray::fromHex("010300060008"));
    const QByteArray zero = modbusRequest(QByteArray::fromHex("011000050001020064"));
    // A tare ask still yields the read request, so this type sends no tare command in the cycle.
    QTest::addRow("Laumas Modbus") << 37 << QByteArray("rzrt") << QList<QByteArray>{read, zero, read, read};
    QTest::addRow("Laumas ASCII") << 38 << QByteArray("rrrzr")
                                  << QList<QByteArray>{"$01D45\r", "$01n6F\r", "$01D45\r", "$01ZERO03\r", "$01n6F\r"};
}

// Each cycle's request, as the indicator receives it, with the indicator answering.
void TestOutsideLinks::requestCycle()
{
    QFETCH(int, type);
    QFETCH(QByteArray, asks);
    QFETCH(QList<QByteArray>, requests);
    IndicatorDisplay display;
    display.kind = "NT";
    display.weight = 12.5;
    display.tare = 2.5;
    display.decimals = 1;
    auto link = openLink(type, &display);
    QVERIFY(link);
    for (int i = 0; i < asks.size(); ++i) {
        link->ZeroRequest = asks.at(i) == 'z';
        link->TareRequest = asks.at(i) == 't';
        m_indicator->clearReceived();
        const qsizetype before = m_events.size();
        // If the poll timer does not fire, Poll sends the request directly; either way exactly one
        // request goes out per cycle.
        QVERIFY(link->PollTimer->Fire() || link->Poll());
        // Waiting for the answer's event before the next cycle keeps each reply paired with its
        // own request.
        QTRY_COMPARE(m_events.size(), before + 1);
        // Compared as spaced hex so that a mismatch prints readable bytes.
        QCOMPARE(m_indicator->received().toHex(' '), requests.at(i).toHex(' '));
        // A zero request is cleared once it is sent, so it is not repeated on the next cycle.
        if (asks.at(i) == 'z')
            QVERIFY(!link->ZeroRequest);
        QVERIFY(m_events.last().online);
    }
}

// Type 25 reads net and tare in turn and derives the gross from both: the first answer gives Net
// 10 and Gross 10 with no tare known yet, the tare answer gives Gross 10 + 2.5 = 12.5, and a net
// of 20 then gives 20 + 2.5 = 22.5 from the stored tare.
void TestOutsideLinks::netAndTareInTurn()
{
    IndicatorDisplay display;
    display.weight = 10;
    display.tare = 2.5;
    display.decimals = 1;
    auto link = openLink(25, &display);
    QVERIFY(link);
    QVERIFY(link->PollTimer->Fire());
    QTRY_COMPARE(m_events.size(), 1);
    QCOMPARE(link->Net, 10.0);
    QCOMPARE(link->Gross, 10.0);
    QVERIFY(link->PollTimer->Fire());
    QTRY_COMPARE(m_events.size(), 2);
    QCOMPARE(link->Tare, 2.5);
    QCOMPARE(link->Gross, 12.5);
    display.weight = 20;
    QVERIFY(link->PollTimer->Fire());
    QTRY_COMPARE(m_events.size(), 3);
    QCOMPARE(link->Net, 20.0);
    QCOMPARE(link->Gross, 22.5);
    QVERIFY(link->DataValid);
}

// Type 38 reads the decimals first and the weight next. The first answer leaves DataValid false;
// the decimals change to 2 shows in the third cycle and the new weight in the fourth.
void TestOutsideLinks::decimalsThenWeight()
{
    IndicatorDisplay display;
    display.kind = "NT";
    display.weight = 1234.5;
    display.decimals = 1;
    auto link = openLink(38, &display);
    QVERIFY(link);
    QVERIFY(link->PollTimer->Fire());
    QTRY_COMPARE(m_events.size(), 1);
    // openLink already set Precision to 1, so only the later change to 2 proves that the decimals
    // are read from the indicator.
    QCOMPARE(link->Precision, 1);
    QVERIFY(!link->DataValid); // nothing weighed yet
    QVERIFY(link->PollTimer->Fire());
    QTRY_COMPARE(m_events.size(), 2);
    QVERIFY(link->DataValid);
    QCOMPARE(link->Net, 1234.5);
    display.decimals = 2;
    display.weight = 12.34;
    QVERIFY(link->PollTimer->Fire());
    QTRY_COMPARE(m_events.size(), 3);
    QCOMPARE(link->Precision, 2);
    QVERIFY(link->PollTimer->Fire());
    QTRY_COMPARE(m_events.size(), 4);
    QCOMPARE(link->Net, 12.34);
}

// One answer carries gross, tare, decimals and state together: gross 1500.25 less tare 300 gives
// Net 1200.25, and kind "GS" gives ValueKind 2.
void TestOutsideLinks::modbusRegistersAndZero()
{
    IndicatorDisplay display;
    display.kind = "GS";
    display.weight = 1500.25;
    display.tare = 300;
    display.decimals = 2;
    auto link = openLink(37, &display);
    QVERIFY(link);
    QVERIFY(link->PollTimer->Fire());
    QTRY_COMPARE(m_events.size(), 1);
    QCOMPARE(link->Precision, 2);
    QCOMPARE(link->Gross, 1500.25);
    QCOMPARE(link->Net, 1200.25);
    QCOMPARE(link->Tare, 300.0);
    QCOMPARE(link->ValueKind, 2);
    QVERIFY(link->Stable);
    link->ZeroRequest = true;
    QVERIFY(link->PollTimer->Fire());
    QTRY_COMPARE(m_events.size(), 2);
    // After the zero's acknowledgement LastCommand reads 1, the value a plain read leaves in the
    // polled drivers' request table.
    QCOMPARE(link->LastCommand, quint8(1));
    QCOMPARE(link->Gross, 1500.25); // the acknowledgement carries no weight
}

void TestOutsideLinks::outOfRangeLive_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("records"); // how many frames until out of range is reported
    for (int type : {23, 24, 25, 29, 33, 34, 35, 36, 37, 38, 50})
        QTest::addRow("type %d", type) << type << 1;
    // Type 30 reports out of range only after four frames, so the loop below allows records + 2
    // polls.
    QTest::addRow("type 30") << 30 << 4;
}

void TestOutsideLinks::outOfRangeLive()
{
    QFETCH(int, type);
    QFETCH(int, records);
    IndicatorDisplay display;
    display.kind = "NT";
    display.weight = 100;
    display.decimals = 1;
    auto link = openLink(type, &display);
    QVERIFY(link);
    // A valid reading of 100 is reached first, so the overload seen afterwards comes from the
    // status change alone.
    PUMP_UNTIL(link, m_events, link->DataValid && link->Net == 100.0);
    QVERIFY(!link->Overload);
    display.status = "OL";
    // Polls one frame at a time and stops at the first overload, so the count of frames is checked
    // against the row's records.
    for (int i = 0; i < records + 2 && !link->Overload; ++i) {
        const qsizetype before = m_events.size();
        link->PollTimer->Fire();
        QTRY_VERIFY(m_events.size() > before);
    }
    QVERIFY(link->Overload);
    // An overload clears DataValid and Stable along with it.
    QVERIFY(!link->DataValid);
    QVERIFY(!link->Stable);
    display.status = "ST";
    // An "ST" status again brings the link out of overload with valid data.
    PUMP_UNTIL(link, m_events, !link->Overload && link->DataValid);
}

void TestOutsideLinks::silentIndicator_data()
{
    QTest::addColumn<int>("type");
    // True for the types that keep DataValid when the silence is reported, while clearing their
    // weights.
    QTest::addColumn<bool>("keepsDataValid");
    for (int type : {23, 24, 25, 26, 27, 28, 29, 30, 37, 38})
        QTest::addRow("type %d", type) << type << false;
    for (int type : {33, 34, 35, 36, 50})
        QTest::addRow("type %d", type) << type << true;
}

// Three silent periods are retried quietly; the fourth and every later one is reported,
// then the values are cleared; a frame brings the link back.
void TestOutsideLinks::silentIndicator()
{
    QFETCH(int, type);
    QFETCH(bool, keepsDataValid);
    IndicatorDisplay display;
    display.kind = "NT";
    display.weight = 50;
    display.decimals = 1;
    auto link = openLink(type, &display);
    QVERIFY(link);
    // Type 50 waits 3000 ms for an answer, and every other type here waits 1500 ms.
    QCOMPARE(link->TimeoutTimer->Interval(), type == 50 ? 3000 : 1500);
    // Pumped only until the weight is there, so no request is left unanswered.
    PUMP_UNTIL(link, m_events, link->DataValid && link->Net == 50.0);
    m_indicator->setSilent(true);
    QTest::qWait(60); // what was under way arrives
    const qsizetype before = m_events.size();
    // This request goes unanswered; each of the next three time-outs raises RetryCount from 1 to 3
    // without any event.
    link->PollTimer->Fire();
    for (int i = 1; i <= 3; ++i) {
        QVERIFY(link->TimeoutTimer->Fire());
        QVERIFY(!link->Online);
        QCOMPARE(link->RetryCount, i);
    }
    QCOMPARE(m_events.size(), before);
    const double last = link->Gross;
    QVERIFY(last != 0);
    // The fourth time-out is the first to be reported, carrying the last gross before the values
    // are cleared.
    QVERIFY(link->TimeoutTimer->Fire());
    QCOMPARE(m_events.size(), before + 1);
    QVERIFY(!m_events.last().online);
    QCOMPARE(m_events.last().gross, last); // the listener still sees the last weight, cleared right after
    QCOMPARE(link->Gross, 0.0);
    QCOMPARE(link->Net, 0.0);
    QCOMPARE(link->DataValid, keepsDataValid);
    // Every later silent period is reported too, one event per time-out.
    QVERIFY(link->TimeoutTimer->Fire());
    QCOMPARE(m_events.size(), before + 2);

    m_indicator->setSilent(false);
    PUMP_UNTIL(link, m_events, link->Online && link->DataValid && link->Net == 50.0);
    // The first answer after the silence sets RetryCount back to 0.
    QCOMPARE(link->RetryCount, 0);
}

void TestOutsideLinks::pollOnClosedPort_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("arms");
    for (int type : {23, 24, 25, 26, 27, 28, 29, 30, 37, 38})
        QTest::addRow("type %d", type) << type << false;
    for (int type : {33, 34, 35, 36, 50})
        QTest::addRow("type %d", type) << type << true;
    QTest::addRow("type 39") << 39 << false;
}

void TestOutsideLinks::pollOnClosedPort()
{
    QFETCH(int, type);
    QFETCH(bool, arms);
    // The driver is never opened, so Poll has no port to write to.
    auto link = TManagerScaleTransmission::CreateDriver(type, 1);
    QVERIFY(link);
    QVERIFY(!link->Poll());
    // Types 33 to 36 and 50 arm the time-out even on a failed poll; the others and type 39 leave
    // it off.
    QCOMPARE(link->TimeoutTimer->Enabled(), arms);
    QTest::qWait(20);
    QVERIFY(m_indicator->received().isEmpty());
}

void TestOutsideLinks::satisCountSurvivesTheTimeout()
{
    // No display is played; the test writes type 30's frames itself.
    auto link = openLink(30);
    QVERIFY(link);
    QVERIFY(link->PollTimer->Fire());
    const QByteArray noNumber = "  ------kg\r\n";
    // Three frames without a number are counted but not yet reported as out of range.
    m_indicator->send(noNumber + noNumber + noNumber);
    QTRY_COMPARE(m_events.size(), 3);
    QVERIFY(!link->Overload);
    QVERIFY(link->PollTimer->Fire());
    // Four time-outs in a row still leave FailCount at 3, so the count is not reset by a silence.
    for (int i = 0; i < 4; ++i)
        QVERIFY(link->TimeoutTimer->Fire());
    QCOMPARE(link->property("FailCount").toLongLong(), 3);
    m_indicator->send(noNumber);
    // Events: the three frames, the fourth time-out's report and this frame, making 5; this fourth
    // numberless frame sets Overload.
    QTRY_COMPARE(m_events.size(), 5);
    QVERIFY(link->Overload);
}

void TestOutsideLinks::printKey()
{
    // Type 39 only listens: it is online as soon as it is open, without any answer.
    auto link = openLink(39);
    QVERIFY(link);
    QVERIFY(link->PrintMode);
    QVERIFY(link->Online);
    // Poll sends nothing and arms no time-out, so a quiet indicator is never reported as lost.
    QVERIFY(!link->Poll());
    QVERIFY(!link->TimeoutTimer->Enabled());
    QTest::qWait(20);
    QVERIFY(m_events.isEmpty());
    IndicatorDisplay display;
    display.weight = -750.5;
    display.decimals = 1;
    // A line the indicator sends on its own is applied as a stable reading, with its negative sign
    // kept.
    m_indicator->send(OutsideProtocols::axisLine(display));
    QTRY_COMPARE(m_events.size(), 1);
    QVERIFY(m_events.at(0).online);
    QCOMPARE(link->Gross, -750.5);
    QVERIFY(link->Stable);
    QVERIFY(!link->TimeoutTimer->Enabled());
    QVERIFY(m_indicator->received().isEmpty());
    link->Close();
    QVERIFY(!link->Online);
}

void TestOutsideLinks::craneLinkLogs()
{
    IndicatorDisplay display;
    display.weight = 3200;
    display.decimals = 0;
    // Type 50 with no display played: the test sends the record that carries crane number 3.
    auto link = openLink(50);
    QVERIFY(link);
    QVERIFY(link->PollTimer->Fire());
    m_indicator->send(OutsideProtocols::craneRecord(display, 3));
    QTRY_COMPARE(m_events.size(), 1);
    QCOMPARE(link->Gross, 3200.0);
    QCOMPARE(link->ValueKind, 1);
    // Each received record is also written to the day's crane log under the test data directory.
    QVERIFY(TestDataDir::readFile(TAppLogs::CraneLogFile(Clock::now())).contains("FReceiveData_A: Crane 3,"));
    link->Close();
    QVERIFY(!link->Online);
    QVERIFY(link->DataValid); // Close leaves it
}

TARVALO_TEST_MAIN(TestOutsideLinks)
#include "tst_outsidelinks.moc"
