/*
 * Runs the polled and streaming drivers named in the lists below against the indicator simulator,
 * over a pseudo-terminal pair for serial drivers and over loopback TCP for the TTcp ones. open
 * builds a driver by name and points it at the simulator. The simulator plays the protocol that
 * typeOf picks and answers from m_display, and each OnData report is recorded as an Event. Tests
 * fire the poll and time-out timers by hand and use step to wait for one report per poll. They
 * then check the request bytes, LastCommand and cycle phase, the values read, and the retry and
 * reconnect behaviour. init resets the display to weight 1200, tare 200 and alibi 4711, which the
 * later checks expect.
 */
#include "polledmakers.h"
#include "scales/cManagerScaleTransmission.h"
#include "indicatorsim/indicatorprotocols.h"
#include "indicatorsim/indicatorsimulator.h"
#include "support/linktimers.h"
#include "indicatorsim/polledindicators.h"
#include "indicatorsim/ptypair.h"
#include "support/testmain.h"

#include <QTest>

namespace {

// Snapshot taken in OnData; it holds the alibi number and whether weighing is allowed, because the
// next read takes both back.
struct Event
{
    bool online;
    bool dataValid;
    double gross;
    double net;
    double tare;
    int alibi;
    bool weighingAllowed;
};

// The drivers of this table with the type id whose simulator protocol plays them.
int typeOf(const QString &driver)
{
    // The order of the tests matters: "Display" is tested before "Toledo", and any name matching
    // none of them falls to 19, the plain polled type that both its serial and TCP drivers use.
    if (driver.contains("R320"))
        return 15;
    if (driver.contains("R420"))
        return 2;
    if (driver.contains("Rinstrum_Auto"))
        return 22;
    if (driver.contains("W92"))
        return 17;
    if (driver.contains("Display"))
        return 18;
    if (driver.contains("Toledo"))
        return 21;
    if (driver.contains("IT3000_Auto"))
        return 20;
    return 19;
}

// The prefix "TTcp" covers both the "TTcpIp" and the "TTcpIP" spellings of the names.
bool isTcp(const QString &driver)
{
    return driver.startsWith("TTcp");
}

// Drivers that ask for each value with a request and wait for the answer.
const QStringList polledDrivers = {"TSerialRinstrum_R320", "TSerialRinstrum_R420", "TTcpIp_RinstrumR420",
                                   "TSerialBrannholt_W92", "TTcpIpBrannholt_W92", "TSerial_IT3000", "TTcpIP_IT3000"};
// Drivers that read what the indicator sends on its own; streaming checks that they ask for
// nothing.
const QStringList streamingDrivers = {"TSerialRinstrum_Auto", "TSerialBrannholt_Display", "TTcpIpBrannholt_Display",
                                      "TSerial_IT3000_Auto", "TSerial_IT3000_Toledo_Auto"};
// The TCP drivers, polled or streaming, used for the dropped-connection test.
const QStringList tcpDrivers = {"TTcpIp_RinstrumR420", "TTcpIpBrannholt_W92", "TTcpIP_IT3000", "TTcpIpBrannholt_Display"};

} // namespace

// The Rinstrum, Brannholt and IT3000 drivers live: over a pseudo-terminal pair and over
// loopback TCP, against the indicator simulator. Link timers are fired by the test.
class TestPolledLinks : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void requestBytes_data();
    void requestBytes();
    void fullCycle_data();
    void fullCycle();
    void missingReplyInTheCycle_data();
    void missingReplyInTheCycle();
    void alibiRequestAndReply_data();
    void alibiRequestAndReply();
    void tareCommandThenReading_data();
    void tareCommandThenReading();
    void streaming_data();
    void streaming();
    void tcpIndicatorDropsAndComesBack_data();
    void tcpIndicatorDropsAndComesBack();
    void silentIndicatorIsReported_data();
    void silentIndicatorIsReported();
    void pollOnAClosedLinkStaysIdle_data();
    void pollOnAClosedLinkStaysIdle();
    void factoryMakesEveryDriver_data();
    void factoryMakesEveryDriver();

