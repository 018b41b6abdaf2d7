/*
 * Checks LineSplit. TakeLines cuts complete lines off a growing buffer and leaves the rest for the
 * next read, Lines splits a whole text at once, and DropBeforeLine and DropLines throw away
 * unwanted input. TrailingCr decides whether a CR at the buffer's end closes its line at once or
 * waits for a possible LF, and each row of takeLines runs in both modes. feed and everySplitPoint
 * cut one stream into three reads at every pair of points, to show that where the reads are cut
 * never changes the lines.
 */
#include "scales/drivers/uLineSplit.h"
#include "support/testmain.h"

#include <QTest>

using LineSplit::TrailingCr;

class TestLineSplit : public QObject
{
    Q_OBJECT
private slots:
    void takeLines_data();
    void takeLines();
    void everySplitPoint_data();
    void everySplitPoint();
    void lines_data();
    void lines();
    void dropBeforeLine_data();
    void dropBeforeLine();
    void dropLines_data();
    void dropLines();
};

namespace {
// Feeds the reads one after the other and takes every complete line after each.
QList<QByteArray> feed(const QList<QByteArray> &reads, TrailingCr cr, QByteArray &buffer)
{
    // The buffer belongs to the caller, who checks afterwards that nothing was left over.
    QList<QByteArray> lines;
    for (const QByteArray &read : reads) {
        buffer += read;
        for (const LineSplit::Line &line : LineSplit::TakeLines(buffer, cr))
            lines << line.Text;
    }
    return lines;
}
} // namespace

void TestLineSplit::takeLines_data()
{
    QTest::addColumn<QList<QByteArray>>("reads");
    QTest::addColumn<bool>("awaitLf");
    QTest::addColumn<QList<QByteArray>>("lines");
    QTest::addColumn<QList<int>>("endLengths");
    QTest::addColumn<QByteArray>("rest");
    using L = QList<QByteArray>;
    using E = QList<int>;
    for (bool await : {false, true}) {
        const char *p = await ? "awaiting LF" : "CR ends";
        // endLengths gives the length of each line's end: 2 for CR LF, and 1 for LF or a CR taken
        // alone.
        QTest::addRow("%s: CR LF", p) << L{"AB\r\n"} << await << L{"AB"} << E{2} << QByteArray();
        QTest::addRow("%s: LF", p) << L{"AB\n"} << await << L{"AB"} << E{1} << QByteArray();
        QTest::addRow("%s: CR then text", p) << L{"AB\rC"} << await << L{"AB"} << E{1} << QByteArray("C");
        // An LF followed by a CR is not a pair, so each ends a line of its own.
        QTest::addRow("%s: LF CR is two ends", p) << L{"AB\n\rC\n"} << await << L{"AB", "C"} << E{1, 1} << QByteArray();
        QTest::addRow("%s: partial line stays", p) << L{"AB\r\nCD"} << await << L{"AB"} << E{2} << QByteArray("CD");
        // Empty lines are skipped here, unlike in Lines, which keeps an empty line inside the
        // text.
        QTest::addRow("%s: blank lines carry nothing", p) << L{"\r\n\r\n\nAB\r\n\r\n"} << await << L{"AB"} << E{2} << QByteArray();
        // When CR ends the line, "AB\r" gives AB with a 1-byte end, and the LF that opens the next
        // read is dropped without making an empty line. When CR awaits its LF, the line waits and
        // ends with 2 bytes.
        QTest::addRow("%s: CR and LF in separate reads", p) << L{"AB\r", "\nCD\r", "\n"} << await << L{"AB", "CD"} << E{await ? 2 : 1, await ? 2 : 1} << QByteArray();
        QTest::addRow("%s: nothing", p) << L{""} << await << L{} << E{} << QByteArray();
        QTest::addRow("%s: only line ends", p) << L{"\r\n\r"} << await << L{} << E{} << QByteArray();
        QTest::addRow("%s: NUL bytes are text", p) << L{QByteArray("A\0B\n", 4)} << await << L{QByteArray("A\0B", 3)} << E{1} << QByteArray();
    }
    // A CR at the buffer's end closes the line at once in one mode and is held with its line in
    // the other.
    QTest::addRow("CR ends: trailing CR") << L{"AB\r"} << false << L{"AB"} << E{1} << QByteArray();
    QTest::addRow("awaiting LF: trailing CR waits") << L{"AB\r"} << true << L{} << E{} << QByteArray("AB\r");
}

void TestLineSplit::takeLines()
{
    QFETCH(QList<QByteArray>, reads);
    QFETCH(bool, awaitLf);
    QFETCH(QList<QByteArray>, lines);
    QFETCH(QList<int>, endLengths);
    QFETCH(QByteArray, rest);
    const TrailingCr cr = awaitLf ? TrailingCr::AwaitsLf : TrailingCr::EndsLine;
    QByteArray buffer;
    QList<QByteArray> got;
    QList<int> ends;
    for (const QByteArray &read : reads) {
        buffer += read;
        for (const LineSplit::Line &line : LineSplit::TakeLines(buffer, cr)) {
            got << line.Text;
            ends << int(line.EndLength);
        }
    }
    QCOMPARE(got, lines);
    QCOMPARE(ends, endLengths);
    QCOMPARE(buffer, rest);
}

