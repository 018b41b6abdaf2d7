/*
 * Unit tests for the TTransmission link base, run without any port or indicator. ProbeLink feeds
 * either a scripted reading or numbered "F" frames to ParseData, so the tests can check how the
 * base applies readings, tracks stability, marks the link online and calls OnData. Table-driven
 * rows check the static helpers LastPos, ByteToBits, BufToString, TrimText and TextToFloat.
 * FakeClock replaces the time source behind StartTime, elapsed time and change tracking.
 * ManualLinkTimers makes a TLinkTimer run only when Fire is called, so those tests step through
 * each period by hand.
 */
#include "scales/Transmission.h"

// Needed so TIndicatorReading can serve as a column type in applyReading_data and be read back
// with QFETCH.
Q_DECLARE_METATYPE(TIndicatorReading)
#include "support/fakeclock.h"
#include "support/linktimers.h"
#include "support/testmain.h"

#include <QLocale>
#include <QTest>

#include <clocale>
#include <cmath>
#include <limits>

// The smallest concrete link: the base's own rules, without a port. Its parser hands
// back the scripted reading; with Frames set it reads one frame per "F" at the front of
// Buffer instead (numbered from 1), leaving anything else for later.
class ProbeLink : public TTransmission
{
public:
    // Poll, IsConnected and Open all return false because there is no port behind this link; the
    // tests call ParseData directly instead.
    bool Poll() override { return false; }
    bool IsConnected() const override { return false; }
    bool Open() override { return false; }
    // Close only runs the base's NoteClosed, and closeInsideTheEventStopsTheRead relies on that to
    // end a read after its first event.
    void Close() override { NoteClosed(); }
    void ReconnectAfterTimeout() override {}
    // Each call appends the chunk to Buffer. Without Frames it hands back Next every time and
    // never shrinks Buffer. With Frames it takes one leading "F" per call, so a Buffer of "FFF"
    // yields weights 1, 2 and 3, and then Incomplete once Buffer is empty.
    TIndicatorReading ReadFrame(const QByteArray &chunk) override
    {
        Buffer += chunk;
        if (!Frames)
            return Next;
        // A byte other than "F" at the front is never removed, so every later read returns
        // Incomplete until a test clears Buffer.
        if (!Buffer.startsWith('F'))
            return TIndicatorReading::Incomplete();
        Buffer.remove(0, 1);
        // framesRead counts across ParseData calls, so after three frames the next one carries
        // weight 4.
        return TIndicatorReading::Frame().SetWeight(++framesRead);
    }
    // The default is a bare frame with no values, which ParseData still counts as handled.
    TIndicatorReading Next = TIndicatorReading::Frame();
    bool Frames = false;
    int framesRead = 0;
    using TTransmission::TrackChange;
    using TTransmission::UnchangedFor;
    using TTransmission::ResetTracking;
    using TTransmission::PollTimerTimer;
};

// Poll counts its calls and reports success, so pollTimerIsOneShot can tell how often a timer
// firing reached Poll.
class CountingLink : public ProbeLink
{
public:
    int polls = 0;
    bool Poll() override
    {
        ++polls;
        return true;
    }
};

class TestTransmission : public QObject
{
    Q_OBJECT
private slots:
    void creationState();
    void precisionStep_data();
    void precisionStep();
    void weighingAllowed_data();
    void weighingAllowed();
    void lastPos_data();
    void lastPos();
    void byteToBits();
    void bufToString();
    void calcTareAndClearValues();
    void applyReading_data();
    void applyReading();
    void stableByTimeReading();
    void stableByTimeNeedsTheIndicatorsFlag();
    void everyFrameOfAReadIsReported();
    void parserThatConsumesNothingIsAskedOnce();
    void closeInsideTheEventStopsTheRead();
    void trimText_data();
    void trimText();
    void textToFloat_data();
    void textToFloat();
    void textToFloatIgnoresLocale();
    void elapsedFollowsClock();
    void stabilityByTime();
    void frameHandledMarksOnlineBeforeOnData();
    void pollTimerIsOneShot();
    void timerEnableDoesNotRestart();
    void timerFiresOnlyWhenEnabled();
    void realTimerFiresWhenNotManual();
};

