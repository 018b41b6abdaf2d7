/*
 * Reads and changes the weighing list through its procedures. LoadList and SearchList open the
 * list's data source with date and search parameters. DeleteWeighing marks a weighing deleted
 * through the weighing insert/update procedure. LoadAttributeValues reads a weighing's attribute
 * values, turns the line breaks of text values into \n, and extends element values of kinds 1 and
 * 2 from the element's own attribute rows.
 */
#include "weighing/cServiceWeightingList.h"

#include "core/uFrmResource.h"
#include "core/uServiceDb.h"
#include "masterdata/cItemAttributeType.h"
#include "masterdata/uAttrValueColumns.h"
#include "weighing/cDataSourceWeightingList.h"

#include <QSqlRecord>

namespace {
const TWriteLog kLog{QStringLiteral("TServiceWeightingList")};

// Numbers of an empty value read as 0.
QVariant orZero(const QVariant &v, QMetaType type)
{
    if (!v.isNull())
        return v;
    // Only an empty value is replaced: with 0.0 for the double type and with integer 0 otherwise.
    return type == QMetaType::fromType<double>() ? QVariant(0.0) : QVariant(0);
}

// The list's query names its reference columns its own way; numbers of an empty value read as 0.
QVariant valueOf(const QSqlRecord &row, int dataType)
{
    const QVariant v = AttrValueColumns::ValueOf(row, dataType, {"value_dict", "value_elem"});
    if (dataType == AttrDataType::Integer)
        return orZero(v, QMetaType::fromType<int>());
    if (dataType == AttrDataType::Real)
        return orZero(v, QMetaType::fromType<double>());
    return v;
}

QVariant normalizedText(const QVariant &v)
{
    // Values that are not text pass through unchanged.
    if (v.typeId() != QMetaType::QString)
        return v;
    return TServiceWeightingList::NormalizeLineBreaks(v.toString());
}
} // namespace

QString TServiceWeightingList::NormalizeLineBreaks(const QString &text)
{
    // \r\n is replaced before a lone \r, so "a\r\nb\rc" becomes "a\nb\nc" and not a doubled break.
    if (!text.contains(QLatin1Char('\r')))
        return text;
    QString out = text;
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}

void TServiceWeightingList::LoadList(TDataSourceWeightingList &query, const QDateTime &start, const QDateTime &end)
{
    TDbParams p;
    // An invalid date is sent as a typed null date-time, which leaves that bound open.
    p.add(QStringLiteral("DATE_START"), start.isValid() ? QVariant(start) : QVariant(QMetaType::fromType<QDateTime>()))
        .add(QStringLiteral("DATE_STOP"), end.isValid() ? QVariant(end) : QVariant(QMetaType::fromType<QDateTime>()));
    query.Open(QStringLiteral("WEIGHTING_SELECT_LIST"), p);
}

void TServiceWeightingList::SearchList(const TWeightingSearcher &criteria, TDataSourceWeightingList &query,
                                       const QDateTime &start, const QDateTime &end)
{
    const QVariant noDate(QMetaType::fromType<QDateTime>());
    TDbParams p;
    // Dates count only when criteria.WithDates is set, and the number only with WithIdWeighting
    // (trimmed). A null search text is sent as an empty string.
    p.add(QStringLiteral("date_start"), criteria.WithDates && start.isValid() ? QVariant(start) : noDate)
        .add(QStringLiteral("date_stop"), criteria.WithDates && end.isValid() ? QVariant(end) : noDate)
        .add(QStringLiteral("search_text"), criteria.SearchText.isNull() ? QStringLiteral("") : criteria.SearchText)
        .add(QStringLiteral("weighting_number"),
             criteria.WithIdWeighting ? criteria.WeightingNbr.trimmed() : QStringLiteral(""));
    query.Open(QStringLiteral("WEIGHTING_SEARCH_LIST"), p);
}

