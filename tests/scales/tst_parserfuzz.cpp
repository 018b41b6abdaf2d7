#include "dovrelmakers.h"
#include "indicatorsim/indicatorsimulator.h"
#include "support/parserfuzz.h"
#include "support/testmain.h"

#include <QMap>
#include <QTest>

#include <cctype>

// Random and damaged input for the line-frame drivers; the other driver families have
// their own fuzz tests beside their parser tables.
class TestParserFuzz : public QObject
{
    Q_OBJECT
private slots:
    void lineDrivers_data();
    void lineDrivers();
    void runnerFindsFaults_data();
    void runnerFindsFaults();
    void linesOfRandomBytes_data();
    void linesOfRandomBytes();
};

namespace {

QList<QByteArray> dovrelSeeds(int width)
{
    QList<QByteArray> seeds;
    for (const char *status : {"ST", "US"})
        for (const char *kind : {"GS", "NT", "TR"})
            for (double value : {0.0, -12.5, 1234.0, 99999.0})
                if (QByteArray::number(value, 'f', 2).size() <= width)
                    seeds.append(IndicatorSimulator::dovrelLine(status, kind, value, 2, width));
    seeds.append(QByteArrayLiteral("OL,GS, -------kg\r\n"));
    return seeds;
}

// What the line drivers read as a weight line, and so what random bytes may form by
// chance: a status token "ST" or "US" (separators and the kind are not checked), a digit
// among the value characters (from the sign's place to the last value character of the
// TCP line) and a line end (CR, or LF, which the drivers take as one too) after it.
// Bytes without one of these never give a valid reading.
bool holdsAWeightLine(const QByteArray &input)
{
    for (qsizetype s = 0; s + 1 < input.size(); ++s) {
        if (input.mid(s, 2) != "ST" && input.mid(s, 2) != "US")
            continue;
        for (qsizetype i = s + 6; i <= s + 14 && i < input.size(); ++i) {
            if (!std::isdigit(static_cast<unsigned char>(input.at(i))))
                continue;
            if (input.indexOf('\r', i + 1) > i || input.indexOf('\n', i + 1) > i)
                return true;
        }
    }
    return false;
}

// A parser that reports anything ending in a line end as a valid weight.
class TCredulousLink : public TSerialDovrelContinuous
{
public:
    TIndicatorReading ReadFrame(const QByteArray &chunk) override
    {
        Buffer += chunk;
        const qsizetype end = Buffer.indexOf('\n');
        if (end < 0)
            return TIndicatorReading::Incomplete();
        Buffer.remove(0, end + 1);
        return TIndicatorReading::Frame().SetWeight(1);
    }
};

// A parser that never lets go of bytes it cannot use.
class THoardingLink : public TSerialDovrelContinuous
{
public:
    TIndicatorReading ReadFrame(const QByteArray &chunk) override
    {
        Buffer += chunk;
        if (Buffer.startsWith("ST") && Buffer.endsWith("\r\n")) {
            Buffer.clear();
            return TIndicatorReading::Frame().SetWeight(2);
        }
        return TIndicatorReading::Incomplete();
    }
};

// A parser that reads a frame only when it arrives in one read.
class TWholeReadLink : public TSerialDovrelContinuous
{
public:
    TIndicatorReading ReadFrame(const QByteArray &chunk) override
    {
        Buffer.clear();
        if (chunk.endsWith("\r\n"))
            return TIndicatorReading::Frame().SetWeight(3);
        return TIndicatorReading::Incomplete();
    }
};

} // namespace

void TestParserFuzz::lineDrivers_data()
{
    QTest::addColumn<QString>("driver");
    QTest::addColumn<int>("width");
    for (const QString &driver : serialLineDrivers())
        QTest::addRow("%s", qPrintable(driver)) << driver << 7;
    QTest::addRow("TSerialDovrel_Q350_Cont") << QString("TSerialDovrel_Q350_Cont") << 7;
    QTest::addRow("TTcpIPDovrel_Q310_Cont") << QString("TTcpIPDovrel_Q310_Cont") << 8;
}