private:
    // Opens the driver on the pseudo-terminal or against the simulator's TCP port, with
    // the simulator playing its indicator (display d).
    std::unique_ptr<TTransmission> open(const QString &driver);
    void record(TTransmission &link);
    // Fires the poll timer and waits for the next event.
    bool step(TTransmission &link);

    std::unique_ptr<ManualLinkTimers> m_manual;
    std::unique_ptr<PtyPair> m_pty;
    std::unique_ptr<IndicatorSimulator> m_indicator;
    // Read by the simulator through the lambda given in open each time it answers, so a change
    // between steps shows in the next reply.
    IndicatorDisplay m_display;
    QList<Event> m_events;
};

void TestPolledLinks::init()
{
    // m_pty is not made here; open makes a fresh one only for serial drivers, and cleanup's reset
    // copes with it being empty.
    m_events.clear();
    m_display = IndicatorDisplay();
    m_display.weight = 1200;
    m_display.tare = 200;
    m_display.alibi = 4711;
    m_manual = std::make_unique<ManualLinkTimers>();
    m_indicator = std::make_unique<IndicatorSimulator>();
}

void TestPolledLinks::cleanup()
{
    m_indicator.reset();
    m_pty.reset();
    m_manual.reset();
}

// The callback lives on the link and captures it by reference, so it reads the link's own fields
// at the moment of each report.
void TestPolledLinks::record(TTransmission &link)
{
    link.OnData = [this, &link] {
        m_events.append({link.Online, link.DataValid, link.Gross, link.Net, link.Tare, link.AlibiNbr,
                         link.IsWeighingAllowed()});
    };
}

std::unique_ptr<TTransmission> TestPolledLinks::open(const QString &driver)
{
    auto link = makePolledDriver(driver);
    if (!link)
        return nullptr;
    const bool tcp = isTcp(driver);
    if (tcp) {
        // Listens on a port of the simulator's choosing, and the socket is pointed at that port.
        if (!m_indicator->listen())
            return nullptr;
        auto *socket = qobject_cast<TTcpIpTransmission *>(link.get());
        socket->SetHost("127.0.0.1");
        socket->SetPort(m_indicator->tcpPort());
    } else {
        m_pty = std::make_unique<PtyPair>();
        if (!m_pty->start() || !m_indicator->openSerial(m_pty->indicatorPath()))
            return nullptr;
        qobject_cast<TSerialTransmission *>(link.get())->PortName = m_pty->stationPath();
    }
    const IndicatorProtocol *protocol = findIndicatorProtocol(typeOf(driver));
    if (!protocol)
        return nullptr;
    // The fourth argument tells the simulator whether it serves TCP.
    protocol->play(*m_indicator, [this] { return m_display; }, tcp, 20);
    record(*link);
    if (!link->Open())
        return nullptr;
    // For TCP, Open may return before the connection is made, so the wait ensures the first poll
    // finds a connected socket.
    if (tcp && !QTest::qWaitFor([&link] { return link->IsConnected(); }))
        return nullptr;
    return link;
}

bool TestPolledLinks::step(TTransmission &link)
{
    // Returns false at once if the poll timer does not fire; otherwise it waits up to qWaitFor's
    // default for at least one new report.
    const qsizetype before = m_events.size();
    if (!link.PollTimer->Fire())
        return false;
    return QTest::qWaitFor([&] { return m_events.size() > before; });
}

