/*
 * Converts stored attribute values to display text and defines the weighing-type classes. Ids are
 * pushed down the ownership chain: a weighing type hands its id to its attribute placements, and a
 * scale hands its id to its links. Two callbacks let an owner react: OnDefaultSet fires when a
 * link becomes a scale's default, and OnAttrValueChange fires when a tare attribute's value
 * changes. CopyFrom copies the fields and owned lists but never the callbacks.
 */
#include "masterdata/cItemWeightingType.h"

#include "core/uFrmResource.h"
#include "core/uHelpFunctions.h"
#include "platform/language.h"
#include "scales/cItemScale.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>

namespace {
// Dates also arrive as day numbers counted from 1899-12-30 (the stored form of the
// old data); 0 and below mean "no date".
const QDate kDayZero(1899, 12, 30);

// Only true numeric types count. A string such as "45000" is not read as a day number and goes to
// QVariant::toDateTime instead.
bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

QDateTime toDateTime(const QVariant &v)
{
    if (isNumber(v)) {
        const double days = v.toDouble();
        // Zero or negative day numbers give an invalid QDateTime, which means no date.
        if (days <= 0)
            return QDateTime();
        const qint64 whole = qint64(days);
        // The fraction of a day becomes milliseconds, rounded by adding 0.5. For example, 45000.5
        // gives 45000 days after day zero plus 43200000 ms, which is noon.
        const qint64 ms = qint64((days - double(whole)) * 86400000.0 + 0.5);
        return QDateTime(kDayZero.addDays(whole), QTime(0, 0)).addMSecs(ms);
    }
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().isValid() ? QDateTime(v.toDate(), QTime(0, 0)) : QDateTime();
    case QMetaType::QTime:
        // Midnight is treated as no time. Any other time is placed on day zero.
        return v.toTime().isValid() && v.toTime() != QTime(0, 0) ? QDateTime(kDayZero, v.toTime()) : QDateTime();
    default:
        return v.toDateTime();
    }
}
} // namespace

bool AttrValuesEqual(const QVariant &a, const QVariant &b)
{
    // Two nulls are equal, and a null is never equal to a non-null value, without ever calling ==.
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    return a == b;
}

QString AttrValueText(int dataType, const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return QString();
    switch (dataType) {
    case AttrDataType::Integer:
    case AttrDataType::DictionaryItem:
    case AttrDataType::Text100:
    case AttrDataType::Text500:
    case AttrDataType::Element:
    case AttrDataType::FormattedText:
        return value.toString();
    case AttrDataType::Real:
        // Reals always get two decimals.
        return THelpFunctions::FloatToText(value.toDouble(), 2);
    case AttrDataType::Date: {
        const QDateTime dt = toDateTime(value);
        return Lang::dateText(dt.date());
    }
    case AttrDataType::DateTime: {
        const QDateTime dt = toDateTime(value);
        return dt.isValid() ? THelpFunctions::DateTimeToText(dt) : QString();
    }
    case AttrDataType::Time: {
        const QDateTime dt = toDateTime(value);
        return Lang::timeText(dt.time(), QLocale::LongFormat);
    }
    case AttrDataType::Boolean:
        // Any number above 0 counts as true, so 2.5 gives the true text while 0 and -1 give the
        // false text.
        return value.toDouble() > 0 || (value.typeId() == QMetaType::Bool && value.toBool()) ? strtxtBoolAsTextTrue
                                                                                             : strtxtBoolAsTextFalse;
    default:
        return QString();
    }
}

// ---------------------------------------------------------------------------------------

TWeightingAttribType::TWeightingAttribType(QObject *parent) : TAttributeType(parent)
{
}

void TWeightingAttribType::CopyFrom(const TWeightingAttribType &source)
{
    TAttributeType::CopyFrom(source);
    m_idAttributeType = source.m_idAttributeType;
    m_idWeightingType = source.m_idWeightingType;
    m_hasTare = source.m_hasTare;
}

TWeightingType::TWeightingType(QObject *parent) : TItemDBBase(parent)
{
}

void TWeightingType::SetID(int value)
{
    TItemDBBase::SetID(value);
    for (TWeightingAttribType *attribute : m_attributes)
        attribute->SetIdWeightingType(value);
    // Marks the type modified even when the id is unchanged.
    SetIsModified(true);
}

void TWeightingType::CopyFrom(const TWeightingType &source)
{
    TItemDBBase::CopyFrom(source);
    m_isActive = source.m_isActive;
    // Unlike TElementType::CopyFrom, this copies the order flag.
    AttributeOrderChanged = source.AttributeOrderChanged;
    CopyObjectList(m_attributes, source.m_attributes);
}

// ---------------------------------------------------------------------------------------

TWeightingForScale::TWeightingForScale(QObject *parent) : TItemDBBase(parent)
{
}

