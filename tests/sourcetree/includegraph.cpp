/*
 * Reads a source tree into a graph of units and checks it for include cycles and layer breaks.
 * scan walks every file with a C or C++ suffix in sorted order and matches its quoted #include
 * lines. It resolves each include against the including file's folder, then the root, recording
 * every resolved include in m_all and only the first per unit pair in m_edges. cycles finds
 * strongly connected groups with Tarjan's method and turns each into one shortest loop.
 * layerFaults checks m_all against a LayerOrder parsed from comma lists; every method after scan
 * only reads the graph scan built.
 */
#include "includegraph.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <functional>

namespace {
// Only files with these suffixes become units or can be the target of an include, so "a/y.txt" is
// neither.
const QStringList kSuffixes = {QStringLiteral("h"), QStringLiteral("hpp"), QStringLiteral("hh"),
                               QStringLiteral("cpp"), QStringLiteral("cc"), QStringLiteral("cxx")};

// Returns the first path segment: "scales/drivers/x.h" gives "scales". A file at the root gives an
// empty string, which layerFaults skips.
QString topFolder(const QString &relativePath)
{
    const int slash = relativePath.indexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : relativePath.left(slash);
}

// Drops the extension only when its dot follows the last slash. "core/uConnectionFb.cpp" becomes
// "core/uConnectionFb", while "a.b/x" and "a/x" stay whole.
QString unitOf(const QString &relativePath)
{
    const int dot = relativePath.lastIndexOf(QLatin1Char('.'));
    return dot > relativePath.lastIndexOf(QLatin1Char('/')) ? relativePath.left(dot) : relativePath;
}
} // namespace

IncludeGraph IncludeGraph::scan(const QString &root)
{
    IncludeGraph graph;
    const QDir rootDir(root);
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    QStringList files;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        if (kSuffixes.contains(info.suffix()))
            files << rootDir.relativeFilePath(info.filePath());
    }
    // Sorting fixes m_all in file-then-line order, and makes the include kept per unit pair in
    // m_edges the earliest in that order.
    std::sort(files.begin(), files.end());
    const QSet<QString> known(files.cbegin(), files.cend());

    // The file of the tree a path relative to the root names, or nothing. A path that
    // leaves the root is followed on disk: it may come back in by another way.
    const auto resolve = [&](const QString &relative) -> QString {
        const QString clean = QDir::cleanPath(relative);
        if (known.contains(clean))
            return clean;
        // A cleaned path not starting with "../" stays inside the root, so not being known means
        // not in the tree. A root that does not exist has an empty canonical path.
        if (!clean.startsWith(QLatin1String("../")) || canonicalRoot.isEmpty())
            return QString();
        // Example: from root /t/src and folder "low", "../../src/high/c.h" cleans to
        // "../src/high/c.h". Its canonical path /t/src/high/c.h lies under the root and yields
        // "high/c.h".
        const QFileInfo info(QDir::cleanPath(rootDir.absolutePath() + QLatin1Char('/') + clean));
        if (!info.isFile())
            return QString();
        const QString canonical = info.canonicalFilePath();
        // The added slash keeps a sibling such as /t/srcx from passing as inside /t/src.
        if (!canonical.startsWith(canonicalRoot + QLatin1Char('/')))
            return QString();
        const QString inside = canonical.mid(canonicalRoot.size() + 1);
        return known.contains(inside) ? inside : QString();
    };

    // Matches only a line whose first non-blank character is #, so commented lines, includes
    // inside strings and angle-bracket includes never match. The capture stops at the first
    // closing quote.
    static const QRegularExpression directive(QStringLiteral("^\\s*#\\s*include\\s*\"([^\"]+)\""));
    for (const QString &file : std::as_const(files)) {
        const QString unit = unitOf(file);
        // The unit is recorded before the open, so a file that cannot be read is still a unit,
        // with no edges.
        graph.m_units.insert(unit);
        QFile f(rootDir.filePath(file));
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        const QString folder = QFileInfo(file).path();
        int lineNumber = 0;
        while (!f.atEnd()) {
            const QString line = QString::fromUtf8(f.readLine());
            // Counted before matching, so the first line is 1 and blank lines count too.
            ++lineNumber;
            const QRegularExpressionMatch m = directive.match(line);
            if (!m.hasMatch())
                continue;
            const QString included = m.captured(1);
            // Beside the including file first, then on the include path, as the compiler looks.
            QString target = resolve(folder + QLatin1Char('/') + included);
            if (target.isEmpty())
                target = resolve(included);
            if (target.isEmpty())
                continue;
            const QString to = unitOf(target);
            // A source including its own header would make a self-loop. Skipping it means every
            // cycle spans at least two units.
            if (to == unit)
                continue;
            const IncludeEdge edge{unit, to, file, lineNumber, included, target};
            graph.m_all << edge;
            QMap<QString, IncludeEdge> &out = graph.m_edges[unit];
            // Later includes of the same pair stay in m_all for layerFaults, but do not replace
            // the edge that cycles and describe report.
            if (!out.contains(to))
                out.insert(to, edge);
        }
    }
    return graph;
}