void TestPolledLinks::requestBytes_data()
{
    QTest::addColumn<QString>("driver");
    QTest::addColumn<int>("address");
    QTest::addColumn<QString>("request"); // zero, tare, alibi or read
    QTest::addColumn<double>("tare");
    QTest::addColumn<int>("phase");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("lastCommand");
    QTest::addColumn<int>("phaseAfter");
    // Row order: driver, address, request kind, the link's tare, starting phase (-1 for drivers
    // with no phase, which is then neither set nor expected), expected bytes, LastCommand
    // afterwards and phase afterwards.
    auto add = [](const char *d, int address, const char *request, double tare, int phase, const QByteArray &bytes,
                  int cmd, int phaseAfter) {
        QTest::addRow("%s: address %d, %s, tare %g, phase %d", d, address, request, tare, phase)
            << QString(d) << address << QString(request) << tare << phase << bytes << cmd << phaseAfter;
    };
    // The R320 has its fixed address whatever the scale's address is.
    for (int a : {0, 1, 10}) {
        // Commands leave LastCommand as 1 for a read, 2 for zero and 4 for tare; a tare moves the
        // phase to 1 when the link's tare is 0 and to 2 when it is 5.
        const char *d = "TSerialRinstrum_R320";
        add(d, a, "read", 0, 0, "20050021:\n\r", 1, 0);
        add(d, a, "read", 0, 1, "20050027:\n\r", 1, 1);
        add(d, a, "read", 0, 2, "20050028:\n\r", 1, 2);
        add(d, a, "read", 0, 3, "20050026:\n\r", 1, 3);
        add(d, a, "zero", 0, 3, "20120008:8002::\n\r", 2, 3);
        add(d, a, "tare", 0, 3, "20120008:8003\n\r", 4, 1);
        add(d, a, "tare", 5, 3, "20120008:8003\n\r", 4, 2);
        add(d, a, "alibi", 0, 3, "20050026:\n\r", 1, 3); // no alibi memory: never looked at
    }
    // The request head is 0x20 plus the address in hex: address 0 gives "20", 1 gives "21" and 10
    // gives "2A".
    const std::pair<int, QByteArray> heads[] = {{0, "20"}, {1, "21"}, {10, "2A"}};
    for (const char *d : {"TSerialRinstrum_R420", "TTcpIp_RinstrumR420"}) {
        for (const auto &[a, h] : heads) {
            add(d, a, "read", 0, 0, h + "050026;", 1, 0);
            add(d, a, "read", 0, 1, h + "050027;", 1, 1);
            add(d, a, "read", 0, 2, h + "050028;", 1, 2);
            add(d, a, "read", 0, 3, h + "050026;", 1, 3);
            add(d, a, "zero", 0, 0, h + "120008:0B;", 2, 0);
            add(d, a, "tare", 0, 0, h + "120008:0C;", 4, 1);
            add(d, a, "tare", 5, 0, h + "120008:0C;", 4, 2);
            add(d, a, "alibi", 0, 1, h + "120008:0E;", 8, 1);
        }
    }
    for (const char *d : {"TSerialBrannholt_W92", "TTcpIpBrannholt_W92"}) {
        for (int a : {0, 1, 10}) {
            // The address appears in decimal, and only in the read requests; the commands carry
            // none.
            const QByteArray n = QByteArray::number(a);
            add(d, a, "read", 0, 0, "<GB" + n + ">", 1, 0);
            add(d, a, "read", 0, 1, "<GN" + n + ">", 1, 1);
            add(d, a, "read", 0, 2, "<GT" + n + ">", 1, 2);
            add(d, a, "zero", 0, 2, "<FZ>", 2, 2);
            add(d, a, "tare", 0, 0, "<FT>", 4, 1);
            // A nonzero tare on the link selects the other tare command, "<Ft>" instead of "<FT>",
            // and phase 2 instead of 1.
            add(d, a, "tare", 5, 0, "<Ft>", 4, 2);
            add(d, a, "alibi", 0, 1, "<FP>", 8, 1);
        }
    }
    for (const char *d : {"TSerial_IT3000", "TTcpIP_IT3000"}) {
        for (int a : {0, 1, 10}) {
            add(d, a, "read", 0, -1, "<RM>", 1, -1);
            add(d, a, "zero", 0, -1, "<SZ>", 2, -1);
            add(d, a, "tare", 0, -1, "<TA>", 4, -1);
            // Here too a tare of 5 picks a different tare command than a tare of 0.
            add(d, a, "tare", 5, -1, "<TC>", 4, -1);
            add(d, a, "alibi", 0, -1, "<RN>", 8, -1);
        }
    }
}

