#include "support/fakeclock.h"
#include "support/linktimers.h"
#include "support/parserfuzz.h"
#include "support/testmain.h"
#include "terminals/uPessFrames.h"
#include "terminals/vqkCardReader.h"
#include "terminals/vqkPessLCD.h"

#include <QTest>

namespace {
QByteArray reply(quint8 status, const QByteArray &data)
{
    QByteArray frame = QByteArray(1, '\x10') + char(status) + char(data.size()) + data + '\0';
    PessFrames::SetChecksum(frame);
    return frame;
}

// The panel's receive step, waiting for a card number (its richest reply).
class PanelTarget : public ParserFuzz::Target
{
public:
    PanelTarget()
    {
        m_panel.OnCardRead = [this](const QString &card, TCardUser &) {
            m_cards << card;
            return 1;
        };
        m_panel.SetState(TPessLCD::stReadCard);
    }
    void Feed(const QByteArray &chunk) override { m_panel.ReceiveBytes(chunk); }
    QString State() const override
    {
        return QStringLiteral("state %1 valid %2 cards %3").arg(m_panel.State()).arg(m_panel.ValidReplies())
            .arg(m_cards.join(QLatin1Char(',')));
    }
    int ValidReadings() const override { return m_panel.ValidReplies(); }
    qsizetype BufferSize() const override { return m_panel.ReceiveBuffer().size(); }

private:
    TPessLCD m_panel;
    QStringList m_cards;
};

// The panel's receive step in one state of its cycle, with answers for every question
// it asks the station: every reply a panel could send reaches the state's own branch.
class PanelStateTarget : public ParserFuzz::Target
{
public:
    PanelStateTarget(quint8 state, int mode, FakeClock *clock) : m_clock(clock)
    {
        m_panel.OnCardRead = [this](const QString &card, TCardUser &user) {
            m_calls << QStringLiteral("card ") + card;
            user.SetSurname(card);
            // Every answer the station gives, by the card's last digit.
            return QList<int>{1, -1, -2, 0}.at(card.right(1).toInt(nullptr, 16) % 4);
        };
        m_panel.OnModeQuery = [this](int, TCardUser &) {
            m_calls << QStringLiteral("mode");
            return 1 + int(m_calls.size() % 3);
        };
        m_panel.OnProductNumber = [this](int number, TItemLCD &item) {
            m_calls << QStringLiteral("product %1").arg(number);
            item.SetName(QStringLiteral("P%1").arg(number));
            return QList<int>{1, -1, 0}.at(number % 3);
        };
        m_panel.OnWeigh = [this] {
            m_calls << QStringLiteral("weigh");
            return int(m_calls.size() % 2);
        };
        m_panel.OnUploadRecord = [this] { m_calls << QStringLiteral("record"); };
        m_panel.OnUploadDone = [this] { m_calls << QStringLiteral("done"); };
        m_panel.ProductRecords = {QByteArray::fromHex("1053030102030000"), QByteArray::fromHex("10530100")};
        m_panel.ScreenRecords = {QByteArray::fromHex("10540200410000")};
        m_panel.SetMode(mode);
        m_panel.SetState(state);
    }
    void Feed(const QByteArray &chunk) override
    {
        const int before = m_panel.ValidReplies();
        m_panel.ReceiveBytes(chunk);
        // Time passes between replies, so that the branches that wait for it are taken
        // too; only between whole replies, so that a reply read in parts finds the same time.
        if (m_clock && m_panel.ValidReplies() != before)
            m_clock->advance(25000);
    }
    QString State() const override
    {
        // What the panel would show and send next comes from the state it is in.
        return QStringLiteral("state %1 mode %2 valid %3 weigh %4 product %5 screen %6 frame %7 lines %8 calls %9")
            .arg(m_panel.State()).arg(m_panel.Mode()).arg(m_panel.ValidReplies()).arg(m_panel.WeighRequested())
            .arg(m_panel.ProductRecordIndex()).arg(m_panel.ScreenRecordIndex())
            .arg(QString::fromLatin1(m_panel.FrameOfState(m_panel.State()).toHex()),
                 m_panel.DisplayLines(m_panel.State()).join(QLatin1Char('/')), m_calls.join(QLatin1Char(',')));
    }
    int ValidReadings() const override { return m_panel.ValidReplies(); }
    qsizetype BufferSize() const override { return m_panel.ReceiveBuffer().size(); }

private:
    TPessLCD m_panel;
    FakeClock *m_clock;
    QStringList m_calls;
};

class ReaderTarget : public ParserFuzz::Target
{
public:
    explicit ReaderTarget(quint8 type)
    {
        m_reader.Configure(type, QStringLiteral("/dev/null"));
        m_reader.OnCardRead = [this](const QString &card) { m_cards << card; };
    }
    void Feed(const QByteArray &chunk) override { m_reader.ReceiveBytes(chunk); }
    QString State() const override { return m_cards.join(QLatin1Char(',')); }
    int ValidReadings() const override { return int(m_cards.size()); }
    qsizetype BufferSize() const override { return m_reader.Buffer().size(); }

private:
    TCardReaderTrans m_reader;
    QStringList m_cards;
};
} // namespace

