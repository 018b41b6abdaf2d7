#pragma once

#include <QVariant>

class QSqlRecord;
class TDbParams;

// An attribute value is stored in the one column of its data type; elements and weighings
// share the column names, the weighing list names its two reference columns its own way.
namespace AttrValueColumns {

struct ReferenceColumns
{
    const char *dictionaryItem = "value_id_dict_item";
    const char *element = "value_id_element";
};

// A column of the row by name; Null when the row has no such column or it is Null.
QVariant Column(const QSqlRecord &row, const char *name);

// The value of a row in the column of its data type (dates as QDate, times as QTime,
// Booleans as bool); Null for an empty value or an unknown data type.
QVariant ValueOf(const QSqlRecord &row, int dataType, const ReferenceColumns &refs = {});

// The eleven value columns of a write: Null except the one of the data type. Formatted
// text keeps its RTF and its plain text for searching.
void AddValueColumns(TDbParams &params, int dataType, const QVariant &value, const QVariant &rtf);

} // namespace AttrValueColumns