void TestPolledLinks::requestBytes()
{
    QFETCH(QString, driver);
    QFETCH(int, address);
    QFETCH(QString, request);
    QFETCH(double, tare);
    QFETCH(int, phase);
    QFETCH(QByteArray, bytes);
    QFETCH(int, lastCommand);
    QFETCH(int, phaseAfter);
    // Keeping the simulator silent means no reply moves the phase or changes fields before they
    // are checked.
    m_indicator->setSilent(true); // the bytes alone
    auto link = open(driver);
    QVERIFY(link);
    link->Address = address;
    link->Tare = tare;
    if (phase >= 0)
        setPhase(*link, phase);
    link->ZeroRequest = request == "zero";
    link->TareRequest = request == "tare";
    link->AlibiRequest = request == "alibi";
    // Poll sends the request directly; the poll timer plays no part here.
    QVERIFY(link->Poll());
    // The time-out is armed while the reply is awaited.
    QVERIFY(link->TimeoutTimer->Enabled());
    QTRY_COMPARE(m_indicator->received(), bytes);
    QCOMPARE(int(link->LastCommand), lastCommand);
    QCOMPARE(phaseOf(*link), phaseAfter);
    QVERIFY(!link->ZeroRequest);
    QVERIFY(!link->TareRequest);
    // A driver without an alibi memory leaves the window's request alone.
    QCOMPARE(link->AlibiRequest, request == "alibi" && driver.contains("R320"));
    QTest::qWait(20);
    QCOMPARE(m_indicator->received(), bytes); // one request per poll
}

void TestPolledLinks::fullCycle_data()
{
    QTest::addColumn<QString>("driver");
    QTest::addColumn<QList<QByteArray>>("requests");
    // One phased driver's cycle takes four requests before it returns to its first one; the other
    // phased drivers repeat after three, and the last family has a single read request.
    QTest::addRow("TSerialRinstrum_R320") << QString("TSerialRinstrum_R320")
        << QList<QByteArray>{"20050021:\n\r", "20050027:\n\r", "20050028:\n\r", "20050026:\n\r", "20050021:\n\r"};
    for (const char *d : {"TSerialRinstrum_R420", "TTcpIp_RinstrumR420"})
        QTest::addRow("%s", d) << QString(d) << QList<QByteArray>{"20050026;", "20050027;", "20050028;", "20050026;"};
    for (const char *d : {"TSerialBrannholt_W92", "TTcpIpBrannholt_W92"})
        QTest::addRow("%s", d) << QString(d) << QList<QByteArray>{"<GB0>", "<GN0>", "<GT0>", "<GB0>"};
    for (const char *d : {"TSerial_IT3000", "TTcpIP_IT3000"})
        QTest::addRow("%s", d) << QString(d) << QList<QByteArray>{"<RM>", "<RM>"};
}

// A whole read cycle: each reply is applied and the next request follows it.
void TestPolledLinks::fullCycle()
{
    QFETCH(QString, driver);
    QFETCH(QList<QByteArray>, requests);
    auto link = open(driver);
    QVERIFY(link);
    QByteArray expected;
    for (const QByteArray &request : requests) {
        QVERIFY2(step(*link), request.constData());
        expected += request;
        // The received bytes accumulate, so each step must add exactly its own request and nothing
        // more.
        QCOMPARE(m_indicator->received(), expected);
        QVERIFY(m_events.last().online);
        // After each answer the time-out is off and the next poll is armed.
        QVERIFY(!link->TimeoutTimer->Enabled());
        QVERIFY(link->PollTimer->Enabled());
    }
    QVERIFY(link->DataValid);
    QCOMPARE(link->Gross, 1200.0);
    // The net read matches the display's weight 1200 less its tare 200.
    QCOMPARE(link->Net, 1000.0);
    QCOMPARE(link->Tare, 200.0);
    QCOMPARE(link->RetryCount, 0);
}

