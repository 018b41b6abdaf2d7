#include "scales/Transmission.h"
#include "support/fakeclock.h"
#include "support/linktimers.h"
#include "support/testmain.h"

#include <QLocale>
#include <QTest>

#include <clocale>

// The smallest concrete link: the base's own rules, without a port.
class ProbeLink : public TTransmission
{
public:
    bool Poll() override { return false; }
    bool IsConnected() const override { return false; }
    bool Open() override { return false; }
    void Close() override {}
    bool ParseData(const QByteArray &) override { return FrameHandled(); }
    using TTransmission::TrackChange;
    using TTransmission::UnchangedFor;
    using TTransmission::ResetTracking;
    using TTransmission::PollTimerTimer;
};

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
    QCOMPARE(TTransmission::BufToString(buffer, -1), QByteArray());
    QCOMPARE(TTransmission::BufToString(buffer, 0), QByteArray("A"));
    QCOMPARE(TTransmission::BufToString(buffer, 2), QByteArray("ABC"));
}

void TestTransmission::calcTareAndClearValues()
{
    ProbeLink link;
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
    QTest::addRow("point") << QByteArray("12.50") << true << 12.5;
    QTest::addRow("comma") << QByteArray("12,50") << true << 12.5;
    QTest::addRow("negative") << QByteArray("-0.5") << true << -0.5;
    QTest::addRow("plus") << QByteArray("+3") << true << 3.0;
    QTest::addRow("leading point") << QByteArray(".5") << true << 0.5;
    QTest::addRow("trailing point") << QByteArray("7.") << true << 7.0;
    QTest::addRow("exponent") << QByteArray("1.5E2") << true << 150.0;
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
    double parsed = -99;
    QCOMPARE(TTransmission::TextToFloat(text, parsed), ok);
    QCOMPARE(parsed, ok ? value : -99.0);
}

void TestTransmission::textToFloatIgnoresLocale()
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    const char *cLocale = std::setlocale(LC_NUMERIC, nullptr);
    const QByteArray savedC = cLocale ? QByteArray(cLocale) : QByteArray("C");
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8"); // may be missing; then C stays
    double a = 0;
    double b = 0;
    const bool okA = TTransmission::TextToFloat("1.25", a);
    const bool okB = TTransmission::TextToFloat("1,25", b);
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
    link.TrackChange();
    QCOMPARE(link.LastChangeMs, 100);
    clock.advance(1200);
    QVERIFY(!link.UnchangedFor(1200));
    clock.advance(1);
    QVERIFY(link.UnchangedFor(1200));
    link.TrackChange(); // same values: the window keeps running
    QVERIFY(link.UnchangedFor(1200));
    link.Net = 9.5;
    link.TrackChange();
    QCOMPARE(link.LastNet, 9.5);
    QCOMPARE(link.LastChangeMs, 1301);
    QVERIFY(!link.UnchangedFor(1200));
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
    link.OnData = [&] {
        onlineSeen = link.Online;
        retriesSeen = link.RetryCount;
    };
    QVERIFY(link.ParseData("x"));
    QVERIFY(onlineSeen);
    QCOMPARE(retriesSeen, 0);
}

void TestTransmission::pollTimerIsOneShot()
{
    ManualLinkTimers manual;
    CountingLink link;
    link.PollTimer->SetEnabled(true);
    QVERIFY(link.PollTimer->Fire());
    QCOMPARE(link.polls, 1);
    QVERIFY(!link.PollTimer->Enabled());
    QVERIFY(!link.PollTimer->Fire());
    QCOMPARE(link.polls, 1);
}

void TestTransmission::timerEnableDoesNotRestart()
{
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
