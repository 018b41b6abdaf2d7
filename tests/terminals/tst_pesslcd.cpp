/*
 * Tests how TPessLCD handles replies, one frame at a time. Each case builds a checksummed frame
 * with reply(), puts the machine in a state through Panel::enter, moves the fake clock and feeds
 * the bytes with ReceiveBytes. It then checks the new state, the mode, the handler calls and the
 * two timers. Panel's handlers return answers set per row and log every call, so a row checks both
 * the outcome and which callbacks ran. Each test gets a fresh FakeClock and ManualLinkTimers, and
 * other cases cover split, corrupt and overlong input, upload starts, weighing results and a
 * closed port.
 */
#include "platform/clock.h"
#include "support/fakeclock.h"
#include "support/linktimers.h"
#include "support/testmain.h"
#include "terminals/uPessFrames.h"
#include "terminals/vqkPessLCD.h"

#include <QTest>

namespace {
// Builds a reply as the panel would send it: the 0x10 lead byte, the status, one length byte, the
// data, and a last byte for the checksum. badChecksumChangesNothing alters that last byte to break
// the checksum. For example, five card bytes give a length byte of 5 and a 9-byte frame, and the
// cuts in splitReplyMovesOnce_data add up to that 9.
QByteArray reply(quint8 status, const QByteArray &data = QByteArray())
{
    QByteArray frame;
    frame.append(char(0x10));
    frame.append(char(status));
    // The length goes in a single byte; the data in these tests is at most five bytes.
    frame.append(char(data.size()));
    frame.append(data);
    frame.append('\0');
    PessFrames::SetChecksum(frame);
    return frame;
}

// A panel whose handlers answer what a row says and note every call.
struct Panel
{
    TPessLCD lcd;
    QStringList calls;
    // The values the four handlers return. A row sets them before the state is entered, so the
    // transition that reads an answer sees the row's value.
    int cardAnswer = 0;
    int modeAnswer = 0;
    int productAnswer = 0;
    int weighAnswer = 0;

    Panel()
    {
        // Each handler logs its call, then returns the answer the row set.
        lcd.OnCardRead = [this](const QString &card, TCardUser &user) {
            calls << QStringLiteral("card ") + card;
            // The card handler gives the user a surname, which the mode handler prints. Rows that
            // start after the card read have no surname, which is why they expect "mode 0 " with a
            // trailing blank.
            user.SetSurname(QStringLiteral("Nowak"));
            return cardAnswer;
        };
        lcd.OnModeQuery = [this](int reserved, TCardUser &user) {
            // The first argument is printed as given; every row that reaches this handler shows it
            // as 0.
            calls << QStringLiteral("mode %1 %2").arg(reserved).arg(user.Surname());
            return modeAnswer;
        };
        lcd.OnProductNumber = [this](int number, TItemLCD &) {
            calls << QStringLiteral("number %1").arg(number);
            return productAnswer;
        };
        lcd.OnWeigh = [this] {
            calls << QStringLiteral("weigh");
            return weighAnswer;
        };
    }

    // Puts the machine into a state as its own transitions do, so that the clock of the
    // states that time themselves has started.
    void enter(int state)
    {
        // Maps each state that times itself to the state before it. enter sets that earlier state
        // and feeds one plain reply, so the machine's own transition starts the timed state's
        // clock. The row's elapsed time then counts from that point. For example, for the key wait
        // it sets stQuestion, feeds reply(0), then sets stWaitKey again.
        static const QHash<int, int> before{{TPessLCD::stWaitKey, TPessLCD::stQuestion},
                                            {TPessLCD::stReadNumber, TPessLCD::stStartNumber},
                                            {TPessLCD::stWaitStable, TPessLCD::stBeforeWeigh}};
        if (before.contains(state)) {
            lcd.SetState(quint8(before.value(state)));
            lcd.ReceiveBytes(reply(0));
        }
        // States not in the map are simply set; for mapped ones, this makes sure the target holds
        // even if the earlier transition went elsewhere.
        lcd.SetState(quint8(state));
    }
};
} // namespace

