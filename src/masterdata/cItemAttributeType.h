#pragma once

#include "core/uItemDbBase.h"

// The data types of attributes: the item ids of built-in dictionary 4. 23 is unused.
namespace AttrDataType {
enum : int {
    Integer = 11,
    Real = 12,
    Date = 13,
    DateTime = 14,
    Time = 15,
    DictionaryItem = 16,
    Text100 = 17,
    Text500 = 18,
    Boolean = 19,
    Files = 20,
    Element = 21,
    Pictures = 22,
    FormattedText = 24,
};
// Data types whose IdKind names something: a dictionary (16) or an element type (21).
inline bool HasKind(int dataType)
{
    return dataType == DictionaryItem || dataType == Element;
}
} // namespace AttrDataType

// The built-in attribute type whose value on an element is that element's tare.
inline constexpr int TareAttributeTypeId = 13;

// A named field of one data type, defined once and placed on weighing and element types.
class TAttributeType : public TItemDBBase
{
    Q_OBJECT
    Q_PROPERTY(bool IsActive READ IsActive WRITE SetIsActive)
    Q_PROPERTY(int IdDictDataType READ IdDictDataType WRITE SetIdDictDataType)
    Q_PROPERTY(int IdKind READ IdKind WRITE SetIdKind)
public:
    explicit TAttributeType(QObject *parent = nullptr);

    bool IsActive() const { return m_isActive; }
    int IdDictDataType() const { return m_idDictDataType; }
    int IdKind() const { return m_idKind; }
    void SetIsActive(bool value) { assign(m_isActive, value); }
    void SetIdDictDataType(int value) { assign(m_idDictDataType, value); }
    void SetIdKind(int value) { assign(m_idKind, value); }

    void CopyFrom(const TAttributeType &source);

private:
    bool m_isActive = true;
    int m_idDictDataType = 0;
    int m_idKind = 0;
};
