#pragma once

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

// The quoted includes of a source tree as a graph of units. A unit is a header and its
// source together ("core/uConnectionFb" for uConnectionFb.h and .cpp), so a header
// included by the other unit's source closes a cycle as much as two headers do.
// Includes name a file under the root ("core/x.h") or beside the including file ("x.h");
// angle-bracket includes and files that are not in the tree (generated headers) are left out.
struct IncludeEdge
{
    QString from; // unit
    QString to;   // unit
    QString file; // the including file, relative to the root
    int line = 0;
    QString included; // as written
};

class IncludeGraph
{
public:
    static IncludeGraph scan(const QString &root);

    QStringList units() const;
    bool includes(const QString &fromUnit, const QString &toUnit) const;

    // One cycle for every group of units that reach each other: the shortest way from the
    // group's first unit (by name) back to itself. Empty when the graph has none.
    QList<QList<IncludeEdge>> cycles() const;

    // "a/x -> b/y -> a/x"
    static QString cycleText(const QList<IncludeEdge> &cycle);
    // The cycle's text, then the include that makes every step of it.
    static QString describe(const QList<IncludeEdge> &cycle);

private:
    QSet<QString> m_units;
    // from -> to -> the first include that makes the step
    QMap<QString, QMap<QString, IncludeEdge>> m_edges;
};
