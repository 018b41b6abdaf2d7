#pragma once

#include "scales/Transmission.h"

#include <QList>
#include <QTest>

#include <functional>
#include <memory>

// One row of a parser table: the reads a driver gets, and what a window then reads from
// the link. Before the reads the link holds an earlier frame (gross 7, net 6, tare 1,
// valid, unstable, kind 1), so that a row shows which values a frame keeps.
struct DriverCase
{
    static constexpr double G0 = 7, N0 = 6, T0 = 1;

    const char *name;
    QList<QByteArray> chunks;
    QString handled; // one digit per read: 1 = a frame handled
    bool stable;
    bool overload;
    double gross;
    double net;
    double tare;
    bool dataValid;
    QByteArray rest; // what stays in the receive buffer
    int kind = 1;
    int events = -1; // -1: one per handled read
};
Q_DECLARE_METATYPE(DriverCase)

inline void addDriverCases(const QString &driver, const QList<DriverCase> &cases)
{
    for (const DriverCase &c : cases)
        QTest::addRow("%s: %s", qPrintable(driver), c.name) << driver << c;
}

// Feeds the row's reads to a fresh driver and checks what the link shows.
inline void checkDriverCase(std::unique_ptr<TTransmission> link, const DriverCase &c)
{
    QVERIFY(link);
    link->Gross = DriverCase::G0;
    link->Net = DriverCase::N0;
    link->Tare = DriverCase::T0;
    link->DataValid = true;
    link->ValueKind = 1;
    int seen = 0;
    bool onlineInEvent = true;
    link->OnData = [&] {
        ++seen;
        onlineInEvent = onlineInEvent && link->Online;
    };
    QString got;
    for (const QByteArray &chunk : c.chunks)
        got += link->ParseData(chunk) ? QLatin1Char('1') : QLatin1Char('0');
    QCOMPARE(got, c.handled);
    QCOMPARE(seen, c.events < 0 ? int(c.handled.count(QLatin1Char('1'))) : c.events);
    QVERIFY(onlineInEvent);
    QCOMPARE(link->Stable, c.stable);
    QCOMPARE(link->Overload, c.overload);
    QCOMPARE(link->ValueKind, c.kind);
    QCOMPARE(link->Gross, c.gross);
    QCOMPARE(link->Net, c.net);
    QCOMPARE(link->Tare, c.tare);
    QCOMPARE(link->DataValid, c.dataValid);
    QCOMPARE(link->Buffer, c.rest);
}

// A byte stream of frames cut into reads in every way: once at each position into two
// reads, and in reads of every size. Returns each cut as the offsets where reads end.
inline QList<QList<qsizetype>> everyCut(qsizetype size)
{
    QList<QList<qsizetype>> cuts;
    for (qsizetype k = 1; k < size; ++k)
        cuts.append({k, size});
    for (qsizetype step = 1; step <= size; ++step) {
        QList<qsizetype> c;
        for (qsizetype at = step; at < size + step; at += step)
            c << std::min(at, size);
        cuts.append(c);
    }
    return cuts;
}

inline QString describeCut(const QList<qsizetype> &cut)
{
    QStringList l;
    for (qsizetype c : cut)
        l << QString::number(c);
    return QStringLiteral("reads ending at ") + l.join(QLatin1Char(','));
}
