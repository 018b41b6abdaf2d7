/*
 * Tests IncludeGraph and LayerOrder in two ways: on the project's real src tree, and on small
 * trees that writeTree puts into a QTemporaryDir. The real tree is found through
 * TARVALO_SOURCE_DIR or a compile-time default. The real-tree tests first check that enough units
 * and edges were read, since an empty scan would pass the cycle and layer checks. The made-up
 * trees pin down resolution, cycle reporting and the layer rule through exact expected messages.
 * The real order comes from build-time strings; the small one comes from smallOrder.
 */
#include "includegraph.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace {
using Files = QList<QPair<QString, QString>>; // path, text

bool writeTree(const QString &root, const Files &files)
{
    // Creates each parent folder, then writes the text as UTF-8. The first failure stops the loop
    // and returns false; an empty text writes no bytes and still succeeds.
    for (const auto &[path, text] : files) {
        const QString full = root + QLatin1Char('/') + path;
        if (!QDir().mkpath(QFileInfo(full).path()))
            return false;
        QFile f(full);
        if (!f.open(QIODevice::WriteOnly) || f.write(text.toUtf8()) != text.toUtf8().size())
            return false;
    }
    return true;
}

QString sourceRoot()
{
    // The environment variable wins over TARVALO_SOURCE_DIR_DEFAULT, so the tests can be pointed
    // at another tree without rebuilding.
    const QString dir = qEnvironmentVariable("TARVALO_SOURCE_DIR", QStringLiteral(TARVALO_SOURCE_DIR_DEFAULT));
    return dir + QStringLiteral("/src");
}

// The order the build makes the layers in.
LayerOrder buildOrder()
{
    // TARVALO_LAYERS and TARVALO_PROGRAMS are compile-time strings in the comma format that
    // LayerOrder::parse reads.
    return LayerOrder::parse(QStringLiteral(TARVALO_LAYERS), QStringLiteral(TARVALO_PROGRAMS));
}

// A small order for the made-up trees: low below mid below high; tool stands on low.
LayerOrder smallOrder()
{
    // alone stands on no layer, so it may include only its own folder.
    return LayerOrder::parse(QStringLiteral("low,mid,high"), QStringLiteral("tool:low,alone:"));
}
} // namespace

class TestIncludeGraph : public QObject
{
    Q_OBJECT
private slots:
    void sourceTreeHasNoCycle();
    void sourceTreeIsRead();
    void findsCycles_data();
    void findsCycles();
    void namesTheIncludesOfACycle();
    void sourceTreeKeepsTheLayers();
    void layerOrderIsTheBuilds();
    void layerRule_data();
    void layerRule();
    void namesTheUpwardInclude();
    void escapeThroughTheParentFolder();
};

// Cycles still to be cut, each named exactly; one that is gone must leave the list too.
const QStringList kKnownCycles = {};

void TestIncludeGraph::sourceTreeHasNoCycle()
{
    const IncludeGraph graph = IncludeGraph::scan(sourceRoot());
    // More than 100 units shows the root was found; on failure, the path is printed.
    QVERIFY2(graph.units().size() > 100, qPrintable(sourceRoot()));
    QStringList found;
    QStringList known;
    // Known entries are matched by exact cycleText, so an entry must spell the units and " -> " as
    // cycleText does.
    for (const QList<IncludeEdge> &cycle : graph.cycles()) {
        if (kKnownCycles.contains(IncludeGraph::cycleText(cycle)))
            known << IncludeGraph::cycleText(cycle);
        else
            found << IncludeGraph::describe(cycle);
    }
    // A listed cycle that scan no longer finds also fails, so the list cannot keep stale entries.
    for (const QString &cycle : kKnownCycles)
        if (!known.contains(cycle))
            found << QStringLiteral("no longer a cycle, take it off the known list: ") + cycle;
    // All messages are gathered first, so one failing run lists every new cycle at once.
    if (!found.isEmpty())
        QFAIL(qPrintable(found.join(QLatin1Char('\n'))));
}

