#include "dovrelmakers.h"
#include "indicatorsim/indicatorsimulator.h"
#include "support/parserfuzz.h"
#include "support/testmain.h"

#include <QTest>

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
    const QStringList faults = ParserFuzz::Run([&] { return makeDovrelDriver(driver); }, dovrelSeeds(width), options);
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
    const QStringList faults = ParserFuzz::Run(make, dovrelSeeds(7), options);
    QVERIFY2(faults.join('\n').contains(expected), qPrintable(faults.join('\n')));
}

TARVALO_TEST_MAIN(TestParserFuzz)
#include "tst_parserfuzz.moc"