// The panel's state machine, fed replies as the port delivers them; the clock and the
// timers are the test's.
class TestPessLCD : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void replies_data();
    void replies();
    void splitReplyMovesOnce_data();
    void splitReplyMovesOnce();
    void badChecksumChangesNothing();
    void overlongBufferIsDropped();
    void firstReplyAfterUploadStartIsSkipped_data();
    void firstReplyAfterUploadStartIsSkipped();
    void showWeighingResult_data();
    void showWeighingResult();
    void weighingThatNeverEndsIsGivenUp();
    void nothingIsSentWhileClosed();

private:
    // Replaced before each test and released after it, timers before clock, so no test sees
    // another test's time or armed timers.
    std::unique_ptr<FakeClock> m_clock;
    std::unique_ptr<ManualLinkTimers> m_timers;
};

void TestPessLCD::init()
{
    m_clock = std::make_unique<FakeClock>();
    m_timers = std::make_unique<ManualLinkTimers>();
}

void TestPessLCD::cleanup()
{
    // Released in reverse of creation.
    m_timers.reset();
    m_clock.reset();
}

// One row per reply case. A row gives the start state and mode, a frame, the four handler answers,
// the time spent in the state, and the expected state, mode and handler calls. States are plain
// numbers, so a row reads as "from 11 with this key, go to 19".
void TestPessLCD::replies_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QList<int>>("answers"); // card, mode, product, weigh
    QTest::addColumn<int>("elapsed");        // ms in the state before the reply
    QTest::addColumn<int>("expectedState");
    QTest::addColumn<int>("expectedMode");
    QTest::addColumn<QStringList>("calls");

    // plain is a status-0 reply with no data, which most states treat as a bare acknowledgement.
    const QByteArray plain = reply(0);
    const QList<int> none{0, 0, 0, 0};
    const QByteArray card = reply(0x20, QByteArray::fromHex("1234ABCD0F"));
    const QByteArray number423 = reply(0, QByteArray::fromHex("00002304"));
    QTest::newRow("0 initialise") << 0 << 0 << plain << none << 0 << 2 << 0 << QStringList();
    QTest::newRow("1 close poll") << 1 << 0 << plain << none << 0 << 1 << 0 << QStringList();
    QTest::newRow("2 idle") << 2 << 0 << plain << none << 0 << 3 << 0 << QStringList();
    QTest::newRow("3 prepare") << 3 << 0 << plain << none << 0 << 4 << 0 << QStringList();
    QTest::newRow("4 no card") << 4 << 0 << plain << none << 0 << 4 << 0 << QStringList();
    // In state 4 only status 0x20 moves on to 5; 0x1D, which lacks that bit, leaves the state as
    // it is.
    QTest::newRow("4 card present") << 4 << 0 << reply(0x20) << none << 0 << 5 << 0 << QStringList();
    QTest::newRow("4 other status bits") << 4 << 0 << reply(0x1D) << none << 0 << 4 << 0 << QStringList();
    // The card answer picks the next state: 7 and 1 both go to 6, -1 to 7, -2 to 22, and 0 to 8.
    // The handler gets the five data bytes as upper-case hex.
    QTest::newRow("5 card accepted") << 5 << 0 << card << QList<int>{7, 0, 0, 0} << 0 << 6 << 0
                                     << QStringList{"card 1234ABCD0F"};
    QTest::newRow("5 user inactive") << 5 << 0 << card << QList<int>{-1, 0, 0, 0} << 0 << 7 << 0
                                     << QStringList{"card 1234ABCD0F"};
    QTest::newRow("5 no indicator") << 5 << 0 << card << QList<int>{-2, 0, 0, 0} << 0 << 22 << 0
                                    << QStringList{"card 1234ABCD0F"};
    QTest::newRow("5 card not assigned") << 5 << 0 << card << QList<int>{0, 0, 0, 0} << 0 << 8 << 0
                                         << QStringList{"card 1234ABCD0F"};
    QTest::newRow("5 card of zeros") << 5 << 0 << reply(0, QByteArray(5, '\0')) << QList<int>{1, 0, 0, 0} << 0 << 6
                                     << 0 << QStringList{"card 0000000000"};
    // Four data bytes, or none, are too short for a card. The machine goes back to 2 without
    // calling the card handler.
    QTest::newRow("5 reply shorter than a card") << 5 << 0 << reply(0, QByteArray::fromHex("12345678"))
                                                 << QList<int>{1, 0, 0, 0} << 0 << 2 << 0 << QStringList();
    QTest::newRow("5 reply without data") << 5 << 0 << plain << QList<int>{1, 0, 0, 0} << 0 << 2 << 0 << QStringList();
    // States that only show a message stay where they are on a plain reply and keep the mode.
    // Leaving them is up to the hold timer, not the reply.
    for (int s : {6, 7, 8, 17, 18, 21, 22, 23, 24})
        QTest::addRow("%d message, no change", s) << s << 1 << plain << none << 0 << s << 1 << QStringList();
    // The mode answer becomes the new mode and leads to 10. An answer of 0 or an unknown 3 returns
    // to 2 and leaves mode 0.
    QTest::newRow("9 tare step") << 9 << 0 << plain << QList<int>{0, 1, 0, 0} << 0 << 10 << 1
                                 << QStringList{"mode 0 "};
    QTest::newRow("9 weighing step") << 9 << 0 << plain << QList<int>{0, 2, 0, 0} << 0 << 10 << 2
                                     << QStringList{"mode 0 "};
    QTest::newRow("9 nothing to do") << 9 << 0 << plain << QList<int>{0, 0, 0, 0} << 0 << 2 << 0
                                     << QStringList{"mode 0 "};
    QTest::newRow("9 unknown answer") << 9 << 0 << plain << QList<int>{0, 3, 0, 0} << 0 << 2 << 0
                                      << QStringList{"mode 0 "};
    QTest::newRow("10 question") << 10 << 1 << plain << none << 0 << 11 << 1 << QStringList();
    // The key reply's single data byte decides the path: in mode 1 the confirm key goes to 19, in
    // mode 2 it goes to 12 and sets mode 3, and the cancel key returns to 2.
    QTest::newRow("11 confirm, tare") << 11 << 1 << reply(0, "\x06") << none << 0 << 19 << 1 << QStringList();
    QTest::newRow("11 confirm, weighing") << 11 << 2 << reply(0, "\x06") << none << 0 << 12 << 3 << QStringList();
    QTest::newRow("11 cancel") << 11 << 2 << reply(0, "\x18") << none << 0 << 2 << 2 << QStringList();
    // The key wait is 20 s: at 20000 ms another key keeps the state, and at 20001 ms the machine
    // gives up to 2. With no key at 25000 ms it also gives up.
    QTest::newRow("11 other key within 20 s") << 11 << 2 << reply(0, "\x31") << none << 20000 << 11 << 2
                                              << QStringList();
    QTest::newRow("11 other key after 20 s") << 11 << 2 << reply(0, "\x31") << none << 20001 << 2 << 2
                                             << QStringList();
    QTest::newRow("11 no key after 20 s") << 11 << 1 << plain << none << 25000 << 2 << 1 << QStringList();
    QTest::newRow("12 first list") << 12 << 3 << plain << none << 0 << 14 << 3 << QStringList();
    QTest::newRow("13 second list") << 13 << 4 << plain << none << 0 << 14 << 4 << QStringList();
    QTest::newRow("14 start entry") << 14 << 3 << plain << none << 0 << 15 << 3 << QStringList();
    // The product answer picks the next state: 1 goes to 16, -1 to 17, 0 to 18. The rows pair the
    // data 00002304 with 423 and 00000001 with 100.
    QTest::newRow("15 number accepted") << 15 << 3 << number423 << QList<int>{0, 0, 1, 0} << 0 << 16 << 3
                                        << QStringList{"number 423"};
    QTest::newRow("15 product inactive") << 15 << 3 << number423 << QList<int>{0, 0, -1, 0} << 0 << 17 << 3
                                         << QStringList{"number 423"};
    QTest::newRow("15 no product") << 15 << 3 << number423 << QList<int>{0, 0, 0, 0} << 0 << 18 << 3
                                   << QStringList{"number 423"};
    QTest::newRow("15 number 100") << 15 << 3 << reply(0, QByteArray::fromHex("00000001")) << QList<int>{0, 0, 1, 0}
                                   << 0 << 16 << 3 << QStringList{"number 100"};
    QTest::newRow("15 nothing typed yet") << 15 << 3 << plain << QList<int>{0, 0, 1, 0} << 29000 << 15 << 3
                                          << QStringList();
    // Three data bytes are not taken as a number, and the handler is not called.
    QTest::newRow("15 three data bytes") << 15 << 3 << reply(0, QByteArray::fromHex("000023")) << QList<int>{0, 0, 1, 0}
                                         << 0 << 15 << 3 << QStringList();
    // The number entry gives up after 30 s, even when a number arrives at 30001 ms; the handler
    // has already been called for that late number.
    QTest::newRow("15 nothing typed in 30 s") << 15 << 3 << plain << none << 30001 << 2 << 3 << QStringList();
    QTest::newRow("15 number after 30 s") << 15 << 3 << number423 << QList<int>{0, 0, 1, 0} << 30001 << 2 << 3
                                          << QStringList{"number 423"};
    // State 16 moves to the second list and sets mode 4 only after the first; in mode 4 it goes on
    // to weighing (19).
    QTest::newRow("16 first number taken") << 16 << 3 << plain << none << 0 << 13 << 4 << QStringList();
    QTest::newRow("16 second number taken") << 16 << 4 << plain << none << 0 << 19 << 4 << QStringList();
    QTest::newRow("19 before weighing") << 19 << 1 << plain << none << 0 << 20 << 1 << QStringList();
    // The weigh handler is not called until more than 2000 ms have passed. An answer of 1 keeps
    // waiting, while 0 or -3 returns to 2.
    QTest::newRow("20 within 2 s") << 20 << 1 << plain << QList<int>{0, 0, 0, 1} << 2000 << 20 << 1 << QStringList();
    QTest::newRow("20 weighing started") << 20 << 1 << plain << QList<int>{0, 0, 0, 1} << 2001 << 20 << 1
                                         << QStringList{"weigh"};
    QTest::newRow("20 weighing refused") << 20 << 4 << plain << QList<int>{0, 0, 0, 0} << 2001 << 2 << 4
                                         << QStringList{"weigh"};
    QTest::newRow("20 weighing not possible") << 20 << 4 << plain << QList<int>{0, 0, 0, -3} << 5000 << 2 << 4
                                              << QStringList{"weigh"};
    QTest::newRow("25 product upload") << 25 << 0 << plain << none << 0 << 26 << 0 << QStringList();
    QTest::newRow("28 after records") << 28 << 0 << plain << none << 0 << 29 << 0 << QStringList();
    QTest::newRow("29 fixed record") << 29 << 0 << plain << none << 0 << 30 << 0 << QStringList();
    QTest::newRow("30 fixed record") << 30 << 0 << plain << none << 0 << 24 << 0 << QStringList();
    QTest::newRow("31 screen upload") << 31 << 0 << plain << none << 0 << 32 << 0 << QStringList();
    QTest::newRow("34 after screen records") << 34 << 0 << plain << none << 0 << 24 << 0 << QStringList();
    // Status 0x02 sends each listed state to 0 and keeps the mode; the handlers are not called,
    // even though all answers are 1.
    for (int s : {2, 5, 11, 15, 20, 24, 27, 33})
        QTest::addRow("%d restart", s) << s << 2 << reply(0x02) << QList<int>{1, 1, 1, 1} << 0 << 0 << 2 << QStringList();
    // Status 0x22 has both the card bit and the restart bit; the restart wins over the card.
    QTest::newRow("4 restart with a card") << 4 << 0 << reply(0x22) << none << 0 << 0 << 0 << QStringList();
}

