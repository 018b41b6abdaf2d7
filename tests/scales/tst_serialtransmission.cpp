/*
 * Runs the serial link drivers against a real pseudo-terminal pair: a simulated indicator writes
 * on one end and the driver under test opens the other by path. Each test function gets a fresh
 * timer set, pty pair and indicator from init, and cleanup destroys them in reverse order. Driver
 * timers are stepped by hand through Fire() and checked through Enabled(), while QTRY_ macros spin
 * the event loop until the bytes sent by the indicator reach the driver. The tests cover the state
 * reset on Open, how setters reach the QSerialPort, refusal of unsupported options, retry of a
 * missing or lost port, split frames and Close.
 */
#include "scales/drivers/indSerial_Dovrel_Cont.h"
#include "scales/drivers/indSerial_Dovrel_Q310_PrintMode.h"
#include "indicatorsim/indicatorsimulator.h"
#include "support/linktimers.h"
#include "indicatorsim/ptypair.h"
#include "support/testmain.h"

#include <QTest>

// The serial link base on real pseudo-terminal pairs (a continuous and a print-mode
// driver stand for the two receive paths).
class TestSerialTransmission : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void afterOpen();
    void settersMapToThePort_data();
    void settersMapToThePort();
    void settersOnlyWhileClosed();
    void unsupportedOptionsGiveAMessage_data();
    void unsupportedOptionsGiveAMessage();
    void missingPortIsRetriedEachPeriod();
    void chunkWithoutFrameWaitsAFullPeriod();
    void lostPortIsReportedAndReopened();
    void printModeLostPortIsReportedAndReopened();
    void closeIsFinal();

private:
    // Recreated for every test function by init; the timer set is built first and dropped last so
    // it outlives the pty pair and indicator.
    std::unique_ptr<ManualLinkTimers> m_manual;
    std::unique_ptr<PtyPair> m_pty;
    std::unique_ptr<IndicatorSimulator> m_indicator;
};

// The pty pair must be started before the indicator can open its end; QVERIFY2 stops the test with
// the helper's error text if either step fails.
void TestSerialTransmission::init()
{
    m_manual = std::make_unique<ManualLinkTimers>();
    m_pty = std::make_unique<PtyPair>();
    QVERIFY2(m_pty->start(), qPrintable(m_pty->errorString()));
    m_indicator = std::make_unique<IndicatorSimulator>();
    QVERIFY2(m_indicator->openSerial(m_pty->indicatorPath()), qPrintable(m_indicator->errorString()));
}

// The indicator closes its end before the pair is stopped, and the timer set goes last.
void TestSerialTransmission::cleanup()
{
    m_indicator.reset();
    m_pty.reset();
    m_manual.reset();
}

// Open clears every flag set beforehand (Online, Stable, Overload, ZeroRequest), zeroes
// RetryCount, sets ValueKind to 1 and starts polling; a second Open on an open link still returns
// true.
void TestSerialTransmission::afterOpen()
{
    TSerialDovrel_Cont link;
    link.PortName = m_pty->stationPath();
    link.Online = true;
    link.Stable = true;
    link.Overload = true;
    link.ZeroRequest = true;
    link.RetryCount = 2;
    QVERIFY(link.Open());
    QVERIFY(link.IsConnected());
    QVERIFY(link.LastError.isEmpty());
    QVERIFY(link.PollTimer->Enabled());
    QVERIFY(!link.Online);
    QVERIFY(!link.Stable);
    QVERIFY(!link.Overload);
    QVERIFY(!link.ZeroRequest);
    QCOMPARE(link.RetryCount, 0);
    QCOMPARE(link.ValueKind, 1);
    QVERIFY(link.Open()); // already open
}

