/*
 * Drives the line-frame scale drivers end to end against the indicator simulator, over a
 * pseudo-terminal pair and over loopback TCP. init builds manual link timers, the pty pair and a
 * simulator on the pty's indicator end before every test. Most tests therefore fire PollTimer and
 * TimeoutTimer themselves, while the tests that reset m_manual first open their link with real
 * timers. openSerial puts a driver from makeDovrelDriver on the station end and hooks record,
 * which snapshots Online, DataValid and Gross into m_events at every OnData call. Each test then
 * checks those snapshots, the link's own fields and the bytes the simulator received.
 */
#include "dovrelmakers.h"
#include "scales/cManagerScaleTransmission.h"
#include "indicatorsim/indicatorprotocols.h"
#include "indicatorsim/indicatorsimulator.h"
#include "support/linktimers.h"
#include "indicatorsim/ptypair.h"
#include "support/testmain.h"

#include <QTest>

#include <algorithm>
#include <cmath>

namespace {
// A snapshot of the link taken inside OnData, so a test sees the values the listener saw even when
// the driver changes them right after the report.
struct Event
{
    bool online;
    bool dataValid;
    double gross;
};
} // namespace

// The line-frame drivers live: over a pseudo-terminal pair and over loopback TCP,
// against the indicator simulator. Timers are fired by the test.
class TestDovrelLinks : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void streamOverPty_data();
    void streamOverPty();
    void commandRequestBytes_data();
    void commandRequestBytes();
    void commandPollOnClosedPort();
    void silentIndicatorThenBack_data();
    void silentIndicatorThenBack();
    void printModeOverPty_data();
    void printModeOverPty();
    void streamOverTcp();
    void silentTcpIndicatorThenBack();
    void garbageDoesNotKeepTheWeight_data();
    void garbageDoesNotKeepTheWeight();
    void exponentIsNoWeight_data();
    void exponentIsNoWeight();
    void closeInsideTheEvent_data();
    void closeInsideTheEvent();
    void closeInsideTheEventOverTcp();
    void closeInsideTheLossEvent();
    void pollDropsOnlyAStaleLine_data();
    void pollDropsOnlyAStaleLine();
    void pacedStreamLosesNoFrame_data();
    void pacedStreamLosesNoFrame();
    void everyPlayableTypeOverPty_data();
    void everyPlayableTypeOverPty();

private:
    // Returns null when the named driver is not a serial one or its port will not open, and the
    // caller's QVERIFY turns that into a failure.
    std::unique_ptr<TTransmission> openSerial(const QString &driver);
    void record(TTransmission &link);

    // Kept alive through a test so link timers fire only when the test calls Fire; resetting it
    // before a link is opened gives that link real timers.
    std::unique_ptr<ManualLinkTimers> m_manual;
    std::unique_ptr<PtyPair> m_pty;
    std::unique_ptr<IndicatorSimulator> m_indicator;
    // Filled by record in report order and cleared in init, so indexes count reports of the
    // current test only.
    QList<Event> m_events;
};

// QVERIFY2 returns from init on failure, so a pty or simulator that cannot open aborts the test
// with its own error string.
void TestDovrelLinks::init()
{
    m_events.clear();
    m_manual = std::make_unique<ManualLinkTimers>();
    m_pty = std::make_unique<PtyPair>();
    QVERIFY2(m_pty->start(), qPrintable(m_pty->errorString()));
    m_indicator = std::make_unique<IndicatorSimulator>();
    QVERIFY2(m_indicator->openSerial(m_pty->indicatorPath()), qPrintable(m_indicator->errorString()));
}

// Tears down in reverse order of creation: the simulator on the indicator end, then the pty pair,
// then the timers.
void TestDovrelLinks::cleanup()
{
    m_indicator.reset();
    m_pty.reset();
    m_manual.reset();
}

void TestDovrelLinks::record(TTransmission &link)
{
    // Captures the link by reference, so the link must outlive the handler; tests that later
    // assign their own OnData stop recording into m_events.
    link.OnData = [this, &link] { m_events.append({link.Online, link.DataValid, link.Gross}); };
}

