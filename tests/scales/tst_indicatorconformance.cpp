#include "scales/SerialTransmission.h"
#include "scales/TcpIpTransmission.h"
#include "scales/cItemScale.h"
#include "scales/cManagerScaleTransmission.h"
#include "scales/drivers/uIndicatorTypes.h"
#include "indicatorsim/indicatorprotocols.h"
#include "indicatorsim/indicatorsimulator.h"
#include "indicatorsim/ptypair.h"
#include "support/testdatadir.h"
#include "support/testmain.h"

#include <QTest>

#include <cmath>

// Every indicator type of the table, on every connection kind its row offers, set up by
// the driver factory from a scale and run on its own timers against the simulator playing
// that indicator: over a pseudo-terminal pair for a COM port, over loopback TCP for
// TCP/IP. A new row of the table is covered here as soon as it exists, and fails until
// the simulator can play its indicator.
class TestIndicatorConformance : public QObject
{
    Q_OBJECT
private slots:
    void everyTypeAndConnection_data();
    void everyTypeAndConnection();
};

void TestIndicatorConformance::everyTypeAndConnection_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("connection");
    for (const TIndicatorType &row : IndicatorTypes()) {
        for (int connection : {1, 2}) {
            if (row.MakerFor(connection))
                QTest::addRow("type %d %s", row.Id, connection == 1 ? "COM" : "TCP/IP") << row.Id << connection;
        }
    }
}

void TestIndicatorConformance::everyTypeAndConnection()
{
    QFETCH(int, type);
    QFETCH(int, connection);
    const IndicatorProtocol *protocol = findIndicatorProtocol(type);
    QVERIFY2(protocol, "the simulator cannot play this indicator");
    TestDataDir data; // the crane indicator writes its log there
    const bool overTcp = connection == 2;

    IndicatorSimulator indicator;
    PtyPair pty;
    TScale scale;
    scale.SetID(7);
    scale.SetIdMeasurer(type);
    scale.SetIdMeasurerConnection(connection);
    IndicatorDisplay display;
    display.status = "ST";
    display.kind = "NT";
    display.weight = 1234.5;
    display.decimals = 1;
    scale.SetAccuracy(display.decimals);
    if (overTcp) {
        QVERIFY2(indicator.listen(), qPrintable(indicator.errorString()));
        scale.SetTcpIp(QStringLiteral("127.0.0.1"));
        scale.SetTcpIpPort(indicator.tcpPort());
    } else {
        QVERIFY2(pty.start(), qPrintable(pty.errorString()));
        QVERIFY2(indicator.openSerial(pty.indicatorPath()), qPrintable(indicator.errorString()));
        scale.SetPortCom(pty.stationPath());
    }

    TManagerScaleTransmission factory(&scale);
    TTransmission *link = factory.Transmission.get();
    QVERIFY(link);
    QCOMPARE(link->inherits("TTcpIpTransmission"), overTcp);
    QCOMPARE(link->PrintMode, protocol->mode == IndicatorProtocol::Mode::Print);
    int events = 0;
    bool onlineWithWeight = false;
    link->OnData = [&] {
        ++events;
        onlineWithWeight = onlineWithWeight || (link->Online && link->DataValid);
    };
    protocol->play(indicator, [&display] { return display; }, overTcp, 50);
    QVERIFY2(link->Open(), qPrintable(link->LastError));

    // A print-mode indicator sends when its key is pressed: here, every time the test looks.
    const bool print = protocol->mode == IndicatorProtocol::Mode::Print;
    auto shows = [&](double weight) {
        if (print)
            indicator.send(protocol->frame(display, overTcp));
        return link->Online && link->DataValid && !link->Overload && std::fabs(link->Net - weight) < 1e-9;
    };
    QTRY_VERIFY_WITH_TIMEOUT(shows(1234.5), 10000);
    QVERIFY(onlineWithWeight);
    display.weight = 2.5;
    QTRY_VERIFY_WITH_TIMEOUT(shows(2.5), 10000);
    QVERIFY(events >= 2);
    // Only the indicators that are asked receive anything.
    QCOMPARE(indicator.received().isEmpty(), protocol->mode != IndicatorProtocol::Mode::Command);
    indicator.stopStreaming();
}

TARVALO_TEST_MAIN(TestIndicatorConformance)
#include "tst_indicatorconformance.moc"