void TWeightingForScale::SetIdScale(int value)
{
    // This setter and the next two mark the link modified unconditionally, even when the value is
    // the same.
    m_idScale = value;
    SetIsModified(true);
}

void TWeightingForScale::SetIdWeightingType(int value)
{
    m_idWeightingType = value;
    SetIsModified(true);
}

void TWeightingForScale::SetIsActive(bool value)
{
    m_isActive = value;
    SetIsModified(true);
}

void TWeightingForScale::SetIsDefault(bool value)
{
    // Returns early on no change, so setting the current default again does not fire OnDefaultSet.
    // The callback fires only on becoming true, which means a handler that sets other links to
    // false does not trigger it again.
    if (m_isDefault == value)
        return;
    m_isDefault = value;
    if (value && OnDefaultSet)
        OnDefaultSet(this, m_idScale);
    SetIsModified(true);
}

void TWeightingForScale::CopyFrom(const TWeightingForScale &source)
{
    TItemDBBase::CopyFrom(source);
    m_idWeightingType = source.m_idWeightingType;
    m_idScale = source.m_idScale;
    m_isActive = source.m_isActive;
    m_isDefault = source.m_isDefault;
    m_isSeries = source.m_isSeries;
}

void TWeightingForScale::CopyFromWeightingType(const TWeightingType &type)
{
    // The base copy brings over the type's fields, such as the name. SetID(0) then makes this a
    // new link.
    TItemDBBase::CopyFrom(type);
    SetID(0);
    m_idWeightingType = type.Id();
    m_isActive = type.IsActive();
    m_isDefault = false;
    m_isSeries = false;
    SetIsModified(true);
}

// ---------------------------------------------------------------------------------------

TScaleWeighting::TScaleWeighting(QObject *parent) : TItemDBBase(parent)
{
}

void TScaleWeighting::SetIsActive(bool value)
{
    m_isActive = value;
    SetIsModified(true);
}

void TScaleWeighting::SetID(int value)
{
    TItemDBBase::SetID(value);
    // SetIdScale marks every link modified, so a new scale id dirties all of its links.
    for (TWeightingForScale *link : m_links)
        link->SetIdScale(value);
    SetIsModified(true);
}

void TScaleWeighting::CopyFromScale(const TScale &scale)
{
    // Copies only the base fields and the active flag; the links are left as they were.
    TItemDBBase::CopyFrom(scale);
    m_isActive = scale.IsActive();
}

void TScaleWeighting::CopyFrom(const TScaleWeighting &source)
{
    TItemDBBase::CopyFrom(source);
    m_isActive = source.m_isActive;
    CopyObjectList(m_links, source.m_links);
}

// ---------------------------------------------------------------------------------------

TWeightingAttribTypeValue::TWeightingAttribTypeValue(QObject *parent) : TWeightingAttribType(parent)
{
}

void TWeightingAttribTypeValue::SetAttrValue(const QVariant &value)
{
    if (AttrValuesEqual(m_attrValue, value))
        return;
    m_attrValue = value;
    SetIsModified(true);
    // Fires only after a real change and only for a tare attribute, with the item already marked
    // modified.
    if (HasTare() && OnAttrValueChange)
        OnAttrValueChange(this);
}

void TWeightingAttribTypeValue::SetAttrValueRTF(const QVariant &value)
{
    if (AttrValuesEqual(m_attrValueRTF, value))
        return;
    m_attrValueRTF = value;
    SetIsModified(true);
}

QString TWeightingAttribTypeValue::ShortName() const
{
    // Names of up to 21 characters are returned whole. A 25-character name becomes its first 18
    // characters plus "...", 21 characters in all.
    if (Name().size() <= 21)
        return Name();
    return Name().left(18) + QStringLiteral("...");
}

QString TWeightingAttribTypeValue::AttrValueAsString() const
{
    return AttrValueText(IdDictDataType(), m_attrValue);
}

void TWeightingAttribTypeValue::CopyFromAttribType(const TWeightingAttribType &source)
{
    SetIdWeightingType(source.IdWeightingType());
    SetIdAttributeType(source.IdAttributeType());
    SetIdDictDataType(source.IdDictDataType());
    SetIdKind(source.IdKind());
    SetName(source.Name());
    // HasTare has no setter, so the field is written directly. Clearing the modified flag comes
    // last because the setters above may have set it.
    m_hasTare = source.HasTare();
    SetIsModified(false);
}

void TWeightingAttribTypeValue::CopyFrom(const TWeightingAttribTypeValue &source)
{
    TWeightingAttribType::CopyFrom(source);
    m_attrValue = source.m_attrValue;
    m_attrValueRTF = source.m_attrValueRTF;
    // OnAttrValueChange is not copied; only IdElement comes along with the values.
    IdElement = source.IdElement;
}
