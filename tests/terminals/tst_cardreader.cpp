/*
 * Tests the desk card reader for both types over a pseudo-terminal pair: the simulator writes on
 * the indicator side and the reader opens the station side. init gives each test fresh timers, a
 * fresh pair, a fresh device and a fresh reader whose handler appends each card to m_cards, and
 * cleanup frees them in the reverse order. As the data rows show, a type 1 card is text ended by
 * CR LF (12 bytes for 10 characters), while a type 2 card is 5 bytes reported as upper-case hex.
 */
#include "indicatorsim/indicatorsimulator.h"
#include "support/linktimers.h"
#include "indicatorsim/ptypair.h"
#include "support/testmain.h"
#include "terminals/vqkCardReader.h"

#include <QTest>

// Both desk card reader types over a pseudo-terminal pair; the partial-read timer is
// elapsed by the test.
class TestCardReader : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void configure_data();
    void configure();
    void cards_data();
    void cards();
    void partialReadIsDiscarded_data();
    void partialReadIsDiscarded();
    void partialTimerCountsFromTheFirstChunk();
    void missingPort();
    void noHandlerReadsAndDrops();

private:
    bool openReader(quint8 type);

    std::unique_ptr<ManualLinkTimers> m_timers;
    std::unique_ptr<PtyPair> m_pty;
    std::unique_ptr<IndicatorSimulator> m_device;
    std::unique_ptr<TCardReaderTrans> m_reader;
    QStringList m_cards;
};

void TestCardReader::init()
{
    m_cards.clear();
    m_timers = std::make_unique<ManualLinkTimers>();
    m_pty = std::make_unique<PtyPair>();
    QVERIFY2(m_pty->start(), qPrintable(m_pty->errorString()));
    m_device = std::make_unique<IndicatorSimulator>();
    QVERIFY2(m_device->openSerial(m_pty->indicatorPath()), qPrintable(m_device->errorString()));
    m_reader = std::make_unique<TCardReaderTrans>();
    // Cards are collected in arrival order; the tests compare the whole list.
    m_reader->OnCardRead = [this](const QString &card) { m_cards << card; };
}

void TestCardReader::cleanup()
{
    m_reader.reset();
    m_device.reset();
    m_pty.reset();
    m_timers.reset();
}

bool TestCardReader::openReader(quint8 type)
{
    // Open runs only if Configure accepted the type.
    return m_reader->Configure(type, m_pty->stationPath()) && m_reader->Open();
}

void TestCardReader::configure_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("baud");
    QTest::newRow("type 1") << 1 << true << 9600;
    QTest::newRow("type 2") << 2 << true << 2400;
    // Rejected types leave the reader's type at 0 and the port name empty.
    QTest::newRow("type 0") << 0 << false << 0;
    QTest::newRow("type 3") << 3 << false << 0;
}

void TestCardReader::configure()
{
    QFETCH(int, type);
    QFETCH(bool, accepted);
    QFETCH(int, baud);
    QCOMPARE(m_reader->Configure(quint8(type), QStringLiteral("/dev/ttyS9")), accepted);
    if (!accepted) {
        QCOMPARE(int(m_reader->ReaderType()), 0);
        QVERIFY(m_reader->Port().portName().isEmpty());
        return;
    }
    QCOMPARE(m_reader->Port().baudRate(), baud);
    QCOMPARE(m_reader->Port().dataBits(), QSerialPort::Data8);
    QCOMPARE(m_reader->Port().parity(), QSerialPort::NoParity);
    QCOMPARE(m_reader->Port().stopBits(), QSerialPort::OneStop);
    QCOMPARE(m_reader->Port().flowControl(), QSerialPort::NoFlowControl);
    // The serial port keeps only the name, "ttyS9", without the /dev/ folder given.
    QCOMPARE(m_reader->Port().portName(), QStringLiteral("ttyS9"));
}

void TestCardReader::cards_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QList<QByteArray>>("chunks");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("type 1 whole") << 1 << QList<QByteArray>{"0004567890\r\n"} << QStringList{"0004567890"};
    QTest::newRow("type 1 in three chunks") << 1 << QList<QByteArray>{"0004", "567890\r", "\n"}
                                            << QStringList{"0004567890"};
    QTest::newRow("type 1 letters as received") << 1 << QList<QByteArray>{"AbC-12 x9Z\r\n"}
                                                << QStringList{"AbC-12 x9Z"};
    // The ending must be CR then LF; the reversed pair makes no card.
    QTest::newRow("type 1 LF CR") << 1 << QList<QByteArray>{"0004567890\n\r"} << QStringList();
    QTest::newRow("type 1 two cards") << 1 << QList<QByteArray>{"1111111111\r\n", "2222222222\r\n"}
                                      << QStringList{"1111111111", "2222222222"};
    QTest::newRow("type 2") << 2 << QList<QByteArray>{QByteArray::fromHex("001AFF1007")} << QStringList{"001AFF1007"};
    QTest::newRow("type 2 in two chunks") << 2 << QList<QByteArray>{QByteArray::fromHex("12AB"), QByteArray::fromHex("34CD56")}
                                          << QStringList{"12AB34CD56"};
    // Five bytes make a card, so a sixth byte with nothing after it means no card at all, and the
    // bytes are left for the timer.
    QTest::newRow("type 2 six bytes") << 2 << QList<QByteArray>{QByteArray::fromHex("001AFF100799")} << QStringList();
}