void TestTransmission::creationState()
{
    // The clock is made before the link, so the link's StartTime is taken from the fake time.
    FakeClock clock;
    ProbeLink link;
    QCOMPARE(link.StartTime, clock.now());
    QCOMPARE(link.PollTimer->Interval(), 300);
    QCOMPARE(link.TimeoutTimer->Interval(), 1500);
    QCOMPARE(link.AuxTimer->Interval(), 3000);
    QVERIFY(!link.PollTimer->Enabled());
    QVERIFY(!link.TimeoutTimer->Enabled());
    QVERIFY(!link.AuxTimer->Enabled());
    QCOMPARE(link.LastCommand, quint8(1));
    QCOMPARE(link.ValueKind, 0);
    QVERIFY(!link.Online);
    QVERIFY(!link.OnData);
}

void TestTransmission::precisionStep_data()
{
    QTest::addColumn<int>("precision");
    QTest::addColumn<double>("step");
    QTest::addRow("0") << 0 << 1.0;
    QTest::addRow("1") << 1 << 0.1;
    QTest::addRow("2") << 2 << 0.01;
    QTest::addRow("3") << 3 << 0.001;
    QTest::addRow("4") << 4 << 0.0001;
    // Precisions outside 0 to 4, such as 5 or -1, give a step of one whole unit.
    QTest::addRow("5") << 5 << 1.0;
    QTest::addRow("-1") << -1 << 1.0;
}

void TestTransmission::precisionStep()
{
    QFETCH(int, precision);
    QFETCH(double, step);
    ProbeLink link;
    link.Precision = precision;
    QCOMPARE(link.GetPrecisionStep(), step);
}

void TestTransmission::weighingAllowed_data()
{
    QTest::addColumn<bool>("isAlibi");
    QTest::addColumn<int>("alibiNbr");
    QTest::addColumn<bool>("alibiRequest");
    QTest::addColumn<bool>("allowed");
    // Without alibi memory, weighing is always allowed. With it, weighing needs an alibi number
    // and no pending request, so a number of 0 or a request still open blocks it.
    QTest::addRow("no alibi memory") << false << 0 << true << true;
    QTest::addRow("number pending request") << true << 5 << true << false;
    QTest::addRow("number, no request") << true << 5 << false << true;
    QTest::addRow("no number yet") << true << 0 << false << false;
}

void TestTransmission::weighingAllowed()
{
    QFETCH(bool, isAlibi);
    QFETCH(int, alibiNbr);
    QFETCH(bool, alibiRequest);
    QFETCH(bool, allowed);
    ProbeLink link;
    link.IsAlibi = isAlibi;
    link.AlibiNbr = alibiNbr;
    link.AlibiRequest = alibiRequest;
    QCOMPARE(link.IsWeighingAllowed(), allowed);
}

void TestTransmission::lastPos_data()
{
    QTest::addColumn<QByteArray>("sub");
    QTest::addColumn<QByteArray>("str");
    QTest::addColumn<int>("pos");
    // LastPos gives the 1-based start of the last match, or 0 when there is none. In "xabyab" the
    // last "ab" starts at index 4, so the result is 5. An empty substring also gives 0.
    QTest::addRow("last of two") << QByteArray("ab") << QByteArray("xabyab") << 5;
    QTest::addRow("absent") << QByteArray("cd") << QByteArray("xabyab") << 0;
    QTest::addRow("case-sensitive") << QByteArray("AB") << QByteArray("ab") << 0;
    QTest::addRow("at start") << QByteArray("x") << QByteArray("xyz") << 1;
    QTest::addRow("empty substring") << QByteArray() << QByteArray("xyz") << 0;
    QTest::addRow("CR LF") << QByteArray("\r\n") << QByteArray("a\r\nb\r\n") << 5;
}