void TestPolledLinks::missingReplyInTheCycle_data()
{
    QTest::addColumn<QString>("driver");
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("missed"); // asked again after the time-out
    QTest::addColumn<QByteArray>("after");
    QTest::addRow("TSerialRinstrum_R320") << QString("TSerialRinstrum_R320") << QByteArray("20050021:\n\r")
                                          << QByteArray("20050027:\n\r") << QByteArray("20050028:\n\r");
    for (const char *d : {"TSerialRinstrum_R420", "TTcpIp_RinstrumR420"})
        QTest::addRow("%s", d) << QString(d) << QByteArray("20050026;") << QByteArray("20050027;") << QByteArray("20050028;");
    for (const char *d : {"TSerialBrannholt_W92", "TTcpIpBrannholt_W92"})
        QTest::addRow("%s", d) << QString(d) << QByteArray("<GB0>") << QByteArray("<GN0>") << QByteArray("<GT0>");
    for (const char *d : {"TSerial_IT3000", "TTcpIP_IT3000"})
        QTest::addRow("%s", d) << QString(d) << QByteArray("<RM>") << QByteArray("<RM>") << QByteArray("<RM>");
}

// The indicator misses one answer in the middle of a cycle: the link stays online in the
// window's eyes until the fourth miss, asks the same register again, and goes on.
void TestPolledLinks::missingReplyInTheCycle()
{
    QFETCH(QString, driver);
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, missed);
    QFETCH(QByteArray, after);
    auto link = open(driver);
    QVERIFY(link);
    QVERIFY(step(*link));
    QCOMPARE(m_indicator->received(), first);
    m_indicator->setSilent(true);
    QVERIFY(link->PollTimer->Fire());
    QTRY_COMPARE(m_indicator->received(), first + missed);
    // The wait gives a late reply time to arrive, so the single event proves that the silence
    // produced no report.
    QTest::qWait(20);
    QCOMPARE(m_events.size(), 1);
    m_indicator->setSilent(false);
    QVERIFY(link->TimeoutTimer->Fire()); // a silent retry: the same request again
    QCOMPARE(link->RetryCount, 1);
    // During a quiet retry Online reads false, but no event tells the window so.
    QVERIFY(!link->Online);
    QTRY_COMPARE(m_events.size(), 2);
    QCOMPARE(m_indicator->received(), first + missed + missed);
    QVERIFY(m_events.last().online);
    // The answer to the retry resets RetryCount, and the cycle continues with the next register.
    QCOMPARE(link->RetryCount, 0);
    QVERIFY(step(*link));
    QCOMPARE(m_indicator->received(), first + missed + missed + after);
    QVERIFY(link->DataValid);
}

void TestPolledLinks::alibiRequestAndReply_data()
{
    QTest::addColumn<QString>("driver");
    QTest::addColumn<QByteArray>("alibiRequest");
    for (const char *d : {"TSerialRinstrum_R420", "TTcpIp_RinstrumR420"})
        QTest::addRow("%s", d) << QString(d) << QByteArray("20120008:0E;");
    for (const char *d : {"TSerialBrannholt_W92", "TTcpIpBrannholt_W92"})
        QTest::addRow("%s", d) << QString(d) << QByteArray("<FP>");
    for (const char *d : {"TSerial_IT3000", "TTcpIP_IT3000"})
        QTest::addRow("%s", d) << QString(d) << QByteArray("<RN>");
}

// The window asks for the alibi number; the reply's event carries it and allows the
// weighing; the next read takes it back.
void TestPolledLinks::alibiRequestAndReply()
{
    QFETCH(QString, driver);
    QFETCH(QByteArray, alibiRequest);
    auto link = open(driver);
    QVERIFY(link);
    // With IsAlibi set, weighing is allowed only by a reply that carries an alibi number.
    link->IsAlibi = true;
    QVERIFY(step(*link));
    QVERIFY(!m_events.last().weighingAllowed);
    m_indicator->clearReceived();
    link->AlibiRequest = true;
    QVERIFY(step(*link));
    QCOMPARE(m_indicator->received(), alibiRequest);
    QCOMPARE(m_events.last().alibi, 4711);
    QVERIFY(m_events.last().weighingAllowed);
    // On one driver family the alibi reply's event may have DataValid false; the others keep it
    // true.
    QVERIFY(m_events.last().dataValid || driver.contains("R420"));
    // After the alibi reply LastCommand is back to 1, the value of a plain read.
    QCOMPARE(link->LastCommand, quint8(1));
    QVERIFY(step(*link));
    // The next read clears the alibi number and takes back the permission to weigh.
    QCOMPARE(m_events.last().alibi, 0);
    QVERIFY(!m_events.last().weighingAllowed);
}