// Each row pairs a driver enum with the QSerialPort value expected on ComPort; Custom flow control
// maps to NoFlowControl, and parityCheck is true for every parity except None.
void TestSerialTransmission::settersMapToThePort_data()
{
    QTest::addColumn<int>("baud");
    QTest::addColumn<int>("portBaud");
    QTest::addColumn<int>("parity");
    QTest::addColumn<int>("portParity");
    QTest::addColumn<bool>("parityCheck");
    QTest::addColumn<int>("flow");
    QTest::addColumn<int>("portFlow");
    QTest::addRow("110 odd hardware") << int(TBaudRate::B110) << 110 << int(TParityBits::Odd)
                                      << int(QSerialPort::OddParity) << true << int(TFlowControl::Hardware)
                                      << int(QSerialPort::HardwareControl);
    QTest::addRow("19200 even software") << int(TBaudRate::B19200) << 19200 << int(TParityBits::Even)
                                         << int(QSerialPort::EvenParity) << true << int(TFlowControl::Software)
                                         << int(QSerialPort::SoftwareControl);
    QTest::addRow("256000 mark custom") << int(TBaudRate::B256000) << 256000 << int(TParityBits::Mark)
                                        << int(QSerialPort::MarkParity) << true << int(TFlowControl::Custom)
                                        << int(QSerialPort::NoFlowControl);
    QTest::addRow("115200 space none") << int(TBaudRate::B115200) << 115200 << int(TParityBits::Space)
                                       << int(QSerialPort::SpaceParity) << true << int(TFlowControl::None)
                                       << int(QSerialPort::NoFlowControl);
    QTest::addRow("9600 no parity") << int(TBaudRate::B9600) << 9600 << int(TParityBits::None)
                                    << int(QSerialPort::NoParity) << false << int(TFlowControl::None)
                                    << int(QSerialPort::NoFlowControl);
}

void TestSerialTransmission::settersMapToThePort()
{
    QFETCH(int, baud);
    QFETCH(int, portBaud);
    QFETCH(int, parity);
    QFETCH(int, portParity);
    QFETCH(bool, parityCheck);
    QFETCH(int, flow);
    QFETCH(int, portFlow);
    TSerialDovrel_Cont link;
    link.SetParity(TParityBits::Odd); // a change away and back still leaves the last value
    // The link is closed here, so each setter reaches ComPort at once, as the comparisons below
    // show.
    link.SetBaudRate(TBaudRate(baud));
    link.SetParity(TParityBits(parity));
    link.SetFlowControl(TFlowControl(flow));
    link.SetDataBits(TDataBits::Seven);
    link.SetStopBits(TStopBits::Two);
    QCOMPARE(link.ComPort->baudRate(), portBaud);
    QCOMPARE(int(link.ComPort->parity()), portParity);
    QCOMPARE(link.ParityCheck(), parityCheck);
    QCOMPARE(int(link.ComPort->flowControl()), portFlow);
    QCOMPARE(link.ComPort->dataBits(), QSerialPort::Data7);
    QCOMPARE(link.ComPort->stopBits(), QSerialPort::TwoStop);
}

// While the link is open every setter is ignored: both the driver getters and ComPort keep the
// defaults 9600, no parity, eight data bits, one stop bit, no flow control. After Close the next
// setter applies again.
void TestSerialTransmission::settersOnlyWhileClosed()
{
    TSerialDovrel_Cont link;
    link.PortName = m_pty->stationPath();
    QVERIFY(link.Open());
    link.SetBaudRate(TBaudRate::B19200);
    link.SetParity(TParityBits::Even);
    link.SetDataBits(TDataBits::Seven);
    link.SetStopBits(TStopBits::Two);
    link.SetFlowControl(TFlowControl::Hardware);
    QCOMPARE(link.BaudRate(), TBaudRate::B9600);
    QCOMPARE(link.ComPort->baudRate(), 9600);
    QCOMPARE(link.Parity(), TParityBits::None);
    QCOMPARE(link.ComPort->parity(), QSerialPort::NoParity);
    QCOMPARE(link.DataBits(), TDataBits::Eight);
    QCOMPARE(link.StopBits(), TStopBits::One);
    QCOMPARE(link.FlowControl(), TFlowControl::None);
    link.Close();
    link.SetBaudRate(TBaudRate::B19200);
    QCOMPARE(link.ComPort->baudRate(), 19200);
}

