/*
 * Reads and writes element types, the attribute types placed on them and the global attribute
 * types, with every database call going through TServiceDb. LoadElementTypes reads the type list
 * first and then fills each type's Attributes from one statement run once per type; each loaded
 * item ends unmodified. SaveAll runs element types first and attribute types after, all in one
 * TServiceDb::SaveList call. Each element type goes with its placements through
 * SaveTypeWithAttributes, which receives this class's own save methods as callbacks. A row-level
 * failure index is kept and put into the result's Code.
 */
#include "masterdata/cServiceElementType.h"

#include "core/uFrmResource.h"
#include "core/uServiceDb.h"
#include "masterdata/uMasterSave.h"

#include <QSqlRecord>

namespace {
// ID_KIND is read only for data types that carry a kind; any other type gets 0, which matches
// SaveAttributeType sending Null for them.
int kindOf(const QSqlRecord &row, int dataType)
{
    return AttrDataType::HasKind(dataType) ? DbValue::toInt(row, "ID_KIND") : 0;
}

// The last step of each load here, so items filled through setters count as unchanged until they
// are edited.
void finishLoad(TItemDBBase &item)
{
    item.SetIsModified(false);
}

// An attribute placed on an element type, from a row of ELEM_ATTR_TYPE_SELECT_LIST.
void loadPlacement(TElemAttribType &placement, int idElementType, const QSqlRecord &row)
{
    // The element type id comes from the argument, not from the row.
    LoadAttributeRow(placement, row);
    placement.SetIdElementType(idElementType);
    // IS_ACTIVE is optional in the row; when the column is missing, the placement keeps the active
    // state it already had.
    if (DbValue::has(row, "IS_ACTIVE"))
        placement.SetIsActive(DbValue::toBool(row, "IS_ACTIVE"));
    finishLoad(placement);
}
} // namespace

void TServiceElementType::LoadAttributeTypes(TObjectList<TAttributeType> &list)
{
    // Cleared before the read, so the list ends empty when nothing can be read.
    list.Clear();
    TServiceDb::Read(QStringLiteral("ATTRIBUTE_TYPE_SELECT_LIST"), TDbParams(), [&list](const QSqlRecord &row) {
        TAttributeType *type = list.AddNew();
        type->LoadFromQuery(row, true);
        type->SetIsActive(DbValue::toBool(row, "IS_ACTIVE"));
        type->SetIdDictDataType(DbValue::toInt(row, "ID_DICT_DATA_TYPE"));
        // The kind depends on the data type set on the line above, so these two setters must stay
        // in this order.
        type->SetIdKind(kindOf(row, type->IdDictDataType()));
        finishLoad(*type);
    });
}

void TServiceElementType::LoadElementTypes(TObjectList<TElementType> &list)
{
    list.Clear();
    TServiceDb::Read(QStringLiteral("ELEMENT_TYPE_SELECT_LIST"), TDbParams(), [&list](const QSqlRecord &row) {
        TElementType *type = list.AddNew();
        type->LoadFromQuery(row, true);
        type->SetIsActive(DbValue::toBool(row, "IS_ACTIVE"));
    });
    // The attribute lists of all types in one statement, run once per type.
    QList<TDbParams> runs;
    // Each type drops its old placements and queues one parameter set, at the same index the type
    // has in list.
    for (TElementType *type : list) {
        type->Attributes().Clear();
        runs.append(TDbParams{{"ID_ELEMENT_TYPE", type->Id()}});
    }
    TServiceDb::ReadEach(QStringLiteral("ELEM_ATTR_TYPE_SELECT_LIST"), runs,
                         [&list](qsizetype run, const QSqlRecord &row) {
                             // run indexes runs, which matches the type's index in list because
                             // both were built in the same loop; for example, run 2 adds rows to
                             // the third type.
                             TElementType *type = list.At(int(run));
                             loadPlacement(*type->Attributes().AddNew(), type->Id(), row);
                         });
    for (TElementType *type : list) {
        // A freshly loaded order counts as unchanged, so SaveAttributeOrder skips this type until
        // its placements are reordered.
        type->AttributeOrderChanged = false;
        // Done only after the placements are loaded, so the type ends unmodified.
        finishLoad(*type);
    }
}

void TServiceElementType::LoadElemAttribTypes(int idElementType, TObjectList<TElemAttribType> &list)
{
    list.Clear();
    TServiceDb::Read(QStringLiteral("ELEM_ATTR_TYPE_SELECT_LIST"), TDbParams{{"ID_ELEMENT_TYPE", idElementType}},
                     [&](const QSqlRecord &row) { loadPlacement(*list.AddNew(), idElementType, row); });
}