// The check above passes on an empty or misread tree too: the tree must be there, every
// folder of it scanned, and its includes read.
void TestIncludeGraph::sourceTreeIsRead()
{
    QVERIFY2(QFileInfo(sourceRoot()).isDir(), qPrintable(sourceRoot()));
    const IncludeGraph graph = IncludeGraph::scan(sourceRoot());
    const QStringList units = graph.units();
    // Every top folder of src must hold at least one unit, so a folder missed by the scan fails
    // with its name.
    for (const QString &folder : QDir(sourceRoot()).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const bool any = std::any_of(units.cbegin(), units.cend(), [&](const QString &u) {
            return u.startsWith(folder + QLatin1Char('/'));
        });
        QVERIFY2(any, qPrintable(folder));
    }
    QVERIFY(units.contains(QStringLiteral("core/uConnectionFb")));
    QVERIFY(units.contains(QStringLiteral("scales/drivers/uIndicatorTypes")));
    // Checks two edges of the real tree, and that the reverse of one is absent.
    QVERIFY(graph.includes(QStringLiteral("core/uServiceDb"), QStringLiteral("core/uConnectionFb")));
    QVERIFY(graph.includes(QStringLiteral("core/cManagerSettings"), QStringLiteral("core/uConnectionFb")));
    QVERIFY(!graph.includes(QStringLiteral("core/uConnectionFb"), QStringLiteral("core/cManagerSettings")));
}

void TestIncludeGraph::findsCycles_data()
{
    // Each row lists files as path and text. It lists the expected cycles as cycleText strings, in
    // the order cycles() sorts them.
    QTest::addColumn<Files>("files");
    QTest::addColumn<QStringList>("cycles");

    // a/x.cpp includes its own header, which scan skips. Every other include points from a to b or
    // within b, so there is no cycle.
    QTest::addRow("downward only") << Files{{"a/x.h", "#include \"b/y.h\"\n"},
                                            {"a/x.cpp", "#include \"a/x.h\"\n#include \"b/z.h\"\n"},
                                            {"b/y.h", "#pragma once\n"},
                                            {"b/y.cpp", "#include \"b/y.h\"\n"},
                                            {"b/z.h", "#include \"b/y.h\"\n"}}
                                   << QStringList();
    QTest::addRow("two headers") << Files{{"a/x.h", "#include \"a/y.h\"\n"}, {"a/y.h", "#include \"a/x.h\"\n"}}
                                 << QStringList{"a/x -> a/y -> a/x"};
    // Neither header includes the other; the loop runs through the two sources. The include with
    // spaces around # and a trailing comment still counts.
    QTest::addRow("through the sources")
        << Files{{"a/x.h", ""}, {"a/x.cpp", "#include \"a/x.h\"\n#include \"b/y.h\"\n"},
                 {"b/y.h", ""}, {"b/y.cpp", "#include \"b/y.h\"\n  #  include \"a/x.h\" // settings\n"}}
        << QStringList{"a/x -> b/y -> a/x"};
    // Each include resolves beside its file: "y.h" from a gives a/y.h, "sub/z.h" gives a/sub/z.h,
    // and "../x.h" from a/sub gives a/x.h. a/sub/z sorts before a/x, so it starts the loop.
    QTest::addRow("beside the including file")
        << Files{{"a/x.cpp", "#include \"y.h\"\n"}, {"a/y.h", "#include \"sub/z.h\"\n"},
                 {"a/sub/z.cpp", "#include \"../x.h\"\n"}, {"a/sub/z.h", ""}, {"a/x.h", ""}}
        << QStringList{"a/sub/z -> a/x -> a/y -> a/sub/z"};
    // c/p reaches c/r both directly and through c/q; breadth first reports the one-step way.
    QTest::addRow("three units, shortest way reported")
        << Files{{"c/p.cpp", "#include \"c/q.h\"\n#include \"c/r.h\"\n"}, {"c/q.h", "#include \"c/r.h\"\n"},
                 {"c/r.cpp", "#include \"c/p.h\"\n#include \"c/q.h\"\n"}, {"c/p.h", ""}, {"c/r.h", ""}}
        << QStringList{"c/p -> c/r -> c/p"};
    QTest::addRow("two separate cycles")
        << Files{{"a/x.h", "#include \"a/y.h\"\n"}, {"a/y.h", "#include \"a/x.h\"\n"},
                 {"b/u.cpp", "#include \"b/v.h\"\n"}, {"b/v.cpp", "#include \"b/u.h\"\n"},
                 {"b/u.h", ""}, {"b/v.h", ""}}
        << QStringList{"a/x -> a/y -> a/x", "b/u -> b/v -> b/u"};
    // An angle-bracket include, a commented include and an include inside a string literal give no
    // edges, so a/y -> a/x alone makes no cycle.
    QTest::addRow("not includes")
        << Files{{"a/x.h", "#include <a/y.h>\n// #include \"a/y.h\"\nconst char *s = \"#include \\\"a/y.h\\\"\";\n"},
                 {"a/y.h", "#include \"a/x.h\"\n"}}
        << QStringList();
    // Headers not in the tree are dropped. A header including itself stays within its own unit and
    // is skipped.
    QTest::addRow("headers outside the tree")
        << Files{{"a/x.cpp", "#include \"version.h\"\n#include \"ui_x.h\"\n"}, {"a/x.h", "#include \"a/x.h\"\n"}}
        << QStringList();
    // A .txt file is neither scanned nor a possible target.
    QTest::addRow("other files are no units")
        << Files{{"a/x.h", "#include \"a/y.txt\"\n"}, {"a/y.txt", "#include \"a/x.h\"\n"}} << QStringList();
}

