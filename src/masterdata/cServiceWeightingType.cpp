/*
 * Reads and writes weighing types, the attribute rows on each type and the links between scales
 * and weighing types. Loading types also loads each type's attributes, with one extra read per
 * type. Scale entries are built from the scales manager's scales, with one link read per scale.
 * SaveAll saves scale links first and then each weighing type with its attributes through
 * SaveTypeWithAttributes, all in one SaveList transaction, and puts the failing row's index into
 * the result.
 */
#include "masterdata/cServiceWeightingType.h"

#include "core/uFrmResource.h"
#include "core/uServiceDb.h"
#include "masterdata/uMasterSave.h"
#include "scales/cItemScale.h"
#include "scales/cManagerScales.h"

#include <QSqlRecord>

void TServiceWeightingType::LoadWeightingTypes(TObjectList<TWeightingType> &list, bool isSeries)
{
    // There is no connection check here; the list is cleared whether or not anything can be read.
    list.Clear();
    TServiceDb::Read(QStringLiteral("WEIGHT_TYPES_SELECT_LIST"), TDbParams{{"IS_SERIES", isSeries}},
                     [&list](const QSqlRecord &row) {
                         TWeightingType *type = list.AddNew();
                         type->LoadFromQuery(row, true);
                         type->SetIsActive(DbValue::toBool(row, "IS_ACTIVE"));
                     });
    // Runs after the type list is complete, one read per type; for example, 4 types cost 5 reads
    // in all.
    for (TWeightingType *type : list) {
        LoadWeightingAttribTypes(type->Id(), type->Attributes());
        // Reset only after the attributes are loaded, so the type starts unmodified and with an
        // unchanged order.
        type->SetIsModified(false);
        type->AttributeOrderChanged = false;
    }
}

void TServiceWeightingType::LoadWeightingAttribTypes(int idWeightingType, TObjectList<TWeightingAttribType> &list)
{
    list.Clear();
    TServiceDb::Read(QStringLiteral("WEIGHT_ATTR_TYPE_SELECT_LIST"), TDbParams{{"ID_WEIGHTING_TYPE", idWeightingType}},
                     [&](const QSqlRecord &row) {
                         TWeightingAttribType *attribute = list.AddNew();
                         LoadAttributeRow(*attribute, row);
                         // The weighing type id comes from the argument rather than the row.
                         attribute->SetIdWeightingType(idWeightingType);
                         attribute->SetIsActive(DbValue::toBool(row, "IS_ACTIVE"));
                         attribute->LoadHasTare(DbValue::toBool(row, "HAS_TARE"));
                         // Cleared after LoadHasTare and the other setters, so the row starts
                         // unmodified.
                         attribute->SetIsModified(false);
                     });
}

void TServiceWeightingType::LoadScaleWeightings(TObjectList<TScaleWeighting> &list)
{
    // Cleared before the connection check, so offline the list ends empty rather than keeping old
    // entries.
    list.Clear();
    if (!TServiceDb::IsConnected())
        return;
    // The entries follow the scales manager's scales, not a database list, so a scale the manager
    // lacks gets no entry.
    for (const TScale *scale : TManagerScales::GetInstance()->GetScales()) {
        TScaleWeighting *entry = list.AddNew();
        // Copied before the links are read, because entry->Id() below is passed as the scale id.
        entry->CopyFromScale(*scale);
        LoadWeightingsForScale(entry->Id(), entry->Links());
        entry->SetIsModified(false);
    }
}

void TServiceWeightingType::LoadWeightingsForScale(int idScale, TObjectList<TWeightingForScale> &list)
{
    list.Clear();
    TServiceDb::Read(QStringLiteral("SCALE_WEIGHT_TYPE_SELECT_LIST"), TDbParams{{"ID_SCALE", idScale}},
                     [&](const QSqlRecord &row) {
                         TWeightingForScale *link = list.AddNew();
                         link->LoadFromQuery(row, true);
                         // The scale id comes from the argument, not from the row.
                         link->SetIdScale(idScale);
                         link->SetIdWeightingType(DbValue::toInt(row, "id_weighting_type"));
                         link->SetIsActive(DbValue::toBool(row, "IS_ACTIVE"));
                         link->SetIsDefault(DbValue::toBool(row, "IS_DEFAULT"));
                         link->SetIsSeries(DbValue::toBool(row, "IS_SERIES"));
                         link->SetIsModified(false);
                     });
}

