/*
 * Tests TManagerScaleTransmission, which builds and sets up a scale's transmission link from its
 * measurer type and connection kind. driverTable checks the factory against each row of
 * IndicatorTypes, against unknown types and against special cases. Other tests check that a new
 * link starts idle, takes its port, host, precision and address from the scale, maps stored serial
 * option IDs to QSerialPort settings and refuses a TCP port outside 16 bits with a message in the
 * station's language. A simulated indicator on a pseudo-terminal pair shows that destroying the
 * factory frees the serial port and stops events.
 */
#include "core/uFrmResource.h"
#include "platform/language.h"
#include "scales/SerialTransmission.h"
#include "scales/TcpIpTransmission.h"
#include "scales/cItemScale.h"
#include "scales/cManagerScaleTransmission.h"
#include "scales/drivers/indSerial_Dovrel_Cont.h"
#include "scales/drivers/uIndicatorTypes.h"
#include "indicatorsim/indicatorsimulator.h"
#include "support/linktimers.h"
#include "support/stationlanguage.h"
#include "indicatorsim/ptypair.h"
#include "support/testmain.h"

#include <QTcpServer>
#include <QTest>

class TestManagerScaleTransmission : public QObject
{
    Q_OBJECT
private slots:
    void driverTable_data();
    void driverTable();
    void everyDriverOnItsTransport_data();
    void everyDriverOnItsTransport();
    void noScaleNoLink();
    void serialSetUp();
    void tcpSetUp();
    void tcpPortOutOfRangeIsNoPort_data();
    void tcpPortOutOfRangeIsNoPort();
    void serialLineFromOptionIds_data();
    void serialLineFromOptionIds();
    void addressAndAlibi_data();
    void addressAndAlibi();
    void destroyClosesWithoutEvents();
};

void TestManagerScaleTransmission::driverTable_data()
{
    QTest::addColumn<int>("scaleId");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("connection");
    // An empty name means the factory must leave Transmission null.
    QTest::addColumn<QString>("driver"); // empty: no link
    // Each row of the type table, on every connection kind: the row's driver or none.
    for (const TIndicatorType &row : IndicatorTypes()) {
        // Kinds 0 to 3 are tried for each row; MakerFor returns no maker where the type has no
        // driver for that kind. The expected class is read from an instance the maker builds, so
        // the rows follow the table.
        for (int connection : {0, 1, 2, 3}) {
            const TLinkMaker make = row.MakerFor(connection);
            const QString driver = make ? QString::fromLatin1(make()->metaObject()->className()) : QString();
            // Scale ID 7 is an ordinary scale; ID 2 gets no link at all (see the last rows).
            QTest::addRow("type %d kind %d", row.Id, connection) << 7 << row.Id << connection << driver;
        }
    }
    // Types the table does not know.
    for (int type : {0, 1, 3, 53, 99, -1}) {
        for (int connection : {1, 2, 3})
            QTest::addRow("unknown type %d kind %d", type, connection) << 7 << type << connection << QString();
    }
    // Classes shared by several types.
    QTest::addRow("41 as 6") << 7 << 41 << 1 << QString("TSerialDovrel_Q322_Cont");
    QTest::addRow("43 as 9") << 7 << 43 << 1 << QString("TSerialDovrel_Q322_PrintMode");
    QTest::addRow("4 over TCP/IP") << 7 << 4 << 2 << QString("TTcpIPDovrel_Q310_Cont");
    QTest::addRow("6 has no TCP/IP driver") << 7 << 6 << 2 << QString();
    // With scale ID 2, type 4 gets no link on either transport, though it has drivers for both.
    QTest::addRow("test scale COM") << 2 << 4 << 1 << QString();
    QTest::addRow("test scale TCP") << 2 << 4 << 2 << QString();
}

void TestManagerScaleTransmission::driverTable()
{
    QFETCH(int, scaleId);
    QFETCH(int, type);
    QFETCH(int, connection);
    QFETCH(QString, driver);
    TScale scale;
    scale.SetID(scaleId);
    scale.SetIdMeasurer(type);
    scale.SetIdMeasurerConnection(connection);
    // Building the factory creates the link at once, in Transmission.
    TManagerScaleTransmission factory(&scale);
    if (driver.isEmpty()) {
        QVERIFY(!factory.Transmission);
    } else {
        QVERIFY(factory.Transmission);
        QCOMPARE(factory.Transmission->metaObject()->className(), qPrintable(driver));
    }
}