void TestIncludeGraph::findsCycles()
{
    QFETCH(Files, files);
    QFETCH(QStringList, cycles);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(writeTree(dir.path(), files));
    QStringList found;
    for (const QList<IncludeEdge> &cycle : IncludeGraph::scan(dir.path()).cycles())
        found << IncludeGraph::cycleText(cycle);
    // Order matters here, since cycles() sorts by the start unit.
    QCOMPARE(found, cycles);
}

void TestIncludeGraph::namesTheIncludesOfACycle()
{
    QTemporaryDir dir;
    QVERIFY(writeTree(dir.path(), {{"core/uConnectionFb.h", "#pragma once\n"},
                                   {"core/uConnectionFb.cpp", "#include \"core/uConnectionFb.h\"\n\n"
                                                              "#include \"core/cManagerSettings.h\"\n"},
                                   {"core/cManagerSettings.h", "#pragma once\n"},
                                   {"core/cManagerSettings.cpp", "#include \"core/cManagerSettings.h\"\n"
                                                                 "#include \"core/uConnectionFb.h\"\n"}}));
    const QList<QList<IncludeEdge>> cycles = IncludeGraph::scan(dir.path()).cycles();
    QCOMPARE(cycles.size(), 1);
    QCOMPARE(IncludeGraph::describe(cycles.first()),
             QStringLiteral("include cycle: core/cManagerSettings -> core/uConnectionFb -> core/cManagerSettings\n"
                            "    core/cManagerSettings.cpp:2 includes \"core/uConnectionFb.h\"\n"
                            "    core/uConnectionFb.cpp:3 includes \"core/cManagerSettings.h\""));
}

void TestIncludeGraph::sourceTreeKeepsTheLayers()
{
    const LayerOrder order = buildOrder();
    const IncludeGraph graph = IncludeGraph::scan(sourceRoot());
    // More than 1000 edges shows that includes were resolved, not just files listed.
    QVERIFY2(graph.edges().size() > 1000, qPrintable(QString::number(graph.edges().size())));
    const QStringList faults = graph.layerFaults(order);
    if (!faults.isEmpty())
        QFAIL(qPrintable(faults.join(QLatin1Char('\n')) + QStringLiteral("\n(") + order.text() + QLatin1Char(')')));
}

