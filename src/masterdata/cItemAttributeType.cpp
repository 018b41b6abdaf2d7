/*
 * CopyFrom copies the base item fields first, then the data type, kind and active flag.
 */
#include "masterdata/cItemAttributeType.h"

TAttributeType::TAttributeType(QObject *parent) : TItemDBBase(parent)
{
}

void TAttributeType::CopyFrom(const TAttributeType &source)
{
    TItemDBBase::CopyFrom(source);
    m_idDictDataType = source.m_idDictDataType;
    m_isActive = source.m_isActive;
    m_idKind = source.m_idKind;
}