// Seeded random and mutated input through every parser of the terminals: the panel's
// replies and both desk card readers.
class TestTerminalFuzz : public QObject
{
    Q_OBJECT
private slots:
    void init() { m_timers = std::make_unique<ManualLinkTimers>(); }
    void cleanup() { m_timers.reset(); }
    void panelReplies();
    void cardReaders_data();
    void cardReaders();
    void panelStates_data();
    void panelStates();

private:
    std::unique_ptr<ManualLinkTimers> m_timers;
};

void TestTerminalFuzz::panelReplies()
{
    const QList<QByteArray> seeds{reply(0x20, QByteArray::fromHex("12AB34CD56")), reply(0x00, QByteArray::fromHex("001AFF1007")),
                                  reply(0x02, QByteArray()), reply(0x00, QByteArray::fromHex("00002304")),
                                  reply(0x20, QByteArray(200, '\x33'))};
    ParserFuzz::Options options;
    // Below the buffer's bound, so that only a prefix can make a frame.
    options.maxInputLength = 250;
    options.bufferLimit = TPessLCD::MaxReceiveBuffer;
    // Random bytes are a reply only when their start is one: the length byte says how
    // long, the last byte of that length must be the sum.
    const auto wellFormed = [](const QByteArray &input) {
        if (input.size() < 4)
            return false;
        const int length = quint8(input.at(2)) + 4;
        return input.size() >= length && PessFrames::ChecksumMatches(input.left(length));
    };
    const QStringList faults = ParserFuzz::RunTarget([] { return std::make_unique<PanelTarget>(); }, seeds, options,
                                                     wellFormed);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void TestTerminalFuzz::cardReaders_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("type 1") << 1;
    QTest::newRow("type 2") << 2;
}

void TestTerminalFuzz::cardReaders()
{
    QFETCH(int, type);
    const QList<QByteArray> seeds = type == 1
                                        ? QList<QByteArray>{"0004567890\r\n", "AbC-12 x9Z\r\n", "9999999999\r\n"}
                                        : QList<QByteArray>{QByteArray::fromHex("001AFF1007"), QByteArray::fromHex("FFFFFFFFFF")};
    ParserFuzz::Options options;
    options.bufferLimit = TCardReaderTrans::MaxBuffer;
    // A type 1 card needs CR LF after ten characters; any five bytes are a type 2 card.
    const auto wellFormed = [type](const QByteArray &input) {
        return type == 1 ? input.indexOf("\r\n", 10) >= 10 : input.size() >= 5;
    };
    const QStringList faults = ParserFuzz::RunTarget(
        [type] { return std::make_unique<ReaderTarget>(quint8(type)); }, seeds, options, wellFormed);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void TestTerminalFuzz::panelStates_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("mode");
    // Every state of the cycle, the uploads and the closing; one past the last, as a
    // state the machine does not know.
    for (int state = TPessLCD::stInitialise; state <= TPessLCD::stScreenEnd + 1; ++state)
        QTest::addRow("state %d", state) << state << 2;
    // The states whose reply depends on the mode, in the others.
    for (const int state : {int(TPessLCD::stWaitKey), int(TPessLCD::stNumberOk), int(TPessLCD::stResult)})
        for (const int mode : {1, 3})
            QTest::addRow("state %d mode %d", state, mode) << state << mode;
}

void TestTerminalFuzz::panelStates()
{
    QFETCH(int, state);
    QFETCH(int, mode);
    FakeClock clock;
    // Every kind of reply: a card (its last digit picks the station's answer), the keys,
    // a product number in BCD, an empty one, a restart, the card-present bit, a long one.
    const QList<QByteArray> seeds{
        reply(0x00, QByteArray::fromHex("12AB34CD50")), reply(0x00, QByteArray::fromHex("12AB34CD51")),
        reply(0x00, QByteArray::fromHex("12AB34CD52")), reply(0x00, QByteArray::fromHex("12AB34CD53")),
        reply(0x00, QByteArray::fromHex("06")),         reply(0x00, QByteArray::fromHex("18")),
        reply(0x00, QByteArray::fromHex("00002304")),   reply(0x00, QByteArray::fromHex("00000100")),
        reply(0x00, QByteArray::fromHex("00009999")),   reply(0x00, QByteArray()),
        reply(0x02, QByteArray()),                      reply(0x20, QByteArray()),
        reply(0x3f, QByteArray(250, '\x99'))};
    ParserFuzz::Options options;
    options.seed = 20261215 + quint32(state * 7 + mode);
    options.maxInputLength = 250;
    options.randomInputs = 200;
    options.mutatedInputs = 600;
    options.splitsPerSeed = 10;
    options.bufferLimit = TPessLCD::MaxReceiveBuffer;
    const auto wellFormed = [](const QByteArray &input) {
        if (input.size() < 4)
            return false;
        const int length = quint8(input.at(2)) + 4;
        return input.size() >= length && PessFrames::ChecksumMatches(input.left(length));
    };
    const QStringList faults = ParserFuzz::RunTarget(
        [&] { return std::make_unique<PanelStateTarget>(quint8(state), mode, &clock); }, seeds, options, wellFormed);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

TARVALO_TEST_MAIN(TestTerminalFuzz)
#include "tst_terminalfuzz.moc"
