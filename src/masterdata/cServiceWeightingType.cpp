#include "masterdata/cServiceWeightingType.h"

#include "core/uFrmResource.h"
#include "core/uServiceDb.h"
#include "masterdata/uMasterSave.h"
#include "platform/exceptionsink.h"
#include "scales/cItemScale.h"
#include "scales/cManagerScales.h"

#include <QSqlRecord>

void TServiceWeightingType::LoadWeightingTypes(TObjectList<TWeightingType> &list, bool isSeries)
{
    list.Clear();
    TServiceDb::Read(QStringLiteral("WEIGHT_TYPES_SELECT_LIST"), TDbParams{{"IS_SERIES", isSeries}},
                     [&list](const QSqlRecord &row) {
                         TWeightingType *type = list.AddNew();
                         type->LoadFromQuery(row, true);
                         type->SetIsActive(DbValue::toBool(row, "IS_ACTIVE"));
                     });
    for (TWeightingType *type : list) {
        LoadWeightingAttribTypes(type->Id(), type->Attributes());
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
                         attribute->LoadFromQuery(row, true);
                         attribute->SetIdWeightingType(idWeightingType);
                         attribute->SetIdAttributeType(DbValue::toInt(row, "ID_ATTRIBUTE_TYPE"));
                         attribute->SetIdDictDataType(DbValue::toInt(row, "ID_DICT_DATA_TYPE"));
                         if (AttrDataType::HasKind(attribute->IdDictDataType()))
                             attribute->SetIdKind(DbValue::toInt(row, "ID_KIND"));
                         attribute->SetIsActive(DbValue::toBool(row, "IS_ACTIVE"));
                         attribute->LoadHasTare(DbValue::toBool(row, "HAS_TARE"));
                         attribute->SetIsModified(false);
                     });
}

void TServiceWeightingType::LoadScaleWeightings(TObjectList<TScaleWeighting> &list)
{
    list.Clear();
    if (!TServiceDb::IsConnected())
        return;
    for (const TScale *scale : TManagerScales::GetInstance()->GetScales()) {
        TScaleWeighting *entry = list.AddNew();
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
    TDbParams params;
    params.add(QStringLiteral("ID_WEIGHTING_TYPE"), idWeightingType > 0 ? idWeightingType : attribute.IdWeightingType())
        .add(QStringLiteral("ID_ATTRIBUTE_TYPE"), attribute.IdAttributeType())
        .add(QStringLiteral("IS_DELETED"), keep ? false : attribute.IsDeleted());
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
    rules.Duplicate = strtxtServiceWeightingType001;
    return TServiceDb::WriteItem(link, QStringLiteral("SCALE_WEIGHT_TYPE_INSERT_UPDATE"), params, tx, rules);
}

TResultRec TServiceWeightingType::SaveAll(const TObjectList<TWeightingType> &types,
                                          const TObjectList<TScaleWeighting> &scales, int scope)
{
    const int scaleCount = scope == 0 || scope == 1 ? scales.Count() : 0;
    const int typeCount = scope == 0 || scope == 2 ? types.Count() : 0;
    int failingCode = -1;
    TResultRec result = TServiceDb::SaveList(scaleCount + typeCount, [&](int index, TDbTransaction &tx) {
        TResultRec r;
        r.Success = true;
        if (index < scaleCount) {
            TScaleWeighting *scale = scales.At(index);
            for (int i = 0; i < scale->Links().Count(); ++i) {
                TResultRec one = SaveWeightingForScale(*scale->Links().At(i), &tx);
                if (!one.Success) {
                    failingCode = i;
                    return one;
                }
                if (!one.Info.isEmpty())
                    r.Info = one.Info;
            }
            return r;
        }
        TWeightingType *type = types.At(index - scaleCount);
        r = SaveWeightingType(*type, &tx);
        if (!r.Success) {
            failingCode = index - scaleCount;
            return r;
        }
        const bool kept = r.Code == 4 && type->IsDeleted();
        if (kept)
            KeepDeactivated(*type, type->Attributes(), tx);
        for (int i = 0; i < type->Attributes().Count(); ++i) {
            TResultRec one = SaveWeightingAttribType(*type->Attributes().At(i), &tx, tx.IdOf(type), kept);
            if (!one.Success) {
                failingCode = i;
                return one;
            }
            if (!one.Info.isEmpty())
                r.Info = one.Info;
        }
        return r;
    });
    if (!result.Success && failingCode >= 0)
        result.Code = failingCode;
    return result;
}

TResultRec TServiceWeightingType::SaveAttributeOrder(const TObjectList<TWeightingType> &types)
{
    TResultRec result;
    bool any = false;
    for (const TWeightingType *type : types)
        any = any || (type->AttributeOrderChanged && !type->IsDeleted());
    if (!any) {
        result.Success = true;
        return result;
    }
    if (!TServiceDb::IsConnected())
        return result;
    TDbTransaction tx;
    if (!tx.IsActive()) {
        result.Msg = tx.ErrorString();
        return result;
    }
    try {
        for (const TWeightingType *type : types) {
            if (!type->AttributeOrderChanged || type->IsDeleted())
                continue;
            for (int i = 0; i < type->Attributes().Count(); ++i) {
                const TWeightingAttribType *attribute = type->Attributes().At(i);
                if (attribute->IsDeleted() || attribute->Id() <= 0)
                    continue;
                TServiceDb::Execute(QStringLiteral("WEIGHT_ATTR_TYPE_QUEUE_UPDATE"),
                                    TDbParams{{"ID", attribute->Id()}, {"NUMBER_ON_LIST", i + 1}}, &tx);
            }
        }
        if (!tx.Commit())
            throw TException(tx.ErrorString(), QStringLiteral("EIBNativeException"));
        result.Success = true;
    } catch (const TException &e) {
        tx.Rollback();
        result.Msg = e.Message();
        ExceptionSink::report(e, QStringLiteral("TServiceWeightingType"));
    }
    return result;
}
