/*
 * Builds the field list for a weighing report and fills an in-memory table from
 * REPORT_WEIGHTINGS_LIST_3. GetReportFields picks fixed pseudo fields and weighting-type
 * attributes. BuildReportTable takes the criteria's fields and makes one column per field behind a
 * hidden weighing-id column. It then pivots the procedure's rows, one attribute value each, into
 * one table row per weighing, and applies the text filters and sort order. The same data-type
 * codes drive the column types, the display widths and the choice of value column.
 */
#include "weighing/cServiceReports.h"

#include "core/uFrmResource.h"
#include "core/uServiceDb.h"
#include "masterdata/cItemAttributeType.h"
#include "masterdata/cManagerWeightingTypes.h"
#include "report/memtable.h"
#include "scales/cItemScale.h"
#include "scales/cManagerScales.h"

#include <QSqlRecord>

namespace {

// A fixed report column that does not come from the weighting type's attributes. name points at a
// resource string, and dataType uses the same codes as columnType.
struct PseudoField
{
    int id;
    const QString *name;
    int dataType;
};

// These are the three fields that can be shown with the weighing scale's own number of decimals.
bool isWeight(int id)
{
    return id == ReportPseudoField::Gross || id == ReportPseudoField::Tare || id == ReportPseudoField::Net;
}

// The column type of a field's data type.
MemTable::Type columnType(int dataType, int id, bool formatWeights, int *size)
{
    *size = 0;
    // Example: code 12 for Net with formatWeights gives FormattedFloat, size 50. Code 12 for any
    // other field gives Float, size 0. Unlisted codes become 255-wide text.
    switch (dataType) {
    case 11:
        return MemTable::Type::Integer;
    case 12:
        if (formatWeights && isWeight(id)) {
            *size = 50;
            return MemTable::Type::FormattedFloat;
        }
        return MemTable::Type::Float;
    case 13:
        return MemTable::Type::Date;
    case 14:
        return MemTable::Type::DateTime;
    case 15:
        return MemTable::Type::Time;
    case 16:
    case 21:
        *size = 255;
        return MemTable::Type::Text;
    case 17:
        *size = 100;
        return MemTable::Type::Text;
    case 18:
    case 24:
        *size = 500;
        return MemTable::Type::Text;
    case 19:
        *size = 20;
        return MemTable::Type::Text;
    default:
        *size = 255;
        return MemTable::Type::Text;
    }
}

// " and (ID_X = 1 or ID_X = 2) ": integers only enter the statement text.
QString orPiece(const QString &column, const QList<int> &ids)
{
    // An empty list adds no condition, so that column is not filtered at all.
    if (ids.isEmpty())
        return QString();
    QStringList terms;
    for (int id : ids)
        terms << QStringLiteral("%1 = %2").arg(column).arg(id);
    return QStringLiteral(" and (%1) ").arg(terms.join(QStringLiteral(" or ")));
}

} // namespace

// Unlisted data types get the same width as code 14, which is 70.
int TServiceReports::DisplayWidth(int dataType)
{
    switch (dataType) {
    case 11:
    case 12:
        return 35;
    case 13:
    case 15:
        return 40;
    case 14:
    case 17:
        return 70;
    case 16:
    case 21:
        return 110;
    case 18:
    case 24:
        return 200;
    case 19:
        return 20;
    default:
        return 70;
    }
}

