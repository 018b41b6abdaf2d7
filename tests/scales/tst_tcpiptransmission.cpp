#include "scales/drivers/indTcpIp_Dovrel_Q310_Cont.h"
#include "indicatorsim/indicatorsimulator.h"
#include "support/linktimers.h"
#include "support/testmain.h"

#include <QTcpServer>
#include <QTest>

#include <sys/socket.h>

namespace {
// A port on 127.0.0.1 where nothing listens (taken and given back at once).
quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}
} // namespace

// The TCP link base against a loopback indicator (the Dovrel Q-310 TCP driver stands for
// every TCP driver).
class TestTcpIpTransmission : public QObject
{
    Q_OBJECT
private slots:
    void init() { m_manual = std::make_unique<ManualLinkTimers>(); }
    void cleanup() { m_manual.reset(); }
    void connectStartsPolling();
    void hostAndPortOnlyWhileClosed();
    void refusedConnectionIsReportedAndRetried();
    void droppedConnectionIsReportedAndReconnected();
    void closeIsFinal();

private:
    std::unique_ptr<ManualLinkTimers> m_manual;
};

void TestTcpIpTransmission::connectStartsPolling()
{
    IndicatorSimulator indicator;
    QVERIFY(indicator.listen());
    TTcpIPDovrel_Q310_Cont link;
    link.SetHost("127.0.0.1");
    link.SetPort(indicator.tcpPort());
    link.Stable = true;
    link.RetryCount = 3;
    link.ValueKind = 2;
    QVERIFY(link.Open());
    QTRY_VERIFY(link.IsConnected());
    QVERIFY(link.PollTimer->Enabled());
    QCOMPARE(link.RetryCount, 0);
    QCOMPARE(link.ValueKind, 1);
    QVERIFY(!link.Stable);
    QVERIFY(!link.Online);
    // Keep-alive as the system sees it on the connection's socket.
    int keepAlive = 0;
    socklen_t size = sizeof(keepAlive);
    QCOMPARE(::getsockopt(int(link.Socket->descriptor()), SOL_SOCKET, SO_KEEPALIVE, &keepAlive, &size), 0);
    QVERIFY(keepAlive != 0);
    QTRY_COMPARE(indicator.clientCount(), 1);
    QVERIFY(link.Open()); // not closed: nothing more to do
}

void TestTcpIpTransmission::hostAndPortOnlyWhileClosed()
{
    IndicatorSimulator indicator;
    QVERIFY(indicator.listen());
    TTcpIPDovrel_Q310_Cont link;
    link.SetHost("127.0.0.1");
    link.SetPort(indicator.tcpPort());
    QVERIFY(link.Open());
    link.SetHost("192.0.2.1");
    link.SetPort(1);
    QCOMPARE(link.Host, QString("127.0.0.1"));
    QCOMPARE(link.Port, indicator.tcpPort());
    QTRY_VERIFY(link.IsConnected());
    link.Close();
    link.SetPort(1);
    QCOMPARE(link.Port, quint16(1));
}

void TestTcpIpTransmission::refusedConnectionIsReportedAndRetried()
{
    const quint16 port = freePort();
    TTcpIPDovrel_Q310_Cont link;
    link.SetHost("127.0.0.1");
    link.SetPort(port);
    QList<bool> seen;
    link.OnData = [&] { seen.append(link.Online); };
    QVERIFY(link.Open());
    QTRY_COMPARE(seen, QList<bool>{false});
    QVERIFY(!link.PollTimer->Enabled()); // a failed connection starts no polling
    QVERIFY(link.TimeoutTimer->Enabled()); // but is tried again next period
    QVERIFY(!link.LastError.isEmpty());

    IndicatorSimulator indicator;
    QVERIFY(indicator.listen(port)); // the indicator is switched on
    QVERIFY(link.TimeoutTimer->Fire());
    QTRY_VERIFY(link.IsConnected());
    QVERIFY(link.PollTimer->Fire());
    indicator.send(IndicatorSimulator::dovrelLine("ST", "GS", 42, 2, 8));
    QTRY_VERIFY(seen.size() >= 3 && seen.last());
    QCOMPARE(link.Gross, 42.0);
}

void TestTcpIpTransmission::droppedConnectionIsReportedAndReconnected()
{
    IndicatorSimulator indicator;
    QVERIFY(indicator.listen());
    TTcpIPDovrel_Q310_Cont link;
    link.SetHost("127.0.0.1");
    link.SetPort(indicator.tcpPort());
    QList<bool> seen;
    link.OnData = [&] { seen.append(link.Online); };
    QVERIFY(link.Open());
    QTRY_COMPARE(indicator.clientCount(), 1);
    QVERIFY(link.PollTimer->Fire());
    indicator.send(IndicatorSimulator::dovrelLine("ST", "GS", 5, 2, 8));
    QTRY_COMPARE(seen, QList<bool>{true});

    indicator.dropClients();
    QTRY_COMPARE(seen, (QList<bool>{true, false}));
    QVERIFY(!link.IsConnected());
    QVERIFY(link.TimeoutTimer->Enabled());
    QVERIFY(link.TimeoutTimer->Fire()); // reconnects, and says it is still offline
    QCOMPARE(seen, (QList<bool>{true, false, false}));
    QTRY_COMPARE(indicator.clientCount(), 1);
    QTRY_VERIFY(link.PollTimer->Enabled());
    QVERIFY(link.PollTimer->Fire());
    indicator.send(IndicatorSimulator::dovrelLine("ST", "GS", 6, 2, 8));
    QTRY_COMPARE(seen.last(), true);
    QCOMPARE(link.Gross, 6.0);
}

void TestTcpIpTransmission::closeIsFinal()
{
    IndicatorSimulator indicator;
    QVERIFY(indicator.listen());
    TTcpIPDovrel_Q310_Cont link;
    link.SetHost("127.0.0.1");
    link.SetPort(indicator.tcpPort());
    int events = 0;
    link.OnData = [&] { ++events; };
    QVERIFY(link.Open());
    QTRY_VERIFY(link.IsConnected());
    QVERIFY(link.PollTimer->Fire());
    link.DataValid = true;
    link.Close();
    QCOMPARE(link.Socket->state(), TcpLink::State::Unconnected);
    QVERIFY(!link.Online);
    QVERIFY(!link.DataValid);
    QVERIFY(!link.PollTimer->Enabled());
    QVERIFY(!link.TimeoutTimer->Enabled());
    QTest::qWait(50);
    QCOMPARE(events, 0);
}

TARVALO_TEST_MAIN(TestTcpIpTransmission)
#include "tst_tcpiptransmission.moc"
