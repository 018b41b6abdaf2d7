/*
 * Runs the delete checks in a fixed order after resetting the result: a missing row, a built-in
 * id, then the installed access check. Only a row that passes all three is deleted through the
 * source.
 */
#include "core/uDeleteGuard.h"

#include "core/cDataSourceBase.h"
#include "core/uHelpFunctions.h"

namespace {
std::function<bool(const QVariant &, int)> g_accessCheck;
} // namespace

void TDeleteGuard::SetAccessCheck(std::function<bool(const QVariant &owner, int right)> check)
{
    g_accessCheck = std::move(check);
}

bool TDeleteGuard::Run(TResultRec &result, TDataSourceBase *source, int row, const QVariant &owner) const
{
    THelpFunctions::InitResult(result);
    const TItemDBBase *item = source ? source->GetItem(row) : nullptr;
    if (!item) {
        result.Msg = MissingMessage;
        return false;
    }
    if (!THelpFunctions::IsUserDefinedId(item->Id())) {
        // Refusals after the row is found put the row in Code; a missing row keeps the 0 that
        // InitResult set.
        result.Code = row;
        result.Msg = BuiltInMessage;
        return false;
    }
    const QVariant author = owner.isValid() ? owner : item->IdAuthor();
    if (!g_accessCheck || !g_accessCheck(author, Right)) {
        result.Code = row;
        result.Msg = strtxtManagerAccessGroup004;
        return false;
    }
    source->DeleteRecord(row);
    result.Success = true;
    return true;
}