// fields is cleared first. attributeTypes is only appended to, and it receives entries for the
// pseudo fields alone.
void TServiceReports::GetReportFields(int idWeightingType, int singleAttributeId, bool seriesMode,
                                      TObjectList<TReportField> &fields, TObjectList<TAttributeType> &attributeTypes)
{
    fields.Clear();
    TObjectList<TWeightingAttribType> attributes;
    TManagerWeightingTypes::GetInstance()->GetWeightingAttribTypes(idWeightingType, attributes);

    // A singleAttributeId of 0 selects every field. Any other value keeps only the matching field
    // plus the fields that are always wanted.
    const bool all = singleAttributeId == 0;
    const PseudoField pseudo[] = {
        {ReportPseudoField::WeighingNumber, &strtxtManagerReports028, 17},
        {ReportPseudoField::Series, &strtxtManagerReports053, 17},
        {ReportPseudoField::ScaleName, &strtxtServiceReports001, 17},
        {ReportPseudoField::WeighingDate, &strtxtManagerReports029, 14},
        {ReportPseudoField::Gross, &strtxtManagerReports032, 12},
        {ReportPseudoField::Tare, &strtxtManagerReports031, 12},
        {ReportPseudoField::Net, &strtxtManagerReports030, 12},
    };
    // Series is shown only in seriesMode, and Net is always shown. WeighingDate is shown when all
    // fields are wanted or when it is the single one. The rest are shown only when all fields are
    // wanted. Example: singleAttributeId 7 with seriesMode false yields Net plus the attribute
    // whose type id is 7.
    for (const PseudoField &p : pseudo) {
        bool wanted = all;
        if (p.id == ReportPseudoField::Series)
            wanted = seriesMode;
        else if (p.id == ReportPseudoField::WeighingDate)
            wanted = all || singleAttributeId == ReportPseudoField::WeighingDate;
        else if (p.id == ReportPseudoField::Net)
            wanted = true;
        if (!wanted)
            continue;
        TReportField *field = fields.AddNew();
        field->SetIdField(p.id);
        // The pseudo id serves as both the field id and the attribute type id, so it is looked up
        // the same way as a real attribute.
        field->SetIdAttributeType(p.id);
        field->SetName(*p.name);
        field->SetIdDictDataType(p.dataType);
        TAttributeType *type = attributeTypes.AddNew();
        type->SetID(p.id);
        type->SetName(*p.name);
        type->SetIdDictDataType(p.dataType);
    }
    for (const TWeightingAttribType *attribute : attributes) {
        // In single mode, any attribute whose type id differs is skipped.
        if (!all && attribute->IdAttributeType() != singleAttributeId)
            continue;
        TReportField *field = fields.AddNew();
        field->CopyFrom(*attribute);
        field->SetIdField(attribute->IdAttributeType());
    }
}