void TestTransmission::lastPos()
{
    QFETCH(QByteArray, sub);
    QFETCH(QByteArray, str);
    QFETCH(int, pos);
    QCOMPARE(TTransmission::LastPos(sub, str), pos);
}

void TestTransmission::byteToBits()
{
    // Index 0 holds the lowest bit. 5 is binary 101, so indexes 0 and 2 are set; 0x80 sets only
    // index 7.
    const auto bits = TTransmission::ByteToBits(5);
    const std::array<bool, 8> expected{true, false, true, false, false, false, false, false};
    QVERIFY(bits == expected);
    const auto high = TTransmission::ByteToBits(0x80);
    QVERIFY(high[7]);
    QVERIFY(!high[0]);
}

void TestTransmission::bufToString()
{
    const char buffer[] = "ABCDEF";
    // The second argument is the last index taken, inclusive: 2 gives "ABC", 0 gives "A", and a
    // negative index gives an empty array.
    QCOMPARE(TTransmission::BufToString(buffer, -1), QByteArray());
    QCOMPARE(TTransmission::BufToString(buffer, 0), QByteArray("A"));
    QCOMPARE(TTransmission::BufToString(buffer, 2), QByteArray("ABC"));
}

void TestTransmission::calcTareAndClearValues()
{
    ProbeLink link;
    // Gross minus Net is 20.25, the same as Tare, so the expected value holds either way CalcTare
    // might reach it.
    link.Gross = 120.5;
    link.Net = 100.25;
    link.Tare = 20.25;
    QCOMPARE(link.CalcTare(), 20.25);
    link.ClearValues();
    QCOMPARE(link.Gross, 0.0);
    QCOMPARE(link.Net, 0.0);
    QCOMPARE(link.Tare, 0.0);
}

void TestTransmission::trimText_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("trimmed");
    QTest::addRow("blanks") << QByteArray("  12.5 ") << QByteArray("12.5");
    // Bytes up to 0x20 are stripped from both ends (NUL, STX, tab, 0x1f and space here), while
    // inner blanks and bytes above 0x7f such as 0xb0 are kept.
    QTest::addRow("control bytes") << QByteArray("\x00\x02\t12\x1f\x20", 7) << QByteArray("12");
    QTest::addRow("inner blanks kept") << QByteArray(" 1 2 ") << QByteArray("1 2");
    QTest::addRow("only control bytes") << QByteArray("\x01\x20\x10") << QByteArray();
    QTest::addRow("high bytes kept") << QByteArray("\xb0" "5\xb0") << QByteArray("\xb0" "5\xb0");
}

void TestTransmission::trimText()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, trimmed);
    QCOMPARE(TTransmission::TrimText(text), trimmed);
}

void TestTransmission::textToFloat_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");
    // Accepted: an optional sign, digits, and at most one point or comma, where either side of the
    // separator may be empty but not both. Exponents, inf, nan, blanks, letters, thousands
    // separators and values too large for a double are all rejected.
    QTest::addRow("point") << QByteArray("12.50") << true << 12.5;
    QTest::addRow("comma") << QByteArray("12,50") << true << 12.5;
    QTest::addRow("negative") << QByteArray("-0.5") << true << -0.5;
    QTest::addRow("plus") << QByteArray("+3") << true << 3.0;
    QTest::addRow("leading point") << QByteArray(".5") << true << 0.5;
    QTest::addRow("trailing point") << QByteArray("7.") << true << 7.0;
    QTest::addRow("exponent") << QByteArray("1.5E2") << false << 0.0;
    QTest::addRow("small exponent") << QByteArray("1e300") << false << 0.0;
    QTest::addRow("negative exponent") << QByteArray("2e-3") << false << 0.0;
    QTest::addRow("too large for a number") << QByteArray(400, '9') << false << 0.0;
    QTest::addRow("not a number") << QByteArray("nan") << false << 0.0;
    QTest::addRow("signed infinity") << QByteArray("-inf") << false << 0.0;
    QTest::addRow("empty") << QByteArray() << false << 0.0;
    QTest::addRow("point only") << QByteArray(".") << false << 0.0;
    QTest::addRow("sign only") << QByteArray("-") << false << 0.0;
    QTest::addRow("two points") << QByteArray("1.2.3") << false << 0.0;
    QTest::addRow("thousands and decimal") << QByteArray("1,234.5") << false << 0.0;
    QTest::addRow("inner blank") << QByteArray("1 2") << false << 0.0;
    QTest::addRow("outer blank") << QByteArray(" 12") << false << 0.0;
    QTest::addRow("dashes") << QByteArray("--.---") << false << 0.0;
    QTest::addRow("letters") << QByteArray("12kg") << false << 0.0;
    QTest::addRow("infinity") << QByteArray("inf") << false << 0.0;
    QTest::addRow("bare exponent") << QByteArray("1E") << false << 0.0;
}