void TServiceWeightingList::DeleteWeighing(int weighingId, TDbTransaction *tx, TResultRec &result)
{
    result = TResultRec();
    if (!TServiceDb::IsConnected())
        return;
    TServiceDb::Write(result, tx, kLog, [&](TDbTransaction &t) {
        TDbParams p;
        // A delete goes through the weighing write procedure with IS_DELETED set and the other
        // weighing fields null.
        p.add(QStringLiteral("ID"), weighingId)
            .add(QStringLiteral("ACTION_TYPE"), 0)
            .add(QStringLiteral("IS_DELETED"), true)
            .add(QStringLiteral("ID_USER"), TServiceDb::CurrentUserId())
            .addNull(QStringLiteral("ID_SCALE"))
            .addNull(QStringLiteral("ID_WEIGHTING_TYPE"))
            .addNull(QStringLiteral("VALUE_REAL"), QMetaType::fromType<double>())
            .addNull(QStringLiteral("IS_HAND_TARE"))
            .addNull(QStringLiteral("ID_TEXT_SERIES"), QMetaType::fromType<QString>())
            .addNull(QStringLiteral("SERIES_NBR"))
            .addNull(QStringLiteral("FORMAT_NUM"), QMetaType::fromType<QString>());
        const QSqlRecord out = TServiceDb::Execute(QStringLiteral("WEIGHTING_INSERT_UPDATE"), p, &t);
        // A missing STATUS reads 0. Inserted, Updated and Done succeed. A duplicate status
        // replaces Code with the weighing id and sets the message, and any other status stays as
        // Code.
        result.Code = DbValue::toInt(out, "STATUS", 0);
        if (result.Code == toInt(TDbStatus::Inserted) || result.Code == toInt(TDbStatus::Updated)
            || result.Code == toInt(TDbStatus::Done)) {
            result.Success = true;
        } else if (result.Code == toInt(TDbStatus::Duplicate)) {
            result.Code = weighingId;
            result.Msg = strtxtServiceWeightingList001;
        }
        if (!result.Success) {
            // A refused delete writes nothing.
            t.Rollback();
            return false;
        }
        return true;
    });
}

void TServiceWeightingList::LoadAttributeValues(int weighingId, TObjectList<TWeightingAttribTypeValue> &list)
{
    // Cleared first, so without a connection the list ends empty.
    list.Clear();
    if (!TServiceDb::IsConnected())
        return;
    TServiceDb::Read(QStringLiteral("WEIGHT_ATTR_VALUE_SELECT_LIST"), TDbParams{{"ID_WEIGHTING", weighingId}},
                     [&](const QSqlRecord &row) {
                         auto value = std::make_unique<TWeightingAttribTypeValue>();
                         value->LoadFromQuery(row, true);
                         value->SetIdAttributeType(DbValue::toInt(row, "ID_ATTRIBUTE_TYPE"));
                         value->SetIdWeightingType(DbValue::toInt(row, "ID_WEIGHTING_TYPE"));
                         value->SetIsActive(DbValue::toBool(row, "IS_ACTIVE"));
                         value->SetIdDictDataType(DbValue::toInt(row, "ID_DICT_DATA_TYPE"));
                         value->SetIdKind(DbValue::toInt(row, "ID_KIND"));
                         value->LoadHasTare(DbValue::toBool(row, "HAS_TARE"));
                         // The value is read from the column of its data type, and formatted text
                         // also keeps its RTF column.
                         const int type = value->IdDictDataType();
                         value->SetAttrValue(normalizedText(valueOf(row, type)));
                         if (type == AttrDataType::FormattedText)
                             value->SetAttrValueRTF(AttrValueColumns::Column(row, "value_rtf"));
                         value->IdElement = DbValue::toInt(row, "value_id_element");
                         list.Add(std::move(value));
                     });

    // Contractors and products carry more than their name.
    for (TWeightingAttribTypeValue *value : list) {
        const int kind = value->IdKind();
        // Only element values of kind 1 or 2 with a positive element id are extended, with one
        // read per such value.
        if (value->IdDictDataType() != AttrDataType::Element || (kind != 1 && kind != 2) || value->IdElement <= 0)
            continue;
        QString text = value->AttrValue().toString();
        bool prefixed = false;
        TServiceDb::Read(QStringLiteral("ELEM_ATTR_VALUE_SELECT_FOR_ELEM"), TDbParams{{"ID_ELEMENT", value->IdElement}},
                         [&](const QSqlRecord &row) {
                             const int attribute = DbValue::toInt(row, "id_attribute_type");
                             const QString line = DbValue::toString(row, "value_text_100");
                             // Empty lines add nothing. Kind 1 appends each line of attributes 3
                             // and 4 on a new line. Kind 2 puts the first line of attribute 6 in
                             // front, followed by a comma.
                             if (line.isEmpty())
                                 return;
                             if (kind == 1 && (attribute == 3 || attribute == 4))
                                 text += QLatin1Char('\n') + NormalizeLineBreaks(line);
                             else if (kind == 2 && attribute == 6 && !prefixed) {
                                 text = NormalizeLineBreaks(line) + QStringLiteral(", ") + text;
                                 prefixed = true;
                             }
                         });
        value->SetAttrValue(text);
    }
    // Runs after both passes, so the flag is cleared after the last SetAttrValue of every row.
    for (TWeightingAttribTypeValue *value : list)
        value->SetIsModified(false);
}
