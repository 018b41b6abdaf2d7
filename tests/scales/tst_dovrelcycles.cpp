#include "dovrelmakers.h"
#include "scales/cManagerScaleTransmission.h"
#include "scales/drivers/indSerial_Dovrel_Q370_CommandMode.h"
#include "indicatorsim/indicatorprotocols.h"
#include "indicatorsim/indicatorsimulator.h"
#include "support/linktimers.h"
#include "indicatorsim/ptypair.h"
#include "support/testmain.h"

#include <QTest>

namespace {
struct Event
{
    bool online;
    bool dataValid;
    double gross;
    double net;
    double tare;
};
} // namespace

// The print-ticket, end-anchored, fixed-record and command drivers live over a
// pseudo-terminal pair against the simulator, as the factory makes them for their type.
// Link timers are fired by the test.
class TestDovrelCycles : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void printKeyCycle_data();
    void printKeyCycle();
    void contradictingTicketIsNoReading_data();
    void contradictingTicketIsNoReading();
    void continuousStream_data();
    void continuousStream();
    void commandCycleWithZeroAndTare();
    void zeroAndTareRequestedTogether();
    void silentCommandIndicator();

private:
    std::unique_ptr<TTransmission> openType(int type);

    std::unique_ptr<ManualLinkTimers> m_manual;
    std::unique_ptr<PtyPair> m_pty;
    std::unique_ptr<IndicatorSimulator> m_indicator;
    IndicatorDisplay m_display;
    QList<Event> m_events;
};

void TestDovrelCycles::init()
{
    m_events.clear();
    m_display = IndicatorDisplay();
    m_manual = std::make_unique<ManualLinkTimers>();
    m_pty = std::make_unique<PtyPair>();
    QVERIFY2(m_pty->start(), qPrintable(m_pty->errorString()));
    m_indicator = std::make_unique<IndicatorSimulator>();
    QVERIFY2(m_indicator->openSerial(m_pty->indicatorPath()), qPrintable(m_indicator->errorString()));
}

void TestDovrelCycles::cleanup()
{
    m_indicator.reset();
    m_pty.reset();
    m_manual.reset();
}

std::unique_ptr<TTransmission> TestDovrelCycles::openType(int type)
{
    const IndicatorProtocol *protocol = findIndicatorProtocol(type);
    if (!protocol)
        return nullptr;
    protocol->play(*m_indicator, [this] { return m_display; }, false, 20);
    auto link = TManagerScaleTransmission::CreateDriver(type, 1);
    auto *serial = qobject_cast<TSerialTransmission *>(link.get());
    if (!serial)
        return nullptr;
    serial->PortName = m_pty->stationPath();
    TTransmission *l = link.get();
    link->OnData = [this, l] { m_events.append({l->Online, l->DataValid, l->Gross, l->Net, l->Tare}); };
    if (!link->Open())
        return nullptr;
    return link;
}

void TestDovrelCycles::printKeyCycle_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("tareShown"); // the printout carries gross and net apart
    QTest::addColumn<bool>("negativeRead"); // else a negative load is no reading
    QTest::addRow("Q-310 ticket (16)") << 16 << true << false;
    QTest::addRow("Q-330 v3 ticket (45)") << 45 << true << false;
    QTest::addRow("Q-330 line (44)") << 44 << false << true;
    QTest::addRow("Q-322 block (49)") << 49 << true << false;
    QTest::addRow("Q-370 ticket (48)") << 48 << false << false;
    QTest::addRow("Q-340 block (52)") << 52 << true << false;
    QTest::addRow("Q-360 record (32)") << 32 << true << false;
}

