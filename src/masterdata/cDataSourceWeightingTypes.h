#pragma once

#include "core/cDataSourceBase.h"
#include "masterdata/cItemWeightingType.h"
#include "masterdata/uTypeListSources.h"

#include <functional>

// Weighing types of the weighing-types window.
class TDataSourceWeightingTypes : public TTypeListDataSource<TWeightingType, TWeightingAttribType>
{
    Q_OBJECT
public:
    explicit TDataSourceWeightingTypes(TObjectList<TWeightingType> *list, QObject *parent = nullptr);
};

// The attributes of the focused weighing type.
class TDataSourceWeightingAttribType : public TAttributeListDataSource<TWeightingType, TWeightingAttribType>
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
};

// One row per scale, with its links to weighing types.
class TDataSourceScaleWeighting : public TTypeListDataSource<TScaleWeighting, TWeightingForScale>
{
    Q_OBJECT
public:
    explicit TDataSourceScaleWeighting(TObjectList<TScaleWeighting> *list, QObject *parent = nullptr);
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