void TestSerialTransmission::unsupportedOptionsGiveAMessage_data()
{
    QTest::addColumn<int>("stopBits");
    QTest::addColumn<int>("baud");
    QTest::addColumn<QString>("words");
    QTest::addRow("1.5 stop bits") << int(TStopBits::OneAndHalf) << int(TBaudRate::B9600) << "1.5 stop bits";
    QTest::addRow("custom baud rate") << int(TStopBits::One) << int(TBaudRate::Custom) << "custom baud rate";
}

// One and a half stop bits or a custom baud rate make Open fail with a message naming both the
// option and the port path, and polling is never started.
void TestSerialTransmission::unsupportedOptionsGiveAMessage()
{
    QFETCH(int, stopBits);
    QFETCH(int, baud);
    QFETCH(QString, words);
    TSerialDovrel_Cont link;
    link.PortName = m_pty->stationPath();
    link.SetStopBits(TStopBits(stopBits));
    link.SetBaudRate(TBaudRate(baud));
    QVERIFY(!link.Open());
    QVERIFY(!link.IsConnected());
    QVERIFY2(link.LastError.contains(words), qPrintable(link.LastError));
    QVERIFY(link.LastError.contains(m_pty->stationPath()));
    QVERIFY(!link.PollTimer->Enabled());
}

// A port that cannot be opened arms TimeoutTimer; each Fire tries again and rearms it, and OnData
// is not called by the failed retries. Once PortName points at the existing pty, the next Fire
// connects and starts polling.
void TestSerialTransmission::missingPortIsRetriedEachPeriod()
{
    TSerialDovrel_Cont link;
    link.PortName = m_pty->stationPath() + "-missing";
    int events = 0;
    link.OnData = [&] { ++events; };
    QVERIFY(!link.Open());
    QVERIFY(!link.LastError.isEmpty());
    QVERIFY(link.TimeoutTimer->Enabled());
    for (int i = 0; i < 5; ++i) {
        QVERIFY(link.TimeoutTimer->Fire());
        QVERIFY(!link.IsConnected());
        QVERIFY(link.TimeoutTimer->Enabled()); // tried again next period
    }
    QCOMPARE(events, 0); // the window already showed the failed open
    link.PortName = m_pty->stationPath(); // the adapter is there now
    QVERIFY(link.TimeoutTimer->Fire());
    QVERIFY(link.IsConnected());
    QVERIFY(link.PollTimer->Enabled());
}

// A chunk without the line end is held in Buffer: the timeout stays armed and polling stays off.
// The second chunk completes "ST,GS,    1.00kg\r\n", so the link goes online, the timers swap back
// and Gross reads 1.0.
void TestSerialTransmission::chunkWithoutFrameWaitsAFullPeriod()
{
    TSerialDovrel_Cont link;
    link.PortName = m_pty->stationPath();
    QVERIFY(link.Open());
    QVERIFY(link.PollTimer->Fire());
    QVERIFY(link.TimeoutTimer->Enabled());
    m_indicator->send("ST,GS,    1.0");
    QTRY_COMPARE(link.Buffer, QByteArray("ST,GS,    1.0"));
    QVERIFY(link.TimeoutTimer->Enabled());
    QVERIFY(!link.PollTimer->Enabled());
    m_indicator->send("0kg\r\n");
    QTRY_VERIFY(link.Online);
    QVERIFY(!link.TimeoutTimer->Enabled());
    QVERIFY(link.PollTimer->Enabled());
    QCOMPARE(link.Gross, 1.0);
}

