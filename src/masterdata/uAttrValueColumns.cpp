/*
 * Maps an attribute value between a database row and the parameters of a write, with one value
 * column per data type. ValueOf picks the column by data type and turns dates into QDate, times
 * into QTime and numeric Booleans into bool. The two reference columns are named by the caller
 * through ReferenceColumns. AddValueColumns first binds all eleven columns as typed Nulls and then
 * adds the value under the one column of its data type.
 */
#include "masterdata/uAttrValueColumns.h"

#include "core/uHelpFunctions.h"
#include "core/uServiceDb.h"
#include "masterdata/cItemAttributeType.h"

#include <QDate>
#include <QDateTime>
#include <QSqlRecord>
#include <QTime>

namespace AttrValueColumns {

QVariant Column(const QSqlRecord &row, const char *name)
{
    // indexOf gives -1 when the row has no column of that name, which yields Null rather than an
    // error.
    const int i = row.indexOf(QLatin1String(name));
    if (i < 0)
        return QVariant();
    const QVariant v = row.value(i);
    // A Null of any type becomes a plain QVariant, so callers only need to test isNull.
    return v.isNull() ? QVariant() : v;
}

QVariant ValueOf(const QSqlRecord &row, int dataType, const ReferenceColumns &refs)
{
    switch (dataType) {
    case AttrDataType::Integer:
        return Column(row, "value_integer");
    case AttrDataType::Real:
        return Column(row, "value_float");
    case AttrDataType::Date: {
        const QVariant v = Column(row, "value_date");
        // A Null stays Null instead of becoming an invalid QDate; any other value goes through
        // toDate.
        return v.isNull() ? v : QVariant(v.toDate());
    }
    case AttrDataType::DateTime:
        return Column(row, "value_datetime");
    case AttrDataType::Time: {
        const QVariant v = Column(row, "value_time");
        return v.isNull() ? v : QVariant(v.toTime());
    }
    case AttrDataType::DictionaryItem:
        return Column(row, refs.dictionaryItem);
    case AttrDataType::Text100:
        return Column(row, "value_text_100");
    case AttrDataType::Text500:
    // Formatted text is read from its plain-text column, not from value_rtf.
    case AttrDataType::FormattedText:
        return Column(row, "value_text_500");
    case AttrDataType::Boolean: {
        const QVariant v = Column(row, "value_boolean");
        // The flag is read as a number, so any non-zero value is true: 2 gives true and 0 gives
        // false.
        return v.isNull() ? QVariant() : QVariant(v.toInt() != 0);
    }
    case AttrDataType::Element:
        return Column(row, refs.element);
    // A data type without a case here, such as one with no value column, reads as Null.
    default:
        return QVariant();
    }
}

namespace {
QDate asDate(const QVariant &v)
{
    // A QDate is taken as it is; any other value goes through QDateTime, so a date-time keeps only
    // its date part.
    return v.typeId() == QMetaType::QDate ? v.toDate() : v.toDateTime().date();
}

QTime asTime(const QVariant &v)
{
    return v.typeId() == QMetaType::QTime ? v.toTime() : v.toDateTime().time();
}
} // namespace

void AddValueColumns(TDbParams &p, int dataType, const QVariant &v, const QVariant &rtfValue)
{
    // Every name is bound even when unused, so the statement always receives all eleven
    // parameters.
    p.addNull(QStringLiteral("value_integer"))
        .addNull(QStringLiteral("value_float"), QMetaType::fromType<double>())
        .addNull(QStringLiteral("value_date"), QMetaType::fromType<QDate>())
        .addNull(QStringLiteral("value_datetime"), QMetaType::fromType<QDateTime>())
        .addNull(QStringLiteral("value_time"), QMetaType::fromType<QTime>())
        .addNull(QStringLiteral("value_id_dict_item"))
        .addNull(QStringLiteral("value_text_100"), QMetaType::fromType<QString>())
        .addNull(QStringLiteral("value_text_500"), QMetaType::fromType<QString>())
        .addNull(QStringLiteral("value_boolean"))
        .addNull(QStringLiteral("value_id_element"))
        .addNull(QStringLiteral("value_rtf"), QMetaType::fromType<QString>());
    // A Null leaves every column Null, except for formatted text, whose RTF alone may carry the
    // value.
    if (v.isNull() && dataType != AttrDataType::FormattedText)
        return;
    switch (dataType) {
    case AttrDataType::Integer:
        p.add(QStringLiteral("value_integer"), v.toInt());
        break;
    case AttrDataType::Real:
        // Real values go through RoundTo2 before binding.
        p.add(QStringLiteral("value_float"), THelpFunctions::RoundTo2(v.toDouble()));
        break;
    case AttrDataType::Date:
        p.add(QStringLiteral("value_date"), asDate(v));
        break;
    case AttrDataType::DateTime:
        p.add(QStringLiteral("value_datetime"), v.toDateTime());
        break;
    case AttrDataType::Time:
        p.add(QStringLiteral("value_time"), asTime(v));
        break;
    case AttrDataType::DictionaryItem:
        p.addRef(QStringLiteral("value_id_dict_item"), v.toInt());
        break;
    case AttrDataType::Text100:
        p.addText(QStringLiteral("value_text_100"), v.toString());
        break;
    case AttrDataType::Text500:
        p.addText(QStringLiteral("value_text_500"), v.toString());
        break;
    case AttrDataType::Boolean:
        // True when the value converts to true or to a number above zero.
        p.add(QStringLiteral("value_boolean"), v.toBool() || v.toDouble() > 0);
        break;
    case AttrDataType::Element:
        p.addRef(QStringLiteral("value_id_element"), v.toInt());
        break;
    case AttrDataType::FormattedText: {
        // Surrounding whitespace is trimmed first, so RTF made only of blanks counts as empty.
        const QString rtf = rtfValue.toString().trimmed();
        if (rtf.isEmpty()) {
            // Without RTF, the plain text given is stored and value_rtf stays Null; with RTF,
            // value_text_500 gets the RTF's plain text and v is ignored.
            if (!v.isNull())
                p.addText(QStringLiteral("value_text_500"), v.toString());
            break;
        }
        p.add(QStringLiteral("value_rtf"), rtf);
        p.add(QStringLiteral("value_text_500"), THelpFunctions::RtfToPlainText(rtf, false));
        break;
    }
    default:
        break;
    }
}

} // namespace AttrValueColumns
