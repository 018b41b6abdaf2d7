/*
 * Handles copying and id propagation for element types, their attribute placements and the
 * per-element attribute values. A new element type's id is pushed down into each placement. The
 * value setters compare through AttrValuesEqual and mark the item modified only on a real change.
 */
#include "masterdata/cItemElementType.h"

#include "masterdata/cItemWeightingType.h"

TElemAttribType::TElemAttribType(QObject *parent) : TAttributeType(parent)
{
}

void TElemAttribType::CopyFrom(const TElemAttribType &source)
{
    TAttributeType::CopyFrom(source);
    m_idElementType = source.m_idElementType;
    m_idAttributeType = source.m_idAttributeType;
}

TElementType::TElementType(QObject *parent) : TItemDBBase(parent)
{
}

void TElementType::SetID(int value)
{
    TItemDBBase::SetID(value);
    for (TElemAttribType *attribute : m_attributes)
        attribute->SetIdElementType(value);
    // Marks the type modified even when the id is unchanged.
    SetIsModified(true);
}

void TElementType::CopyFrom(const TElementType &source)
{
    TItemDBBase::CopyFrom(source);
    m_isActive = source.m_isActive;
    // Unlike TWeightingType::CopyFrom, the order flag is reset here rather than copied from the
    // source.
    AttributeOrderChanged = false;
    CopyObjectList(m_attributes, source.m_attributes);
}

TElemAttribTypeValue::TElemAttribTypeValue(QObject *parent) : TElemAttribType(parent)
{
}

void TElemAttribTypeValue::SetAttrValue(const QVariant &value)
{
    // Under AttrValuesEqual, a null value and any non-null value count as different, so changing
    // either way marks the item.
    if (AttrValuesEqual(m_attrValue, value))
        return;
    m_attrValue = value;
    SetIsModified(true);
}

void TElemAttribTypeValue::SetAttrValueRTF(const QVariant &value)
{
    if (AttrValuesEqual(m_attrValueRTF, value))
        return;
    m_attrValueRTF = value;
    SetIsModified(true);
}

void TElemAttribTypeValue::CopyFromAttribType(const TElemAttribType &source)
{
    SetIdElementType(source.IdElementType());
    SetIdAttributeType(source.IdAttributeType());
    SetIdDictDataType(source.IdDictDataType());
    SetIdKind(source.IdKind());
    SetName(source.Name());
    // Comes last because the setters above may have marked the item. The value fields are left as
    // they were.
    SetIsModified(false);
}

void TElemAttribTypeValue::CopyFrom(const TElemAttribTypeValue &source)
{
    TElemAttribType::CopyFrom(source);
    m_attrValue = source.m_attrValue;
    m_attrValueRTF = source.m_attrValueRTF;
}