// Runs one table row. After the single reply, the trailing checks hold for every row, including
// those whose state does not change: the reply is marked answered and its bytes are consumed.
void TestPessLCD::replies()
{
    QFETCH(int, state);
    QFETCH(int, mode);
    QFETCH(QByteArray, frame);
    QFETCH(QList<int>, answers);
    QFETCH(int, elapsed);
    QFETCH(int, expectedState);
    QFETCH(int, expectedMode);
    QFETCH(QStringList, calls);

    Panel panel;
    panel.cardAnswer = answers.at(0);
    panel.modeAnswer = answers.at(1);
    panel.productAnswer = answers.at(2);
    panel.weighAnswer = answers.at(3);
    // The mode is set before enter, so the earlier transition that enter runs sees the row's mode.
    panel.lcd.SetMode(mode);
    panel.enter(state);
    m_clock->advance(elapsed);

    panel.lcd.ReceiveBytes(frame);
    QCOMPARE(int(panel.lcd.State()), expectedState);
    QCOMPARE(panel.lcd.Mode(), expectedMode);
    QCOMPARE(panel.calls, calls);
    QVERIFY(panel.lcd.Answered);
    QVERIFY(panel.lcd.ReceiveBuffer().isEmpty());
    // The next frame follows after the send interval; no reply is awaited any more.
    QVERIFY(panel.lcd.SendTimer().Enabled());
    QVERIFY(!panel.lcd.ReplyTimer().Enabled());
}