void TestPolledLinks::tareCommandThenReading_data()
{
    QTest::addColumn<QString>("driver");
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QByteArray>("next");
    QTest::addRow("TSerialRinstrum_R320") << QString("TSerialRinstrum_R320") << QByteArray("20120008:8003\n\r")
                                          << QByteArray("20050028:\n\r");
    for (const char *d : {"TSerialRinstrum_R420", "TTcpIp_RinstrumR420"})
        QTest::addRow("%s", d) << QString(d) << QByteArray("20120008:0C;") << QByteArray("20050028;");
    for (const char *d : {"TSerialBrannholt_W92", "TTcpIpBrannholt_W92"})
        QTest::addRow("%s", d) << QString(d) << QByteArray("<Ft>") << QByteArray("<GT0>");
    for (const char *d : {"TSerial_IT3000", "TTcpIP_IT3000"})
        QTest::addRow("%s", d) << QString(d) << QByteArray("<TC>") << QByteArray("<RM>");
}

// A tare command goes out ahead of the read, is acknowledged, and the reading resumes
// with the register that shows the new tare.
void TestPolledLinks::tareCommandThenReading()
{
    QFETCH(QString, driver);
    QFETCH(QByteArray, command);
    QFETCH(QByteArray, next);
    auto link = open(driver);
    QVERIFY(link);
    QVERIFY(step(*link));
    // A nonzero tare makes each driver send its second tare command, the same one requestBytes
    // expects with a tare of 5.
    link->Tare = 100;
    link->TareRequest = true;
    m_indicator->clearReceived();
    QVERIFY(step(*link));
    QCOMPARE(m_indicator->received(), command);
    QVERIFY(m_events.last().online);
    QVERIFY(!link->TareRequest);
    // The display's tare changes before the next read, so the 300 read afterwards comes from the
    // indicator and not from the 100 the test set.
    m_display.tare = 300;
    QVERIFY(step(*link));
    QCOMPARE(m_indicator->received(), command + next);
    QCOMPARE(link->Tare, 300.0);
}

void TestPolledLinks::streaming_data()
{
    QTest::addColumn<QString>("driver");
    for (const QString &d : streamingDrivers)
        QTest::addRow("%s", qPrintable(d)) << d;
}

void TestPolledLinks::streaming()
{
    QFETCH(QString, driver);
    m_display.kind = "NT";
    m_display.weight = -123.5;
    m_display.tare = 0;
    auto link = open(driver);
    QVERIFY(link);
    QVERIFY(link->PollTimer->Fire());
    // The poll starts a wait for the stream: the time-out is armed until the first frame arrives.
    QVERIFY(link->TimeoutTimer->Enabled());
    QTRY_VERIFY(!m_events.isEmpty());
    QVERIFY(m_events.last().online);
    QVERIFY(m_events.last().dataValid);
    QCOMPARE(link->Net, -123.5);
    QCOMPARE(link->ValueKind, 1);
    QVERIFY(!link->TimeoutTimer->Enabled());
    QVERIFY(link->PollTimer->Enabled());
    m_display.weight = 250;
    m_display.status = "US";
    // Later frames arrive without any poll, so QTRY waits for the stream to carry the change.
    QTRY_COMPARE(link->Net, 250.0);
    QTRY_VERIFY(!link->Stable);
    m_display.status = "OL";
    QTRY_VERIFY(link->Overload);
    // An overload clears DataValid, and an "ST" frame restores it.
    QVERIFY(!link->DataValid);
    m_display.status = "ST";
    QTRY_VERIFY(!link->Overload);
    QVERIFY(link->DataValid);
    QVERIFY(m_indicator->received().isEmpty()); // nothing is asked
    // The stream is stopped so that the simulator sends nothing while the fixture is torn down.
    m_indicator->stopStreaming();
}

