#include "scales/drivers/indTcpIp_Dovrel_Q310_Cont.h"
#include "indicatorsim/indicatorsimulator.h"
#include "platform/language.h"
#include "support/linktimers.h"
#include "support/programcopy.h"
#include "support/testmain.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTest>

#include <cstdio>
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

// Set for a copy of this program that runs where the link's module is not beside it.
const char kWithoutModule[] = "TARVALO_TEST_WITHOUT_TCP_MODULE";
const QString kModule = QStringLiteral("libtarvalo_tcplink.so");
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
    void moduleThatCannotLoadIsReported_data();
    void moduleThatCannotLoadIsReported();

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

void TestTcpIpTransmission::moduleThatCannotLoadIsReported_data()
{
    QTest::addColumn<QString>("beside"); // what lies beside the program under the module's name
    QTest::addColumn<QString>("reason"); // what the loader's reason says besides the module's path
    QTest::addRow("no module") << ""
                               << "No such file or directory";
    QTest::addRow("a file that is no library") << "text"
                                               << "";
    QTest::addRow("a library without the entry") << "libtarvalo_charts.so"
                                                 << "TarvaloCreateTcpLink";
}

// A station whose TCP module cannot load: no link can start connecting, so Open fails at
// once with the station's words for the missing module (the window shows them), and
// nothing is retried or reported as a lost connection. The loader's own reason goes to the
// log, once. The program runs as a copy of this test where the module is not, and prints
// every reason it was given.
void TestTcpIpTransmission::moduleThatCannotLoadIsReported()
{
    QFETCH(QString, beside);
    QFETCH(QString, reason);
    if (ProgramCopy::isCopy(kWithoutModule)) {
        // The copy: links made one after another, on the heap and on the stack, each
        // tried twice, on an English station.
        LanguageDispatcher::instance().setActiveLanguage(LanguageDispatcher::English);
        const auto tryLink = [](TTcpIPDovrel_Q310_Cont &link) {
            link.SetHost("127.0.0.1");
            link.SetPort(freePort());
            QList<bool> seen;
            link.OnData = [&] { seen.append(link.Online); };
            QVERIFY(!link.Socket);
            for (int attempt = 0; attempt < 2; ++attempt) {
                QVERIFY(!link.Open());
                std::printf("reason: %s\n", qPrintable(link.LastError));
                QTest::qWait(20);
                QVERIFY(seen.isEmpty());
                QVERIFY(!link.TimeoutTimer->Enabled());
                QVERIFY(!link.Online);
            }
            link.Close();
        };
        for (int i = 0; i < 3; ++i) {
            auto onHeap = std::make_unique<TTcpIPDovrel_Q310_Cont>();
            tryLink(*onHeap);
            if (QTest::currentTestFailed())
                return;
            TTcpIPDovrel_Q310_Cont onStack;
            tryLink(onStack);
            if (QTest::currentTestFailed())
                return;
        }
        std::fflush(stdout);
        return;
    }

    ProgramCopy copy(kWithoutModule);
    const QString module = copy.filePath(kModule);
    if (beside == QLatin1String("text")) {
        QFile file(module);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a library\n");
    } else if (!beside.isEmpty()) {
        QVERIFY(QFile::copy(QDir(QCoreApplication::applicationDirPath()).filePath(beside), module));
    }

    QVERIFY2(
        copy.run({QStringLiteral("moduleThatCannotLoadIsReported:") + QString::fromLatin1(QTest::currentDataTag())}),
        copy.shown().constData());
    const QStringList reasons = copy.linesAfter("reason: ");
    QCOMPARE(reasons.size(), 12);
    for (const QString &r : std::as_const(reasons))
        QCOMPARE(r, QStringLiteral("The library libtarvalo_tcplink.so (Tarvalo) is missing or cannot be loaded."));
    // Logged once (no handler in the copy: as a warning), with the loader's own reason.
    const QList<QByteArray> logged = copy.shown().split('\n');
    QStringList entries;
    for (const QByteArray &line : logged)
        if (line.contains("ELibraryNotLoaded"))
            entries << QString::fromLocal8Bit(line);
    QCOMPARE(entries.size(), 1);
    QVERIFY2(entries.first().contains(module), qPrintable(entries.first()));
    QVERIFY2(entries.first().contains(reason), qPrintable(entries.first()));
}

TARVALO_TEST_MAIN(TestTcpIpTransmission)
#include "tst_tcpiptransmission.moc"
