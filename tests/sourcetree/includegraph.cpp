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
const QStringList kSuffixes = {QStringLiteral("h"), QStringLiteral("hpp"), QStringLiteral("hh"),
                               QStringLiteral("cpp"), QStringLiteral("cc"), QStringLiteral("cxx")};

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
    QStringList files;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        if (kSuffixes.contains(info.suffix()))
            files << rootDir.relativeFilePath(info.filePath());
    }
    std::sort(files.begin(), files.end());
    const QSet<QString> known(files.cbegin(), files.cend());

    static const QRegularExpression directive(QStringLiteral("^\\s*#\\s*include\\s*\"([^\"]+)\""));
    for (const QString &file : std::as_const(files)) {
        const QString unit = unitOf(file);
        graph.m_units.insert(unit);
        QFile f(rootDir.filePath(file));
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        const QString folder = QFileInfo(file).path();
        int lineNumber = 0;
        while (!f.atEnd()) {
            const QString line = QString::fromUtf8(f.readLine());
            ++lineNumber;
            const QRegularExpressionMatch m = directive.match(line);
            if (!m.hasMatch())
                continue;
            const QString included = m.captured(1);
            QString target;
            for (const QString &candidate : {QDir::cleanPath(included),
                                             QDir::cleanPath(folder + QLatin1Char('/') + included)}) {
                if (known.contains(candidate)) {
                    target = candidate;
                    break;
                }
            }
            if (target.isEmpty())
                continue;
            const QString to = unitOf(target);
            if (to == unit)
                continue;
            QMap<QString, IncludeEdge> &out = graph.m_edges[unit];
            if (!out.contains(to))
                out.insert(to, IncludeEdge{unit, to, file, lineNumber, included});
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
            if (group.size() > 1)
                groups << group;
        }
    };
    for (const QString &unit : units())
        if (!index.contains(unit))
            visit(unit);

    QList<QList<IncludeEdge>> result;
    for (QStringList group : std::as_const(groups)) {
        std::sort(group.begin(), group.end());
        const QSet<QString> members(group.cbegin(), group.cend());
        const QString start = group.first();
        // Breadth first inside the group, back to the start.
        QHash<QString, IncludeEdge> reachedBy;
        QStringList queue{start};
        QList<IncludeEdge> cycle;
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
                if (!reachedBy.contains(e.key()) && e.key() != start) {
                    reachedBy.insert(e.key(), e.value());
                    queue << e.key();
                }
            }
        }
        result << cycle;
    }
    std::sort(result.begin(), result.end(),
              [](const QList<IncludeEdge> &a, const QList<IncludeEdge> &b) { return a.first().from < b.first().from; });
    return result;
}

QString IncludeGraph::cycleText(const QList<IncludeEdge> &cycle)
{
    if (cycle.isEmpty())
        return QString();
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