void TestManagerScaleTransmission::everyDriverOnItsTransport_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("connection");
    for (const TIndicatorType &row : IndicatorTypes()) {
        for (int connection : {1, 2}) {
            if (row.MakerFor(connection))
                QTest::addRow("type %d kind %d", row.Id, connection) << row.Id << connection;
        }
    }
}

void TestManagerScaleTransmission::everyDriverOnItsTransport()
{
    QFETCH(int, type);
    QFETCH(int, connection);
    ManualLinkTimers manual;
    // CreateDriver builds a link from the type and kind alone, without a scale.
    auto link = TManagerScaleTransmission::CreateDriver(type, connection);
    QVERIFY(link);
    // A COM port driver runs on a serial line, a TCP/IP driver on a socket.
    QCOMPARE(link->inherits("TSerialTransmission"), connection == 1);
    QCOMPARE(link->inherits("TTcpIpTransmission"), connection == 2);
    // Created idle: closed, offline, nothing to poll, no timer running.
    QVERIFY(!link->IsConnected());
    QVERIFY(!link->Online);
    QVERIFY(!link->PollTimer->Enabled());
    QVERIFY(!link->Poll());
    // Before any poll, LastCommand holds 1.
    QCOMPARE(link->LastCommand, quint8(1));
    // Bytes that hold no frame are not taken for one.
    int events = 0;
    link->OnData = [&] { ++events; };
    // ParseData returns false for bytes that hold no frame, and OnData is not called.
    QVERIFY(!link->ParseData("#?!"));
    QCOMPARE(events, 0);
    QVERIFY(!link->Online);
    link->OnData = nullptr;
    link->Close();
    QVERIFY(!link->Online);
}

void TestManagerScaleTransmission::noScaleNoLink()
{
    TManagerScaleTransmission factory(nullptr);
    QVERIFY(!factory.Transmission);
}

void TestManagerScaleTransmission::serialSetUp()
{
    TScale scale;
    scale.SetID(5);
    scale.SetIdMeasurer(6);
    scale.SetIdMeasurerConnection(1);
    scale.SetPortCom("/dev/ttyUSB3");
    // A host is also set, but the serial link takes only PortCom.
    scale.SetTcpIp("10.0.0.9");
    scale.SetAccuracy(3);
    TManagerScaleTransmission factory(&scale);
    auto *link = qobject_cast<TSerialTransmission *>(factory.Transmission.get());
    QVERIFY(link);
    QCOMPARE(link->PortName, QString("/dev/ttyUSB3"));
    QCOMPARE(link->Precision, 3);
    // The factory neither opens the link nor sets OnData.
    QVERIFY(!link->IsConnected()); // the window opens it
    QVERIFY(!link->OnData);
}

void TestManagerScaleTransmission::tcpSetUp()
{
    TScale scale;
    scale.SetID(5);
    scale.SetIdMeasurer(4);
    scale.SetIdMeasurerConnection(2);
    scale.SetTcpIp("192.168.1.40");
    scale.SetTcpIpPort(4001);
    scale.SetAccuracy(1);
    // For type 4 the measure port number becomes the link's Address.
    scale.SetMeasurePortNbr(3);
    TManagerScaleTransmission factory(&scale);
    auto *link = qobject_cast<TTcpIpTransmission *>(factory.Transmission.get());
    QVERIFY(link);
    QCOMPARE(link->Host, QString("192.168.1.40"));
    QCOMPARE(link->Port, quint16(4001));
    QCOMPARE(link->Precision, 1);
    QCOMPARE(link->Address, 3);
    QCOMPARE(link->Socket->state(), TcpLink::State::Unconnected);
}

void TestManagerScaleTransmission::tcpPortOutOfRangeIsNoPort_data()
{
    // Ports that a 16-bit number would turn into the listening one, and the language of
    // the station that is told why.
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("language");
    // 0x10000 is 65536, so cutting the port to 16 bits would give back the device's own port;
    // -0x10000 does the same from below.
    QTest::addRow("65536 above, English") << 0x10000 << int(LanguageDispatcher::English);
    QTest::addRow("65536 above, German") << 0x10000 << int(LanguageDispatcher::German);
    QTest::addRow("twice 65536 above, Polish") << 0x20000 << int(LanguageDispatcher::Polish);
    QTest::addRow("65536 below, Spanish") << -0x10000 << int(LanguageDispatcher::Spanish);
}