// Each list cuts the 9-byte card reply into parts that add up to the whole frame.
void TestPessLCD::splitReplyMovesOnce_data()
{
    QTest::addColumn<QList<int>>("cuts");
    QTest::newRow("byte by byte") << QList<int>{1, 1, 1, 1, 1, 1, 1, 1, 1};
    QTest::newRow("header, then the rest") << QList<int>{3, 6};
    QTest::newRow("all but the checksum") << QList<int>{8, 1};
    QTest::newRow("two and seven") << QList<int>{2, 7};
}

// A reply delivered in parts moves the machine only once the last byte arrives. Each earlier part
// restarts the reply timer and keeps the send timer off. The card's data includes a 0x10 byte, the
// same value as the lead byte, and the frame is still read as one card.
void TestPessLCD::splitReplyMovesOnce()
{
    QFETCH(QList<int>, cuts);
    Panel panel;
    panel.cardAnswer = 1;
    panel.enter(TPessLCD::stReadCard);
    const QByteArray frame = reply(0x20, QByteArray::fromHex("001AFF1007"));
    int pos = 0;
    for (int i = 0; i < cuts.size(); ++i) {
        panel.lcd.ReceiveBytes(frame.mid(pos, cuts.at(i)));
        pos += cuts.at(i);
        if (pos < frame.size()) {
            // Each part gives the panel a fresh reply time, and nothing moves yet.
            QVERIFY(panel.lcd.ReplyTimer().Enabled());
            QVERIFY(!panel.lcd.SendTimer().Enabled());
            QCOMPARE(int(panel.lcd.State()), int(TPessLCD::stReadCard));
        }
    }
    QCOMPARE(pos, int(frame.size()));
    QCOMPARE(int(panel.lcd.State()), int(TPessLCD::stCardOk));
    QCOMPARE(panel.calls, QStringList{"card 001AFF1007"});
    QVERIFY(panel.lcd.SendTimer().Enabled());
    QVERIFY(!panel.lcd.ReplyTimer().Enabled());
}

