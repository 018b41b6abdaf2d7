/*
 * Manages element types, attribute types, and the placements of attribute types on element types.
 * Cached lists load lazily through the service while their reload flags are set. Separate edit
 * lists are bound to three data sources. The placements source is built on the element types
 * source and follows its focused master row. The Get…DataSource methods refill the edit lists from
 * the caches and clear the modified flags. Edits pass through access checks before reaching the
 * sources. SaveAll validates and stores the edit lists and the attribute order.
 */
#include "masterdata/cManagerElemAttribTypes.h"

#include "core/cItemAccessGroup.h"
#include "core/cManagerAccessGroups.h"
#include "core/frmAppMessages.h"
#include "core/uFrmResource.h"
#include "core/uHelpFunctions.h"
#include "masterdata/uMasterSave.h"

// The placements source is given the element types source's pointer, so it works on whichever
// element type row that source exposes.
TManagerElemAttribTypes::TManagerElemAttribTypes()
    : m_elementTypesSource(std::make_unique<TDataSourceElementTypes>(&m_editElementTypes)),
      m_placementsSource(std::make_unique<TDataSourceElemAttribTypes>(m_elementTypesSource.get())),
      m_attributeTypesSource(std::make_unique<TDataSourceAttributeTypes>(&m_editAttributeTypes))
{
}

TManagerElemAttribTypes::~TManagerElemAttribTypes()
{
    // The placements source goes first because it holds the element types source. All three
    // sources are released in the body, before the edit lists they point to are destroyed with the
    // members.
    m_placementsSource.reset();
    m_elementTypesSource.reset();
    m_attributeTypesSource.reset();
}

const TObjectList<TAttributeType> &TManagerElemAttribTypes::GetAttributeTypes()
{
    // Set AttributeTypesReload to force a fresh load on the next call.
    if (AttributeTypesReload) {
        m_service.LoadAttributeTypes(m_attributeTypes);
        AttributeTypesReload = false;
    }
    return m_attributeTypes;
}

const TObjectList<TElementType> &TManagerElemAttribTypes::GetElementTypes()
{
    if (ElementTypesReload) {
        m_service.LoadElementTypes(m_elementTypes);
        ElementTypesReload = false;
    }
    return m_elementTypes;
}

// A linear search over the cache, loading it first if needed. An unknown id gives nullptr.
const TAttributeType *TManagerElemAttribTypes::FindAttributeType(int id)
{
    for (const TAttributeType *type : GetAttributeTypes())
        if (type->Id() == id)
            return type;
    return nullptr;
}

void TManagerElemAttribTypes::GetElementTypesCopy(TObjectList<TElementType> &list)
{
    CopyObjectList(list, GetElementTypes());
}

// Inactive types are left out, except the one whose id is passed. For example, an element whose
// type 7 was deactivated still finds type 7 in its list.
void TManagerElemAttribTypes::GetActiveElementTypes(int currentElementTypeId, TObjectList<TElementType> &list)
{
    list.Clear();
    for (const TElementType *type : GetElementTypes())
        if (type->IsActive() || type->Id() == currentElementTypeId)
            list.AddNew()->CopyFrom(*type);
}

void TManagerElemAttribTypes::GetElemAttribTypeValues(TObjectList<TElemAttribTypeValue> &list, int idElementType)
{
    list.Clear();
    // The return value is unused. The call only makes sure the attribute type cache is loaded
    // before placements are copied.
    GetAttributeTypes();
    for (const TElementType *type : GetElementTypes()) {
        // Only the first type with a matching id is used. An unknown id leaves the list empty.
        if (type->Id() != idElementType)
            continue;
        for (const TElemAttribType *placement : type->Attributes())
            list.AddNew()->CopyFromAttribType(*placement);
        return;
    }
}

TDataSourceElementTypes *TManagerElemAttribTypes::GetElementTypesDataSource()
{
    {
        // The refill runs inside a reset scope of the source, which ends at the closing brace. The
        // modified flags are cleared after it, so the dialog starts unmodified.
        TDataSourceBase::ResetScope reset(m_elementTypesSource.get());
        GetElementTypesCopy(m_editElementTypes);
    }
    m_elementTypesSource->SetIsModified(false);
    m_placementsSource->SetIsModified(false);
    return m_elementTypesSource.get();
}