void TestParserFuzz::lineDrivers()
{
    QFETCH(QString, driver);
    QFETCH(int, width);
    ParserFuzz::Options options;
    options.bufferLimit = 64; // the line drivers drop anything longer than a line
    const QStringList faults =
        ParserFuzz::Run([&] { return makeDovrelDriver(driver); }, dovrelSeeds(width), options, holdsAWeightLine);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

// The runner itself must catch the faults it is there for.
void TestParserFuzz::runnerFindsFaults_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("expected");
    QTest::addRow("valid reading from garbage") << 0 << "random bytes gave a valid reading";
    QTest::addRow("unbounded buffer") << 1 << "receive buffer grew";
    QTest::addRow("frame lost when split") << 2 << "split as";
}

void TestParserFuzz::runnerFindsFaults()
{
    QFETCH(int, kind);
    QFETCH(QString, expected);
    const ParserFuzz::Maker make = [kind]() -> std::unique_ptr<TTransmission> {
        switch (kind) {
        case 0: return std::make_unique<TCredulousLink>();
        case 1: return std::make_unique<THoardingLink>();
        default: return std::make_unique<TWholeReadLink>();
        }
    };
    ParserFuzz::Options options;
    options.bufferLimit = 256;
    options.maxInputLength = 600;
    const QStringList faults = ParserFuzz::Run(make, dovrelSeeds(7), options, holdsAWeightLine);
    QVERIFY2(faults.join('\n').contains(expected), qPrintable(faults.join('\n')));
}

