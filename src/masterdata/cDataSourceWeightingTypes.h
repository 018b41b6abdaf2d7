#pragma once

#include "core/cDataSourceBase.h"
#include "masterdata/cItemWeightingType.h"

#include <functional>

// Weighing types of the weighing-types window.
class TDataSourceWeightingTypes : public TListDataSource<TWeightingType>
{
    Q_OBJECT
public:
    enum ColumnId { colId, colName, colIsActive, colIsModified, colIsDeleted, colIdAuthor };

    explicit TDataSourceWeightingTypes(TObjectList<TWeightingType> *list, QObject *parent = nullptr);

protected:
    // A type goes with its attributes.
    void MarkDeleted(TItemDBBase *item) override;
};

// The attributes of the focused weighing type.
class TDataSourceWeightingAttribType : public TChildListDataSource<TWeightingType, TWeightingAttribType>
{
    Q_OBJECT
public:
    enum ColumnId { colId, colIdAttributeType, colIdDictDataType, colIdKind, colIsActive, colIsModified, colIsDeleted };

    explicit TDataSourceWeightingAttribType(TDataSourceWeightingTypes *master, QObject *parent = nullptr);

    // Finds an attribute type by id (the attribute types' master list); set by the manager.
    std::function<const TAttributeType *(int id)> FindAttributeType;

    // A new attribute of the focused weighing type: its index, or -1 without one.
    int AppendRecord() override;
    // Choosing the attribute type also takes its data type, kind and name.
    void SetValue(int row, int column, const QVariant &value) override;
    // Moves within the shown type's list; false at the list ends.
    bool MoveDown(int index);
    bool MoveUp(int index);
};

// One row per scale, with its links to weighing types.
class TDataSourceScaleWeighting : public TListDataSource<TScaleWeighting>
{
    Q_OBJECT
public:
    enum ColumnId { colId, colName, colIsActive, colIsModified, colIsDeleted, colIdAuthor };

    explicit TDataSourceScaleWeighting(TObjectList<TScaleWeighting> *list, QObject *parent = nullptr);

protected:
    void MarkDeleted(TItemDBBase *item) override;
};

// The links of the focused scale.
class TDataSourceWeightingForScale : public TChildListDataSource<TScaleWeighting, TWeightingForScale>
{
    Q_OBJECT
public:
    enum ColumnId { colId, colName, colIsActive, colIsDefault, colIsSeries, colIsModified, colIsDeleted };

    explicit TDataSourceWeightingForScale(TDataSourceScaleWeighting *master, QObject *parent = nullptr);

    // Links the weighing type to the focused scale: the new link's index, or -1 without a scale.
    int AddWeightingType(const TWeightingType &type);
    // Gives a link the handler that keeps one default per scale.
    void WatchDefault(TWeightingForScale &link);
    // The other links of that scale (other weighing types) stop being the default.
    void ClearOtherDefaults(TWeightingForScale *sender, int idScale);
};