TDataSourceAttributeTypes *TManagerElemAttribTypes::GetAttributeTypesDataSource()
{
    {
        TDataSourceBase::ResetScope reset(m_attributeTypesSource.get());
        CopyObjectList(m_editAttributeTypes, GetAttributeTypes());
    }
    m_attributeTypesSource->SetIsModified(false);
    return m_attributeTypesSource.get();
}

void TManagerElemAttribTypes::ClearEditLists()
{
    {
        // Each list is cleared inside the reset scope of its own source.
        TDataSourceBase::ResetScope reset(m_elementTypesSource.get());
        m_editElementTypes.Clear();
    }
    TDataSourceBase::ResetScope reset(m_attributeTypesSource.get());
    m_editAttributeTypes.Clear();
}

bool TManagerElemAttribTypes::ElementTypesModified() const
{
    // Element types count as changed when either the type rows or their placements changed.
    return m_elementTypesSource->IsModified() || m_placementsSource->IsModified();
}

bool TManagerElemAttribTypes::AttributeTypesModified() const
{
    return m_attributeTypesSource->IsModified();
}

void TManagerElemAttribTypes::AddElementType(TResultRec &result)
{
    THelpFunctions::InitResult(result);
    // Code is the new row from AppendRecord, and a negative value means failure.
    result.Code = m_elementTypesSource->AppendRecord();
    result.Success = result.Code >= 0;
}

void TManagerElemAttribTypes::AddAttributeType(TResultRec &result)
{
    THelpFunctions::InitResult(result);
    result.Code = m_attributeTypesSource->AppendRecord();
    result.Success = result.Code >= 0;
}

TElementType *TManagerElemAttribTypes::focusedElementType() const
{
    // The placements source tracks which element type row is focused in the master grid.
    return m_editElementTypes.At(m_placementsSource->FocusedMasterRow());
}

void TManagerElemAttribTypes::AddAttributeToElementType(const TAttributeType &attributeType, TResultRec &result)
{
    THelpFunctions::InitResult(result);
    TElementType *type = focusedElementType();
    if (!type) {
        result.Msg = strtxtManagerElemAttribTypes002;
        return;
    }
    // Access is checked against the element type's author, not the attribute type's.
    if (!TManagerAccessGroups::GetInstance()->HasAccess(type->IdAuthor(), Right::ElementTypes)) {
        result.Code = attributeType.Id();
        result.Msg = strtxtManagerAccessGroup006;
        return;
    }
    // A result of 0 or more is the new row. SameType means the attribute type is already placed on
    // this element type. Any other negative value gets the generic message.
    const int added = m_placementsSource->AddAttributeType(attributeType);
    if (added >= 0) {
        result.Code = added;
        result.Success = true;
    } else if (added == TDataSourceElemAttribTypes::SameType) {
        result.Msg = strtxtManagerElemAttribTypes001;
    } else {
        result.Msg = strtxtManagerElemAttribTypes002;
    }
}

void TManagerElemAttribTypes::DeleteElementType(int index, TResultRec &result)
{
    THelpFunctions::InitResult(result);
    TElementType *type = m_editElementTypes.At(index);
    if (!type) {
        result.Msg = strtxtDeleteMessage001;
        return;
    }
    // Checks run in this order: the row exists, the id is user defined, the user has access on the
    // author. On an access refusal, Code is set to the index.
    if (!THelpFunctions::IsUserDefinedId(type->Id())) {
        result.Msg = strtxtManagerElemAttribTypes005;
        return;
    }
    if (!TManagerAccessGroups::GetInstance()->HasAccess(type->IdAuthor(), Right::ElementTypes)) {
        result.Code = index;
        result.Msg = strtxtManagerAccessGroup007;
        return;
    }
    m_elementTypesSource->DeleteRecord(index);
    result.Success = true;
}