// Random bytes the runs found that form a weight line: what each parser reads of them.
// Neither separators nor the kind are checked, so a line of garbled bytes around a
// status token and digits is a weight; a kind that is none of the three leaves the
// values as they were.
void TestParserFuzz::linesOfRandomBytes_data()
{
    QTest::addColumn<QString>("driver");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("reading");
    // Inputs of seeds 10005, 10047, 10088 and 10186, each through both line parsers and
    // the TCP line's wider value.
    const QList<std::pair<int, QByteArray>> found = {
        {10005, QByteArray::fromHex("f88e8fa5d6803162008c09b31bd3806ac1e7358b5d90a0ab3611ba8c5dd1bfdf9a8414cad09ff11bdad4937f9dc621a5"
                                        "429bcaf325dcd60014dff3f559753f80163dc55213249eeace1f0985ad56cc1f25528eb329a78b3fcb9b6a23c3027ca7"
                                        "66b6b099f54cef252b5553eb1e8e2c9d35f2750fdde1b7af61fb72d14b8d8637ba8853fff736459f6642a83dfb99372a"
                                        "26be87b64e3d81869fc996da7f580ab8c0915ebd97eb69ccfc79e6e308252d26e184f1c38737d89d36d992d18dd9d3")},
        {10047, QByteArray::fromHex("5400f464fefd1ce7c3d17040b3687727f9077ff846da4754dbcfa0635fd72c41d90ec8269bcc78fae819368444c9e232"
                                        "02862cf399d2a3e85fc931b21a7a5fb6b87f2561a3d7d5527490ee138eead86b22f11e264b9c0eec4452815775c4d000"
                                        "609789d8fb027a534b465a6f77fe5cbd48c5899e053e3a36d40d9c53a6bdcbe0692486b1fc7237e7894ec42f7cd15058"
                                        "b429043345775a488afe671164acf8ff3e085be14eefc4fcdb2cd15b18becbfbdf070c44efc6132c2ac06fed230412cb"
                                        "172568398a759e27c96eebf3c359ad02b7cd778c2159c7ea8934c7b14c34ea274bbcbcd56677ef1360f474b58e861bea"
                                        "47d75553feafc4e42d306220274960710acdf7f6bce6bcd842040cc14ff1fa19da2f")},
        {10088, QByteArray::fromHex("fe78e2bde073113c5323d71b859f89761429db14493b0999281120f7e74b5d917b53543c245f22eb31f0e59b90a879b8"
                                        "2cc7c32351acf79d3c751b2d95460b6f084e017a19e4c6085b1902cb0a55266c5bfeba3bcd5423069f411260e31dd66b"
                                        "5f79183da3f7884220605c31ffb09b7498b8490deccef6d03ae1781cf5a9fd8e22b03853a1cf4e3531fe")},
        {10186, QByteArray::fromHex("94d8abd38817eb8f988f622639ea97a3eccf76b4adf50724c15a89ed768a3d9cdb3c2af6b79dfadcc6bdc60ce00e1327"
                                        "ff9cf996b60e0e7f2b13264086db5b5d972a9fbe8a1c9eae99c3151bc4f9d3465e340e9f026af8f24e53547599b2843e"
                                        "36d243adb9c7be975024e5e4bd48fc24ca9f2e541e202ce589175df1662850a526ba0a3eb26bbc9c09217424a9574638"
                                        "f9b22cd352499495f7f930de4cd8b996d679498d247bd4a4b5f1036a2551eea57c71822d2c68a437588eb9eea9532d90"
                                        "351e7a2460e3")},
    };
    // What the serial line, the TCP line and the Q-350's line read of each (a fresh
    // link: the serial ones start with no kind, the TCP one with net).
    const QMap<int, QStringList> readings = {
        {10005,
         {"valid 1 stable 0 overload 0 kind 0 net 5 gross 5 tare 0",
          "valid 1 stable 0 overload 0 kind 1 net 5 gross 5 tare 0",
          "valid 0 stable 0 overload 0 kind 0 net 0 gross 0 tare 0"}},
        {10047,
         {"valid 1 stable 0 overload 0 kind 0 net 0 gross 0 tare 0",
          "valid 1 stable 0 overload 0 kind 1 net 0 gross 0 tare 0",
          ""}},
        {10088,
         {"valid 1 stable 1 overload 0 kind 0 net 1 gross 1 tare 0",
          "valid 1 stable 1 overload 0 kind 1 net 1 gross 1 tare 0",
          "valid 0 stable 1 overload 0 kind 0 net 0 gross 0 tare 0"}},
        {10186,
         {"valid 1 stable 1 overload 0 kind 0 net 6 gross 6 tare 0",
          "valid 1 stable 1 overload 0 kind 1 net 6 gross 6 tare 0",
          "valid 0 stable 1 overload 0 kind 0 net 0 gross 0 tare 0"}},
    };
    const QStringList drivers{"TSerialDovrel_Cont", "TTcpIPDovrel_Q310_Cont", "TSerialDovrel_Q350_Cont"};
    for (const auto &[seed, input] : found)
        for (qsizetype i = 0; i < drivers.size(); ++i)
            QTest::addRow("seed %d, %s", seed, qPrintable(drivers.at(i))) << drivers.at(i) << input
                                                                          << readings.value(seed).value(i);
}

void TestParserFuzz::linesOfRandomBytes()
{
    QFETCH(QString, driver);
    QFETCH(QByteArray, input);
    QFETCH(QString, reading);
    QVERIFY(holdsAWeightLine(input));
    std::unique_ptr<TTransmission> link = makeDovrelDriver(driver);
    QVERIFY(link);
    QStringList events;
    link->OnData = [&] {
        events << QStringLiteral("valid %1 stable %2 overload %3 kind %4 net %5 gross %6 tare %7")
                      .arg(link->DataValid).arg(link->Stable).arg(link->Overload).arg(link->ValueKind)
                      .arg(link->Net).arg(link->Gross).arg(link->Tare);
    };
    link->ParseData(input);
    QCOMPARE(events.join(QLatin1Char('|')), reading);
}

TARVALO_TEST_MAIN(TestParserFuzz)
#include "tst_parserfuzz.moc"