void TestLineSplit::everySplitPoint_data()
{
    QTest::addColumn<bool>("awaitLf");
    QTest::addRow("CR ends the line") << false;
    QTest::addRow("CR awaits its LF") << true;
}

// Lines with every kind of line end, cut into three reads at every pair of points: the
// same lines come out, none is lost, split or doubled, and no empty line appears where a
// CR LF was cut.
void TestLineSplit::everySplitPoint()
{
    QFETCH(bool, awaitLf);
    const TrailingCr cr = awaitLf ? TrailingCr::AwaitsLf : TrailingCr::EndsLine;
    const QByteArray stream = "ST,GS,  12.50kg\r\nUS,NT,   3.00kg\rTI 10:30\nFR 01\r\n\r\nEND\r\n";
    const QList<QByteArray> expected{"ST,GS,  12.50kg", "US,NT,   3.00kg", "TI 10:30", "FR 01", "END"};
    // a and b each run from 0 to the stream's size. This covers every pair of cut points,
    // including cuts that give empty reads and cuts between a CR and its LF.
    for (qsizetype a = 0; a <= stream.size(); ++a) {
        for (qsizetype b = a; b <= stream.size(); ++b) {
            QByteArray buffer;
            const QList<QByteArray> lines = feed({stream.left(a), stream.mid(a, b - a), stream.mid(b)}, cr, buffer);
            // The message names the failing cut points.
            const QString where = QStringLiteral("reads cut at %1 and %2").arg(a).arg(b);
            QVERIFY2(lines == expected, qPrintable(where));
            QVERIFY2(buffer.isEmpty(), qPrintable(where));
        }
    }
}

void TestLineSplit::lines_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QList<QByteArray>>("lines");
    using L = QList<QByteArray>;
    // Lines keeps an empty line inside the text and counts a last line without an end, but adds no
    // line after a final end.
    QTest::addRow("empty") << QByteArray() << L{};
    QTest::addRow("no line end") << QByteArray("A") << L{"A"};
    QTest::addRow("final end adds no line") << QByteArray("A\r\nB\r\n") << L{"A", "B"};
    QTest::addRow("final partial line counts") << QByteArray("A\r\nB") << L{"A", "B"};
    QTest::addRow("mixed ends") << QByteArray("A\rB\nC\r\nD") << L{"A", "B", "C", "D"};
    QTest::addRow("empty line inside") << QByteArray("A\r\n\r\nB") << L{"A", "", "B"};
    QTest::addRow("final CR") << QByteArray("A\r") << L{"A"};
}

void TestLineSplit::lines()
{
    QFETCH(QByteArray, text);
    QFETCH(QList<QByteArray>, lines);
    QCOMPARE(LineSplit::Lines(text), lines);
}

void TestLineSplit::dropBeforeLine_data()
{
    QTest::addColumn<QByteArray>("buffer");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QByteArray>("rest");
    // A line that starts with FR is found only at the buffer's start or just after a line end.
    // Everything before it is dropped, and the line is kept with its end.
    QTest::addRow("at the front") << QByteArray("FR 1\r\nX") << true << QByteArray("FR 1\r\nX");
    QTest::addRow("after line ends") << QByteArray("\n\r\nFR 1") << true << QByteArray("FR 1");
    QTest::addRow("after other lines") << QByteArray("tail\r\nxx\nFR 1\r\n") << true << QByteArray("FR 1\r\n");
    // FR inside a line does not count. With no match, the ended lines are dropped and only a last
    // line without an end is kept, such as "F", which could still grow into FR.
    QTest::addRow("only inside a line") << QByteArray("xxFR\r\n") << false << QByteArray();
    QTest::addRow("partial line kept") << QByteArray("tail\r\nF") << false << QByteArray("F");
    QTest::addRow("nothing") << QByteArray() << false << QByteArray();
}

void TestLineSplit::dropBeforeLine()
{
    QFETCH(QByteArray, buffer);
    QFETCH(bool, found);
    QFETCH(QByteArray, rest);
    QCOMPARE(LineSplit::DropBeforeLine(buffer, "FR"), found);
    QCOMPARE(buffer, rest);
}

void TestLineSplit::dropLines_data()
{
    QTest::addColumn<QByteArray>("buffer");
    QTest::addColumn<int>("count");
    QTest::addColumn<QByteArray>("rest");
    // Each line counts with its end, whether CR LF, LF or CR. When the count reaches a last line
    // without an end, that line is dropped too, and a count of 0 leaves the buffer alone.
    QTest::addRow("two of three") << QByteArray("A\r\nB\nC\r\n") << 2 << QByteArray("C\r\n");
    QTest::addRow("all ended") << QByteArray("A\r\nB\r\n") << 2 << QByteArray();
    QTest::addRow("last not ended") << QByteArray("A\r\nB") << 2 << QByteArray();
    QTest::addRow("CR of a CR LF") << QByteArray("A\r") << 1 << QByteArray();
    QTest::addRow("none") << QByteArray("A\r\nB") << 0 << QByteArray("A\r\nB");
}

void TestLineSplit::dropLines()
{
    QFETCH(QByteArray, buffer);
    QFETCH(int, count);
    QFETCH(QByteArray, rest);
    LineSplit::DropLines(buffer, count);
    QCOMPARE(buffer, rest);
}

TARVALO_TEST_MAIN(TestLineSplit)
#include "tst_linesplit.moc"
