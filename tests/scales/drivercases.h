#pragma once

#include "scales/Transmission.h"
#include "scales/cManagerScaleTransmission.h"
#include "indicatorsim/indicatorprotocols.h"
#include "support/parserfuzz.h"

#include <QTest>
#include <QVariantMap>

#include <cmath>
#include <functional>
#include <utility>
#include <memory>

// Frame tables for drivers that are reached through their type id: a row names the type,
// the state the link is in before the reads (LastCommand, Precision, Address and the
// driver's own properties such as ReadPhase), the reads, which of them were handled and
// what the listener then sees. Fields a row does not name must hold what the link held
// before: gross 7, net 6, tare 1, valid, unstable, in range, kind 1, nothing left over.
namespace DriverCases {

inline std::unique_ptr<TTransmission> makeSerial(int type)
{
    return TManagerScaleTransmission::CreateDriver(type, 1);
}

inline void prime(TTransmission &link)
{
    link.Gross = 7;
    link.Net = 6;
    link.Tare = 1;
    link.DataValid = true;
    link.ValueKind = 1;
    link.Stable = false;
    link.Overload = false;
}

inline void setUp(TTransmission &link, const QVariantMap &setup)
{
    for (auto it = setup.begin(); it != setup.end(); ++it) {
        if (it.key() == QLatin1String("LastCommand"))
            link.LastCommand = quint8(it.value().toInt());
        else if (it.key() == QLatin1String("Precision"))
            link.Precision = it.value().toInt();
        else if (it.key() == QLatin1String("Address"))
            link.Address = it.value().toInt();
        else if (it.key() == QLatin1String("Tare"))
            link.Tare = it.value().toDouble();
        else if (it.key() == QLatin1String("Net"))
            link.Net = it.value().toDouble();
        else if (it.key() == QLatin1String("Overload"))
            link.Overload = it.value().toBool();
        else if (it.key() == QLatin1String("ValueKind"))
            link.ValueKind = it.value().toInt();
        else
            QVERIFY2(link.setProperty(qPrintable(it.key()), it.value()), qPrintable(it.key()));
    }
}

inline QVariantMap defaults()
{
    return {{"Gross", 7.0}, {"Net", 6.0},        {"Tare", 1.0},        {"DataValid", true},
            {"Stable", false}, {"Overload", false}, {"ValueKind", 1}, {"Buffer", QByteArray()}};
}

inline QVariant field(const TTransmission &link, const QString &name)
{
    if (name == QLatin1String("Gross")) return link.Gross;
    if (name == QLatin1String("Net")) return link.Net;
    if (name == QLatin1String("Tare")) return link.Tare;
    if (name == QLatin1String("DataValid")) return link.DataValid;
    if (name == QLatin1String("Stable")) return link.Stable;
    if (name == QLatin1String("Overload")) return link.Overload;
    if (name == QLatin1String("ValueKind")) return link.ValueKind;
    if (name == QLatin1String("Buffer")) return link.Buffer;
    if (name == QLatin1String("Online")) return link.Online;
    if (name == QLatin1String("Precision")) return link.Precision;
    if (name == QLatin1String("LastCommand")) return int(link.LastCommand);
    return link.property(qPrintable(name));
}

// Feeds the reads; one character per read: 1 handled, 0 not.
inline QString feed(TTransmission &link, const QList<QByteArray> &chunks)
{
    QString handled;
    for (const QByteArray &chunk : chunks)
        handled += link.ParseData(chunk) ? QLatin1Char('1') : QLatin1Char('0');
    return handled;
}

inline void addColumns()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariantMap>("setup");
    QTest::addColumn<QList<QByteArray>>("chunks");
    QTest::addColumn<QString>("handled");
    QTest::addColumn<QVariantMap>("expect");
    QTest::addColumn<int>("events");
}

// events -1: one per handled read.
inline void addRow(const char *name, int type, const QVariantMap &setup, const QList<QByteArray> &chunks,
                   const QString &handled, const QVariantMap &expect, int events = -1)
{
    QTest::addRow("type %d: %s", type, name)
        << type << setup << chunks << handled << expect
        << (events < 0 ? int(handled.count(QLatin1Char('1'))) : events);
}

