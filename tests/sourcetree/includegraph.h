#pragma once

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

// The quoted includes of a source tree as a graph of units. A unit is a header and its
// source together ("core/uConnectionFb" for uConnectionFb.h and .cpp), so a header
// included by the other unit's source closes a cycle as much as two headers do.
// Includes name a file beside the including file ("x.h", "../weighing/x.h") or under the
// root ("core/x.h"), looked for in that order as the compiler does; a path that leaves the
// root and comes back into it ("../../src/weighing/x.h") counts as the file it reaches.
// Angle-bracket includes and files that are not in the tree (generated headers) are left out.
struct IncludeEdge
{
    QString from; // unit
    QString to;   // unit
    QString file; // the including file, relative to the root
    int line = 0;
    QString included; // as written
    QString target;   // the included file, relative to the root
};

// The layers of a source tree, lowest first: a unit may include its own layer and the
// layers below it. Programs stand beside the layers on one of them: a program may
// include its own folder and the layers up to the one it stands on; nothing includes a
// program. A layer or program is a top folder of the tree ("scales" holds
// "scales/drivers/x.h").
class LayerOrder
{
public:
    // layers: "platform,report,core"; programs: "designer:report,console:" (a program that
    // stands on no layer has nothing after the colon).
    static LayerOrder parse(const QString &layers, const QString &programs);

    QStringList layers() const { return m_layers; }
    bool isKnown(const QString &folder) const;
    // Whether a unit in folder `from` may include a unit in folder `to`.
    bool mayInclude(const QString &from, const QString &to) const;
    // "layers, lowest first: a b c; programs: d on b"
    QString text() const;

private:
    QStringList m_layers;
    QMap<QString, QString> m_programs; // program -> the layer it stands on ("" for none)
};

class IncludeGraph
{
public:
    static IncludeGraph scan(const QString &root);

    QStringList units() const;
    bool includes(const QString &fromUnit, const QString &toUnit) const;
    // Every include that resolves into the tree, in file and line order.
    const QList<IncludeEdge> &edges() const { return m_all; }

    // One line for every include that breaks the layer order, and for every top folder
    // that is in no layer. Empty when the tree keeps the order.
    QStringList layerFaults(const LayerOrder &order) const;

    // One cycle for every group of units that reach each other: the shortest way from the
    // group's first unit (by name) back to itself. Empty when the graph has none.
    QList<QList<IncludeEdge>> cycles() const;

    // "a/x -> b/y -> a/x"
    static QString cycleText(const QList<IncludeEdge> &cycle);
    // The cycle's text, then the include that makes every step of it.
    static QString describe(const QList<IncludeEdge> &cycle);

private:
    QSet<QString> m_units;
    QList<IncludeEdge> m_all;
    // from -> to -> the first include that makes the step
    QMap<QString, QMap<QString, IncludeEdge>> m_edges;
};