// A port outside 0 to 65535 (say 70000 in the settings file) is not used as another port
// (70000 would reach 4464): the link does not connect, and Open fails with the reason in
// the station's language, so that the scale window reports the connection error with
// the port as stored and why.
void TestManagerScaleTransmission::tcpPortOutOfRangeIsNoPort()
{
    QFETCH(int, offset);
    QFETCH(int, language);
    // The station language is set for the scope of this test, and the expected message is looked
    // up in that language.
    const StationLanguage speaking(language);
    TFormResources texts;
    QTcpServer device;
    QVERIFY(device.listen(QHostAddress::LocalHost, 0));
    TScale scale;
    scale.SetID(5);
    scale.SetIdMeasurer(4);
    scale.SetIdMeasurerConnection(2);
    scale.SetTcpIp("127.0.0.1");
    // Example: a device on port 40000 with offset 0x10000 gives 105536, which the scale keeps as
    // stored.
    scale.SetTcpIpPort(int(device.serverPort()) + offset);
    TManagerScaleTransmission factory(&scale);
    auto *link = qobject_cast<TTcpIpTransmission *>(factory.Transmission.get());
    QVERIFY(link);
    QCOMPARE(scale.TcpIpPort(), int(device.serverPort()) + offset); // the stored value stays
    int reports = 0;
    link->OnData = [&] { ++reports; };
    QVERIFY(!link->Open());
    // A 300 ms wait shows that no connection reached the listener.
    QVERIFY(!device.waitForNewConnection(300));
    QVERIFY(!device.hasPendingConnections());
    QVERIFY(!link->IsConnected());
    QVERIFY(!link->PollTimer->Enabled());
    const QString port = QString::number(int(device.serverPort()) + offset);
    // The expected error is the stored text for this language with %d replaced by the out-of-range
    // port, for example 105536.
    const QString reason = TFormResources::StoredText(u"strtxtTCPIP_Port_Error", language);
    QVERIFY(reason.contains(QLatin1String("%d")));
    QCOMPARE(link->LastError, QString(reason).replace(QLatin1String("%d"), port));

    // The same link with the port the device listens on connects.
    link->SetPort(device.serverPort());
    QVERIFY(link->Open());
    QVERIFY(device.waitForNewConnection(5000));
    // QTRY_VERIFY polls because the socket connects asynchronously.
    QTRY_VERIFY(link->IsConnected());
}

void TestManagerScaleTransmission::serialLineFromOptionIds_data()
{
    QTest::addColumn<QList<int>>("ids"); // baud, data bits, flow, parity, stop bits
    QTest::addColumn<int>("baud");
    QTest::addColumn<int>("dataBits");
    QTest::addColumn<int>("flow");
    QTest::addColumn<int>("parity");
    QTest::addColumn<int>("stopBits");
    // Stored 0 for every option gives the same line as the file defaults {8, 4, 3, 1, 1}: 9600
    // baud, 8 data bits, no flow control, no parity, one stop bit.
    QTest::addRow("stored 0 everywhere") << QList<int>{0, 0, 0, 0, 0} << 9600 << int(QSerialPort::Data8)
                                         << int(QSerialPort::NoFlowControl) << int(QSerialPort::NoParity)
                                         << int(QSerialPort::OneStop);
    QTest::addRow("file defaults") << QList<int>{8, 4, 3, 1, 1} << 9600 << int(QSerialPort::Data8)
                                   << int(QSerialPort::NoFlowControl) << int(QSerialPort::NoParity)
                                   << int(QSerialPort::OneStop);
    // Baud ID 10 is 19200, data bits ID 3 is 7 bits, flow ID 1 is hardware control, parity ID 3 is
    // even and stop ID 3 is two stop bits.
    QTest::addRow("19200 7E2 hardware") << QList<int>{10, 3, 1, 3, 3} << 19200 << int(QSerialPort::Data7)
                                        << int(QSerialPort::HardwareControl) << int(QSerialPort::EvenParity)
                                        << int(QSerialPort::TwoStop);
}

