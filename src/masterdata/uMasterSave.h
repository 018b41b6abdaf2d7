#pragma once

#include "core/cDataSourceBase.h"
#include "core/cManagerAccessGroups.h"
#include "core/frmAppMessages.h"
#include "core/uFrmResource.h"
#include "core/uHelpFunctions.h"
#include "core/uItemDbBase.h"
#include "core/uObjectList.h"
#include "core/uServiceDb.h"
#include "masterdata/cItemAttributeType.h"
#include "platform/exceptionsink.h"

#include <QList>
#include <QPointer>
#include <QSqlRecord>

#include <functional>

// A parent row that the database deactivated instead of deleting (status 4) is kept
// with its children: after the commit it is no longer marked deleted but inactive,
// and the children lose the delete marks the parent's delete gave them.
template<typename Parent, typename Children>
void KeepDeactivated(Parent &parent, Children &children, TDbTransaction &tx)
{
    QPointer<Parent> p(&parent);
    QList<QPointer<TItemDBBase>> kept;
    for (auto *child : children)
        if (child->IsDeleted())
            kept.append(child);
    tx.AfterCommit([p, kept]() {
        if (p) {
            p->SetIsDeleted(false);
            p->SetIsActive(false);
            p->SetIsModified(false);
        }
        // Rows written in this save are cleared by their own after-commit step; the
        // others (files and pictures rows of the value list) keep their flag.
        for (const auto &child : kept) {
            if (!child)
                continue;
            const bool modified = child->IsModified();
            child->SetIsDeleted(false);
            child->SetIsModified(modified);
        }
    });
}

// The message of a failed write of attribute positions: the general save error and,
// when known, the database's words.
inline QString OrderFailureMessage(const TResultRec &order)
{
    return order.Msg.isEmpty() ? strtxtTerminalCard_003 : strtxtTerminalCard_003 + QLatin1Char('\n') + order.Msg;
}

// The columns every row of a type's attribute list reads: the row itself, the attribute
// type, its data type and kind (only dictionary and element attributes name one).
template<typename Attribute>
void LoadAttributeRow(Attribute &attribute, const QSqlRecord &row)
{
    attribute.LoadFromQuery(row, true);
    attribute.SetIdAttributeType(DbValue::toInt(row, "ID_ATTRIBUTE_TYPE"));
    attribute.SetIdDictDataType(DbValue::toInt(row, "ID_DICT_DATA_TYPE"));
    if (AttrDataType::HasKind(attribute.IdDictDataType()))
        attribute.SetIdKind(DbValue::toInt(row, "ID_KIND"));
}

// The parameters of an attribute row's write: the type it belongs to (typeParam), the
// attribute type and the delete mark, which a kept type's rows lose.
template<typename Attribute>
TDbParams AttributeRowParams(const QString &typeParam, int idType, const Attribute &attribute, bool keep)
{
    TDbParams params;
    params.add(typeParam, idType)
        .add(QStringLiteral("ID_ATTRIBUTE_TYPE"), attribute.IdAttributeType())
        .add(QStringLiteral("IS_DELETED"), keep ? false : attribute.IsDeleted());
    return params;
}

// Writes rows one by one in the save's transaction (saveRow), up to the first refusal,
// which it answers; failingCode: that row's index. A success carries the last Info given.
template<typename Rows, typename SaveRow>
TResultRec SaveRows(Rows &rows, const SaveRow &saveRow, int &failingCode)
{
    TResultRec done;
    done.Success = true;
    for (int i = 0; i < rows.Count(); ++i) {
        TResultRec one = saveRow(*rows.At(i));
        if (!one.Success) {
            failingCode = i;
            return one;
        }
        if (!one.Info.isEmpty())
            done.Info = one.Info;
    }
    return done;
}