// Online from the open on; each press of the print key (the simulator sends its
// printout, in pieces a few milliseconds apart) is reported once with its values, and
// the driver never writes to the indicator.
void TestDovrelCycles::printKeyCycle()
{
    QFETCH(int, type);
    QFETCH(bool, tareShown);
    QFETCH(bool, negativeRead);
    auto link = openType(type);
    QVERIFY(link);
    QVERIFY(link->PrintMode);
    QVERIFY(link->Online);
    QVERIFY(!link->Poll());
    QVERIFY(!link->TimeoutTimer->Enabled());
    QTest::qWait(20);
    QVERIFY(m_events.isEmpty());

    const IndicatorProtocol *protocol = findIndicatorProtocol(type);
    const QList<std::pair<double, double>> presses{{1520.5, 320.5}, {-40.5, 0}};
    for (const auto &[gross, tare] : presses) {
        m_display.weight = gross;
        m_display.tare = tare;
        const QByteArray printout = protocol->frame(m_display, false);
        const qsizetype before = m_events.size();
        for (qsizetype at = 0; at < printout.size(); at += 7) {
            m_indicator->send(printout.mid(at, 7));
            QTest::qWait(2);
        }
        QTRY_COMPARE(m_events.size(), before + 1);
        const Event &e = m_events.last();
        QVERIFY(e.online);
        if (gross < 0 && !negativeRead) {
            // A ticket that takes the tare as gross - net describes no load below zero.
            QVERIFY(!e.dataValid);
            continue;
        }
        QVERIFY(e.dataValid);
        QVERIFY(link->Stable);
        const double net = gross - tare;
        QCOMPARE(e.net, net);
        QCOMPARE(e.gross, tareShown ? gross : net);
        QCOMPARE(e.tare, tareShown ? tare : 0.0);
    }
    QTest::qWait(20);
    QCOMPARE(m_events.size(), 2);
    QVERIFY(m_indicator->received().isEmpty());
    link->Close();
    QVERIFY(!link->Online);
    QVERIFY(!link->IsConnected());
}

void TestDovrelCycles::contradictingTicketIsNoReading_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("ticket");
    for (int type : {16, 45})
        for (const auto &[name, ticket] : q310ContradictingTickets())
            QTest::addRow("%d: %s", type, name) << type << ticket;
}

// A Q-310 ticket that contradicts itself, sent by the indicator in pieces, is reported
// once as no reading: the window weighs nothing and shows no value of it; the next good
// ticket is read.
void TestDovrelCycles::contradictingTicketIsNoReading()
{
    QFETCH(int, type);
    QFETCH(QByteArray, ticket);
    auto link = openType(type);
    QVERIFY(link);
    const auto press = [this](const QByteArray &printout) {
        for (qsizetype at = 0; at < printout.size(); at += 7)
            m_indicator->send(printout.mid(at, 7));
    };
    press(q310Ticket("1300.00", "300.00", "1000.00"));
    QTRY_COMPARE(m_events.size(), 1);
    QVERIFY(m_events.last().dataValid);
    press(ticket);
    QTRY_COMPARE(m_events.size(), 2);
    const Event &e = m_events.last();
    QVERIFY(e.online);
    QVERIFY(!e.dataValid);
    QVERIFY(!link->Stable);
    QCOMPARE(e.gross, 0.0);
    QCOMPARE(e.net, 0.0);
    QCOMPARE(e.tare, 0.0);
    press(q310Ticket("1520.50", "320.50", "1200.00"));
    QTRY_COMPARE(m_events.size(), 3);
    QVERIFY(m_events.last().dataValid);
    QCOMPARE(m_events.last().net, 1200.0);
    QVERIFY(m_indicator->received().isEmpty());
}

void TestDovrelCycles::continuousStream_data()
{
    QTest::addColumn<int>("type");
    QTest::addRow("Q-370 line (46)") << 46;
    QTest::addRow("Q-340 line (51)") << 51;
    QTest::addRow("Q-360 record (31)") << 31;
}

// The indicator streams by itself: the link goes online with the first frame, follows
// the weight, and asks for nothing.
void TestDovrelCycles::continuousStream()
{
    QFETCH(int, type);
    m_display.weight = 845.5;
    m_display.kind = "NT";
    auto link = openType(type);
    QVERIFY(link);
    QVERIFY(!link->PrintMode);
    QVERIFY(link->PollTimer->Fire());
    QVERIFY(link->TimeoutTimer->Enabled());
    QTRY_VERIFY(!m_events.isEmpty());
    QVERIFY(m_events.last().online);
    QVERIFY(m_events.last().dataValid);
    QCOMPARE(link->Net, 845.5);
    QCOMPARE(link->ValueKind, 1);
    QVERIFY(!link->TimeoutTimer->Enabled());
    QVERIFY(link->PollTimer->Enabled());

    m_display.weight = -12.25;
    QTRY_COMPARE(link->Net, -12.25);
    QVERIFY(link->DataValid);
    QVERIFY(link->PollTimer->Fire());
    m_indicator->stopStreaming();
    QVERIFY(m_indicator->received().isEmpty());
}