void TestTransmission::textToFloat()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, ok);
    QFETCH(double, value);
    // The -99 sentinel checks that a rejected text leaves the output untouched.
    double parsed = -99;
    QCOMPARE(TTransmission::TextToFloat(text, parsed), ok);
    QCOMPARE(parsed, ok ? value : -99.0);
}

void TestTransmission::textToFloatIgnoresLocale()
{
    const QLocale previous;
    // Both Qt's default locale and the C numeric locale are set to comma-decimal locales, and both
    // spellings must still parse as 1.25.
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    const char *cLocale = std::setlocale(LC_NUMERIC, nullptr);
    const QByteArray savedC = cLocale ? QByteArray(cLocale) : QByteArray("C");
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8"); // may be missing; then C stays
    double a = 0;
    double b = 0;
    const bool okA = TTransmission::TextToFloat("1.25", a);
    const bool okB = TTransmission::TextToFloat("1,25", b);
    // Both locales are restored before the checks, because a failing QVERIFY returns from the slot
    // and would otherwise leave them changed for the tests that follow.
    std::setlocale(LC_NUMERIC, savedC.constData());
    QLocale::setDefault(previous);
    QVERIFY(okA);
    QVERIFY(okB);
    QCOMPARE(a, 1.25);
    QCOMPARE(b, 1.25);
}

void TestTransmission::elapsedFollowsClock()
{
    FakeClock clock;
    ProbeLink link;
    // Elapsed time is measured from StartTime on the fake clock, so it moves only when the clock
    // is advanced.
    QCOMPARE(link.GetElapsedMs(), 0);
    clock.advance(1234);
    QCOMPARE(link.GetElapsedMs(), 1234);
}

void TestTransmission::stabilityByTime()
{
    FakeClock clock;
    ProbeLink link;
    clock.advance(100);
    link.Gross = 10;
    link.Net = 10;
    // The first change is recorded at 100 ms, the fake time when TrackChange runs.
    link.TrackChange();
    QCOMPARE(link.LastChangeMs, 100);
    clock.advance(1200);
    // The window is strict: at 100 + 1200 ms, exactly 1200 ms unchanged, the check fails; it
    // passes at 1301 ms.
    QVERIFY(!link.UnchangedFor(1200));
    clock.advance(1);
    QVERIFY(link.UnchangedFor(1200));
    link.TrackChange(); // same values: the window keeps running
    QVERIFY(link.UnchangedFor(1200));
    // A change in Net alone is enough to restart the window, at the current time 1301 ms.
    link.Net = 9.5;
    link.TrackChange();
    QCOMPARE(link.LastNet, 9.5);
    QCOMPARE(link.LastChangeMs, 1301);
    QVERIFY(!link.UnchangedFor(1200));
    // ResetTracking zeroes the last values and the change time.
    link.ResetTracking();
    QCOMPARE(link.LastNet, 0.0);
    QCOMPARE(link.LastGross, 0.0);
    QCOMPARE(link.LastChangeMs, 0);
}