void TestManagerScaleTransmission::serialLineFromOptionIds()
{
    QFETCH(QList<int>, ids);
    QFETCH(int, baud);
    QFETCH(int, dataBits);
    QFETCH(int, flow);
    QFETCH(int, parity);
    QFETCH(int, stopBits);
    TScale scale;
    scale.SetID(5);
    scale.SetIdMeasurer(10);
    scale.SetIdMeasurerConnection(1);
    scale.SetIdMeasurerBaudRate(ids[0]);
    scale.SetIdMeasurerDataBits(ids[1]);
    scale.SetIdMeasurerFlowControl(ids[2]);
    scale.SetIdMeasurerParity(ids[3]);
    scale.SetIdMeasurerStopBits(ids[4]);
    TManagerScaleTransmission factory(&scale);
    auto *link = qobject_cast<TSerialTransmission *>(factory.Transmission.get());
    QVERIFY(link);
    QCOMPARE(link->ComPort->baudRate(), baud);
    QCOMPARE(int(link->ComPort->dataBits()), dataBits);
    QCOMPARE(int(link->ComPort->flowControl()), flow);
    QCOMPARE(int(link->ComPort->parity()), parity);
    QCOMPARE(int(link->ComPort->stopBits()), stopBits);
}

void TestManagerScaleTransmission::addressAndAlibi_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("measurePortNbr");
    QTest::addColumn<bool>("alibiEnabled");
    QTest::addColumn<int>("address");
    QTest::addColumn<bool>("isAlibi");
    // Type 31 uses address 1 whatever the measure port number is, while type 6 takes the scale's
    // 5.
    QTest::addRow("fixed address wins") << 31 << 5 << false << 1 << false;
    QTest::addRow("scale's address") << 6 << 5 << false << 5 << false;
    // Type 2 has no catalogue entry, so the address stays 0 and alibi stays off even though the
    // scale enables it.
    QTest::addRow("no catalogue entry keeps 0") << 2 << 5 << true << 0 << false;
    // For type 47 the catalogue has no alibi memory, so IsAlibi stays false though the scale
    // enables it.
    QTest::addRow("no alibi memory in the catalogue") << 47 << 0 << true << 0 << false;
}

void TestManagerScaleTransmission::addressAndAlibi()
{
    QFETCH(int, type);
    QFETCH(int, measurePortNbr);
    QFETCH(bool, alibiEnabled);
    QFETCH(int, address);
    QFETCH(bool, isAlibi);
    TScale scale;
    scale.SetID(5);
    scale.SetIdMeasurer(type);
    scale.SetIdMeasurerConnection(1);
    scale.SetMeasurePortNbr(measurePortNbr);
    scale.SetIsAlibiEnabled(alibiEnabled);
    // SetUp is static and is applied here to a default-built serial link, without the factory.
    TSerialDovrel_Cont link; // any link takes the same set-up
    TManagerScaleTransmission::SetUp(link, scale);
    QCOMPARE(link.Address, address);
    QCOMPARE(link.IsAlibi, isAlibi);
}

void TestManagerScaleTransmission::destroyClosesWithoutEvents()
{
    ManualLinkTimers manual;
    // The simulator opens one end of the pseudo-terminal pair, and the scale's link the other.
    PtyPair pty;
    QVERIFY2(pty.start(), qPrintable(pty.errorString()));
    IndicatorSimulator indicator;
    QVERIFY(indicator.openSerial(pty.indicatorPath()));
    TScale scale;
    scale.SetID(5);
    scale.SetIdMeasurer(4);
    scale.SetIdMeasurerConnection(1);
    scale.SetPortCom(pty.stationPath());
    int events = 0;
    // The QPointer turns null when the QSerialPort is destroyed, which the check after the block
    // relies on.
    QPointer<QSerialPort> port;
    {
        TManagerScaleTransmission factory(&scale);
        factory.Transmission->OnData = [&] { ++events; };
        QVERIFY(factory.Transmission->Open());
        port = qobject_cast<TSerialTransmission *>(factory.Transmission.get())->ComPort.get();
        // Firing the poll timer by hand makes one poll; the simulator's reply line must then raise
        // exactly one OnData event.
        QVERIFY(factory.Transmission->PollTimer->Fire());
        indicator.send(IndicatorSimulator::dovrelLine("ST", "GS", 12));
        QTRY_COMPARE(events, 1);
    }
    QVERIFY(!port); // freed with the link
    indicator.send(IndicatorSimulator::dovrelLine("ST", "GS", 13));
    QTest::qWait(30);
    // The line sent after destruction raises no event; the 30 ms wait gives it time to arrive.
    QCOMPARE(events, 1);
    // The port is free again: another link can take it.
    TSerialDovrel_Cont again;
    again.PortName = pty.stationPath();
    // A new link opens the same path, which only works because the destroyed link closed the port.
    QVERIFY(again.Open());
}

TARVALO_TEST_MAIN(TestManagerScaleTransmission)
#include "tst_managerscaletransmission.moc"
