#include "dovrelmakers.h"
#include "support/indicatorsimulator.h"
#include "support/linktimers.h"
#include "support/ptypair.h"
#include "support/testmain.h"

#include <QTest>

namespace {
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

private:
    std::unique_ptr<TTransmission> openSerial(const QString &driver);
    void record(TTransmission &link);

    std::unique_ptr<ManualLinkTimers> m_manual;
    std::unique_ptr<PtyPair> m_pty;
    std::unique_ptr<IndicatorSimulator> m_indicator;
    QList<Event> m_events;
};

void TestDovrelLinks::init()
{
    m_events.clear();
    m_manual = std::make_unique<ManualLinkTimers>();
    m_pty = std::make_unique<PtyPair>();
    QVERIFY2(m_pty->start(), qPrintable(m_pty->errorString()));
    m_indicator = std::make_unique<IndicatorSimulator>();
    QVERIFY2(m_indicator->openSerial(m_pty->indicatorPath()), qPrintable(m_indicator->errorString()));
}

void TestDovrelLinks::cleanup()
{
    m_indicator.reset();
    m_pty.reset();
    m_manual.reset();
}

void TestDovrelLinks::record(TTransmission &link)
{
    link.OnData = [this, &link] { m_events.append({link.Online, link.DataValid, link.Gross}); };
}

std::unique_ptr<TTransmission> TestDovrelLinks::openSerial(const QString &driver)
{
    auto link = makeDovrelDriver(driver);
    auto *serial = qobject_cast<TSerialTransmission *>(link.get());
    if (!serial)
        return nullptr;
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
    QVERIFY(link->PollTimer->Fire());
    QVERIFY(link->TimeoutTimer->Enabled());
    QVERIFY(m_indicator->received().isEmpty()); // continuous: nothing is asked
    m_indicator->send(IndicatorSimulator::dovrelLine("US", "GS", 1200));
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
    QCOMPARE(m_indicator->received(), QByteArray("RW\r\nRW\r\n"));
}

void TestDovrelLinks::commandPollOnClosedPort()
{
    auto link = makeDovrelDriver("TSerialDovrel_Q322_CommandMode");
    QVERIFY(!link->Poll());
    QVERIFY(link->TimeoutTimer->Enabled()); // the time-out then opens the port
    QTest::qWait(20);
    QVERIFY(m_indicator->received().isEmpty());
}

void TestDovrelLinks::silentIndicatorThenBack_data()
{
    QTest::addColumn<QString>("driver");
    QTest::addColumn<bool>("asks");
    QTest::addRow("continuous") << QString("TSerialDovrel_Q322_Cont") << false;
    QTest::addRow("end-anchored") << QString("TSerialDovrel_Q350_Cont") << false;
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
    for (int i = 3; i <= 5; ++i) {
        QVERIFY(link->TimeoutTimer->Fire());
        QCOMPARE(m_events.size(), i);
        QVERIFY(!m_events.last().online);
        QCOMPARE(link->RetryCount, 3);
    }
    if (asks)
        QTRY_COMPARE(m_indicator->received(), QByteArray("RW\r\n").repeated(9));
    else
        QVERIFY(m_indicator->received().isEmpty());

    m_indicator->setSilent(false); // back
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
    QVERIFY(!link.DataValid);
    QCOMPARE(link.Gross, 0.0);
    QCOMPARE(link.Socket->state(), QAbstractSocket::UnconnectedState);
    QVERIFY(link.TimeoutTimer->Enabled());

    QVERIFY(link.TimeoutTimer->Fire()); // the fifth reconnects and reports again
    QCOMPARE(m_events.size(), 3);
    QVERIFY(!m_events.at(2).online);
    QTRY_VERIFY(link.IsConnected());
    QVERIFY(!link.Online);

    indicator.setSilent(false);
    QVERIFY(link.PollTimer->Fire());
    indicator.send(IndicatorSimulator::dovrelLine("US", "GS", 910, 2, 8));
    QTRY_COMPARE(m_events.size(), 4);
    QVERIFY(m_events.at(3).online);
    QVERIFY(m_events.at(3).dataValid);
    QCOMPARE(link.Gross, 910.0);
}

TARVALO_TEST_MAIN(TestDovrelLinks)
#include "tst_dovrellinks.moc"