void TestCardReader::cards()
{
    QFETCH(int, type);
    QFETCH(QList<QByteArray>, chunks);
    QFETCH(QStringList, expected);
    QVERIFY(openReader(quint8(type)));
    qsizetype total = 0;
    for (const QByteArray &chunk : chunks) {
        total += chunk.size();
        QVERIFY(m_device->send(chunk));
        // A pause, so that each chunk reaches the reader as a read of its own.
        QTest::qWait(50);
    }
    QTRY_COMPARE(m_cards, expected);
    // Tells whether any bytes made no card. "type 1 two cards" gives 2 × 12 = 24, equal to the 24
    // bytes sent; "type 2 six bytes" gives 0 × 5 = 0 against 6, so the timer branch runs.
    if (expected.size() * (type == 1 ? 12 : 5) == total) {
        QVERIFY(m_reader->Buffer().isEmpty());
    } else {
        // What made no card is thrown away by the partial-read timer.
        QTRY_VERIFY(m_reader->PartialReadTimer().Enabled() || m_reader->Buffer().isEmpty());
        m_reader->PartialReadTimer().Fire();
        QVERIFY(m_reader->Buffer().isEmpty());
    }
}

void TestCardReader::partialReadIsDiscarded_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("partial");
    QTest::addColumn<QByteArray>("next");
    QTest::addColumn<QString>("card");
    QTest::newRow("type 1") << 1 << QByteArray("00045") << QByteArray("9876543210\r\n") << "9876543210";
    QTest::newRow("type 2") << 2 << QByteArray::fromHex("0102") << QByteArray::fromHex("A1B2C3D4E5") << "A1B2C3D4E5";
}

void TestCardReader::partialReadIsDiscarded()
{
    QFETCH(int, type);
    QFETCH(QByteArray, partial);
    QFETCH(QByteArray, next);
    QFETCH(QString, card);
    QVERIFY(openReader(quint8(type)));
    QVERIFY(m_device->send(partial));
    // The buffer holds just the partial bytes, and the timer is armed at 1500 ms. Firing it clears
    // both, so the next full card is read alone.
    QTRY_COMPARE(m_reader->Buffer().size(), partial.size());
    QVERIFY(m_reader->PartialReadTimer().Enabled());
    QCOMPARE(m_reader->PartialReadTimer().Interval(), 1500);
    QVERIFY(m_reader->PartialReadTimer().Fire());
    QVERIFY(m_reader->Buffer().isEmpty());
    QVERIFY(!m_reader->PartialReadTimer().Enabled());
    QVERIFY(m_device->send(next));
    QTRY_COMPARE(m_cards, QStringList{card});
}

void TestCardReader::partialTimerCountsFromTheFirstChunk()
{
    QVERIFY(openReader(1));
    m_reader->ReceiveBytes("12");
    QVERIFY(m_reader->PartialReadTimer().Enabled());
    // A running timer is not restarted by later chunks (with real timers: its period holds).
    TLinkTimer::SetManual(false);
    m_reader->PartialReadTimer().SetEnabled(false);
    m_reader->PartialReadTimer().SetEnabled(true);
    const int before = m_reader->PartialReadTimer().RemainingTime();
    QTest::qWait(120);
    m_reader->ReceiveBytes("34");
    const int after = m_reader->PartialReadTimer().RemainingTime();
    QVERIFY2(after <= before - 100, qPrintable(QStringLiteral("%1 -> %2").arg(before).arg(after)));
    // A completed card does not stop it.
    m_reader->ReceiveBytes("567890\r\n");
    QCOMPARE(m_cards, QStringList{"1234567890"});
    QVERIFY(m_reader->PartialReadTimer().Enabled());
    TLinkTimer::SetManual(true);
}

void TestCardReader::missingPort()
{
    // Configure accepts a path that does not exist; only Open fails. Close on a reader that is not
    // open is allowed, and Open on an open reader returns true.
    QVERIFY(m_reader->Configure(2, QStringLiteral("/dev/tarvalo-no-such-reader")));
    QVERIFY(!m_reader->Open());
    QVERIFY(!m_reader->IsOpen());
    m_reader->Close();
    QVERIFY(openReader(2));
    QVERIFY(m_reader->Open()); // already open
    m_reader->Close();
    QVERIFY(!m_reader->IsOpen());
}

void TestCardReader::noHandlerReadsAndDrops()
{
    // With no handler, the bytes are still read and the buffer emptied, but nothing is reported.
    m_reader->OnCardRead = nullptr;
    QVERIFY(openReader(2));
    QVERIFY(m_device->send(QByteArray::fromHex("0102030405")));
    QTest::qWait(100);
    QTRY_VERIFY(m_reader->Buffer().isEmpty());
    QVERIFY(m_cards.isEmpty());
}

// Runs the tests offscreen, with the process's own engine lock folder and work factor.
TARVALO_TEST_MAIN(TestCardReader)
#include "tst_cardreader.moc"