// A frame whose last byte no longer matches the checksum is ignored: no handler runs, the state is
// kept and ValidReplies stays 0. It still counts as an answer, so the frame of the same state is
// sent again.
void TestPessLCD::badChecksumChangesNothing()
{
    Panel panel;
    panel.cardAnswer = 1;
    panel.enter(TPessLCD::stReadCard);
    QByteArray frame = reply(0x20, QByteArray::fromHex("1234ABCD0F"));
    frame[frame.size() - 1] = char(frame.back() + 1);
    panel.lcd.ReceiveBytes(frame);
    QCOMPARE(int(panel.lcd.State()), int(TPessLCD::stReadCard));
    QVERIFY(panel.calls.isEmpty());
    QCOMPARE(panel.lcd.ValidReplies(), 0);
    // The panel answered, though badly: the same state's frame follows.
    QVERIFY(panel.lcd.Answered);
    QVERIFY(panel.lcd.SendTimer().Enabled());
    QVERIFY(!panel.lcd.ReplyTimer().Enabled());
}

// The header asks for 255 data bytes. The 3 header bytes plus 250 more make 253, which are kept.
// Ten more bytes would make 263, past the limit, so the whole buffer is cleared. The state stays
// idle with the reply timer still running, and the next good reply moves idle to prepare as usual.
void TestPessLCD::overlongBufferIsDropped()
{
    Panel panel;
    panel.enter(TPessLCD::stIdle);
    // A length byte that promises more than ever comes: the buffer is dropped past 260.
    QByteArray junk = QByteArray::fromHex("10 00 FF").append(QByteArray(250, 'x'));
    panel.lcd.ReceiveBytes(junk);
    QCOMPARE(panel.lcd.ReceiveBuffer().size(), 253);
    panel.lcd.ReceiveBytes(QByteArray(10, 'y'));
    QVERIFY(panel.lcd.ReceiveBuffer().isEmpty());
    QCOMPARE(int(panel.lcd.State()), int(TPessLCD::stIdle));
    QVERIFY(panel.lcd.ReplyTimer().Enabled());
    panel.lcd.ReceiveBytes(reply(0));
    QCOMPARE(int(panel.lcd.State()), int(TPessLCD::stPrepare));
}