void TestPolledLinks::tcpIndicatorDropsAndComesBack_data()
{
    QTest::addColumn<QString>("driver");
    for (const QString &d : tcpDrivers)
        QTest::addRow("%s", qPrintable(d)) << d;
}

// The indicator ends the connection and is gone for a while: the loss is reported at
// once, the link tries again once per time-out period, and reads on when it is back.
void TestPolledLinks::tcpIndicatorDropsAndComesBack()
{
    QFETCH(QString, driver);
    auto link = open(driver);
    QVERIFY(link);
    QVERIFY(step(*link));
    QVERIFY(m_events.last().online);
    const quint16 port = m_indicator->tcpPort();

    m_indicator->close(); // the indicator goes away
    // The closed connection is reported at once, before any timer fires.
    QTRY_VERIFY(!m_events.last().online);
    QVERIFY(!link->Online);
    QVERIFY(link->TimeoutTimer->Enabled());
    for (int i = 0; i < 2; ++i) {
        const qsizetype before = m_events.size();
        // Each fire makes one reconnect attempt; the refusal is reported at once and the time-out
        // is armed again for the next try.
        QVERIFY(link->TimeoutTimer->Fire()); // connecting again, refused
        QVERIFY(m_events.size() > before);
        QVERIFY(!m_events.last().online);
        QTRY_VERIFY(link->TimeoutTimer->Enabled());
        QTRY_COMPARE(qobject_cast<TTcpIpTransmission *>(link.get())->Socket->state(), TcpLink::State::Unconnected);
    }

    // The listener reopens on the same port the socket is set to, and the protocol is played again
    // on it.
    QVERIFY(m_indicator->listen(port)); // back
    findIndicatorProtocol(typeOf(driver))->play(*m_indicator, [this] { return m_display; }, true, 20);
    m_display.weight = 1300;
    // The time-out fire that follows the return reconnects, and polling is armed again.
    QVERIFY(link->TimeoutTimer->Fire());
    QTRY_VERIFY(link->IsConnected());
    QVERIFY(link->PollTimer->Enabled());
    // The cycle goes on where it was; the gross value comes within a cycle.
    for (int i = 0; i < 4 && !(link->DataValid && link->Gross == 1300.0); ++i) {
        // Up to four polls, because the cycle resumes at the phase it had reached and the gross
        // value comes within one cycle.
        const qsizetype before = m_events.size();
        QVERIFY(link->PollTimer->Fire());
        QTRY_VERIFY(m_events.size() > before && m_events.last().online);
    }
    QCOMPARE(link->Gross, 1300.0);
    QVERIFY(link->DataValid);
    m_indicator->stopStreaming();
}

void TestPolledLinks::silentIndicatorIsReported_data()
{
    QTest::addColumn<QString>("driver");
    for (const QString &d : polledDrivers + streamingDrivers)
        QTest::addRow("%s", qPrintable(d)) << d;
}