void TestTransmission::frameHandledMarksOnlineBeforeOnData()
{
    ProbeLink link;
    link.RetryCount = 3;
    bool onlineSeen = false;
    int retriesSeen = -1;
    // The handler sees Online true and RetryCount 0, so the base sets both before it calls OnData.
    link.OnData = [&] {
        onlineSeen = link.Online;
        retriesSeen = link.RetryCount;
    };
    QVERIFY(link.ParseData("x"));
    QVERIFY(onlineSeen);
    QCOMPARE(retriesSeen, 0);
}

namespace {
using Reading = TIndicatorReading;
Reading weight(double v)
{
    return Reading::Frame().SetWeight(v);
}
// Arguments come in net, gross, tare order, while the values column of applyReading_data lists
// gross, net, tare.
Reading weights(double net, double gross, double tare)
{
    return Reading::Frame().SetWeights(net, gross, tare);
}
Reading unreadable(Reading::OnUnreadable values)
{
    return Reading::Frame().SetUnreadable(values);
}
// A nullopt flag means the frame carries none, so the link keeps its current value; the "back in
// range" row leaves ValueKind at 1 this way.
Reading withFlags(Reading r, std::optional<bool> stable, std::optional<bool> overload, std::optional<int> kind)
{
    r.Stable = stable;
    r.Overload = overload;
    r.ValueKind = kind;
    return r;
}
const double inf = std::numeric_limits<double>::infinity();
} // namespace

void TestTransmission::applyReading_data()
{
    // Before every row: gross 7, net 6, tare 1, valid, stable, no overload, kind 1, offline.
    QTest::addColumn<TIndicatorReading>("reading");
    QTest::addColumn<bool>("handled");
    QTest::addColumn<QList<double>>("values"); // gross, net, tare after
    QTest::addColumn<bool>("dataValid");
    QTest::addColumn<bool>("stable");
    QTest::addColumn<bool>("overload");
    QTest::addColumn<int>("kind");
    const QList<double> before{7, 6, 1};
    // An incomplete reading is not handled: no event, the link stays offline and RetryCount stays
    // 2.
    QTest::addRow("incomplete") << Reading::Incomplete() << false << before << true << true << false << 1;
    QTest::addRow("acknowledgement") << Reading::Acknowledged() << true << before << true << true << false << 1;
    // A single weight goes to both gross and net, tare becomes 0, and the frame's flags replace
    // the link's.
    QTest::addRow("one value") << withFlags(weight(-12.5), false, false, 2) << true << QList<double>{-12.5, -12.5, 0}
                               << true << false << false << 2;
    QTest::addRow("three values") << weights(80, 100, 20) << true << QList<double>{100, 80, 20} << true << true
                                  << false << 1;
    // An unreadable frame always makes the data invalid; its option decides whether the values are
    // zeroed or kept.
    QTest::addRow("unreadable, cleared") << unreadable(Reading::OnUnreadable::ClearValues) << true
                                         << QList<double>{0, 0, 0} << false << true << false << 1;
    QTest::addRow("unreadable, kept") << unreadable(Reading::OnUnreadable::KeepValues) << true << before << false
                                      << true << false << 1;
    // Out of range sets Overload, clears Stable and DataValid, and keeps the values.
    QTest::addRow("out of range keeps the values") << Reading::OutOfRange() << true << before << false << false
                                                   << true << 1;
    // With overload set, the weight is still taken but the data is not valid, and Stable ends
    // false even though the frame said stable.
    QTest::addRow("out of range with a weight is not valid")
        << withFlags(weight(5), true, true, 2) << true << QList<double>{5, 5, 0} << false << false << true << 2;
    QTest::addRow("back in range") << withFlags(weight(3), true, false, std::nullopt) << true
                                   << QList<double>{3, 3, 0} << true << true << false << 1;
    // Non-finite weights are refused: the old values stay and DataValid becomes false.
    QTest::addRow("infinite weight") << weight(inf) << true << before << false << true << false << 1;
    QTest::addRow("NaN weight") << weight(std::nan("")) << true << before << false << true << false << 1;
    Reading gross = Reading::Frame();
    gross.Gross = 9; // a frame that carries only the gross keeps net and tare
    QTest::addRow("only the gross") << gross << true << QList<double>{9, 6, 1} << true << true << false << 1;
}