void TestPessLCD::firstReplyAfterUploadStartIsSkipped_data()
{
    QTest::addColumn<bool>("product");
    QTest::newRow("product upload") << true;
    QTest::newRow("screen upload") << false;
}

// Starting an upload jumps straight to its begin state. The first reply after that answers a frame
// sent before the jump, so it is skipped even though it reports a card. The next two replies step
// forward by one state each. The record index stays 0 until the reply after that, so each record's
// index moves only once its own frame has been answered. The record contents are not checked here.
void TestPessLCD::firstReplyAfterUploadStartIsSkipped()
{
    QFETCH(bool, product);
    Panel panel;
    panel.enter(TPessLCD::stPrompt);
    panel.lcd.ProductRecords = {QByteArray(38, '\0')};
    panel.lcd.ScreenRecords = {QByteArray(38, '\0')};
    if (product)
        panel.lcd.StartProductUpload();
    else
        panel.lcd.StartScreenUpload();
    const int begin = product ? TPessLCD::stProductBegin : TPessLCD::stScreenBegin;
    QCOMPARE(int(panel.lcd.State()), begin);
    // The reply to the frame sent before the upload began (here a card at the reader).
    panel.lcd.ReceiveBytes(reply(0x20));
    QCOMPARE(int(panel.lcd.State()), begin);
    panel.lcd.ReceiveBytes(reply(0));
    QCOMPARE(int(panel.lcd.State()), begin + 1);
    panel.lcd.ReceiveBytes(reply(0));
    QCOMPARE(int(panel.lcd.State()), begin + 2);
    QCOMPARE(product ? panel.lcd.ProductRecordIndex() : panel.lcd.ScreenRecordIndex(), 0);
    panel.lcd.ReceiveBytes(reply(0));
    QCOMPARE(product ? panel.lcd.ProductRecordIndex() : panel.lcd.ScreenRecordIndex(), 1);
}