// The body of a table test over rows made by addRow.
inline void run()
{
    QFETCH(int, type);
    QFETCH(QVariantMap, setup);
    QFETCH(QList<QByteArray>, chunks);
    QFETCH(QString, handled);
    QFETCH(QVariantMap, expect);
    QFETCH(int, events);
    auto link = makeSerial(type);
    QVERIFY(link);
    prime(*link);
    setUp(*link, setup);
    if (QTest::currentTestFailed())
        return;
    int seen = 0;
    bool onlineInEvent = true;
    link->OnData = [&] {
        ++seen;
        onlineInEvent = onlineInEvent && link->Online;
    };
    QCOMPARE(feed(*link, chunks), handled);
    QCOMPARE(seen, events);
    QVERIFY(onlineInEvent);
    QVariantMap all = defaults();
    for (auto it = expect.begin(); it != expect.end(); ++it)
        all.insert(it.key(), it.value());
    for (auto it = all.begin(); it != all.end(); ++it) {
        const QVariant got = field(*link, it.key());
        if (it.value().typeId() == QMetaType::Double) {
            QVERIFY2(std::fabs(got.toDouble() - it.value().toDouble()) < 1e-9,
                     qPrintable(QStringLiteral("%1: %2, expected %3").arg(it.key()).arg(got.toDouble()).arg(it.value().toDouble())));
        } else {
            QVERIFY2(got == it.value() || got.toString() == it.value().toString(),
                     qPrintable(QStringLiteral("%1: %2, expected %3")
                                    .arg(it.key(), QString::fromLatin1(got.toByteArray().toPercentEncoding()),
                                         QString::fromLatin1(it.value().toByteArray().toPercentEncoding()))));
        }
    }
}

// Good frames of a type for the fuzz runner: what the indicator sends (or answers with)
// for stable and moving, net and gross, in and out of range, over several weights.
inline QList<QByteArray> seedFrames(const std::function<QByteArray(const IndicatorDisplay &)> &frame)
{
    QList<QByteArray> seeds;
    const std::pair<double, int> samples[] = {{0.0, 0}, {-12.5, 2}, {1234.5, 1}, {99.99, 2}, {7.0, 0}};
    for (const char *status : {"ST", "US", "OL"}) {
        for (const char *kind : {"NT", "GS"}) {
            for (const auto &[weight, decimals] : samples) {
                IndicatorDisplay d;
                d.status = status;
                d.kind = kind;
                d.weight = weight;
                d.decimals = decimals;
                d.tare = 1.5;
                const QByteArray bytes = frame(d);
                if (!seeds.contains(bytes))
                    seeds.append(bytes);
            }
        }
    }
    return seeds;
}

inline QList<QByteArray> seedFrames(int type)
{
    const IndicatorProtocol *protocol = findIndicatorProtocol(type);
    if (!protocol)
        return {};
    return seedFrames([protocol](const IndicatorDisplay &d) { return protocol->frame(d, false); });
}

// Random and damaged input for the parser of a type, in the state of setup.
// wellFormed: the inputs that may give a valid reading because random bytes formed a frame
// that the type's parse takes (none when empty).
inline void fuzz(int type, const QVariantMap &setup, const QList<QByteArray> &seeds,
                 const ParserFuzz::WellFormed &wellFormed = {})
{
    ParserFuzz::Options options;
    options.bufferLimit = 160; // no parser here keeps more than a few frames' worth
    const QStringList faults = ParserFuzz::Run(
        [type, setup] {
            auto link = makeSerial(type);
            if (link)
                setUp(*link, setup);
            return link;
        },
        seeds, options, wellFormed);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

inline void addFuzzColumns()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariantMap>("setup");
    QTest::addColumn<QList<QByteArray>>("seeds");
}

// frameByChance(type, input): whether random input holds what the type's parse takes as a
// frame (none may when empty).
inline void runFuzz(const std::function<bool(int, const QByteArray &)> &frameByChance = {})
{
    QFETCH(int, type);
    QFETCH(QVariantMap, setup);
    QFETCH(QList<QByteArray>, seeds);
    QVERIFY(!seeds.isEmpty());
    ParserFuzz::WellFormed wellFormed;
    if (frameByChance)
        wellFormed = [type, frameByChance](const QByteArray &input) { return frameByChance(type, input); };
    fuzz(type, setup, seeds, wellFormed);
}

} // namespace DriverCases