void TestTransmission::applyReading()
{
    QFETCH(TIndicatorReading, reading);
    QFETCH(bool, handled);
    QFETCH(QList<double>, values);
    QFETCH(bool, dataValid);
    QFETCH(bool, stable);
    QFETCH(bool, overload);
    QFETCH(int, kind);
    ProbeLink link;
    link.Gross = 7;
    link.Net = 6;
    link.Tare = 1;
    link.DataValid = true;
    link.Stable = true;
    link.ValueKind = 1;
    link.RetryCount = 2;
    int events = 0;
    link.OnData = [&] { ++events; };
    link.Next = reading;
    // Every handled reading fires OnData exactly once, sets Online and resets RetryCount to 0.
    QCOMPARE(link.ParseData("x"), handled);
    QCOMPARE(events, handled ? 1 : 0);
    QCOMPARE(link.Online, handled);
    QCOMPARE(link.RetryCount, handled ? 0 : 2);
    QCOMPARE((QList<double>{link.Gross, link.Net, link.Tare}), values);
    QCOMPARE(link.DataValid, dataValid);
    QCOMPARE(link.Stable, stable);
    QCOMPARE(link.Overload, overload);
    QCOMPARE(link.ValueKind, kind);
}

void TestTransmission::stableByTimeReading()
{
    FakeClock clock;
    ProbeLink link;
    Reading r = weight(10);
    // StableAfterMs makes stability depend on time. The first parse at time 0 starts the window,
    // 1200 ms later the link is still unstable, and at 1201 ms it becomes stable.
    r.StableAfterMs = 1200;
    r.Stable = true; // the time decides, not the parser
    link.Next = r;
    QVERIFY(link.ParseData("x"));
    QVERIFY(!link.Stable);
    clock.advance(1200);
    QVERIFY(link.ParseData("x"));
    QVERIFY(!link.Stable);
    clock.advance(1);
    QVERIFY(link.ParseData("x"));
    QVERIFY(link.Stable);
    // Moving the gross from 10 to 10.5 counts as a change, so Stable drops until a new window
    // passes.
    link.Next.Gross = 10.5; // a change restarts the window
    QVERIFY(link.ParseData("x"));
    QVERIFY(!link.Stable);
}

// A frame that carries the indicator's motion flag is not stable however long its
// weight stays; the change tracking goes on, so the flag alone decides once it clears.
void TestTransmission::stableByTimeNeedsTheIndicatorsFlag()
{
    FakeClock clock;
    ProbeLink link;
    Reading r = weight(10);
    r.StableAfterMs = 1200;
    r.Stable = false;
    link.Next = r;
    // The motion flag keeps Stable false even after 5000 ms. Once the flag turns true, stability
    // follows at once, because the window has already elapsed.
    QVERIFY(link.ParseData("x"));
    clock.advance(5000);
    QVERIFY(link.ParseData("x"));
    QVERIFY(!link.Stable);
    link.Next.Stable = true;
    QVERIFY(link.ParseData("x"));
    QVERIFY(link.Stable);
    link.Next.Stable.reset(); // no flag in the frame: time alone
    QVERIFY(link.ParseData("x"));
    QVERIFY(link.Stable);
}