// Three missed answers are retried silently; the fourth is reported with the last values,
// which are cleared right after; over TCP the connection is then made anew.
void TestPolledLinks::silentIndicatorIsReported()
{
    QFETCH(QString, driver);
    auto link = open(driver);
    QVERIFY(link);
    QVERIFY(step(*link));
    // The stream is stopped as well, so streaming drivers go silent like the polled ones.
    m_indicator->stopStreaming();
    m_indicator->setSilent(true);
    // Anything already in transit arrives before the silence is counted.
    QTest::qWait(30);
    const qsizetype before = m_events.size();
    const double gross = link->Gross;
    QVERIFY(link->PollTimer->Fire());
    for (int i = 1; i <= 3; ++i) {
        QVERIFY(link->TimeoutTimer->Fire());
        QCOMPARE(link->RetryCount, i);
        QVERIFY(!link->Online);
    }
    QCOMPARE(m_events.size(), before);
    QVERIFY(link->TimeoutTimer->Fire());
    QCOMPARE(m_events.size(), before + 1);
    QVERIFY(!m_events.last().online);
    QCOMPARE(m_events.last().gross, gross);
    // Unlike types 33 to 36 and 50 of the outside drivers, these drivers also clear DataValid and
    // the tare.
    QVERIFY(!link->DataValid);
    QCOMPARE(link->Gross, 0.0);
    QCOMPARE(link->Net, 0.0);
    QCOMPARE(link->Tare, 0.0);
    if (auto *tcp = qobject_cast<TTcpIpTransmission *>(link.get())) {
        QCOMPARE(tcp->Socket->state(), TcpLink::State::Unconnected);
        // Over TCP the connection is dropped and the phase is not left beyond 0, so the cycle
        // starts over on the next connection.
        QCOMPARE(phaseOf(*link) > 0, false);
    }
    // The time-out stays armed for the next attempt.
    QVERIFY(link->TimeoutTimer->Enabled());
}

void TestPolledLinks::pollOnAClosedLinkStaysIdle_data()
{
    QTest::addColumn<QString>("driver");
    for (const QString &d : polledDrivers + streamingDrivers)
        QTest::addRow("%s", qPrintable(d)) << d;
}

void TestPolledLinks::pollOnAClosedLinkStaysIdle()
{
    QFETCH(QString, driver);
    auto link = makePolledDriver(driver);
    QVERIFY(link);
    link->ZeroRequest = true;
    // On an unopened link Poll arms neither timer.
    QVERIFY(!link->Poll());
    QVERIFY(!link->TimeoutTimer->Enabled());
    QVERIFY(!link->PollTimer->Enabled());
    QVERIFY(link->ZeroRequest); // kept for when the link is open
}

void TestPolledLinks::factoryMakesEveryDriver_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("connection");
    QTest::addColumn<QString>("driver");
    const QList<std::tuple<int, int, const char *>> rows = {
        {2, 1, "TSerialRinstrum_R420"}, {2, 2, "TTcpIp_RinstrumR420"}, {15, 1, "TSerialRinstrum_R320"},
        {22, 1, "TSerialRinstrum_Auto"}, {17, 1, "TSerialBrannholt_W92"}, {17, 2, "TTcpIpBrannholt_W92"},
        {18, 1, "TSerialBrannholt_Display"}, {18, 2, "TTcpIpBrannholt_Display"}, {19, 1, "TSerial_IT3000"},
        {19, 2, "TTcpIP_IT3000"}, {20, 1, "TSerial_IT3000_Auto"}, {21, 1, "TSerial_IT3000_Toledo_Auto"},
        {15, 2, ""}, {20, 2, ""}, {21, 2, ""}, {22, 2, ""},
    };
    for (const auto &[type, connection, driver] : rows)
        QTest::addRow("type %d, connection %d", type, connection) << type << connection << QString(driver);
}

void TestPolledLinks::factoryMakesEveryDriver()
{
    QFETCH(int, type);
    QFETCH(int, connection);
    QFETCH(QString, driver);
    // Connection 1 yields a serial driver and 2 a TCP one; types 15, 20, 21 and 22 have no TCP
    // driver, and those rows expect nullptr.
    auto link = TManagerScaleTransmission::CreateDriver(type, connection);
    if (driver.isEmpty()) {
        QVERIFY(!link);
        return;
    }
    QVERIFY(link);
    // The exact class is checked through the meta-object, so a subclass or sibling driver would
    // not pass.
    QCOMPARE(QString(link->metaObject()->className()), driver);
    // A fresh driver starts with ValueKind 1, no print mode, address 0 and no alibi.
    QCOMPARE(link->ValueKind, 1);
    QVERIFY(!link->PrintMode);
    QCOMPARE(link->Address, 0);
    QVERIFY(!link->IsAlibi);
}

TARVALO_TEST_MAIN(TestPolledLinks)
#include "tst_polledlinks.moc"