// Writes a type (saveType) and then its attribute rows (saveAttribute with the type's id
// in this transaction and whether the database kept the type) as one step of a list save.
// failingCode: the failing row's index, the type's own (index) or an attribute's within
// its type. Info: the last one a write gave.
template<typename Type, typename SaveType, typename SaveAttribute>
TResultRec SaveTypeWithAttributes(Type &type, int index, TDbTransaction &tx, const SaveType &saveType,
                                  const SaveAttribute &saveAttribute, int &failingCode)
{
    TResultRec r = saveType(type, &tx);
    if (!r.Success) {
        failingCode = index;
        return r;
    }
    const bool kept = r.Code == 4 && type.IsDeleted();
    if (kept)
        KeepDeactivated(type, type.Attributes(), tx);
    const int idType = tx.IdOf(&type);
    const TResultRec rows = SaveRows(
        type.Attributes(), [&](auto &attribute) { return saveAttribute(attribute, &tx, idType, kept); }, failingCode);
    if (!rows.Success)
        return rows;
    if (!rows.Info.isEmpty())
        r.Info = rows.Info;
    return r;
}

// Writes the positions of the attribute lists whose order changed (statement with ID and
// NUMBER_ON_LIST) in a transaction of its own; rows not stored yet or deleted are left
// out. source: the service named in the exception log.
template<typename Type>
TResultRec SaveAttributeOrderOf(const TObjectList<Type> &types, const QString &statement, const QString &source)
{
    TResultRec result;
    bool any = false;
    for (const Type *type : types)
        any = any || (type->AttributeOrderChanged && !type->IsDeleted());
    if (!any) {
        result.Success = true;
        return result;
    }
    if (!TServiceDb::IsConnected())
        return result;
    // A transaction that cannot start has already been logged.
    const TWriteLog log{source, false, true};
    const bool stored = TServiceDb::Write(result, nullptr, log, [&](TDbTransaction &tx) {
        for (const Type *type : types) {
            if (!type->AttributeOrderChanged || type->IsDeleted())
                continue;
            for (int i = 0; i < type->Attributes().Count(); ++i) {
                const auto *attribute = type->Attributes().At(i);
                if (attribute->IsDeleted() || attribute->Id() <= 0)
                    continue;
                TServiceDb::Execute(statement, TDbParams{{"ID", attribute->Id()}, {"NUMBER_ON_LIST", i + 1}}, &tx);
            }
        }
        return true;
    });
    if (stored)
        result.Success = true;
    return result;
}

// The save of a manager of types with ordered attribute lists: when anything changed, the
// validation and then the list save (save answers its result); after that, in a
// transaction of its own, the positions of the reordered lists, whose failure fails the
// whole save.
inline void SaveWithAttributeOrder(TResultRec &result, bool modified,
                                   const std::function<void(TResultRec &)> &validate,
                                   const std::function<TResultRec()> &save,
                                   const std::function<TResultRec()> &saveOrder)
{
    THelpFunctions::InitResult(result);
    if (modified) {
        validate(result);
        if (!result.Success)
            return;
        result = save();
        if (!result.Success)
            return;
    } else {
        result.Success = true;
    }
    const TResultRec order = saveOrder();
    if (!order.Success) {
        result.Success = false;
        result.Code = -1;
        result.Msg = OrderFailureMessage(order);
    }
}

// Deletes a row of the list of the parent shown in source, under the parent's author and
// right.
inline void DeleteRowOfShownParent(TDetailDataSourceBase &source, int index, int right, TResultRec &result)
{
    THelpFunctions::InitResult(result);
    const TItemDBBase *parent = source.MasterItem();
    if (index < 0 || !parent) {
        result.Msg = strtxtDeleteMessage001;
        return;
    }
    if (!TManagerAccessGroups::GetInstance()->HasAccess(parent->IdAuthor(), right)) {
        result.Code = index;
        result.Msg = strtxtManagerAccessGroup006;
        return;
    }
    source.DeleteRecord(index);
    result.Success = true;
}

// Whether the attributes of the shown type may be moved: there is one and the user may
// change rows of its author under right; a refusal is shown.
inline bool MayMoveAttributes(const TItemDBBase *type, int right)
{
    if (!type)
        return false;
    if (!TManagerAccessGroups::GetInstance()->HasAccess(type->IdAuthor(), right)) {
        ShowWarning(strtxtManagerAccessGroup006);
        return false;
    }
    return true;
}