std::unique_ptr<TTransmission> TestDovrelLinks::openSerial(const QString &driver)
{
    auto link = makeDovrelDriver(driver);
    auto *serial = qobject_cast<TSerialTransmission *>(link.get());
    if (!serial)
        return nullptr;
    // The station end must be set before Open, which opens the port by this name.
    serial->PortName = m_pty->stationPath();
    record(*link);
    if (!link->Open())
        return nullptr;
    return link;
}

void TestDovrelLinks::streamOverPty_data()
{
    QTest::addColumn<QString>("driver");
    for (const char *d : {"TSerialDovrel_Cont", "TSerialDovrel_Q322_Cont", "TSerialDovrel_Q322_Cont_Gross",
                          "TSerialDovrel_Q322_Cont_Net", "TSerialDovrel_Q321_Cont", "TSerialDovrel_Q321_Cont_Gross",
                          "TSerialDovrel_Q321_Cont_Net", "TSerialDovrel_Q350_Cont"})
        QTest::addRow("%s", d) << QString(d);
}

void TestDovrelLinks::streamOverPty()
{
    QFETCH(QString, driver);
    auto link = openSerial(driver);
    QVERIFY(link);
    // For a continuous driver a poll writes nothing and only arms the time-out, which a frame must
    // beat.
    QVERIFY(link->PollTimer->Fire());
    QVERIFY(link->TimeoutTimer->Enabled());
    QVERIFY(m_indicator->received().isEmpty()); // continuous: nothing is asked
    m_indicator->send(IndicatorSimulator::dovrelLine("US", "GS", 1200));
    // The first frame disarms the time-out and re-arms the poll; its US status leaves Stable
    // false.
    QTRY_COMPARE(m_events.size(), 1);
    QVERIFY(m_events.at(0).online);
    QVERIFY(!link->TimeoutTimer->Enabled());
    QVERIFY(link->PollTimer->Enabled());
    QVERIFY(!link->Stable);
    m_indicator->send(IndicatorSimulator::dovrelLine("ST", "GS", 1250.5));
    QTRY_COMPARE(m_events.size(), 2);
    QVERIFY(link->Stable);
    QCOMPARE(link->Gross, 1250.5);
    QCOMPARE(link->Net, 1250.5);
    // Gross and net both take the value of a GS line, and ValueKind is 2 for it, while the NT
    // reply in commandRequestBytes gives 1.
    QCOMPARE(link->ValueKind, 2);
    QVERIFY(link->PollTimer->Fire()); // the next poll empties what is left
    QVERIFY(link->Buffer.isEmpty());
    QVERIFY(m_indicator->received().isEmpty());
}

void TestDovrelLinks::commandRequestBytes_data()
{
    QTest::addColumn<QString>("driver");
    QTest::addRow("Q-322") << QString("TSerialDovrel_Q322_CommandMode");
    QTest::addRow("Q-321") << QString("TSerialDovrel_Q321_CommandMode");
}

void TestDovrelLinks::commandRequestBytes()
{
    QFETCH(QString, driver);
    // The simulator answers each RW request with one stable NT line of 75.25.
    m_indicator->setReply("RW\r\n", IndicatorSimulator::dovrelLine("ST", "NT", 75.25));
    auto link = openSerial(driver);
    QVERIFY(link);
    link->ZeroRequest = true; // not supported: never looked at
    link->TareRequest = true;
    QVERIFY(link->PollTimer->Fire());
    QTRY_COMPARE(m_events.size(), 1);
    QCOMPARE(m_indicator->received(), QByteArray("RW\r\n"));
    QVERIFY(m_events.at(0).online);
    QCOMPARE(link->Net, 75.25);
    QCOMPARE(link->ValueKind, 1);
    QCOMPARE(link->LastCommand, quint8(1));
    QVERIFY(link->TareRequest);
    QVERIFY(link->PollTimer->Fire());
    QTRY_COMPARE(m_events.size(), 2);
    // Each poll writes exactly one request: two polls, two RW lines, and nothing for the pending
    // tare.
    QCOMPARE(m_indicator->received(), QByteArray("RW\r\nRW\r\n"));
}