// seen records Online at each OnData call, so the expected lists show the order of events: a frame
// (true), the loss (false), and a frame after reopening (true).
void TestSerialTransmission::lostPortIsReportedAndReopened()
{
    TSerialDovrel_Cont link;
    link.PortName = m_pty->stationPath();
    QList<bool> seen;
    link.OnData = [&] { seen.append(link.Online); };
    QVERIFY(link.Open());
    QVERIFY(link.PollTimer->Fire());
    m_indicator->send(IndicatorSimulator::dovrelLine("ST", "GS", 250));
    QTRY_COMPARE(seen, QList<bool>{true});

    m_indicator.reset();
    m_pty->stop(); // the adapter is pulled
    QTRY_COMPARE(seen, (QList<bool>{true, false}));
    QVERIFY(!link.IsConnected());
    QVERIFY(!link.Online);
    QVERIFY(!link.PollTimer->Enabled());
    QVERIFY(link.TimeoutTimer->Enabled());

    // A retry while the device is still gone calls OnData no further, so seen keeps its two
    // entries.
    QVERIFY(link.TimeoutTimer->Fire()); // still gone: tried again next period
    QVERIFY(!link.IsConnected());
    QVERIFY(link.TimeoutTimer->Enabled());
    QCOMPARE(seen.size(), 2);

    QVERIFY(m_pty->start()); // plugged in again under the same name
    m_indicator = std::make_unique<IndicatorSimulator>();
    QVERIFY(m_indicator->openSerial(m_pty->indicatorPath()));
    QVERIFY(link.TimeoutTimer->Fire());
    QVERIFY(link.IsConnected());
    QVERIFY(link.PollTimer->Fire());
    m_indicator->send(IndicatorSimulator::dovrelLine("ST", "GS", 260));
    QTRY_COMPARE(seen, (QList<bool>{true, false, true}));
    QCOMPARE(link.Gross, 260.0);
}

// The print-mode driver is online straight after Open, without a frame. Losing the port gives one
// event with Online false; reopening sets Online again without an event and leaves the timeout
// off, and the next frame brings the event with true.
void TestSerialTransmission::printModeLostPortIsReportedAndReopened()
{
    TSerialDovrel_Q310_PrintMode link;
    link.PortName = m_pty->stationPath();
    QList<bool> seen;
    link.OnData = [&] { seen.append(link.Online); };
    QVERIFY(link.Open());
    QVERIFY(link.Online);
    m_indicator.reset();
    m_pty->stop();
    QTRY_COMPARE(seen, QList<bool>{false});
    QVERIFY(!link.Online);
    QVERIFY(link.TimeoutTimer->Enabled());
    QVERIFY(link.TimeoutTimer->Fire());
    QVERIFY(!link.IsConnected());

    QVERIFY(m_pty->start());
    m_indicator = std::make_unique<IndicatorSimulator>();
    QVERIFY(m_indicator->openSerial(m_pty->indicatorPath()));
    QVERIFY(link.TimeoutTimer->Fire());
    QVERIFY(link.IsConnected());
    QVERIFY(link.Online);
    QVERIFY(!link.TimeoutTimer->Enabled());
    // No event without a frame: a print-mode window weighs on every event it gets.
    QCOMPARE(seen, QList<bool>{false});
    m_indicator->send(IndicatorSimulator::dovrelLine("ST", "GS", 80));
    QTRY_COMPARE(seen, (QList<bool>{false, true}));
}

// Close turns off both timers and clears Online; a frame sent afterwards gives no OnData call
// within the 50 ms wait.
void TestSerialTransmission::closeIsFinal()
{
    TSerialDovrel_Cont link;
    link.PortName = m_pty->stationPath();
    int events = 0;
    link.OnData = [&] { ++events; };
    QVERIFY(link.Open());
    QVERIFY(link.PollTimer->Fire());
    link.Close();
    QVERIFY(!link.IsConnected());
    QVERIFY(!link.Online);
    QVERIFY(!link.PollTimer->Enabled());
    QVERIFY(!link.TimeoutTimer->Enabled());
    m_indicator->send(IndicatorSimulator::dovrelLine("ST", "GS", 1));
    QTest::qWait(50);
    QCOMPARE(events, 0);
}

TARVALO_TEST_MAIN(TestSerialTransmission)
#include "tst_serialtransmission.moc"
