/*
 * Runs the indicator simulator program as a child process and checks that real scale drivers can
 * talk to it, over TCP or over a pseudo-terminal. Each test starts the simulator with command-line
 * options and uses startAndRead to take the port or device path it prints. It then points a driver
 * at that address, fires the driver's PollTimer itself with Fire(), and waits for OnData events
 * and parsed weights. Lines written to the simulator's standard input change what it reports, or
 * end it. refusesBadArguments expects exit code 2 and a hint on standard error for option sets the
 * simulator rejects.
 */
#include "scales/cManagerScaleTransmission.h"
#include "scales/drivers/indSerial_Dovrel_Q322_CommandMode.h"
#include "scales/drivers/indTcpIp_Dovrel_Q310_Cont.h"
#include "support/linktimers.h"
#include "support/testdatadir.h"
#include "support/testmain.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

// The simulator program as a station would meet it: started by hand, then a link
// connects to what it printed.
class TestIndicatorSim : public QObject
{
    Q_OBJECT
private slots:
    void tcpContinuous();
    void ptyCommandMode();
    void ptyByType_data();
    void ptyByType();
    void ptyPrintKeyTicket();
    void refusesBadArguments();

private:
    // The path comes from TestPaths::binDir(), so the simulator must be built into the same
    // directory as the tests.
    QString program() const { return TestPaths::binDir() + "/tarvalo-indicator-sim"; }
    QString startAndRead(QProcess &process, const QStringList &args, const QString &pattern);
};

// Starts the process and polls its standard output for up to 100 rounds of at most 100 ms each,
// about 10 seconds in all. Returns capture group 1 of the first match. Returns an empty string if
// the process has not started within 5 s or nothing matches, and every caller treats empty as
// failure.
QString TestIndicatorSim::startAndRead(QProcess &process, const QStringList &args, const QString &pattern)
{
    process.start(program(), args);
    if (!process.waitForStarted(5000))
        return QString();
    const QRegularExpression re(pattern);
    QByteArray output;
    for (int i = 0; i < 100; ++i) {
        process.waitForReadyRead(100);
        // Output is accumulated rather than replaced, so a line split across two reads still
        // matches once its second half arrives.
        output += process.readAllStandardOutput();
        const auto match = re.match(QString::fromUtf8(output));
        if (match.hasMatch())
            return match.captured(1);
    }
    return QString();
}

void TestIndicatorSim::tcpContinuous()
{
    ManualLinkTimers manual;
    QProcess sim;
    // Port 0 lets the simulator choose a free port; the pattern captures the digits it prints
    // after the loopback address.
    const QString port = startAndRead(sim, {"--tcp", "0", "--weight", "4321.5", "--interval", "20"},
                                      "127\\.0\\.0\\.1:(\\d+)");
    QVERIFY2(!port.isEmpty(), "the simulator printed no port");
    TTcpIPDovrel_Q310_Cont link;
    link.SetHost("127.0.0.1");
    link.SetPort(quint16(port.toUInt()));
    int events = 0;
    link.OnData = [&] { ++events; };
    QVERIFY(link.Open());
    // Open may finish connecting later, so the test waits until the poll timer is enabled before
    // firing it once.
    QTRY_VERIFY(link.PollTimer->Enabled());
    QVERIFY(link.PollTimer->Fire());
    QTRY_VERIFY(events >= 1);
    QVERIFY(link.Online);
    QCOMPARE(link.Gross, 4321.5);
    QVERIFY(link.Stable);
    // These two input lines make the simulator report -12.5, which the link then reads as not
    // stable; QTRY waits for the next message sent at the 20 ms interval.
    sim.write("us\n-12.5\n");
    QTRY_COMPARE(link.Gross, -12.5);
    QVERIFY(!link.Stable);
    // "q" ends the simulator normally, which the exit code 0 below confirms.
    sim.write("q\n");
    QVERIFY(sim.waitForFinished(5000));
    QCOMPARE(sim.exitCode(), 0);
}

void TestIndicatorSim::ptyCommandMode()
{
    ManualLinkTimers manual;
    QProcess sim;
    // The pattern takes the first non-space token after "port...: ", which is the pseudo-terminal
    // device path.
    const QString path = startAndRead(sim, {"--pty", "--mode", "command", "--weight", "80"}, "port[^:]*: (\\S+)");
    QVERIFY2(!path.isEmpty(), "the simulator printed no port name");
    TSerialDovrel_Q322_CommandMode link;
    link.PortName = path;
    int events = 0;
    link.OnData = [&] { ++events; };
    QVERIFY2(link.Open(), qPrintable(link.LastError));
    QVERIFY(link.PollTimer->Fire());
    QTRY_COMPARE(events, 1);
    QCOMPARE(link.Gross, 80.0);
    // After "off" a fired poll gets no reply within the 50 ms wait, so the event count stays at
    // the one from the first poll.
    sim.write("off\n");
    QTest::qWait(50);
    QVERIFY(link.PollTimer->Fire());
    QTest::qWait(50);
    QCOMPARE(events, 1); // silent
    sim.terminate(); // ends cleanly: its pseudo-terminal pair goes with it
    QVERIFY(sim.waitForFinished(5000));
    QCOMPARE(sim.exitStatus(), QProcess::NormalExit);
    // QTRY is needed because the device node disappears only after the process has exited.
    QTRY_VERIFY(!QFile::exists(path));
}