void TestDovrelLinks::commandPollOnClosedPort()
{
    auto link = makeDovrelDriver("TSerialDovrel_Q322_CommandMode");
    // The link was never opened: Poll fails, writes nothing and arms the time-out instead.
    QVERIFY(!link->Poll());
    QVERIFY(link->TimeoutTimer->Enabled()); // the time-out then opens the port
    // Gives any stray write time to reach the simulator before checking that none came.
    QTest::qWait(20);
    QVERIFY(m_indicator->received().isEmpty());
}

void TestDovrelLinks::silentIndicatorThenBack_data()
{
    QTest::addColumn<QString>("driver");
    QTest::addColumn<bool>("asks");
    QTest::addRow("continuous") << QString("TSerialDovrel_Q322_Cont") << false;
    QTest::addRow("end-anchored") << QString("TSerialDovrel_Q350_Cont") << false;
    // Only the command-mode driver writes RW on each poll; for the others the test sends the frame
    // itself.
    QTest::addRow("command") << QString("TSerialDovrel_Q322_CommandMode") << true;
}

void TestDovrelLinks::silentIndicatorThenBack()
{
    QFETCH(QString, driver);
    QFETCH(bool, asks);
    const QByteArray good = IndicatorSimulator::dovrelLine("ST", "GS", 500);
    m_indicator->setReply("RW\r\n", good);
    auto link = openSerial(driver);
    QVERIFY(link);
    QVERIFY(link->PollTimer->Fire());
    if (!asks)
        m_indicator->send(good);
    QTRY_COMPARE(m_events.size(), 1);
    QCOMPARE(link->Gross, 500.0);

    m_indicator->setSilent(true); // switched off
    QVERIFY(link->PollTimer->Fire());
    // The first three time-outs only count retries: Online drops at once, but nothing is reported
    // and the last gross stays.
    for (int i = 1; i <= 3; ++i) {
        QVERIFY(link->TimeoutTimer->Fire());
        QCOMPARE(link->RetryCount, i);
        QVERIFY(!link->Online);
        QVERIFY(link->TimeoutTimer->Enabled()); // the poll armed it again
    }
    QCOMPARE(m_events.size(), 1);
    QCOMPARE(link->Gross, 500.0);

    QVERIFY(link->TimeoutTimer->Fire()); // the fourth
    QCOMPARE(m_events.size(), 2);
    QVERIFY(!m_events.at(1).online);
    QCOMPARE(m_events.at(1).gross, 500.0); // the listener still sees the last values ...
    QCOMPARE(link->Gross, 0.0);            // ... which are cleared right after
    QCOMPARE(link->Net, 0.0);
    QVERIFY(link->DataValid); // these drivers keep it
    // After the loss, each further time-out reports offline again while RetryCount stays capped at
    // 3.
    for (int i = 3; i <= 5; ++i) {
        QVERIFY(link->TimeoutTimer->Fire());
        QCOMPARE(m_events.size(), i);
        QVERIFY(!m_events.last().online);
        QCOMPARE(link->RetryCount, 3);
    }
    // Nine requests for the command driver: two poll fires plus seven time-outs so far, each of
    // which polls again.
    if (asks)
        QTRY_COMPARE(m_indicator->received(), QByteArray("RW\r\n").repeated(9));
    else
        QVERIFY(m_indicator->received().isEmpty());

    m_indicator->setSilent(false); // back
    // With the indicator back, this time-out still reports offline first, making six events; the
    // frame that follows brings the seventh with Online already true.
    QVERIFY(link->TimeoutTimer->Fire());
    QCOMPARE(m_events.size(), 6);
    if (!asks)
        m_indicator->send(IndicatorSimulator::dovrelLine("ST", "GS", 510));
    QTRY_COMPARE(m_events.size(), 7);
    QVERIFY(m_events.last().online); // online before the listener hears of the frame
    QCOMPARE(link->RetryCount, 0);
    QVERIFY(link->PollTimer->Enabled());
    QVERIFY(!link->TimeoutTimer->Enabled());
}

void TestDovrelLinks::printModeOverPty_data()
{
    QTest::addColumn<QString>("driver");
    QTest::addRow("Q-310") << QString("TSerialDovrel_Q310_PrintMode");
    QTest::addRow("Q-322") << QString("TSerialDovrel_Q322_PrintMode");
}