// Returns the table's record count. A disconnected database and a failed read both return 0, and
// only the failed read sets readError.
int TServiceReports::BuildReportTable(const TInputForReport &criteria, MemTable &table, bool *readError)
{
    if (readError)
        *readError = false;
    table.Clear();
    // Column 0 holds the weighing id and is hidden below. Field i therefore sits in column i + 1,
    // which the label loop relies on.
    table.AddColumn(QStringLiteral("id_weighing"), MemTable::Type::Integer);
    const TObjectList<TReportField> &fields = criteria.ListReportFields();
    for (const TReportField *field : fields) {
        int size = 0;
        const MemTable::Type type =
            columnType(field->IdDictDataType(), field->IdAttributeType(), criteria.FormatWeights, &size);
        table.AddColumn(field->ColumnName(), type, size);
    }
    for (int i = 0; i < fields.Count(); ++i) {
        table.SetLabel(i + 1, fields.At(i)->Name());
        table.SetDisplayWidth(i + 1, DisplayWidth(fields.At(i)->IdDictDataType()));
    }
    table.SetVisible(0, false);
    // When offline, the table keeps its columns but has no rows, and readError stays false.
    if (!TServiceDb::IsConnected()) {
        table.Refresh();
        return 0;
    }

    QList<int> attributeIds;
    for (const TReportField *field : fields)
        attributeIds << field->IdAttributeType();
    // The where (1 = 1) lets each orPiece add its " and (...)" without checking whether a
    // condition came before it.
    const QString sql = QStringLiteral("select * from REPORT_WEIGHTINGS_LIST_3(:DATE_START, :DATE_STOP, "
                                       ":ID_SCALE_IN, :ID_WEIGHTING_TYPE_IN, :IS_SERIES) where (1 = 1) ")
                        + orPiece(QStringLiteral("ID_ATTRIBUTE_TYPE"), attributeIds)
                        + orPiece(QStringLiteral("ID_WEIGHTING_SERIES"), criteria.SeriesIds);
    TDbParams params;
    const QDateTime start = criteria.GetPeriodStart();
    const QDateTime stop = criteria.GetPeriodEnd();
    // An invalid bound is sent as a typed null instead of an invalid date.
    if (start.isValid())
        params.add(QStringLiteral("DATE_START"), start);
    else
        params.addNull(QStringLiteral("DATE_START"), QMetaType::fromType<QDateTime>());
    if (stop.isValid())
        params.add(QStringLiteral("DATE_STOP"), stop);
    else
        params.addNull(QStringLiteral("DATE_STOP"), QMetaType::fromType<QDateTime>());
    params.add(QStringLiteral("ID_SCALE_IN"), criteria.IdScale());
    params.add(QStringLiteral("ID_WEIGHTING_TYPE_IN"), criteria.IdWeightingType());
    params.add(QStringLiteral("IS_SERIES"), criteria.IsSeries);

    TManagerScales *scales = TManagerScales::GetInstance();
    QHash<int, int> decimalsOfScale;
    // Caches each scale's Accuracy by id. An unknown scale is stored as -1, so GetScaleById is
    // asked only once per id.
    auto decimals = [&](int idScale) {
        auto it = decimalsOfScale.constFind(idScale);
        if (it != decimalsOfScale.constEnd())
            return it.value();
        const TScale *scale = scales->GetScaleById(idScale);
        const int d = scale ? scale->Accuracy() : -1;
        decimalsOfScale.insert(idScale, d);
        return d;
    };

    // A new table row starts whenever the weighing id differs from the previous record's id. A
    // weighing's records must therefore arrive together: ids 5, 5, 7, 5 would give three rows.
    int previous = 0;
    int row = -1;
    QHash<int, int> columnOf;
    // The result's columns by position, found on the first row: a report reads eight
    // rows a weighing, and finding a column by name compares it with every name.
    struct
    {
        int weighing, attribute, valueInt, valueFloat, valueDate, valueStr, dataType, scale;
    } at{};
    bool described = false;
    const bool ok = TServiceDb::ReadSql(sql, params, [&](const QSqlRecord &record) {
        // Positions are read once from the first record and reused for every later one.
        if (!described) {
            at.weighing = record.indexOf(QStringLiteral("ID_WEIGHTING"));
            at.attribute = record.indexOf(QStringLiteral("ID_ATTRIBUTE_TYPE"));
            at.valueInt = record.indexOf(QStringLiteral("VALUE_INT"));
            at.valueFloat = record.indexOf(QStringLiteral("VALUE_FLOAT"));
            at.valueDate = record.indexOf(QStringLiteral("VALUE_DATE"));
            at.valueStr = record.indexOf(QStringLiteral("VALUE_STR"));
            at.dataType = record.indexOf(QStringLiteral("ID_DICT_DATA_TYPE"));
            at.scale = record.indexOf(QStringLiteral("ID_SCALE"));
            described = true;
        }
        const int idWeighting = record.value(at.weighing).toInt();
        if (row < 0 || idWeighting != previous) {
            row = table.AppendRow();
            table.SetValue(row, 0, idWeighting);
            previous = idWeighting;
        }
        const int idAttribute = record.value(at.attribute).toInt();
        auto it = columnOf.constFind(idAttribute);
        // The result is cached per attribute id, including a negative index for attributes with no
        // column, which the next check skips.
        if (it == columnOf.constEnd())
            it = columnOf.insert(idAttribute, table.ColumnIndex(TReportField::ColumnNameFor(idAttribute)));
        const int column = it.value();
        if (column < 0)
            return;
        const QVariant valueInt = record.value(at.valueInt);
        const QVariant valueFloat = record.value(at.valueFloat);
        const QVariant valueDate = record.value(at.valueDate);
        const QVariant valueStr = record.value(at.valueStr);
        // The branch follows the data type carried by the record itself, not the field's type.
        switch (record.value(at.dataType).toInt()) {
        case 11:
            if (!valueInt.isNull())
                table.SetValue(row, column, valueInt);
            break;
        case 12:
            // A formatted weight writes 0.0 when the value is null, so the cell is never left
            // empty. A plain float leaves a null cell untouched.
            if (criteria.FormatWeights && isWeight(idAttribute))
                table.SetFormattedValue(row, column, valueFloat.isNull() ? 0.0 : valueFloat.toDouble(),
                                        decimals(record.value(at.scale).toInt()));
            else if (!valueFloat.isNull())
                table.SetValue(row, column, valueFloat);
            break;
        case 13:
        case 14:
        case 15:
            if (!valueDate.isNull())
                table.SetValue(row, column, valueDate);
            break;
        case 16:
        case 17:
        case 18:
        case 21:
        case 24:
            // Text columns always get a value, with null written as an empty string.
            table.SetValue(row, column, valueStr.isNull() ? QString() : valueStr.toString());
            break;
        case 19:
            if (!valueInt.isNull())
                table.SetValue(row, column, valueInt.toInt() < 1 ? strtxtManagerReports039 : strtxtManagerReports038);
            break;
        default:
            break;
        }
    });
    if (!ok) {
        // Setting readError lets a caller tell a failed read apart from an empty report, since
        // both return 0.
        if (readError)
            *readError = true;
        table.Refresh();
        return 0;
    }

    // A filter value is compared whole, without regard to case: the names are data, so
    // "%" or "_" in them match only themselves.
    for (const TReportField *field : fields) {
        const int type = field->IdDictDataType();
        // Only text fields of codes 16 and 21 with a chosen value (IdValue above 0) add a filter.
        if ((type == 16 || type == 21) && field->IdValue() > 0)
            table.AddFilter(table.ColumnIndex(field->ColumnName()), field->ValueStr());
    }
    // The criteria's sort order is set before Refresh, and the count is taken after it.
    table.SetIndexFieldNames(criteria.GetSortOrder());
    table.Refresh();
    return table.RecordCount();
}