// Each number is passed both to the simulator's --type option and to CreateDriver, so both sides
// must use the same numbering.
void TestIndicatorSim::ptyByType_data()
{
    QTest::addColumn<int>("type");
    QTest::addRow("continuous") << 6;
    QTest::addRow("command") << 14;
    QTest::addRow("fixed record") << 31;
    QTest::addRow("command with net and tare reads") << 47;
    QTest::addRow("tag protocol") << 17;
    QTest::addRow("bracketed commands") << 19;
    QTest::addRow("addressed registers") << 2;
    QTest::addRow("Toledo frames") << 21;
}

void TestIndicatorSim::ptyByType()
{
    QFETCH(int, type);
    ManualLinkTimers manual;
    QProcess sim;
    const QString path = startAndRead(sim, {"--pty", "--type", QString::number(type), "--weight", "55", "--interval", "20"},
                                      "port[^:]*: (\\S+)");
    QVERIFY2(!path.isEmpty(), "the simulator printed no port name");
    auto link = TManagerScaleTransmission::CreateDriver(type, 1);
    QVERIFY(link);
    // The cast result is used directly, so every row must name a type whose driver is a
    // TSerialTransmission.
    qobject_cast<TSerialTransmission *>(link.get())->PortName = path;
    int events = 0;
    link->OnData = [&] { ++events; };
    QVERIFY2(link->Open(), qPrintable(link->LastError));
    QVERIFY(link->PollTimer->Fire());
    QTRY_VERIFY(events >= 1);
    QCOMPARE(link->Gross, 55.0);
    link->Close();
    sim.terminate();
    QVERIFY(sim.waitForFinished(5000));
}

// A printout with a tare: typed on the simulator's input, printed with p.
void TestIndicatorSim::ptyPrintKeyTicket()
{
    ManualLinkTimers manual;
    QProcess sim;
    const QString path = startAndRead(sim, {"--pty", "--type", "16", "--weight", "1520.5"}, "port[^:]*: (\\S+)");
    QVERIFY2(!path.isEmpty(), "the simulator printed no port name");
    auto link = TManagerScaleTransmission::CreateDriver(16, 1);
    QVERIFY(link);
    qobject_cast<TSerialTransmission *>(link.get())->PortName = path;
    int events = 0;
    link->OnData = [&] { ++events; };
    QVERIFY2(link->Open(), qPrintable(link->LastError));
    // No poll is fired in this test: the single event comes only when the simulator prints after
    // the "p" input.
    QVERIFY(link->Online);
    // Trace: gross 1520.5 with tare 320.5 gives net 1520.5 - 320.5 = 1200.
    sim.write("tare 320.5\np\n");
    QTRY_COMPARE(events, 1);
    QVERIFY(link->DataValid);
    QCOMPARE(link->Gross, 1520.5);
    QCOMPARE(link->Tare, 320.5);
    QCOMPARE(link->Net, 1200.0);
    QByteArray output;
    sim.write("tare x\n");
    // readAllStandardOutput drains what it returns, so each QTRY retry adds to output until the
    // rejection text for "tare x" appears.
    QTRY_VERIFY((output += sim.readAllStandardOutput()).contains("Unknown tare"));
    link->Close();
    sim.terminate();
    QVERIFY(sim.waitForFinished(5000));
}

void TestIndicatorSim::refusesBadArguments()
{
    {
        QProcess sim;
        sim.start(program(), {"--tcp", "0", "--type", "99"});
        QVERIFY(sim.waitForFinished(5000));
        QCOMPARE(sim.exitCode(), 2);
        QVERIFY(sim.readAllStandardError().contains("type 99"));
    }
    QProcess sim;
    sim.start(program(), {"--mode", "continuous"});
    QVERIFY(sim.waitForFinished(5000));
    QCOMPARE(sim.exitCode(), 2);
    QVERIFY(sim.readAllStandardError().contains("--pty"));
    sim.start(program(), {"--tcp", "0", "--mode", "weird"});
    QVERIFY(sim.waitForFinished(5000));
    QCOMPARE(sim.exitCode(), 2);
}

TARVALO_TEST_MAIN(TestIndicatorSim)
#include "tst_indicatorsim.moc"