void TestDovrelLinks::printModeOverPty()
{
    QFETCH(QString, driver);
    auto link = openSerial(driver);
    QVERIFY(link);
    // Print mode is online from Open and never asks: Poll returns false without arming a time-out,
    // so silence is not a loss.
    QVERIFY(link->PrintMode);
    QVERIFY(link->Online); // online from the open on
    QVERIFY(link->PollTimer->Fire());
    QVERIFY(!link->Poll());
    QVERIFY(!link->TimeoutTimer->Enabled());
    QTest::qWait(20);
    QVERIFY(m_events.isEmpty());
    QVERIFY(m_indicator->received().isEmpty());
    QVERIFY(link->Online);

    m_indicator->send(IndicatorSimulator::dovrelLine("ST", "GS", 3120));
    QTRY_COMPARE(m_events.size(), 1);
    QVERIFY(m_events.at(0).online);
    QCOMPARE(link->Gross, 3120.0);
    QVERIFY(link->Stable);
    // A line of dashes sets Overload but keeps the link online.
    m_indicator->send("OL,GS, -------kg\r\n");
    QTRY_COMPARE(m_events.size(), 2);
    QVERIFY(link->Overload);
    QVERIFY(!link->TimeoutTimer->Enabled());
    QVERIFY(link->Online);
    link->Close();
    QVERIFY(!link->Online);
}

void TestDovrelLinks::streamOverTcp()
{
    IndicatorSimulator indicator;
    QVERIFY(indicator.listen());
    // The TCP driver connects asynchronously, so the test waits for the poll timer and for the
    // simulator's client before polling.
    TTcpIPDovrel_Q310_Cont link;
    link.SetHost("127.0.0.1");
    link.SetPort(indicator.tcpPort());
    record(link);
    QVERIFY(link.Open());
    QTRY_VERIFY(link.PollTimer->Enabled());
    QTRY_COMPARE(indicator.clientCount(), 1);
    QVERIFY(link.PollTimer->Fire());
    QVERIFY(link.TimeoutTimer->Enabled());
    // split across two writes
    const QByteArray frame = IndicatorSimulator::dovrelLine("ST", "GS", -1234.5, 2, 8);
    // Cut after 9 bytes: the head waits in Buffer with the time-out still armed, and only the tail
    // completes the line.
    indicator.send(frame.left(9));
    QTRY_COMPARE(link.Buffer, frame.left(9));
    QVERIFY(link.TimeoutTimer->Enabled());
    indicator.send(frame.mid(9));
    QTRY_COMPARE(m_events.size(), 1);
    QVERIFY(m_events.at(0).online);
    QCOMPARE(link.Gross, -1234.5);
    QVERIFY(link.Stable);
    QVERIFY(indicator.received().isEmpty());
}

void TestDovrelLinks::silentTcpIndicatorThenBack()
{
    IndicatorSimulator indicator;
    QVERIFY(indicator.listen());
    TTcpIPDovrel_Q310_Cont link;
    link.SetHost("127.0.0.1");
    link.SetPort(indicator.tcpPort());
    record(link);
    QVERIFY(link.Open());
    QTRY_VERIFY(link.IsConnected());
    QVERIFY(link.PollTimer->Fire());
    indicator.send(IndicatorSimulator::dovrelLine("ST", "GS", 900, 2, 8));
    QTRY_COMPARE(m_events.size(), 1);

    indicator.setSilent(true);
    QVERIFY(link.PollTimer->Fire());
    for (int i = 1; i <= 3; ++i) {
        QVERIFY(link.TimeoutTimer->Fire());
        QCOMPARE(link.RetryCount, i);
        QVERIFY(!link.Online);
        QVERIFY(link.TimeoutTimer->Enabled());
    }
    QCOMPARE(m_events.size(), 1);

    QVERIFY(link.TimeoutTimer->Fire()); // the fourth: reported, cleared, closed
    QCOMPARE(m_events.size(), 2);
    QVERIFY(!m_events.at(1).online);
    QCOMPARE(m_events.at(1).gross, 900.0);
    // Unlike the serial drivers above, the TCP driver clears DataValid on loss and drops the
    // socket, leaving the time-out armed to reconnect.
    QVERIFY(!link.DataValid);
    QCOMPARE(link.Gross, 0.0);
    QCOMPARE(link.Socket->state(), TcpLink::State::Unconnected);
    QVERIFY(link.TimeoutTimer->Enabled());

    QVERIFY(link.TimeoutTimer->Fire()); // the fifth reconnects and reports again
    QCOMPARE(m_events.size(), 3);
    QVERIFY(!m_events.at(2).online);
    QTRY_VERIFY(link.IsConnected());
    // A new connection alone is not online; that waits for the next frame.
    QVERIFY(!link.Online);

    indicator.setSilent(false);
    QVERIFY(link.PollTimer->Fire());
    indicator.send(IndicatorSimulator::dovrelLine("US", "GS", 910, 2, 8));
    QTRY_COMPARE(m_events.size(), 4);
    QVERIFY(m_events.at(3).online);
    QVERIFY(m_events.at(3).dataValid);
    QCOMPARE(link.Gross, 910.0);
}