QStringList IncludeGraph::units() const
{
    QStringList list(m_units.cbegin(), m_units.cend());
    std::sort(list.begin(), list.end());
    return list;
}

bool IncludeGraph::includes(const QString &fromUnit, const QString &toUnit) const
{
    // value() gives an empty map for an unknown unit, so an unknown fromUnit yields false.
    return m_edges.value(fromUnit).contains(toUnit);
}

QList<QList<IncludeEdge>> IncludeGraph::cycles() const
{
    // Tarjan's strongly connected components.
    QHash<QString, int> index;
    QHash<QString, int> low;
    QStringList stack;
    QSet<QString> onStack;
    QList<QStringList> groups;
    int next = 0;
    // Depth-first visit: low[v] ends as the smallest index v reaches through units still on the
    // stack. When that equals v's own index, v roots a group, which is popped off the stack.
    std::function<void(const QString &)> visit = [&](const QString &v) {
        index[v] = low[v] = next++;
        stack << v;
        onStack.insert(v);
        const QMap<QString, IncludeEdge> out = m_edges.value(v);
        for (auto e = out.cbegin(); e != out.cend(); ++e) {
            const QString &w = e.key();
            if (!index.contains(w)) {
                visit(w);
                low[v] = std::min(low[v], low[w]);
            } else if (onStack.contains(w)) {
                low[v] = std::min(low[v], index[w]);
            }
        }
        if (low[v] == index[v]) {
            QStringList group;
            QString w;
            do {
                w = stack.takeLast();
                onStack.remove(w);
                group << w;
            } while (w != v);
            // Lone units are dropped; with self-loops left out in scan, they cannot form a cycle.
            if (group.size() > 1)
                groups << group;
        }
    };
    // Visiting in sorted unit order, with out-edges in QMap key order, gives the same groups on
    // every run.
    for (const QString &unit : units())
        if (!index.contains(unit))
            visit(unit);

    QList<QList<IncludeEdge>> result;
    // Taken by copy so it can be sorted; its first name becomes the start of the reported loop.
    for (QStringList group : std::as_const(groups)) {
        std::sort(group.begin(), group.end());
        const QSet<QString> members(group.cbegin(), group.cend());
        const QString start = group.first();
        // Breadth first inside the group, back to the start.
        QHash<QString, IncludeEdge> reachedBy;
        QStringList queue{start};
        QList<IncludeEdge> cycle;
        // Breadth first, and reachedBy keeps the edge that first reached each unit, so the walk
        // back gives the fewest steps. With c/p -> c/q, c/p -> c/r and c/r -> c/p, the edge to c/p
        // is found from c/r. The walk back prepends c/p -> c/r, giving c/p -> c/r -> c/p.
        for (int i = 0; i < queue.size() && cycle.isEmpty(); ++i) {
            const QMap<QString, IncludeEdge> out = m_edges.value(queue.at(i));
            for (auto e = out.cbegin(); e != out.cend(); ++e) {
                if (!members.contains(e.key()))
                    continue;
                if (e.key() == start) {
                    cycle << e.value();
                    for (QString at = e.value().from; at != start; at = reachedBy.value(at).from)
                        cycle.prepend(reachedBy.value(at));
                    break;
                }
                // The start is never entered into reachedBy, so the walk back ends there.
                if (!reachedBy.contains(e.key()) && e.key() != start) {
                    reachedBy.insert(e.key(), e.value());
                    queue << e.key();
                }
            }
        }
        result << cycle;
    }
    // Groups share no units, so their starts differ, and sorting on them orders the cycles by
    // name.
    std::sort(result.begin(), result.end(),
              [](const QList<IncludeEdge> &a, const QList<IncludeEdge> &b) { return a.first().from < b.first().from; });
    return result;
}

