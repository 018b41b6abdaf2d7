#pragma once

#include "core/cDataSourceBase.h"
#include "core/uObjectList.h"
#include "weighing/cItemSerializeDb.h"

#include <QList>
#include <QStringList>
#include <QVariant>

class TDbTransaction;

// A published property of an object: its name and current value.
struct TItemProperty
{
    QString Name;
    QVariant Value;
};

// Stores the published properties of objects as trees of rows (SERIALIZATION_...
// procedures) and applies them back by property name.
//
// Values are stored as text: integers in decimal, Booleans as "True"/"False", date-times
// as days since 30 Dec 1899 with the time as fraction, always with "." (read with "."
// or ","), so that stations with different regional formats share the rows.
class TServiceSerializeDB
{
public:
    // Roots of an item type (nodeId 0) or the children of a row. Without a connection
    // the list is left as it is; false when the read failed.
    bool SelectNodes(const QString &itemType, int nodeId, TObjectList<TItemSerializeDb> &list);
    void InsertUpdate(TItemSerializeDb &node, TDbTransaction *tx, TResultRec &result);
    // Writes one new tree in one transaction: the root, the root object's properties and,
    // when given, a list row with one row per object and its properties. The first
    // failing write stores nothing and leaves its message in result.
    void SaveTree(const QString &name, bool isDefault, TResultRec &result, const QStringList &skip,
                  const QList<QObject *> &objects, const QString &listTypeName, const QStringList &keys,
                  QObject *rootObject, const QString &itemType, bool isChangeable);
    // Writes the changed roots of an edited list in one transaction; a failure puts the
    // row's index into result.Code.
    void SaveList(const TObjectList<TItemSerializeDb> &list, TResultRec &result);
    // Applies a stored tree to a target object and to the objects of a list (matched by
    // type name and key). A property that cannot be set is skipped.
    void LoadTree(const QString &itemType, int rootId, const QList<QObject *> &objects, const QString &listTypeName,
                  const QStringList &keys, QObject *target);

    static QList<TItemProperty> GetPublishedProperties(const QObject &object);
    static QObject *FindListItem(const QString &key, const QString &typeName, const QStringList &keys,
                                 const QList<QObject *> &objects);
    static QString ValueToText(const QVariant &value);
    // Sets a property from its stored text; false when the object has no such property
    // or the text does not convert.
    static bool SetPropertyFromText(QObject &object, const QString &name, const QString &text);
};

// The report manager's editable copy of the template list: Id, Name, IsDefault,
// IsChangeable, IdAuthor, CreationDate, IsModified, NodeIsDeleted.
class TDataSourceReportTemplates : public TDataSourceBase
{
    Q_OBJECT
public:
    enum Col { ColId, ColName, ColIsDefault, ColIsChangeable, ColIdAuthor, ColCreationDate, ColModified, ColDeleted };

    explicit TDataSourceReportTemplates(TObjectList<TItemSerializeDb> &list, QObject *parent = nullptr);

    int RecordCount() const override { return m_list.Count(); }
    TItemDBBase *GetItem(int index) const override;
    void SetValue(int row, int column, const QVariant &value) override;

protected:
    void MarkDeleted(TItemDBBase *item) override;

private:
    TObjectList<TItemSerializeDb> &m_list;
};