void TestDovrelLinks::garbageDoesNotKeepTheWeight_data()
{
    QTest::addColumn<QString>("driver");
    QTest::addColumn<QByteArray>("garbage");
    const QList<std::pair<const char *, QByteArray>> garbage = {
        {"noise lines", "#?!*%&/()=?#?!\r\n"},
        {"bytes without a line end", "xxxxxxxxxxx"},
        {"broken-off lines", "ST,GS,   12"},
        {"lines too short", "ST,GS,1\r\n"},
    };
    // Each garbage kind runs against a continuous, an end-anchored and a command driver: 3 × 4 =
    // 12 rows.
    for (const char *d : {"TSerialDovrel_Q322_Cont", "TSerialDovrel_Q350_Cont", "TSerialDovrel_Q322_CommandMode"}) {
        for (const auto &[name, bytes] : garbage)
            QTest::addRow("%s: %s", d, name) << QString(d) << bytes;
    }
}

// Real timers with short periods: an indicator line that keeps delivering bytes but no
// frame must time out like a silent one.
void TestDovrelLinks::garbageDoesNotKeepTheWeight()
{
    QFETCH(QString, driver);
    QFETCH(QByteArray, garbage);
    // Dropping the manual timers before openSerial gives this link real timers.
    m_manual.reset();
    const QByteArray good = IndicatorSimulator::dovrelLine("ST", "GS", 500);
    m_indicator->setReply("RW\r\n", good);
    auto link = openSerial(driver);
    QVERIFY(link);
    // Garbage arrives every 15 ms, well inside the 120 ms time-out, so the loss can only be
    // reported if such bytes never count as a frame.
    link->TimeoutTimer->SetInterval(120);
    link->PollTimer->SetInterval(20);
    const bool asks = driver.contains("CommandMode");
    if (!asks)
        m_indicator->send(good);
    QTRY_VERIFY(!m_events.isEmpty());
    QVERIFY(m_events.last().online);
    QCOMPARE(link->Gross, 500.0);

    m_indicator->clearReplies();
    // The command driver gets the garbage as its reply; the others get it from the stream.
    m_indicator->setReply("RW\r\n", garbage);
    m_indicator->startStreaming(15, [garbage] { return garbage; });
    QTRY_VERIFY_WITH_TIMEOUT(!m_events.last().online, 5000);
    QVERIFY(!link->Online);
    QCOMPARE(link->Gross, 0.0);
    QCOMPARE(link->Net, 0.0);
    // At least the three silent retries must have passed before the loss was reported.
    QVERIFY(link->RetryCount >= 3);
    // Reported again at every further period, however much keeps arriving.
    const qsizetype reported = m_events.size();
    QTRY_VERIFY_WITH_TIMEOUT(m_events.size() > reported, 5000);
    QVERIFY(!m_events.last().online);
    m_indicator->stopStreaming();
}

