/*
 * Grid data sources for element types, for the attribute types placed on the focused element type,
 * and for all attribute types. Each constructor lists property names with column kinds in the same
 * order as the header's ColumnId enum, so the two must be changed together.
 */
#include "masterdata/cDataSourceElementTypes.h"

using K = TDataSourceBase::ColumnKind;

TDataSourceElementTypes::TDataSourceElementTypes(TObjectList<TElementType> *list, QObject *parent)
    : TTypeListDataSource<TElementType, TElemAttribType>(list, &TElementType::Attributes, parent)
{
}

TDataSourceElemAttribTypes::TDataSourceElemAttribTypes(TDataSourceElementTypes *master, QObject *parent)
    : TAttributeListDataSource<TElementType, TElemAttribType>(
          master, &TElementType::Attributes,
          {{"Id", K::Id}, {"Name", K::Name}, {"IsModified", K::Modified}, {"IsDeleted", K::Flag}}, parent)
{
}

// AppendChild receives a check and a factory. The check returns SameType when the attribute is an
// Element reference whose kind is the focused element type itself, and 0 to allow the placement.
// The factory copies the attribute type into a new placement linked to both ids, and marks the
// element type's attribute order as changed.
int TDataSourceElemAttribTypes::AddAttributeType(const TAttributeType &attributeType)
{
    return AppendChild(
        [&attributeType](TElementType *type) {
            return attributeType.IdDictDataType() == AttrDataType::Element && attributeType.IdKind() == type->Id()
                ? int(SameType)
                : 0;
        },
        [&attributeType](TElementType *type) {
            auto placement = std::make_unique<TElemAttribType>();
            placement->CopyFromAttributeType(attributeType);
            placement->SetIdElementType(type->Id());
            placement->SetIdAttributeType(attributeType.Id());
            // Set after the copy so the placement starts with id 0 whatever the copy brought in,
            // and is flagged modified.
            placement->SetID(0);
            placement->SetIsModified(true);
            type->AttributeOrderChanged = true;
            return placement;
        });
}

TDataSourceAttributeTypes::TDataSourceAttributeTypes(TObjectList<TAttributeType> *list, QObject *parent)
    : TListDataSource<TAttributeType>(list,
                                      {{"Id", K::Id},
                                       {"Name", K::Name},
                                       {"IdDictDataType", K::Integer},
                                       {"IdKind", K::Integer},
                                       {"IsActive", K::Flag},
                                       {"IsModified", K::Modified},
                                       {"IsDeleted", K::Flag},
                                       {"IdAuthor", K::ReadOnly}},
                                      parent)
{
}
