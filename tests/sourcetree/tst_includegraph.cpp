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
    const QString dir = qEnvironmentVariable("TARVALO_SOURCE_DIR", QStringLiteral(TARVALO_SOURCE_DIR_DEFAULT));
    return dir + QStringLiteral("/src");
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
};

// Cycles still to be cut, each named exactly; one that is gone must leave the list too.
const QStringList kKnownCycles = {};

void TestIncludeGraph::sourceTreeHasNoCycle()
{
    const IncludeGraph graph = IncludeGraph::scan(sourceRoot());
    QVERIFY2(graph.units().size() > 100, qPrintable(sourceRoot()));
    QStringList found;
    QStringList known;
    for (const QList<IncludeEdge> &cycle : graph.cycles()) {
        if (kKnownCycles.contains(IncludeGraph::cycleText(cycle)))
            known << IncludeGraph::cycleText(cycle);
        else
            found << IncludeGraph::describe(cycle);
    }
    for (const QString &cycle : kKnownCycles)
        if (!known.contains(cycle))
            found << QStringLiteral("no longer a cycle, take it off the known list: ") + cycle;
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
    for (const QString &folder : QDir(sourceRoot()).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const bool any = std::any_of(units.cbegin(), units.cend(), [&](const QString &u) {
            return u.startsWith(folder + QLatin1Char('/'));
        });
        QVERIFY2(any, qPrintable(folder));
    }
    QVERIFY(units.contains(QStringLiteral("core/uConnectionFb")));
    QVERIFY(units.contains(QStringLiteral("scales/drivers/uIndicatorTypes")));
    QVERIFY(graph.includes(QStringLiteral("core/uServiceDb"), QStringLiteral("core/uConnectionFb")));
    QVERIFY(graph.includes(QStringLiteral("core/cManagerSettings"), QStringLiteral("core/uConnectionFb")));
    QVERIFY(!graph.includes(QStringLiteral("core/uConnectionFb"), QStringLiteral("core/cManagerSettings")));
}

void TestIncludeGraph::findsCycles_data()
{
    QTest::addColumn<Files>("files");
    QTest::addColumn<QStringList>("cycles");

    QTest::addRow("downward only") << Files{{"a/x.h", "#include \"b/y.h\"\n"},
                                            {"a/x.cpp", "#include \"a/x.h\"\n#include \"b/z.h\"\n"},
                                            {"b/y.h", "#pragma once\n"},
                                            {"b/y.cpp", "#include \"b/y.h\"\n"},
                                            {"b/z.h", "#include \"b/y.h\"\n"}}
                                   << QStringList();
    QTest::addRow("two headers") << Files{{"a/x.h", "#include \"a/y.h\"\n"}, {"a/y.h", "#include \"a/x.h\"\n"}}
                                 << QStringList{"a/x -> a/y -> a/x"};
    QTest::addRow("through the sources")
        << Files{{"a/x.h", ""}, {"a/x.cpp", "#include \"a/x.h\"\n#include \"b/y.h\"\n"},
                 {"b/y.h", ""}, {"b/y.cpp", "#include \"b/y.h\"\n  #  include \"a/x.h\" // settings\n"}}
        << QStringList{"a/x -> b/y -> a/x"};
    QTest::addRow("beside the including file")
        << Files{{"a/x.cpp", "#include \"y.h\"\n"}, {"a/y.h", "#include \"sub/z.h\"\n"},
                 {"a/sub/z.cpp", "#include \"../x.h\"\n"}, {"a/sub/z.h", ""}, {"a/x.h", ""}}
        << QStringList{"a/sub/z -> a/x -> a/y -> a/sub/z"};
    QTest::addRow("three units, shortest way reported")
        << Files{{"c/p.cpp", "#include \"c/q.h\"\n#include \"c/r.h\"\n"}, {"c/q.h", "#include \"c/r.h\"\n"},
                 {"c/r.cpp", "#include \"c/p.h\"\n#include \"c/q.h\"\n"}, {"c/p.h", ""}, {"c/r.h", ""}}
        << QStringList{"c/p -> c/r -> c/p"};
    QTest::addRow("two separate cycles")
        << Files{{"a/x.h", "#include \"a/y.h\"\n"}, {"a/y.h", "#include \"a/x.h\"\n"},
                 {"b/u.cpp", "#include \"b/v.h\"\n"}, {"b/v.cpp", "#include \"b/u.h\"\n"},
                 {"b/u.h", ""}, {"b/v.h", ""}}
        << QStringList{"a/x -> a/y -> a/x", "b/u -> b/v -> b/u"};
    QTest::addRow("not includes")
        << Files{{"a/x.h", "#include <a/y.h>\n// #include \"a/y.h\"\nconst char *s = \"#include \\\"a/y.h\\\"\";\n"},
                 {"a/y.h", "#include \"a/x.h\"\n"}}
        << QStringList();
    QTest::addRow("headers outside the tree")
        << Files{{"a/x.cpp", "#include \"version.h\"\n#include \"ui_x.h\"\n"}, {"a/x.h", "#include \"a/x.h\"\n"}}
        << QStringList();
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

QTEST_GUILESS_MAIN(TestIncludeGraph)
#include "tst_includegraph.moc"