void TestDovrelLinks::exponentIsNoWeight_data()
{
    QTest::addColumn<QString>("driver");
    QTest::addColumn<QByteArray>("line");
    // Exponent, infinity and NaN spellings, which a general floating-point conversion would accept
    // as numbers.
    for (const char *d : {"TSerialDovrel_Q322_Cont", "TSerialDovrel_Q350_Cont", "TSerialDovrel_Q310_PrintMode"}) {
        QTest::addRow("%s: exponent", d) << QString(d) << QByteArray("ST,GS,+  1e300kg\r\n");
        QTest::addRow("%s: negative exponent", d) << QString(d) << QByteArray("ST,GS,+   1e-3kg\r\n");
        QTest::addRow("%s: infinity", d) << QString(d) << QByteArray("ST,GS,-    infkg\r\n");
        QTest::addRow("%s: NaN", d) << QString(d) << QByteArray("ST,GS,+    NaNkg\r\n");
    }
}

void TestDovrelLinks::exponentIsNoWeight()
{
    QFETCH(QString, driver);
    QFETCH(QByteArray, line);
    auto link = openSerial(driver);
    QVERIFY(link);
    link->PollTimer->Fire();
    m_indicator->send(IndicatorSimulator::dovrelLine("ST", "GS", 42));
    QTRY_COMPARE(m_events.size(), 1);
    QVERIFY(link->DataValid);
    m_indicator->send(line);
    QTRY_COMPARE(m_events.size(), 2);
    // Such a line clears DataValid and zeroes Gross and Net rather than keeping 42 or storing a
    // non-finite value.
    QVERIFY(!link->DataValid);
    QVERIFY(std::isfinite(link->Gross) && std::isfinite(link->Net));
    QCOMPARE(link->Gross, 0.0);
    QCOMPARE(link->Net, 0.0);
}

void TestDovrelLinks::closeInsideTheEvent_data()
{
    QTest::addColumn<QString>("driver");
    QTest::addRow("continuous") << QString("TSerialDovrel_Q322_Cont");
    QTest::addRow("end-anchored") << QString("TSerialDovrel_Q350_Cont");
    QTest::addRow("command") << QString("TSerialDovrel_Q322_CommandMode");
    QTest::addRow("print") << QString("TSerialDovrel_Q310_PrintMode");
}

void TestDovrelLinks::closeInsideTheEvent()
{
    QFETCH(QString, driver);
    // Two frames in one delivery: once the listener has closed the link, the second must not be
    // reported.
    const QByteArray two = IndicatorSimulator::dovrelLine("ST", "GS", 1) + IndicatorSimulator::dovrelLine("ST", "GS", 2);
    m_indicator->setReply("RW\r\n", two);
    auto link = openSerial(driver);
    QVERIFY(link);
    int events = 0;
    // Replaces record's handler, so m_events stays empty in this test.
    link->OnData = [&] {
        ++events;
        link->Close();
    };
    link->PollTimer->Fire();
    if (!driver.contains("CommandMode"))
        m_indicator->send(two);
    QTRY_COMPARE(events, 1);
    // Waits past the second frame's chance to be parsed before checking there was still only one
    // report.
    QTest::qWait(30);
    QCOMPARE(events, 1);
    QVERIFY(!link->Online);
    QVERIFY(!link->IsConnected());
    QVERIFY(!link->PollTimer->Enabled());
    QVERIFY(!link->TimeoutTimer->Enabled());
    // Firing a timer of a closed link does nothing and returns false.
    QVERIFY(!link->PollTimer->Fire());
    QVERIFY(!link->TimeoutTimer->Fire());
    QVERIFY(!link->IsConnected());
}

void TestDovrelLinks::closeInsideTheEventOverTcp()
{
    IndicatorSimulator indicator;
    QVERIFY(indicator.listen());
    TTcpIPDovrel_Q310_Cont link;
    link.SetHost("127.0.0.1");
    link.SetPort(indicator.tcpPort());
    int events = 0;
    link.OnData = [&] {
        ++events;
        link.Close();
    };
    QVERIFY(link.Open());
    QTRY_VERIFY(link.IsConnected());
    QVERIFY(link.PollTimer->Fire());
    indicator.send(IndicatorSimulator::dovrelLine("ST", "GS", 1, 2, 8) + IndicatorSimulator::dovrelLine("ST", "GS", 2, 2, 8));
    QTRY_COMPARE(events, 1);
    QTest::qWait(30);
    QCOMPARE(events, 1);
    QVERIFY(!link.Online);
    QVERIFY(!link.PollTimer->Enabled());
    QVERIFY(!link.TimeoutTimer->Enabled());
    // Closing from the handler also drops the TCP socket.
    QCOMPARE(link.Socket->state(), TcpLink::State::Unconnected);
}