void TManagerElemAttribTypes::DeleteAttributeType(int index, TResultRec &result)
{
    THelpFunctions::InitResult(result);
    TAttributeType *type = m_editAttributeTypes.At(index);
    if (!type) {
        result.Msg = strtxtDeleteMessage001;
        return;
    }
    if (!THelpFunctions::IsUserDefinedId(type->Id())) {
        result.Msg = strtxtManagerElemAttribTypes003;
        return;
    }
    if (!TManagerAccessGroups::GetInstance()->HasAccess(type->IdAuthor(), Right::ElementTypes)) {
        result.Code = index;
        result.Msg = strtxtManagerAccessGroup008;
        return;
    }
    m_attributeTypesSource->DeleteRecord(index);
    result.Success = true;
}

void TManagerElemAttribTypes::DeleteElemAttribType(int index, TResultRec &result)
{
    THelpFunctions::InitResult(result);
    auto *type = qobject_cast<TElementType *>(m_placementsSource->MasterItem());
    if (index < 0 || !type) {
        result.Msg = strtxtDeleteMessage001;
        return;
    }
    // A missing placement row returns with no message.
    TElemAttribType *placement = type->Attributes().At(index);
    if (!placement)
        return;
    if (!THelpFunctions::IsUserDefinedId(placement->Id())) {
        result.Msg = strtxtManagerElemAttribTypes004;
        return;
    }
    // Access is judged on the owning element type's author, as for adding a placement.
    if (!TManagerAccessGroups::GetInstance()->HasAccess(type->IdAuthor(), Right::ElementTypes)) {
        result.Code = index;
        result.Msg = strtxtManagerAccessGroup006;
        return;
    }
    m_placementsSource->DeleteRecord(index);
    result.Success = true;
}

bool TManagerElemAttribTypes::mayMove()
{
    // Both move directions share this rights check on the focused element type.
    return MayMoveAttributes(m_placementsSource->MasterItem(), Right::ElementTypes);
}

bool TManagerElemAttribTypes::MoveAttributeUp(int index)
{
    return mayMove() && m_placementsSource->MoveUp(index);
}

bool TManagerElemAttribTypes::MoveAttributeDown(int index)
{
    return mayMove() && m_placementsSource->MoveDown(index);
}

void TManagerElemAttribTypes::Validate(int scope, TResultRec &result)
{
    THelpFunctions::InitResult(result);
    result.Success = true;
    // Scope 0 checks both lists, 1 only element types, and 2 only attribute types. Only rows that
    // are modified and not deleted are checked, and the first failing row in each list is
    // reported. With scope 0 and failures in both lists, the attribute type failure overwrites the
    // element type one.
    if (scope == 0 || scope == 1) {
        for (int i = 0; i < m_editElementTypes.Count(); ++i) {
            const TElementType *type = m_editElementTypes.At(i);
            if (type->IsModified() && !type->IsDeleted() && type->Name().trimmed().isEmpty()) {
                result.Code = i;
                result.Msg = strtxtManagerElemAttribTypes006;
                result.Success = false;
                break;
            }
        }
    }
    if (scope == 0 || scope == 2) {
        for (int i = 0; i < m_editAttributeTypes.Count(); ++i) {
            const TAttributeType *type = m_editAttributeTypes.At(i);
            if (!type->IsModified() || type->IsDeleted())
                continue;
            QString message;
            // For each attribute type row the checks run in order: name, then data type, then
            // kind, and the kind is required only for data types that have kinds.
            if (type->Name().trimmed().isEmpty())
                message = strtxtManagerElemAttribTypes007;
            else if (type->IdDictDataType() <= 0)
                message = strtxtManagerElemAttribTypes008;
            else if (AttrDataType::HasKind(type->IdDictDataType()) && type->IdKind() <= 0)
                message = strtxtManagerElemAttribTypes009;
            if (!message.isEmpty()) {
                result.Code = i;
                result.Msg = message;
                result.Success = false;
                break;
            }
        }
    }
}

void TManagerElemAttribTypes::SaveAll(int scope, TResultRec &result)
{
    // The helper receives whether anything changed, the validation for this scope, the save of
    // both edit lists and the save of the attribute order.
    SaveWithAttributeOrder(
        result, ElementTypesModified() || AttributeTypesModified(),
        [this, scope](TResultRec &r) { Validate(scope, r); },
        [this, scope] { return m_service.SaveAll(m_editElementTypes, m_editAttributeTypes, scope); },
        [this] { return m_service.SaveAttributeOrder(m_editElementTypes); });
}
