#pragma once

#include "core/uObjectList.h"
#include "weighing/cItemReports.h"

class MemTable;
class TAttributeType;

// Builds the field list of a weighing type and turns report criteria into the report
// table: one row per weighing, one column per chosen field.
class TServiceReports
{
public:
    // Clears fields, then appends the fixed fields and the weighing type's attributes
    // (all of them, or only singleAttributeId when it is not 0); each fixed field also
    // goes to attributeTypes as an attribute type of its own.
    void GetReportFields(int idWeightingType, int singleAttributeId, bool seriesMode, TObjectList<TReportField> &fields,
                         TObjectList<TAttributeType> &attributeTypes);

    // Rebuilds the table from the criteria and their ListReportFields and answers the
    // number of rows that pass the filters. Without a connection the table has its
    // columns and no rows. A read error gives 0 and *readError true (the error is
    // logged), so callers never take a failed read for an empty result.
    int BuildReportTable(const TInputForReport &criteria, MemTable &table, bool *readError = nullptr);

    // The display width of a column by data type.
    static int DisplayWidth(int dataType);
};