void TestDovrelLinks::closeInsideTheLossEvent()
{
    auto link = openSerial("TSerialDovrel_Q322_Cont");
    QVERIFY(link);
    int events = 0;
    link->OnData = [&] {
        ++events;
        if (!link->Online)
            link->Close();
    };
    QVERIFY(link->PollTimer->Fire());
    // Three time-outs stay silent; the fourth is the reported loss.
    for (int i = 0; i < 3; ++i)
        QVERIFY(link->TimeoutTimer->Fire());
    QCOMPARE(events, 0);
    QVERIFY(link->TimeoutTimer->Fire()); // the loss is reported and the listener closes
    QCOMPARE(events, 1);
    QVERIFY(!link->IsConnected());
    QVERIFY(!link->TimeoutTimer->Enabled()); // no reopen is pending
    QVERIFY(!link->PollTimer->Enabled());
}

void TestDovrelLinks::pollDropsOnlyAStaleLine_data()
{
    QTest::addColumn<QString>("driver");
    QTest::addRow("continuous") << QString("TSerialDovrel_Q322_Cont");
    QTest::addRow("end-anchored") << QString("TSerialDovrel_Q350_Cont");
}

void TestDovrelLinks::pollDropsOnlyAStaleLine()
{
    QFETCH(QString, driver);
    auto link = openSerial(driver);
    QVERIFY(link);
    QVERIFY(link->PollTimer->Fire());
    const QByteArray frame = IndicatorSimulator::dovrelLine("ST", "GS", 77.5);
    m_indicator->send(frame.left(9));
    QTRY_COMPARE(link->Buffer, frame.left(9));
    QVERIFY(link->Poll()); // the line is still arriving: kept
    QCOMPARE(link->Buffer, frame.left(9));
    m_indicator->send(frame.mid(9));
    QTRY_COMPARE(m_events.size(), 1);
    QCOMPARE(link->Gross, 77.5);

    m_indicator->send(frame.left(5));
    QTRY_COMPARE(link->Buffer, frame.left(5));
    // Bytes came since the last poll, so the first poll keeps them; the next, with nothing new,
    // drops them.
    QVERIFY(link->Poll());
    QCOMPARE(link->Buffer, frame.left(5));
    QVERIFY(link->Poll()); // nothing came for a whole poll period: stale
    QVERIFY(link->Buffer.isEmpty());
    m_indicator->send(frame.mid(5)); // the tail alone is no frame, and is dropped
    QTest::qWait(50);
    QCOMPARE(m_events.size(), 1);
    QVERIFY(link->Buffer.isEmpty());
}

void TestDovrelLinks::pacedStreamLosesNoFrame_data()
{
    QTest::addColumn<QString>("driver");
    QTest::addColumn<bool>("presses"); // print mode: one printout per key press
    QTest::addRow("continuous") << QString("TSerialDovrel_Q322_Cont") << false;
    QTest::addRow("Q-321 continuous") << QString("TSerialDovrel_Q321_Cont") << false;
    QTest::addRow("print mode Q-310") << QString("TSerialDovrel_Q310_PrintMode") << true;
    QTest::addRow("print mode Q-322") << QString("TSerialDovrel_Q322_PrintMode") << true;
}

