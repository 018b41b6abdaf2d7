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

TARVALO_TEST_MAIN(TestTerminalFuzz)
#include "tst_terminalfuzz.moc"
