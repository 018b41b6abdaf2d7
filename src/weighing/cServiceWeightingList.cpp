#include "weighing/cServiceWeightingList.h"

#include "core/uServiceDb.h"
#include "masterdata/cItemAttributeType.h"

#include <QSqlRecord>

namespace {

QVariant column(const QSqlRecord &row, const char *name)
{
    const int index = row.indexOf(QLatin1String(name));
    return index < 0 ? QVariant() : row.value(index);
}

// Numbers and date-times read as 0 when Null; a Null flag stays Null.
QVariant valueOf(const QSqlRecord &row, int dataType)
{
    auto orZero = [&](const char *name, const QVariant &zero) {
        const QVariant v = column(row, name);
        return v.isNull() ? zero : v;
    };
    switch (dataType) {
    case AttrDataType::Integer: return orZero("value_integer", 0);
    case AttrDataType::Real: return orZero("value_float", 0.0);
    case AttrDataType::Date: {
        const QVariant v = column(row, "value_date");
        return v.isNull() ? QVariant(QDate()) : QVariant(v.toDate());
    }
    case AttrDataType::DateTime: return orZero("value_datetime", QDateTime());
    case AttrDataType::Time: {
        const QVariant v = column(row, "value_time");
        return v.isNull() ? QVariant(QTime(0, 0)) : QVariant(v.toTime());
    }
    case AttrDataType::DictionaryItem: return column(row, "value_dict");
    case AttrDataType::Text100: return column(row, "value_text_100");
    case AttrDataType::Text500:
    case AttrDataType::FormattedText: return column(row, "value_text_500");
    case AttrDataType::Boolean: {
        const QVariant v = column(row, "value_boolean");
        return v.isNull() ? QVariant() : QVariant(v.toInt() != 0);
    }
    case AttrDataType::Element: return column(row, "value_elem");
    default: return QVariant();
    }
}

} // namespace

void TServiceWeightingList::LoadAttributeValues(int weighingId, TObjectList<TWeightingAttribTypeValue> &list)
{
    list.Clear();
    TServiceDb::ReadSql(
        QStringLiteral("select * from WEIGHT_ATTR_VALUE_SELECT_LIST(:ID_WEIGHTING)"),
        TDbParams{{"ID_WEIGHTING", weighingId}}, [&](const QSqlRecord &row) {
            auto value = std::make_unique<TWeightingAttribTypeValue>();
            value->LoadFromQuery(row, true);
            value->SetIdAttributeType(DbValue::toInt(row, "ID_ATTRIBUTE_TYPE"));
            value->SetIdWeightingType(DbValue::toInt(row, "ID_WEIGHTING_TYPE"));
            value->SetIsActive(DbValue::toBool(row, "IS_ACTIVE"));
            value->SetIdDictDataType(DbValue::toInt(row, "ID_DICT_DATA_TYPE"));
            value->SetIdKind(DbValue::toInt(row, "ID_KIND"));
            value->LoadHasTare(DbValue::toBool(row, "HAS_TARE"));
            const int type = value->IdDictDataType();
            value->SetAttrValue(valueOf(row, type));
            if (type == AttrDataType::FormattedText)
                value->SetAttrValueRTF(column(row, "value_rtf"));
            const int element = DbValue::toInt(row, "value_id_element");
            value->IdElement = element;
            list.Add(std::move(value));
        });
    for (TWeightingAttribTypeValue *value : list) {
        const int kind = value->IdKind();
        if (value->IdDictDataType() == AttrDataType::Element && (kind == 1 || kind == 2) && value->IdElement > 0) {
            QString text = value->AttrValue().toString();
            bool done = false;
            TServiceDb::ReadSql(QStringLiteral("select * from ELEM_ATTR_VALUE_SELECT_FOR_ELEM(:ID_ELEMENT)"),
                                TDbParams{{"ID_ELEMENT", value->IdElement}}, [&](const QSqlRecord &row) {
                                    if (done)
                                        return;
                                    const int attribute = DbValue::toInt(row, "id_attribute_type");
                                    const QString extra = DbValue::toString(row, "value_text_100");
                                    if (extra.isEmpty())
                                        return;
                                    if (kind == 1 && (attribute == 3 || attribute == 4)) {
                                        text += QLatin1Char('\r') + extra;
                                    } else if (kind == 2 && attribute == 6) {
                                        text = extra + QStringLiteral(", ") + text;
                                        done = true;
                                    }
                                });
            value->SetAttrValue(text);
        }
        value->SetIsModified(false);
    }
}