TResultRec TServiceElementType::SaveElementType(TElementType &type, TDbTransaction *tx)
{
    TDbParams params;
    params.addText(QStringLiteral("NAME"), type.Name()).add(QStringLiteral("IS_ACTIVE"), type.IsActive());
    TWriteRules rules;
    // Each save sets its own resource text as the duplicate rule, so the reported clash names the
    // kind of record.
    rules.Duplicate = strtxtServiceElementType003;
    return TServiceDb::WriteItem(type, QStringLiteral("ELEMENT_TYPE_INSERT_UPDATE"), params, tx, rules);
}

TResultRec TServiceElementType::SaveElemAttribType(TElemAttribType &placement, TDbTransaction *tx, int idElementType,
                                                   bool keep)
{
    // A positive idElementType wins over the placement's own id. For example, idElementType 0 on a
    // placement of type 7 sends 7, while idElementType 12 sends 12 whatever the placement holds.
    const TDbParams params = AttributeRowParams(
        QStringLiteral("ID_ELEMENT_TYPE"), idElementType > 0 ? idElementType : placement.IdElementType(), placement, keep);
    TWriteRules rules;
    rules.Duplicate = strtxtServiceElementType001;
    return TServiceDb::WriteItem(placement, QStringLiteral("ELEM_ATTR_TYPE_INSERT_UPDATE"), params, tx, rules);
}

TResultRec TServiceElementType::SaveAttributeType(TAttributeType &type, TDbTransaction *tx)
{
    TDbParams params;
    params.addText(QStringLiteral("NAME"), type.Name())
        .add(QStringLiteral("ID_DICT_DATA_TYPE"), type.IdDictDataType())
        .add(QStringLiteral("IS_ACTIVE"), type.IsActive());
    // A kind left over from an earlier data type is not stored when the current data type has
    // none.
    if (AttrDataType::HasKind(type.IdDictDataType()))
        params.add(QStringLiteral("ID_KIND"), type.IdKind());
    else
        params.addNull(QStringLiteral("ID_KIND"));
    TWriteRules rules;
    rules.Duplicate = strtxtServiceElementType002;
    return TServiceDb::WriteItem(type, QStringLiteral("ATTRIBUTE_TYPE_INSERT_UPDATE"), params, tx, rules);
}

TResultRec TServiceElementType::SaveAll(const TObjectList<TElementType> &elementTypes,
                                        const TObjectList<TAttributeType> &attributeTypes, int scope)
{
    // For example, scope 1 with 3 element types and 5 attribute types gives 3 and 0, so only
    // indexes 0 to 2 run. Scope 0 runs indexes 0 to 7, where 3 to 7 are attribute types 0 to 4.
    // Any other scope saves nothing.
    const int typeCount = scope == 0 || scope == 1 ? elementTypes.Count() : 0;
    const int attributeCount = scope == 0 || scope == 2 ? attributeTypes.Count() : 0;
    // -1 means no row index was recorded; otherwise it holds the failing row's position within its
    // own list.
    int failingCode = -1;
    TResultRec result = TServiceDb::SaveList(typeCount + attributeCount, [&](int index, TDbTransaction &tx) {
        if (index >= typeCount) {
            TResultRec r = SaveAttributeType(*attributeTypes.At(index - typeCount), &tx);
            if (!r.Success)
                failingCode = index - typeCount;
            return r;
        }
        // The lambdas bind this class's save methods; the helper supplies the type id and keep
        // arguments, and writes a failing placement's index into failingCode.
        return SaveTypeWithAttributes(
            *elementTypes.At(index), index, tx,
            [this](TElementType &type, TDbTransaction *t) { return SaveElementType(type, t); },
            [this](TElemAttribType &placement, TDbTransaction *t, int idType, bool keep) {
                return SaveElemAttribType(placement, t, idType, keep);
            },
            failingCode);
    });
    // This replaces SaveList's code with the recorded row index; when nothing was recorded,
    // SaveList's own code stays.
    if (!result.Success && failingCode >= 0)
        result.Code = failingCode;
    return result;
}

TResultRec TServiceElementType::SaveAttributeOrder(const TObjectList<TElementType> &elementTypes)
{
    return SaveAttributeOrderOf(elementTypes, QStringLiteral("ELEM_ATTR_TYPE_QUEUE_UPDATE"),
                                QStringLiteral("TServiceElementType"));
}