// The order comes from the build: every layer the build makes, lowest first, and every
// folder of the tree is a layer or a program.
void TestIncludeGraph::layerOrderIsTheBuilds()
{
    const LayerOrder order = buildOrder();
    // Ties the build's strings to the tree: platform lowest, app highest, and every top folder
    // known.
    QCOMPARE(order.layers().first(), QStringLiteral("platform"));
    QCOMPARE(order.layers().last(), QStringLiteral("app"));
    QVERIFY(order.layers().indexOf(QStringLiteral("core")) < order.layers().indexOf(QStringLiteral("scales")));
    QVERIFY(order.layers().indexOf(QStringLiteral("weighing")) < order.layers().indexOf(QStringLiteral("terminals")));
    for (const QString &folder : QDir(sourceRoot()).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        QVERIFY2(order.isKnown(folder), qPrintable(folder));
    // designer may include report but not core, and app, the highest layer, may still not include
    // designer.
    QVERIFY(order.mayInclude(QStringLiteral("designer"), QStringLiteral("report")));
    QVERIFY(!order.mayInclude(QStringLiteral("designer"), QStringLiteral("core")));
    QVERIFY(!order.mayInclude(QStringLiteral("app"), QStringLiteral("designer")));
}

void TestIncludeGraph::layerRule_data()
{
    // Expected faults come in the order layerFaults writes them: unknown folders first, then
    // upward includes in file and line order.
    QTest::addColumn<Files>("files");
    QTest::addColumn<QStringList>("faults");

    // mid/b.cpp's "b.h" and high/sub/d.h's "../c.h" resolve beside their files into their own
    // folders, which is allowed.
    QTest::addRow("down and within")
        << Files{{"low/a.h", ""}, {"mid/b.h", "#include \"low/a.h\"\n"}, {"mid/b.cpp", "#include \"b.h\"\n"},
                 {"high/c.cpp", "#include \"mid/b.h\"\n#include \"low/a.h\"\n"},
                 {"high/sub/d.h", "#include \"../c.h\"\n"}, {"high/c.h", ""}}
        << QStringList();
    QTest::addRow("up by the layer's name")
        << Files{{"low/a.cpp", "#include \"low/a.h\"\n#include \"mid/b.h\"\n"}, {"low/a.h", ""}, {"mid/b.h", ""}}
        << QStringList{"upward include: low/a.cpp:2 includes \"mid/b.h\", which is mid/b.h: low may not include mid"};
    QTest::addRow("up through the parent folder")
        << Files{{"mid/b.cpp", "\n#include \"../high/c.h\"\n"}, {"high/c.h", ""}}
        << QStringList{"upward include: mid/b.cpp:2 includes \"../high/c.h\", which is high/c.h: mid may not include high"};
    QTest::addRow("up from a subfolder")
        << Files{{"low/deep/x.h", "#include \"../../mid/b.h\"\n"}, {"mid/b.h", ""}}
        << QStringList{"upward include: low/deep/x.h:1 includes \"../../mid/b.h\", which is mid/b.h: low may not include mid"};
    // Beside the file this is low/low/../high/c.h, which cleans to low/high/c.h and is missing.
    // From the root it cleans to high/c.h.
    QTest::addRow("up through an own folder and back")
        << Files{{"low/a.h", "#include \"low/../high/c.h\"\n"}, {"high/c.h", ""}}
        << QStringList{"upward include: low/a.h:1 includes \"low/../high/c.h\", which is high/c.h: low may not include high"};
    // tool is a program, not a layer, so even the highest layer may not include it.
    QTest::addRow("a layer includes a program")
        << Files{{"high/c.h", "#include \"tool/t.h\"\n"}, {"tool/t.h", ""}}
        << QStringList{"upward include: high/c.h:1 includes \"tool/t.h\", which is tool/t.h: high may not include tool"};
    QTest::addRow("a program on its layer and above it")
        << Files{{"tool/t.cpp", "#include \"t.h\"\n#include \"low/a.h\"\n#include \"mid/b.h\"\n"},
                 {"tool/t.h", ""}, {"low/a.h", ""}, {"mid/b.h", ""}}
        << QStringList{"upward include: tool/t.cpp:3 includes \"mid/b.h\", which is mid/b.h: tool may not include mid"};
    // alone stands on no layer, so even the lowest layer is out of its reach.
    QTest::addRow("a program on no layer")
        << Files{{"alone/x.cpp", "#include \"x.h\"\n#include \"low/a.h\"\n"}, {"alone/x.h", ""}, {"low/a.h", ""}}
        << QStringList{"upward include: alone/x.cpp:2 includes \"low/a.h\", which is low/a.h: alone may not include low"};
    QTest::addRow("programs do not include each other")
        << Files{{"tool/t.h", "#include \"alone/x.h\"\n"}, {"alone/x.h", ""}}
        << QStringList{"upward include: tool/t.h:1 includes \"alone/x.h\", which is alone/x.h: tool may not include alone"};
    // extra is unknown. It gets one fault line, and both includes touching it are skipped.
    QTest::addRow("a folder in no layer")
        << Files{{"extra/e.h", "#include \"low/a.h\"\n"}, {"low/a.h", "#include \"extra/e.h\"\n"}}
        << QStringList{"folder extra is in no layer and no program"};
    // mid/high/c.h beside the including file wins over the top-level high/c.h, so the include
    // stays inside mid.
    QTest::addRow("beside the file before the include path")
        << Files{{"mid/high/c.h", ""}, {"mid/b.cpp", "#include \"high/c.h\"\n"}, {"high/c.h", ""}}
        << QStringList();
    // The angle-bracket and commented lines never match, and ../mid/none.h resolves to no file
    // either way.
    QTest::addRow("angle brackets and missing files")
        << Files{{"low/a.h", "#include <mid/b.h>\n#include \"../mid/none.h\"\n// #include \"mid/b.h\"\n"},
                 {"mid/b.h", ""}}
        << QStringList();
}

void TestIncludeGraph::layerRule()
{
    QFETCH(Files, files);
    QFETCH(QStringList, faults);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(writeTree(dir.path(), files));
    QCOMPARE(IncludeGraph::scan(dir.path()).layerFaults(smallOrder()), faults);
}

// The message names the file, the line, the include as written and the two folders.
void TestIncludeGraph::namesTheUpwardInclude()
{
    QTemporaryDir dir;
    QVERIFY(writeTree(dir.path(), {{"core/uConnectionFb.cpp", "#include \"core/uConnectionFb.h\"\n"
                                                              "#include \"../weighing/uScaleWeighing.h\"\n"},
                                   {"core/uConnectionFb.h", ""},
                                   {"weighing/uScaleWeighing.h", "#include \"core/uConnectionFb.h\"\n"}}));
    // Uses the build's order, so the expected fault depends on core lying below weighing there.
    const QStringList faults = IncludeGraph::scan(dir.path()).layerFaults(buildOrder());
    QCOMPARE(faults, QStringList{"upward include: core/uConnectionFb.cpp:2 includes \"../weighing/uScaleWeighing.h\", "
                                 "which is weighing/uScaleWeighing.h: core may not include weighing"});
}

// A path that leaves the tree and comes back in by its parent's name is the same file.
void TestIncludeGraph::escapeThroughTheParentFolder()
{
    QTemporaryDir dir;
    // Scanned from dir/src, the first include leaves the root and comes back in to high/c.h. The
    // second reaches elsewhere/z.h outside the root and is dropped.
    QVERIFY(writeTree(dir.path(), {{"src/low/a.cpp", "#include \"../../src/high/c.h\"\n"
                                                     "#include \"../../elsewhere/z.h\"\n"},
                                   {"src/high/c.h", ""},
                                   {"elsewhere/z.h", ""}}));
    const IncludeGraph graph = IncludeGraph::scan(dir.path() + QStringLiteral("/src"));
    // Only the include that comes back into the root becomes an edge.
    QCOMPARE(graph.edges().size(), 1);
    QCOMPARE(graph.edges().first().target, QStringLiteral("high/c.h"));
    QCOMPARE(graph.layerFaults(smallOrder()),
             QStringList{"upward include: low/a.cpp:1 includes \"../../src/high/c.h\", which is high/c.h: "
                         "low may not include high"});
}

QTEST_GUILESS_MAIN(TestIncludeGraph)
#include "tst_includegraph.moc"