void TestTransmission::everyFrameOfAReadIsReported()
{
    ProbeLink link;
    link.Frames = true;
    QList<double> seen;
    link.OnData = [&] { seen << link.Gross; };
    // A single ParseData reports every complete frame in the buffer, so "FFF" gives three events
    // in order.
    QVERIFY(link.ParseData("FFF"));
    QCOMPARE(seen, (QList<double>{1, 2, 3}));
    QVERIFY(!link.ParseData("x"));
    // The "x" left in front stops framing, so later reads report nothing until the buffer is
    // cleared.
    QVERIFY(!link.ParseData("")); // nothing new, and the stuck byte is no frame
    QCOMPARE(seen.size(), 3);
    link.Buffer.clear();
    QVERIFY(link.ParseData("FF"));
    QCOMPARE(seen, (QList<double>{1, 2, 3, 4, 5}));
}

void TestTransmission::parserThatConsumesNothingIsAskedOnce()
{
    ProbeLink link;
    // The parser is asked once per ParseData call, so a reply that never shrinks Buffer gives one
    // event per call rather than an endless loop.
    link.Next = Reading::Acknowledged(); // handled, but Buffer never shrinks
    int events = 0;
    link.OnData = [&] { ++events; };
    QVERIFY(link.ParseData("abc"));
    QVERIFY(link.ParseData("def"));
    QCOMPARE(events, 2);
}

void TestTransmission::closeInsideTheEventStopsTheRead()
{
    ProbeLink link;
    link.Frames = true;
    int events = 0;
    // Closing inside the handler stops the read: only the first of three frames is reported.
    link.OnData = [&] {
        ++events;
        link.Close();
    };
    QVERIFY(link.ParseData("FFF"));
    QCOMPARE(events, 1);
}

void TestTransmission::pollTimerIsOneShot()
{
    ManualLinkTimers manual;
    CountingLink link;
    // After one firing the timer is off: Poll has run once, and a second Fire does nothing and
    // returns false.
    link.PollTimer->SetEnabled(true);
    QVERIFY(link.PollTimer->Fire());
    QCOMPARE(link.polls, 1);
    QVERIFY(!link.PollTimer->Enabled());
    QVERIFY(!link.PollTimer->Fire());
    QCOMPARE(link.polls, 1);
}

void TestTransmission::timerEnableDoesNotRestart()
{
    // A real timer with a 10 s period. Enabling it while it runs keeps the current period;
    // disabling it makes the remaining time -1; enabling it again starts a fresh period.
    TLinkTimer timer(10000);
    timer.OnTimer = [] {};
    timer.SetEnabled(true);
    QTest::qWait(100);
    timer.SetEnabled(true); // already running: the period is not restarted
    QVERIFY(timer.RemainingTime() <= 9950);
    QVERIFY(timer.RemainingTime() >= 0);
    timer.SetEnabled(false);
    QCOMPARE(timer.RemainingTime(), -1);
    timer.SetEnabled(true); // disabled and enabled again: a new period
    QVERIFY(timer.RemainingTime() > 9950);
}

void TestTransmission::timerFiresOnlyWhenEnabled()
{
    // Under manual timers nothing fires by itself. Fire returns false while the timer is disabled,
    // and it leaves the timer enabled unless the handler turns it off.
    ManualLinkTimers manual;
    TLinkTimer timer(50);
    int fired = 0;
    timer.OnTimer = [&] { ++fired; };
    QVERIFY(!timer.Fire());
    timer.SetEnabled(true);
    QTest::qWait(120); // manual: nothing fires by itself
    QCOMPARE(fired, 0);
    QVERIFY(timer.Fire());
    QVERIFY(timer.Fire()); // stays enabled until a handler disables it
    QCOMPARE(fired, 2);
}

void TestTransmission::realTimerFiresWhenNotManual()
{
    // Without manual timers the timer runs on the event loop, which QTRY_COMPARE keeps turning.
    // The handler disables the timer on its third call, so the count stops at 3.
    TLinkTimer timer(10);
    int fired = 0;
    timer.OnTimer = [&] {
        if (++fired == 3)
            timer.SetEnabled(false);
    };
    timer.SetEnabled(true);
    QTRY_COMPARE(fired, 3);
    QVERIFY(!timer.Enabled());
}

TARVALO_TEST_MAIN(TestTransmission)
#include "tst_transmission.moc"
