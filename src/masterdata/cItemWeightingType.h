#pragma once

#include "core/uObjectList.h"
#include "masterdata/cItemAttributeType.h"

#include <QVariant>

#include <functional>

class TScale;

// One attribute type placed on one weighing type. Id is the placement row; Name, data
// type, kind and active flag repeat the attribute type's. HasTare comes from the
// database only: a value chosen for this attribute can supply the tare.
class TWeightingAttribType : public TAttributeType
{
    Q_OBJECT
    Q_PROPERTY(int IdAttributeType READ IdAttributeType WRITE SetIdAttributeType)
    Q_PROPERTY(int IdWeightingType READ IdWeightingType WRITE SetIdWeightingType)
    Q_PROPERTY(bool HasTare READ HasTare)
public:
    explicit TWeightingAttribType(QObject *parent = nullptr);

    int IdAttributeType() const { return m_idAttributeType; }
    int IdWeightingType() const { return m_idWeightingType; }
    bool HasTare() const { return m_hasTare; }
    void SetIdAttributeType(int value) { assign(m_idAttributeType, value); }
    void SetIdWeightingType(int value) { assign(m_idWeightingType, value); }
    // Only the loading service sets it.
    void LoadHasTare(bool value) { m_hasTare = value; }

    void CopyFrom(const TWeightingAttribType &source);

protected:
    bool m_hasTare = false;

private:
    int m_idAttributeType = 0;
    int m_idWeightingType = 0;
};

// A weighing type: the ordered attributes of a weighing form.
class TWeightingType : public TItemDBBase
{
    Q_OBJECT
    Q_PROPERTY(bool IsActive READ IsActive WRITE SetIsActive)
public:
    explicit TWeightingType(QObject *parent = nullptr);

    bool IsActive() const { return m_isActive; }
    void SetIsActive(bool value) { assign(m_isActive, value); }
    TObjectList<TWeightingAttribType> &Attributes() { return m_attributes; }
    const TObjectList<TWeightingAttribType> &Attributes() const { return m_attributes; }
    // Set when an attribute was added or moved: the next save writes the positions.
    bool AttributeOrderChanged = false;

    // A new type passes its id to its attributes.
    void SetID(int value) override;
    void CopyFrom(const TWeightingType &source);

private:
    bool m_isActive = true;
    TObjectList<TWeightingAttribType> m_attributes;
};

// The link of one weighing type to one scale; Name is the weighing type's name.
class TWeightingForScale : public TItemDBBase
{
    Q_OBJECT
    Q_PROPERTY(bool IsActive READ IsActive WRITE SetIsActive)
    Q_PROPERTY(bool IsDefault READ IsDefault WRITE SetIsDefault)
    Q_PROPERTY(bool IsSeries READ IsSeries WRITE SetIsSeries)
public:
    explicit TWeightingForScale(QObject *parent = nullptr);

    int IdWeightingType() const { return m_idWeightingType; }
    int IdScale() const { return m_idScale; }
    bool IsActive() const { return m_isActive; }
    bool IsDefault() const { return m_isDefault; }
    bool IsSeries() const { return m_isSeries; }
    void SetIdScale(int value);
    void SetIdWeightingType(int value);
    void SetIsActive(bool value);
    void SetIsSeries(bool value) { assign(m_isSeries, value); }
    // Becoming the default tells OnDefaultSet, which clears the scale's other defaults.
    void SetIsDefault(bool value);

    std::function<void(TWeightingForScale *sender, int idScale)> OnDefaultSet;

    // The event is not copied.
    void CopyFrom(const TWeightingForScale &source);
    // A new link (id 0) offering the weighing type.
    void CopyFromWeightingType(const class TWeightingType &type);

private:
    int m_idWeightingType = 0;
    int m_idScale = 0;
    bool m_isActive = true;
    bool m_isDefault = false;
    bool m_isSeries = false;
};

// One scale with its weighing-type links.
class TScaleWeighting : public TItemDBBase
{
    Q_OBJECT
    Q_PROPERTY(bool IsActive READ IsActive WRITE SetIsActive)
public:
    explicit TScaleWeighting(QObject *parent = nullptr);

    bool IsActive() const { return m_isActive; }
    void SetIsActive(bool value);
    TObjectList<TWeightingForScale> &Links() { return m_links; }
    const TObjectList<TWeightingForScale> &Links() const { return m_links; }

    void SetID(int value) override;
    void CopyFromScale(const TScale &scale);
    void CopyFrom(const TScaleWeighting &source);

private:
    bool m_isActive = true;
    TObjectList<TWeightingForScale> m_links;
};

// The value of one attribute of one weighing. Id is the stored value row (0: none yet).
class TWeightingAttribTypeValue : public TWeightingAttribType
{
    Q_OBJECT
    Q_PROPERTY(QVariant AttrValue READ AttrValue WRITE SetAttrValue)
    Q_PROPERTY(QVariant AttrValueRTF READ AttrValueRTF WRITE SetAttrValueRTF)
    Q_PROPERTY(QString ShortName READ ShortName)
    Q_PROPERTY(QString AttrValueAsString READ AttrValueAsString)
public:
    explicit TWeightingAttribTypeValue(QObject *parent = nullptr);

    QVariant AttrValue() const { return m_attrValue; }
    QVariant AttrValueRTF() const { return m_attrValueRTF; }
    // A change marks the value modified; on a tare attribute it also tells OnAttrValueChange.
    void SetAttrValue(const QVariant &value);
    void SetAttrValueRTF(const QVariant &value);
    // Name, cut to 18 characters and "..." when longer than 21.
    QString ShortName() const;
    QString AttrValueAsString() const;

    // Takes the definition of an attribute of the weighing type; the value stays.
    void CopyFromAttribType(const TWeightingAttribType &source);
    void CopyFrom(const TWeightingAttribTypeValue &source);

    std::function<void(TWeightingAttribTypeValue *sender)> OnAttrValueChange;
    // The element a data type 21 value refers to, where a loader put the name into AttrValue.
    int IdElement = 0;

private:
    QVariant m_attrValue;
    QVariant m_attrValueRTF;
};

// Search criteria of the weighing list.
class TWeightingSearcher : public TItemDBBase
{
    Q_OBJECT
    Q_PROPERTY(bool WithIdWeighting MEMBER WithIdWeighting)
    Q_PROPERTY(QString WeightingNbr MEMBER WeightingNbr)
    Q_PROPERTY(QString SearchText MEMBER SearchText)
    Q_PROPERTY(bool WithDates MEMBER WithDates)
public:
    explicit TWeightingSearcher(QObject *parent = nullptr) : TItemDBBase(parent) {}

    bool WithIdWeighting = false;
    QString WeightingNbr;
    QString SearchText;
    bool WithDates = true;
};

// Variant equality as attribute values compare: Null equals only Null.
bool AttrValuesEqual(const QVariant &a, const QVariant &b);
// The display text of a value of a data type (empty for files, pictures and unknown types).
QString AttrValueText(int dataType, const QVariant &value);