TResultRec TServiceWeightingType::SaveWeightingType(TWeightingType &type, TDbTransaction *tx)
{
    TDbParams params;
    params.addText(QStringLiteral("NAME"), type.Name()).add(QStringLiteral("IS_ACTIVE"), type.IsActive());
    TWriteRules rules;
    rules.Duplicate = strtxtServiceWeightingType003;
    return TServiceDb::WriteItem(type, QStringLiteral("WEIGHT_TYPES_INSERT_UPDATE"), params, tx, rules);
}

TResultRec TServiceWeightingType::SaveWeightingAttribType(TWeightingAttribType &attribute, TDbTransaction *tx,
                                                          int idWeightingType, bool keep)
{
    // A positive idWeightingType wins over the attribute's own. For example, 0 on an attribute of
    // type 5 sends 5, while 9 sends 9.
    const TDbParams params =
        AttributeRowParams(QStringLiteral("ID_WEIGHTING_TYPE"),
                           idWeightingType > 0 ? idWeightingType : attribute.IdWeightingType(), attribute, keep);
    TWriteRules rules;
    rules.Duplicate = strtxtServiceWeightingType002;
    return TServiceDb::WriteItem(attribute, QStringLiteral("WEIGHT_ATTR_TYPE_INSERT_UPDATE"), params, tx, rules);
}

TResultRec TServiceWeightingType::SaveWeightingForScale(TWeightingForScale &link, TDbTransaction *tx)
{
    TDbParams params;
    params.add(QStringLiteral("ID_WEIGHTING_TYPE"), link.IdWeightingType())
        .add(QStringLiteral("ID_SCALE"), link.IdScale())
        .add(QStringLiteral("IS_ACTIVE"), link.IsActive())
        .add(QStringLiteral("IS_DEFAULT"), link.IsDefault())
        .add(QStringLiteral("IS_SERIES"), link.IsSeries());
    TWriteRules rules;
    // Each save method sets its own duplicate text, so a clash names the record kind.
    rules.Duplicate = strtxtServiceWeightingType001;
    return TServiceDb::WriteItem(link, QStringLiteral("SCALE_WEIGHT_TYPE_INSERT_UPDATE"), params, tx, rules);
}

TResultRec TServiceWeightingType::SaveAll(const TObjectList<TWeightingType> &types,
                                          const TObjectList<TScaleWeighting> &scales, int scope)
{
    // For example, scope 1 with 2 scales and 3 types gives 2 and 0. Scope 0 runs indexes 0 to 1
    // for scales and 2 to 4 for types 0 to 2. Any other scope saves nothing.
    const int scaleCount = scope == 0 || scope == 1 ? scales.Count() : 0;
    const int typeCount = scope == 0 || scope == 2 ? types.Count() : 0;
    // -1 means no row index was recorded; SaveRows or SaveTypeWithAttributes puts a failing row's
    // position within its parent here.
    int failingCode = -1;
    TResultRec result = TServiceDb::SaveList(scaleCount + typeCount, [&](int index, TDbTransaction &tx) {
        // Scale links occupy the low indexes, so they are written before any weighing type.
        if (index < scaleCount) {
            return SaveRows(
                scales.At(index)->Links(), [&](TWeightingForScale &link) { return SaveWeightingForScale(link, &tx); },
                failingCode);
        }
        // index - scaleCount is both the type's position in types and the position passed on for
        // error reporting.
        return SaveTypeWithAttributes(
            *types.At(index - scaleCount), index - scaleCount, tx,
            [this](TWeightingType &type, TDbTransaction *t) { return SaveWeightingType(type, t); },
            [this](TWeightingAttribType &attribute, TDbTransaction *t, int idType, bool keep) {
                return SaveWeightingAttribType(attribute, t, idType, keep);
            },
            failingCode);
    });
    // This replaces SaveList's code with the recorded row index only when one was recorded.
    if (!result.Success && failingCode >= 0)
        result.Code = failingCode;
    return result;
}

TResultRec TServiceWeightingType::SaveAttributeOrder(const TObjectList<TWeightingType> &types)
{
    return SaveAttributeOrderOf(types, QStringLiteral("WEIGHT_ATTR_TYPE_QUEUE_UPDATE"),
                                QStringLiteral("TServiceWeightingType"));
}