// ShowWeighingResult always stores the result, but only moves the state from 20 to 21; states 19,
// 2 and 18 stay where they are.
void TestPessLCD::showWeighingResult_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("expected");
    QTest::newRow("waiting for it") << 20 << 21;
    QTest::newRow("before weighing") << 19 << 19;
    QTest::newRow("idle") << 2 << 2;
    QTest::newRow("showing a message") << 18 << 18;
}

void TestPessLCD::showWeighingResult()
{
    QFETCH(int, state);
    QFETCH(int, expected);
    Panel panel;
    panel.enter(state);
    TWeighingLCD result;
    result.IdWeighing = 12;
    result.ValueGross = 30000;
    result.ValueTare = 9000;
    result.ValueNet = 21000;
    panel.lcd.ShowWeighingResult(result);
    QCOMPARE(int(panel.lcd.State()), expected);
    QCOMPARE(panel.lcd.WeighingResult().IdWeighing, 12);
    QCOMPARE(panel.lcd.WeighingResult().ValueNet, 21000.0);
}

// A weighing that never gets a result is given up: after 2001 ms the weigh handler runs once. At
// exactly WeighResultTimeout the machine is still waiting, and 1 ms later it moves to stResult.
// The result stored earlier (id 40) is replaced by one with id 0, and stResult's third line then
// shows the error text checked here.
void TestPessLCD::weighingThatNeverEndsIsGivenUp()
{
    Panel panel;
    panel.weighAnswer = 1;
    panel.lcd.SetMode(2);
    // A result that came before the panel waited for one is only kept.
    panel.lcd.SetState(TPessLCD::stBeforeWeigh);
    TWeighingLCD stale;
    stale.IdWeighing = 40;
    panel.lcd.ShowWeighingResult(stale);
    QCOMPARE(int(panel.lcd.State()), int(TPessLCD::stBeforeWeigh));
    // enter runs stBeforeWeigh's transition, which starts the wait clock; the stored result does
    // not cut the wait short.
    panel.enter(TPessLCD::stWaitStable);
    m_clock->advance(2001);
    panel.lcd.ReceiveBytes(reply(0));
    QCOMPARE(panel.calls, QStringList{"weigh"});
    QVERIFY(panel.lcd.WeighRequested());
    m_clock->advance(TPessLCD::WeighResultTimeout - 2001);
    panel.lcd.ReceiveBytes(reply(0));
    QCOMPARE(int(panel.lcd.State()), int(TPessLCD::stWaitStable));
    m_clock->advance(1);
    panel.lcd.ReceiveBytes(reply(0));
    // The driver is told that the weighing failed, and the panel goes back to idle after it.
    QCOMPARE(int(panel.lcd.State()), int(TPessLCD::stResult));
    QCOMPARE(panel.lcd.WeighingResult().IdWeighing, 0);
    QCOMPARE(panel.lcd.DisplayLines(TPessLCD::stResult).at(2), QStringLiteral("   wystapil blad!   "));
    QCOMPARE(panel.calls, QStringList{"weigh"});
}

// Until Connect succeeds, SendFrame arms neither the reply timer nor the hold timer. Connect to a
// port that does not exist fails whether or not reconnecting is allowed.
void TestPessLCD::nothingIsSentWhileClosed()
{
    Panel panel;
    panel.enter(TPessLCD::stIdle);
    panel.lcd.SendFrame();
    QVERIFY(!panel.lcd.ReplyTimer().Enabled());
    QVERIFY(!panel.lcd.HoldTimer().Enabled());
    panel.lcd.ReconnectAllowed = false;
    panel.lcd.PortName = QStringLiteral("/dev/null-no-such-port");
    QVERIFY(!panel.lcd.Connect());
    panel.lcd.ReconnectAllowed = true;
    QVERIFY(!panel.lcd.Connect());
    QVERIFY(!panel.lcd.IsOpen());
}

TARVALO_TEST_MAIN(TestPessLCD)
#include "tst_pesslcd.moc"