QString IncludeGraph::cycleText(const QList<IncludeEdge> &cycle)
{
    if (cycle.isEmpty())
        return QString();
    // Starts with the first step's source, then adds each step's target, so a two-unit cycle gives
    // three names.
    QStringList steps{cycle.first().from};
    for (const IncludeEdge &e : cycle)
        steps << e.to;
    return steps.join(QStringLiteral(" -> "));
}

QString IncludeGraph::describe(const QList<IncludeEdge> &cycle)
{
    QString text = QStringLiteral("include cycle: ") + cycleText(cycle);
    for (const IncludeEdge &e : cycle)
        text += QStringLiteral("\n    %1:%2 includes \"%3\"").arg(e.file).arg(e.line).arg(e.included);
    return text;
}

LayerOrder LayerOrder::parse(const QString &layers, const QString &programs)
{
    LayerOrder order;
    // Empty parts between commas are skipped, and each name is trimmed, so "low, mid" reads as two
    // layers.
    for (const QString &layer : layers.split(QLatin1Char(','), Qt::SkipEmptyParts))
        order.m_layers << layer.trimmed();
    for (const QString &program : programs.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const int colon = program.indexOf(QLatin1Char(':'));
        // A program with no colon stands on no layer, the same as one with nothing after the
        // colon.
        if (colon < 0)
            order.m_programs.insert(program.trimmed(), QString());
        else
            order.m_programs.insert(program.left(colon).trimmed(), program.mid(colon + 1).trimmed());
    }
    return order;
}

bool LayerOrder::isKnown(const QString &folder) const
{
    return m_layers.contains(folder) || m_programs.contains(folder);
}

bool LayerOrder::mayInclude(const QString &from, const QString &to) const
{
    // Within one folder, the include is allowed only if that folder is a known layer or program.
    if (from == to)
        return isKnown(from);
    const qsizetype target = m_layers.indexOf(to);
    if (target < 0) // a program, or a folder in no layer
        return false;
    // A program may include up to the layer it stands on: "tool:low" allows low only. A program on
    // no layer finds base -1 and may include no other folder.
    if (m_programs.contains(from)) {
        const qsizetype base = m_layers.indexOf(m_programs.value(from));
        return base >= 0 && target <= base;
    }
    const qsizetype own = m_layers.indexOf(from);
    // A folder that is neither a layer nor a program has own -1 and may include no other folder.
    return own >= 0 && target <= own;
}

QString LayerOrder::text() const
{
    QStringList programs;
    // QMap iterates by key, so smallOrder lists "alone on no layer, tool on low".
    for (auto p = m_programs.cbegin(); p != m_programs.cend(); ++p)
        programs << (p.value().isEmpty() ? p.key() + QStringLiteral(" on no layer")
                                         : p.key() + QStringLiteral(" on ") + p.value());
    return QStringLiteral("layers, lowest first: %1; programs: %2")
        .arg(m_layers.join(QLatin1Char(' ')), programs.isEmpty() ? QStringLiteral("none") : programs.join(QStringLiteral(", ")));
}

QStringList IncludeGraph::layerFaults(const LayerOrder &order) const
{
    QStringList faults;
    QSet<QString> folders;
    for (const QString &unit : m_units) {
        const QString folder = topFolder(unit);
        if (!folder.isEmpty())
            folders.insert(folder);
    }
    // Sorted so the unknown-folder lines come out in name order, ahead of any upward include.
    QStringList unknown(folders.cbegin(), folders.cend());
    std::sort(unknown.begin(), unknown.end());
    for (const QString &folder : std::as_const(unknown))
        if (!order.isKnown(folder))
            faults << QStringLiteral("folder %1 is in no layer and no program").arg(folder);
    // Every include is checked, not only the first per unit pair, so each upward line is reported
    // with its own file and line.
    for (const IncludeEdge &e : m_all) {
        const QString from = topFolder(e.file);
        const QString to = topFolder(e.target);
        // Includes touching an unknown folder are skipped, since that folder already has its own
        // fault line.
        if (from.isEmpty() || to.isEmpty() || !order.isKnown(from) || !order.isKnown(to))
            continue;
        if (!order.mayInclude(from, to))
            faults << QStringLiteral("upward include: %1:%2 includes \"%3\", which is %4: %5 may not include %6")
                          .arg(e.file).arg(e.line).arg(e.included, e.target, from, to);
    }
    return faults;
}
