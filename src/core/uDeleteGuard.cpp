#include "core/uDeleteGuard.h"

#include "core/cDataSourceBase.h"
#include "core/cManagerAccessGroups.h"
#include "core/uHelpFunctions.h"

bool TDeleteGuard::Run(TResultRec &result, TDataSourceBase *source, int row, const QVariant &owner) const
{
    THelpFunctions::InitResult(result);
    const TItemDBBase *item = source ? source->GetItem(row) : nullptr;
    if (!item) {
        result.Msg = MissingMessage;
        return false;
    }
    if (!THelpFunctions::IsUserDefinedId(item->Id())) {
        result.Code = row;
        result.Msg = BuiltInMessage;
        return false;
    }
    const QVariant author = owner.isValid() ? owner : item->IdAuthor();
    if (!TManagerAccessGroups::GetInstance()->HasAccess(author, Right)) {
        result.Code = row;
        result.Msg = strtxtManagerAccessGroup004;
        return false;
    }
    source->DeleteRecord(row);
    result.Success = true;
    return true;
}
