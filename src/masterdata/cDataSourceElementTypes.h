#pragma once

#include "core/cDataSourceBase.h"
#include "masterdata/cItemElementType.h"
#include "masterdata/uTypeListSources.h"

// Element types of the element-types window.
class TDataSourceElementTypes : public TTypeListDataSource<TElementType, TElemAttribType>
{
    Q_OBJECT
public:
    explicit TDataSourceElementTypes(TObjectList<TElementType> *list, QObject *parent = nullptr);
};

// The attributes placed on the focused element type.
class TDataSourceElemAttribTypes : public TAttributeListDataSource<TElementType, TElemAttribType>
{
    Q_OBJECT
public:
    enum ColumnId { colId, colName, colIsModified, colIsDeleted };
    enum AddRefusal { NoMasterRow = -1, SameType = -2 };

    explicit TDataSourceElemAttribTypes(TDataSourceElementTypes *master, QObject *parent = nullptr);

    // Places the attribute type on the focused element type: the new index, -1 without a
    // focused type, -2 for an element reference to the type itself.
    int AddAttributeType(const TAttributeType &attributeType);
};

// All attribute types.
class TDataSourceAttributeTypes : public TListDataSource<TAttributeType>
{
    Q_OBJECT
public:
    enum ColumnId { colId, colName, colIdDictDataType, colIdKind, colIsActive, colIsModified, colIsDeleted, colIdAuthor };

    explicit TDataSourceAttributeTypes(TObjectList<TAttributeType> *list, QObject *parent = nullptr);
};
