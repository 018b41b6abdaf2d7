#pragma once

#include "core/uObjectList.h"
#include "masterdata/cItemAttributeType.h"

#include <QVariant>

// One attribute type placed on one element type; Id is the placement row.
class TElemAttribType : public TAttributeType
{
    Q_OBJECT
    Q_PROPERTY(int IdElementType READ IdElementType WRITE SetIdElementType)
    Q_PROPERTY(int IdAttributeType READ IdAttributeType WRITE SetIdAttributeType)
public:
    explicit TElemAttribType(QObject *parent = nullptr);

    int IdElementType() const { return m_idElementType; }
    int IdAttributeType() const { return m_idAttributeType; }
    void SetIdElementType(int value) { assign(m_idElementType, value); }
    void SetIdAttributeType(int value) { assign(m_idAttributeType, value); }

    void CopyFrom(const TElemAttribType &source);
    // Only the attribute type's own fields (used when placing one).
    void CopyFromAttributeType(const TAttributeType &source) { TAttributeType::CopyFrom(source); }

private:
    int m_idElementType = 0;
    int m_idAttributeType = 0;
};

// An element type with its ordered attribute list.
class TElementType : public TItemDBBase
{
    Q_OBJECT
    Q_PROPERTY(bool IsActive READ IsActive WRITE SetIsActive)
public:
    // The built-in element types.
    enum BuiltIn { Contractors = 1, Products = 2 };

    explicit TElementType(QObject *parent = nullptr);

    bool IsActive() const { return m_isActive; }
    void SetIsActive(bool value) { assign(m_isActive, value); }
    TObjectList<TElemAttribType> &Attributes() { return m_attributes; }
    const TObjectList<TElemAttribType> &Attributes() const { return m_attributes; }
    bool AttributeOrderChanged = false;

    void SetID(int value) override;
    // A copy starts with AttributeOrderChanged false.
    void CopyFrom(const TElementType &source);

private:
    bool m_isActive = true;
    TObjectList<TElemAttribType> m_attributes;
};

// One attribute value of one element; Id is the stored value row (0: none yet).
class TElemAttribTypeValue : public TElemAttribType
{
    Q_OBJECT
    Q_PROPERTY(QVariant AttrValue READ AttrValue WRITE SetAttrValue)
    Q_PROPERTY(QVariant AttrValueRTF READ AttrValueRTF WRITE SetAttrValueRTF)
public:
    explicit TElemAttribTypeValue(QObject *parent = nullptr);

    QVariant AttrValue() const { return m_attrValue; }
    QVariant AttrValueRTF() const { return m_attrValueRTF; }
    void SetAttrValue(const QVariant &value);
    void SetAttrValueRTF(const QVariant &value);
    // Loading sets values without marking the item.
    void LoadAttrValue(const QVariant &value) { m_attrValue = value; }
    void LoadAttrValueRTF(const QVariant &value) { m_attrValueRTF = value; }

    void CopyFromAttribType(const TElemAttribType &source);
    void CopyFrom(const TElemAttribTypeValue &source);

private:
    QVariant m_attrValue;
    QVariant m_attrValueRTF;
};