// Real timers: a stream of frames written in reads of every size from 1 to 23 bytes, a
// few milliseconds apart, while the link polls at its own pace. Every frame is reported.
// In print mode a read keeps only its first line, so each printout is a key press of its
// own: it is sent once the one before it was reported.
void TestDovrelLinks::pacedStreamLosesNoFrame()
{
    QFETCH(QString, driver);
    QFETCH(bool, presses);
    m_manual.reset();
    auto link = openSerial(driver);
    QVERIFY(link);
    QList<double> seen;
    link->OnData = [&] {
        if (link->Online && link->DataValid)
            seen << link->Gross;
    };
    QList<double> weights;
    QList<QByteArray> frames;
    // 150 frames of i × 10.5, every third one stable: frame 3 is the ST frame with 31.5.
    for (int i = 1; i <= 150; ++i) {
        weights << i * 10.5;
        frames << IndicatorSimulator::dovrelLine(i % 3 ? "US" : "ST", "GS", i * 10.5);
    }
    const QByteArray stream = frames.join();
    qsizetype at = 0;
    int size = 1;
    qsizetype frameEnd = 0;
    int frame = 0;
    while (at < stream.size()) {
        // In print mode, before a new frame starts, wait until every earlier frame has been
        // reported.
        if (presses && at == frameEnd) {
            QTRY_COMPARE(seen.size(), frame);
            frameEnd += frames.at(frame++).size();
        }
        // Print mode clamps a read to the current frame's end, so no read holds two lines.
        const qsizetype n = presses ? std::min<qsizetype>(size, frameEnd - at) : size;
        m_indicator->send(stream.mid(at, n));
        at += n;
        // Read sizes cycle 1, 2, …, 23 and back to 1, since 23 % 23 + 1 is 1.
        size = size % 23 + 1;
        QTest::qWait(3);
    }
    QTRY_COMPARE(seen.size(), weights.size());
    // Order counts too: every weight in the order sent, none lost or repeated.
    QCOMPARE(seen, weights);
}

void TestDovrelLinks::everyPlayableTypeOverPty_data()
{
    QTest::addColumn<int>("type");
    // The line-frame indicators; every other one is played in the conformance test.
    for (const IndicatorProtocol &p : indicatorProtocols()) {
        // Builds each protocol's driver only to read its class name; types without a driver or
        // without "Dovrel" in the name get no row.
        const auto link = TManagerScaleTransmission::CreateDriver(p.typeId, 1);
        if (link && QByteArray(link->metaObject()->className()).contains("Dovrel"))
            QTest::addRow("type %d", p.typeId) << p.typeId;
    }
}

// Each indicator the simulator can play talks to the driver the factory makes for it.
void TestDovrelLinks::everyPlayableTypeOverPty()
{
    QFETCH(int, type);
    const IndicatorProtocol *protocol = findIndicatorProtocol(type);
    QVERIFY(protocol);
    auto link = TManagerScaleTransmission::CreateDriver(type, 1);
    QVERIFY(link);
    auto *serial = qobject_cast<TSerialTransmission *>(link.get());
    QVERIFY(serial);
    serial->PortName = m_pty->stationPath();
    record(*link);
    IndicatorDisplay display;
    // Fits the narrowest value field of the played indicators (six characters). A printout
    // is a weighing: the tickets that take the tare as gross - net give no negative load.
    const bool print = protocol->mode == IndicatorProtocol::Mode::Print;
    const double weight = print ? 123.5 : -123.5;
    display.weight = weight;
    display.kind = "NT";
    protocol->play(*m_indicator, [&display] { return display; }, false, 20);
    QVERIFY(link->Open());
    QCOMPARE(link->PrintMode, protocol->mode == IndicatorProtocol::Mode::Print);
    link->PollTimer->Fire();
    // A print-mode indicator sends only on a key press, so the test sends one printout.
    if (protocol->mode == IndicatorProtocol::Mode::Print)
        m_indicator->send(protocol->frame(display, false));
    QTRY_VERIFY(!m_events.isEmpty());
    // An indicator read register by register answers its net value within a few polls.
    for (int poll = 0; poll < 5 && !(link->DataValid && link->Net == weight); ++poll) {
        const qsizetype before = m_events.size();
        QVERIFY(link->PollTimer->Fire());
        // Each extra poll must bring a report before the next one is fired.
        QTRY_VERIFY(m_events.size() > before);
    }
    QVERIFY(m_events.last().online);
    QVERIFY(m_events.last().dataValid);
    QCOMPARE(link->Net, weight);
    // ValueKind 1 goes with the NT display kind.
    QCOMPARE(link->ValueKind, 1);
    if (protocol->mode == IndicatorProtocol::Mode::Command)
        QVERIFY(m_indicator->received().startsWith(protocol->requests.value(0)));
    // Stops whatever play started streaming before cleanup closes the pty.
    m_indicator->stopStreaming();
}

TARVALO_TEST_MAIN(TestDovrelLinks)
#include "tst_dovrellinks.moc"
