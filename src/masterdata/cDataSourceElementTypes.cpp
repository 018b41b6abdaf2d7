#include "masterdata/cDataSourceElementTypes.h"

#include "masterdata/uListMove.h"

using K = TDataSourceBase::ColumnKind;

TDataSourceElementTypes::TDataSourceElementTypes(TObjectList<TElementType> *list, QObject *parent)
    : TListDataSource<TElementType>(list,
                                    {{"Id", K::Id},
                                     {"Name", K::Name},
                                     {"IsActive", K::Flag},
                                     {"IsModified", K::Modified},
                                     {"IsDeleted", K::Flag},
                                     {"IdAuthor", K::ReadOnly}},
                                    parent)
{
}

void TDataSourceElementTypes::MarkDeleted(TItemDBBase *item)
{
    item->SetIsDeleted(true);
    if (auto *type = qobject_cast<TElementType *>(item))
        for (TElemAttribType *attribute : type->Attributes())
            attribute->SetIsDeleted(true);
}

TDataSourceElemAttribTypes::TDataSourceElemAttribTypes(TDataSourceElementTypes *master, QObject *parent)
    : TChildListDataSource<TElementType, TElemAttribType>(
          master, &TElementType::Attributes,
          {{"Id", K::Id}, {"Name", K::Name}, {"IsModified", K::Modified}, {"IsDeleted", K::Flag}}, parent)
{
}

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
            placement->SetID(0);
            placement->SetIsModified(true);
            type->AttributeOrderChanged = true;
            return placement;
        });
}

bool TDataSourceElemAttribTypes::MoveDown(int index)
{
    auto *type = qobject_cast<TElementType *>(MasterItem());
    if (!type || index < 0 || index >= type->Attributes().Count() - 1)
        return false;
    ResetScope reset(this);
    MoveListItem(type->Attributes(), index, index + 1);
    type->AttributeOrderChanged = true;
    SetIsModified(true);
    return true;
}

bool TDataSourceElemAttribTypes::MoveUp(int index)
{
    auto *type = qobject_cast<TElementType *>(MasterItem());
    if (!type || index <= 0 || index >= type->Attributes().Count())
        return false;
    ResetScope reset(this);
    MoveListItem(type->Attributes(), index, index - 1);
    type->AttributeOrderChanged = true;
    SetIsModified(true);
    return true;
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
