#pragma once

#include "polledmakers.h"
#include "support/fakeclock.h"
#include "support/parserfuzz.h"

#include <QMetaType>
#include <QTest>

// One row of a parser table: the driver's state before, the reads, and what a window
// reads afterwards. Before every row the link holds an earlier frame: gross 7, net 6,
// tare 1, valid, not stable, kind 1, alibi number 5. Unless a row says otherwise, that
// is also what it expects afterwards.
struct ParseRow
{
    QString driver;
    QList<QByteArray> chunks;
    QString handled; // one digit per chunk: 1 = handled
    int events = -1; // -1: one per handled read
    // before
    int phase = -1;
    quint8 lastCommand = 1;
    double tareBefore = 1;
    bool stableBefore = false;
    qint64 elapsedMs = 0; // how long gross 7 and net 6 have stood when the reads come
    // after
    int phaseAfter = -2; // -2: as before
    int lastCommandAfter = -1;
    bool overload = false;
    bool dataValid = true;
    double gross = 7, net = 6, tare = -1; // tare -1: as before
    int stable = -1;                       // -1: as before
    int kind = 1;
    int alibi = 5;
    QByteArray rest;

    ParseRow &in(QList<QByteArray> c, const char *h) { chunks = std::move(c); handled = h; return *this; }
    ParseRow &at(int p, quint8 cmd = 1) { phase = p; lastCommand = cmd; return *this; }
    ParseRow &next(int p) { phaseAfter = p; return *this; }
    ParseRow &cmdAfter(quint8 cmd) { lastCommandAfter = cmd; return *this; }
    ParseRow &values(double g, double n, double t = -1) { gross = g; net = n; tare = t; return *this; }
    ParseRow &invalid() { dataValid = false; return *this; }
    ParseRow &over() { overload = true; dataValid = false; stable = 0; return *this; }
    ParseRow &stableIs(bool s) { stable = s; return *this; }
    ParseRow &wasStable() { stableBefore = true; return *this; }
    ParseRow &after(qint64 ms) { elapsedMs = ms; return *this; }
    ParseRow &withTare(double t) { tareBefore = t; return *this; }
    ParseRow &kindIs(int k) { kind = k; return *this; }
    ParseRow &alibiIs(int a) { alibi = a; return *this; }
    ParseRow &left(const QByteArray &r) { rest = r; return *this; }
    ParseRow &eventsAre(int e) { events = e; return *this; }
};
Q_DECLARE_METATYPE(ParseRow)

inline ParseRow parseRow(const char *driver)
{
    ParseRow r;
    r.driver = driver;
    return r;
}

inline void addParseRow(const char *name, const ParseRow &row)
{
    QTest::addRow("%s: %s", qPrintable(row.driver), name) << row;
}

inline void runParseRow(const ParseRow &r)
{
    FakeClock clock;
    auto link = makePolledDriver(r.driver);
    QVERIFY2(link, qPrintable(r.driver));
    link->Gross = 7;
    link->Net = 6;
    link->Tare = r.tareBefore;
    link->DataValid = true;
    link->Stable = r.stableBefore;
    link->ValueKind = 1;
    link->AlibiNbr = 5;
    link->LastCommand = r.lastCommand;
    link->LastGross = 7;
    link->LastNet = 6;
    link->LastChangeMs = 0;
    if (r.phase >= 0)
        setPhase(*link, r.phase);
    clock.advance(r.elapsedMs);
    int seen = 0;
    bool onlineInEvent = true;
    link->OnData = [&] {
        ++seen;
        onlineInEvent = onlineInEvent && link->Online;
    };
    QString got;
    for (const QByteArray &chunk : r.chunks)
        got += link->ParseData(chunk) ? QLatin1Char('1') : QLatin1Char('0');
    QCOMPARE(got, r.handled);
    QCOMPARE(seen, r.events < 0 ? int(r.handled.count(QLatin1Char('1'))) : r.events);
    QVERIFY(onlineInEvent);
    QCOMPARE(phaseOf(*link), r.phaseAfter == -2 ? (r.phase >= 0 ? r.phase : phaseOf(*link)) : r.phaseAfter);
    if (r.lastCommandAfter >= 0)
        QCOMPARE(link->LastCommand, quint8(r.lastCommandAfter));
    QCOMPARE(link->Overload, r.overload);
    QCOMPARE(link->DataValid, r.dataValid);
    QCOMPARE(link->Gross, r.gross);
    QCOMPARE(link->Net, r.net);
    QCOMPARE(link->Tare, r.tare < 0 ? r.tareBefore : r.tare);
    QCOMPARE(link->Stable, r.stable < 0 ? r.stableBefore : bool(r.stable));
    QCOMPARE(link->ValueKind, r.kind);
    QCOMPARE(link->AlibiNbr, r.alibi);
    QCOMPARE(link->Buffer, r.rest);
}

// Fuzz rows: a driver in the state it is in while it waits for one kind of reply, and
// good replies of that kind as seeds.
inline void addFuzzColumns()
{
    QTest::addColumn<QString>("driver");
    QTest::addColumn<int>("phase");
    QTest::addColumn<int>("lastCommand");
    QTest::addColumn<QList<QByteArray>>("seeds");
}

inline void addFuzzRow(const char *name, const char *driver, int phase, int lastCommand, const QList<QByteArray> &seeds)
{
    QTest::addRow("%s: %s", driver, name) << QString(driver) << phase << lastCommand << seeds;
}

inline void runFuzzRow()
{
    QFETCH(QString, driver);
    QFETCH(int, phase);
    QFETCH(int, lastCommand);
    QFETCH(QList<QByteArray>, seeds);
    ParserFuzz::Options options;
    options.bufferLimit = 400; // no reply of these indicators is longer than 256 bytes
    const QStringList faults = ParserFuzz::Run(
        [&] {
            auto link = makePolledDriver(driver);
            if (phase >= 0)
                setPhase(*link, phase);
            link->LastCommand = quint8(lastCommand);
            return link;
        },
        seeds, options);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}