// Net read, tare read, then a zero and a tare command, each acknowledged, then the net
// read again; the exact bytes reach the indicator in that order.
void TestDovrelCycles::commandCycleWithZeroAndTare()
{
    m_display.weight = 1300;
    m_display.tare = 300;
    auto link = openType(47);
    QVERIFY(link);
    auto *q370 = qobject_cast<TSerialDovrel_Q370_CommandMode *>(link.get());
    QVERIFY(q370);

    QVERIFY(link->PollTimer->Fire()); // the first poll, as after the open
    QTRY_COMPARE(m_events.size(), 1);
    QCOMPARE(link->LastCommand, quint8(1));
    QCOMPARE(link->Net, 1000.0);
    QCOMPARE(q370->NextRead, 1);
    QVERIFY(link->PollTimer->Enabled());
    QVERIFY(!link->TimeoutTimer->Enabled());

    QVERIFY(link->PollTimer->Fire());
    QTRY_COMPARE(m_events.size(), 2);
    QCOMPARE(link->Tare, 300.0);
    QCOMPARE(link->Gross, 1300.0);
    QCOMPARE(q370->NextRead, 0);

    link->ZeroRequest = true;
    QVERIFY(link->PollTimer->Fire());
    QVERIFY(!link->ZeroRequest);
    QCOMPARE(link->LastCommand, quint8(2));
    QTRY_COMPARE(m_events.size(), 3); // acknowledged: online, values as they were
    QVERIFY(m_events.last().online);
    QCOMPARE(m_events.last().gross, 1300.0);

    link->TareRequest = true;
    QVERIFY(link->PollTimer->Fire());
    QVERIFY(!link->TareRequest);
    QCOMPARE(link->LastCommand, quint8(4));
    QTRY_COMPARE(m_events.size(), 4);

    QVERIFY(link->PollTimer->Fire());
    QTRY_COMPARE(m_events.size(), 5);
    QCOMPARE(link->LastCommand, quint8(1));
    QCOMPARE(m_indicator->received(), QByteArray("\\N\r\n\\T\r\nZ\r\nT\r\n\\N\r\n"));
    QCOMPARE(m_indicator->received().toHex(' '), QByteArray("5c 4e 0d 0a 5c 54 0d 0a 5a 0d 0a 54 0d 0a 5c 4e 0d 0a"));
}

// Both set: the zero goes first, the tare with the next poll, then the net read (the tare
// command makes the next read the net read even after a net read).
void TestDovrelCycles::zeroAndTareRequestedTogether()
{
    auto link = openType(47);
    QVERIFY(link);
    QVERIFY(link->PollTimer->Fire());
    QTRY_COMPARE(m_events.size(), 1); // net read: the next would be the tare read
    m_indicator->clearReceived();
    link->ZeroRequest = true;
    link->TareRequest = true;
    QVERIFY(link->PollTimer->Fire());
    QTRY_COMPARE(m_events.size(), 2);
    QVERIFY(link->TareRequest);
    QVERIFY(link->PollTimer->Fire());
    QTRY_COMPARE(m_events.size(), 3);
    QVERIFY(link->PollTimer->Fire());
    QTRY_COMPARE(m_events.size(), 4);
    QCOMPARE(m_indicator->received(), QByteArray("Z\r\nT\r\n\\N\r\n"));
}

// An indicator that stops answering: three silent retries, then the loss is reported
// with the values cleared and DataValid false; it is read again when it answers.
void TestDovrelCycles::silentCommandIndicator()
{
    m_display.weight = 500;
    auto link = openType(47);
    QVERIFY(link);
    QVERIFY(link->PollTimer->Fire());
    QTRY_COMPARE(m_events.size(), 1);
    m_indicator->setSilent(true);
    QVERIFY(link->PollTimer->Fire());
    for (int i = 1; i <= 3; ++i) {
        QVERIFY(link->TimeoutTimer->Fire());
        QCOMPARE(link->RetryCount, i);
    }
    QCOMPARE(m_events.size(), 1);
    QVERIFY(link->TimeoutTimer->Fire());
    QCOMPARE(m_events.size(), 2);
    QVERIFY(!m_events.last().online);
    QCOMPARE(m_events.last().net, 500.0);
    QVERIFY(!link->DataValid);
    QCOMPARE(link->Net, 0.0);
    QCOMPARE(link->Gross, 0.0);

    m_indicator->setSilent(false);
    QVERIFY(link->TimeoutTimer->Fire());
    QTRY_VERIFY(m_events.last().online);
    QVERIFY(link->DataValid);
    QCOMPARE(link->RetryCount, 0);
}

TARVALO_TEST_MAIN(TestDovrelCycles)
#include "tst_dovrelcycles.moc"
